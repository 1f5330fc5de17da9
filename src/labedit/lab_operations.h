// Operating components with the select tool: a double click toggles what one
// would flip on the real thing (switches, contacts, a resistor or lamp
// opened, an unwired source's type, an unwired meter's form), and the right
// click (acting on the release) opens the close-up windows of meters, the
// resistance box and the multimeter, shows the flask's thermometer and
// shorts a resistor or lamp.
#pragma once
#include <span>
#include <string_view>

#include "labedit/lab_edit_hooks.h"
#include "labedit/lab_tools.h"

namespace ohm {

// One row of the double-click table: the first row whose kind and condition
// match acts on the component under the mouse.
enum class ClickCondition { none, left_contact, right_contact, unwired, flask_value };
enum class ClickChange {
  toggle_state,  // state in [from_low, from_high] becomes to, anything else otherwise
  meter_form,    // the meter becomes new_kind (ideal), with the range rating
  source_type,   // 0 -> 4, 1..4 -> 7, 5..7 -> 0
  flask_dialog,  // the parameter dialog on the resistance; the scan goes on
};
enum class ClickAfter { analyse, meter_redraw, redraw, scan_on };

struct DoubleClickRow {
  const char* kind;
  ClickCondition condition;
  ClickChange change;
  int from_low, from_high, to, otherwise;  // toggle_state
  const char* new_kind;                    // meter_form
  double current_rating, voltage_rating;   // meter_form: the one that is not 0
  ClickAfter after;
};

std::span<const DoubleClickRow> double_click_table();

// The row that acts on a component double-clicked at (x, y), or nothing.
const DoubleClickRow* double_click_row(const CircuitDocument& lab, const ComponentRecord& c, int x, int y);

// The eight zero errors a meter changed to new_kind starts with under manual
// zeroing.
std::span<const double> zero_errors_of(std::string_view new_kind);

// "显示画板" double clicked.
void on_lab_canvas_double_click(LabEditState& state, const LabEditControls& controls, const LabEditHooks& hooks,
                                int x, int y);

// "显示画板" right button released.
void on_lab_right_release(LabEditState& state, const LabEditControls& controls, const LabEditHooks& hooks, int x,
                          int y);

}  // namespace ohm
