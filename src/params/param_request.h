// The parameter dialog's request: what an opener asks the dialog to edit and
// the old values that decide, once applied, whether anything changed; and how
// the dialog lays itself out for each request.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ohm {

// Written by the openers, read by the dialog and by what applies its result;
// its values outlive the dialog. An opener writes only the
// fields its request uses.
struct ParamRequest {
  std::string param_operation;  // the request, also the dialog's caption
  double param_value = 0;
  std::string param_text;  // the old kind or label
  double param_voltage_rating = 0;
};

// The four layouts of the dialog.
enum class ParamDialogMode { ideal_or_value, common_values, list, input };

struct ParamDialogLayout {
  ParamDialogMode mode = ParamDialogMode::input;
  std::string prompt;                // "参数修改提示标签"
  std::vector<std::string> items;    // "常用参数组合框", display texts only
  std::string common_radio_caption;  // "常用参数单选框"
  std::string free_radio_caption;    // "输入参数单选框"
  bool free_text = false;            // the edit box takes every character
};

// The layout for a request on a target of `kind` (the list items of a few
// requests depend on it). A request outside the table gets the input mode
// with the form's own prompt.
ParamDialogLayout param_dialog_layout(std::string_view operation, std::string_view kind);

// Every request text the dialog knows, in the table's order, once each.
std::vector<std::string> param_requests();

// The text with every half-width blank and every GBK ideographic space
// removed, stepping over double-byte characters whole.
std::string remove_blanks(std::string_view text);

}  // namespace ohm
