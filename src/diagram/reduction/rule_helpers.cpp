#include "diagram/reduction/rule_helpers.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <utility>
#include <unordered_set>

#include "base/number.h"
#include "base/text.h"
#include "circuit/nodes.h"
#include "diagram/drawn_size.h"
#include "diagram/reduction/node_rewrite.h"

namespace ohm {

std::string flip_marker(std::string_view label) {
  std::string out(label);
  const std::string suffix = terminal_suffix(label);
  if (label.size() >= 2 && (suffix == "○" || suffix == "●")) out.replace(out.size() - 2, 2, suffix == "○" ? "●" : "○");
  return out;
}

void flip_markers(List<std::string>& labels) {
  for (auto& l : labels) l = flip_marker(l);
}

long long& diagram_work() {
  static long long work = 0;
  return work;
}

int list_weight(const NodeList& nodes) {
  int weight = nodes.size();
  for (const auto& node : nodes) weight += node.terminals.size();
  return weight;
}

LabelIndex::LabelIndex(NodeList& nodes) : LabelIndex(std::as_const(nodes)) { changing_ = &nodes; }

LabelIndex::LabelIndex(const NodeList& nodes)
    : nodes_(nodes),
      places_(nodes.size() + 1),
      marked_(nodes.size() + 1, 0),
      live_(nodes.size() + 1, 0),
      doubled_(nodes.size() + 1, 0) {
  size_t labels = 0;
  for (const auto& node : nodes) labels += node.terminals.items.size();
  where_.reserve(labels);
  diagram_work() += static_cast<long long>(labels + nodes.items.size());
  for (int i = 1; i <= nodes.size(); ++i) {
    const auto& terminals = nodes[i].terminals;
    places_[i].resize(terminals.size());
    live_[i] = terminals.size();
    for (int p = 0; p < terminals.size(); ++p) {
      places_[i][p] = p;
      const auto& t = terminals.items[p];
      if (has_marker(t)) {
        ++marked_[i];
        ++marked_total_;
      }
      auto it = where_.find(std::string_view(t));
      if (it == where_.end()) it = where_.emplace(t, LabelEntry{}).first;
      auto& at = it->second.holders;
      if (at.empty() || at.back() != i) {
        at.push_back(i);
        it->second.places.push_back(p);
      } else {
        doubled_[i] = 1;
      }
    }
  }
}

namespace {

const std::vector<int>* held(const LabelEntry* e) { return e == nullptr || e->holders.empty() ? nullptr : &e->holders; }

}  // namespace

const LabelEntry* LabelIndex::entry(std::string_view label) const {
  ++diagram_work();
  const auto it = where_.find(label);
  return it == where_.end() ? nullptr : &it->second;
}

const LabelEntry* LabelIndex::lasting_entry(std::string_view label) const {
  ++diagram_work();
  auto it = where_.find(label);
  if (it == where_.end()) it = where_.emplace(std::string(label), LabelEntry{}).first;
  return &it->second;
}

std::pair<int, int> LabelIndex::first_met(std::string_view element) const {
  std::pair<int, int> best{INT_MAX, INT_MAX};
  std::string label(element);
  for (const char* mark : {"∧", "∨", "○", "◎", "●"}) {
    label.resize(element.size());
    label += mark;
    const LabelEntry* e = asked(label);
    if (e != nullptr && !e->holders.empty()) best = std::min(best, std::pair{e->holders.front(), e->places.front()});
  }
  return best;
}

const LabelEntry* LabelIndex::asked(std::string_view label) const {
  if (label.empty()) return nullptr;
  if (reads_ == nullptr) return entry(label);
  const LabelEntry* e = lasting_entry(label);
  reads_->labels.push_back(e);
  return e;
}

const std::vector<int>* LabelIndex::holders(std::string_view label) const {
  return label.empty() ? nullptr : held(entry(label));
}

const std::vector<int>& LabelIndex::holding(std::string_view label) const {
  static const std::vector<int> none;
  const auto* h = held(asked(label));
  if (h == nullptr) return none;
  // Every rule walks the holders it is handed: a label held in many nodes
  // (a list the keeper cannot stand for) costs as many steps.
  diagram_work() += static_cast<long long>(h->size());
  return *h;
}

int LabelIndex::node(std::string_view label) const {
  const auto* h = held(asked(label));
  return h == nullptr ? 0 : h->front();
}

bool holders_meet(const std::vector<int>& x, const std::vector<int>& y) {
  // Both ascending: one walk along the two.
  for (auto i = x.begin(), j = y.begin(); i != x.end() && j != y.end();) {
    if (*i == *j) return true;
    *i < *j ? ++i : ++j;
  }
  return false;
}

bool alone_in(const LabelIndex& index, const std::vector<int>& x_holders, std::string_view x, std::string_view y) {
  if (y.empty()) return false;
  for (int i : x_holders) {
    if (index.live(i) == 2 && other_label_in_pair_node(x, index.labels(i)) == y) return true;
  }
  return false;
}

bool LabelIndex::joined(std::string_view x, std::string_view y) const {
  const auto* hx = held(asked(x));
  const auto* hy = held(asked(y));
  return hx != nullptr && hy != nullptr && holders_meet(*hx, *hy);
}

bool LabelIndex::alone(std::string_view x, std::string_view y) const {
  const auto* hx = held(asked(x));
  asked(y);
  return hx != nullptr && alone_in(*this, *hx, x, y);
}

bool LabelIndex::free(std::string_view y) const {
  if (y.empty()) return false;
  const auto* h = held(asked(y));
  return h == nullptr || live_[h->front()] == 1;
}

int LabelIndex::far_end_state(std::string_view label) const {
  if (has_marker(label)) return 3;
  const auto* h = held(asked(opposite_terminal(label)));
  if (h == nullptr) return 1;
  return live_[h->front()] == 1 ? 1 : 2;
}

// ---------------------------------------------------------------------------
// Spans: the two-terminal elements between each two nodes.

bool two_terminal_end(std::string_view label) {
  if (label.size() <= 2) return false;
  const std::string_view m = label.substr(label.size() - 2);
  return m == "∧" || m == "∨";
}

struct LabelIndex::Spans {
  using Span = std::pair<int, int>;
  struct At {
    Span span;
    size_t position;  // in its span's list
  };
  struct SpanHash {
    size_t operator()(const Span& s) const { return std::hash<long long>{}((static_cast<long long>(s.first) << 32) ^ s.second); }
  };
  // Kept once two crowded nodes are asked about, and only between such two:
  // a node never gains labels, so only one crowded then is ever kept.
  std::unordered_map<std::string, At, Hash, std::equal_to<>> of;  // element -> where it stands
  std::unordered_map<Span, std::vector<std::string>, SpanHash> between;
  std::vector<int> labels;          // per node, its labels when the spans began; empty before
  std::vector<std::string> walked;  // the answer read from a small node, reused
  std::string end;  // room for an end's label, used again
};

LabelIndex::~LabelIndex() = default;

NotingReads::NotingReads(const LabelIndex& index, IndexReads& reads) : index_(index) { index_.reads_ = &reads; }

NotingReads::~NotingReads() { index_.reads_ = nullptr; }

void LabelIndex::hold_once() { spans_ = std::make_unique<Spans>(); }

void LabelIndex::respan(std::string_view label, ListChanges& noted) const {
  if (!two_terminal_end(label)) return;
  const std::string_view element = label.substr(0, label.size() - 2);
  auto held = [&](const char* mark) { return holders(spans_->end.assign(element).append(mark)); };
  const auto* hu = held("∧");
  const auto* hd = held("∨");
  std::optional<Spans::Span> now;
  if (hu != nullptr && hd != nullptr) now = std::minmax(hu->front(), hd->front());
  auto& of = spans_->of;
  auto was = of.find(element);
  if (was != of.end() && now == was->second.span) return;
  // The pair is told even where not kept: a weighing may have read it while kept.
  if (now) noted.spans.push_back(*now);
  if (was != of.end()) {
    // Out of its list by the last one taking its place.
    auto& list = spans_->between[was->second.span];
    const size_t p = was->second.position;
    if (p + 1 != list.size()) {
      list[p] = std::move(list.back());
      of.find(list[p])->second.position = p;
    }
    list.pop_back();
    noted.spans.push_back(was->second.span);
  }
  if (!now || !crowded(now->first) || !crowded(now->second)) {
    if (was != of.end()) of.erase(was);
    return;
  }
  auto& list = spans_->between[*now];
  list.emplace_back(element);
  if (was == of.end()) was = of.emplace(std::string(element), Spans::At{}).first;
  was->second = {*now, list.size() - 1};
}

const std::vector<std::string>& LabelIndex::elements_between(int i, int j) const {
  static const std::vector<std::string> none;
  // Only an index over a list that holds every label once keeps where
  // elements lie; elsewhere an element's two ends could each be held twice.
  if (spans_ == nullptr) throw std::logic_error("elements between two nodes asked of an index not held once");
  const int nodes = static_cast<int>(live_.size()) - 1;
  if (std::min(i, j) < 1 || std::max(i, j) > nodes) throw std::logic_error("elements between nodes not in the list");
  const Spans::Span span = std::minmax(i, j);
  if (!crowded(i) || !crowded(j)) {
    // The smaller node read whole, for its ends whose far end is in the other.
    const int small = live_[i] <= live_[j] ? i : j, far = small == i ? j : i;
    spans_->walked.clear();
    for (const auto& t : labels(small))
      if (two_terminal_end(t) && (i != j || t.ends_with("∧")) && node(opposite_terminal(t)) == far)
        spans_->walked.emplace_back(t, 0, t.size() - 2);
    return spans_->walked;
  }
  if (spans_->labels.empty()) {
    spans_->labels = live_;
    // An element's span rests on its "∧" end, kept only in a crowded node.
    // Nobody can have read a pair before the first is kept: none is told.
    ListChanges unheard;
    for (const auto& [label, e] : where_)
      if (!e.holders.empty() && label.ends_with("∧") && crowded(e.holders.front())) respan(label, unheard);
  }
  if (reads_ != nullptr) reads_->spans.push_back(span);
  const auto it = spans_->between.find(span);
  if (it == spans_->between.end()) return none;
  diagram_work() += static_cast<long long>(it->second.size());
  return it->second;
}

void LabelIndex::forget(std::string_view label, int k) {
  const auto it = where_.find(label);
  if (it == where_.end()) return;
  auto& at = it->second.holders;
  const auto pos = std::lower_bound(at.begin(), at.end(), k);
  if (pos == at.end() || *pos != k) return;
  it->second.places.erase(it->second.places.begin() + (pos - at.begin()));
  at.erase(pos);
}

void LabelIndex::note(const std::string& label, int k, int place) {
  auto it = where_.find(std::string_view(label));
  if (it == where_.end()) it = where_.emplace(label, LabelEntry{}).first;
  auto& at = it->second.holders;
  const auto pos = std::lower_bound(at.begin(), at.end(), k);
  if (pos != at.end() && *pos == k) {
    doubled_[k] = 1;
    return;
  }
  it->second.places.insert(it->second.places.begin() + (pos - at.begin()), place);
  at.insert(pos, k);
}

int LabelIndex::place_of(std::string_view label, int k) const {
  const LabelEntry* e = entry(label);
  if (e == nullptr) return -1;
  const auto pos = std::lower_bound(e->holders.begin(), e->holders.end(), k);
  return pos != e->holders.end() && *pos == k ? e->places[pos - e->holders.begin()] : -1;
}

int LabelIndex::position(int k, int place) const {
  const auto& p = places_[k];
  return static_cast<int>(std::lower_bound(p.begin(), p.end(), place) - p.begin());
}


std::string next_record_name(int pseudo_counter) { return "拟组件" + int_text(pseudo_counter + 1); }

const PseudoComponentRecord* record_of(std::string_view name, const List<PseudoComponentRecord>& records) {
  const std::string_view prefix = "拟组件";
  const size_t at = gbk_find(name, prefix);
  if (at == std::string::npos) return nullptr;
  const int k = std::atoi(std::string(name.substr(at + prefix.size())).c_str());
  return records.valid(k) ? &records[k] : nullptr;
}

PseudoComponentRecord* record_of(std::string_view name, List<PseudoComponentRecord>& records) {
  return const_cast<PseudoComponentRecord*>(record_of(name, std::as_const(records)));
}

void NodeRewrite::follow(LabelIndex& index, int k, size_t before, Swaps swaps, const std::vector<int>& swap_places,
                         std::vector<std::string> small_before) {
  for (const auto& [old_label, new_label] : swaps) {
    const int change = (has_marker(new_label) ? 1 : 0) - (has_marker(old_label) ? 1 : 0);
    index.marked_[k] += change;
    index.marked_total_ += change;
    if (new_label.empty()) --index.live_[k];
  }
  // A label leaves the node's holders only when nothing in the node
  // became that label; a rewrite of a few pairs is searched in place.
  if (swaps.size() <= 8) {
    for (const auto& [old_label, new_label] : swaps)
      if (std::none_of(swaps.begin(), swaps.end(), [&old = old_label](const auto& p) { return p.second == old; }))
        index.forget(old_label, k);
  } else {
    std::unordered_set<std::string_view> became;
    for (const auto& [old_label, new_label] : swaps)
      if (!new_label.empty()) became.insert(new_label);
    for (const auto& [old_label, new_label] : swaps)
      if (became.count(old_label) == 0) index.forget(old_label, k);
  }
  for (size_t i = 0; i < swaps.size(); ++i)
    if (!swaps[i].second.empty()) index.note(swaps[i].second, k, swap_places[i]);
  ListChanges& noted = *index.noted_;
  noted.clear();
  if (index.spans_ != nullptr && k < static_cast<int>(index.spans_->labels.size()) && index.spans_->labels[k] > 3)
    for (const auto& [old_label, new_label] : swaps) {
      index.respan(old_label, noted);
      index.respan(new_label, noted);
    }
  if (!index.on_change) return;
  // The keeper is told without the labels' entries: it looks up those its
  // hearers need, once.
  note_changes(index.nodes_[k].terminals.items, k, before, index.live_[k], swaps, std::move(small_before), noted);
  index.on_change(k, swaps, swap_places, noted);
}

void NodeRewrite::note_changes(const std::vector<std::string>& t, int k, size_t before, size_t after, Swaps swaps,
                               std::vector<std::string> small_before, ListChanges& noted) {
  noted.nodes.push_back(k);
  if (before <= 3 || after <= 3) {
    for (auto& label : small_before) noted.labels.push_back(std::move(label));
    for (const auto& label : t)
      if (!label.empty()) noted.labels.push_back(label);
  }
  for (auto& [old_label, new_label] : swaps) {
    noted.labels.push_back(std::move(old_label));
    if (!new_label.empty()) noted.labels.push_back(std::move(new_label));
  }
}

std::vector<int> NodeRewrite::holding_any(const LabelIndex& index, const std::vector<const std::string*>& labels) {
  std::vector<int> at;
  for (const std::string* label : labels)
    if (const auto* h = index.holders(*label)) at.insert(at.end(), h->begin(), h->end());
  std::sort(at.begin(), at.end());
  at.erase(std::unique(at.begin(), at.end()), at.end());
  return at;
}

void LabelIndex::relabelled(int k, int at, const std::string& old_label, const std::string& new_label) {
  const auto& t = nodes_[k].terminals.items;
  const bool dropped = new_label.empty();
  // Without gaps the caller has taken the slot out; with them it is empty.
  const bool taken_out = dropped && !gaps_;
  const size_t before = live_[k];
  std::vector<std::string> small_before;
  if (on_change && before <= 3) {
    small_before = t;
    if (taken_out)
      small_before.insert(small_before.begin() + at, old_label);
    else
      small_before[at] = old_label;
  }
  const int place = places_[k][at];
  if (taken_out) places_[k].erase(places_[k].begin() + at);
  NodeRewrite::follow(*this, k, before, {{old_label, new_label}}, {place}, std::move(small_before));
}

void LabelIndex::rewritten(int k, size_t before, Swaps swaps, const std::vector<int>& places,
                           std::vector<std::string> small_before) {
  NodeRewrite::follow(*this, k, before, std::move(swaps), places, std::move(small_before));
}

void LabelIndex::closing_up(int k) {
  const auto& t = nodes_[k].terminals.items;
  auto& p = places_[k];
  size_t w = 0;
  for (size_t r = 0; r < t.size(); ++r)
    if (!t[r].empty()) p[w++] = p[r];
  p.resize(w);
}

namespace {

// One pass as replace_node_labels applies it, five pairs to a call: within
// five pairs the first that names a label decides; the next five see the
// result. Pairs with an empty old text are left out.
class PassMap {
 public:
  explicit PassMap(const RenamePass& pass) {
    for (const auto& p : pass)
      if (!p.first.empty()) pairs_.push_back(&p);
  }
  bool empty() const { return pairs_.empty(); }
  std::vector<const std::string*> olds() const {
    std::vector<const std::string*> out;
    for (const auto* p : pairs_) out.push_back(&p->first);
    return out;
  }
  const std::string* operator()(const std::string& label) const {
    const std::string* now = &label;
    for (size_t k = 0; k < pairs_.size() && !now->empty(); k += 5)
      for (size_t i = k; i < std::min(k + 5, pairs_.size()); ++i)
        if (*now == pairs_[i]->first) {
          now = &pairs_[i]->second;
          break;
        }
    return now == &label ? nullptr : now;
  }

