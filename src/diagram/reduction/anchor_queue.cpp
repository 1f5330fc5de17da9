/*
 * Keeps one record of a list's anchors (Anchors) and per-rule queues of anchors still to weigh
 * (AnchorQueue). Anchors numbers each anchor on first sight, holds its three terminal entries, and
 * tracks where a walk first meets it and which nodes hold its terminals. On a change, hear_change
 * makes Anchors follow first; then each queue pends the moved anchors, their same-node partners
 * and any parked anchor whose reads the change touched.
 */
#include "diagram/reduction/anchor_queue.h"

#include <algorithm>

#include "base/text.h"
#include "circuit/nodes.h"
#include "model/terminal_ids.h"

namespace ohm {

namespace {

// Order matters: entry slot 1 is ◎, which seat_now takes as the middle.
const char* const markers[] = {"○", "◎", "●"};

}  // namespace

bool holds_marked_label(const NodeList& nodes) {
  for (const auto& node : nodes) {
    ++diagram_work();
    for (const auto& t : node.terminals) {
      ++diagram_work();
      if (has_marker(t)) return true;
    }
  }
  return false;
}

Anchors::Anchors(const NodeList& nodes, const LabelIndex& index) : index_(index) {
  // Nodes are walked in order, so the first marked label of an anchor fixes its key; later ones
  // are skipped once id_of has registered the name.
  for (int k = 1; k <= nodes.size(); ++k) {
    const auto& t = nodes[k].terminals;
    diagram_work() += 1 + t.size();
    for (int p = 0; p < t.size(); ++p) {
      if (!has_marker(t.items[p])) continue;
      std::string name = strip_terminal_suffix(t.items[p]);
      if (ids_.count(name) != 0) continue;
      const int id = id_of(name);
      const Key key{k, index.place(k, p)};
      keys_[id] = key;
      order_[key] = id;
    }
  }
  // New seats start all zero, so reseat files exactly the anchors with every terminal held.
  for (int id = 0; id < static_cast<int>(names_.size()); ++id) reseat(id);
}

// First holder of each terminal: ○ in node 7, ◎ in 4, ● in 2 gives {4, 2, 7}.
Anchors::Seat Anchors::seat_now(int id) const {
  Seat seat{};
  for (int m = 0; m < 3; ++m) {
    const auto& holders = entries_[id][m]->holders;
    if (holders.empty()) return Seat{};
    seat[m] = holders.front();
  }
  // Middle first, then the ends in either order.
  return Seat{seat[1], std::min(seat[0], seat[2]), std::max(seat[0], seat[2])};
}

namespace {

// A seat's nodes, ascending, each once, the rest 0.
Anchors::Seat nodes_of(Anchors::Seat seat) {
  // {4, 2, 7} becomes {2, 4, 7} and {3, 5, 3} becomes {3, 5, 0}, so anchors over the same nodes
  // share one list whatever their terminal order.
  std::sort(seat.begin(), seat.end());
  const auto end = std::unique(seat.begin(), seat.end());
  std::fill(end, seat.end(), 0);
  return seat;
}

}  // namespace

void Anchors::reseat(int id) {
  const Seat now = seat_now(id);
  if (now == seats_[id]) return;
  if (same_[id] != nullptr) same_[id]->erase(std::find(same_[id]->begin(), same_[id]->end(), id));
  seats_[id] = now;
  // std::map never moves its elements, so these pointers last as the map grows; emptied lists stay
  // in it.
  same_[id] = now[0] != 0 ? &by_nodes_[nodes_of(now)] : nullptr;
  if (same_[id] != nullptr) same_[id]->push_back(id);
}

const std::vector<int>& Anchors::on_same_nodes(int id) const {
  static const std::vector<int> none;
  return same_[id] != nullptr ? *same_[id] : none;
}

int Anchors::id_of(const std::string& name) {
  // A new name takes the next number and every per-anchor vector grows by one in step, so one id
  // indexes them all.
  const auto [it, added] = ids_.emplace(name, static_cast<int>(names_.size()));
  if (added) {
    names_.push_back(name);
    keys_.emplace_back();
    seats_.emplace_back();
    same_.push_back(nullptr);
    auto& e = entries_.emplace_back();
    for (int m = 0; m < 3; ++m) e[m] = index_.lasting_entry(name + markers[m]);
  }
  return it->second;
}

int Anchors::id(const std::string& name) const {
  const auto it = ids_.find(name);
  return it == ids_.end() ? -1 : it->second;
}

std::optional<Anchors::Key> Anchors::first_met(int id) const {
  std::optional<Key> best;
  for (const LabelEntry* e : entries_[id]) {
    if (e->holders.empty()) continue;
    const Key key{e->holders.front(), e->places.front()};
    if (!best || key < *best) best = key;
  }
  return best;
}

std::vector<int> Anchors::follow(const ListChanges& changes) {
  std::vector<int> moved;
  for (const auto& label : changes.labels)
    if (has_marker(label)) moved.push_back(id_of(strip_terminal_suffix(label)));
  std::sort(moved.begin(), moved.end());
  moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
  for (int id : moved) {
    const std::optional<Key> now = first_met(id);
    // The old key leaves order_ only if it still names this anchor: one handled earlier in this
    // loop may have taken it.
    if (keys_[id] && keys_[id] != now) {
      const auto it = order_.find(*keys_[id]);
      if (it != order_.end() && it->second == id) order_.erase(it);
    }
    keys_[id] = now;
    if (now) order_[*now] = id;
    reseat(id);
  }
  return moved;
}

AnchorQueue::AnchorQueue(const NodeList& nodes, const LabelIndex& index, const Anchors& anchors)
    : anchors_(anchors), waiting_(index, nodes.size()), pending_(anchors.order()) {}

void AnchorQueue::pend(int id) {
  // Renewing makes readers from an earlier weighing stale; an anchor with no key is renewed but
  // not queued.
  waiting_.renew(id);
  if (const auto& key = anchors_.key(id)) pending_[*key] = id;
}

const std::string* AnchorQueue::next() {
  while (!pending_.empty()) {
    const Key key = pending_.begin()->first;
    pending_.erase(pending_.begin());
    // Whichever anchor stands there now: it is new, or was queued itself.
    const auto it = anchors_.order().find(key);
    if (it == anchors_.order().end()) continue;
    current_ = it->second;
    return &anchors_.name(current_);
  }
  current_ = -1;
  return nullptr;
}

void Waiting::wait(int id, IndexReads& reads) {
  // A weighing asks about the same few labels many times over.
  auto once = [](auto& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
  };
  once(reads.labels);
  once(reads.nodes);
  once(reads.spans);
  // Readers carry the candidate's current epoch; once renew bumps it, hear ignores them.
  const IndexReader reader{id, epoch(id)};
  label_waits_ += reads.labels.size();
  for (const LabelEntry* e : reads.labels) e->readers.emplace_back(id_, reader);
  for (int k : reads.nodes) node_readers_[k].push_back(reader);
  for (const auto& span : reads.spans) span_readers_[span].push_back(reader);
}

void AnchorQueue::park(IndexReads& reads) {
  if (current_ >= 0) waiting_.wait(current_, reads);
}

void AnchorQueue::hear(const ListChanges& changes) {
  // Both routes go through pend, and pending_ holds one entry per key, so an anchor woken twice is
  // weighed once.
  waiting_.hear(changes, [&](int id) { pend(id); });
  for (int id : changes.anchors) {
    pend(id);
    for (int other : anchors_.on_same_nodes(id)) pend(other);
  }
}

void hear_change(Anchors& anchors, std::span<AnchorQueue* const> queues, ListChanges& changes) {
  // Anchors follow first so pend sees new keys and partners; null queue slots are skipped.
  changes.anchors = anchors.follow(changes);
  for (AnchorQueue* q : queues)
    if (q != nullptr) q->hear(changes);
}

bool AnchorQueue::is_anchor(const std::string& name) const {
  const int id = anchors_.id(name);
  return id >= 0 && anchors_.key(id).has_value();
}

// Only for a name is_anchor accepts; otherwise the id is -1 or the key empty.
AnchorQueue::Key AnchorQueue::key(const std::string& name) const { return *anchors_.key(anchors_.id(name)); }

}  // namespace ohm
