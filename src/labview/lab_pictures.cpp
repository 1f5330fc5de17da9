#include "labview/lab_pictures.h"

#include <optional>

#include "assets/assets.h"

namespace ohm {

namespace {

using assets::Set;

Picture load(Set set, int index) {
  std::optional<Picture> picture = decode_picture(assets::picture_bytes(set, index));
  return picture ? std::move(*picture) : Picture{};
}

List<Picture> load_set(Set set) {
  List<Picture> pictures;
  for (int i = 1; i <= assets::set_size(set); ++i) pictures.push_back(load(set, i));
  return pictures;
}

}  // namespace

LabPictures load_lab_pictures() {
  LabPictures p;
  p.zeroing_marker = load(Set::zeroing_marker, 1);
  p.screw_hover_pictures = load_set(Set::screw_hover);
  p.component_pictures = load_set(Set::component);
  p.multimeter_pictures_20 = load_set(Set::multimeter_selector);
  p.multimeter_pictures_10 = load_set(Set::multimeter_screw);
  p.zero_screw_pictures = load_set(Set::zero_screw);
  p.dial_screw_pictures = load_set(Set::dial_screw);
  p.thermometer_pictures = load_set(Set::thermometer);
  p.probe_tip_1 = load(Set::probe_tip, 1);
  p.probe_tip_2 = load(Set::probe_tip, 2);
  p.fire = load(Set::fire, 1);
  p.dial_face_pictures = load_set(Set::dial_face);
  p.multimeter_face_picture = load(Set::multimeter_face, 1);
  p.meter_window_pictures_20 = load_set(Set::multimeter_window_selector);
  p.meter_window_pictures_10 = load_set(Set::multimeter_window_screw);
  p.resistance_box_photo = load(Set::resistance_box_photo, 1);
  p.resistance_box_digit_pictures = load_set(Set::resistance_box_knob);
  p.multimeter_table_a = assets::multimeter_table_a();
  p.multimeter_table_b = assets::multimeter_table_b();
  return p;
}

}  // namespace ohm
