// A board with its state and canvases for the redraw's tests, and the two
// editing steps the reference drawings are built with: placing a symbol and
// drawing a wire by the wire tool's rules.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "board/board_geometry.h"
#include "board/board_redraw.h"
#include "board/board_wiring.h"
#include "board/shape_codes.h"

namespace ohm::test {

inline const BoardPictures& board_pictures() {
  static const BoardPictures loaded = load_board_pictures();
  return loaded;
}

constexpr int white = 0xFFFFFF;
constexpr int black = 0x000000;

struct BoardWorld {
  CircuitDocument board;
  BoardGrid grid;
  BoardDisplayOptions options;
  BoardToolState tools;
  BoardGestureState gesture;
  FontSpec font;  // default_text_font: "宋体" 9
  BoardTarget target;

  BoardWorld(int width, int height) {
    target.back = Canvas(width, height);
    target.front = Canvas(width, height);
    compute_board_grid(grid, width, height);
  }
  BoardView view() { return {board, grid, options, tools, gesture, board_pictures(), font}; }
  void redraw() { redraw_board(view(), target); }
  const Canvas& shown() const { return target.front; }

  int node_x(int column) const { return board_node_pixel_x(grid, column); }
  int node_y(int row) const { return board_node_pixel_y(grid, row); }

  // Places a symbol as the placing tool does and returns its index.
  int place(const std::string& name, int code, int x, int y, const std::string& label) {
    ComponentRecord e;
    e.name = name;
    e.kind = std::string(shape_code_kind(code));
    e.picture = code;
    e.state = shape_code_state(code);
    e.x = x;
    e.y = y;
    e.label = label;
    e.label_is_ascii = is_ascii_text(label) ? 1 : 0;
    board.components.push_back(e);
    reconnect_board_part(board, board.components.size());
    return board.components.size();
  }

  // Draws a wire through the nodes as the wire tool does: it starts on a
  // wire or a terminal, ends on the first later node that holds one, or is
  // ended with a free end after its last node.
  void draw_wire(const std::vector<PointRecord>& nodes, int colour = 0) {
    WireRecord& pending = gesture.board_pending_wire;
    for (size_t k = 0; k < nodes.size(); ++k) {
      const PointRecord node = nodes[k];
      int j = 0, v = 0;
      const int found = find_wire_at_node(board.wires, node, j, v);
      const std::string terminal = found ? "" : board_terminal_at_node(board.components, node);
      if (k == 0) {
        ASSERT_TRUE(found || !terminal.empty()) << "a wire starts on a wire or a terminal";
        pending = WireRecord{};
        pending.number = ++board.last_wire_number;
        pending.colour = colour;
        pending.points.push_back(node);
        gesture.board_wire_drawing = 1;
        if (found) link_wire_to_wire(board, pending.number, 0, "", found, node, j, v);
        else add_board_junction(board.junctions, node, pending.number, 0, 0, 0, terminal, "");
        continue;
      }
      pending.points.push_back(node);
      if (found || !terminal.empty()) {
        gesture.board_wire_drawing = 0;
        if (found) link_wire_to_wire(board, 0, pending.number, "", found, node, j, v);
        else add_board_junction(board.junctions, node, 0, 0, pending.number, 0, terminal, "");
        board.wires.push_back(pending);
        pending.points.clear();
        return;
      }
    }
    end_board_wire_free(board, gesture, {}, {});
  }
};

// Whether any pixel of the box (inclusive) is not white.
inline bool any_dark(const Canvas& canvas, int left, int top, int right, int bottom) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (canvas.pixel(x, y) != white && canvas.pixel(x, y) != -1) return true;
  return false;
}

inline int count_not_white(const Canvas& canvas, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (canvas.pixel(x, y) != white && canvas.pixel(x, y) != -1) ++n;
  return n;
}

}  // namespace ohm::test
