#include "model/options.h"

#include <span>

#include "model/settings.h"
#include "base/number.h"

namespace ohm {

namespace {

// One item of a radio group in the file menu and the value it stands for.
struct Choice {
  const char* menu_text;
  int value;
};

const Choice panel_choices[] = {{"小面板", 0}, {"大面板", 1}};
const Choice bulb_choices[] = {{"灯泡发黑（默认）", 0}, {"灯泡外观无变化", 1}};
const Choice zeroing_choices[] = {{"已调零免操作", 0}, {"需手动调零", 1}};
const Choice short_hint_choices[] = {{"仅文字提示", 1}, {"文字提示加着火效果", 0}};
const Choice rheostat_choices[] = {{"显示全部标识", 2}, {"只显动触头标识", 1}, {"隐藏全部标识", 0}};
const Choice label_font_choices[] = {{"小字体", 0}, {"大字体", 1}};

// The wire widths are stored as letters, the middle width as no text at all.
struct WireChoice {
  const char* menu_text;
  int width;
  const char* stored;
};
const WireChoice wire_choices[] = {{"特粗", 6, "T"}, {"粗", 5, "C"}, {"中", 4, ""}, {"细", 3, "X"}};

// Label visibility is stored as its own text.
struct LabelChoice {
  const char* menu_text;
  const char* value;
};
const LabelChoice label_choices[] = {
    {"显示所有元件标签", "全部显示"}, {"只隐藏电源标签", "隐藏电源"}, {"隐藏所有元件标签", "全部隐藏"}};
constexpr const char* all_labels_shown = "全部显示";

int wire_width_of(const std::string& stored) {
  for (const auto& choice : wire_choices)
    if (stored == choice.stored) return choice.width;
  return 0;
}

bool is_label_visibility(const std::string& text) {
  for (const auto& choice : label_choices)
    if (text == choice.value) return true;
  return false;
}

OptionMenuGroup ticks_of(const char* key, std::span<const Choice> choices, int current) {
  OptionMenuGroup group{key, {}};
  for (const auto& choice : choices) group.items.push_back({choice.menu_text, choice.value == current});
  return group;
}

}  // namespace

void read_main_options(MainOptions& options) {
  // Read in the order start-up has always read them; the rules apply after.
  const std::string panel = read_setting("XSDMB", "");
  const std::string bulb = read_setting("SHBBY", "");
  const std::string zeroing = read_setting("SDTL", "");
  const std::string wire = read_setting("DXCX", "");
  const std::string short_hint = read_setting("BXSZH", "");
  const std::string label_font = read_setting("SYJDZT", "D");
  options.rheostat_marking_mode = text_to_int(read_setting("BZQBS", "0"));
  options.label_visibility = read_setting("XSYJBQ", all_labels_shown);
  options.lab_arrow_style = text_to_int(read_setting("SWJLX", "0"));
  options.lab_arrow_head_length = text_to_int(read_setting("SWJRC", "15"));
  options.lab_arrow_shaft_width = text_to_int(read_setting("SWJBC", "3"));

  options.large_panel_shown = panel.empty();
  options.bulb_effect_off = !bulb.empty();
  options.manual_zeroing = !zeroing.empty();
  options.short_hint_text_only = !short_hint.empty();
  options.wire_pen_width = wire_width_of(wire);
  // A visibility text the lab cannot draw by is repaired in the store as
  // well, so that the menu and the store agree from now on.
  if (!is_label_visibility(options.label_visibility)) {
    repair_setting("XSYJBQ", all_labels_shown);
    options.label_visibility = all_labels_shown;
  }
  options.large_label_font = label_font == "D";
}

std::vector<OptionMenuGroup> main_option_ticks(const MainOptions& options) {
  std::vector<OptionMenuGroup> groups;
  groups.push_back(ticks_of("XSDMB", panel_choices, options.large_panel_shown));
  groups.push_back(ticks_of("SHBBY", bulb_choices, options.bulb_effect_off));
  groups.push_back(ticks_of("SDTL", zeroing_choices, options.manual_zeroing));
  groups.push_back(ticks_of("BXSZH", short_hint_choices, options.short_hint_text_only));

  OptionMenuGroup wire{"DXCX", {}};
  for (const auto& choice : wire_choices)
    wire.items.push_back({choice.menu_text, choice.width == options.wire_pen_width});
  groups.push_back(wire);

  groups.push_back(ticks_of("BZQBS", rheostat_choices, options.rheostat_marking_mode));

  OptionMenuGroup labels{"XSYJBQ", {}};
  for (const auto& choice : label_choices)
    labels.items.push_back({choice.menu_text, options.label_visibility == choice.value});
  groups.push_back(labels);

  groups.push_back(ticks_of("SYJDZT", label_font_choices, options.large_label_font));
  return groups;
}

}  // namespace ohm
