#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "drawing_fixtures.h"
#include "labview/arrow_geometry.h"
#include "labview/primitives.h"

namespace ohm {
namespace {

using test::painted;

TEST(ArrowTrigonometry, StopsUseTheShortConstantsAndTheRestIsExact) {
  EXPECT_EQ(arc_sine(-1), -1.57079632675);
  EXPECT_EQ(arc_sine(1 - 5e-8), 1.57079632675);
  EXPECT_EQ(arc_cosine(-1 + 5e-8), 3.1415926535);
  EXPECT_EQ(arc_cosine(1), 0);
  for (double s : {-0.9, -0.5, 0.0, 0.3, 0.99}) {
    EXPECT_NEAR(arc_sine(s), std::asin(s), 1e-12) << s;
    EXPECT_NEAR(arc_cosine(s), std::acos(s), 1e-12) << s;
  }
}

TEST(ArrowGeometry, HeadPointsOfBothStyles) {
  struct Case {
    const char* what;
    int style, head_length, x0, y0, dx, dy;
    PointRecord tip, p1, p2;
  };
  const Case cases[] = {
      {"zero vector: across the diagonal", 0, 15, 50, 50, 0, 0, {50, 50}, {55, 45}, {45, 55}},
      {"right", 0, 15, 10, 50, 60, 0, {70, 50}, {56, 55}, {56, 45}},
      {"down", 0, 15, 50, 10, 0, 60, {50, 70}, {45, 56}, {55, 56}},
      {"left", 0, 15, 70, 50, -60, 0, {10, 50}, {24, 45}, {24, 55}},
      {"up", 0, 15, 50, 70, 0, -60, {50, 10}, {55, 24}, {45, 24}},
      {"down-right, 20 degrees", 0, 20, 10, 10, 40, 30, {50, 40}, {31, 34}, {39, 23}},
      {"up-left, 20 degrees", 0, 20, 60, 40, -40, -30, {20, 10}, {39, 16}, {31, 27}},
      // sin 30 x 15 = 7.5 rounds away from zero.
      {"open head, right", 1, 15, 10, 50, 60, 0, {70, 50}, {57, 58}, {57, 42}},
      {"open head, down-right", 1, 20, 10, 10, 40, 30, {50, 40}, {30, 38}, {42, 22}},
  };
  for (const Case& k : cases) {
    const ArrowHead h = arrow_head(k.style, k.head_length, k.x0, k.y0, k.dx, k.dy);
    EXPECT_EQ(h.start, (PointRecord{k.x0, k.y0})) << k.what;
    EXPECT_EQ(h.tip, k.tip) << k.what;
    EXPECT_EQ(h.p1, k.p1) << k.what;
    EXPECT_EQ(h.p2, k.p2) << k.what;
  }
}

TEST(ArrowGeometry, AFilledHeadsShaftShowsOnlyWhenTheBaseLiesBetweenStartAndTip) {
  EXPECT_TRUE(filled_head_has_shaft(arrow_head(0, 15, 10, 50, 60, 0)));
  EXPECT_TRUE(filled_head_has_shaft(arrow_head(0, 15, 50, 10, 0, 60)));
  // A head 14 pixels deep on an arrow 14 or fewer pixels long.
  EXPECT_FALSE(filled_head_has_shaft(arrow_head(0, 15, 10, 50, 14, 0)));
  EXPECT_FALSE(filled_head_has_shaft(arrow_head(0, 15, 10, 50, 0, 0)));
  EXPECT_TRUE(filled_head_has_shaft(arrow_head(0, 15, 10, 50, 16, 0)));
}

TEST(ArrowGeometry, WideShaftCorners) {
  using Corners = std::array<PointRecord, 4>;
  // Horizontal, 4 wide: two pixels either side of the axis, up to the base.
  EXPECT_EQ(wide_shaft_corners(arrow_head(0, 15, 10, 50, 60, 0), 4),
            (Corners{{{10, 48}, {10, 52}, {56, 52}, {56, 48}}}));
  // An odd width puts its extra pixel on one side.
  EXPECT_EQ(wide_shaft_corners(arrow_head(0, 15, 10, 50, 60, 0), 5),
            (Corners{{{10, 48}, {10, 53}, {56, 53}, {56, 48}}}));
  // Vertical: the slope is infinite, its sign follows the rise.
  EXPECT_EQ(wide_shaft_corners(arrow_head(0, 15, 50, 10, 0, 60), 4),
            (Corners{{{52, 10}, {48, 10}, {48, 56}, {52, 56}}}));
  EXPECT_EQ(wide_shaft_corners(arrow_head(0, 15, 50, 70, 0, -60), 4),
            (Corners{{{52, 70}, {48, 70}, {48, 24}, {52, 24}}}));
}

TEST(ArrowGeometry, AHeadWithoutWidthGivesAShaftWithoutWidth) {
  // A head of length 1 rounds both its ends onto one pixel: its base is 0
  // long, and the shaft must not be divided by it.
  const ArrowHead h = arrow_head(0, 1, 10, 50, 60, 0);
  ASSERT_EQ(h.p1, h.p2);
  ASSERT_TRUE(filled_head_has_shaft(h));
  const auto corners = wide_shaft_corners(h, 6);
  for (const PointRecord& p : corners) EXPECT_EQ(p.y, 50);
  EXPECT_EQ(corners[0].x, 10);
  EXPECT_EQ(corners[2].x, 69);
}

TEST(ArrowDrawing, NarrowShaftIsOneLineAndAWideOneAFilledOutline) {
  for (int width : {3, 4}) {
    Canvas c(100, 100);
    draw_arrow(c, 0, test::red, 15, width, 10, 50, 60, 0);
    // Width 3: rows 49..51 of the line; width 4: rows 48..52 of the polygon.
    EXPECT_EQ(test::column_text(c, 30, 46, 54), width == 3 ? "...###..." : "..#####..") << width;
    EXPECT_EQ(c.pixel(30, 50), test::red);
    EXPECT_EQ(c.pen.width, 1);
    EXPECT_EQ(c.brush.colour, test::red);
    // The head is filled: a pixel inside the triangle near its base.
    EXPECT_EQ(c.pixel(58, 53), test::red);
    EXPECT_EQ(c.pixel(70, 50), test::red);  // the tip
  }
}

TEST(ArrowDrawing, OpenHeadIsThreeLinesAtTheShaftWidth) {
  Canvas c(100, 100);
  draw_arrow(c, 1, test::blue, 15, 1, 10, 50, 60, 0);
  EXPECT_EQ(c.pen.width, 1);
  // The shaft runs to the tip; the sides go from the tip to (57, 58) and
  // (57, 42), each stopping before its far end.
  EXPECT_EQ(test::row_text(c, 50, 8, 71), ".." + std::string(61, '#') + ".");
  EXPECT_EQ(c.pixel(57, 58), test::white);
  EXPECT_EQ(c.pixel(58, 57), test::blue);
  EXPECT_EQ(c.pixel(58, 43), test::blue);
  EXPECT_EQ(c.pixel(60, 53), test::white);  // between the sides: open
  draw_arrow(c, 1, test::blue, 15, 3, 10, 50, 60, 0);
  EXPECT_EQ(c.pen.width, 3);
}

TEST(ArrowDrawing, DegenerateArrowsDrawWithoutFailing) {
  {
    Canvas c(100, 100);
    draw_arrow(c, 0, test::red, 15, 2, 50, 50, 0, 0);
    EXPECT_EQ(c.pixel(50, 50), test::red);  // the head alone
    EXPECT_FALSE(painted(c).empty());
  }
  for (int head_length : {0, -15}) {
    Canvas c(100, 100);
    draw_arrow(c, 0, test::red, head_length, 6, 10, 50, 60, 0);
    draw_arrow(c, 1, test::red, head_length, 6, 10, 80, 60, 0);
    for (const auto& [x, y] : painted(c)) {
      ASSERT_GE(x, 0);
      ASSERT_LT(y, 100);
    }
  }
  {
    // A head pointing back past the tip: there is no shaft to draw.
    Canvas c(100, 100);
    draw_arrow(c, 0, test::red, -15, 2, 10, 50, 60, 0);
    EXPECT_EQ(c.pixel(30, 50), test::white);
    EXPECT_EQ(c.pixel(82, 50), test::red);
  }
  {
    Canvas c(100, 100);
    draw_arrow(c, 0, test::red, 1, 6, 10, 50, 60, 0);
    EXPECT_EQ(c.pixel(30, 50), test::red);
  }
  {
    Canvas c(100, 100);
    draw_arrow(c, 0, test::red, 30, 4, 2000000000, 2000000000, 2000000000, -2000000000);
    draw_arrow(c, 0, test::red, 30, 40, -2000000000, 50, 2000000000, 0);
  }
}

TEST(ArrowDrawing, OtherStylesDrawNothingAndTouchNothing) {
  Canvas c(60, 60);
  c.pen.colour = test::green;
  c.pen.width = 7;
  for (int style : {2, -1}) draw_arrow(c, style, test::red, 15, 3, 10, 10, 30, 30);
  EXPECT_TRUE(painted(c).empty());
  EXPECT_EQ(c.pen.colour, test::green);
  EXPECT_EQ(c.pen.width, 7);
}

}  // namespace
}  // namespace ohm
