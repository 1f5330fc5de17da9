// The picture families of the generator. Each returns the finished picture
// (RGB32, keyed or opaque as the identifier table declares it; the cursors
// ARGB32) at exactly the declared size.
#pragma once
#include <QImage>
#include <vector>

#include "assets/assets.h"

namespace ohm::gen {

QImage draw_picture(const assets::PictureInfo& info);

// Families.
QImage draw_component(int index);          // 1..71 except the meter faces and the multimeter
QImage draw_meter_face(int index);         // components 20..24
QImage draw_zero_screw(int position);      // 13 x 13, cut from the face it sits on
QImage draw_dial_face(int index);          // 441 x 232
QImage draw_dial_screw(int position);      // 47 x 47
QImage draw_screw_hover(int half);         // 87 x 77
QImage draw_multimeter(int index);         // component 34
QImage draw_multimeter_selector(int position);
QImage draw_multimeter_screw(int position);
QImage draw_multimeter_window_face();
QImage draw_multimeter_window_selector(int position);
QImage draw_multimeter_window_screw(int position);
QImage draw_probe_tip(int index);
QImage draw_thermometer(int index);
QImage draw_fire();
QImage draw_colour_bar(int index);
QImage draw_component_box(int index);
QImage draw_box_page(int index);
QImage draw_zeroing_marker();
QImage draw_value_box(int index);
QImage draw_toolbar_icon(int index);
QImage draw_cursor(int index);
QImage draw_resistance_box_photo();
QImage draw_resistance_box_knob(int index);
QImage draw_diagram_symbol(int index);  // 1..59, 34 x 24
QImage draw_board_symbol(int code);        // 58 x 58, by shape code
QImage draw_board_part_box(int index);     // 71 x 23
QImage draw_lab_toolbar_icon();            // the board's toolbar item "实验室"

// The probe leads as flat (dx, dy) lists.
std::vector<int> lead_table_a();
std::vector<int> lead_table_b();

// The bell's ringing as 16-bit samples and its rate.
std::vector<short> bell_samples(int rate);

}  // namespace ohm::gen
