// The queue of anchors one rule call weighs: the walk's order, and which
// anchors a change hands back, by what their weighing read or by their
// places moving.
#include "diagram/reduction/anchor_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "diagram/drawn_size.h"
#include "diagram_fixtures.h"

namespace ohm {
namespace {

using testing::nodes_of;
using testing::Texts;

// Every anchor the queue hands out, each settled as having read nothing.
std::vector<std::string> drain(AnchorQueue& queue) {
  std::vector<std::string> out;
  IndexReads none;
  while (const std::string* a = queue.next()) {
    out.push_back(*a);
    queue.park(none);
  }
  return out;
}

// The queue hears every change made through the index, as the loop's do.
void hear_through(LabelIndex& index, Anchors& anchors, AnchorQueue& queue) {
  index.on_change = [&](int, const LabelIndex::Swaps&, const std::vector<int>&, ListChanges& c) {
    AnchorQueue* const q[] = {&queue};
    hear_change(anchors, q, c);
  };
}

TEST(AnchorQueue, HandsOutAnchorsInTheOrderTheWalkMeetsThem) {
  NodeList nodes = nodes_of({{"R1∧", "B●"}, {"A◎", "B○"}, {"A○", "C◎"}, {"C●", "B◎"}});
  const LabelIndex index(nodes);
  const Anchors anchors(nodes, index);
  AnchorQueue queue(nodes, index, anchors);
  EXPECT_EQ(drain(queue), (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_EQ(queue.next(), nullptr);
}

// A change wakes the anchors whose weighing read what changed: a label
// whose holders changed, any label of a node of three or fewer labels that
// changed, or a node read whole.
TEST(AnchorQueue, AChangeHandsBackWhatReadIt) {
  struct Case {
    const char* what;
    // What anchor A's weighing read: labels asked about, nodes read whole.
    std::vector<std::string> asked;
    std::vector<int> whole;
    RenamePass renames;  // the change
    bool handed_back;
  };
  const std::vector<Case> cases = {
      {"a far label renamed", {"R3∨"}, {}, {{"R3∨", "拟组件2∧"}}, true},
      {"a far label dropped", {"R3∨"}, {}, {{"R3∨", ""}}, true},
      {"a label beside it in a small node", {"R3∨"}, {}, {{"R4∧", ""}}, true},
      {"a label elsewhere", {"R3∨"}, {}, {{"R9∧", ""}}, false},
      {"a label in no node that comes", {"拟组件2∧"}, {}, {{"R9∧", "拟组件2∧"}}, true},
      {"a label beside it in a crowded node", {"R5∧"}, {}, {{"R6∧", ""}}, false},
      {"the crowded node read whole", {}, {5}, {{"R6∧", ""}}, true},
      {"a label beside it in a crowded node, which stops being crowded", {"R5∧"}, {}, {{"R6∧", ""}, {"R7∧", ""}}, true},
  };
  for (const auto& c : cases) {
    NodeList nodes = nodes_of({{"A○", "R1∧"},
                               {"A◎", "R2∧"},
                               {"A●", "R1∨", "R2∨"},
                               {"R3∨", "R4∧", "R8∧"},
                               {"R5∧", "R6∧", "R7∧", "R8∨", "R10∧"},
                               {"R9∧", "R3∧", "R4∨"}});
    LabelIndex index(nodes);
    Anchors anchors(nodes, index);
    AnchorQueue queue(nodes, index, anchors);
    ASSERT_NE(queue.next(), nullptr);
    IndexReads reads;
    {
      const NotingReads noting(index, reads);
      for (const auto& label : c.asked) index.node(label);
      for (int k : c.whole) index.labels(k);
    }
    queue.park(reads);
    EXPECT_EQ(queue.next(), nullptr) << c.what;
    hear_through(index, anchors, queue);
    for (const auto& pair : c.renames) {
      const std::vector<int> at = index.holding(pair.first);
      apply_renames({pair}, index, at);
    }
    std::vector<std::string> again = drain(queue);
    std::erase(again, "拟组件2");
    EXPECT_EQ(!again.empty(), c.handed_back) << c.what;
  }
}

// An anchor whose weighing read nothing of its nodes (under the kept
// index a partner is found among the anchors kept by their nodes) is
// weighed again when another anchor comes to its three nodes, in any
// order, since that one may be its partner; not when it comes to two.
TEST(AnchorQueue, AnAnchorComingToItsThreeNodesHandsItBack) {
  struct Case {
    const char* what;
    RenamePass renames;  // B's terminals come one by one
    bool handed_back;
  };
  const std::vector<Case> cases = {
      {"straight", {{"R1∧", "B○"}, {"R2∧", "B◎"}, {"R3∧", "B●"}}, true},
      {"in another order", {{"R1∧", "B◎"}, {"R2∧", "B●"}, {"R3∧", "B○"}}, true},
      {"to two of its nodes", {{"R1∧", "B○"}, {"R2∧", "B◎"}, {"R1∨", "B●"}}, false},
  };
  for (const auto& c : cases) {
    // Crowded nodes, which tell only the labels that came or went.
    NodeList nodes = nodes_of({{"A○", "R1∧", "R4∧", "R5∧", "R6∧"},
                               {"A◎", "R2∧", "R4∨", "R7∧", "R8∧"},
                               {"A●", "R3∧", "R5∨", "R7∨", "R9∧"},
                               {"R1∨", "R2∨", "R3∨", "R6∨", "R8∨", "R9∨"}});
    LabelIndex index(nodes);
    Anchors anchors(nodes, index);
    AnchorQueue queue(nodes, index, anchors);
    hear_through(index, anchors, queue);
    ASSERT_NE(queue.next(), nullptr);  // A, which found no partner
    IndexReads none;
    queue.park(none);
    for (const auto& pair : c.renames) {
      const std::vector<int> at = index.holding(pair.first);
      apply_renames({pair}, index, at);
    }
    const std::vector<std::string> again = drain(queue);
    EXPECT_EQ(std::count(again.begin(), again.end(), "A") == 1, c.handed_back) << c.what;
    EXPECT_EQ(std::count(again.begin(), again.end(), "B"), 1) << c.what;
  }
}

// An anchor renamed where it stands (a record taking over its labels) is
// met where the old one was, before the anchors after it; an anchor whose
// labels all go is met no more.
TEST(AnchorQueue, ARenamedAnchorTakesThePlaceOfTheOld) {
  NodeList nodes = nodes_of({{"X1∧", "A○"}, {"B○", "A◎"}, {"A●", "B◎"}, {"B●", "C○", "C◎", "C●"}});
  LabelIndex index(nodes);
  Anchors anchors(nodes, index);
  AnchorQueue queue(nodes, index, anchors);
  ASSERT_NE(queue.next(), nullptr);  // A, weighed and not fitting
  IndexReads none;
  queue.park(none);
  hear_through(index, anchors, queue);
  List<PseudoComponentRecord> records;
  int counter = 1;
  build_record(RecordRecipe{"┿", {}, {}, 0, 0, {{{"A○", "拟组件2○"}, {"A◎", "拟组件2◎"}, {"A●", "拟组件2●"}}}},
               index, records, counter);
  EXPECT_FALSE(queue.is_anchor("A"));
  EXPECT_TRUE(queue.is_anchor("拟组件2"));
  EXPECT_LT(queue.key("拟组件2"), queue.key("B"));
  EXPECT_EQ(drain(queue), (std::vector<std::string>{"拟组件2", "B", "C"}));
}

}  // namespace
}  // namespace ohm

namespace ohm {
namespace {

// A weighing that ends in a throw (a record too large to draw) leaves the
// index noting nothing: what it noted into was the search's own, and is
// gone with it.
TEST(AnchorRun, AWeighingThatThrowsLeavesNothingNoted) {
  NodeList nodes = nodes_of({{"X○", "a∧"}, {"X◎", "a∨"}, {"X●", "b∧"}});
  OwnAnchors own(nodes);
  List<PseudoComponentRecord> records;
  int counter = 0;
  int weighed = 0;
  const auto weigh = [&](const std::string& a) {
    ++weighed;
    EXPECT_TRUE(own.index.noting_reads());
    own.index.node(a + "○");
    RecordRecipe recipe;
    recipe.topology = "!";
    recipe.width = 1e6;
    recipe.height = 1e6;
    build_record(recipe, own.index, records, counter);
    return Weighing::fits;
  };
  EXPECT_THROW(own.run.search(weigh), TooLargeToDraw);
  EXPECT_EQ(weighed, 1);
  EXPECT_FALSE(own.index.noting_reads());
}

}  // namespace
}  // namespace ohm
