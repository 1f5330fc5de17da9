// The anchors of a node list (three-terminal elements, named by their marked
// labels) in the order a walk down the list meets them first, kept in that
// order while one rule call changes the list, with the anchors the rule
// still has to weigh.
//
// A rule that fires on the first anchor that fits, and starts again from
// the first after every firing, would weigh every anchor once per firing.
// An anchor weighed without firing need not be weighed again until the
// list changes under something its weighing read: the queue keeps what
// each weighing read (through the label index) and hands back, earliest
// first, only anchors not weighed yet and those a change has touched. The
// first anchor that fits is then the one a fresh walk from the top finds.
#pragma once
#include <array>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "circuit/analysis_records.h"
#include "diagram/reduction/rule_helpers.h"

namespace ohm {

// Candidates, by number, that were weighed without fitting and wait on
// what their weighing read (labels in the index, nodes read whole, pairs of
// nodes whose elements between were read) until a change touches it.
class Waiting {
 public:
  Waiting(const LabelIndex& index, int nodes)
      : index_(index),
        id_(index.new_waiter()),
        node_readers_(nodes + 1) {}
  // The candidate did not fit, having read `reads` (put in order, each once).
  void wait(int id, IndexReads& reads);
  // The candidate is to be weighed again: what it waited on no longer counts.
  void renew(int id) { ++epoch(id); }
  // Hands each candidate still waiting on something the change touched to
  // `wake`, which renews it.
  template <class Wake>
  void hear(const ListChanges& changes, Wake&& wake) {
    auto each = [&](const IndexReader& r) {
      if (epoch(r.id) == r.round) wake(r.id);
    };
    auto all = [&](std::vector<IndexReader>& readers) {
      for (const auto& r : readers) each(r);
      readers.clear();
    };
    // Until a reading waits on a label, no label's entry is looked at.
    for (size_t i = 0; label_waits_ > 0 && i < changes.labels.size(); ++i) {
      const LabelEntry* e = i < changes.entries.size() ? changes.entries[i] : index_.entry(changes.labels[i]);
      if (e == nullptr) continue;
      // This list's readers leave the entry; other lists' stay, in order.
      auto& readers = e->readers;
      size_t kept = 0;
      for (const auto& [list, reader] : readers) {
        if (list == id_)
          each(reader);
        else
          readers[kept++] = {list, reader};
      }
      readers.resize(kept);
    }
    for (int k : changes.nodes) all(node_readers_[k]);
    for (const auto& span : changes.spans)
      if (const auto it = span_readers_.find(span); it != span_readers_.end()) all(it->second);
  }

 private:
  int& epoch(int id) {
    if (id >= static_cast<int>(epochs_.size())) epochs_.resize(id + 1, 0);
    return epochs_[id];
  }
  const LabelIndex& index_;
  int id_;  // the number readers of this list carry in a label's entry
  size_t label_waits_ = 0;  // readings ever put to wait on labels
  std::vector<int> epochs_;  // a reading counts while its round is the candidate's
  std::vector<std::vector<IndexReader>> node_readers_;
  std::map<std::pair<int, int>, std::vector<IndexReader>> span_readers_;
};

// The anchors of a list, each with where a walk down the list first meets
// it (its node and its label's place there), kept as the list changes: one
// record for every queue over the same label index.
class Anchors {
 public:
  using Key = std::pair<int, int>;

  Anchors(const NodeList& nodes, const LabelIndex& index);

  // The list changed: the anchors whose labels came, went or moved take
  // their new places (or leave). Their numbers, ascending, each once.
  std::vector<int> follow(const ListChanges& changes);

  const std::string& name(int id) const { return names_[id]; }
  const std::optional<Key>& key(int id) const { return keys_[id]; }
  // The number of the anchor of that name, -1 for a name never an anchor.
  int id(const std::string& name) const;
  // Every anchor of the list as it is now, by where it is first met.
  const std::map<Key, int>& order() const { return order_; }
  // Where an anchor's three terminals lie: its middle's node, then its
  // ends' with the lower first; all 0 while a terminal is in no node. Two
  // anchors with one seat are joined at all three terminals, straight or
  // crossed, when every label is held once.
  using Seat = std::array<int, 3>;
  const Seat& seat(int id) const { return seats_[id]; }
  // The anchors (the one given among them) whose terminals lie in the same
  // nodes as its own, in any order: those that meet it at every terminal
  // of each. Empty for an anchor missing a terminal. In any one such set
  // stand at most four seats, so past four its anchors pair up into groups.
  const std::vector<int>& on_same_nodes(int id) const;

 private:
  int id_of(const std::string& name);
  std::optional<Key> first_met(int id) const;
  Seat seat_now(int id) const;
  void reseat(int id);

  const LabelIndex& index_;
  std::vector<std::string> names_;
  std::vector<std::array<const LabelEntry*, 3>> entries_;  // of each anchor's three terminals
  std::unordered_map<std::string, int> ids_;
  std::vector<std::optional<Key>> keys_;
  std::map<Key, int> order_;
  std::vector<Seat> seats_;
  std::map<Seat, std::vector<int>> by_nodes_;  // by the seat's nodes, ascending, each once
  std::vector<std::vector<int>*> same_;  // each anchor's list in by_nodes_, null while unseated
};

class AnchorQueue {
 public:
  using Key = Anchors::Key;

