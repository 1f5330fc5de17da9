// The needle laws of the lab's analogue meters and of the multimeter, and the
// dial geometry of every picture that shows a scale. The generator draws the
// scale ticks from these functions and the drawing routines turn readings
// into needle angles with them, so a tick and the needle agree by
// construction. Angles are screen degrees, clockwise from the positive x axis
// with y growing downward (270 points straight up).
#pragma once

namespace ohm::assets {

// Small meter faces and the dial windows.
constexpr double meter_rest_angle = 230.8;  // zeroed needle
constexpr double meter_swing = 77.7;        // full scale
constexpr double meter_angle(double rest, double fraction) { return rest + meter_swing * fraction; }
// The galvanometer reads both ways: zero current at mid-scale.
constexpr double galvanometer_fraction(double current, double rating) { return current / rating / 2 + 0.5; }
constexpr double linear_fraction(double reading, double range) { return reading / range; }

// The multimeter: a rest angle of 225 and a swing of 90 degrees on the volt
// and current ranges; on the ohm ranges the knob angle scales the deflection.
constexpr double multimeter_rest_angle = 225.0;
constexpr double multimeter_knob_angle = 90.0;
constexpr double multimeter_linear_deflection(double reading, double full_scale) { return 90 * reading / full_scale; }
constexpr double multimeter_ohm_deflection(double knob, double resistance, double mid_scale) {
  return knob * mid_scale / (resistance + mid_scale);
}

// Pivot, needle length and the line above which the needle shows, in the
// coordinates of the picture (or window) the needle is drawn on.
struct DialGeometry {
  double pivot_x, pivot_y, length, visible_from_y;
};
constexpr DialGeometry small_meter_dial{73, 95, 76, 68};
constexpr DialGeometry meter_window_dial{222, 273, 223, 232};
constexpr DialGeometry multimeter_dial{69, 85, 65, 73};
constexpr DialGeometry multimeter_window_dial{209, 256, 200, 218};

}  // namespace ohm::assets
