/*
 * Hit tests and turning rules for the instrument close-ups, written as pure functions over plain
 * numbers. A hit test compares a point's squared distance from a fixed centre with a squared
 * radius, within the shared tolerance, and then picks a half or a sector by comparison. A turn
 * function takes the current position or angle and gives the next one, wrapping or clamping at
 * fixed ends. The resistance box converts between a value and its five knob digits, and a drag
 * between two ring positions rotates one digit.
 */
#include "labview/windows/instrument_controls.h"

#include <cmath>
#include <cstdio>

#include "base/number.h"

namespace ohm {

// ---- meter dial windows ----------------------------------------------------

namespace {

struct DialFaceRow {
  const char* kind;
  int face;
};

// Matched by exact kind text; the first matching row gives the face, and a kind that no row has
// gives 0.
const DialFaceRow dial_faces[] = {
    {"流计单", 1}, {"流表双", 2}, {"压表双", 3}, {"流表单", 4}, {"压表单", 5},
};

constexpr int screw_centre_x = 221;
constexpr int screw_centre_y = 275;
constexpr int screw_radius_squared = 529;  // 23 pixels

}  // namespace

int dial_face_index(std::string_view kind) {
  for (const DialFaceRow& row : dial_faces)
    if (kind == row.kind) return row.face;
  return 0;
}

// Comparing squares avoids a square root. A point exactly on the centre column counts as the right
// half.
int zero_screw_half_at(int mx, int my) {
  const double dx = static_cast<double>(mx) - screw_centre_x;
  const double dy = static_cast<double>(my) - screw_centre_y;
  if (dx * dx + dy * dy - screw_radius_squared > tolerance) return 0;
  return mx < screw_centre_x ? 1 : 2;
}

bool turn_dial_zero_screw(double& value, int& screw_position, int half) {
  if (half == 1) {
    // The value changes before the range check, so a clamp leaves it at the end rather than at its
    // earlier value. For example, 225.2 minus 0.6 gives 224.6, which is below 224.8, so the value
    // becomes 224.8 and the screw does not move.
    value -= dial_screw_step;
    if (value - dial_rest_lowest < -tolerance) {
      value = dial_rest_lowest;
      return false;
    }
    // Screw pictures run 1..10 and wrap, so stepping down from 1 gives 10.
    screw_position = screw_position == 1 ? 10 : screw_position - 1;
    return true;
  }
  if (half == 2) {
    value += dial_screw_step;
    if (value - dial_rest_highest > tolerance) {
      value = dial_rest_highest;
      return false;
    }
    screw_position = screw_position == 10 ? 1 : screw_position + 1;
    return true;
  }
  // Any half other than 1 or 2 changes nothing.
  return false;
}

// ---- multimeter window -----------------------------------------------------

namespace {

struct MultimeterControlRow {
  MultimeterControl control;
  int centre_x, centre_y;
  int radius_squared;
  int upper_above_y;  // the upper half lies above this row
};

// Tried in this order, and the first circle that holds the point wins, so where circles overlap
// the earlier row is reported.
const MultimeterControlRow multimeter_controls[] = {
    {MultimeterControl::selector, 210, 476, 8649, 477},
    {MultimeterControl::knob, 335, 371, 1225, 371},
    {MultimeterControl::screw, 207, 287, 529, 287},
};

constexpr double knob_lowest = 84.0;
constexpr double knob_highest = 96.0;
constexpr double screw_lowest = 219.0;
constexpr double screw_highest = 231.0;
constexpr double multimeter_step = 0.6;

}  // namespace

MultimeterControlHit multimeter_control_at(int mx, int my) {
  for (const MultimeterControlRow& row : multimeter_controls) {
    const double dx = static_cast<double>(mx) - row.centre_x;
    const double dy = static_cast<double>(my) - row.centre_y;
    // A point exactly on the row upper_above_y counts as the lower half.
    if (dx * dx + dy * dy - row.radius_squared <= tolerance) return {row.control, my < row.upper_above_y};
  }
  return {};
}

int turn_multimeter_selector(int position, bool upper) {
  if (upper) return position == 20 ? 1 : position + 1;
  return position == 1 ? 20 : position - 1;
}

double turn_ohm_zero_knob(double angle, bool upper) {
  // At or above 96, an upper click wraps to 84; otherwise it adds 0.6. For example, 95.4 goes to
  // 96.0, and the next upper click goes to 84.
  if (upper) return angle - knob_highest >= -tolerance ? knob_lowest : angle + multimeter_step;
  return angle - knob_lowest > tolerance ? angle - multimeter_step : knob_highest;
}

void turn_multimeter_zero_screw(int& position, double& angle, bool upper) {
  if (upper) {
    position = position == 10 ? 1 : position + 1;
    // The picture and the angle wrap separately, each at its own ends. For example, angle 230.4
    // goes to 231.0, and from 231 the next upper turn gives 219.
    angle = angle - screw_highest < -tolerance ? angle + multimeter_step : screw_lowest;
  } else {
    position = position == 1 ? 10 : position - 1;
    angle = angle - screw_lowest > tolerance ? angle - multimeter_step : screw_highest;
  }
}

// ---- resistance box window -------------------------------------------------

const std::array<ResistanceBoxKnob, 5> resistance_box_knobs = {{
    {"小数钮", 116, 186, 165, 238},
    {"个位钮", 282, 186, 331, 238},
    {"十位钮", 33, 23, 82, 74},
    {"百位钮", 199, 23, 248, 74},
    {"千位钮", 367, 23, 416, 74},
}};

ResistanceBoxDigits resistance_box_digits(double ohms) {
  ResistanceBoxDigits digits{};
  if (!std::isfinite(ohms)) return digits;
  // "%.12e" rounds to the same 13 significant digits as the value's text, and
  // hands them over with their exponent, so every digit is found by its power
  // of ten: no sign, exponent or point can take a digit's place.
  char text[40];
  std::snprintf(text, sizeof text, "%.12e", std::fabs(ohms));
  char significant[13];
  // The text holds the first digit, then the point, then twelve digits, so skipping index 1
  // gathers all thirteen digits. The 'e' sits at index 14, and atoi reads the signed exponent that
  // follows it.
  significant[0] = text[0];
  for (int i = 1; i < 13; ++i) significant[i] = text[i + 1];
  const int exponent = std::atoi(text + 15);
  // Worked example: 1234.5 prints as 1.234500000000e+03, so significant holds 1234500000000 and
  // the exponent is 3. Slot 0 (tenths, power -1) reads index 4, giving 5, and slot 4 (thousands,
  // power 3) reads index 0, giving 1.
  for (int slot = 0; slot < 5; ++slot) {
    const int power = slot - 1;  // tenths are 10^-1
    const int index = exponent - power;
    // An index before the first significant digit or past the thirteenth reads as 0. For example,
    // 0.05 has exponent -2, so the tenths slot reads index -1 and shows 0. 12345 has exponent 4,
    // so the thousands slot reads index 1 (a 2) and the leading 1 lands in no slot.
    digits[slot] = index >= 0 && index < 13 ? significant[index] - '0' : 0;
  }
  return digits;
}

double resistance_box_value(const ResistanceBoxDigits& d) {
  return 1000.0 * d[4] + 100.0 * d[3] + 10.0 * d[2] + d[1] + d[0] / 10.0;
}

std::string resistance_box_status_text(double ohms) {
  return "当前阻值为：" + number_text(ohms) + "Ω， 把旋钮数字拖转到另一位置可改变电阻值。";
}

namespace {

constexpr int ring_inner_squared = 1089;  // 33 pixels
constexpr int ring_outer_squared = 3136;  // 56 pixels
constexpr double t36 = 0.7265425280;      // tan 36°
constexpr double t72 = 3.0776835372;      // tan 72°

// These sign and limit tests use the shared tolerance, so a value within it of zero or of the
// limit counts as equal.
bool positive(double v) { return v > tolerance; }
bool negative(double v) { return v < -tolerance; }
bool not_negative(double v) { return v >= -tolerance; }
bool at_least(double v, double limit) { return v - limit >= -tolerance; }
bool below(double v, double limit) { return v - limit < -tolerance; }
bool above(double v, double limit) { return v - limit > tolerance; }
bool at_most(double v, double limit) { return v - limit <= tolerance; }

// The ring positions, each the 36° sector centred k x 36° counter-clockwise
// from straight down; a point on the centre line counts as below it. With
// integer coordinates no ratio comes near a sector's edge, so the tolerance
// never decides between two sectors.
using SectorTest = bool (*)(double dx, double dy);
// Indexed by ring position. Screen y grows downward, so a positive dy means below the centre.
// Position 0 takes points where dy/|dx| is at least tan 72°, which is within 18° of straight down;
// the dx == 0 case avoids dividing by zero.
const SectorTest ring_sectors[10] = {
    [](double dx, double dy) { return positive(dy) && (dx == 0 || at_least(dy / std::fabs(dx), t72)); },
    [](double dx, double dy) { return positive(dx) && positive(dy) && at_least(dy / dx, t36) && below(dy / dx, t72); },
    [](double dx, double dy) { return positive(dx) && not_negative(dy) && below(dy / dx, t36); },
    [](double dx, double dy) { return positive(dx) && negative(dy) && at_least(dy / dx, -t36); },
    [](double dx, double dy) {
      return positive(dx) && negative(dy) && at_least(dy / dx, -t72) && below(dy / dx, -t36);
    },
    [](double dx, double dy) { return negative(dy) && (dx == 0 || below(dy / std::fabs(dx), -t72)); },
    [](double dx, double dy) { return negative(dx) && negative(dy) && above(dy / dx, t36); },
    [](double dx, double dy) { return negative(dx) && negative(dy) && at_most(dy / dx, t36); },
    [](double dx, double dy) { return negative(dx) && not_negative(dy) && above(dy / dx, -t36); },
    [](double dx, double dy) { return negative(dx) && positive(dy) && at_most(dy / dx, -t36); },
};

}  // namespace

KnobHit hit_test_resistance_box(int x, int y) {
  for (const ResistanceBoxKnob& knob : resistance_box_knobs) {
    const double dx = static_cast<double>(x) - knob.centre_x;
    const double dy = static_cast<double>(y) - knob.centre_y;
    const double s = dx * dx + dy * dy;
    // A point outside this knob's annulus moves on to the next knob.
    if (s - ring_outer_squared > tolerance || s - ring_inner_squared < -tolerance) continue;
    for (int position = 0; position < 10; ++position)
      if (ring_sectors[position](dx, dy)) return {knob.name, position};
    // Reached when the point lies in this ring but no sector test accepts it; the search stops
    // here and does not try later knobs.
    break;
  }
  return {};
}

// In C++, % keeps the dividend's sign, so adding 10 and taking % again brings a negative remainder
// into 0..9. For example, d 3, p 1, r 7 gives -3, which becomes 7.
int rotate_digit_wheel(int d, int p, int r) { return (((d + p - r) % 10) + 10) % 10; }

}  // namespace ohm
