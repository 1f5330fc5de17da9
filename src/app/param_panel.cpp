/*
 * Routes mouse events on the component page's twin controls to their rows, and binds the parameter
 * dialogs to the running program. route_panel_row_event finds a control in row_controls by its
 * object name, which is a stem followed by a twin suffix. It then decides whether the event opens
 * a dialog, toggles a state or passes on. Dialogs run through run_dialog, which fills a
 * ParamDialogRun from program() and the single shared param_request(). Their apply callbacks build
 * a fresh param_context() on each apply, so they see the state as it is at that moment.
 */
#include "app/param_panel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <string_view>

#include "app/lab_operations_now.h"
#include "app/main_window.h"
#include "app/program.h"
#include "labedit/lab_editing.h"
#include "labview/windows/instrument_windows.h"
#include "params/panel_rows.h"
#include "params/window/param_dialog.h"
#include "platform/qt/qt_text.h"

namespace ohm {

namespace {

// What a press, release, double click or move on a control of the component
// page starts.
enum class RowAction { name, category, source, resistance, contact, rated_voltage, rated_value, hide_box };

// An entry's control is named stem plus twin suffix, so each entry stands for two controls, one
// per twin.
struct RowControl {
  const char* stem;
  RowAction action;
  bool box;            // a value box: it reacts only while enabled
  const char* guard;   // a caption that acts only while this box of its twin is enabled
};

constexpr RowControl row_controls[] = {
    {"名称编辑框", RowAction::name, true, nullptr},
    {"类别编辑框", RowAction::category, true, nullptr},
    {"电压编辑框", RowAction::source, true, nullptr},
    {"电压标签", RowAction::source, false, "电压编辑框"},
    {"电阻值编辑框", RowAction::resistance, true, nullptr},
    {"电阻标签", RowAction::resistance, false, "电阻值编辑框"},
    {"触点位编辑框", RowAction::contact, true, nullptr},
    {"触点位标签", RowAction::contact, false, nullptr},
    {"额压编辑框", RowAction::rated_voltage, true, nullptr},
    {"额压标签", RowAction::rated_voltage, false, nullptr},
    {"额流编辑框", RowAction::rated_value, true, nullptr},
    {"额流标签", RowAction::rated_value, false, nullptr},
    {"实物问对框", RowAction::hide_box, false, nullptr},
};

// The row control a control's name names, with its twin.
const RowControl* find_row_control(const std::string& name, int& twin) {
  // twin is an output: every row is tried for the small twin (0) before the large one, so "电阻标签大"
  // matches at twin 1; on no match twin is left at 2 and null is returned.
  for (twin = 0; twin < 2; ++twin)
    for (const RowControl& row : row_controls)
      if (name == std::string(row.stem) + twin_suffix[twin]) return &row;
  return nullptr;
}

// route_panel_row_event handles hide_box before it calls this, so that case only keeps the switch
// complete.
void press_row(const RowControl& row, ParamContext& c) {
  switch (row.action) {
    case RowAction::name: open_name_dialog(c); break;
    case RowAction::category: open_category_dialog(c); break;
    case RowAction::source: open_source_param_dialog(c); break;
    case RowAction::resistance: open_resistance_editor(c); break;
    case RowAction::contact: open_state_dialog(c); break;
    case RowAction::rated_voltage: open_rated_voltage_dialog(c); break;
    case RowAction::rated_value: open_rated_value_dialog(c); break;
    case RowAction::hide_box: break;
  }
}

// Searches every widget in the application, not only the main window's, so a canvas in another
// window is found too; the first widget with the name wins, and no match does nothing.
void focus_named_widget(std::string_view name) {
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == to_qstring(name)) {
      w->setFocus();
      return;
    }
}

// The dialog is owned, and centred, by the window it was asked from, so that
// closing it returns the user there.
void run_dialog(const std::string& target_kind, std::function<ParamApplyResult(const ParamDialogInputs&)> apply,
                QWidget* owner = nullptr) {
  Program& p = program();
  ParamDialogRun run;
  run.request = &param_request();
  run.target_kind = target_kind;
  run.frame_height_extra = p.frame.height_extra;
  // A null owner falls back to the main window.
  run.parent = owner ? owner : p.window.data();
  run.apply = std::move(apply);
  // The QPointer becomes null if the owner is destroyed while the dialog is open, and
  // activateWindow is then skipped; focus goes to the board's canvas when the flag is set,
  // otherwise to the main canvas.
  run.return_focus = [owner = QPointer<QWidget>(run.parent)](bool board) {
    if (owner) owner->activateWindow();
    focus_named_widget(board ? "前绘画板" : "显示画板");
  };
  run_param_dialog(run);
}

}  // namespace

