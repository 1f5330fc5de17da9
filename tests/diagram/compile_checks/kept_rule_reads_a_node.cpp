// A rule under the loop's keeper, written as the kept rules are: of the
// list it is handed only the run, and through it the index. Reading a
// node's record from there must not build, so this file must fail to
// compile. Built with OHM_HAND_THE_LIST_BACK, its run carries the list as
// well and the file must compile: the failure comes from the missing list
// alone, and a list handed back to the rules would make this check fail.
#include <string>

#include "diagram/reduction/anchor_queue.h"
#include "diagram/reduction/reduction_rules.h"

namespace ohm {
namespace {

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
