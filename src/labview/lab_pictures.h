// The pictures the lab view and its four close-up windows draw, decoded once
// from the embedded assets when the main window starts and kept for the
// program's life (the close-up windows' own pictures too: decoding them again
// at every opening would only make the windows slower to appear). Decoding works out each picture's white-key runs at the same
// time, so drawing a picture white-transparent never tests a pixel. The
// pictures are decoded side by side on a few threads; start-up runs that
// beside the building of the main window.
#pragma once
#include <span>

#include "model/list.h"
#include "platform/qt/picture.h"

namespace ohm {

struct LabPictures {
  Picture zeroing_marker;              // red dot, 5 x 5
  List<Picture> screw_hover_pictures;  // a dial window's zero screw lit: 1 left half, 2 right half
  List<Picture> component_pictures;    // 1..71, by the kind drawing's numbering
  List<Picture> multimeter_pictures_20;  // the lab multimeter's selector, positions 1..20
  List<Picture> multimeter_pictures_10;  // its zero screw, positions 1..10
  List<Picture> zero_screw_pictures;     // a small meter face's zero screw, 1..10
  List<Picture> dial_screw_pictures;     // a dial window's zero screw, 1..10
  List<Picture> thermometer_pictures;    // 1..6 band scales, 7 the mercury strip
  Picture probe_tip_1;                   // red probe, its tip at the lower-left corner
  Picture probe_tip_2;                   // black probe, its tip at the lower-right corner
  Picture fire;                          // flames of a shorted source, 35 x 57
  List<Picture> dial_face_pictures;      // "流计单", "流表双", "压表双", "流表单", "压表单"
  Picture multimeter_face_picture;          // the multimeter window's face, 420 x 612
  List<Picture> meter_window_pictures_20;   // the multimeter window's selector, positions 1..20
  List<Picture> meter_window_pictures_10;   // the multimeter window's zero screw, positions 1..10
  Picture resistance_box_photo;             // the resistance box window's background, 500 x 330
  List<Picture> resistance_box_digit_pictures;  // digit rings: entry d + 1 has digit d at the bottom
  // The coiled probe leads as (dx, dy) pairs from each lead's socket: table a
  // the black lead to the second probe, table b the red lead to the first.
  std::span<const int> multimeter_table_a;
  std::span<const int> multimeter_table_b;
};

// Decodes every set above from the embedded assets. A picture whose data does
// not decode stays unloaded, and whatever would draw it draws nothing.
LabPictures load_lab_pictures();

}  // namespace ohm
