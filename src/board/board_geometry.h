// The board's grid and the geometry of its elements: the grid's counts and
// origin from the canvas size, snapping a canvas pixel to a grid node, the
// box a symbol answers to, and the terminals at its four side nodes.
//
// An element sits with its top-left corner on node (x, y) and covers two by
// two cells; its five nodes are the centre (x + 1, y + 1), left (x, y + 1),
// right (x + 2, y + 1), top (x + 1, y) and bottom (x + 1, y + 2). A drawing
// file can hold any column, row or code: node pixels are computed without
// overflow, and a code outside the tables has no terminal.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "model/records.h"
#include "board/board_state.h"
#include "board/shape_codes.h"

namespace ohm {

// The counts and the origin for a back canvas of `width` x `height` pixels:
// as many intervals as fit inside the margins, lowered to an even number,
// the leftover split evenly with the odd pixel to the right and bottom.
void compute_board_grid(BoardGrid& grid, int width, int height);

// The pixel of a node. Far-off nodes of a damaged file are held to a range
// where every offset the drawing adds still fits an int; such a node lies far
// outside any canvas.
int board_node_pixel_x(const BoardGrid& grid, int column);
int board_node_pixel_y(const BoardGrid& grid, int row);

// 1 and the node when the pixel lies within reach of a column (first column
// with X - 15 <= x <= X + 15) and of a row (first row with Y - 15 <= y <
// Y + 15); else 0 and the node is left as it was.
int snap_to_grid_node(const BoardGrid& grid, int x, int y, PointRecord& node);

// The 1-based index of the first element, other than `excluded`, whose box
// X + 2..X + 57, Y + 2..Y + 57 (inclusive, (X, Y) its node pixel) holds the
// pixel; 0 when none.
int hit_test_board_part(const List<ComponentRecord>& elements, const BoardGrid& grid, int x, int y, int excluded);

// The element's five nodes.
struct BoardPartNodes {
  PointRecord centre, left, right, top, bottom;
};
BoardPartNodes board_part_nodes(const ComponentRecord& element);
// The side node by BoardSide.
PointRecord board_side_node(const ComponentRecord& element, int side);

// The TerminalId at each side (by BoardSide): the name followed by the
// code's mark, or "" where the side has no terminal. All four empty
// for an index outside the list.
using BoardTerminalIds = std::array<std::string, board_side_count>;
BoardTerminalIds board_part_terminal_ids(const List<ComponentRecord>& elements, int index);
BoardTerminalIds board_part_terminal_ids(const ComponentRecord& element);

// The TerminalId of the node's first terminal in list order; "" if the node
// has none.
std::string board_terminal_at_node(const List<ComponentRecord>& elements, PointRecord node);

// 1 when the board holds no element, wire, junction, annotation or arrow.
int is_board_empty(const CircuitDocument& board);

// The 1-based index of the first record named exactly `name` (bytes
// compared); 0 when none.
int find_board_part_by_name(const List<ComponentRecord>& elements, std::string_view name);

}  // namespace ohm
