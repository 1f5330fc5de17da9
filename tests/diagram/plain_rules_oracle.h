// The reduction loop run twice on the same prepared list: once as the
// build runs it, with the index it keeps across cycles and the queues kept
// with it, and once with every rule in its plain form over the whole list.
// Every call must leave the same list, records, counter, firings and
// floating circuits: whatever the kept index saves, it must not change a
// single step.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "circuit/nodes.h"
#include "circuit/reduction.h"
#include "model/terminal_ids.h"
#include "diagram/builder/builder.h"
#include "diagram/reduction/list_keeper.h"
#include "diagram/reduction/pair_rules/pair_patterns.h"
#include "diagram/reduction/reduction_loop.h"
#include "diagram/reduction/reduction_rules.h"
#include "diagram/builder/three_terminal.h"
#include "rules_on_a_list.h"
#include "walked_anchor_rules.h"

namespace ohm::testing::plain_rules {

inline const List<ComponentRecord> no_components;

inline int series(DiagramReduction& s) {
  return reduce_series(s.nodes, diagram_mode, 0, no_components, s.pseudo_components, s.pseudo_counter);
}
inline int parallel(DiagramReduction& s) {
  return reduce_parallel(s.nodes, diagram_mode, 0, no_components, s.pseudo_components, s.pseudo_counter);
}
inline int dangling(DiagramReduction& s) {
  return drop_dangling(s.nodes, diagram_mode, 0, s.pseudo_components, s.pseudo_counter, s.floating_circuits);
}
inline int bridge(DiagramReduction& s) {
  return reduce_bridge(s.nodes, diagram_mode, 0, no_components, s.pseudo_components, s.pseudo_counter);
}

// The dangling-bundle rule as it first read, kept here so that the
// comparison never holds the build's own counting against itself: the
// first node, down the list, with two branches or more whose far ends lead
// nowhere takes them as one "&", and the walk starts again from the top.
inline int bundles_walked_from_the_top(DiagramReduction& s) {
  NodeList& nodes = s.nodes;
  RepeatBound bound(nodes);
  int result = 0;
  std::vector<std::string> branches;
  while (true) {
    if (!bound.next()) return rule_ran_away;
    std::map<std::string, int> first;
    for (int k = nodes.size(); k >= 1; --k)
      for (const auto& t : nodes[k].terminals) first[t] = k;
    int found = 0;
    for (int k = 1; k <= nodes.size() && found == 0; ++k) {
      if (nodes[k].terminals.size() <= 2) continue;
      branches.clear();
      for (const auto& t : nodes[k].terminals) {
        if (t.empty() || is_source_label(t) || has_marker(t)) continue;
        const auto far = first.find(opposite_terminal(t));
        if (far == first.end() || nodes[far->second].terminals.size() == 1) branches.push_back(t);
      }
      if (branches.size() >= 2) found = k;
    }
    if (found == 0) return result;
    const BundleRecipe bundle = dangling_bundle_recipe(branches, s.pseudo_components, s.pseudo_counter);
    build_record(bundle.record, nodes, s.pseudo_components, s.pseudo_counter);
    std::vector<int> every(nodes.size());
    for (int k = 1; k <= nodes.size(); ++k) every[k - 1] = k;
    apply_renames(bundle.renames, nodes, every);
    s.fired.push_back("dangling_bundle");
    result = 1;
  }
}

// The self-loop rule written down plainly, so that the comparison does not
// hold the build's plain form against itself: every element other than the
// pseudo-source whose two ends share a node, in the order a walk down the
// list first meets it, hangs from that node as "@". Each record renames
// only its own element's two ends, so which elements loop is read once.
inline int self_loops_walked(DiagramReduction& s) {
  std::vector<std::string> order;
  std::vector<std::string> loops;
  {
    const Walk walk(s.nodes);
    std::unordered_set<std::string> met;
    for (const auto& node : s.nodes)
      for (const auto& t : node.terminals) {
        std::string element = strip_terminal_suffix(t);
        if (!element.empty() && met.insert(element).second) order.push_back(std::move(element));
      }
    for (const auto& x : order)
      if (x != source_name && walk.joined(x + "∧", x + "∨")) loops.push_back(x);
  }
  for (const auto& x : loops) {
    const std::string n = "拟组件" + std::to_string(s.pseudo_counter + 1);
    RecordRecipe recipe;
    recipe.topology = "@";
    recipe.members = {x + "∧"};
    recipe.width = pseudo_width(x, s.pseudo_components) + 0.25;
    recipe.height = pseudo_height(x, s.pseudo_components) + 0.125;
    recipe.passes = {{{x + "∧", n + "∧"}, {x + "∨", ""}}};
    append_record(s, recipe);
    s.fired.push_back("self_loop");
  }
  return loops.empty() ? 0 : 1;
}

// The growth of "!" and "$" records written down plainly: down the records,
// the first that can grow and for which a row of the extension table holds
// (its ends' dead ends read by a walk of the list) is rewritten in place by
// the first such row, and the walk starts again from the first record.
inline int growth_walked_from_the_top(DiagramReduction& s) {
  auto& records = s.pseudo_components;
  const auto can_grow = [](const PseudoComponentRecord& r) { return r.topology == "!" || r.topology == "$"; };
  if (std::none_of(records.begin(), records.end(), can_grow)) return 0;
  const NotationTable& table = dead_end_extension_table();
  TableFacts facts(table.vocabulary);
  RepeatBound bound(s.nodes);
  if (!bound.next()) return rule_ran_away;
  int result = 0;
  while (true) {
    const Walk walk(s.nodes);
    bool grew = false;
    for (int k = 1; k <= records.size() && !grew; ++k) {
      PseudoComponentRecord& p = records[k];
      if (!can_grow(p)) continue;
      const std::string up = p.name + "∧", down = p.name + "∨";
      facts.set("P", p.topology);
      facts.set("P∧", up);
      facts.set("P∨", down);
      facts.set("dP∧", walked_dead_end(walk, up));
      facts.set("dP∨", walked_dead_end(walk, down));
      facts.set("m1", p.members.size() >= 1 ? p.members[1] : std::string());
      facts.set("m2", p.members.size() >= 2 ? p.members[2] : std::string());
      facts.set_flag("sides 左", !p.sides.empty() && p.sides[1] == "左");
      facts.set_flag("sides 右", !p.sides.empty() && p.sides[1] == "右");
      const RuleEnvironment env{facts, walk.index(), records, next_record_name(s.pseudo_counter)};
      for (const NotationRule& rule : table.rules) {
        if (!guard_holds(rule, table, env)) continue;
        const RecordRecipe recipe = rule_recipe(rule, table, env);
        fill_from(recipe, p);
        for (const auto& pass : recipe.passes) rename_everywhere(s.nodes, pass);
        s.fired.push_back("extend_dead_end_anchor " + rule.number);
        grew = true;
        break;
      }
    }
    if (!grew) return result;
    result = 1;
    if (!bound.next()) return rule_ran_away;
  }
}

// The loop's table with every rule in its plain form; the rules over
// anchors, the self-loops, the bundles and the growth as first written
// down.
inline const DiagramRuleEntry plain_table[] = {
    {1, "reduce_series", series},
    {2, "reduce_parallel", parallel},
    {3, "reduce_three_terminal_groups", groups_walked_from_the_top},
    {4, "reduce_single_anchor_patterns", single_anchors_walked_from_the_top},
    {5, "reduce_pair_patterns", pairs_walked_from_the_top},
    {6, "reduce_self_loop", self_loops_walked},
    {7, "reduce_dangling_bundle", bundles_walked_from_the_top},
    {8, "reduce_dead_end_anchor", dead_end_anchors_walked_from_the_top},
    {9, "extend_dead_end_anchor", growth_walked_from_the_top},
    {10, "drop_dangling", dangling},
    {11, "reduce_anchor_with_element", anchors_with_elements_walked_from_the_top},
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

inline Run run(const NodeList& prepared, bool plain, int keep_from_cycle) {
  DiagramReduction state;
  state.nodes = prepared;
  build_pseudo_source(state.nodes, state.pseudo_components, state.pseudo_counter);
  state.keep_from_cycle = keep_from_cycle;
  Run r;
  const RuleObserver observer = [&](const DiagramRuleEntry& e, int result, const DiagramReduction& s) {
    r.indexed = r.indexed || s.keeper != nullptr;
    r.strays = r.strays || (std::string(e.name) == "drop_stray_ends" && result == 1);
    // The rules over anchors read a node of three labels or fewer whole:
    // while the index is kept, such a node never holds an empty slot.
    if (s.keeper && s.keeper->over(s.nodes))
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

// Compares the two runs call by call; answers whether the index was used.
// `changed`, when given, counts for each rule the calls that changed the
// circuit (and "drop_stray_ends" its rounds), so that a caller can tell
// which rules its lists put to the test.
inline bool expect_alike(const CircuitDocument& doc, int source, const std::string& what,
                         std::map<std::string, int>* changed = nullptr) {
  const DiagramBuild b = build_diagram(doc, source);
  const Run plain = run(b.prepared_nodes, true, 1);
  if (changed != nullptr)
    for (const Call& c : plain.calls) (*changed)[c.rule] += c.result == 1 ? 1 : 0;
  // The index kept from the first cycle, and built in a later one.
  bool indexed = false;
  for (int from : {1, 3}) {
    const Run kept = run(b.prepared_nodes, false, from);
    const std::string how = what + (from == 1 ? "" : ", index from cycle 3");
    EXPECT_EQ(kept.ended, plain.ended) << how;
    EXPECT_EQ(kept.last, plain.last) << how;
    EXPECT_EQ(kept.calls.size(), plain.calls.size()) << how;
    for (size_t k = 0; k < std::min(kept.calls.size(), plain.calls.size()); ++k)
      if (!(kept.calls[k] == plain.calls[k])) {
        ADD_FAILURE() << how << ": call " << k << " (" << plain.calls[k].rule << ") differs";
        break;
      }
    indexed = indexed || (from == 1 && kept.indexed);
  }
  return indexed;
}

}  // namespace ohm::testing::plain_rules
