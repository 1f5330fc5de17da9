#include "model/main_layout.h"

#include "model/records.h"

namespace ohm {

namespace {

// The two twins differ only in their width and their colour bars' height;
// the description label sits lower on the large page.
struct TwinGeometry {
  int tab_right_margin;  // window width minus the tab control's left
  int canvas_margin;     // window width minus the canvases' width
  int colour_bar_height;
  int description_margin;  // tab height minus the description's height
};

constexpr TwinGeometry large_twin{205, 291, 36, 311};
constexpr TwinGeometry small_twin{140, 226, 24, 235};

}  // namespace

std::optional<WindowSize> minimum_size_correction(WindowSize outer, WindowSize minimum) {
  if (outer.height < minimum.height) return WindowSize{outer.width, minimum.height};
  if (outer.width < minimum.width) return WindowSize{minimum.width, outer.height};
  return std::nullopt;
}

PanelLayout main_window_layout(WindowSize outer, FrameCorrections frame, bool large_panel) {
  const TwinGeometry& twin = large_panel ? large_twin : small_twin;
  const int w = outer.width - frame.width_extra;
  const int h = outer.height - frame.height_extra;
  PanelLayout l;
  l.tab_left = w - twin.tab_right_margin;
  l.tab_height = h - 143;
  l.colour_bar_top = l.tab_height - twin.colour_bar_height;
  l.canvas_width = w - twin.canvas_margin;
  l.canvas_height = h - 148;
  l.description_height = l.tab_height - twin.description_margin;
  l.hint_top = h - 77;
  l.hint_width = w - 15;
  l.status_dot_top = h - 82;
  return l;
}

int command_line_document(std::string_view argument) {
  if (argument.size() < 3) return 0;
  const std::string_view tail = argument.substr(argument.size() - 3);
  if (tail == "aie") return lab_document;
  if (tail == "aip") return board_document;
  return 0;
}

}  // namespace ohm
