#include "circuit/reduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <random>
#include <set>

#include "base/number.h"
#include "base/text.h"
#include "circuit/nodes.h"
#include "circuit/resistance.h"
#include "circuit_fixtures.h"
#include "model/terminal_ids.h"

namespace ohm {
namespace {

using namespace ohm::testing;

// ---- Modes and non-conducting parts --------------------------------------

TEST(ReductionModes, IsReducible) {
  struct Case {
    std::string label;
    int mode, multimeter_on_current, answer;
  };
  const Case cases[] = {
      {"电源1∧", 1, 0, 0},   {"电源1∧", 2, 0, 1},       {"电阻1∧", 1, 0, 1},       {"多用表1∧", 2, 0, 0},
      {"电流表1∧", 3, 0, 0}, {"理想电流表1∧", 3, 0, 1}, {"理想电流计2∨", 3, 0, 1}, {"拟组件4∧", 3, 0, 1},
      {"多用表1∨", 3, 0, 0}, {"多用表1∨", 3, 1, 1},     {"电阻1∧", 3, 1, 0},       {"拟电源1∧", 4, 0, 0},
      {"拟组件2∨", 4, 0, 1}, {"电阻1∧", 0, 0, 0},       {"电阻1∧", 5, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_reducible(c.label, c.mode, c.multimeter_on_current), c.answer) << c.label << " mode " << c.mode;
}

TEST(ReductionModes, DropNonconducting) {
  struct Case {
    ComponentRecord component;
    int mode;
    Texts left;  // the component's terminals that stay
  };
  const Texts two{"∧", "∨"};
  const Texts halves{"左∧", "左∨", "右∧", "右∨"};
  auto meter = [](const char* name) { return part("压表单", name); };
  const Case cases[] = {
      {part("开关", "X", 0, 0), 1, {}},
      {part("开关", "X", 0, 1), 1, two},
      {part("电阻", "X", 5, 1), 1, {}},
      {part("电阻", "X", 5, -1), 1, two},
      {part("电灯", "X", 10, 7), 3, {}},
      {part("温变电灯", "X", 10, 7), 2, {}},
      {part("电灯", "X", 10, -1), 1, two},
      {meter("理想电压表1"), 2, {}},
      {meter("电压表1"), 1, two},
      {part("多用表", "X", 0, 5), 1, {}},
      {part("多用表", "X", 0, 5), 2, two},
      {part("多用表", "X", 0, 5), 3, two},
      {part("多用表", "X", 0, 18), 1, two},
      {part("多用表", "X", 0, 18), 3, two},
      {part("多用表", "X", 0, 12), 1, {}},
      {part("多用表", "X", 0, 12), 3, {}},
      {part("多用表", "X", 0, 12), 2, two},
      {part("多用表", "X", 0, 1), 3, {}},
      {part("二极管", "X", 0, 0), 1, {}},
      {part("二极管", "X", 0, 1), 1, two},
      {part("双掷", "X", 0, 0), 1, {}},
      {part("双掷", "X", 0, 2), 1, {}},
      {part("双掷", "X", 0, 1), 1, {"左∧", "左∨"}},
      {part("双掷", "X", 0, 3), 1, {"右∧", "右∨"}},
      {part("变阻器", "X", 50, 30), 1, halves},
  };
  for (const auto& c : cases) {
    const std::string n = c.component.name;
    const Texts& suffixes = c.component.kind == "双掷" || c.component.kind == "变阻器" ? halves : two;
    Texts all{"电阻9∧"}, expected{"电阻9∧"};
    for (const auto& s : suffixes) all.push_back(n + s);
    for (const auto& s : c.left) expected.push_back(n + s);
    auto nodes = nodes_of({all, {"电阻9∨", n + suffixes[0]}});
    drop_nonconducting(c.mode, parts({c.component}), nodes);
    EXPECT_EQ(texts_of(nodes[1].terminals), expected)
        << c.component.kind << " " << c.component.state << " mode " << c.mode;
  }
}

TEST(ReductionModes, DropUnconnectedPartsKeepsWhatTheFixedElementReaches) {
  // Source loop through R1; R2-R3 a loop of their own; R4 hangs off the loop.
  auto nodes = nodes_of({{"R2∧", "R3∨"}, {"电源1∧", "R1∧"}, {"R2∨", "R3∧"}, {"R1∨", "R4∧", "电源1∨"}, {"R4∨"}});
  EXPECT_EQ(drop_unconnected_parts(nodes, "电源1"), 1);
  EXPECT_EQ(texts_of(nodes), (std::vector<Texts>{{"电源1∧", "R1∧"}, {"R1∨", "R4∧", "电源1∨"}, {"R4∨"}}));
  EXPECT_EQ(drop_unconnected_parts(nodes, "电源1"), 0);
  // Without a fixed element (the ammeter networks) nothing is cut.
  auto meters = nodes_of({{"A∧", "B∨"}, {"C∧", "D∨"}});
  EXPECT_EQ(drop_unconnected_parts(meters, ""), 0);
  EXPECT_EQ(meters.size(), 2);
}

// ---- Series ---------------------------------------------------------------

struct ReductionCase {
  std::vector<Texts> in;
  int mode;
  int answer;
  std::vector<Texts> out;
  std::vector<Texts> members;  // of the groups made, in order
};

template <class Reduce>
void check_reduction(const ReductionCase& c, Reduce reduce, const std::string& what) {
  auto nodes = nodes_of(c.in);
  List<PseudoComponentRecord> groups;
  int counter = 0;
  EXPECT_EQ(reduce(nodes, c.mode, groups, counter), c.answer) << what;
  EXPECT_EQ(texts_of(nodes), c.out) << what;
  std::vector<Texts> members;
  for (const auto& g : groups) members.push_back(texts_of(g.members));
  EXPECT_EQ(members, c.members) << what;
  EXPECT_EQ(counter, groups.size()) << what;
}

TEST(SeriesReduction, Chains) {
  const List<ComponentRecord> none;
  auto series = [&](NodeList& nodes, int mode, List<PseudoComponentRecord>& groups, int& counter) {
    return reduce_series(nodes, mode, 0, none, groups, counter);
  };
  const ReductionCase cases[] = {
      // Three in a row, joint of R1 and R2 first: oriented from R1's side.
      {{{"R1∨", "R2∧"}, {"R2∨", "R3∧"}, {"电源1∧", "R1∧", "X∧"}, {"电源1∨", "R3∨", "X∨"}},
       1,
       1,
       {{"电源1∧", "拟组件1∧", "X∧"}, {"电源1∨", "拟组件1∨", "X∨"}},
       {{"R1∧", "R2∧", "R3∧"}}},
      // The seed's first terminal decides the orientation.
      {{{"R2∧", "R1∨"}, {"R2∨", "R3∧"}, {"电源1∧", "R1∧", "X∧"}, {"电源1∨", "R3∨", "X∨"}},
       1,
       1,
       {{"电源1∧", "拟组件1∨", "X∧"}, {"电源1∨", "拟组件1∧", "X∨"}},
       {{"R3∨", "R2∨", "R1∨"}}},
      // A reversed element keeps its "∨" as member text.
      {{{"R1∨", "R2∨"}, {"R2∧", "R3∧"}, {"电源1∧", "R1∧", "X∧"}, {"电源1∨", "R3∨", "X∨"}},
       1,
       1,
       {{"电源1∧", "拟组件1∧", "X∧"}, {"电源1∨", "拟组件1∨", "X∨"}},
       {{"R1∧", "R2∨", "R3∧"}}},
      // A node that fits only after a later one has grown the chain waits
      // for the next round, which nests the first group.
      {{{"R3∨", "R4∧"}, {"R1∨", "R2∧"}, {"R2∨", "R3∧"}, {"X∧", "R1∧", "Y∧"}, {"X∨", "R4∨", "Y∨"}},
       1,
       1,
       {{"X∧", "拟组件2∧", "Y∧"}, {"X∨", "拟组件2∨", "Y∨"}},
       {{"R2∧", "R3∧", "R4∧"}, {"R1∧", "拟组件1∧"}}},
      // The source is never part of a joint.
      {{{"电源1∧", "R1∧"}, {"R1∨", "电源1∨"}}, 1, 0, {{"电源1∧", "R1∧"}, {"R1∨", "电源1∨"}}, {}},
      // Both terminals of one element: a shorted element, not a joint.
      {{{"R1∧", "R1∨"}, {"X∧", "Y∧", "Z∧"}}, 1, 0, {{"R1∧", "R1∨"}, {"X∧", "Y∧", "Z∧"}}, {}},
      // A closed ring is consumed whole; its closing element is listed twice.
      {{{"A∨", "B∧"}, {"B∨", "C∧"}, {"C∨", "A∧"}}, 1, 1, {}, {{"C∧", "A∧", "B∧", "C∧"}}},
      // Mode 3 joins ideal ammeters only.
      {{{"理想电流表1∨", "理想电流表2∧"}, {"R1∨", "理想电流表1∧"}, {"X∧", "R1∧", "理想电流表2∨"}},
       3,
       1,
       {{"R1∨", "拟组件1∧"}, {"X∧", "R1∧", "拟组件1∨"}},
       {{"理想电流表1∧", "理想电流表2∧"}}},
      // Mode 4 skips nodes with a marked terminal.
      {{{"变阻器1○", "R1∧"}, {"R1∨", "变阻器1●"}}, 4, 0, {{"变阻器1○", "R1∧"}, {"R1∨", "变阻器1●"}}, {}},
      {{{"A∧", "B∧", "C∧"}}, 1, 0, {{"A∧", "B∧", "C∧"}}, {}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) check_reduction(cases[i], series, "series case " + std::to_string(i));
}

TEST(SeriesReduction, ResistanceAndDiagramSizes) {
  const auto lab = parts({part("电阻", "R1", 2), part("电阻", "R2", 3)});
  auto nodes = nodes_of({{"R1∨", "R2∧"}, {"电源1∧", "R1∧"}, {"电源1∨", "R2∨"}});
  List<PseudoComponentRecord> groups;
  int counter = 0;
  ASSERT_EQ(reduce_series(nodes, 1, 0, lab, groups, counter), 1);
  EXPECT_EQ(groups[1].name, "拟组件1");
  EXPECT_EQ(groups[1].topology, "-");
  EXPECT_DOUBLE_EQ(groups[1].resistance, 5);
  EXPECT_EQ(groups[1].width, 0);

  // Diagram: a lamp (1 x 1) and a group 2 wide and 3 high, numbered after
  // the pseudo-source.
  List<PseudoComponentRecord> diagram;
  diagram.push_back({"拟电源1", "", {}, {}, 0, 1, 1});
  diagram.push_back({"拟组件2", "|", {}, {}, 0, 2, 3});
  int diagram_counter = 2;
  auto d = nodes_of({{"拟电源1∧", "电灯1∧"}, {"电灯1∨", "拟组件2∧"}, {"拟组件2∨", "拟电源1∨"}});
  ASSERT_EQ(reduce_series(d, 4, 0, {}, diagram, diagram_counter), 1);
  EXPECT_EQ(diagram[3].name, "拟组件3");
  EXPECT_EQ(diagram[3].width, 3);
  EXPECT_EQ(diagram[3].height, 3);
  EXPECT_EQ(diagram[3].resistance, 0);
  EXPECT_EQ(texts_of(d), (std::vector<Texts>{{"拟电源1∧", "拟组件3∧"}, {"拟组件3∨", "拟电源1∨"}}));
}

// ---- Parallel -------------------------------------------------------------

TEST(ParallelReduction, Groups) {
  const List<ComponentRecord> none;
  auto parallel = [&](NodeList& nodes, int mode, List<PseudoComponentRecord>& groups, int& counter) {
    return reduce_parallel(nodes, mode, 0, none, groups, counter);
  };
  const ReductionCase cases[] = {
      {{{"电源1∧", "L1∧", "L2∧"}, {"电源1∨", "L1∨", "L2∨"}},
       1,
       1,
       {{"电源1∧", "拟组件1∧"}, {"电源1∨", "拟组件1∨"}},
       {{"L2∧", "L1∧"}}},
      // Three members, listed backwards from the first node's order.
      {{{"X∧", "R1∧", "R2∧", "R3∧"}, {"Y∨", "R1∨", "R2∨", "R3∨"}},
       1,
       1,
       {{"X∧", "拟组件1∧"}, {"Y∨", "拟组件1∨"}},
       {{"R3∧", "R2∧", "R1∧"}}},
      // A member turned against the group is named by its "∨".
      {{{"X∧", "R1∧", "R2∨"}, {"Y∨", "R1∨", "R2∧"}}, 1, 1, {{"X∧", "拟组件1∧"}, {"Y∨", "拟组件1∨"}}, {{"R2∨", "R1∧"}}},
      // One node holding only the two: left to the series reduction.
      {{{"X∧", "R1∧", "R2∧"}, {"R1∨", "R2∨"}}, 1, 0, {{"X∧", "R1∧", "R2∧"}, {"R1∨", "R2∨"}}, {}},
      // The source is not reducible in mode 1, so one member is too few.
      {{{"电源1∧", "R1∧", "X∧"}, {"电源1∨", "R1∨", "Y∧"}},
       1,
       0,
       {{"电源1∧", "R1∧", "X∧"}, {"电源1∨", "R1∨", "Y∧"}},
       {}},
      // Lowest i first, and for that i the lowest j.
      {{{"P∧", "A∧", "B∧", "C∧", "D∧"}, {"Q∧", "C∨", "D∨"}, {"R∧", "A∨", "B∨"}},
       1,
       1,
       {{"P∧", "拟组件2∧", "拟组件1∧"}, {"Q∧", "拟组件1∨"}, {"R∧", "拟组件2∨"}},
       {{"D∧", "C∧"}, {"B∧", "A∧"}}},
      // Mode 4 ignores marked labels.
      {{{"X○", "R1∧", "R2∧"}, {"X●", "R1∨", "R2∨"}}, 4, 1, {{"X○", "拟组件1∧"}, {"X●", "拟组件1∨"}}, {{"R2∧", "R1∧"}}},
      {{{"A∧", "B∧"}, {"A∨", "B∨"}}, 1, 0, {{"A∧", "B∧"}, {"A∨", "B∨"}}, {}},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    check_reduction(cases[i], parallel, "parallel case " + std::to_string(i));
}

TEST(ParallelReduction, ResistanceAndDiagramSizes) {
  const auto lab = parts({part("电阻", "R1", 6), part("电阻", "R2", 3)});
  auto nodes = nodes_of({{"电源1∧", "R1∧", "R2∧"}, {"电源1∨", "R1∨", "R2∨"}});
  List<PseudoComponentRecord> groups;
  int counter = 0;
  ASSERT_EQ(reduce_parallel(nodes, 1, 0, lab, groups, counter), 1);
  EXPECT_DOUBLE_EQ(groups[1].resistance, 2);

  struct Sizes {
    double member_width, member_height, width, height;
  };
  for (const auto& s : {Sizes{1, 1, 1.5, 2}, Sizes{3, 2, 3.5, 3}}) {
    List<PseudoComponentRecord> diagram;
    diagram.push_back({"拟电源1", "", {}, {}, 0, 1, 1});
    diagram.push_back({"拟组件2", "-", {}, {}, 0, s.member_width, s.member_height});
    int diagram_counter = 2;
    const std::string other = s.member_width == 1 ? "电灯2" : "拟组件2";
    auto d = nodes_of({{"拟电源1∧", "电灯1∧", other + "∧"}, {"拟电源1∨", "电灯1∨", other + "∨"}});
    ASSERT_EQ(reduce_parallel(d, 4, 0, {}, diagram, diagram_counter), 1);
    EXPECT_EQ(diagram[3].width, s.width);
    EXPECT_EQ(diagram[3].height, s.height);
  }
}

// ---- Shorted and dangling elements ---------------------------------------

TEST(ShortedElements, FindShorted) {
  struct Case {
    std::vector<Texts> in;
    int mode, answer, changed;
    std::vector<Texts> out;
  };
  const Case cases[] = {
      // The lamp met first is dropped before the source's short is reported.
      {{{"L∧", "L∨", "电源1∧", "电源1∨"}}, 1, 1, 1, {{"电源1∧", "电源1∨"}}},
      {{{"电源1∨", "电源1∧", "L∧", "L∨"}}, 1, 1, 0, {{"电源1∨", "电源1∧", "L∧", "L∨"}}},
      {{{"X∧", "多用表1∧", "多用表1∨"}}, 2, 1, 0, {{"X∧", "多用表1∧", "多用表1∨"}}},
      // Only the fixed element of the mode counts as a short of the source.
      {{{"X∧", "电源1∧", "电源1∨"}}, 2, 0, 1, {{"X∧"}}},
      {{{"X∧", "电源1∧", "电源1∨"}}, 3, 0, 1, {{"X∧"}}},
      {{{"X∧", "L∨", "Y∧", "L∧"}, {"M∧", "M∨"}}, 1, 0, 1, {{"X∧", "Y∧"}, {}}},
      {{{"X∧", "L∨", "Y∧", "L∧"}}, 4, 0, 0, {{"X∧", "L∨", "Y∧", "L∧"}}},
      {{{"X∧", "Y∨"}, {"Z∧"}}, 1, 0, 0, {{"X∧", "Y∨"}, {"Z∧"}}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    auto nodes = nodes_of(cases[i].in);
    int changed = 0;
    EXPECT_EQ(find_shorted(nodes, cases[i].mode, changed), cases[i].answer) << i;
    EXPECT_EQ(changed, cases[i].changed) << i;
    EXPECT_EQ(texts_of(nodes), cases[i].out) << i;
  }
}

TEST(DanglingElements, DropDangling) {
  struct Case {
    std::vector<Texts> in;
    int mode, answer;
    std::vector<Texts> out;
  };
  const Case cases[] = {
      // A lamp with a free terminal goes; the source's lone pole stays.
      {{{"电源1∧", "L∧"}, {"电源1∨"}}, 1, 1, {{"电源1∧"}, {"电源1∨"}}},
      // A lone terminal takes its element along; the node it empties
      // further on is handled in the same pass...
      {{{"R1∧"}, {"R1∨", "R2∧"}, {"R2∨", "电源1∧"}}, 1, 1, {{"电源1∧"}}},
      // ...one it empties earlier in the list waits for the next call.
      {{{"R2∨", "电源1∧"}, {"R1∨", "R2∧"}, {"R1∧"}}, 1, 1, {{"R2∨", "电源1∧"}, {"R2∧"}}},
      {{{"理想电流表1∧"}, {"理想电流表1∨", "X∧", "X∨"}}, 3, 1, {{"X∧", "X∨"}}},
      {{{"多用表1∧"}, {"多用表1∨", "R∧", "R∨"}}, 2, 0, {{"多用表1∧"}, {"多用表1∨", "R∧", "R∨"}}},
      {{{"电源1∧"}, {"电源1∨", "R∧", "R∨"}}, 3, 1, {{"R∧", "R∨"}}},
      // Mode 4 keeps lone terminals and never calls a marked element dangling.
      {{{"拟电源1∧", "R∧"}, {"R∨"}, {"变阻器1○", "拟电源1∨"}},
       4,
       0,
       {{"拟电源1∧", "R∧"}, {"R∨"}, {"变阻器1○", "拟电源1∨"}}},
      {{{"X∧", "Y∨"}, {"X∨", "Y∧"}}, 1, 0, {{"X∧", "Y∨"}, {"X∨", "Y∧"}}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    auto nodes = nodes_of(cases[i].in);
    List<FloatingCircuitRecord> floating;
    EXPECT_EQ(drop_dangling(nodes, cases[i].mode, 0, {}, 0, floating), cases[i].answer) << i;
    EXPECT_EQ(texts_of(nodes), cases[i].out) << i;
    EXPECT_TRUE(floating.empty()) << i;
  }
}

TEST(DanglingElements, DiagramRecordsFloatingCircuits) {
  List<PseudoComponentRecord> diagram;
  diagram.push_back({"拟电源1", "", {}, {}, 0, 1, 1});
  diagram.push_back({"拟组件2", "-", {}, {}, 0, 2, 1});
  auto nodes = nodes_of({{"拟电源1∧", "拟组件2∨", "L∧"}, {"拟电源1∨", "L∨"}, {"M∧", "X∧", "X∨"}});
  List<FloatingCircuitRecord> floating;
  EXPECT_EQ(drop_dangling(nodes, 4, 0, diagram, 2, floating), 1);
  EXPECT_EQ(texts_of(nodes), (std::vector<Texts>{{"拟电源1∧", "L∧"}, {"拟电源1∨", "L∨"}, {"X∧", "X∨"}}));
  ASSERT_EQ(floating.size(), 2);
  EXPECT_EQ(floating[1], (FloatingCircuitRecord{"拟组件2∨", 2, 1}));
  EXPECT_EQ(floating[2], (FloatingCircuitRecord{"M∧", 1, 1}));
}

// ---- Bridge ---------------------------------------------------------------

// The classic bridge around the source: B X-P, C P-Y, D X-Q, E Q-Y, A P-Q.
std::vector<Texts> classic_bridge() {
  return {{"电源1∧", "B∧", "D∧"}, {"B∨", "A∧", "C∧"}, {"D∨", "A∨", "E∧"}, {"C∨", "E∨", "电源1∨"}};
}

// A bridge whose fifth element would be the source; X and Y meet through
// a two-terminal node, so no other four nodes form a bridge.
std::vector<Texts> source_in_bridge() {
  return {{"F1∨", "B∧", "D∧"}, {"B∨", "A∧", "C∧"}, {"D∨", "A∨", "电源1∧"}, {"C∨", "电源1∨", "F2∧"}, {"F1∧", "F2∨"}};
}

TEST(BridgeReduction, Bridges) {
  const List<ComponentRecord> none;
  auto bridge = [&](NodeList& nodes, int mode, List<PseudoComponentRecord>& groups, int& counter) {
    return reduce_bridge(nodes, mode, 0, none, groups, counter);
  };
  auto with = [](std::vector<Texts> nodes, int at, const std::string& extra) {
    nodes[at].push_back(extra);
    return nodes;
  };
  const ReductionCase cases[] = {
      {classic_bridge(), 1, 1, {{"电源1∧", "拟组件1∧"}, {"拟组件1∨", "电源1∨"}}, {{"B∧", "C∧", "A∧", "D∧", "E∧"}}},
      // The earlier of P's outer elements in names order is B: here C.
      {{{"电源1∧", "C∧", "D∧"}, {"C∨", "A∧", "B∧"}, {"D∨", "A∨", "E∧"}, {"B∨", "E∨", "电源1∨"}},
       1,
       1,
       {{"电源1∧", "拟组件1∧"}, {"拟组件1∨", "电源1∨"}},
       {{"C∧", "B∧", "A∧", "D∧", "E∧"}}},
      // A fourth terminal on an outer or an inner node hides the bridge.
      {with(classic_bridge(), 0, "F∧"), 1, 0, with(classic_bridge(), 0, "F∧"), {}},
      {with(classic_bridge(), 1, "F∧"), 1, 0, with(classic_bridge(), 1, "F∧"), {}},
      // The source itself cannot be one of the five.
      {source_in_bridge(), 1, 0, source_in_bridge(), {}},
      // Mode 4 does not take marked terminals as the outer elements'.
      {{{"拟电源1∧", "B○", "D∧"}, {"B●", "A∧", "C∧"}, {"D∨", "A∨", "E∧"}, {"C∨", "E∨", "拟电源1∨"}},
       4,
       0,
       {{"拟电源1∧", "B○", "D∧"}, {"B●", "A∧", "C∧"}, {"D∨", "A∨", "E∧"}, {"C∨", "E∨", "拟电源1∨"}},
       {}},
      {{{"A∧", "B∧", "C∧"}, {"A∨", "D∧", "E∧"}, {"B∨", "D∨", "X∧"}},
       1,
       0,
       {{"A∧", "B∧", "C∧"}, {"A∨", "D∧", "E∧"}, {"B∨", "D∨", "X∧"}},
       {}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) check_reduction(cases[i], bridge, "bridge case " + std::to_string(i));
}

TEST(BridgeReduction, ResistanceAndDiagramSizes) {
  const auto lab = parts(
      {part("电阻", "B", 1), part("电阻", "C", 2), part("电阻", "A", 3), part("电阻", "D", 4), part("电阻", "E", 5)});
  auto nodes = nodes_of(classic_bridge());
  List<PseudoComponentRecord> groups;
  int counter = 0;
  ASSERT_EQ(reduce_bridge(nodes, 1, 0, lab, groups, counter), 1);
  EXPECT_NEAR(groups[1].resistance, 159.0 / 71, 1e-12);

  std::vector<Texts> diagram_nodes = classic_bridge();
  for (auto& n : diagram_nodes)
    for (auto& t : n)
      if (t.starts_with("电源1")) t = "拟" + t;
  auto d = nodes_of(diagram_nodes);
  List<PseudoComponentRecord> diagram;
  diagram.push_back({"拟电源1", "", {}, {}, 0, 1, 1});
  int diagram_counter = 1;
  ASSERT_EQ(reduce_bridge(d, 4, 0, {}, diagram, diagram_counter), 1);
  EXPECT_EQ(diagram[2].name, "拟组件2");
  EXPECT_EQ(diagram[2].width, 4);
  EXPECT_EQ(diagram[2].height, 3);
}

// The plain search: every ordered 5-tuple of names, A outermost, each
// tested against every three-terminal node. The fast search must take the
// same tuple.
Texts bridge_by_tuples(const NodeList& nodes, const std::string& fixed) {
  if (nodes.size() < 4) return {};
  List<std::string> names;
  collect_component_names(nodes, names);
  std::vector<std::string> n;
  for (const auto& x : names)
    if (x != fixed) n.push_back(x);
  struct Three {
    std::array<std::string, 3> terminal;
    std::array<int, 3> element;  // index into n, -1 for none
    std::array<std::string, 3> suffix;
  };
  std::vector<Three> three;
  for (const auto& node : nodes) {
    if (node.terminals.size() != 3) continue;
    Three t;
    for (int k = 0; k < 3; ++k) {
      t.terminal[k] = node.terminals[k + 1];
      const auto it = std::find(n.begin(), n.end(), strip_terminal_suffix(t.terminal[k]));
      t.element[k] = it == n.end() ? -1 : static_cast<int>(it - n.begin());
      t.suffix[k] = t.terminal[k].substr(t.terminal[k].size() - 2);
    }
    three.push_back(t);
  }
  const int count = static_cast<int>(n.size());
  for (int a = 0; a < count; ++a)
    for (int b = 0; b < count; ++b)
      for (int c = 0; c < count; ++c)
        for (int d = 0; d < count; ++d)
          for (int e = 0; e < count; ++e) {
            if (std::set<int>{a, b, c, d, e}.size() != 5) continue;
            std::string k, l, m, h;
            bool p = false, q = false, bd = false, ce = false;
            for (const auto& node : three) {
              bool up = false, down = false;
              std::string tb, tc, td, te;
              for (int x = 0; x < 3; ++x) {
                const int el = node.element[x];
                if (el == a && node.suffix[x] == "∧") up = true;
                if (el == a && node.suffix[x] == "∨") down = true;
                if (el == b) tb = node.terminal[x];
                if (el == c) tc = node.terminal[x];
                if (el == d) td = node.terminal[x];
                if (el == e) te = node.terminal[x];
              }
              if (up && !tb.empty() && !tc.empty()) p = true, k = tb, l = tc;
              if (down && !td.empty() && !te.empty()) q = true, m = td, h = te;
              if (!tb.empty() && !td.empty()) bd = true;
              if (!tc.empty() && !te.empty()) ce = true;
            }
            if (p && q && bd && ce) return {opposite_terminal(k), l, n[a] + "∧", opposite_terminal(m), h};
          }
  return {};
}

TEST(BridgeReduction, FindsTheSameBridgeAsTheTupleSearch) {
  // Four or six nodes whose element ends are paired at random, half of the
  // time along the six edges of four fully joined nodes (a bridge around
  // whichever edge is the source), now and then with one element more.
  std::mt19937 random(11);
  int bridges = 0;
  for (int round = 0; round < 120; ++round) {
    const bool full = round % 2 == 0;
    const int node_count = full || random() % 3 ? 4 : 6;
    std::vector<int> ends;
    if (full) {
      for (int x = 0; x < 4; ++x)
        for (int y = x + 1; y < 4; ++y) ends.push_back(x), ends.push_back(y);
    } else {
      for (int i = 0; i < node_count; ++i)
        for (int k = 0; k < 3; ++k) ends.push_back(i);
      std::shuffle(ends.begin(), ends.end(), random);
    }
    if (random() % 4 == 0) ends.push_back(random() % node_count), ends.push_back(random() % node_count);
    std::vector<std::pair<int, int>> edges;
    for (size_t e = 0; e + 1 < ends.size(); e += 2)
      edges.emplace_back(random() % 2 ? std::pair{ends[e], ends[e + 1]} : std::pair{ends[e + 1], ends[e]});
    std::shuffle(edges.begin(), edges.end(), random);
    std::vector<Texts> raw(node_count);
    for (size_t e = 0; e < edges.size(); ++e) {
      const std::string name = e == 0 ? std::string("电源1") : std::string(1, static_cast<char>('A' + e));
      raw[edges[e].first].push_back(name + "∧");
      raw[edges[e].second].push_back(name + "∨");
    }
    for (auto& node : raw) std::shuffle(node.begin(), node.end(), random);
    auto nodes = nodes_of(raw);
    const Texts expected = bridge_by_tuples(nodes, "电源1");
    List<PseudoComponentRecord> groups;
    int counter = 0;
    reduce_bridge(nodes, 1, 0, {}, groups, counter);
    const Texts found = groups.empty() ? Texts{} : texts_of(groups[1].members);
    ASSERT_EQ(found, expected) << "round " << round;
    bridges += !expected.empty();
  }
  EXPECT_GT(bridges, 30);  // the rounds do exercise bridges
}


// ---- Indexed series, parallel and bridge steps against the plain search --

namespace plain {

// The series step as a whole-list search per chain: the first node that can
// seed, then one pass over the rest in list order.
int reduce_series(NodeList& nodes, int mode, List<PseudoComponentRecord>& groups, int& counter) {
  auto reducible = [&](std::string_view t) { return is_reducible(t, mode, 0) == 1; };
  auto skipped = [&](const NodeRecord& n) {
    return (mode == diagram_mode && node_has_marker(n)) || n.terminals.size() != 2;
  };
  int built = 0;
  while (true) {
    int seed = 0;
    for (int i = 1; i <= nodes.size() && seed == 0; ++i) {
      const auto& n = nodes[i];
      if (!skipped(n) && strip_terminal_suffix(n.terminals[1]) != strip_terminal_suffix(n.terminals[2]) &&
          reducible(n.terminals[1]) && reducible(n.terminals[2]))
        seed = i;
    }
    if (seed == 0) return built;
    const std::string t1 = nodes[seed].terminals[1], t2 = nodes[seed].terminals[2];
    std::deque<std::string> chain{opposite_terminal(t1), t2};
    nodes.remove(seed);
    NodeList rest;
    for (auto& n : nodes) {
      if (skipped(n)) {
        rest.push_back(n);
        continue;
      }
      const std::string a = n.terminals[1], b = n.terminals[2];
      if (chain.front() == a && reducible(b))
        chain.push_front(opposite_terminal(b));
      else if (chain.front() == b && reducible(a))
        chain.push_front(opposite_terminal(a));
      else if (opposite_terminal(chain.back()) == a && reducible(b))
        chain.push_back(b);
      else if (opposite_terminal(chain.back()) == b && reducible(a))
        chain.push_back(a);
      else
        rest.push_back(n);
    }
    PseudoComponentRecord g;
    for (const auto& m : chain) g.members.push_back(m);
    g.name = "拟组件" + std::to_string(++counter);
    g.topology = "-";
    const std::string up_end = g.members[1], down_end = opposite_terminal(g.members.back());
    for (auto& n : rest) replace_node_labels(n, up_end, g.name + "∧", down_end, g.name + "∨");
    groups.push_back(g);
    nodes = rest;
    built = 1;
  }
}

// The parallel step as the search over every pair of nodes, started again
// from the first node after each group.
int reduce_parallel(NodeList& nodes, int mode, List<PseudoComponentRecord>& groups, int& counter) {
  int built = 0;
  while (true) {
    std::vector<std::pair<std::string, std::string>> pairs;
    int gi = 0, gj = 0;
    for (int i = 1; i <= nodes.size() && gi == 0; ++i)
      for (int j = i + 1; j <= nodes.size() && gi == 0; ++j) {
        if (nodes[i].terminals.size() <= 2 || nodes[j].terminals.size() <= 2) continue;
        pairs.clear();
        for (const auto& a : nodes[i].terminals)
          for (const auto& b : nodes[j].terminals)
            if (!a.empty() && !has_marker(a) && !b.empty() && !has_marker(b) && opposite_terminal(a) == b &&
                is_reducible(a, mode, 0) == 1)
              pairs.emplace_back(a, b);
        if (pairs.size() >= 2) gi = i, gj = j;
      }
    if (gi == 0) return built;
    PseudoComponentRecord g;
    g.name = "拟组件" + std::to_string(++counter);
    g.topology = "|";
    std::deque<std::string> members;
    for (size_t p = 0; p < pairs.size(); ++p) {
      members.push_front(pairs[p].first);
      replace_node_labels(nodes[gi], pairs[p].first, p == 0 ? g.name + "∧" : "");
      replace_node_labels(nodes[gj], pairs[p].second, p == 0 ? g.name + "∨" : "");
    }
    for (const auto& m : members) g.members.push_back(m);
    groups.push_back(g);
    built = 1;
  }
}

// The bridge step as the whole-list search: every structure built again
// from the list after each bridge, the least tuple taken over every pair of
// three-terminal nodes, and the renames made on every node.
int reduce_bridge(NodeList& nodes, int mode, const List<ComponentRecord>& components,
                  List<PseudoComponentRecord>& pseudo_components, int& pseudo_counter) {
  const std::string_view fixed = fixed_element(mode);
  int built = 0;
  while (nodes.size() >= 4) {
    List<std::string> names;
    collect_component_names(nodes, names);
    std::map<std::string, int> position;
    for (int i = 1; i <= names.size(); ++i)
      if (fixed.empty() || names[i] != fixed) position.emplace(names[i], i);
    auto counted = [&](const std::string& t) {
      if (mode == diagram_mode && has_marker(t)) return 0;
      const auto it = position.find(strip_terminal_suffix(t));
      return it == position.end() ? 0 : it->second;
    };
    std::vector<int> three;
    std::map<std::string, std::vector<int>> three_holding;
    std::set<std::pair<int, int>> together;
    for (int i = 1; i <= nodes.size(); ++i) {
      if (nodes[i].terminals.size() != 3) continue;
      three.push_back(i);
      std::array<int, 3> e{};
      for (int k = 0; k < 3; ++k) {
        three_holding[nodes[i].terminals[k + 1]].push_back(i);
        e[k] = counted(nodes[i].terminals[k + 1]);
      }
      for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
          if (e[x] && e[y] && e[x] != e[y]) together.emplace(e[x], e[y]);
    }
    bool found = false;
    std::array<int, 5> best{};
    std::string best_a, best_k, best_l, best_m, best_h;
    for (int p : three)
      for (int ka = 1; ka <= 3; ++ka) {
        const std::string& a_up = nodes[p].terminals[ka];
        if (terminal_suffix(a_up) != "∧" || a_up.size() <= 2) continue;
        const std::string a = strip_terminal_suffix(a_up);
        if (position.count(a) == 0 || three_holding.count(a + "∨") == 0) continue;
        const std::string& x1 = nodes[p].terminals[ka == 1 ? 2 : 1];
        const std::string& x2 = nodes[p].terminals[ka == 3 ? 2 : 3];
        for (int q : three_holding[a + "∨"]) {
          std::vector<std::string> qd;
          bool skipped_a = false;
          for (const auto& t : nodes[q].terminals) {
            if (!skipped_a && t == a + "∨")
              skipped_a = true;
            else
              qd.push_back(t);
          }
          for (int swap_bc = 0; swap_bc < 2; ++swap_bc)
            for (int swap_de = 0; swap_de < 2; ++swap_de) {
              const std::string& k = swap_bc ? x2 : x1;
              const std::string& l = swap_bc ? x1 : x2;
              const std::string& m = swap_de ? qd[1] : qd[0];
              const std::string& h = swap_de ? qd[0] : qd[1];
              const std::array<int, 5> order{position[a], counted(k), counted(l), counted(m), counted(h)};
              if (std::set<int>(order.begin(), order.end()).size() != 5 || order[1] * order[2] * order[3] * order[4] == 0)
                continue;
              if (!together.count({order[1], order[3]}) || !together.count({order[2], order[4]})) continue;
              if (found && !(order < best)) continue;
              found = true;
              best = order;
              best_a = a, best_k = k, best_l = l, best_m = m, best_h = h;
            }
        }
      }
    if (!found) break;
    PseudoComponentRecord group;
    group.name = "拟组件" + std::to_string(++pseudo_counter);
    group.topology = "#";
    make_text_list(group.members, opposite_terminal(best_k), best_l, best_a + "∧", opposite_terminal(best_m),
                   best_h);
    if (mode == source_mode || mode == probe_mode)
      group.resistance = equivalent_resistance(components, pseudo_components, group.members, "#");
    if (mode == diagram_mode) {
      auto w = [&](int x) { return pseudo_width(names[best[x]], pseudo_components); };
      auto h = [&](int x) { return pseudo_height(names[best[x]], pseudo_components); };
      group.width = max_with_tolerance(w(1), w(3)) + w(0) + max_with_tolerance(w(2), w(4)) + 1;
      const double top = max_with_tolerance(h(1), h(2)), bottom = max_with_tolerance(h(3), h(4));
      group.height = !exceeds(h(0) + 1, (top + bottom) / 2) ? top + bottom : top / 2 + h(0) + bottom / 2 + 1;
    }
    const std::string up = group.name + "∧", down = group.name + "∨";
    pseudo_components.push_back(group);
    for (auto& node : nodes) {
      replace_node_labels(node, opposite_terminal(best_k), up, opposite_terminal(best_l), down, best_k, "", best_l,
                          "", best_a + "∧", "");
      replace_node_labels(node, best_m, "", best_h, "", opposite_terminal(best_m), "", opposite_terminal(best_h),
                          "", best_a + "∨", "");
    }
    drop_empty_nodes(nodes);
    built = 1;
  }
  return built;
}

}  // namespace plain

// Random node lists of the kinds that trip an index: labels held by two
// nodes, marked labels, the fixed element, chains
// rings, listed out of order, big nodes sharing many elements with several others.
NodeList random_node_list(std::mt19937& random) {
  const int node_count = 2 + random() % 9;
  const int elements = 1 + random() % 24;
  std::vector<Texts> raw(node_count);
  auto some_node = [&] { return static_cast<int>(random() % node_count); };
  for (int e = 0; e < elements; ++e) {
    const int roll = random() % 20;
    // The fixed elements of the modes once each, as the first two.
    const std::string name = e == 0 && roll < 10 ? "拟电源1" : e == 1 && roll < 10 ? "电源1" : "R" + std::to_string(e);
    if (roll == 12) {  // a marked three-terminal element
      for (const char* m : {"○", "◎", "●"}) raw[some_node()].push_back(name + m);
      continue;
    }
    const int up = some_node(), down = random() % 3 == 0 ? (up + 1) % node_count : some_node();
    raw[up].push_back(name + "∧");
    raw[down].push_back(name + "∨");
    // Held by a second node as well (never twice by one node: the builder
    // takes such repeats out, and a parallel group would then be found
    // again and again).
    if (random() % 15 == 0) raw[(up + 1 + random() % (node_count - 1)) % node_count].push_back(name + "∧");
  }
  if (random() % 3 == 0) {  // a ring of elements through nodes of two terminals each
    const int ring = 2 + random() % 6;
    const size_t at = raw.size();
    raw.resize(at + ring);
    for (int k = 0; k < ring; ++k) {
      const std::string name = "L" + std::to_string(k);
      const bool turned = random() % 2;
      raw[at + k].push_back(name + (turned ? "∨" : "∧"));
      raw[at + (k + 1) % ring].push_back(name + (turned ? "∧" : "∨"));
    }
  }
  for (auto& node : raw) std::shuffle(node.begin(), node.end(), random);
  std::shuffle(raw.begin(), raw.end(), random);
  std::erase_if(raw, [](const Texts& t) { return t.empty(); });
  return nodes_of(raw);
}

TEST(IndexedSteps, SeriesAndParallelAsThePlainSearch) {
  std::mt19937 random(5);
  int series_groups = 0, parallel_groups = 0;
  for (int round = 0; round < 3000; ++round) {
    const NodeList start = random_node_list(random);
    for (int mode : {source_mode, ammeter_mode, diagram_mode}) {
      for (int step = 0; step < 2; ++step) {
        NodeList expected = start, found = start;
        List<PseudoComponentRecord> expected_groups, found_groups;
        int expected_counter = 3, found_counter = 3;
        const int want = step == 0 ? plain::reduce_series(expected, mode, expected_groups, expected_counter)
                                   : plain::reduce_parallel(expected, mode, expected_groups, expected_counter);
        const int got = step == 0 ? reduce_series(found, mode, 0, {}, found_groups, found_counter)
                                  : reduce_parallel(found, mode, 0, {}, found_groups, found_counter);
        const std::string what = "round " + std::to_string(round) + " mode " + std::to_string(mode) +
                                 (step == 0 ? " series" : " parallel");
        ASSERT_EQ(got, want) << what;
        ASSERT_EQ(texts_of(found), texts_of(expected)) << what;
        ASSERT_EQ(found_counter, expected_counter) << what;
        ASSERT_EQ(found_groups.size(), expected_groups.size()) << what;
        for (int k = 1; k <= found_groups.size(); ++k) {
          EXPECT_EQ(found_groups[k].name, expected_groups[k].name) << what;
          EXPECT_EQ(texts_of(found_groups[k].members), texts_of(expected_groups[k].members)) << what;
        }
        (step == 0 ? series_groups : parallel_groups) += found_groups.size();
      }
    }
  }
  // The rounds do build many groups of both kinds.
  EXPECT_GT(series_groups, 2000);
  EXPECT_GT(parallel_groups, 2000);
}


// Node lists built around Wheatstone bridges, alone or in chains where one
// more element follows each bridge (so every corner is a junction of three),
// with what can mislead a search kept across firings: elements added between
// any two nodes (a fourth terminal hides a bridge, or a second one shares its
// nodes), the fixed elements of the modes, marked labels, labels held twice,
// labels with no end mark, names a new group takes, empty nodes, and lists in
// shuffled order.
NodeList random_bridge_list(std::mt19937& random) {
  std::vector<Texts> raw;
  auto point = [&] {
    raw.emplace_back();
    return static_cast<int>(raw.size()) - 1;
  };
  std::vector<std::string> names;
  for (int k = 1; k <= 60; ++k) names.push_back("R" + std::to_string(k));
  names.insert(names.end(), {"电源1", "多用表1", "拟电源1", "拟组件5", "拟组件6"});
  std::shuffle(names.begin(), names.end(), random);
  size_t used = 0;
  auto element = [&](int from, int to) {
    const std::string& name = names[used++ % names.size()];
    raw[from].push_back(name + "∧");
    raw[to].push_back(name + "∨");
  };
  const int chains = 1 + random() % 3;
  for (int c = 0; c < chains; ++c) {
    const int start = raw.empty() || random() % 3 ? point() : static_cast<int>(random() % raw.size());
    int x = start;
    const int bridges = random() % 6;
    for (int b = 0; b < bridges; ++b) {
      const int p = point(), q = point(), out = point();
      for (const auto& [from, to] : {std::pair{x, p}, {p, out}, {p, q}, {x, q}, {q, out}})
        random() % 2 ? element(from, to) : element(to, from);
      x = point();
      element(out, x);
    }
    if (random() % 2) element(x, start);
  }
  const int extra = random() % 6;
  for (int e = 0; e < extra; ++e) element(random() % raw.size(), random() % raw.size());
  auto some_label = [&]() -> std::string* {
    std::vector<std::string*> all;
    for (auto& node : raw)
      for (auto& t : node) all.push_back(&t);
    return all.empty() ? nullptr : all[random() % all.size()];
  };
  const int oddities = random() % 4;
  for (int o = 0; o < oddities; ++o) {
    std::string* t = some_label();
    if (t == nullptr) break;
    switch (random() % 5) {
      case 0:  // marked
        *t = strip_terminal_suffix(*t) + (random() % 2 ? "○" : "●");
        break;
      case 1:  // held by a second node, or twice by its own
        raw[random() % raw.size()].push_back(*t);
        break;
      case 2:  // no end mark
        *t = random() % 2 ? strip_terminal_suffix(*t) : std::string(no_terminal);
        break;
      case 3:
        raw.emplace_back();
        break;
      default:
        raw[random() % raw.size()].push_back("X" + std::to_string(random() % 3) + (random() % 2 ? "∧" : "∨"));
    }
  }
  if (random() % 2) {
    for (auto& node : raw) std::shuffle(node.begin(), node.end(), random);
    std::shuffle(raw.begin(), raw.end(), random);
  }
  return nodes_of(raw);
}

TEST(IndexedSteps, BridgeAsThePlainSearch) {
  List<ComponentRecord> lab;
  for (int k = 1; k <= 60; ++k) lab.push_back(part("电阻", "R" + std::to_string(k), k));
  std::mt19937 random(7);
  int groups = 0, repeated = 0;
  for (int round = 0; round < 4000; ++round) {
    const NodeList start = round % 4 == 3 ? random_node_list(random) : random_bridge_list(random);
    for (int mode : {source_mode, probe_mode, ammeter_mode, diagram_mode}) {
      NodeList expected = start, found = start;
      List<PseudoComponentRecord> expected_groups, found_groups;
      // Widths and heights from earlier records in the diagram.
      for (auto* list : {&expected_groups, &found_groups})
        for (int k = 1; k <= 3; ++k) list->push_back({"拟组件" + std::to_string(k), "", {}, {}, 0, k + 0.5, 4.0 - k});
      int expected_counter = 3, found_counter = 3;
      const int want = plain::reduce_bridge(expected, mode, lab, expected_groups, expected_counter);
      const int got = reduce_bridge(found, mode, 0, lab, found_groups, found_counter);
      const std::string what = "round " + std::to_string(round) + " mode " + std::to_string(mode);
      ASSERT_EQ(got, want) << what;
      ASSERT_EQ(texts_of(found), texts_of(expected)) << what;
      ASSERT_EQ(found_counter, expected_counter) << what;
      ASSERT_EQ(found_groups.size(), expected_groups.size()) << what;
      for (int k = 1; k <= found_groups.size(); ++k) {
        const auto &f = found_groups[k], &e = expected_groups[k];
        ASSERT_EQ(f.name, e.name) << what;
        ASSERT_EQ(f.topology, e.topology) << what;
        ASSERT_EQ(texts_of(f.members), texts_of(e.members)) << what;
        ASSERT_EQ(f.width, e.width) << what;
        ASSERT_EQ(f.height, e.height) << what;
        ASSERT_TRUE(f.resistance == e.resistance || (f.resistance != f.resistance && e.resistance != e.resistance))
            << what;
      }
      groups += found_counter - 3;
      repeated += found_counter - 3 > 1;
    }
  }
  // Many bridges, and many calls that take several in a row.
  EXPECT_GT(groups, 10000);
  EXPECT_GT(repeated, 3000);
}

}  // namespace
}  // namespace ohm
