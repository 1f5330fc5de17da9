// The settings panel's rows, through which every component edit starts:
// pressing a row's caption or box fills the request and opens the parameter
// dialog (or, for a resistance box, its close-up window); a release on the
// contact row flips a polarity; double-clicking the √/？ box toggles whether
// the values show. Each routine reads the row off the panel the user sees
// (the small twin, always in step with the large one) and acts on the
// selected lab component.
#pragma once
#include "params/param_context.h"

namespace ohm {

// The openers: nothing happens unless their row qualifies.
void open_name_dialog(ParamContext& context);
void open_category_dialog(ParamContext& context);
void open_source_param_dialog(ParamContext& context);
void open_resistance_editor(ParamContext& context);
void open_state_dialog(ParamContext& context);
void open_rated_voltage_dialog(ParamContext& context);
void open_rated_value_dialog(ParamContext& context);

// The direct actions.
void toggle_polarity(ParamContext& context);
void toggle_hidden_params(ParamContext& context);
void on_hide_box_hover(ParamContext& context, int twin);

// The heating flask's resistance value band on the lab canvas, relative to
// the flask's picture (bounds included).
bool flask_value_band_hit(const ComponentRecord& flask, int x, int y);
// The flask's row of the double-click table: the flask is selected and shown
// first (the press of the same double click may have selected something
// else, or nothing), then "修改电阻值" opens on it.
void open_flask_resistance_dialog(ParamContext& context, int flask_index);

inline constexpr const char* hide_box_hint =
    "√图标代表元件可隐藏参数处于显示状态，双击可切换成？图标。\r\n"
    "？图标代表元件可隐藏参数处于隐藏状态，双击可切换成√图标。";

}  // namespace ohm
