// Program-wide state of the lab besides its document: the close-up
// instruments and the mouse gesture under way on the lab canvas. Plain records;
// the program holds one instance of each, and routines take the ones they
// work on as parameters.
#pragma once
#include <string>

#include "model/records.h"

namespace ohm {

// Which close-up windows are open and what they show.
struct InstrumentState {
  int dial1_open = 0;
  std::string dial1_meter_name;  // the meter's `name`
  int dial1_screw_hover = 0;     // which half of the zero screw the mouse lights
  int dial2_open = 0;
  std::string dial2_meter_name;
  int dial2_screw_hover = 0;
  int last_dial_window = 0;  // 1 or 2: the dial window used last; 0 none
  int resistance_box_window_open = 0;
  std::string resistance_box_name;  // empty while that window is closed
  int multimeter_window_open = 0;
  int bell_sound_playing = 0;
};

// A copy, owned here, of one lab wire that ends on a terminal or component.
struct AttachedWireRecord {
  int wire_index = 0;
  List<PointRecord> points;
  std::string end_a;
  std::string end_b;
};

// The mouse gesture under way on the lab canvas; all fields start at zero.
struct LabGestureState {
  int press_x = 0, press_y = 0;
  int mouse_x = 0, mouse_y = 0;
  int lab_select_pressed = 0;
  int wire_drawing = 0;
  List<PointRecord> pending_wire_points;
  std::string pending_wire_start;
  int drag_x = 0, drag_y = 0;
  int arrow_dragging = 0;
  int dragged_probe = 0;  // 1, 2 or 0
  int component_dragging = 0;
  int wire_end_dragging = 0;
  int wire_bend_dragging = 0;  // 1-based bend of selected_wire, 0 none
  int wire_bend_moved = 0;
  int selected_wire = 0;
  List<PointRecord> wire_drag_points;
  int dragged_arrow = 0;
  int dragged_annotation = 0;
  int drag_offset_x = 0, drag_offset_y = 0;
  int slider_dragging = 0;
  int slider_drag_start = 0;
  int left_clip_dragging = 0, right_clip_dragging = 0;
  List<ComponentRecord> press_snapshot_components;
  List<WireRecord> press_snapshot_wires;
  List<AnnotationRecord> press_snapshot_annotations;
  List<ArrowRecord> press_snapshot_arrows;
  List<AttachedWireRecord> drag_wires_a, drag_wires_b, drag_probe_wires;
  int probe_wires_dirty = 0;
  int drag_changed = 0;
  int lab_delete_hit = 0;
  int lab_right_press_consumed = 0;
  int annotation_editing = 0;
};

// What the editors choose for the next wire, annotation or arrow.
struct LabToolState {
  std::string current_tool = "电源";  // EditTool: "" select, "导线", "删除元件及导线", ... or a kind
  int selected_component = 0;
  int current_colour = 0;  // 0x00BBGGRR
};

// The hint bar's standing instructions.
inline constexpr const char* standard_hint_text =
    "放置元件：如果该元件按钮未按下，则先单击此元件按钮， 如果该元件按钮已按下，在实验区点击即可在点击处放置此元件。"
    "\r\n"
    "停止放置：右击实验区可停止放置，并切换到选择工具。 移动元件：用选择工具将实验区某元件直接拖放到目标处。";

// The hint bar's texts.
struct HintState {
  std::string hint_text;  // composed by the rebuilding redraw
  int circuit_hints_hidden = 0;
  std::string default_hint_text;
};

}  // namespace ohm
