// The drawn netlist equals the nodes it was drawn from, on hand-built
// records: what the drawing joins is read back from the recorder alone.
#include <gtest/gtest.h>

#include "drawer_fixtures.h"
#include "netlist_check.h"

namespace ohm {
namespace {

using test::DrawerWorld;

// Builds a NodeList with one NodeRecord per inner list, keeping the terminal names in the order
// given.
NodeList nodes(std::vector<std::vector<std::string>> lists) {
  NodeList out;
  for (auto& l : lists) {
    NodeRecord n;
    for (auto& t : l) n.terminals.push_back(t);
    out.push_back(n);
  }
  return out;
}

// Reads the netlist back from the recorder calls alone, then reports every partition disagreement
// and every drawing-invariant problem as a separate non-fatal failure, so one run shows them all;
// no frame lines are passed to either check.
void expect_agree(const DrawerWorld& w, const NodeList& prepared,
                  const std::vector<test::FloatingPlace>& floating = {}) {
  const auto drawn = test::extract_netlist(w.recorder.calls, floating);
  for (const std::string& p : test::compare_with_nodes(drawn, prepared)) ADD_FAILURE() << p;
  for (const std::string& p : test::check_drawing(w.recorder.calls)) ADD_FAILURE() << p;
}

TEST(DrawnNetlist, StrokesJoinWhereTheyTouchAndCrossingsOnlyUnderADot) {
  DrawingRecorder r;
  // Records only a component_drawn call centred at (cx, cy); extract_netlist finds the terminals
  // through the lead ends, and the left end lies 16 pixels left of the centre, so (16, 10) puts it
  // at (0, 10).
  auto terminal_at = [&](const std::string& label, int cx, int cy) { r.component_drawn(label, "", 0, cx, cy); };
  // Two wires crossing, no dot: apart.
  r.line(0, 10, 40, 10);
  r.line(20, 0, 20, 30);
  terminal_at("电阻1∧", 16, 10);  // its left end at (0, 10)
  terminal_at("电阻2∧", 36, 1);   // the vertical wire's row 1 would be … its left end (20, 1)
  // With no dot, the crossing at (20, 10) must keep the two strokes apart.
  auto drawn = test::extract_netlist(r.calls, {});
  // Returns the index of the first node holding t, or -1 when no node holds it.
  auto node_of = [&](const test::DrawnNetlist& d, const std::string& t) {
    for (size_t i = 0; i < d.nodes.size(); ++i)
      for (auto& x : d.nodes[i])
        if (x == t) return static_cast<int>(i);
    return -1;
  };
  EXPECT_NE(node_of(drawn, "电阻1∧"), node_of(drawn, "电阻2∧"));
  // The same crossing under a dot: joined.
  r.set_pen_width(5);
  r.line(21, 11, 21, 11);
  // Pen width goes back to 0 so that any later line is a plain wire again.
  r.set_pen_width(0);
  // The recorder keeps its earlier calls, so this reads the same two wires and terminals plus the
  // dot.
  drawn = test::extract_netlist(r.calls, {});
  EXPECT_EQ(node_of(drawn, "电阻1∧"), node_of(drawn, "电阻2∧"));
  // Diagonal neighbours join: the end of one wire next to the corner of another.
  DrawingRecorder d;
  d.line(0, 50, 10, 50);   // covers 0 … 9
  // (10, 51) is diagonal to (9, 50), the last pixel of the line above, so the two strokes join
  // only through the 8-neighbour rule.
  d.line(10, 51, 10, 70);  // starts diagonally below (9, 50)
  d.component_drawn("电阻1∧", "", 0, 16, 50);
  d.component_drawn("电阻2∧", "", 0, 26, 69);
  drawn = test::extract_netlist(d.calls, {});
  // 电阻2's left end (10, 69) is on the vertical wire.
  EXPECT_EQ(node_of(drawn, "电阻1∧"), node_of(drawn, "电阻2∧"));
}

TEST(DrawnNetlist, ParallelPair) {
  DrawerWorld w;
  w.component("电阻1", "R1");
  w.component("电阻2", "R2");
  w.group("|", {"电阻1∧", "电阻2∨"}, 1.5, 2);
  w.draw("拟组件1∧", 30, 30, 288, 112);
  // 电阻2 is listed with ∨, so it is reversed: its ∨ end meets 电阻1∧ and its ∧ end meets 电阻1∨.
  expect_agree(w, nodes({{"电阻1∧", "电阻2∨"}, {"电阻1∨", "电阻2∧"}}));
}

TEST(DrawnNetlist, BridgeBothWays) {
  // Both marks must give the same four nodes, so drawing the group the other way round may not
  // change what it joins.
  for (std::string mark : {"∧", "∨"}) {
    DrawerWorld w;
    for (int k = 1; k <= 5; ++k) w.component("电阻" + std::to_string(k), std::string("R") + std::to_string(k));
    w.group("#", {"电阻1∧", "电阻2∧", "电阻3∧", "电阻4∧", "电阻5∧"}, 4, 3);
    w.draw("拟组件1" + mark, 30, 30, 384, 168);
    expect_agree(w, nodes({{"电阻1∧", "电阻4∧"},
                           {"电阻1∨", "电阻2∧", "电阻3∧"},
                           {"电阻3∨", "电阻4∨", "电阻5∧"},
                           {"电阻2∨", "电阻5∨"}}));
  }
}

TEST(DrawnNetlist, GroupStaircaseCrossesWithoutJoining) {
  // Four drawings: slider lead 0 or 1 on each side, all expected to give the same three nodes.
  for (int lead : {0, 1})
    for (std::string side : {"左", "右"}) {
      DrawerWorld w;
      for (int k = 1; k <= 3; ++k) {
        w.component("变阻器" + std::to_string(k), std::string("P") + std::to_string(k));
        w.uses("变阻器" + std::to_string(k), 0);
      }
      w.group("≡", {"变阻器1○", "变阻器2●", "变阻器3○"}, 3.5, 3.25);
      w.draw("拟组件1○", 30, 30, 336, 182, 0, lead, side);
      SCOPED_TRACE(std::to_string(lead) + gbk_to_utf8(side));
      expect_agree(w, nodes({{"变阻器1○", "变阻器2●", "变阻器3○"},
                             {"变阻器1◎", "变阻器2◎", "变阻器3◎"},
                             {"变阻器1●", "变阻器2○", "变阻器3●"}}));
    }
}

TEST(DrawnNetlist, GroupsWithFreeTerminals) {
  struct Case {
    std::string symbol;
    std::string mark;
    double width, height;
  };
  for (const Case& c : {Case{"\\", "∧", 2.5, 2.25}, Case{"\\", "∨", 2.5, 2.25}, Case{"/", "∧", 2.75, 2.375},
                        Case{"/", "∨", 2.75, 2.375}, Case{"∴", "∧", 2.5, 2.25}, Case{"∵", "∧", 2.75, 2.375}}) {
    DrawerWorld w;
    for (int k = 1; k <= 2; ++k) {
      w.component("变阻器" + std::to_string(k), std::string("P") + std::to_string(k));
      w.uses("变阻器" + std::to_string(k), 0);
    }
    w.group(c.symbol, {"变阻器1○", "变阻器2○"}, c.width, c.height, {"左"});
    // Sizes in units become pixels at 96 per width unit and 56 per height unit, e.g. 2.5 × 2.25
    // becomes 240 × 126.
    w.draw("拟组件1" + c.mark, 30, 30, 96 * c.width, 56 * c.height);
    SCOPED_TRACE(gbk_to_utf8(c.symbol) + gbk_to_utf8(c.mark));
    expect_agree(w, nodes({{"变阻器1○", "变阻器2○"}, {"变阻器1◎", "变阻器2◎"}, {"变阻器1●", "变阻器2●"}}));
  }
}

TEST(DrawnNetlist, AnchorsAtTheSource) {
  struct Case {
    std::string symbol;
    std::vector<std::string> members;
    double width, height;
    std::vector<std::vector<std::string>> nodes;
  };
  const std::vector<Case> cases = {
      {"$", {"变阻器1○", "电阻1∧"}, 2.75, 2, {{"变阻器1◎", "电阻1∧"}}},
      {"!", {"变阻器1◎", "电阻1∧"}, 2, 2.25, {{"变阻器1○", "电阻1∧"}}},
      {"^", {"变阻器1◎", "电阻1∧", "电阻2∧"}, 2.5, 2.125, {{"变阻器1○", "电阻1∧"}, {"变阻器1●", "电阻2∧"}}},
      {"~", {"变阻器1○", "电阻1∧", "电阻2∧"}, 2.25, 2, {{"变阻器1◎", "电阻1∧"}, {"变阻器1●", "电阻2∧"}}},
  };
  for (const Case& c : cases)
    for (std::string mark : {"∧", "∨"}) {
      // For ^ and ~ only the ∧ drawing is checked.
      if (mark == "∨" && (c.symbol == "^" || c.symbol == "~")) continue;
      DrawerWorld w;
      w.component("变阻器1", "P1");
      w.uses("变阻器1", 0);
      w.component("电阻1", "R1");
      w.component("电阻2", "R2");
      w.group(c.symbol, c.members, c.width, c.height, {"左"});
      w.draw("拟组件1" + mark, 30, 30, 96 * c.width, 56 * c.height);
      SCOPED_TRACE(gbk_to_utf8(c.symbol) + gbk_to_utf8(mark));
      expect_agree(w, nodes(c.nodes));
    }
}

TEST(DrawnNetlist, FloatingCircuitJoinedByItsNumber) {
  DrawerWorld w;
  for (int k = 1; k <= 3; ++k) w.component("电阻" + std::to_string(k), std::string("R") + std::to_string(k));
  w.group("-", {"电阻1∧", "电阻2∧"}, 2, 1);
  // The attachment joins the floating 电阻3∧ to the node of 电阻2∧ and 电阻1∨; the drawing shows that
  // join only by a number.
  w.attach({"电阻2∧", "电阻1∨", "电阻3∧"});
  w.draw("拟组件1∧", 30, 30, 192, 56);
  w.draw("电阻3∧", 40, 120, 96, 56);
  // The single floating place is the rectangle 电阻3∧ was drawn in, so the extractor treats that
  // circuit as floating.
  expect_agree(w, nodes({{"电阻1∨", "电阻2∧", "电阻3∧"}}), {{40, 120, 96, 56}});
  // Without the number the floating circuit stands apart.
  DrawerWorld v;
  for (int k = 1; k <= 3; ++k) v.component("电阻" + std::to_string(k), std::string("R") + std::to_string(k));
  v.group("-", {"电阻1∧", "电阻2∧"}, 2, 1);
  v.draw("拟组件1∧", 30, 30, 192, 56);
  v.draw("电阻3∧", 40, 120, 96, 56);
  const auto drawn = test::extract_netlist(v.recorder.calls, {{40, 120, 96, 56}});
  EXPECT_FALSE(test::compare_with_nodes(drawn, nodes({{"电阻1∨", "电阻2∧", "电阻3∧"}})).empty());
}

TEST(DrawnNetlist, NestedSeriesParallelLoopAndBundle) {
  for (std::string mark : {"∧", "∨"}) {
    DrawerWorld w;
    for (int k = 1; k <= 6; ++k) w.component("电阻" + std::to_string(k), std::string("R") + std::to_string(k));
    const std::string pair = w.group("|", {"电阻2∧", "电阻3∨"}, 1.5, 2);
    const std::string chain = w.group("-", {"电阻1∧", pair + "∧", "电阻4∨"}, 3.5, 2);
    w.draw(chain + mark, 30, 30, 336, 112);
    const std::string loop = w.group("@", {"电阻5∧"}, 1.25, 1.125);
    const std::string bundle = w.group("&", {"电阻6∧", loop + "∧"}, 1.5, 2.125);
    w.draw(bundle + "∧", 40, 180, 144, 119);
    SCOPED_TRACE(gbk_to_utf8(mark));
    expect_agree(
        w, nodes({{"电阻1∨", "电阻2∧", "电阻3∨"}, {"电阻2∨", "电阻3∧", "电阻4∨"}, {"电阻5∧", "电阻5∨", "电阻6∧"}}));
  }
}

TEST(DrawnNetlist, TwoFloatingCircuitsAtOneTerminal) {
  DrawerWorld w;
  for (int k = 1; k <= 3; ++k) w.component("电阻" + std::to_string(k), std::string("R") + std::to_string(k));
  w.attach({"电阻1∨", "电阻2∧"});
  w.attach({"电阻1∨", "电阻3∧"});
  w.draw("电阻1∧", 30, 30, 96, 56);
  // Both attachments hang on 电阻1∨, so both marks must sit at the same (a, b) point.
  const auto marks = w.of(RecordedCall::mark);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(std::make_pair(marks[0].a, marks[0].b), std::make_pair(marks[1].a, marks[1].b));
  w.draw("电阻2∧", 40, 120, 96, 56);
  w.draw("电阻3∧", 40, 196, 96, 56);
  // Each floating place matches one of the two rectangles the attached resistors were drawn in.
  expect_agree(w, nodes({{"电阻1∨", "电阻2∧", "电阻3∧"}}), {{40, 120, 96, 56}, {40, 196, 96, 56}});
}

TEST(DrawnNetlist, ChecksCatchAFaultyDrawing) {
  DrawerWorld w;
  w.component("电阻1", "R1");
  w.component("电阻2", "R2");
  w.draw("电阻1∧", 30, 30, 96, 56);
  // It is drawn 10 pixels to the right, so the two picture boxes overlap.
  w.draw("电阻2∧", 40, 30, 96, 56);  // on top of the first
  EXPECT_FALSE(test::check_drawing(w.recorder.calls).empty());
  // A dot on two arms only.
  DrawingRecorder r;
  r.line(0, 10, 20, 10);
  r.set_pen_width(5);
  // The dot lies on a straight wire with just two arms, so check_drawing must report exactly one
  // problem.
  r.line(10, 10, 10, 10);
  EXPECT_EQ(test::check_drawing(r.calls).size(), 1u);
}

}  // namespace
}  // namespace ohm
