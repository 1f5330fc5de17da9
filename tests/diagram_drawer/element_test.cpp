// A plain component with its leads, slider lead, symbol, label and
// attachment marks, at the coordinates the drawing is specified to.
#include <gtest/gtest.h>

#include "diagram/max_of_five.h"
#include "drawer_fixtures.h"

namespace ohm {
namespace {

using test::DrawerWorld;

// A 288 × 56 resistor at (30, 30) has its centre line at y 58. The label is split into "R" in
// Arial 11 and "1" in size 8, not bold. Picture 7 is drawn at (157, 46). No attachment mark
// appears without an attachment.
TEST(PlainComponent, ResistorAloneLeadsPictureAndLabel) {
  DrawerWorld w;
  w.component("电阻1", "R1");
  w.draw("电阻1∧", 30, 30, 288, 56);
  const auto lines = w.of(RecordedCall::line);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(w.has_line(30, 58, 159, 58));   // covers 30 … 158
  EXPECT_TRUE(w.has_line(189, 58, 319, 58));  // covers 189 … 318
  for (const auto& l : lines) EXPECT_EQ(l.pen_width, 0);
  const auto pictures = w.of(RecordedCall::picture);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].c, 7);
  EXPECT_EQ(pictures[0].a, 157);
  EXPECT_EQ(pictures[0].b, 46);
  const auto texts = w.of(RecordedCall::write);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "R");
  EXPECT_EQ(texts[0].font_face, "Arial");
  EXPECT_EQ(texts[0].font_size, 11);
  EXPECT_EQ(std::make_pair(texts[0].a, texts[0].b), std::make_pair(167, 32));
  EXPECT_EQ(texts[1].text, "1");
  EXPECT_EQ(texts[1].font_size, 8);
  EXPECT_EQ(std::make_pair(texts[1].a, texts[1].b), std::make_pair(177, 35));
  EXPECT_FALSE(texts[1].font_bold);
  // The label is written before the picture.
  EXPECT_TRUE(w.of(RecordedCall::mark).empty());
}

// An attachment naming 电阻1∧, drawn as ∨ with aml 0, gets a grey stub from (282,58) up to y 48, a
// circle and the number 1, its position in attachments. Both colours return to 0 afterwards and
// the entry is emptied.
TEST(PlainComponent, GreyMarkOverTheRightLead) {
  DrawerWorld w;
  w.component("电阻1", "R1");
  w.attach({"电阻1∧"});
  w.draw("电阻1∨", 30, 30, 288, 56, 0);
  EXPECT_TRUE(w.has_line(282, 58, 282, 48));
  const auto ellipses = w.of(RecordedCall::ellipse);
  ASSERT_EQ(ellipses.size(), 1u);
  EXPECT_EQ((std::vector<int>{ellipses[0].a, ellipses[0].b, ellipses[0].c, ellipses[0].d}),
            (std::vector<int>{280, 45, 285, 50}));
  EXPECT_EQ(ellipses[0].pen_colour, grey_mark_colour);
  const auto texts = w.of(RecordedCall::write);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[2].text, "1");
  EXPECT_EQ(std::make_pair(texts[2].a, texts[2].b), std::make_pair(280, 33));
  EXPECT_EQ(texts[2].text_colour, grey_mark_colour);
  EXPECT_EQ(texts[2].font_size, 8);  // the font the label left
  EXPECT_EQ(w.recorder.pen_colour, 0);
  EXPECT_EQ(w.recorder.text_colour, 0);
  EXPECT_TRUE(w.attachments[1].terminals.empty());
}

