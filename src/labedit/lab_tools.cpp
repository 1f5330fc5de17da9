/*
 * Puts the lab editor into known states for the rest of the program: a tool taken, the fresh lab's
 * tool, an abandoned gesture, a finished annotation and an emptied lab. Each routine writes the
 * records in LabEditState and reaches the window only through LabEditControls hooks, and call_hook
 * skips any that are empty. An annotation goes from the edit box through commit_lab_annotation,
 * which strips separator characters, drops blank text and appends a record built by
 * annotation_record.
 */
#include "labedit/lab_tools.h"

#include "base/call_hook.h"

#include "model/document_text.h"
#include "base/text.h"
#include "labview/callout_layout.h"
#include "params/range_reset.h"

namespace ohm {

// The flag is cleared before committing, as commit_lab_annotation requires of its callers.
void end_annotation_editing(LabEditState& state, const LabEditControls& controls) {
  state.gesture.annotation_editing = 0;
  commit_lab_annotation(state, controls);
}

bool is_blank_annotation(const std::string& text) {
  // Both ASCII and full-width spaces are removed, and an empty text also counts as blank.
  return gbk_remove_all(gbk_remove_all(text, " "), "　").empty();
}

void take_radio_tool(LabEditState& state, const LabEditControls& controls, const char* tool, ToolRadio radio,
                     LabPointer canvas_pointer, LabPointer bars_pointer, const std::string& hint) {
  end_annotation_editing(state, controls);
  state.tools.current_tool = tool;
  call_hook(controls.set_canvas_pointer, canvas_pointer);
  call_hook(controls.show_settings_page, 0);
  call_hook(controls.set_component_bars_pointer, bars_pointer);
  call_hook(controls.set_tool_radio, radio);
  call_hook(controls.press_box_button, 0);
  call_hook(controls.show_hint, hint);
}

void switch_to_select_tool(LabEditState& state, const LabEditControls& controls) {
  take_radio_tool(state, controls, select_tool, ToolRadio::select, LabPointer::hand, LabPointer::paint_brush,
                  filter_circuit_hint(state.hint.circuit_hints_hidden, state.hint.hint_text));
}

// Unlike take_radio_tool, this leaves an annotation being written open, and it presses box button
// 1 with no radio selected.
void reset_tools(LabEditState& state, const LabEditControls& controls) {
  state.tools.current_tool = first_box_tool;
  call_hook(controls.set_canvas_pointer, LabPointer::cross);
  call_hook(controls.show_settings_page, 0);
  call_hook(controls.set_component_bars_pointer, LabPointer::paint_brush);
  call_hook(controls.set_tool_radio, ToolRadio::none);
  call_hook(controls.press_box_button, 1);
  call_hook(controls.show_hint, state.hint.default_hint_text);
}

void cancel_canvas_gesture(LabEditState& state, const LabEditControls& controls) {
  LabGestureState& g = state.gesture;
  g.lab_select_pressed = 0;
  g.dragged_probe = 0;
  // Only an unfinished wire needs undoing on screen: its points are dropped, unwired dual-range
  // meters are reset, and the lab is redrawn.
  if (g.wire_drawing == 1) {
    g.wire_drawing = 0;
    g.pending_wire_start.clear();
    g.pending_wire_points.clear();
    reset_unwired_dual_range_meters(state.lab, state.tools.selected_component, controls.panel);
    call_hook(controls.redraw_lab, 0);
  }
  g.component_dragging = 0;
  g.wire_end_dragging = 0;
  if (g.wire_bend_dragging > 0) {
    // A bend drag that moved a point also drops the wire selection; one that did not move keeps
    // it.
    if (g.wire_bend_moved == 1) {
      g.wire_bend_moved = 0;
      g.selected_wire = 0;
    }
    g.wire_bend_dragging = 0;
    g.wire_drag_points.clear();
  }
}

AnnotationRecord annotation_record(const LabAnnotationState& a, const AnnotationBox& box, int origin_x, int origin_y,
                                   int colour, std::string text, TextRecord text_record) {
  AnnotationRecord record;
  // Example: box left 100 with origin 0 and caret x 3 gives left 103; height is the box's height
  // less 8.
  record.left = box.left - origin_x + a.lab_caret_point.x;
  record.top = box.top - origin_y + a.lab_caret_point.y;
  record.width = box.width - a.annotation_margin + a.lab_caret_point.x;
  record.height = box.height - 8;
  record.text = std::move(text);
  record.font = a.font;
  record.font.face_name = remove_separator_chars(a.font.face_name, text_record);
  record.margin = a.annotation_margin;
  record.line_height = a.annotation_line_height;
  record.colour = colour;
  return record;
}

void commit_lab_annotation(LabEditState& state, const LabEditControls& controls) {
  if (!controls.annotation_box) return;
  const std::optional<AnnotationBox> box = controls.annotation_box();
  // With no hook or no box shown, nothing is hidden or added.
  if (!box) return;
  call_hook(controls.hide_annotation_box);
  // The document escapes nothing: a separator typed into the text or the
  // face would split or garble the record when it is read back.
  std::string text = remove_separator_chars(box->text, TextRecord::lab_annotation);
  // Blank text leaves the box hidden, with no annotation and no undo snapshot.
  if (is_blank_annotation(text)) return;

  state.lab.annotations.push_back(
      annotation_record(state.annotation, *box, 0, 0, state.tools.current_colour, std::move(text),
                        TextRecord::lab_annotation));
  call_hook(controls.redraw_lab, 0);
  call_hook(controls.push_lab_undo);
}

void clear_lab(LabEditState& state, const LabEditControls& controls) {
  CircuitDocument& lab = state.lab;
  LabGestureState& g = state.gesture;
  InstrumentState& ins = state.instruments;

  // The bell and the close-up windows are stopped before any list is emptied.
  call_hook(controls.stop_bell);
  ins.bell_sound_playing = 0;
  call_hook(controls.close_instrument_windows);
  blank_component_page(controls.panel, false);

  lab.components.clear();
  lab.wires.clear();
  lab.annotations.clear();
  lab.arrows.clear();
  g.wire_drag_points.clear();
  // The per-kind counters return to 0 along with the lists.
  lab.kind_counters.fill(0);
  call_hook(controls.show_settings_page, 0);

  state.box.offset = 0;
  g.selected_wire = 0;
  lab.multimeter_index = 0;
  g.dragged_probe = 0;
  state.tools.selected_component = 0;
  g.wire_bend_dragging = 0;
  ins.last_dial_window = 0;
  ins.dial1_meter_name.clear();
  ins.dial2_meter_name.clear();
  ins.resistance_box_name.clear();

  empty_component_boxes(controls.panel);
  state.hint.hint_text.clear();

  g.lab_select_pressed = 0;
  state.analysis.source_shorted = 0;
  state.analysis.analysis_running = 0;
  g.wire_drawing = 0;
  g.component_dragging = 0;
  g.wire_end_dragging = 0;
  g.wire_bend_moved = 0;
  // A gesture begun before the lab was emptied (an undo, a new experiment or
  // an open can come between a press and its release) must not reach into
  // the emptied lists.
  g.slider_dragging = 0;
  g.left_clip_dragging = 0;
  g.right_clip_dragging = 0;
  g.arrow_dragging = 0;
  g.dragged_arrow = 0;
  g.dragged_annotation = 0;
  g.drag_wires_a.clear();
  g.drag_wires_b.clear();
  g.drag_probe_wires.clear();
  // The windows' own closing has cleared these; a window that was never
  // opened through them must not be left marked open either.
  ins.dial1_open = 0;
  ins.dial2_open = 0;
  ins.resistance_box_window_open = 0;
  ins.multimeter_window_open = 0;
  lab.temp_lamp_present = 0;

  call_hook(controls.hide_annotation_box);
  state.box.page_up = false;
  // Focus returns to the canvas before the component box is refilled and the lab is redrawn with
  // rebuild 0.
  call_hook(controls.focus_canvas);
  call_hook(controls.fill_component_box);
  call_hook(controls.redraw_lab, 0);
}

void on_lab_box_page_label(LabEditState& state, const LabEditControls& controls) {
  call_hook(controls.focus_canvas);
  // The box state turns to the other screenful of entries, and the box is refilled from that
  // state.
  page_component_box(state.box);
  call_hook(controls.fill_component_box);
}

}  // namespace ohm