  // Every anchor of the list is still to weigh.
  AnchorQueue(const NodeList& nodes, const LabelIndex& index, const Anchors& anchors);

  // The earliest anchor still to weigh, null when none is left.
  const std::string* next();
  // The anchor last handed out did not fit: what its weighing read (put in
  // order, each once).
  void park(IndexReads& reads);
  // The list changed (its anchors already followed, changes.anchors): those
  // anchors are weighed again at their new places, with every anchor whose
  // terminals lie in the same nodes as one of them (a rule may find its
  // partners among those without reading the nodes), and so is every anchor
  // whose weighing read a changed label, node or pair of nodes.
  void hear(const ListChanges& changes);

  // Whether the name is an anchor of the list as it is now, and where.
  bool is_anchor(const std::string& name) const;
  Key key(const std::string& name) const;

 private:
  void pend(int id);

  const Anchors& anchors_;
  Waiting waiting_;
  std::map<Key, int> pending_;  // key -> id at the time it was queued
  int current_ = -1;
};

// Whether any label of the list carries a marker: a rule over anchors has
// nothing to do without one. The labels read count as work.
bool holds_marked_label(const NodeList& nodes);

// The frame of every rule over anchors: the index and the queue of one
// call, and the search in list order that fires the first anchor that
// fits, then goes on as a fresh walk from the top would. `weigh(anchor)`
// keeps to the index as rule_helpers.h says, and answers `fits` after it
// has changed the list through the index, or `passes` when the anchor does
// not fit. The queue hears of every change through the index's keeper,
// whoever makes it. The search takes one round of the repeat bound of the
// run's weight, and one after each firing; rule_ran_away once they run out.
enum class Weighing { passes, fits };

struct AnchorRun {
  LabelIndex& index;
  Anchors& anchors;
  AnchorQueue& queue;
  // The list's weight as it stands, kept by the loop across calls, or
  // taken from the list for a run of one call: it bounds the rule's repeats.
  int weight = 0;

  template <class Weigh>
  int search(Weigh&& weigh) {
    RepeatBound bound = RepeatBound::of_weight(weight);
    if (!bound.next()) return rule_ran_away;
    IndexReads reads;
    int result = 0;
    while (const std::string* anchor = queue.next()) {
      reads.clear();
      const std::string name = *anchor;
      Weighing w;
      {
        const NotingReads noting(index, reads);
        w = weigh(name);
      }
      if (w == Weighing::passes) {
        queue.park(reads);
        continue;
      }
      result = 1;
      if (!bound.next()) return rule_ran_away;
    }
    return result;
  }
};

// What hears the changes of a list for the rules over anchors: the anchors'
// record (Anchors) follows first, then each queue.
void hear_change(Anchors& anchors, std::span<AnchorQueue* const> queues, ListChanges& changes);

// The "!" and "$" records still to weigh for growth, by number: records
// not weighed yet, and those a change touched since their weighing read
// the list. Every record that can grow is added once, as it comes.
struct GrowthQueue {
  GrowthQueue(const LabelIndex& index, int nodes) : waiting(index, nodes) {}
  Waiting waiting;
  std::set<int> pending;
  int records_seen = 0;  // records looked at for their kind so far
  void again(int k) {
    waiting.renew(k);
    pending.insert(k);
  }
  void hear(const ListChanges& changes) {
    waiting.hear(changes, [&](int k) { again(k); });
  }
};

// The growth rule's frame: the index it reads through and its queue, with
// the list's weight, as an AnchorRun carries it.
struct GrowthRun {
  LabelIndex& index;
  GrowthQueue& queue;
  int weight = 0;
};

// What a rule call without the loop's keeper works over: an index of its
// own over the list, and over it the anchors' record and one queue, or the
// records' growth queue, which hear every change made through it.
struct OwnAnchors {
  LabelIndex index;
  Anchors anchors;
  AnchorQueue queue;
  AnchorRun run;
  explicit OwnAnchors(NodeList& nodes)
      : index(nodes), anchors(nodes, index), queue(nodes, index, anchors), run{index, anchors, queue, list_weight(nodes)} {
    index.on_change = [this](int, const LabelIndex::Swaps&, const std::vector<int>&, ListChanges& c) {
      AnchorQueue* const q[] = {&queue};
      hear_change(anchors, q, c);
    };
  }
  OwnAnchors(const OwnAnchors&) = delete;
};
struct OwnGrowth {
  LabelIndex index;
  GrowthQueue queue;
  GrowthRun run;
  explicit OwnGrowth(NodeList& nodes) : index(nodes), queue(index, nodes.size()), run{index, queue, list_weight(nodes)} {
    index.on_change = [this](int, const LabelIndex::Swaps&, const std::vector<int>&, ListChanges& c) { queue.hear(c); };
  }
  OwnGrowth(const OwnGrowth&) = delete;
};

// A rule over anchors called on a list, `rule(run)` over a run of its own:
// nothing to do, and nothing built, without a marked label.
template <class Rule>
int run_own_anchors(NodeList& nodes, Rule&& rule) {
  if (!holds_marked_label(nodes)) return 0;
  OwnAnchors own(nodes);
  return rule(own.run);
}

}  // namespace ohm
