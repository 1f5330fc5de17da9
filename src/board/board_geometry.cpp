/*
 * Converts between grid node indices and board pixels, and finds what lies at a point or a node.
 * compute_board_grid sets each axis's node count and origin from the window size. The other
 * routines read that origin and spacing to place nodes, snap a pointer to a node, hit-test
 * elements and name the terminal at a node. Pixel sums are done in long long and clamped, so
 * elements with far-off indices do not overflow an int.
 */
#include "board/board_geometry.h"

#include <algorithm>
#include <climits>

namespace ohm {

namespace {

// Node pixels are held to this range; the drawing adds at most a few hundred
// pixels (symbol offsets, a pan), which then still fits an int.
constexpr long long node_pixel_limit = 1000000000LL;

// The reach of a node when snapping: half a spacing each way.
constexpr int snap_reach = 15;

// Widened before multiplying, so a large index times the spacing cannot overflow.
long long node_pixel(int origin, int spacing, int index) {
  return static_cast<long long>(origin) + static_cast<long long>(spacing) * index;
}

// A neighbouring node of a damaged far-off element stays a valid int.
int node_step(int value, int step) {
  return static_cast<int>(std::clamp(static_cast<long long>(value) + step, static_cast<long long>(INT_MIN),
                                     static_cast<long long>(INT_MAX)));
}

// The count is forced even and the leftover is split between both sides. For example, size 500,
// margin 20 and spacing 30 give inner 460 and count 15, cut to 14, so origin = 20 + (460 - 420) /
// 2 = 40. A spacing of zero or less gives count 0 and centres the origin.
void grid_axis(int size, int margin, int spacing, int& count, int& origin) {
  const int inner = size - 2 * margin;
  count = spacing > 0 ? inner / spacing : 0;
  if (count % 2 != 0) --count;
  origin = margin + (inner - spacing * count) / 2;
}

}  // namespace

void compute_board_grid(BoardGrid& grid, int width, int height) {
  grid_axis(height, grid.grid_margin, grid.grid_row_spacing, grid.grid_rows, grid.grid_origin_y);
  grid_axis(width, grid.grid_margin, grid.grid_column_spacing, grid.grid_columns, grid.grid_origin_x);
}

int board_node_pixel_x(const BoardGrid& grid, int column) {
  return static_cast<int>(std::clamp(node_pixel(grid.grid_origin_x, grid.grid_column_spacing, column),
                                     -node_pixel_limit, node_pixel_limit));
}

int board_node_pixel_y(const BoardGrid& grid, int row) {
  return static_cast<int>(
      std::clamp(node_pixel(grid.grid_origin_y, grid.grid_row_spacing, row), -node_pixel_limit, node_pixel_limit));
}

// Columns 0..grid_columns are tried in turn and the first in reach wins, so with origin 40, x = 55
// snaps to column 0. With the same origin, y = 55 snaps to row 1. The node is written only when
// both axes match.
int snap_to_grid_node(const BoardGrid& grid, int x, int y, PointRecord& node) {
  int column = -1;
  for (int c = 0; c <= grid.grid_columns; ++c) {
    const long long X = node_pixel(grid.grid_origin_x, grid.grid_column_spacing, c);
    if (X - snap_reach <= x && x <= X + snap_reach) {
      column = c;
      break;
    }
  }
  int row = -1;
  for (int r = 0; r <= grid.grid_rows; ++r) {
    const long long Y = node_pixel(grid.grid_origin_y, grid.grid_row_spacing, r);
    // Strict above: a point exactly between two rows snaps to the lower row.
    if (Y - snap_reach <= y && y < Y + snap_reach) {
      row = r;
      break;
    }
  }
  if (column < 0 || row < 0) return 0;
  node = {column, row};
  return 1;
}

// Indices are 1-based, so passing 0 as excluded skips nothing. The hit box runs 2 to 57 pixels
// past the element's node on each axis, and the first element listed wins.
int hit_test_board_part(const List<ComponentRecord>& elements, const BoardGrid& grid, int x, int y, int excluded) {
  for (int i = 1; i <= elements.size(); ++i) {
    if (i == excluded) continue;
    const long long X = node_pixel(grid.grid_origin_x, grid.grid_column_spacing, elements[i].x);
    const long long Y = node_pixel(grid.grid_origin_y, grid.grid_row_spacing, elements[i].y);
    if (X + 2 <= x && x <= X + 57 && Y + 2 <= y && y <= Y + 57) return i;
  }
  return 0;
}

// Every node is built from offsets 0 to 2 of the element's own node, clamped by node_step.
BoardPartNodes board_part_nodes(const ComponentRecord& e) {
  const int x1 = node_step(e.x, 1), x2 = node_step(e.x, 2);
  const int y1 = node_step(e.y, 1), y2 = node_step(e.y, 2);
  return {{x1, y1}, {e.x, y1}, {x2, y1}, {x1, e.y}, {x1, y2}};
}

PointRecord board_side_node(const ComponentRecord& element, int side) {
  const BoardPartNodes n = board_part_nodes(element);
  switch (side) {
    case side_left: return n.left;
    case side_right: return n.right;
    case side_top: return n.top;
    default: return n.bottom;
  }
}

// Each terminal id is the element's name followed by its shape's mark for that side. Sides with no
// mark are left at their default.
BoardTerminalIds board_part_terminal_ids(const ComponentRecord& element) {
  BoardTerminalIds ids;
  const auto& marks = shape_code_terminal_marks(element.picture);
  for (int side = 0; side < board_side_count; ++side)
    if (!marks[side].empty()) ids[side] = element.name + std::string(marks[side]);
  return ids;
}

BoardTerminalIds board_part_terminal_ids(const List<ComponentRecord>& elements, int index) {
  if (!elements.valid(index)) return {};
  return board_part_terminal_ids(elements[index]);
}

// The first element in list order with a marked side on this node gives the name. The result is
// empty when none matches.
std::string board_terminal_at_node(const List<ComponentRecord>& elements, PointRecord node) {
  for (const ComponentRecord& e : elements) {
    const auto& marks = shape_code_terminal_marks(e.picture);
    // Sides in the terminal table's order: left, top, right, bottom.
    for (int side : {side_left, side_top, side_right, side_bottom})
      if (!marks[side].empty() && board_side_node(e, side) == node) return e.name + std::string(marks[side]);
  }
  return {};
}

int is_board_empty(const CircuitDocument& board) {
  return board.components.empty() && board.wires.empty() && board.junctions.empty() && board.annotations.empty() &&
                 board.arrows.empty()
             ? 1
             : 0;
}

// Returns the 1-based index of the first element with that name, or 0 if there is none.
int find_board_part_by_name(const List<ComponentRecord>& elements, std::string_view name) {
  for (int i = 1; i <= elements.size(); ++i)
    if (elements[i].name == name) return i;
  return 0;
}

}  // namespace ohm
