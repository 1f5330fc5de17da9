#include "diagram/reduction/reduction_loop.h"

#include "circuit/reduction.h"
#include "diagram/reduction/anchor_queue.h"
#include "diagram/drawn_size.h"
#include "diagram/reduction/list_keeper.h"
#include "diagram/reduction/pair_rules/pair_patterns.h"
#include "diagram/reduction/reduction_rules.h"

namespace ohm {

namespace {

// The analysis's list reductions in the diagram mode; the component list is
// read only by the analysis modes.
const List<ComponentRecord> no_components;

// The loop's keeper of the list, built when missing; null for a list it
// cannot stand for.
ListKeeper* list_keeper(DiagramReduction& s) {
  if (s.keeper && s.keeper->over(s.nodes)) return s.keeper.get();
  s.keeper.reset();
  if (s.unkeepable || !s.keep_allowed) return nullptr;
  s.keeper = ListKeeper::build(s.nodes, s.pseudo_counter);
  s.unkeepable = s.keeper == nullptr;
  return s.keeper.get();
}

// The list for a rule in its plain form, which reads it whole at least
// once: counted as work, as the kept index counts what it reads.
NodeList& whole(DiagramReduction& s) {
  diagram_work() += list_weight(s.nodes);
  return s.nodes;
}

int series_rule(DiagramReduction& s) {
  if (ListKeeper* keeper = list_keeper(s)) return keeper->series(s.pseudo_components, s.pseudo_counter);
  return reduce_series(whole(s), diagram_mode, 0, no_components, s.pseudo_components, s.pseudo_counter);
}
int parallel_rule(DiagramReduction& s) {
  if (ListKeeper* keeper = list_keeper(s)) return keeper->parallel(s.pseudo_components, s.pseudo_counter);
  return reduce_parallel(whole(s), diagram_mode, 0, no_components, s.pseudo_components, s.pseudo_counter);
}
int dangling_rule(DiagramReduction& s) {
  if (ListKeeper* keeper = list_keeper(s)) return keeper->drop_dangling(s.pseudo_components, s.floating_circuits);
  return drop_dangling(whole(s), diagram_mode, 0, s.pseudo_components, s.pseudo_counter, s.floating_circuits);
}
int bridge_rule(DiagramReduction& s) {
  if (ListKeeper* keeper = list_keeper(s)) return keeper->bridges(s.pseudo_components, s.pseudo_counter);
  return reduce_bridge(whole(s), diagram_mode, 0, no_components, s.pseudo_components, s.pseudo_counter);
}

// Whether anchors may still be in the list; the first call that finds none
// says so for the rest of the build.
bool anchors_left(DiagramReduction& s) {
  if (s.anchors_gone) return false;
  ListKeeper* keeper = list_keeper(s);
  if (!(keeper != nullptr ? keeper->marked_total() > 0 : holds_marked_label(s.nodes))) {
    s.anchors_gone = true;
    if (keeper != nullptr) keeper->anchors_gone();
  }
  return !s.anchors_gone;
}

// A rule over anchors: over its queue kept with the loop's keeper while
// there is one (which holds anchors while any label is marked), else over
// a run of its own on the whole list.
using AnchorRule = int (*)(AnchorRun&, List<PseudoComponentRecord>&, int&, RuleFirings*);
int anchor_rule(DiagramReduction& s, int slot, AnchorRule rule) {
  if (!anchors_left(s)) return 0;
  auto over = [&](AnchorRun& run) { return rule(run, s.pseudo_components, s.pseudo_counter, &s.fired); };
  ListKeeper* keeper = list_keeper(s);
  if (keeper == nullptr) return run_own_anchors(s.nodes, over);
  AnchorRun* kept = keeper->anchor_run(slot);
  return kept != nullptr ? over(*kept) : 0;
}

int groups_rule(DiagramReduction& s) { return anchor_rule(s, 0, kept::reduce_three_terminal_groups); }
int single_anchor_rule(DiagramReduction& s) { return anchor_rule(s, 1, kept::reduce_single_anchor_patterns); }
int pair_rule(DiagramReduction& s) { return anchor_rule(s, 2, kept::reduce_pair_patterns); }
int dead_end_rule(DiagramReduction& s) { return anchor_rule(s, 3, kept::reduce_dead_end_anchor); }
int anchor_with_element_rule(DiagramReduction& s) { return anchor_rule(s, 4, kept::reduce_anchor_with_element); }
int self_loop_rule(DiagramReduction& s) {
  if (ListKeeper* keeper = list_keeper(s)) return keeper->self_loops(s.pseudo_components, s.pseudo_counter, &s.fired);
  return reduce_self_loop(whole(s), s.pseudo_components, s.pseudo_counter, &s.fired);
}
int bundle_rule(DiagramReduction& s) {
  if (ListKeeper* keeper = list_keeper(s)) return keeper->bundles(s.pseudo_components, s.pseudo_counter, &s.fired);
  return reduce_dangling_bundle(s.nodes, s.pseudo_components, s.pseudo_counter, &s.fired);
}

int extension_rule(DiagramReduction& s) {
  if (ListKeeper* keeper = list_keeper(s))
    return kept::extend_dead_end_anchor(*keeper->growth_run(), s.pseudo_components, s.pseudo_counter, &s.fired);
  return extend_dead_end_anchor(s.nodes, s.pseudo_components, s.pseudo_counter, &s.fired);
}

// Places: 1 series, 2 parallel, 3 three-terminal groups, 4 single-anchor
// table, 5 paired table, 6 self-loop, 7 dangling bundle, 8 dead-end anchor,
// 9 its extension; ladder: 10 drop_dangling, 11 anchor with element,
// 12 bridge.
const DiagramRuleEntry rule_table[] = {
    {1, "reduce_series", series_rule},
    {2, "reduce_parallel", parallel_rule},
    {3, "reduce_three_terminal_groups", groups_rule},
    {4, "reduce_single_anchor_patterns", single_anchor_rule},
    {5, "reduce_pair_patterns", pair_rule},
    {6, "reduce_self_loop", self_loop_rule},
    {7, "reduce_dangling_bundle", bundle_rule},
    {8, "reduce_dead_end_anchor", dead_end_rule},
    {9, "extend_dead_end_anchor", extension_rule},
    {10, "drop_dangling", dangling_rule},
    {11, "reduce_anchor_with_element", anchor_with_element_rule},
    {12, "reduce_bridge", bridge_rule},
};

int stray_ends_rule(DiagramReduction& s) {
  if (s.keeper && s.keeper->over(s.nodes)) return s.keeper->drop_stray_ends() > 0 ? 1 : 0;
  return drop_stray_ends(whole(s)) > 0 ? 1 : 0;
}
const DiagramRuleEntry stray_ends_entry = {13, "drop_stray_ends", stray_ends_rule};

}  // namespace

std::span<const DiagramRuleEntry> diagram_rule_table() { return rule_table; }

NodeList nodes_as_left(const DiagramReduction& state) {
  if (!state.keeper || !state.keeper->over(state.nodes) || !state.keeper->untidy()) return state.nodes;
  return state.keeper->tidy_copy();
}

namespace {

// Whether a record made since the last look can be drawn by no canvas:
// the analysis's own reductions (series, parallel, bridge) make records
// that the rules' recipes never see.
bool made_too_large(DiagramReduction& state) {
  const auto& records = state.pseudo_components;
  for (; state.records_weighed < records.size(); ++state.records_weighed) {
    const PseudoComponentRecord& r = records[state.records_weighed + 1];
    if (too_large_to_draw(r.width, r.height)) return true;
  }
  return false;
}

bool run_cycles(DiagramReduction& state, const RuleObserver& observer, std::span<const DiagramRuleEntry> table) {
  RepeatBound cycles = state.keeper && state.keeper->over(state.nodes) ? RepeatBound::of_weight(state.keeper->weight())
                                                                     : RepeatBound(state.nodes);
  bool changed = true;
  while (changed) {
    if (!cycles.next()) return false;
    ++state.cycle;
    // Once built, the keeper stays to the end; before, the rules take
    // the list as it is.
    state.keep_allowed = state.keeper != nullptr || state.cycle >= state.keep_from_cycle ||
                          (!state.anchors_gone && holds_marked_label(state.nodes));
    changed = false;
    for (const auto& entry : table) {
      // A rung of the ladder runs only while nothing has changed this cycle.
      if (entry.place >= ladder_first_place && changed) break;
      state.fired.clear();
      int result = rule_ran_away;
      try {
        result = entry.run(state);
      } catch (const TooLargeToDraw&) {
        return false;
      }
      if (observer) observer(entry, result, state);
      if (result == rule_ran_away || made_too_large(state)) return false;
      if (result == 1) changed = true;
    }
  }
  return true;
}

// The list goes back without the empty places the keeper leaves, and the
// keeper with it.
void hand_back(DiagramReduction& state) {
  if (state.keeper && state.keeper->over(state.nodes)) state.keeper->compact();
  state.keeper.reset();
}

}  // namespace

bool run_reduction_loop(DiagramReduction& state, const RuleObserver& observer,
                        std::span<const DiagramRuleEntry> table) {
  // The list may have changed since the last loop: the keeper starts afresh.
  state.keeper.reset();
  state.unkeepable = false;
  state.cycle = 0;
  const bool ended = run_cycles(state, observer, table);
  hand_back(state);
  return ended;
}

bool reduce_diagram(DiagramReduction& state, const RuleObserver& observer, std::span<const DiagramRuleEntry> table) {
  // Ends that lead nowhere hold nodes of their own that no rule takes;
  // without them the elements they held dangle and are cut off. Beyond two
  // nodes the circuit would be refused; at two, a lone end beside the
  // source's node would leave a blank canvas (the frame draws only two
  // nodes of two labels each), where the part hanging from the source can
  // be drawn as its floating circuit. What hangs there may itself end in
  // such an end once reduced, so this repeats while it finds one; every
  // round takes nodes away, so it stops. The loop's keeper lives through
  // every round: a round costs what it changes.
  state.keeper.reset();
  state.unkeepable = false;
  state.cycle = 0;
  bool ended = true;
  while (true) {
    if (!state.keeper) state.unkeepable = false;
    if (!run_cycles(state, observer, table)) {
      ended = false;
      break;
    }
    const ListKeeper* keeper = state.keeper && state.keeper->over(state.nodes) ? state.keeper.get() : nullptr;
    const int count = keeper != nullptr ? keeper->node_count() : state.nodes.size();
    if (count < 2) break;
    const bool open = keeper != nullptr ? keeper->source_open() : source_terminal_open(state.nodes) == 1;
    const bool stray = keeper != nullptr ? keeper->holds_stray_end() : holds_stray_end(state.nodes);
    if (count == 2 && (open || !stray)) break;
    state.fired.clear();
    const int result = stray_ends_entry.run(state);
    if (observer) observer(stray_ends_entry, result, state);
    if (result == 0) break;
  }
  hand_back(state);
  return ended;
}

}  // namespace ohm
