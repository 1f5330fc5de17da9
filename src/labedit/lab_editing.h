// The lab canvas's mouse work: the press routed by the tool, the moves that
// carry a gesture on, the release that ends it, the right press, the double
// click; placing, deleting, drawing wires, reshaping them, the multimeter's
// probes, moving components and panning. And the tool radios and the
// component box's buttons.
//
// Like lab_tools, every routine works on LabEditState and reaches the window
// only through LabEditControls.
#pragma once
#include <string>
#include <string_view>

#include "labedit/hit_tests.h"
#include "labedit/lab_tools.h"

namespace ohm {

// ---- the canvas's events ----------------------------------------------------------

void on_lab_canvas_left_press(LabEditState& state, const LabEditControls& controls, int x, int y);
void on_lab_canvas_mouse_move(LabEditState& state, const LabEditControls& controls, int x, int y);
void on_lab_canvas_left_release(LabEditState& state, const LabEditControls& controls, int x, int y);
void on_lab_right_press(LabEditState& state, const LabEditControls& controls);
void on_lab_right_release(LabEditState& state, const LabEditControls& controls, int x, int y);
void on_lab_canvas_double_click(LabEditState& state, const LabEditControls& controls, int x, int y);
// The double click's and the right release's select conditions: the select
// tool, no wire pending, "实物_选择" selected.
bool select_conditions_hold(const LabEditState& state, const LabEditControls& controls);
// The double click outside the select conditions: with the delete tool, on
// nothing it deleted at the press, every wire, annotation and arrow goes.
void delete_all_on_double_click(LabEditState& state, const LabEditControls& controls);

// ---- the tools ----------------------------------------------------------------------

void on_lab_select_radio(LabEditState& state, const LabEditControls& controls);
void on_lab_wire_radio(LabEditState& state, const LabEditControls& controls);
void on_lab_wire_label_click(LabEditState& state, const LabEditControls& controls);
void on_lab_delete_radio(LabEditState& state, const LabEditControls& controls);
// Box button with tag `tag` (1-based) clicked.
void on_lab_box_button_clicked(LabEditState& state, const LabEditControls& controls, int tag);
// An information box titled "提示：", then the select tool.
void show_hint_then_select_tool(LabEditState& state, const LabEditControls& controls, const std::string& message);
// Both previews of the arrow page drawn over with the current arrow settings.
void draw_arrow_previews(LabEditState& state, const LabEditControls& controls);

// The hint texts of the three tool radios.
extern const char* const select_tool_hint;
extern const char* const wire_tool_hint;
extern const char* const delete_tool_hint;

// ---- the panel ------------------------------------------------------------------------

// fill_settings_panel in lab mode for component `index`.
void fill_lab_panel(LabEditState& state, const LabEditControls& controls, int index);

// ---- deleting -------------------------------------------------------------------------

// 1 when a wire with a stored point within 10 px was removed (and the lab
// analysed), else 0.
int delete_wire_at(LabEditState& state, const LabEditControls& controls, int x, int y);
void delete_component(LabEditState& state, const LabEditControls& controls, int index);
// Every wire, annotation and arrow removed; the components stay.
void delete_all_but_components(LabEditState& state, const LabEditControls& controls);

// ---- wires ------------------------------------------------------------------------------

int wire_exists_between(const List<WireRecord>& wires, std::string_view a, std::string_view b);
// Keeps the first and the last point and every point over 40 px away from
// the previous kept one; then smooths at step 5.
List<PointRecord> thin_wire_points(const List<PointRecord>& points);
void finish_lab_wire(LabEditState& state, const LabEditControls& controls, const std::string& end, int x, int y);
void cancel_pending_wire(LabEditState& state, const LabEditControls& controls);
// The select press's wire step: grabs an end or a bend of the selected wire,
// or selects the first wire with a point within 10 px. 1 when an end or a
// bend was grabbed.
int pick_wire_point(LabEditState& state, const LabEditControls& controls, int x, int y);
// Removes in place every point within c of (cx, cy) in both axes.
void remove_bends_near_point(List<PointRecord>& points, int cx, int cy, int c);

// ---- probes and attached wires -----------------------------------------------------------

void lift_probes_of_wire(LabEditState& state, int wire_index, int& lifted1, int& lifted2);
void remove_lifted_probe_wires(LabEditState& state, int lifted1, int lifted2);
// Moves the wires of the three drag lists by (dx, dy) from their press copies.
void shift_attached_wires(LabEditState& state, int dx, int dy);
// A clip's wires follow it by (dx, 0); on the drag's first move the probes
// that touch the clip's terminal are lifted.
void shift_clip_wires(LabEditState& state, const std::string& terminal, int dx);

// Wires went from the lab by any path (the analysis's own included): no
// wire stays selected or grabbed, and the drag lists keep only entries that
// still name a wire, renumbered.
void after_wires_removed(LabEditState& state);

// The analysis, and what its removal of probe wires asks afterwards.
void analyse_lab_circuit(LabEditState& state, const LabEditControls& controls);

}  // namespace ohm
