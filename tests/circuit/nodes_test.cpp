/*
 * Tests how terminal labels become nodes: groups that share a terminal are fused, wires with two
 * ends add groups, and each component adds contact groups that build_nodes sorts into an ammeter
 * list and a solve list. merge_nodes is compared with a plain rescanning loop, and
 * replace_node_labels with a freshly built list, on seeded random inputs. The rest checks the
 * label helpers: opposite terminals, markers, text lists, pseudo sizes, name collection and
 * dropping empty nodes.
 */
#include "circuit/nodes.h"

#include <gtest/gtest.h>

#include <random>

#include "circuit_fixtures.h"

namespace ohm {
namespace {

using namespace ohm::testing;

// The plain fusion loop: rescan all pairs after each fusion. The fast merge
// must give the same nodes in the same order.
void merge_by_rescanning(NodeList& nodes) {
  // Indices run from 1 to size. After each fusion the scan starts again at the first pair, so node
  // i absorbs node j in the order the fast merge must copy.
  bool again = true;
  while (again) {
    again = false;
    for (int i = 1; i <= nodes.size() && !again; ++i)
      for (int j = i + 1; j <= nodes.size() && !again; ++j) {
        const auto& ti = nodes[i].terminals.items;
        const auto& tj = nodes[j].terminals.items;
        // marked flags the terminals of j that i already holds, so they are not added twice. For
        // example, i={A,B} and j={B,C} give marked={true,false}, added={C}, and i becomes {A,B,C}.
        std::vector<bool> marked(tj.size());
        bool any = false;
        for (size_t k = 0; k < tj.size(); ++k)
          for (const auto& t : ti)
            if (t == tj[k]) marked[k] = any = true;
        // A pair with no shared terminal stays apart.
        if (!any) continue;
        std::vector<std::string> added;
        for (size_t k = 0; k < tj.size(); ++k)
          if (!marked[k]) added.push_back(tj[k]);
        // The lower node survives, and the new terminals follow its own in j's order.
        for (auto& t : added) nodes[i].terminals.push_back(t);
        // Removing j shifts the later nodes. again=true ends both loops before any stale index is
        // used.
        nodes.remove(j);
        again = true;
      }
  }
}

TEST(NodeBuilding, MergeNodes) {
  struct Case {
    std::vector<Texts> in, out;
  };
  // The fourth case traces as follows: nodes 1 and 3 share Y, giving {X,Y,Z}. The former node 4,
  // now third, shares X, which adds B. Then {A,B} shares B, which adds A.
  const Case cases[] = {
      {{{"A", "B"}, {"C", "D"}, {"B", "C"}}, {{"A", "B", "C", "D"}}},
      // Three wires from one terminal: it is held once.
      {{{"T", "A"}, {"T", "B"}, {"T", "C"}}, {{"T", "A", "B", "C"}}},
      {{{"A", "B"}, {"C", "D"}}, {{"A", "B"}, {"C", "D"}}},
      // The lowest node survives; a later node joins through an absorbed one.
      {{{"X", "Y"}, {"A", "B"}, {"Y", "Z"}, {"B", "X"}}, {{"X", "Y", "Z", "B", "A"}}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    auto nodes = nodes_of(c.in);
    merge_nodes(nodes);
    EXPECT_EQ(texts_of(nodes), c.out);
  }
}

// The fixed seed makes failures repeat. Between 2 and 26 labels across up to 29 nodes force long
// chains of fusions, and a node may repeat a label within itself.
TEST(NodeBuilding, MergeMatchesTheRescanningLoop) {
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    const int labels = 2 + random() % 25;
    const int count = random() % 30;
    NodeList nodes;
    for (int i = 0; i < count; ++i) {
      Texts node;
      const int size = 1 + random() % 4;
      for (int k = 0; k < size; ++k) node.push_back(std::to_string(random() % labels) + "t");
      nodes.push_back(node_of(node));
    }
    // The copy is taken before merging, so both merges start from the same list.
    auto expected = nodes;
    merge_by_rescanning(expected);
    merge_nodes(nodes);
    ASSERT_EQ(texts_of(nodes), texts_of(expected)) << "round " << round;
  }
}

// Only a wire with both ends non-empty makes a node, and it is appended after the nodes already in
// the list.
TEST(NodeBuilding, WiresMakeNodesOnlyWithBothEnds) {
  NodeList nodes = nodes_of({{"X", "Y"}});
  nodes_from_wires(wires({{"电阻1∧", "电灯1∨"}, {"电阻1∨", ""}, {"", "电灯1∧"}}), nodes);
  EXPECT_EQ(texts_of(nodes), (std::vector<Texts>{{"X", "Y"}, {"电阻1∧", "电灯1∨"}}));
}

TEST(NodeBuilding, ContactGroupsOfOneComponent) {
  struct Case {
    ComponentRecord component;
    std::vector<Texts> nodes;
  };
  // Sets the name after part() builds the record, for the case whose name is passed empty.
  auto named = [](ComponentRecord c, const char* name) {
    c.name = name;
    return c;
  };
  // Each part gives the kind, the name, the resistance and the state. The expected groups are what
  // build_nodes puts in the solve list, and {} means no group.
  const Case cases[] = {
      {part("变阻器", "变阻器1", 50, 0), {{"变阻器1左∧", "变阻器1左∨", "变阻器1右∧"}}},
      {part("变阻器", "变阻器1", 50, 100), {{"变阻器1左∨", "变阻器1右∧", "变阻器1右∨"}}},
      {part("变阻器", "变阻器1", 50, 37), {{"变阻器1左∨", "变阻器1右∧"}}},
      // Beyond the ends (a file): no slider contact, and the half whose
      // resistance comes out negative is a contact.
      {part("变阻器", "变阻器1", 50, 150), {{"变阻器1右∧", "变阻器1右∨"}}},
      {part("双掷", "双掷开关1", 0, 1), {{"双掷开关1左∧", "双掷开关1左∨", "双掷开关1右∧"}}},
      {part("双掷", "双掷开关1", 0, 3), {{"双掷开关1左∨", "双掷开关1右∧", "双掷开关1右∨"}}},
      {part("双掷", "双掷开关1", 0, 2), {{"双掷开关1左∨", "双掷开关1右∧"}}},
      {part("开关", "开关1", 0, 1), {{"开关1∨", "开关1∧"}}},
      {part("开关", "开关1", 0, 0), {}},
      {part("电灯", "电灯1", 10, -1), {{"电灯1∨", "电灯1∧"}}},
      {part("电阻", "电阻1", 5, -1), {{"电阻1∨", "电阻1∧"}}},
      {part("电阻", "电阻1", 5, 0), {}},
      {part("电阻箱", "电阻箱1", 0), {{"电阻箱1∨", "电阻箱1∧"}}},
      {part("电阻测试", "电阻测试1", 0), {{"电阻测试1∨", "电阻测试1∧"}}},
      {part("流表双", "理想电流表1"), {{"理想电流表1∨", "理想电流表1∧"}}},
      {part("流计单", "理想电流计1"), {{"理想电流计1∨", "理想电流计1∧"}}},
      {part("多用表", "多用表1", 90, 18), {{"多用表1∨", "多用表1∧"}}},
      {part("多用表", "多用表1", 0, 5), {}},
      {part("二极管", "二极管1", 0, 1), {{"二极管1∨", "二极管1∧"}}},
      {part("二极管", "二极管1", 0, 0), {}},
      // Elements without resistance (only a file holds one) are contacts.
      {part("电阻", "电阻1", 0), {{"电阻1∨", "电阻1∧"}}},
      {part("电铃", "电铃1", 1e-8), {{"电铃1∨", "电铃1∧"}}},
      {part("电灯", "电灯1", -3), {{"电灯1∨", "电灯1∧"}}},
      {named(part("流表单", ""), "电流表1"), {{"电流表1∨", "电流表1∧"}}},
      {part("变阻器", "变阻器1", 0, 37), {{"变阻器1左∨", "变阻器1右∧", "变阻器1左∧", "变阻器1右∨"}}},
      // ...but not where they are open anyway.
      {part("电阻", "电阻1", 0, 1), {}},
      {part("电灯", "电灯1", 0, 7), {}},
      {part("压表双", "理想电压表1"), {}},
      {part("电阻", "电阻1", 2e-7), {}},
      {part("接线柱", "接线柱1"), {}},
  };
  // Fresh lists for each case keep the groups of earlier cases out.
  for (const auto& c : cases) {
    NodeList ammeter, solve;
    build_nodes(parts({c.component}), {}, 0, ammeter, solve);
    EXPECT_EQ(texts_of(solve), c.nodes) << c.component.name << " state " << c.component.state;
    EXPECT_TRUE(ammeter.empty());
  }
}

TEST(NodeBuilding, AmmeterListKeepsIdealMetersApart) {
  const auto lab =
      parts({part("流表双", "理想电流表1"), part("开关", "开关1", 0, 1), part("多用表", "多用表1", 90, 17)});
  const auto lab_wires = wires({{"理想电流表1∧", "开关1∨"}});
  NodeList ammeter, solve;
  build_nodes(lab, lab_wires, 1, ammeter, solve);
  EXPECT_EQ(texts_of(solve),
            (std::vector<Texts>{{"理想电流表1∧", "开关1∨", "理想电流表1∨", "开关1∧"}, {"多用表1∨", "多用表1∧"}}));
  // The ammeter node lacks the meter's own "∨" terminal and the multimeter group, which the solve
  // list holds.
  EXPECT_EQ(texts_of(ammeter), (std::vector<Texts>{{"理想电流表1∧", "开关1∨", "开关1∧"}}));
}

TEST(NodeBuilding, WireFromATerminalToItselfLeavesItOnce) {
  const auto lab = parts({part("电阻", "电阻1", 5)});
  NodeList ammeter, solve;
  // A wire from a terminal to itself still makes a node holding that terminal once, even for a
  // component that is not in the lab.
  build_nodes(lab, wires({{"电阻1∧", "电阻1∧"}, {"电阻1∧", "电灯1∨"}, {"电灯1∧", "电灯1∧"}}), 1, ammeter, solve);
  EXPECT_EQ(texts_of(solve), (std::vector<Texts>{{"电阻1∧", "电灯1∨"}, {"电灯1∧"}}));
  EXPECT_EQ(texts_of(ammeter), texts_of(solve));
}

// Only a wire whose far end is non-empty counts. The "∧" pole's sole wire ends empty, so it reads
// 0.
TEST(NodeBuilding, PoleWiredNeedsAFarEnd) {
  const auto lab_wires = wires({{"电源1∧", ""}, {"开关1∧", "电源1∨"}});
  EXPECT_EQ(pole_wired(lab_wires, "电源1∧"), 0);
  EXPECT_EQ(pole_wired(lab_wires, "电源1∨"), 1);
}

// ---- Node and pseudo-component routines ----------------------------------

TEST(NodeRoutines, ReplaceNodeLabels) {
  struct Case {
    Texts pairs;  // old1, new1, old2, new2, ...
    Texts out;
  };
  // An empty new text drops the label, as in the first case.
  const Case cases[] = {
      {{"t2", ""}, {"t1", "t3"}},
      {{"t2", "T", "t3", ""}, {"t1", "T"}},
      {{"t2", "A", "t2", "B"}, {"t1", "A", "t3"}},  // only the first pair of two equal olds applies
      {{"t1", "t3"}, {"t3", "t2", "t3"}},           // nothing is de-duplicated
      {{"", "X", "t3", "Y"}, {"t1", "t2", "Y"}},    // an empty old1 matches nothing
      {{"zz", "", "", "Q", "", "", "", "", "t1", "R"}, {"R", "t2", "t3"}},
  };
  for (const auto& c : cases) {
    auto node = node_of({"t1", "t2", "t3"});
    Texts p = c.pairs;
    // Padding to ten fills the missing pairs with empty texts. Empty olds after the first match
    // nothing, so the padded pairs do nothing.
    p.resize(10);
    replace_node_labels(node, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9]);
    EXPECT_EQ(texts_of(node.terminals), c.out);
  }
}

// Rewriting in place must give what building a fresh list gives, whatever
// mix of kept, renamed and dropped labels the node holds and in whichever
// order: runs of drops, a rename landing where a dropped label stood, labels
// repeated, an empty label (which only old1 can match), texts longer than a
// string keeps inline.
TEST(NodeRoutines, ReplaceNodeLabelsAsAFreshList) {
  // The alphabet holds an empty label, two terminal labels and one text too long to be kept
  // inline.
  const Texts alphabet = {"", "a", "b", "c", "电阻1∧", "电阻1∨", "a long label that lives on the heap"};
  std::mt19937 random(3);
  for (int round = 0; round < 5000; ++round) {
    Texts start(random() % 7);
    for (auto& t : start) t = alphabet[random() % alphabet.size()];
    Texts p(10);
    // A third of the pair slots are empty, so disabled pairs and dropped labels both come up
    // often.
    for (auto& t : p) t = random() % 3 == 0 ? "" : alphabet[random() % alphabet.size()];
    Texts expected;
    for (const auto& t : start) {
      // This is the fresh-list oracle. old1 matches even when empty, later olds only when
      // non-empty, and the first match wins. For example, start {a,b} with pairs (a,"") and (b,c)
      // gives {c}.
      int match = t == p[0] ? 0 : -1;
      for (int k = 1; k < 5 && match < 0; ++k)
        if (!p[2 * k].empty() && t == p[2 * k]) match = k;
      if (match < 0)
        expected.push_back(t);
      else if (!p[2 * match + 1].empty())
        expected.push_back(p[2 * match + 1]);
    }
    auto node = node_of(start);
    replace_node_labels(node, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9]);
    ASSERT_EQ(texts_of(node.terminals), expected) << round;
  }
}

