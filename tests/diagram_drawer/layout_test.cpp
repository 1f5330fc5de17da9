// The layouts of the series, parallel, bridge, self-loop, bundle and source
// kinds and of the three-terminal groups, against drawings worked out by hand
// from the layout steps.
#include <gtest/gtest.h>

#include <array>

#include "drawer_fixtures.h"

namespace ohm {
namespace {

using test::DrawerWorld;
using Line = std::array<int, 4>;
using Dot = std::array<int, 2>;

// An expected member placement. x and y are whole pixels, while w and h may be fractions of a
// pixel; side and lead default to empty and 0 for two-terminal members.
struct Box {
  std::string label;
  int x, y;
  double w, h;
  std::string side = {};
  int lead = 0;
};

// The top call's own lines and dots, and the members it placed, in order.
void expect_drawing(const DrawerWorld& w, const std::vector<Line>& lines, const std::vector<Dot>& dots,
                    const std::vector<Box>& boxes) {
  std::vector<Line> got_lines;
  std::vector<Dot> got_dots;
  // Lines drawn with pen width 5 are junction dots and must have zero length, and every other own
  // line must use pen width 0. Both lists and the placed members are compared in drawing order, so
  // the same shapes drawn in another order fail.
  for (const auto& c : w.own(RecordedCall::line)) {
    if (c.pen_width == 5) {
      EXPECT_EQ(c.a, c.c);
      EXPECT_EQ(c.b, c.d);
      got_dots.push_back({c.a, c.b});
    } else {
      EXPECT_EQ(c.pen_width, 0);
      got_lines.push_back({c.a, c.b, c.c, c.d});
    }
  }
  EXPECT_EQ(got_lines, lines);
  EXPECT_EQ(got_dots, dots);
  // The ASSERT stops before indexing when the counts differ.
  const auto placed = w.placed();
  ASSERT_EQ(placed.size(), boxes.size());
  for (size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE("member " + std::to_string(i + 1));
    EXPECT_EQ(placed[i].label, boxes[i].label) << gbk_to_utf8(placed[i].label);
    EXPECT_EQ(placed[i].x, boxes[i].x);
    EXPECT_EQ(placed[i].y, boxes[i].y);
    EXPECT_DOUBLE_EQ(placed[i].w, boxes[i].w);
    EXPECT_DOUBLE_EQ(placed[i].h, boxes[i].h);
    EXPECT_EQ(placed[i].side, boxes[i].side) << gbk_to_utf8(placed[i].side);
    EXPECT_EQ(placed[i].lead, boxes[i].lead);
  }
}

void resistors(DrawerWorld& w, int n) {
  for (int k = 1; k <= n; ++k) w.component("电阻" + std::to_string(k), std::string("R") + std::to_string(k));
}

void rheostats(DrawerWorld& w, int n) {
  for (int k = 1; k <= n; ++k) {
    w.component("变阻器" + std::to_string(k), std::string("R") + std::to_string(k));
    w.uses("变阻器" + std::to_string(k), 0);
  }
}

TEST(Layouts, ParallelAsTheSmallestMainStructure) {
  DrawerWorld w;
  resistors(w, 2);
  w.group("|", {"电阻1∧", "电阻2∧"}, 1.5, 2);
  // 288 pixels over 1.5 units makes uW 192, and 112 over 2 makes uH 56. The members, one unit
  // wide, span 78 to 270 between quarter-unit leads, the ends meet at row 30 + 56 = 86, and the
  // right lead runs to x + W + 1 = 319.
  w.draw("拟组件1∧", 30, 30, 288, 112);
  expect_drawing(w, {{30, 86, 78, 86}, {270, 86, 319, 86}, {78, 58, 78, 114}, {270, 58, 270, 114}},
                 {{78, 86}, {270, 86}}, {{"电阻1∧", 78, 30, 192, 56}, {"电阻2∧", 78, 86, 192, 56}});
  // Each resistor's right lead reaches the right bus.
  EXPECT_TRUE(w.has_line(189, 58, 271, 58));
  EXPECT_TRUE(w.has_line(189, 114, 271, 114));
}

TEST(Layouts, ParallelUnderEachOrientation) {
  for (std::string mark : {"∨", "○"}) {
    DrawerWorld w;
    resistors(w, 2);
    w.group("|", {"电阻1∧", "电阻2∨"}, 1.5, 2);
    // Under ∨ each member is placed at the same spot with its mark reversed. Under ○ no member is
    // placed, yet the buses, leads and dots stay the same.
    w.draw("拟组件1" + mark, 30, 30, 288, 112);
    std::vector<Box> boxes;
    if (mark == "∨") boxes = {{"电阻1∨", 78, 30, 192, 56}, {"电阻2∧", 78, 86, 192, 56}};
    expect_drawing(w, {{30, 86, 78, 86}, {270, 86, 319, 86}, {78, 58, 78, 114}, {270, 58, 270, 114}},
                   {{78, 86}, {270, 86}}, boxes);
  }
}

TEST(Layouts, PseudoSourceOrders) {
  struct Case {
    std::vector<std::string> members;
    double width;
    int direction;
    std::vector<Box> boxes;
  };
  // Empty strings are absent slots and take no width. Direction 0 keeps the listed order,
  // direction 1 reverses it and flips each mark, and direction 2 places nothing and draws no
  // lines.
  const std::vector<Case> cases = {
      {{"开关1∨", "电源1∧", ""}, 2, 0, {{"开关1∨", 30, 30, 96, 56}, {"电源1∧", 126, 30, 96, 56}}},
      {{"开关1∨", "电源1∧", ""}, 2, 1, {{"电源1∨", 30, 30, 96, 56}, {"开关1∧", 126, 30, 96, 56}}},
      {{"", "电源1∧", ""}, 1, 0, {{"电源1∧", 30, 30, 96, 56}}},
      {{"开关1∨", "电源1∧", "开关2∧"},
       3,
       1,
       {{"开关2∨", 30, 30, 96, 56}, {"电源1∨", 126, 30, 96, 56}, {"开关1∧", 222, 30, 96, 56}}},
      {{"开关1∨", "电源1∧", ""}, 2, 2, {}},
  };
  for (const Case& c : cases) {
    DrawerWorld w;
    // The source kind is pushed straight into the pseudo records instead of being made through
    // group.
    PseudoComponentRecord source{"拟电源1", "*", {}, {}, 0, c.width, 1};
    for (auto& m : c.members) source.members.push_back(m);
    w.pseudo.push_back(source);
    w.context.source_direction = c.direction;
    // The label's own mark plays no part.
    w.draw(c.direction == 1 ? "拟电源1∨" : "拟电源1∧", 30, 30, 96 * c.width, 56);
    expect_drawing(w, {}, {}, c.boxes);
  }
}

TEST(Layouts, SeriesTruncatesOnlyEachLeftEdge) {
  DrawerWorld w;
  resistors(w, 3);
  const std::string inner = w.group("-", {"电阻2∧", "电阻3∧"}, 2, 1);
  w.group("-", {"电阻1∧", inner + "∨"}, 3, 1);
  // uW = 33.3…: edges at 10, 43.33 and the inner pair's 43 + 33.33. The last
  // member gets back the third its left edge lost, so the series ends at 110.
  w.draw("拟组件2∧", 10, 10, 100, 56);
  expect_drawing(w, {}, {}, {{"电阻1∧", 10, 10, 100.0 / 3, 56}, {"拟组件1∨", 43, 10, 200.0 / 3 + 1.0 / 3, 56}});
  // placed(2) lists the members two levels down. The inner pair is drawn ∨, so it comes out
  // reversed and flipped; with uW = 67 / 2 = 33.5, 电阻2 starts at ⌊43 + 33.5⌋ = 76.
  const auto deeper = w.placed(2);
  ASSERT_EQ(deeper.size(), 2u);
  EXPECT_EQ(deeper[0].label, "电阻3∨");
  EXPECT_EQ(deeper[0].x, 43);
  EXPECT_EQ(deeper[1].label, "电阻2∨");
  EXPECT_EQ(deeper[1].x, 76);
}

TEST(Layouts, BridgeBothOrientations) {
  DrawerWorld w;
  resistors(w, 5);
  w.group("#", {"电阻1∧", "电阻2∧", "电阻3∧", "电阻4∧", "电阻5∧"}, 3.75, 3);
  // 360 over 3.75 units gives uW = 96, and 168 over 3 gives uH = 56. Quarter-unit leads (30 to 54
  // and 366 to 390) sit on the middle row 30 + 84 = 114, and the columns are 54 to 150 and 270 to
  // 366. The bridge member sits a quarter unit right of the left column, at 174, and dots mark
  // where its verticals meet the top and bottom rows.
  w.draw("拟组件1∧", 30, 30, 360, 168);
  expect_drawing(w,
                 {{30, 114, 54, 114},
                  {366, 114, 390, 114},
                  {150, 58, 270, 58},
                  {174, 58, 174, 114},
                  {270, 114, 270, 170},
                  {150, 170, 270, 170},
                  {54, 58, 54, 170},
                  {366, 58, 366, 170}},
                 {{54, 114}, {366, 114}, {174, 58}, {270, 170}},
                 {{"电阻1∧", 54, 30, 96, 56},
                  {"电阻2∧", 270, 30, 96, 56},
                  {"电阻3∧", 174, 86, 96, 56},
                  {"电阻4∧", 54, 142, 96, 56},
                  {"电阻5∧", 270, 142, 96, 56}});
}

TEST(Layouts, BridgeUnderDownSwapsTheColumnsAndRecomputesTheSizes) {
  DrawerWorld w;
  resistors(w, 6);
  const std::string wide = w.group("-", {"电阻5∧", "电阻6∧"}, 2, 1);
  w.group("#", {"电阻1∧", "电阻2∧", "电阻3∧", "电阻4∧", wide + "∧"}, 4.75, 3);
  w.draw("拟组件2∨", 30, 30, 456, 168);
  // ∨: L = uW·max(w2, w5) = 192, R = uW·max(w1, w4) = 96, X2 = 30 + 456 − 24 − 96.
  const auto placed = w.placed();
  ASSERT_EQ(placed.size(), 5u);
  EXPECT_EQ(placed[0].label, "电阻2∨");
  EXPECT_EQ(placed[0].x, 54);
  EXPECT_EQ(placed[0].w, 192);
  EXPECT_EQ(placed[1].label, "电阻1∨");
  EXPECT_EQ(placed[1].x, 366);
  EXPECT_EQ(placed[1].w, 96);
  EXPECT_EQ(placed[2].label, "电阻3∧");  // the bridge member keeps its label
  // The bridge member follows the wider left column: 54 + 192 + 24 = 270.
  EXPECT_EQ(placed[2].x, 270);
  EXPECT_EQ(placed[3].label, "拟组件1∨");
  EXPECT_EQ(placed[3].w, 192);
  EXPECT_EQ(placed[4].label, "电阻4∨");
  EXPECT_EQ(placed[4].x, 366);
  // The right lead ends at x+W, one pixel short of a parallel group's.
  EXPECT_TRUE(w.has_line(462, 114, 486, 114));
}

TEST(Layouts, SelfLoopAndBundle) {
  {
    DrawerWorld w;
    resistors(w, 1);
    w.group("@", {"电阻1∧"}, 1.25, 1);
    w.draw("拟组件1∧", 30, 30, 120, 56);
    // The member stands where its leads fall on the loop's own row 58:
    // 58 − ⌊24.5⌋ = 34, not the truncated 33.5, whose leads would be on 57.
    expect_drawing(w, {{30, 58, 54, 58}, {54, 58, 54, 84}, {150, 58, 150, 84}, {54, 84, 150, 84}}, {{54, 58}},
                   {{"电阻1∧", 54, 34, 96, 49}});
  }
  for (std::string mark : {"∧", "∨"}) {
    DrawerWorld w;
    resistors(w, 3);
    const std::string tall = w.group("|", {"电阻2∧", "电阻3∧"}, 1.5, 2);
    w.group("&", {"电阻1∧", tall + "∧"}, 1.75, 3);
    // 168 pixels over 1.75 and 3 units gives 96 and 56. The members start a quarter unit in, at
    // 54, and are 144 wide, and the lead meets the bus on the middle row 114. Under ∨ nothing is
    // placed, but the same lines are drawn.
    w.draw("拟组件2" + mark, 30, 30, 168, 168);
    std::vector<Box> boxes;
    if (mark == "∧") boxes = {{"电阻1∧", 54, 30, 144, 56}, {"拟组件1∧", 54, 86, 144, 112}};
    // The bus runs from the first member's middle to the last one's.
    expect_drawing(w, {{30, 114, 54, 114}, {54, 58, 54, 142}}, {{54, 114}}, boxes);
  }
}

TEST(Layouts, GroupWithTheSliderLeadDown) {
  DrawerWorld w;
  rheostats(w, 2);
  w.group("≡", {"变阻器1○", "变阻器2○"}, 2.5, 2.25);
  // Here the slider lead is down (lead 1) and the side is 左. The main row is 30 + 126 / 2 = 93,
  // and the slider lead rises from the bottom edge at 156 to 142. Each member is placed with the
  // group's side and lead, and the zero-length entries are own lines of pen width 0 that must be
  // drawn too.
  w.draw("拟组件1○", 30, 30, 240, 126, 0, 1, "左");
  expect_drawing(w,
                 {{30, 93, 54, 93},
                  {270, 93, 246, 93},
                  {150, 156, 150, 142},
                  {102, 142, 198, 142},
                  {54, 58, 54, 114},
                  {246, 58, 246, 114},
                  {102, 86, 102, 142},
                  {54, 58, 54, 58},
                  {150, 58, 246, 58},
                  {198, 142, 198, 142},
                  {150, 114, 54, 114},
                  {246, 114, 246, 114}},
                 {{150, 142}, {54, 93}, {246, 93}},
                 {{"变阻器1○", 54, 30, 96, 56, "左", 1}, {"变阻器2○", 150, 86, 96, 56, "左", 1}});
}

TEST(Layouts, GroupSidesAndDots) {
  struct Case {
    std::string side;
    int lead;
    std::vector<std::string> sides;  // of the members
    size_t dots;
  };
  // Member 1 takes the group's side and the later members take the opposite one, while an empty
  // side leaves every member without one. Lead 2 places nothing and draws just two lines and no
  // dots.
  const std::vector<Case> cases = {
      {"左", 0, {"左", "右", "右"}, 6},
      {"右", 0, {"右", "左", "左"}, 6},
      {"", 0, {"", "", ""}, 6},
      {"左", 2, {}, 0},  // steps 1 to 3 only
  };
  for (const Case& c : cases) {
    DrawerWorld w;
    rheostats(w, 3);
    // The third member carries neither ○ nor ●, yet it receives the same side as the second.
    w.group("≡", {"变阻器1○", "变阻器2●", "变阻器3X1"}, 3.5, 3.25);
    w.draw("拟组件1○", 30, 30, 336, 182, 0, c.lead, c.side);
    const auto placed = w.placed();
    ASSERT_EQ(placed.size(), c.sides.size());
    for (size_t i = 0; i < placed.size(); ++i) EXPECT_EQ(placed[i].side, c.sides[i]) << gbk_to_utf8(c.side) << i;
    size_t dots = 0;
    for (const auto& l : w.own(RecordedCall::line)) dots += l.pen_width == 5;
    EXPECT_EQ(dots, c.dots);
    if (c.lead == 2) {
      EXPECT_EQ(w.own(RecordedCall::line).size(), 2u);
    }
  }
  // Two members: only the three closing dots.
  DrawerWorld w;
  rheostats(w, 2);
  w.group("≡", {"变阻器1○", "变阻器2○"}, 2.5, 2.25);
  w.draw("拟组件1○", 30, 30, 240, 126, 0, 0, "左");
  size_t dots = 0;
  for (const auto& l : w.own(RecordedCall::line)) dots += l.pen_width == 5;
  EXPECT_EQ(dots, 3u);
}

TEST(Layouts, OneEndFreeUnderDown) {
  DrawerWorld w;
  rheostats(w, 2);
  w.group("/", {"变阻器1○", "变阻器2●"}, 2.75, 2.375, {"左"});
  // Drawn ∨, the record's side 左 becomes 右 for member 1, while member 2 takes 左. The main row is
  // 30 + ⌊133 / 2⌋ = 96, and the right lead climbs at 270 to row 37 to reach the slider bus.
  w.draw("拟组件1∨", 30, 30, 264, 133);
  expect_drawing(w,
                 {{30, 96, 54, 96},
                  {294, 96, 270, 96},
                  {270, 96, 270, 37},
                  {270, 37, 150, 37},
                  {150, 37, 150, 51},
                  {102, 51, 198, 51},
                  {54, 79, 54, 135},
                  {246, 79, 246, 135},
                  {102, 51, 102, 51},
                  {54, 79, 54, 79},
                  {150, 79, 246, 79},
                  {198, 107, 198, 51},
                  {150, 135, 54, 135},
                  {246, 135, 246, 135}},
                 {{150, 51}, {54, 96}}, {{"变阻器1○", 54, 51, 96, 56, "右"}, {"变阻器2●", 150, 107, 96, 56, "左"}});
}

TEST(Layouts, OneEndFreeWithTheOtherSide) {
  DrawerWorld w;
  rheostats(w, 2);
  w.group("/", {"变阻器1○", "变阻器2●"}, 2.75, 2.375, {"右"});
  // With the record's side 右 drawn ∧, member 1 keeps 右 and member 2 takes 左. Member 1 also moves
  // to x + uW/2 = 78, where under ∨ it stood at 54.
  w.draw("拟组件1∧", 30, 30, 264, 133);
  const auto placed = w.placed();
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[0].side, "右");
  EXPECT_EQ(placed[1].side, "左");
  EXPECT_EQ(placed[0].x, 78);  // x+uW/2 under ∧
}

TEST(Layouts, SliderFreeGroupUnderEachOrientation) {
  for (std::string mark : {"∧", "∨", "○"}) {
    DrawerWorld w;
    rheostats(w, 2);
    w.group("\\", {"变阻器1○", "变阻器2●"}, 2.5, 2.25, {"左"});
    w.draw("拟组件1" + mark, 30, 30, 240, 126);
    const auto placed = w.placed();
    ASSERT_EQ(placed.size(), 2u);
    // Under ∧ member 1 is 左 and member 2 is 右, under ∨ the reverse, and under ○ neither has a
    // side.
    const std::string first = mark == "∧" ? "左" : mark == "∨" ? "右" : "";
    const std::string second = mark == "∧" ? "右" : mark == "∨" ? "左" : "";
    EXPECT_EQ(placed[0].side, first);
    EXPECT_EQ(placed[1].side, second);
    EXPECT_EQ(placed[0].x, 54);  // the places stay
  }
}

TEST(Layouts, AnchorAtTheSource) {
  for (std::string mark : {"∧", "∨", "○"}) {
    DrawerWorld w;
    rheostats(w, 1);
    resistors(w, 1);
    w.group("$", {"变阻器1○", "电阻1∧"}, 2.5, 2, {"左"});
    w.draw("拟组件1" + mark, 30, 30, 240, 112);
    std::vector<Box> boxes;
    // The rheostat is placed only under ∧ and ∨, keeping the record's side under ∧ and reversing
    // it under ∨. The resistor and every line stay the same in all three orientations, and no dots
    // are drawn.
    if (mark != "○") boxes.push_back({"变阻器1○", 54, 86, 96, 56, mark == "∧" ? "左" : "右"});
    boxes.push_back({"电阻1∧", 150, 30, 96, 56});
    expect_drawing(w,
                   {{30, 86, 54, 86},
                    {270, 86, 246, 86},
                    {54, 86, 54, 114},
                    {246, 86, 246, 114},
                    {102, 86, 102, 58},
                    {102, 58, 150, 58},
                    {150, 114, 246, 114}},
                   {}, boxes);
  }
}

TEST(Layouts, AnchorWithAHangingMemberUnderDown) {
  DrawerWorld w;
  rheostats(w, 1);
  resistors(w, 1);
  w.group("!", {"变阻器1◎", "电阻1∧"}, 1.75, 2.25, {"左"});
  // 168 over 1.75 units and 126 over 2.25 units give 96 and 56. Under ∨ the rheostat's side
  // becomes 右, and the resistor stands below at y = 100.
  w.draw("拟组件1∨", 30, 30, 168, 126);
  expect_drawing(w,
                 {{30, 93, 54, 93},
                  {198, 93, 174, 93},
                  {54, 93, 54, 65},
                  {54, 65, 78, 65},
                  {126, 37, 174, 37},
                  {174, 37, 174, 93},
                  {150, 65, 150, 96},
                  {78, 96, 150, 96},
                  {78, 96, 78, 128}},
                 {}, {{"变阻器1◎", 78, 37, 96, 56, "右"}, {"电阻1∧", 78, 100, 96, 56}});
}

TEST(Layouts, SliderOnTheOnlyLead) {
  DrawerWorld w;
  rheostats(w, 1);
  resistors(w, 2);
  w.group("^", {"变阻器1◎", "电阻1∧", "电阻2∧"}, 2.5, 2.125, {"左"});
  w.draw("拟组件1∧", 30, 30, 240, 119);
  // Placement order differs from member order: the rheostat first, then 电阻2 beside it, then 电阻1,
  // two units (192) wide, underneath.
  expect_drawing(w, {{30, 89, 54, 89}, {54, 89, 54, 37}, {54, 37, 126, 37}, {78, 65, 78, 121}}, {},
                 {{"变阻器1◎", 78, 37, 96, 56, "左"}, {"电阻2∧", 174, 37, 96, 56}, {"电阻1∧", 78, 93, 192, 56}});
  // Clearing the recorder lets placed see only the second draw's calls.
  w.recorder.calls.clear();
  w.draw("拟组件1∨", 30, 30, 240, 119);  // no ∨ branch
  EXPECT_TRUE(w.placed().empty());
}

TEST(Layouts, WrongMemberCountDrawsOnlyTheStepsBeforeTheTest) {
  DrawerWorld w;
  rheostats(w, 1);
  w.group("$", {"变阻器1○"}, 2.5, 2, {"左"});
  // With one member instead of two, the layout stops at its member-count test: four own lines are
  // drawn and nothing is placed.
  w.draw("拟组件1∧", 30, 30, 240, 112);
  EXPECT_TRUE(w.placed().empty());
  EXPECT_EQ(w.own(RecordedCall::line).size(), 4u);
  DrawerWorld v;
  rheostats(v, 1);
  resistors(v, 1);
  // A record without sides also places nothing, even with the right member count.
  v.group("$", {"变阻器1○", "电阻1∧"}, 2.5, 2);  // no side
  v.draw("拟组件1∧", 30, 30, 240, 112);
  EXPECT_TRUE(v.placed().empty());
}

}  // namespace
}  // namespace ohm
