/*
 * Drags the rheostat's slider and the test bench's two clips with the select tool, and turns the
 * slider with the wheel. A press inside a band records the start offset and sets one of three drag
 * flags. Each mouse move adds the horizontal travel since the press to that start, clamps the
 * result, stores it in the record and runs the analysis. Clip moves also recompute the bench
 * wire's length and resistance, and shift the wires on that clip's terminal by the clip's own
 * travel.
 */
#include "labedit/lab_sliders.h"

#include "base/call_hook.h"

#include <cstdio>

#include "model/catalogue.h"
#include "base/number.h"

namespace ohm {

namespace {

// Clip limits: the left clip's offset never goes below 13 and the right clip's never goes above
// 525.
constexpr int leftmost_clip = 13;
constexpr int rightmost_clip = 525;
constexpr int clip_gap = 29;  // the right clip's x less the left clip's at a length of 0
constexpr int wheel_notch = 120;

void start_clip_drag(LabEditState& state, const LabEditHooks& hooks, int i, int start, int& flag,
                     const char* mark) {
  LabGestureState& g = state.gesture;
  state.tools.selected_component = i;
  g.slider_drag_start = start;
  g.selected_wire = 0;
  flag = 1;
  g.probe_wires_dirty = 1;
  call_hook(hooks.wires_at_terminal, state.lab.components[i].name + mark, g.drag_wires_a, g.drag_wires_b,
       g.drag_probe_wires);
  call_hook(hooks.fill_settings_panel, i);
}

}  // namespace

// Bands are offsets from the picture's x: the slider's and the left clip's shift by state, the
// right clip's by aux_state, so each band moves with its part.
bool in_slider_band(const ComponentRecord& c, int x, int y) {
  return c.x + c.state + 41 <= x && x <= c.x + c.state + 69 && c.y <= y && y <= c.y + 32;
}

bool in_left_clip_band(const ComponentRecord& c, int x, int y) {
  return c.x + c.state <= x && x <= c.x + c.state + 36 && c.y <= y && y <= c.y + 48;
}

bool in_right_clip_band(const ComponentRecord& c, int x, int y) {
  return c.x + c.aux_state + 4 <= x && x <= c.x + c.aux_state + 40 && c.y <= y && y <= c.y + 48;
}

bool press_slider_or_clip(LabEditState& state, const LabEditHooks& hooks, int i, int x, int y) {
  if (i < 1 || i > state.lab.components.size()) return false;
  const ComponentRecord& c = state.lab.components[i];
  LabGestureState& g = state.gesture;
  if (c.kind == "变阻器" && in_slider_band(c, x, y)) {
    state.tools.selected_component = i;
    g.slider_dragging = 1;
    g.slider_drag_start = c.state;
    call_hook(hooks.fill_settings_panel, i);
    return true;
  }
  // Where the clip bands overlap, the press goes to the left clip, which is tested first.
  if (c.kind != "电阻测试") return false;
  if (in_left_clip_band(c, x, y)) {
    start_clip_drag(state, hooks, i, c.state, g.left_clip_dragging, "∧");
    return true;
  }
  if (in_right_clip_band(c, x, y)) {
    start_clip_drag(state, hooks, i, c.aux_state, g.right_clip_dragging, "∨");
    return true;
  }
  return false;
}

// Example: clips at 13 and 525 leave a span of 483 px, which is 82.388 cm and rounds to 82.4.
double test_bench_length(int left_clip, int right_clip) {
  const int span = right_clip - left_clip - clip_gap;
  double length = round_half_away(span / 5.8625, 1);
  const std::string text = number_text(length);
  // A length whose text ends in .9 is raised by a tenth, so 10.9 becomes 11.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, ".9") == 0) length += 0.1;
  return length;
}

void update_test_bench_wire(ComponentRecord& bench) {
  const double length = test_bench_length(bench.state, bench.aux_state);
  bench.voltage_rating = length;
  bench.resistance =
      test_wire_resistance(to_int_saturating(integer_part(bench.value)), length, bench.current_rating);
}

bool move_slider_or_clip(LabEditState& state, const LabEditControls& controls, const LabEditHooks& hooks, int x) {
  LabGestureState& g = state.gesture;
  if (!g.slider_dragging && !g.left_clip_dragging && !g.right_clip_dragging) return false;
  const int i = state.tools.selected_component;
  // A component deleted under a drag (the lab cleared by a command) ends it
  // quietly at the release.
  if (i < 1 || i > state.lab.components.size()) return true;
  ComponentRecord& c = state.lab.components[i];
  // Another component selected under the drag (a right click or a double
  // click fills the panel with its own) ends it rather than take a slider
  // or clip position as its state.
  if (c.kind != (g.slider_dragging ? "变阻器" : "电阻测试")) {
    g.slider_dragging = g.left_clip_dragging = g.right_clip_dragging = 0;
    return true;
  }
  // Only x is used: v is the start offset plus the mouse's horizontal travel since the press.
  const int s = g.slider_drag_start;
  int d = x - g.press_x;
  int v = s + d;

  if (g.slider_dragging) {
    v = v <= 0 ? 0 : v >= 100 ? 100 : v;
    g.drag_changed = v != s;
    c.state = v;
    set_panel_text(controls.panel, "触点位编辑框", int_text(v));
    call_hook(hooks.analyse_circuit);
    return true;
  }

  std::string terminal = c.name;
  if (g.left_clip_dragging) {
    if (v > leftmost_clip) {
      // The left clip stays within [13, right − 29]; with the right clip at 200, a drag to 190
      // stops at 171.
      if (v >= c.aux_state - clip_gap) v = c.aux_state - clip_gap;
    } else {
      v = leftmost_clip;
    }
    c.state = v;
    terminal += "∧";
  } else {
    // The right clip stays within [left + 29, 525].
    if (v > c.state + clip_gap) {
      if (v >= rightmost_clip) v = rightmost_clip;
    } else {
      v = c.state + clip_gap;
    }
    c.aux_state = v;
    terminal += "∨";
  }
  // The wires follow the clip, not the mouse.
  d = v - s;
  g.drag_changed = v != s;
  update_test_bench_wire(c);
  call_hook(hooks.fill_settings_panel, i);
  call_hook(hooks.shift_clip_wires, terminal, d);
  call_hook(hooks.analyse_circuit);
  return true;
}

void scroll_lab_rheostat(LabEditState& state, const LabEditHooks& hooks, int& remainder, int angle_delta,
                         int canvas_width, int canvas_height) {
  const LabGestureState& g = state.gesture;
  if (state.tools.current_tool != select_tool || g.lab_select_pressed != 0) return;
  if (!(10 < g.mouse_x && g.mouse_x < canvas_width - 10 && 10 < g.mouse_y && g.mouse_y < canvas_height - 10))
    return;
  remainder += angle_delta;
  // Integer division truncates toward zero, so fractions of either sign wait in remainder: three
  // deltas of 40 make one notch and leave 0.
  const int notches = remainder / wheel_notch;
  remainder -= notches * wheel_notch;
  if (notches == 0) return;
  CircuitDocument& lab = state.lab;
  // Every rheostat whose slider band is under the mouse moves, from the last index down, and each
  // forward notch lowers state by one within 0 to 100.
  for (int i = lab.components.size(); i >= 1; --i) {
    // The analysis may rebuild the list's records but never its length.
    if (i > lab.components.size()) continue;
    ComponentRecord& c = lab.components[i];
    if (c.kind != "变阻器" || !hooks.hit_component || hooks.hit_component(i, g.mouse_x, g.mouse_y) == 0) continue;
    if (!in_slider_band(c, g.mouse_x, g.mouse_y)) continue;
    const long long v = static_cast<long long>(c.state) - notches;
    c.state = static_cast<int>(v < 0 ? 0 : v > 100 ? 100 : v);
    state.tools.selected_component = i;
    call_hook(hooks.fill_settings_panel, i);
    call_hook(hooks.analyse_circuit);
  }
}

}  // namespace ohm
