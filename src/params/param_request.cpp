/*
 * Describes how the parameter dialog lays itself out for each request. A fixed table gives each
 * request a mode, a prompt and up to five list items, sometimes narrowed by the target's kind.
 * param_dialog_layout turns the first matching row into a layout with the radio captions its mode
 * needs. The same table also yields the list of distinct requests, and remove_blanks strips
 * half-width and full-width spaces from typed text one character at a time.
 */
#include "params/param_request.h"

#include "base/text.h"

namespace ohm {

namespace {

using Mode = ParamDialogMode;

// One row per request, or per request and target kind where the items depend
// on the kind (an empty kind: any other).
struct RequestRow {
  const char* request;
  const char* kind;
  Mode mode;
  const char* prompt;
  // Unused item slots stay null after aggregate initialisation, and the layout skips them.
  const char* items[5];
};

constexpr const char* value_prompt = "请选择或输入参数值：";
constexpr const char* category_prompt = "请选择一种元件类别：";
constexpr const char* name_prompt = "请输入元件新名称：";

// clang-format off
constexpr RequestRow request_rows[] = {
    {"修改干电池数",     "",       Mode::list,   "请选择干电池节数：",      {"1节", "2节", "3节", "4节"}},
    {"修改蓄电池数",     "",       Mode::list,   "请选择蓄电池节数：",      {"1节", "2节", "3节"}},
    {"修改电源电压",     "",       Mode::input,  "请输入参数值：",          {}},
    {"修改二极管颜色",   "",       Mode::list,   "请任选一种颜色：",        {"红色", "黄色", "蓝色"}},
    {"修改金属丝类别",   "",       Mode::list,   "请选择一种金属丝：",      {"镍铬合金丝", "铜镍合金丝", "铁丝", "铝丝", "铜丝"}},
    {"修改元件状态",     "",       Mode::list,   "请选择一种状态：",        {"正常", "断路", "短路"}},
    {"修改元件类别",     "电源",   Mode::list,   category_prompt,           {"干电池", "蓄电池", "高能电池"}},
    {"修改元件类别",     "流表单", Mode::list,   category_prompt,           {"双量程电流表", "通用电流表"}},
    {"修改元件类别",     "流表双", Mode::list,   category_prompt,           {"双量程电流表", "通用电流表"}},
    {"修改元件类别",     "压表单", Mode::list,   category_prompt,           {"双量程电压表", "通用电压表"}},
    {"修改元件类别",     "压表双", Mode::list,   category_prompt,           {"双量程电压表", "通用电压表"}},
    {"修改元件类别",     "电灯",   Mode::list,   category_prompt,           {"常规电灯", "变阻电灯"}},
    {"修改元件类别",     "温变电灯", Mode::list, category_prompt,           {"常规电灯", "变阻电灯"}},
    {"修改元件类别",     "",       Mode::list,   category_prompt,           {}},
    {"修改元件名称",     "",       Mode::input,  name_prompt,               {}},
    {"修改手绘元件名称", "",       Mode::input,  name_prompt,               {}},
    {"修改电源内阻",     "",       Mode::common_values, value_prompt,       {"0Ω", "1Ω", "2Ω", "5Ω", "10Ω"}},
    {"修改电流表内阻",   "",       Mode::ideal_or_value, value_prompt,      {}},
    {"修改电流计内阻",   "",       Mode::ideal_or_value, value_prompt,      {}},
    {"修改电压表内阻",   "",       Mode::ideal_or_value, value_prompt,      {}},
    {"修改电阻值",       "变阻器", Mode::common_values, value_prompt,       {"10Ω", "20Ω", "50Ω", "100Ω", "200Ω"}},
    {"修改电阻值",       "",       Mode::common_values, value_prompt,       {"1Ω", "2Ω", "5Ω", "10Ω", "20Ω"}},
    {"修改电灯阻值",     "",       Mode::common_values, value_prompt,       {"2.5V  8Ω", "3.8V  12Ω"}},
    {"修改常温阻值",     "",       Mode::common_values, value_prompt,       {"2.5V  8Ω", "3.8V  12Ω"}},
    {"修改电灯额定电压", "",       Mode::common_values, value_prompt,       {"2.5V  8Ω", "3.8V  12Ω"}},
    {"修改额定电压",     "压表单", Mode::common_values, value_prompt,       {"10V ", "15V", "30V ", "60V ", "300V"}},
    {"修改额定电压",     "",       Mode::common_values, value_prompt,       {"1.5V", "3.0V ", "4.5V", "6.0V ", "10V "}},
    {"修改额定电流",     "",       Mode::common_values, value_prompt,       {"0.003A", "1A", "3A", "6A", "10A"}},
    {"修改额定功率",     "",       Mode::common_values, value_prompt,       {"1W", "2W", "3W", "5W", "10W"}},
    {"修改金属丝长度",   "",       Mode::input,  "请输入0～82.4之间数值：", {}},
    {"修改金属丝直径",   "",       Mode::input,  "请输入0.001～3之间数值：", {}},
};
// clang-format on

const RequestRow* find_row(std::string_view operation, std::string_view kind) {
  for (const RequestRow& row : request_rows)
    if (operation == row.request && (*row.kind == '\0' || kind == row.kind)) return &row;
  return nullptr;
}

}  // namespace

ParamDialogLayout param_dialog_layout(std::string_view operation, std::string_view kind) {
  ParamDialogLayout layout;
  // Set before the lookup, so only the two name requests allow free text, whether or not they have
  // a row.
  layout.free_text = operation == "修改元件名称" || operation == "修改手绘元件名称";
  const RequestRow* row = find_row(operation, kind);
  // An unknown request keeps the default mode and gets the value prompt with no items.
  if (!row) {
    layout.prompt = value_prompt;
    return layout;
  }
  layout.mode = row->mode;
  layout.prompt = row->prompt;
  // Null slots are skipped, so "修改蓄电池数" yields three items.
  for (const char* item : row->items)
    if (item) layout.items.emplace_back(item);
  switch (layout.mode) {
    case Mode::ideal_or_value:
      // The free-input radio has no caption here: only its circle shows,
      // left of the edit box.
      layout.common_radio_caption = operation == "修改电压表内阻" ? "无穷大" : "约等于零";
      break;
    case Mode::common_values:
      layout.common_radio_caption = "常用规格";
      layout.free_radio_caption = "输入参数";
      break;
    default: break;
  }
  return layout;
}

std::vector<std::string> param_requests() {
  std::vector<std::string> out;
  for (const RequestRow& row : request_rows)
    if (out.empty() || out.back() != row.request) out.emplace_back(row.request);
  return out;
}

std::string remove_blanks(std::string_view text) {
  std::string out;
  for (size_t pos = 0; pos < text.size();) {
    // Steps over whole characters, so the full-width space is matched only where a character
    // begins.
    const std::string_view ch = text.substr(pos, gbk_char_length(text, pos));
    if (ch != " " && ch != "　") out += ch;
    pos += ch.size();
  }
  return out;
}

}  // namespace ohm
