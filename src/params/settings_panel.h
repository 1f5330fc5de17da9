// The settings panel's component page filled from one component, in both
// twins, and the schematic board's three selection controls filled from one
// symbol. What each kind shows is one table (settings_panel.cpp).
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "model/records.h"
#include "params/panel_view.h"

namespace ohm {

// The board window's selection controls as the panel writes them: "类别编辑框",
// "名称编辑框" and "手绘元说明标签" by name, the board's selection, and the
// board's usage text that ends every description.
struct BoardPanelView {
  const List<ComponentRecord>* elements = nullptr;  // board_elements
  std::function<void(std::string_view control, const std::string& text)> set_text;
  std::function<void(int index)> select;  // selected_board_element := index
  std::function<std::string()> help_text;  // board_help_text
};

// Where a fill goes: the lab with its selection and the main window's panel,
// or the board's view.
struct SettingsPanelTarget {
  const CircuitDocument* lab = nullptr;
  int* selected_component = nullptr;
  SettingsPanelView panel;
  BoardPanelView board;
};

// Mode 1: selected_component := index and the component page shows lab
// component `index`. Mode 2: the board's controls show board symbol
// `index`, and the main window's panel is left alone. An index outside its
// list does nothing.
void fill_settings_panel(const SettingsPanelTarget& target, int mode, int index);

}  // namespace ohm
