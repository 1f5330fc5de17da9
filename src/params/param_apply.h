// Applying the parameter dialog's answer: the dispatch of the request, the
// validation of typed input, the effects on the selected component and the
// panel, the undo snapshot when something changed, and the analysis or the
// redraw that follows. Headless: the dialog hands in what its controls hold
// and shows the refusal it gets back.
#pragma once
#include <optional>
#include <string>

#include "params/param_context.h"

namespace ohm {

// What the dialog's controls hold when OK is clicked.
struct ParamDialogInputs {
  bool common_radio_shown = false;  // "常用参数单选框"
  bool common_radio_on = false;
  bool free_radio_on = false;  // "输入参数单选框"
  int list_position = -1;      // "常用参数组合框", 0-based, -1 none
  std::string edit_text;       // "参数编辑框"
};

// A refusal of typed input: a message with the information icon; the dialog
// stays open and nothing has changed.
struct ParamRefusal {
  std::string text;
  std::string title;
  bool operator==(const ParamRefusal&) const = default;
};

struct ParamApplyResult {
  std::optional<ParamRefusal> refusal;  // else the dialog closes
  bool snapshot_pushed = false;         // the edit changed the lab or the board
};

ParamApplyResult apply_param_dialog(ParamContext& context, const ParamDialogInputs& inputs);

// The bench's clips after its wire length changed to `length_cm` (zero_rule:
// the length was set to zero): the right clip goes to its place for the
// whole centimetres of the length, never beyond offset 525, where a typed
// length pushes the left clip back instead; the wires at each clip follow.
void place_bench_clips(ParamContext& context, ComponentRecord& bench, double length_cm, bool zero_rule);

// The refusal texts.
inline constexpr const char* refusal_bad_input = "输入内容不正确，请重新输入。";
inline constexpr const char* refusal_zero = "参数值不能为零，请重新输入。";
inline constexpr const char* refusal_length = "测试台不支持长度大于82.4cm的金属丝，请重新输入。";
inline constexpr const char* refusal_diameter = "测试台不支持直径大于3mm的金属丝，请重新输入。";

}  // namespace ohm