 private:
  std::vector<const std::pair<std::string, std::string>*> pairs_;
};

// One pass over a list no index stands for: every node looked at.
void apply_pass(const RenamePass& pass, NodeList& nodes) {
  const PassMap map(pass);
  if (map.empty()) return;
  for (int k = 1; k <= nodes.size(); ++k) NodeRewrite::plain(nodes, k, map);
}

// One pass through an index: only the nodes that hold an old label.
void apply_pass(const RenamePass& pass, LabelIndex& index) {
  const PassMap map(pass);
  if (map.empty()) return;
  const auto olds = map.olds();
  for (int k : NodeRewrite::holding_any(index, olds)) NodeRewrite::apply(index, k, map, olds);
}

// Node k rewritten by `to`, over a plain list or through an index.
template <class To>
void rewrite_node(NodeList& nodes, int k, const To& to, const std::vector<const std::string*>&) {
  NodeRewrite::plain(nodes, k, to);
}
template <class To>
void rewrite_node(LabelIndex& index, int k, const To& to, const std::vector<const std::string*>& olds) {
  NodeRewrite::apply(index, k, to, olds);
}

// `Over` is the list itself, or the index through which it changes.
template <class Over>
void renames_over(const RenamePass& renames, Over& over, std::span<const int> holders) {
  // The first pair naming a label decides, as the one-pair passes would:
  // after the first, the label is gone. Only a new label that is also an
  // old one makes the order matter.
  std::unordered_map<std::string_view, const std::string*> to;
  for (const auto& [old_label, new_label] : renames)
    if (!old_label.empty()) to.emplace(old_label, &new_label);
  bool apart = true;
  for (const auto& [old_label, new_label] : renames)
    if (!new_label.empty() && to.count(new_label) != 0) apart = false;
  if (!apart) {
    for (const auto& pair : renames) apply_pass({pair}, over);
    return;
  }
  const auto map = [&](const std::string& label) -> const std::string* {
    const auto it = to.find(label);
    return it == to.end() ? nullptr : it->second;
  };
  std::vector<const std::string*> olds;
  for (const auto& [old_label, new_label] : renames)
    if (!old_label.empty()) olds.push_back(&old_label);
  int last = 0;
  for (int k : holders) {
    if (k == last) continue;
    last = k;
    rewrite_node(over, k, map, olds);
  }
}

}  // namespace

void apply_renames(const RenamePass& renames, NodeList& nodes, std::span<const int> holders) {
  renames_over(renames, nodes, holders);
}

void apply_renames(const RenamePass& renames, LabelIndex& index, std::span<const int> holders) {
  renames_over(renames, index, holders);
}

namespace {

void fill_record(const RecordRecipe& recipe, PseudoComponentRecord& record) {
  // A group may hold the one it grew from, and one rule call may grow it
  // through thousands of parts: the build ends at the first that no canvas
  // could show, before it is made.
  if (too_large_to_draw(recipe.width, recipe.height)) throw TooLargeToDraw{};
  record.width = recipe.width;
  record.height = recipe.height;
  record.members.clear();
  for (const auto& m : recipe.members) {
    if (m.empty()) break;
    record.members.push_back(m);
  }
  if (recipe.sides) {
    record.sides.clear();
    for (const auto& s : *recipe.sides) record.sides.push_back(s);
  }
  record.topology = recipe.topology;
}

void append_record(const RecordRecipe& recipe, List<PseudoComponentRecord>& pseudo_components, int& pseudo_counter) {
  PseudoComponentRecord record;
  record.name = next_record_name(pseudo_counter);
  ++pseudo_counter;
  record.sides.push_back("");
  fill_record(recipe, record);
  pseudo_components.push_back(std::move(record));
}

}  // namespace

void build_record(const RecordRecipe& recipe, NodeList& nodes, List<PseudoComponentRecord>& pseudo_components,
                  int& pseudo_counter) {
  append_record(recipe, pseudo_components, pseudo_counter);
  for (const auto& pass : recipe.passes) apply_pass(pass, nodes);
}

void build_record(const RecordRecipe& recipe, LabelIndex& index, List<PseudoComponentRecord>& pseudo_components,
                  int& pseudo_counter) {
  append_record(recipe, pseudo_components, pseudo_counter);
  for (const auto& pass : recipe.passes) apply_pass(pass, index);
}

void rewrite_record(const RecordRecipe& recipe, LabelIndex& index, PseudoComponentRecord& record) {
  fill_record(recipe, record);
  for (const auto& pass : recipe.passes) apply_pass(pass, index);
}

}  // namespace ohm
