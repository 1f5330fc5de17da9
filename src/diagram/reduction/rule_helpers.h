// What every diagram rule shares: the small operations on labels, the
// label index, and the one routine that builds (or rewrites in place) a
// pseudo-component record and renames the labels.
//
// How a rule reads and changes the list. A rule works over a LabelIndex:
// the one the loop's keeper holds for the whole reduction, or one of its
// own for a call (see OwnAnchors in anchor_queue.h). The index is the rule's
// one handle on the list: the rule is handed no NodeList.
// - A node is read only through `labels(k)` (or `labels_for_marks(k)` to
//   look for marked labels), which passes the empty slots of a crowded node
//   over, counts the read as work, and notes it for a weighing; its size
//   through `live(k)` and `crowded(k)`. Never `nodes[k]`.
// - A label is looked up only through the index (`node`, `holding`,
//   `joined`, …), which notes the label for a weighing.
// - The list changes only through build_record, rewrite_record and
//   apply_renames given the index (a NodeList only where none stands over
//   it); the index then tells its keeper (`on_change`), the one route by
//   which queues and candidates hear of a change.
// - A new record's labels are new: the kept index stands only for a list in
//   which every label is held once and names no record not yet made.
// - A node of three labels or fewer may be relied on whole: any change to
//   it tells every label it held or holds. A crowded node tells only the
//   labels that came or went, so a weighing that relies on more of it than
//   whether it holds a label reads it through `labels(k)` and waits on it.
// - Where the index is `held_once()`, a rule may find elements and anchors
//   by the nodes they lie in (elements_between, Anchors::on_same_nodes): the
//   weighing waits on the pair, or on its smaller node when not crowded, and
//   every queue weighs an anchor again when another comes to its nodes.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "circuit/analysis_records.h"
#include "diagram/max_of_five.h"

namespace ohm {

// Whether a label is an end of a two-terminal element ("∧" or "∨").
bool two_terminal_end(std::string_view label);

// A trailing "○" and "●" exchanged; any other ending unchanged.
std::string flip_marker(std::string_view label);
void flip_markers(List<std::string>& labels);

// The node's first label when it differs from the given one, else its
// second (callers pass a node of two labels that holds the label).
template <class Labels>
std::string other_label_in_pair_node(std::string_view label, const Labels& node_labels) {
  auto it = node_labels.begin();
  if (it == node_labels.end()) return {};
  const std::string& first = *it;
  if (first != label || ++it == node_labels.end()) return first;
  return *it;
}

// The last label that is neither p nor q, when the node holds p, q and at
// least one such label; else the empty text.
template <class Labels>
std::string third_label_at_junction(std::string_view p, std::string_view q, const Labels& node_labels) {
  bool has_p = false, has_q = false;
  const std::string* further = nullptr;
  for (const auto& t : node_labels) {
    if (t == p) has_p = true;
    if (t == q) has_q = true;
    if (t != p && t != q && !t.empty()) further = &t;
  }
  return has_p && has_q && further != nullptr ? *further : std::string();
}

// Whether two lists of holders, each ascending, share a node: what
// LabelIndex::joined answers once both labels are looked up.
bool holders_meet(const std::vector<int>& x, const std::vector<int>& y);

// Whether one of x's holders (ascending) holds exactly x and y and nothing
// else: what LabelIndex::alone answers once x is looked up.
class LabelIndex;
bool alone_in(const LabelIndex& index, const std::vector<int>& x_holders, std::string_view x, std::string_view y);

// Who weighed a candidate, and in which round of its weighing (a reader
// weighed again since is no longer waiting).
struct IndexReader {
  int id;
  int round;
};

// One label's entry in the index: the nodes that hold it, ascending. An
// entry, once made, stays where it is for the index's life, so that a
// reader can wait on it.
struct LabelEntry {
  std::vector<int> holders;
  std::vector<int> places;  // the label's place in each holder
  // The candidates waiting on the label's answers, each with the number of
  // the waiting list it stands in (see anchor_queue.h).
  mutable std::vector<std::pair<int, IndexReader>> readers;
};

// What a rule read from the index while it weighed one candidate, so that
// a later change can tell which candidates it may have turned: the labels
// asked about (by their entries), the nodes whose whole contents were
// read, and the nodes whose marked labels were looked for.
struct IndexReads {
  std::vector<const LabelEntry*> labels;
  std::vector<int> nodes;
  std::vector<std::pair<int, int>> spans;  // node pairs whose elements between were read
  void clear() {
    labels.clear();
    nodes.clear();
    spans.clear();
  }
};

struct ListChanges;

// Notes what one weighing reads through the index for as long as it lives:
// however the weighing ends, a throw of TooLargeToDraw included, the index
// no longer points at the reads of a weighing that is over.
class NotingReads {
 public:
  NotingReads(const LabelIndex& index, IndexReads& reads);
  ~NotingReads();
  NotingReads(const NotingReads&) = delete;
  NotingReads& operator=(const NotingReads&) = delete;

