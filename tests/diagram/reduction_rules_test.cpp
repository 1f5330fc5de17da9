// The rules around three-terminal elements on small node lists: records,
// node lists and counter out, the firing order, and the frames' restarts.
#include "diagram/reduction/reduction_rules.h"

#include <gtest/gtest.h>

#include <map>

#include "base/text.h"
#include "circuit/nodes.h"
#include "diagram/table_rows.h"
#include "diagram_fixtures.h"
#include "rules_on_a_list.h"

namespace ohm {
namespace {

using testing::nodes_of;
using testing::texts_of;
using testing::Texts;

using Nodes = std::vector<Texts>;

// Builds a record with the given name, topology, size, members and sides. Sides default to a
// single empty entry, which is what the three-terminal, self-loop and bundle records are checked
// against. Resistance is left as the record's default, and expect_record requires that to read 0.
PseudoComponentRecord record(const std::string& name, const std::string& kind, double w = 1.0, double h = 1.0,
                             Texts members = {}, Texts sides = {""}) {
  PseudoComponentRecord r;
  r.name = name;
  r.topology = kind;
  for (auto& m : members) r.members.push_back(m);
  for (auto& s : sides) r.sides.push_back(s);
  r.width = w;
  r.height = h;
  return r;
}

// The pseudo-source as record 1 and plain series records up to the
// counter, unless the test gives its own.
List<PseudoComponentRecord> records_up_to(int counter) {
  // Record 1 is always the pseudo-source. Its members put 电源1∧ second, between two empty entries.
  List<PseudoComponentRecord> list;
  list.push_back(record("拟电源1", "*", 1.0, 1.0, {"", "电源1∧", ""}));
  // The list is indexed from 1: the record at position k is named 拟组件k, and expect_record checks
  // that name. For example, records_up_to(4) holds 拟电源1, 拟组件2, 拟组件3 and 拟组件4, so the next record a
  // rule adds is number 5.
  for (int k = 2; k <= counter; ++k) list.push_back(record("拟组件" + std::to_string(k), "-"));
  return list;
}

// Everything a rule call can change, gathered so that one test can compare all of it: the answer,
// the node texts afterwards, the records, the counter and the names of the blocks that fired, in
// order.
struct Outcome {
  int result = 0;
  Nodes nodes;
  List<PseudoComponentRecord> records;
  int counter = 0;
  RuleFirings fired;
};

template <class Rule>
Outcome run(Rule rule, const Nodes& nodes, List<PseudoComponentRecord> records = records_up_to(1)) {
  Outcome r;
  NodeList list = nodes_of(nodes);
  r.records = std::move(records);
  // The counter starts at the number of records, so a rule that adds one record leaves it at size
  // + 1. With records_up_to(4), the new record is 5 and the counter ends at 5.
  r.counter = r.records.size();
  r.result = rule(list, r.records, r.counter, &r.fired);
  // Nodes that a rule emptied come back as empty entries at their old positions rather than being
  // dropped. Many expected lists below keep such {} entries.
  r.nodes = texts_of(list);
  return r;
}

void expect_record(const Outcome& r, int k, const std::string& kind, const Texts& members, const Texts& sides, double w,
                   double h) {
  // Stops this check if the record is missing, so that records[k] below is never read out of
  // range.
  ASSERT_TRUE(r.records.valid(k)) << "no record " << k;
  const auto& rec = r.records[k];
  EXPECT_EQ(rec.name, "拟组件" + std::to_string(k));
  EXPECT_EQ(rec.topology, kind);
  EXPECT_EQ(texts_of(rec.members), members);
  EXPECT_EQ(texts_of(rec.sides), sides);
  EXPECT_DOUBLE_EQ(rec.width, w);
  EXPECT_DOUBLE_EQ(rec.height, h);
  EXPECT_EQ(rec.resistance, 0);
}

// A rule that answered 0 left everything as it was.
template <class Rule>
void expect_nothing(Rule rule, const Nodes& nodes, List<PseudoComponentRecord> records = records_up_to(1)) {
  // Keeps a copy of the input records so they can be compared after the call. The rule must leave
  // the records, the counter, every node and the firing log exactly as they were.
  const List<PseudoComponentRecord> before = records;
  const Outcome r = run(rule, nodes, records);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.nodes, nodes);
  EXPECT_EQ(r.records, before);
  EXPECT_EQ(r.counter, before.size());
  EXPECT_TRUE(r.fired.empty());
}

// ---------------------------------------------------------------------------
// Single-anchor blocks 1 to 9.

TEST(SingleAnchor, NeighbourBridgingTheEndsIsAlpha) {
  // 电阻2 joins A○ to the node of A●. Block 1 removes the anchor's labels and 电阻2's labels. It puts
  // the new record's ∨ end where A● was and its ∧ end where A◎ was. The first node is left empty
  // but stays in the list.
  const Outcome r = run(reduce_single_anchor_patterns,
                    {{"变阻器1○", "电阻2∧"}, {"电阻2∨", "变阻器1●", "拟电源1∧"}, {"变阻器1◎", "拟电源1∨"}});
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.counter, 2);
  EXPECT_EQ(r.fired, RuleFirings{"single_anchor 1"});
  expect_record(r, 2, "α", {"变阻器1◎", "电阻2∧"}, {"右"}, 2.75, 1.25);
  EXPECT_EQ(r.nodes, (Nodes{{}, {"拟组件2∨", "拟电源1∧"}, {"拟组件2∧", "拟电源1∨"}}));
}

TEST(SingleAnchor, AnEarlierTriggerNodeBeatsALowerBlockNumber) {
  // Both ends of 电阻2 alone on the anchor: block 2 holds at the first node,
  // block 1 at the second.
  const Outcome r = run(reduce_single_anchor_patterns,
                    {{"变阻器1○", "电阻2∧"}, {"电阻2∨", "变阻器1●"}, {"变阻器1◎", "拟电源1∧"}});
  // Both orders yield the same nodes afterwards. They differ in the block that fired and in the
  // record: block 2 takes 电阻2∨ with side 左, while block 1 takes 电阻2∧ with side 右.
  EXPECT_EQ(r.fired, RuleFirings{"single_anchor 2"});
  expect_record(r, 2, "α", {"变阻器1◎", "电阻2∨"}, {"左"}, 2.75, 1.25);
  EXPECT_EQ(r.nodes, (Nodes{{"拟组件2∨"}, {}, {"拟组件2∧", "拟电源1∧"}}));

  const Outcome other = run(reduce_single_anchor_patterns,
                        {{"电阻2∨", "变阻器1●"}, {"变阻器1○", "电阻2∧"}, {"变阻器1◎", "拟电源1∧"}});
  EXPECT_EQ(other.fired, RuleFirings{"single_anchor 1"});
  expect_record(other, 2, "α", {"变阻器1◎", "电阻2∧"}, {"右"}, 2.75, 1.25);
  EXPECT_EQ(other.nodes, (Nodes{{"拟组件2∨"}, {}, {"拟组件2∧", "拟电源1∧"}}));
}

TEST(SingleAnchor, AtOneTriggerNodeTheLowerBlockFires) {
  // Blocks 1, 3 and 8 all hold at the node of A●.
  const Outcome r = run(reduce_single_anchor_patterns, {{"变阻器1○", "电阻1∧"},
                                                    {"变阻器1◎", "电阻2∧"},
                                                    {"电阻1∨", "电阻2∨", "变阻器1●", "拟电源1∧"},
                                                    {"拟电源1∨", "电阻3∧"}});
  // Only the first firing is checked. The rule may fire again on what the first record leaves
  // behind.
  EXPECT_EQ(r.fired.front(), "single_anchor 1");
  expect_record(r, 2, "α", {"变阻器1◎", "电阻1∧"}, {"右"}, 2.75, 1.25);
}

