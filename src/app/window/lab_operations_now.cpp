/*
 * Binds the lab editor's routines to the running program. Each *_now entry point builds a fresh
 * LabEditState from program() at the moment of the event. It passes that state, with
 * lab_edit_controls() and the hooks, to the matching labedit routine, so nothing here is held
 * between events except the wheel's remainder. The hooks record is built once and reached through
 * lab_edit_hooks(). Its lambdas look program() up on each call rather than capturing it.
 */
#include "app/window/lab_operations_now.h"

#include "app/window/lab_pages.h"
#include "app/window/main_window.h"
#include "app/window/program.h"
#include "labedit/lab_operations.h"
#include "labedit/lab_sliders.h"
#include "labview/windows/instrument_windows.h"

namespace ohm {

namespace {

LabEditHooks make_lab_edit_hooks() {
  LabEditHooks h;
  h.analyse_circuit = [] { analyse_lab(); };
  h.manual_zeroing = [] { return program().options.manual_zeroing; };
  // False when program().window is null, so the hook can be called without a window.
  h.select_radio_checked = [] {
    Program& p = program();
    return p.window && p.window->controls.select_radio->isChecked();
  };
  h.open_dial_window = [](int n) { open_dial_window(n); };
  h.refresh_dial_window = [](int n) { refresh_dial_window(n); };
  h.open_multimeter_window = [] { open_multimeter_window(); };
  h.place_multimeter_window = [] { place_multimeter_window(); };
  h.set_multimeter_window_caption = [](const std::string& caption) { set_multimeter_window_caption(caption); };
  h.open_resistance_box_window = [] { open_resistance_box_window(); };
  h.place_resistance_box_window = [] { place_resistance_box_window(); };
  h.set_resistance_box_caption = [](const std::string& caption) { set_resistance_box_caption(caption); };
  h.close_resistance_box_window = [] { close_resistance_box_window(); };
  h.follow_renamed_component = [](const std::string& from, const std::string& to) {
    follow_renamed_component(from, to);
  };
  return h;
}

// A single counter whose value persists from one wheel event to the next; it is handed to
// scroll_lab_rheostat with each event.
int& wheel_remainder() {
  static int remainder = 0;
  return remainder;
}

}  // namespace

const LabEditHooks& lab_edit_hooks() {
  // Built on the first call; every later caller gets a reference to that same record.
  static const LabEditHooks hooks = make_lab_edit_hooks();
  return hooks;
}

void on_lab_canvas_double_click_now(int x, int y) {
  LabEditState state = lab_edit_state(program());
  on_lab_canvas_double_click(state, lab_edit_controls(), lab_edit_hooks(), x, y);
}

void on_lab_right_release_now(int x, int y) {
  LabEditState state = lab_edit_state(program());
  on_lab_right_release(state, lab_edit_controls(), lab_edit_hooks(), x, y);
}

void on_lab_canvas_wheel_now(int angle_delta) {
  Program& p = program();
  // The wheel and the arrow tool's move read the canvas's size, so without a window they do
  // nothing, and the move answers false. The other entry points do not check for a window.
  if (!p.window) return;
  const QWidget* canvas = p.window->controls.display;
  LabEditState state = lab_edit_state(p);
  scroll_lab_rheostat(state, lab_edit_hooks(), wheel_remainder(), angle_delta, canvas->width(), canvas->height());
}

bool press_slider_or_clip_now(int i, int x, int y) {
  LabEditState state = lab_edit_state(program());
  return press_slider_or_clip(state, lab_edit_hooks(), i, x, y);
}

bool move_slider_or_clip_now(int x) {
  LabEditState state = lab_edit_state(program());
  return move_slider_or_clip(state, lab_edit_controls(), lab_edit_hooks(), x);
}

void colour_lab_press_now(int x, int y) {
  LabEditState state = lab_edit_state(program());
  colour_lab_press(state, lab_edit_controls(), lab_edit_hooks(), x, y);
}

void open_lab_annotation_now(int x, int y) {
  LabEditState state = lab_edit_state(program());
  open_lab_annotation(state, lab_edit_controls(), lab_annotation_page(), x, y);
}

void press_lab_arrow_tool_now() {
  LabEditState state = lab_edit_state(program());
  press_lab_arrow_tool(state, lab_edit_controls());
}

bool move_lab_arrow_tool_now(int x, int y) {
  Program& p = program();
  if (!p.window) return false;
  const QWidget* canvas = p.window->controls.display;
  LabEditState state = lab_edit_state(p);
  return move_lab_arrow_tool(state, lab_edit_controls(), lab_arrow_settings(), x, y, canvas->width(),
                             canvas->height());
}

void release_lab_arrow_tool_now(int x, int y) {
  LabEditState state = lab_edit_state(program());
  release_lab_arrow_tool(state, lab_edit_controls(), lab_arrow_settings(), x, y);
}

}  // namespace ohm
