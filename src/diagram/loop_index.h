// What the reduction loop keeps of the list from one rule call to the next,
// so that series, parallel, self-loops and dangling bundles look only where
// the list changed instead of walking it again in every cycle: a deep
// circuit (a ladder, say) is taken apart one rung a cycle, and a walk per
// rule per cycle would make its build grow with the square of its size.
//
// Every change these four rules make goes through the index, which keeps,
// as the list changes, the candidates each of them would find: the nodes
// that seed a series chain, the pairs of nodes an element joins, the
// elements with both ends in one node and, per node, the branches whose far
// ends lead nowhere. Nodes a series chain takes are left standing empty
// (removed), and a dropped label leaves an empty slot in its node until the
// node holds more empty slots than labels (or, while the rules over anchors
// read the list, three labels or fewer), or until the loop next hands the
// list to a rule that reads it as a whole: positions, and so the order
// every rule follows, stay put, and a node of thousands of labels is not
// moved up for every label it loses.
//
// The index stands only for a list in which every label is held once and
// ends in a terminal's mark, and in which no label names a record not yet
// made (a new record's labels must be new); for any other list the loop
// runs the rules as they are.
#pragma once
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "circuit/analysis_records.h"
#include "diagram/reduction_rules.h"
#include "diagram/rule_helpers.h"

namespace ohm {

class LoopIndex {
 public:
  // Null for a list the index cannot stand for (see above).
  static std::unique_ptr<LoopIndex> build(NodeList& nodes, int pseudo_counter);
  ~LoopIndex();

  // The rules, each as its plain form would change the list, records and
  // counter, and with the same answer.
  int series(List<PseudoComponentRecord>& records, int& counter);
  int parallel(List<PseudoComponentRecord>& records, int& counter);
  int self_loops(List<PseudoComponentRecord>& records, int& counter, RuleFirings* fired);
  int bundles(List<PseudoComponentRecord>& records, int& counter, RuleFirings* fired);

  // The rules over anchors, in slots of their own: each searches over a run
  // kept with the index, whose queue has heard of every change since its
  // last call. From the first such run on, the list also keeps a label
  // index, which a rule over anchors reads and rewrites the list through;
  // its dropped labels leave empty slots as the loop's own do.
  AnchorRun* anchor_run(int slot);
  int marked_total();
  // Whether those runs are kept (and so no node of three labels or fewer
  // holds an empty slot).
  bool keeps_anchors() const { return anchors_ != nullptr; }

  bool over(const NodeList& nodes) const { return &nodes == &nodes_; }
  // Whether the list holds removed nodes or empty slots.
  bool untidy() const { return removed_ > 0 || dead_total_ > 0; }
  // The list without them.
  NodeList tidy_copy() const;
  // Takes them out of the list; the index no longer fits it.
  void compact();

 private:
  struct Spot {
    int node = 0;
    int place = 0;
  };
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  explicit LoopIndex(NodeList& nodes);
  const Spot* find(std::string_view label) const;
  int holder(std::string_view label) const;
  int size(int k) const { return live_[k]; }
  // The labels of a node of one or two labels, empty slots passed over.
  std::pair<std::string, std::string> few(int k) const;
  // A label of node k was dropped and left its slot empty.
  void emptied(int k);
  // Node k is closed up once it holds more empty slots than labels, and,
  // while the rules over anchors read the list, before it holds three
  // labels or fewer (they read such a node whole).
  void close_up_if_due(int k);
  void purge(int k);
  // 0-based position in node k of the label at the place.
  int position(int k, int place) const;

  // The one way the list changes: the label renamed where it stands, or
  // dropped when the new text is empty; a node taken away whole.
  void rename(std::string old_label, const std::string& new_label);
  void remove_node(int k);
  // A rule over anchors rewrote node k through the label index.
  void rewritten(int k, const std::vector<std::pair<std::string, std::string>>& swaps);
  struct Anchors;
  Anchors& anchors();

  // Keeping the candidates true after a change.
  void came(int k, const std::string& label);
  void went(int k, const std::string& label);
  void refresh_branch(std::string_view label);
  void refresh_branch(const Spot& at, std::string_view label, std::string_view far);
  void refresh_seed(int k);
  void refresh_bundle(int k);

  // The nodes of one series chain, which `at` leaves behind, or 0.
  int next_in_chain(const std::string& label, int after) const;

  NodeList& nodes_;
  std::unordered_map<std::string, Spot, Hash, std::equal_to<>> where_;
  std::vector<std::vector<int>> places_;  // per node, ascending, one per label
  std::vector<char> gone_;
  int removed_ = 0;
  std::vector<int> live_;  // per node, labels held
  std::vector<int> dead_;  // per node, empty slots
  int dead_total_ = 0;
  std::vector<int> untidy_nodes_;  // nodes that have held empty slots
  std::unique_ptr<Anchors> anchors_;
  int weight_ = 0;  // as list_weight counts, removed nodes not counted
  std::set<int> seeds_;                       // nodes that seed a series chain
  std::vector<std::pair<int, int>> pairs_;    // node pairs an element joined since the last parallel call
  std::vector<std::string> loops_;            // elements seen with both ends in one node
  std::vector<std::set<int>> free_;           // per node, places of branches whose far ends lead nowhere
  std::set<int> bundles_;                     // nodes of more than two labels with two such branches
};

}  // namespace ohm
