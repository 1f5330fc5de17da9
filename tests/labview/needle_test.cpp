/*
 * Tests the small meters' needle. meter_kind sorts a kind string into a MeterKind, meter_fraction
 * gives the signed share of the range read, and needle_angle turns rest angle and share into
 * degrees held between stops. needle_line turns the angle into a segment clipped to the face's
 * visible line. draw_meter_face joins these with the face and zero-screw pictures and returns the
 * angle in radians. The MeterFace fixture supplies coloured faces and screws so that placement can
 * be read back by pixel colour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "drawing_fixtures.h"
#include "labview/needle_law.h"
#include "labview/primitives.h"

namespace ohm {
namespace {

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::nan("");

TEST(NeedleLaw, AnglesByKindWithTheStopsBeyondTheScale) {
  struct Case {
    const char* what;
    const char* kind;
    double rest, current, current_rating, voltage, voltage_rating;
    double degrees;
  };
  // These cases fit a swing of 77.7 degrees from rest 230.8 to full scale 308.5, with stops at
  // rest - 7 and rest + 84.7. A galvanometer's zero sits at mid-scale: 230.8 + 77.7 / 2 = 269.65.
  const Case cases[] = {
      {"galvanometer at zero: mid-scale", "流计单", 230.8, 0, 0.003, 0, 0, 269.65},
      {"galvanometer at -range: rest", "流计单", 230.8, -0.003, 0.003, 0, 0, 230.8},
      {"galvanometer at +range: full scale", "流计单", 230.8, 0.003, 0.003, 0, 0, 308.5},
      {"ammeter at full scale", "流表单", 230.8, 0.6, 0.6, 0, 0, 308.5},
      {"dual ammeter halfway", "流表双", 230.8, 1.5, 3, 0, 0, 269.65},
      {"voltmeter at full scale", "压表单", 230.8, 0, 0, 3, 3, 308.5},
      {"dual voltmeter reversed, stops at rest - 7", "压表双", 230.8, 0, 0, -15, 3, 223.8},
      {"ammeter far over range, stops at rest + 84.7", "流表单", 230.8, 91929394959.0, 0.6, 0, 0, 315.5},
      {"slightly reversed, within the stop", "流表单", 230.8, -0.05, 0.6, 0, 0, 230.8 - 77.7 * 0.05 / 0.6},
      {"rest moved by the zero screw keeps its swing", "压表单", 226.8, 0, 0, 3, 3, 304.5},
      {"rest moved, reversed", "流表单", 236.8, -1, 0.6, 0, 0, 229.8},
      {"not a meter: at rest", "电阻", 230.8, 5, 1, 5, 1, 230.8},
      {"voltmeter ignores current", "压表单", 230.8, 9, 1, 0, 3, 230.8},
      // Damaged documents.
      {"range 0 without reading: no reading", "流表单", 230.8, 0, 0, 0, 0, 230.8},
      {"galvanometer range 0 without reading", "流计单", 230.8, 0, 0, 0, 0, 269.65},
      {"range 0 with a reading: off the scale", "流表单", 230.8, 0.2, 0, 0, 0, 315.5},
      {"range 0 with a negative reading", "压表单", 230.8, 0, 0, -1, 0, 223.8},
      {"infinite reading", "压表双", 230.8, 0, 0, inf, 3, 315.5},
      {"rest angle not a number", "流表单", nan, 0.6, 0.6, 0, 0, 308.5},
      {"rest angle infinite", "流表单", -inf, 0, 0.6, 0, 0, 230.8},
  };
  // A non-finite rest falls back to 230.8, so a nan rest at full scale still gives 308.5. A zero
  // range with a reading runs to a stop; with no reading it leaves the needle at rest, or at
  // mid-scale for a galvanometer.
  for (const Case& k : cases) {
    const MeterKind kind = meter_kind(k.kind);
    const double fraction = meter_fraction(kind, k.current, k.current_rating, k.voltage, k.voltage_rating);
    EXPECT_NEAR(needle_angle(k.rest, fraction), k.degrees, 1e-9) << k.what;
  }
  // A nan share leaves the needle at rest.
  EXPECT_EQ(needle_angle(230.8, nan), 230.8);
}

TEST(NeedleLaw, FacePicturesByKind) {
  // Faces 20 to 24 go one to each meter kind; the multimeter kind gives 0.
  EXPECT_EQ(meter_face_picture(meter_kind("流计单")), 20);
  EXPECT_EQ(meter_face_picture(meter_kind("流表单")), 21);
  EXPECT_EQ(meter_face_picture(meter_kind("压表单")), 22);
  EXPECT_EQ(meter_face_picture(meter_kind("流表双")), 23);
  EXPECT_EQ(meter_face_picture(meter_kind("压表双")), 24);
  EXPECT_EQ(meter_face_picture(meter_kind("多用表")), 0);
}

TEST(NeedleLaw, StartAndTipOfTheSmallMetersNeedle) {
  struct Case {
    double degrees;
    NeedleLine line;
  };
  // A face at (100, 50): pivot (173, 145), visible from y = 118.
  const Case cases[] = {
      {230.8, {150, 118, 124, 86, true}},
      {269.65, {172, 118, 172, 69, true}},
      {270, {172, 118, 172, 69, true}},  // the short deg_to_rad leaves cos a hair below 0
      {308.5, {194, 118, 220, 85, true}},
      {223.8, {144, 118, 118, 92, true}},
      {315.5, {200, 118, 227, 91, true}},
  };
  for (const Case& k : cases) {
    // For the face at (100, 50) the start is where the needle crosses y = 118; at 270 degrees it
    // runs 76 pixels from the pivot's y of 145 up to the tip at 69.
    const NeedleLine line = needle_line(small_meter_needle, 100, 50, k.degrees * deg_to_rad);
    EXPECT_EQ(line.start_x, k.line.start_x) << k.degrees;
    EXPECT_EQ(line.start_y, k.line.start_y) << k.degrees;
    EXPECT_EQ(line.tip_x, k.line.tip_x) << k.degrees;
    EXPECT_EQ(line.tip_y, k.line.tip_y) << k.degrees;
    EXPECT_TRUE(line.shown) << k.degrees;
  }
  // A level needle never crosses the visible line: nothing to draw, and no
  // division by a zero tangent.
  for (double theta : {0.0, 180 * deg_to_rad, 360 * deg_to_rad, nan}) {
    const NeedleLine line = needle_line(small_meter_needle, 100, 50, theta);
    EXPECT_FALSE(line.shown) << theta;
  }
  // The start's y is the face's y plus 68. At 2147483600 that sum passes the largest int, and the
  // result is held at 2147483647 instead.
  const NeedleLine far = needle_line(small_meter_needle, 2147483600, 2147483600, 300 * deg_to_rad);
  EXPECT_EQ(far.start_y, 2147483647);
}

class MeterFace : public ::testing::Test {
 protected:
  MeterFace() {
    // Faces 20 to 24 get a colour each, the others stay unloaded; the face is
    // 2 x 2 with a white top-left quarter that must stay transparent.
    for (int i = 1; i <= 24; ++i) {
      if (i < 20) {
        faces.push_back(Picture{});
        continue;
      }
      QImage image(2, 2, QImage::Format_RGB32);
      image.fill(colour_to_rgb(0x101010 * (i - 19)));
      image.setPixel(0, 0, 0xFFFFFFFF);
      faces.push_back(make_picture(image));
    }
  }
  List<Picture> faces;
  // Ten 1 x 1 screws, the last one white, so that the top clamped position can be told apart from
  // the others.
  const List<Picture> screws =
      test::solid_pictures({0x010101, 0x020202, 0x030303, 0x040404, 0x050505, 0x060606, 0x070707, 0x080808,
                            0x090909, test::white});

  ComponentRecord meter(const char* kind) {
    ComponentRecord m;
    m.kind = kind;
    m.x = 20;
    m.y = 10;
    m.value = 230.8;
    m.aux_state = 3;
    m.current_rating = 0.6;
    m.voltage_rating = 3;
    return m;
  }
};

TEST_F(MeterFace, FaceScrewAndNeedle) {
  Canvas c(200, 220, test::blue);
  ComponentRecord m = meter("压表双");
  m.voltage = 3;
  // 3 V on the 3 V rating is full scale, 308.5 degrees.
  const double theta = draw_meter_face(c, m, faces, screws);
  EXPECT_NEAR(theta, 308.5 * deg_to_rad, 1e-12);
  // Stretched to 149 x 180, its white quarter left transparent.
  EXPECT_EQ(c.pixel(20, 10), test::blue);
  EXPECT_EQ(c.pixel(20 + 100, 10 + 150), 0x505050);
  EXPECT_EQ(c.pixel(20 + 148, 10 + 179), 0x505050);
  EXPECT_EQ(c.pixel(20 + 149, 10 + 100), test::blue);
  // The screw, opaque, 13 x 13.
  EXPECT_EQ(c.pixel(20 + 65, 10 + 95), 0x030303);
  EXPECT_EQ(c.pixel(20 + 77, 10 + 107), 0x030303);
  EXPECT_EQ(c.pixel(20 + 78, 10 + 107), 0x505050);
  // The needle from (114, 78) to (140, 45), red and 2 wide.
  EXPECT_EQ(c.pixel(114, 78), test::red);
  EXPECT_EQ(c.pixel(127, 61), test::red);
  EXPECT_EQ(c.pixel(140, 45), test::red);
  EXPECT_NE(c.pixel(150, 40), test::red);
  EXPECT_EQ(c.pen.style, PenStyle::solid);
  EXPECT_EQ(c.pen.width, 2);
  EXPECT_EQ(c.pen.colour, test::red);
  EXPECT_EQ(m.extra_value, 0);  // the caller keeps the angle
}

TEST_F(MeterFace, ScrewPositionsOutsideTheSetDrawTheNearestScrew) {
  struct Case {
    int aux_state;
    int colour;
  };
  // Positions below 1 draw the first screw, and positions above 10 draw the last, white one.
  for (const Case& k : {Case{0, 0x010101}, Case{-4, 0x010101}, Case{4, 0x040404}, Case{11, test::white},
                        Case{1000000, test::white}}) {
    Canvas c(200, 220, test::blue);
    ComponentRecord m = meter("流计单");
    m.aux_state = k.aux_state;
    draw_meter_face(c, m, faces, screws);
    // (90, 110) lies inside the 13 x 13 screw at (85, 105).
    EXPECT_EQ(c.pixel(20 + 70, 10 + 100), k.colour) << k.aux_state;
  }
}

TEST_F(MeterFace, DamagedRecordsStillGiveAFiniteAngle) {
  Canvas c(200, 220);
  ComponentRecord m = meter("流表单");
  m.current_rating = 0;
  m.current = 0;
  m.value = nan;
  // With a zero rating, no reading and a nan rest, the needle stays at 230.8.
  EXPECT_NEAR(draw_meter_face(c, m, faces, screws), 230.8 * deg_to_rad, 1e-12);
  m.current = -inf;
  // An infinite negative reading runs to the lower stop, 230.8 - 7.
  EXPECT_NEAR(draw_meter_face(c, m, faces, screws), 223.8 * deg_to_rad, 1e-12);
  // A level needle (a rest angle of 180 degrees, no reading) is not drawn.
  Canvas level(200, 220);
  m = meter("流表单");
  m.value = 180;
  // With empty picture lists nothing but the needle could paint, so an empty canvas shows the
  // needle was skipped.
  draw_meter_face(level, m, {}, {});
  EXPECT_TRUE(test::painted(level).empty());
  // No pictures at all: the needle alone.
  Canvas bare(200, 220);
  draw_meter_face(bare, meter("流表单"), {}, {});
  // The table's rest tip (124, 86) for a face at (100, 50) lies (24, 36) from it; moved to a face
  // at (20, 10), that gives (44, 46).
  EXPECT_EQ(bare.pixel(44, 46), test::red);  // the tip at rest
}

}  // namespace
}  // namespace ohm
