// The rheostat's slider and the resistance test bench's two clips, dragged
// with the select tool, and the mouse wheel over a slider. Every step of a
// drag changes the circuit, so each move analyses it again; on release one
// undo snapshot is pushed if the value differs from where the press found it.
#pragma once
#include "labedit/lab_edit_hooks.h"
#include "labedit/lab_tools.h"

namespace ohm {

// The grab bands of a component's picture at (x, y) of the canvas.
bool in_slider_band(const ComponentRecord& rheostat, int x, int y);
bool in_left_clip_band(const ComponentRecord& bench, int x, int y);
bool in_right_clip_band(const ComponentRecord& bench, int x, int y);

// The select press on component i (the topmost under the press, already
// found): starts a slider or clip drag when the press is in one of its
// bands (the left clip before the right) and answers true; false leaves the
// press to drag the whole component. The caller has emptied the drag lists.
bool press_slider_or_clip(LabEditState& state, const LabEditHooks& hooks, int i, int x, int y);

// The head of the mouse move's drag branches: carries out a slider or clip
// drag and answers true, or answers false when none is under way.
bool move_slider_or_clip(LabEditState& state, const LabEditControls& controls, const LabEditHooks& hooks, int x);

// The wire length between the clips at left L and right R, in cm: the span
// R - L - 29 at 5.8625 px per cm to a tenth, never ending in nine tenths.
double test_bench_length(int left_clip, int right_clip);
// Length and resistance of the bench's wire from its clips.
void update_test_bench_wire(ComponentRecord& bench);

// A wheel turned over the canvas: whole notches are taken from the angle
// reported (120 per notch), the fractions of a fine wheel kept in
// `remainder` until they make one. Forward lowers the slider one percent a
// notch. Acts only with the select tool, no press in progress and the last
// mouse position more than 10 px inside the canvas of width x height.
void scroll_lab_rheostat(LabEditState& state, const LabEditHooks& hooks, int& remainder, int angle_delta,
                         int canvas_width, int canvas_height);

}  // namespace ohm
