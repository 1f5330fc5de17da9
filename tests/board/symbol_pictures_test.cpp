// The 64 symbol pictures against the board's fixed geometry: strokes reach
// the picture's edge exactly where a terminal's lead joins, the meters' signs
// lie on the pixels the redraw paints over and on nothing else, names fit
// inside the circles, and a double-throw blade rests on the contact its
// state names.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "board_world.h"
#include "labview/primitives.h"

namespace ohm {
namespace {

const Picture& symbol(int code) { return test::board_pictures().board_symbol_pictures[code]; }

int pixel(int code, int x, int y) { return picture_pixel(symbol(code), x, y); }
bool dark(int code, int x, int y) { return pixel(code, x, y) != 0xFFFFFF; }

TEST(SymbolPictures, StrokesReachTheEdgeWhereALeadJoins) {
  ASSERT_EQ(test::board_pictures().board_symbol_pictures.size(), 64);
  // A blank circle's leads serve the motor or meter of its orientation.
  const int stand_in[] = {33, 34, 35, 36, 37, 38};  // for 59..64
  for (int code = 1; code <= 64; ++code) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(symbol(code).loaded());
    EXPECT_EQ(symbol(code).width(), 58);
    EXPECT_EQ(symbol(code).height(), 58);
    const int served = code >= 59 ? stand_in[code - 59] : code;
    const auto& marks = shape_code_terminal_marks(served);
    const struct {
      int side, x, y;
    } edges[] = {{side_left, 0, 29}, {side_right, 57, 29}, {side_top, 29, 0}, {side_bottom, 29, 57}};
    for (const auto& e : edges) EXPECT_EQ(dark(code, e.x, e.y), !marks[e.side].empty()) << "side " << e.side;
  }
}

TEST(SymbolPictures, SignsLieExactlyOnTheErasingLines) {
  int codes_with_signs = 0;
  for (int code = 1; code <= 64; ++code) {
    const auto lines = shape_code_sign_lines(code);
    if (lines.empty()) continue;
    ++codes_with_signs;
    SCOPED_TRACE(code);
    std::set<std::pair<int, int>> sign;
    for (const board_marks::Segment& s : lines)
      for (int k = 0; k < std::max(s.x2 - s.x1, s.y2 - s.y1); ++k)
        sign.insert({s.x1 - 1 + (s.y1 == s.y2 ? k : 0), s.y1 - 1 + (s.y1 == s.y2 ? 0 : k)});
    for (auto [x, y] : sign) EXPECT_EQ(pixel(code, x, y), 0x000000) << x << "," << y;
    // Around the signs nothing else is drawn: the erased signs leave white.
    for (auto [x, y] : sign)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (!sign.count({x + dx, y + dy})) {
            EXPECT_FALSE(dark(code, x + dx, y + dy)) << x + dx << "," << y + dy;
          }
  }
  EXPECT_EQ(codes_with_signs, 16);  // 35..46 and 61..64
}

// A name written into a blank circle lands on its inside: neither on the
// ring nor outside it.
int ink_outside_circle(int code, const std::string& label, bool single_letter) {
  Canvas c(120, 120);
  const int x = 20, y = 20;
  c.text_colour = 0;
  if (single_letter) {
    c.font = FontSpec{"华文中宋", 17, false, false, false, false};
    c.text(x + 22, y + 17, label);
  } else {
    c.font.face = "宋体";
    draw_lab_label(c, label, 1, x + 22, y + 20, 0);
  }
  int outside = 0;
  for (int py = 0; py < 120; ++py)
    for (int px = 0; px < 120; ++px) {
      if (c.pixel(px, py) == 0xFFFFFF) continue;
      const int p = pixel(code, px - x - 1, py - y - 1);
      if (p == 0xFFFFFF || p == 0x000000 || p == -1) ++outside;
    }
  return outside;
}

TEST(SymbolPictures, ShortNamesFitInsideTheCircles) {
  for (int code = 59; code <= 64; ++code) {
    SCOPED_TRACE(code);
    for (const char* label : {"A1", "A2", "V1", "V9", "G1", "G2", "M1", "M2", "R1", "L3", "A", "V", "S"})
      EXPECT_EQ(ink_outside_circle(code, label, false), 0) << label;
    for (char letter = 'A'; letter <= 'Z'; ++letter)
      EXPECT_EQ(ink_outside_circle(code, std::string(1, letter), true), 0) << letter;
  }
}

TEST(SymbolPictures, ADoubleThrowBladeRestsOnTheContactItsStateNames) {
  // The strokes a blade position adds to the middle position's picture lie
  // towards the contact of that side.
  const struct {
    int middle, code;
  } rows[] = {{9, 10}, {9, 11}, {12, 13}, {12, 14}, {15, 16}, {15, 17}, {18, 19}, {18, 20}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.code);
    const auto& marks = shape_code_terminal_marks(r.code);
    const std::string_view contact = shape_code_state(r.code) == 1 ? "左∧" : "右∨";
    int side = -1;
    for (int s = 0; s < board_side_count; ++s)
      if (marks[s] == contact) side = s;
    ASSERT_GE(side, 0);
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < 58; ++y)
      for (int x = 0; x < 58; ++x)
        if (dark(r.code, x, y) && !dark(r.middle, x, y)) sx += x + 0.5, sy += y + 0.5, ++n;
    ASSERT_GT(n, 5);
    const double cx = sx / n - 29, cy = sy / n - 29;
    switch (side) {
      case side_left: EXPECT_LT(cx, -5); break;
      case side_right: EXPECT_GT(cx, 5); break;
      case side_top: EXPECT_LT(cy, -5); break;
      default: EXPECT_GT(cy, 5); break;
    }
  }
}

}  // namespace
}  // namespace ohm
