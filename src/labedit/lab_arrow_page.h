// Arrows: drawn with the arrow tool by pressing and dragging, fixed at the
// release or as soon as the mouse nears the canvas edge; and the arrow
// page's three spinners (style, head length, shaft width), which set the
// next arrow and persist at once. The page routines work on any arrow page
// through ArrowPageView, so that the schematic board's page uses them with
// its own controls, keys and settings.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "labedit/lab_tools.h"

namespace ohm {

// An arrow page as its spinners see it.
struct ArrowPageView {
  const char* head_box_stem = "实物箭刃编辑框";   // both twins written
  const char* shaft_box_stem = "实物箭柄编辑框";
  const char* style_key = "SWJLX";
  const char* head_key = "SWJRC";
  const char* shaft_key = "SWJBC";
  std::function<void(std::string_view stem, const std::string& text)> set_text;  // both twins
  std::function<void(const char* key, const std::string& text)> store_option;
  std::function<void(const std::string&)> show_hint;
  std::function<void()> clear_previews;
  std::function<void()> draw_previews;  // over what they show
};

// The largest shaft a head length allows: floor(head / 2) - 3.
int arrow_shaft_limit(int head_length);

// The spinners: step is +1 (upper button) or -1; the texts are the pressed
// twin's edit boxes (a text that is no number counts 0).
void step_arrow_style(ArrowSettings settings, const ArrowPageView& page, int step);
void step_arrow_head_length(ArrowSettings settings, const ArrowPageView& page, int step,
                            std::string_view head_text, std::string_view shaft_text);
void step_arrow_shaft_width(ArrowSettings settings, const ArrowPageView& page, int step,
                            std::string_view shaft_text);

// The arrow tool's press on the canvas (after the press's common steps):
// the arrow page, and the press marked as begun.
void press_lab_arrow_tool(LabEditState& state, const LabEditControls& controls);

// The mouse move while the arrow tool's press is held: the arrow starts
// once the mouse is 2 px away in x or y, follows it, and is fixed when the
// mouse comes within 15 px of the canvas's edge. False when no arrow-tool
// press is held (the move then goes on to its later branches).
bool move_lab_arrow_tool(LabEditState& state, const LabEditControls& controls, const ArrowSettings& settings, int x,
                         int y, int canvas_width, int canvas_height);

// The left release: an arrow being drawn is added. Called after the release
// cleared lab_select_pressed.
void release_lab_arrow_tool(LabEditState& state, const LabEditControls& controls, const ArrowSettings& settings,
                            int x, int y);

// An arrow from the press point to (x, y) in the current settings and
// colour; the press and drag points become 0; pushes an undo snapshot and
// does not redraw.
void add_arrow(LabEditState& state, const LabEditControls& controls, const ArrowSettings& settings, int x, int y);

}  // namespace ohm
