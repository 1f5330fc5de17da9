/*
 * Tests how the lab view cuts, styles, draws, places and hides component labels.
 * split_label_number splits a label at its first digit, and lab_label_style turns the alphabet
 * flag, the large-font flag and the digit's position into sizes and a subscript offset.
 * draw_lab_label is checked pixel by pixel against the same two parts written by hand.
 * lab_label_point and lab_label_visible decide where and whether a label goes, and
 * draw_component_label is seen to draw nothing when either says no.
 */
#include <gtest/gtest.h>

#include <string>

#include "drawing_fixtures.h"
#include "labview/label_layout.h"
#include "labview/primitives.h"

namespace ohm {
namespace {

using test::painted;

TEST(LabelSplit, TheFirstDigitStartsTheNumberPart) {
  struct Case {
    const char* label;
    int found;
    const char* letters;
    const char* number;
    int position;
  };
  // The number part runs from the first digit to the end, letters included, as A1b2 shows;
  // position counts from 1, so the first digit of HA12 is at 3.
  const Case cases[] = {
      {"R1", 1, "R", "1", 2},           {"HA12", 1, "HA", "12", 3},     {"A1b2", 1, "A", "1b2", 2},
      {"多用表1", 1, "多用表", "1", 7}, {"12", 1, "", "12", 1},         {"电源", 0, "keep", "keep", -5},
      {"", 0, "keep", "keep", -5},
  };
  for (const Case& k : cases) {
    // Outputs are seeded with keep and -5 so the no-digit rows prove the call leaves them
    // untouched.
    std::string letters = "keep", number = "keep";
    int position = -5;
    EXPECT_EQ(split_label_number(k.label, letters, number, position), k.found) << k.label;
    EXPECT_EQ(letters, k.letters) << k.label;
    EXPECT_EQ(number, k.number) << k.label;
    EXPECT_EQ(position, k.position) << k.label;
  }
}

TEST(LabelStyle, SizesAndTheSubscriptsOffsetByFontAndAlphabet) {
  struct Case {
    int ascii, large, digit_position;
    int letter_size;
    bool bold;
    int number_size, dx, dy;
  };
  // In the ASCII rows each character before the digit moves the subscript 10 pixels (small) or 16
  // (large): R1 sits at 12 and HA12 at 22.
  const Case cases[] = {
      {1, 0, 2, 14, true, 10, 12, 5},   // R1
      {1, 1, 2, 24, true, 18, 18, 6},   //
      {1, 0, 3, 14, true, 10, 22, 5},   // HA12
      {1, 1, 3, 24, true, 18, 34, 6},   //
      {0, 0, 7, 11, false, 10, 48, 3},  // 多用表1: 7.7 x 6 = 46.2 rounds to 46
      {0, 1, 7, 19, true, 18, 76, 1},   //
      {0, 1, 2, 19, true, 18, 14, 1},   // 12.5 rounds away from zero to 13
      {1, 0, 1, 14, true, 10, 2, 5},    // digits only
  };
  for (const Case& k : cases) {
    const auto style = lab_label_style(k.ascii, k.large, k.digit_position);
    ASSERT_TRUE(style);
    EXPECT_EQ(style->letter_size, k.letter_size);
    EXPECT_EQ(style->letter_bold, k.bold);
    EXPECT_EQ(style->number_size, k.number_size);
    EXPECT_EQ(style->number_dx, k.dx) << k.ascii << k.large << " p=" << k.digit_position;
    EXPECT_EQ(style->number_dy, k.dy);
  }
  // An alphabet flag of 2 or a large flag of -1 gives no style at all.
  EXPECT_FALSE(lab_label_style(2, 0, 2));
  EXPECT_FALSE(lab_label_style(1, -1, 2));
}

// The label as drawn must be exactly its two parts written by hand at the
// places and in the styles the layout gives.
TEST(LabelDrawing, LettersAtThePointAndTheNumberAsASubscript) {
  struct Case {
    const char* label;
    int ascii, large;
    int letter_size;
    bool letter_bold;
    const char* letters;
    const char* number;
    int number_size, number_x, number_y;
  };
  // The number's place is the point (100, 50) plus the style's offset: small R1 gives 100 + 12, 50
  // + 5 = (112, 55), and large 多用表1 gives 100 + 76, 50 + 1.
  const Case cases[] = {
      {"R1", 1, 0, 14, true, "R", "1", 10, 112, 55},
      {"R1", 1, 1, 24, true, "R", "1", 18, 118, 56},
      {"HA12", 1, 0, 14, true, "HA", "12", 10, 122, 55},
      {"多用表1", 0, 0, 11, false, "多用表", "1", 10, 148, 53},
      {"多用表1", 0, 1, 19, true, "多用表", "1", 18, 176, 51},
      {"12", 1, 0, 14, true, "", "12", 10, 102, 55},
  };
  for (const Case& k : cases) {
    Canvas drawn(260, 120);
    drawn.font.face = "Arial";
    drawn.text_colour = test::blue;
    draw_lab_label(drawn, k.label, k.ascii, 100, 50, k.large);

    Canvas by_hand(260, 120);
    by_hand.font.face = "Arial";
    by_hand.text_colour = test::blue;
    by_hand.font.size = k.letter_size;
    by_hand.font.bold = k.letter_bold;
    by_hand.text(100, 50, k.letters);
    by_hand.font.size = k.number_size;
    by_hand.font.bold = false;
    by_hand.text(k.number_x, k.number_y, k.number);

    // Checked to be non-empty first, so the equality below cannot pass on two blank canvases.
    EXPECT_FALSE(painted(drawn).empty()) << k.label;
    EXPECT_TRUE(drawn.image() == by_hand.image()) << k.label << " large " << k.large;
    // The face and colour stay the caller's; size and weight stay as last set.
    EXPECT_EQ(drawn.font.face, "Arial");
    EXPECT_EQ(drawn.text_colour, test::blue);
    // The canvas is left at the number's size and not bold; a caller drawing more text must set
    // its own.
    EXPECT_EQ(drawn.font.size, k.number_size);
    EXPECT_FALSE(drawn.font.bold);
  }
}

TEST(LabelDrawing, ALabelWithoutADigitKeepsTheLetterStyle) {
  // With no digit the whole label takes the letter style, here non-ASCII: 11 plain or 19 bold, the
  // same sizes the style table gives.
  for (int large : {0, 1}) {
    Canvas c(200, 80);
    draw_lab_label(c, "电源", 0, 10, 10, large);
    EXPECT_FALSE(painted(c).empty());
    EXPECT_EQ(c.font.size, large ? 19 : 11);
    EXPECT_EQ(c.font.bold, large == 1);
  }
  Canvas c(200, 80);
  // Invalid flags draw nothing and leave the caller's font size of 9 as it was.
  c.font.size = 9;
  draw_lab_label(c, "R1", 2, 10, 10, 0);
  draw_lab_label(c, "R1", 1, 10, 10, 3);
  EXPECT_TRUE(painted(c).empty());
  EXPECT_EQ(c.font.size, 9);
}

// Every component sits at (300, 200), so the expected points below are offsets from there.
ComponentRecord component(const char* kind, int state = 0, const char* label = "X1") {
  ComponentRecord c;
  c.kind = kind;
  c.state = state;
  c.label = label;
  c.x = 300;
  c.y = 200;
  return c;
}

TEST(LabelPlacement, PointsByKindFontAndFlames) {
  struct Case {
    ComponentRecord c;
    bool flames;
    PointRecord large, small;
  };
  // The flames flag lifts the large label of a state 0 source from y 150 to 135.
  const Case cases[] = {
      {component("电源", 0, "电源"), true, {310, 135}, {320, 150}},
      {component("电源", 0, "电源"), false, {310, 150}, {320, 155}},
      // A two-byte label sits 5 (large) or 9 (small) pixels further right.
      {component("电源", 0, "E1"), true, {315, 135}, {329, 150}},
      {component("电源", 0, "E1"), false, {315, 150}, {329, 155}},
      {component("电源", 3, "电源"), true, {330, 145}, {330, 155}},
      {component("电源", 5, "电源"), true, {370, 181}, {375, 190}},
      {component("电源", 5, "电源"), false, {370, 190}, {375, 190}},
      {component("电源", 6, "电源"), true, {350, 170}, {355, 170}},
      {component("电源", 7, "电源"), true, {345, 145}, {350, 155}},
      {component("电源", 7, "电源"), false, {345, 155}, {350, 155}},
      {component("双掷"), false, {350, 290}, {355, 290}},
      {component("温变电灯"), false, {365, 323}, {370, 323}},
      {component("电阻"), false, {355, 171}, {360, 181}},
      {component("电动机"), false, {345, 320}, {350, 320}},
      {component("压表双"), false, {308, 166}, {308, 176}},
      {component("多用表"), false, {300, 174}, {300, 184}},
      {component("电阻测试"), false, {575, 250}, {580, 252}},
      {component("二极管"), false, {377, 285}, {377, 285}},
      {component("接线柱"), false, {345, 162}, {350, 172}},
      {component("电热烧瓶"), false, {350, 620}, {355, 620}},
      {component("电铃"), false, {300, 177}, {300, 187}},
      {component("电阻箱"), false, {300, 177}, {300, 187}},
      // A battery category no document should hold keeps the label visible.
      {component("电源", 12, "电源"), false, {300, 177}, {300, 187}},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(lab_label_point(k.c, true, k.flames), k.large) << k.c.kind << " state " << k.c.state;
    EXPECT_EQ(lab_label_point(k.c, false, k.flames), k.small) << k.c.kind << " state " << k.c.state;
  }
  // This kind has no label point at all, so draw_component_label paints nothing for it even when
  // every label is shown.
  EXPECT_FALSE(lab_label_point(component("变阻器"), true, false));
}

TEST(LabelPlacement, TheLabelOptionHidesAllOrOnlyTheSource) {
  struct Case {
    const char* kind;
    const char* option;
    bool visible;
  };
  const Case cases[] = {
      {"电源", "全部显示", true},   {"电阻", "全部显示", true},   {"电源", "隐藏电源", false},
      {"电阻", "隐藏电源", true},   {"变阻器", "隐藏电源", true}, {"电阻", "全部隐藏", false},
      {"变阻器", "全部隐藏", false},
  };
  for (const Case& k : cases) EXPECT_EQ(lab_label_visible(k.kind, k.option), k.visible) << k.kind << " " << k.option;

  // Each call is silenced for a different reason: a hidden source, all labels hidden, and a kind
  // with no point.
  Canvas c(600, 400);
  draw_component_label(c, component("电源", 1, "电源"), "隐藏电源", false, false);
  draw_component_label(c, component("电阻"), "全部隐藏", false, false);
  draw_component_label(c, component("变阻器"), "全部显示", false, false);
  EXPECT_TRUE(painted(c).empty());
  draw_component_label(c, component("电阻", 0, "R1"), "隐藏电源", false, false);
  // Shown when only the source is hidden; this kind's small-font point has y 181, where the
  // checked rows begin.
  EXPECT_TRUE(test::rows_painted(c, 181, 210));
}

}  // namespace
}  // namespace ohm