TEST(SingleAnchor, PseudoComponentNeighboursBringTheirSizes) {
  // Counter 4 plus the 拟组件5 record below: the α record made here is number 6.
  auto records = records_up_to(4);
  records.push_back(record("拟组件5", "-", 2.0, 1.5, {"电阻7∧", "电阻8∧"}));
  const Outcome alpha = run(reduce_single_anchor_patterns,
                        {{"变阻器1○", "拟组件5∧"}, {"拟组件5∨", "变阻器1●", "拟电源1∧"}, {"变阻器1◎", "拟电源1∨"}},
                        records);
  EXPECT_EQ(alpha.fired, RuleFirings{"single_anchor 1"});
  // Compared with the same shape on a plain resistor (2.75 by 1.25), the 2.0 by 1.5 neighbour
  // gives 3.75 by 1.75. The width grows by 1.0 and the height by 0.5, the neighbour's excess over
  // 1.0 in each direction.
  expect_record(alpha, 6, "α", {"变阻器1◎", "拟组件5∧"}, {"右"}, 3.75, 1.75);
  const Outcome gamma = run(reduce_single_anchor_patterns,
                        {{"变阻器1○", "拟组件5∧"}, {"拟组件5∨", "变阻器1◎", "拟电源1∧"}, {"变阻器1●", "拟电源1∨"}},
                        records);
  // The same circuit with A◎ and A● swapped fires block 5 instead, giving a γ record that is 3.25
  // wide.
  EXPECT_EQ(gamma.fired, RuleFirings{"single_anchor 5"});
  expect_record(gamma, 6, "γ", {"变阻器1●", "拟组件5∧"}, {"右"}, 3.25, 1.75);
  EXPECT_EQ(gamma.nodes, (Nodes{{}, {"拟组件6∨", "拟电源1∧"}, {"拟组件6∧", "拟电源1∨"}}));
}

TEST(SingleAnchor, BetaFiresBeforeTheJunctionGroupAtTheSameNode) {
  // The far ends of the ○ and ● neighbours meet in the third node. A junction block would also
  // hold there, but block 7 is tried first and wraps both neighbours into one β record.
  const Outcome r = run(reduce_single_anchor_patterns, {{"变阻器1○", "电阻2∧"},
                                                    {"变阻器1●", "电阻3∨"},
                                                    {"电阻2∨", "电阻3∧", "开关1∧"},
                                                    {"变阻器1◎", "拟电源1∧"}});
  EXPECT_EQ(r.fired, RuleFirings{"single_anchor 7"});
  expect_record(r, 2, "β", {"变阻器1◎", "电阻2∨", "电阻3∨"}, {"左"}, 3.75, 1.25);
  EXPECT_EQ(r.nodes, (Nodes{{}, {}, {"拟组件2∨", "开关1∧"}, {"拟组件2∧", "拟电源1∧"}}));
}

TEST(SingleAnchor, EpsilonNeedsOnlyTheMiddleNodeToHoldTwoLabels) {
  // The middle node holds four labels. Block 3 still fires, and the two extra labels, 电阻5∧ and
  // 电阻6∧, stay in the node beside the record's ∨ end.
  const Outcome r = run(reduce_single_anchor_patterns, {{"变阻器1◎", "电阻1∧"},
                                                    {"电阻1∨", "变阻器1●", "电阻5∧", "电阻6∧"},
                                                    {"变阻器1○", "拟电源1∧"}});
  EXPECT_EQ(r.fired, RuleFirings{"single_anchor 3"});
  expect_record(r, 2, "ε", {"变阻器1○", "电阻1∧"}, {"左"}, 2.5, 2.0);
  EXPECT_EQ(r.nodes, (Nodes{{}, {"拟组件2∨", "电阻5∧", "电阻6∧"}, {"拟组件2∧", "拟电源1∧"}}));
}

TEST(SingleAnchor, ZetaAtTheFarEndOfTheMiddleNeighbour) {
  // Far ends of the ● and ◎ neighbours in one node: block 9.
  const Outcome r = run(reduce_single_anchor_patterns, {{"变阻器1●", "电阻1∧"},
                                                    {"变阻器1◎", "电阻2∧"},
                                                    {"电阻1∨", "电阻2∨", "拟电源1∧"},
                                                    {"变阻器1○", "拟电源1∨"}});
  EXPECT_EQ(r.fired, RuleFirings{"single_anchor 9"});
  expect_record(r, 2, "ζ", {"变阻器1○", "电阻1∧", "电阻2∧"}, {"左"}, 2.5, 2.0);
  EXPECT_EQ(r.nodes, (Nodes{{}, {}, {"拟组件2∨", "拟电源1∧"}, {"拟组件2∧", "拟电源1∨"}}));
}

TEST(SingleAnchor, SourceLabelsAndMarkedLabelsAreNoNeighbours) {
  // The middle's node holds A◎ and 拟电源1∧: nA◎ is empty, so block 3
  // cannot fire although 拟电源1∨ lies at A●.
  expect_nothing(reduce_single_anchor_patterns, {{"变阻器1◎", "拟电源1∧"}, {"拟电源1∨", "变阻器1●", "电阻1∧"},
                                                 {"变阻器1○", "电阻1∨", "电阻2∧"}, {"电阻2∨", "电阻3∧"}});
  // Each terminal's neighbour is the other label in its node, and only when the node holds exactly
  // two labels. In the middle node that other label is another anchor's terminal, and in the right
  // node it is a pseudo-source label, so both give an empty neighbour.
  const NodeList nodes = nodes_of({{"变阻器1○", "电阻2∧"}, {"变阻器1◎", "变阻器2●"}, {"变阻器1●", "拟电源1∨"}});
  const LabelIndex index(nodes);
  const AnchorNeighbours n = anchor_neighbours(index, "变阻器1");
  EXPECT_EQ(n.left, "电阻2∧");
  EXPECT_EQ(n.middle, "");
  EXPECT_EQ(n.right, "");
  // A terminal sharing its node with two labels has no neighbour at all.
  const NodeList crowded = nodes_of({{"变阻器1○", "电阻2∧", "电阻3∧"}});
  const LabelIndex three(crowded);
  EXPECT_EQ(anchor_neighbours(three, "变阻器1").left, "");
}

TEST(SingleAnchor, EmptyAnchorListAnswersZero) {
  // No anchor terminals appear among the labels, so no block can fire.
  expect_nothing(reduce_single_anchor_patterns, {{"电阻1∧", "拟电源1∧"}, {"电阻1∨", "拟电源1∨"}});
}

// ---------------------------------------------------------------------------
// Junction groups.

TEST(SingleAnchor, HollowStarEitherOrderOfXAndY) {
  // X and Y listed in either order at A◎ select block 10 or block 11. Both produce the same ☆
  // record and the same nodes afterwards.
  for (const auto& [first, block] : {std::pair{Texts{"变阻器1◎", "电阻1∧", "电阻2∧"}, "single_anchor 10"},
                                     {Texts{"变阻器1◎", "电阻2∧", "电阻1∧"}, "single_anchor 11"}}) {
    const Outcome r = run(reduce_single_anchor_patterns,
                      {first, {"电阻1∨", "变阻器1○", "电阻3∧"}, {"电阻2∨", "变阻器1●", "电阻3∨"}});
    EXPECT_EQ(r.fired, RuleFirings{block});
    expect_record(r, 2, "☆", {"变阻器1○", "电阻1∨", "电阻2∧"}, {"左"}, 3.5, 2.0);
    EXPECT_EQ(r.nodes, (Nodes{{}, {"拟组件2∧", "电阻3∧"}, {"拟组件2∨", "电阻3∨"}}));
  }
}

TEST(SingleAnchor, HollowTriangleThroughTheLeftNeighbour) {
  // The ○ neighbour 电阻3 leads to the node where 电阻1's far end lies. Block 12 takes the neighbour
  // in as well, giving a four-member △ record.
  const Outcome r = run(reduce_single_anchor_patterns, {{"变阻器1◎", "电阻1∧", "电阻2∧"},
                                                    {"变阻器1○", "电阻3∨"},
                                                    {"电阻3∧", "电阻1∨", "电阻4∧"},
                                                    {"电阻2∨", "变阻器1●", "电阻4∨"}});
  EXPECT_EQ(r.fired, RuleFirings{"single_anchor 12"});
  expect_record(r, 2, "△", {"变阻器1○", "电阻3∧", "电阻1∨", "电阻2∧"}, {"左"}, 3.5, 2.0);
  EXPECT_EQ(r.nodes, (Nodes{{}, {}, {"拟组件2∧", "电阻4∧"}, {"拟组件2∨", "电阻4∨"}}));
}

