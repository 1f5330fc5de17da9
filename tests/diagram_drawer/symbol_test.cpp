// The symbol pictures by kind, orientation, state, usage and side, the label
// places, and the subscript labels, row by row as the tables give them.
#include <gtest/gtest.h>

#include "drawer_fixtures.h"

namespace ohm {
namespace {

using test::DrawerWorld;

// What symbol_of reads back from one drawing: the picture index of the last picture call (0 when
// no picture is drawn), and the position and font size of the first write, which is the label.
struct Symbol {
  int picture = 0;  // 0 none
  bool labelled = false;
  int label_x = 0;
  int label_y = 0;
  int font_size = 0;
};

Symbol symbol_of(DrawerWorld& w, const std::string& label, int cx = 100, int cy = 50, int lead = 0,
                 const std::string& side = {}) {
  // Clearing first means only this symbol's calls are read back; some tests draw twice from the
  // same world, or once per side, and rely on this.
  w.recorder.calls.clear();
  draw_component_symbol(w.recorder, w.context, label, cx, cy, lead, side);
  Symbol s;
  for (const auto& c : w.recorder.calls) {
    // Each picture must be placed with its top-left corner 17 left of and 12 above the given
    // centre; if several are drawn, the last one's index is kept.
    if (c.kind == RecordedCall::picture) {
      s.picture = c.c;
      EXPECT_EQ(c.a, cx - 17);
      EXPECT_EQ(c.b, cy - 12);
      EXPECT_FALSE(s.labelled && false);
    }
    // Only the first write counts as the label, and s.picture still being 0 at that moment is what
    // proves the label came before any picture.
    if (c.kind == RecordedCall::write && !s.labelled) {
      EXPECT_EQ(s.picture, 0) << "the label comes before the picture";
      s.labelled = true;
      s.label_x = c.a;
      s.label_y = c.b;
      s.font_size = c.font_size;
    }
  }
  return s;
}

// A kind that does not use the given mark draws no picture, as with the source's ○ or the
// voltmeter's ◎, while the label may still be written, as with the switch in state 2.
TEST(Symbols, TwoTerminalKindsInTestOrder) {
  struct Case {
    std::string label;
    int state;
    int picture;
    bool labelled;
  };
  const std::vector<Case> cases = {
      {"电源1∧", 0, 1, false},       {"电源1∨", 0, 2, false},       {"电源1○", 0, 0, false},
      {"开关1∧", 0, 3, true},        {"开关1∨", 1, 4, true},        {"开关1∧", 2, 0, true},
      {"电灯3∧", 0, 5, true},        {"温变电灯1∨", 0, 5, true},    {"电铃1∧", 0, 6, true},
      {"电阻1∧", 0, 7, true},        {"电阻测试1∧", 0, 7, true},    {"电热烧瓶1∨", 0, 7, true},
      {"电阻箱2∧", 0, 8, true},      {"电动机1∨", 0, 9, true},      {"电流计1∨", 0, 15, true},
      {"理想电流计1∧", 0, 14, true}, {"电流表1∧", 0, 16, true},     {"理想电流表2∨", 0, 17, true},
      {"电压表1∧", 0, 18, true},     {"理想电压表2∨", 0, 19, true}, {"电压表1◎", 0, 0, true},
      {"接线柱1∧", 0, 0, false},     {"电", 0, 0, false},           {"", 0, 0, false},
  };
  for (const Case& c : cases) {
    DrawerWorld w;
    // The component name is the label without its last two bytes, the mark; labels of two bytes or
    // fewer give an empty name.
    const std::string name = c.label.size() > 2 ? c.label.substr(0, c.label.size() - 2) : "";
    w.component(name, "X1", c.state);
    const Symbol s = symbol_of(w, c.label);
    EXPECT_EQ(s.picture, c.picture) << gbk_to_utf8(c.label) << " state " << c.state;
    EXPECT_EQ(s.labelled, c.labelled) << gbk_to_utf8(c.label);
  }
}

// No component is registered here, so the drawer works with no record at all: it still draws
// picture 3, the same as a registered switch in state 0, and writes an empty label at size 9.
TEST(Symbols, MissingRecordDrawsAnOpenSwitchWithAnEmptyLabel) {
  DrawerWorld w;
  const Symbol s = symbol_of(w, "开关1∧");
  EXPECT_EQ(s.picture, 3);
  EXPECT_EQ(s.label_x, 100);  // w = 0
  EXPECT_EQ(s.font_size, 9);
}

// Selector position 1 gives pictures 22 and 23, positions 2 to 6 give 20 and 21, 7 to 16 give 18
// and 19, and 17 to 20 give 16 and 17; positions 0, 21 and −3 draw no picture. The label stays in
// every case.
TEST(Symbols, MultimeterBySelectorPosition) {
  const std::vector<std::tuple<int, int, int>> cases = {{1, 22, 23},  {2, 20, 21},  {6, 20, 21},  {7, 18, 19},
                                                        {11, 18, 19}, {16, 18, 19}, {17, 16, 17}, {20, 16, 17},
                                                        {0, 0, 0},    {21, 0, 0},   {-3, 0, 0}};
  for (auto [p, up, down] : cases) {
    DrawerWorld w;
    w.component("多用表1", "多用表1");
    w.context.multimeter_position = p;
    EXPECT_EQ(symbol_of(w, "多用表1∧").picture, up) << p;
    const Symbol s = symbol_of(w, "多用表1∨");
    EXPECT_EQ(s.picture, down) << p;
    EXPECT_TRUE(s.labelled);
    // The label "多用表1" is seven bytes, and ⌊3.5 × 7⌋ = 24 is the shift to the left of the centre.
    EXPECT_EQ(s.label_x, 100 - 24);
    EXPECT_EQ(s.font_size, 9);
  }
}

// Source 1 gives pictures 10 and 11, source 2 gives 12 and 13, and source 3 or the ○ mark draws no
// picture.
TEST(Symbols, DiodeBySource) {
  const std::vector<std::tuple<int, std::string, int>> cases = {{1, "∧", 10}, {1, "∨", 11}, {2, "∧", 12},
                                                                {2, "∨", 13}, {3, "∧", 0},  {1, "○", 0}};
  for (const auto& [source, mark, picture] : cases) {
    DrawerWorld w;
    w.component("二极管1", "D1");
    w.context.diagram_source = source;
    EXPECT_EQ(symbol_of(w, "二极管1" + mark).picture, picture) << source;
  }
}

// The rows pair usage, the two usage arguments, lead, side, mark and state with the expected
// picture and label column; a label_x of 0 marks the rows that write no label, such as lead 2 and
// usage 7.
TEST(Symbols, DoubleThrowSwitchRows) {
  struct Case {
    int usage;  // -1: no record
    int a, b;
    int lead;
    std::string side;
    std::string mark;
    int state;
    int picture;
    int label_x;  // 0: no label
  };
  // "S1": w = 7, cx 100, cy 50.
  const std::vector<Case> cases = {
      {-1, 0, 0, 0, "左", "◎", 1, 25, 104}, {-1, 0, 0, 0, "右", "◎", 1, 26, 104}, {0, 0, 0, 0, "左", "◎", 0, 24, 104},
      {0, 0, 0, 0, "左", "◎", 2, 24, 104},  {0, 0, 0, 0, "右", "◎", 3, 25, 104},  {0, 0, 0, 1, "左", "◎", 3, 29, 83},
      {0, 0, 0, 1, "右", "◎", 3, 28, 83},   {0, 0, 0, 1, "右", "◎", 1, 29, 83},   {0, 0, 0, 0, "", "◎", 0, 24, 104},
      {0, 0, 0, 1, "", "◎", 2, 27, 83},     {0, 0, 0, 0, "", "◎", 1, 0, 104},     {0, 0, 0, 2, "左", "◎", 0, 0, 0},
      {0, 0, 0, 0, "左", "◎", 4, 0, 104},   {1, 0, 0, 0, "", "∧", 0, 30, 93},     {1, 0, 0, 0, "", "∨", 1, 31, 93},
      {1, 0, 0, 0, "", "∧", 3, 32, 93},     {1, 0, 0, 0, "", "∧", 4, 0, 93},      {2, 1, 0, 0, "", "∧", 1, 34, 93},
      {2, 1, 0, 0, "", "∨", 1, 38, 93},     {2, 0, 0, 0, "", "∧", 1, 35, 93},     {2, 0, 0, 0, "", "∨", 1, 37, 93},
      {2, 0, 0, 0, "", "∨", 3, 38, 93},     {2, 1, 0, 0, "", "∧", 0, 33, 93},     {2, 1, 0, 0, "", "∨", 2, 36, 93},
      {2, 1, 0, 0, "", "◎", 1, 0, 93},      {3, 0, 0, 0, "", "∧", 0, 39, 93},     {3, 0, 0, 0, "", "∧", 4, 40, 93},
      {3, 0, 0, 0, "", "∨", 1, 42, 93},     {4, 1, 0, 0, "", "∧", 1, 25, 83},     {4, 1, 0, 0, "", "∨", 1, 25, 83},
      {4, 0, 0, 1, "", "∧", 1, 26, 83},     {4, 0, 0, 0, "", "∧", 0, 24, 83},     {5, 0, 1, 0, "", "∧", 1, 48, 93},
      {5, 0, 0, 0, "", "∧", 1, 47, 93},     {5, 0, 1, 0, "", "∨", 3, 44, 93},     {5, 0, 0, 0, "", "∨", 3, 45, 93},
      {5, 0, 0, 0, "", "∨", 0, 43, 93},     {5, 0, 0, 0, "", "∧", 2, 46, 93},     {6, 0, 0, 0, "", "∧", 0, 49, 93},
      {6, 0, 0, 0, "", "∨", 4, 50, 93},     {7, 0, 0, 0, "左", "∧", 0, 0, 0},
  };
  for (const Case& c : cases) {
    DrawerWorld w;
    w.component("双掷开关1", "S1", c.state);
    // A usage of −1 skips registering any usage, which tests the drawer's fallback when the record
    // is missing.
    if (c.usage >= 0) w.uses("双掷开关1", c.usage, c.a, c.b);
    const Symbol s = symbol_of(w, "双掷开关1" + c.mark, 100, 50, c.lead, c.side);
    SCOPED_TRACE("usage " + std::to_string(c.usage) + std::string(" state ") + std::to_string(c.state) + " lead " +
                 std::to_string(c.lead) + " " + gbk_to_utf8(c.side) + gbk_to_utf8(c.mark));
    EXPECT_EQ(s.picture, c.picture);
    EXPECT_EQ(s.labelled, c.label_x != 0);
    if (c.label_x) {
      EXPECT_EQ(s.label_x, c.label_x);
      // In every labelled row the label sits at row 24, 26 above the centre row of 50.
      EXPECT_EQ(s.label_y, 24);
    }
  }
}

// Each row is checked once with 左 and once with 右 on the same world, so side must change neither
// the picture nor the label column.
TEST(Symbols, RheostatRows) {
  struct Case {
    int usage;  // -1: no record
    int lead;
    std::string mark;
    int picture;
    int label_x;  // 0: no label
  };
  // "R1": w = 7, cx 100, cy 50.
  const std::vector<Case> cases = {
      {0, 0, "○", 51, 79}, {0, 1, "●", 52, 91}, {-1, 0, "∧", 51, 79}, {0, 2, "○", 0, 0},   {1, 0, "∧", 53, 93},
      {1, 1, "∨", 53, 93}, {2, 0, "∧", 54, 93}, {2, 0, "∨", 55, 93},  {3, 1, "∧", 56, 93}, {3, 0, "∨", 57, 93},
      {4, 0, "∨", 51, 93}, {5, 0, "∧", 59, 93}, {5, 0, "∨", 58, 93},  {6, 0, "∧", 59, 93}, {6, 0, "∨", 58, 93},
      {2, 0, "◎", 0, 93},  {7, 0, "∧", 0, 93},
  };
  for (const Case& c : cases) {
    DrawerWorld w;
    w.component("变阻器1", "R1");
    if (c.usage >= 0) w.uses("变阻器1", c.usage);
    // Both sides reuse w; symbol_of clears the recorder between them.
    for (std::string side : {"左", "右"}) {
      const Symbol s = symbol_of(w, "变阻器1" + c.mark, 100, 50, c.lead, side);
      SCOPED_TRACE("usage " + std::to_string(c.usage) + std::string(" lead ") + std::to_string(c.lead) +
                   gbk_to_utf8(c.mark));
      EXPECT_EQ(s.picture, c.picture);
      EXPECT_EQ(s.labelled, c.label_x != 0);
      if (c.label_x) {
        EXPECT_EQ(s.label_x, c.label_x);
      }
    }
  }
}

// The shift is ⌊3.5 × bytes⌋: "R1" has two bytes, giving 7, and "R12" has three, giving 10.5,
// whole part 10.
TEST(Symbols, LabelOffsetIsTheWholePartOfThreeAndAHalfBytes) {
  const std::vector<std::pair<std::string, int>> cases = {{"", 0}, {"R1", 7}, {"R12", 10}, {"电阻", 14}};
  for (const auto& [label, offset] : cases) {
    DrawerWorld w;
    w.component("电阻1", label);
    EXPECT_EQ(symbol_of(w, "电阻1∧").label_x, 100 - offset) << gbk_to_utf8(label);
  }
  DrawerWorld w;
  w.component("变阻器1", "");
  w.uses("变阻器1", 0);
  // With an empty label the rheostat's ○ label lands at 86, which is 7 to the right of the 79 that
  // "R1" gives in RheostatRows.
  EXPECT_EQ(symbol_of(w, "变阻器1○").label_x, 86);
}

// One write call as the subscript tests see it: its text, its position and its font size.
struct Piece {
  std::string text;
  int x, y, size;
};

// The label is drawn at (10, 20) on a recorder of its own, so every call it holds belongs to this
// label, and none of them may be bold.
std::vector<Piece> subscript(const std::string& label, int ascii) {
  DrawingRecorder r;
  draw_subscript_label(r, label, ascii, 10, 20);
  std::vector<Piece> out;
  for (const auto& c : r.calls) {
    EXPECT_FALSE(c.font_bold);
    out.push_back({c.text, c.a, c.b, c.font_size});
  }
  // The font is left as the last write set it.
  if (!out.empty()) {
    EXPECT_EQ(r.font_size, out.back().size);
  }
  return out;
}

// With ascii set, the leading letters are written at size 11 and everything from the first digit
// onward at size 8, three rows lower, at an x that depends on the letters (R gives 20, HA gives
// 28). Without ascii, sizes are 9 and 8 and the drop is two rows. A label with no digit stays one
// piece, a leading digit leaves an empty first piece, and full-width characters are not split.
TEST(Symbols, SubscriptLabels) {
  struct Case {
    std::string label;
    int ascii;
    std::vector<Piece> pieces;
  };
  const std::vector<Case> cases = {
      {"R1", 1, {{"R", 10, 20, 11}, {"1", 20, 23, 8}}},
      {"L2", 1, {{"L", 10, 20, 11}, {"2", 18, 23, 8}}},
      {"HA1", 1, {{"HA", 10, 20, 11}, {"1", 28, 23, 8}}},
      {"R12a", 1, {{"R", 10, 20, 11}, {"12a", 20, 23, 8}}},
      {"R1L2", 1, {{"R", 10, 20, 11}, {"1L2", 20, 23, 8}}},
      {"l1", 1, {{"l", 10, 20, 11}, {"1", 20, 23, 8}}},
      {"12", 1, {{"", 10, 20, 11}, {"12", 12, 23, 8}}},
      {"AB", 1, {{"AB", 10, 20, 11}}},
      {"", 1, {{"", 10, 20, 11}}},
      {"", 0, {{"", 10, 20, 9}}},
      {"电源", 0, {{"电源", 10, 20, 9}}},
      {"多用表1", 0, {{"多用表", 10, 20, 9}, {"1", 46, 22, 8}}},
      {"L2", 0, {{"L", 10, 20, 9}, {"2", 16, 22, 8}}},
      {"Ｒ１", 0, {{"Ｒ１", 10, 20, 9}}},
  };
  for (const Case& c : cases) {
    const auto got = subscript(c.label, c.ascii);
    // ASSERT rather than EXPECT, so that a wrong count stops the case before the loop indexes past
    // the shorter list.
    ASSERT_EQ(got.size(), c.pieces.size()) << gbk_to_utf8(c.label);
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, c.pieces[i].text) << gbk_to_utf8(c.label);
      EXPECT_EQ(got[i].x, c.pieces[i].x) << gbk_to_utf8(c.label);
      EXPECT_EQ(got[i].y, c.pieces[i].y) << gbk_to_utf8(c.label);
      EXPECT_EQ(got[i].size, c.pieces[i].size) << gbk_to_utf8(c.label);
    }
  }
}

TEST(Symbols, ColoursAndFontBeforeTheLabel) {
  DrawerWorld w;
  w.component("电阻1", "电阻");
  // Grey is set before drawing so that the checks below show the symbol drawer itself resets both
  // colours to 0 and the font to Arial 9 before writing the label.
  w.recorder.set_pen_colour(grey_mark_colour);
  w.recorder.set_text_colour(grey_mark_colour);
  symbol_of(w, "电阻1∧");
  const auto texts = w.of(RecordedCall::write);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].pen_colour, 0);
  EXPECT_EQ(texts[0].text_colour, 0);
  EXPECT_EQ(texts[0].font_face, "Arial");
  EXPECT_EQ(texts[0].font_size, 9);
}

}  // namespace
}  // namespace ohm
