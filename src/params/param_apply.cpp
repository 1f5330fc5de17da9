/*
 * Turns the parameter dialog's inputs into changes on the selected component. apply_param_dialog
 * tries the list requests, then the category and board-label requests, then the common-values
 * radio, then typed text, and the first that applies handles the request. Every path goes through
 * an Edit, which pushes one undo snapshot only when the old value kept in the request differs from
 * the new one, and records that in the result. Typed text splits into the zero rule, positive
 * values applied by table, and the voltmeter's infinite answer. Each refusal returns before any
 * field is written, and a new bench wire length also moves the bench's clips and the wires
 * attached to them.
 */
#include "params/param_apply.h"

#include <cmath>
#include <string_view>

#include "model/catalogue.h"
#include "base/number.h"
#include "params/kind_change.h"

namespace ohm {

namespace {

// red is 255 in the panel's 0x00BBGGRR encoding. keep_colour is a sentinel that tells Edit::show
// to leave the colour alone. bench_right_limit caps the right clip's offset in place_bench_clips.
constexpr int red = 255;
constexpr int keep_colour = -1;
constexpr int bench_right_limit = 525;

bool is_one_of(std::string_view text, std::initializer_list<std::string_view> set) {
  for (std::string_view s : set)
    if (text == s) return true;
  return false;
}

// The three meter requests share the ideal-or-value dialog, and the lamp-pair requests share the
// two "V Ω" pairs.
bool is_meter_request(std::string_view op) { return is_one_of(op, {"修改电流表内阻", "修改电流计内阻", "修改电压表内阻"}); }
bool is_lamp_pair_request(std::string_view op) { return is_one_of(op, {"修改电灯阻值", "修改常温阻值", "修改电灯额定电压"}); }

// One edit in progress: the undo step and the result it reports.
struct Edit {
  // The context is held by reference, and result collects snapshot_pushed across the steps of one
  // edit.
  ParamContext& c;
  ParamApplyResult result;