TEST(SingleAnchor, WhenBothCasesOfAPairHoldTheFirstFires) {
  // A○, A● and both far ends share one node: cases 10 and 11
  // both hold; 10 fires and both ends land in that node.
  const Outcome star = run(reduce_single_anchor_patterns,
                           {{"变阻器1◎", "电阻1∧", "电阻2∧"}, {"变阻器1○", "变阻器1●", "电阻1∨", "电阻2∨", "拟电源1∧"}});
  EXPECT_EQ(star.fired, RuleFirings{"single_anchor 10"});
  expect_record(star, 2, "☆", {"变阻器1○", "电阻1∨", "电阻2∧"}, {"左"}, 3.5, 2.0);
  EXPECT_EQ(star.nodes, (Nodes{{}, {"拟组件2∧", "拟组件2∨", "拟电源1∧"}}));
  // A◎ and A● in one node with both far ends: cases 34 and 35 both hold.
  const Outcome beyond = run(reduce_single_anchor_patterns, {{"变阻器1○", "电阻1∧"},
                                                             {"电阻1∨", "电阻2∧", "电阻3∧"},
                                                             {"变阻器1◎", "变阻器1●", "电阻2∨", "电阻3∨", "拟电源1∧"}});
  // Here the lower case also wins. Both ends of the new record land in the one shared node beside
  // 拟电源1∧.
  EXPECT_EQ(beyond.fired, RuleFirings{"single_anchor 34"});
  expect_record(beyond, 2, "≯", {"变阻器1●", "电阻1∨", "电阻3∨", "电阻2∧"}, {"右"}, 3.5, 3.125);
  EXPECT_EQ(beyond.nodes, (Nodes{{}, {}, {"拟组件2∨", "拟组件2∧", "拟电源1∧"}}));
}

TEST(SingleAnchor, BothBranchesBackToTheMiddleFireNothing) {
  // Both branches leave A○ and return to A◎'s node, so no block finds the shape it needs and
  // nothing changes.
  expect_nothing(reduce_single_anchor_patterns, {{"变阻器1○", "电阻1∧", "电阻2∧"},
                                                 {"变阻器1◎", "电阻1∨", "电阻2∨", "拟电源1∧"},
                                                 {"变阻器1●", "拟电源1∨"}});
}

TEST(SingleAnchor, JunctionNodesThatFailTheGroupTest) {
  // Four labels at A◎; a marked label; a label of the pseudo-source.
  for (const Texts& junction : {Texts{"变阻器1◎", "电阻1∧", "电阻2∧", "电阻5∧"}, Texts{"变阻器1◎", "电阻1∧", "变阻器2○"},
                                Texts{"变阻器1◎", "电阻1∧", "拟电源1∧"}}) {
    Nodes nodes = {junction, {"电阻1∨", "变阻器1○", "电阻3∧"}, {"电阻2∨", "变阻器1●", "电阻3∨"}};
    const Outcome r = run(reduce_single_anchor_patterns, nodes);
    // Reads the number after the space in each "single_anchor N". Only the hollow-star and
    // triangle blocks 10 to 17 are excluded; other blocks may still fire on these nodes.
    for (const auto& f : r.fired) {
      const int block = std::stoi(f.substr(f.find(' ') + 1));
      EXPECT_FALSE(block >= 10 && block <= 17) << f;
    }
  }
}

TEST(SingleAnchor, LeftEndJunctionEitherOrderAndMirror) {
  // X and Y at A○ in either order select 26 or 27. The record is the same in both cases.
  for (const auto& [first, block] : {std::pair{Texts{"变阻器1○", "电阻1∧", "电阻2∧"}, "single_anchor 26"},
                                     {Texts{"变阻器1○", "电阻2∧", "电阻1∧"}, "single_anchor 27"}}) {
    const Outcome r = run(reduce_single_anchor_patterns,
                      {first, {"变阻器1◎", "电阻1∨", "拟电源1∧"}, {"变阻器1●", "电阻2∨", "拟电源1∨"}},
                      records_up_to(4));
    EXPECT_EQ(r.fired, RuleFirings{block});
    EXPECT_EQ(r.counter, 5);
    expect_record(r, 5, "≮", {"变阻器1●", "电阻2∨", "电阻1∧"}, {"右"}, 2.5, 2.125);
    EXPECT_EQ(r.nodes, (Nodes{{}, {"拟组件5∨", "拟电源1∧"}, {"拟组件5∧", "拟电源1∨"}}));
  }
  const Outcome mirror = run(reduce_single_anchor_patterns, {{"变阻器1●", "电阻1∧", "电阻2∧"},
                                                         {"变阻器1◎", "电阻1∨", "拟电源1∧"},
                                                         {"变阻器1○", "电阻2∨", "拟电源1∨"}},
                         records_up_to(4));
  // With the junction at A● instead of A○, block 42 fires. The record begins with 变阻器1○ and takes
  // side 左, where 26 took 变阻器1● and side 右.
  EXPECT_EQ(mirror.fired, RuleFirings{"single_anchor 42"});
  expect_record(mirror, 5, "≮", {"变阻器1○", "电阻2∨", "电阻1∧"}, {"左"}, 2.5, 2.125);
  EXPECT_EQ(mirror.nodes, (Nodes{{}, {"拟组件5∨", "拟电源1∧"}, {"拟组件5∧", "拟电源1∨"}}));
}

TEST(SingleAnchor, LeftEndJunctionBridgeThroughTheMiddleNeighbour) {
  // The ◎ neighbour 电阻3 reaches the node of 电阻1's far end, so block 28 wraps four members into one
  // ∝ record of height 3.0.
  const Outcome r = run(reduce_single_anchor_patterns, {{"变阻器1○", "电阻1∧", "电阻2∧"},
                                                    {"变阻器1◎", "电阻3∧"},
                                                    {"电阻3∨", "电阻1∨", "拟电源1∧"},
                                                    {"变阻器1●", "电阻2∨", "拟电源1∨"}});
  EXPECT_EQ(r.fired, RuleFirings{"single_anchor 28"});
  expect_record(r, 2, "∝", {"变阻器1●", "电阻3∧", "电阻2∨", "电阻1∧"}, {"右"}, 2.5, 3.0);
  EXPECT_EQ(r.nodes, (Nodes{{}, {}, {"拟组件2∨", "拟电源1∧"}, {"拟组件2∧", "拟电源1∨"}}));
}

TEST(SingleAnchor, JunctionBeyondTheLeftNeighbour) {
  const Texts r1 = {"变阻器1○", "电阻1∧"};
  const Texts tail2 = {"电阻2∨", "变阻器1◎", "拟电源1∧"};
  const Texts tail3 = {"电阻3∨", "变阻器1●", "拟电源1∨"};
  // Where 电阻1∨ sits in the junction node does not matter. 电阻2∧ before 电阻3∧ gives 34, and 电阻3∧
  // before 电阻2∧ gives 35. The record comes out the same in every case.
  for (const auto& [junction, block] : {std::pair{Texts{"电阻1∨", "电阻2∧", "电阻3∧"}, "single_anchor 34"},
                                        {Texts{"电阻1∨", "电阻3∧", "电阻2∧"}, "single_anchor 35"},
                                        {Texts{"电阻2∧", "电阻1∨", "电阻3∧"}, "single_anchor 34"}}) {
    const Outcome r = run(reduce_single_anchor_patterns, {r1, junction, tail2, tail3});
    EXPECT_EQ(r.fired, RuleFirings{block});
    expect_record(r, 2, "≯", {"变阻器1●", "电阻1∨", "电阻3∨", "电阻2∧"}, {"右"}, 3.5, 3.125);
    EXPECT_EQ(r.nodes, (Nodes{{}, {}, {"拟组件2∨", "拟电源1∧"}, {"拟组件2∧", "拟电源1∨"}}));
  }
  const Outcome mirror = run(reduce_single_anchor_patterns, {{"变阻器1●", "电阻1∧"},
                                                         {"电阻1∨", "电阻2∧", "电阻3∧"},
                                                         {"电阻2∨", "变阻器1◎", "拟电源1∧"},
                                                         {"电阻3∨", "变阻器1○", "拟电源1∨"}});
  // The same shape beyond the ● neighbour fires block 50, with 变阻器1○ first in the record and side
  // 左.
  EXPECT_EQ(mirror.fired, RuleFirings{"single_anchor 50"});
  expect_record(mirror, 2, "≯", {"变阻器1○", "电阻1∨", "电阻3∨", "电阻2∧"}, {"左"}, 3.5, 3.125);
  EXPECT_EQ(mirror.nodes, (Nodes{{}, {}, {"拟组件2∨", "拟电源1∧"}, {"拟组件2∧", "拟电源1∨"}}));
}

