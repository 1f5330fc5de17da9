// The paired rules on small node lists written out by hand: the features of
// a pair, the driver's order and restarts, whole records of some kinds,
// and the cases where the order of the table or of the pair decides.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>

#include "diagram/builder/builder.h"
#include "diagram/reduction/pair_rules/pair_patterns.h"
#include "diagram/table_rows.h"
#include "diagram_fixtures.h"
#include "rules_on_a_list.h"

namespace ohm {
namespace {

using testing::lab_of;
using testing::nodes_of;
using testing::part;
using testing::texts_of;
using testing::Texts;

List<PseudoComponentRecord> source_only() {
  List<PseudoComponentRecord> list;
  list.push_back(PseudoComponentRecord{"拟电源1", "*", testing::text_list({"", "电源1∧", ""}),
                                       testing::text_list({""}), 0, 1, 1});
  return list;
}

// ---------------------------------------------------------------------------
// Features.

TEST(PairFeatures, TheExamples) {
  const Mark o = Mark::left, c = Mark::right, m = Mark::middle;
  {
    const auto f = compute_pair_features(nodes_of({{"A○", "B○"}}), "A", "B");
    EXPECT_EQ(f.meet[meet_slot(o, o)], 1);
    EXPECT_EQ(f.meet_alone[meet_slot(o, o)], 1);
    EXPECT_EQ(f.neighbour[neighbour_slot(false, o)], "");
    EXPECT_EQ(f.neighbour[neighbour_slot(true, o)], "");
  }
  {
    const auto f = compute_pair_features(nodes_of({{"A○", "B○", "R∧"}}), "A", "B");
    EXPECT_EQ(f.meet[meet_slot(o, o)], 1);
    EXPECT_EQ(f.meet_alone[meet_slot(o, o)], 0);
    EXPECT_EQ(f.third_label[third_slot(o, false, o, false)], "R∧");
  }
  {
    const auto f = compute_pair_features(nodes_of({{"A○", "B○", "R∧", "S∨"}}), "A", "B");
    EXPECT_EQ(f.meet[meet_slot(o, o)], 1);
    EXPECT_EQ(f.meet_alone[meet_slot(o, o)], 0);
    EXPECT_EQ(f.third_label[third_slot(o, false, o, false)], "");
  }
  for (const Texts& node : {Texts{"A○", "拟电源1∧"}, Texts{"A○", "C◎"}, Texts{"A○", "R∧", "S∨"}})
    EXPECT_EQ(compute_pair_features(nodes_of({node}), "A", "B").neighbour[neighbour_slot(false, o)], "");
  {
    const auto f = compute_pair_features(nodes_of({{"A○", "R∧"}, {"R∨", "B○"}}), "A", "B");
    EXPECT_EQ(f.neighbour[neighbour_slot(false, o)], "R∧");
    EXPECT_EQ(f.neighbour[neighbour_slot(true, o)], "R∨");
    EXPECT_EQ(f.join[join_slot(JoinGroup::tn, o, o)], 1);
    EXPECT_EQ(f.join[join_slot(JoinGroup::nt, o, o)], 1);
    EXPECT_EQ(f.join[join_slot(JoinGroup::nn, o, o)], 0);
  }
  {
    const auto f =
        compute_pair_features(nodes_of({{"A○", "R∧"}, {"B●", "S∨"}, {"X∧", "R∨", "Y∨", "S∧"}}), "A", "B");
    EXPECT_EQ(f.join[join_slot(JoinGroup::nn, o, c)], 1);
  }
  {
    const auto f = compute_pair_features(nodes_of({{"A●", "R∨"}, {"R∧", "B◎", "U∧"}}), "A", "B");
    EXPECT_EQ(f.third_label[third_slot(c, true, m, false)], "U∧");
  }
  {
    // A marked third label is never taken.
    const auto f = compute_pair_features(nodes_of({{"A○", "B○", "拟组件7◎"}}), "A", "B");
    EXPECT_EQ(f.third_label[third_slot(o, false, o, false)], "");
  }
  {
    // Without nA○ nothing is built on its far end, though R∨ stands at B○'s
    // junction and beside B●.
    const auto f = compute_pair_features(nodes_of({{"A○", "R∧", "Q∧"}, {"R∨", "B○", "U∧"}, {"R∨", "B●"}}), "A", "B");
    EXPECT_EQ(f.neighbour[neighbour_slot(false, o)], "");
    for (Mark b : all_marks) {
      EXPECT_EQ(f.third_label[third_slot(o, true, b, false)], "");
      EXPECT_EQ(f.third_label[third_slot(o, true, b, true)], "");
      EXPECT_EQ(f.join[join_slot(JoinGroup::nn, o, b)], 0);
      EXPECT_EQ(f.join[join_slot(JoinGroup::nt, o, b)], 0);
    }
  }
  {
    // The later of two qualifying nodes gives the neighbour.
    const auto f = compute_pair_features(nodes_of({{"A◎", "R∧"}, {"A◎", "S∧"}}), "A", "B");
    EXPECT_EQ(f.neighbour[neighbour_slot(false, m)], "S∧");
  }
}

// ---------------------------------------------------------------------------
// The driver.

struct PairRun {
  NodeList nodes;
  List<PseudoComponentRecord> records = source_only();
  int counter = 1;
  RuleFirings fired;
  int result = 0;
};

PairRun run(const std::vector<Texts>& nodes, List<PseudoComponentRecord> records = source_only()) {
  PairRun r;
  r.nodes = nodes_of(nodes);
  r.records = std::move(records);
  r.counter = r.records.size();
  r.result = reduce_pair_patterns(r.nodes, r.records, r.counter, &r.fired);
  return r;
}

void expect_record(const PseudoComponentRecord& r, const std::string& name, const std::string& kind,
                   const Texts& members, const Texts& sides, double width, double height) {
  EXPECT_EQ(r.name, name);
  EXPECT_EQ(r.topology, kind);
  EXPECT_EQ(texts_of(r.members), members);
  EXPECT_EQ(texts_of(r.sides), sides);
  EXPECT_DOUBLE_EQ(r.width, width);
  EXPECT_DOUBLE_EQ(r.height, height);
  EXPECT_EQ(r.resistance, 0.0);
}

TEST(PairPatterns, FewerThanTwoAnchorsOrNoMatchChangeNothing) {
  for (const auto& nodes : {std::vector<Texts>{{"电阻1∧", "拟电源1∧"}, {"电阻1∨", "拟电源1∨"}},
                            std::vector<Texts>{{"变阻器1○", "拟电源1∧"}, {"变阻器1●", "拟电源1∨"}, {"变阻器1◎"}},
                            // The anchors meet once, at a node of four labels.
                            std::vector<Texts>{{"变阻器1○", "变阻器2○", "电阻1∧", "电阻2∧"},
                                               {"变阻器1●", "电阻1∨", "拟电源1∧"},
                                               {"变阻器1◎", "电阻2∨", "拟电源1∨"},
                                               {"变阻器2◎", "电阻3∧", "电阻4∧"},
                                               {"变阻器2●", "电阻3∨", "电阻4∨"}}}) {
    const PairRun r = run(nodes);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(texts_of(r.nodes), nodes);
    EXPECT_EQ(r.counter, 1);
    EXPECT_EQ(r.records.size(), 1);
  }
}

// No row of the table holds for the two anchors, either way round, weighed
// directly (not through the driver, which would not try them at all); and
// the driver leaves the list as it is, with the nodes before `end` turned so
// that the one at `middle` leads.
void expect_no_pair(const std::vector<Texts>& texts, size_t middle, size_t end, int tag) {
  static const CompiledPairTable compiled = compile_pair_guards(pair_rule_table());
  const NotationTable& table = pair_rule_table();
  const NodeList nodes = nodes_of(texts);
  const LabelIndex index(nodes);
  const List<PseudoComponentRecord> records = source_only();
  for (const auto& [a, b] : {std::pair{"变阻器1", "变阻器2"}, std::pair{"变阻器2", "变阻器1"}}) {
    const PairFeatures f = compute_pair_features(index, a, b, anchor_neighbours(index, a), anchor_neighbours(index, b));
    const PairFacts facts(table.vocabulary, a, b, f);
    const RuleEnvironment env{facts, index, records, next_record_name(1)};
    EXPECT_EQ(first_pair_rule(compiled, table, env), 0) << tag << " " << a;
  }
  for (bool swapped : {false, true}) {
    std::vector<Texts> list = texts;
    if (swapped) std::rotate(list.begin(), list.begin() + middle, list.begin() + end);
    const PairRun r = run(list);
    EXPECT_EQ(r.result, 0) << tag;
    EXPECT_EQ(texts_of(r.nodes), list) << tag;
  }
}

// The driver tries only pairs that touch: a terminal of one in a node that
// a terminal of the other, or the far end of its series element, reaches,
// or both series elements ending in a node of at most three labels. That is
// safe only while no row can hold for two anchors that do not touch at all,
// nor for two whose series elements end together on a crowded rail (four or
// more labels), whichever terminals have such elements: every such list,
// either anchor first, must be left as it is.
TEST(PairPatterns, AnchorsThatDoNotTouchNeverPair) {
  const char* const marks[] = {"○", "◎", "●"};
  for (const bool rail_between : {false, true})
    for (int with_neighbour = 0; with_neighbour < 64; ++with_neighbour) {
      std::vector<Texts> nodes;
      Texts rail = {"电灯99∧", "开关99∧"};
      for (int side = 0; side < 2; ++side) {
        const std::string anchor = side == 0 ? "变阻器1" : "变阻器2";
        for (int m = 0; m < 3; ++m) {
          const std::string tag = std::to_string(side * 3 + m + 1);
          if ((with_neighbour & (1 << (side * 3 + m))) == 0) {
            nodes.push_back({anchor + marks[m], "电灯" + tag + "∧", "开关" + tag + "∧"});
            continue;
          }
          // In series with a resistor whose far end meets two more, or
          // lies on the rail.
          nodes.push_back({anchor + marks[m], "电阻" + tag + "∧"});
          if (rail_between)
            rail.push_back("电阻" + tag + "∨");
          else
            nodes.push_back({"电阻" + tag + "∨", "电灯" + tag + "∧", "开关" + tag + "∧"});
        }
      }
      // Turned so that nodes from the middle of the list lead.
      if (rail_between) {
        nodes.push_back(rail);
        expect_no_pair(nodes, 3, nodes.size() - 1, with_neighbour);
      } else {
        expect_no_pair(nodes, nodes.size() / 2, nodes.size(), with_neighbour);
      }
    }
}

// Nor for two that meet only on a crowded rail, each terminal either in a
// junction of its own, in series with a resistor that ends on the rail, or
// on the rail itself, but for both anchors wholly on the rail: "〓". The
// driver walks a crowded node for partners only in that case.
TEST(PairPatterns, AnchorsMeetingOnlyOnACrowdedRailPairOnlyWhenWhollyThere) {
  const char* const marks[] = {"○", "◎", "●"};
  int placements = 1;
  for (int k = 0; k < 6; ++k) placements *= 3;
  for (int code = 0; code < placements; ++code) {
    std::vector<Texts> nodes;
    Texts rail = {"电灯97∧", "电灯98∧", "电灯99∧"};
    int rest = code;
    for (int side = 0; side < 2; ++side) {
      const std::string anchor = side == 0 ? "变阻器1" : "变阻器2";
      for (int m = 0; m < 3; ++m, rest /= 3) {
        const std::string tag = std::to_string(side * 3 + m + 1);
        const std::string post = anchor + marks[m];
        switch (rest % 3) {
          case 0:
            nodes.push_back({post, "电灯" + tag + "∧", "开关" + tag + "∧"});
            break;
          case 1:
            nodes.push_back({post, "电阻" + tag + "∧"});
            rail.push_back("电阻" + tag + "∨");
            break;
          default:
            rail.push_back(post);
        }
      }
    }
    nodes.push_back(rail);
    if (code + 1 < placements) {
      expect_no_pair(nodes, nodes.size() / 2, nodes.size() - 1, code);
      continue;
    }
    const PairRun r = run(nodes);
    EXPECT_EQ(r.fired, (RuleFirings{"pair_rules 558"}));
  }
}

// Why the driver may pass crowded nodes by: every conjunction of every row
// needs a link through a node of two labels (alone, or an element between
// neighbours) or of three (a third label), but for rows that need the
// anchors to meet at all three terminals of A.
TEST(PairPatterns, EveryRowNeedsASmallLinkOrAllThreeMeetings) {
  const NotationTable& table = pair_rule_table();
  const NotationVocabulary& v = table.vocabulary;
  auto named = [](const auto& names, int id) { return std::string(names[id]); };
  std::function<bool(const TextExpr&)> links = [&](const TextExpr& e) {
    if (e.op == TextExpr::indexed && v.indexed_terms[e.id] == "t") return true;
    if (e.op == TextExpr::function && v.functions[e.id].first == "f") return true;
    return std::any_of(e.args.begin(), e.args.end(), links);
  };
  int all_three = 0;
  for (const auto& rule : table.rules)
    for (const auto& conj : rule.guard.any) {
      bool small = false;
      std::set<std::string> met;  // A's marks that meet B's
      for (const Fact& f : conj) {
        if (f.negated) continue;
        if (f.op == Fact::flag && named(v.flags, f.flag_id) == "alone") small = true;
        if (f.op == Fact::flag && named(v.flags, f.flag_id) == "meet")
          met.insert(v.flag_arguments[f.flag_argument].substr(0, 2));
        const bool third = f.op == Fact::non_empty && links(f.args[0]) && f.args[0].op == TextExpr::indexed;
        if (third || (f.op == Fact::equal && std::any_of(f.args.begin(), f.args.end(), links))) small = true;
      }
      if (!small) {
        EXPECT_EQ(met.size(), 3u) << rule.number;
        ++all_three;
      }
    }
  EXPECT_EQ(all_three, 4);  // the "〓" rows
}

// η, both pairings; the first anchor of the list is A; emptied nodes stay;
// the call answers 1 though its last pass found nothing.
// Features drawn at random, neighbours among them that share a label or
// end in no element's end: literals read straight from the features give
// the rule that every literal worked out from the facts gives.
TEST(PairPatterns, LiteralsReadFromTheFeaturesAnswerAsTheFacts) {
  static const CompiledPairTable compiled = compile_pair_guards(pair_rule_table());
  const NotationTable& table = pair_rule_table();
  const NodeList none;
  const LabelIndex index(none);
  const List<PseudoComponentRecord> records = source_only();
  const std::string pool[] = {"", "", "电阻1∧", "电阻1∨", "电阻2∧", "电阻3∨", "电阻4", "拟组件5∧"};
  std::mt19937 gen(36);
  int fired = 0;
  std::vector<int> within;
  for (int round = 0; round < 4000; ++round) {
    PairFeatures f;
    // Sparse flags, so that later rows are reached as well as the first.
    for (auto& x : f.meet) x = gen() % 5 == 0;
    for (auto& x : f.meet_alone) x = gen() % 6 == 0;
    for (auto& x : f.join) x = gen() % 6 == 0;
    for (auto& n : f.neighbour) n = pool[gen() % std::size(pool)];
    for (auto& t : f.third_label) t = gen() % 4 == 0 ? pool[2 + gen() % 6] : std::string();
    const PairFacts facts(table.vocabulary, "变阻器1", "变阻器2", f);
    const RuleEnvironment env{facts, index, records, next_record_name(1)};
    const int worked_out = first_pair_rule(compiled, table, env);
    EXPECT_EQ(first_pair_rule(compiled, table, env, &f), worked_out) << round;
    if (worked_out != 0) ++fired;
    // The driver passes a pair by when no conjunction may hold within the
    // bits it may have: the rule that fires has one within the very bits.
    conjunctions_within(compiled, pair_bits(f), within);
    if (worked_out != 0) {
      EXPECT_TRUE(std::any_of(within.begin(), within.end(),
                              [&](int c) { return compiled.conjunctions[c].rule == worked_out; }))
          << round;
    }
  }
  // Not vacuous: most draws fire some row.
  EXPECT_GT(fired, 1000);
}

TEST(PairPatterns, EtaClosesTheRingOfTheOuterEnds) {
  for (bool crossed : {false, true}) {
    const PairRun r = run({{"变阻器1○", crossed ? "变阻器2●" : "变阻器2○"},
                       {"变阻器1●", crossed ? "变阻器2○" : "变阻器2●"},
                       {"变阻器1◎", "拟电源1∧"},
                       {"拟电源1∨", "变阻器2◎"}});
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.fired, (RuleFirings{"pair_rules 1"}));
    expect_record(r.records[2], "拟组件2", "η", {"变阻器1◎", "变阻器2◎"}, crossed ? Texts{"左", "左"} : Texts{"左", "右"},
                  3, 1.25);
    EXPECT_EQ(texts_of(r.nodes), (std::vector<Texts>{{}, {}, {"拟组件2∧", "拟电源1∧"}, {"拟电源1∨", "拟组件2∨"}}));
    EXPECT_EQ(r.counter, 2);
  }
  // Anchor 2 of the list first: it plays A.
  const PairRun r = run({{"变阻器2○", "变阻器1○"}, {"变阻器1●", "变阻器2●"}, {"变阻器1◎", "拟电源1∧"}, {"拟电源1∨", "变阻器2◎"}});
  EXPECT_EQ(texts_of(r.records[2].members), (Texts{"变阻器2◎", "变阻器1◎"}));
  EXPECT_EQ(texts_of(r.nodes), (std::vector<Texts>{{}, {}, {"拟组件2∨", "拟电源1∧"}, {"拟电源1∨", "拟组件2∧"}}));
}

// Rule 1 before rule 18: the element between the middles stays.
TEST(PairPatterns, TheLowerRuleFires) {
  const PairRun r = run({{"变阻器1○", "变阻器2○"}, {"变阻器1●", "变阻器2●"}, {"变阻器1◎", "电阻1∧"}, {"电阻1∨", "变阻器2◎"}});
  EXPECT_EQ(r.fired, (RuleFirings{"pair_rules 1"}));
  EXPECT_EQ(texts_of(r.nodes), (std::vector<Texts>{{}, {}, {"拟组件2∧", "电阻1∧"}, {"电阻1∨", "拟组件2∨"}}));
}

// μ 14 while the far end of the neighbour at A○ is alone beside B○; а 98
// once that node holds a further label.
TEST(PairPatterns, MuUntilTheTieNodeHoldsAFurtherLabel) {
  const PairRun mu = run({{"变阻器1◎", "变阻器2◎"}, {"变阻器1○", "电阻1∧"}, {"电阻1∨", "变阻器2○"},
                      {"变阻器1●", "变阻器2●", "拟电源1∧"}, {"拟电源1∨", "电阻2∨"}, {"电阻2∧"}});
  EXPECT_EQ(mu.fired, (RuleFirings{"pair_rules 14"}));
  expect_record(mu.records[2], "拟组件2", "μ", {"变阻器1●", "电阻1∧", "变阻器2●"}, {"右", "左"}, 3, 1.125);
  EXPECT_EQ(texts_of(mu.nodes), (std::vector<Texts>{{}, {}, {}, {"拟组件2∧", "拟组件2∨", "拟电源1∧"},
                                                    {"拟电源1∨", "电阻2∨"}, {"电阻2∧"}}));
  const PairRun a = run({{"变阻器1◎", "变阻器2◎"}, {"变阻器1○", "电阻1∧"}, {"电阻1∨", "变阻器2○", "电阻2∧"},
                     {"变阻器1●", "变阻器2●", "拟电源1∧"}, {"拟电源1∨", "电阻2∨"}});
  EXPECT_EQ(a.fired, (RuleFirings{"pair_rules 98"}));
  expect_record(a.records[2], "拟组件2", "а", {"变阻器1○", "电阻1∨", "变阻器2●"}, {"左", "左"}, 2.5, 2);
  EXPECT_EQ(texts_of(a.nodes), (std::vector<Texts>{{}, {}, {"拟组件2∧", "电阻2∧"}, {"拟组件2∨", "拟电源1∧"},
                                                   {"拟电源1∨", "电阻2∨"}}));
}

// ┐ with the bridge either way round and from either order of the pair;
// no rule of the third-label range with a fourth label at a junction.
TEST(PairPatterns, BridgeBetweenTheOuterEnds) {
  for (bool turned : {false, true}) {
    const std::string near = turned ? "电阻1∨" : "电阻1∧", far = turned ? "电阻1∧" : "电阻1∨";
    const PairRun r = run({{"变阻器1○", "变阻器2○", near}, {"变阻器1●", "变阻器2●", far}, {"变阻器1◎", "拟电源1∧"},
                       {"变阻器2◎", "拟电源1∨"}});
    EXPECT_EQ(r.fired, (RuleFirings{"pair_rules 402"}));
    expect_record(r.records[2], "拟组件2", "┐", {"变阻器1○", near, "变阻器2●"}, {"左", "左"}, 2, 3.25);
    EXPECT_EQ(texts_of(r.nodes), (std::vector<Texts>{{}, {}, {"拟组件2∧", "拟电源1∧"}, {"拟组件2∨", "拟电源1∨"}}));
  }
  const PairRun other = run({{"变阻器2◎", "拟电源1∨"}, {"变阻器1○", "变阻器2○", "电阻1∧"}, {"变阻器1●", "变阻器2●", "电阻1∨"},
                         {"变阻器1◎", "拟电源1∧"}});
  EXPECT_EQ(other.fired, (RuleFirings{"pair_rules 402"}));
  EXPECT_EQ(texts_of(other.records[2].members), (Texts{"变阻器2○", "电阻1∧", "变阻器1●"}));
  EXPECT_EQ(texts_of(other.nodes), (std::vector<Texts>{{"拟组件2∧", "拟电源1∨"}, {}, {}, {"拟组件2∨", "拟电源1∧"}}));

  const PairRun fourth = run({{"变阻器1○", "变阻器2○", "电阻1∧", "电阻9∧"}, {"变阻器1●", "变阻器2●", "电阻1∨"},
                          {"变阻器1◎", "拟电源1∧"}, {"变阻器2◎", "拟电源1∨"}});
  for (const auto& f : fourth.fired) {
    const int rule = std::stoi(f.substr(f.find(' ') + 1));
    EXPECT_FALSE(rule >= 402 && rule <= 557) << f;
  }
}

// The two ┛ rules that mirror 410 and 411 in A, beside 410 itself.
TEST(PairPatterns, TheMirroredCornerRules) {
  for (bool mirrored : {false, true}) {
    const std::string a_near = mirrored ? "变阻器1●" : "变阻器1○", a_far = mirrored ? "变阻器1○" : "变阻器1●";
    const PairRun r = run({{a_far, "电阻1∧"}, {"变阻器2○", "电阻2∧"}, {"电阻1∨", "电阻2∨", "电阻3∧"}, {a_near, "电阻4∧"},
                       {"电阻4∨", "变阻器2●", "电阻3∨"}, {"变阻器1◎", "拟电源1∧"}, {"变阻器2◎", "拟电源1∨"}});
    EXPECT_EQ(r.fired, (RuleFirings{mirrored ? "pair_rules 410" : "pair_rules 562"}));
    expect_record(r.records[2], "拟组件2", "┛", {a_far, "电阻3∧", "电阻1∨", "电阻4∧", "电阻2∨", "变阻器2●"},
                  {mirrored ? "左" : "右", "左"}, 4, 3.25);
    EXPECT_EQ(texts_of(r.nodes),
              (std::vector<Texts>{{}, {}, {}, {}, {}, {"拟组件2∧", "拟电源1∧"}, {"拟组件2∨", "拟电源1∨"}}));
  }
}

// 〓 keeps a three-terminal element, which pairs again in the same call.
TEST(PairPatterns, ThreeTerminalResultPairsAgain) {
  const PairRun r = run({{"变阻器1○", "变阻器2○", "变阻器3○"}, {"变阻器1●", "变阻器2◎", "变阻器3●"},
                     {"变阻器1◎", "变阻器2●", "变阻器3◎"}});
  EXPECT_EQ(r.fired, (RuleFirings{"pair_rules 558", "pair_rules 1"}));
  expect_record(r.records[2], "拟组件2", "〓", {"变阻器1○", "变阻器2●"}, {"左", "左"}, 1.75, 2.375);
  expect_record(r.records[3], "拟组件3", "η", {"拟组件2◎", "变阻器3◎"}, {"左", "右"}, 3.75, 2.625);
  EXPECT_EQ(texts_of(r.nodes), (std::vector<Texts>{{}, {}, {"拟组件3∧", "拟组件3∨"}}));
  EXPECT_EQ(r.counter, 3);
}

// 558 matches itself with A and B exchanged; 559 and 560 match each other.
TEST(PairPatterns, DoubleBarFromEitherOrder) {
  const std::vector<Texts> rest = {{"变阻器1●", "变阻器2◎", "电阻2∧"}, {"变阻器1◎", "变阻器2●", "电阻3∧"}};
  for (bool b_first : {false, true}) {
    std::vector<Texts> nodes = {{b_first ? "变阻器2○" : "变阻器1○", b_first ? "变阻器1○" : "变阻器2○", "电阻1∧"}};
    nodes.insert(nodes.end(), rest.begin(), rest.end());
    const PairRun r = run(nodes);
    EXPECT_EQ(r.fired, (RuleFirings{"pair_rules 558"}));
    const std::string a = b_first ? "变阻器2" : "变阻器1";
    EXPECT_EQ(texts_of(r.records[2].members), (Texts{a + "○", (b_first ? "变阻器1" : "变阻器2") + std::string("●")}));
  }
  // 559 for (A, B): A○ with B●, A● with B◎, A◎ with B○.
  for (bool b_first : {false, true}) {
    std::vector<Texts> nodes = {{"变阻器1◎", "变阻器2○", "电阻3∧"}, {"变阻器1○", "变阻器2●", "电阻1∧"},
                                {"变阻器1●", "变阻器2◎", "电阻2∧"}};
    if (b_first) std::swap(nodes[0][0], nodes[0][1]);
    const PairRun r = run(nodes);
    EXPECT_EQ(r.fired, (RuleFirings{b_first ? "pair_rules 560" : "pair_rules 559"}));
  }
}

// With the element alone beside both ends, a rule of the first range takes
// the pair before the rule of its kind further on.
TEST(PairPatterns, TheFirstRangeTakesALoneElementFirst) {
  struct Case {
    int earlier, later;
    std::vector<Texts> nodes;
  };
  // ξ 35 before ш 182: A◎ and B○ alone; an element from A○ to B◎; A● and B● joined by two elements.
  const PairRun xi = run({{"变阻器1◎", "变阻器2○"}, {"变阻器1○", "电阻1∧"}, {"电阻1∨", "变阻器2◎"}, {"变阻器1●", "电阻2∧"},
                      {"变阻器2●", "电阻3∧"}, {"电阻2∨", "电阻3∨", "拟电源1∧"}});
  EXPECT_EQ(xi.fired.at(0), "pair_rules 35");
  // With a further label beside B◎, ш.
  const PairRun sha = run({{"变阻器1◎", "变阻器2○"}, {"变阻器1○", "电阻1∧"}, {"电阻1∨", "变阻器2◎", "电阻9∧"},
                       {"变阻器1●", "电阻2∧"}, {"变阻器2●", "电阻3∧"}, {"电阻2∨", "电阻3∨", "拟电源1∧"}});
  EXPECT_EQ(sha.fired.at(0), "pair_rules 182");
}

// The sizes of the first range's kinds with plain anchors and elements.
TEST(PairPatterns, PlainSizesOfTheFirstKinds) {
  const std::string sizes = "η 3 by 1.25; θ 2 by 1.125; ι 2.5 by 2; κ 2.75 by 2.125; μ 3 by 1.125; ν 3.5 by 2; π 3.75 by 2.125; λ 4 by 2.125; ο 3.75 by 2.125; ξ 3.5 by 2; σ 3.5 by 2; τ 3.5 by 2; ρ 4 by 2.125; υ 3.75 by 2.125; м 2.5 by 2.125; ㄊ 2.5 by 1.25; ё 3.5 by 3; ь 3.5 by 2.125; ㄑ 3.5 by 1.25; ω 2.75 by 2.25";
  const NotationTable& table = pair_rule_table();
  // Every text a plain label, every third label a plain element's end.
  struct Plain : NotationFacts {
    const NotationVocabulary& v;
    explicit Plain(const NotationVocabulary& v) : v(v) {}
    std::string term(int id) const override {
      const std::string& name = v.terms[id];
      return name == "A" || name == "B" ? name : name[0] == 'n' || name[0] == 'f' ? "电阻1∧" : name;
    }
    std::string indexed(int, const std::vector<std::string>&) const override { return "电阻2∧"; }
  } facts(table.vocabulary);
  const NodeList nodes;
  const LabelIndex index(nodes);
  const auto records = source_only();
  const RuleEnvironment env{facts, index, records, "拟组件2"};
  int kinds = 0;
  for (const auto& entry : split_top_level(sizes, ";")) {
    const auto words = split_top_level(entry, " ");
    ASSERT_EQ(words.size(), 4u) << entry;
    int rules = 0;
    for (const auto& r : table.rules) {
      if (r.kind != words[0]) continue;
      ++rules;
      EXPECT_DOUBLE_EQ(evaluate_size(*r.width, table, env), std::stod(words[1])) << r.number;
      EXPECT_DOUBLE_EQ(evaluate_size(*r.height, table, env), std::stod(words[3])) << r.number;
    }
    EXPECT_GT(rules, 0) << entry;
    ++kinds;
  }
  EXPECT_EQ(kinds, 20);
}

// Two rheostats joined end to end, their sliders in a loop with the source
// and a lamp: one η between two nodes.
TEST(PairPatterns, TwoRheostatsThroughTheBuilder) {
  const auto doc = lab_of({{"变阻器1左∧", "变阻器2左∧"}, {"变阻器1右∨", "变阻器2右∨"}, {"变阻器1右∧", "电源1∧"},
                           {"变阻器2右∧", "电灯1∧"}, {"电灯1∨", "电源1∨"}},
                          {part("变阻器", "变阻器1", 10, 50), part("变阻器", "变阻器2", 10, 50), part("电灯", "电灯1")});
  const DiagramBuild b = build_diagram(doc, lab_document);
  ASSERT_EQ(b.result, diagram_drawn) << b.refusal_text;
  EXPECT_EQ(b.final_nodes.size(), 2);
  bool eta = false;
  for (const auto& r : b.pseudo_components) eta = eta || r.topology == "η";
  EXPECT_TRUE(eta);
}

}  // namespace
}  // namespace ohm
