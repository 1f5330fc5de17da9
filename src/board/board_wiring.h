// Wires and junctions of the schematic board. A board wire is only a path
// through grid nodes, with no connection of its own: every connection is a junction
// record at the node where it happens, listing the wires that start there
// (wires_a), the wires that end there (wires_b) and the terminals there.
//
// The bookkeeping keeps three rules: an addition never repeats an entry
// within one list of a junction; after every operation `dot` is set exactly
// when a junction counts at least three entries over all its lists; and a removal deletes
// every junction left with fewer than two entries (an addition never
// deletes, so a junction of one entry can wait for the next removal).
//
// The board's document is the CircuitDocument of the drawing: its elements
// (components), wires, junctions, and last_wire_number, the highest wire
// number given out, which these routines only ever raise.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "model/records.h"
#include "board/board_state.h"

namespace ohm {

// The first wire, in list order, that passes the node: for each wire, point
// j is tested as a vertex (on_vertex 1) before the inside of the segment
// that ends at j, strictly between its ends (on_vertex 0). Its 1-based index,
// with the point index j; 0 with point index 0 and flag 0 when none.
int find_wire_at_node(const List<WireRecord>& wires, PointRecord node, int& point_index, int& on_vertex);

// Points 1..k into `first` and k..end into `second` (point k in both).
void split_wire_points(const List<PointRecord>& points, int k, List<PointRecord>& first,
                       List<PointRecord>& second);

// 1 when the wire starts with p, q or with q, p.
int wire_is_segment(const List<PointRecord>& points, PointRecord p, PointRecord q);

// Adds the given entries to the node's first junction, or to a new one when
// the node has none; a number below 1 or an empty text means "no entry".
void add_board_junction(List<JunctionRecord>& junctions, PointRecord node, int wire_a1, int wire_a2, int wire_b1,
                        int wire_b2, std::string_view terminal1, std::string_view terminal2);

// In every junction: each wires_a entry equal to old_a becomes new_a (dropped
// when new_a is below 1), the same for wires_b and for the terminals (dropped
// when the new text is empty); then `dot` is set again and any junction now
// holding fewer than two entries is deleted. An old number below 1 or an empty
// old text leaves that list as it is.
void remove_board_junction_refs(List<JunctionRecord>& junctions, int old_a, int new_a, int old_b, int new_b,
                                std::string_view old_terminal, std::string_view new_terminal);

// Connects a wire starting at the node (number, 0 for none), a wire ending
// there (0 for none) and a terminal ("" for none) to the target wire at the
// node, as found by find_wire_at_node (its point index and flag). When the
// node is not one of the target's ends the target is split there: it keeps
// its number and the points up to the node, and a new wire with the next
// number and the rest follows it in the list (a drawing whose wire numbers
// are used up to the largest int is left as it is).
void link_wire_to_wire(CircuitDocument& board, int starting_wire, int ending_wire, std::string_view terminal,
                       int target, PointRecord node, int point_index, int on_vertex);

// Connects an element's terminals, at its present nodes and code, with every
// wire and every other element's terminal found there, and removes the
// pieces of wire left lying under the symbol.
void reconnect_board_part(CircuitDocument& board, int index);

// Removes the element's terminals from every junction; wires stay.
void detach_board_part(CircuitDocument& board, int index);

// Finishes the wire in progress, leaving its last point unconnected. A wire of two
// or more points joins the board's wires and `push_undo` runs; a shorter one
// is dropped and its number leaves every wires_a. Either way the pending wire
// is emptied and `redraw` runs. Hooks left empty are not called.
void end_board_wire_free(CircuitDocument& board, BoardGestureState& gesture, const std::function<void()>& push_undo,
                         const std::function<void()>& redraw);

}  // namespace ohm