TEST(SingleAnchor, BridgeBeyondTheLeftNeighbourThroughTheMiddleOne) {
  // A junction beyond the ○ neighbour, with Y's branch closed through the ◎ neighbour 电阻4. Block
  // 36 builds a five-member ∞ record that is 4.0 high.
  const Outcome r = run(reduce_single_anchor_patterns, {{"变阻器1○", "电阻1∧"},
                                                    {"电阻1∨", "电阻2∧", "电阻3∧"},
                                                    {"变阻器1◎", "电阻4∧"},
                                                    {"电阻4∨", "电阻2∨", "拟电源1∧"},
                                                    {"电阻3∨", "变阻器1●", "拟电源1∨"}});
  EXPECT_EQ(r.fired, RuleFirings{"single_anchor 36"});
  expect_record(r, 2, "∞", {"变阻器1●", "电阻1∨", "电阻4∧", "电阻3∨", "电阻2∧"}, {"右"}, 3.5, 4.0);
  EXPECT_EQ(r.nodes, (Nodes{{}, {}, {}, {"拟组件2∨", "拟电源1∧"}, {"拟组件2∧", "拟电源1∨"}}));
}

TEST(SingleAnchor, ANodeOfTwoJunctionGroupsMeetsANeighbourBlockFirst) {
  // The node holds flip(nA◎), flip(nA○) and one more label: it is the
  // junction node of the groups beyond nA◎ and beyond nA○, but block 8,
  // whose trigger node it is as well, is tried before both.
  const Outcome r = run(reduce_single_anchor_patterns, {{"变阻器1◎", "电阻1∧"},
                                                    {"变阻器1○", "电阻2∧"},
                                                    {"电阻1∨", "电阻2∨", "电阻3∧"},
                                                    {"电阻3∨", "变阻器1●", "拟电源1∧"}});
  EXPECT_EQ(r.fired.front(), "single_anchor 8");
}

TEST(SingleAnchor, TwoFiringsInOneCallRestartFromTheFirstAnchor) {
  // 变阻器1 fires block 1 first. The walk then starts again from the first anchor and finds block 6
  // on 变阻器2. Records 2 and 3 are made, and the call still answers 1, not the number of firings.
  const Outcome r = run(reduce_single_anchor_patterns, {{"变阻器1○", "电阻1∧"},
                                                    {"电阻1∨", "变阻器1●", "变阻器2○"},
                                                    {"变阻器1◎", "拟电源1∧"},
                                                    {"变阻器2●", "电阻2∧"},
                                                    {"电阻2∨", "变阻器2◎", "拟电源1∨"}});
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.counter, 3);
  EXPECT_EQ(r.fired, (RuleFirings{"single_anchor 1", "single_anchor 6"}));
}

// Each junction block on a circuit of its own shape, built from the block's
// row: the neighbours it names, X and Y in the junction node (listed first,
// X before Y) and their far ends where its guard sends them. Terminal nodes
// that would otherwise hold two labels get a label of the pseudo-source, so
// that they give no neighbour.
TEST(SingleAnchor, EveryJunctionBlockFiresOnACircuitOfItsShape) {
  // Indexed by group, where group = (block − 10) / 8. Blocks 10–17 are group 0, a junction at A◎.
  // Blocks 18–25 are group 1, beyond ◎. Then come 26–33 at A○, 34–41 beyond ○, 42–49 at A● and
  // 50–57 beyond ●. For example, block 34 gives group 3, which is odd, so the junction sits at
  // flip(nA○).
  const char* markers[] = {"◎", "◎", "○", "○", "●", "●"};
  // Blocks below 10 are the neighbour blocks tested above, and they are skipped.
  for (const auto& row : table_rows("single_anchor.table", embedded_table("single_anchor.table"))) {
    const int block = std::stoi(row.cells[0]);
    if (block < 10) continue;
    SCOPED_TRACE(block);
    std::string text;
    // Joins every cell in GBK, so that the row can be searched for the neighbour names nA○, nA◎
    // and nA● in the same encoding as the literals.
    for (const auto& cell : row.cells) text += utf8_to_gbk(cell) + " ";
    const int group = (block - 10) / 8;
    const bool beyond = group % 2 == 1;
    std::map<std::string, Texts> at;
    std::vector<std::string> order;
    // Starts a node under the key the guard uses for it and records the order of creation. The
    // circuit is later listed in that order.
    auto node = [&](const std::string& key, const std::string& first) {
      at[key] = {first};
      order.push_back(key);
    };
    // Numbering starts at 10, so the neighbours become 电阻11 to 电阻13 and never clash with X (电阻21)
    // or Y (电阻22).
    int next = 10;
    for (const char* m : {"○", "◎", "●"}) {
      node(std::string("A") + m, std::string("变阻器1") + m);
      // A beyond block needs the neighbour at its own marker even when the row does not name it,
      // because its junction node is that neighbour's far end.
      const bool neighbour = gbk_contains(text, std::string("nA") + m) || (beyond && std::string(m) == markers[group]);
      if (!neighbour) continue;
      const std::string r = "电阻" + std::to_string(++next);
      at[std::string("A") + m].push_back(r + "∧");
      node(std::string("flip(nA") + m + ")", r + "∨");
    }
    // For a group at a terminal, the junction is the terminal's own node. For a beyond group, it
    // is the far node of the neighbour at that marker.
    const std::string junction = beyond ? std::string("flip(nA") + markers[group] + ")" : std::string("A") + markers[group];
    at[junction].push_back("电阻21∧");  // X
    at[junction].push_back("电阻22∧");  // Y
    const std::string guard = utf8_to_gbk(row.cells[2]);
    // Each fact of the guard has the form "lhs ~ target", where target is the key of a node built
    // above. A fact starting with flip(X) puts X's far end there; any other fact places Y's far
    // end. A target that was never built fails the test.
    for (const auto& fact : split_top_level(guard, " and ")) {
      const std::string target = fact.substr(fact.find(" ~ ") + 3);
      ASSERT_TRUE(at.count(target)) << gbk_to_utf8(fact);
      at[target].push_back(fact.rfind("flip(X)", 0) == 0 ? "电阻21∨" : "电阻22∨");
    }
    // The junction node comes first, so it is the earliest trigger node the walk meets.
    Nodes nodes = {at[junction]};
    const char* fillers[] = {"拟电源1∧", "拟电源1∨"};
    int filler = 0;
    for (const auto& key : order) {
      if (key == junction) continue;
      Texts labels = at[key];
      // A terminal with only a returning far end beside it.
      if (key[0] == 'A' && labels.size() == 2 && labels[1].rfind("电阻2", 0) == 0) labels.push_back(fillers[filler++]);
      nodes.push_back(labels);
    }
    const Outcome r = run(reduce_single_anchor_patterns, nodes);
    ASSERT_FALSE(r.fired.empty());
    // Only the first firing must be the block under test. Later firings on the remaining nodes are
    // allowed.
    EXPECT_EQ(r.fired[0], "single_anchor " + std::to_string(block));
    std::string kind = row.cells[1];
    // The expected topology is cell 1 without its first and last characters, converted to GBK.
    EXPECT_EQ(r.records[2].topology, utf8_to_gbk(kind.substr(1, kind.size() - 2)));
    int ends = 0;
    // No label of 变阻器1 may remain anywhere. The new record's ∧ and ∨ ends must together appear
    // exactly twice across all nodes.
    for (const auto& n : r.nodes)
      for (const auto& t : n) {
        EXPECT_EQ(t.find("变阻器1"), std::string::npos) << gbk_to_utf8(t);
        ends += t == "拟组件2∧" || t == "拟组件2∨";
      }
    EXPECT_EQ(ends, 2);
  }
}

