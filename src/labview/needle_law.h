// The needle laws of the lab's analogue meters and of the multimeter: how a
// reading becomes the angle of a needle, and where each needle turns and how
// much of it shows on every picture that carries a scale. The lab's faces,
// the close-up windows (which draw from the stored angle) and the asset
// generator, which places the scale ticks, all follow this one header, so a
// reading and its tick always agree.
//
// Angles are screen degrees measured clockwise from +x (y grows downwards),
// so 270 is straight up.
//
// Everything but the kind lookup and the needle's line is inline and free of
// texts, so that the generator (built with another execution character set)
// can use the laws from this header alone.
#pragma once
#include <string_view>

#include "base/number.h"

namespace ohm {

// Degrees to radians as the instruments have always converted; slightly
// shorter than pi / 180, which moves a needle by far less than a pixel.
constexpr double deg_to_rad = 0.01745329251944;

constexpr double meter_rest_angle = 230.8;  // a zeroed needle, up and to the left
constexpr double meter_swing = 77.7;        // rest to full scale
constexpr double needle_overshoot = 7.0;    // the stop beyond either end of the scale

enum class MeterKind { none, galvanometer, ammeter, voltmeter, dual_ammeter, dual_voltmeter };

// "流计单", "流表单", "压表单", "流表双", "压表双"; anything else is none.
MeterKind meter_kind(std::string_view kind);

// The face picture among the lab's component pictures (20 to 24), 0 for none.
int meter_face_picture(MeterKind kind);

namespace needle_law_detail {
// Neither NaN nor an infinity (inf - inf is NaN); usable in constant
// expressions, unlike std::isfinite.
constexpr bool finite(double v) { return v - v == 0; }
// reading / range, with 0 / 0 read as no reading; x / 0 stays infinite and
// the needle's stop catches it.
constexpr double scale_ratio(double reading, double range) {
  const double ratio = reading / range;
  return ratio == ratio ? ratio : 0.0;
}
}  // namespace needle_law_detail

// The part of the full scale that a reading fills: 0 on the rest angle, 1 on
// full scale. The galvanometer reads both ways and rests at mid-scale.
// A damaged range of 0 is drawn as if the meter read nothing (0 / 0) or as
// far off the scale as the reading's sign says (x / 0).
constexpr double meter_fraction(MeterKind kind, double current, double current_rating, double voltage,
                                double voltage_rating) {
  using needle_law_detail::scale_ratio;
  switch (kind) {
    case MeterKind::galvanometer: return scale_ratio(current, current_rating) / 2 + 0.5;
    case MeterKind::ammeter:
    case MeterKind::dual_ammeter: return scale_ratio(current, current_rating);
    case MeterKind::voltmeter:
    case MeterKind::dual_voltmeter: return scale_ratio(voltage, voltage_rating);
    case MeterKind::none: break;
  }
  return 0.0;
}

// The needle's angle in degrees for a rest angle and a fraction, stopped
// needle_overshoot degrees beyond either end of the scale (with the 1e-7
// tolerance). A rest angle that is not a finite number stands for a zeroed
// needle, and a fraction that is not a number for no reading, so the angle is
// always finite.
constexpr double needle_angle(double rest_angle, double fraction) {
  if (!needle_law_detail::finite(rest_angle)) rest_angle = meter_rest_angle;
  if (fraction != fraction) fraction = 0.0;
  const double low = rest_angle - needle_overshoot;
  const double high = rest_angle + meter_swing + needle_overshoot;
  const double angle = rest_angle + meter_swing * fraction;
  if (angle - low < -tolerance) return low;
  if (angle - high > tolerance) return high;
  return angle;
}

// Where a needle turns and how much of it shows, relative to the top-left
// corner of the picture it is drawn over.
struct NeedleGeometry {
  int pivot_x;
  int pivot_y;
  int length;
  int visible_from_y;  // nothing of the needle shows below this line
};
constexpr NeedleGeometry small_meter_needle{73, 95, 76, 68};      // on a 149 x 180 lab face
constexpr NeedleGeometry meter_window_needle{222, 273, 223, 232};   // in a dial window
constexpr NeedleGeometry multimeter_needle{69, 85, 65, 73};         // on the 140 x 251 lab multimeter
constexpr NeedleGeometry multimeter_window_needle{209, 256, 200, 218};  // in the multimeter window

// The multimeter. Its needle rests at 225 degrees when zeroed (the zero screw
// moves the rest within 219..231) and swings 90 degrees on full scale of a
// volt or current range. On the ohm ranges the ohm-zero knob's angle (nominal
// 90, 84..96) is the deflection of a short circuit, half of it at the range's
// mid-scale resistance. The stops are absolute, not relative to the rest.
constexpr double multimeter_rest_angle = 225.0;
constexpr double multimeter_knob_angle = 90.0;
constexpr double multimeter_swing = 90.0;
constexpr double multimeter_low_stop = 219.0;
constexpr double multimeter_high_stop = 321.0;

enum class MultimeterFunction { none, ohms, volts, amperes };

struct MultimeterRange {
  MultimeterFunction function = MultimeterFunction::none;
  double scale = 0;  // ohms: mid-scale resistance; volts, amperes: full scale
};

// Selector positions 1..20: 1 off, 2..6 ohms (mid-scale 200000 down to 20),
// 7..11 nothing, 12..16 volts (500 down to 2.5), 17..20 amperes (0.001 up to
// 1). Any other position measures nothing.
constexpr MultimeterRange multimeter_range(int position) {
  constexpr double ohms[] = {200000, 20000, 2000, 200, 20};
  constexpr double volts[] = {500, 250, 50, 10, 2.5};
  constexpr double amperes[] = {0.001, 0.01, 0.1, 1};
  if (position >= 2 && position <= 6) return {MultimeterFunction::ohms, ohms[position - 2]};
  if (position >= 12 && position <= 16) return {MultimeterFunction::volts, volts[position - 12]};
  if (position >= 17 && position <= 20) return {MultimeterFunction::amperes, amperes[position - 17]};
  return {};
}

constexpr double multimeter_linear_deflection(double reading, double full_scale) {
  return multimeter_swing * reading / full_scale;
}
constexpr double multimeter_ohm_deflection(double knob, double resistance, double mid_scale) {
  return knob * mid_scale / (resistance + mid_scale);
}

// The deflection in degrees for a selector position and the readings; no
// reading (91929394959.0) on an ohm range leaves the needle at rest. A
// deflection that is not a number (a damaged knob, a resistance of minus the
// mid-scale) counts as none; an infinite one is caught by the stops.
constexpr double multimeter_deflection(int position, double knob, double voltage, double current,
                                       double measured_resistance) {
  const MultimeterRange range = multimeter_range(position);
  double d = 0;
  switch (range.function) {
    case MultimeterFunction::ohms: {
      const double off = measured_resistance - no_reading;
      if (off <= tolerance && off >= -tolerance) return 0.0;
      d = multimeter_ohm_deflection(knob, measured_resistance, range.scale);
      break;
    }
    case MultimeterFunction::volts: d = multimeter_linear_deflection(voltage, range.scale); break;
    case MultimeterFunction::amperes: d = multimeter_linear_deflection(current, range.scale); break;
    case MultimeterFunction::none: break;
  }
  return d == d ? d : 0.0;
}

// The multimeter needle's angle in degrees, held between the stops (with the
// 1e-7 tolerance). A rest angle that is not a finite number stands for a
// zeroed needle, so the angle is always finite.
constexpr double multimeter_needle_angle(double rest_angle, double deflection) {
  if (!needle_law_detail::finite(rest_angle)) rest_angle = multimeter_rest_angle;
  if (deflection != deflection) deflection = 0.0;
  const double angle = rest_angle + deflection;
  if (angle - multimeter_low_stop < -tolerance) return multimeter_low_stop;
  if (angle - multimeter_high_stop > tolerance) return multimeter_high_stop;
  return angle;
}

struct NeedleLine {
  int start_x = 0;
  int start_y = 0;
  int tip_x = 0;
  int tip_y = 0;
  // False for a needle lying level with its pivot (an angle whose tangent is
  // 0 within the 1e-7 tolerance): it never crosses the visible line and is
  // not drawn.
  bool shown = true;
};

// The needle of a face whose picture's top-left corner is (x, y), at the angle
// theta in radians: from where its line crosses the visible line up to its
// tip, every coordinate truncated toward zero.
NeedleLine needle_line(const NeedleGeometry& geometry, int x, int y, double theta);

}  // namespace ohm
