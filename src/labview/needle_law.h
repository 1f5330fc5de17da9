// The needle law of the lab's small meter faces: how a reading becomes the
// angle of the needle and where the needle's line is drawn. The lab's faces,
// the dial windows (which draw from the stored angle) and the scale ticks of
// the face pictures all follow it, so a reading and its tick always agree.
//
// Angles are degrees on the screen, clockwise from the positive x axis with y
// growing downward: 270 points straight up.
//
// Everything but the kind lookup and the needle's line is inline, so that a
// tool drawing the face pictures can use the law from this header alone.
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
constexpr NeedleGeometry small_meter_needle{73, 95, 76, 68};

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