// ---------------------------------------------------------------------------
// Three-terminal groups.

TEST(ThreeTerminalGroups, StraightAndCrossedPairs) {
  // Each terminal of 变阻器1 shares a node with the same terminal of 变阻器2. The pair becomes a
  // three-terminal ≡ record, 2.5 by 2.25, whose ○, ◎ and ● labels replace the six anchor labels in
  // place.
  const Outcome straight = run(reduce_three_terminal_groups, {{"变阻器1○", "变阻器2○", "拟电源1∧"},
                                                          {"变阻器1◎", "变阻器2◎", "电阻1∧"},
                                                          {"变阻器1●", "变阻器2●", "拟电源1∨", "电阻1∨"}});
  EXPECT_EQ(straight.result, 1);
  expect_record(straight, 2, "≡", {"变阻器1○", "变阻器2○"}, {""}, 2.5, 2.25);
  EXPECT_EQ(straight.nodes,
            (Nodes{{"拟组件2○", "拟电源1∧"}, {"拟组件2◎", "电阻1∧"}, {"拟组件2●", "拟电源1∨", "电阻1∨"}}));
  const Outcome crossed = run(reduce_three_terminal_groups, {{"变阻器1○", "变阻器2●", "拟电源1∧"},
                                                         {"变阻器1◎", "变阻器2◎", "电阻1∧"},
                                                         {"变阻器1●", "变阻器2○", "拟电源1∨", "电阻1∨"}});
  // When crossed, 变阻器2's ● meets 变阻器1's ○. The record lists 变阻器2● as the member, so the crossing
  // is kept in the record.
  expect_record(crossed, 2, "≡", {"变阻器1○", "变阻器2●"}, {""}, 2.5, 2.25);
  EXPECT_EQ(crossed.fired, RuleFirings{"three_terminal_groups case 1 crossed"});
  // Joined at ◎ and ○ only.
  expect_nothing(reduce_three_terminal_groups,
                 {{"变阻器1○", "变阻器2○", "拟电源1∧"}, {"变阻器1◎", "变阻器2◎"}, {"变阻器1●", "拟电源1∨"}, {"变阻器2●", "电阻1∧"}});
  // A lone anchor has no partner, so no group can form.
  expect_nothing(reduce_three_terminal_groups, {{"变阻器1○", "拟电源1∧"}, {"变阻器1◎"}, {"变阻器1●", "拟电源1∨"}});
}

TEST(ThreeTerminalGroups, ThreeElementsPairwiseJoinedGrowOneGroup) {
  // Three anchors joined at all three terminals. The first two make record 2, and record 3 then
  // takes in the third. Each added element adds 1.0 to both sizes: 2.5 by 2.25 becomes 3.5 by
  // 3.25. Only record 3's labels remain in the nodes.
  const Outcome r = run(reduce_three_terminal_groups, {{"变阻器1○", "变阻器2○", "变阻器3○", "拟电源1∧"},
                                                   {"变阻器1◎", "变阻器2◎", "变阻器3◎", "电阻1∧"},
                                                   {"变阻器1●", "变阻器2●", "变阻器3●", "拟电源1∨"}});
  EXPECT_EQ(r.counter, 3);
  expect_record(r, 2, "≡", {"变阻器1○", "变阻器2○"}, {""}, 2.5, 2.25);
  expect_record(r, 3, "≡", {"变阻器1○", "变阻器2○", "变阻器3○"}, {""}, 3.5, 3.25);
  EXPECT_EQ(r.nodes, (Nodes{{"拟组件3○", "拟电源1∧"}, {"拟组件3◎", "电阻1∧"}, {"拟组件3●", "拟电源1∨"}}));
}

TEST(ThreeTerminalGroups, CrossedPseudoAnchorIsTurnedInItsOwnRecord) {
  auto records = records_up_to(2);
  records.push_back(record("拟组件3", "≡", 2.5, 2.25, {"变阻器2○", "变阻器3●"}));
  // 拟组件3 meets 变阻器1 crossed, so its own members are turned first: ○ and ● swap on each member. The
  // new record then lists them in that turned form.
  const Outcome r = run(reduce_three_terminal_groups, {{"变阻器1○", "拟组件3●", "拟电源1∧"},
                                                   {"变阻器1◎", "拟组件3◎", "电阻1∧"},
                                                   {"变阻器1●", "拟组件3○", "拟电源1∨"}},
                    records);
  EXPECT_EQ(r.fired, RuleFirings{"three_terminal_groups case 3 crossed"});
  EXPECT_EQ(texts_of(r.records[3].members), (Texts{"变阻器2●", "变阻器3○"}));
  expect_record(r, 4, "≡", {"变阻器1○", "变阻器2●", "变阻器3○"}, {""}, 3.5, 3.25);
}

TEST(ThreeTerminalGroups, TwoPseudoAnchorsJoinTheirMembers) {
  auto records = records_up_to(1);
  records.push_back(record("拟组件2", "≡", 2.5, 2.25, {"变阻器1○", "变阻器2○"}));
  records.push_back(record("拟组件3", "≡", 2.5, 2.25, {"变阻器3○", "变阻器4●"}));
  // Two earlier groups meet straight. Their member lists are concatenated into record 4, which is
  // two elements larger in each direction: 4.5 by 4.25.
  const Outcome r = run(reduce_three_terminal_groups, {{"拟组件2○", "拟组件3○", "拟电源1∧"},
                                                       {"拟组件2◎", "拟组件3◎", "电阻1∧"},
                                                       {"拟组件2●", "拟组件3●", "拟电源1∨"}},
                        records);
  EXPECT_EQ(r.fired, RuleFirings{"three_terminal_groups case 4 straight"});
  expect_record(r, 4, "≡", {"变阻器1○", "变阻器2○", "变阻器3○", "变阻器4●"}, {""}, 4.5, 4.25);
  EXPECT_EQ(r.nodes, (Nodes{{"拟组件4○", "拟电源1∧"}, {"拟组件4◎", "电阻1∧"}, {"拟组件4●", "拟电源1∨"}}));
}

TEST(ThreeTerminalGroups, AllSixLabelsInOneNodeStayAGroup) {
  const Outcome r = run(reduce_three_terminal_groups,
                    {{"变阻器1○", "变阻器1◎", "变阻器1●", "变阻器2○", "变阻器2◎", "变阻器2●", "拟电源1∧"}});
  expect_record(r, 2, "≡", {"变阻器1○", "变阻器2○"}, {""}, 2.5, 2.25);
  EXPECT_EQ(r.nodes, (Nodes{{"拟组件2○", "拟组件2◎", "拟组件2●", "拟电源1∧"}}));
}