// With aml 1 there is no stub. A black circle sits on the end of the lead (316 to 321, 56 to 61),
// with the number above it.
TEST(PlainComponent, BlackMarkOnTheLeadEndForTheSourceAlone) {
  DrawerWorld w;
  w.component("电阻1", "R1");
  w.attach({"电阻1∧"});
  w.draw("电阻1∨", 30, 30, 288, 56, 1);
  EXPECT_EQ(w.of(RecordedCall::line).size(), 2u);  // no stub
  const auto ellipses = w.of(RecordedCall::ellipse);
  ASSERT_EQ(ellipses.size(), 1u);
  EXPECT_EQ((std::vector<int>{ellipses[0].a, ellipses[0].b, ellipses[0].c, ellipses[0].d}),
            (std::vector<int>{316, 56, 321, 61}));
  EXPECT_EQ(ellipses[0].pen_colour, 0);
  const auto texts = w.of(RecordedCall::write);
  EXPECT_EQ(texts.back().text, "1");
  EXPECT_EQ(std::make_pair(texts.back().a, texts.back().b), std::make_pair(316, 44));
  EXPECT_EQ(texts.back().text_colour, 0);
}

// At x 30 and width 96 the centre is x 78. Lead 0 draws the slider from the top edge down (30 →
// 48) and lead 1 from the bottom edge up (86 → 68). The picture index and label x change with it,
// while the label y stays 32.
TEST(PlainComponent, RheostatSliderLeadUpAndDown) {
  struct Case {
    int lead;
    std::vector<int> slider;
    int picture;
    int label_x;
  };
  for (const Case& c : {Case{0, {78, 30, 78, 48}, 51, 57}, Case{1, {78, 86, 78, 68}, 52, 69}}) {
    DrawerWorld w;
    w.component("变阻器1", "R1");
    w.uses("变阻器1", 0);
    w.draw("变阻器1○", 30, 30, 96, 56, 0, c.lead, "左");
    EXPECT_TRUE(w.has_line(c.slider[0], c.slider[1], c.slider[2], c.slider[3])) << c.lead;
    EXPECT_EQ(w.of(RecordedCall::picture).at(0).c, c.picture);
    EXPECT_EQ(w.of(RecordedCall::write).at(0).a, c.label_x);
    EXPECT_EQ(w.of(RecordedCall::write).at(0).b, 32);
  }
}

// The third line, the slider, appears only with a usage record of 0. Usage 2 and no record both
// give two lines.
TEST(PlainComponent, SliderLeadOnlyForUsageZero) {
  for (int usage : {0, 2, -1}) {
    DrawerWorld w;
    w.component("变阻器1", "R1");
    if (usage >= 0) w.uses("变阻器1", usage);
    w.draw("变阻器1∧", 30, 30, 96, 56);
    EXPECT_EQ(w.of(RecordedCall::line).size(), usage == 0 ? 3u : 2u) << usage;
  }
}

TEST(PlainComponent, MarksOfAThreeTerminalComponent) {
  // (terminal in the node, side, lead) → stub, circle, number, mark point.
  struct Case {
    std::string terminal;
    std::string side;
    int lead;
    bool drawn;
    std::vector<int> stub;
    std::vector<int> circle;
    std::pair<int, int> number;
  };
  // cx 78, cy 58, W/8 12, H/3 18.666…: the slider mark at int(58 − 18.67) = 39.
  const std::vector<Case> cases = {
      {"变阻器1◎", "左", 0, true, {78, 39, 88, 39}, {86, 37, 91, 42}, {93, 39}},
      {"变阻器1◎", "左", 1, true, {78, 76, 88, 76}, {86, 74, 91, 79}, {93, 76}},
      {"变阻器1◎", "左", 2, false, {}, {}, {}},
      {"变阻器1○", "左", 0, true, {42, 58, 42, 68}, {40, 71, 45, 66}, {46, 60}},
      {"变阻器1●", "左", 0, true, {114, 58, 114, 48}, {112, 45, 117, 50}, {118, 42}},
      {"变阻器1○", "右", 0, true, {114, 58, 114, 48}, {112, 45, 117, 50}, {118, 42}},
      {"变阻器1○", "", 0, false, {}, {}, {}},
      {"变阻器1∧", "左", 0, false, {}, {}, {}},
  };
  for (const Case& c : cases) {
    DrawerWorld w;
    w.component("变阻器1", "R1");
    w.uses("变阻器1", 0);
    w.attach({c.terminal});
    w.draw("变阻器1○", 30, 30, 96, 56, 0, c.lead, c.side);
    const auto ellipses = w.of(RecordedCall::ellipse);
    SCOPED_TRACE(c.terminal + " " + c.side + std::string(" ") + std::to_string(c.lead));
    if (!c.drawn) {
      EXPECT_TRUE(ellipses.empty());
      // A terminal that is not marked stays in its entry.
      EXPECT_EQ(w.attachments[1].terminals.size(), 1);  // left for a later component
      continue;
    }
    EXPECT_TRUE(w.has_line(c.stub[0], c.stub[1], c.stub[2], c.stub[3]));
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_EQ((std::vector<int>{ellipses[0].a, ellipses[0].b, ellipses[0].c, ellipses[0].d}), c.circle);
    EXPECT_EQ(ellipses[0].pen_colour, grey_mark_colour);
    const auto texts = w.of(RecordedCall::write);
    EXPECT_EQ(std::make_pair(texts.back().a, texts.back().b), c.number);
  }
}

