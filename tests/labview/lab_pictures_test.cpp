// The lab's pictures are decoded side by side on several threads; every one
// must land in its own slot, exactly as decoding it alone gives it.
#include <gtest/gtest.h>

#include "assets/assets.h"
#include "labview/lab_pictures.h"

namespace ohm {
namespace {

using assets::Set;

void expect_same(const Picture& got, Set set, int index) {
  // The reference is the same bytes decoded alone. A failed decode leaves an empty Picture, whose
  // loaded() check stops the test instead of comparing two blanks.
  const Picture want = decode_picture(assets::picture_bytes(set, index)).value_or(Picture{});
  SCOPED_TRACE(std::string(assets::set_name(set)) + " " + std::to_string(index));
  ASSERT_TRUE(want.loaded());
  EXPECT_EQ(got.image, want.image);
  EXPECT_EQ(got.row_runs, want.row_runs);
  // Sizes are asserted first so the loop below never indexes past either run list.
  ASSERT_EQ(got.runs.size(), want.runs.size());
  for (size_t k = 0; k < want.runs.size(); ++k) {
    EXPECT_EQ(got.runs[k].x, want.runs[k].x);
    EXPECT_EQ(got.runs[k].length, want.runs[k].length);
  }
}

void expect_set(const List<Picture>& got, Set set) {
  // Size is asserted before the loop, which runs from 1 to size because List counts from 1 here.
  ASSERT_EQ(got.size(), assets::set_size(set)) << assets::set_name(set);
  for (int i = 1; i <= got.size(); ++i) expect_same(got[i], set, i);
}

TEST(LabPictures, EveryPictureDecodedInParallelEqualsItsOwnDecoding) {
  // Each decoded picture field is compared with its set; the two multimeter tables have no set to
  // decode against, so they are only checked to be non-empty.
  const LabPictures p = load_lab_pictures();
  expect_same(p.zeroing_marker, Set::zeroing_marker, 1);
  expect_set(p.screw_hover_pictures, Set::screw_hover);
  expect_set(p.component_pictures, Set::component);
  expect_set(p.multimeter_pictures_20, Set::multimeter_selector);
  expect_set(p.multimeter_pictures_10, Set::multimeter_screw);
  expect_set(p.zero_screw_pictures, Set::zero_screw);
  expect_set(p.dial_screw_pictures, Set::dial_screw);
  expect_set(p.thermometer_pictures, Set::thermometer);
  expect_same(p.probe_tip_1, Set::probe_tip, 1);
  expect_same(p.probe_tip_2, Set::probe_tip, 2);
  expect_same(p.fire, Set::fire, 1);
  expect_set(p.dial_face_pictures, Set::dial_face);
  expect_same(p.multimeter_face_picture, Set::multimeter_face, 1);
  expect_set(p.meter_window_pictures_20, Set::multimeter_window_selector);
  expect_set(p.meter_window_pictures_10, Set::multimeter_window_screw);
  expect_same(p.resistance_box_photo, Set::resistance_box_photo, 1);
  expect_set(p.resistance_box_digit_pictures, Set::resistance_box_knob);
  EXPECT_FALSE(p.multimeter_table_a.empty());
  EXPECT_FALSE(p.multimeter_table_b.empty());
}

}  // namespace
}  // namespace ohm
