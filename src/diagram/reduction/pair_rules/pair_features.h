// What is known about an ordered pair of three-terminal elements (anchors A and
// B): how their terminals meet, the elements in series at each terminal,
// how the far ends of those elements join, and the lone third label at a
// junction of three. The paired rules test nothing else.
#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "circuit/analysis_records.h"
#include "diagram/reduction/reduction_rules.h"
#include "diagram/reduction/rule_helpers.h"

namespace ohm {

// A terminal marker: "◎" the middle, "○" the left end, "●" the right end.
enum class Mark { middle, left, right };
inline constexpr Mark all_marks[] = {Mark::middle, Mark::left, Mark::right};
const char* mark_text(Mark m);

struct PairFeatures {
  // meet[xy] and alone[xy], x of A and y of B: ◎◎, ◎○, ◎●, ○◎, ○○, ○●, ●◎, ●○, ●●.
  std::array<int, 9> meet{};
  std::array<int, 9> meet_alone{};
  // nA◎, nA○, nA●, nB◎, nB○, nB●: the label in series at that terminal.
  std::array<std::string, 6> neighbour;
  // jNN, jTN, jNT, nine each, a of A and b of B: ○○, ○●, ○◎, ●○, ●●, ●◎, ◎○, ◎●, ◎◎.
  std::array<int, 27> join{};
  // For each a, b in the join order: t[Aa,Bb], t[Aa,fBb], t[fAa,Bb], t[fAa,fBb].
  std::array<std::string, 36> third_label;
};

enum class JoinGroup { nn, tn, nt };

// The join and third-label groups list the markers ○, ●, ◎.
constexpr int join_order(Mark m) { return m == Mark::left ? 0 : m == Mark::right ? 1 : 2; }
constexpr int meet_slot(Mark a, Mark b) { return static_cast<int>(a) * 3 + static_cast<int>(b); }
constexpr int neighbour_slot(bool of_b, Mark m) { return (of_b ? 3 : 0) + static_cast<int>(m); }
constexpr int join_slot(JoinGroup g, Mark a, Mark b) {
  return static_cast<int>(g) * 9 + join_order(a) * 3 + join_order(b);
}
constexpr int third_slot(Mark a, bool far_a, Mark b, bool far_b) {
  return (join_order(a) * 3 + join_order(b)) * 4 + (far_a ? 2 : 0) + (far_b ? 1 : 0);
}

// The features that are yes or no, as bits: meet, alone and the joins in
// their slots, then whether each neighbour is there, then each third label.
inline constexpr int pair_alone_bit = 9, pair_join_bit = 18, pair_neighbour_bit = 45, pair_third_bit = 51,
                     pair_bit_count = 87;
struct PairBits {
  uint64_t words[2] = {};
  constexpr bool test(int bit) const { return (words[bit / 64] >> (bit % 64) & 1) != 0; }
  constexpr void set(int bit, bool on = true) { words[bit / 64] |= uint64_t{on} << (bit % 64); }
  constexpr bool any() const { return (words[0] | words[1]) != 0; }
  constexpr PairBits operator&(const PairBits& other) const {
    return {{words[0] & other.words[0], words[1] & other.words[1]}};
  }
  // Past the last bit as well: meant to be and-ed with bits that end there.
  constexpr PairBits operator~() const { return {{~words[0], ~words[1]}}; }
  // Each set bit, lowest first.
  template <class Fn>
  void each(Fn&& fn) const {
    for (int w = 0; w < 2; ++w)
      for (uint64_t x = words[w]; x != 0; x &= x - 1) fn(w * 64 + std::countr_zero(x));
  }
  bool operator==(const PairBits&) const = default;
};
PairBits pair_bits(const PairFeatures& f);

// What one anchor brings to every pair it stands in, by marker: its
// terminals, the labels in series there and their far ends (empty while
// the neighbour is), each with the nodes that hold it. An anchor tried
// against many partners is looked up once, not once per pair.
struct PairSide {
  std::string at[3];
  std::string neighbour[3];
  std::string far[3];
  const std::vector<int>* at_holders[3] = {};
  const std::vector<int>* far_holders[3] = {};
  // Whether a node of two labels holds the terminal, and whether one of
  // three holds the terminal or the far end: only such nodes make an
  // "alone" or a third label, and most pairs have none.
  bool at_in_two[3] = {};
  bool at_in_three[3] = {};
  bool far_in_three[3] = {};
};

// The side of an anchor, its neighbours as anchor_neighbours finds them.
// The holders point into the index, and stay true until the list changes.
void fill_pair_side(const LabelIndex& index, std::string_view anchor, PairSide& side);

// The features of (A, B) from the two sides, into `f` (whose texts' room is
// used again by a caller trying pair after pair), and as bits: pair_bits of
// them, set on the way at no further cost.
void fill_pair_features(const LabelIndex& index, const PairSide& a, const PairSide& b, PairFeatures& f,
                        PairBits& bits);

// The bits fill_pair_features may set for A with this B, or with any B
// when `b` is null: never fewer than it sets. An anchor whose terminals
// all stand in crowded nodes may set few, and a pair none that a rule
// needs.
PairBits possible_bits(const PairSide& a, const PairSide* b);
// The same for this B, from what A allows with any B: for one A tried
// with many.
PairBits possible_bits(const PairBits& with_any, const PairSide& a, const PairSide& b);

// The features of (A, B) from an index of the node list, with the anchors'
// neighbour labels as given (anchor_neighbours gives them).
PairFeatures compute_pair_features(const LabelIndex& index, std::string_view a, std::string_view b,
                                   const AnchorNeighbours& of_a, const AnchorNeighbours& of_b);
PairFeatures compute_pair_features(const NodeList& nodes, std::string_view a, std::string_view b);

}  // namespace ohm