TEST(ThreeTerminalGroups, FreeTerminalsRecodeTheGroupsOfThisCall) {
  struct Case {
    Texts left, mid, right;
    const char* kind;
    Texts sides;
    double w, h;
    Nodes after;
  };
  // The anchor labels are the only labels besides those listed. Depending on which terminals keep
  // any other label, the group made in this call is rewritten as a two-terminal record of the
  // listed kind and side. In rows 4 and 5 only one terminal keeps a label, so only the ∧ end is
  // placed.
  const Case cases[] = {
      {{"拟电源1∧"}, {}, {"拟电源1∨"}, "\\", {"左"}, 2.5, 2.25, {{"拟组件2∧", "拟电源1∧"}, {}, {"拟组件2∨", "拟电源1∨"}}},
      {{}, {"拟电源1∧"}, {"拟电源1∨"}, "/", {"左"}, 2.75, 2.375, {{}, {"拟组件2∧", "拟电源1∧"}, {"拟组件2∨", "拟电源1∨"}}},
      {{"拟电源1∨"}, {"拟电源1∧"}, {}, "/", {"右"}, 2.75, 2.375, {{"拟组件2∨", "拟电源1∨"}, {"拟组件2∧", "拟电源1∧"}, {}}},
      {{}, {}, {"拟电源1∨"}, "∴", {"右"}, 2.5, 2.25, {{}, {}, {"拟组件2∧", "拟电源1∨"}}},
      {{"拟电源1∧"}, {}, {}, "∴", {"左"}, 2.5, 2.25, {{"拟组件2∧", "拟电源1∧"}, {}, {}}},
      {{}, {"拟电源1∧"}, {}, "∵", {"左"}, 2.75, 2.375, {{}, {"拟组件2∧", "拟电源1∧"}, {}}},
  };
  // Counts rows from 1, so each row matches the number in its "recode N" firing.
  int row = 0;
  for (const auto& c : cases) {
    ++row;
    // Puts the two anchor labels for this terminal in front of the case's extra labels.
    auto node = [](Texts labels, const std::string& a, const std::string& b) {
      labels.insert(labels.begin(), {a, b});
      return labels;
    };
    const Outcome r = run(reduce_three_terminal_groups, {node(c.left, "变阻器1○", "变阻器2○"),
                                                     node(c.mid, "变阻器1◎", "变阻器2◎"),
                                                     node(c.right, "变阻器1●", "变阻器2●")});
    SCOPED_TRACE(row);
    expect_record(r, 2, c.kind, {"变阻器1○", "变阻器2○"}, c.sides, c.w, c.h);
    EXPECT_EQ(r.nodes, c.after);
    // The recoding is the last firing of the call, after the grouping itself.
    EXPECT_EQ(r.fired.back(), "three_terminal_groups recode " + std::to_string(row));
  }
}

TEST(ThreeTerminalGroups, AGroupOfAnEarlierCallIsNeverRecoded) {
  auto records = records_up_to(1);
  records.push_back(record("拟组件2", "≡", 2.5, 2.25, {"变阻器1○", "变阻器2○"}));
  // The ≡ record already existed before this call. Even with its ◎ node otherwise empty, it is
  // left as a three-terminal record.
  expect_nothing(reduce_three_terminal_groups,
                 {{"拟组件2○", "拟电源1∧"}, {"拟组件2◎"}, {"拟组件2●", "拟电源1∨"}}, records);
}

// ---------------------------------------------------------------------------
// Self-loops and dangling bundles.

TEST(SelfLoop, ElementsWithBothEndsInOneNode) {
  // Both ends of 电阻1 sit in the first node and both ends of 电阻2 sit in the second. Each element
  // becomes an @ record of 1.25 by 1.125 with a single ∧ end. That end takes the place of the
  // element's ∧ label, so 拟组件3∧ stays between 拟电源1∨ and 电阻3∧.
  const Outcome r = run(reduce_self_loop, {{"电阻1∧", "拟电源1∧", "电阻1∨"}, {"拟电源1∨", "电阻2∨", "电阻2∧", "电阻3∧"}});
  EXPECT_EQ(r.counter, 3);
  expect_record(r, 2, "@", {"电阻1∧"}, {""}, 1.25, 1.125);
  expect_record(r, 3, "@", {"电阻2∧"}, {""}, 1.25, 1.125);
  EXPECT_EQ(r.nodes, (Nodes{{"拟组件2∧", "拟电源1∧"}, {"拟电源1∨", "拟组件3∧", "电阻3∧"}}));
  // A pseudo-source label with both its ends in one node is not taken as a self-loop.
  expect_nothing(reduce_self_loop, {{"拟电源1∧", "拟电源1∨", "电阻1∧"}, {"电阻1∨"}});
}

TEST(DanglingBundle, FreeBranchesAtAJunctionHangAsOne) {
  // 电阻1 and 电阻2 leave the source's node, and each far end lies alone in its own node. They hang as
  // one & record with a single ∧ end, and their far nodes are emptied.
  const Outcome r = run(reduce_dangling_bundle, {{"拟电源1∧", "电阻1∧", "电阻2∧"}, {"电阻1∨"}, {"电阻2∨"}});
  EXPECT_EQ(r.result, 1);
  expect_record(r, 2, "&", {"电阻1∧", "电阻2∧"}, {""}, 1.25, 2.0);
  EXPECT_EQ(r.nodes, (Nodes{{"拟电源1∧", "拟组件2∧"}, {}, {}}));
  // Two labels only; one candidate only; a marked label; a joined far end.
  expect_nothing(reduce_dangling_bundle, {{"电阻1∧", "电阻2∧"}, {"电阻1∨"}, {"电阻2∨"}});
  expect_nothing(reduce_dangling_bundle, {{"拟电源1∧", "电阻1∧", "电阻2∧"}, {"电阻1∨"}, {"电阻2∨", "电阻3∧"}});
  expect_nothing(reduce_dangling_bundle, {{"拟电源1∧", "电阻1∧", "变阻器1○"}, {"电阻1∨"}});
}

TEST(DanglingBundle, WidthIsTheLargestMemberAndLaterNodesFollow) {
  auto records = records_up_to(1);
  records.push_back(record("拟组件2", "-", 2.5, 1.5));
  // 电阻3's far end is joined: not a candidate.
  const Outcome r = run(reduce_dangling_bundle,
                    {{"拟电源1∧", "电阻1∧", "拟组件2∧", "电阻3∧"}, {"电阻1∨"}, {"拟组件2∨"}, {"电阻3∨", "电阻4∧"}}, records);
  EXPECT_EQ(r.counter, 3);
  expect_record(r, 3, "&", {"电阻1∧", "拟组件2∧"}, {""}, 2.75, 2.5);
  EXPECT_EQ(r.nodes, (Nodes{{"拟电源1∧", "拟组件3∧", "电阻3∧"}, {}, {}, {"电阻3∨", "电阻4∧"}}));
  // Every candidate of the node at once; a far end in no node is free.
  const Outcome three = run(reduce_dangling_bundle, {{"拟电源1∧", "电阻1∧", "电阻2∧", "电阻3∧"}, {"电阻1∨"}, {"电阻2∨"}});
  expect_record(three, 2, "&", {"电阻1∧", "电阻2∧", "电阻3∧"}, {""}, 1.25, 3.0);
  EXPECT_EQ(three.nodes, (Nodes{{"拟电源1∧", "拟组件2∧"}, {}, {}}));
  // After a bundle the walk starts again and reaches the next node.
  const Outcome two = run(reduce_dangling_bundle, {{"拟电源1∧", "电阻1∧", "电阻2∧"}, {"电阻1∨"}, {"电阻2∨"},
                                               {"拟电源1∨", "电阻3∧", "电阻4∧"}, {"电阻3∨"}, {"电阻4∨"}});
  EXPECT_EQ(two.fired, (RuleFirings{"dangling_bundle", "dangling_bundle"}));
  EXPECT_EQ(two.nodes, (Nodes{{"拟电源1∧", "拟组件2∧"}, {}, {}, {"拟电源1∨", "拟组件3∧"}, {}, {}}));
}

// ---------------------------------------------------------------------------
// The anchor with elements across its terminals.

