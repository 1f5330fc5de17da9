/*
 * Picks colours from the colour bars and applies the current colour with the colouring tool. A bar
 * press reads the pixel of the bar picture for the panel shown and stores it as the current
 * colour. It then updates the colour label, the annotation editor and the arrow previews, and
 * hands over to the paint brush unless the wire, annotation or arrow tool is on. A canvas press
 * with the brush recolours the first thing hit, in the order arrow, annotation, wire, then redraws
 * and pushes an undo snapshot.
 */
#include "labedit/lab_colouring.h"

#include "base/call_hook.h"

namespace ohm {

namespace {

// Half side of the square around the press in which a stored wire point counts as hit, bounds
// included: with x = 100, points at x 85 and x 115 still match.
constexpr int wire_reach = 15;

}  // namespace

std::optional<int> bar_colour_at(const Picture& small_bar, const Picture& large_bar, bool large_panel_shown, int x,
                                 int y) {
  // A negative pixel means outside the picture and becomes nullopt. Only the bar of the panel
  // shown is read, so (x, y) must be in that bar's frame whichever bar was clicked.
  const int colour = picture_pixel(large_panel_shown ? large_bar : small_bar, x, y);
  if (colour < 0) return std::nullopt;
  return colour;
}

void pick_lab_bar_colour(LabEditState& state, const LabEditControls& controls, const ColourPickView& view,
                         const Picture& small_bar, const Picture& large_bar, bool large_panel_shown, int x, int y) {
  const std::optional<int> colour = bar_colour_at(small_bar, large_bar, large_panel_shown, x, y);
  if (!colour) return;
  state.tools.current_colour = *colour;
  call_hook(view.show_current_colour, *colour);
  call_hook(view.set_annotation_colour, *colour);
  const std::string& tool = state.tools.current_tool;
  // The wire, annotation and arrow tools stay on, so the picked colour goes to the next wire,
  // annotation or arrow drawn. Any other tool gives way to the colouring tool, with the brush
  // pointer, no radio and no box button pressed.
  if (tool != wire_tool && tool != annotation_tool && tool != arrow_tool) {
    state.tools.current_tool = colouring_tool;
    call_hook(controls.set_canvas_pointer, LabPointer::paint_brush);
    call_hook(controls.set_tool_radio, ToolRadio::none);
    call_hook(controls.press_box_button, 0);
  }
  // The previews are redrawn so they show the newly picked colour.
  call_hook(view.draw_arrow_previews);
}

const char* lab_colour_bar_hint(const std::string& tool) {
  if (tool == wire_tool) return "当导线按钮处于按下状态时，点击右下角彩条可画相应色彩导线。";
  if (tool == annotation_tool) return "当注释按钮处于按下状态时，点击右下角彩条可输入相应色彩文字注释。";
  if (tool == arrow_tool) return "当箭头按钮处于按下状态时，点击右下角彩条可画相应色彩箭头。";
  return "颜料刷子用法：导线按钮、注释按钮、箭头按钮均未按下时用刷子尖点击彩条取色，再用刷子点击现有的导线、注释、"
         "箭头可更改其颜色。\r\n取消颜料刷子：在实验区右击鼠标可切换到选择工具。";
}

int colour_wire_at(LabEditState& state, const LabEditControls& controls, int x, int y) {
  // Wires are scanned in list order and each wire's points in order, so the first match wins. The
  // colour is set even when equal, and undo is left to the caller.
  for (WireRecord& w : state.lab.wires)
    for (const PointRecord& p : w.points)
      if (x - wire_reach <= p.x && p.x <= x + wire_reach && y - wire_reach <= p.y && p.y <= y + wire_reach) {
        w.colour = state.tools.current_colour;
        call_hook(controls.redraw_lab, 0);
        return 1;
      }
  return 0;
}

void colour_lab_press(LabEditState& state, const LabEditControls& controls, const LabEditHooks& hooks, int x, int y) {
  call_hook(controls.show_settings_page, 0);
  CircuitDocument& lab = state.lab;
  const int colour = state.tools.current_colour;
  const int arrow = hooks.hit_arrow ? hooks.hit_arrow(x, y) : 0;
  // Hit tests return a 1-based index with 0 for none; the range check also drops an index past the
  // end of the list.
  if (arrow >= 1 && arrow <= lab.arrows.size()) {
    lab.arrows[arrow].colour = colour;
    call_hook(controls.redraw_lab, 0);
    call_hook(controls.push_lab_undo);
    return;
  }
  const int annotation = hooks.hit_annotation ? hooks.hit_annotation(x, y) : 0;
  if (annotation >= 1 && annotation <= lab.annotations.size()) {
    lab.annotations[annotation].colour = colour;
    call_hook(controls.redraw_lab, 0);
    call_hook(controls.push_lab_undo);
    return;
  }
  // Wires are tried last, so an arrow or annotation lying over a wire takes the colour instead. A
  // press that hits nothing pushes no snapshot.
  if (colour_wire_at(state, controls, x, y) == 1) call_hook(controls.push_lab_undo);
}

}  // namespace ohm
