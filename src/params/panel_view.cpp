/*
 * Writes to and reads from the settings panel through its optional hooks. Each write helper skips
 * a missing setter, and each read falls back to disabled, empty or no picture. The two blanking
 * routines reset the component page by composing those same writes.
 */
#include "params/panel_view.h"

namespace ohm {

namespace {

// The seven boxes that empty_component_boxes clears; the description label is cleared separately
// after them.
constexpr const char* value_boxes[] = {"名称编辑框", "类别编辑框", "电压编辑框", "电阻值编辑框",
                                       "触点位编辑框", "额流编辑框", "额压编辑框"};

}  // namespace

void set_panel_text(const SettingsPanelView& panel, std::string_view stem, const std::string& text) {
  if (panel.set_text) panel.set_text(stem, text);
}

void set_panel_enabled(const SettingsPanelView& panel, std::string_view stem, bool enabled) {
  if (panel.set_enabled) panel.set_enabled(stem, enabled);
}

bool panel_enabled(const SettingsPanelView& panel, std::string_view stem, int twin) {
  return panel.is_enabled && panel.is_enabled(stem, twin);
}

std::string panel_text(const SettingsPanelView& panel, std::string_view stem, int twin) {
  return panel.text ? panel.text(stem, twin) : std::string();
}

ValueBoxPicture panel_picture(const SettingsPanelView& panel, std::string_view stem, int twin) {
  return panel.picture ? panel.picture(stem, twin) : ValueBoxPicture::none;
}

// The captions come back from default_row_captions, so rows whose caption changed for the last
// component return to the form's text. Colour 0 is black in the 0x00BBGGRR encoding.
void blank_component_page(const SettingsPanelView& panel, bool empty_boxes) {
  if (panel.set_picture) panel.set_picture("实物问对框", ValueBoxPicture::none);
  if (panel.set_text_colour) panel.set_text_colour("电阻值编辑框", 0);
  for (const PanelCaption& caption : default_row_captions) set_panel_text(panel, caption.stem, caption.text);
  if (empty_boxes) empty_component_boxes(panel);
}

void empty_component_boxes(const SettingsPanelView& panel) {
  for (const char* box : value_boxes) set_panel_text(panel, box, "");
  set_panel_text(panel, "说明标签", "");
}

}  // namespace ohm