 private:
  const LabelIndex& index_;
};

// The labels every label index so far has taken in or looked up, the
// labels every rule has read from a node, and the nodes the keeper's index
// has read: what a test holds against the size of the list, to see that a
// build's work grows no faster than the list.
long long& diagram_work();

// The labels of one node as a rule reads them: in order, the empty slots a
// kept index leaves in a crowded node passed over.
class NodeLabels {
 public:
  class iterator {
   public:
    using value_type = std::string;
    using difference_type = std::ptrdiff_t;
    iterator(const std::string* at, const std::string* end) : at_(at), end_(end) { skip(); }
    const std::string& operator*() const { return *at_; }
    const std::string* operator->() const { return at_; }
    iterator& operator++() {
      ++at_;
      skip();
      return *this;
    }
    bool operator==(const iterator& o) const { return at_ == o.at_; }

   private:
    void skip() {
      while (at_ != end_ && at_->empty()) ++at_;
    }
    const std::string* at_;
    const std::string* end_;
  };
  explicit NodeLabels(const std::vector<std::string>& items) : items_(items) {}
  iterator begin() const { return {items_.data(), items_.data() + items_.size()}; }
  iterator end() const { return {items_.data() + items_.size(), items_.data() + items_.size()}; }
  bool contains(std::string_view label) const {
    for (const auto& x : *this)
      if (x == label) return true;
    return false;
  }

 private:
  const std::vector<std::string>& items_;
};

// Where each label lies: every answer equals that of scanning the list.
// Built once for a rule call over a list of its own, or once for a whole
// reduction by the loop's keeper (ListKeeper); the renames of build_record and
// apply_renames keep it true as they change the list (nodes keep their
// places while it lives), so a rule that fires again and again never
// builds it anew.
class LabelIndex {
 public:
  // Over a list the rules change through the index, or one only read.
  explicit LabelIndex(NodeList& nodes);
  explicit LabelIndex(const NodeList& nodes);
  ~LabelIndex();
  // 1-based position of the first node holding the label, 0 when none.
  int node(std::string_view label) const;
  // Some node holds both (false when either is empty).
  bool joined(std::string_view x, std::string_view y) const;
  // Some node holds exactly x and y and nothing else.
  bool alone(std::string_view x, std::string_view y) const;
  // Non-empty y in no node, or alone in the first node that holds it.
  bool free(std::string_view y) const;
  int far_end_state(std::string_view label) const;
  // Every node holding the label, ascending; empty when none.
  const std::vector<int>& holding(std::string_view label) const;

  // The labels of node k in order, empty slots passed over: the only way a
  // rule reads a node. The read counts as work (every slot), and while
  // reads are noted the weighing waits on every change of the node.
  NodeLabels labels(int k) const {
    if (reads_ != nullptr) reads_->nodes.push_back(k);
    return read(k);
  }
  // The same read by a weighing that looks for anchors there and asks the
  // index about each one it finds: not noted, since a marked label comes
  // to a node only as an anchor's label renamed where it stands, which
  // tells the labels that weighing asked about.
  NodeLabels labels_for_marks(int k) const { return read(k); }

  // Whether a NotingReads is noting what is read through the index.
  bool noting_reads() const { return reads_ != nullptr; }

