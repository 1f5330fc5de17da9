// The current colour and the colouring tool: a click on a colour bar picks
// the colour under the mouse for the next wire, annotation and arrow (and
// the annotation being written), and unless the wire, annotation or arrow
// tool is on, takes up the paint brush, which gives an existing arrow,
// annotation or wire that colour. The routines reach the page's controls
// through ColourPickView so that the schematic board's bars use them too.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "labedit/lab_edit_hooks.h"
#include "labedit/lab_tools.h"
#include "platform/qt/picture.h"

namespace ohm {

// The colour (0x00BBGGRR) under (x, y) of the bar picture of the panel
// shown, whichever bar was clicked; nothing outside that picture.
std::optional<int> bar_colour_at(const Picture& small_bar, const Picture& large_bar, bool large_panel_shown, int x,
                                 int y);

// What a pick changes besides the colour.
struct ColourPickView {
  std::function<void(int colour)> show_current_colour;    // "实物导线标签"'s background
  std::function<void(int colour)> set_annotation_colour;  // "实物注释编辑框"'s text, at once
  std::function<void()> draw_arrow_previews;              // over what they show
};

// A left press on a colour bar at (x, y) of the bar.
void pick_lab_bar_colour(LabEditState& state, const LabEditControls& controls, const ColourPickView& view,
                         const Picture& small_bar, const Picture& large_bar, bool large_panel_shown, int x, int y);

// The hint of the component page's bars for the current tool.
const char* lab_colour_bar_hint(const std::string& tool);

// The colouring tool's press on the canvas: the arrow hit, else the
// annotation, else the first wire with a stored point within 15 px, takes
// the current colour (also when it has it already) and a snapshot is pushed.
void colour_lab_press(LabEditState& state, const LabEditControls& controls, const LabEditHooks& hooks, int x, int y);

// The first wire, in list order, with a stored point within 15 px (a
// square) of (x, y) takes the colour and the lab is redrawn: 1; else 0.
int colour_wire_at(LabEditState& state, const LabEditControls& controls, int x, int y);

}  // namespace ohm
