// The pure parts of changing a symbol's variant: which coil end of a
// rheostat is wired, and the code a double click with the select tool gives.
// The turn and mirror tables themselves are shape_codes.h.
#pragma once
#include "model/records.h"
#include "board/board_state.h"

namespace ohm {

// Of the element's two coil ends ("左∧" and "右∨" after its name), found by
// a byte-exact scan of every junction's terminals that stops once both are
// found: 1 when only "右∨" is connected, 2 when only "左∧" is, 0 when both
// or neither are (or the index is outside the list).
int rheostat_wired_end(const CircuitDocument& board, int index);

// The code after a double click at canvas pixel (x, y) on an element of code
// `code` whose top-left node pixel is (node_x, node_y); `wired_end` is
// rheostat_wired_end of the element, read only for the plain rheostats.
// Switches open or close; a double-throw blade moves to the contact on the
// clicked side, or back to the middle when it already rests there (a click
// at exactly 30 pixels from the node belongs to the left or upper side); a plain
// rheostat leaves out its unwired coil end; a variant becomes whole again.
// 0 when the code does not change.
int double_click_code(int code, int x, int y, int node_x, int node_y, int wired_end);

// The same for element `index` of the board, with its node pixel from the
// grid and its wired end from the junctions; 0 for an index outside the list.
int board_double_click_code(const CircuitDocument& board, const BoardGrid& grid, int index, int x, int y);

}  // namespace ohm
