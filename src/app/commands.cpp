// The commands of the main window: the lab toolbar, the menu toolbar and
// its menus with the option setters, undo, the experiment files and the hint
// bar's double click.
#include <QAction>

#include "model/circuit_files.h"
#include "model/document_text.h"
#include "app/option_store.h"
#include "model/settings.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/shell.h"
#include "board/window/board_window.h"
#include "diagram/window/diagram_window.h"
#include "labedit/lab_editing.h"
#include "labview/callout_layout.h"
#include "labview/windows/instrument_windows.h"
#include "platform/qt/qt_text.h"

namespace ohm {

namespace {

LabEditState edit_state() { return lab_edit_state(program()); }

// Every option setter ends the same way: the value stored under its key,
// the ticks of the menu brought up to date.
void store_option(const char* key) {
  write_setting(key, stored_option_text(key, program().options));
  apply_option_ticks();
}

// The text the hint bar shows now.
std::string current_hint_text() {
  Program& p = program();
  if (p.target.hint_box_text) return *p.target.hint_box_text;
  if (!p.window) return {};
  QString text = p.window->controls.hint_bar->toPlainText();
  return from_qstring(text.replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
}

void open_dial(int n, const std::string& meter_name) {
  InstrumentState& ins = program().instruments;
  (n == 1 ? ins.dial1_meter_name : ins.dial2_meter_name) = meter_name;
  open_dial_window(n);
}

}  // namespace

// ---- the lab toolbar ----------------------------------------------------------

void on_lab_toolbar(int index) {
  commit_lab_annotation_now();
  Program& p = program();
  switch (index) {
    case 1: new_experiment(); break;
    case 2: open_experiment(); break;
    case 3: save_circuit_file(p.lab, lab_document); break;
    case 4: undo_lab(); break;
    case 6: save_canvas_picture(p.target.display); break;
    case 7: open_simplified_diagram(1); break;
    case 8: open_board_window(); break;
    case 10: open_help_file(); break;
    case 11: end_program(); break;
    default: break;
  }
}

void on_menu_usage_help() { open_help_file(); }
void on_menu_new_experiment() { new_experiment(); }
void on_menu_open_experiment() { open_experiment(); }
void on_menu_save_experiment() { save_circuit_file(program().lab, lab_document); }

// ---- documents -----------------------------------------------------------------

void new_experiment() {
  Program& p = program();
  LabEditState state = edit_state();
  clear_lab(state, lab_edit_controls());
  reset_tools(state, lab_edit_controls());
  p.lab_undo.clear();
  push_lab_undo();
}

void open_experiment() {
  Program& p = program();
  CircuitDocument loaded;
  const OpenOutcome outcome = open_circuit_file(loaded, lab_document);
  // A cancelled or failed open leaves the lab and its history as they were.
  if (outcome.result != FileResult::done) return;
  LabEditState state = edit_state();
  clear_lab(state, lab_edit_controls());
  switch_to_select_tool(state, lab_edit_controls());
  p.lab = std::move(loaded);
  if (outcome.manual_zeroing_found) note_document_manual_zeroing();
  analyse_lab();
  p.lab_undo.clear();
  push_lab_undo();
}

void undo_lab() {
  Program& p = program();
  LabEditState state = edit_state();
  clear_lab(state, lab_edit_controls());
  const LabUndoSnapshot* top = step_back(p.lab_undo);
  if (!top) return;
  const LabUndoSnapshot snapshot = *top;

  // An option goes through its setter, which stores it, only when the step
  // changes it: an unchanged option is not stored again, and a value that a
  // document switched on stays out of the store, as the reader left it.
  if (snapshot.bulb_effect_off != p.options.bulb_effect_off) set_bulb_failure_effect(snapshot.bulb_effect_off ? 1 : 0);
  if (snapshot.manual_zeroing != p.options.manual_zeroing) set_manual_zeroing(snapshot.manual_zeroing ? 1 : 0);
  // The reader's finding holds here as after any read.
  if (parse_circuit_text(snapshot.document_text, lab_document, p.lab).manual_zeroing_found)
    note_document_manual_zeroing();

  // Only what still matches the restored lab is selected and reopened.
  const UndoReopenPlan plan = plan_undo_reopen(snapshot, p.lab);
  p.tools.selected_component = plan.selected_component;
  for (const UndoReopenPlan::Dial& dial : plan.dials) open_dial(dial.window, dial.meter_name);
  p.instruments.last_dial_window = plan.last_dial_window;
  if (plan.multimeter_window) {
    open_multimeter_window();
    place_multimeter_window();
    set_multimeter_window_caption(p.lab.components[p.lab.multimeter_index].label + "设置面板");
  }
  if (plan.resistance_box_index != 0) {
    const ComponentRecord& box = p.lab.components[plan.resistance_box_index];
    p.instruments.resistance_box_name = plan.resistance_box_name;
    open_resistance_box_window();
    place_resistance_box_window();
    set_resistance_box_caption("电阻箱设置面板—" + box.label);
    show_resistance_box(box.resistance);
  }
  analyse_lab();
  if (p.tools.selected_component > 0) fill_lab_panel(state, lab_edit_controls(), p.tools.selected_component);
}

// ---- the menu toolbar, About and the hint bar ----------------------------------

void on_menu_toolbar(int index) {
  commit_lab_annotation_now();
  Program& p = program();
  if (!p.window) return;
  MainControls& m = p.window->controls;
  // Under the menu toolbar, each menu below its own button.
  const QPoint below = m.menu_toolbar->mapToGlobal(QPoint(0, m.menu_toolbar->height()));
  if (index == 0)
    m.file_menu->popup(below);
  else if (index == 1)
    m.help_menu->popup(below + QPoint(45, 0));
}

void toggle_circuit_hints() {
  Program& p = program();
  if (p.window) p.window->controls.display->setFocus();
  commit_lab_annotation_now();
  if (p.hint.circuit_hints_hidden == 0) {
    p.hint.circuit_hints_hidden = 1;
    if (p.window) p.window->controls.status_dot->show();
    show_hint(filter_circuit_hint(1, current_hint_text()));
  } else {
    show_hint(p.lab.wires.empty() ? p.hint.default_hint_text : p.hint.hint_text);
    p.hint.circuit_hints_hidden = 0;
    if (p.window) p.window->controls.status_dot->hide();
  }
}

void on_lab_hint_box_click() { commit_lab_annotation_now(); }

// ---- option setters ----------------------------------------------------------------

void apply_option_ticks() {
  for (const OptionMenuGroup& group : main_option_ticks(program().options))
    for (const MenuTick& tick : group.items)
      if (QAction* item = main_menu_item(tick.menu_text)) item->setChecked(tick.ticked);
}

void set_bulb_failure_effect(int unchanged) {
  program().options.bulb_effect_off = unchanged == 1;
  store_option("SHBBY");
  redraw_lab_now(0);
}

void set_manual_zeroing(int manual) {
  Program& p = program();
  if (manual != 1) zero_meter_needles(p.lab);
  p.options.manual_zeroing = manual == 1;
  store_option("SDTL");
  redraw_lab_now(0);
  resize_dial_windows_for_zeroing();
}

void note_document_manual_zeroing() {
  program().options.manual_zeroing = true;
  apply_option_ticks();
}

void set_short_circuit_hint_mode(int text_only) {
  program().options.short_hint_text_only = text_only == 1;
  store_option("BXSZH");
  redraw_lab_now(0);
}

void set_wire_thickness(int width) {
  program().options.wire_pen_width = width;
  store_option("DXCX");
  redraw_lab_now(0);
}

void set_rheostat_marking_mode(int mode) {
  program().options.rheostat_marking_mode = mode;
  store_option("BZQBS");
  redraw_lab_now(0);
}

void set_label_visibility(const std::string& visibility) {
  program().options.label_visibility = visibility;
  store_option("XSYJBQ");
  redraw_lab_now(0);
}

void set_label_font_size(int large) {
  program().options.large_label_font = large == 1;
  store_option("SYJDZT");
  redraw_lab_now(0);
}

void on_menu_small_panel() { set_panel_size(1); }
void on_menu_large_panel() { set_panel_size(0); }

// The two options a snapshot records act only on a real change, and then
// record it.
static void change_recorded_option(bool current, int wanted, void (*setter)(int)) {
  if (current == (wanted == 1)) return;
  setter(wanted);
  push_lab_undo();
}
void on_menu_bulb_blackens() { change_recorded_option(program().options.bulb_effect_off, 0, set_bulb_failure_effect); }
void on_menu_bulb_unchanged() { change_recorded_option(program().options.bulb_effect_off, 1, set_bulb_failure_effect); }
void on_menu_needles_zeroed() { change_recorded_option(program().options.manual_zeroing, 0, set_manual_zeroing); }
void on_menu_manual_zeroing() { change_recorded_option(program().options.manual_zeroing, 1, set_manual_zeroing); }

void on_menu_wire_extra_thick() { set_wire_thickness(6); }
void on_menu_wire_thick() { set_wire_thickness(5); }
void on_menu_wire_medium() { set_wire_thickness(4); }
void on_menu_wire_thin() { set_wire_thickness(3); }
void on_menu_short_hint_text_only() { set_short_circuit_hint_mode(1); }
void on_menu_short_hint_with_fire() { set_short_circuit_hint_mode(0); }
void on_menu_show_all_labels() { set_label_visibility("全部显示"); }
void on_menu_hide_source_label() { set_label_visibility("隐藏电源"); }
void on_menu_hide_all_labels() { set_label_visibility("全部隐藏"); }
void on_menu_small_label_font() { set_label_font_size(0); }
void on_menu_large_label_font() { set_label_font_size(1); }
void on_menu_show_rheostat_marks() { set_rheostat_marking_mode(2); }
void on_menu_slider_mark_only() { set_rheostat_marking_mode(1); }
void on_menu_hide_rheostat_marks() { set_rheostat_marking_mode(0); }

// ---- the lab editor's routines on the main window ---------------------------------

void cancel_canvas_gesture_now() {
  LabEditState state = edit_state();
  cancel_canvas_gesture(state, lab_edit_controls());
}

void commit_lab_annotation_now() {
  program().gesture.annotation_editing = 0;
  LabEditState state = edit_state();
  commit_lab_annotation(state, lab_edit_controls());
}

}  // namespace ohm
