/*
 * Maps a picture identifier to the family routine that draws it. The set chooses the routine, and
 * the index is passed on as that routine's index or position. The zeroing_marker, fire,
 * multimeter_face and resistance_box_photo sets take no index.
 */
#include "pictures.h"

namespace ohm::gen {

QImage draw_picture(const assets::PictureInfo& info) {
  using assets::Set;
  const int i = info.index;
  switch (info.set) {
    case Set::colour_bar: return draw_colour_bar(i);
    case Set::component_box: return draw_component_box(i);
    case Set::box_page: return draw_box_page(i);
    case Set::zeroing_marker: return draw_zeroing_marker();
    case Set::screw_hover: return draw_screw_hover(i);
    case Set::component: return draw_component(i);
    case Set::multimeter_selector: return draw_multimeter_selector(i);
    case Set::multimeter_screw: return draw_multimeter_screw(i);
    case Set::zero_screw: return draw_zero_screw(i);
    case Set::dial_screw: return draw_dial_screw(i);
    case Set::thermometer: return draw_thermometer(i);
    case Set::probe_tip: return draw_probe_tip(i);
    case Set::fire: return draw_fire();
    case Set::dial_face: return draw_dial_face(i);
    // The multimeter_face set draws the window face, not the component picture from
    // draw_multimeter.
    case Set::multimeter_face: return draw_multimeter_window_face();
    case Set::multimeter_window_selector: return draw_multimeter_window_selector(i);
    case Set::multimeter_window_screw: return draw_multimeter_window_screw(i);
    case Set::resistance_box_photo: return draw_resistance_box_photo();
    case Set::resistance_box_knob: return draw_resistance_box_knob(i);
    case Set::value_box: return draw_value_box(i);
    case Set::toolbar: return draw_toolbar_icon(i);
    case Set::cursor: return draw_cursor(i);
    case Set::diagram_symbol: return draw_diagram_symbol(i);
    case Set::board_symbol: return draw_board_symbol(i);
    case Set::board_part_box: return draw_board_part_box(i);
  }
  // A set value matched by no case yields a null QImage.
  return {};
}

}  // namespace ohm::gen
