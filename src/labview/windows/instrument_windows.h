// The four close-up windows of the lab's instruments: the two meter dial
// windows, the multimeter window and the resistance box window. Each is a
// modeless top-level window that composes its picture on a back canvas and
// shows it on a front canvas; their controls carry the names the rest of the
// program knows them by ("前面画板1", "多用表面画板", "电阻箱画板", ...).
//
// What the windows change goes straight into the component record they show:
// a dial window's zero screw the meter's rest angle (`value`) and screw
// picture (`aux_state`); the multimeter window its `state`, `resistance`,
// `value` and `aux_state`; the resistance box window the box's `resistance`.
// None of them pushes an undo snapshot: turning an instrument is not an edit
// of the lab, and the next edit's snapshot carries the instrument as it is.
//
// A window never reads a record that is gone: when its component was removed
// or renamed away, the window closes itself and its state is that of a closed
// window.
#pragma once
#include <QRect>
#include <array>
#include <functional>
#include <string>

#include "model/lab_state.h"
#include "model/options.h"
#include "model/records.h"
#include "labview/lab_pictures.h"
#include "labview/windows/instrument_controls.h"

class QWidget;

namespace ohm {

// What the windows work on and the few things of the main window they call.
// The records are the program's own; the windows keep the references.
struct InstrumentWindowsContext {
  CircuitDocument& lab;
  InstrumentState& instruments;
  const MainOptions& options;
  const LabPictures& pictures;
  LabToolState& tools;
  int frame_height_extra = 0;
  std::function<void()> redraw_lab;       // redraw_lab(0, 0)
  std::function<void()> analyse_circuit;  // ends by redrawing the lab, which refreshes the windows
  // The settings panel's two resistance fields ("电阻值编辑框小" and
  // "电阻值编辑框大"): black text of the value. Called only while the box is
  // the selected component.
  std::function<void(double)> write_resistance_fields;
  std::function<QRect()> display_canvas_screen_rect;  // "显示画板" on the screen
  std::function<QRect()> main_window_screen_rect;     // the main window's frame on the screen
  std::function<void()> focus_display_canvas;         // a closing window hands the focus back
  // The window that owns the close-up windows (the main window), so that
  // they stay above it while the user works in it; null: unowned.
  QWidget* owner = nullptr;
};

// Takes the context for every routine below and resets the windows' own
// state as at program start. Open no window before it.
void init_instrument_windows(InstrumentWindowsContext context);

// ---- meter dial windows (n = 1 or 2) ------------------------------------------

// Opens dial window n on the meter named in instruments.dialN_meter_name (the
// caller names it first), or brings it forward when it is open; makes it the
// last dial window, places it (beside the other one when that is open, this
// one on the left), clears its lit screw half and draws it. A name that no
// meter has opens nothing and leaves the window closed.
void open_dial_window(int n);
// Draws dial window n from its meter: caption, large face, needle at the
// meter's stored angle, and with manual zeroing the screw and its lit half.
// Does nothing while the window is closed; closes it when the meter is gone.
void refresh_dial_window(int n);
// The front canvas's mouse-move and left-press handlers.
void hover_zero_screw(int n, int x, int y);
void turn_zero_screw(int n);
// After the manual-zeroing option changed: open dial windows take the height
// that shows the screw (or hides it) and are drawn again.
void resize_dial_windows_for_zeroing();

// ---- multimeter window ------------------------------------------------------

// Opens the window on the lab's multimeter (or brings it forward), places it
// and sets its caption. Without a multimeter it opens nothing.
void open_multimeter_window();
// The frame's right edge on the display canvas's right edge, its top level
// with the main window's frame (never above the screen's top).
void place_multimeter_window();
// Draws the window from its state and the multimeter's needle angle; closes
// it when the multimeter is gone.
void refresh_multimeter_window();
void set_multimeter_window_caption(const std::string& caption);
// The face canvas's left-press and mouse-move handlers.
void on_multimeter_face_click(int mx, int my);
void on_multimeter_face_mouse_moved(int mx, int my);

// ---- resistance box window --------------------------------------------------

// Opens the window on the box named in instruments.resistance_box_name (the
// caller names it first) showing the box's `resistance`, or, when it is open,
// shows that value and brings it forward; then places it. The caption is the
// caller's (it differs by where the window was opened from). A name that no
// resistance box has opens nothing.
void open_resistance_box_window();
// The frame's lower right corner on the display canvas's lower right corner.
void place_resistance_box_window();
// Turns the five knobs to a value's digits, redrawing only the knobs whose
// digit changed, and writes the value in the status bar. Changes no record.
void show_resistance_box(double ohms);
void set_resistance_box_caption(const std::string& caption);
// The canvas's left-press and left-release handlers: a drag from one ring
// position of a knob to another turns it.
void on_resistance_box_pressed(int x, int y);
void on_resistance_box_knob_released(int x, int y);

// ---- all four ---------------------------------------------------------------

// Closes one window as its close box does (its destroyed handler runs at
// once); nothing when it is closed.
void close_dial_window(int n);
void close_multimeter_window();
void close_resistance_box_window();
// Clearing the lab: every open window closes, and every name and flag of the
// close-up windows is that of a closed window.
void close_all_instrument_windows();
// After components were removed or renamed: each window whose component is no
// longer in the lab closes.
void close_windows_of_missing_components();
// A component renamed (a meter made ideal or real): every window that showed
// it under the old name follows it, both dial windows when it is in both.
void follow_renamed_component(const std::string& old_name, const std::string& new_name);

// ---- the windows' own state -------------------------------------------------

// The multimeter window's copies of the instrument while it is open (written
// through to the record on every turn), and which control the mouse is over.
// The hover flags outlive the window: they are cleared only by the mouse.
struct MultimeterWindowState {
  int selector_position = 1;  // multimeter_selector_position, 1..20
  int screw_position = 1;     // multimeter_screw_position, 1..10
  double screw_angle = 225;   // multimeter_screw_angle, the needle's rest
  double ohm_zero_angle = 90;
  int selector_hover = 0, selector_upper = 0;
  int knob_hover = 0, knob_upper = 0;
  int screw_hover = 0, screw_upper = 0;
};

struct ResistanceBoxWindowState {
  ResistanceBoxDigits digits{};   // what the knobs show: tenths, units, tens, hundreds, thousands
  bool drawn = false;             // every knob drawn since the window opened
  std::string pressed_knob_name;  // under the last left press; kept after the release
  int pressed_knob_position = -1;
};

const MultimeterWindowState& multimeter_window_state();
const ResistanceBoxWindowState& resistance_box_window_state();

// The windows themselves, null while closed; their controls are found by name.
QWidget* dial_window(int n);
QWidget* multimeter_window();
QWidget* resistance_box_window();

}  // namespace ohm
