/*
 * Checks the layout functions that choose pictures, marks, pens and lead points for lab components
 * from their stored numbers. Each takes plain values or a hand-built component record and returns
 * a small look structure or a value, compared against tables of cases. Many cases feed in
 * out-of-range, NaN or infinite values to pin down how damaged records are clamped or given a
 * default.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "assets/assets.h"
#include "labview/component_layout.h"

namespace ohm {
namespace {

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::nan("");

TEST(ComponentLayout, SourcePictureAndFlamesByBatteryAndPolarity) {
  struct Case {
    int state, aux_state;
    int picture;
    PointRecord fire_1, fire_2;  // relative to (x, y)
    bool before;
  };
  // For states 1 to 4 the picture is 24 + state, plus 4 when aux state is 1, so 2/1 gives 30, and
  // the flames go before the picture. States 5 to 7 give 47 + state, or 50 + state for any nonzero
  // aux state.
  const Case cases[] = {
      {0, 0, 1, {4, -52}, {37, -52}, false},     {0, 1, 2, {4, -52}, {37, -52}, false},
      {1, 0, 25, {-17, -38}, {55, -38}, true},   {2, 1, 30, {-17, -38}, {127, -38}, true},
      {3, 0, 27, {-17, -38}, {199, -38}, true},  {4, 1, 32, {-17, -38}, {272, -38}, true},
      {5, 0, 52, {98, 3}, {21, -9}, false},      {5, 1, 55, {22, -6}, {99, 6}, false},
      {6, 0, 53, {99, 3}, {121, -10}, false},    {6, 2, 56, {120, -8}, {99, 7}, false},
      {7, 0, 54, {98, 3}, {67, -36}, false},     {7, -1, 57, {68, -34}, {98, 6}, false},
  };
  for (const Case& k : cases) {
    ComponentRecord source;
    source.state = k.state;
    source.aux_state = k.aux_state;
    source.x = 300;
    source.y = 200;
    const SourceLook look = source_look(source);
    const std::string what = std::to_string(k.state) + "/" + std::to_string(k.aux_state);
    EXPECT_EQ(look.picture, k.picture) << what;
    EXPECT_EQ(look.fire[0], (PointRecord{300 + k.fire_1.x, 200 + k.fire_1.y})) << what;
    EXPECT_EQ(look.fire[1], (PointRecord{300 + k.fire_2.x, 200 + k.fire_2.y})) << what;
    EXPECT_EQ(look.fire_before, k.before) << what;
  }
  for (int state : {-1, 8, 1000}) {
    ComponentRecord source;
    source.state = state;
    EXPECT_EQ(source_look(source).picture, 0) << state;
  }
  // Far out on the canvas the points saturate instead of wrapping.
  ComponentRecord far;
  far.x = 2147483640;
  far.y = -2147483640;
  far.state = 2;
  // x 2147483640 + 127 would pass the int limit, so it stops at 2147483647, and y -2147483640 - 38
  // stops at -2147483648.
  EXPECT_EQ(source_look(far).fire[1], (PointRecord{2147483647, -2147483648}));
}

TEST(ComponentLayout, LampPictureAndStateByCircuit) {
  struct Case {
    const char* what;
    int state, in_circuit;
    bool bulb_effect_off;
    int picture_offset;  // from the base picture; -1 for nothing drawn
    int state_after;
  };
  // Outside the circuit a lit level falls to 0, while short (-1) and burnt (7) survive. Burnt
  // shows its blackened picture unless the bulb effect is off. in_circuit 2 gives picture 0 and
  // keeps the state.
  const Case cases[] = {
      {"lit at level 4", 4, 1, false, 4, 4},
      {"brightest", 6, 1, false, 6, 6},
      {"dark in circuit", 0, 1, false, 0, 0},
      {"shorted in circuit", -1, 1, false, 0, -1},
      {"burnt, blackened", 7, 1, false, 7, 7},
      {"burnt, look unchanged", 7, 1, true, 0, 7},
      {"level 4 loses its circuit", 4, 0, false, 0, 0},
      {"shorted outside keeps -1", -1, 0, false, 0, -1},
      {"burnt outside, blackened", 7, 0, false, 7, 7},
      {"burnt outside, look unchanged", 7, 0, true, 0, 7},
      {"in_circuit 2 draws nothing", 3, 2, false, -1, 3},
      // Damaged states draw the dark lamp and are kept as they were.
      {"state 9 in circuit", 9, 1, false, 0, 9},
      {"state -5 outside", -5, 0, false, 0, -5},
  };
  // The look is an offset from the base, so level 4 on base 59 gives picture 63.
  for (int base : {5, 59})
    for (const Case& k : cases) {
      const LampLook look = lamp_look(base, k.state, k.in_circuit, k.bulb_effect_off);
      EXPECT_EQ(look.picture, k.picture_offset < 0 ? 0 : base + k.picture_offset) << k.what << " base " << base;
      EXPECT_EQ(look.state, k.state_after) << k.what;
    }
  EXPECT_EQ(lamp_base_picture("电灯"), 5);
  EXPECT_EQ(lamp_base_picture("温变电灯"), 59);
  EXPECT_EQ(std::string(lamp_contact_text(7)), "断路");
  EXPECT_EQ(std::string(lamp_contact_text(-1)), "短路");
  EXPECT_EQ(std::string(lamp_contact_text(3)), "正常");
}

TEST(ComponentLayout, DiodePictureByColourPolarityAndConduction) {
  struct Case {
    double colour;
    int polarity, state, picture;
  };
  // The picture is 40 + 4 x colour + 2 x polarity + state: colour 2, polarity 1, conducting gives
  // 51. A colour within 5e-8 of a whole number counts as that number, and state 5 conducts like 1.
  const Case cases[] = {
      {0, 0, 0, 40}, {0, 0, 1, 41}, {0, 1, 0, 42}, {0, 1, 1, 43}, {1, 0, 0, 44}, {1, 1, 1, 47},
      {2, 0, 1, 49}, {2, 1, 1, 51}, {2 + 5e-8, 1, 0, 50}, {1 - 5e-8, 0, 5, 45},
      // Damaged: the nearest colour, any other polarity counts as the second.
      {7, 0, 0, 48}, {-3, 0, 0, 40}, {1.4, 0, 0, 44}, {nan, 0, 0, 40}, {inf, 1, 0, 50}, {0, 5, 0, 42}, {0, -1, 1, 43},
  };
  for (const Case& k : cases)
    EXPECT_EQ(diode_picture(k.colour, k.polarity, k.state), k.picture) << k.colour << " " << k.polarity;
}

TEST(ComponentLayout, TestWirePenByDiameterAndMetal) {
  // Widths step from 1 to 3 as the diameter grows. 3.5 and NaN give 0, and a negative diameter
  // still gives 1.
  const std::pair<double, int> widths[] = {{0.1, 1}, {0.5, 1}, {1.0, 1}, {1.0 + 5e-8, 1}, {1.5, 2}, {2.0, 2},
                                           {3.0, 3}, {3.5, 0}, {nan, 0},  {-1, 1}};
  for (const auto& [d, width] : widths) EXPECT_EQ(test_wire_pen_width(d), width) << d;
  // Metals 1 to 5 each have one fixed colour. Any other value, NaN included, gives -1.
  const std::pair<double, int> colours[] = {{1, 0x6E6260}, {2, 0x7D8B9D}, {3, 0x9C928B},      {4, 0xD0CCCB},
                                            {5, 0x6C8DBE}, {0, -1},       {6, -1}, {5 + 5e-8, 0x6C8DBE}, {nan, -1}};
  for (const auto& [metal, colour] : colours) EXPECT_EQ(test_wire_colour(metal), colour) << metal;
}

TEST(ComponentLayout, FlaskColumnRisesTwoPixelsADegreeAndStopsAt86) {
  struct Case {
    double temperature;
    int height;
  };
  // Height is two pixels per degree counted from -1, cut toward zero and capped at 174. So 20
  // gives 42, 20.6 gives 43.2 cut to 43, and 86 reaches 174. NaN and infinity show full, and -1 or
  // below shows empty.
  const Case cases[] = {{20, 42},  {20.6, 43}, {86, 174}, {86 - 5e-8, 174}, {150, 174},
                        {nan, 174}, {inf, 174}, {-1, 0},   {-1e300, 0},      {-inf, 0}};
  for (const Case& k : cases) {
    const FlaskColumn column = flask_column(100, k.temperature);
    EXPECT_EQ(column.height, k.height) << k.temperature;
    EXPECT_EQ(column.top, 100 + 209 - k.height) << k.temperature;
  }
  // The top is y + 209 - height: 20 degrees on y 50 gives 50 + 209 - 42 = 50 + 167.
  EXPECT_EQ(flask_column(50, 20).top, 50 + 167);
  EXPECT_EQ(flask_column(50, 90).top, 50 + 35);
}

TEST(ComponentLayout, RheostatSliderAndMarks) {
  // The slider sits 41 pixels right of x, plus one pixel per percent.
  EXPECT_EQ(rheostat_slider_x(100, 0), 141);
  EXPECT_EQ(rheostat_slider_x(100, 100), 241);
  ComponentRecord r;
  r.x = 100;
  r.y = 200;
  // Mode 0 shows no marks, mode 1 only P at (x + 50 + percent, y - 20), and modes 2 and 3 show all
  // five.
  EXPECT_TRUE(rheostat_marks(r, 0, false).empty());
  for (int percent : {0, 100}) {
    r.state = percent;
    const auto slider_only = rheostat_marks(r, 1, false);
    ASSERT_EQ(slider_only.size(), 1u);
    EXPECT_EQ(std::string(slider_only[0].text), "P");
    EXPECT_EQ(slider_only[0].at, (PointRecord{150 + percent, 180}));
  }
  r.state = 30;
  struct Mark {
    const char* text;
    PointRecord small, large;
  };
  // In the large look P, C and D rise by 3 or 5 pixels, while A and B stay where they are.
  const Mark all[] = {{"P", {180, 180}, {180, 177}},
                      {"A", {147, 266}, {147, 266}},
                      {"B", {258, 266}, {258, 266}},
                      {"C", {101, 190}, {101, 185}},
                      {"D", {303, 190}, {303, 185}}};
  for (bool large : {false, true})
    for (int mode : {2, 3}) {
      const auto marks = rheostat_marks(r, mode, large);
      ASSERT_EQ(marks.size(), 5u);
      for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(std::string(marks[i].text), all[i].text);
        EXPECT_EQ(marks[i].at, large ? all[i].large : all[i].small) << all[i].text;
      }
    }
}

TEST(ComponentLayout, MultimeterLeadsEndAtTheProbesAtTheirDefaults) {
  const auto a = assets::multimeter_table_a();
  const auto b = assets::multimeter_table_b();
  const int x = 300, y = 100;
  // Default probes: (x + 77, y + 348) and (x - 1, y + 348).
  const double black_sx = 0, black_sy = (y + 348) - (y + 370);
  const double red_sx = 0, red_sy = (y + 348) - (y + 373);
  EXPECT_EQ(multimeter_lead_point(a, 0, x + 41, y + 211, black_sx, black_sy), (PointRecord{x + 41, y + 211}));
  // Index 0 gives the start point unchanged. The last index gives the lead's end, which these
  // default shifts place at (x + 1, y + 272) and (x + 75, y + 272).
  EXPECT_EQ(multimeter_lead_point(a, 294, x + 41, y + 211, black_sx, black_sy), (PointRecord{x + 1, y + 272}));
  EXPECT_EQ(multimeter_lead_point(b, 0, x + 98, y + 211, red_sx, red_sy), (PointRecord{x + 98, y + 211}));
  EXPECT_EQ(multimeter_lead_point(b, 284, x + 98, y + 211, red_sx, red_sy), (PointRecord{x + 75, y + 272}));
  // A moved probe takes the lead's end along in full, its start not at all,
  // and the middle by its share, cut toward zero.
  EXPECT_EQ(multimeter_lead_point(a, 294, x + 41, y + 211, 100, -50), (PointRecord{x + 1 + 100, y + 294 - 50}));
  const PointRecord mid = multimeter_lead_point(a, 147, 0, 0, -7, 7);
  EXPECT_EQ(mid.x, a[294] - 3);  // -7 * 147 / 294 = -3.5
  EXPECT_EQ(mid.y, a[295] + 3);
}

}  // namespace
}  // namespace ohm
