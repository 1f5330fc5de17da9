#include "diagram/reduction/list_keeper.h"

#include <algorithm>
#include <array>
#include <climits>
#include <deque>
#include <tuple>

#include "base/text.h"
#include "circuit/nodes.h"
#include "circuit/reduction.h"
#include "model/terminal_ids.h"

namespace ohm {

namespace {

constexpr std::string_view record_prefix = "拟组件";
constexpr std::string_view marks[] = {"∧", "∨", "○", "◎", "●"};
const List<ComponentRecord> no_components;

bool reducible(std::string_view label) { return is_reducible(label, diagram_mode, 0) == 1; }

// A label that could hang in a bundle: not the pseudo-source's, no anchor.
bool branch_label(std::string_view t) { return !t.empty() && !is_source_label(t) && has_marker(t) == 0; }

// A label whose element would be a record the counter has not reached: a
// record made later would take its name.
bool names_a_later_record(std::string_view label, int counter) {
  if (label.substr(0, record_prefix.size()) != record_prefix) return false;
  const std::string_view digits = label.substr(record_prefix.size(), label.size() - 2 - record_prefix.size());
  if (digits.empty() || digits.size() > 9 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return true;
  return std::stoi(std::string(digits)) > counter;
}

bool ends_in_a_mark(std::string_view label) {
  return label.size() > 2 && std::any_of(std::begin(marks), std::end(marks), [&](std::string_view m) {
           return label.substr(label.size() - 2) == m;
         });
}

}  // namespace

// ---------------------------------------------------------------------------
// Bridges: which elements are the A of a bridge, kept as the list changes.
// Whether an element is such an A rests only on the three-label nodes that
// hold its two ends, the elements they hold, and where those meet in
// three-label nodes; so a change can only turn the answer of an element
// held in a node it changed, or of one sharing a three-label node with
// such an element. Those are weighed again at the rule's next call; every
// other answer stands.

struct ListKeeper::Bridge {
  using Key = std::pair<int, int>;
  struct Match {
    std::string k, l, m, h;  // the terminals of B and C at P, of D and E at Q
    std::array<Key, 5> order;
    std::array<std::string, 5> elements;
  };
  // Elements whose answer may have turned, in any order, repeats allowed:
  // those of the labels a change renamed or dropped, and those held by the
  // nodes it changed (a node only ever loses labels, so what it held before
  // and holds now is that).
  std::vector<std::string> dirty;
  std::vector<int> dirty_nodes;
  bool all_dirty = true;  // every element, as when the index is built
  std::set<std::pair<Key, std::string>> ready;  // (where first met, element) of every A
  std::unordered_map<std::string, Key> ready_key;
};

ListKeeper::ListKeeper(NodeList& nodes)
    : nodes_(nodes),
      index_(nodes),
      growth_(index_, nodes.size()),
      growth_run_{index_, growth_},
      bridge_(std::make_unique<Bridge>()) {}

ListKeeper::~ListKeeper() = default;

std::unique_ptr<ListKeeper> ListKeeper::build(NodeList& nodes, int pseudo_counter) {
  for (const auto& node : nodes)
    for (const auto& t : node.terminals)
      if (!ends_in_a_mark(t) || names_a_later_record(t, pseudo_counter)) return nullptr;
  std::unique_ptr<ListKeeper> keeper(new ListKeeper(nodes));
  ListKeeper& x = *keeper;
  const int n = nodes.size();
  for (int k = 1; k <= n; ++k) {
    if (x.index_.doubled(k)) return nullptr;
    for (const auto& t : nodes[k].terminals)
      if (x.index_.entry(t)->holders.size() != 1) return nullptr;
  }
  x.index_.allow_gaps();
  x.index_.hold_once();
  x.index_.on_change = [&x](int k, const Swaps& swaps, const std::vector<int>& places, ListChanges& noted) {
    x.hear(k, swaps, places, noted);
  };
  if (x.index_.marked_total() > 0) x.anchors_.emplace(nodes, x.index_);
  x.gone_.assign(n + 1, 0);
  x.loose_.resize(n + 1);
  x.weight_ = list_weight(nodes);
  std::string far;
  for (int k = 1; k <= n; ++k) {
    x.refresh_seed(k);
    x.refresh_alone(k);
    const auto& t = nodes[k].terminals.items;
    for (int p = 0; p < static_cast<int>(t.size()); ++p) {
      far = opposite_terminal(t[p]);
      x.refresh_branch(Spot{k, p}, t[p], far);
      const int h = x.node_of(far);
      if (h > k) x.pairs_.emplace_back(k, h);
      if (h == k && terminal_suffix(t[p]) == "∧") x.loops_.push_back(strip_terminal_suffix(t[p]));
      if (two_terminal_end(t[p])) x.ends_touched_.emplace(terminal_stem(t[p]));
    }
  }
  return keeper;
}

std::optional<ListKeeper::Spot> ListKeeper::find(std::string_view label) const {
  const LabelEntry* e = index_.entry(label);
  if (e == nullptr || e->holders.empty()) return std::nullopt;
  return Spot{e->holders.front(), e->places.front()};
}

int ListKeeper::node_of(std::string_view label) const {
  const auto s = find(label);
  return s ? s->node : 0;
}

std::pair<std::string, std::string> ListKeeper::few(int k) const {
  ++diagram_work();
  std::pair<std::string, std::string> out;
  for (const auto& t : nodes_[k].terminals.items) {
    if (t.empty()) continue;
    (out.first.empty() ? out.first : out.second) = t;
  }
  return out;
}

void ListKeeper::hear(int k, const Swaps& swaps, const std::vector<int>& places, ListChanges& noted) {
  diagram_work() += static_cast<long long>(swaps.size() + noted.labels.size());
  for (size_t i = 0; i < swaps.size(); ++i) {
    loose_[k].erase(places[i]);
    if (swaps[i].second.empty()) {
      ++empty_slots_;
      --weight_;
    }
  }
  close_up_if_due(k);
  for (const auto& [old_label, new_label] : swaps) {
    went(k, old_label);
    if (two_terminal_end(old_label)) ends_touched_.emplace(terminal_stem(old_label));
    if (new_label.empty()) continue;
    came(k, new_label);
    if (two_terminal_end(new_label)) ends_touched_.emplace(terminal_stem(new_label));
  }
  refresh_alone(k);
  for (const auto& [old_label, new_label] : swaps) {
    bridge_->dirty.emplace_back(terminal_stem(old_label));
    if (!new_label.empty()) bridge_->dirty.emplace_back(terminal_stem(new_label));
  }
  bridge_->dirty_nodes.push_back(k);
  if (anchors_) {
    // Each label's entry once, for every queue that hears.
    for (const auto& label : noted.labels) noted.entries.push_back(index_.entry(label));
    AnchorQueue* const queues[] = {queues_[0].get(), queues_[1].get(), queues_[2].get(), queues_[3].get(),
                                   queues_[4].get()};
    hear_change(*anchors_, queues, noted);
  }
  growth_.hear(noted);
}

void ListKeeper::close_up_if_due(int k) {
  const int slots = static_cast<int>(nodes_[k].terminals.items.size());
  const int empty = empty_slots(k);
  if (empty == 0 || (2 * empty <= slots && size(k) > 3)) return;
  index_.closing_up(k);
  auto& t = nodes_[k].terminals.items;
  std::erase_if(t, [](const std::string& x) { return x.empty(); });
  empty_slots_ -= empty;
}

AnchorRun* ListKeeper::anchor_run(int slot) {
  if (!anchors_) return nullptr;
  if (!queues_[slot]) {
    queues_[slot] = std::make_unique<AnchorQueue>(nodes_, index_, *anchors_);
    runs_[slot] = std::make_unique<AnchorRun>(AnchorRun{index_, *anchors_, *queues_[slot]});
  }
  runs_[slot]->weight = weight_;
  return runs_[slot].get();
}

GrowthRun* ListKeeper::growth_run() {
  growth_run_.weight = weight_;
  return &growth_run_;
}

void ListKeeper::anchors_gone() {
  for (auto& r : runs_) r.reset();
  for (auto& q : queues_) q.reset();
  anchors_.reset();
}

void ListKeeper::rename(std::string old_label, const std::string& new_label) {
  const auto s = find(old_label);
  if (!s) return;
  auto& t = nodes_[s->node].terminals.items;
  const int at = index_.position(s->node, s->place);
  t[at] = new_label;
  index_.relabelled(s->node, at, old_label, new_label);
}

void ListKeeper::remove_node(int k) {
  // Every label goes in one rewrite of the node.
  auto& t = nodes_[k].terminals.items;
  const size_t before = index_.live(k);
  if (before > 0) {
    Swaps swaps;
    std::vector<int> places;
    for (size_t p = 0; p < t.size(); ++p) {
      if (t[p].empty()) continue;
      places.push_back(index_.place(k, static_cast<int>(p)));
      swaps.emplace_back(std::move(t[p]), std::string());
      t[p].clear();
    }
    std::vector<std::string> small_before;
    if (before <= 3)
      for (const auto& [old_label, none] : swaps) small_before.push_back(old_label);
    index_.rewritten(k, before, std::move(swaps), places, std::move(small_before));
  }
  gone_[k] = 1;
  ++removed_;
  --weight_;
  seeds_.erase(k);
  bundles_.erase(k);
  refresh_alone(k);
}

void ListKeeper::refresh_alone(int k) {
  const bool here = gone_[k] == 0;
  if (here && size(k) == 0)
    empty_.insert(k);
  else
    empty_.erase(k);
  bool stray = false, source = false;
  if (here && size(k) == 1) {
    const std::string label = few(k).first;
    source = is_source_end(label);
    stray = is_stray_label(label);
  }
  if (stray)
    strays_.insert(k);
  else
    strays_.erase(k);
  if (source)
    source_alone_.insert(k);
  else
    source_alone_.erase(k);
}

int ListKeeper::drop_stray_ends() {
  const std::vector<int> strays(strays_.begin(), strays_.end());
  for (int k : strays) remove_node(k);
  return static_cast<int>(strays.size());
}

int ListKeeper::drop_empty_nodes() {
  if (empty_.empty()) return 0;
  const std::vector<int> empty(empty_.begin(), empty_.end());
  for (int k : empty) remove_node(k);
  return 1;
}

void ListKeeper::came(int k, const std::string& label) {
  const std::string far = opposite_terminal(label);
  if (const auto s = find(label)) refresh_branch(*s, label, far);
  if (const auto s = find(far)) refresh_branch(*s, far, label);
  refresh_seed(k);
  const int h = node_of(far);
  if (h != 0 && h != k) pairs_.emplace_back(std::min(h, k), std::max(h, k));
  if (h == k) loops_.push_back(strip_terminal_suffix(label));
}

void ListKeeper::went(int k, const std::string& label) {
  const std::string far = opposite_terminal(label);
  if (const auto s = find(far)) refresh_branch(*s, far, label);
  // A node left with one label makes that label's far side lead nowhere.
  if (size(k) == 1) refresh_branch(opposite_terminal(few(k).first));
  refresh_seed(k);
  refresh_bundle(k);
}

void ListKeeper::refresh_branch(std::string_view label) {
  if (const auto s = find(label)) refresh_branch(*s, label, opposite_terminal(label));
}

void ListKeeper::refresh_branch(const Spot& at, std::string_view label, std::string_view far) {
  const int h = node_of(far);
  if (branch_label(label) && (h == 0 || size(h) == 1))
    loose_[at.node].insert(at.place);
  else if (!loose_[at.node].empty())
    loose_[at.node].erase(at.place);
  else
    return;
  refresh_bundle(at.node);
}

void ListKeeper::refresh_seed(int k) {
  if (gone_[k] == 0 && size(k) == 2) {
    const auto [a, b] = few(k);
    if (has_marker(a) == 0 && has_marker(b) == 0 && strip_terminal_suffix(a) != strip_terminal_suffix(b) &&
        reducible(a) && reducible(b)) {
      seeds_.insert(k);
      return;
    }
  }
  seeds_.erase(k);
}

void ListKeeper::refresh_bundle(int k) {
  if (gone_[k] == 0 && size(k) > 2 && loose_[k].size() >= 2)
    bundles_.insert(k);
  else
    bundles_.erase(k);
}


NodeList ListKeeper::tidy_copy() const {
  NodeList out;
  for (int k = 1; k <= nodes_.size(); ++k) {
    if (gone_[k] != 0) continue;
    NodeRecord node;
    for (const auto& t : nodes_[k].terminals)
      if (!t.empty()) node.terminals.push_back(t);
    out.push_back(std::move(node));
  }
  return out;
}

void ListKeeper::compact() {
  if (!untidy()) return;
  NodeList kept;
  kept.items.reserve(nodes_.items.size() - removed_);
  for (int k = 1; k <= nodes_.size(); ++k) {
    if (gone_[k] != 0) continue;
    std::erase_if(nodes_[k].terminals.items, [](const std::string& x) { return x.empty(); });
    kept.push_back(std::move(nodes_[k]));
  }
  nodes_ = std::move(kept);
  removed_ = 0;
  empty_slots_ = 0;
  gone_.assign(nodes_.size() + 1, 0);
}

// ---------------------------------------------------------------------------
// Elements with one end left: cut off as floating circuits, in the order
// their names first appear down the list, and every node left empty goes.

int ListKeeper::drop_dangling(const List<PseudoComponentRecord>& records, List<FloatingCircuitRecord>& floating) {
  // Every call drops every element with one end left, so only those whose
  // ends came or went since the last call can have one end left now.
  diagram_work() += static_cast<long long>(ends_touched_.size());
  std::vector<std::pair<std::pair<int, int>, std::string>> order;
  for (const auto& x : ends_touched_)
    if (x != source_name && (node_of(x + "∧") != 0) != (node_of(x + "∨") != 0))
      order.emplace_back(index_.first_met(x), x);
  // A fresh set: clearing would pay for every bucket the first call grew.
  ends_touched_ = std::unordered_set<std::string>();
  if (order.empty()) return drop_empty_nodes();
  std::sort(order.begin(), order.end());
  for (const auto& [first, x] : order) {
    const std::string up = x + "∧";
    floating.push_back(FloatingCircuitRecord{node_of(up) != 0 ? up : x + "∨", pseudo_width(x, records),
                                             pseudo_height(x, records)});
  }
  for (const auto& [first, x] : order) {
    rename(x + "∧", std::string());
    rename(x + "∨", std::string());
  }
  drop_empty_nodes();
  return 1;
}

// ---------------------------------------------------------------------------
// Bridges: the earliest element, in the order names first appear, that is
// the A of a bridge fires with its least tuple (A, B, C, D, E), ordered as
// the names are; then the next, until none is left.

namespace {

// The labels of a node of three labels, in order.
std::array<const std::string*, 3> three_of(const NodeList& nodes, int k) {
  ++diagram_work();
  std::array<const std::string*, 3> out{};
  int n = 0;
  for (const auto& t : nodes[k].terminals.items)
    if (!t.empty() && n < 3) out[n++] = &t;
  return out;
}

}  // namespace

int ListKeeper::bridges(List<PseudoComponentRecord>& records, int& counter) {
  Bridge& b = *bridge_;
  using Key = Bridge::Key;
  // Whether a terminal counts for B to E: not the pseudo-source's, and no
  // marked label. Distinct elements are met first at distinct places, so
  // the tuple's places differ exactly when its elements do; the places
  // themselves only order the tuples of one A.
  auto counts = [&](const std::string& label) { return !has_marker(label) && !is_source_label(label); };
  // Some three-label node holds counted terminals of both elements.
  auto met = [&](std::string_view x, std::string_view y) {
    std::string label(x);
    for (const char* end : {"∧", "∨"}) {
      label.resize(x.size());
      label += end;
      const auto s = find(label);
      if (!s || size(s->node) != 3) continue;
      for (const std::string* t : three_of(nodes_, s->node))
        if (terminal_stem(*t) == y && counts(*t)) return true;
    }
    return false;
  };
  // Whether the element is the A of a bridge, and its least tuple.
  auto evaluate = [&](const std::string& a, Bridge::Match* best) {
    ++diagram_work();
    if (a == source_name) return false;
    const auto sp = find(a + "∧");
    if (!sp || size(sp->node) != 3) return false;
    const auto sq = find(a + "∨");
    if (!sq || size(sq->node) != 3) return false;
    const auto p = three_of(nodes_, sp->node);
    const std::string up = a + "∧", down = a + "∨";
    const int ka = *p[0] == up ? 0 : *p[1] == up ? 1 : 2;
    const std::string& x1 = *p[ka == 0 ? 1 : 0];
    const std::string& x2 = *p[ka == 2 ? 1 : 2];
    std::array<const std::string*, 2> qd{};
    int taken = 0;
    bool skipped_a = false;
    for (const std::string* t : three_of(nodes_, sq->node)) {
      if (!skipped_a && *t == down) {
        skipped_a = true;
        continue;
      }
      if (taken < 2) qd[taken++] = t;
    }
    if (taken < 2 || !counts(x1) || !counts(x2) || !counts(*qd[0]) || !counts(*qd[1])) return false;
    // The places of A and of the four terminals' elements, worked out once
    // and only to choose among A's tuples.
    std::optional<std::array<Key, 5>> places;
    bool found = false;
    for (int swap_bc = 0; swap_bc < 2; ++swap_bc) {
      const std::string& k = swap_bc ? x2 : x1;
      const std::string& l = swap_bc ? x1 : x2;
      for (int swap_de = 0; swap_de < 2; ++swap_de) {
        const std::string& m = *qd[swap_de ? 1 : 0];
        const std::string& h = *qd[swap_de ? 0 : 1];
        const std::array<std::string_view, 5> elements{a, terminal_stem(k), terminal_stem(l), terminal_stem(m), terminal_stem(h)};
        bool distinct = true;
        for (int i = 0; i < 5; ++i)
          for (int j = i + 1; j < 5; ++j) distinct = distinct && elements[i] != elements[j];
        if (!distinct) continue;
        if (!met(elements[1], elements[3]) || !met(elements[2], elements[4])) continue;
        if (best == nullptr) return true;
        if (!places)
          places = std::array<Key, 5>{index_.first_met(a), index_.first_met(terminal_stem(x1)), index_.first_met(terminal_stem(x2)),
                                      index_.first_met(terminal_stem(*qd[0])), index_.first_met(terminal_stem(*qd[1]))};
        const std::array<Key, 5> order{(*places)[0], (*places)[swap_bc ? 2 : 1], (*places)[swap_bc ? 1 : 2],
                                       (*places)[swap_de ? 4 : 3], (*places)[swap_de ? 3 : 4]};
        if (found && !(order < best->order)) continue;
        found = true;
        *best = Bridge::Match{k, l, m, h, order,
                              {a, std::string(elements[1]), std::string(elements[2]), std::string(elements[3]),
                               std::string(elements[4])}};
      }
    }
    return found;
  };
  auto reweigh = [&](const std::string& e) {
    const auto at = b.ready_key.find(e);
    if (at != b.ready_key.end()) {
      b.ready.erase({at->second, e});
      b.ready_key.erase(at);
    }
    if (!evaluate(e, nullptr)) return;
    const Key key = index_.first_met(e);
    b.ready.emplace(key, e);
    b.ready_key.emplace(e, key);
  };
  // The elements a change touched, and those sharing a three-label node
  // with one of them, are weighed again.
  auto reweigh_touched = [&] {
    if (b.all_dirty) {
      // Only an element with an end in a node of three labels can be an A.
      b.all_dirty = false;
      b.dirty.clear();
      b.dirty_nodes.clear();
      diagram_work() += nodes_.size();
      for (int k = 1; k <= nodes_.size(); ++k)
        if (gone_[k] == 0 && size(k) == 3)
          for (const std::string* t : three_of(nodes_, k)) b.dirty.emplace_back(terminal_stem(*t));
    }
    // Only a node of three labels holds an A's end or a meeting.
    for (int k : b.dirty_nodes)
      if (gone_[k] == 0 && size(k) == 3)
        for (const std::string* t : three_of(nodes_, k)) b.dirty.emplace_back(terminal_stem(*t));
    b.dirty_nodes.clear();
    if (b.dirty.empty()) return;
    std::vector<std::string> todo;
    std::unordered_set<std::string> seen;
    for (auto& e : b.dirty)
      if (seen.insert(e).second) todo.push_back(std::move(e));
    b.dirty.clear();
    const size_t direct = todo.size();
    std::string label;
    // Through its two ends: a marked label counts for no tuple.
    for (size_t i = 0; i < direct; ++i)
      for (std::string_view m : {"∧", "∨"}) {
        label = todo[i];
        label += m;
        const auto s = find(label);
        if (!s || size(s->node) != 3) continue;
        for (const std::string* t : three_of(nodes_, s->node)) {
          std::string e(terminal_stem(*t));
          if (seen.insert(e).second) todo.push_back(std::move(e));
        }
      }
    for (const auto& e : todo) reweigh(e);
  };
  int built = 0;
  while (true) {
    reweigh_touched();
    if (b.ready.empty()) break;
    const std::string a = b.ready.begin()->second;
    Bridge::Match best;
    if (!evaluate(a, &best)) {
      reweigh(a);  // never so while the answers are kept right
      continue;
    }
    BridgeFiring f = bridge_firing(diagram_mode, no_components, records, counter, best.elements, best.k, best.l,
                                   best.m, best.h);
    records.push_back(std::move(f.group));
    // Every old label differs from every other and from every new one, so
    // the pairs may be taken one at a time.
    for (int x = 0; x < 5; ++x) rename(f.olds1[x], f.news1[x]);
    for (int x = 0; x < 5; ++x) rename(f.olds2[x], std::string());
    built = 1;
  }
  if (built == 0) return 0;
  drop_empty_nodes();
  return 1;
}

// ---------------------------------------------------------------------------
// Series: a chain grows from the first seed in list order, each end taking
// the next node after the last one it took that holds it and nothing but
// one more element.

int ListKeeper::next_in_chain(const std::string& label, int after) const {
  const int h = node_of(label);
  if (h <= after) return 0;
  if (size(h) != 2) return 0;
  const auto [a, b] = few(h);
  if (has_marker(a) != 0 || has_marker(b) != 0) return 0;
  return (label == a && reducible(b)) || (label == b && reducible(a)) ? h : 0;
}

int ListKeeper::series(List<PseudoComponentRecord>& records, int& counter) {
  int built = 0;
  while (!seeds_.empty()) {
    const int seed = *seeds_.begin();
    const auto [t1, t2] = few(seed);
    remove_node(seed);
    std::deque<std::string> chain{opposite_terminal(t1), t2};
    const std::string e1 = strip_terminal_suffix(t1), e2 = strip_terminal_suffix(t2);
    double width = pseudo_width(e1, records) + pseudo_width(e2, records);
    double height = max_with_tolerance(pseudo_height(e1, records), pseudo_height(e2, records));
    auto add_member = [&](const std::string& terminal) {
      const std::string e = strip_terminal_suffix(terminal);
      width += pseudo_width(e, records);
      height = max_with_tolerance(height, pseudo_height(e, records));
    };
    grow_series_chain(
        chain, [&](const std::string& label, int after) { return next_in_chain(label, after); },
        [&](int at) { return few(at); }, [&](int at) { remove_node(at); }, add_member, reducible);
    SeriesGroup group = series_group(chain, counter, width, height);
    records.push_back(std::move(group.record));
    rename(group.up_end, group.up);
    rename(group.down_end, group.down);
    built = 1;
  }
  return built;
}

// ---------------------------------------------------------------------------
// Parallel: node pairs in list order; the elements between two nodes in the
// order of their places at the first node.

int ListKeeper::parallel(List<PseudoComponentRecord>& records, int& counter) {
  std::vector<std::pair<int, int>> pending;
  pending.swap(pairs_);
  std::sort(pending.begin(), pending.end());
  pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
  struct Between {
    int place_a, place_b;
    std::string a, b;
  };
  std::vector<Between> between;
  auto eligible = [](const std::string& a) { return !a.empty() && has_marker(a) == 0 && reducible(a); };
  int built = 0;
  for (const auto& [i, j] : pending) {
    if (gone_[i] != 0 || gone_[j] != 0 || size(i) <= 2 || size(j) <= 2) continue;
    between.clear();
    // The index keeps the elements between the two nodes: two nodes of
    // thousands of branches are not walked for each element that comes.
    const std::vector<std::string>& elements = index_.elements_between(i, j);
    if (elements.size() < 2) continue;
    for (const std::string& element : elements) {
      std::string up = element + "∧", down = element + "∨";
      const auto u = find(up), d = find(down);
      if (u->node != i) std::swap(up, down);
      const Spot& at_i = u->node == i ? *u : *d;
      const Spot& at_j = u->node == i ? *d : *u;
      if (eligible(up)) between.push_back({at_i.place, at_j.place, std::move(up), std::move(down)});
    }
    if (between.size() < 2) continue;
    std::sort(between.begin(), between.end(), [](const Between& x, const Between& y) {
      return std::tie(x.place_a, x.place_b) < std::tie(y.place_a, y.place_b);
    });
    PseudoComponentRecord group;
    group.name = next_record_name(counter);
    ++counter;
    group.topology = "|";
    std::deque<std::string> members;
    double width = 0, height = 0;
    for (const auto& e : between) {
      members.push_front(e.a);
      const std::string name = strip_terminal_suffix(e.a);
      width = max_with_tolerance(pseudo_width(name, records), width);
      height += pseudo_height(name, records);
    }
    for (auto& m : members) group.members.push_back(std::move(m));
    group.width = width + 0.5;
    group.height = height;
    const std::string up = group.name + "∧", down = group.name + "∨";
    records.push_back(std::move(group));
    // The first element's ends become the group's; every other end goes.
    for (size_t k = 0; k < between.size(); ++k) {
      rename(between[k].a, k == 0 ? up : std::string());
      rename(between[k].b, k == 0 ? down : std::string());
    }
    built = 1;
  }
  return built;
}

// ---------------------------------------------------------------------------
// Self-loops, in the order the elements' names first appear down the list.

int ListKeeper::self_loops(List<PseudoComponentRecord>& records, int& counter, RuleFirings* fired) {
  std::vector<std::string> names;
  names.swap(loops_);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::vector<std::pair<std::pair<int, int>, std::string>> loops;  // first spot of the name, name
  for (auto& x : names) {
    if (x == source_name) continue;
    const int up = node_of(x + "∧");
    if (up == 0 || up != node_of(x + "∨")) continue;
    loops.emplace_back(index_.first_met(x), std::move(x));
  }
  std::sort(loops.begin(), loops.end());
  for (const auto& [first, x] : loops) {
    const std::string n = next_record_name(counter);
    RecordRecipe recipe;
    recipe.topology = "@";
    recipe.members = {x + "∧"};
    recipe.width = pseudo_width(x, records) + 0.25;
    recipe.height = pseudo_height(x, records) + 0.125;
    build_record(recipe, index_, records, counter);
    rename(x + "∧", n + "∧");
    rename(x + "∨", std::string());
    if (fired != nullptr) fired->push_back("self_loop");
  }
  return loops.empty() ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Dangling bundles: always at the first node that holds one.

int ListKeeper::bundles(List<PseudoComponentRecord>& records, int& counter, RuleFirings* fired) {
  RepeatBound bound = RepeatBound::of_weight(weight_);
  if (bundles_.empty()) return bound.next() ? 0 : rule_ran_away;
  int result = 0;
  while (true) {
    if (!bound.next()) return rule_ran_away;
    if (bundles_.empty()) return result;
    const int k = *bundles_.begin();
    std::vector<std::string> candidates;
    for (int place : loose_[k]) candidates.push_back(nodes_[k].terminals.items[index_.position(k, place)]);
    const BundleRecipe bundle = dangling_bundle_recipe(candidates, records, counter);
    build_record(bundle.record, index_, records, counter);
    for (const auto& [old_label, new_label] : bundle.renames) rename(old_label, new_label);
    if (fired != nullptr) fired->push_back("dangling_bundle");
    result = 1;
  }
}

}  // namespace ohm
