// The sub-circuits cut off during a diagram's reduction: their numbering,
// the prepared node where each hung, and the original terminal behind a
// pseudo-component's label.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "circuit/analysis_records.h"

namespace ohm {

// Appends the source's entries last to first: the circuit cut off last is
// number 1.
void copy_floating_list(const List<FloatingCircuitRecord>& source, List<FloatingCircuitRecord>& destination);

// One entry per numbered circuit: a copy of the first prepared node that
// holds its resolved terminal, or a node without labels when none does, so
// that entry k always belongs to circuit k.
void collect_floating_attachments(const List<FloatingCircuitRecord>& numbered, const NodeList& prepared,
                                  const List<PseudoComponentRecord>& records, NodeList& attachments);

// The label of a plain element (as named before the reduction) that stands
// where the pseudo-component's terminal stands; a plain label resolves to
// itself, a label without a case to the empty text.
std::string resolve_original_terminal(std::string_view label, const List<PseudoComponentRecord>& records);

// Throws TableError when the resolution table does not read; the first call
// of resolve_original_terminal reads it.
void read_resolution_table();

// Every topology of the resolution table with its terminals ("∧", "∨" or
// "○", "◎", "●"), and whether each has a case.
struct ResolutionRow {
  std::string topology;
  std::vector<std::pair<std::string, bool>> terminals;
};
std::vector<ResolutionRow> resolution_rows();

}  // namespace ohm
