/*
 * Works out every feature the paired rules test for an ordered pair of anchors, each stored in a
 * flat array at a slot the four slot functions compute. compute_pair_features builds each anchor's
 * three marked labels and the far ends of its three neighbours, looks these twelve labels up once
 * in the index, then gets each feature by merging or scanning those ascending holder lists.
 */
#include "diagram/pair_rules/pair_features.h"

#include <vector>

#include "circuit/nodes.h"
#include "model/terminal_ids.h"

namespace ohm {

const char* mark_text(Mark m) {
  switch (m) {
    case Mark::middle: return "◎";
    case Mark::left: return "○";
    case Mark::right: return "●";
  }
  return "";
}

namespace {

// The join and third-label groups list the markers ○, ●, ◎.
int join_order(Mark m) { return m == Mark::left ? 0 : m == Mark::right ? 1 : 2; }

const std::string& neighbour_at(const AnchorNeighbours& n, Mark m) {
  return m == Mark::middle ? n.middle : m == Mark::left ? n.left : n.right;
}

// A third label may be neither marked nor one of the pseudo-source's.
bool third_qualifies(const std::string& x) {
  return !x.empty() && !has_marker(x) && strip_terminal_suffix(x) != "拟电源1";
}

}  // namespace

// Enum order, middle first: meet_slot(left, right) = 1*3 + 2 = 5, the ○● entry.
int meet_slot(Mark a, Mark b) { return static_cast<int>(a) * 3 + static_cast<int>(b); }
int neighbour_slot(bool of_b, Mark m) { return (of_b ? 3 : 0) + static_cast<int>(m); }
// Join order (○ 0, ● 1, ◎ 2) rather than enum order: join_slot(tn, middle, left) = 9 + 2*3 + 0 =
// 15.
int join_slot(JoinGroup g, Mark a, Mark b) { return static_cast<int>(g) * 9 + join_order(a) * 3 + join_order(b); }
// Four slots per marker pair in join order, the low bits saying which side takes its far end:
// third_slot(left, true, right, false) = (0*3 + 1)*4 + 2 = 6, t[fA○,B●].
int third_slot(Mark a, bool far_a, Mark b, bool far_b) {
  return (join_order(a) * 3 + join_order(b)) * 4 + (far_a ? 2 : 0) + (far_b ? 1 : 0);
}

PairFeatures compute_pair_features(const LabelIndex& index, std::string_view a, std::string_view b,
                                   const AnchorNeighbours& of_a, const AnchorNeighbours& of_b) {
  PairFeatures f;
  const NodeList& nodes = index.nodes();
  // Indexed by enum value; a far end is the opposite terminal of the neighbour there, and stays
  // empty when there is no neighbour.
  std::string at_a[3], at_b[3], far_a[3], far_b[3];
  for (Mark m : all_marks) {
    const int k = static_cast<int>(m);
    at_a[k] = std::string(a) + mark_text(m);
    at_b[k] = std::string(b) + mark_text(m);
    f.neighbour[neighbour_slot(false, m)] = neighbour_at(of_a, m);
    f.neighbour[neighbour_slot(true, m)] = neighbour_at(of_b, m);
    if (!neighbour_at(of_a, m).empty()) far_a[k] = opposite_terminal(neighbour_at(of_a, m));
    if (!neighbour_at(of_b, m).empty()) far_b[k] = opposite_terminal(neighbour_at(of_b, m));
  }
  // Each of the twelve labels is looked up once; every feature is then
  // worked out from the nodes that hold them (ascending), as the index's
  // own answers would be.
  const std::vector<int>*h_at_a[3], *h_at_b[3], *h_far_a[3], *h_far_b[3];
  for (int k = 0; k < 3; ++k) {
    h_at_a[k] = &index.holding(at_a[k]);
    h_at_b[k] = &index.holding(at_b[k]);
    h_far_a[k] = &index.holding(far_a[k]);
    h_far_b[k] = &index.holding(far_b[k]);
  }
  // A merge over two ascending lists, stepping the smaller head: {2,5,9} and {3,5} meet at 5;
  // linear in their combined length.
  auto joined = [](const std::vector<int>& x, const std::vector<int>& y) {
    for (auto i = x.begin(), j = y.begin(); i != x.end() && j != y.end();) {
      if (*i == *j) return true;
      *i < *j ? ++i : ++j;
    }
    return false;
  };
  // Some node holding p has exactly two labels, p and q in either order, read 1-based.
  auto alone = [&](const std::vector<int>& holders, const std::string& p, const std::string& q) {
    for (int n : holders) {
      const auto& t = nodes[n].terminals;
      if (t.size() == 2 && ((t[1] == p && t[2] == q) || (t[1] == q && t[2] == p))) return true;
    }
    return false;
  };
  for (Mark x : all_marks)
    for (Mark y : all_marks) {
      const int i = static_cast<int>(x), j = static_cast<int>(y);
      f.meet[meet_slot(x, y)] = joined(*h_at_a[i], *h_at_b[j]) ? 1 : 0;
      f.meet_alone[meet_slot(x, y)] = alone(*h_at_a[i], at_a[i], at_b[j]) ? 1 : 0;
    }
  for (Mark x : all_marks)
    for (Mark y : all_marks) {
      const int i = static_cast<int>(x), j = static_cast<int>(y);
      // An empty neighbour leaves its far end empty, which joins nothing.
      f.join[join_slot(JoinGroup::nn, x, y)] = joined(*h_far_a[i], *h_far_b[j]) ? 1 : 0;
      f.join[join_slot(JoinGroup::tn, x, y)] = joined(*h_at_a[i], *h_far_b[j]) ? 1 : 0;
      f.join[join_slot(JoinGroup::nt, x, y)] = joined(*h_far_a[i], *h_at_b[j]) ? 1 : 0;
      for (bool fa : {false, true})
        for (bool fb : {false, true}) {
          const std::string& p = fa ? far_a[i] : at_a[i];
          const std::string& q = fb ? far_b[j] : at_b[j];
          if (p.empty() || q.empty()) continue;
          std::string& t = f.third_label[third_slot(x, fa, y, fb)];
          // Every three-label node holding p and q is tried, and a later qualifying one overwrites
          // an earlier, so the highest-numbered such node sets the entry.
          for (int n : fa ? *h_far_a[i] : *h_at_a[i]) {
            const auto& labels = nodes[n].terminals;
            if (labels.size() != 3 || !list_contains(labels, q)) continue;
            std::string third = third_label_at_junction(p, q, labels);
            if (third_qualifies(third)) t = std::move(third);
          }
        }
    }
  return f;
}

// Builds a fresh index on each call, so this form suits a single pair.
PairFeatures compute_pair_features(const NodeList& nodes, std::string_view a, std::string_view b) {
  const LabelIndex index(nodes);
  return compute_pair_features(index, a, b, anchor_neighbours(index, a), anchor_neighbours(index, b));
}

}  // namespace ohm
