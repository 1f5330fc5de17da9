// The layouts of one anchor with the elements at its terminals, and of an
// anchor with elements across its terminals (three-terminal, four drawings
// each): the rows' shape, the derived slider-down reflection against the one
// drawing written out, drawings worked out by hand, the edge cases, and what
// every drawing joins, read back from the recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <set>

#include "diagram/drawer/layout_table.h"
#include "drawer_fixtures.h"
#include "netlist_check.h"

namespace ohm {
namespace {

using test::DrawerWorld;
using Line = std::array<int, 4>;
using Dot = std::array<int, 2>;

// The nineteen two-terminal rows; the count matters, since the orientation test at the end expects
// 19 rows × 40 trials × 2 orientations drawings.
const std::vector<std::string> two_terminal_rows = {"α", "ε", "γ", "ζ", "β", "☆", "△", "◇", "★", "▲",
                                                    "◆", "≮", "∪", "∝", "≌", "≯", "∩", "∞", "∽"};
// The seven rows whose anchor is three-terminal, each expected to carry four variants instead of
// up and down branches.
const std::vector<std::string> three_terminal_rows = {"┾", "╆", "┿", "╁", "╉", "╀", "╂"};

// Looks a row up by symbol and throws when none exists, so an absent row fails the test with the
// symbol in the message instead of being dereferenced as null.
const LayoutRow& row_of(const std::string& symbol) {
  const LayoutRow* row = find_layout_row(symbol);
  if (!row) throw std::runtime_error(std::string("no row ") + gbk_to_utf8(symbol));
  return *row;
}

// True when the 1-based member index k appears in the row's three_terminal list; such members get
// the "○" mark, the others "∧".
bool three_terminal(const LayoutRow& row, int k) {
  return std::find(row.three_terminal.begin(), row.three_terminal.end(), k) != row.three_terminal.end();
}

// Two-terminal rows must have both branches, no variants, only member 1 three-terminal and one
// side needed; three-terminal rows must have no branches and exactly the four lead/side variants.
TEST(AnchorRows, EveryRowHasItsBranchesOrItsFourDrawings) {
  for (const std::string& s : two_terminal_rows) {
    const LayoutRow& row = row_of(s);
    EXPECT_TRUE(row.has_up && row.has_down) << gbk_to_utf8(s);
    EXPECT_TRUE(row.variants.empty()) << gbk_to_utf8(s);
    EXPECT_EQ(row.three_terminal, std::vector<int>{1}) << gbk_to_utf8(s);
    EXPECT_EQ(row.sides_needed, 1) << gbk_to_utf8(s);
  }
  for (const std::string& s : three_terminal_rows) {
    const LayoutRow& row = row_of(s);
    EXPECT_FALSE(row.has_up || row.has_down) << gbk_to_utf8(s);
    std::set<std::pair<int, std::string>> seen;
    // Collecting (slider_lead_down, side) pairs in a set proves all four combinations appear, and
    // the size check below then rules out a duplicated variant, which the set would have
    // collapsed.
    for (const LayoutVariant& v : row.variants) seen.insert({v.slider_lead_down, v.side});
    EXPECT_EQ(seen, (std::set<std::pair<int, std::string>>{{0, "左"}, {0, "右"}, {1, "左"}, {1, "右"}}))
        << gbk_to_utf8(s);
    EXPECT_EQ(row.variants.size(), 4u) << gbk_to_utf8(s);
    EXPECT_EQ(row.sides_needed, 0) << gbk_to_utf8(s) << ": the sides list is never read";
  }
  // ┾ keeps one written-out drawing, which the next test compares with its derived reflection.
  EXPECT_EQ(row_of("┾").examples.size(), 1u);
}

// ---- the written-out reflection against the derived one, in reals -----------

struct RealMember {
  // One placed member with its rectangle rounded to millionths, so two drawings computed along
  // different expression paths compare exactly when they agree to 1e-6.
  int member;
  bool flip;
  std::array<long long, 4> rect;
  LayoutSide::Kind side;
  bool opposite;
  int lead;
  bool operator==(const RealMember& o) const {
    return member == o.member && flip == o.flip && rect == o.rect && side == o.side && opposite == o.opposite &&
           lead == o.lead;
  }
};

// The evaluated content of one list of steps: members kept in order, lines and dots as multisets
// so their drawing order is ignored.
struct RealDrawing {
  std::vector<RealMember> members;
  std::multiset<std::array<long long, 4>> lines;  // each an unordered pair of points
  std::multiset<std::array<long long, 2>> dots;
};

// Scales by a million and rounds to the nearest integer, halves away from zero; 1.5 becomes
// 1500000 and 0.0000004 becomes 0.
long long micro(double v) { return std::llround(v * 1e6); }

// Evaluates every expression of each step against the call through layout_row_value, turning
// places into RealMembers and lines and dots into normalised point sets; the steps compared are
// expected to hold no condition steps.
RealDrawing real_drawing(LayoutCall& call, const LayoutRow& row, const std::vector<LayoutStep>& steps) {
  RealDrawing d;
  auto v = [&](int e) { return micro(layout_row_value(call, row, e)); };
  std::vector<std::pair<const LayoutStep*, RealMember>> placed;
  for (const LayoutStep& s : steps) {
    EXPECT_NE(s.kind, LayoutStep::condition);
    if (s.kind == LayoutStep::place) {
      placed.push_back({&s,
                        {s.member,
                         s.flip,
                         {v(s.exprs[0]), v(s.exprs[1]), v(s.exprs[2]), v(s.exprs[3])},
                         s.side.kind,
                         s.side.opposite,
                         s.lead}});
    } else if (s.kind == LayoutStep::hline || s.kind == LayoutStep::vline) {
      // An hline's exprs are x1, x2 and the shared y; a vline's are the shared x, y1 and y2.
      std::array<long long, 2> a, b;
      if (s.kind == LayoutStep::hline) {
        a = {v(s.exprs[0]), v(s.exprs[2])};
        b = {v(s.exprs[1]), v(s.exprs[2])};
      } else {
        a = {v(s.exprs[0]), v(s.exprs[1])};
        b = {v(s.exprs[0]), v(s.exprs[2])};
      }
      // Ordering the two points makes a line independent of its drawing direction: (5,3)-(1,3) is
      // stored as (1,3,5,3).
      if (b < a) std::swap(a, b);
      d.lines.insert({a[0], a[1], b[0], b[1]});
    } else if (s.kind == LayoutStep::dots) {
      // Dot expressions are read as (x, y) pairs; a trailing odd expression is skipped by the i +
      // 1 bound.
      for (size_t i = 0; i + 1 < s.exprs.size(); i += 2) d.dots.insert({v(s.exprs[i]), v(s.exprs[i + 1])});
    }
  }
  // A derived reflection is drawn from the top.
  std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
    // Only two reflected steps are ordered, by their rectangle's top; any pair involving an
    // unreflected step compares equal, so stable_sort leaves it where the step list put it.
    if (!a.first->reflected || !b.first->reflected) return false;
    return a.second.rect[1] < b.second.rect[1];
  });
  for (const auto& p : placed) d.members.push_back(p.second);
  return d;
}

