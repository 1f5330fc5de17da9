#include "diagram/builder/node_lists.h"

#include <gtest/gtest.h>

#include <random>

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

// The gathering as first written: for each wire, every junction of a working
// copy that lists it, folded from the last into the one before, and the
// folded one taken out of the copy. Slow, but plainly right: the fast
// gathering must give the same nodes, label for label.
NodeList gathered_one_wire_at_a_time(const List<WireRecord>& wires, const List<JunctionRecord>& junctions) {
  List<JunctionRecord> copy = junctions;
  for (const auto& w : wires) {
    std::vector<int> listing;
    for (int j = 1; j <= copy.size(); ++j)
      if (int_list_contains(copy[j].wires_a, w.number) || int_list_contains(copy[j].wires_b, w.number))
        listing.push_back(j);
    while (listing.size() >= 2) {
      auto& into = copy[listing[listing.size() - 2]];
      auto& from = copy[listing.back()];
      into.wires_a.items.insert(into.wires_a.end(), from.wires_a.begin(), from.wires_a.end());
      into.wires_b.items.insert(into.wires_b.end(), from.wires_b.begin(), from.wires_b.end());
      into.terminals.items.insert(into.terminals.end(), from.terminals.begin(), from.terminals.end());
      copy.remove(listing.back());
      listing.pop_back();
    }
  }
  NodeList nodes;
  for (auto& j : copy) {
    NodeRecord node;
    node.terminals = std::move(j.terminals);
    nodes.push_back(std::move(node));
  }
  return nodes;
}

// Random boards of every oddity the records allow: wire numbers repeated
// in the wire list, numbers no junction lists, junctions listing numbers no
// wire has (and 0 or negative ones), a number listed twice by a junction or
// on both of its sides, junctions with no wires or no terminals, and the
// same label at several junctions. Labels name their junction, so that a
// label out of place shows.
TEST(BoardNodes, GatherLikeFoldingOneWireAtATime) {
  std::mt19937 random(20240611);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 600; ++round) {
    const int junction_count = round % 50 == 0 ? 200 : below(14);
    const int wire_count = round % 50 == 0 ? 150 : below(16);
    const int highest = wire_count + 3;  // numbers beyond the wires' own
    List<WireRecord> wires;
    for (int k = 0; k < wire_count; ++k) {
      WireRecord w;
      w.number = below(5) == 0 ? below(highest + 3) - 2 : k + 1;
      if (below(6) == 0 && !wires.empty()) w.number = wires[1 + below(wires.size())].number;
      wires.push_back(w);
    }
    List<JunctionRecord> junctions;
    for (int j = 1; j <= junction_count; ++j) {
      JunctionRecord r;
      for (List<int>* side : {&r.wires_a, &r.wires_b})
        for (int k = below(4); k > 0; --k) side->push_back(below(highest + 3) - 2);
      if (below(8) == 0 && !r.wires_a.empty()) r.wires_b.push_back(r.wires_a[1]);
      if (below(8) == 0 && !r.wires_a.empty()) r.wires_a.push_back(r.wires_a[1]);
      for (int k = below(4); k > 0; --k)
        r.terminals.push_back(below(10) == 0 ? std::string("共") : "j" + std::to_string(j) + "t" + std::to_string(k));
      junctions.push_back(std::move(r));
    }
    NodeList nodes;
    board_nodes(wires, junctions, nodes);
    ASSERT_EQ(texts_of(nodes), texts_of(gathered_one_wire_at_a_time(wires, junctions))) << "round " << round;
  }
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
