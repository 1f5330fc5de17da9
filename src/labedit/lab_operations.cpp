/*
 * Carries out the select tool's double click and right-button release on the lab canvas. A double
 * click scans components from index 1 up and asks the hit hook which ones are under the point. For
 * each, it takes the first row of a fixed table whose kind and condition match, applies that row's
 * change to the record, and lets the row's after step decide the redraw, analysis and undo
 * snapshot. Every after step except the flask's ends the scan. A right release finds the first
 * component of a right-click kind under the point and, by kind, opens or closes a close-up window,
 * flips the flask's aux_state, or flips a state between 0 and -1. Both give up unless
 * select_conditions_hold agrees, and a double click then falls to deleting instead.
 */
#include "labedit/lab_operations.h"

#include "base/call_hook.h"

#include <array>

#include "base/text.h"
#include "labedit/lab_editing.h"
#include "model/terminal_ids.h"
#include "params/panel_rows.h"
#include "platform/random.h"

namespace ohm {

namespace {

using C = ClickCondition;
using X = ClickChange;
using A = ClickAfter;
// Open upper bound for from_high: 电阻 and the lamps turn any state of 7 or more into 0 and any
// lower state into 7.
constexpr int any = 0x7fffffff;

// kind, condition, change, state from..to becomes, else becomes, new kind,
// current rating, voltage rating, afterwards.
constexpr DoubleClickRow rows[] = {
    {"开关", C::none, X::toggle_state, 0, 0, 1, 0, nullptr, 0, 0, A::analyse},
    {"双掷", C::left_contact, X::toggle_state, 1, 1, 0, 1, nullptr, 0, 0, A::analyse},
    {"双掷", C::right_contact, X::toggle_state, 3, 3, 2, 3, nullptr, 0, 0, A::analyse},
    {"流表单", C::unwired, X::meter_form, 0, 0, 0, 0, "流表双", 3.0, 0, A::meter_redraw},
    {"流表双", C::unwired, X::meter_form, 0, 0, 0, 0, "流表单", 1.0, 0, A::meter_redraw},
    {"压表单", C::unwired, X::meter_form, 0, 0, 0, 0, "压表双", 0, 15.0, A::meter_redraw},
    {"压表双", C::unwired, X::meter_form, 0, 0, 0, 0, "压表单", 0, 10.0, A::meter_redraw},
    {"电源", C::unwired, X::source_type, 0, 0, 0, 0, nullptr, 0, 0, A::redraw},
    {"电阻", C::none, X::toggle_state, 1, any, 0, 1, nullptr, 0, 0, A::analyse},
    {"电灯", C::none, X::toggle_state, 7, any, 0, 7, nullptr, 0, 0, A::analyse},
    {"温变电灯", C::none, X::toggle_state, 7, any, 0, 7, nullptr, 0, 0, A::analyse},
    {"电热烧瓶", C::flask_value, X::flask_dialog, 0, 0, 0, 0, nullptr, 0, 0, A::scan_on},
};

// Zero errors for a meter switched to 流表双 or 压表双; the single-range set below differs only in its
// first entry.
constexpr std::array<double, 8> dual_range_errors = {-3.6, -2.4, -3.0, 2.4, -1.2, 1.8, 3.0, 3.6};
constexpr std::array<double, 8> single_range_errors = {-4.2, -2.4, -3.0, 2.4, -1.2, 1.8, 3.0, 3.6};

// For the contacts, x is measured from the picture's left edge: 103 px or less is the left contact
// and 104 or more the right, so the two 双掷 rows never both match.
bool condition_holds(const CircuitDocument& lab, const ComponentRecord& c, ClickCondition condition, int x, int y) {
  switch (condition) {
    case C::none: return true;
    case C::left_contact: return x <= c.x + 103;
    case C::right_contact: return x >= c.x + 104;
    case C::unwired: return is_component_wired(lab.wires, c.name) == 0;
    case C::flask_value: return flask_value_band_hit(c, x, y);
  }
  return false;
}

// The name ends up with exactly one 理想 prefix, since any already in it is removed first; a rating
// the row leaves at 0 keeps the meter's own value.
void change_meter_form(ComponentRecord& c, const DoubleClickRow& row, bool manual_zeroing) {
  c.name = "理想" + gbk_remove_all(c.name, "理想");
  c.kind = row.new_kind;
  c.resistance = 0.0;
  c.state = 0;
  if (row.current_rating != 0) c.current_rating = row.current_rating;
  if (row.voltage_rating != 0) c.voltage_rating = row.voltage_rating;
  c.params_hidden = 0;
  c.aux_state = 1;
  c.value = 230.8;
  // With manual zeroing, the starting value is offset by one of the eight errors of the new kind,
  // picked by random_int(0, 7).
  if (manual_zeroing) c.value += zero_errors_of(row.new_kind)[random_int(0, 7)];
}

// The component under (x, y) that the right click acts on.
constexpr const char* right_click_kinds[] = {"电灯",   "温变电灯", "电阻",   "电阻箱", "流计单",  "流表单",
                                             "压表单", "流表双",   "压表双", "多用表", "电热烧瓶"};

bool is_right_click_kind(std::string_view kind) {
  for (const char* k : right_click_kinds)
    if (kind == k) return true;
  return false;
}

bool is_dial_meter(std::string_view kind) {
  return kind == "流计单" || kind == "流表单" || kind == "压表单" || kind == "流表双" || kind == "压表双";
}

void right_click_resistance_box(LabEditState& state, const LabEditHooks& hooks, const ComponentRecord& box) {
  InstrumentState& ins = state.instruments;
  if (ins.resistance_box_name != box.name) {
    ins.resistance_box_name = box.name;
    call_hook(hooks.open_resistance_box_window);
    call_hook(hooks.place_resistance_box_window);
    call_hook(hooks.set_resistance_box_caption, "电阻箱设置面板—" + box.label);
  } else {
    call_hook(hooks.close_resistance_box_window);
    ins.resistance_box_window_open = 0;
    ins.resistance_box_name.clear();
  }
}

// Which dial window takes the meter: the one showing it, else the one not
// used last, which then shows it.
void right_click_meter(LabEditState& state, const LabEditHooks& hooks, const ComponentRecord& meter) {
  InstrumentState& ins = state.instruments;
  int n;
  // A meter already shown keeps its window. A new one takes the window not used last, so with
  // last_dial_window 1 it goes to 2, and with 0 or 2 it goes to 1, replacing whatever meter that
  // window held.
  if (ins.dial1_meter_name == meter.name) {
    n = 1;
  } else if (ins.dial2_meter_name == meter.name) {
    n = 2;
  } else {
    n = ins.last_dial_window == 1 ? 2 : 1;
    (n == 1 ? ins.dial1_meter_name : ins.dial2_meter_name) = meter.name;
  }
  ins.last_dial_window = n;
  // Opening or bringing forward places the pair with this one on the left
  // and puts its screw highlight out.
  call_hook(hooks.open_dial_window, n);
  (n == 1 ? ins.dial1_screw_hover : ins.dial2_screw_hover) = 0;
  call_hook(hooks.refresh_dial_window, n);
}

}  // namespace

std::span<const DoubleClickRow> double_click_table() { return rows; }

std::span<const double> zero_errors_of(std::string_view new_kind) {
  if (new_kind == "流表双" || new_kind == "压表双") return dual_range_errors;
  return single_range_errors;
}

// Rows are tried in table order and the first match wins, so a kind with several rows gets the
// first whose condition holds at (x, y).
const DoubleClickRow* double_click_row(const CircuitDocument& lab, const ComponentRecord& c, int x, int y) {
  for (const DoubleClickRow& row : rows)
    if (c.kind == row.kind && condition_holds(lab, c, row.condition, x, y)) return &row;
  return nullptr;
}

void on_lab_canvas_double_click(LabEditState& state, const LabEditControls& controls, const LabEditHooks& hooks,
                                int x, int y) {
  // When the select conditions fail, the double click goes to the delete routine and nothing below
  // runs.
  if (!select_conditions_hold(state, controls)) {
    delete_all_on_double_click(state, controls);
    return;
  }
  CircuitDocument& lab = state.lab;
  // The bound is reread on each pass because the flask dialog may change the list, and the scan
  // continues only after a flask row.
  for (int i = 1; i <= lab.components.size(); ++i) {
    if (!hooks.hit_component || hooks.hit_component(i, x, y) == 0) continue;
    const DoubleClickRow* row = double_click_row(lab, lab.components[i], x, y);
    if (!row) continue;
    ComponentRecord& c = lab.components[i];
    switch (row->change) {
      case X::toggle_state:
        // Example: 开关 at 0 is inside [0, 0] and becomes 1; at 1 it is outside and becomes
        // otherwise, 0.
        c.state = row->from_low <= c.state && c.state <= row->from_high ? row->to : row->otherwise;
        break;
      case X::meter_form: {
        const std::string old_name = c.name;
        change_meter_form(c, *row, hooks.manual_zeroing && hooks.manual_zeroing());
        call_hook(hooks.follow_renamed_component, old_name, lab.components[i].name);
        break;
      }
      case X::source_type:
        // 0 becomes 4, 1 to 4 become 7, and anything else (7 or a negative) becomes 0.
        c.state = c.state == 0 ? 4 : (c.state >= 1 && c.state <= 4) ? 7 : 0;
        c.value = 6.0;
        c.aux_state = 0;
        c.resistance = 0.0;
        c.params_hidden = 0;
        break;
      case X::flask_dialog: call_hook(hooks.edit_flask_resistance, i); break;
    }
    // The dialog may have changed the list; the record is read again below.
    switch (row->after) {
      case A::analyse:
        call_hook(hooks.fill_settings_panel, i);
        call_hook(hooks.analyse_circuit);
        call_hook(controls.push_lab_undo);
        return;
      case A::meter_redraw: {
        const InstrumentState& ins = state.instruments;
        const std::string& name = lab.components[i].name;
        // redraw_lab gets 1 only when an open dial window shows this meter under its new name.
        const bool shown = (ins.dial1_open == 1 && ins.dial1_meter_name == name) ||
                           (ins.dial2_open == 1 && ins.dial2_meter_name == name);
        call_hook(controls.redraw_lab, shown ? 1 : 0);
        call_hook(hooks.fill_settings_panel, i);
        call_hook(controls.push_lab_undo);
        return;
      }
      case A::redraw:
        call_hook(controls.redraw_lab, 0);
        call_hook(hooks.fill_settings_panel, i);
        call_hook(controls.push_lab_undo);
        return;
      case A::scan_on: break;
    }
  }
}

void on_lab_right_release(LabEditState& state, const LabEditControls& controls, const LabEditHooks& hooks, int x,
                          int y) {
  LabGestureState& g = state.gesture;
  // A press marked consumed makes this release do nothing; the flag is cleared either way, so it
  // affects one release only.
  const bool acts = g.lab_right_press_consumed == 0 && select_conditions_hold(state, controls);
  g.lab_right_press_consumed = 0;
  if (!acts) return;

  CircuitDocument& lab = state.lab;
  int taken = 0;
  // The loop stops at the first hit of a kind in right_click_kinds, the one with the lowest index.
  for (int i = 1; i <= lab.components.size() && taken == 0; ++i)
    if (is_right_click_kind(lab.components[i].kind) && hooks.hit_component && hooks.hit_component(i, x, y) != 0)
      taken = i;
  if (taken == 0) return;

  call_hook(hooks.fill_settings_panel, taken);
  // The panel's refill changes no record; copy what the windows are told
  // before anything can.
  const ComponentRecord c = lab.components[taken];
  if (c.kind == "电阻箱") {
    right_click_resistance_box(state, hooks, c);
    call_hook(controls.push_lab_undo);
  } else if (is_dial_meter(c.kind)) {
    right_click_meter(state, hooks, c);
    call_hook(controls.push_lab_undo);
  } else if (c.kind == "多用表") {
    call_hook(hooks.open_multimeter_window);
    call_hook(hooks.place_multimeter_window);
    call_hook(hooks.set_multimeter_window_caption, c.label + "设置面板");
    call_hook(controls.push_lab_undo);
  } else if (c.kind == "电热烧瓶") {
    ComponentRecord& flask = lab.components[taken];
    // The flask is flipped in place and only redrawn; unlike the other kinds, this branch pushes
    // no undo snapshot.
    flask.aux_state = flask.aux_state == 0 ? 1 : 0;
    call_hook(controls.redraw_lab, 0);
  } else {
    ComponentRecord& r = lab.components[taken];
    // A negative state becomes 0 and any other becomes -1.
    r.state = r.state < 0 ? 0 : -1;
    call_hook(hooks.fill_settings_panel, taken);
    call_hook(hooks.analyse_circuit);
    call_hook(controls.push_lab_undo);
  }
  g.lab_right_press_consumed = 0;
}

}  // namespace ohm
