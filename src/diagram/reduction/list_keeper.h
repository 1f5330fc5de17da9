// What the reduction loop keeps of the list from its first cycle to its
// last, so that no rule walks the whole list (or the whole record list)
// again in every cycle: a deep circuit (a ladder, bridges nested in
// bridges) is taken apart one level a cycle, and a walk per rule per cycle
// would make its build grow with the square of its size.
//
// The keeper holds the label index every rule works over (rule_helpers.h
// says how) and hears every change through it (`hear`): it keeps the
// candidates of each rule true (its members below), and hands the change on
// to the anchors' record and to every queue of records or anchors that
// waits on the list.
//
// Nodes a rule takes away are left standing empty (removed), and dropped
// labels leave empty slots (see LabelIndex::allow_gaps): positions, and so
// the order every rule follows, stay put. The loop takes them out when it
// hands the list back. A list the index cannot stand for (a label held
// twice or without a terminal's mark, or naming a record not yet made)
// gets no keeper, and the loop runs the rules as they are.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "circuit/analysis_records.h"
#include "diagram/reduction/anchor_queue.h"
#include "diagram/reduction/reduction_rules.h"
#include "diagram/reduction/rule_helpers.h"

namespace ohm {

class ListKeeper {
 public:
  // Null for a list the index cannot stand for (see above).
  static std::unique_ptr<ListKeeper> build(NodeList& nodes, int pseudo_counter);
  ~ListKeeper();
  ListKeeper(const ListKeeper&) = delete;
  ListKeeper& operator=(const ListKeeper&) = delete;

  // The rules, each as its plain form would change the list, records,
  // counter and floating circuits, and with the same answer.
  int series(List<PseudoComponentRecord>& records, int& counter);
  int parallel(List<PseudoComponentRecord>& records, int& counter);
  int self_loops(List<PseudoComponentRecord>& records, int& counter, RuleFirings* fired);
  int bundles(List<PseudoComponentRecord>& records, int& counter, RuleFirings* fired);
  int drop_dangling(const List<PseudoComponentRecord>& records, List<FloatingCircuitRecord>& floating);
  int bridges(List<PseudoComponentRecord>& records, int& counter);
  // Takes away the nodes that hold nothing but one end of a two-terminal
  // element (not the pseudo-source's): how many.
  int drop_stray_ends();

  // The nodes of the list as it stands; whether one holds nothing but an
  // end of the pseudo-source, or nothing but a stray end; the list's weight.
  int node_count() const { return nodes_.size() - removed_; }
  bool source_open() const { return !source_alone_.empty(); }
  bool holds_stray_end() const { return !strays_.empty(); }
  int weight() const { return weight_; }

  // The rules over anchors, in slots of their own, and the growth of "!"
  // and "$" records: each searches over a queue that has heard of every
  // change since its last call.
  AnchorRun* anchor_run(int slot);
  GrowthRun* growth_run();
  int marked_total() const { return index_.marked_total(); }
  // No anchor is left, nor ever will be: their queues stop hearing.
  void anchors_gone();

  bool over(const NodeList& nodes) const { return &nodes == &nodes_; }
  // Whether the list holds removed nodes or empty slots.
  bool untidy() const { return removed_ > 0 || empty_slots_ > 0; }
  // The list without them.
  NodeList tidy_copy() const;
  // Takes them out of the list; the index no longer fits it.
  void compact();

 private:
  struct Spot {
    int node = 0;
    int place = 0;
  };
  struct Bridge;
  using Swaps = LabelIndex::Swaps;

  explicit ListKeeper(NodeList& nodes);
  std::optional<Spot> find(std::string_view label) const;
  int node_of(std::string_view label) const;
  int size(int k) const { return index_.live(k); }
  int empty_slots(int k) const { return static_cast<int>(nodes_[k].terminals.items.size()) - index_.live(k); }
  // The labels of a node of one or two labels, empty slots passed over.
  std::pair<std::string, std::string> few(int k) const;

  // The one routine every change comes through (see above).
  void hear(int k, const Swaps& swaps, const std::vector<int>& places, ListChanges& noted);
  // Node k is closed up once it holds more empty slots than labels, or
  // three labels or fewer.
  void close_up_if_due(int k);

  // The changes the loop's own rules make: the label renamed where it
  // stands, or dropped when the new text is empty (a label in no node is
  // passed over, as a rename pass would); a node taken away whole.
  void rename(std::string old_label, const std::string& new_label);
  void remove_node(int k);
  // Takes away every node left empty, as the plain rules do after a bridge
  // or a dangling element: 1 when there was one.
  int drop_empty_nodes();

  // Keeping the candidates true after a change.
  void came(int k, const std::string& label);
  void went(int k, const std::string& label);
  void refresh_branch(std::string_view label);
  void refresh_branch(const Spot& at, std::string_view label, std::string_view far);
  void refresh_seed(int k);
  void refresh_bundle(int k);
  void refresh_alone(int k);

  // The nodes of one series chain, which `at` leaves behind, or 0.
  int next_in_chain(const std::string& label, int after) const;

  NodeList& nodes_;
  LabelIndex index_;
  std::optional<Anchors> anchors_;  // while the list holds anchors
  std::array<std::unique_ptr<AnchorQueue>, 5> queues_;
  std::array<std::unique_ptr<AnchorRun>, 5> runs_;
  GrowthQueue growth_;
  GrowthRun growth_run_;
  std::unique_ptr<Bridge> bridge_;

  std::vector<char> gone_;
  int removed_ = 0;
  int empty_slots_ = 0;
  int weight_ = 0;  // as list_weight counts, removed nodes not counted
  std::set<int> seeds_;                       // nodes that seed a series chain
  std::vector<std::pair<int, int>> pairs_;    // node pairs an element joined since the last parallel call
  std::vector<std::string> loops_;            // elements seen with both ends in one node
  std::vector<std::set<int>> loose_;           // per node, places of branches whose far ends lead nowhere
  std::set<int> bundles_;                     // nodes of more than two labels with two such branches
  std::unordered_set<std::string> ends_touched_;  // elements whose "∧" or "∨" came or went since the last call
  std::set<int> empty_;                       // nodes left without a label, not yet taken away
  std::set<int> strays_;                      // nodes of one label, an end of a two-terminal element
  std::set<int> source_alone_;                // nodes of one label, an end of the pseudo-source
};

}  // namespace ohm