  // Undo when changed: a snapshot only when the old and the new value differ
  // by more than the tolerance.
  void undo_when_changed(double old_value, double new_value) {
    // For example, an old value of 10 and a new value of 10 push nothing, so an OK that changed
    // nothing leaves the undo stack alone.
    if (near_equal(old_value, new_value)) return;
    call_hook(c.push_lab_undo);
    result.snapshot_pushed = true;
  }
  void analyse() { call_hook(c.analyse_circuit); }
  // Mode 1 with the selected index reselects that component and refills the panel from its record.
  void refill() { call_hook(c.fill_settings_panel, 1, c.tools.selected_component); }
  void show(const char* box, const std::string& text, int colour = keep_colour) {
    set_panel_text(c.panel, box, text);
    // The colour is set only when a row asks for one and the panel has a colour hook.
    if (colour != keep_colour && c.panel.set_text_colour) c.panel.set_text_colour(box, colour);
  }
};

ParamApplyResult refuse(const char* text, const char* title) {
  // A refusal never reports a snapshot, because each refusal is produced before anything changes.
  ParamApplyResult r;
  r.refusal = ParamRefusal{text, title};
  return r;
}

// The motor's resistance at its rated voltage for a rated power. Nothing
// when it does not fit a double (a huge rated voltage over a small power):
// an infinite resistance would be stored and read back as no number, 0,
// turning a motor that ran into a short.
std::optional<double> motor_resistance(double rated_voltage, double power) {
  // For example, a rated 6 V at 3 W gives 36 / 3 = 12 Ω.
  double r = rated_voltage * rated_voltage / power;
  // The square alone may overflow where the quotient fits.
  if (!std::isfinite(r)) r = rated_voltage * (rated_voltage / power);
  if (!std::isfinite(r)) return std::nullopt;
  return r;
}

// ---- list requests ------------------------------------------------------------

void apply_list_request(Edit& e, ComponentRecord& t, int p) {
  const std::string& op = e.c.request.param_operation;
  const double old_value = e.c.request.param_value;
  const ParamDialogLayout layout = param_dialog_layout(op, t.kind);
  // With no item chosen (-1), or a position beyond the kind's items, the component is left
  // untouched.
  if (p < 0 || p >= static_cast<int>(layout.items.size())) return;
  const std::string& item = layout.items[p];
  if (op == "修改干电池数" || op == "修改蓄电池数") {
    // For example, p = 2 gives three cells: 4.5 V with state 3 for dry cells, or 6.0 V with state
    // 7 for storage cells.
    const int n = p + 1;
    const bool dry = op == "修改干电池数";
    t.value = (dry ? 1.5 : 2.0) * n;
    t.state = dry ? n : n + 4;
    e.show("电压编辑框", int_text(n));
    // old_value is the request's param_value, the value from before the dialog opened, so the
    // comparison spans the whole dialog.
    e.undo_when_changed(old_value, t.value);
    call_hook(e.c.redraw_lab, 0);
  } else if (op == "修改二极管颜色") {
    // The colour is stored as its position in the list.
    t.value = p;
    e.show("电压编辑框", item);
    e.undo_when_changed(old_value, t.value);
    call_hook(e.c.redraw_lab, 0);
  } else if (op == "修改金属丝类别") {
    t.value = p + 1;
    // The wire kind is p + 1, the length is kept in voltage_rating and the diameter in
    // current_rating. The resistance box is written only while the parameters show.
    t.resistance = test_wire_resistance(p + 1, t.voltage_rating, t.current_rating);
    if (t.params_hidden == 0) e.show("电阻值编辑框", number_text(round_half_away(t.resistance, 6)));
    e.show("电压编辑框", item);
    e.undo_when_changed(old_value, t.value);
    e.analyse();
  } else if (op == "修改元件状态") {
    static constexpr int resistor_states[] = {0, 1, -1};
    static constexpr int lamp_states[] = {0, 7, -1};
    // 正常, 断路 and 短路 map to 0, 1 and -1 for a resistor and to 0, 7 and -1 for any other kind. The
    // refill comes before the analysis.
    t.state = (t.kind == "电阻" ? resistor_states : lamp_states)[p];
    e.undo_when_changed(old_value, t.state);
    e.refill();
    e.analyse();
  }
}

// ---- common values ------------------------------------------------------------

// The values an item applies, by its position; an empty kind: any other.
struct CommonValuesRow {
  const char* request;
  const char* kind;
  double ComponentRecord::*field;
  double values[5];
  bool against_rating;  // compared with param_voltage_rating, else param_value
};
// The first matching row wins, so each kind-specific row comes before the empty-kind row of the
// same request. For example, "修改电阻值" on a "变阻器" offers 10 to 200, while any other kind gets 1 to
// 20.
constexpr CommonValuesRow common_values_rows[] = {
    {"修改电源内阻", "", &ComponentRecord::resistance, {0, 1, 2, 5, 10}, false},
    {"修改电阻值", "变阻器", &ComponentRecord::resistance, {10, 20, 50, 100, 200}, false},
    {"修改电阻值", "", &ComponentRecord::resistance, {1, 2, 5, 10, 20}, false},
    {"修改额定电压", "压表单", &ComponentRecord::voltage_rating, {10, 15, 30, 60, 300}, true},
    {"修改额定电压", "", &ComponentRecord::voltage_rating, {1.5, 3, 4.5, 6, 10}, true},
    {"修改额定电流", "", &ComponentRecord::current_rating, {0.003, 1, 3, 6, 10}, false},
    {"修改额定功率", "", &ComponentRecord::extra_value, {1, 2, 3, 5, 10}, false},
};

// The lamp pairs "2.5V  8Ω" and "3.8V  12Ω".
constexpr double lamp_pair_resistance[] = {8, 12};
// Indexed by list position, and the order matches the two dialog items.
constexpr double lamp_pair_voltage[] = {2.5, 3.8};

ParamApplyResult apply_common_values(Edit& e, ComponentRecord& t, int p) {
  const ParamRequest& r = e.c.request;
  const std::string& op = r.param_operation;
  if (is_meter_request(op)) {
    // The ideal radio is the answer; the list plays no part.
    make_meter_ideal(e.c, t);
    t.resistance = 0;
    e.undo_when_changed(r.param_value, t.resistance);
  } else if (is_lamp_pair_request(op)) {
    if (p == 0 || p == 1) {
      // A 温变电灯 keeps its cold resistance in extra_value, every other kind in resistance. One
      // snapshot is pushed if either the resistance or the rated voltage moved.
      double& cold = t.kind == "温变电灯" ? t.extra_value : t.resistance;
      cold = lamp_pair_resistance[p];
      t.voltage_rating = lamp_pair_voltage[p];
      if (!near_equal(r.param_value, cold) || !near_equal(r.param_voltage_rating, t.voltage_rating)) {
        call_hook(e.c.push_lab_undo);
        e.result.snapshot_pushed = true;
      }
    }
  } else {
    for (const CommonValuesRow& row : common_values_rows) {
      if (op != row.request || (*row.kind != '\0' && t.kind != row.kind)) continue;
      const double old_value = row.against_rating ? r.param_voltage_rating : r.param_value;
      // With no valid position the field keeps its value, and only the undo comparison runs.
      if (p >= 0 && p < 5) {
        if (op == "修改额定功率") {
          // The resistance is computed before the power is written, so a refusal leaves both
          // fields as they were. For example, 6 V rated with the 3 W item gives 12 Ω.
          const std::optional<double> resistance = motor_resistance(t.voltage_rating, row.values[p]);
          if (!resistance) return refuse(refusal_bad_input, "提示");
          t.resistance = *resistance;
        }
        t.*row.field = row.values[p];
      }
      e.undo_when_changed(old_value, t.*row.field);
      break;
    }
  }
  // Every common-values path, including the meter and lamp-pair ones, ends with the analysis and
  // then the panel refill.
  e.analyse();
  e.refill();
  return e.result;
}

// ---- typed input --------------------------------------------------------------

// The rows of typed values that only write one field and its box.
struct TypedValueRow {
  const char* request;
  double ComponentRecord::*field;
  const char* box;
  int colour;           // red for the internal resistances that are not ideal
  bool against_rating;  // compared with param_voltage_rating, else param_value
};
// Matched by request alone, and each request appears once. The meter and source internal
// resistances show in red because a typed value makes them non-ideal.
constexpr TypedValueRow typed_value_rows[] = {
    {"修改电源内阻", &ComponentRecord::resistance, "电阻值编辑框", red, false},
    {"修改电流表内阻", &ComponentRecord::resistance, "电阻值编辑框", red, false},
    {"修改电流计内阻", &ComponentRecord::resistance, "电阻值编辑框", red, false},
    {"修改电压表内阻", &ComponentRecord::resistance, "电阻值编辑框", red, false},
    {"修改电源电压", &ComponentRecord::value, "电压编辑框", keep_colour, false},
    {"修改电阻值", &ComponentRecord::resistance, "电阻值编辑框", keep_colour, false},
    {"修改电灯阻值", &ComponentRecord::resistance, "电阻值编辑框", keep_colour, false},
    {"修改常温阻值", &ComponentRecord::extra_value, "电阻值编辑框", keep_colour, false},
    {"修改额定电压", &ComponentRecord::voltage_rating, "额压编辑框", keep_colour, true},
    {"修改电灯额定电压", &ComponentRecord::voltage_rating, "额压编辑框", keep_colour, true},
    {"修改额定电流", &ComponentRecord::current_rating, "额流编辑框", keep_colour, false},
    {"修改额定功率", &ComponentRecord::extra_value, "额流编辑框", keep_colour, false},
};

double bench_resistance(const ComponentRecord& bench) {
  // The bench's value holds the wire kind, saturated to an int. Its voltage_rating holds the
  // length and its current_rating the diameter.
  return test_wire_resistance(to_int_saturating(bench.value), bench.voltage_rating, bench.current_rating);
}

void apply_bench_length(Edit& e, ComponentRecord& t, double length, bool zero_rule) {
  // The length is stored before the clips move, and the resistance is computed after. A zero
  // length stores 0 Ω rather than going through the wire formula. Undo compares against
  // param_voltage_rating because the length lives in voltage_rating.
  t.voltage_rating = length;
  place_bench_clips(e.c, t, length, zero_rule);
  t.resistance = zero_rule ? 0 : bench_resistance(t);
  e.refill();
  e.undo_when_changed(e.c.request.param_voltage_rating, t.voltage_rating);
  e.analyse();
}

ParamApplyResult apply_zero_rule(Edit& e, ComponentRecord& t) {
  const std::string& op = e.c.request.param_operation;
  const double old_value = e.c.request.param_value;
  // Only the source's internal resistance, the ammeter and galvanometer, and the bench length
  // accept zero; every other request gets refusal_zero. The box text turns black here.
  if (op == "修改电源内阻") {
    t.resistance = 0;
    e.show("电阻值编辑框", "0", 0);
    e.undo_when_changed(old_value, t.resistance);
    e.analyse();
  } else if (op == "修改电流计内阻" || op == "修改电流表内阻") {
    make_meter_ideal(e.c, t);
    t.resistance = 0;
    e.show("电阻值编辑框", "≈0", 0);
    e.undo_when_changed(old_value, t.resistance);
    e.analyse();
  } else if (op == "修改金属丝长度") {
    apply_bench_length(e, t, 0, true);
  } else {
    return refuse(refusal_zero, "提示：");
  }
  return e.result;
}

ParamApplyResult apply_typed_value(Edit& e, ComponentRecord& t, const std::string& typed, double v) {
  const ParamRequest& r = e.c.request;
  const std::string& op = r.param_operation;
  // Both limit checks run before the bench is touched, so an over-long wire or a thick diameter
  // changes nothing.
  if (op == "修改金属丝长度" && exceeds(v, 82.4)) return refuse(refusal_length, "提示：");
  if (op == "修改金属丝直径" && exceeds(v, 3)) return refuse(refusal_diameter, "提示：");
  if (op == "修改金属丝长度") {
    apply_bench_length(e, t, v, false);
    return e.result;
  }
  if (op == "修改金属丝直径") {
    t.current_rating = v;
    // The new diameter goes into current_rating, and the resistance is recomputed from the kind,
    // length and diameter.
    t.resistance = bench_resistance(t);
    e.refill();
    e.undo_when_changed(r.param_value, t.current_rating);
    e.analyse();
    return e.result;
  }
  for (const TypedValueRow& row : typed_value_rows) {
    if (op != row.request) continue;
    // The power decides the motor's resistance at its rated voltage.
    std::optional<double> resistance;
    // The motor resistance is checked before any field is written, so a refused power leaves the
    // motor unchanged.
    if (op == "修改额定功率" && !(resistance = motor_resistance(t.voltage_rating, v)))
      return refuse(refusal_bad_input, "提示");
    // A typed meter resistance makes the meter real, the opposite of the ideal radio, before the
    // value is stored.
    if (is_meter_request(op)) make_meter_real(e.c, t);
    if (resistance) t.resistance = *resistance;
    t.*row.field = v;
    // The panel shows the value as typed, blanks removed, not reformatted.
    e.show(row.box, typed, row.colour);
    e.undo_when_changed(row.against_rating ? r.param_voltage_rating : r.param_value, t.*row.field);
    e.analyse();
    return e.result;
  }
  return e.result;  // a request without typed values: nothing to apply
}

ParamApplyResult apply_typed_input(Edit& e, ComponentRecord& t, const std::string& typed) {
  const std::string& op = e.c.request.param_operation;
  // The checks run in this order: empty text, the zero texts, values above the tolerance, the
  // voltmeter's infinity, and a refusal for everything else.
  if (typed.empty()) return refuse(refusal_bad_input, "提示");
  if (typed == "0" || typed == "≈0") return apply_zero_rule(e, t);
  // A number beyond the range of a double reads as no number, and is refused
  // with the rest of what is not a positive value.
  const double v = text_to_number(typed);
  if (v > tolerance) return apply_typed_value(e, t, typed, v);
  // "∞" and "无穷大" count only for the voltmeter. The meter is made ideal with 0 stored, while the
  // box shows ∞.
  if ((typed == "∞" || typed == "无穷大") && op == "修改电压表内阻") {
    make_meter_ideal(e.c, t);
    e.show("电阻值编辑框", "∞", 0);
    t.resistance = 0;
    e.undo_when_changed(e.c.request.param_value, t.resistance);
    e.analyse();
    return e.result;
  }
  return refuse(refusal_bad_input, "提示");
}

bool is_list_request(std::string_view op) {
  return is_one_of(op, {"修改干电池数", "修改蓄电池数", "修改金属丝类别", "修改二极管颜色", "修改元件状态"});
}

bool is_label_request(std::string_view op) { return op == "修改元件名称" || op == "修改手绘元件名称"; }

ParamApplyResult apply_label(Edit& e, std::string_view typed) {
  const bool board = e.c.request.param_operation == "修改手绘元件名称";
  // The board or lab label routine reports whether it pushed a snapshot, and that becomes the
  // result.
  e.result.snapshot_pushed = board ? apply_board_label(e.c, typed) : apply_lab_label(e.c, typed);
  return e.result;
}

}  // namespace

void place_bench_clips(ParamContext& context, ComponentRecord& bench, double length_cm, bool zero_rule) {
  // As the writes below show, bench.state holds the left clip's offset and aux_state the right
  // clip's. The zero rule puts the right clip at a fixed distance from the left one.
  const int whole_cm = to_int_saturating(length_cm);
  int right = zero_rule ? bench.state + 29 : test_wire_clip_x(whole_cm, bench.state);
  LabGestureState& g = context.gesture;
  // Marks the probe wires dirty, gathers the wires on the clip's terminal into the drag lists, and
  // shifts their attached ends by dx.
  const auto follow = [&](const std::string& terminal, int dx) {
    g.probe_wires_dirty = 1;
    call_hook(context.wires_at_terminal, terminal, g.drag_wires_a, g.drag_wires_b, g.drag_probe_wires);
    call_hook(context.shift_clip_wires, terminal, dx);
  };
  // If the computed right clip lands beyond 525, it is held at 525. The left clip is pulled back
  // so that the wire's pixel length fits between the two clips, and the left clip's wires move by
  // the same shift.
  if (!zero_rule && right > bench_right_limit) {
    right = bench_right_limit;
    const int left = bench_right_limit - test_wire_length_pixels(whole_cm) - 29;
    follow(bench.name + "∧", left - bench.state);
    bench.state = left;
  }
  // The shift is taken from the old aux_state before it is overwritten; updating it first would
  // make dx zero.
  follow(bench.name + "∨", right - bench.aux_state);
  bench.aux_state = right;
  // The drag lists are emptied so that a later drag does not carry these wires.
  g.drag_probe_wires.clear();
  g.drag_wires_a.clear();
  g.drag_wires_b.clear();
}

ParamApplyResult apply_param_dialog(ParamContext& context, const ParamDialogInputs& in) {
  Edit e{context, {}};
  const std::string& op = context.request.param_operation;
  const bool board = op == "修改手绘元件名称";
  ComponentRecord* t = selected_component_of(context);
  // Without a selected component only the board label can apply, since it works on the board's own
  // elements.
  if (!board && !t) return e.result;
  const int p = in.list_position;

  // List requests use only the list position; both radios are ignored.
  if (is_list_request(op)) {
    apply_list_request(e, *t, p);
    return e.result;
  }
  if (op == "修改元件类别") {
    e.result.snapshot_pushed = apply_category(context, p);
    return e.result;
  }
  if (board) {
    // The board's name box only types a label.
    if (in.free_radio_on) return apply_label(e, remove_blanks(in.edit_text));
    return e.result;
  }
  // The common radio counts only while it is shown, because a hidden radio may still hold its
  // checked state.
  if (in.common_radio_shown && in.common_radio_on) {
    return apply_common_values(e, *t, p);
  }
  // With neither radio in effect, the dialog closes without a refusal and nothing applies.
  if (!in.free_radio_on) return e.result;
  // Empty text still renames to an empty label. Text of blanks alone gets past this check and is
  // then refused by apply_typed_input.
  if (in.edit_text.empty()) {
    if (is_label_request(op)) return apply_label(e, "");
    return e.result;
  }
  const std::string typed = remove_blanks(in.edit_text);
  if (is_label_request(op)) return apply_label(e, typed);
  return apply_typed_input(e, *t, typed);
}

}  // namespace ohm
