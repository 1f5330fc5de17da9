#include "diagram/three_terminal.h"

#include <gtest/gtest.h>

#include "diagram_fixtures.h"

namespace ohm {
namespace {

using testing::nodes_of;
using testing::texts_of;
using testing::Texts;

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
    EXPECT_EQ(classify_three_terminal(nodes, records), c.usage == 0 ? 1 : 0);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[1], (ThreeTerminalUsageRecord{"X", c.usage, c.usage_a, c.usage_b})) << c.usage;
    EXPECT_EQ(texts_of(nodes), c.after) << c.usage;
  }
}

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

TEST(BuildPseudoSource, SwitchesAtThePoles) {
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
