// The main window's layout arithmetic: where the settings panel, the lab
// canvases, the hint bar and its status dot go for a window of a given outer
// size, in the large and in the small panel. The window applies the numbers.
#pragma once
#include <optional>
#include <string_view>

namespace ohm {

// The size the window was designed at, and its client area.
inline constexpr int design_window_width = 850;
inline constexpr int design_window_height = 655;
inline constexpr int design_client_width = 842;
inline constexpr int design_client_height = 621;
// The smallest outer size the layout accepts.
inline constexpr int minimum_window_width = 850;
inline constexpr int minimum_window_height = 650;

struct FrameCorrections {
  int width_extra = 0;   // frame_width_extra
  int height_extra = 0;  // frame_height_extra
};

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

// One correction of a too small window, height first; the corrected size
// raises a new size event, which makes the other. Nothing when it fits.
// The minimum is the main window's unless another window gives its own.
std::optional<WindowSize> minimum_size_correction(WindowSize outer,
                                                  WindowSize minimum = {minimum_window_width, minimum_window_height});

struct PanelLayout {
  int tab_left = 0;        // "实物选择夹大" / "实物选择夹小"; top is always 62
  int tab_height = 0;      // also the height of the three pages' group boxes
  int colour_bar_top = 0;  // the three pages' colour bars
  int canvas_width = 0;    // "后台画板" and "显示画板"
  int canvas_height = 0;
  int description_height = 0;  // "说明标签大" / "说明标签小"
  int hint_top = 0;            // "实物提示超级编辑框"
  int hint_width = 0;
  int status_dot_top = 0;  // "提示状态标签"
};

inline constexpr int panel_tab_top = 62;

PanelLayout main_window_layout(WindowSize outer, FrameCorrections frame, bool large_panel);

// What a document named on the command line is, by its last three bytes
// (case-sensitive, no dot needed): 1 an experiment, 2 a drawing, 0 neither.
int command_line_document(std::string_view argument);

}  // namespace ohm