TEST(AnchorWithElement, PositionsAndTheirKinds) {
  // 电阻1 spans A○ and A●. The anchor and the element become one three-terminal ┿ record, whose ○, ◎
  // and ● labels replace the anchor's, and 电阻1's labels disappear.
  const Outcome through = run(reduce_anchor_with_element,
                          {{"变阻器1○", "电阻1∧", "拟电源1∧"}, {"变阻器1●", "电阻1∨"}, {"变阻器1◎", "拟电源1∨"}});
  EXPECT_EQ(through.fired, RuleFirings{"anchor_with_element 1"});
  expect_record(through, 2, "┿", {"变阻器1○", "电阻1∧"}, {"左"}, 1.5, 2.0);
  EXPECT_EQ(through.nodes, (Nodes{{"拟组件2○", "拟电源1∧"}, {"拟组件2●"}, {"拟组件2◎", "拟电源1∨"}}));

  // An element across ○ and ◎ gives ┾, and one across ◎ and ● gives ╆. Both are 2.5 by 2.375 and
  // keep the anchor's ○ label as the first member.
  const Outcome left = run(reduce_anchor_with_element,
                       {{"变阻器1○", "电阻1∨", "拟电源1∧"}, {"变阻器1◎", "电阻1∧"}, {"变阻器1●", "拟电源1∨"}});
  expect_record(left, 2, "┾", {"变阻器1○", "电阻1∨"}, {"左"}, 2.5, 2.375);
  const Outcome right = run(reduce_anchor_with_element,
                        {{"变阻器1○", "拟电源1∧"}, {"变阻器1◎", "电阻1∧"}, {"变阻器1●", "电阻1∨", "拟电源1∨"}});
  expect_record(right, 2, "╆", {"变阻器1○", "电阻1∧"}, {"左"}, 2.5, 2.375);
  // One element across ○–◎ and another across ◎–● give ╀. Adding a third element across ○–● gives
  // ╂, where the ○–● element is listed first among the elements.
  const Outcome both = run(reduce_anchor_with_element, {{"变阻器1○", "电阻1∧", "拟电源1∧"},
                                                    {"变阻器1◎", "电阻1∨", "电阻2∧"},
                                                    {"变阻器1●", "电阻2∨", "拟电源1∨"}});
  expect_record(both, 2, "╀", {"变阻器1○", "电阻1∧", "电阻2∧"}, {"左"}, 3.5, 2.375);
  EXPECT_EQ(both.nodes, (Nodes{{"拟组件2○", "拟电源1∧"}, {"拟组件2◎"}, {"拟组件2●", "拟电源1∨"}}));
  const Outcome all = run(reduce_anchor_with_element, {{"变阻器1○", "电阻1∧", "电阻3∧", "拟电源1∧"},
                                                   {"变阻器1◎", "电阻1∨", "电阻2∧"},
                                                   {"变阻器1●", "电阻2∨", "电阻3∨", "拟电源1∨"}});
  expect_record(all, 2, "╂", {"变阻器1○", "电阻3∧", "电阻1∧", "电阻2∧"}, {"左"}, 3.5, 3.375);
}

TEST(AnchorWithElement, TwoRecordsInOneCall) {
  // Two elements span ○ and ●. The first record wraps 电阻2 and the second wraps record 2 with 电阻1.
  // The second ┿ record is 2.0 by 3.0, 0.5 wider and 1.0 taller than the first.
  const Outcome r = run(reduce_anchor_with_element,
                    {{"变阻器1○", "电阻1∧", "电阻2∧", "拟电源1∧"}, {"变阻器1●", "电阻1∨", "电阻2∨"}, {"变阻器1◎", "拟电源1∨"}});
  EXPECT_EQ(r.counter, 3);
  expect_record(r, 2, "┿", {"变阻器1○", "电阻2∧"}, {"左"}, 1.5, 2.0);
  expect_record(r, 3, "┿", {"拟组件2○", "电阻1∧"}, {"左"}, 2.0, 3.0);
  EXPECT_EQ(r.nodes, (Nodes{{"拟组件3○", "拟电源1∧"}, {"拟组件3●"}, {"拟组件3◎", "拟电源1∨"}}));
}

TEST(AnchorWithElement, NothingOccupied) {
  // Two circuits that change nothing. In the first, the element at ◎ leads on to another element
  // instead of back to a terminal. In the second, there is no anchor at all.
  expect_nothing(reduce_anchor_with_element,
                 {{"变阻器1○", "拟电源1∧"}, {"变阻器1●", "拟电源1∨"}, {"变阻器1◎", "电阻1∧"}, {"电阻1∨", "电阻2∧"}});
  expect_nothing(reduce_anchor_with_element, {{"电阻1∧", "拟电源1∧"}, {"电阻1∨", "拟电源1∨"}});
}

// ---------------------------------------------------------------------------
// Dead-end anchors and their extension.

TEST(DeadEndAnchor, TheSixCases) {
  struct Case {
    Nodes nodes;
    const char* kind;
    Texts members;
    const char* side;
    double w, h;
    Nodes after;
  };
  // Cases 1 to 3 have one dead-end branch, at ○, ● and ◎. Cases 4 to 6 have dead ends at two
  // terminals and are named by the remaining one: ◎, ○ and ●. In each case the emptied branch
  // nodes stay as {} entries.
  const Case cases[] = {
      {{{"变阻器1○", "电阻1∧"}, {"电阻1∨"}, {"变阻器1◎", "拟电源1∧"}, {"变阻器1●", "拟电源1∨"}},
       "!", {"变阻器1◎", "电阻1∧"}, "左", 2.0, 2.25,
       {{}, {}, {"拟组件2∧", "拟电源1∧"}, {"拟组件2∨", "拟电源1∨"}}},
      {{{"变阻器1●", "电阻1∧"}, {"电阻1∨"}, {"变阻器1◎", "拟电源1∧"}, {"变阻器1○", "拟电源1∨"}},
       "!", {"变阻器1◎", "电阻1∧"}, "右", 2.0, 2.25,
       {{}, {}, {"拟组件2∧", "拟电源1∧"}, {"拟组件2∨", "拟电源1∨"}}},
      {{{"变阻器1◎", "电阻1∧"}, {"电阻1∨"}, {"变阻器1○", "拟电源1∧"}, {"变阻器1●", "拟电源1∨"}},
       "$", {"变阻器1○", "电阻1∧"}, "左", 2.75, 2.0,
       {{}, {}, {"拟组件2∧", "拟电源1∧"}, {"拟组件2∨", "拟电源1∨"}}},
      {{{"变阻器1○", "电阻1∧"}, {"电阻1∨"}, {"变阻器1●", "电阻2∧"}, {"电阻2∨"}, {"变阻器1◎", "拟电源1∧", "拟电源1∨"}},
       "^", {"变阻器1◎", "电阻1∧", "电阻2∧"}, "左", 2.5, 2.125,
       {{}, {}, {}, {}, {"拟组件2∧", "拟电源1∧", "拟电源1∨"}}},
      {{{"变阻器1◎", "电阻1∧"}, {"电阻1∨"}, {"变阻器1●", "电阻2∧"}, {"电阻2∨"}, {"变阻器1○", "拟电源1∧", "拟电源1∨"}},
       "~", {"变阻器1○", "电阻1∧", "电阻2∧"}, "左", 2.25, 2.0,
       {{}, {}, {}, {}, {"拟组件2∧", "拟电源1∧", "拟电源1∨"}}},
      {{{"变阻器1◎", "电阻1∧"}, {"电阻1∨"}, {"变阻器1○", "电阻2∧"}, {"电阻2∨"}, {"变阻器1●", "拟电源1∧", "拟电源1∨"}},
       "~", {"变阻器1●", "电阻1∧", "电阻2∧"}, "右", 2.25, 2.0,
       {{}, {}, {}, {}, {"拟组件2∧", "拟电源1∧", "拟电源1∨"}}},
  };
  // Counts cases from 1, so each case matches its "dead_end_anchor N" firing.
  int n = 0;
  for (const auto& c : cases) {
    ++n;
    SCOPED_TRACE(n);
    const Outcome r = run(reduce_dead_end_anchor, c.nodes);
    EXPECT_EQ(r.fired, RuleFirings{"dead_end_anchor " + std::to_string(n)});
    expect_record(r, 2, c.kind, c.members, {c.side}, c.w, c.h);
    EXPECT_EQ(r.nodes, c.after);
  }
}