// Draws ┾ from its single written-out example and from its derived variant with slider lead down
// and side "左", on 100 random member sizes, and requires identical members, lines and dots.
TEST(AnchorRows, WrittenOutReflectionEqualsTheDerivedOneInReals) {
  const LayoutRow& row = row_of("┾");
  const LayoutVariant* derived = nullptr;
  for (const LayoutVariant& v : row.variants)
    if (v.slider_lead_down == 1 && v.side == "左") derived = &v;
  ASSERT_NE(derived, nullptr);
  ASSERT_EQ(row.examples.size(), 1u);
  // The fixed seed keeps all 100 trials repeatable.
  std::mt19937 random(104);
  // Member sizes run from 8/8 to 32/8, that is 1.0 to 4.0 units in steps of 0.125.
  std::uniform_int_distribution<int> eighths(8, 32);
  for (int trial = 0; trial < 100; ++trial) {
    DrawerWorld w;
    const double w1 = eighths(random) / 8.0, h1 = eighths(random) / 8.0;
    const double w2 = eighths(random) / 8.0, h2 = eighths(random) / 8.0;
    const std::string a = w.group("?", {}, w1, h1);
    const std::string b = w.group("?", {}, w2, h2);
    // The frame is both widths plus half a unit and both heights plus 0.375; w1 1 and w2 2 give
    // 3.5 units, h1 1 and h2 1.5 give 2.875.
    const double wU = w1 + w2 + 0.5, hU = 0.375 + h2 + h1;
    // The pixel size is 96 per width unit and 56 per height unit; x moves with the trial so
    // rounding is tried at different offsets while y stays 23.
    LayoutCall call{w.recorder, w.context, w.attachments, "",  "", 17 + trial, 23, 96 * wU, 56 * hU,
                    0,          1,         "左",          "┾", {}, {},         wU, hU};
    call.members.push_back(a + "○");
    call.members.push_back(b + "∧");
    // compute_frame runs on the call before either list of steps is evaluated against it.
    compute_frame(call);
    const RealDrawing written = real_drawing(call, row, row.examples[0].steps);
    const RealDrawing reflected = real_drawing(call, row, derived->steps);
    SCOPED_TRACE(std::string("trial ") + std::to_string(trial));
    EXPECT_TRUE(written.members == reflected.members);
    EXPECT_EQ(written.lines, reflected.lines);
    EXPECT_EQ(written.dots, reflected.dots);
    // Beyond agreeing, the written drawing must place two members, the first being member 1 with
    // lead 1.
    ASSERT_EQ(written.members.size(), 2u);
    EXPECT_EQ(written.members[0].member, 1);
    EXPECT_EQ(written.members[0].lead, 1);
  }
}

// ---- drawings worked out by hand, at uW 96 and uH 56 ------------------------

struct Box {
  // One expected member placement; side defaults to empty and lead to 0 for members that are
  // passed neither.
  std::string label;
  int x, y;
  double w, h;
  std::string side = {};
  int lead = 0;
};

// Recorded line calls with pen width 5 are taken as dots at (a, b) and all others as lines; both
// lists and the placed members are compared in recorded order, so every expected table must follow
// the drawing order.
void expect_drawing(const DrawerWorld& w, const std::vector<Line>& lines, const std::vector<Dot>& dots,
                    const std::vector<Box>& boxes) {
  std::vector<Line> got_lines;
  std::vector<Dot> got_dots;
  for (const auto& c : w.own(RecordedCall::line)) {
    if (c.pen_width == 5)
      got_dots.push_back({c.a, c.b});
    else
      got_lines.push_back({c.a, c.b, c.c, c.d});
  }
  EXPECT_EQ(got_lines, lines);
  EXPECT_EQ(got_dots, dots);
  const auto placed = w.placed();
  ASSERT_EQ(placed.size(), boxes.size());
  for (size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(std::string("member ") + std::to_string(i + 1));
    EXPECT_EQ(placed[i].label, boxes[i].label) << gbk_to_utf8(placed[i].label);
    EXPECT_EQ(placed[i].x, boxes[i].x);
    EXPECT_EQ(placed[i].y, boxes[i].y);
    EXPECT_DOUBLE_EQ(placed[i].w, boxes[i].w);
    EXPECT_DOUBLE_EQ(placed[i].h, boxes[i].h);
    EXPECT_EQ(placed[i].side, boxes[i].side) << gbk_to_utf8(placed[i].side);
    EXPECT_EQ(placed[i].lead, boxes[i].lead);
  }
}

// Registers resistors 电阻k with designators Rk and rheostats 变阻器k with Pk, calling uses(name, 0) on
// each rheostat.
void parts(DrawerWorld& w, int resistors, int rheostats) {
  for (int k = 1; k <= resistors; ++k)
    w.component(std::string("电阻") + std::to_string(k), std::string("R") + std::to_string(k));
  for (int k = 1; k <= rheostats; ++k) {
    w.component(std::string("变阻器") + std::to_string(k), std::string("P") + std::to_string(k));
    w.uses(std::string("变阻器") + std::to_string(k), 0);
  }
}

// α with a rheostat and a resistor, 2.75 by 1.25 units, drawn once with "∧" and once with "∨".
TEST(AnchorLayouts, AlphaBothWaysWithPlainMembers) {
  DrawerWorld w;
  parts(w, 1, 1);
  const std::string a = w.group("α", {"变阻器1○", "电阻1∧"}, 2.75, 1.25, {"左"});
  // 264 × 70 is 2.75 × 96 by 1.25 × 56; the middle row is 20 + 70/2 = 55, members sit at y 27 = 20
  // + 56/8, and the leads end at 10 + 96/4 = 34 and 274 − 24 = 250.
  w.draw(a + "∧", 10, 20, 264, 70);
  expect_drawing(w,
                 {{10, 55, 34, 55},
                  {34, 55, 34, 23},
                  {34, 23, 106, 23},
                  {106, 23, 106, 27},
                  {250, 55, 274, 55},
                  {58, 55, 58, 86},
                  {250, 55, 250, 86},
                  {58, 86, 250, 86}},
                 {{250, 55}}, {{"变阻器1○", 58, 27, 96, 56, "左"}, {"电阻1∧", 154, 27, 96, 56}});
  // ∨: the mirror, flip(m2) drawn first, and the slider wire at m1's own
  // truncated left edge plus W1/2.
  DrawerWorld v;
  // The group's return value is dropped and the name a from w is used at the next line, so this
  // relies on a fresh world naming its first group the same way.
  parts(v, 1, 1);
  v.group("α", {"变阻器1○", "电阻1∧"}, 2.75, 1.25, {"左"});
  v.draw(a + "∨", 10, 20, 264, 70);
  // Every x mirrors about 142 = 10 + 264/2: 34 pairs with 250 and 106 with 178, and the resistor
  // at 154 reappears flipped at 284 − 154 − 96 = 34.
  expect_drawing(v,
                 {{274, 55, 250, 55},
                  {250, 55, 250, 23},
                  {250, 23, 178, 23},
                  {178, 23, 178, 27},
                  {34, 55, 10, 55},
                  {226, 55, 226, 86},
                  {34, 55, 34, 86},
                  {226, 86, 34, 86}},
                 {{34, 55}}, {{"电阻1∨", 34, 27, 96, 56}, {"变阻器1○", 130, 27, 96, 56, "右"}});
}

