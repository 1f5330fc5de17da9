/*
 * Tests marking and classifying elements with ○, ◎ and ● terminals, and building the pseudo-source
 * from the supply. Classification is checked by a table with one case per usage, by an order check
 * for two elements, and by 4000 random lists held against the walk in namespace plain. The
 * pseudo-source cases check which pole switches are absorbed into its members and how its width
 * grows. Records are read from index 1, as records[1] with a size of 1.
 */
#include "diagram/builder/three_terminal.h"

#include <gtest/gtest.h>

#include <random>

#include "circuit/nodes.h"

#include "diagram_fixtures.h"

namespace ohm {
namespace {

using testing::nodes_of;
using testing::texts_of;
using testing::Texts;

// Names with a marked label are appended in order of first appearance, and a name already listed
// is not added again. So 双掷开关1 keeps its place, while the unmarked 电阻1∧ and 拟电源1∧ add nothing.
TEST(MarkedElements, AppendsEachNameOnceByFirstAppearance) {
  List<std::string> names = testing::text_list({"双掷开关1"});
  marked_elements(nodes_of({{"电阻1∧", "变阻器1◎"}, {"双掷开关1●", "拟电源1∧"}, {"变阻器1○", "变阻器2●"}}), names);
  EXPECT_EQ(texts_of(names), (Texts{"双掷开关1", "变阻器1", "变阻器2"}));
}

// One row per usage and refinement: the nodes, the record, the nodes after.
TEST(ClassifyThreeTerminal, EveryUsageWithItsRenames) {
  struct Case {
    std::vector<Texts> nodes;
    int usage, usage_a, usage_b;
    std::vector<Texts> after;
  };
  const std::vector<Case> cases = {
      {{{"X○", "a∧"}, {"X◎", "b∧"}, {"X●", "c∧"}}, 0, 0, 0, {{"X○", "a∧"}, {"X◎", "b∧"}, {"X●", "c∧"}}},
      {{{"a∧", "X●", "X○", "X◎"}}, 1, 0, 0, {{"a∧", "X∧"}}},
      {{{"X◎", "a∧", "X○"}, {"X●", "b∧"}}, 2, 1, 0, {{"a∧", "X∧"}, {"X∨", "b∧"}}},
      {{{"X◎", "a∧", "X○"}}, 2, 1, 0, {{"a∧", "X∧"}}},
      {{{"X○", "b∧"}, {"X●", "a∧", "X◎"}}, 2, 0, 0, {{"X∨", "b∧"}, {"X∧", "a∧"}}},
      {{{"X●", "a∧", "X○"}, {"X◎", "b∧"}}, 3, 0, 0, {{"a∧", "X∧"}, {"X∨", "b∧"}}},
      {{{"X●", "X○"}}, 3, 0, 0, {{"X∧"}}},
      {{{"X●", "a∧"}, {"X○", "b∧"}}, 4, 1, 0, {{"X∨", "a∧"}, {"X∧", "b∧"}}},
      {{{"X○", "a∧"}, {"X◎", "b∧"}}, 5, 0, 1, {{"X∨", "a∧"}, {"X∧", "b∧"}}},
      {{{"X●", "a∧"}, {"X◎", "b∧"}}, 5, 0, 0, {{"X∨", "a∧"}, {"X∧", "b∧"}}},
      {{{"a∧", "X◎"}}, 6, 0, 0, {{"a∧", "X∧"}}},
      {{{"a∧", "X○"}}, 4, 1, 0, {{"a∧", "X∧"}}},
      {{{"a∧", "X●"}}, 4, 0, 0, {{"a∧", "X∧"}}},
  };
  for (const auto& c : cases) {
    NodeList nodes = nodes_of(c.nodes);
    List<ThreeTerminalUsageRecord> records;
    // The call returns 1 only in the usage-0 case, where the three terminals lie apart. With two
    // such elements the next test gets 2, so the result counts them.
    EXPECT_EQ(classify_three_terminal(nodes, records), c.usage == 0 ? 1 : 0);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[1], (ThreeTerminalUsageRecord{"X", c.usage, c.usage_a, c.usage_b})) << c.usage;
    EXPECT_EQ(texts_of(nodes), c.after) << c.usage;
  }
}

// 变阻器2◎ in node 1 is met before 变阻器1○ in node 2, so 变阻器2 is recorded first; both have their
// terminals in three different nodes.
TEST(ClassifyThreeTerminal, TwoElementsInOrderOfTheirFirstMarkedLabel) {
  NodeList nodes = nodes_of({{"电阻1∧", "变阻器2◎"}, {"变阻器1○", "变阻器2○"}, {"变阻器1◎", "变阻器2●"}, {"变阻器1●", "a∧"}});
  List<ThreeTerminalUsageRecord> records;
  EXPECT_EQ(classify_three_terminal(nodes, records), 2);
  ASSERT_EQ(records.size(), 2);
  EXPECT_EQ(records[1].name, "变阻器2");
  EXPECT_EQ(records[2].name, "变阻器1");
}

struct SourceCase {
  const char* what;
  std::vector<Texts> nodes;
  Texts members;
  double width;
  std::vector<Texts> after;
};

// The classification as a walk over every node for every element, kept
// here to hold the indexed one against it where a label lies in several
// nodes, an element shares nodes with others, or a label is missing.
namespace plain {

// For each marked element, takes the first node holding each terminal and picks a row by which
// first nodes coincide or exist. It records that row, then rewrites every occurrence in every
// node: a null suffix keeps the label, an empty one drops it, and any other renames it to the
// element plus that suffix.
void classify_three_terminal(NodeList& nodes, List<ThreeTerminalUsageRecord>& records) {
  List<std::string> names;
  marked_elements(nodes, names);
  for (const auto& x : names) {
    const std::string l = x + "○", m = x + "◎", r = x + "●";
    int first_l = 0, first_m = 0, first_r = 0;
    // Scanning from the last node down leaves the lowest index; 0 means the terminal is in no
    // node.
    for (int k = nodes.size(); k >= 1; --k) {
      if (list_contains(nodes[k].terminals, l)) first_l = k;
      if (list_contains(nodes[k].terminals, m)) first_m = k;
      if (list_contains(nodes[k].terminals, r)) first_r = k;
    }
    auto meet = [](int a, int b) { return a != 0 && a == b; };
    struct Row {
      int usage, a, b;
      const char *left, *middle, *right;
    } u{};
    // The order of checks matters: all three together first, then ○◎, ◎● and ○● together, then all
    // present apart (usage 0, nothing renamed), then by which terminals are present. For {X◎, a∧,
    // X○}, {X●, b∧} the first nodes are 1, 1 and 2, giving usage 2 with a = 1: X○ becomes X∧, X◎
    // is dropped and X● becomes X∨.
    if (meet(first_l, first_m) && meet(first_m, first_r))
      u = {1, 0, 0, "∧", "", ""};
    else if (meet(first_l, first_m))
      u = {2, 1, 0, "∧", "", "∨"};
    else if (meet(first_m, first_r))
      u = {2, 0, 0, "∨", "", "∧"};
    else if (meet(first_l, first_r))
      u = {3, 0, 0, "∧", "∨", ""};
    else if (first_l && first_m && first_r)
      u = {0, 0, 0, nullptr, nullptr, nullptr};
    else if (first_l && first_r)
      u = {4, 1, 0, "∧", nullptr, "∨"};
    else if (first_l && first_m)
      u = {5, 0, 1, "∨", "∧", nullptr};
    else if (first_m && first_r)
      u = {5, 0, 0, nullptr, "∧", "∨"};
    else if (first_m)
      u = {6, 0, 0, nullptr, "∧", nullptr};
    else if (first_l)
      u = {4, 1, 0, "∧", nullptr, nullptr};
    else
      u = {4, 0, 0, nullptr, nullptr, "∧"};
    records.push_back(ThreeTerminalUsageRecord{x, u.usage, u.a, u.b});
    auto to = [&](const char* suffix) { return suffix == nullptr || *suffix == 0 ? std::string() : x + suffix; };
    for (auto& node : nodes) {
      List<std::string> kept;
      for (const auto& t : node.terminals) {
        // Labels are compared as whole texts, so "X○○" is not taken for X's ○ terminal.
        const char* suffix = t == l ? u.left : t == m ? u.middle : t == r ? u.right : nullptr;
        if (suffix == nullptr)
          kept.push_back(t);
        else if (*suffix != 0)
          kept.push_back(to(suffix));
      }
      node.terminals = kept;
    }
  }
}

}  // namespace plain

// Random lists of two or three elements whose labels may repeat across
// nodes, may be missing, or share a node with another element's labels.
TEST(ClassifyThreeTerminal, AsTheWalkOverEveryNode) {
  // The fixed seed makes every round reproducible, and the round number is printed on failure.
  std::mt19937 random(11);
  // "X○○" and "X○●" belong to an element whose own name ends in a mark.
  const Texts labels = {"X○", "X◎", "X●", "Y○", "Y◎", "Y●", "Z○", "Z◎", "Z●", "a∧", "b∨", "X○○", "X○●"};
  for (int round = 0; round < 4000; ++round) {
    // Builds one to five nodes of one to four labels drawn with repetition, so a terminal may lie
    // in several nodes, in none, or beside another element's labels.
    std::vector<Texts> start(1 + random() % 5);
    for (auto& node : start) {
      node.resize(1 + random() % 4);
      for (auto& t : node) t = labels[random() % labels.size()];
    }
    NodeList expected = nodes_of(start), found = nodes_of(start);
    List<ThreeTerminalUsageRecord> expected_records, found_records;
    plain::classify_three_terminal(expected, expected_records);
    classify_three_terminal(found, found_records);
    ASSERT_EQ(found_records.items, expected_records.items) << round;
    ASSERT_EQ(texts_of(found), texts_of(expected)) << round;
  }
}

TEST(BuildPseudoSource, SwitchesAtThePoles) {
  // Members are (plus-side switch, 电源1∧, minus-side switch), and the width is 1 plus one per
  // absorbed switch, so two switches give 3.0. An absorbed switch leaves its pole node in the list
  // but empty. A pole node with a branch, or with a double-throw switch, keeps its labels and only
  // has the source renamed.
  const std::vector<SourceCase> cases = {
      {"no switch", {{"电源1∧", "a∧"}, {"a∨", "电源1∨"}}, {"", "电源1∧", ""}, 1.0,
       {{"拟电源1∧", "a∧"}, {"a∨", "拟电源1∨"}}},
      {"a switch at each pole",
       {{"电源1∧", "开关1∨"}, {"开关1∧", "a∧"}, {"a∨", "开关2∧"}, {"开关2∨", "电源1∨"}},
       {"开关1∧", "电源1∧", "开关2∨"}, 3.0,
       {{}, {"拟电源1∧", "a∧"}, {"a∨", "拟电源1∨"}, {}}},
      {"plus side only", {{"开关1∨", "电源1∧"}, {"开关1∧", "a∧"}, {"a∨", "电源1∨"}}, {"开关1∧", "电源1∧", ""}, 2.0,
       {{}, {"拟电源1∧", "a∧"}, {"a∨", "拟电源1∨"}}},
      {"minus side only", {{"电源1∧", "a∧"}, {"a∨", "开关2∧"}, {"电源1∨", "开关2∨"}}, {"", "电源1∧", "开关2∨"}, 2.0,
       {{"拟电源1∧", "a∧"}, {"a∨", "拟电源1∨"}, {}}},
      {"one switch across both poles: the first pole's node takes it",
       {{"电源1∨", "开关1∨"}, {"开关1∧", "电源1∧"}}, {"", "电源1∧", "开关1∨"}, 2.0,
       {{}, {"拟电源1∨", "拟电源1∧"}}},
      {"two switches in series: only the one at the pole",
       {{"电源1∧", "开关1∨"}, {"开关1∧", "开关2∨"}, {"开关2∧", "a∧"}, {"a∨", "电源1∨"}}, {"开关1∧", "电源1∧", ""}, 2.0,
       {{}, {"拟电源1∧", "开关2∨"}, {"开关2∧", "a∧"}, {"a∨", "拟电源1∨"}}},
      {"a branch at the pole", {{"电源1∧", "开关1∨", "b∧"}, {"开关1∧", "a∧"}, {"a∨", "b∨", "电源1∨"}},
       {"", "电源1∧", ""}, 1.0, {{"拟电源1∧", "开关1∨", "b∧"}, {"开关1∧", "a∧"}, {"a∨", "b∨", "拟电源1∨"}}},
      {"a double-throw switch is never absorbed", {{"电源1∧", "双掷开关1○"}, {"a∨", "电源1∨"}},
       {"", "电源1∧", ""}, 1.0, {{"拟电源1∧", "双掷开关1○"}, {"a∨", "拟电源1∨"}}},
  };
  for (const auto& c : cases) {
    NodeList nodes = nodes_of(c.nodes);
    List<PseudoComponentRecord> records;
    int counter = 0;
    // The counter starts at 0 and must end at 1, the number in 拟电源1.
    build_pseudo_source(nodes, records, counter);
    EXPECT_EQ(counter, 1) << c.what;
    ASSERT_EQ(records.size(), 1) << c.what;
    const auto& r = records[1];
    EXPECT_EQ(r.name, "拟电源1");
    EXPECT_EQ(r.topology, "*");
    EXPECT_EQ(texts_of(r.members), c.members) << c.what;
    EXPECT_EQ(texts_of(r.sides), Texts{""}) << c.what;
    EXPECT_EQ(r.width, c.width) << c.what;
    EXPECT_EQ(r.height, 1.0);
    EXPECT_EQ(r.resistance, 0.0);
    EXPECT_EQ(texts_of(nodes), c.after) << c.what;
  }
}

}  // namespace
}  // namespace ohm
