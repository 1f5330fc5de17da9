// A rule under the loop's keeper, written as the kept rules are: of the
// list it is handed only the run, and through it the index. Reading a
// node's record from there must not build, so this file must fail to
// compile. Built with OHM_HAND_THE_LIST_BACK, its run carries the list as
// well and the file must compile: the failure comes from the missing list
// alone, and a list handed back to the rules would make this check fail.
//
// In both variants the runs a kept rule is handed are bound here member by
// member, each of its exact type: a member added to either run (a list, a
// pointer to one, anything else) or a member's type changed fails to
// compile, and so fails the twin that must compile. No new way to the list
// goes past the check by a name it does not try.
#include <string>
#include <type_traits>

#include "diagram/reduction/anchor_queue.h"
#include "diagram/reduction/reduction_rules.h"

namespace ohm {
namespace {

[[maybe_unused]] void binds_every_member(AnchorRun& anchor_run, GrowthRun& growth_run) {
  auto& [index, anchors, queue, weight] = anchor_run;
  static_assert(std::is_same_v<decltype(index), LabelIndex&>);
  static_assert(std::is_same_v<decltype(anchors), Anchors&>);
  static_assert(std::is_same_v<decltype(queue), AnchorQueue&>);
  static_assert(std::is_same_v<decltype(weight), int>);
  auto& [growth_index, growth_queue, growth_weight] = growth_run;
  static_assert(std::is_same_v<decltype(growth_index), LabelIndex&>);
  static_assert(std::is_same_v<decltype(growth_queue), GrowthQueue&>);
  static_assert(std::is_same_v<decltype(growth_weight), int>);
}

#ifdef OHM_HAND_THE_LIST_BACK
struct Run : AnchorRun {
  NodeList& nodes;
};
#else
using Run = AnchorRun;
#endif

// Node k's record, by whichever way the run gives one: the list beside the
// index, the index's own list, or a record handed out by the index.
template <class R>
const NodeRecord& record_at(R& run, int k) {
  if constexpr (requires { run.nodes[k]; })
    return run.nodes[k];
  else if constexpr (requires { run.index.nodes()[k]; })
    return run.index.nodes()[k];
  else
    return run.index[k];
}

[[maybe_unused]] int reads_a_node(Run& run, List<PseudoComponentRecord>&, int&, RuleFirings*) {
  return run.search([&](const std::string& a) {
    const NodeRecord& node = record_at(run, run.index.node(a));
    return node.terminals.size() > 3 ? Weighing::fits : Weighing::passes;
  });
}

}  // namespace
}  // namespace ohm