// Entry 1 is marked while drawing 电阻2∧, at its left end. When 电阻1∧ is drawn, entry 1 is already
// empty, so only entry 2 is marked at 电阻1's right end, and each entry gets one mark.
TEST(PlainComponent, EachEntryMarkedOnceAtTheFirstComponent) {
  DrawerWorld w;
  w.component("电阻1", "R1");
  w.component("电阻2", "R2");
  w.attach({"电阻1∨", "电阻2∧"});
  w.attach({"电阻1∨"});
  w.draw("电阻2∧", 30, 30, 96, 56);
  w.draw("电阻1∧", 126, 30, 96, 56);
  const auto marks = w.of(RecordedCall::mark);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].c, 1);
  EXPECT_EQ(marks[0].a, 42);  // 电阻2's left end: 78 − 36
  EXPECT_EQ(marks[1].c, 2);
  EXPECT_EQ(marks[1].a, 210);  // 电阻1's right end: 174 + 36
  EXPECT_TRUE(w.attachments[1].terminals.empty());
  EXPECT_TRUE(w.attachments[2].terminals.empty());
}

TEST(PlainComponent, CentreSnapsNearAWholeNumber) {
  // 57.9999999999999 is taken as 58 for the centre, never as 57.
  DrawerWorld w;
  w.component("电阻1", "R1");
  // The height 55.9999999999998 puts the centre at 30 + 27.99…, snapped to 58. A 96-wide resistor
  // at x 30 ends its left lead at 63.
  w.draw("电阻1∧", 30, 30, 96, 27.9999999999999 * 2);
  EXPECT_TRUE(w.has_line(30, 58, 63, 58));
}

// Both records are renamed to 拟组件1, and the first, topology "@", decides the drawing. Changing
// only the first to "?" makes nothing drawn, since the lookup never reaches the second.
TEST(Element, FirstOfTwoRecordsWithTheSameNameIsDrawn) {
  DrawerWorld w;
  w.component("电阻1", "R1");
  w.group("@", {"电阻1∧"}, 1.25, 1);
  w.pseudo[1].name = "拟组件1";
  w.group("?", {"电阻1∧"}, 1.25, 1);
  w.pseudo[2].name = "拟组件1";
  w.draw("拟组件1∧", 30, 30, 120, 56);
  EXPECT_EQ(w.of(RecordedCall::picture).size(), 1u);
  w.pseudo[1].topology = "?";
  // The recorder is cleared so the second count sees only the second drawing.
  w.recorder.calls.clear();
  w.draw("拟组件1∧", 30, 30, 120, 56);
  EXPECT_TRUE(w.of(RecordedCall::picture).empty());  // an unknown topology draws nothing
}

