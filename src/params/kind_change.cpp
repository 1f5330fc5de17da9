/*
 * Converts the selected component between categories, renames meters to and from ideal, and sets
 * the labels of lab components and board elements. Every rename goes through rename_wire_terminals
 * so that wire ends keep naming the component; a dial window either follows the rename through a
 * hook or is closed before it. The conversion tables pick a row by the dialog's position p and the
 * component's kind or state. apply_category then runs conversion, undo, analysis or redraw, and
 * the panel refill in that order.
 */
#include "params/kind_change.h"

#include <climits>

#include "model/catalogue.h"
#include "model/document_text.h"
#include "base/text.h"

namespace ohm {

namespace {

constexpr const char* ideal_prefix = "理想";

// The source's categories: the range of `state` in which it already is in
// that category, and the state a conversion gives.
struct SourceCategory {
  int p;
  // An inclusive range; INT_MAX and INT_MIN leave it open, so state 9 counts as the second row's
  // category and state -3 as the third's.
  int first_state, last_state;
  int new_state;
};
// Example: state 2 with p 0 falls inside the first row's 1..4, so nothing changes; state 2 with p
// 1 becomes 7.
constexpr SourceCategory source_categories[] = {
    {0, 1, 4, 4},               // "干电池": four dry cells
    {1, 5, INT_MAX, 7},         // "蓄电池": three accumulator cells
    {2, INT_MIN, 0, 0},         // "高能电池"
};

// The meters' categories: the two kinds of a family, and what the item at p
// makes of a meter of the other kind.
struct MeterCategory {
  const char* single_kind;
  const char* dual_kind;
  int p;
  const char* new_kind;
  // The rating field that range_value is written into: current_rating for the ammeter rows,
  // voltage_rating for the voltmeter rows.
  double ComponentRecord::*range;
  double range_value;
  bool closes_dial;  // a single-range meter has no dial of the dual's scale
};
// Each family has a row for p 0 and one for p 1. A meter already of the row's new_kind is skipped,
// so "流表双" with p 0 converts nothing.
constexpr MeterCategory meter_categories[] = {
    {"流表单", "流表双", 0, "流表双", &ComponentRecord::current_rating, 3, false},
    {"流表单", "流表双", 1, "流表单", &ComponentRecord::current_rating, 1, true},
    {"压表单", "压表双", 0, "压表双", &ComponentRecord::voltage_rating, 15, false},
    {"压表单", "压表双", 1, "压表单", &ComponentRecord::voltage_rating, 10, true},
};

// Equal names return before any wire is touched or the hook fires. Otherwise the wire ends change
// first, then the name, then the follow hook gets both names.
void rename_meter(ParamContext& context, ComponentRecord& meter, const std::string& new_name) {
  const std::string old_name = meter.name;
  if (new_name == old_name) return;
  rename_wire_terminals(context.lab.wires, old_name, new_name);
  // The name first: a dial window that follows draws the meter by its new name.
  meter.name = new_name;
  call_hook(context.follow_renamed_component, old_name, new_name);
}

// Works through references into the shared InstrumentState, so clearing a window here is seen
// everywhere. A window whose open flag is not 1 is left alone even when its name matches.
void close_dials_showing(ParamContext& context, const std::string& name) {
  InstrumentState& s = context.instruments;
  struct Dial {
    int& open;
    std::string& meter_name;
  };
  Dial dials[] = {{s.dial1_open, s.dial1_meter_name}, {s.dial2_open, s.dial2_meter_name}};
  for (int n = 1; n <= 2; ++n) {
    Dial& d = dials[n - 1];
    if (d.open != 1 || d.meter_name != name) continue;
    call_hook(context.close_dial_window, n);
    d.open = 0;
    d.meter_name.clear();
  }
}

// The first row whose p matches decides. A state already in range returns false and changes
// nothing; otherwise the battery is reset to value 6.0 with no internal resistance. A p with no
// row returns false.
bool convert_source(ComponentRecord& c, int p) {
  for (const SourceCategory& row : source_categories) {
    if (row.p != p) continue;
    if (c.state >= row.first_state && c.state <= row.last_state) return false;
    c.state = row.new_state;
    c.aux_state = 0;
    c.value = 6.0;
    c.resistance = 0;
    return true;
  }
  return false;
}

// A kind outside both families, such as "流计单", matches no row and returns false. The rename, kind,
// resistance, state, rating and hidden flag are all set only after a row matches.
bool convert_meter(ParamContext& context, ComponentRecord& c, int p) {
  for (const MeterCategory& row : meter_categories) {
    if (row.p != p || (c.kind != row.single_kind && c.kind != row.dual_kind) || c.kind == row.new_kind) continue;
    const std::string old_name = c.name;
    // A converted meter is ideal, whatever it was.
    const std::string new_name = ideal_prefix + gbk_remove_all(c.name, ideal_prefix);
    if (row.closes_dial) {
      close_dials_showing(context, old_name);
      // Any dial showing the meter is already shut, so the name is changed directly, without
      // rename_meter's follow hook.
      rename_wire_terminals(context.lab.wires, old_name, new_name);
      c.name = new_name;
    } else {
      // A dual-range meter keeps its dial window, under the new name.
      rename_meter(context, c, new_name);
    }
    c.kind = row.new_kind;
    c.resistance = 0;
    c.state = 0;
    c.*row.range = row.range_value;
    c.params_hidden = 0;
    return true;
  }
  return false;
}

bool convert_lamp(ParamContext& context, ComponentRecord& c, int p) {
  CircuitDocument& lab = context.lab;
  // References into the lab's counters, so the changes below are stored in the document.
  int& lamp_counter = lab.kind_counters[kind_counter_slot("电灯")];
  int& hot_lamp_counter = lab.kind_counters[kind_counter_slot("温变电灯")];
  std::string new_name;
  // Converting back takes the next plain-lamp number (counter 3 gives "电灯4") and clears the
  // temperature-lamp flag and counter. The other direction applies only while temp_lamp_present is
  // 0, and its name is always "温变电灯1".
  if (p == 0 && c.kind == "温变电灯") {
    lab.temp_lamp_present = 0;
    hot_lamp_counter = 0;
    ++lamp_counter;
    new_name = "电灯" + std::to_string(lamp_counter);
    c.kind = "电灯";
    c.extra_value = 0;
  } else if (p == 1 && c.kind == "电灯" && lab.temp_lamp_present == 0) {
    lab.temp_lamp_present = 1;
    hot_lamp_counter = 1;
    new_name = "温变电灯1";
    c.kind = "温变电灯";
    c.extra_value = 10;
  } else {
    return false;
  }
  // Must come before c.name is overwritten, because rename_wire_terminals matches the ends against
  // the old name.
  rename_wire_terminals(lab.wires, c.name, new_name);
  c.name = new_name;
  c.resistance = 10;
  c.state = 0;
  c.voltage_rating = 6;
  c.params_hidden = 0;
  return true;
}

bool is_lamp(const std::string& kind) { return kind == "电灯" || kind == "温变电灯"; }

}  // namespace

void rename_wire_terminals(List<WireRecord>& wires, const std::string& old_name, const std::string& new_name) {
  const std::string marks[] = {"∧", "∨"};
  for (WireRecord& w : wires)
    for (std::string* end : {&w.end_a, &w.end_b})
      for (const std::string& mark : marks)
        if (*end == old_name + mark) {
          *end = new_name + mark;
          // Stops after the first match, so an end is rewritten at most once.
          break;
        }
}

void make_meter_ideal(ParamContext& context, ComponentRecord& meter) {
  // gbk_contains finds the prefix anywhere in the name, so such a name gets no second prefix.
  if (gbk_contains(meter.name, ideal_prefix)) return;
  rename_meter(context, meter, ideal_prefix + meter.name);
}

void make_meter_real(ParamContext& context, ComponentRecord& meter) {
  if (!gbk_contains(meter.name, ideal_prefix)) return;
  rename_meter(context, meter, gbk_remove_all(meter.name, ideal_prefix));
}

bool apply_category(ParamContext& context, int p) {
  ComponentRecord* c = selected_component_of(context);
  bool source_changed = false, lamp_changed = false;
  if (c) {
    if (c->kind == "电源")
      source_changed = convert_source(*c, p);
    else if (is_lamp(c->kind))
      lamp_changed = convert_lamp(context, *c, p);
    else
      convert_meter(context, *c, p);
  }
  // param_text holds the kind as it was when the dialog opened, so a meter or lamp conversion
  // shows up as a changed kind. A source conversion keeps the kind, which is why source_changed is
  // checked too. With no selection nothing is pushed, but the lab is still redrawn.
  const bool push = c && (c->kind != context.request.param_text || source_changed);
  if (push) call_hook(context.push_lab_undo);
  // A lamp conversion changes resistance and the lamp's kind, so the circuit is analysed again
  // rather than only redrawn.
  if (lamp_changed)
    call_hook(context.analyse_circuit);
  else
    call_hook(context.redraw_lab, 0);
  if (c) call_hook(context.fill_settings_panel, 1, context.tools.selected_component);
  return push;
}

std::string uppercase_ascii_letters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Steps by gbk_char_length, so only single-byte characters are tested: "ab" gives "AB".
  for (size_t pos = 0; pos < text.size();) {
    const int n = gbk_char_length(text, pos);
    if (n == 1 && text[pos] >= 'a' && text[pos] <= 'z')
      out += static_cast<char>(text[pos] - 'a' + 'A');
    else
      out.append(text.substr(pos, n));
    pos += n;
  }
  return out;
}