// ≌ with five members where the row above or below the anchor row may be two units high, checking
// where the anchor row and its dots land relative to y + H/2.
TEST(AnchorLayouts, ConditionalBusOfTheSecondRowWithTheAnchor) {
  struct Case {
    const char* what;
    double h3, h4;
    std::vector<Line> lines;
    std::vector<Dot> dots;
    std::vector<Box> boxes;
  };
  // The members: m1 the rheostat, m2 … m5 resistors, m3 or m4 made two units
  // high as a one-member parallel group.
  const std::vector<Case> cases = {
      {"equal: the bus starts at the anchor row, the dot at y+H/2",
       1,
       1,
       {{10, 104, 34, 104},
        {346, 104, 322, 104},
        {34, 104, 34, 160},
        {322, 48, 322, 160},
        {130, 160, 226, 160},
        {178, 48, 226, 48},
        {178, 48, 178, 76},
        {226, 104, 226, 160}},
       {{34, 104}, {322, 104}, {226, 160}},
       {{"电阻3∧", 34, 132, 96, 56},
        {"电阻1∧", 34, 76, 96, 56},
        {"变阻器1○", 130, 76, 96, 56, "左"},
        {"电阻4∧", 226, 132, 96, 56},
        {"电阻2∧", 226, 20, 96, 56}}},
      {"the top row pushes the anchor row below y+H/2",
       2,
       1,
       {{10, 132, 34, 132},
        {346, 132, 322, 132},
        {34, 132, 34, 216},
        {322, 76, 322, 216},
        {130, 216, 226, 216},
        {178, 76, 226, 76},
        {178, 76, 178, 132},
        {226, 160, 226, 216}},
       {{34, 160}, {322, 132}, {226, 216}},
       {{"电阻3∧", 34, 188, 96, 56},
        {"电阻1∧", 34, 132, 96, 56},
        {"变阻器1○", 130, 132, 96, 56, "左"},
        {"电阻4∧", 226, 188, 96, 56},
        {"M∧", 226, 20, 96, 112}}},
      {"the bottom row keeps the anchor row above y+H/2",
       1,
       2,
       {{10, 132, 34, 132},
        {346, 132, 322, 132},
        {34, 104, 34, 188},
        {322, 48, 322, 188},
        {130, 188, 226, 188},
        {178, 48, 226, 48},
        {178, 48, 178, 76},
        {226, 104, 226, 188}},
       {{34, 132}, {322, 132}, {226, 188}},
       {{"M∧", 34, 132, 96, 112},
        {"电阻1∧", 34, 76, 96, 56},
        {"变阻器1○", 130, 76, 96, 56, "左"},
        {"电阻4∧", 226, 132, 96, 112},
        {"电阻2∧", 226, 20, 96, 56}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawerWorld w;
    parts(w, 4, 1);
    // The tall member is a parallel group of one resistor.
    const std::string tall = w.group("|", {c.h3 > 1 ? "电阻2∧" : "电阻3∧"}, 1, 2);
    std::vector<Box> boxes = c.boxes;
    for (Box& b : boxes)
      if (b.label == "M∧") b.label = tall + "∧";
    const std::string m3 = c.h3 > 1 ? tall + "∧" : "电阻2∧";
    const std::string m4 = c.h4 > 1 ? tall + "∧" : "电阻3∧";
    // Total height is both outer rows plus the one-unit anchor row: 1 + 1 + 1 = 3 units (168 px)
    // in the equal case, 4 units (224 px) in the other two.
    const double hU = c.h3 + 1 + c.h4;
    // 3.5 units wide gives the 336 px passed to draw; in the equal case the middle dot lands at 20
    // + 168/2 = 104.
    const std::string g = w.group("≌", {"变阻器1○", "电阻1∧", m3, m4, "电阻4∧"}, 3.5, hU, {"左"});
    w.draw(g + "∧", 10, 20, 336, 56 * hU);
    expect_drawing(w, c.lines, c.dots, boxes);
  }
}

// One of the four three-terminal drawings: the slider lead direction, the side, and the expected
// lines, dots and boxes in drawing order.
struct VariantCase {
  int lead;
  std::string side;
  std::vector<Line> lines;
  std::vector<Dot> dots;
  std::vector<Box> boxes;
};

// The slider terminal's lead runs up to row y - 1, not drawn, so it covers the
// top edge where the wire from above stops short: without it the two wires
// would miss each other by a pixel.
TEST(AnchorLayouts, AnchorWithTwoElementsInItsFourDrawings) {
  // Plain members: m2 is exactly as wide as m3 and m1 together, no filler.
  const std::vector<VariantCase> plain = {
      {0,
       "左",
       {{10, 114, 34, 114},
        {250, 114, 226, 114},
        {34, 69, 34, 181},
        {226, 114, 226, 181},
        {34, 125, 130, 125},
        {130, 69, 178, 69},
        {178, 34, 178, 97},
        {178, 34, 130, 34},
        {130, 34, 130, 19}},
       {{34, 114}, {226, 125}, {34, 125}, {178, 69}},
       {{"电阻2∧", 34, 41, 96, 56}, {"变阻器1○", 130, 97, 96, 56, "左"}, {"电阻1∧", 34, 153, 192, 56}}},
      {0,
       "右",
       {{10, 114, 34, 114},
        {250, 114, 226, 114},
        {226, 69, 226, 181},
        {34, 114, 34, 181},
        {130, 125, 226, 125},
        {82, 69, 130, 69},
        {82, 34, 82, 97},
        {82, 34, 130, 34},
        {130, 34, 130, 19}},
       {{226, 114}, {34, 125}, {226, 125}, {82, 69}},
       {{"电阻2∨", 130, 41, 96, 56}, {"变阻器1○", 34, 97, 96, 56, "右"}, {"电阻1∨", 34, 153, 192, 56}}},
      {1,
       "左",
       {{10, 114, 34, 114},
        {250, 114, 226, 114},
        {34, 160, 34, 48},
        {226, 114, 226, 48},
        {34, 104, 130, 104},
        {130, 160, 178, 160},
        {178, 195, 178, 132},
        {178, 195, 130, 195},
        {130, 195, 130, 210}},
       {{34, 114}, {226, 104}, {34, 104}, {178, 160}},
       {{"电阻1∧", 34, 20, 192, 56}, {"变阻器1○", 130, 76, 96, 56, "左", 1}, {"电阻2∧", 34, 132, 96, 56}}},
      {1,
       "右",
       {{10, 114, 34, 114},
        {250, 114, 226, 114},
        {226, 160, 226, 48},
        {34, 114, 34, 48},
        {130, 104, 226, 104},
        {82, 160, 130, 160},
        {82, 195, 82, 132},
        {82, 195, 130, 195},
        {130, 195, 130, 210}},
       {{226, 114}, {34, 104}, {226, 104}, {82, 160}},
       {{"电阻1∨", 34, 20, 192, 56}, {"变阻器1○", 34, 76, 96, 56, "右", 1}, {"电阻2∨", 130, 132, 96, 56}}},
  };
  // ╁ is 2.5 × 3.375 units, 240 × 189 px; the middle row is 20 + 94 = 114 since 189/2 is
  // truncated, and the slider terminal ends at y − 1 = 19 with lead 0 or at 20 + 189 + 1 = 210
  // with lead 1.
  for (const VariantCase& c : plain) {
    SCOPED_TRACE(std::string("plain, lead ") + std::to_string(c.lead) + std::string(" ") + gbk_to_utf8(c.side));
    DrawerWorld w;
    parts(w, 2, 1);
    // m2 is 2 units wide, equal to the one-unit m3 and m1 side by side, so no filler wire appears.
    const std::string g = w.group("╁", {"变阻器1○", "电阻1∧", "电阻2∧"}, 2.5, 3.375);
    w.draw(g + "◎", 10, 20, 240, 189, 0, c.lead, c.side);
    expect_drawing(w, c.lines, c.dots, c.boxes);
  }
  // m2 three units wide: filler wires run on past the last member to the right bus.
  const std::vector<VariantCase> wide = {
      {0,
       "左",
       {{10, 114, 34, 114},
        {346, 114, 322, 114},
        {34, 69, 34, 181},
        {322, 114, 322, 181},
        {34, 125, 130, 125},
        {226, 125, 322, 125},
        {130, 69, 178, 69},
        {178, 34, 178, 97},
        {178, 34, 178, 34},
        {178, 34, 178, 19}},
       {{34, 114}, {322, 125}, {34, 125}, {178, 69}},
       {{"电阻2∧", 34, 41, 96, 56}, {"变阻器1○", 130, 97, 96, 56, "左"}, {"M∧", 34, 153, 288, 56}}},
      {0,
       "右",
       {{10, 114, 34, 114},
        {346, 114, 322, 114},
        {322, 69, 322, 181},
        {34, 114, 34, 181},
        {226, 69, 322, 69},
        {130, 125, 322, 125},
        {82, 69, 130, 69},
        {82, 34, 82, 97},
        {82, 34, 178, 34},
        {178, 34, 178, 19}},
       {{322, 114}, {34, 125}, {322, 125}, {82, 69}},
       {{"电阻2∨", 130, 41, 96, 56}, {"变阻器1○", 34, 97, 96, 56, "右"}, {"M∨", 34, 153, 288, 56}}},
      {1,
       "左",
       {{10, 114, 34, 114},
        {346, 114, 322, 114},
        {34, 160, 34, 48},
        {322, 114, 322, 48},
        {34, 104, 130, 104},
        {226, 104, 322, 104},
        {130, 160, 178, 160},
        {178, 195, 178, 132},
        {178, 195, 178, 195},
        {178, 195, 178, 210}},
       {{34, 114}, {322, 104}, {34, 104}, {178, 160}},
       {{"M∧", 34, 20, 288, 56}, {"变阻器1○", 130, 76, 96, 56, "左", 1}, {"电阻2∧", 34, 132, 96, 56}}},
      {1,
       "右",
       {{10, 114, 34, 114},
        {346, 114, 322, 114},
        {322, 160, 322, 48},
        {34, 114, 34, 48},
        {226, 160, 322, 160},
        {130, 104, 322, 104},
        {82, 160, 130, 160},
        {82, 195, 82, 132},
        {82, 195, 178, 195},
        {178, 195, 178, 210}},
       {{322, 114}, {34, 104}, {322, 104}, {82, 160}},
       {{"M∨", 34, 20, 288, 56}, {"变阻器1○", 34, 76, 96, 56, "右", 1}, {"电阻2∨", 130, 132, 96, 56}}},
  };
  // Here m2 is a one-resistor group 3 units wide (288 px) in a 3.5-unit frame, so the row beside
  // the anchor stops a unit short and a filler runs from 226 to the right bus at 322.
  for (const VariantCase& c : wide) {
    SCOPED_TRACE(std::string("wide, lead ") + std::to_string(c.lead) + std::string(" ") + gbk_to_utf8(c.side));
    DrawerWorld w;
    parts(w, 2, 1);
    const std::string m2 = w.group("|", {"电阻1∧"}, 3, 1);
    std::vector<Box> boxes = c.boxes;
    // substr(1) drops the single-byte "M" and keeps the mark, so "M∨" becomes the group name
    // followed by "∨".
    for (Box& b : boxes)
      if (b.label == "M∧" || b.label == "M∨") b.label = m2 + b.label.substr(1);
    const std::string g = w.group("╁", {"变阻器1○", m2 + "∧", "电阻2∧"}, 3.5, 3.375);
    w.draw(g + "○", 10, 20, 336, 189, 0, c.lead, c.side);
    expect_drawing(w, c.lines, c.dots, boxes);
  }
}

// ---- the edge cases ---------------------------------------------------------

TEST(AnchorLayouts, EdgeCases) {
  // Each case names the expected number of placed members and of pen-width-0 lines, for marks,
  // sides or lead values that no branch or variant of the row draws.
  struct Case {
    const char* what;
    std::string symbol;
    int members;
    std::string mark;
    int lead;
    std::string side;
    size_t placed;
    size_t lines;  // the call's own lines, dots excluded
  };
  const std::vector<Case> cases = {
      {"α under another orientation: nothing", "α", 2, "○", 0, "", 0, 0},
      {"ζ under another orientation: nothing", "ζ", 3, "◎", 0, "", 0, 0},
      {"β under another orientation: nothing", "β", 3, "◎", 0, "", 0, 0},
      {"☆ under another orientation: the leads drawn first", "☆", 3, "○", 0, "", 0, 2},
      {"γ under another orientation: nothing but the pen", "γ", 2, "○", 0, "", 0, 0},
      {"≮ under another orientation: the two leads", "≮", 3, "●", 0, "", 0, 2},
      {"∽ under another orientation: the two leads", "∽", 6, "○", 0, "", 0, 2},
      {"┾ without a side: the two leads", "┾", 2, "○", 0, "", 0, 2},
      {"╂ with another side: the two leads", "╂", 4, "○", 0, "中", 0, 2},
      {"╁ with slider_lead_down 2: the two leads", "╁", 3, "●", 2, "左", 0, 2},
      {"┿ slider up: no band, no lead of its own to the terminal", "┿", 2, "◎", 0, "左", 2, 4},
      {"┿ slider down", "┿", 2, "◎", 1, "右", 2, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawerWorld w;
    parts(w, 5, 1);
    std::vector<std::string> members = {"变阻器1○"};
    for (int k = 2; k <= c.members; ++k) members.push_back(std::string("电阻") + std::to_string(k - 1) + "∧");
    // Every case uses one 4 × 3 unit group (384 × 168 px) with side "左"; the anchor is member 1
    // and members 2 onward are resistors.
    const std::string g = w.group(c.symbol, members, 4, 3, {"左"});
    // Snapshot of the pen width change count, so the cases that draw nothing can be checked for
    // leaving the pen alone.
    const int before = w.recorder.pen_width_changes;
    w.draw(g + c.mark, 10, 20, 384, 168, 0, c.lead, c.side);
    EXPECT_EQ(w.placed().size(), c.placed);
    size_t lines = 0;
    // Only lines drawn at pen width 0 are counted; dots, drawn at width 5, are excluded.
    for (const auto& l : w.own(RecordedCall::line)) lines += l.pen_width == 0 ? 1 : 0;
    EXPECT_EQ(lines, c.lines);
    // γ is left out because its case expects the pen to be set even though nothing else is drawn.
    if (c.lines == 0 && c.placed == 0 && c.symbol != "γ") {
      EXPECT_EQ(w.recorder.pen_width_changes, before) << "the pen width is not touched";
    }
  }
}

// For every three-terminal row and slider lead, the same group drawn with marks ○, ◎ and ● must
// record the same calls, coordinate for coordinate and with the same slider_lead_down.
TEST(AnchorLayouts, TheLabelsMarkIsNeverRead) {
  for (const std::string& symbol : three_terminal_rows) {
    const LayoutRow& row = row_of(symbol);
    for (int lead : {0, 1}) {
      std::vector<std::vector<RecordedCall>> drawings;
      for (std::string mark : {"○", "◎", "●"}) {
        DrawerWorld w;
        parts(w, 3, 1);
        std::vector<std::string> members = {"变阻器1○"};
        // Members after the anchor are resistors 1 upward; parts registers three, enough for ╂,
        // the largest row with four members.
        for (int k = 2; k <= row.member_count; ++k)
          members.push_back(std::string("电阻") + std::to_string(k - 1) + "∧");
        const std::string g = w.group(symbol, members, 3.5, 3.375);
        w.draw(g + mark, 10, 20, 336, 189, 0, lead, "右");
        drawings.push_back(w.recorder.calls);
      }
      for (const auto& d : drawings) {
        ASSERT_EQ(d.size(), drawings[0].size()) << gbk_to_utf8(symbol);
        for (size_t i = 0; i < d.size(); ++i) {
          EXPECT_EQ(std::vector<int>({d[i].a, d[i].b, d[i].c, d[i].d}),
                    std::vector<int>({drawings[0][i].a, drawings[0][i].b, drawings[0][i].c, drawings[0][i].d}));
          EXPECT_EQ(d[i].slider_lead_down, drawings[0][i].slider_lead_down);
        }
      }
    }
  }
}

// The filler wire beside the anchor only when m2 is wider by more than 1e-7.
TEST(AnchorLayouts, FillerWireOnlyWhenWiderBeyondTheTolerance) {
  // Widenings of 0 and 1e-10 must stay within the 1e-7 tolerance and give no filler; 1e-3 exceeds
  // it and must give one.
  for (auto [extra, filler] : {std::pair{0.0, false}, {1e-10, false}, {1e-3, true}}) {
    DrawerWorld w;
    parts(w, 2, 1);
    const std::string m2 = w.group("|", {"电阻1∧"}, 2 + extra, 1);
    const std::string g = w.group("╁", {"变阻器1○", m2 + "∧", "电阻2∧"}, 2.5 + extra, 3.375);
    // The drawn width follows the unit width, for example 96 × 2.501 = 240.096 px at the largest
    // widening.
    w.draw(g + "○", 10, 20, 96 * (2.5 + extra), 189, 0, 0, "左");
    bool found = false;
    for (const auto& l : w.own(RecordedCall::line))
      if (l.pen_width == 0 && l.b == 125 && l.d == 125 && l.a == 226) found = true;
    EXPECT_EQ(found, filler) << extra;
  }
}

// With the slider lead down, the terminal's lead must reach y + H + 1 = 210 at the centre x 178 =
// 10 + 336/2, and nothing may be drawn above the frame's top at y 20.
TEST(AnchorLayouts, SliderTerminalOnePixelBelowTheRectangleWhenDown) {
  for (const std::string& symbol : three_terminal_rows) {
    const LayoutRow& row = row_of(symbol);
    for (std::string side : {"左", "右"}) {
      DrawerWorld w;
      parts(w, 3, 1);
      std::vector<std::string> members = {"变阻器1○"};
      for (int k = 2; k <= row.member_count; ++k) members.push_back(std::string("电阻") + std::to_string(k - 1) + "∧");
      const std::string g = w.group(symbol, members, 3.5, 3.375);
      w.draw(g + "○", 10, 20, 336, 189, 0, 1, side);
      SCOPED_TRACE(gbk_to_utf8(symbol) + gbk_to_utf8(side));
      bool terminal = false, above = false;
      for (const auto& l : w.own(RecordedCall::line)) {
        if (l.a == 178 && l.c == 178 && (l.b == 210 || l.d == 210)) terminal = true;
        if (l.b < 20 || l.d < 20) above = true;
      }
      // ┿ is the exception: its edge case states it draws no lead of its own to the terminal.
      EXPECT_EQ(terminal, symbol != "┿") << "the terminal's lead reaches y+H+1";
      EXPECT_FALSE(above);
      // The anchor itself is passed lead↓ and the side unchanged.
      for (const auto& p : w.placed())
        if (p.label == "变阻器1○") {
          EXPECT_EQ(p.lead, 1);
          EXPECT_EQ(p.side, side);
        }
    }
  }
}

// Reflected, the anchor of ┾ lies on the frame's top edge: y + H less the
// offsets of the members below it, which in doubles comes out a hair short of
// y for this stretched frame (uH = 301 / 3.375). It is still placed on y,
// with the wires on its leads, and nothing is drawn above the frame.
TEST(AnchorLayouts, ReflectedMemberFlushWithTheTopStaysInside) {
  DrawerWorld w;
  parts(w, 2, 1);
  // The member below the anchor is a column of two flipped resistors, 1.5 × 2 units.
  const std::string column = w.group("|", {"电阻1∨", "电阻2∨"}, 1.5, 2);
  const std::string g = w.group("┾", {"变阻器1○", column + "∨"}, 3, 3.375);
  // 288 px over 3 units keeps uW at 96, while 301 px over 3.375 units makes uH a non-integral
  // 89.18…, which is what puts the anchor's computed top a hair above y.
  w.draw(g + "●", 352, 122, 288, 301, 0, 1, "左");
  const auto placed = w.placed();
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[0].label, "变阻器1○");
  EXPECT_EQ(placed[0].x, 520);
  EXPECT_EQ(placed[0].y, 122);
  // check_drawing must report no problems for the recorded calls.
  for (const std::string& problem : test::check_drawing(w.recorder.calls, {})) ADD_FAILURE() << problem;
  // The wire from the left bus meets the anchor's left lead on its row.
  int lead_row = -1;
  // The anchor's component call carries its lead row in b.
  for (const auto& c : w.of(RecordedCall::component))
    if (c.text == "变阻器1○") lead_row = c.b;
  // The wire starts at the left bus, x 352 + 96/4 = 376, and must end at the anchor's left edge
  // 520 on that same row.
  EXPECT_TRUE(w.has_line(376, lead_row, 520, lead_row)) << lead_row;
}

// ★, ▲ and ◆ with 4, 5 and 6 members drawn with "∨": the anchor must take side "右", 电阻1 must stay
// unflipped and left of it, and every other resistor must appear only flipped.
TEST(AnchorLayouts, StatedDownDrawingsKeepTheFeedingMemberUnflippedLeftOfTheAnchor) {
  for (auto [symbol, count] : {std::pair<std::string, int>{"★", 4}, {"▲", 5}, {"◆", 6}}) {
    DrawerWorld w;
    parts(w, 5, 1);
    std::vector<std::string> members = {"变阻器1○"};
    for (int k = 2; k <= count; ++k) members.push_back(std::string("电阻") + std::to_string(k - 1) + "∧");
    const std::string g = w.group(symbol, members, 6, 4, {"左"});
    w.draw(g + "∨", 10, 20, 576, 224);
    SCOPED_TRACE(gbk_to_utf8(symbol));
    int m2_x = -1, m1_x = -1;
    for (const auto& p : w.placed()) {
      if (p.label == "电阻1∧") m2_x = p.x;
      if (p.label == "变阻器1○") {
        m1_x = p.x;
        EXPECT_EQ(p.side, "右");
      }
      // The members are 电阻1 to 电阻(count−1); any of them except 电阻1 found with "∧" counts as not
      // flipped.
      for (int k = 2; k < count; ++k) EXPECT_NE(p.label, std::string("电阻") + std::to_string(k) + "∧") << "flipped";
    }
    EXPECT_GE(m2_x, 0);
    EXPECT_LT(m2_x, m1_x);
  }
}

// Members lower than their row's box, and columns of unequal width, are drawn stretched to the box
// instead of at their own size.
TEST(AnchorLayouts, LowMembersAndUnequalColumnsStretchToTheirBoxes) {
  {
    // α, γ and β: every member H − uH/4 high, whatever its own height.
    for (auto [symbol, count, width] :
         {std::tuple<std::string, int, double>{"α", 2, 2.75}, {"γ", 2, 2.25}, {"β", 3, 3.75}}) {
      DrawerWorld w;
      parts(w, 2, 1);
      std::vector<std::string> members = {"变阻器1○"};
      for (int k = 2; k <= count; ++k) members.push_back(std::string("电阻") + std::to_string(k - 1) + "∧");
      // At 3.25 units high (182 px), every member must be 182 − 56/4 = 168 high and start at 20 +
      // 56/8 = 27.
      const std::string g = w.group(symbol, members, width, 3.25, {"左"});
      w.draw(g + "∧", 10, 20, 96 * width, 182);
      for (const auto& p : w.placed()) {
        EXPECT_DOUBLE_EQ(p.h, 168) << gbk_to_utf8(symbol);
        EXPECT_EQ(p.y, 27) << gbk_to_utf8(symbol);
      }
    }
  }
  {
    // △: m3 and m2 share the left column, drawn in the wider width.
    DrawerWorld w;
    parts(w, 3, 1);
    // m3 is a one-resistor group 2.5 units wide, wider than m2 in the shared column.
    const std::string wide = w.group("|", {"电阻2∧"}, 2.5, 1);
    const std::string g = w.group("△", {"变阻器1○", "电阻1∧", wide + "∧", "电阻3∧"}, 4, 2, {"左"});
    w.draw(g + "∧", 10, 20, 384, 112);
    const auto placed = w.placed();
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_DOUBLE_EQ(placed[0].w, 240);  // m3
    EXPECT_DOUBLE_EQ(placed[1].w, 240);  // m2
    // The column's 240 px starting at 10 + 24 puts m1 at x 274.
    EXPECT_EQ(placed[2].x, 274);         // m1 right of the column
  }
}

// ---- sizes: each layout fills its rectangle ----------------------------------

// A pseudo-component of the row's topology over the given members, at the
// size the row's own "Fits" gives it.
std::string fitted_group(DrawerWorld& w, const LayoutRow& row, const std::vector<std::string>& members,
                         const std::vector<std::string>& sides) {
  // Builds the record whose size comes from the row's fit expressions evaluated on the members and
  // sides alone.
  PseudoComponentRecord record;
  record.topology = row.symbol;
  for (const auto& m : members) record.members.push_back(m);
  for (const auto& s : sides) record.sides.push_back(s);
  // The probe call has zero position and size and only the members and sides filled in, which is
  // all fit_width and fit_height are evaluated against here.
  LayoutCall probe{w.recorder, w.context, w.attachments,  "",          "", 0, 0, 0, 0, 0, 0,
                   "",         {},        record.members, record.sides};
  record.width = layout_row_value(probe, row, row.fit_width);
  record.height = layout_row_value(probe, row, row.fit_height);
  // Names run 拟组件1, 拟组件2, … by how many records the world already holds; callers read the new
  // record back through w.pseudo.back().
  record.name = std::string("拟组件") + std::to_string(w.pseudo.size() + 1);
  w.pseudo.push_back(record);
  return record.name;
}

struct Drawing {
  std::string mark;
  int lead;
  std::string side;
};

// Two-terminal rows are drawn with "∧" and "∨" and no side; three-terminal rows with "○" in each
// combination of slider lead 0 or 1 and side "左" or "右".
std::vector<Drawing> drawings_of(const LayoutRow& row) {
  if (row.variants.empty()) return {{"∧", 0, ""}, {"∨", 0, ""}};
  return {{"○", 0, "左"}, {"○", 0, "右"}, {"○", 1, "左"}, {"○", 1, "右"}};
}

// For every row, drawing and 50 random member sizes, the placed members' bounding box must equal
// the fitted size less the row's margins, within one pixel.
TEST(AnchorLayouts, EachLayoutFillsItsRectangle) {
  std::mt19937 random(108);
  std::uniform_int_distribution<int> eighths(8, 32);
  std::vector<std::string> all = two_terminal_rows;
  all.insert(all.end(), three_terminal_rows.begin(), three_terminal_rows.end());
  for (const std::string& symbol : all) {
    const LayoutRow& row = row_of(symbol);
    for (int trial = 0; trial < 50; ++trial) {
      for (const Drawing& d : drawings_of(row)) {
        DrawerWorld w;
        std::vector<std::string> members;
        // Each member gets a random size of 1 to 4 units per axis; the row's three-terminal
        // positions get "○", the rest "∧".
        for (int k = 1; k <= row.member_count; ++k)
          members.push_back(w.group("?", {}, eighths(random) / 8.0, eighths(random) / 8.0) +
                            (three_terminal(row, k) ? "○" : "∧"));
        // The margins: the constant of each size, its value on members of no size.
        DrawerWorld z;
        std::vector<std::string> zero;
        for (int k = 1; k <= row.member_count; ++k) zero.push_back(z.group("?", {}, 0, 0) + "∧");
        const std::string empty = fitted_group(z, row, zero, {"左"});
        // The fit of zero-size members leaves only the constant part of each size expression,
        // which is the margin the members never occupy.
        const double margin_w = z.pseudo.back().width, margin_h = z.pseudo.back().height;
        const std::string g = fitted_group(w, row, members, {"左"});
        // The drawing is given exactly the fitted size, at 96 and 56 px per unit.
        const double W = 96 * w.pseudo.back().width, H = 56 * w.pseudo.back().height;
        w.draw(g + d.mark, 10, 20, W, H, 0, d.lead, d.side);
        SCOPED_TRACE(gbk_to_utf8(symbol) + gbk_to_utf8(d.mark) + std::string(" ") + std::to_string(d.lead) +
                     gbk_to_utf8(d.side));
        double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
        for (const auto& p : w.placed()) {
          left = std::min<double>(left, p.x);
          top = std::min<double>(top, p.y);
          right = std::max(right, p.x + p.w);
          bottom = std::max(bottom, p.y + p.h);
        }
        // The members' horizontal span must be W less 96 × margin_w, and the vertical span H less
        // 56 × margin_h.
        EXPECT_NEAR(right - left, W - 96 * margin_w, 1.0);
        EXPECT_NEAR(bottom - top, H - 56 * margin_h, 1.0);
        // Stops at the first failure instead of repeating it over the remaining trials and rows.
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

// ---- what the drawings join ---------------------------------------------------

// A two-terminal member k of a size: a parallel group of one resistor.
std::string sized_member(DrawerWorld& w, int k, double width, double height) {
  const std::string name = std::string("电阻") + std::to_string(k);
  w.component(name, std::string("R") + std::to_string(k));
  if (width == 1 && height == 1) return name + "∧";
  return w.group("|", {name + "∧"}, width, height) + "∧";
}

// The anchor: the rheostat itself, or a pseudo-component with the rheostat
// inside that is three-terminal itself (a group, an anchor with an element).
std::string anchor(DrawerWorld& w, int kind) {
  // Rheostat 1 is registered for every kind, since the terminal checks always look for 变阻器1.
  w.component("变阻器1", "P1");
  w.uses("变阻器1", 0);
  if (kind == 0) return "变阻器1○";
  if (kind == 1) {
    w.component("变阻器2", "P2");
    w.uses("变阻器2", 0);
    return w.group("≡", {"变阻器1○", "变阻器2○"}, 2.5, 2.25) + "○";
  }
  w.component("电阻9", "R9");
  return fitted_group(w, row_of("┿"), {"变阻器1○", "电阻9∧"}, {}) + "○";
}

// Lists of fewer than two terminals join nothing and are dropped before comparison.
NodeList as_nodes(const std::vector<std::vector<std::string>>& lists) {
  NodeList out;
  for (const auto& l : lists) {
    if (l.size() < 2) continue;
    NodeRecord n;
    for (const auto& t : l) n.terminals.push_back(t);
    out.push_back(n);
  }
  return out;
}

// Each two-terminal row is drawn inside a series between two end resistors, once forward and once
// reversed with flipped marks; both must give the same netlist and every anchor terminal must be
// joined.
TEST(AnchorNetlist, BothOrientationsJoinTheSameTerminals) {
  std::mt19937 random(105);
  std::uniform_int_distribution<int> eighths(8, 32);
  int drawings = 0;
  for (const std::string& symbol : two_terminal_rows) {
    const LayoutRow& row = row_of(symbol);
    for (int trial = 0; trial < 40; ++trial) {
      // The first three trials use 1 × 1 members and, through the trial index, anchor kinds 0, 1
      // and 2 in turn; later trials pick sizes and kind at random.
      const bool plain = trial < 3;
      std::vector<std::pair<double, double>> sizes;
      for (int k = 2; k <= row.member_count; ++k)
        sizes.push_back(plain ? std::pair{1.0, 1.0} : std::pair{eighths(random) / 8.0, eighths(random) / 8.0});
      const int anchor_kind = plain ? trial : static_cast<int>(random() % 3);
      const std::string side = random() % 2 ? "左" : "右";
      test::DrawnNetlist drawn[2];
      for (int o = 0; o < 2; ++o) {
        DrawerWorld w;
        std::vector<std::string> members = {anchor(w, anchor_kind)};
        for (int k = 2; k <= row.member_count; ++k)
          members.push_back(sized_member(w, k - 1, sizes[k - 2].first, sizes[k - 2].second));
        w.component("端A", "A");
        w.component("端B", "B");
        const std::string p = fitted_group(w, row, members, {side});
        const double wU = w.pseudo.back().width, hU = w.pseudo.back().height;
        // Between two resistors, the same way round in both drawings.
        const std::string series = o == 0 ? w.group("-", {"端A∧", p + "∧", "端B∧"}, wU + 2, hU)
                                          : w.group("-", {"端B∨", p + "∨", "端A∨"}, wU + 2, hU);
        w.draw(series + "∧", 10, 20, 96 * (wU + 2), 56 * hU);
        // Only the plain trials are also run through check_drawing.
        drawn[o] = test::extract_netlist(w.recorder.calls, {});
        ++drawings;
        if (plain) {
          for (const std::string& problem : test::check_drawing(w.recorder.calls)) ADD_FAILURE() << problem;
        }
      }
      SCOPED_TRACE(gbk_to_utf8(symbol) + std::string(" trial ") + std::to_string(trial));
      // The reversed drawing is compared against the nodes of the forward one.
      for (const std::string& problem : test::compare_with_nodes(drawn[1], as_nodes(drawn[0].nodes)))
        ADD_FAILURE() << problem;
      // Every terminal of the anchor and both outer ends reach something.
      for (std::string t : {"变阻器1○", "变阻器1◎", "变阻器1●", "端A∨", "端B∧"}) {
        bool joined = false;
        for (const auto& node : drawn[0].nodes)
          if (node.size() > 1 && std::find(node.begin(), node.end(), t) != node.end()) joined = true;
        EXPECT_TRUE(joined) << t;
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
  // 19 × 40 × 2 = 1520, reached only when no trial returned early on a failure.
  EXPECT_EQ(drawings, 19 * 40 * 2);
}

// Each anchor-with-elements row is drawn with probes on the anchor's three terminals, and every
// element must join exactly the pair of anchor terminals its entry lists.
TEST(AnchorNetlist, AnchorWithElementsJoinsWhatItsRowNames) {
  // The anchor terminals each element joins, m2 first (the label's end first).
  const std::vector<std::pair<std::string, std::vector<std::array<std::string, 2>>>> rows = {
      {"┾", {{"○", "◎"}}},
      {"╆", {{"◎", "●"}}},
      {"┿", {{"○", "●"}}},
      {"╁", {{"○", "●"}, {"○", "◎"}}},
      {"╉", {{"○", "●"}, {"◎", "●"}}},
      {"╀", {{"○", "◎"}, {"◎", "●"}}},
      {"╂", {{"○", "●"}, {"○", "◎"}, {"◎", "●"}}},
  };
  std::mt19937 random(106);
  std::uniform_int_distribution<int> eighths(8, 32);
  for (const auto& [symbol, elements] : rows) {
    const LayoutRow& row = row_of(symbol);
    // Each row's members are the anchor plus one per element.
    ASSERT_EQ(static_cast<size_t>(row.member_count), elements.size() + 1);
    for (int trial = 0; trial < 25; ++trial) {
      std::vector<std::pair<double, double>> sizes;
      for (size_t k = 0; k < elements.size(); ++k)
        sizes.push_back(trial < 2 ? std::pair{1.0, 1.0} : std::pair{eighths(random) / 8.0, eighths(random) / 8.0});
      // Filler wires off: m2 exactly as wide as the members beside the anchor.
      if (trial % 2 == 1 && (symbol == "╁" || symbol == "╉" || symbol == "╂")) {
        // Sets m2 to 1 plus the widths of the other elements, the width of the row beside the
        // anchor; with ╁ and a 1.5-unit m3 that gives 2.5.
        sizes[0].first = 1;
        for (size_t k = 1; k < sizes.size(); ++k) sizes[0].first += sizes[k].first;
      }
      for (int lead : {0, 1})
        for (std::string side : {"左", "右"}) {
          DrawerWorld w;
          // The first two trials use the bare rheostat; later ones choose kind 0 or 2, never the ≡
          // group.
          const int anchor_kind = trial < 2 ? 0 : static_cast<int>(random() % 2) * 2;
          std::vector<std::string> members = {anchor(w, anchor_kind)};
          for (size_t k = 0; k < elements.size(); ++k)
            members.push_back(sized_member(w, static_cast<int>(k) + 1, sizes[k].first, sizes[k].second));
          for (int k = 1; k <= 3; ++k)
            w.component(std::string("探") + std::to_string(k), std::string("T") + std::to_string(k));
          // Fitted with no sides list.
          const std::string p = fitted_group(w, row, members, {});
          const double W = 96 * w.pseudo.back().width, H = 56 * w.pseudo.back().height;
          const int x = 120, y = 100;
          w.draw(p + "◎", x, y, W, H, 0, lead, side);
          // Probes on the three terminals: ○ is 探1, ◎ 探2, ● 探3.
          const int cy = y + static_cast<int>(H / 2), sx = x + static_cast<int>(W / 2);
          const bool left_side = side == "左";
          // The probes are 96 × 56 with their middle row on cy; with side "右" 探1 and 探3 trade
          // places so each stays on the side its terminal takes.
          w.draw(left_side ? "探1∧" : "探3∧", x - 96, cy - 28, 96, 56);
          w.draw(left_side ? "探3∧" : "探1∧", x + static_cast<int>(W), cy - 28, 96, 56);
          std::array<int, 4> riser;
          if (lead == 0) {
            // A 31 px riser from the frame's edge to 探2 is handed to extract_netlist as an extra
            // wire: upward from y with lead 0, downward from y + H with lead 1.
            riser = {sx, y, sx, y - 31};
            w.draw("探2∧", sx, y - 30 - 28, 96, 56);
          } else {
            const int bottom = y + static_cast<int>(H);
            riser = {sx, bottom, sx, bottom + 31};
            w.draw("探2∧", sx, bottom + 30 - 28, 96, 56);
          }
          // The expected nodes before elements are added: each anchor terminal with its probe, at
          // the probe end facing the frame.
          std::map<std::string, std::vector<std::string>> nodes = {
              {"○", {"变阻器1○", left_side ? "探1∨" : "探1∧"}},
              {"◎", {"变阻器1◎", "探2∧"}},
              {"●", {"变阻器1●", left_side ? "探3∧" : "探3∨"}},
          };
          if (anchor_kind == 2) {
            // The nested anchor's own element joins its ○ and ●.
            nodes["○"].push_back("电阻9∧");
            nodes["●"].push_back("电阻9∨");
          }
          for (size_t k = 0; k < elements.size(); ++k) {
            // Element k's "∧" end joins the first terminal of its pair and its "∨" end the second.
            nodes[elements[k][0]].push_back(std::string("电阻") + std::to_string(k + 1) + "∧");
            nodes[elements[k][1]].push_back(std::string("电阻") + std::to_string(k + 1) + "∨");
          }
          const auto drawn = test::extract_netlist(w.recorder.calls, {}, {riser});
          SCOPED_TRACE(gbk_to_utf8(symbol) + std::string(" lead ") + std::to_string(lead) + std::string(" ") +
                       gbk_to_utf8(side) + " trial " + std::to_string(trial));
          for (const std::string& problem :
               test::compare_with_nodes(drawn, as_nodes({nodes["○"], nodes["◎"], nodes["●"]})))
            ADD_FAILURE() << problem;
          // A trial is plain when every element is 1 × 1.
          const bool plain =
              std::all_of(sizes.begin(), sizes.end(), [](auto s) { return s.first == 1 && s.second == 1; });
          if (plain) {
            // A one-member parallel group has dots on two arms of its own; only plain members are checked so.
            for (const std::string& problem : test::check_drawing(w.recorder.calls, {riser})) ADD_FAILURE() << problem;
          }
          // Stops at the first failing drawing so the other trials do not repeat it.
          if (::testing::Test::HasFailure()) return;
        }
    }
  }
}

}  // namespace
}  // namespace ohm
