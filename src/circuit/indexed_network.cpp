/*
 * Holds a network with every terminal as a number, element times two plus side, and keeps
 * incremental indexes so that each reduction step touches only the nodes it changes. Construction
 * interns the node lists' terminals into per-node runs of term_data_. In the source and probe
 * modes it then drops nodes that no path joins to the fixed element. Next it sorts every node into
 * the seed, lone, empty and short bit sets and links each countable element into the list for its
 * pair of nodes. The shorts step and the series, parallel, dangling and bridge reductions replace
 * elements by numbered groups, while remove_terminal and replace_terminal keep those indexes
 * current. Node lists it cannot import go whole to a ListNetwork fallback, which then answers
 * every call.
 */
#include "circuit/indexed_network.h"

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <unordered_set>

#include "base/number.h"
#include "base/text.h"
#include "circuit/nodes.h"
#include "circuit/distribution.h"
#include "circuit/reduction.h"
#include "circuit/solve.h"

namespace ohm {

namespace {

constexpr std::string_view up_mark = "∧";
constexpr std::string_view down_mark = "∨";

// Terminal t belongs to element t >> 1, on side t & 1 (0 the "∧" end, 1 the "∨" end). Element 5
// has terminals 10 and 11, and other_end turns 10 into 11.
int side_of(int terminal) { return terminal & 1; }
int element_of(int terminal) { return terminal >> 1; }
int other_end(int terminal) { return terminal ^ 1; }
int up_of(int element) { return 2 * element; }
int down_of(int element) { return 2 * element + 1; }

// Order-free key of a node pair, with the smaller node in the high half: (7, 3) and (3, 7) both
// give 3 << 32 | 7, and keys compare first by the smaller node.
uint64_t pair_key(int a, int b) {
  return (static_cast<uint64_t>(std::min(a, b)) << 32) | static_cast<uint32_t>(std::max(a, b));
}

}  // namespace

// Answers the lowest member at or after from, or -1. Bits below from are masked off in its word:
// from 70 starts in word 1 with bits 0 to 5 cleared, and whole words are then scanned.
int IndexedNetwork::NodeSet::next(int from) const {
  if (from < 0) from = 0;
  size_t word = static_cast<size_t>(from) >> 6;
  if (word >= bits_.size()) return -1;
  uint64_t bits = bits_[word] & (~uint64_t{0} << (from & 63));
  while (true) {
    if (bits != 0) return static_cast<int>(word * 64 + std::countr_zero(bits));
    if (++word >= bits_.size()) return -1;
    bits = bits_[word];
  }
}

// capacity must be a power of two, since shift_ is 64 less its base-two logarithm. Reinsertion
// through operator[] counts the entries again from zero.
void IndexedNetwork::PairMap::rehash(size_t capacity) {
  std::vector<uint64_t> old_keys = std::move(keys_);
  std::vector<PairList> old_lists = std::move(lists_);
  keys_.assign(capacity, empty_key);
  lists_.assign(capacity, PairList{});
  shift_ = 64 - std::countr_zero(capacity);
  count_ = 0;
  for (size_t k = 0; k < old_keys.size(); ++k)
    if (old_keys[k] != empty_key) (*this)[old_keys[k]] = old_lists[k];
}

void IndexedNetwork::PairMap::reserve(size_t expected) {
  // Picks the smallest power of two, at least 16, that is twice expected or more: 40 expected
  // gives 128. The table never shrinks here.
  size_t capacity = 16;
  while (capacity < 2 * expected) capacity <<= 1;
  if (capacity > keys_.size()) rehash(capacity);
}

IndexedNetwork::PairList* IndexedNetwork::PairMap::find(uint64_t key) {
  if (keys_.empty()) return nullptr;
  const size_t mask = keys_.size() - 1;
  // Linear probing from the key's home. operator[] keeps the load at half or less, which leaves an
  // empty slot to end every search for an absent key.
  for (size_t at = home(key);; at = (at + 1) & mask) {
    if (keys_[at] == key) return &lists_[at];
    if (keys_[at] == empty_key) return nullptr;
  }
}

IndexedNetwork::PairList& IndexedNetwork::PairMap::operator[](uint64_t key) {
  // Grows before inserting so that the entries fill at most half the slots; a reference returned
  // earlier may move with that growth.
  if (2 * (count_ + 1) > keys_.size()) rehash(keys_.empty() ? 16 : 2 * keys_.size());
  const size_t mask = keys_.size() - 1;
  for (size_t at = home(key);; at = (at + 1) & mask) {
    if (keys_[at] == key) return lists_[at];
    if (keys_[at] == empty_key) {
      keys_[at] = key;
      lists_[at] = PairList{};
      ++count_;
      return lists_[at];
    }
  }
}

// Removal shifts later entries of the same run back, so a search never
// stops early at the hole.
void IndexedNetwork::PairMap::erase(uint64_t key) {
  if (keys_.empty()) return;
  const size_t mask = keys_.size() - 1;
  size_t hole = home(key);
  while (keys_[hole] != key) {
    if (keys_[hole] == empty_key) return;
    hole = (hole + 1) & mask;
  }
  for (size_t at = (hole + 1) & mask; keys_[at] != empty_key; at = (at + 1) & mask) {
    const size_t want = home(keys_[at]);
    // The entry may move to the hole unless its home lies after the hole
    // and up to its place, cyclically.
    const bool stays = hole <= at ? (want > hole && want <= at) : (want > hole || want <= at);
    if (stays) continue;
    keys_[hole] = keys_[at];
    lists_[hole] = lists_[at];
    hole = at;
  }
  keys_[hole] = empty_key;
  --count_;
}

// ---- Building the index --------------------------------------------------

IndexedNetwork::IndexedNetwork(const NodeList& nodes, int mode, int multimeter_on_current,
                               const List<ComponentRecord>& components)
    : mode_(mode), multimeter_on_current_(multimeter_on_current), components_(&components) {
  // import fails on a malformed terminal, a name it does not model, or a terminal met twice; the
  // fallback then answers every call.
  if (!import(nodes, ComponentResistances(components))) {
    fallback_ = std::make_unique<ListNetwork>(nodes, mode, multimeter_on_current, components);
    return;
  }
  // A network that no path joins to the source or the probes carries no
  // current of theirs and must not make their circuit look too complex.
  if (mode == source_mode || mode == probe_mode) drop_unconnected();
  index_all();
}

int IndexedNetwork::intern(std::string_view name, const std::unordered_set<std::string>* gone,
                           const ComponentResistances& resistances) {
  // A name seen before keeps its number, so both terminals of one element share it.
  if (const int known = element_of_.find(name); known >= 0) return known;
  // Names the index does not model: the shared routines take them.
  if (name.empty() || reads_as_reduction_name(name)) return -1;
  Element e;
  e.fixed = name == fixed_element(mode_);
  // Outside the meters' mode an element is reducible unless it is the fixed
  // one; the meters' mode and the terminals that carry no current ask for
  // the terminal ids, built in place: interning meets every element of
  // every node list built anew.
  e.reducible = !e.fixed;
  // When the two terminal ids disagree on reducibility, the element cannot be one number with one
  // flag, so -1 hands the whole list to the fallback. dropped marks terminals in the nonconducting
  // set, which import then leaves out.
  if (gone || mode_ == ammeter_mode) {
    std::string& up = up_text_;
    std::string& down = down_text_;
    up.assign(name).append(up_mark);
    down.assign(name).append(down_mark);
    const int reducible = is_reducible(up, mode_, multimeter_on_current_);
    if (reducible != is_reducible(down, mode_, multimeter_on_current_)) return -1;
    e.reducible = reducible == 1;
    e.dropped[0] = gone && gone->count(up) != 0;
    e.dropped[1] = gone && gone->count(down) != 0;
  }
  // The marks are no part of these prefixes, so both terminals answer alike.
  e.exempt[0] = e.exempt[1] = (mode_ == source_mode && starts_with_bytes(name, "电源1")) ||
                              (mode_ == probe_mode && starts_with_bytes(name, "多用表"));
  if (mode_ == source_mode || mode_ == probe_mode) {
    // found holds the component's position negated, or 0 when locate finds none, so plain elements
    // stay at or below zero and groups above it.
    const int at = resistances.locate(name, e.part);
    e.found = -at;
    e.resistance = at != 0 ? part_resistance((*components_)[at], e.part) : 0;
  }
  const int id = static_cast<int>(elements_.size());
  elements_.push_back(e);
  names_.emplace_back(name);
  element_of_.try_emplace(names_.back(), id);
  where_.resize(2 * elements_.size(), -1);
  slot_.resize(2 * elements_.size(), -1);
  if (e.fixed) fixed_ = id;
  return id;
}

int IndexedNetwork::terminal_of(std::string_view text) const {
  // The last two bytes must be one of the two marks; anything else, or an unknown name, answers
  // -1.
  if (text.size() <= 2) return -1;
  const std::string_view mark = text.substr(text.size() - 2);
  const int side = mark == up_mark ? 0 : mark == down_mark ? 1 : -1;
  if (side < 0) return -1;
  const int element = element_named(text.substr(0, text.size() - 2));
  return element < 0 ? -1 : 2 * element + side;
}

std::string IndexedNetwork::text_of(int terminal) const {
  std::string text = name_of(element_of(terminal));
  text += side_of(terminal) == 0 ? up_mark : down_mark;
  return text;
}

std::string IndexedNetwork::name_of(int element) const {
  const int group = elements_[element].found;
  return group > 0 ? "拟组件" + int_text(group) : names_[element];
}

int IndexedNetwork::element_named(std::string_view name) const {
  if (const int element = element_of_.find(name); element >= 0) return element;
  // Interning refuses names like a group's, so this one can only be a group.
  if (!starts_with_bytes(name, "拟组件")) return -1;
  const int group = to_int_saturating(text_to_number(name.substr(6)));
  // The number must read back exactly, so "拟组件07" is rejected, and it must lie within the groups
  // built so far.
  if (group < 1 || group > pseudo_counter_ || name.substr(6) != int_text(group)) return -1;
  return group_element_[group];
}

bool IndexedNetwork::import(const NodeList& nodes, const ComponentResistances& resistances) {
  const auto gone = nonconducting_terminals(mode_, *components_);
  const int n = nodes.size();
  size_t total = 0;
  for (const auto& node : nodes) total += node.terminals.items.size();
  // Each node gets a run of term_data_ sized to its terminal count, and no node ever needs more
  // room: nodes only lose terminals, and a group's ends take over existing slots.
  term_data_.resize(total);
  term_begin_.resize(n);
  term_size_.assign(n, 0);
  term_used_.assign(n, 0);
  // Each group takes the place of at least two elements, so the groups are
  // fewer than the elements, which are at most as many as the terminals.
  // Groups are not indexed by name.
  element_of_.reserve(total / 2 + 1);
  pair_elements_.reserve(total / 2 + 1);
  elements_.reserve(total + 1);
  where_.reserve(2 * total + 2);
  slot_.reserve(2 * total + 2);
  alive_.assign(n, 1);
  alive_count_ = n;
  int filled = 0;
  for (int i = 0; i < n; ++i) {
    term_begin_[i] = filled;
    for (const auto& text : nodes.items[i].terminals) {
      if (text.size() <= 2) return false;
      const std::string_view mark = std::string_view(text).substr(text.size() - 2);
      const int side = mark == up_mark ? 0 : mark == down_mark ? 1 : -1;
      if (side < 0) return false;
      const int element =
          intern(std::string_view(text).substr(0, text.size() - 2), gone.empty() ? nullptr : &gone, resistances);
      if (element < 0) return false;
      // A terminal in the nonconducting set is left out, so its element looks connected at one end
      // and drop_dangling later removes it.
      if (elements_[element].dropped[side]) continue;
      const int t = 2 * element + side;
      if (where_[t] >= 0) return false;  // a terminal twice
      where_[t] = i;
      slot_[t] = filled;
      term_data_[filled++] = t;
      ++term_size_[i];
      ++term_used_[i];
    }
  }
  return true;
}

void IndexedNetwork::drop_unconnected() {
  // A flood from both nodes of the fixed element, stepping from each terminal in a node to the
  // node of the same element's other end. With no fixed element nothing is reached, and every node
  // is dropped.
  std::vector<char> reached(node_total(), 0);
  std::vector<int> pending;
  auto reach = [&](int terminal) {
    const int node = where_[terminal];
    if (node >= 0 && !reached[node]) {
      reached[node] = 1;
      pending.push_back(node);
    }
  };
  if (fixed_ >= 0) {
    reach(up_of(fixed_));
    reach(down_of(fixed_));
  }
  while (!pending.empty()) {
    const int node = pending.back();
    pending.pop_back();
    for (int t : terms(node)) reach(other_end(t));
  }
  for (int node = 0; node < node_total(); ++node) {
    if (reached[node] || !alive_[node]) continue;
    for (int t : terms(node)) where_[t] = -1;
    term_size_[node] = 0;
    term_used_[node] = 0;
    alive_[node] = 0;
    --alive_count_;
  }
}

void IndexedNetwork::index_all() {
  const int n = node_total();
  // A node holding both ends of one element is shorted. Every element with exactly one end is
  // listed as dangling, and every countable element is linked into its node pair's list.
  for (NodeSet* s : {&seeds_, &lone_, &empty_, &shorts_}) s->resize(n);
  for (int node = 0; node < n; ++node)
    if (alive_[node]) classify(node);
  for (int e = 0; e < static_cast<int>(elements_.size()); ++e) {
    const int a = where_[up_of(e)], b = where_[down_of(e)];
    if (a >= 0 && a == b) shorts_.insert(a);
    note_presence(e);
    count_element(e);
  }
}

// ---- Keeping the index -----------------------------------------------------

void IndexedNetwork::classify(int node) {
  const int size = size_of(node);
  const bool alive = alive_[node] != 0;
  lone_.set(node, alive && size == 1);
  empty_.set(node, alive && size == 0);
  // A seed is a node joining exactly two different reducible elements, the junction that a series
  // chain grows from.
  bool seed = false;
  if (alive && size == 2) {
    const int t1 = terms(node)[0], t2 = terms(node)[1];
    seed = element_of(t1) != element_of(t2) && elements_[element_of(t1)].reducible &&
           elements_[element_of(t2)].reducible;
  }
  seeds_.set(node, seed);
}

// A parallel group needs two nodes of more than two terminals each; a node
// only ever loses terminals, so it stops qualifying once and for all.
void IndexedNetwork::node_changed(int node, int old_size) {
  classify(node);
  if (old_size > 2 && size_of(node) <= 2)
    for (int t : terms(node))
      if (elements_[element_of(t)].counted) refresh_pair(node, where_[other_end(t)]);
}

bool IndexedNetwork::ready_for_parallel(int i, int j) {
  const PairList* list = pair_elements_.find(pair_key(i, j));
  return list && list->count >= 2 && alive_[i] && alive_[j] && size_of(i) > 2 && size_of(j) > 2;
}

void IndexedNetwork::refresh_pair(int a, int b) {
  const int i = std::min(a, b), j = std::max(a, b);
  if (!ready_for_parallel(i, j)) return;
  PairList& list = *pair_elements_.find(pair_key(i, j));
  // The queued flag keeps a pair on the heap at most once. reduce_parallel clears it on pop and
  // checks readiness again, since entries can go stale.
  if (list.queued) return;
  list.queued = true;
  parallel_.push_back(pair_key(i, j));
  // A min-heap on the keys, so parallel groups form first for the pair with the smallest lower
  // node.
  std::push_heap(parallel_.begin(), parallel_.end(), std::greater<uint64_t>());
}

void IndexedNetwork::count_element(int element) {
  Element& e = elements_[element];
  const int a = where_[up_of(element)], b = where_[down_of(element)];
  // Only a reducible element with two live ends in different nodes is counted; shorted and
  // dangling elements stay out of the pair lists.
  if (e.counted || !e.reducible || a < 0 || b < 0 || a == b) return;
  e.counted = true;
  // Elements are pushed at the head, so a list runs newest first.
  PairList& list = pair_elements_[pair_key(a, b)];
  e.pair_prev = -1;
  e.pair_next = list.first;
  if (list.first >= 0) elements_[list.first].pair_prev = element;
  list.first = element;
  ++list.count;
  refresh_pair(a, b);
}

void IndexedNetwork::uncount_element(int element) {
  Element& e = elements_[element];
  if (!e.counted) return;
  e.counted = false;
  // The ends are read from where_, so callers must uncount an element before moving or removing
  // its terminals, or the wrong pair list would be searched.
  const int a = where_[up_of(element)], b = where_[down_of(element)];
  PairList& list = *pair_elements_.find(pair_key(a, b));
  if (e.pair_prev >= 0)
    elements_[e.pair_prev].pair_next = e.pair_next;
  else
    list.first = e.pair_next;
  if (e.pair_next >= 0) elements_[e.pair_next].pair_prev = e.pair_prev;
  if (--list.count == 0) pair_elements_.erase(pair_key(a, b));
  refresh_pair(a, b);
}

void IndexedNetwork::note_presence(int element) {
  Element& e = elements_[element];
  // Listed once while exactly one end is placed; drop_dangling checks again, since the element may
  // have changed by then.
  const bool one_end = (where_[up_of(element)] >= 0) != (where_[down_of(element)] >= 0);
  if (one_end && !e.listed) {
    e.listed = true;
    dangling_.push_back(element);
  }
}

void IndexedNetwork::remove_terminal(int terminal) {
  const int node = where_[terminal];
  if (node < 0) return;
  uncount_element(element_of(terminal));
  const int old_size = size_of(node);
  term_data_[slot_[terminal]] = -1;
  --term_size_[node];
  where_[terminal] = -1;
  const int holes = term_used_[node] - term_size_[node];
  // Compacts when holes outnumber live terminals or three or fewer remain, so a node of three
  // terminals or fewer has them first in terms(node). classify, the series growth, drop_dangling
  // and the bridge search index those directly. A node of four that loses one is compacted at
  // three.
  if (holes > term_size_[node] || term_size_[node] <= 3) close_holes(node);
  note_presence(element_of(terminal));
  node_changed(node, old_size);
}

void IndexedNetwork::replace_terminal(int old_terminal, int new_terminal) {
  const int node = where_[old_terminal];
  if (node < 0) return;
  uncount_element(element_of(old_terminal));
  // The new terminal takes the old one's slot, so the node keeps its size and order and needs no
  // compaction.
  term_data_[slot_[old_terminal]] = new_terminal;
  slot_[new_terminal] = slot_[old_terminal];
  where_[old_terminal] = -1;
  where_[new_terminal] = node;
  note_presence(element_of(old_terminal));
  node_changed(node, size_of(node));
}

void IndexedNetwork::close_holes(int node) {
  // Slides the live terminals to the front of the node's run, in their order, and resets slot_ to
  // match.
  int to = term_begin_[node];
  for (int t : terms(node))
    if (t >= 0) {
      slot_[t] = to;
      term_data_[to++] = t;
    }
  term_used_[node] = to - term_begin_[node];
}

void IndexedNetwork::remove_node(int node) {
  close_holes(node);
  // Uncounting comes before where_ is cleared, since uncount_element finds each list by the ends
  // still recorded.
  for (int t : terms(node)) uncount_element(element_of(t));
  for (int t : terms(node)) where_[t] = -1;
  for (int t : terms(node)) note_presence(element_of(t));
  term_size_[node] = 0;
  term_used_[node] = 0;
  alive_[node] = 0;
  --alive_count_;
  classify(node);
  shorts_.erase(node);
}

void IndexedNetwork::drop_empty_nodes() {
  // classify clears the empty bit as each node dies, and the scan goes on from node + 1.
  for (int node = empty_.next(0); node >= 0; node = empty_.next(node + 1)) {
    alive_[node] = 0;
    --alive_count_;
    classify(node);
    shorts_.erase(node);
  }
}

int IndexedNetwork::new_group(const char* topology, std::span<const int> members) {
  ++pseudo_counter_;
  // Group N's member terminals run from group_begin_[N - 1] to group_begin_[N] in group_members_,
  // each given by the terminal facing the group's "∧" end.
  group_members_.insert(group_members_.end(), members.begin(), members.end());
  group_begin_.push_back(static_cast<int>(group_members_.size()));
  group_topology_.push_back(topology);
  Element e;
  // The resistance is combined now, from members that still carry their own values;
  // place_group_ends places the group's ends later.
  e.resistance = group_resistance(pseudo_counter_);
  e.found = pseudo_counter_;
  e.reducible = true;  // not the fixed element; a group of meters in mode 3
  const int id = static_cast<int>(elements_.size());
  elements_.push_back(e);
  group_element_.push_back(id);
  where_.resize(2 * elements_.size(), -1);
  slot_.resize(2 * elements_.size(), -1);
  return id;
}

double IndexedNetwork::group_resistance(int group) {
  if (mode_ != source_mode && mode_ != probe_mode) return 0;
  member_resistances_.clear();
  for (int k = group_begin_[group - 1]; k < group_begin_[group]; ++k)
    member_resistances_.push_back(elements_[element_of(group_members_[k])].resistance);
  return combine_resistances(member_resistances_.data(), static_cast<int>(member_resistances_.size()),
                             group_topology_[group]);
}

// The group takes the places of the two end terminals it replaces.
void IndexedNetwork::place_group_ends(int group, int up_old, int down_old) {
  replace_terminal(up_old, up_of(group));
  // When both ends are the same terminal, only the "∧" end is placed, leaving a group with one end
  // that note_presence lists as dangling.
  if (down_old != up_old) replace_terminal(down_old, down_of(group));
  const int a = where_[up_of(group)], b = where_[down_of(group)];
  if (a >= 0 && a == b) shorts_.insert(a);
  note_presence(group);
  count_element(group);
}

// ---- The steps -------------------------------------------------------------

int IndexedNetwork::find_shorted(int& changed) {
  if (fallback_) return fallback_->find_shorted(changed);
  // The terminals are copied first because remove_terminal compacts the node during the loop.
  std::vector<int> copy, pairs;
  for (int node = shorts_.next(0); node >= 0; node = shorts_.next(node + 1)) {
    shorts_.erase(node);
    if (!alive_[node]) continue;
    // Each element's pair, by the position of its first terminal.
    copy.clear();
    for (int t : terms(node))
      if (t >= 0) copy.push_back(t);
    pairs.clear();
    // Each element with both ends in this node is taken once, by the first of its terminals met.
    for (int t : copy)
      if (where_[other_end(t)] == node && std::find(pairs.begin(), pairs.end(), other_end(t)) == pairs.end())
        pairs.push_back(t);
    for (int t : pairs) {
      // A shorted fixed element stops the search with 1, and its node stays in shorts_, so a later
      // call reports it again.
      if (elements_[element_of(t)].fixed) {
        shorts_.insert(node);
        return 1;
      }
      remove_terminal(t);
      remove_terminal(other_end(t));
      changed = 1;
    }
  }
  return 0;
}

int IndexedNetwork::reduce_series() {
  if (fallback_) return fallback_->reduce_series();
  int built = 0;
  // The chain grows at both ends: `ahead` holds what came before the seed,
  // nearest last, and `behind` the seed's two terminals and what follows.
  std::vector<int>& ahead = chain_ahead_;
  std::vector<int>& behind = chain_behind_;
  auto front = [&] { return ahead.empty() ? behind.front() : ahead.back(); };
  // The seed set changes as chains form, so the scan restarts from node 0 after each group.
  for (int seed = seeds_.next(0); seed >= 0; seed = seeds_.next(0)) {
    const int t1 = terms(seed)[0], t2 = terms(seed)[1];
    ahead.clear();
    // With R1 as terminals 2 and 3, R2 as 4 and 5, and a seed holding 3 and 4, behind starts as
    // [2, 4]. Without growth this gives a group with ends 2 and 5.
    behind.assign({other_end(t1), t2});
    remove_node(seed);

    // The growth pass visits the nodes in order; only a node of two
    // terminals that holds the chain's front or the far end of its back can
    // join it, and a node passed over is not visited again.
    auto reducible = [&](int t) { return elements_[element_of(t)].reducible; };
    int passed = -1;
    while (true) {
      int next = -1;
      for (int end : {front(), other_end(behind.back())}) {
        const int node = where_[end];
        // Of the node at the front and the node past the back, the lower one above passed is taken
        // next. A non-reducible partner leaves that node unjoined for good.
        if (node > passed && size_of(node) == 2 && (next < 0 || node < next)) next = node;
      }
      if (next < 0) break;
      const int a = terms(next)[0], b = terms(next)[1];
      bool joined = true;
      if (front() == a && reducible(b))
        ahead.push_back(other_end(b));
      else if (front() == b && reducible(a))
        ahead.push_back(other_end(a));
      else if (other_end(behind.back()) == a && reducible(b))
        behind.push_back(b);
      else if (other_end(behind.back()) == b && reducible(a))
        behind.push_back(a);
      else
        joined = false;
      if (joined) remove_node(next);
      passed = next;
    }

    members_.assign(ahead.rbegin(), ahead.rend());
    members_.insert(members_.end(), behind.begin(), behind.end());
    const int group = new_group("-", members_);
    // The chain's "∧" end is its first member's terminal, and its "∨" end the far terminal of its
    // last member.
    place_group_ends(group, members_.front(), other_end(members_.back()));
    built = 1;
  }
  return built;
}

int IndexedNetwork::reduce_parallel() {
  if (fallback_) return fallback_->reduce_parallel();
  int built = 0;
  std::vector<int> pairs;
  while (!parallel_.empty()) {
    std::pop_heap(parallel_.begin(), parallel_.end(), std::greater<uint64_t>());
    const uint64_t key = parallel_.back();
    parallel_.pop_back();
    const int i = static_cast<int>(key >> 32), j = static_cast<int>(key & 0xFFFFFFFFu);
    if (PairList* list = pair_elements_.find(key)) list->queued = false;
    if (!ready_for_parallel(i, j)) continue;
    // The elements between the two nodes by their terminals in node i, in
    // node i's order.
    pairs.clear();
    for (int element = pair_elements_.find(pair_key(i, j))->first; element >= 0;
         element = elements_[element].pair_next)
      pairs.push_back(where_[up_of(element)] == i ? up_of(element) : down_of(element));
    // Sorting by slot gives node i's order, whatever the pair list's newest-first order. The first
    // terminal in slot order keeps its place, which the group then takes over.
    std::sort(pairs.begin(), pairs.end(), [&](int a, int b) { return slot_[a] < slot_[b]; });
    // Members listed backwards from how node i holds them.
    members_.assign(pairs.rbegin(), pairs.rend());
    // The group is made before any member leaves, so its resistance comes from all of them.
    const int group = new_group("|", members_);
    for (size_t p = 1; p < pairs.size(); ++p) {
      remove_terminal(pairs[p]);
      remove_terminal(other_end(pairs[p]));
    }
    place_group_ends(group, pairs[0], other_end(pairs[0]));
    built = 1;
  }
  return built;
}

int IndexedNetwork::drop_dangling() {
  if (fallback_) return fallback_->drop_dangling();
  bool removed = false;
  // Lone terminals leave with their element; one that leaves another node
  // lone is handled in the same pass when that node comes later.
  for (int node = lone_.next(0); node >= 0; node = lone_.next(node + 1)) {
    const int t = terms(node)[0];
    // Exempt terminals stay even when alone: the source's in source mode and the multimeter's in
    // probe mode.
    if (elements_[element_of(t)].exempt[side_of(t)]) continue;
    remove_terminal(t);
    remove_terminal(other_end(t));
    removed = true;
  }
  // Elements with one end left.
  std::vector<int> kept;
  // dangling_ is swapped out, so elements listed during this pass wait for the next one.
  for (int element : std::exchange(dangling_, {})) {
    elements_[element].listed = false;
    const int up = where_[up_of(element)], down = where_[down_of(element)];
    if ((up >= 0) == (down >= 0)) continue;
    // The fixed element is never removed here; it is listed again after the loop so that later
    // passes still see it.
    if (elements_[element].fixed) {
      kept.push_back(element);
      continue;
    }
    remove_terminal(up >= 0 ? up_of(element) : down_of(element));
    removed = true;
  }
  for (int element : kept) note_presence(element);
  if (empty_.next(0) >= 0) {
    drop_empty_nodes();
    removed = true;
  }
  return removed ? 1 : 0;
}

// The bridge search of reduce_bridge on numbers: the least ordered tuple of
// element positions (A, B, C, D, E), found from A and the two nodes of
// three terminals that hold A's ends.
int IndexedNetwork::reduce_bridge() {
  if (fallback_) return fallback_->reduce_bridge();
  int built = 0;
  while (alive_count_ >= 4) {
    // Positions in the order of first appearance; the fixed element has none.
    std::vector<int> position(elements_.size(), 0);
    std::vector<char> seen(elements_.size(), 0);
    std::vector<int> at_position{-1};  // position -> element
    std::vector<int> three;
    // Positions count elements from 1, in order of first appearance over the alive nodes. The
    // fixed element uses up an index but keeps position 0, which rules it out of every tuple.
    for (int node = 0; node < node_total(); ++node) {
      if (!alive_[node]) continue;
      for (int t : terms(node)) {
        if (t < 0) continue;
        const int e = element_of(t);
        if (seen[e]) continue;
        seen[e] = 1;
        at_position.push_back(e);
        if (e != fixed_) position[e] = static_cast<int>(at_position.size()) - 1;
      }
      if (size_of(node) == 3) three.push_back(node);
    }
    auto counted = [&](int t) { return position[element_of(t)]; };
    // Two elements met in a node of three terminals: an element lies in
    // at most the two nodes of its ends.
    auto met = [&](int x, int y) {
      const int ex = at_position[x], ey = at_position[y];
      for (int end : {up_of(ex), down_of(ex)}) {
        const int node = where_[end];
        if (node < 0 || size_of(node) != 3) continue;
        for (int t : terms(node))
          if (element_of(t) == ey) return true;
      }
      return false;
    };

    bool found = false;
    std::array<int, 5> best_order{};
    int best_a = 0, best_k = 0, best_l = 0, best_m = 0, best_h = 0;
    // The C-D element has its "∧" in a three-terminal node P (C) and its "∨" in another, Q (D).
    // P's two other terminals are tried in both orders as the A-C and C-B members, and Q's two
    // others as A-D and D-B.
    for (int p : three) {
      for (int ka = 0; ka < 3; ++ka) {
        const int a_up = terms(p)[ka];
        if (side_of(a_up) != 0) continue;
        const int a = element_of(a_up);
        if (position[a] == 0) continue;
        const int q = where_[down_of(a)];
        if (q < 0 || size_of(q) != 3) continue;
        const int x1 = terms(p)[ka == 0 ? 1 : 0];
        const int x2 = terms(p)[ka == 2 ? 1 : 2];
        // Q is A's "∨" plus the terminals of D and E.
        std::array<int, 2> qd{};
        int taken = 0;
        bool skipped_a = false;
        for (int t : terms(q)) {
          if (!skipped_a && t == down_of(a)) {
            skipped_a = true;
            continue;
          }
          if (taken < 2) qd[taken] = t;
          ++taken;
        }
        if (taken != 2) continue;
        for (int swap_bc = 0; swap_bc < 2; ++swap_bc) {
          const int k = swap_bc ? x2 : x1, l = swap_bc ? x1 : x2;
          for (int swap_de = 0; swap_de < 2; ++swap_de) {
            const int m = swap_de ? qd[1] : qd[0], h = swap_de ? qd[0] : qd[1];
            const std::array<int, 5> order{position[a], counted(k), counted(l), counted(m), counted(h)};
            if (std::find(order.begin(), order.end(), 0) != order.end()) continue;
            bool distinct = true;
            for (int x = 0; x < 5; ++x)
              for (int y = x + 1; y < 5; ++y) distinct = distinct && order[x] != order[y];
            // met demands that the A-C and A-D elements share a three-terminal node, the group's
            // "∧" end, and the C-B and D-B elements likewise its "∨" end. The lexicographically
            // least tuple of positions wins, so the choice does not depend on the search order.
            if (!distinct || !met(order[1], order[3]) || !met(order[2], order[4])) continue;
            if (found && !(order < best_order)) continue;
            found = true;
            best_order = order;
            best_a = a, best_k = k, best_l = l, best_m = m, best_h = h;
          }
        }
      }
    }
    if (!found) break;

    // Members go in record order A-C, C-B, C-D, A-D, D-B, each by its terminal nearer the group's
    // "∧" end: k and m reach that end by their far terminals, while l, a and h start at C or D.
    const std::array<int, 5> members{other_end(best_k), best_l, up_of(best_a), other_end(best_m), best_h};
    const int group = new_group("#", members);
    // Every terminal except the two outer ends that the group takes over is removed, which leaves
    // P and Q empty for drop_empty_nodes.
    for (int t : {best_k, best_l, up_of(best_a), best_m, best_h, other_end(best_m), other_end(best_h),
                  down_of(best_a)})
      remove_terminal(t);
    place_group_ends(group, other_end(best_k), other_end(best_l));
    drop_empty_nodes();
    built = 1;
  }
  return built;
}

bool IndexedNetwork::fixed_terminal_alone() const {
  if (fallback_) return fallback_->fixed_terminal_alone();
  if (fixed_ < 0) return false;
  for (int t : {up_of(fixed_), down_of(fixed_)}) {
    const int node = where_[t];
    // True when an end of the fixed element sits alone in its node, which drop_dangling never
    // removes.
    if (node >= 0 && size_of(node) == 1) return true;
  }
  return false;
}

bool IndexedNetwork::contains(std::string_view terminal) const {
  if (fallback_) return fallback_->contains(terminal);
  const int t = terminal_of(terminal);
  return t >= 0 && where_[t] >= 0;
}

int IndexedNetwork::node_count() const { return fallback_ ? fallback_->node_count() : alive_count_; }

NodeList IndexedNetwork::nodes() const {
  if (fallback_) return fallback_->nodes();
  NodeList out;
  out.items.reserve(alive_count_);
  for (int node = 0; node < node_total(); ++node) {
    if (!alive_[node]) continue;
    NodeRecord record;
    record.terminals.items.reserve(size_of(node));
    for (int t : terms(node))
      if (t >= 0) record.terminals.push_back(text_of(t));
    out.push_back(std::move(record));
  }
  return out;
}

const List<PseudoComponentRecord>& IndexedNetwork::pseudo_components() const {
  if (fallback_) return fallback_->pseudo_components();
  // Records are built only for groups made since the last call and are cached; refresh_values
  // keeps their resistances current.
  for (int n = pseudo_components_.size() + 1; n <= pseudo_counter_; ++n) {
    PseudoComponentRecord group;
    group.name = name_of(group_element_[n]);
    group.topology = group_topology_[n];
    for (int k = group_begin_[n - 1]; k < group_begin_[n]; ++k) group.members.push_back(text_of(group_members_[k]));
    group.resistance = elements_[group_element_[n]].resistance;
    pseudo_components_.push_back(std::move(group));
  }
  return pseudo_components_;
}

int IndexedNetwork::pseudo_counter() const { return fallback_ ? fallback_->pseudo_counter() : pseudo_counter_; }

const NameResolver& IndexedNetwork::resolver() const { return fallback_ ? fallback_->resolver() : resolver_; }

int IndexedNetwork::Resolver::resistance_of(std::string_view name, double& resistance) const {
  if (const int element = net_.element_named(name); element >= 0) {
    const Element& e = net_.elements_[element];
    resistance = e.resistance;
    return e.found;
  }
  static const List<PseudoComponentRecord> no_groups;
  return ohm::resistance_of(*net_.components_, no_groups, name, resistance);
}

// The reduced network as distribute_over walks it: elements by number.
class IndexedNetwork::Tree {
 public:
  using Ref = int;
  explicit Tree(const IndexedNetwork& net) : net_(net) {}
  int resistance_of(int element, double& r) const {
    r = net_.elements_[element].resistance;
    return net_.elements_[element].found;
  }
  std::string name_of(int element) const { return net_.name_of(element); }
  std::string_view topology(int group) const { return net_.group_topology_[group]; }
  int member_count(int group) const { return net_.group_begin_[group] - net_.group_begin_[group - 1]; }
  // Answers the side of the stored terminal. A 1 means the member's "∨" faces the group's "∧" end,
  // so distribute_over swaps the potentials it hands on.
  int member(int group, int k, int& element) const {
    const int t = net_.group_members_[net_.group_begin_[group - 1] + k];
    element = element_of(t);
    return side_of(t);
  }

