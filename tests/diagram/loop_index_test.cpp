// The loop keeps an index of the list across its cycles and runs series,
// parallel, self-loops and dangling bundles through it, and the rules over
// anchors over queues kept with it. Here the loop is run
// twice on the same list, once as it is and once with every rule in its
// plain form over the whole list, and every call must leave the same list,
// records, counter, firings and floating circuits.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "circuit/reduction.h"
#include "diagram/builder.h"
#include "diagram/loop_index.h"
#include "diagram/pair_rules/pair_patterns.h"
#include "diagram/reduction_loop.h"
#include "diagram/reduction_rules.h"
#include "diagram/three_terminal.h"
#include "huge_labs.h"
#include "random_circuits.h"
#include "random_diagrams.h"

namespace ohm {
namespace {

const List<ComponentRecord> no_components;

int series(DiagramReduction& s) {
  return reduce_series(s.nodes, diagram_mode, 0, no_components, s.pseudo_components, s.pseudo_counter);
}
int parallel(DiagramReduction& s) {
  return reduce_parallel(s.nodes, diagram_mode, 0, no_components, s.pseudo_components, s.pseudo_counter);
}
int dangling(DiagramReduction& s) {
  return drop_dangling(s.nodes, diagram_mode, 0, s.pseudo_components, s.pseudo_counter, s.floating_circuits);
}
int bridge(DiagramReduction& s) {
  return reduce_bridge(s.nodes, diagram_mode, 0, no_components, s.pseudo_components, s.pseudo_counter);
}
template <int (*rule)(NodeList&, List<PseudoComponentRecord>&, int&, RuleFirings*)>
int own(DiagramReduction& s) {
  return rule(s.nodes, s.pseudo_components, s.pseudo_counter, &s.fired);
}
// The growth of records, over records and an index of its own.
int growth(DiagramReduction& s) {
  return extend_dead_end_anchor(s.nodes, s.pseudo_components, s.pseudo_counter, &s.fired, nullptr);
}
// A rule over anchors, over a run of its own.
template <int (*rule)(NodeList&, List<PseudoComponentRecord>&, int&, RuleFirings*, AnchorRun*)>
int anchored(DiagramReduction& s) {
  return rule(s.nodes, s.pseudo_components, s.pseudo_counter, &s.fired, nullptr);
}

// The loop's table with every rule in its plain form.
const DiagramRuleEntry plain_table[] = {
    {1, "reduce_series", series},
    {2, "reduce_parallel", parallel},
    {3, "reduce_three_terminal_groups", anchored<reduce_three_terminal_groups>},
    {4, "reduce_single_anchor_patterns", anchored<reduce_single_anchor_patterns>},
    {5, "reduce_pair_patterns", anchored<reduce_pair_patterns>},
    {6, "reduce_self_loop", own<reduce_self_loop>},
    {7, "reduce_dangling_bundle", own<reduce_dangling_bundle>},
    {8, "reduce_dead_end_anchor", anchored<reduce_dead_end_anchor>},
    {9, "extend_dead_end_anchor", growth},
    {10, "drop_dangling", dangling},
    {11, "reduce_anchor_with_element", anchored<reduce_anchor_with_element>},
    {12, "reduce_bridge", bridge},
};

struct Call {
  std::string rule;
  int result = 0;
  NodeList nodes;
  List<PseudoComponentRecord> records;
  int counter = 0;
  RuleFirings fired;
  List<FloatingCircuitRecord> floating;
  bool operator==(const Call&) const = default;
};

struct Run {
  std::vector<Call> calls;
  bool ended = false;
  NodeList last;
  bool indexed = false;  // the kept index stood for the list at some call
  bool strays = false;   // a round of stray ends was taken
};

Run run(const NodeList& prepared, bool plain) {
  DiagramReduction state;
  state.nodes = prepared;
  build_pseudo_source(state.nodes, state.pseudo_components, state.pseudo_counter);
  Run r;
  const RuleObserver observer = [&](const DiagramRuleEntry& e, int result, const DiagramReduction& s) {
    r.indexed = r.indexed || s.index != nullptr;
    r.strays = r.strays || (std::string(e.name) == "drop_stray_ends" && result == 1);
    // The rules over anchors read a node of three labels or fewer whole:
    // while the index is kept, such a node never holds an empty slot.
    if (s.index && s.index->over(s.nodes))
      for (int k = 1; k <= s.nodes.size(); ++k) {
        const auto& t = s.nodes[k].terminals.items;
        const auto held = std::count_if(t.begin(), t.end(), [](const std::string& x) { return !x.empty(); });
        if (held < static_cast<long>(t.size()) && held <= 3 && held > 0)
          ADD_FAILURE() << "node " << k << " of " << held << " labels keeps " << t.size() - held << " empty slots";
      }
    r.calls.push_back({e.name, result, nodes_as_left(s), s.pseudo_components, s.pseudo_counter, s.fired,
                       s.floating_circuits});
  };
  // The whole reduction, rounds of stray ends included.
  r.ended = reduce_diagram(state, observer, plain ? std::span<const DiagramRuleEntry>(plain_table) : diagram_rule_table());
  r.last = state.nodes;
  return r;
}

int stray_rounds = 0;  // lists on which a round of stray ends was taken

// Compares the two runs call by call; answers whether the index was used.
bool expect_alike(const CircuitDocument& doc, int source, const std::string& what) {
  const DiagramBuild b = build_diagram(doc, source);
  const Run kept = run(b.prepared_nodes, false);
  const Run plain = run(b.prepared_nodes, true);
  EXPECT_EQ(kept.ended, plain.ended) << what;
  EXPECT_EQ(kept.last, plain.last) << what;
  EXPECT_EQ(kept.calls.size(), plain.calls.size()) << what;
  for (size_t k = 0; k < std::min(kept.calls.size(), plain.calls.size()); ++k)
    if (!(kept.calls[k] == plain.calls[k])) {
      ADD_FAILURE() << what << ": call " << k << " (" << plain.calls[k].rule << ") differs";
      break;
    }
  if (kept.strays) ++stray_rounds;
  return kept.indexed;
}

TEST(LoopIndex, EveryCallAsThePlainRules) {
  int lists = 0, indexed = 0;
  auto check = [&](const CircuitDocument& doc, int source, const std::string& what) {
    ++lists;
    if (expect_alike(doc, source, what)) ++indexed;
  };
  for (unsigned seed = 1; seed <= 400; ++seed) {
    testing::Generator gen(seed);
    testing::DiagramMaker maker(gen);
    const bool board = seed % 2 == 0;
    check(maker.make(board), board ? board_document : lab_document, "random " + std::to_string(seed));
    testing::Generator few(seed + 5000);
    check(testing::few_anchor_board(few), board_document, "few anchors " + std::to_string(seed));
  }
  for (unsigned seed = 1; seed <= 150; ++seed)
    check(testing::huge::mixed_chain_lab(seed, 20 + static_cast<int>(seed % 60)), lab_document,
          "mixed chain " + std::to_string(seed));
  // Ladders wired in many orders, plain and with a rheostat a rung, and
  // the shapes that hang off the source.
  for (unsigned seed = 1; seed <= 30; ++seed) {
    using namespace testing::huge;
    const int n = 10 + static_cast<int>(seed) * 3;
    check(chain_lab(n, ladder_link, false, seed), lab_document, "ladder " + std::to_string(seed));
    check(chain_lab(n, ladder_link, true, seed), lab_document, "ladder back " + std::to_string(seed));
    check(chain_lab(n, anchor_ladder_link, false, seed), lab_document, "anchor ladder " + std::to_string(seed));
  }
  for (int n : {20, 45, 90}) {
    using namespace testing::huge;
    check(hanging_tree_lab(n), lab_document, "hanging tree " + std::to_string(n));
    check(across_source_lab(n), lab_document, "across the source " + std::to_string(n));
    check(open_pole_lab(n), lab_document, "open pole " + std::to_string(n));
  }
  // Not vacuous: nearly every list is one the index stands for, and some
  // take rounds of stray ends.
  EXPECT_GT(indexed, lists * 9 / 10) << indexed << " of " << lists;
  EXPECT_GT(stray_rounds, 0);
}

// A list the index cannot stand for (a label held twice, a label of a
// record not yet made) runs the plain rules, with the same calls, until a
// rule over the whole list has changed it.
TEST(LoopIndex, ListsItCannotStandForRunPlain) {
  const std::vector<std::vector<std::string>> lists[] = {
      {{"拟电源1∧", "电阻1∧"}, {"电阻1∨", "电阻2∧"}, {"电阻2∨", "电阻1∨", "拟电源1∨"}},
      {{"拟电源1∧", "电阻1∧", "拟组件9∧"}, {"电阻1∨", "电阻2∧"}, {"电阻2∨", "拟组件9∨", "拟电源1∨"}},
  };
  for (const auto& texts : lists) {
    NodeList prepared;
    for (const auto& t : texts) {
      NodeRecord node;
      for (const auto& label : t) node.terminals.push_back(label);
      prepared.push_back(std::move(node));
    }
    DiagramReduction state;
    state.nodes = prepared;
    PseudoComponentRecord source;
    source.name = "拟电源1";
    source.topology = "*";
    state.pseudo_components.push_back(source);
    state.pseudo_counter = 1;
    DiagramReduction plain = state;
    int calls = 0;
    bool indexed = false;
    EXPECT_EQ(run_reduction_loop(state, [&](const DiagramRuleEntry&, int, const DiagramReduction& s) {
                if (++calls == 1) indexed = s.index != nullptr;
              }),
              run_reduction_loop(plain, {}, plain_table));
    EXPECT_FALSE(indexed);
    EXPECT_EQ(state.nodes, plain.nodes);
    EXPECT_EQ(state.pseudo_components, plain.pseudo_components);
  }
}

}  // namespace
}  // namespace ohm
