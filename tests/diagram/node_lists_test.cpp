#include "diagram/node_lists.h"

#include <gtest/gtest.h>

#include "circuit/nodes.h"
#include "diagram_fixtures.h"

namespace ohm {
namespace {

using testing::nodes_of;
using testing::texts_of;
using testing::Texts;

// The nodes of a board of `wire_count` wires and the given junctions.
std::vector<Texts> board_texts(int wire_count, const std::vector<testing::JunctionSpec>& junctions) {
  const auto doc = testing::board_of(wire_count, junctions);
  NodeList nodes;
  board_nodes(doc.wires, doc.junctions, nodes);
  return texts_of(nodes);
}

TEST(BoardNodes, JunctionsGatherIntoTheFirstInTheirFormerOrder) {
  struct Case {
    const char* what;
    int wires;
    std::vector<testing::JunctionSpec> junctions;
    std::vector<Texts> expected;
  };
  const std::vector<Case> cases = {
      {"B-C listed before A-B", 2,
       {{{2}, {"a1", "a2"}}, {{1, 2}, {"b1"}}, {{1}, {"c1"}}},
       {{"a1", "a2", "b1", "c1"}}},
      {"A-C listed before B-C", 2,
       {{{1}, {"a1"}}, {{2}, {"b1"}}, {{1, 2}, {"c1"}}},
       {{"a1", "c1", "b1"}}},
      {"a wire no junction lists", 3, {{{1}, {"a1"}}, {{2}, {"b1"}}}, {{"a1"}, {"b1"}}},
      {"a wire one junction lists", 1, {{{1}, {"a1"}}, {{}, {"b1"}}}, {{"a1"}, {"b1"}}},
      {"two terminals touching, no wire", 0, {{{}, {"电阻1∧", "电源1∧"}}}, {{"电阻1∧", "电源1∧"}}},
      {"a junction without terminals", 1, {{{1}, {}}, {{}, {"b1"}}}, {{}, {"b1"}}},
      {"a terminal listed twice stays twice", 0, {{{}, {"x", "x"}}}, {{"x", "x"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(board_texts(c.wires, c.junctions), c.expected) << c.what;
}

TEST(BoardNodes, LeavesTheJunctionsAsTheyWere) {
  const auto doc = testing::board_of(1, {{{1}, {"a"}}, {{1}, {"b"}}});
  const auto before = doc.junctions;
  NodeList nodes;
  board_nodes(doc.wires, doc.junctions, nodes);
  EXPECT_EQ(doc.junctions, before);
  EXPECT_EQ(texts_of(nodes), (std::vector<Texts>{{"a", "b"}}));
}

TEST(MarkTerminals, EverySuffixGetsItsMarker) {
  NodeRecord node = testing::node_of({"变阻器1左∧", "变阻器1左∨", "变阻器1右∧", "变阻器1右∨", "双掷开关1左∨",
                                      "电阻1∧", "电源1∨"});
  mark_terminals(node);
  EXPECT_EQ(texts_of(node.terminals), (Texts{"变阻器1○", "变阻器1◎", "变阻器1◎", "变阻器1●", "双掷开关1◎",
                                             "电阻1∧", "电源1∨"}));
}

TEST(MarkTerminals, BothSliderBarEndsMergeIntoOneLabel) {
  // Both slider-bar ends wired, to X and to Y: one node, the slider once.
  NodeList nodes = nodes_of({{"X∧", "变阻器1左∨"}, {"变阻器1右∧", "Y∧"}});
  for (auto& n : nodes) mark_terminals(n);
  merge_nodes(nodes);
  EXPECT_EQ(texts_of(nodes), (std::vector<Texts>{{"X∧", "变阻器1◎", "Y∧"}}));
}

TEST(KeepSourceNodes, FloodOrderAndWhatIsDropped) {
  struct Case {
    const char* what;
    std::vector<Texts> nodes, kept;
  };
  const std::vector<Case> cases = {
      {"the source's nodes last: earlier nodes come in the next pass",
       {{"电阻2∨", "电阻3∧"}, {"电阻1∨", "电阻2∧"}, {"电源1∧", "电阻1∧"}, {"电阻3∨", "电源1∨"}},
       {{"电源1∧", "电阻1∧"}, {"电阻3∨", "电源1∨"}, {"电阻2∨", "电阻3∧"}, {"电阻1∨", "电阻2∧"}}},
      {"names added count at once for later nodes of the pass",
       {{"电源1∧", "电阻1∧"}, {"电阻1∨", "电阻2∧"}, {"电阻2∨", "电源1∨"}},
       {{"电源1∧", "电阻1∧"}, {"电阻1∨", "电阻2∧"}, {"电阻2∨", "电源1∨"}}},
      {"a closed loop away from the source is dropped",
       {{"电阻5∧", "电阻6∨"}, {"电源1∧", "电阻1∧"}, {"电阻5∨", "电阻6∧"}, {"电阻1∨", "电源1∨"}},
       {{"电源1∧", "电阻1∧"}, {"电阻1∨", "电源1∨"}}},
      {"an open switch still joins its nodes",
       {{"电源1∧", "开关1∧"}, {"开关1∨", "电源1∨"}},
       {{"电源1∧", "开关1∧"}, {"开关1∨", "电源1∨"}}},
      {"a three-terminal element joins all three of its nodes",
       {{"变阻器1●", "电阻2∧"}, {"电源1∧", "变阻器1○"}, {"电阻2∨", "电源1∨"}},
       {{"电源1∧", "变阻器1○"}, {"电阻2∨", "电源1∨"}, {"变阻器1●", "电阻2∧"}}},
      {"no source label", {{"电阻1∧", "电阻2∧"}}, {}},
  };
  for (const auto& c : cases) {
    NodeList nodes = nodes_of(c.nodes);
    keep_source_nodes(nodes);
    EXPECT_EQ(texts_of(nodes), c.kept) << c.what;
  }
}

}  // namespace
}  // namespace ohm