 private:
  const IndexedNetwork& net_;
};

void IndexedNetwork::distribute(std::string_view name, double potential_a, double potential_b, int circuit,
                                List<AnalysisResultRecord>& results) const {
  // Names the index does not hold, and every name under a fallback, go through the name resolver
  // instead.
  const int element = fallback_ ? -1 : element_named(name);
  if (element < 0) {
    distribute_to_members(resolver(), name, potential_a, potential_b, circuit, results);
    return;
  }
  // At most one result per plain element.
  results.items.reserve(results.items.size() + names_.size());
  distribute_over(Tree(*this), element, potential_a, potential_b, circuit, results);
}

void IndexedNetwork::refresh_values(const List<ComponentRecord>& components) {
  if (fallback_) return;
  components_ = &components;
  const bool resistive = mode_ == source_mode || mode_ == probe_mode;
  if (!resistive) return;
  // Elements are visited in creation order, and a group is always created after its members, so
  // the members carry their new values before group_resistance combines them. Elements with found
  // 0 keep their resistance.
  for (Element& e : elements_) {
    if (e.found < 0) {
      e.resistance = part_resistance(components[-e.found], e.part);
    } else if (e.found > 0) {
      e.resistance = group_resistance(e.found);
      if (pseudo_components_.valid(e.found)) pseudo_components_[e.found].resistance = e.resistance;
    }
  }
}

}  // namespace ohm
