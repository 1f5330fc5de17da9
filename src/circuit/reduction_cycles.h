// The reduction cycles of the analysis, written once over a network type
// that offers the reduction steps of reduction.h: the source solve and the
// probe measurement reduce around their fixed element, the ammeter readings
// reduce the meters among themselves.
//
// ListNetwork runs the steps as the shared routines do, on a node list;
// IndexedNetwork (indexed_network.h) runs the same steps with indexes kept
// from step to step, so that a step costs what it changes rather than a scan
// of the whole circuit. Both leave the same nodes and groups, in the same
// order, after every step; the tests hold one against the other.
#pragma once
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "model/records.h"
#include "circuit/analysis_records.h"
#include "circuit/resistance.h"

namespace ohm {

enum class CycleEnd {
  reduced,        // nothing more to reduce
  fixed_shorted,  // the fixed element's two terminals met in one node
  fixed_alone,    // a terminal of the fixed element is alone in its node
};

// Modes 1 and 2: shorts, series, parallel, then a bridge and dangling parts
// only in a cycle where nothing else changed, until a cycle changes nothing.
template <class Network>
CycleEnd reduce_around_fixed(Network& net) {
  while (true) {
    int changed = 0;
    if (net.find_shorted(changed)) return CycleEnd::fixed_shorted;
    if (net.reduce_series()) changed = 1;
    if (net.reduce_parallel()) changed = 1;
    if (!changed && net.reduce_bridge()) changed = 1;
    if (!changed && net.drop_dangling()) changed = 1;
    if (net.fixed_terminal_alone()) return CycleEnd::fixed_alone;
    if (!changed) return CycleEnd::reduced;
  }
}

// Mode 3: every step in every pass, no bridge, while any step changes.
template <class Network>
void reduce_meter_networks(Network& net) {
  int changed = 1;
  while (changed) {
    changed = 0;
    if (net.reduce_series()) changed = 1;
    if (net.reduce_parallel()) changed = 1;
    net.find_shorted(changed);
    if (net.drop_dangling()) changed = 1;
  }
}

// All that a reduction of a node list depends on but its values: the node
// list, the parts that do not conduct in the mode, and the components'
// names in their order (which name stands for which component). The groups,
// their order and what is left are the same for two reductions with equal
// keys, so the later one may take the earlier one's and compute only its
// resistances again.
struct ReductionKey {
  // The node list in one text: per node its count of terminals, then each
  // terminal's length and bytes. One block to copy and to compare, where a
  // copy of the list would make a record per node.
  std::string nodes;
  std::unordered_set<std::string> gone;
  std::vector<std::string> names;
  int mode = 0;
  int multimeter_on_current = 0;

  // The key of a reduction about to be made.
  static ReductionKey of(const NodeList& nodes, int mode, int multimeter_on_current,
                         const List<ComponentRecord>& components);
  // Whether a reduction with this key serves those arguments; cheaper than
  // making their key: the node list is compared, not copied.
  bool serves(const NodeList& nodes, int mode, int multimeter_on_current,
              const List<ComponentRecord>& components) const;
};

// The steps on a copy of a node list, by the shared routines. Preparing the
// copy drops the parts that do not conduct in the mode and, around a fixed
// element, every part that no path joins to it.
class ListNetwork {
 public:
  ListNetwork(const NodeList& nodes, int mode, int multimeter_on_current, const List<ComponentRecord>& components);

  int find_shorted(int& changed);
  int reduce_series();
  int reduce_parallel();
  int reduce_bridge();
  int drop_dangling();
  // A node holds nothing but one terminal of the fixed element.
  bool fixed_terminal_alone() const;
  // Some node holds the terminal.
  bool contains(std::string_view terminal) const;

  int node_count() const { return nodes_.size(); }
  const NodeList& nodes() const { return nodes_; }
  const List<PseudoComponentRecord>& pseudo_components() const { return pseudo_components_; }
  int pseudo_counter() const { return pseudo_counter_; }
  // The resistances of the network's names, groups included.
  const NameResolver& resolver() const { return resolver_; }

 private:
  NodeList nodes_;
  int mode_;
  int multimeter_on_current_;
  const List<ComponentRecord>& components_;
  List<PseudoComponentRecord> pseudo_components_;
  int pseudo_counter_ = 0;
  List<FloatingCircuitRecord> floating_;  // only the diagram keeps these
  ListResolver resolver_{components_, pseudo_components_};
};

}  // namespace ohm
