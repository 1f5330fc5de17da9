/*
 * Handles the arrow settings page and the arrow tool's drag on the lab canvas. The step routines
 * clamp the style, head length and shaft width, write each to its box and stored option, and
 * redraw the previews. The head length bounds the shaft through arrow_shaft_limit. A press shows
 * the page and marks the gesture, and moves start a drag once the pointer has gone 2 px.
 * Releasing, or reaching the canvas edge, adds the arrow from the press point and pushes an undo
 * step.
 */
#include "labedit/lab_arrow_page.h"

#include "base/call_hook.h"
#include <cmath>

#include "base/number.h"

namespace ohm {

namespace {

constexpr int edge_margin = 15;
constexpr int start_distance = 2;

std::string limit_hint(int limit) { return "当前箭刃长对应的箭柄粗上限值为" + int_text(limit) + "。"; }

void redraw_previews(const ArrowPageView& page) {
  call_hook(page.clear_previews);
  call_hook(page.draw_previews);
}

}  // namespace

int arrow_shaft_limit(int head_length) {
  // A head of 20 gives 10 − 3 = 7; the clamped heads 10..30 give limits 2..12.
  return static_cast<int>(std::floor(head_length / 2.0)) - 3;
}

// settings is a copy, so the new style reaches the caller only through store_option. The style
// wraps, so 1 + 1 becomes 0 and 0 − 1 becomes 1.
void step_arrow_style(ArrowSettings settings, const ArrowPageView& page, int step) {
  int style = settings.style + step;
  if (style > 1) style = 0;
  if (style < 0) style = 1;
  settings.style = style;
  call_hook(page.store_option, page.style_key, int_text(style));
  redraw_previews(page);
}

void step_arrow_head_length(ArrowSettings settings, const ArrowPageView& page, int step,
                            std::string_view head_text, std::string_view shaft_text) {
  long long n = static_cast<long long>(text_to_int(head_text)) + step;
  // The sum is in long long so a large step cannot overflow before the clamp to 10..30.
  n = n < 10 ? 10 : n > 30 ? 30 : n;
  settings.head_length = static_cast<int>(n);
  call_hook(page.set_text, page.head_box_stem, int_text(n));
  call_hook(page.store_option, page.head_key, int_text(n));
  const int limit = arrow_shaft_limit(settings.head_length);
  // Only a shaft above the new limit is cut down: a head of 12 gives limit 3, so a shaft of 5
  // becomes 3.
  if (exceeds(text_to_number(shaft_text), limit)) {
    call_hook(page.set_text, page.shaft_box_stem, int_text(limit));
    settings.shaft_width = limit;
  }
  redraw_previews(page);
  call_hook(page.show_hint, limit_hint(limit));
}

void step_arrow_shaft_width(ArrowSettings settings, const ArrowPageView& page, int step,
                            std::string_view shaft_text) {
  const int limit = arrow_shaft_limit(settings.head_length);
  long long w = static_cast<long long>(text_to_int(shaft_text)) + step;
  // The floor of 1 wins over the limit: a head of 7 or less, read at
  // start-up without a range check, gives a limit under 1, and a shaft of 0
  // or less would draw no arrow at all.
  if (w > limit) w = limit;
  if (w < 1) w = 1;
  settings.shaft_width = static_cast<int>(w);
  call_hook(page.set_text, page.shaft_box_stem, int_text(w));
  call_hook(page.store_option, page.shaft_key, int_text(w));
  redraw_previews(page);
  call_hook(page.show_hint, limit_hint(limit));
}

void press_lab_arrow_tool(LabEditState& state, const LabEditControls& controls) {
  call_hook(controls.show_settings_page, 2);
  state.gesture.lab_select_pressed = 1;
}

bool move_lab_arrow_tool(LabEditState& state, const LabEditControls& controls, const ArrowSettings& settings, int x,
                         int y, int canvas_width, int canvas_height) {
  LabGestureState& g = state.gesture;
  if (g.lab_select_pressed != 1 || state.tools.current_tool != arrow_tool) return false;
  // The drag starts once either coordinate is 2 px from the press. Until then the move is consumed
  // but nothing is drawn.
  if (g.arrow_dragging == 0 &&
      (std::abs(x - g.press_x) >= start_distance || std::abs(y - g.press_y) >= start_distance))
    g.arrow_dragging = 1;
  if (g.arrow_dragging != 1) return true;
  g.drag_x = x;
  g.drag_y = y;
  call_hook(controls.redraw_lab, 0);
  // Coming within 15 px of any edge ends the gesture and adds the arrow there; on an 800 px wide
  // canvas that is any x above 785. The flags are cleared first, so the later release adds
  // nothing.
  if (x < edge_margin || y < edge_margin || x > canvas_width - edge_margin || y > canvas_height - edge_margin) {
    g.lab_select_pressed = 0;
    g.arrow_dragging = 0;
    add_arrow(state, controls, settings, x, y);
  }
  return true;
}

void release_lab_arrow_tool(LabEditState& state, const LabEditControls& controls, const ArrowSettings& settings,
                            int x, int y) {
  // A press that never moved 2 px adds no arrow.
  if (state.gesture.arrow_dragging != 1) return;
  state.gesture.arrow_dragging = 0;
  add_arrow(state, controls, settings, x, y);
}

void add_arrow(LabEditState& state, const LabEditControls& controls, const ArrowSettings& settings, int x, int y) {
  LabGestureState& g = state.gesture;
  ArrowRecord a;
  a.style = settings.style;
  a.colour = state.tools.current_colour;
  a.head_length = settings.head_length;
  a.shaft_width = settings.shaft_width;
  a.x0 = g.press_x;
  a.y0 = g.press_y;
  // The arrow is stored as start plus offset; hit_arrow finds the tip at x0 + dx, y0 + dy.
  a.dx = x - g.press_x;
  a.dy = y - g.press_y;
  state.lab.arrows.push_back(a);
  // Clears the press and drag points once the arrow is stored.
  g.press_x = g.press_y = g.drag_x = g.drag_y = 0;
  call_hook(controls.push_lab_undo);
}

}  // namespace ohm
