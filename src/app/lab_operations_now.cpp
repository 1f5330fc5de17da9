/*
 * Binds the lab editor's hook table to the program's records and the main window, and handles the
 * wheel over the canvas. Each hook is a lambda without captures that calls program() when it runs,
 * so a lab replaced by open or undo is seen without rebuilding the table. The table is built on
 * the first call to lab_edit_hooks and then kept. The wheel handler passes a remainder that lives
 * between calls.
 */
#include "app/lab_operations_now.h"

#include "app/main_window.h"
#include "app/param_panel.h"
#include "app/program.h"
#include "labedit/lab_editing.h"
#include "labedit/lab_sliders.h"
#include "labview/windows/instrument_windows.h"
#include "params/panel_rows.h"

namespace ohm {

namespace {

// The hooks that need edit state take a fresh LabEditState from program() on each call rather than
// keeping one.
LabEditHooks make_lab_edit_hooks() {
  LabEditHooks h;
  h.hit_component = [](int i, int x, int y) { return hit_component(program().lab.components, i, x, y); };
  h.hit_arrow = [](int x, int y) { return hit_arrow(program().lab.arrows, x, y); };
  h.hit_annotation = [](int x, int y) { return hit_annotation(program().lab.annotations, x, y); };
  h.wires_at_terminal = [](const std::string& terminal, List<AttachedWireRecord>& a, List<AttachedWireRecord>& b,
                           List<AttachedWireRecord>& whole) {
    wires_at_terminal(program().lab.wires, terminal, a, b, whole);
  };
  h.shift_clip_wires = [](const std::string& terminal, int dx) {
    LabEditState state = lab_edit_state(program());
    shift_clip_wires(state, terminal, dx);
  };
  h.fill_settings_panel = [](int i) {
    LabEditState state = lab_edit_state(program());
    fill_lab_panel(state, lab_edit_controls(), i);
  };
  // What the controls bind already is bound once.
  const LabEditControls& controls = lab_edit_controls();
  // These three are copied from the controls as they stand when the table is built; a later
  // rebinding in the controls does not reach these copies.
  h.analyse_circuit = controls.analyse_circuit;
  // Read on each call, so a change made through the menu applies to the next operation.
  h.manual_zeroing = [] { return program().options.manual_zeroing; };
  h.edit_flask_resistance = [](int i) {
    ParamContext context = param_context();
    open_flask_resistance_dialog(context, i);
  };
  h.open_dial_window = [](int n) { open_dial_window(n); };
  h.refresh_dial_window = controls.refresh_dial_window;
  h.open_multimeter_window = [] { open_multimeter_window(); };
  h.place_multimeter_window = [] { place_multimeter_window(); };
  h.set_multimeter_window_caption = [](const std::string& caption) { set_multimeter_window_caption(caption); };
  h.open_resistance_box_window = [] { open_resistance_box_window(); };
  h.place_resistance_box_window = [] { place_resistance_box_window(); };
  h.set_resistance_box_caption = [](const std::string& caption) { set_resistance_box_caption(caption); };
  h.close_resistance_box_window = controls.close_resistance_box_window;
  h.follow_renamed_component = [](const std::string& from, const std::string& to) {
    follow_renamed_component(from, to);
  };
  return h;
}

// Holds the part of the wheel angle not yet turned into a step, from one wheel event to the next.
// It starts at 0 and scroll_lab_rheostat updates it by reference.
int& wheel_remainder() {
  static int remainder = 0;
  return remainder;
}

}  // namespace

// Built on the first call and shared after that. The hooks copied from lab_edit_controls keep
// whatever those controls held at that moment.
const LabEditHooks& lab_edit_hooks() {
  static const LabEditHooks hooks = make_lab_edit_hooks();
  return hooks;
}

// Does nothing without a main window; otherwise the canvas size comes from the same state that is
// passed in.
void on_lab_canvas_wheel_now(int angle_delta) {
  Program& p = program();
  if (!p.window) return;
  LabEditState state = lab_edit_state(p);
  scroll_lab_rheostat(state, lab_edit_hooks(), wheel_remainder(), angle_delta, state.canvas_width,
                      state.canvas_height);
}

}  // namespace ohm