// A trailing "∧" and a trailing "∨" swap. Any other ending yields "※§※". Endings ○, ◎ and ● count
// as markers.
TEST(NodeRoutines, OppositeTerminalAndMarkers) {
  struct Case {
    std::string label, opposite;
    int marker;
  };
  const Case cases[] = {
      {"电阻1∧", "电阻1∨", 0},     {"电阻1∨", "电阻1∧", 0}, {"变阻器1左∨", "变阻器1左∧", 0},
      {"拟组件3∧", "拟组件3∨", 0}, {"变阻器1○", "※§※", 1},  {"双掷开关1◎", "※§※", 1},
      {"拟组件2●", "※§※", 1},      {"电阻1", "※§※", 0},     {"", "※§※", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(opposite_terminal(c.label), c.opposite) << c.label;
    EXPECT_EQ(has_marker(c.label), c.marker) << c.label;
  }
  // A node has a marker when any one of its terminals does.
  EXPECT_EQ(node_has_marker(node_of({"电阻1∧", "变阻器1●"})), 1);
  EXPECT_EQ(node_has_marker(node_of({"电阻1∧", "电灯1∨"})), 0);
}

TEST(NodeRoutines, MakeTextListStopsAtTheFirstEmptyText) {
  List<std::string> list = text_list({"old"});
  // The old content is replaced, and the list stops at the first empty argument.
  make_text_list(list, "a", "b", "", "d");
  EXPECT_EQ(texts_of(list), (Texts{"a", "b"}));
  make_text_list(list, "");
  EXPECT_TRUE(list.empty());
  // All seven arguments are kept when none is empty.
  make_text_list(list, "1", "2", "3", "4", "5", "6", "7");
  EXPECT_EQ(list.size(), 7);
}

TEST(NodeRoutines, PseudoSizesAndTolerantMaximum) {
  List<PseudoComponentRecord> groups;
  for (int n = 1; n <= 3; ++n) {
    PseudoComponentRecord g;
    g.name = n == 1 ? "拟电源1" : "拟组件" + std::to_string(n);
    g.width = n * 10;
    g.height = n * 100;
    groups.push_back(g);
  }
  // Sizes are found by the name under the terminal mark, so "拟组件3∨" and "拟组件2◎" find groups 3 and
  // 2. Names outside the list give 1.0.
  EXPECT_EQ(pseudo_width("拟电源1", groups), 10);
  EXPECT_EQ(pseudo_height("拟组件3∨", groups), 300);
  EXPECT_EQ(pseudo_width("拟组件2◎", groups), 20);
  EXPECT_EQ(pseudo_width("电灯1", groups), 1.0);
  EXPECT_EQ(pseudo_height("变阻器1左", groups), 1.0);

  // A second value above the first by only 5e-8 leaves the first value. A real difference wins in
  // either order.
  EXPECT_EQ(max_with_tolerance(1.0, 1.00000005), 1.0);
  EXPECT_EQ(max_with_tolerance(1.0, 1.2), 1.2);
  EXPECT_EQ(max_with_tolerance(1.2, 1.0), 1.2);
}

TEST(NodeRoutines, CollectNamesListContainsAndDropEmptyNodes) {
  List<std::string> names = text_list({"stale"});
  // The stale entry is replaced. Names are the labels without "∧" or "∨", each kept once in
  // first-seen order. A bare "∧" gives no name.
  collect_component_names(
      nodes_of({{"电阻1∧", "电灯1∨"}, {"电阻1∨", "变阻器1左∧", "变阻器1右∨"}, {"变阻器1左∨", "变阻器1右∧", "∧"}}),
      names);
  EXPECT_EQ(texts_of(names), (Texts{"电阻1", "电灯1", "变阻器1左", "变阻器1右"}));
  EXPECT_EQ(list_contains(names, "电灯1"), 1);
  // The match is exact, so a prefix is not found.
  EXPECT_EQ(list_contains(names, "电灯"), 0);

  auto nodes = nodes_of({{"a"}, {}, {"b", "c"}, {}});
  // Two empty nodes are removed, yet the result is 1. The second call finds none, returns 0 and
  // leaves the list as it was.
  EXPECT_EQ(drop_empty_nodes(nodes), 1);
  EXPECT_EQ(texts_of(nodes), (std::vector<Texts>{{"a"}, {"b", "c"}}));
  EXPECT_EQ(drop_empty_nodes(nodes), 0);
  EXPECT_EQ(texts_of(nodes), (std::vector<Texts>{{"a"}, {"b", "c"}}));
}

}  // namespace
}  // namespace ohm
