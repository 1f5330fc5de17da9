// What is known about an ordered pair of three-terminal elements (anchors A and
// B): how their terminals meet, the elements in series at each terminal,
// how the far ends of those elements join, and the lone third label at a
// junction of three. The paired rules test nothing else.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "circuit/analysis_records.h"
#include "diagram/reduction_rules.h"
#include "diagram/rule_helpers.h"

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

int meet_slot(Mark a, Mark b);
int neighbour_slot(bool of_b, Mark m);
int join_slot(JoinGroup g, Mark a, Mark b);
int third_slot(Mark a, bool far_a, Mark b, bool far_b);

// The features of (A, B) from an index of the node list, with the anchors'
// neighbour labels as anchor_neighbours gives them (they depend on the
// anchor alone, so a caller trying many pairs takes them once).
PairFeatures compute_pair_features(const LabelIndex& index, std::string_view a, std::string_view b,
                                   const AnchorNeighbours& of_a, const AnchorNeighbours& of_b);
PairFeatures compute_pair_features(const NodeList& nodes, std::string_view a, std::string_view b);

}  // namespace ohm
