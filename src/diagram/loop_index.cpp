/*
 * Tracks a node list while the diagram's reduction rules take it apart. It keeps each label's node
 * and stable place, per-node counts of labels and empty slots, and the candidates that the series,
 * parallel, self-loop and dangling-bundle rules act on. build checks the list and fills all of
 * this once. After that, every change a rule makes goes through rename or remove_node: these
 * update the label map and counts first, then came and went recompute only the candidates around
 * the touched labels. The rules over anchors get a label index and journal built on first use, and
 * rewrites made through that index come back through rewritten.
 */
#include "diagram/loop_index.h"

#include <algorithm>
#include <array>
#include <climits>
#include <deque>
#include <tuple>

#include "diagram/anchor_queue.h"
#include "base/text.h"
#include "circuit/nodes.h"
#include "circuit/reduction.h"
#include "model/terminal_ids.h"

namespace ohm {

namespace {

constexpr std::string_view record_prefix = "拟组件";
constexpr std::string_view marks[] = {"∧", "∨", "○", "◎", "●"};

bool reducible(std::string_view label) { return is_reducible(label, diagram_mode, 0) == 1; }

// A label that could hang in a bundle: not the pseudo-source's, no anchor.
bool branch_label(std::string_view t) { return !t.empty() && !is_source_label(t) && has_marker(t) == 0; }

// A label whose element would be a record the counter has not reached: a
// record made later would take its name.
bool names_a_later_record(std::string_view label, int counter) {
  // A label that does not start with the record prefix is not a record's name, so it cannot name a
  // later one.
  if (label.substr(0, record_prefix.size()) != record_prefix) return false;
  // The digits lie between the prefix and the last two bytes, where the mark stands; build only
  // calls this after ends_in_a_mark has held.
  const std::string_view digits = label.substr(record_prefix.size(), label.size() - 2 - record_prefix.size());
  // A name that is not plain digits, or is longer than nine, counts as a later record, so build
  // refuses the list; nine digits cannot overflow stoi. Example: counter 3 and digits "5" give 5 >
  // 3, so the answer is true.
  if (digits.empty() || digits.size() > 9 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return true;
  return std::stoi(std::string(digits)) > counter;
}

bool ends_in_a_mark(std::string_view label) {
  // Compares the label's last two bytes with each mark; a label of two bytes or fewer never
  // passes.
  return label.size() > 2 && std::any_of(std::begin(marks), std::end(marks), [&](std::string_view m) {
           return label.substr(label.size() - 2) == m;
         });
}

}  // namespace

// Shared state of the rules over anchors: the label index, anchor places, the journal of changes
// not yet heard by every queue, and up to eight kept slots, each a queue with its run and how far
// into the journal it has read.
struct LoopIndex::Anchors {
  LabelIndex index;
  AnchorPlaces places;
  std::vector<ListChanges> journal;  // every change since the oldest call not yet heard
  struct Kept {
    std::unique_ptr<AnchorQueue> queue;
    std::unique_ptr<AnchorRun> run;
    size_t heard = 0;
  };
  std::array<Kept, 8> kept;
  explicit Anchors(const NodeList& nodes) : index(nodes), places(nodes, index) {}
  // A change made outside the rules over anchors, for their queues to hear.
  void note(ListChanges c) {
    // The anchors a change touches are followed before it is journalled, so each queue replays the
    // change with them.
    c.anchors = places.follow(c);
    journal.push_back(std::move(c));
  }
};

LoopIndex::LoopIndex(NodeList& nodes) : nodes_(nodes) {}
LoopIndex::~LoopIndex() = default;

LoopIndex::Anchors& LoopIndex::anchors() {
  if (anchors_) return *anchors_;
  // Nodes holding empty slots are closed up before the label index is built; anchors_ is still
  // null here, so purge does not notify an index.
  for (int k : untidy_nodes_)
    if (dead_[k] > 0) purge(k);
  untidy_nodes_.clear();
  anchors_ = std::make_unique<Anchors>(nodes_);
  anchors_->index.allow_gaps();
  // Rewrites made through the label index come back here, so the loop's own map and candidates
  // stay true.
  anchors_->index.on_rewrite = [this](int k, const std::vector<std::pair<std::string, std::string>>& swaps) {
    rewritten(k, swaps);
  };
  return *anchors_;
}

int LoopIndex::marked_total() { return anchors().index.marked_total(); }

AnchorRun* LoopIndex::anchor_run(int slot) {
  Anchors& a = anchors();
  // slot indexes an array of eight, so it must lie in 0..7.
  Anchors::Kept& kept = a.kept[slot];
  if (!kept.queue) {
    kept.queue = std::make_unique<AnchorQueue>(nodes_, a.index, a.places);
    kept.run = std::make_unique<AnchorRun>(AnchorRun{a.index, a.places, *kept.queue});
    // A new queue is built from the list as it stands, so journal entries before now count as
    // heard.
    kept.heard = a.journal.size();
  }
  // Replays the changes this queue has not heard, in the order they were made.
  for (; kept.heard < a.journal.size(); ++kept.heard) kept.queue->changed(a.journal[kept.heard]);
  // What every queue has heard need not be kept.
  if (std::all_of(a.kept.begin(), a.kept.end(), [&](const Anchors::Kept& k) {
        return !k.queue || k.heard == a.journal.size();
      })) {
    // The journal is cleared only once every existing queue has reached its end, and the read
    // counts restart from 0 with it.
    a.journal.clear();
    for (auto& k : a.kept) k.heard = 0;
  }
  kept.run->weight = weight_;
  // The run reads the journal and this slot's count through pointers, so it sees changes
  // journalled after this call.
  kept.run->journal = &a.journal;
  kept.run->heard = &kept.heard;
  return kept.run.get();
}

void LoopIndex::rewritten(int k, const std::vector<std::pair<std::string, std::string>>& swaps) {
  // The node is as the rewrite left it: the spots follow first, then the
  // candidates are worked out from the node as it is.
  for (const auto& [old_label, new_label] : swaps) {
    // A swapped label the map does not hold is skipped.
    const auto it = where_.find(std::string_view(old_label));
    if (it == where_.end()) continue;
    const Spot s = it->second;
    where_.erase(it);
    // The old label's free-branch entry goes; it is recomputed by came under the new label.
    free_[k].erase(s.place);
    if (new_label.empty())
      emptied(k);
    else
      where_.emplace(new_label, s);
  }
  // Closing up happens once for the whole rewrite and before went and came, which read the node
  // through the map and counts.
  close_up_if_due(k);
  for (const auto& [old_label, new_label] : swaps) {
    went(k, old_label);
    if (!new_label.empty()) came(k, new_label);
  }
}

std::unique_ptr<LoopIndex> LoopIndex::build(NodeList& nodes, int pseudo_counter) {
  std::unique_ptr<LoopIndex> index(new LoopIndex(nodes));
  LoopIndex& x = *index;
  const int n = nodes.size();
  // Nodes are numbered from 1, so every per-node vector gets n + 1 entries and entry 0 stays
  // unused.
  x.places_.resize(n + 1);
  x.gone_.assign(n + 1, 0);
  x.free_.resize(n + 1);
  x.live_.assign(n + 1, 0);
  x.dead_.assign(n + 1, 0);
  x.weight_ = list_weight(nodes);
  x.where_.reserve(static_cast<size_t>(x.weight_));
  for (int k = 1; k <= n; ++k) {
    const auto& t = nodes[k].terminals.items;
    x.places_[k].resize(t.size());
    x.live_[k] = static_cast<int>(t.size());
    for (int p = 0; p < static_cast<int>(t.size()); ++p) {
      // A label's place starts as its position and never changes afterwards, even when purge moves
      // the label up.
      x.places_[k][p] = p;
      // Any label without a mark, or naming a record the counter has not reached, leaves the index
      // unbuilt.
      if (!ends_in_a_mark(t[p]) || names_a_later_record(t[p], pseudo_counter)) return nullptr;
      // A label held twice also leaves the index unbuilt.
      if (!x.where_.emplace(t[p], Spot{k, p}).second) return nullptr;
    }
  }
  std::string far;
  // A second pass, because holder and size need the whole map and every count from the first.
  for (int k = 1; k <= n; ++k) {
    x.refresh_seed(k);
    const auto& t = nodes[k].terminals.items;
    for (int p = 0; p < static_cast<int>(t.size()); ++p) {
      far = opposite_terminal(t[p]);
      x.refresh_branch(Spot{k, p}, t[p], far);
      const int h = x.holder(far);
      // Only the lower-numbered node adds a pair, so each pair is listed once here.
      if (h > k) x.pairs_.emplace_back(k, h);
      // An element with both ends in node k enters loops_ once, through the end that carries the
      // first mark.
      if (h == k && terminal_suffix(t[p]) == "∧") x.loops_.push_back(strip_terminal_suffix(t[p]));
    }
  }
  return index;
}

const LoopIndex::Spot* LoopIndex::find(std::string_view label) const {
  const auto it = where_.find(label);
  return it == where_.end() ? nullptr : &it->second;
}

int LoopIndex::holder(std::string_view label) const {
  const Spot* s = find(label);
  return s == nullptr ? 0 : s->node;
}

int LoopIndex::position(int k, int place) const {
  const auto& p = places_[k];
  // Places stay ascending, so lower_bound finds the label's current index. Example: places [0, 2,
  // 5] after purges and place 5 give position 2. The place must be present.
  return static_cast<int>(std::lower_bound(p.begin(), p.end(), place) - p.begin());
}

std::pair<std::string, std::string> LoopIndex::few(int k) const {
  std::pair<std::string, std::string> out;
  for (const auto& t : nodes_[k].terminals.items) {
    // Empty slots are passed over; in a node of more than two labels, second ends up as the last
    // label.
    if (t.empty()) continue;
    (out.first.empty() ? out.first : out.second) = t;
  }
  return out;
}

void LoopIndex::emptied(int k) {
  --live_[k];
  // A node enters untidy_nodes_ only when its first empty slot appears.
  if (dead_[k]++ == 0) untidy_nodes_.push_back(k);
  ++dead_total_;
  --weight_;
}

void LoopIndex::close_up_if_due(int k) {
  const int slots = static_cast<int>(nodes_[k].terminals.items.size());
  // Example: five slots with three empty gives 6 > 5, so the node is purged. While anchors are
  // kept, a node of three labels or fewer is also purged.
  if (dead_[k] > 0 && (2 * dead_[k] > slots || (anchors_ && live_[k] <= 3))) purge(k);
}

void LoopIndex::purge(int k) {
  // The label index hears of the close-up before any label moves.
  if (anchors_) anchors_->index.closing_up(k);
  auto& t = nodes_[k].terminals.items;
  auto& p = places_[k];
  size_t w = 0;
  for (size_t r = 0; r < t.size(); ++r) {
    if (t[r].empty()) continue;
    if (w != r) {
      t[w] = std::move(t[r]);
      // Each place moves with its label, so places stay ascending and position keeps finding
      // labels.
      p[w] = p[r];
    }
    ++w;
  }
  t.resize(w);
  p.resize(w);
  dead_total_ -= dead_[k];
  dead_[k] = 0;
}

// old_label is taken by value because the slot it names is cleared or overwritten below, and the
// text is still needed for went.
void LoopIndex::rename(std::string old_label, const std::string& new_label) {
  const auto it = where_.find(std::string_view(old_label));
  if (it == where_.end()) return;
  const Spot s = it->second;
  where_.erase(it);
  // The spot keeps its place when renamed; came recomputes its free-branch entry.
  free_[s.node].erase(s.place);
  auto& t = nodes_[s.node].terminals.items;
  const int at = position(s.node, s.place);
  if (new_label.empty()) {
    t[at].clear();
    emptied(s.node);
    if (anchors_) {
      ListChanges c;
      anchors_->index.relabelled(s.node, at, old_label, new_label, &c);
      anchors_->note(std::move(c));
    }
    went(s.node, old_label);
    // Closing up comes after went, which reads the node's labels and counts.
    close_up_if_due(s.node);
    return;
  }
  t[at] = new_label;
  where_.emplace(new_label, s);
  if (anchors_) {
    ListChanges c;
    anchors_->index.relabelled(s.node, at, old_label, new_label, &c);
    anchors_->note(std::move(c));
  }
  went(s.node, old_label);
  came(s.node, new_label);
}

void LoopIndex::remove_node(int k) {
  // The labels are copied because dropping them can purge the node and shift the vector being
  // read.
  const std::vector<std::string> labels = nodes_[k].terminals.items;
  for (const auto& label : labels)
    if (!label.empty()) rename(label, std::string());
  // The node stays in the list, now empty, and is marked removed; compact is what takes it out.
  gone_[k] = 1;
  ++removed_;
  // The node itself no longer counts toward the weight, beyond the labels emptied above.
  --weight_;
  seeds_.erase(k);
  bundles_.erase(k);
}

void LoopIndex::came(int k, const std::string& label) {
  const std::string far = opposite_terminal(label);
  if (const Spot* s = find(label)) refresh_branch(*s, label, far);
  if (const Spot* s = find(far)) refresh_branch(*s, far, label);
  refresh_seed(k);
  const int h = holder(far);
  // Pairs are stored smaller node first, so parallel can sort and deduplicate them.
  if (h != 0 && h != k) pairs_.emplace_back(std::min(h, k), std::max(h, k));
  if (h == k) loops_.push_back(strip_terminal_suffix(label));
}

void LoopIndex::went(int k, const std::string& label) {
  const std::string far = opposite_terminal(label);
  // The far end's branch is re-checked against the now-missing label, so it may become a branch
  // that leads nowhere.
  if (const Spot* s = find(far)) refresh_branch(*s, far, label);
  // A node left with one label makes that label's far side lead nowhere.
  if (size(k) == 1) refresh_branch(opposite_terminal(few(k).first));
  refresh_seed(k);
  refresh_bundle(k);
}

void LoopIndex::refresh_branch(std::string_view label) {
  if (const Spot* s = find(label)) refresh_branch(*s, label, opposite_terminal(label));
}

void LoopIndex::refresh_branch(const Spot& at, std::string_view label, std::string_view far) {
  const int h = holder(far);
  // A branch is free when its label can hang in a bundle and its far end is either not held at all
  // or held by a node of one label.
  if (branch_label(label) && (h == 0 || size(h) == 1))
    free_[at.node].insert(at.place);
  else if (!free_[at.node].empty())
    free_[at.node].erase(at.place);
  else
    return;
  refresh_bundle(at.node);
}

void LoopIndex::refresh_seed(int k) {
  if (gone_[k] == 0 && size(k) == 2) {
    const auto [a, b] = few(k);
    // A seed is a live node of exactly two labels that carry no marker, belong to different
    // elements and are both reducible.
    if (has_marker(a) == 0 && has_marker(b) == 0 && strip_terminal_suffix(a) != strip_terminal_suffix(b) &&
        reducible(a) && reducible(b)) {
      seeds_.insert(k);
      return;
    }
  }
  seeds_.erase(k);
}

void LoopIndex::refresh_bundle(int k) {
  // A bundle node is live, holds more than two labels and has at least two free branches.
  if (gone_[k] == 0 && size(k) > 2 && free_[k].size() >= 2)
    bundles_.insert(k);
  else
    bundles_.erase(k);
}

NodeList LoopIndex::tidy_copy() const {
  NodeList out;
  for (int k = 1; k <= nodes_.size(); ++k) {
    // Only a copy is made; removed nodes and empty slots stay in the indexed list.
    if (gone_[k] != 0) continue;
    NodeRecord node;
    for (const auto& t : nodes_[k].terminals)
      if (!t.empty()) node.terminals.push_back(t);
    out.push_back(std::move(node));
  }
  return out;
}

void LoopIndex::compact() {
  if (!untidy()) return;
  for (int k = 1; k <= nodes_.size(); ++k)
    if (dead_[k] > 0) purge(k);
  if (removed_ > 0) {
    NodeList kept;
    kept.items.reserve(nodes_.items.size() - removed_);
    for (int k = 1; k <= nodes_.size(); ++k)
      if (gone_[k] == 0) kept.push_back(std::move(nodes_[k]));
    nodes_ = std::move(kept);
  }
  removed_ = 0;
  gone_.assign(nodes_.size() + 1, 0);
}

// ---------------------------------------------------------------------------
// Series: a chain grows from the first seed in list order, each end taking
// the next node after the last one it took that holds it and nothing but
// one more element.

int LoopIndex::next_in_chain(const std::string& label, int after) const {
  const int h = holder(label);
  // The chain only moves forward, to nodes after the last one it took, and only through a node of
  // exactly two markerless labels whose other label is reducible.
  if (h <= after) return 0;
  if (size(h) != 2) return 0;
  const auto [a, b] = few(h);
  if (has_marker(a) != 0 || has_marker(b) != 0) return 0;
  return (label == a && reducible(b)) || (label == b && reducible(a)) ? h : 0;
}

int LoopIndex::series(List<PseudoComponentRecord>& records, int& counter) {
  int built = 0;
  while (!seeds_.empty()) {
    // The lowest-numbered seed goes first; removing it takes it out of seeds_.
    const int seed = *seeds_.begin();
    const auto [t1, t2] = few(seed);
    remove_node(seed);
    std::deque<std::string> chain{opposite_terminal(t1), t2};
    const std::string e1 = strip_terminal_suffix(t1), e2 = strip_terminal_suffix(t2);
    // The width adds up over the members, and the height follows max_with_tolerance of theirs.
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
    // The chain's two end labels take the group's labels, and came then re-checks them as seeds,
    // pairs and free branches.
    rename(group.up_end, group.up);
    rename(group.down_end, group.down);
    built = 1;
  }
  return built;
}

// ---------------------------------------------------------------------------
// Parallel: node pairs in list order; the elements between two nodes in the
// order of their places at the first node.

int LoopIndex::parallel(List<PseudoComponentRecord>& records, int& counter) {
  std::vector<std::pair<int, int>> pending;
  // Pairs that this call's renames add are kept for the next call, not this one.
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
    // A pair is passed over once either node is removed or holds two labels or fewer.
    if (gone_[i] != 0 || gone_[j] != 0 || size(i) <= 2 || size(j) <= 2) continue;
    between.clear();
    // The smaller node is read: a node of thousands of branches is not
    // walked for each element that comes to it.
    const int small = size(i) <= size(j) ? i : j;
    const auto& t = nodes_[small].terminals.items;
    for (size_t p = 0; p < t.size(); ++p) {
      const std::string& here = t[p];
      if (here.empty()) continue;
      const std::string there = opposite_terminal(here);
      const Spot* s = find(there);
      // Only elements whose other end lies in the other node of the pair are kept.
      if (s == nullptr || s->node != (small == i ? j : i)) continue;
      const int place_here = places_[small][p];
      if (small == i) {
        // Each entry stores places and labels as seen from node i, whichever node was read, so the
        // sort below follows i's place order.
        if (eligible(here)) between.push_back({place_here, s->place, here, there});
      } else if (eligible(there)) {
        between.push_back({s->place, place_here, there, here});
      }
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
      // Members are pushed at the front, so the record lists them in reverse place order.
      members.push_front(e.a);
      const std::string name = strip_terminal_suffix(e.a);
      width = max_with_tolerance(pseudo_width(name, records), width);
      height += pseudo_height(name, records);
    }
    for (auto& m : members) group.members.push_back(std::move(m));
    // The width is max_with_tolerance of the members' widths plus 0.5, and the height is their
    // sum. Example: heights 1 and 2 give 3.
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

int LoopIndex::self_loops(List<PseudoComponentRecord>& records, int& counter, RuleFirings* fired) {
  std::vector<std::string> names;
  names.swap(loops_);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::vector<std::pair<std::pair<int, int>, std::string>> loops;  // first spot of the name, name
  for (auto& x : names) {
    if (x == source_name) continue;
    // A name qualifies only when both of its ends lie in one node.
    const int up = holder(x + "∧");
    if (up == 0 || up != holder(x + "∨")) continue;
    std::pair<int, int> first{up, INT_MAX};
    for (std::string_view m : marks)
      if (const Spot* s = find(x + std::string(m))) first = std::min(first, std::pair{s->node, s->place});
    loops.emplace_back(first, std::move(x));
  }
  std::sort(loops.begin(), loops.end());
  for (const auto& [first, x] : loops) {
    // The name is read before build_record, which is passed the counter.
    const std::string n = next_record_name(counter);
    RecordRecipe recipe;
    recipe.topology = "@";
    recipe.members = {x + "∧"};
    recipe.width = pseudo_width(x, records) + 0.25;
    recipe.height = pseudo_height(x, records) + 0.125;
    build_record(recipe, nodes_, records, counter);
    rename(x + "∧", n + "∧");
    // The element's first end takes the new record's label, and its second end is dropped.
    rename(x + "∨", std::string());
    if (fired != nullptr) fired->push_back("self_loop");
  }
  return loops.empty() ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Dangling bundles: always at the first node that holds one.

int LoopIndex::bundles(List<PseudoComponentRecord>& records, int& counter, RuleFirings* fired) {
  RepeatBound bound = RepeatBound::of_weight(weight_);
  // With no bundle, the answer is 0 unless the repeat bound has already run out.
  if (bundles_.empty()) return bound.next() ? 0 : rule_ran_away;
  int result = 0;
  while (true) {
    // The bound is checked once per bundle built, before each one.
    if (!bound.next()) return rule_ran_away;
    if (bundles_.empty()) return result;
    const int k = *bundles_.begin();
    std::vector<std::string> candidates;
    // free_ is ordered by place, so the candidates come in the node's label order.
    for (int place : free_[k]) candidates.push_back(nodes_[k].terminals.items[position(k, place)]);
    const BundleRecipe bundle = dangling_bundle_recipe(candidates, records, counter);
    build_record(bundle.record, nodes_, records, counter);
    // The renames go through rename, which updates free_ and bundles_ for the next pass.
    for (const auto& [old_label, new_label] : bundle.renames) rename(old_label, new_label);
    if (fired != nullptr) fired->push_back("dangling_bundle");
    result = 1;
  }
}

}  // namespace ohm