  // The list holds every label once and will while the index lives (the
  // loop's keeper says so): a rule may find what it looks for by the nodes
  // labels lie in (elements_between, Anchors::on_same_nodes) instead of
  // walking them. Once two crowded nodes are asked about, the index keeps
  // the two-terminal elements (ends "∧" and "∨") between every such two.
  void hold_once();
  bool held_once() const { return spans_ != nullptr; }
  // The elements with one end in node i and the other in node j (both
  // ends in i when the two are one), in no set order; noted as read. Only
  // where the index is held_once(), and of two nodes of the list: asked
  // otherwise, it throws std::logic_error.
  const std::vector<std::string>& elements_between(int i, int j) const;
  // Whether node k holds more than three labels. Nothing is noted: a node
  // turns crowded or not only by passing three labels, and then every label
  // it holds is told as changed (see ListChanges), among them the one the
  // rule reached the node by.
  bool crowded(int k) const { return live_[k] > 3; }
  // The labels node k holds, empty slots not counted.
  int live(int k) const { return live_[k]; }
  // Whether node k has ever held a label twice.
  bool doubled(int k) const { return doubled_[k] != 0; }
  // How many marked labels node k holds (not noted, as labels_for_marks).
  int marked_in(int k) const { return marked_[k]; }
  // The entry of a label, null when no one ever asked about it or held it.
  const LabelEntry* entry(std::string_view label) const;
  // The entry of a label, made empty when there is none yet: it stays
  // where it is for the index's life, whatever comes and goes.
  const LabelEntry* lasting_entry(std::string_view label) const;
  // Marked labels in the whole list.
  int marked_total() const { return marked_total_; }
  // A number for a new list of candidates waiting on the index's answers.
  int new_waiter() const { return waiters_++; }
  // The place of the label in node k, -1 when k does not hold it (read
  // without noting: the caller already knows k holds it, or does not care).
  int place_of(std::string_view label, int k) const;
  // 0-based position in node k of the label at that place.
  int position(int k, int place) const;

  // The one route by which whoever keeps track of the list hears of a
  // change: told of every node changed through the index, once the index
  // has followed, with its (old, new) pairs in order, the place each pair
  // stands at, and what the change may have turned (see ListChanges).
  using Swaps = std::vector<std::pair<std::string, std::string>>;
  std::function<void(int k, const Swaps& swaps, const std::vector<int>& places, ListChanges& noted)> on_change;

  // Node k was changed where it stands: the label at 0-based position `at`
  // became `new_label`, or was taken out when that is empty (its slot left
  // empty where gaps are allowed). The index follows and tells on_change.
  void relabelled(int k, int at, const std::string& old_label, const std::string& new_label);
  // Node k, which held `before` labels (as `small_before` when three or
  // fewer), was rewritten where it stands by `swaps`, each pair at its
  // place, dropped labels leaving their slots empty where gaps are allowed:
  // the index follows and tells on_change, once for the whole node.
  void rewritten(int k, size_t before, Swaps swaps, const std::vector<int>& places,
                 std::vector<std::string> small_before);

  // From now on a dropped label leaves an empty slot where it stood, so
  // that a node of thousands of labels is not moved up for each one it
  // loses. The keeper of the list closes a node up before it holds three
  // labels or fewer, so that a node read whole (one of at most three) never
  // holds an empty slot, and tells the index first (closing_up).
  void allow_gaps() { gaps_ = true; }
  void closing_up(int k);

  // The place of a label among those its node held when the index was
  // built: a label renamed where it stands keeps the place of the one it
  // replaced, so places order the labels of a node as positions would.
  int place(int k, int position) const { return places_[k][position]; }

  // Where a walk down the list first meets a label of the element (its
  // name and any terminal's mark), as (node, place); {INT_MAX, INT_MAX}
  // when no node holds one. The labels are asked about: a weighing that
  // relied on the answer waits on them.
  std::pair<int, int> first_met(std::string_view element) const;