// Created on first call and kept until the program ends; callers write param_operation and
// param_text here before they run a dialog.
ParamRequest& param_request() {
  static ParamRequest request;
  return request;
}

// Built anew on each call, from references into program() and from the lab editor's bound
// routines.
ParamContext param_context() {
  Program& p = program();
  ParamContext c{.lab = p.lab,
                 .tools = p.tools,
                 .instruments = p.instruments,
                 .gesture = p.gesture,
                 .request = param_request(),
                 .panel = lab_edit_controls().panel};
  // One binding for each routine the lab editor binds as well.
  const LabEditControls& controls = lab_edit_controls();
  c.push_lab_undo = controls.push_lab_undo;
  c.analyse_circuit = controls.analyse_circuit;
  c.redraw_lab = controls.redraw_lab;
  // The board's own selection controls come with the board window; its
  // fill has nothing to write to before then.
  c.fill_settings_panel = [](int mode, int index) {
    // Modes other than 1 are ignored.
    if (mode == 1) lab_edit_hooks().fill_settings_panel(index);
  };
  c.follow_renamed_component = lab_edit_hooks().follow_renamed_component;
  c.close_dial_window = controls.close_dial_window;
  c.wires_at_terminal = lab_edit_hooks().wires_at_terminal;
  c.shift_clip_wires = lab_edit_hooks().shift_clip_wires;
  c.open_param_dialog = [] { open_param_dialog_now(); };
  c.show_resistance_box_window = [](const std::string& caption) {
    open_resistance_box_window();
    set_resistance_box_caption(caption);
    place_resistance_box_window();
  };
  c.focus_canvas = [] { focus_named_widget("显示画板"); };
  c.show_hint = [](const std::string& text) { show_hint(text); };
  return c;
}

// With no valid selected component the dialog gets an empty kind.
void open_param_dialog_now() {
  Program& p = program();
  const int i = p.tools.selected_component;
  const std::string kind = p.lab.components.valid(i) ? p.lab.components[i].kind : std::string();
  run_dialog(kind, [](const ParamDialogInputs& in) {
    ParamContext c = param_context();
    return apply_param_dialog(c, in);
  });
}

void open_board_label_dialog(const BoardLabelTarget& board, QWidget* owner) {
  // Without an element list or a valid selection no dialog is shown.
  if (!board.elements || !board.elements->valid(board.selected_element)) return;
  ParamRequest& r = param_request();
  // The shared request is filled first, so the dialog opens on the element's current label.
  r.param_operation = "修改手绘元件名称";
  r.param_text = (*board.elements)[board.selected_element].label;
  // The board target is copied into the callback and placed in the context, so apply_param_dialog
  // acts on the board's element.
  run_dialog("", [board](const ParamDialogInputs& in) {
    ParamContext c = param_context();
    c.board = board;
    return apply_param_dialog(c, in);
  }, owner);
}

bool route_panel_row_event(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Only these four mouse events are looked at; every other event passes on untouched.
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick &&
      type != QEvent::MouseMove)
    return false;
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w) return false;
  int twin = 0;
  const RowControl* row = find_row_control(from_qstring(w->objectName()), twin);
  if (!row) return false;
  // The cast is sound because the type check above admits only mouse events.
  const auto* mouse = static_cast<QMouseEvent*>(event);
  ParamContext c = param_context();

  // The hide box consumes only a left double click, which toggles the hidden parameters; moves are
  // reported and then passed on.
  if (row->action == RowAction::hide_box) {
    if (type == QEvent::MouseMove) on_hide_box_hover(c, twin);  // and the move goes on: it cancels nothing
    if (type == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
      toggle_hidden_params(c);
      return true;
    }
    return false;
  }
  // For a move button() is Qt::NoButton, so moves on the other rows always pass on.
  if (mouse->button() != Qt::LeftButton) return false;
  // A disabled box does not react, whatever Qt does with its events.
  if (row->box && !w->isEnabled()) return type == QEvent::MouseButtonPress;
  if (type == QEvent::MouseButtonPress) {
    // A guarded caption whose box is disabled still consumes the press, so nothing else acts on
    // it.
    if (row->guard && !panel_enabled(c.panel, row->guard, twin)) return true;
    press_row(*row, c);
    return true;
  }
  // On the contact row one click does two things: the press opens the state dialog and the release
  // toggles the polarity.
  if (type == QEvent::MouseButtonRelease && row->action == RowAction::contact) {
    toggle_polarity(c);
    return true;
  }
  return false;
}

}  // namespace ohm
