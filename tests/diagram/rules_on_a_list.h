// The rules over anchors called on a list, as the tests and benches call
// them: each over a run of its own, as the loop runs them where it keeps
// no index of its own.
#pragma once
#include "circuit/analysis_records.h"
#include "diagram/reduction/anchor_queue.h"
#include "diagram/reduction/pair_rules/pair_patterns.h"
#include "diagram/reduction/reduction_rules.h"

namespace ohm {

inline int reduce_three_terminal_groups(NodeList& nodes, List<PseudoComponentRecord>& records, int& counter,
                                        RuleFirings* fired = nullptr) {
  return run_own_anchors(nodes, [&](AnchorRun& run) { return kept::reduce_three_terminal_groups(run, records, counter, fired); });
}
inline int reduce_single_anchor_patterns(NodeList& nodes, List<PseudoComponentRecord>& records, int& counter,
                                         RuleFirings* fired = nullptr) {
  return run_own_anchors(nodes, [&](AnchorRun& run) { return kept::reduce_single_anchor_patterns(run, records, counter, fired); });
}
inline int reduce_pair_patterns(NodeList& nodes, List<PseudoComponentRecord>& records, int& counter,
                                RuleFirings* fired = nullptr) {
  return run_own_anchors(nodes, [&](AnchorRun& run) { return kept::reduce_pair_patterns(run, records, counter, fired); });
}
inline int reduce_anchor_with_element(NodeList& nodes, List<PseudoComponentRecord>& records, int& counter,
                                      RuleFirings* fired = nullptr) {
  return run_own_anchors(nodes, [&](AnchorRun& run) { return kept::reduce_anchor_with_element(run, records, counter, fired); });
}
inline int reduce_dead_end_anchor(NodeList& nodes, List<PseudoComponentRecord>& records, int& counter,
                                  RuleFirings* fired = nullptr) {
  return run_own_anchors(nodes, [&](AnchorRun& run) { return kept::reduce_dead_end_anchor(run, records, counter, fired); });
}

}  // namespace ohm
