/*
 * Handles the lab canvas's mouse gestures and the edits they make to the circuit document: placing
 * components, drawing and finishing wires, deleting, dragging components, wire ends, wire bends,
 * probes, arrows and annotations, and panning the whole lab. A left press records the press point
 * and chooses a branch by the current tool, setting flags in LabGestureState. Each mouse move runs
 * the first drag branch whose flags are set. The release clears those flags and pushes an undo
 * snapshot when drag_changed says something moved. Wire removals are followed by
 * after_wires_removed, which re-indexes the drag lists, and connection changes go through
 * analyse_lab_circuit.
 */
#include "labedit/lab_editing.h"

#include "base/call_hook.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/catalogue.h"
#include "base/number.h"
#include "base/text.h"
#include "labedit/lab_annotation_page.h"
#include "labedit/lab_arrow_page.h"
#include "labedit/lab_colouring.h"
#include "labedit/lab_operations.h"
#include "labedit/lab_sliders.h"
#include "model/terminal_ids.h"
#include "labview/callout_layout.h"
#include "labview/primitives.h"
#include "labview/wire_curve.h"
#include "params/range_reset.h"
#include "platform/dialogs.h"

namespace ohm {

// Shown when the select radio is taken. The wire and delete hints below are also shown on each
// mouse move while a wire is pending or the delete tool is on.
const char* const select_tool_hint =
    "选择工具用途：用于选择或操作实验区元件、导线，也用于移动元件、导线、注释文字、箭头、整个实验区等。\r\n"
    "快速切换到选择工具：在实验区空白处右击鼠标可切换到选择工具并同时终止放置元件、连导线、删除等状态。";
const char* const wire_tool_hint =
    "连接导线：点击导线工具，在一接线柱上点击，移动鼠标到另一接线柱再次点击完成导线连接。在连线途中单击空白区可生成游离导线。\r\n"
    "取消连接：在连线途中右击鼠标可取消连线，非连线时右击鼠标可切换到选择工具。   导线颜色：连线前先点击右下角彩条可预设导线颜色。";
const char* const delete_tool_hint =
    "删除工具用法：单击某元件、导线、注释文字、箭头，可将其删除。删元件时与之相连的导线也一并删除。双击空白区可删除所有导线、注释文字、箭头。\r\n"
    "取消删除工具：在实验区空白处右击鼠标可切换到选择工具。";

namespace {

// The redraw hook called with argument 0; the helpers below redraw the lab through this.
void redraw(const LabEditControls& c) { call_hook(c.redraw_lab, 0); }

// Hands the lab, the selected component and the panel to reset_unwired_dual_range_meters. It is
// called after each step here that removes, detaches or cancels a wire, since that can leave a
// meter terminal without a wire.
void reset_ranges(LabEditState& s, const LabEditControls& c) {
  reset_unwired_dual_range_meters(s.lab, s.tools.selected_component, c.panel);
}

// When the deletion left the lab empty, the undo history is cleared before the snapshot is pushed,
// so the empty lab's snapshot starts a fresh history.
void push_after_deletion(LabEditState& s, const LabEditControls& c) {
  if (lab_is_empty(s.lab)) call_hook(c.clear_undo_history);
  call_hook(c.push_lab_undo);
}

// Square test with bounds included: |px - x| <= d and |py - y| <= d. The differences are taken in
// long long so that extreme coordinates, such as px = INT_MAX and x = -1, cannot overflow int.
bool within(int px, int py, int x, int y, int d) {
  return std::llabs(static_cast<long long>(px) - x) <= d && std::llabs(static_cast<long long>(py) - y) <= d;
}

// The sum is taken in double and turned back into int through to_int_saturating, so a shift is
// never computed in int arithmetic.
int shifted(int v, long long by) { return to_int_saturating(static_cast<double>(v) + static_cast<double>(by)); }

// nullptr when multimeter_index is not a valid index, for example 0 after the meter was deleted.
// Callers fetch it again after changing the component list instead of keeping the pointer.
ComponentRecord* multimeter(LabEditState& s) {
  CircuitDocument& lab = s.lab;
  return lab.components.valid(lab.multimeter_index) ? &lab.components[lab.multimeter_index] : nullptr;
}

// The two kinds whose terminals carry a range (1 or 2) that decides their rating.
bool is_dual_range(const ComponentRecord& c) { return c.kind == "流表双" || c.kind == "压表双"; }

// The range rule: a range terminal is usable when the meter has no range or
// this one; using it sets the range and its value.
bool range_usable(const ComponentRecord& c, int range) { return range == 0 || c.state == 0 || c.state == range; }
// Range 0 is a terminal both ranges share and changes nothing. Range 1 gives 0.6 for a current
// meter or 3.0 for a voltage meter; any other range gives 3.0 or 15.0. A 流表双 gets only
// current_rating set, and every other kind passed in gets only voltage_rating.
void use_range(ComponentRecord& c, int range) {
  if (range == 0) return;
  c.state = range;
  if (c.kind == "流表双")
    c.current_rating = range == 1 ? 0.6 : 3.0;
  else
    c.voltage_rating = range == 1 ? 3.0 : 15.0;
}

// ---- placing ----------------------------------------------------------------------

struct PlacingRow {
  // Matched against the current tool's name.
  const char* kind;
  // Subtracted from the press point to give the component's origin: a 电源 placed at (300, 200) gets
  // its origin at (190, 183).
  int dx, dy;
  // A kind with a refusal may be placed only while its counter slot is 0, so one at a time.
  const char* refusal;  // nullptr: any number may be placed
};

// The component kinds the tool box can place. A tool name not listed here places nothing.
constexpr PlacingRow placing_rows[] = {
    {"电源", 110, 17, "程序目前只支持一套电源的实验，您可以在设置面板更换电源类型或修改参数。"},
    {"开关", 77, 40, nullptr},
    {"双掷", 103, 40, nullptr},
    {"电灯", 77, 57, nullptr},
    {"温变电灯", 77, 57, "程序目前只支持一个变阻电灯的实验。"},
    {"电铃", 77, 61, nullptr},
    {"电阻", 75, 23, nullptr},
    {"电阻箱", 88, 56, nullptr},
    {"变阻器", 104, 37, nullptr},
    {"电动机", 83, 59, nullptr},
    {"流计单", 74, 90, nullptr},
    {"流表双", 74, 90, nullptr},
    {"压表双", 74, 90, nullptr},
    {"多用表", 70, 126, "程序目前只支持一个多用表的实验。"},
    {"二极管", 50, 79, "程序目前只支持一个二极管的实验。"},
    {"接线柱", 50, 22, nullptr},
    {"电阻测试", 289, 24, nullptr},
    {"电热烧瓶", 60, 315, nullptr},
};

// Any tool name other than the six fixed tools counts as a component kind; place_component then
// checks it against placing_rows.
bool is_placing_tool(std::string_view tool) {
  return tool != select_tool && tool != wire_tool && tool != delete_tool && tool != colouring_tool &&
         tool != annotation_tool && tool != arrow_tool;
}

// Places a component of the current tool's kind at the press. The kind counter numbers each new
// component of its kind (1, 2, ...), except the multimeter's, which stays 1. The new record
// becomes the selected component, the panel is filled for it, and a snapshot is pushed.
void place_component(LabEditState& s, const LabEditControls& c, int x, int y) {
  call_hook(c.show_settings_page, 0);
  const std::string kind = s.tools.current_tool;
  const PlacingRow* row = nullptr;
  // The kinds in placing_rows are distinct, so at most one row matches and the loop needs no
  // break.
  for (const PlacingRow& r : placing_rows)
    if (kind == r.kind) row = &r;
  const int slot = kind_counter_slot(kind);
  if (!row || slot == 0) return;  // not a kind of the box: nothing to place
  CircuitDocument& lab = s.lab;
  // 电源, 温变电灯, 多用表 and 二极管 carry a refusal. A second one shows the hint and switches to the select
  // tool.
  if (row->refusal && lab.kind_counters[slot] != 0) {
    show_hint_then_select_tool(s, c, row->refusal);
    return;
  }
  // The counter is read back below as the new component's number.
  lab.kind_counters[slot] = kind == "多用表" ? 1 : lab.kind_counters[slot] + 1;
  // The flag goes to fill_new_component below, so the new record is filled knowing a 温变电灯 is
  // present.
  if (kind == "温变电灯") lab.temp_lamp_present = 1;
  ComponentRecord record;
  // Manual zeroing is passed only when options are bound; without them it counts as off.
  fill_new_component(kind, lab.components, lab_place, lab.kind_counters[slot], shifted(x, -row->dx),
                     shifted(y, -row->dy), record, s.options && s.options->manual_zeroing, lab.temp_lamp_present);
  lab.components.push_back(std::move(record));
  // Indices are 1-based, so size() after the push is the new record's index.
  s.tools.selected_component = lab.components.size();
  // Kept in step so multimeter() finds the one meter without a search.
  if (kind == "多用表") lab.multimeter_index = lab.components.size();
  redraw(c);
  fill_lab_panel(s, c, lab.components.size());
  call_hook(c.push_lab_undo);
}

// ---- deleting ----------------------------------------------------------------------

void delete_press(LabEditState& s, const LabEditControls& c, int x, int y) {
  // Deletes the first thing hit, in the order arrow, annotation, wire, component. lab_delete_hit
  // records whether this press deleted anything, so that a double-click on empty space can delete
  // everything except components (see delete_all_on_double_click).
  CircuitDocument& lab = s.lab;
  LabGestureState& g = s.gesture;
  call_hook(c.show_settings_page, 0);
  g.lab_delete_hit = 0;
  if (const int r = hit_arrow(lab.arrows, x, y)) {
    lab.arrows.remove(r);
    // The removal shifts later indices, so a stored drag index would point at the wrong arrow.
    g.dragged_arrow = 0;
    g.lab_delete_hit = 1;
    redraw(c);
    push_after_deletion(s, c);
    return;
  }
  if (const int r = hit_annotation(lab.annotations, x, y)) {
    lab.annotations.remove(r);
    g.dragged_annotation = 0;
    g.lab_delete_hit = 1;
    redraw(c);
    push_after_deletion(s, c);
    return;
  }
  // delete_wire_at has already redrawn through the analysis.
  if (delete_wire_at(s, c, x, y)) {
    g.lab_delete_hit = 1;
    push_after_deletion(s, c);
    return;
  }
  // Scanned from index 1 upward, so of overlapping components the one added first is deleted.
  // select_press scans the other way.
  for (int i = 1; i <= lab.components.size(); ++i)
    if (hit_component(lab.components[i], x, y)) {
      delete_component(s, c, i);
      g.lab_delete_hit = 1;
      push_after_deletion(s, c);
      return;
    }
}

// ---- the pending wire ----------------------------------------------------------------

void draw_pending_wire(LabEditState& s, const LabEditControls& c) {
  // Without a drawing target nothing is drawn. The polyline goes into the back buffer, which is
  // then copied to the display and repainted.
  if (!s.target) return;
  // A pen width of 3 is used when no options are bound.
  draw_wire_polyline(s.target->back, s.gesture.pending_wire_points, s.options ? s.options->wire_pen_width : 3,
                     s.tools.current_colour);
  s.target->back.copy_to(s.target->display);
  call_hook(c.repaint_canvas);
}

// The rows that must stay fixed while the component has wires, greyed out
// as soon as one of its terminals is pressed.
void lock_wired_rows(const ComponentRecord& comp, const LabEditControls& c) {
  const std::string_view k = comp.kind;
  // Only 电源, the meters, 电阻 and 二极管 have rows locked; other kinds leave the panel as it is.
  if (k == "电源") {
    set_panel_enabled(c.panel, "类别编辑框", false);
    set_panel_enabled(c.panel, "触点位编辑框", false);
  } else if (k == "流计单" || k == "流表单" || k == "压表单" || k == "电阻" || is_dual_range(comp)) {
    set_panel_enabled(c.panel, "类别编辑框", false);
  } else if (k == "二极管") {
    set_panel_enabled(c.panel, "触点位编辑框", false);
  }
}

// The first component with a terminal under the press decides. A dual-range terminal of the wrong
// range is refused, and a pending wire is cancelled. Otherwise the terminal is taken, either
// ending the pending wire there or starting a new one from it. A press on no terminal is handled
// below.
void wire_press(LabEditState& s, const LabEditControls& c, int x, int y) {
  CircuitDocument& lab = s.lab;
  LabGestureState& g = s.gesture;
  call_hook(c.show_settings_page, 0);
  TerminalHit hit;
  bool taken = false, refused = false;
  for (int i = 1; i <= lab.components.size(); ++i) {
    if (!hit_component_terminal(lab.components[i], x, y, hit)) continue;
    ComponentRecord& comp = lab.components[i];
    if (is_dual_range(comp) && !range_usable(comp, hit.range)) {
      refused = true;
      // Cancelling also resets ranges, since the pending wire's start may have set one.
      if (g.wire_drawing == 1) {
        cancel_pending_wire(s, c);
        reset_ranges(s, c);
      }
    } else {
      // Taking a range terminal fixes the meter's range and rating at the press itself, before any
      // wire exists.
      if (is_dual_range(comp)) use_range(comp, hit.range);
      taken = true;
    }
    // The panel shows the pressed component whether the terminal was taken or refused, and its
    // wired rows are greyed out.
    fill_lab_panel(s, c, i);
    lock_wired_rows(lab.components[i], c);
    break;
  }
  if (taken) {
    if (g.wire_drawing == 1) {
      g.wire_drawing = 0;
      finish_lab_wire(s, c, hit.id, hit.x, hit.y);
    } else {
      // A new wire starts with the terminal's point and the press point. Each mouse move appends a
      // point, and finish_lab_wire thins them.
      g.wire_drawing = 1;
      g.pending_wire_start = hit.id;
      g.pending_wire_points.clear();
      g.pending_wire_points.push_back({hit.x, hit.y});
      g.pending_wire_points.push_back({x, y});
      draw_pending_wire(s, c);
    }
    return;
  }
  // A refused terminal ends the press here, so it can neither end a pending wire nor start a free
  // one.
  if (refused) return;
  // A press within 20 px of either probe tip (a square) cancels any pending wire, shows the
  // multimeter in the panel and switches to the select tool.
  if (const ComponentRecord* m = multimeter(s);
      m && (within(m->probe2_x, m->probe2_y, x, y, 20) || within(m->probe1_x, m->probe1_y, x, y, 20))) {
    if (g.wire_drawing == 1) cancel_pending_wire(s, c);
    fill_lab_panel(s, c, lab.multimeter_index);
    switch_to_select_tool(s, c);
    show_message("程序只允许用表笔去接触导线端头，不支持用导线去连接表笔。", "提示", MessageIcon::none);
    return;
  }
  // A press on empty space while drawing ends the wire. It is dropped when the press lies within
  // 49 px of the start terminal's point on both axes; otherwise it becomes a wire with an empty
  // end_b. For example, started at (100, 100): a press at (140, 130) drops it, and one at (160,
  // 130) keeps it.
  if (g.wire_drawing == 1) {
    g.wire_drawing = 0;
    // Index 1 is the start terminal's point. The empty case falls back to the press point itself,
    // which counts as near, so the wire is dropped.
    const PointRecord first = g.pending_wire_points.empty() ? PointRecord{x, y} : g.pending_wire_points[1];
    if (std::llabs(static_cast<long long>(x) - first.x) < 50 && std::llabs(static_cast<long long>(y) - first.y) < 50) {
      g.pending_wire_points.clear();
      g.pending_wire_start.clear();
      reset_ranges(s, c);
      redraw(c);
    } else {
      finish_lab_wire(s, c, "", x, y);
    }
  }
}

// ---- wire ends and bends ---------------------------------------------------------------

// The end of the selected wire that is being dragged: 2 for end_b, 1 for end_a.
int free_end_of(const WireRecord& w) {
  // Exactly one empty end names that end. Both ends empty gives 2, and both ends attached gives 1.
  if (w.end_b.empty() && !w.end_a.empty()) return 2;
  if (w.end_a.empty() && !w.end_b.empty()) return 1;
  return w.end_b.empty() ? 2 : 1;
}

// The removal shifts wire indices, so after_wires_removed must follow it at once.
void remove_wire(LabEditState& s, int index) {
  s.lab.wires.remove(index);
  after_wires_removed(s);
}

// The select tool's press on wires, returning 1 when an end or bend drag starts. With a wire
// selected, a press within 15 px of its first or last point grabs that end; otherwise a press
// within 10 px of a stored point grabs that bend. Otherwise the selection moves to the first wire
// with a point within 10 px, and the return is 0, so select_press may still go on to the
// components.
int pick_wire_point_at(LabEditState& s, const LabEditControls& c, int x, int y) {
  CircuitDocument& lab = s.lab;
  LabGestureState& g = s.gesture;
  if (lab.wires.valid(g.selected_wire) && !lab.wires[g.selected_wire].points.empty()) {
    WireRecord& w = lab.wires[g.selected_wire];
    const WireEnds ends = wire_end_points(w.points);
    int end = 0;
    // The ends are tested first, so a bend lying near an end cannot be grabbed there.
    if (within(ends.first_x, ends.first_y, x, y, 15))
      end = 1;
    else if (within(ends.last_x, ends.last_y, x, y, 15))
      end = 2;
    if (end != 0) {
      std::string& grabbed = end == 1 ? w.end_a : w.end_b;
      const std::string& other = end == 1 ? w.end_b : w.end_a;
      // Both ends attached: the grabbed end is detached and the circuit analysed again, since a
      // connection is gone.
      if (!grabbed.empty() && !other.empty()) {
        grabbed.clear();
        g.wire_drag_points = w.points;
        g.wire_end_dragging = 1;
        reset_ranges(s, c);
        analyse_lab_circuit(s, c);
        // The analysis may change the wires, and after_wires_removed then clears
        // wire_end_dragging. Returning the flag starts the drag only if it is still set.
        return g.wire_end_dragging;
      }
      // A free end is grabbed for dragging with no analysis, since no connection changes.
      if (grabbed.empty() && !other.empty()) {
        g.wire_drag_points = w.points;
        g.wire_end_dragging = 1;
        return 1;
      }
      // Grabbing the attached end of a wire whose other end is free removes the whole wire.
      if (!grabbed.empty() && other.empty()) {
        remove_wire(s, g.selected_wire);
        g.selected_wire = 0;
        g.wire_end_dragging = 0;
        reset_ranges(s, c);
        redraw(c);
        // The wire is the user's work: without a snapshot it could not be
        // brought back.
        call_hook(c.push_lab_undo);
        return 0;
      }
      // Both ends free: only the selection below.
    } else {
      // The bends are tested only when no end was near, with a tighter 10 px square.
      for (int k = 1; k <= w.points.size(); ++k)
        if (within(w.points[k].x, w.points[k].y, x, y, 10)) {
          g.wire_bend_dragging = k;
          g.wire_drag_points = w.points;
          return 1;
        }
      // The press missed the selected wire, so the search below may select another one.
      g.selected_wire = 0;
    }
  } else {
    g.selected_wire = 0;
  }
  // Selection only: the return is 0, so the same press can still grab a component.
  for (int j = 1; j <= lab.wires.size(); ++j)
    for (const PointRecord& p : lab.wires[j].points)
      if (within(p.x, p.y, x, y, 10)) {
        g.selected_wire = j;
        return 0;
      }
  return 0;
}

// Offset of point i when the moved part goes fully and the far end stays:
// floor(d × num / den) in doubles.
int stretch(int d, long long num, long long den) {
  // A zero denominator gives 0. For example, d = 30, num 1, den 3 gives 10; d = -10, num 1, den 3
  // gives floor(-3.33) = -4.
  if (den == 0) return 0;
  return floor_int(static_cast<double>(d) * static_cast<double>(num) / static_cast<double>(den));
}

// Moves the free end by the full mouse offset and the other points in proportion to their index
// distance from the attached end, which stays put. For example, with 4 points, end 2 free and dx =
// 30, the offsets are 0, 10, 20 and 30.
void drag_wire_end(LabEditState& s, const LabEditControls& c, int x, int y) {
  LabGestureState& g = s.gesture;
  WireRecord& w = s.lab.wires[g.selected_wire];
  // The offsets are taken from the press and applied to the points copied at the press, so each
  // move starts from the same points and nothing accumulates.
  const int dx = x - g.press_x, dy = y - g.press_y;
  // Moving back to the press point clears the flag again, so the release pushes no snapshot.
  g.drag_changed = dx != 0 || dy != 0 ? 1 : 0;
  const List<PointRecord>& copy = g.wire_drag_points;
  const int n = copy.size();
  if (n == 0) return;
  const int end = free_end_of(w);
  List<PointRecord> moved;
  for (int i = 1; i <= n; ++i) {
    int ox = dx, oy = dy;  // a wire of one point moves whole
    if (n > 1) {
      const long long num = end == 2 ? i - 1 : n - i;
      ox = stretch(dx, num, n - 1);
      oy = stretch(dy, num, n - 1);
    }
    moved.push_back({shifted(copy[i].x, ox), shifted(copy[i].y, oy)});
  }
  // The result is thinned and smoothed on every move, while the press copy stays as it was.
  w.points = thin_wire_points(moved);
  redraw(c);
}

// Bend k moves fully. Points before it move in proportion to (i - 1)/(k - 1), and points after it
// in proportion to (n - i)/(n - k - 1), so the first and last points stay put. For example, n = 5,
// k = 3 and dx = 20 give offsets 0, 10, 20, 20 and 0.
void drag_wire_bend(LabEditState& s, const LabEditControls& c, int x, int y) {
  LabGestureState& g = s.gesture;
  WireRecord& w = s.lab.wires[g.selected_wire];
  // Marks that the bend moved, so the release deselects the wire.
  g.wire_bend_moved = 1;
  const int dx = x - g.press_x, dy = y - g.press_y;
  g.drag_changed = dx != 0 || dy != 0 ? 1 : 0;
  const List<PointRecord>& copy = g.wire_drag_points;
  const int n = copy.size();
  // k is clamped to the copied point count.
  const int k = std::min(g.wire_bend_dragging, n);
  if (n == 0) return;
  List<PointRecord> moved;
  for (int i = 1; i <= n; ++i) {
    int ox, oy;
    if (i == k) {
      ox = dx;
      oy = dy;
    } else if (i < k) {
      ox = stretch(dx, i - 1, k - 1);
      oy = stretch(dy, i - 1, k - 1);
    } else {
      // A bend next to the last point leaves the last point where it is.
      ox = stretch(dx, n - i, n - k - 1);
      oy = stretch(dy, n - i, n - k - 1);
    }
    moved.push_back({shifted(copy[i].x, ox), shifted(copy[i].y, oy)});
  }
  w.points = thin_wire_points(moved);
  redraw(c);
}

// Ends a bend drag. The wire stays selected if it never moved, and a snapshot is pushed only if
// the points ended away from the press.
void release_wire_bend(LabEditState& s, const LabEditControls& c) {
  LabGestureState& g = s.gesture;
  g.wire_bend_dragging = 0;
  g.wire_drag_points.clear();
  if (g.wire_bend_moved == 1) {
    g.wire_bend_moved = 0;
    g.selected_wire = 0;
  }
  if (g.drag_changed == 1) {
    g.drag_changed = 0;
    call_hook(c.push_lab_undo);
  }
}

// Every wire with a free end whose ends lie less than 70 px apart in both
// axes goes, a wire without points too. 1 when any went.
int remove_short_dangling_wires(LabEditState& s) {
  List<WireRecord>& wires = s.lab.wires;
  int removed = 0;
  // Scanned from the end, so each removal leaves the unvisited indices unchanged.
  for (int j = wires.size(); j >= 1; --j) {
    const WireRecord& w = wires[j];
    if (!w.end_a.empty() && !w.end_b.empty()) continue;
    // A wire without points is removed whatever its ends.
    const WireEnds e = wire_end_points(w.points);
    if (w.points.empty() || (std::llabs(static_cast<long long>(e.first_x) - e.last_x) < 70 &&
                             std::llabs(static_cast<long long>(e.first_y) - e.last_y) < 70)) {
      wires.remove(j);
      removed = 1;
    }
  }
  if (removed) after_wires_removed(s);
  return removed;
}

// Ends a wire-end drag at the release point. The free end looks for a terminal under the mouse. A
// terminal equal to the wire's attached end, or already wired to it, is refused. A dual-range
// terminal of an unusable range trims bends instead. A taken terminal gets its point added at that
// end. A wire that took no terminal is removed if it was refused or hangs from the multimeter.
void release_wire_end(LabEditState& s, const LabEditControls& c, int x, int y) {
  CircuitDocument& lab = s.lab;
  LabGestureState& g = s.gesture;
  bool target_found = false, trimmed = false;
  if (lab.wires.valid(g.selected_wire)) {
    const int wi = g.selected_wire;
    const int end = free_end_of(lab.wires[wi]);
    // attached is the end opposite the one being dragged.
    const std::string attached = end == 2 ? lab.wires[wi].end_a : lab.wires[wi].end_b;
    bool refused = false, any_terminal = false;
    TerminalHit target;
    int target_component = 0;
    for (int i = 1; i <= lab.components.size(); ++i) {
      TerminalHit hit;
      if (!hit_component_terminal(lab.components[i], x, y, hit)) continue;
      any_terminal = true;
      // refused carries over to later terminals in the scan until a range mismatch below clears
      // it.
      if (hit.id == attached || wire_exists_between(lab.wires, attached, hit.id)) refused = true;
      ComponentRecord& comp = lab.components[i];
      if (is_dual_range(comp) && hit.range != 0) {
        if (range_usable(comp, hit.range)) {
          // A refused terminal of a usable range stops the scan without setting the meter's range.
          if (refused) break;
          use_range(comp, hit.range);
          target = hit;
          target_component = i;
        } else {
          // Bends within 80 px of the point (comp.x + 67 for range 1 or comp.x + 97 otherwise,
          // comp.y + 131) are removed, and no terminal is taken.
          const int cx = shifted(comp.x, hit.range == 1 ? 67 : 97);
          remove_bends_near_point(lab.wires[wi].points, cx, shifted(comp.y, 131), 80);
          refused = false;
          target_component = 0;
        }
      } else if (!refused) {
        target = hit;
        target_component = i;
      }
    }
    if (target_component == 0) {
      // With no terminal taken, the wire is removed if it was refused or its attached end contains
      // 多用表; otherwise it stays with a free end.
      if (refused || gbk_contains(attached, "多用表")) remove_wire(s, wi);
    } else {
      WireRecord& w = lab.wires[wi];
      // The terminal's own point is added at the grabbed end, so the wire ends exactly on it.
      PointRecord anchor{target.x, target.y};
      if (end == 2) {
        w.end_b = target.id;
        w.points.push_back(anchor);
      } else {
        w.end_a = target.id;
        w.points.items.insert(w.points.items.begin(), anchor);
      }
      target_found = true;
      fill_lab_panel(s, c, target_component);
    }
    const ComponentRecord* m = multimeter(s);
    // Only when no terminal lay under the release and the wire survived: an end dropped within 15
    // px of a probe tip loses its points within 30 px of that tip, and a message follows.
    if (!any_terminal && m && lab.wires.valid(wi) && g.selected_wire == wi && !lab.wires[wi].points.empty()) {
      const WireEnds ends = wire_end_points(lab.wires[wi].points);
      const int ex = end == 2 ? ends.last_x : ends.first_x, ey = end == 2 ? ends.last_y : ends.first_y;
      if (within(m->probe1_x, m->probe1_y, ex, ey, 15)) {
        remove_bends_near_point(lab.wires[wi].points, m->probe1_x, m->probe1_y, 30);
        trimmed = true;
      } else if (within(m->probe2_x, m->probe2_y, ex, ey, 15)) {
        remove_bends_near_point(lab.wires[wi].points, m->probe2_x, m->probe2_y, 30);
        trimmed = true;
      }
    }
  }
  // Cleared whatever happened, since indices may have shifted.
  g.wire_end_dragging = 0;
  g.selected_wire = 0;
  g.wire_drag_points.clear();
  // Short dangling wires are swept after each end drag, the released one included.
  if (remove_short_dangling_wires(s)) reset_ranges(s, c);
  // Analysis only when a connection was made; otherwise a plain redraw.
  if (target_found)
    analyse_lab_circuit(s, c);
  else
    redraw(c);
  if (g.drag_changed == 1) {
    g.drag_changed = 0;
    call_hook(c.push_lab_undo);
  }
  // The message comes last, after the redraw and the snapshot.
  if (trimmed) show_message("程序只支持用表笔去接触导线端头，不支持用导线去连接表笔。", "提示：", MessageIcon::none);
}

// ---- probes -------------------------------------------------------------------------------

void set_tip(ComponentRecord& m, int probe, int x, int y) {
  (probe == 1 ? m.probe1_x : m.probe2_x) = x;
  (probe == 1 ? m.probe1_y : m.probe2_y) = y;
}

// A press after a probe was armed places that probe. Pressing the armed probe again does nothing.
// Pressing the other probe joins the two with a wire. Otherwise the armed probe's wires are
// detached, and it then attaches to a terminal, else to a free wire end within 20 px, else rests
// at the press point.
void place_probe(LabEditState& s, const LabEditControls& c, int x, int y) {
  CircuitDocument& lab = s.lab;
  LabGestureState& g = s.gesture;
  g.lab_select_pressed = 0;
  if (!multimeter(s)) {
    g.dragged_probe = 0;
    return;
  }
  // armed is 1 or 2, and other is the opposite probe.
  const int armed = g.dragged_probe, other = armed == 1 ? 2 : 1;
  const std::string A = armed == 1 ? probe1_terminal : probe2_terminal;
  const std::string B = armed == 1 ? probe2_terminal : probe1_terminal;
  {
    const ComponentRecord& m = *multimeter(s);
    const int bx = other == 1 ? m.probe1_x : m.probe2_x, by = other == 1 ? m.probe1_y : m.probe2_y;
    // The other tip within 6 px counts as hitting it before hit_multimeter_probe is asked.
    const int target_probe = within(bx, by, x, y, 6) ? other : hit_multimeter_probe(m, x, y);
    if (target_probe == armed) return;
    // When both tips coincide, wires on A that do not already run to B are moved over to B before
    // A is detached, so B keeps A's connections.
    const bool coincide = m.probe1_x == m.probe2_x && m.probe1_y == m.probe2_y;
    if (coincide)
      for (WireRecord& w : lab.wires) {
        if (w.end_a == A && w.end_b != B)
          w.end_a = B;
        else if (w.end_b == A && w.end_a != B)
          w.end_b = B;
      }
    bool detached = false;
    const int before = lab.wires.size();
    // Scanned from the end. Wires on A without points (probe links) go, and other wires just lose
    // their A end.
    for (int j = lab.wires.size(); j >= 1; --j) {
      WireRecord& w = lab.wires[j];
      if (w.end_a != A && w.end_b != A) continue;
      detached = true;
      if (w.points.empty())
        lab.wires.remove(j);
      else
        (w.end_a == A ? w.end_a : w.end_b).clear();
    }
    if (lab.wires.size() != before) after_wires_removed(s);
    reset_ranges(s, c);
    // The armed tip moves onto the other tip, and a link wire without points joins the probe
    // terminals.
    if (target_probe == other) {
      ComponentRecord& mm = *multimeter(s);
      set_tip(mm, armed, other == 1 ? mm.probe1_x : mm.probe2_x, other == 1 ? mm.probe1_y : mm.probe2_y);
      lab.wires.push_back(WireRecord{0, {}, 0, probe1_terminal, probe2_terminal});
      g.dragged_probe = 0;
      analyse_lab_circuit(s, c);
      call_hook(c.push_lab_undo);
      return;
    }
    bool touched = detached;
    bool terminal_hit = false;
    for (int i = 1; i <= lab.components.size(); ++i) {
      TerminalHit hit;
      if (!hit_component_terminal(lab.components[i], x, y, hit)) continue;
      terminal_hit = true;
      ComponentRecord& comp = lab.components[i];
      // A refused dual-range terminal leaves the tip 30 px above it, unattached, and ends the
      // scan.
      if (is_dual_range(comp) && !range_usable(comp, hit.range)) {
        set_tip(*multimeter(s), armed, hit.x, shifted(hit.y, -30));
        break;
      }
      if (is_dual_range(comp)) use_range(comp, hit.range);
      fill_lab_panel(s, c, i);
      if (comp.kind == "电源") set_panel_enabled(c.panel, "触点位编辑框", false);
      set_tip(*multimeter(s), armed, hit.x, hit.y);
      // A link without points from the probe to the terminal.
      lab.wires.push_back(WireRecord{0, {}, 0, A, hit.id});
      touched = true;
      break;
    }
    if (!terminal_hit) {
      bool taken = false;
      for (WireRecord& w : lab.wires) {
        // Only wires with points and a free end are candidates; the first within 20 px of a free
        // end takes the probe.
        if (w.points.empty() || (!w.end_a.empty() && !w.end_b.empty())) continue;
        const WireEnds e = wire_end_points(w.points);
        if (w.end_a.empty() && within(e.first_x, e.first_y, x, y, 20)) {
          set_tip(*multimeter(s), armed, e.first_x, e.first_y);
          w.end_a = A;
          taken = true;
        } else if (w.end_b.empty() && within(e.last_x, e.last_y, x, y, 20)) {
          set_tip(*multimeter(s), armed, e.last_x, e.last_y);
          w.end_b = A;
          taken = true;
        }
        if (taken) break;
      }
      if (!taken) set_tip(*multimeter(s), armed, x, y);
      touched = touched || taken;
    }
    g.dragged_probe = 0;
    // Anything attached or detached brings an analysis, and a bare move only redraws. A snapshot
    // is pushed in either case.
    if (touched || terminal_hit)
      analyse_lab_circuit(s, c);
    else
      redraw(c);
    call_hook(c.push_lab_undo);
  }
}

// ---- select, move, pan -------------------------------------------------------------------

void select_press(LabEditState& s, const LabEditControls& c, int x, int y) {
  // The select tool's press, in the order arrow, annotation, armed probe, probe hit, wire point,
  // then components from the top; the first hit owns the gesture. The press copies all four lists
  // first, so that pan can place everything relative to where it was at the press.
  CircuitDocument& lab = s.lab;
  LabGestureState& g = s.gesture;
  call_hook(c.show_settings_page, 0);
  g.lab_select_pressed = 1;
  g.press_snapshot_components = lab.components;
  g.press_snapshot_wires = lab.wires;
  g.press_snapshot_annotations = lab.annotations;
  g.press_snapshot_arrows = lab.arrows;
  g.drag_wires_a.clear();
  g.drag_wires_b.clear();
  g.drag_probe_wires.clear();
  // A press ends a slider or clip drag whose release never came.
  g.slider_dragging = g.left_clip_dragging = g.right_clip_dragging = 0;

  // The offset keeps the grab point under the mouse while dragging.
  g.dragged_arrow = hit_arrow(lab.arrows, x, y);
  if (g.dragged_arrow >= 1) {
    g.drag_offset_x = x - lab.arrows[g.dragged_arrow].x0;
    g.drag_offset_y = y - lab.arrows[g.dragged_arrow].y0;
    return;
  }
  g.dragged_annotation = hit_annotation(lab.annotations, x, y);
  if (g.dragged_annotation >= 1) {
    g.drag_offset_x = x - lab.annotations[g.dragged_annotation].left;
    g.drag_offset_y = y - lab.annotations[g.dragged_annotation].top;
    return;
  }
  // A probe armed by an earlier press is placed by this one.
  if (g.dragged_probe != 0) {
    place_probe(s, c, x, y);
    return;
  }
  if (const ComponentRecord* m = multimeter(s)) {
    // Hitting a probe arms it. The press ends here with no pan, wire or component drag until a
    // later press places it.
    g.dragged_probe = hit_multimeter_probe(*m, x, y);
    if (g.dragged_probe != 0) {
      g.lab_select_pressed = 0;
      g.selected_wire = 0;
      g.wire_end_dragging = 0;
      g.component_dragging = 0;
      fill_lab_panel(s, c, lab.multimeter_index);
      return;
    }
  }
  if (pick_wire_point_at(s, c, x, y)) return;
  int pressed = 0;
  // Scanned from the highest index down, so of overlapping components the one added last is
  // pressed.
  for (int i = lab.components.size(); i >= 1; --i)
    if (hit_component(lab.components[i], x, y)) {
      pressed = i;
      break;
    }
  if (pressed == 0) return;
  // Sliders and clips on the component take the press instead of a component drag.
  if (s.hooks && press_slider_or_clip(s, *s.hooks, pressed, x, y)) return;
  fill_lab_panel(s, c, pressed);
  g.component_dragging = 1;
  // Asks the first move of the drag to deal with probe wires once.
  g.probe_wires_dirty = 1;
  const ComponentRecord& comp = lab.components[pressed];
  g.drag_offset_x = x - comp.x;
  g.drag_offset_y = y - comp.y;
  // The multimeter's own wires are handled in drag_component instead.
  if (comp.name != multimeter_name)
    wires_of_component(lab.wires, comp.name, g.drag_wires_a, g.drag_wires_b, g.drag_probe_wires);
}

// Moves the selected component so the press offset is kept. For another component, the first move
// lifts probes linked to it by wires without points and removes those links. For the multimeter,
// the tips follow its body at fixed offsets, and on the first move its probe wires are removed or
// freed. Attached wires then stretch by the offset from the press.
void drag_component(LabEditState& s, const LabEditControls& c, int x, int y) {
  CircuitDocument& lab = s.lab;
  LabGestureState& g = s.gesture;
  const int i = s.tools.selected_component;
  const int dx = x - g.press_x, dy = y - g.press_y;
  g.drag_changed = dx != 0 || dy != 0 ? 1 : 0;
  ComponentRecord& comp = lab.components[i];
  comp.x = x - g.drag_offset_x;
  comp.y = y - g.drag_offset_y;
  const std::string name = comp.name;
  bool analyse = false;
  if (name != multimeter_name) {
    if (g.probe_wires_dirty == 1 && multimeter(s)) {
      int f1 = 0, f2 = 0;
      for (int j = 1; j <= lab.wires.size(); ++j) {
        const WireRecord& w = lab.wires[j];
        if (!w.points.empty()) continue;
        if ((component_base_name(w.end_a) == name && is_probe_terminal(w.end_b)) ||
            (component_base_name(w.end_b) == name && is_probe_terminal(w.end_a)))
          lift_probes_of_wire(s, j, f1, f2);
      }
      if (f1 || f2) {
        remove_lifted_probe_wires(s, f1, f2);
        analyse = true;
      }
    }
  } else {
    // The tips sit at fixed offsets from the meter's origin: (x - 1, y + 348) and (x + 77, y +
    // 348).
    comp.probe1_x = shifted(comp.x, -1);
    comp.probe1_y = shifted(comp.y, 348);
    comp.probe2_x = shifted(comp.x, 77);
    comp.probe2_y = shifted(comp.y, 348);
    if (g.probe_wires_dirty == 1) {
      const int before = lab.wires.size();
      for (int j = lab.wires.size(); j >= 1; --j) {
        WireRecord& w = lab.wires[j];
        std::string* end = is_probe_terminal(w.end_a) ? &w.end_a : is_probe_terminal(w.end_b) ? &w.end_b : nullptr;
        if (!end) continue;
        analyse = true;
        if (w.points.empty())
          lab.wires.remove(j);
        else
          end->clear();
      }
      if (lab.wires.size() != before) after_wires_removed(s);
      if (analyse) reset_ranges(s, c);
    }
  }
  // Cleared, so later moves of the same drag skip the probe handling.
  g.probe_wires_dirty = 0;
  // Wire offsets are taken from the press point, while the component follows the mouse less the
  // offset.
  shift_attached_wires(s, dx, dy);
  if (analyse)
    analyse_lab_circuit(s, c);
  else
    redraw(c);
}

// Places each arrow, annotation, component (with the meter's tips) and wire at its press position
// plus the mouse offset, using the snapshots from select_press, so repeated moves do not
// accumulate. Only indices present both now and in the snapshot are moved.
void pan(LabEditState& s, const LabEditControls& c, int x, int y) {
  CircuitDocument& lab = s.lab;
  LabGestureState& g = s.gesture;
  const int dx = x - g.press_x, dy = y - g.press_y;
  g.drag_changed = dx != 0 || dy != 0 ? 1 : 0;
  for (int i = 1; i <= std::min(lab.arrows.size(), g.press_snapshot_arrows.size()); ++i) {
    lab.arrows[i].x0 = shifted(g.press_snapshot_arrows[i].x0, dx);
    lab.arrows[i].y0 = shifted(g.press_snapshot_arrows[i].y0, dy);
  }
  for (int i = 1; i <= std::min(lab.annotations.size(), g.press_snapshot_annotations.size()); ++i) {
    lab.annotations[i].left = shifted(g.press_snapshot_annotations[i].left, dx);
    lab.annotations[i].top = shifted(g.press_snapshot_annotations[i].top, dy);
  }
  for (int i = 1; i <= std::min(lab.components.size(), g.press_snapshot_components.size()); ++i) {
    const ComponentRecord& was = g.press_snapshot_components[i];
    ComponentRecord& now = lab.components[i];
    now.x = shifted(was.x, dx);
    now.y = shifted(was.y, dy);
    if (i == lab.multimeter_index) {
      now.probe1_x = shifted(was.probe1_x, dx);
      now.probe1_y = shifted(was.probe1_y, dy);
      now.probe2_x = shifted(was.probe2_x, dx);
      now.probe2_y = shifted(was.probe2_y, dy);
    }
  }
  for (int i = 1; i <= std::min(lab.wires.size(), g.press_snapshot_wires.size()); ++i) {
    List<PointRecord> moved;
    for (const PointRecord& p : g.press_snapshot_wires[i].points) moved.push_back({shifted(p.x, dx), shifted(p.y, dy)});
    lab.wires[i].points = std::move(moved);
  }
  redraw(c);
}

// Panning is the fallback: a select-tool press that started no other drag or selection.
bool pans(const LabEditState& s) {
  const LabGestureState& g = s.gesture;
  return g.lab_select_pressed == 1 && s.tools.current_tool == select_tool && g.selected_wire == 0 &&
         g.dragged_probe == 0 && g.dragged_arrow == 0 && g.dragged_annotation == 0 && g.component_dragging == 0 &&
         g.slider_dragging == 0 && g.left_clip_dragging == 0 && g.right_clip_dragging == 0 &&
         g.wire_end_dragging == 0 && g.wire_bend_dragging == 0;
}

}  // namespace

int pick_wire_point(LabEditState& s, const LabEditControls& c, int x, int y) { return pick_wire_point_at(s, c, x, y); }

// ---- the panel ----------------------------------------------------------------------------

void fill_lab_panel(LabEditState& s, const LabEditControls& c, int index) {
  SettingsPanelTarget target;
  target.lab = &s.lab;
  target.selected_component = &s.tools.selected_component;
  target.panel = c.panel;
  // Fills the panel for the component at index, handing it the lab, the selection and the panel as
  // the target.
  fill_settings_panel(target, 1, index);
}

// ---- tools ----------------------------------------------------------------------------------

void show_hint_then_select_tool(LabEditState& s, const LabEditControls& c, const std::string& message) {
  // An information message, then the select tool.
  show_message(message, "提示：", MessageIcon::information);
  switch_to_select_tool(s, c);
}

void on_lab_select_radio(LabEditState& s, const LabEditControls& c) {
  take_radio_tool(s, c, select_tool, ToolRadio::select, LabPointer::hand, LabPointer::paint_brush, select_tool_hint);
  // The select radio also gives the canvas the keyboard focus.
  call_hook(c.focus_canvas);
}

void on_lab_wire_radio(LabEditState& s, const LabEditControls& c) {
  take_radio_tool(s, c, wire_tool, ToolRadio::wire, LabPointer::cross, LabPointer::cross, wire_tool_hint);
}

// Clicking the wire label acts as the wire radio. It ends annotation editing through the flag
// alone and releases any box button first.
void on_lab_wire_label_click(LabEditState& s, const LabEditControls& c) {
  call_hook(c.set_tool_radio, ToolRadio::wire);
  s.gesture.annotation_editing = 0;
  call_hook(c.press_box_button, 0);
  on_lab_wire_radio(s, c);
}

void on_lab_delete_radio(LabEditState& s, const LabEditControls& c) {
  take_radio_tool(s, c, delete_tool, ToolRadio::erase, LabPointer::eraser, LabPointer::paint_brush, delete_tool_hint);
}

void on_lab_box_button_clicked(LabEditState& s, const LabEditControls& c, int tag) {
  // Box buttons are numbered from the box's visible offset; a tag beyond the kinds list is
  // ignored.
  const int entry = tag + s.box.offset;
  if (!s.box.kinds.valid(entry)) return;
  const std::string kind = s.box.kinds[entry];
  s.tools.current_tool = kind;
  end_annotation_editing(s, c);
  call_hook(c.set_tool_radio, ToolRadio::none);
  call_hook(c.press_box_button, tag);
  // Settings page 1 belongs to the annotation tool, 2 to the arrow tool, and 0 to component kinds.
  if (kind == annotation_tool) {
    call_hook(c.show_settings_page, 1);
    call_hook(c.set_canvas_pointer, LabPointer::ibeam);
    call_hook(c.set_page_bars_pointer, 1, LabPointer::ibeam);
  } else if (kind == arrow_tool) {
    call_hook(c.show_settings_page, 2);
    call_hook(c.set_canvas_pointer, LabPointer::cross);
    call_hook(c.set_page_bars_pointer, 2, LabPointer::cross);
    // The previews are redrawn in the current settings and colour.
    draw_arrow_previews(s, c);
  } else {
    call_hook(c.set_canvas_pointer, LabPointer::cross);
    call_hook(c.show_settings_page, 0);
    call_hook(c.set_component_bars_pointer, LabPointer::paint_brush);
    call_hook(c.show_hint, s.hint.default_hint_text);
  }
}

void draw_arrow_previews(LabEditState& s, const LabEditControls& c) {
  // Default options stand in when none are bound.
  const MainOptions defaults;
  const MainOptions& o = s.options ? *s.options : defaults;
  if (s.arrow_preview_small)
    draw_arrow(*s.arrow_preview_small, o.lab_arrow_style, s.tools.current_colour, o.lab_arrow_head_length,
               o.lab_arrow_shaft_width, 0, 16, 48, 0);
  if (s.arrow_preview_large)
    draw_arrow(*s.arrow_preview_large, o.lab_arrow_style, s.tools.current_colour, o.lab_arrow_head_length,
               o.lab_arrow_shaft_width, 0, 16, 90, 0);
  call_hook(c.repaint_arrow_previews);
}

// ---- the canvas's events ----------------------------------------------------------------------

void on_lab_canvas_left_press(LabEditState& s, const LabEditControls& c, int x, int y) {
  // Each left press ends annotation editing and records the press point for the drags. It also
  // clears lab_select_pressed, which only select_press sets again.
  end_annotation_editing(s, c);
  s.gesture.press_x = x;
  s.gesture.press_y = y;
  s.gesture.lab_select_pressed = 0;
  const std::string tool = s.tools.current_tool;
  // The placing test comes first, since it matches every name other than the fixed tools.
  if (is_placing_tool(tool))
    place_component(s, c, x, y);
  else if (tool == wire_tool)
    wire_press(s, c, x, y);
  else if (tool == delete_tool)
    delete_press(s, c, x, y);
  else if (tool == select_tool)
    select_press(s, c, x, y);
  else if (tool == colouring_tool) {
    // Without bound hooks the brush does nothing.
    if (s.hooks) colour_lab_press(s, c, *s.hooks, x, y);
  } else if (tool == annotation_tool) {
    if (s.annotation_page) open_lab_annotation(s, c, *s.annotation_page, x, y);
  } else if (tool == arrow_tool)
    press_lab_arrow_tool(s, c);
}

void on_lab_canvas_mouse_move(LabEditState& s, const LabEditControls& c, int x, int y) {
  CircuitDocument& lab = s.lab;
  LabGestureState& g = s.gesture;
  InstrumentState& ins = s.instruments;
  g.mouse_x = x;
  g.mouse_y = y;
  // A move over the canvas clears the hover mark on an open dial's screw and refreshes that dial.
  if (ins.dial1_open && ins.dial1_screw_hover) {
    ins.dial1_screw_hover = 0;
    call_hook(c.refresh_dial_window, 1);
  }
  if (ins.dial2_open && ins.dial2_screw_hover) {
    ins.dial2_screw_hover = 0;
    call_hook(c.refresh_dial_window, 2);
  }
  // The hint follows a fixed priority: pending wire, delete tool, empty lab, then the circuit hint
  // filtered by what is hidden.
  if (g.wire_drawing == 1)
    call_hook(c.show_hint, std::string(wire_tool_hint));
  else if (s.tools.current_tool == delete_tool)
    call_hook(c.show_hint, std::string(delete_tool_hint));
  else if (lab.wires.empty())
    call_hook(c.show_hint, s.hint.default_hint_text);
  else if (!s.hint.hint_text.empty())
    call_hook(c.show_hint, filter_circuit_hint(s.hint.circuit_hints_hidden, s.hint.hint_text));

  // The drag branches, first that applies.
  if (s.hooks && move_slider_or_clip(s, c, *s.hooks, x)) {
  } else if (g.wire_drawing == 1) {
    // Each move appends a point; finish_lab_wire thins them.
    g.pending_wire_points.push_back({x, y});
    draw_pending_wire(s, c);
  } else if (g.dragged_arrow >= 1 && lab.arrows.valid(g.dragged_arrow)) {
    lab.arrows[g.dragged_arrow].x0 = x - g.drag_offset_x;
    lab.arrows[g.dragged_arrow].y0 = y - g.drag_offset_y;
    // Compared with the press point, so moving back clears the flag.
    g.drag_changed = x != g.press_x || y != g.press_y ? 1 : 0;
    redraw(c);
  } else if (g.dragged_annotation >= 1 && lab.annotations.valid(g.dragged_annotation)) {
    lab.annotations[g.dragged_annotation].left = x - g.drag_offset_x;
    lab.annotations[g.dragged_annotation].top = y - g.drag_offset_y;
    g.drag_changed = x != g.press_x || y != g.press_y ? 1 : 0;
    redraw(c);
  } else if (g.component_dragging == 1) {
    // The selected component may have been deleted meanwhile; the drag then simply stops.
    if (lab.components.valid(s.tools.selected_component))
      drag_component(s, c, x, y);
    else
      g.component_dragging = 0;
  } else if (g.lab_select_pressed == 1 && g.wire_end_dragging == 1 && lab.wires.valid(g.selected_wire)) {
    drag_wire_end(s, c, x, y);
  } else if (g.lab_select_pressed == 1 && g.wire_bend_dragging > 0 && lab.wires.valid(g.selected_wire)) {
    drag_wire_bend(s, c, x, y);
  } else if (s.arrow_settings &&
             move_lab_arrow_tool(s, c, *s.arrow_settings, x, y, s.canvas_width, s.canvas_height)) {
  } else if (pans(s)) {
    // Pan is the last resort, used only when pans() finds no other gesture held.
    pan(s, c, x, y);
  }
}

void on_lab_canvas_left_release(LabEditState& s, const LabEditControls& c, int x, int y) {
  LabGestureState& g = s.gesture;
  // The press flags are cleared first; release_lab_arrow_tool expects lab_select_pressed already
  // cleared.
  g.lab_select_pressed = 0;
  g.probe_wires_dirty = 0;
  g.slider_dragging = 0;
  g.left_clip_dragging = 0;
  g.right_clip_dragging = 0;
  if (s.arrow_settings) release_lab_arrow_tool(s, c, *s.arrow_settings, x, y);
  // An arrow or annotation drag pushes a snapshot only if it ended away from the press.
  if (g.dragged_arrow >= 1 || g.dragged_annotation >= 1) {
    g.dragged_arrow = 0;
    g.dragged_annotation = 0;
    if (g.drag_changed == 1) {
      g.drag_changed = 0;
      call_hook(c.push_lab_undo);
    }
  }
  // At most one of the branches below runs, each finishing the drag that was held.
  if (g.component_dragging == 1) {
    g.component_dragging = 0;
    g.drag_wires_a.clear();
    g.drag_wires_b.clear();
    g.drag_probe_wires.clear();
    if (g.drag_changed == 1) {
      g.drag_changed = 0;
      call_hook(c.push_lab_undo);
    }
  } else if (g.wire_bend_dragging > 0) {
    release_wire_bend(s, c);
  } else if (g.wire_end_dragging == 1) {
    release_wire_end(s, c, x, y);
  } else if (g.drag_changed == 1) {
    g.drag_changed = 0;
    call_hook(c.push_lab_undo);
  }
}

// Does at most one thing: cancels a pending wire, ends annotation editing, or switches to the
// select tool. lab_right_press_consumed marks that the press was used, for the right release.
void on_lab_right_press(LabEditState& s, const LabEditControls& c) {
  LabGestureState& g = s.gesture;
  const std::string& tool = s.tools.current_tool;
  // A right press always drops the wire selection.
  if (g.selected_wire > 0) g.selected_wire = 0;
  if (g.wire_drawing == 1 && tool == wire_tool) {
    g.lab_right_press_consumed = 1;
    g.wire_drawing = 0;
    g.pending_wire_start.clear();
    g.pending_wire_points.clear();
    reset_ranges(s, c);
    redraw(c);
  } else if (g.annotation_editing == 1 && tool == annotation_tool) {
    g.lab_right_press_consumed = 1;
    end_annotation_editing(s, c);
  } else if (tool != select_tool) {
    g.lab_right_press_consumed = 1;
    switch_to_select_tool(s, c);
  }
}

void on_lab_right_release(LabEditState& s, const LabEditControls& c, int x, int y) {
  // Without hooks the release only clears the consumed flag.
  if (s.hooks)
    on_lab_right_release(s, c, *s.hooks, x, y);
  else
    s.gesture.lab_right_press_consumed = 0;
}

void on_lab_canvas_double_click(LabEditState& s, const LabEditControls& c, int x, int y) {
  // Empty hooks are never called, so every hit test misses.
  static const LabEditHooks none;
  on_lab_canvas_double_click(s, c, s.hooks ? *s.hooks : none, x, y);
}

// When the select radio cannot be queried, it counts as selected.
bool select_conditions_hold(const LabEditState& s, const LabEditControls& c) {
  return s.tools.current_tool == select_tool && s.gesture.wire_drawing == 0 &&
         (!c.select_radio_selected || c.select_radio_selected());
}

// Deletes everything but components only if the press before this double-click deleted nothing and
// there is a wire, annotation or arrow to delete.
void delete_all_on_double_click(LabEditState& s, const LabEditControls& c) {
  const CircuitDocument& lab = s.lab;
  if (s.tools.current_tool == delete_tool && s.gesture.lab_delete_hit == 0 &&
      !(lab.wires.empty() && lab.annotations.empty() && lab.arrows.empty()))
    delete_all_but_components(s, c);
}

// ---- deleting ---------------------------------------------------------------------------------

int delete_wire_at(LabEditState& s, const LabEditControls& c, int x, int y) {
  // Deletes the first wire, in list order, with a stored point within 10 px of the press, then
  // analyses; 1 when one went.
  List<WireRecord>& wires = s.lab.wires;
  for (int j = 1; j <= wires.size(); ++j)
    for (const PointRecord& p : wires[j].points)
      if (within(p.x, p.y, x, y, 10)) {
        remove_wire(s, j);
        reset_ranges(s, c);
        analyse_lab_circuit(s, c);
        return 1;
      }
  return 0;
}

// Removes component i together with each wire whose end belongs to it, and closes its close-up
// windows. multimeter_index and selected_component are moved down when they lie above i, since the
// removal shifts later indices.
void delete_component(LabEditState& s, const LabEditControls& c, int i) {
  CircuitDocument& lab = s.lab;
  InstrumentState& ins = s.instruments;
  LabGestureState& g = s.gesture;
  if (!lab.components.valid(i)) return;
  const std::string name = lab.components[i].name;
  const std::string kind = lab.components[i].kind;

  const int before = lab.wires.size();
  // Wire ends name terminals; component_base_name turns them into the owning component's name for
  // the comparison.
  std::erase_if(lab.wires.items, [&](const WireRecord& w) {
    return component_base_name(w.end_a) == name || component_base_name(w.end_b) == name;
  });
  if (lab.wires.size() != before) after_wires_removed(s);
  // A wire still pending from the component (the tool changed by a click
  // without a move over the tool box) has nowhere to start.
  if (g.wire_drawing == 1 && component_base_name(g.pending_wire_start) == name) {
    g.wire_drawing = 0;
    g.pending_wire_start.clear();
    g.pending_wire_points.clear();
  }

  if (ins.dial1_meter_name == name && ins.dial1_open == 1) {
    ins.dial1_meter_name.clear();
    ins.dial1_open = 0;
    call_hook(c.close_dial_window, 1);
  }
  if (ins.dial2_meter_name == name && ins.dial2_open == 1) {
    ins.dial2_meter_name.clear();
    ins.dial2_open = 0;
    call_hook(c.close_dial_window, 2);
  }
  if (ins.resistance_box_name == name && ins.resistance_box_window_open == 1) {
    ins.resistance_box_name.clear();
    ins.resistance_box_window_open = 0;
    call_hook(c.close_resistance_box_window);
  }
  if (i == lab.multimeter_index) {
    lab.multimeter_index = 0;
    g.dragged_probe = 0;
    // The counter is reset so that another multimeter may be placed.
    lab.kind_counters[kind_counter_slot("多用表")] = 0;
    if (ins.multimeter_window_open == 1) {
      ins.multimeter_window_open = 0;
      call_hook(c.close_multimeter_window);
    }
  } else if (i < lab.multimeter_index) {
    --lab.multimeter_index;
  }
  if (i == s.tools.selected_component) {
    s.tools.selected_component = 0;
    g.component_dragging = 0;
    blank_component_page(c.panel, true);
  } else if (i < s.tools.selected_component) {
    --s.tools.selected_component;
  }
  // Kinds limited to one have their counter reset so another may be placed; other kinds keep
  // counting up.
  if (kind == "电源" || kind == "二极管") lab.kind_counters[kind_counter_slot(kind)] = 0;
  if (kind == "温变电灯") {
    lab.temp_lamp_present = 0;
    lab.kind_counters[kind_counter_slot(kind)] = 0;
  }
  lab.components.remove(i);
  // An empty lab is cleared and the tools reset; with only annotations or arrows left, a redraw
  // suffices.
  if (lab.components.empty()) {
    if (lab.annotations.empty() && lab.arrows.empty()) {
      clear_lab(s, c);
      reset_tools(s, c);
    } else {
      redraw(c);
    }
  } else {
    reset_ranges(s, c);
    analyse_lab_circuit(s, c);
  }
}

// Removes all wires, annotations and arrows, keeping the components. The analysis follows, then
// the undo history is cleared if the lab is empty, then a snapshot is pushed.
void delete_all_but_components(LabEditState& s, const LabEditControls& c) {
  CircuitDocument& lab = s.lab;
  lab.wires.clear();
  lab.annotations.clear();
  lab.arrows.clear();
  s.gesture.dragged_arrow = 0;
  s.gesture.dragged_annotation = 0;
  after_wires_removed(s);
  reset_ranges(s, c);
  analyse_lab_circuit(s, c);
  if (lab_is_empty(lab)) call_hook(c.clear_undo_history);
  call_hook(c.push_lab_undo);
}

// ---- wires ------------------------------------------------------------------------------------

int wire_exists_between(const List<WireRecord>& wires, std::string_view a, std::string_view b) {
  for (const WireRecord& w : wires)
    if ((w.end_a == a && w.end_b == b) || (w.end_a == b && w.end_b == a)) return 1;
  return 0;
}

// Keeps the first and last points. An inner point stays only if it lies more than 40 px (squared
// distance over 1600) from the last kept point. For example, from (0, 0), a point at (30, 30) has
// 1800 and stays, while one at (20, 30) has 1300 and goes. The kept points are then smoothed.
List<PointRecord> thin_wire_points(const List<PointRecord>& points) {
  List<PointRecord> kept;
  for (int k = 1; k <= points.size(); ++k) {
    const PointRecord& p = points[k];
    if (k == 1 || k == points.size()) {
      kept.push_back(p);
      continue;
    }
    const double ex = static_cast<double>(p.x) - kept.back().x, ey = static_cast<double>(p.y) - kept.back().y;
    if (ex * ex + ey * ey > 1600) kept.push_back(p);
  }
  List<PointRecord> smooth = kept;
  // smooth starts as a copy of kept and receives the smoothed points.
  smooth_wire_points(kept, 5.0, smooth);
  return smooth;
}

// A wire back to its own start, or one that duplicates an existing wire, cancels the pending wire
// instead. An empty end makes a wire with a free end_b.
void finish_lab_wire(LabEditState& s, const LabEditControls& c, const std::string& end, int x, int y) {
  LabGestureState& g = s.gesture;
  if (end == g.pending_wire_start || wire_exists_between(s.lab.wires, g.pending_wire_start, end)) {
    cancel_pending_wire(s, c);
    return;
  }
  // The finishing point is appended before thinning, so the wire ends exactly there.
  g.pending_wire_points.push_back({x, y});
  WireRecord w;
  w.points = thin_wire_points(g.pending_wire_points);
  w.colour = s.tools.current_colour;
  w.end_a = g.pending_wire_start;
  w.end_b = end;
  s.lab.wires.push_back(std::move(w));
  g.pending_wire_points.clear();
  g.pending_wire_start.clear();
  // Analysis comes before the snapshot, so the snapshot holds the analysed state.
  analyse_lab_circuit(s, c);
  call_hook(c.push_lab_undo);
}

void cancel_pending_wire(LabEditState& s, const LabEditControls& c) {
  LabGestureState& g = s.gesture;
  g.wire_drawing = 0;
  g.pending_wire_points.clear();
  g.pending_wire_start.clear();
  redraw(c);
  reset_ranges(s, c);
}

// Removes every point within c px (a square) of (cx, cy), end points included.
void remove_bends_near_point(List<PointRecord>& points, int cx, int cy, int c) {
  std::erase_if(points.items, [&](const PointRecord& p) { return within(p.x, p.y, cx, cy, c); });
}

// ---- probes and attached wires ----------------------------------------------------------------

void lift_probes_of_wire(LabEditState& s, int wire_index, int& lifted1, int& lifted2) {
  // When the tips coincide, both move apart: tip 1 goes 20 right and 20 up, tip 2 goes 20 left and
  // 20 up. Otherwise only the probe on the wire goes up 20. The flags tell the caller which
  // probe's wires to remove.
  ComponentRecord* m = multimeter(s);
  if (!m || !s.lab.wires.valid(wire_index)) return;
  const WireRecord& w = s.lab.wires[wire_index];
  const auto lift = [&](int probe) {
    if (m->probe1_x == m->probe2_x && m->probe1_y == m->probe2_y) {
      set_tip(*m, 1, shifted(m->probe1_x, 20), shifted(m->probe1_y, -20));
      set_tip(*m, 2, shifted(m->probe2_x, -20), shifted(m->probe2_y, -20));
    } else if (probe == 1) {
      m->probe1_y = shifted(m->probe1_y, -20);
    } else {
      m->probe2_y = shifted(m->probe2_y, -20);
    }
  };
  if (w.end_a == probe1_terminal || w.end_b == probe1_terminal) {
    lift(1);
    lifted1 = 1;
  }
  if (w.end_a == probe2_terminal || w.end_b == probe2_terminal) {
    lift(2);
    lifted2 = 1;
  }
}

// Removes each wire with an end on a lifted probe's terminal.
void remove_lifted_probe_wires(LabEditState& s, int lifted1, int lifted2) {
  const auto lifted = [&](const std::string& id) {
    return (lifted1 == 1 && id == probe1_terminal) || (lifted2 == 1 && id == probe2_terminal);
  };
  const int before = s.lab.wires.size();
  std::erase_if(s.lab.wires.items, [&](const WireRecord& w) { return lifted(w.end_a) || lifted(w.end_b); });
  if (s.lab.wires.size() != before) after_wires_removed(s);
}

void after_wires_removed(LabEditState& s) {
  LabGestureState& g = s.gesture;
  // Wire indices have shifted, so the selection and any end or bend drag are dropped.
  g.selected_wire = 0;
  g.wire_end_dragging = 0;
  g.wire_bend_dragging = 0;
  g.wire_bend_moved = 0;
  g.wire_drag_points.clear();
  // Each remaining wire claims the first unclaimed entry with its ends;
  // entries no wire claims named a removed wire and go.
  List<AttachedWireRecord>* lists[] = {&g.drag_probe_wires, &g.drag_wires_a, &g.drag_wires_b};
  // One claimed flag per entry in each of the three lists.
  std::vector<std::vector<bool>> claimed;
  for (auto* list : lists) claimed.emplace_back(list->size(), false);
  for (int j = 1; j <= s.lab.wires.size(); ++j) {
    const WireRecord& w = s.lab.wires[j];
    for (size_t l = 0; l < 3; ++l) {
      List<AttachedWireRecord>& list = *lists[l];
      for (int e = 1; e <= list.size(); ++e)
        if (!claimed[l][e - 1] && list[e].end_a == w.end_a && list[e].end_b == w.end_b) {
          claimed[l][e - 1] = true;
          list[e].wire_index = j;
          break;
        }
    }
  }
  for (size_t l = 0; l < 3; ++l) {
    List<AttachedWireRecord> kept;
    for (int e = 1; e <= lists[l]->size(); ++e)
      if (claimed[l][e - 1]) kept.push_back(std::move((*lists[l])[e]));
    *lists[l] = std::move(kept);
  }
}

// Probe wires move whole from their press points. A drag_wires_a entry moves its first point with
// the component and keeps its last; a drag_wires_b entry does the reverse. Points in between move
// in proportion; for example, n = 3 and dx = 10 give offsets 10, 5 and 0 for list a.
void shift_attached_wires(LabEditState& s, int dx, int dy) {
  LabGestureState& g = s.gesture;
  List<WireRecord>& wires = s.lab.wires;
  for (const AttachedWireRecord& a : g.drag_probe_wires) {
    if (!wires.valid(a.wire_index)) continue;
    List<PointRecord> moved;
    for (const PointRecord& p : a.points) moved.push_back({shifted(p.x, dx), shifted(p.y, dy)});
    wires[a.wire_index].points = std::move(moved);
  }
  for (int list = 0; list < 2; ++list)
    for (const AttachedWireRecord& a : list == 0 ? g.drag_wires_a : g.drag_wires_b) {
      // Entries whose wire is gone or that have no points are skipped.
      if (!wires.valid(a.wire_index) || a.points.empty()) continue;
      const int n = a.points.size();
      List<PointRecord> moved;
      for (int k = 1; k <= n; ++k) {
        int ox = dx, oy = dy;  // a wire of one point moves whole
        if (n > 1) {
          const long long num = list == 0 ? n - k : k - 1;
          ox = stretch(dx, num, n - 1);
          oy = stretch(dy, num, n - 1);
        }
        moved.push_back({shifted(a.points[k].x, ox), shifted(a.points[k].y, oy)});
      }
      wires[a.wire_index].points = thin_wire_points(moved);
    }
}

// The clip's version of drag_component's probe handling. The first call of a drag lifts probes
// wired to the terminal and removes those wires, and the attached wires then shift horizontally
// only.
void shift_clip_wires(LabEditState& s, const std::string& terminal, int dx) {
  LabGestureState& g = s.gesture;
  if (g.probe_wires_dirty == 1 && multimeter(s)) {
    int f1 = 0, f2 = 0;
    for (int j = 1; j <= s.lab.wires.size(); ++j) {
      const WireRecord& w = s.lab.wires[j];
      if ((w.end_a == terminal && is_probe_terminal(w.end_b)) || (w.end_b == terminal && is_probe_terminal(w.end_a)))
        lift_probes_of_wire(s, j, f1, f2);
    }
    if (f1 || f2) remove_lifted_probe_wires(s, f1, f2);
  }
  g.probe_wires_dirty = 0;
  shift_attached_wires(s, dx, 0);
}

void analyse_lab_circuit(LabEditState& s, const LabEditControls& c) {
  const int before = s.lab.wires.size();
  call_hook(c.analyse_circuit);
  // The analysis may change the wire list. The drag lists are re-indexed only when the wire count
  // changed.
  if (s.lab.wires.size() != before) after_wires_removed(s);
}

}  // namespace ohm
