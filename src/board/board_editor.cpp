/*
 * Runs the hand-drawn board editor: tool choice, mouse gestures, annotations, arrows, undo and
 * display options. board_mouse_down dispatches on the current tool name, where the empty name is
 * the select tool. The press leaves its point and gesture flags in BoardGestureState;
 * board_mouse_move reads them to draw a wire band, drag an arrow, annotation or part, or pan, and
 * board_mouse_up commits the result. Edits that change the drawing end with push_board_snapshot,
 * which stores the serialised document and the selected element; step_board_back clears the board
 * and parses the previous snapshot. Calls to the window go through the BoardEditControls hooks,
 * and each is skipped when unbound.
 */
#include "board/board_editor.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "base/call_hook.h"
#include "model/catalogue.h"
#include "model/document_text.h"
#include "model/settings.h"
#include "board/board_geometry.h"
#include "board/board_variants.h"
#include "board/board_wiring.h"
#include "board/shape_codes.h"
#include "labedit/annotation_measure.h"
#include "labedit/hit_tests.h"
#include "labedit/lab_colouring.h"
#include "platform/dialogs.h"

namespace ohm {

const char* const board_box_kinds[board_box_count] = {"电源", "开关", "双掷", "电灯", "电铃",
                                                      "电阻", "电阻箱", "变阻器", "电动机", "流计单",
                                                      "流表双", "压表双", "二极管", "注释", "箭头"};

// Each row gives a settings key, the text written by default ("Z" for on, "" for off), the
// BoardDisplayOptions member it sets, and two texts. The XSPBS row is therefore off by default.
const BoardOptionRow board_option_rows[board_option_count] = {
    {"XSDBDJ", "Z", &BoardDisplayOptions::board_names_in_circle, "元件名写在圆圈内", "元件名写在圆圈外"},
    {"XSZFJ", "Z", &BoardDisplayOptions::board_show_meter_signs, "显示正负极", "隐藏正负极"},
    {"XSSHM", "Z", &BoardDisplayOptions::board_show_names, "显示元件名", "隐藏元件名"},
    {"XSPBS", "", &BoardDisplayOptions::board_show_slider_p, "显示标识P", "隐藏标识P"},
};

namespace {

// The tool table; a row without a tool stands for every kind of the part box.
struct ToolRow {
  const char* tool;
  BoardToolLook look;
};
// Looked up by board_tool_look; the row with the empty tool is the select tool. In
// show_board_tool, a page of -1 keeps the current page and a null hint shows nothing, while an
// empty hint is still shown. The final row, with a null tool, answers for every tool not listed.
const ToolRow tool_rows[] = {
    {"",
     {0, LabPointer::hand, LabPointer::paint_brush,
      "选择工具用于选择元件、移动元件、移动注释文字、移动箭头、移动绘图区、操作开关开合等。右击绘图区可快速切换到选择工具。"}},
    {"导线",
     {0, LabPointer::arrow, LabPointer::arrow,
      "绘制导线：点击导线工具，单击元件或导线连接点，移动鼠标画线，每到导线转折点或新连接点单击确认，不单击连接点视为跨过，右击鼠标结束画线。\r\n"
      "停止画线：画线结束右击绘图区可取消导线工具，切换到选择工具。   导线颜色：画线前点击右下角彩条可预设导线颜色。"}},
    {"删除元件及导线",
     {0, LabPointer::eraser, LabPointer::paint_brush,
      "删除工具用法：单击某元件、导线、注释、箭头，可将其删除。双击空白处可删除所有导线、注释文字、箭头。\r\n"
      "取消删除工具：在绘图区空白处右击鼠标可切换到选择工具。"}},
    {"注释", {1, LabPointer::ibeam, LabPointer::arrow, ""}},
    {"箭头", {2, LabPointer::arrow, LabPointer::arrow, ""}},
    {"染色", {-1, LabPointer::paint_brush, LabPointer::paint_brush, nullptr}},
    {nullptr,
     {0, LabPointer::arrow, LabPointer::paint_brush,
      "放置元件：点击元件按钮，移动鼠标到绘图区点击，在点击处放置元件；放置毕再点击当前元件设置栏中操作项可翻转、旋转元件。\r\n"
      "停止放置：右击绘图区可停止放置，并切换到选择工具。"}},
};

// Shown by board_colour_bar_hint when the current tool does not take a colour of its own.
const char* board_brush_hint =
    "颜料刷子用法： 导线按钮、注释按钮、箭头按钮均未按下时用刷子尖点击彩条取色，再用刷子点击现有的导线、注释、箭头可更改其颜色。\r\n"
    "取消颜料刷子： 在绘图区右击鼠标可切换到选择工具。";

// The four operation labels' turns, in label order.
int (*const operation_turns[])(int) = {flip_code_horizontal, flip_code_vertical, rotate_code_cw, rotate_code_ccw};

// A new arrow starts once the pointer has left the press point by this much,
// and ends by itself this close to the canvas's edge.
constexpr int arrow_start_distance = 2;
// For example, on a front canvas 800 pixels wide, a drag past x = 785 or below x = 15 ends the
// arrow there.
constexpr int arrow_edge_margin = 15;

// With one of these tools, a picked colour goes to what the tool draws next. With any other tool,
// picking a colour switches to the brush (see take_board_colour).
bool tool_takes_colour(const std::string& tool) { return tool == "导线" || tool == "注释" || tool == "箭头"; }

// Removes element `index`, freeing slot 1 when it was the source.
void remove_board_element(CircuitDocument& d, int index) {
  // The part is detached while its index still names it. Zeroing slot 1 lets place_press accept a
  // new source, which it refuses while that counter is nonzero.
  detach_board_part(d, index);
  if (d.components[index].kind == "电源") d.kind_counters[1] = 0;
  d.components.remove(index);
}

// After an edit: the history cleared when the board is empty, else a snapshot.
void snapshot_or_clear(const BoardEdit& e) {
  // An edit that leaves the board empty clears the history instead of stacking an empty drawing,
  // so a later step back finds nothing to restore.
  if (is_board_empty(e.board))
    e.state.undo.clear();
  else
    push_board_snapshot(e);
}

int round_half_away(int value, int spacing) {
  // std::lround rounds halves away from zero: 15 over a spacing of 10 gives 2, -15 gives -2, and
  // 14 gives 1.
  return static_cast<int>(std::lround(static_cast<double>(value) / spacing));
}

// The wire tool's press.
void wire_press(const BoardEdit& e, const BoardEditControls& c, int x, int y) {
  BoardEditorState& b = e.state;
  CircuitDocument& d = e.board;
  BoardGestureState& g = b.gesture;
  PointRecord node;
  // Nothing is drawn on a board without parts, or for a press that snap_to_grid_node places on no
  // node.
  if (d.components.empty() || !snap_to_grid_node(b.grid, x, y, node)) return;
  // Once a wire is under way, each segment stays horizontal or vertical. From last node (3, 3), a
  // press at (7, 5) has the larger column change (4 against 2) and becomes (7, 3).
  if (g.board_wire_drawing && node.x != g.board_wire_last_node.x && node.y != g.board_wire_last_node.y) {
    const int dc = std::abs(node.x - g.board_wire_last_node.x), dr = std::abs(node.y - g.board_wire_last_node.y);
    if (dc >= dr)
      node.y = g.board_wire_last_node.y;
    else
      node.x = g.board_wire_last_node.x;
  }
  // A second press on the last node adds no zero-length segment.
  if (g.board_wire_drawing && node == g.board_wire_last_node) return;
  int point_index = 0, on_vertex = 0;
  const int wire = find_wire_at_node(d.wires, node, point_index, on_vertex);
  // A wire at the node wins; a terminal is looked for only where there is no wire.
  const std::string terminal = wire ? std::string() : board_terminal_at_node(d.components, node);
  if (!g.board_wire_drawing) {
    // A first press must land on a wire or a terminal. Elsewhere, a part under the press is
    // selected and the tool returns to select; with no part there, nothing happens.
    if (!wire && terminal.empty()) {
      const int hit = hit_test_board_part(d.components, b.grid, x, y, 0);
      if (hit) {
        b.tools.selected_board_element = hit;
        reset_board_tool(e, c);
        call_hook(c.show_element, hit);
      }
      return;
    }
    // A damaged drawing may have used up the wire numbers: the new wire
    // would have none of its own.
    if (d.last_wire_number == INT_MAX) return;
    g.board_wire_drawing = 1;
    g.board_pending_wire = WireRecord{};
    // The number is taken by pre-increment, so last_wire_number holds this new wire's number.
    g.board_pending_wire.number = ++d.last_wire_number;
    g.board_pending_wire.colour = b.tools.board_colour;
    g.board_pending_wire.points.push_back(node);
    // The wire's start fills the first wire-number argument here; its end, further down, fills the
    // third.
    if (wire)
      link_wire_to_wire(d, g.board_pending_wire.number, 0, "", wire, node, point_index, on_vertex);
    else
      add_board_junction(d.junctions, node, g.board_pending_wire.number, 0, 0, 0, terminal, "");
  } else {
    g.board_pending_wire.points.push_back(node);
    // Reaching a wire or terminal finishes the wire: it is connected, stored and snapshotted. A
    // press anywhere else only adds a bend point.
    if (wire || !terminal.empty()) {
      g.board_wire_drawing = 0;
      if (wire)
        link_wire_to_wire(d, 0, g.board_pending_wire.number, "", wire, node, point_index, on_vertex);
      else
        add_board_junction(d.junctions, node, 0, 0, g.board_pending_wire.number, 0, terminal, "");
      d.wires.push_back(g.board_pending_wire);
      g.board_pending_wire.points.clear();
      g.board_wire_last_node = node;
      call_hook(c.redraw);
      push_board_snapshot(e);
      return;
    }
  }
  g.board_wire_last_node = node;
  call_hook(c.redraw);
}

void delete_press(const BoardEdit& e, const BoardEditControls& c, int x, int y) {
  BoardEditorState& b = e.state;
  CircuitDocument& d = e.board;
  // Cleared first and set only when something is deleted. This lets board_double_click see that
  // the press of its own double click already deleted something, so it does not clear everything.
  b.gesture.board_delete_hit = 0;
  call_hook(c.show_page, 0);
  const int ox = b.grid.grid_origin_x, oy = b.grid.grid_origin_y;
  PointRecord node;
  int point_index = 0, on_vertex = 0;
  // The order of precedence, shared with colour_press, is: arrow, then annotation, then the wire
  // at the snapped node, then part.
  if (int a = hit_arrow(d.arrows, x, y, ox, oy)) {
    d.arrows.remove(a);
  } else if (int n = hit_annotation(d.annotations, x, y, ox, oy)) {
    d.annotations.remove(n);
  } else if (int w = snap_to_grid_node(b.grid, x, y, node) ? find_wire_at_node(d.wires, node, point_index, on_vertex)
                                                              : 0) {
    // The junction entries that cite the wire's number are removed before the wire itself.
    remove_board_junction_refs(d.junctions, d.wires[w].number, 0, d.wires[w].number, 0, "", "");
    d.wires.remove(w);
  } else if (int hit = hit_test_board_part(d.components, b.grid, x, y, 0)) {
    int& selected = b.tools.selected_board_element;
    // Removal can shift the indices of later parts, so the selection is kept by name and found
    // again. Deleting the selected part clears the selection instead.
    const std::string kept = d.components.valid(selected) ? d.components[selected].name : std::string();
    const bool was_selected = selected == hit;
    remove_board_element(d, hit);
    if (was_selected) {
      selected = 0;
      call_hook(c.empty_selection_boxes);
    } else if (!kept.empty()) {
      selected = find_board_part_by_name(d.components, kept);
    }
  } else {
    return;
  }
  b.gesture.board_delete_hit = 1;
  call_hook(c.redraw);
  snapshot_or_clear(e);
}

void place_press(const BoardEdit& e, const BoardEditControls& c, int x, int y) {
  BoardEditorState& b = e.state;
  CircuitDocument& d = e.board;
  call_hook(c.show_page, 0);
  // A press on an existing part selects it and returns to the select tool instead of placing a new
  // part on top.
  if (int hit = hit_test_board_part(d.components, b.grid, x, y, 0)) {
    call_hook(c.show_element, hit);
    reset_board_tool(e, c);
    return;
  }
  PointRecord node;
  if (!snap_to_grid_node(b.grid, x, y, node)) return;
  // The part's cell is the node minus 1, capped at two below the grid's size. With grid_columns
  // 20, a press on node column 20 places the part at column 18.
  const int column = std::min(node.x - 1, b.grid.grid_columns - 2);
  const int row = std::min(node.y - 1, b.grid.grid_rows - 2);
  const std::string kind = b.tools.board_tool;
  const int slot = kind_counter_slot(kind);
  if (kind == "电源" && d.kind_counters[1] != 0) {
    show_message("手绘电路图目前只支持一个电源。", "提示：", MessageIcon::information);
    reset_board_tool(e, c);
    return;
  }
  // Kinds without a counter slot get serial 0.
  int serial = 0;
  if (slot > 0) serial = ++d.kind_counters[slot];
  ComponentRecord record;
  int temp_lamp = 0;
  fill_new_component(kind, d.components, 0, serial, column, row, record, false, temp_lamp);
  d.components.push_back(record);
  // The new part is the last element, so its index is the list's size.
  const int index = d.components.size();
  b.tools.selected_board_element = index;
  reconnect_board_part(d, index);
  call_hook(c.show_element, index);
  call_hook(c.redraw);
  push_board_snapshot(e);
}

// The colouring tool's press: the arrow, annotation or wire under it takes
// the board's colour.
void colour_press(const BoardEdit& e, const BoardEditControls& c, int x, int y) {
  BoardEditorState& b = e.state;
  CircuitDocument& d = e.board;
  const int ox = b.grid.grid_origin_x, oy = b.grid.grid_origin_y;
  call_hook(c.show_page, 0);
  PointRecord node;
  int point_index = 0, on_vertex = 0;
  if (int a = hit_arrow(d.arrows, x, y, ox, oy)) {
    d.arrows[a].colour = b.tools.board_colour;
  } else if (int n = hit_annotation(d.annotations, x, y, ox, oy)) {
    d.annotations[n].colour = b.tools.board_colour;
  } else if (int w = snap_to_grid_node(b.grid, x, y, node) ? find_wire_at_node(d.wires, node, point_index, on_vertex)
                                                              : 0) {
    d.wires[w].colour = b.tools.board_colour;
  } else {
    return;
  }
  call_hook(c.redraw);
  push_board_snapshot(e);
}

// The select tool's press: what is under it is taken for a drag, an element
// is selected; nothing under it starts a pan at the move.
void select_press(const BoardEdit& e, const BoardEditControls& c, int x, int y) {
  BoardEditorState& b = e.state;
  CircuitDocument& d = e.board;
  BoardGestureState& g = b.gesture;
  const int ox = b.grid.grid_origin_x, oy = b.grid.grid_origin_y;
  call_hook(c.show_page, 0);
  // Set even when nothing is hit, which lets the next move pan the whole drawing.
  g.board_pressed = 1;
  if (int a = hit_arrow(d.arrows, x, y, ox, oy)) {
    g.board_hit_arrow = a;
    // Arrows and annotations keep offsets from the grid origin, so their drag origin is converted
    // to canvas pixels. A part's origin is the pixel of its node.
    g.board_drag_origin_x = ox + d.arrows[a].x0;
    g.board_drag_origin_y = oy + d.arrows[a].y0;
  } else if (int n = hit_annotation(d.annotations, x, y, ox, oy)) {
    g.board_hit_annotation = n;
    g.board_drag_origin_x = ox + d.annotations[n].left;
    g.board_drag_origin_y = oy + d.annotations[n].top;
  } else if (int hit = hit_test_board_part(d.components, b.grid, x, y, 0)) {
    g.board_pressed_element = hit;
    b.tools.selected_board_element = hit;
    g.board_drag_origin_x = board_node_pixel_x(b.grid, d.components[hit].x);
    g.board_drag_origin_y = board_node_pixel_y(b.grid, d.components[hit].y);
    // Until a move sets them, the drop position equals the origin.
    g.board_drop_x = g.board_drag_origin_x;
    g.board_drop_y = g.board_drag_origin_y;
    call_hook(c.show_element, hit);
  }
}

// Moves the whole drawing by whole cells.
void pan_board(CircuitDocument& d, const BoardGrid& grid, int dc, int dr) {
  // Parts, wire points and junctions are kept in grid cells and move by dc, dr. Annotations and
  // arrows are kept in pixels and move by the cell spacing times those counts.
  for (ComponentRecord& part : d.components) part.x += dc, part.y += dr;
  for (WireRecord& w : d.wires)
    for (PointRecord& point : w.points) point.x += dc, point.y += dr;
  for (JunctionRecord& j : d.junctions) j.position.x += dc, j.position.y += dr;
  for (AnnotationRecord& a : d.annotations)
    a.left += dc * grid.grid_column_spacing, a.top += dr * grid.grid_row_spacing;
  for (ArrowRecord& a : d.arrows) a.x0 += dc * grid.grid_column_spacing, a.y0 += dr * grid.grid_row_spacing;
}

// The rheostat drawn with two leads returns to its whole form.
int whole_rheostat_code(int code) {
  // Codes 51 to 58 pair off onto 29 to 32: 51 and 52 give 29, and 57 and 58 give 32. Other codes
  // come back unchanged.
  if (code >= 51 && code <= 58) return 29 + (code - 51) / 2;
  return code;
}

// The pending wire's rubber band from its last node towards the pointer,
// locked to the nearer axis once the wire has a point.
void draw_wire_band(const BoardEdit& e, const BoardEditControls& c, int x, int y) {
  BoardEditorState& b = e.state;
  const BoardGestureState& g = b.gesture;
  call_hook(c.redraw);
  const int nx = board_node_pixel_x(b.grid, g.board_wire_last_node.x);
  const int ny = board_node_pixel_y(b.grid, g.board_wire_last_node.y);
  int ex = x, ey = y;
  // As in wire_press, the axis lock applies only once the pending wire has a point. With the last
  // node's pixel at (100, 100), a pointer at (160, 130) draws the band to (160, 100).
  if (!g.board_pending_wire.points.empty() && ex != nx && ey != ny) {
    if (std::abs(ex - nx) >= std::abs(ey - ny))
      ey = ny;
    else
      ex = nx;
  }
  Canvas& front = b.target.front;
  front.pen = Pen{PenStyle::solid, 2, g.board_pending_wire.colour};
  front.line(nx, ny, ex, ey);
  call_hook(c.repaint_canvas);
}

// The arrow tool's move with the button held: the new arrow follows the
// pointer and is built by itself at the canvas's edge.
void drag_new_arrow(const BoardEdit& e, const BoardEditControls& c, int x, int y) {
  BoardGestureState& g = e.state.gesture;
  // The drag begins only once the pointer is 2 pixels or more from the press point on either axis,
  // so a plain click adds no arrow.
  if (!g.board_arrow_dragging && (std::abs(x - g.board_press_x) >= arrow_start_distance ||
                                  std::abs(y - g.board_press_y) >= arrow_start_distance))
    g.board_arrow_dragging = 1;
  if (!g.board_arrow_dragging) return;
  g.board_drag_x = x;
  g.board_drag_y = y;
  call_hook(c.redraw);
  const Canvas& front = e.state.target.front;
  if (x < arrow_edge_margin || y < arrow_edge_margin || x > front.width() - arrow_edge_margin ||
      y > front.height() - arrow_edge_margin) {
    // Clearing board_pressed makes later moves ignore the arrow tool until the next press.
    g.board_pressed = 0;
    g.board_arrow_dragging = 0;
    add_board_arrow(e, x, y);
    call_hook(c.redraw);
  }
}

}  // namespace

const BoardToolLook& board_tool_look(const std::string& tool) {
  for (const ToolRow& row : tool_rows)
    if (row.tool && tool == row.tool) return row.look;
  // Any tool not named in the table, such as a part kind, takes the last row's look.
  return tool_rows[std::size(tool_rows) - 1].look;
}

// ---- tools -------------------------------------------------------------------

void take_board_tool(const BoardEdit& e, const BoardEditControls& c, const std::string& tool) {
  // A wire being drawn is ended and an open annotation committed before the tool changes, so
  // neither is left pending under the new tool.
  end_board_wire(e, c);
  e.state.annotation_editing = 0;
  commit_board_text(e, c);
  e.state.tools.board_tool = tool;
  show_board_tool(e, c);
}

void show_board_tool(const BoardEdit& e, const BoardEditControls& c) {
  e.state.annotation_editing = 0;
  commit_board_text(e, c);
  const std::string& tool = e.state.tools.board_tool;
  const BoardToolLook& look = board_tool_look(tool);
  if (look.page >= 0) call_hook(c.show_page, look.page);
  call_hook(c.show_tool, tool, look);
  if (tool == "箭头") call_hook(c.draw_arrow_preview);
  if (look.hint) call_hook(c.show_hint, std::string(look.hint));
}

void reset_board_tool(const BoardEdit& e, const BoardEditControls& c) {
  e.state.tools.board_tool = "";
  show_board_tool(e, c);
}

void end_board_wire(const BoardEdit& e, const BoardEditControls& c) {
  if (!e.state.gesture.board_wire_drawing) return;
  // The pending wire is finished by end_board_wire_free, which receives the snapshot push and the
  // redraw as callbacks.
  end_board_wire_free(e.board, e.state.gesture, [&e] { push_board_snapshot(e); }, [&c] { call_hook(c.redraw); });
}

void take_board_colour(const BoardEdit& e, const BoardEditControls& c, int colour) {
  end_board_wire(e, c);
  BoardToolState& t = e.state.tools;
  t.board_colour = colour;
  // Wire, annotation and arrow keep their tool and use the new colour. Any other tool, the select
  // tool included, turns into the brush through show_tool alone, so the page and the hint stay as
  // they are.
  if (tool_takes_colour(t.board_tool)) return;
  t.board_tool = "染色";
  call_hook(c.show_tool, t.board_tool, board_tool_look(t.board_tool));
}

std::string board_colour_bar_hint(const std::string& tool) {
  return tool_takes_colour(tool) ? lab_colour_bar_hint(tool) : board_brush_hint;
}

// ---- the canvas ------------------------------------------------------------------

void board_mouse_down(const BoardEdit& e, const BoardEditControls& c, int x, int y) {
  BoardEditorState& b = e.state;
  // An open annotation is committed before any press is handled, whatever the tool.
  b.annotation_editing = 0;
  commit_board_text(e, c);
  // The press point stays in the gesture state for the move and release deltas and for a new
  // arrow's start.
  b.gesture.board_press_x = x;
  b.gesture.board_press_y = y;
  const std::string& tool = b.tools.board_tool;
  if (tool == "导线") {
    call_hook(c.show_page, 0);
    wire_press(e, c, x, y);
  } else if (tool == "删除元件及导线") {
    delete_press(e, c, x, y);
  } else if (tool == "染色") {
    colour_press(e, c, x, y);
  } else if (tool == "注释") {
    open_board_text(e, c, x, y);
  } else if (tool == "箭头") {
    call_hook(c.show_page, 2);
    b.gesture.board_pressed = 1;
  } else if (tool.empty()) {
    select_press(e, c, x, y);
  } else {
    place_press(e, c, x, y);
  }
}

void board_mouse_move(const BoardEdit& e, const BoardEditControls& c, int x, int y) {
  BoardEditorState& b = e.state;
  CircuitDocument& d = e.board;
  BoardGestureState& g = b.gesture;
  const std::string& tool = b.tools.board_tool;
  // First comes an arrow being drawn, then a wire band. The remaining branches serve only the
  // select tool with the button held.
  if (tool == "箭头" && g.board_pressed) {
    drag_new_arrow(e, c, x, y);
    return;
  }
  if (g.board_wire_drawing) {
    draw_wire_band(e, c, x, y);
    return;
  }
  if (!tool.empty() || !g.board_pressed) return;
  if (g.board_hit_arrow || g.board_hit_annotation) {
    // The drop follows the pointer, offset as it was at the press: origin 100, press 110 and
    // pointer 130 give a drop of 120.
    g.board_drop_x = x + g.board_drag_origin_x - g.board_press_x;
    g.board_drop_y = y + g.board_drag_origin_y - g.board_press_y;
    if (g.board_hit_arrow)
      g.board_arrow_moving = 1;
    else
      g.board_annotation_dragging = 1;
    call_hook(c.redraw);
  } else if (g.board_pressed_element && d.components.valid(g.board_pressed_element)) {
    g.board_part_dragging = 1;
    // The part is detached once per drag, at its first move, and a two-lead rheostat is made whole
    // while it moves.
    if (!g.board_part_detached) {
      detach_board_part(d, g.board_pressed_element);
      ComponentRecord& part = d.components[g.board_pressed_element];
      part.picture = whole_rheostat_code(part.picture);
      g.board_part_detached = 1;
    }
    g.board_drop_x = x + g.board_drag_origin_x - g.board_press_x;
    g.board_drop_y = y + g.board_drag_origin_y - g.board_press_y;
    call_hook(c.redraw);
  } else if (!g.board_pressed_element) {
    g.board_panning = 1;
    g.board_pan_dx = x - g.board_press_x;
    g.board_pan_dy = y - g.board_press_y;
    call_hook(c.redraw);
  }
}

void board_mouse_up(const BoardEdit& e, const BoardEditControls& c, int x, int y) {
  BoardEditorState& b = e.state;
  CircuitDocument& d = e.board;
  BoardGestureState& g = b.gesture;
  g.board_pressed = 0;
  const int ox = b.grid.grid_origin_x, oy = b.grid.grid_origin_y;
  if (g.board_arrow_dragging) {
    g.board_arrow_dragging = 0;
    add_board_arrow(e, x, y);
    call_hook(c.redraw);
  } else if (g.board_arrow_moving || g.board_annotation_dragging) {
    // A release back at the origin leaves the place unchanged and pushes no snapshot.
    const bool moved = g.board_drop_x != g.board_drag_origin_x || g.board_drop_y != g.board_drag_origin_y;
    if (g.board_arrow_moving && d.arrows.valid(g.board_hit_arrow)) {
      d.arrows[g.board_hit_arrow].x0 = g.board_drop_x - ox;
      d.arrows[g.board_hit_arrow].y0 = g.board_drop_y - oy;
    } else if (g.board_annotation_dragging && d.annotations.valid(g.board_hit_annotation)) {
      d.annotations[g.board_hit_annotation].left = g.board_drop_x - ox;
      d.annotations[g.board_hit_annotation].top = g.board_drop_y - oy;
    }
    g.board_arrow_moving = g.board_annotation_dragging = 0;
    g.board_hit_arrow = g.board_hit_annotation = 0;
    call_hook(c.redraw);
    if (moved) push_board_snapshot(e);
  } else if (g.board_part_dragging) {
    g.board_part_dragging = 0;
    g.board_part_detached = 0;
    // The dragged part's name is read before the part reported under the drop point is removed,
    // because removal can shift indices. The dragged part is then found again by that name.
    const std::string name = d.components.valid(g.board_pressed_element) ? d.components[g.board_pressed_element].name
                                                                         : std::string();
    if (int under = hit_test_board_part(d.components, b.grid, x, y, g.board_pressed_element))
      remove_board_element(d, under);
    const int index = find_board_part_by_name(d.components, name);
    if (index) {
      g.board_pressed_element = index;
      b.tools.selected_board_element = index;
      PointRecord node;
      if (snap_to_grid_node(b.grid, x, y, node)) {
        // Stored as node minus 1, as in place_press. A drop on no node leaves the part's old
        // place, but the part is still reconnected.
        d.components[index].x = node.x - 1;
        d.components[index].y = node.y - 1;
      }
      reconnect_board_part(d, index);
    }
    call_hook(c.redraw);
    if (g.board_drop_x != g.board_drag_origin_x || g.board_drop_y != g.board_drag_origin_y) push_board_snapshot(e);
  } else if (g.board_panning) {
    g.board_panning = 0;
    g.board_pan_dx = g.board_pan_dy = 0;
    // For example, a column spacing of 20 and a move of 35 pixels give 1.75, so 2 cells. A move of
    // 9 pixels rounds to 0 and pushes no snapshot.
    const int dc = round_half_away(x - g.board_press_x, b.grid.grid_column_spacing);
    const int dr = round_half_away(y - g.board_press_y, b.grid.grid_row_spacing);
    pan_board(d, b.grid, dc, dr);
    call_hook(c.redraw);
    if (dc != 0 || dr != 0) push_board_snapshot(e);
  }
  // Cleared after every release, whichever branch ran.
  g.board_hit_arrow = g.board_hit_annotation = 0;
  g.board_pressed_element = 0;
}

void board_right_press(const BoardEdit& e, const BoardEditControls& c) {
  BoardEditorState& b = e.state;
  const std::string& tool = b.tools.board_tool;
  // A right press first ends a wire being drawn, then commits an open annotation. Only when
  // neither applies does a tool other than select fall back to select.
  if (tool == "导线" && b.gesture.board_wire_drawing) {
    end_board_wire(e, c);
    return;
  }
  if (tool == "注释" && b.annotation_editing) {
    b.annotation_editing = 0;
    commit_board_text(e, c);
    return;
  }
  if (tool.empty()) return;
  reset_board_tool(e, c);
}

void board_focus_lost(const BoardEdit& e, const BoardEditControls& c) {
  if (e.state.tools.board_tool == "导线") end_board_wire(e, c);
}

void board_double_click(const BoardEdit& e, const BoardEditControls& c, int x, int y) {
  BoardEditorState& b = e.state;
  CircuitDocument& d = e.board;
  call_hook(c.show_page, 0);
  const std::string& tool = b.tools.board_tool;
  if (tool.empty()) {
    const int hit = hit_test_board_part(d.components, b.grid, x, y, 0);
    if (!hit) return;
    // A code of 0 means the double click changes nothing.
    const int code = board_double_click_code(d, b.grid, hit, x, y);
    if (!code) return;
    const int old = d.components[hit].picture;
    d.components[hit].picture = code;
    d.components[hit].state = shape_code_state(code);
    b.tools.selected_board_element = hit;
    call_hook(c.show_element, hit);
    // Only a rheostat made whole gains terminals to connect.
    if (old >= 51 && old <= 58) reconnect_board_part(d, hit);
    call_hook(c.redraw);
  } else if (tool == "删除元件及导线") {
    // The delete press of this double click already removed something, so nothing more is cleared.
    if (b.gesture.board_delete_hit) return;
    // Only wires, junctions, annotations and arrows are cleared and parts stay. A board already
    // bare of them pushes no snapshot.
    if (d.wires.empty() && d.junctions.empty() && d.annotations.empty() && d.arrows.empty()) return;
    d.wires.clear();
    d.junctions.clear();
    d.annotations.clear();
    d.arrows.clear();
    call_hook(c.redraw);
    snapshot_or_clear(e);
  }
}

void board_operation(const BoardEdit& e, const BoardEditControls& c, int operation) {
  CircuitDocument& d = e.board;
  end_board_wire(e, c);
  reset_board_tool(e, c);
  const int selected = e.state.tools.selected_board_element;
  // Operations run from 1 to the size of operation_turns, and each picks its turn at operation -
  // 1. A turn that returns 0 leaves the part untouched.
  if (operation < 1 || operation > static_cast<int>(std::size(operation_turns)) || !d.components.valid(selected))
    return;
  const int code = operation_turns[operation - 1](d.components[selected].picture);
  if (!code) return;
  // The part is detached under its old code and reconnected under the new one.
  detach_board_part(d, selected);
  d.components[selected].picture = code;
  d.components[selected].state = shape_code_state(code);
  reconnect_board_part(d, selected);
  call_hook(c.redraw);
  push_board_snapshot(e);
}

// ---- annotations and arrows -----------------------------------------------------

void open_board_text(const BoardEdit& e, const BoardEditControls& c, int x, int y) {
  BoardEditorState& b = e.state;
  LabAnnotationState& a = b.annotation;
  // The margin and line height are measured on empty text with the annotation font. The box opens
  // as wide as the margin and as high as one line plus 8.
  const AnnotationMeasure empty = measure_annotation_box("", b.target.front, a.font);
  a.annotation_margin = empty.margin;
  a.annotation_line_height = empty.line_height;
  b.annotation_editing = 1;
  a.annotation_box_width = a.annotation_margin;
  a.annotation_box_height = a.annotation_line_height + 8;
  call_hook(c.show_page, 1);
  call_hook(c.open_annotation_box, x, y);
}

void commit_board_text(const BoardEdit& e, const BoardEditControls& c) {
  // No box, whether the hook is unbound or returns none, means there is nothing to commit.
  const std::optional<AnnotationBox> box = c.annotation_box ? c.annotation_box() : std::nullopt;
  if (!box) return;
  call_hook(c.hide_annotation_box);
  // The document escapes nothing: what would break a drawing's annotation
  // record goes from the text and the face, everything else stays as typed.
  std::string text = remove_separator_chars(box->text, TextRecord::board_annotation);
  // Blank text hides the box but stores nothing and pushes no snapshot.
  if (is_blank_annotation(text)) return;
  const BoardEditorState& b = e.state;
  // Stored against the grid origin, so that the text follows the grid.
  e.board.annotations.push_back(annotation_record(b.annotation, *box, b.grid.grid_origin_x, b.grid.grid_origin_y,
                                                  b.tools.board_colour, std::move(text), TextRecord::board_annotation));
  call_hook(c.redraw);
  push_board_snapshot(e);
}

void add_board_arrow(const BoardEdit& e, int x, int y) {
  BoardEditorState& b = e.state;
  BoardGestureState& g = b.gesture;
  ArrowRecord a;
  a.style = b.tools.board_arrow_style;
  a.colour = b.tools.board_colour;
  a.head_length = b.tools.board_arrow_head_length;
  a.shaft_width = b.tools.board_arrow_shaft_width;
  // Stored relative to the grid origin, so that the arrow follows the grid.
  a.x0 = g.board_press_x - b.grid.grid_origin_x;
  a.y0 = g.board_press_y - b.grid.grid_origin_y;
  // The arrow runs from the press point to (x, y); the press and drag points are zeroed
  // afterwards.
  a.dx = x - g.board_press_x;
  a.dy = y - g.board_press_y;
  e.board.arrows.push_back(a);
  g.board_press_x = g.board_press_y = g.board_drag_x = g.board_drag_y = 0;
  push_board_snapshot(e);
}

// ---- undo and clearing ----------------------------------------------------------

void push_board_snapshot(const BoardEdit& e) {
  // A snapshot holds the whole serialised board plus the selected element's index.
  push_snapshot(e.state.undo,
                BoardUndoSnapshot{serialise_circuit_text(e.board, board_document), e.state.tools.selected_board_element});
}

void clear_board_drawing(const BoardEdit& e, const BoardEditControls& c) {
  call_hook(c.empty_selection_boxes);
  call_hook(c.show_page, 0);
  call_hook(c.hide_annotation_box);
  e.state.tools.selected_board_element = 0;
  // The undo history is left as it is; only the drawing, the selection and the gesture state are
  // reset.
  e.board = CircuitDocument{};
  e.state.gesture = BoardGestureState{};
  call_hook(c.redraw);
}

void step_board_back(const BoardEdit& e, const BoardEditControls& c) {
  BoardEditorState& b = e.state;
  clear_board_drawing(e, c);
  // With history [A, B], B is dropped and A is parsed. With one entry or none, the board stays
  // empty.
  const BoardUndoSnapshot* top = step_back(b.undo);
  if (!top) return;
  parse_circuit_text(top->document_text, board_document, e.board);
  const int selected = top->selected_element;
  // A saved selection that no longer names a part becomes 0.
  b.tools.selected_board_element = e.board.components.valid(selected) ? selected : 0;
  call_hook(c.redraw);
  if (b.tools.selected_board_element > 0) call_hook(c.show_element, b.tools.selected_board_element);
}

// ---- display options ------------------------------------------------------------

void read_board_options(BoardDisplayOptions& options) {
  // An option is on exactly when read_setting, given the row's key and default text, returns
  // non-empty text.
  for (const BoardOptionRow& row : board_option_rows)
    options.*row.field = read_setting(row.key, row.default_text).empty() ? 0 : 1;
}

void set_board_option(const BoardEdit& e, const BoardEditControls& c, int option, int on) {
  // Options outside 0 to board_option_count - 1 are ignored.
  if (option < 0 || option >= board_option_count) return;
  const BoardOptionRow& row = board_option_rows[option];
  e.state.options.*row.field = on ? 1 : 0;
  write_setting(row.key, on ? "Z" : "");
  call_hook(c.show_option_ticks);
  call_hook(c.redraw);
}

void restore_board_options(const BoardEdit& e, const BoardEditControls& c) {
  // One SettingsCommand lives across all the writes of the loop below.
  const SettingsCommand one_command;
  for (const BoardOptionRow& row : board_option_rows) {
    // A default of "Z" turns the option on, and an empty default turns it off.
    e.state.options.*row.field = *row.default_text ? 1 : 0;
    write_setting(row.key, row.default_text);
  }
  call_hook(c.show_option_ticks);
  call_hook(c.redraw);
}

void toggle_board_grid_option(const BoardEdit& e, const BoardEditControls& c) {
  // Unlike the rows of board_option_rows, the grid setting is not written to the settings.
  e.state.options.board_grid_shown = e.state.options.board_grid_shown ? 0 : 1;
  call_hook(c.redraw);
}

}  // namespace ohm
