/*
 * Tests the multimeter's needle law and its drawing. multimeter_deflection turns the selector
 * position, the ohms knob and the readings into a deflection, multimeter_needle_angle adds it to
 * the rest angle and holds the result between the stops at 219 and 321 degrees, and
 * multimeter_range gives each position its function and scale. The MultimeterFace fixture draws
 * the test::multimeter record on plain pictures and reads results back as colours: red pixels for
 * the needle, each picture's own colour for its place, and black and red for the leads when the
 * program's lead tables are used.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "lab_fixtures.h"
#include "labview/lab_drawing.h"
#include "labview/needle_law.h"

namespace ohm {
namespace {

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::nan("");

TEST(MultimeterLaw, NeedleAngleBySelectorAndReading) {
  struct Case {
    const char* what;
    int position;
    double rest, knob, voltage, current, resistance;
    double degrees;
  };
  // In these cases a reading at half the scale lands at rest + 45, so 250 V on the 500 V range
  // gives 270. In ohms the deflection fits knob times scale / (scale + R): a short gives the whole
  // knob, and R equal to the scale gives half of it.
  const Case cases[] = {
      {"ohms, no reading: at rest", 4, 225, 90, 0, 0, no_reading, 225},
      {"ohms, short: the full knob angle", 4, 225, 90, 0, 0, 0, 315},
      {"ohms at mid-scale: half the knob", 5, 225, 90, 0, 0, 200, 270},
      {"ohms x1 at mid-scale 20", 6, 225, 90, 0, 0, 20, 270},
      {"ohms x10k at mid-scale", 2, 225, 90, 0, 0, 200000, 270},
      {"knob at 84, short", 3, 225, 84, 0, 0, 0, 309},
      {"knob at 96, short", 3, 225, 96, 0, 0, 0, 321},
      {"2.5 V full scale", 16, 225, 90, 2.5, 0, 0, 315},
      {"500 V range at 250 V", 12, 225, 90, 250, 0, 0, 270},
      {"volts reversed: stopped at 219", 14, 225, 90, -5, 0, 0, 219},
      {"volts over range: stopped at 321", 15, 225, 90, 40, 0, 0, 321},
      {"1 mA range at full scale", 17, 225, 90, 0, 0.001, 0, 315},
      {"1 A range at 0.5 A, rest moved to 228", 20, 228, 90, 0, 0.5, 0, 273},
      {"current reversed", 19, 225, 90, 0, -1, 0, 219},
      {"stops are absolute: rest 231, full scale", 16, 231, 90, 2.5, 0, 0, 321},
      {"off: at rest whatever the readings", 1, 225, 90, 3, 3, 0, 225},
      {"no function at 7..11", 9, 230, 90, 3, 3, 0, 230},
      // Damaged documents.
      {"selector 0", 0, 225, 90, 3, 3, 0, 225},
      {"selector 25", 25, 225, 90, 3, 3, 0, 225},
      {"knob not a number", 4, 225, nan, 0, 0, 0, 225},
      {"resistance of minus the mid-scale", 6, 225, 90, 0, 0, -20, 321},
      {"knob 0 at minus the mid-scale (0 / 0)", 6, 225, 0, 0, 0, -20, 225},
      {"infinite voltage", 16, 225, 90, inf, 0, 0, 321},
      {"rest not a number", 1, nan, 90, 0, 0, 0, 225},
      {"rest infinite", 16, -inf, 90, 2.5, 0, 0, 315},
  };
  // A non-finite rest falls back to 225, so rest -inf at 2.5 V full scale gives 225 + 90 = 315. R
  // = -scale makes scale + R zero: 90 / 0 runs to the 321 stop, while with the knob at 0 the 0 / 0
  // leaves the needle at rest.
  for (const Case& k : cases) {
    const double d = multimeter_deflection(k.position, k.knob, k.voltage, k.current, k.resistance);
    EXPECT_NEAR(multimeter_needle_angle(k.rest, d), k.degrees, 1e-9) << k.what;
  }
}

TEST(MultimeterLaw, RangesBySelectorPosition) {
  // Ohms scales are read at mid-scale and volt or amp scales at full scale: position 6 reads 20
  // ohms at mid-scale in the law cases.
  EXPECT_EQ(multimeter_range(2).scale, 200000);
  EXPECT_EQ(multimeter_range(6).scale, 20);
  EXPECT_EQ(multimeter_range(12).scale, 500);
  EXPECT_EQ(multimeter_range(16).scale, 2.5);
  EXPECT_EQ(multimeter_range(17).scale, 0.001);
  EXPECT_EQ(multimeter_range(20).scale, 1);
  // The off position 1, the gap from 7 to 11 and positions outside the selector all map to no
  // function.
  for (int p : {-3, 0, 1, 7, 11, 21})
    EXPECT_EQ(multimeter_range(p).function, MultimeterFunction::none) << p;
}

// The multimeter at (100, 50) on plain pictures: pivot (169, 135), needle
// visible from y = 123, length 65.
class MultimeterFace : public ::testing::Test {
 protected:
  // Assigned afresh for each test; the leads test replaces it with the program's pictures.
  LabPictures pictures = test::plain_pictures();
  Canvas canvas{400, 500};
  // Gives selector position 1, knob 90, rest 225, and probes at (99, 398) and (177, 398).
  ComponentRecord m = test::multimeter(100, 50, 1);

  // Red pixels are the needle alone (the plain pictures hold no red and the
  // leads' tables are empty).
  test::Pixels needle() const {
    test::Pixels red;
    // Only pixels already off the white background are checked for red.
    for (const auto& [x, y] : test::painted(canvas))
      if (canvas.pixel(x, y) == test::red) red.insert({x, y});
    return red;
  }
};

TEST_F(MultimeterFace, NeedleFromTheVisibleLineToItsTip) {
  struct Case {
    const char* what;
    int position;
    double voltage, resistance, knob;
    double degrees;
    PointRecord start, tip;
  };
  const Case cases[] = {
      {"at rest", 1, 0, no_reading, 90, 225, {156, 123}, {123, 89}},
      {"full scale", 16, 2.5, 0, 90, 315, {180, 123}, {214, 89}},
      {"over range", 16, 9, 0, 90, 321, {183, 123}, {219, 94}},
      {"reversed", 16, -1, 0, 90, 219, {154, 123}, {118, 94}},
      {"short with the knob at 84", 5, 0, 0, 84, 309, {178, 123}, {209, 84}},
      {"ohms at mid-scale", 6, 0, 20, 90, 270, {168, 123}, {168, 70}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Cleared for each case so an earlier needle cannot supply the red pixels.
    canvas.clear();
    m.state = k.position;
    m.voltage = k.voltage;
    m.measured_resistance = k.resistance;
    m.resistance = k.knob;
    // Returns the needle angle in radians; the pen is left red at the width passed last.
    EXPECT_NEAR(draw_multimeter(canvas, m, pictures, 4), k.degrees * deg_to_rad, 1e-12);
    const test::Pixels red = needle();
    ASSERT_FALSE(red.empty());
    // One pixel wide, from the start up to the pixel before the tip.
    EXPECT_TRUE(red.count({k.start.x, k.start.y}));
    EXPECT_FALSE(red.count({k.tip.x, k.tip.y}));
    // At 270 degrees the tip is at 135 - 65 = 70, and the drawn line stops one row short of it.
    int top = k.start.y;
    for (const auto& [x, y] : red) top = std::min(top, y);
    EXPECT_EQ(top, k.tip.y + 1);
    for (const auto& [x, y] : red) {
      EXPECT_LE(y, k.start.y);
      // The top row must lie within one pixel of the tip's x, to allow for rounding as the line is
      // laid on pixels.
      if (y == top) {
        EXPECT_LE(std::abs(x - k.tip.x), 1);
      }
    }
    EXPECT_EQ(canvas.pen.colour, test::red);
    EXPECT_EQ(canvas.pen.width, 4);
  }
}

TEST_F(MultimeterFace, PicturesAtTheirPlaces) {
  // Selector 14 and screw 3 pick pictures 0x101000 + 14 and 0x102000 + 3; the body, component
  // picture 34, spans x 100 to 239.
  m.state = 14;
  m.aux_state = 3;
  m.probe1_x = 60;
  m.probe1_y = 450;
  m.probe2_x = 300;
  m.probe2_y = 420;
  draw_multimeter(canvas, m, pictures, 4);
  EXPECT_EQ(canvas.pixel(100, 50), test::component_colour(34));
  EXPECT_EQ(canvas.pixel(239, 300), test::component_colour(34));
  EXPECT_EQ(canvas.pixel(240, 300), test::white);
  // Selector 65 x 64 at (x + 37, y + 126), screw 17 x 16 at (x + 61, y + 88).
  EXPECT_EQ(canvas.pixel(137, 176), 0x101000 + 14);
  // 137 + 64 = 201 and 176 + 63 = 239 give the selector's last pixel; one past it the body shows
  // again.
  EXPECT_EQ(canvas.pixel(201, 239), 0x101000 + 14);
  EXPECT_EQ(canvas.pixel(202, 239), test::component_colour(34));
  EXPECT_EQ(canvas.pixel(161, 138), 0x102000 + 3);
  EXPECT_EQ(canvas.pixel(177, 153), 0x102000 + 3);
  // The first probe's lower-left pixel on its tip, the second's lower-right.
  EXPECT_EQ(canvas.pixel(60, 450), 0x105000);
  // Each probe picture spans 81 pixels both ways from its anchor: from (60, 450) up and right to
  // (140, 370), and from (300, 420) up and left to (220, 340).
  EXPECT_EQ(canvas.pixel(140, 370), 0x105000);
  EXPECT_EQ(canvas.pixel(59, 450), test::white);
  EXPECT_EQ(canvas.pixel(60, 451), test::white);
  EXPECT_EQ(canvas.pixel(300, 420), 0x106000);
  EXPECT_EQ(canvas.pixel(220, 340), 0x106000);
  EXPECT_EQ(canvas.pixel(301, 420), test::white);
  EXPECT_EQ(canvas.pixel(300, 421), test::white);
}

TEST_F(MultimeterFace, LeadsFollowTheirTablesInBlackAndRed) {
  // The program pictures give the real lead tables; blanking the probes, the body and the selector
  // and screw pictures leaves only the leads and the needle to paint.
  pictures = test::program_pictures();
  pictures.probe_tip_1 = Picture{};
  pictures.probe_tip_2 = Picture{};
  pictures.component_pictures = {};
  pictures.multimeter_pictures_20 = {};
  pictures.multimeter_pictures_10 = {};
  draw_multimeter(canvas, m, pictures, 3);
  // Both leads run from their sockets to 4 pixels inside their probes'
  // pictures; a wide pen's round ends paint both end points.
  EXPECT_EQ(canvas.pixel(141, 261), test::black);
  // The black lead's socket is at (x + 41, y + 211) and the red one's at (x + 98, y + 211).
  EXPECT_EQ(canvas.pixel(101, 322), test::black);
  EXPECT_EQ(canvas.pixel(198, 261), test::red);
  EXPECT_EQ(canvas.pixel(175, 322), test::red);
  // Nothing of either lead strays outside its table's bounds (the needle,
  // red too, stays above y + 85).
  for (const auto& [x, y] : test::painted(canvas)) {
    // Rows above y + 200 = 250 are skipped, so the needle's red cannot be taken for the red lead.
    if (y < 50 + 200) continue;
    if (canvas.pixel(x, y) == test::black) {
      // Each bound allows one pixel past the table's extent around the socket's x, for the pen's
      // width.
      EXPECT_GE(x, 141 - 74 - 1);
      EXPECT_LE(x, 141 + 1);
    } else {
      EXPECT_GE(x, 198 - 23 - 1);
      EXPECT_LE(x, 198 + 45 + 1);
    }
  }
}

}  // namespace
}  // namespace ohm
