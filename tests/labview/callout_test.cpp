/*
 * Checks the thermometer callout, the annotation box and the circuit-hint filter, both their
 * layout rules and the pixels they paint. thermometer_column turns a temperature into a ten-degree
 * band, a scale picture and a column height. draw_thermometer paints that scale, with the column
 * standing on its bottom row, from a picture list: six scales, then the mercury strip. Annotation
 * text is split on CRLF and drawn one line height apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "drawing_fixtures.h"
#include "labview/callout_layout.h"
#include "labview/primitives.h"

namespace ohm {
namespace {

TEST(ThermometerColumn, BandAndHeightAtTheEdges) {
  struct Case {
    double temperature;
    int band_start, scale_picture, height;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Height is 26 plus ten pixels per degree above the band start, cut toward zero and capped at
  // 150. For example, 29.99 gives 26 + 99.9 = 125 and 82.3 gives 149. Below 20 the band is 0, so
  // -20 gives 26 - 200 = -174. NaN gives zeros.
  const Case cases[] = {
      {20, 20, 1, 26},
      {29.99, 20, 1, 125},
      {30, 30, 2, 26},
      {30 - 5e-8, 30, 2, 26},  // within the tolerance below a bound: the next band
      {30 - 5e-7, 20, 1, 125},
      {69.9, 60, 5, 125},
      {82.3, 70, 6, 149},
      {82.4, 70, 6, 150},
      {500, 70, 6, 150},
      {inf, 70, 6, 150},
      {19.99, 0, 0, 150},
      {-20, 0, 0, -174},
      {std::nan(""), 0, 0, 0},
  };
  for (const Case& k : cases) {
    const ThermometerColumn column = thermometer_column(k.temperature);
    EXPECT_EQ(column.band_start, k.band_start) << k.temperature;
    EXPECT_EQ(column.scale_picture, k.scale_picture) << k.temperature;
    EXPECT_EQ(column.height, k.height) << k.temperature;
  }
}

class ThermometerDrawing : public ::testing::Test {
 protected:
  // Scales 1 to 6 in colours of their own, then the mercury strip.
  static constexpr int scale_colours[6] = {0x00AA00, 0x00BB00, 0x00CC00, 0x00DD00, 0x00EE00, 0x00FF00};
  // Each picture is one solid colour, so a pixel's colour tells which picture covered it.
  const List<Picture> pictures = test::solid_pictures(
      {scale_colours[0], scale_colours[1], scale_colours[2], scale_colours[3], scale_colours[4], scale_colours[5],
       test::red});
  static constexpr int fill = test::yellow;
  static constexpr int px = 50, py = 150;  // scale at (97, 57), its bottom row 206

  // Pen, brush and text colour are set to known values so the test can check that drawing puts
  // them back.
  Canvas draw(double temperature) {
    Canvas c(260, 260);
    c.pen.width = 3;
    c.pen.colour = test::blue;
    c.brush.colour = test::black;
    c.text_colour = test::green;
    draw_thermometer(c, pictures, px, py, 30, 100, 154, 2, test::grey, fill, temperature);
    return c;
  }
};

TEST_F(ThermometerDrawing, ScaleOfTheBandAndTheColumnStandingOnItsBottom) {
  const Canvas c = draw(25);  // 76 pixels over the first scale
  EXPECT_EQ(c.pixel(97, 57), scale_colours[0]);
  EXPECT_EQ(c.pixel(161, 206), scale_colours[0]);
  EXPECT_EQ(c.pixel(162, 100), fill);
  EXPECT_EQ(test::column_text(c, 122, 129, 208, scale_colours[0]),
            ".." + std::string(76, '#') + "##");  // the column, then the box below the scale
  // The column's last row is the scale's bottom row, 206, so a 76-row column begins at 206 - 76 +
  // 1 = 131. Its right edge is x 136.
  EXPECT_EQ(c.pixel(122, 130), scale_colours[0]);
  EXPECT_EQ(c.pixel(122, 131), test::red);
  EXPECT_EQ(c.pixel(136, 206), test::red);
  EXPECT_EQ(c.pixel(137, 206), scale_colours[0]);
  EXPECT_NE(c.pixel(122, 207), test::red);

  // Drawing restores what it changed of the canvas.
  EXPECT_EQ(c.pen.width, 3);
  EXPECT_EQ(c.pen.colour, test::blue);
  EXPECT_EQ(c.brush.colour, test::black);
  EXPECT_EQ(c.text_colour, test::green);

  // At 35 the band is 30 and the height is again 26 + 50 = 76, so the second scale shows under an
  // unmoved column top.
  const Canvas hotter = draw(35);
  EXPECT_EQ(hotter.pixel(97, 57), scale_colours[1]);
  EXPECT_EQ(hotter.pixel(122, 130), scale_colours[1]);
  EXPECT_EQ(hotter.pixel(122, 131), test::red);
  // At 90 the height caps at 150, which puts the column top at 206 - 149 = 57, the scale's top
  // row.
  const Canvas full = draw(90);
  EXPECT_EQ(full.pixel(97, 57), scale_colours[5]);
  EXPECT_EQ(full.pixel(122, 57), test::red);
}

TEST_F(ThermometerDrawing, PointerAndBoxReadAsOneShape) {
  const Canvas c = draw(25);
  EXPECT_EQ(c.pixel(75, 145), fill);  // inside the pointer
  EXPECT_EQ(c.pixel(90, 140), fill);
  // The box's left border is grey above the pointer and erased where the
  // pointer joins it.
  EXPECT_EQ(c.pixel(80, 100), test::grey);
  EXPECT_EQ(c.pixel(80, 140), fill);
  EXPECT_EQ(c.pixel(80, 123), fill);
}

TEST_F(ThermometerDrawing, BelowTwentyDegreesThereIsNoScale) {
  const Canvas c = draw(15);
  EXPECT_EQ(c.pixel(100, 60), fill);
  EXPECT_EQ(c.pixel(122, 57), test::red);  // the column stands full
}

// Only completion is checked here: an empty picture list, extreme coordinates and wild
// temperatures must draw without failing.
TEST(ThermometerDrawingGuards, MissingPicturesAndWildValuesDrawSafely) {
  Canvas c(100, 100);
  draw_thermometer(c, {}, 10, 50, 30, 100, 154, 2, test::grey, test::white, 45);
  const List<Picture> pictures = test::solid_pictures({1, 2, 3, 4, 5, 6, 7});
  for (double t : {std::nan(""), -std::numeric_limits<double>::infinity(), 1e300})
    draw_thermometer(c, pictures, 2000000000, -2000000000, 2000000000, 2000000000, -2000000000, 2, 0, 0, t);
}

TEST(AnnotationLines, EachCrLfEndsALine) {
  using Lines = std::vector<std::string>;
  // A trailing CRLF closes the last line without opening another. An empty text has no lines, and
  // a lone CRLF is one empty line.
  EXPECT_EQ(annotation_lines("A\r\n\r\nB"), (Lines{"A", "", "B"}));
  EXPECT_EQ(annotation_lines("A\r\n"), (Lines{"A"}));
  EXPECT_EQ(annotation_lines(""), Lines{});
  EXPECT_EQ(annotation_lines("\r\n"), (Lines{""}));
  EXPECT_EQ(annotation_lines("电流\r\n方向"), (Lines{"电流", "方向"}));
}

TEST(AnnotationDrawing, LinesAreLineHeightApartFromTheTop) {
  AnnotationRecord a;
  a.left = 10;
  a.top = 10;
  a.line_height = 20;
  a.font.size = 12;
  a.font.bold = 1;
  a.colour = test::red;
  a.text = "A\r\n\r\nB";
  Canvas c(100, 100);
  draw_annotation(c, a);
  // With top 10 and line height 20, the lines take rows 10 to 29, 30 to 49 and 50 to 69.
  EXPECT_FALSE(test::rows_painted(c, 0, 10));
  EXPECT_TRUE(test::rows_painted(c, 10, 30));
  EXPECT_FALSE(test::rows_painted(c, 30, 50));  // the blank line
  EXPECT_TRUE(test::rows_painted(c, 50, 70));
  EXPECT_FALSE(test::rows_painted(c, 70, 100));
  // Unlike the thermometer, the annotation leaves its font and colour set on the canvas.
  EXPECT_EQ(c.font, font_spec_of(a.font));
  EXPECT_TRUE(c.font.bold);
  EXPECT_EQ(c.font.size, 12);
  EXPECT_EQ(c.text_colour, test::red);
  for (const auto& [x, y] : test::painted(c)) ASSERT_EQ(c.pixel(x, y), test::red);
}

TEST(CircuitHintFilter, HidesOnlyCircuitHintsWhileHidden) {
  const std::string hidden = "已隐藏电路提示，双击提示栏恢复显示。";
  struct Case {
    int flag;
    std::string text;
    std::string shown;
  };
  // Under flag 1 the first three texts give way to the notice, while the fourth and the empty text
  // pass through. Flags 0 and 2 pass every text as it is.
  const Case cases[] = {
      {1, "提示：电路畅通。   V1两端实际电压为1.5伏特", hidden},
      {1, "提示：电源没有形成回路。", hidden},
      {1, "错误：电源正负极短接！", hidden},
      {1, "提示：电路结构超出程序目前的运算能力，计划以后升级支持更多的电路运算。",
       "提示：电路结构超出程序目前的运算能力，计划以后升级支持更多的电路运算。"},
      {1, "", ""},
      {0, "提示：电路畅通。", "提示：电路畅通。"},
      {2, "提示：电路畅通。", "提示：电路畅通。"},
  };
  for (const Case& k : cases) EXPECT_EQ(filter_circuit_hint(k.flag, k.text), k.shown) << k.flag;
}

}  // namespace
}  // namespace ohm