// The separators are removed before upper-casing, so the result can hold none of them.
std::string prepare_label(std::string_view typed) { return uppercase_ascii_letters(remove_separator_chars(typed, TextRecord::component)); }

namespace {

// The common steps of the two label requests; the target and its outputs
// differ.
bool set_label(ComponentRecord& target, std::string_view typed, const std::string& old_label,
               const std::function<void(const std::string&)>& show, const std::function<void()>& push_undo) {
  target.label = prepare_label(typed);
  // Recomputed on every set, so it always describes the stored label.
  target.label_is_ascii = is_ascii_text(target.label) ? 1 : 0;
  call_hook(show, target.label);
  // old_label is the label stored when the dialog opened: typed "r1" over an old "R1" prepares to
  // "R1" and pushes nothing.
  const bool push = target.label != old_label;
  if (push) call_hook(push_undo);
  return push;
}

}  // namespace

bool apply_lab_label(ParamContext& context, std::string_view typed) {
  ComponentRecord* c = selected_component_of(context);
  // With no selection nothing is shown and nothing is redrawn.
  if (!c) return false;
  const SettingsPanelView& panel = context.panel;
  const bool pushed = set_label(
      *c, typed, context.request.param_text,
      [&panel](const std::string& label) { set_panel_text(panel, "名称编辑框", label); }, context.push_lab_undo);
  call_hook(context.redraw_lab, 1);
  return pushed;
}

bool apply_board_label(ParamContext& context, std::string_view typed) {
  BoardLabelTarget& board = context.board;
  // A missing element list or an invalid selection returns before any label, hook or redraw.
  if (!board.elements || !board.elements->valid(board.selected_element)) return false;
  const bool pushed = set_label((*board.elements)[board.selected_element], typed, context.request.param_text,
                                board.set_name_box, board.push_board_undo);
  call_hook(board.redraw_board);
  return pushed;
}

}  // namespace ohm
