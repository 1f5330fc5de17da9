// Program-wide state of the schematic board besides its document (the
// board's CircuitDocument: elements, wires, junctions, annotations, arrows
// and last_wire_number): the grid, the display options, the tools and the
// gesture in progress. Plain records; the program holds one instance of
// each, and routines take the ones they work on as parameters, so that tests
// build a drawing directly.
#pragma once
#include <string>

#include "model/records.h"

namespace ohm {

// The dotted grid. The three constants are set when the board window is
// created; the counts and the origin follow the back canvas's size, and
// each redraw starts by computing them again (compute_board_grid).
struct BoardGrid {
  int grid_margin = 20;          // least distance from the canvas edge to the outer lines
  int grid_column_spacing = 30;  // pixels between neighbouring columns
  int grid_row_spacing = 30;     // pixels between neighbouring rows
  int grid_columns = 0;          // column intervals, even: columns 0..grid_columns
  int grid_rows = 0;             // row intervals, even: rows 0..grid_rows
  int grid_origin_x = 0;         // pixel of node (0, 0)
  int grid_origin_y = 0;
};

// The display options the redraw reads: 1 on, 0 off. The grid is not
// persisted (every board window starts with it shown); the other four are
// read from the settings store when the window is created.
struct BoardDisplayOptions {
  int board_grid_shown = 1;
  int board_show_names = 1;
  int board_names_in_circle = 1;
  int board_show_slider_p = 0;
  int board_show_meter_signs = 1;
};

// The board's tools and what they give to new items.
struct BoardToolState {
  std::string board_tool = "电源";  // EditTool: "" select, "导线", "删除元件及导线", ... or a kind
  int selected_board_element = 0;    // 1-based into the board's elements, 0 none
  int board_colour = 0;              // 0x00BBGGRR, taken by new wires, annotations and arrows
  int board_arrow_style = 0;         // 0 filled head, 1 two lines
  int board_arrow_head_length = 15;
  int board_arrow_shaft_width = 3;
};

// The gesture in progress on the board canvas "前绘画板"; every field starts
// at zero. The wire being drawn lives here until it is finished.
struct BoardGestureState {
  int board_pressed = 0;  // left button down with the select or the arrow tool
  int board_press_x = 0, board_press_y = 0;
  int board_pressed_element = 0;
  int board_part_dragging = 0;  // the selected element follows the mouse
  int board_part_detached = 0;
  int board_drag_origin_x = 0, board_drag_origin_y = 0;
  int board_drop_x = 0, board_drop_y = 0;  // canvas pixel of the dragged object's origin now
  int board_panning = 0;
  int board_pan_dx = 0, board_pan_dy = 0;  // whole-drawing preview offset, 0 when not panning
  int board_hit_arrow = 0;                 // 1-based into the board's arrows
  int board_arrow_moving = 0;
  int board_hit_annotation = 0;  // 1-based into the board's annotations
  int board_annotation_dragging = 0;
  int board_arrow_dragging = 0;  // a new arrow from the press point to the drag point
  int board_drag_x = 0, board_drag_y = 0;
  int board_wire_drawing = 0;
  WireRecord board_pending_wire;  // joins the wires only when finished
  PointRecord board_wire_last_node;
  int board_delete_hit = 0;
};

}  // namespace ohm
