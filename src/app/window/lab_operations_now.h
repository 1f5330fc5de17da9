// The lab editor's operations on the program's own records and the main
// window: what the canvas's handlers call for the double click, the right
// release, the wheel, the slider and clip drags, the colouring press, the
// annotation tool's press and the arrow tool's gesture.
#pragma once
#include "labedit/lab_edit_hooks.h"

namespace ohm {

// The hooks bound to the program: the analysis, the options, the select
// radio and the close-up windows. The select tool's hit tests and wire
// lookups, the settings panel's refill, the delete-all and the flask's
// parameter dialog come with their own routines.
const LabEditHooks& lab_edit_hooks();

void on_lab_canvas_double_click_now(int x, int y);
void on_lab_right_release_now(int x, int y);
// angle_delta: the wheel's vertical angle as the toolkit reports it.
void on_lab_canvas_wheel_now(int angle_delta);
// The select press's band test on the pressed component i.
bool press_slider_or_clip_now(int i, int x, int y);
// The head of the move's drag branches.
bool move_slider_or_clip_now(int x);
void colour_lab_press_now(int x, int y);
void open_lab_annotation_now(int x, int y);
void press_lab_arrow_tool_now();
bool move_lab_arrow_tool_now(int x, int y);
void release_lab_arrow_tool_now(int x, int y);

}  // namespace ohm
