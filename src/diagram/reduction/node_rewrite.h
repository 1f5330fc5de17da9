// How one node of a list is rewritten where it stands, and how a label
// index over the list follows. `to(label)` answers null for a label that
// stays, else the text it becomes (empty: dropped). A label leaves the
// node's holders only when nothing in the node became that label, and
// places move with the labels they order. Where the index allows gaps, a
// dropped label leaves its slot empty.
//
// Over an index there are two ways to do it, with the same outcome: by the
// places the index keeps for the few old labels (a node of thousands of
// labels is not walked for a handful of renames), or label by label. The
// rules reach both through `apply`; the tests hold one against the other.
#pragma once
#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "circuit/analysis_records.h"
#include "diagram/reduction/rule_helpers.h"

namespace ohm {

struct NodeRewrite {
  using Swaps = LabelIndex::Swaps;

  // The list an index changes; one built only to read a list changes none.
  static NodeList& list_of(LabelIndex& index) {
    if (index.changing_ == nullptr) throw std::logic_error("a list changed through an index built to read it");
    return *index.changing_;
  }

  // Node k of a list no index stands for: every label looked at, the
  // dropped ones taken out.
  template <class To>
  static void plain(NodeList& nodes, int k, To&& to) {
    auto& t = nodes[k].terminals.items;
    size_t w = 0;
    for (size_t r = 0; r < t.size(); ++r) {
      const std::string* target = to(t[r]);
      if (target == nullptr) {
        if (w != r) t[w] = std::move(t[r]);
        ++w;
      } else if (!target->empty()) {
        t[w++] = *target;
      }
    }
    t.resize(w);
  }

  // Node k of the index's list, `olds` every old label `to` may change:
  // by places where the node holds many labels of which a few may change,
  // and its labels are each held once; label by label otherwise.
  template <class To>
  static void apply(LabelIndex& index, int k, To&& to, const std::vector<const std::string*>& olds) {
    const size_t slots = list_of(index)[k].terminals.items.size();
    if (slots > 16 && olds.size() < slots / 4 && !index.doubled_[k])
      by_places(index, k, to, olds);
    else
      whole_node(index, k, to);
  }

  // Only the old labels are looked at, where the index says they stand;
  // the rest are moved up past the dropped ones at most once (or not at
  // all where gaps are allowed). Node k must hold no label twice.
  template <class To>
  static void by_places(LabelIndex& index, int k, To&& to, const std::vector<const std::string*>& olds) {
    auto& t = list_of(index)[k].terminals.items;
    std::vector<int>& places = index.places_[k];
    const size_t before = index.live_[k];
    const size_t slots = t.size();
    std::vector<int> at;
    for (const std::string* old : olds) {
      const int place = index.place_of(*old, k);
      if (place < 0) continue;
      const int p = index.position(k, place);
      if (p < static_cast<int>(slots) && t[p] == *old) at.push_back(p);
    }
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    Swaps swaps;  // old, new
    std::vector<int> swap_places;  // the place each new label takes
    int first_drop = -1;
    std::vector<char> drop;
    for (int p : at) {
      const std::string* target = to(t[p]);
      if (target == nullptr) continue;
      swaps.emplace_back(t[p], *target);
      swap_places.push_back(places[p]);
      if (target->empty() && !index.gaps_) {
        if (drop.empty()) drop.assign(slots, 0);
        drop[p] = 1;
        if (first_drop < 0) first_drop = p;
      } else {
        t[p] = *target;
      }
    }
    if (swaps.empty()) return;
    if (first_drop >= 0) {
      size_t w = first_drop;
      for (size_t r = first_drop; r < slots; ++r) {
        if (drop[r]) continue;
        if (w != r) {
          t[w] = std::move(t[r]);
          places[w] = places[r];
        }
        ++w;
      }
      t.resize(w);
      places.resize(w);
    }
    follow(index, k, before, std::move(swaps), swap_places, {});
  }

  // Every label of node k looked at in turn.
  template <class To>
  static void whole_node(LabelIndex& index, int k, To&& to) {
    auto& t = list_of(index)[k].terminals.items;
    std::vector<int>& places = index.places_[k];
    const size_t before = index.live_[k];
    const bool noting = static_cast<bool>(index.on_change);
    Swaps swaps;
    std::vector<int> swap_places;
    std::vector<std::string> small_before;
    size_t w = 0;
    for (size_t r = 0; r < t.size(); ++r) {
      const std::string* target = to(t[r]);
      if (target == nullptr) {
        if (w != r) {
          t[w] = std::move(t[r]);
          places[w] = places[r];
        }
        ++w;
        continue;
      }
      // Up to the first change nothing has moved: the node as it was.
      if (swaps.empty() && noting && before <= 3) small_before = t;
      swaps.emplace_back(t[r], *target);
      swap_places.push_back(places[r]);
      if (target->empty() && !index.gaps_) continue;
      t[w] = *target;
      places[w] = places[r];
      ++w;
    }
    if (swaps.empty()) return;
    t.resize(w);
    places.resize(w);
    follow(index, k, before, std::move(swaps), swap_places, std::move(small_before));
  }

  // The index follows a rewrite of node k, which held `before` labels, by
  // `swaps` (old, new), each pair at its place; the change is noted and
  // told to the index's keeper.
  static void follow(LabelIndex& index, int k, size_t before, Swaps swaps, const std::vector<int>& swap_places,
                     std::vector<std::string> small_before);

  // What the rewrite of node k (now `t`, holding `after` labels where it
  // held `before`) changed, into `noted`: the node, and the labels whose
  // answers may differ, every label it held before or holds now when it is
  // small (`small_before`: the node as it was, when it held at most three).
  static void note_changes(const std::vector<std::string>& t, int k, size_t before, size_t after, Swaps swaps,
                           std::vector<std::string> small_before, ListChanges& noted);

  // The nodes holding any of the labels, ascending, each once.
  static std::vector<int> holding_any(const LabelIndex& index, const std::vector<const std::string*>& labels);
};

}  // namespace ohm
