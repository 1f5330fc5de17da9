// The lab editor's operations on the program's own records and the main
// window: the hooks the select tool's operations, the sliders and clips and
// the colouring tool reach, and the wheel over the canvas.
#pragma once
#include "labedit/lab_edit_hooks.h"

namespace ohm {

// The hooks bound to the program: the hit tests and wire lookups, the
// settings panel, the analysis, the options, the flask's parameter dialog
// and the close-up windows.
const LabEditHooks& lab_edit_hooks();

// angle_delta: the wheel's vertical angle as the toolkit reports it.
void on_lab_canvas_wheel_now(int angle_delta);

}  // namespace ohm
