// The board's grid, snapping, symbol boxes and terminal lookups.
#include <gtest/gtest.h>

#include <climits>

#include "board/board_geometry.h"
#include "board_fixtures.h"

namespace ohm {
namespace {

using test::drawing;
using test::element;

BoardGrid grid_of(int width, int height) {
  BoardGrid grid;
  compute_board_grid(grid, width, height);
  return grid;
}

TEST(BoardGrid, CountsAreEvenAndTheOddPixelGoesRightAndDown) {
  struct Case {
    int width, height;
    int columns, origin_x, rows, origin_y;
  };
  const Case cases[] = {
      {614, 500, 18, 37, 14, 40},  // 574 div 30 = 19, lowered; 460 div 30 = 15, lowered
      {600, 400, 18, 30, 12, 20},  // 560 div 30 = 18 even: 20 left over, 10 each side
      {641, 101, 20, 20, 2, 20},   // exactly 20 and 2 intervals fit (and one pixel more)
      {40, 40, 0, 20, 0, 20},      // nothing fits between the margins: a single node
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const BoardGrid g = grid_of(c.width, c.height);
    EXPECT_EQ(g.grid_columns, c.columns);
    EXPECT_EQ(g.grid_origin_x, c.origin_x);
    EXPECT_EQ(g.grid_rows, c.rows);
    EXPECT_EQ(g.grid_origin_y, c.origin_y);
  }
  // Any size: even counts, the outer lines inside the margins, the leftover
  // split with at most one pixel more on the right or bottom.
  for (int size = 40; size <= 700; ++size) {
    const BoardGrid g = grid_of(size, size);
    ASSERT_EQ(g.grid_columns % 2, 0) << size;
    const int left = g.grid_origin_x, right = size - (g.grid_origin_x + 30 * g.grid_columns);
    EXPECT_GE(left, 20) << size;
    EXPECT_TRUE(right == left || right == left + 1) << size;
  }
}

TEST(BoardGrid, SnappingTakesTheFirstColumnAndTheFirstRowWithinReach) {
  const BoardGrid g = grid_of(614, 500);  // node (c, r) at (37 + 30 c, 40 + 30 r)
  const int X = 37 + 30 * 4, Y = 40 + 30 * 3;
  struct Case {
    int x, y;
    int found;
    PointRecord node;
  };
  const Case cases[] = {
      {X, Y, 1, {4, 3}},
      {X + 15, Y, 1, {4, 3}},       // halfway between columns: the left one
      {X + 16, Y, 1, {5, 3}},
      {X - 14, Y, 1, {4, 3}},
      {X - 15, Y, 1, {3, 3}},       // halfway again: the left column
      {X, Y + 14, 1, {4, 3}},
      {X, Y + 15, 1, {4, 4}},       // halfway between rows: the lower one
      {X, Y - 15, 1, {4, 3}},
      {37 - 15, 40, 1, {0, 0}},
      {37 - 16, 40, 0, {-7, -7}},   // left of column 0, y exactly on a row: nothing written
      {37 + 30 * 18 + 15, 40 + 30 * 14 + 14, 1, {18, 14}},
      {37 + 30 * 18 + 16, 40, 0, {-7, -7}},
      {37, 40 + 30 * 14 + 15, 0, {-7, -7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    PointRecord node{-7, -7};
    EXPECT_EQ(snap_to_grid_node(g, c.x, c.y, node), c.found);
    EXPECT_EQ(node, c.node);
  }
}

TEST(BoardGrid, SymbolBoxRunsFromTwoToFiftySevenPixelsPastTheNode) {
  const BoardGrid g = grid_of(614, 500);
  const CircuitDocument board = drawing(element("电阻1", 4, 3, 25));
  const int X = 37 + 30 * 4, Y = 40 + 30 * 3;
  struct Case {
    int dx, dy, hit;
  };
  const Case cases[] = {{1, 30, 0}, {2, 30, 1}, {57, 30, 1}, {58, 30, 0},
                        {30, 1, 0}, {30, 2, 1}, {30, 57, 1}, {30, 58, 0}, {2, 2, 1}, {57, 57, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(hit_test_board_part(board.components, g, X + c.dx, Y + c.dy, 0), c.hit) << c.dx << "," << c.dy;

  // Overlapping boxes: the earlier element wins, unless it is excluded.
  const CircuitDocument two = drawing(element("电阻1", 4, 3, 25) + element("电灯1", 5, 4, 21));
  EXPECT_EQ(hit_test_board_part(two.components, g, X + 40, Y + 40, 0), 1);
  EXPECT_EQ(hit_test_board_part(two.components, g, X + 40, Y + 40, 1), 2);
  EXPECT_EQ(hit_test_board_part(two.components, g, X + 40, Y + 40, 2), 1);
  EXPECT_EQ(hit_test_board_part(two.components, g, X + 10, Y + 10, 1), 0);

  // A damaged file's far-off element is never hit and computes without overflow.
  const CircuitDocument far = drawing(element("电阻1", INT_MAX, INT_MIN, 25));
  EXPECT_EQ(hit_test_board_part(far.components, g, INT_MAX, INT_MIN, 0), 0);
}

TEST(BoardGrid, TerminalIdsFollowTheCode) {
  struct Case {
    int code;
    const char *left, *right, *top, *bottom;
  };
  const Case cases[] = {
      {52, "", "变阻器1右∨", "变阻器1右∧", ""},
      {55, "变阻器1右∧", "", "变阻器1左∧", ""},
      {29, "变阻器1左∧", "变阻器1右∨", "变阻器1右∧", ""},
      {0, "", "", "", ""},
      {59, "", "", "", ""},
      {64, "", "", "", ""},
      {65, "", "", "", ""},
      {-3, "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const CircuitDocument board = drawing(element("变阻器1", 2, 2, c.code));
    const BoardTerminalIds ids = board_part_terminal_ids(board.components, 1);
    EXPECT_GBK_EQ(ids[side_left], c.left);
    EXPECT_GBK_EQ(ids[side_right], c.right);
    EXPECT_GBK_EQ(ids[side_top], c.top);
    EXPECT_GBK_EQ(ids[side_bottom], c.bottom);
  }
  EXPECT_EQ(board_part_terminal_ids(drawing("").components, 1), BoardTerminalIds{});
}

TEST(BoardGrid, TerminalAtANodeIsTheFirstInListOrder) {
  // A source at (2, 2) and a lamp at (4, 2): the source's right terminal and
  // the lamp's left one share node (4, 3).
  const CircuitDocument board =
      drawing(element("电源1", 2, 2, 1) + element("电灯1", 4, 2, 21) + element("变阻器1", 8, 2, 51));
  EXPECT_GBK_EQ(board_terminal_at_node(board.components, {2, 3}), "电源1∧");
  EXPECT_GBK_EQ(board_terminal_at_node(board.components, {4, 3}), "电源1∨");
  EXPECT_GBK_EQ(board_terminal_at_node(board.components, {6, 3}), "电灯1∨");
  EXPECT_GBK_EQ(board_terminal_at_node(board.components, {5, 3}), "");  // a centre node
  EXPECT_GBK_EQ(board_terminal_at_node(board.components, {9, 2}), "变阻器1右∧");
  EXPECT_GBK_EQ(board_terminal_at_node(board.components, {10, 3}), "");  // 51 lacks its right end
  for (int code : {0, 59, 64})
    for (PointRecord node : {PointRecord{2, 3}, PointRecord{4, 3}, PointRecord{3, 2}, PointRecord{3, 4}})
      EXPECT_EQ(board_terminal_at_node(drawing(element("电流表1", 2, 2, code)).components, node), "") << code;
}

TEST(BoardGrid, FindingByNameAndEmptiness) {
  const CircuitDocument board = drawing(element("电灯1", 2, 2, 21) + element("电灯12", 6, 2, 21));
  EXPECT_EQ(find_board_part_by_name(drawing("").components, "电灯1"), 0);
  EXPECT_EQ(find_board_part_by_name(board.components, "电灯12"), 2);
  EXPECT_EQ(find_board_part_by_name(board.components, "电灯2"), 0);   // one byte off
  EXPECT_EQ(find_board_part_by_name(board.components, "电灯"), 0);    // a prefix only
  EXPECT_EQ(find_board_part_by_name(board.components, "电灯1"), 1);

  CircuitDocument empty;
  EXPECT_EQ(is_board_empty(empty), 1);
  CircuitDocument one_junction = drawing(test::junction("3,3", false, "", "", "电灯1∧"));
  ASSERT_EQ(one_junction.junctions.size(), 1);
  EXPECT_EQ(is_board_empty(one_junction), 0);
  for (int k = 0; k < 4; ++k) {
    CircuitDocument b;
    if (k == 0) b.components.push_back({});
    if (k == 1) b.wires.push_back({});
    if (k == 2) b.annotations.push_back({});
    if (k == 3) b.arrows.push_back({});
    EXPECT_EQ(is_board_empty(b), 0) << k;
  }
}

}  // namespace
}  // namespace ohm