// The record lists itself as its first member. Drawing still ends and still draws 电阻1's picture.
TEST(Element, ARecordThatNamesItselfStops) {
  DrawerWorld w;
  w.component("电阻1", "R1");
  w.group("-", {"拟组件1∧", "电阻1∧"}, 2, 1);
  w.draw("拟组件1∧", 30, 30, 192, 56);
  EXPECT_FALSE(w.of(RecordedCall::picture).empty());
}

// The calls of a recording as text, to compare two drawings whole.
std::vector<std::string> calls_of(const DrawingRecorder& r) {
  std::vector<std::string> out;
  for (const RecordedCall& c : r.calls)
    out.push_back(std::to_string(c.kind) + " " + std::to_string(c.a) + " " + std::to_string(c.b) + " " +
                  std::to_string(c.c) + " " + std::to_string(c.d) + " " + c.text + " " + c.side + " " +
                  std::to_string(c.pen_width) + " " + std::to_string(c.pen_colour) + " " + c.font_face + " " +
                  std::to_string(c.font_size));
  return out;
}

TEST(Element, AWholeDiagramReadsItsListsThroughOneLookup) {
  // The window indexes the lists once and draws element after element
  // through that lookup, while marks empty the attachments it indexed; a
  // lookup made from other lists is not used. Each way the drawing is the
  // one drawn without a lookup.
  DrawerWorld other;
  other.component("电阻1", "X9");
  other.uses("变阻器1", 1);
  other.attach({"电阻2∧"});
  enum { none, shared, foreign };
  std::vector<std::string> drawn[3];
  for (int way : {none, shared, foreign}) {
    DrawerWorld w;
    w.component("电阻1", "R1");
    w.component("电阻2", "R2");
    w.component("变阻器1", "P1");
    w.component("电阻1", "R7");  // only the first of a name counts
    w.uses("变阻器1", 0);
    w.attach({"电阻1∨", "电阻2∧"});
    w.attach({"电阻1∨"});
    w.attach({"变阻器1◎", "电阻2∨"});
    w.attach({"电阻2∨", "电阻2∧"});
    const DrawerLookup own(w.context, &w.attachments);
    const DrawerLookup theirs(other.context, &other.attachments);
    if (way == shared) w.context.lookup = &own;
    if (way == foreign) w.context.lookup = &theirs;
    w.draw("变阻器1○", 30, 30, 96, 56, 0, 0, "左");
    w.draw("电阻2∧", 126, 30, 96, 56);  // entry 3 is emptied by now
    w.draw("电阻1∧", 222, 30, 96, 56);
    w.draw("电阻2∨", 318, 30, 96, 56);
    drawn[way] = calls_of(w.recorder);
    // Four elements, four marks, and every attachment ends empty in each of the three ways.
    EXPECT_EQ(w.of(RecordedCall::mark).size(), 4u) << way;
    for (const NodeRecord& a : w.attachments) EXPECT_TRUE(a.terminals.empty()) << way;
  }
  EXPECT_EQ(drawn[shared], drawn[none]);
  EXPECT_EQ(drawn[foreign], drawn[none]);
}

// Only the exact strings "左" and "右" swap. Any other text, even with spaces or an extra mark,
// gives "".
TEST(Element, OppositeSide) {
  EXPECT_EQ(opposite_side("左"), "右");
  EXPECT_EQ(opposite_side("右"), "左");
  EXPECT_EQ(opposite_side(opposite_side("左")), "左");
  for (std::string other : {"", "左∧", " 左", "左右", "右 "}) EXPECT_EQ(opposite_side(other), "") << other;
}

// Values within the tolerance count as equal and the earlier one is kept: 1 beats 1 + 5e-8, 3
// beats 2.99999999. With only negative values the result is 0.
TEST(Element, MaxOfFiveKeepsTheEarliestWithinTolerance) {
  EXPECT_EQ(max_of_five(1, 1 + 5e-8, 0.5), 1);
  EXPECT_EQ(max_of_five(1, 2, 3, 2.99999999), 3);
  EXPECT_EQ(max_of_five(-1, -2), 0);  // a value not passed counts as 0
}

}  // namespace
}  // namespace ohm
