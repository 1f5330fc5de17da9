/*
 * Builds the component box's twenty entries and start state, then keeps its button count, paging
 * label and scroll offset in step with the canvas height. layout_component_box sets the button
 * count that page_component_box and the entry lookups then read. The lookups add the offset to the
 * button index and give an empty text or false past the list's end.
 */
#include "model/component_box.h"

#include <algorithm>

namespace ohm {

List<std::string> component_box_entries() {
  static constexpr const char* entries[] = {"电源",   "开关",   "双掷",   "电灯",     "电铃",     "电阻",   "电阻箱",
                                            "变阻器", "电动机", "流计单", "流表双",   "压表双",   "多用表", "二极管",
                                            "接线柱", "温变电灯", "电阻测试", "电热烧瓶", "注释", "箭头"};
  List<std::string> list;
  for (const char* e : entries) list.push_back(e);
  return list;
}

ComponentBoxState initial_component_box() {
  ComponentBoxState box;
  box.kinds = component_box_entries();
  box.count = box.kinds.size();
  box.offset = 0;
  box.buttons = 1;
  box.page_up = false;
  return box;
}

int component_box_buttons_for(int canvas_height, int count) {
  // Integer division truncates toward zero; below 160 the floor matters.
  const int d = canvas_height >= 160 ? (canvas_height - 160) / component_box_button_height : 0;
  // Example: height 400 gives (400 - 160) / 24 = 10 buttons; height 150 gives 0, raised to 1.
  // max(count, 1) keeps the upper bound at least the lower, as clamp requires.
  return std::clamp(d, 1, std::max(count, 1));
}

void layout_component_box(ComponentBoxState& box, int canvas_height) {
  box.buttons = component_box_buttons_for(canvas_height, box.count);
  if (box.buttons < box.count) {
    box.page_label_visible = true;
    // A resize while paged to the end recomputes the offset, so the last screenful stays in view.
    if (box.page_up) box.offset = box.count - box.buttons;
  } else {
    box.page_label_visible = false;
    box.page_up = false;
    box.offset = 0;
  }
}

void page_component_box(ComponentBoxState& box) {
  if (box.offset != 0) {
    box.offset = 0;
    box.page_up = false;
  } else {
    // Example: 20 entries and 10 buttons give offset 10, which shows entries 10 to 19.
    box.offset = box.count - box.buttons;
    box.page_up = true;
  }
}

const std::string& component_box_entry(const ComponentBoxState& box, int k) {
  // Static, so the reference returned for an out-of-range entry outlives the call.
  static const std::string none;
  const int entry = k + box.offset;
  return box.kinds.valid(entry) ? box.kinds[entry] : none;
}

bool component_box_pressed(const ComponentBoxState& box, int k, const std::string& current_tool) {
  const int entry = k + box.offset;
  return box.kinds.valid(entry) && box.kinds[entry] == current_tool;
}

}  // namespace ohm
