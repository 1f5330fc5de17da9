// The component box: picture buttons stacked under the tool box, one per
// entry, as many as fit the lab canvas's height. If some are left over, a
// paging label switches between the first screenful and the last one. This is
// the box's arithmetic; the window builds the buttons it says.
#pragma once
#include <string>

#include "model/list.h"

namespace ohm {

inline constexpr int component_box_button_left = 5;
inline constexpr int component_box_first_top = 220;
inline constexpr int component_box_button_height = 24;
inline constexpr int component_box_button_width = 77;

struct ComponentBoxState {
  List<std::string> kinds;  // component_box_kinds, in box order
  int count = 0;            // component_box_count
  int offset = 0;           // entries scrolled past: 0 or count - buttons
  int buttons = 0;          // buttons in the box; the first is the template
  bool page_label_visible = false;
  bool page_up = false;  // the paging label shows the upward triangle (scrolled to the end)
};

// The twenty entries: eighteen component kinds, then the annotation and
// arrow tools.
List<std::string> component_box_entries();

// The start state: the entries, the template as the one button, offset 0 and
// the downward triangle.
ComponentBoxState initial_component_box();

// How many buttons a canvas of this height takes: one per 24 pixels above
// 160, at most one per entry, and never fewer than one, since the template
// itself is never destroyed.
int component_box_buttons_for(int canvas_height, int count);

// Makes the number of buttons fit the canvas and shows or hides the paging
// label; a box scrolled to its end stays at its end.
void layout_component_box(ComponentBoxState& box, int canvas_height);

// The paging label's press: the first screenful when scrolled, else the last.
void page_component_box(ComponentBoxState& box);

// The entry button k (1-based) shows, and whether it is pressed for the tool.
const std::string& component_box_entry(const ComponentBoxState& box, int k);
bool component_box_pressed(const ComponentBoxState& box, int k, const std::string& current_tool);

// The height of the background label "元件箱底标签" for that many buttons.
inline int component_box_background_height(int buttons) { return buttons * component_box_button_height + 36; }

}  // namespace ohm
