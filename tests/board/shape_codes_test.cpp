// The shape-code tables checked as data: the turns and mirrorings form the
// square's symmetries on every code that keeps its variant, they keep the
// kind, they move the terminals with the square, the states and leads agree
// with the terminal table; plus the examples and the double click's codes.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "board/board_geometry.h"
#include "board/board_variants.h"
#include "board/shape_codes.h"
#include "board_fixtures.h"

namespace ohm {
namespace {

using test::drawing;
using test::element;

std::vector<int> symmetric_codes() {
  std::vector<int> codes;
  for (int c = 1; c <= 50; ++c) codes.push_back(c);
  for (int c = 59; c <= 64; ++c) codes.push_back(c);
  return codes;
}

struct Operation {
  const char* name;
  int (*code)(int);
  std::array<int, board_side_count> side;  // where each side (left, right, top, bottom) goes
};
const Operation operations[] = {
    {"clockwise", rotate_code_cw, {side_top, side_bottom, side_right, side_left}},
    {"counter-clockwise", rotate_code_ccw, {side_bottom, side_top, side_left, side_right}},
    {"top to bottom", flip_code_vertical, {side_left, side_right, side_bottom, side_top}},
    {"left to right", flip_code_horizontal, {side_right, side_left, side_top, side_bottom}},
};

TEST(ShapeCodes, TurnsAndMirrorsAreTheSquaresSymmetries) {
  for (int c : symmetric_codes()) {
    SCOPED_TRACE(c);
    int cw = c, ccw = c;
    for (int k = 0; k < 4; ++k) cw = rotate_code_cw(cw), ccw = rotate_code_ccw(ccw);
    EXPECT_EQ(cw, c);
    EXPECT_EQ(ccw, c);
    EXPECT_EQ(rotate_code_ccw(rotate_code_cw(c)), c);
    EXPECT_EQ(rotate_code_cw(rotate_code_ccw(c)), c);
    EXPECT_EQ(flip_code_vertical(flip_code_vertical(c)), c);
    EXPECT_EQ(flip_code_horizontal(flip_code_horizontal(c)), c);
    EXPECT_EQ(rotate_code_cw(rotate_code_cw(c)), flip_code_vertical(flip_code_horizontal(c)));
    EXPECT_EQ(rotate_code_cw(rotate_code_cw(c)), flip_code_horizontal(flip_code_vertical(c)));
  }
}

TEST(ShapeCodes, OperationsKeepTheKindAndStayAmongTheElementCodes) {
  for (int c = 1; c <= last_shape_code; ++c)
    for (const Operation& op : operations) {
      SCOPED_TRACE(std::to_string(c) + " " + op.name);
      const int n = op.code(c);
      EXPECT_EQ(shape_code_kind(n), shape_code_kind(c));
      const bool element_code = c <= last_element_code;
      EXPECT_TRUE(element_code ? n >= 1 && n <= last_element_code : n > last_element_code && n <= last_shape_code);
    }
  for (int c : {0, -1, 65, 1000})
    for (const Operation& op : operations) EXPECT_EQ(op.code(c), 0) << c << " " << op.name;
}

// The plain rheostat a variant (51..58) is drawn as.
int plain_rheostat(int c) { return c >= 51 && c <= 58 ? 29 + (c - 51) / 2 : c; }

TEST(ShapeCodes, RheostatVariantsSurviveOnlyMirrorsThatKeepTheMissingEndsSide) {
  const std::set<std::pair<int, int>> kept_vertical = {{51, 53}, {53, 51}, {52, 54}, {54, 52}};
  const std::set<std::pair<int, int>> kept_horizontal = {{55, 57}, {57, 55}, {56, 58}, {58, 56}};
  for (int c = 51; c <= 58; ++c) {
    SCOPED_TRACE(c);
    for (int n : {rotate_code_cw(c), rotate_code_ccw(c)}) EXPECT_TRUE(n >= 29 && n <= 32) << n;
    const int v = flip_code_vertical(c), h = flip_code_horizontal(c);
    EXPECT_EQ(kept_vertical.count({c, v}) == 1, !(v >= 29 && v <= 32)) << v;
    EXPECT_EQ(kept_horizontal.count({c, h}) == 1, !(h >= 29 && h <= 32)) << h;
    // Where the variant is lost, the result is what the plain rheostat gives.
    for (const Operation& op : operations) {
      const int n = op.code(c);
      if (n >= 29 && n <= 32) {
        EXPECT_EQ(n, op.code(plain_rheostat(c))) << op.name;
      }
    }
  }
}

std::set<int> terminal_sides(int code) {
  std::set<int> sides;
  const auto& marks = shape_code_terminal_marks(code);
  for (int s = 0; s < board_side_count; ++s)
    if (!marks[s].empty()) sides.insert(s);
  return sides;
}

TEST(ShapeCodes, OperationsMoveTheTerminalsWithTheSquare) {
  const std::set<std::string_view> polar = {"电源", "流计单", "流表双", "压表双", "二极管"};
  for (int c = 1; c <= last_element_code; ++c)
    for (const Operation& op : operations) {
      SCOPED_TRACE(std::to_string(c) + " " + op.name);
      const int n = op.code(c);
      // A lost variant moves the terminals of its plain rheostat.
      const int from = (c >= 51 && n >= 29 && n <= 32) ? plain_rheostat(c) : c;
      std::set<int> moved;
      for (int s : terminal_sides(from)) moved.insert(op.side[s]);
      EXPECT_EQ(terminal_sides(n), moved);
      const auto& before = shape_code_terminal_marks(c);
      const auto& after = shape_code_terminal_marks(n);
      for (int s = 0; s < board_side_count; ++s) {
        if (before[s].empty()) continue;
        if (before[s] == "右∧") {
          EXPECT_EQ(after[op.side[s]], "右∧") << "middle terminal";
        }
        if (polar.count(shape_code_kind(c))) {
          EXPECT_EQ(after[op.side[s]], before[s]) << "pole";
        }
      }
    }
}

TEST(ShapeCodes, StatesAndLeadsAgreeWithTheTerminals) {
  for (int c = -1; c <= last_shape_code + 1; ++c) {
    SCOPED_TRACE(c);
    // A double-throw blade rests on the contact its picture names; the
    // contact's terminal mark tells the state.
    const std::string_view picture = shape_code_picture(c);
    int expected = (c == 6 || c == 8) ? 1 : 0;
    if (shape_code_kind(c) == "双掷") {
      const auto& marks = shape_code_terminal_marks(c);
      int side = -1;
      if (picture.find("blade on the left") != std::string_view::npos) side = side_left;
      if (picture.find("blade on the right") != std::string_view::npos) side = side_right;
      if (picture.find("blade on the top") != std::string_view::npos) side = side_top;
      if (picture.find("blade on the bottom") != std::string_view::npos) side = side_bottom;
      if (side >= 0) {
        ASSERT_FALSE(marks[side].empty());
        expected = marks[side] == "左∧" ? 1 : marks[side] == "右∨" ? 3 : -1;
      } else {
        EXPECT_NE(picture.find("middle"), std::string_view::npos);
      }
    }
    EXPECT_EQ(shape_code_state(c), expected);

    const auto leads = shape_code_leads(c);
    const std::set<int> sides = terminal_sides(c);
    for (int s = 0; s < board_side_count; ++s) EXPECT_EQ(leads[s], sides.count(s) == 1) << "side " << s;
    if (c >= 1 && c <= 50) {
      EXPECT_GE(sides.size(), 2u);
    }
  }
  EXPECT_EQ(terminal_sides(51), (std::set<int>{side_left, side_top}));
  EXPECT_EQ(terminal_sides(57), (std::set<int>{side_top, side_right}));
}

TEST(ShapeCodes, TheExamplesAreRowsOfTheTables) {
  struct Row {
    const char* what;
    int code;
    std::vector<int (*)(int)> steps;
    std::vector<int> codes;  // after each step
    int state;               // of the last
  };
  const auto cw = rotate_code_cw, ccw = rotate_code_ccw, tb = flip_code_vertical, lr = flip_code_horizontal;
  const Row rows[] = {
      {"battery clockwise", 1, {cw, cw, cw, cw}, {3, 2, 4, 1}, 0},
      {"battery counter-clockwise", 1, {ccw, ccw, ccw, ccw}, {4, 2, 3, 1}, 0},
      {"closed switch turned", 6, {cw, ccw}, {8, 6}, 1},
      {"closed switch turned back", 6, {ccw}, {8}, 1},
      {"open switch turned", 5, {cw}, {7}, 0},
      {"switches ignore mirrors", 5, {tb, lr}, {5, 5}, 0},
      {"closed switch mirrored", 8, {tb, lr}, {8, 8}, 1},
      {"double throw turned", 10, {cw}, {19}, 1},
      {"double throw mirrored", 10, {lr}, {11}, 3},
      {"rheostat 55 left to right", 55, {lr}, {57}, 0},
      {"rheostat 55 top to bottom", 55, {tb}, {31}, 0},
      {"rheostat 55 clockwise", 55, {cw}, {29}, 0},
      {"rheostat 55 counter-clockwise", 55, {ccw}, {30}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    int c = row.code;
    for (size_t k = 0; k < row.steps.size(); ++k) {
      c = row.steps[k](c);
      EXPECT_EQ(c, row.codes[k]) << "step " << k + 1;
    }
    EXPECT_EQ(shape_code_state(c), row.state);
  }
}

TEST(ShapeCodes, DoubleClickCodes) {
  struct Row {
    int code, x, y, wired_end, expected;
  };
  // Node pixel (100, 200): the boundary is x 130 or y 230.
  const Row rows[] = {
      {9, 131, 210, 0, 11},   {9, 130, 210, 0, 10},   {11, 131, 210, 0, 9},  {11, 130, 210, 0, 10},
      {10, 130, 210, 0, 9},   {10, 160, 210, 0, 11},  {12, 131, 300, 0, 14}, {14, 100, 300, 0, 13},
      {15, 300, 231, 0, 17},  {15, 300, 230, 0, 16},  {17, 100, 231, 0, 15}, {16, 100, 229, 0, 15},
      {19, 0, 231, 0, 20},    {18, 0, 0, 0, 19},      {5, 0, 0, 0, 6},       {6, 0, 0, 0, 5},
      {7, 0, 0, 0, 8},        {8, 0, 0, 0, 7},        {29, 0, 0, 2, 51},     {29, 0, 0, 1, 52},
      {29, 0, 0, 0, 0},       {30, 0, 0, 2, 53},      {30, 0, 0, 1, 54},     {31, 0, 0, 2, 55},
      {31, 0, 0, 1, 56},      {32, 0, 0, 2, 57},      {32, 0, 0, 1, 58},     {32, 0, 0, 0, 0},
      {51, 0, 0, 0, 29},      {52, 0, 0, 2, 29},      {53, 0, 0, 0, 30},     {54, 0, 0, 0, 30},
      {55, 0, 0, 0, 31},      {56, 0, 0, 0, 31},      {57, 0, 0, 0, 32},     {58, 0, 0, 0, 32},
      {25, 0, 0, 1, 0},       {1, 0, 0, 0, 0},        {39, 0, 0, 0, 0},      {0, 0, 0, 0, 0},
      {65, 0, 0, 0, 0},
  };
  for (const Row& r : rows)
    EXPECT_EQ(double_click_code(r.code, r.x, r.y, 100, 200, r.wired_end), r.expected)
        << r.code << " at " << r.x << "," << r.y << " wired " << r.wired_end;
}

TEST(ShapeCodes, RheostatWiredEndReadsTheJunctions) {
  struct Case {
    const char* terminals;  // in the one junction of the drawing
    int expected;
  };
  const Case cases[] = {
      {"变阻器1左∧ 电灯1∧", 2},
      {"变阻器1右∨ 电灯1∧", 1},
      {"变阻器1右∨ 变阻器1左∧", 0},
      {"变阻器1右∧ 电灯1∧", 0},
      {"变阻器11左∧ 变阻器1左", 0},  // another element's end, and a text one byte short
  };
  for (const Case& c : cases) {
    const CircuitDocument board =
        drawing(element("变阻器1", 4, 4, 29) + test::junction("4,5", false, "", "", c.terminals));
    EXPECT_EQ(rheostat_wired_end(board, 1), c.expected) << gbk_to_utf8(c.terminals);
  }
  EXPECT_EQ(rheostat_wired_end(drawing(""), 1), 0);

  // Only the slider and "左∧" wired: a double click
  // leaves out the right end, a second one makes the rheostat whole.
  CircuitDocument board = drawing(element("变阻器1", 4, 4, 29) + test::wire(1, "0,5 4,5") +
                                  test::wire(2, "5,0 5,4") +
                                  test::junction("4,5", false, "", "1", "变阻器1左∧") +
                                  test::junction("5,4", false, "", "2", "变阻器1右∧"));
  BoardGrid grid;
  compute_board_grid(grid, 614, 500);
  board.components[1].picture = board_double_click_code(board, grid, 1, 0, 0);
  EXPECT_EQ(board.components[1].picture, 51);
  EXPECT_EQ(board_double_click_code(board, grid, 1, 0, 0), 29);
  // The double-throw boundary through the grid: node pixel X = 37 + 30 * 4.
  CircuitDocument throw_switch = drawing(element("双掷开关1", 4, 4, 9));
  EXPECT_EQ(board_double_click_code(throw_switch, grid, 1, 37 + 120 + 31, 0), 11);
  EXPECT_EQ(board_double_click_code(throw_switch, grid, 1, 37 + 120 + 30, 0), 10);
  EXPECT_EQ(board_double_click_code(throw_switch, grid, 2, 0, 0), 0);
}

}  // namespace
}  // namespace ohm
