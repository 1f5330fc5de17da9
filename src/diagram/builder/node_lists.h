// The diagram's node lists before any reduction: the board's nodes from its
// junctions, the markers of three-terminal elements, and the part of the
// circuit that the power source reaches.
#pragma once
#include "model/records.h"
#include "circuit/analysis_records.h"

namespace ohm {

// One node per group of junctions that the wires join, in junction order;
// the gathered junctions' terminals follow the first one's own in their
// former order. A junction without terminals gives an empty node. The
// junctions are left as they were.
void board_nodes(const List<WireRecord>& wires, const List<JunctionRecord>& junctions, NodeList& nodes);

// Rewrites "左∧" to "○", "左∨" and "右∧" to "◎", "右∨" to "●" in every label.
void mark_terminals(NodeRecord& node);

// Keeps the nodes that "电源1" reaches through element names, in the order
// they were reached; a node reached in a later pass comes after.
void keep_source_nodes(NodeList& nodes);

}  // namespace ohm