TEST(DeadEndAnchor, NoneOrThreeBranchesAndNoDeadEnds) {
  // A branch at each terminal.
  expect_nothing(reduce_dead_end_anchor, {{"变阻器1○", "电阻1∧"}, {"电阻1∨"}, {"变阻器1●", "电阻2∧"}, {"电阻2∨"},
                                          {"变阻器1◎", "电阻3∧"}, {"电阻3∨"}});
  // The source's label; a third label at the near end; a joined far end;
  // another anchor's terminal.
  expect_nothing(reduce_dead_end_anchor, {{"变阻器1○", "拟电源1∧"}, {"拟电源1∨"}, {"变阻器1◎"}, {"变阻器1●"}});
  // A third label at the near end.
  expect_nothing(reduce_dead_end_anchor, {{"变阻器1○", "电阻1∧", "电阻2∧"}, {"电阻1∨"}, {"电阻2∨"}});
  // The far end is joined to another label.
  expect_nothing(reduce_dead_end_anchor, {{"变阻器1○", "电阻1∧"}, {"电阻1∨", "电阻2∧"}});
  // The anchor's terminals carry another anchor's labels.
  expect_nothing(reduce_dead_end_anchor, {{"变阻器1○", "变阻器2●"}, {"变阻器1◎", "变阻器2◎"}});
}

TEST(DeadEndAnchor, TwoAnchorsInOneCall) {
  // Each anchor has one dead end and its own case (1 for 变阻器1, 3 for 变阻器2). Records 2 and 3 are
  // made in a single call.
  const Outcome r = run(reduce_dead_end_anchor, {{"变阻器1○", "电阻1∧"}, {"电阻1∨"}, {"变阻器2◎", "电阻2∧"}, {"电阻2∨"},
                                             {"变阻器1◎", "变阻器2○"}, {"变阻器1●", "拟电源1∧"}, {"变阻器2●", "拟电源1∨"}});
  EXPECT_EQ(r.fired, (RuleFirings{"dead_end_anchor 1", "dead_end_anchor 3"}));
  // members[1] is the second member.
  EXPECT_EQ(r.records[2].members[1], "变阻器1◎");
  EXPECT_EQ(r.records[3].members[1], "变阻器2○");
}

TEST(DeadEndExtension, GrowsInPlace) {
  auto records = records_up_to(4);
  // An ! record from an earlier call, with one dead end already wrapped.
  records.push_back(record("拟组件5", "!", 2.0, 2.25, {"变阻器1◎", "电阻1∧"}, {"左"}));
  // A further dead-end branch, 电阻2, hangs off the record's ∨ end. The record grows into ^ in
  // place: it stays number 5, the counter stays 5, and 电阻2's two nodes are emptied.
  const Outcome at_end =
      run(extend_dead_end_anchor, {{"拟组件5∧", "拟电源1∧"}, {"拟组件5∨", "电阻2∧"}, {"电阻2∨"}, {"拟电源1∨"}}, records);
  EXPECT_EQ(at_end.fired, RuleFirings{"extend_dead_end_anchor 1"});
  EXPECT_EQ(at_end.counter, 5);
  expect_record(at_end, 5, "^", {"变阻器1◎", "电阻1∧", "电阻2∧"}, {"左"}, 2.5, 2.125);
  EXPECT_EQ(at_end.nodes, (Nodes{{"拟组件5∧", "拟电源1∧"}, {}, {}, {"拟电源1∨"}}));

  // With the branch at the ∧ end instead, case 4 fires. The record turns into ~ with 变阻器1● first
  // and side 右, and 电阻2 is listed ahead of the old member.
  const Outcome at_start =
      run(extend_dead_end_anchor, {{"拟组件5∧", "电阻2∧"}, {"电阻2∨"}, {"拟组件5∨", "拟电源1∧"}, {"拟电源1∨"}}, records);
  EXPECT_EQ(at_start.fired, RuleFirings{"extend_dead_end_anchor 4"});
  expect_record(at_start, 5, "~", {"变阻器1●", "电阻2∧", "电阻1∧"}, {"右"}, 2.25, 2.0);
  EXPECT_EQ(at_start.nodes, (Nodes{{}, {}, {"拟组件5∧", "拟电源1∧"}, {"拟电源1∨"}}));
}

TEST(DeadEndExtension, DollarRecordsAndRightSides) {
  struct Case {
    const char* kind;
    const char* side;
    bool at_end;
    int row;
    const char* new_kind;
    Texts members;
    const char* new_side;
  };
  // The kind, the side and the end carrying the branch decide which case fires and what the record
  // becomes. Each row lists the case number it expects.
  const Case cases[] = {
      {"!", "右", true, 2, "^", {"变阻器1◎", "电阻2∧", "电阻1∧"}, "左"},
      {"$", "左", true, 3, "~", {"变阻器1○", "电阻1∧", "电阻2∧"}, "左"},
      {"!", "右", false, 5, "~", {"变阻器1○", "电阻2∧", "电阻1∧"}, "左"},
      {"$", "左", false, 6, "~", {"变阻器1●", "电阻1∧", "电阻2∧"}, "右"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    auto records = records_up_to(1);
    // A $ record starts from the ○ terminal, and an ! record from the ◎ terminal.
    const std::string m1 = c.kind == std::string("$") ? "变阻器1○" : "变阻器1◎";
    records.push_back(record("拟组件2", c.kind, 2.0, 2.0, {m1, "电阻1∧"}, {c.side}));
    // at_end hangs 电阻2 off the record's ∨ end. Otherwise it hangs off the ∧ end, and the ∨ end
    // shares the source's node.
    const Nodes nodes = c.at_end ? Nodes{{"拟组件2∧", "拟电源1∧"}, {"拟组件2∨", "电阻2∧"}, {"电阻2∨"}}
                                 : Nodes{{"拟组件2∨", "拟电源1∧"}, {"拟组件2∧", "电阻2∧"}, {"电阻2∨"}};
    const Outcome r = run(extend_dead_end_anchor, nodes, records);
    EXPECT_EQ(r.fired, RuleFirings{"extend_dead_end_anchor " + std::to_string(c.row)});
    EXPECT_EQ(r.records[2].topology, c.new_kind);
    EXPECT_EQ(texts_of(r.records[2].members), c.members);
    EXPECT_EQ(texts_of(r.records[2].sides), Texts{c.new_side});
    // Either way, the record's remaining end ends up as ∧ in the source's node.
    EXPECT_EQ(r.nodes, (Nodes{{"拟组件2∧", "拟电源1∧"}, {}, {}}));
  }
}

TEST(DeadEndExtension, LeftUnchanged) {
  auto records = records_up_to(1);
  records.push_back(record("拟组件2", "!", 2.0, 2.25, {"变阻器1◎", "电阻1∧"}, {"左"}));
  // Both ends with a branch; none; the source as the neighbour.
  expect_nothing(extend_dead_end_anchor,
                 {{"拟组件2∧", "电阻2∧"}, {"电阻2∨"}, {"拟组件2∨", "电阻3∧"}, {"电阻3∨"}}, records);
  // No branch at either end.
  expect_nothing(extend_dead_end_anchor, {{"拟组件2∧", "拟电源1∧"}, {"拟组件2∨", "拟电源1∨"}}, records);
  // A neighbour at one end is joined onward to 电阻4, and the other end meets the source.
  expect_nothing(extend_dead_end_anchor, {{"拟组件2∧", "电阻2∧"}, {"电阻2∨", "电阻4∧"}, {"拟组件2∨", "拟电源1∨"}, {"拟电源1∧"}},
                 records);
  // Other kinds are never grown.
  auto others = records_up_to(1);
  // A plain series record cannot grow, even when a dead-end branch hangs off its ∨ end.
  others.push_back(record("拟组件2", "-", 2.0, 1.0, {"电阻5∧", "电阻6∧"}));
  expect_nothing(extend_dead_end_anchor, {{"拟组件2∧", "拟电源1∧"}, {"拟组件2∨", "电阻2∧"}, {"电阻2∨"}}, others);
}

}  // namespace
}  // namespace ohm
