// The controls' arithmetic, without windows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "labview/windows/instrument_controls.h"

namespace ohm {
namespace {

TEST(ResistanceBoxDigits, ValuesWrittenOutInPlainDecimals) {
  struct Case {
    double ohms;
    int thousands, hundreds, tens, units, tenths;
  };
  const Case cases[] = {
      {10, 0, 0, 1, 0, 0},
      {1234.5, 1, 2, 3, 4, 5},
      {9999.9, 9, 9, 9, 9, 9},
      // Only five digits show: higher ones and further decimals do not.
      {12345, 2, 3, 4, 5, 0},
      {12.34, 0, 0, 1, 2, 3},
      {0.19, 0, 0, 0, 0, 1},
      {0, 0, 0, 0, 0, 0},
      // Texts in exponent form or with a sign must not put a sign, an "e" or
      // an exponent digit on a knob.
      {1e-05, 0, 0, 0, 0, 0},
      {2.5e-1, 0, 0, 0, 0, 2},
      {1e20, 0, 0, 0, 0, 0},
      {1.23456789e16, 0, 0, 0, 0, 0},
      {-12.3, 0, 0, 1, 2, 3},
      {-1e-05, 0, 0, 0, 0, 0},
      // The value's text has 13 significant digits: 9.99999999999999 reads 10.
      {9.99999999999999, 0, 0, 1, 0, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0, 0, 0, 0, 0},
      {std::numeric_limits<double>::infinity(), 0, 0, 0, 0, 0},
  };
  for (const Case& k : cases) {
    const ResistanceBoxDigits expected{k.tenths, k.units, k.tens, k.hundreds, k.thousands};
    EXPECT_EQ(resistance_box_digits(k.ohms), expected) << k.ohms;
  }
}

TEST(ResistanceBoxDigits, ValueOfTheDigitsAndStatusText) {
  EXPECT_DOUBLE_EQ(resistance_box_value({5, 4, 3, 2, 1}), 1234.5);
  EXPECT_DOUBLE_EQ(resistance_box_value({9, 9, 9, 9, 9}), 9999.9);
  EXPECT_EQ(resistance_box_status_text(10), "当前阻值为：10Ω， 把旋钮数字拖转到另一位置可改变电阻值。");
  // The status shows the whole value, not the five digits.
  EXPECT_EQ(resistance_box_status_text(12345), "当前阻值为：12345Ω， 把旋钮数字拖转到另一位置可改变电阻值。");
}

TEST(ResistanceBoxHitTest, KnobAndRingPosition) {
  struct Case {
    int x, y;
    const char* knob;  // "" for none
    int position;
  };
  const Case cases[] = {
      {165, 283, "小数钮", 0},      // straight below the tenths knob
      {376, 238, "个位钮", 2},      // on the units knob's centre line, right
      {82, 34, "十位钮", 5},        // straight above the tens knob
      {218, 104, "百位钮", 9},      // lower left of the hundreds knob
      {286, 238, "个位钮", 8},      // on the centre line, left
      {416, 74 + 33, "千位钮", 0},  // the ring's inner edge belongs to it
      {416, 74 - 56, "千位钮", 5},  // and its outer edge
      {165 + 26, 238 + 36, "小数钮", 1},
      {165 + 43, 238 - 14, "小数钮", 3},
      {165 + 26, 238 - 36, "小数钮", 4},
      {165 - 26, 238 - 36, "小数钮", 6},
      {165 - 43, 238 - 14, "小数钮", 7},
      {165 - 26, 238 + 36, "小数钮", 9},
      {165, 238, "", -1},       // the centre
      {165, 238 + 32, "", -1},  // nearer than 33
      {165, 238 + 57, "", -1},  // farther than 56
      {5, 320, "", -1},         // on no knob
  };
  for (const Case& k : cases) {
    const KnobHit hit = hit_test_resistance_box(k.x, k.y);
    EXPECT_EQ(hit.name, k.knob) << k.x << ", " << k.y;
    EXPECT_EQ(hit.position, k.position) << k.x << ", " << k.y;
  }
}

TEST(ResistanceBoxHitTest, EveryRingPointHasAPosition) {
  // The sectors cover the ring without a gap.
  for (int dx = -56; dx <= 56; ++dx)
    for (int dy = -56; dy <= 56; ++dy) {
      const int s = dx * dx + dy * dy;
      if (s < 1089 || s > 3136) continue;
      const KnobHit hit = hit_test_resistance_box(331 + dx, 238 + dy);
      ASSERT_EQ(hit.name, "个位钮") << dx << ", " << dy;
      // Sector k is centred k x 36 degrees counter-clockwise from straight
      // down; the centre line to the right belongs to the sector below it.
      const double from_down = std::fmod(std::atan2(dx, dy) * 180 / M_PI + 360 + 18, 360);
      const int expected = dy == 0 && dx > 0 ? 2 : static_cast<int>(from_down / 36);
      EXPECT_EQ(hit.position, expected) << dx << ", " << dy;
    }
}

TEST(ResistanceBoxKnobs, DraggingADigitTurnsTheKnob) {
  struct Case {
    int digit, pressed, released, result;
  };
  const Case cases[] = {
      {2, 3, 0, 5},  // hundreds of 1234.5: the 5 printed at 3 dragged to the pointer
      {5, 0, 9, 6},  // tenths of 1234.5: the pointer's digit dragged to 9
      {0, 0, 1, 9}, {9, 9, 0, 8}, {7, 4, 4, 7},
  };
  for (const Case& k : cases)
    EXPECT_EQ(rotate_digit_wheel(k.digit, k.pressed, k.released), k.result) << k.digit << k.pressed << k.released;
}

TEST(DialZeroScrew, HalvesOfTheScrew) {
  EXPECT_EQ(zero_screw_half_at(221, 275), 2);  // the centre column is the right half
  EXPECT_EQ(zero_screw_half_at(220, 275), 1);
  EXPECT_EQ(zero_screw_half_at(221 - 23, 275), 1);
  EXPECT_EQ(zero_screw_half_at(221, 275 + 23), 2);
  EXPECT_EQ(zero_screw_half_at(221 - 17, 275 + 17), 0);  // 578 > 529
  EXPECT_EQ(zero_screw_half_at(0, 0), 0);
}

TEST(DialZeroScrew, StepsAndClampsAtTheEnds) {
  struct Case {
    const char* what;
    double value;
    int screw;
    int half;
    double value_after;
    int screw_after;
    bool stepped;
  };
  const Case cases[] = {
      {"left from zeroed", 230.8, 1, 1, 230.2, 10, true},
      {"right from zeroed", 230.8, 1, 2, 231.4, 2, true},
      {"right wraps the screw", 231.0, 10, 2, 231.6, 1, true},
      {"left reaches the lowest rest", 225.4, 2, 1, 224.8, 1, true},
      {"left past the lowest rest clamps", 224.8, 1, 1, 224.8, 1, false},
      {"right past the highest rest clamps", 236.6, 4, 2, 236.8, 4, false},
      // Within 1e-7 of an end is not past it.
      {"left just inside the tolerance", 225.4 - 5e-8, 3, 1, 224.8 - 5e-8, 2, true},
      {"right just inside the tolerance", 236.2 + 5e-8, 3, 2, 236.8 + 5e-8, 4, true},
      {"no half", 230.8, 1, 0, 230.8, 1, false},
  };
  for (const Case& k : cases) {
    double value = k.value;
    int screw = k.screw;
    EXPECT_EQ(turn_dial_zero_screw(value, screw, k.half), k.stepped) << k.what;
    EXPECT_NEAR(value, k.value_after, 1e-9) << k.what;
    EXPECT_EQ(screw, k.screw_after) << k.what;
  }
}

TEST(DialPlacement, AloneCentredAndAPairTwelvePixelsApart) {
  EXPECT_EQ(dial_left_alone(1025), 512 - 228);
  EXPECT_EQ(dial_left_of_pair(1024), 512 - 462);
  EXPECT_EQ(dial_right_of_pair(1024), 512 + 6);
  // 456 wide windows: the left one ends 12 pixels before the right one.
  EXPECT_EQ(dial_right_of_pair(1024) - (dial_left_of_pair(1024) + 456), 12);
}

TEST(MultimeterControls, HitOrderAndHalves) {
  struct Case {
    int x, y;
    MultimeterControl control;
    bool upper;
  };
  const Case cases[] = {
      {210, 476, MultimeterControl::selector, true},  // 476 < 477
      {210, 477, MultimeterControl::selector, false},   {210, 476 - 93, MultimeterControl::selector, true},
      {335, 370, MultimeterControl::knob, true},        {335, 371, MultimeterControl::knob, false},
      {335 + 35, 371, MultimeterControl::knob, false},  {207, 286, MultimeterControl::screw, true},
      {207, 287 + 23, MultimeterControl::screw, false}, {335 + 36, 371, MultimeterControl::none, false},
      {10, 10, MultimeterControl::none, false},
  };
  for (const Case& k : cases) {
    const MultimeterControlHit hit = multimeter_control_at(k.x, k.y);
    EXPECT_EQ(hit.control, k.control) << k.x << ", " << k.y;
    if (k.control != MultimeterControl::none) {
      EXPECT_EQ(hit.upper, k.upper) << k.x << ", " << k.y;
    }
  }
}

TEST(MultimeterControls, TurnsWrapAtTheirEnds) {
  EXPECT_EQ(turn_multimeter_selector(1, false), 20);
  EXPECT_EQ(turn_multimeter_selector(20, true), 1);
  EXPECT_EQ(turn_multimeter_selector(5, true), 6);

  double knob = 95.4;
  knob = turn_ohm_zero_knob(knob, true);
  EXPECT_NEAR(knob, 96.0, 1e-9);
  knob = turn_ohm_zero_knob(knob, true);
  EXPECT_EQ(knob, 84.0);
  EXPECT_EQ(turn_ohm_zero_knob(84.0, false), 96.0);
  EXPECT_NEAR(turn_ohm_zero_knob(84.6, false), 84.0, 1e-9);

  int position = 9;
  double angle = 230.4;
  turn_multimeter_zero_screw(position, angle, true);
  EXPECT_EQ(position, 10);
  EXPECT_NEAR(angle, 231.0, 1e-9);
  turn_multimeter_zero_screw(position, angle, true);
  EXPECT_EQ(position, 1);
  EXPECT_EQ(angle, 219.0);
  turn_multimeter_zero_screw(position, angle, false);
  EXPECT_EQ(position, 10);
  EXPECT_EQ(angle, 231.0);
}

}  // namespace
}  // namespace ohm