 private:
  friend struct NodeRewrite;
  // Alone sets and unsets where reads are noted, so none is left pointing
  // at the reads of a weighing that is over.
  friend class NotingReads;
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // The label's entry; while reads are noted, a label in no node gets an
  // empty one, so that a reader can wait on its coming.
  const LabelEntry* asked(std::string_view label) const;
  NodeLabels read(int k) const {
    const auto& items = nodes_[k].terminals.items;
    diagram_work() += static_cast<long long>(items.size());
    return NodeLabels(items);
  }
  const std::vector<int>* holders(std::string_view label) const;
  void forget(std::string_view label, int k);
  void note(const std::string& label, int k, int place);
  const NodeList& nodes_;
  NodeList* changing_ = nullptr;  // the list, when built over one it may change
  mutable std::unordered_map<std::string, LabelEntry, Hash, std::equal_to<>> where_;
  std::vector<std::vector<int>> places_;  // per node, per label
  std::vector<int> marked_;               // per node
  std::vector<int> live_;                 // per node, labels held
  // Per node, whether it has ever held a label twice: the index keeps one
  // place per label per node, so such a node is rewritten by reading it
  // whole, never through the places.
  std::vector<char> doubled_;
  int marked_total_ = 0;
  bool gaps_ = false;
  struct Spans;
  std::unique_ptr<Spans> spans_;
  // The element of a two-terminal end changed node: its span follows, and
  // the spans it left and joined are noted as changed.
  void respan(std::string_view label, ListChanges& noted) const;
  mutable IndexReads* reads_ = nullptr;
  mutable int waiters_ = 0;
  std::unique_ptr<ListChanges> noted_ = std::make_unique<ListChanges>();  // what on_change is told, reused
};

// What one change of the list did, for a rule that keeps track of its
// candidates: the nodes rewritten, and the labels whose answers from the
// index may differ now. A node of more than three labels is only ever
// asked whether it holds a label, so there only the labels that came or
// went count; a smaller one is read whole (its size, its pair, its third
// label), so there every label it held before or holds now counts.
struct ListChanges {
  std::vector<int> nodes;
  std::vector<std::string> labels;
  // The entry of each label in the index that noted the change (null where
  // it has none), so that each hearer need not look it up again.
  std::vector<const LabelEntry*> entries;
  // The node pairs an element came to or left, while the index keeps spans.
  std::vector<std::pair<int, int>> spans;
  // The anchors whose labels came, went or moved, by their numbers in the
  // list's anchors (Anchors), once those have followed the change.
  std::vector<int> anchors;
  void clear() {
    nodes.clear();
    labels.clear();
    entries.clear();
    spans.clear();
    anchors.clear();
  }
};

// Nodes plus the labels they hold. Every change a rule makes takes labels
// or nodes away, so this measures how many changes are still possible.
int list_weight(const NodeList& nodes);

// The bound on every repeat of the reduction: a rule's own loop and the
// loop's cycles. Each round but the last makes a change and so lowers the
// list's weight, which bounds the rounds by the weight at the start plus
// one; a damaged document can make a rule find the same change again and
// again, and the bound turns that into a refusal instead of a hang.
class RepeatBound {
 public:
  explicit RepeatBound(const NodeList& nodes) : left_(list_weight(nodes) + 2) {}
  // The same bound for a list whose weight is kept as it changes.
  static RepeatBound of_weight(int weight) { return RepeatBound(weight, 0); }
  // Counts one round; false once the rounds have gone past the bound.
  bool next() { return left_-- > 0; }

 private:
  RepeatBound(int weight, int) : left_(weight + 2) {}
  int left_;
};

// A rule's answer when its repeats went past their bound: neither a change
// nor no change, and the build is refused.
constexpr int rule_ran_away = -1;

// A rename pass: pairs (old, new), an empty new text dropping the label.
using RenamePass = std::vector<std::pair<std::string, std::string>>;

// A new record as a rule computed it, before it is named and appended.
struct RecordRecipe {
  std::string topology;
  std::vector<std::string> members;  // stored up to the first empty one
  std::optional<std::vector<std::string>> sides;  // unset: a new record's single empty side
  double width = 0;
  double height = 0;
  std::vector<RenamePass> passes;  // in order; a later pass sees the earlier ones
};

// The name the next record gets: "拟组件" followed by the counter plus one.
std::string next_record_name(int pseudo_counter);

// The record a name made by the counter stands for (record k is named with
// k), null for a plain element's name.
PseudoComponentRecord* record_of(std::string_view name, List<PseudoComponentRecord>& records);
const PseudoComponentRecord* record_of(std::string_view name, const List<PseudoComponentRecord>& records);

// Raises the counter, appends the record named with it (so record k stands
// at position k) and applies the rename passes to every node, each pass
// five pairs to a replace_node_labels call. Through an index, over the list
// it was built on, only the nodes that hold a label of a pass are
// rewritten, each once per pass, the index is kept true, and every change
// is told to its on_change.
void build_record(const RecordRecipe& recipe, NodeList& nodes, List<PseudoComponentRecord>& pseudo_components,
                  int& pseudo_counter);
void build_record(const RecordRecipe& recipe, LabelIndex& index, List<PseudoComponentRecord>& pseudo_components,
                  int& pseudo_counter);

// Rewrites an existing record in place (name, position and resistance
// kept, no counter raised) and applies the passes, as build_record does.
void rewrite_record(const RecordRecipe& recipe, LabelIndex& index, PseudoComponentRecord& record);

// Renames as one pass of one pair after another over every node would. When
// no new label is also an old one, the order cannot matter (a look-up takes
// the first pair naming a label, as each one-pair pass would leave nothing
// for a later pair of the same old label): only the given nodes (ascending
// positions, which must hold every old label found anywhere) are
// rewritten, each once, so that a node of thousands of labels is not walked
// once per pair. Through an index, it is kept true and tells its on_change.
void apply_renames(const RenamePass& renames, NodeList& nodes, std::span<const int> holders);
void apply_renames(const RenamePass& renames, LabelIndex& index, std::span<const int> holders);

}  // namespace ohm
