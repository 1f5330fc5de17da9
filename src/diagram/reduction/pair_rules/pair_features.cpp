/*
 * Builds what is known about an ordered pair of anchors from a label index. side_of gathers, per
 * marker, an anchor's terminal label, the nodes holding it, the label in series there and that
 * label's far end with its holders. fill_pair_features compares two such sides and writes the
 * meet, alone, join, neighbour and third-label slots of PairFeatures, setting the matching
 * PairBits as it goes. possible_bits bounds those bits from the sides alone, so a caller can skip
 * a pair before comparing it. pair_bits rebuilds the same bits from finished features.
 */
#include "diagram/reduction/pair_rules/pair_features.h"

#include "circuit/nodes.h"
#include "model/terminal_ids.h"

namespace ohm {

// The switch covers each enumerator, so the empty text is reached only for a value outside the
// enum.
const char* mark_text(Mark m) {
  switch (m) {
    case Mark::middle: return "◎";
    case Mark::left: return "○";
    case Mark::right: return "●";
  }
  return "";
}

namespace {

const std::string& neighbour_at(const AnchorNeighbours& n, Mark m) {
  return m == Mark::middle ? n.middle : m == Mark::left ? n.left : n.right;
}

// A third label may be neither marked nor one of the pseudo-source's.
bool third_qualifies(const std::string& x) {
  return !x.empty() && !has_marker(x) && strip_terminal_suffix(x) != "拟电源1";
}

// Whether a node of two labels, and one of three, is among the holders.
void small_holders(const LabelIndex& index, const std::vector<int>* holders, bool& in_two, bool& in_three) {
  // Both flags are reset first because PairSide is filled again for pair after pair; an empty
  // holder list leaves both false.
  in_two = in_three = false;
  for (int k : *holders) {
    const int size = index.live(k);
    in_two = in_two || size == 2;
    in_three = in_three || size == 3;
  }
}

// The side of an anchor, with its neighbours as given, or found from the
// holders of its terminals when not.
void side_of(const LabelIndex& index, std::string_view anchor, const AnchorNeighbours* given, PairSide& s) {
  // A shared empty list gives far_holders something to point to when there is no neighbour, so
  // later dereferences read an empty list instead of a null pointer.
  static const std::vector<int> none;
  for (Mark m : all_marks) {
    const int k = static_cast<int>(m);
    // The terminal's label is the anchor followed by the marker's text, so every marker of one
    // anchor has a distinct label.
    s.at[k].assign(anchor);
    s.at[k] += mark_text(m);
    // The pointer refers into the index and stays valid only while the index is unchanged.
    s.at_holders[k] = &index.holding(s.at[k]);
    small_holders(index, s.at_holders[k], s.at_in_two[k], s.at_in_three[k]);
    // Only a node of two labels gives a neighbour.
    if (given != nullptr)
      s.neighbour[k] = neighbour_at(*given, m);
    else if (s.at_in_two[k])
      s.neighbour[k] = series_neighbour(index, s.at[k], *s.at_holders[k]);
    else
      s.neighbour[k].clear();
    // An empty far end is in no node, and asks nothing of the index.
    s.far[k].clear();
    s.far_holders[k] = &none;
    s.far_in_three[k] = false;
    if (s.neighbour[k].empty()) continue;
    s.far[k] = opposite_terminal(s.neighbour[k]);
    s.far_holders[k] = &index.holding(s.far[k]);
    bool far_in_two = false;
    small_holders(index, s.far_holders[k], far_in_two, s.far_in_three[k]);
  }
}

}  // namespace

void fill_pair_side(const LabelIndex& index, std::string_view anchor, PairSide& side) {
  side_of(index, anchor, nullptr, side);
}

void fill_pair_features(const LabelIndex& index, const PairSide& a, const PairSide& b, PairFeatures& f,
                        PairBits& bits) {
  // Every field of `f` is rewritten below, either assigned, zeroed or cleared, so nothing from an
  // earlier pair survives in a reused `f`.
  bits = PairBits{};
  for (Mark m : all_marks) {
    for (bool of_b : {false, true}) {
      const std::string& n = (of_b ? b : a).neighbour[static_cast<int>(m)];
      // For example, B's left neighbour goes to slot 3+1=4, which is bit 45+4=49.
      f.neighbour[neighbour_slot(of_b, m)] = n;
      if (!n.empty()) bits.set(pair_neighbour_bit + neighbour_slot(of_b, m));
    }
  }
  f.meet.fill(0);
  f.meet_alone.fill(0);
  f.join.fill(0);
  for (auto& t : f.third_label) t.clear();
  // Most features are no: only the yeses are written.
  auto meet = [&](int slot) {
    f.meet[slot] = 1;
    bits.set(slot);
  };
  auto alone = [&](int slot) {
    f.meet_alone[slot] = 1;
    bits.set(pair_alone_bit + slot);
  };
  auto join = [&](int slot) {
    f.join[slot] = 1;
    bits.set(pair_join_bit + slot);
  };
  for (Mark x : all_marks)
    for (Mark y : all_marks) {
      const int i = static_cast<int>(x), j = static_cast<int>(y);
      // For example, A's left with B's right is meet slot 1*3+2=5, and its alone bit is 9+5=14.
      if (holders_meet(*a.at_holders[i], *b.at_holders[j])) meet(meet_slot(x, y));
      if (a.at_in_two[i] && alone_in(index, *a.at_holders[i], a.at[i], b.at[j])) alone(meet_slot(x, y));
      // An empty neighbour leaves its far end empty, which joins nothing.
      const std::vector<int>&far_a = *a.far_holders[i], &far_b = *b.far_holders[j];
      // A missing far end leaves far_holders pointing at the empty list, so each join test is
      // skipped instead of searched. For example, jTN with A's middle and B's left is 1*9 + 2*3 +
      // 0 = 15, which is bit 33.
      if (!far_a.empty() && !far_b.empty() && holders_meet(far_a, far_b)) join(join_slot(JoinGroup::nn, x, y));
      if (!far_b.empty() && holders_meet(*a.at_holders[i], far_b)) join(join_slot(JoinGroup::tn, x, y));
      if (!far_a.empty() && holders_meet(far_a, *b.at_holders[j])) join(join_slot(JoinGroup::nt, x, y));
      // Only a node of three labels holding p gives t[p, q].
      if (!a.at_in_three[i] && !a.far_in_three[i]) continue;
      // fa 0 takes A's terminal as p and fa 1 takes the far end of its neighbour; fb does the same
      // for q on B's side.
      for (int fa = 0; fa < 2; ++fa) {
        if (!(fa ? a.far_in_three[i] : a.at_in_three[i])) continue;
        const std::string& p = fa ? a.far[i] : a.at[i];
        for (int fb = 0; fb < 2; ++fb) {
          const std::string& q = fb ? b.far[j] : b.at[j];
          if (q.empty()) continue;
          const int slot = third_slot(x, fa != 0, y, fb != 0);
          std::string& t = f.third_label[slot];
          // Each three-label node holding both p and q is tried in turn, and a later qualifying
          // label overwrites an earlier one.
          for (int n : fa ? *a.far_holders[i] : *a.at_holders[i]) {
            if (index.live(n) != 3) continue;
            const NodeLabels labels = index.labels(n);
            if (!labels.contains(q)) continue;
            std::string third = third_label_at_junction(p, q, labels);
            if (third_qualifies(third)) t = std::move(third);
          }
          if (!t.empty()) bits.set(pair_third_bit + slot);
        }
      }
    }
}

// With no B, every B far end counts as present and every meeting as possible. Alone and
// third-label bits are granted whenever A has a small node there, because alone_in and q are not
// checked, so the result is never below what fill_pair_features sets.
PairBits possible_bits(const PairSide& a, const PairSide* b) {
  PairBits may;
  for (Mark x : all_marks) {
    const int i = static_cast<int>(x);
    const bool far_a = !a.far[i].empty();
    if (!a.neighbour[i].empty()) may.set(pair_neighbour_bit + neighbour_slot(false, x));
    for (Mark y : all_marks) {
      const int j = static_cast<int>(y);
      const bool far_b = b == nullptr || !b->far[j].empty();
      if (b == nullptr || holders_meet(*a.at_holders[i], *b->at_holders[j])) may.set(meet_slot(x, y));
      if (a.at_in_two[i]) may.set(pair_alone_bit + meet_slot(x, y));
      if (far_a && far_b) may.set(pair_join_bit + join_slot(JoinGroup::nn, x, y));
      if (far_b) may.set(pair_join_bit + join_slot(JoinGroup::tn, x, y));
      if (far_a) may.set(pair_join_bit + join_slot(JoinGroup::nt, x, y));
      for (bool fa : {false, true})
        if (fa ? a.far_in_three[i] : a.at_in_three[i])
          for (bool fb : {false, true}) may.set(pair_third_bit + third_slot(x, fa, y, fb));
    }
    if (b == nullptr || !b->neighbour[i].empty()) may.set(pair_neighbour_bit + neighbour_slot(true, x));
  }
  return may;
}

// masks[3] holds every meet bit; masks[j] holds B's neighbour bit at marker j and the jNN and jTN
// joins at that marker, the only bits that need B's far end there.
PairBits possible_bits(const PairBits& with_any, const PairSide& a, const PairSide& b) {
  // Only the meetings, B's neighbours and the joins at their far ends
  // rest on B: those bits, the meetings' and those at each marker of B.
  static constexpr auto masks = [] {
    std::array<PairBits, 4> m{};
    for (Mark y : all_marks) {
      const int j = static_cast<int>(y);
      for (Mark x : all_marks) {
        m[3].set(meet_slot(x, y));
        m[j].set(pair_join_bit + join_slot(JoinGroup::nn, x, y));
        m[j].set(pair_join_bit + join_slot(JoinGroup::tn, x, y));
      }
      m[j].set(pair_neighbour_bit + neighbour_slot(true, y));
    }
    return m;
  }();
  PairBits may = with_any & ~masks[3];
  for (Mark y : all_marks) {
    const int j = static_cast<int>(y);
    if (b.neighbour[j].empty()) may = may & ~masks[j];
    for (Mark x : all_marks)
      if (holders_meet(*a.at_holders[static_cast<int>(x)], *b.at_holders[j])) may.set(meet_slot(x, y));
  }
  // The final mask keeps only bits that A allowed with any partner.
  return may & with_any;
}

PairBits pair_bits(const PairFeatures& f) {
  // These asserts tie each offset to the array sizes (9, 9, 27, 6 and 36, for 87 bits), so the
  // sequential walk below lands each array at its named offset.
  static_assert(pair_alone_bit == std::tuple_size_v<decltype(f.meet)>);
  static_assert(pair_join_bit == pair_alone_bit + std::tuple_size_v<decltype(f.meet_alone)>);
  static_assert(pair_neighbour_bit == pair_join_bit + std::tuple_size_v<decltype(f.join)>);
  static_assert(pair_third_bit == pair_neighbour_bit + std::tuple_size_v<decltype(f.neighbour)>);
  static_assert(pair_bit_count == pair_third_bit + std::tuple_size_v<decltype(f.third_label)>);
  PairBits bits;
  int bit = 0;
  // The walk follows the same order as the slots set by fill_pair_features, so both give equal
  // bits for equal features.
  for (int x : f.meet) bits.set(bit++, x != 0);
  for (int x : f.meet_alone) bits.set(bit++, x != 0);
  for (int x : f.join) bits.set(bit++, x != 0);
  for (const auto& n : f.neighbour) bits.set(bit++, !n.empty());
  for (const auto& t : f.third_label) bits.set(bit++, !t.empty());
  return bits;
}

PairFeatures compute_pair_features(const LabelIndex& index, std::string_view a, std::string_view b,
                                   const AnchorNeighbours& of_a, const AnchorNeighbours& of_b) {
  PairSide sa, sb;
  // The neighbours come from the caller here, not from series_neighbour; the bits are computed but
  // only the features are returned.
  side_of(index, a, &of_a, sa);
  side_of(index, b, &of_b, sb);
  PairFeatures f;
  PairBits bits;
  fill_pair_features(index, sa, sb, f, bits);
  return f;
}

PairFeatures compute_pair_features(const NodeList& nodes, std::string_view a, std::string_view b) {
  // A fresh index is built from the node list for this one pair.
  const LabelIndex index(nodes);
  return compute_pair_features(index, a, b, anchor_neighbours(index, a), anchor_neighbours(index, b));
}

}  // namespace ohm
