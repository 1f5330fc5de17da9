// Three-terminal elements in the diagram: which are still anchors, how
// each is wired, and the pseudo-source that takes the power source and the
// switches at its poles.
#pragma once
#include <string>

#include "circuit/analysis_records.h"
#include "diagram/builder/diagram_records.h"

namespace ohm {

// Appends the names of elements with a marked label ("○", "◎", "●"), each
// once, in order of first appearance; never empties the list.
void marked_elements(const NodeList& nodes, List<std::string>& names);

// One usage record per marked element in the order of marked_elements; an
// element not wired on three different nodes becomes a two-terminal one.
// Answers the number of elements left three-terminal (usage 0).
int classify_three_terminal(NodeList& nodes, List<ThreeTerminalUsageRecord>& records);

// Folds "电源1" and at most one switch alone at each pole into record 1,
// "拟电源1" with topology "*".
void build_pseudo_source(NodeList& nodes, List<PseudoComponentRecord>& pseudo_components, int& pseudo_counter);

}  // namespace ohm
