// The settings panel as its writers see it. The panel exists twice, a small
// and a large twin, and every write goes to both: a control is named here by
// its stem ("名称编辑框", "说明标签", ...), and the window writes the control
// of that stem followed by "小" and the one followed by "大". Hooks left
// empty are not called, so tests supply only what they watch.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace ohm {

// The picture of the √/？ box "实物问对框".
enum class ValueBoxPicture { none, tick, question };

struct SettingsPanelView {
  std::function<void(std::string_view stem, const std::string& text)> set_text;
  std::function<void(std::string_view stem, bool enabled)> set_enabled;
  std::function<void(std::string_view stem, int colour)> set_text_colour;  // 0x00BBGGRR
  std::function<void(std::string_view stem, ValueBoxPicture picture)> set_picture;
  // Reads of one twin (0 small, 1 large), straight from the controls, so that
  // the rows' actions judge what the user sees and nothing can drift from it.
  std::function<bool(std::string_view stem, int twin)> is_enabled;
  std::function<std::string(std::string_view stem, int twin)> text;
  std::function<ValueBoxPicture(std::string_view stem, int twin)> picture;
};

inline constexpr int small_twin = 0;
inline constexpr int large_twin = 1;

void set_panel_text(const SettingsPanelView& panel, std::string_view stem, const std::string& text);
void set_panel_enabled(const SettingsPanelView& panel, std::string_view stem, bool enabled);
// The reads; without a hook a control reads as disabled, empty and without
// a picture, so that nothing acts on a panel it cannot see.
bool panel_enabled(const SettingsPanelView& panel, std::string_view stem, int twin = small_twin);
std::string panel_text(const SettingsPanelView& panel, std::string_view stem, int twin = small_twin);
ValueBoxPicture panel_picture(const SettingsPanelView& panel, std::string_view stem, int twin = small_twin);

// The value rows' captions as the form has them.
struct PanelCaption {
  const char* stem;
  const char* text;
};
inline constexpr PanelCaption default_row_captions[] = {
    {"电压标签", "电压(Ⅴ)："},         {"电阻标签", "电阻(Ω)："},         {"触点位标签", "触点位置(%)："},
    {"额压标签", "额定电压(V)："}, {"额流标签", "额定电流(A)："},
};

// Blanks the component page when its component is gone: no √/？ picture, a
// black resistance text and the rows' own captions; with `empty_boxes` also
// every value box and the description emptied.
void blank_component_page(const SettingsPanelView& panel, bool empty_boxes);
// Only the value boxes and the description.
void empty_component_boxes(const SettingsPanelView& panel);

}  // namespace ohm
