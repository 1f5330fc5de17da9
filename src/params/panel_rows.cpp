/*
 * Turns clicks on the settings panel's rows into parameter requests. Each opener checks the
 * selection and the panel's state, stores the current value in context.request and the operation's
 * name, then calls open_param_dialog through open_request. Three rows act at once instead: the
 * polarity box, the hidden-values box and the resistance box's own window.
 */
#include "params/panel_rows.h"

#include <string_view>

namespace ohm {

namespace {

void open_request(ParamContext& c, const char* operation) {
  // Set before the hook, so the dialog opens with the operation already named.
  c.request.param_operation = operation;
  call_hook(c.open_param_dialog);
}

// Only the tick picture counts as values shown; any other picture makes the openers that need
// values do nothing.
bool values_shown(const ParamContext& c) { return panel_picture(c.panel, "实物问对框") == ValueBoxPicture::tick; }

// A component with a name is selected: the name and category rows.
ComponentRecord* named_selection(ParamContext& c) {
  ComponentRecord* t = selected_component_of(c);
  return t && !t->name.empty() ? t : nullptr;
}

// The internal resistance requests, by kind; any other kind edits a plain
// resistance.
struct ResistanceRequest {
  const char* kind;
  const char* operation;
};
// Scanned to the end, so the last matching row gives the operation. A kind not listed, such as
// "电阻", keeps "修改电阻值".
constexpr ResistanceRequest resistance_requests[] = {
    {"流计单", "修改电流计内阻"}, {"流表单", "修改电流表内阻"}, {"流表双", "修改电流表内阻"},
    {"压表单", "修改电压表内阻"}, {"压表双", "修改电压表内阻"}, {"电源", "修改电源内阻"},
    {"温变电灯", "修改常温阻值"},   {"电灯", "修改电灯阻值"},
};

// Kinds whose values are never hidden.
bool ignores_hidden_flag(std::string_view kind) {
  // For these kinds toggle_hidden_params only restores the tick and clears the flag.
  for (std::string_view k : {"开关", "双掷", "接线柱", "多用表", "电热烧瓶"})
    if (kind == k) return true;
  return false;
}

}  // namespace

void open_name_dialog(ParamContext& c) {
  ComponentRecord* t = named_selection(c);
  if (!t) return;
  c.request.param_text = t->label;
  open_request(c, "修改元件名称");
}

void open_category_dialog(ParamContext& c) {
  ComponentRecord* t = named_selection(c);
  if (!t) return;
  c.request.param_text = t->kind;
  open_request(c, "修改元件类别");
}

void open_state_dialog(ParamContext& c) {
  ComponentRecord* t = selected_component_of(c);
  if (!t || !panel_enabled(c.panel, "触点位编辑框")) return;
  // Only lamps and plain resistors have a state request.
  if (t->kind != "电灯" && t->kind != "温变电灯" && t->kind != "电阻") return;
  c.request.param_value = t->state;
  open_request(c, "修改元件状态");
}

void toggle_polarity(ParamContext& c) {
  ComponentRecord* t = selected_component_of(c);
  if (!t || !panel_enabled(c.panel, "触点位编辑框")) return;
  if (t->kind != "电源" && t->kind != "二极管") return;
  call_hook(c.focus_canvas);
  // The box says which way the poles stand now.
  const bool plus = panel_text(c.panel, "触点位编辑框") == "┼";
  set_panel_text(c.panel, "触点位编辑框", plus ? "─" : "┼");
  t->aux_state = plus ? 1 : 0;
  call_hook(c.redraw_lab, 0);
  call_hook(c.push_lab_undo);
}

void open_source_param_dialog(ParamContext& c) {
  ComponentRecord* t = selected_component_of(c);
  if (!t) return;
  const char* operation = nullptr;
  if (t->kind == "电源") {
    // State 0 is a single battery, states up to 4 ask for a dry-cell count, and higher states ask
    // for an accumulator count, the same split as the conversion table's rows.
    if (t->state == 0) {
      // A single battery's voltage only while its values are shown.
      if (!values_shown(c)) return;
      operation = "修改电源电压";
    } else {
      operation = t->state <= 4 ? "修改干电池数" : "修改蓄电池数";
    }
  } else if (t->kind == "二极管") {
    operation = "修改二极管颜色";
  } else if (t->kind == "电阻测试") {
    operation = "修改金属丝类别";
  } else {
    return;
  }
  c.request.param_value = t->value;
  open_request(c, operation);
}

void open_resistance_editor(ParamContext& c) {
  ComponentRecord* t = selected_component_of(c);
  if (!t || !values_shown(c)) return;
  if (t->kind == "电阻箱") {
    // The box's own window, opened or pointed at this box; no dialog, and
    // nothing to undo.
    c.instruments.resistance_box_name = t->name;
    // The window's caption is the box's label followed by a fixed suffix.
    call_hook(c.show_resistance_box_window, t->label + "设置面板");
    return;
  }
  const char* operation = "修改电阻值";
  for (const ResistanceRequest& r : resistance_requests)
    if (t->kind == r.kind) operation = r.operation;
  // For "温变电灯" the edited value is extra_value; for every other kind it is resistance.
  c.request.param_value = t->kind == "温变电灯" ? t->extra_value : t->resistance;
  if (t->kind == "电灯" || t->kind == "温变电灯") c.request.param_voltage_rating = t->voltage_rating;
  open_request(c, operation);
}

void open_rated_voltage_dialog(ParamContext& c) {
  ComponentRecord* t = selected_component_of(c);
  if (!t || !panel_enabled(c.panel, "额压编辑框")) return;
  // The caption decides the request; any caption other than these two opens nothing.
  const std::string caption = panel_text(c.panel, "额压标签");
  const char* operation = nullptr;
  if (caption == "额定电压(V)：") {
    if (t->kind == "电灯" || t->kind == "温变电灯") {
      // The same fields that open_resistance_editor sends, by lamp kind.
      c.request.param_value = t->kind == "电灯" ? t->resistance : t->extra_value;
      operation = "修改电灯额定电压";
    } else {
      // param_value stays as the last request left it: nothing compares it.
      operation = "修改额定电压";
    }
  } else if (caption == "长度（cm)：") {
    operation = "修改金属丝长度";
  } else {
    return;
  }
  // Sent for both captions, including the wire-length request.
  c.request.param_voltage_rating = t->voltage_rating;
  open_request(c, operation);
}

void open_rated_value_dialog(ParamContext& c) {
  ComponentRecord* t = selected_component_of(c);
  if (!t || !panel_enabled(c.panel, "额流编辑框")) return;
  const std::string caption = panel_text(c.panel, "额流标签");
  // A caption matching none of the three opens nothing.
  if (caption == "额定电流(A)：") {
    c.request.param_value = t->current_rating;
    open_request(c, "修改额定电流");
  } else if (caption == "额定功率(W)：") {
    c.request.param_value = t->extra_value;
    open_request(c, "修改额定功率");
  } else if (caption == "直径（mm)：") {
    c.request.param_value = t->current_rating;
    open_request(c, "修改金属丝直径");
  }
}

void toggle_hidden_params(ParamContext& c) {
  ComponentRecord* t = selected_component_of(c);
  if (!t) return;
  if (ignores_hidden_flag(t->kind)) {
    // set_picture may be empty; the flag is still cleared.
    if (c.panel.set_picture) c.panel.set_picture("实物问对框", ValueBoxPicture::tick);
    t->params_hidden = 0;
    return;
  }
  // Toggles between 0 and 1; any other nonzero value becomes 0.
  t->params_hidden = t->params_hidden == 0 ? 1 : 0;
  call_hook(c.fill_settings_panel, 1, c.tools.selected_component);
}

void on_hide_box_hover(ParamContext& c, int twin) {
  // Any picture other than none shows the hint.
  if (panel_picture(c.panel, "实物问对框", twin) != ValueBoxPicture::none) call_hook(c.show_hint, hide_box_hint);
}

// Inclusive band relative to the flask's position: for a flask at (100, 50), the point (150, 440)
// hits, since x lies within 130..190 and y within 433..450.
bool flask_value_band_hit(const ComponentRecord& flask, int x, int y) {
  return x >= flask.x + 30 && x <= flask.x + 90 && y >= flask.y + 383 && y <= flask.y + 400;
}

void open_flask_resistance_dialog(ParamContext& c, int flask_index) {
  if (!c.lab.components.valid(flask_index)) return;
  call_hook(c.fill_settings_panel, 1, flask_index);
  // The fill selects the flask; without it (tests) the selection is made here.
  c.tools.selected_component = flask_index;
  c.request.param_value = c.lab.components[flask_index].resistance;
  open_request(c, "修改电阻值");
}

}  // namespace ohm
