/*
 * Draws one small meter: its face picture chosen by kind, its zero screw chosen by aux_state, and
 * a needle set by the reading's share of the rating. Returns the needle angle in radians, which
 * the component pass keeps in extra_value.
 */
#include "base/number.h"
#include "labview/needle_law.h"
#include "labview/primitives.h"

namespace ohm {

namespace {

constexpr int meter_face_width = 149;
constexpr int meter_face_height = 180;
constexpr int zero_screw_dx = 65;
constexpr int zero_screw_dy = 95;
constexpr int zero_screw_size = 13;

}  // namespace

double draw_meter_face(Canvas& canvas, const ComponentRecord& meter, const List<Picture>& component_pictures,
                       const List<Picture>& zero_screw_pictures) {
  const MeterKind kind = meter_kind(meter.kind);
  // meter_face_picture gives 0 for a kind outside the meter table, so no face is drawn; the five
  // meters use pictures 20 to 24.
  if (const int face = meter_face_picture(kind); face > 0) {
    if (const Picture* picture = pick_picture(component_pictures, face, face, face))
      canvas.draw_picture(*picture, meter.x, meter.y, meter_face_width, meter_face_height);
  }
  // The screw is drawn opaque at (65, 95) from the meter's corner, 13 pixels square.
  if (const Picture* screw = pick_picture(zero_screw_pictures, meter.aux_state))
    canvas.draw_picture(*screw, to_int_saturating(static_cast<double>(meter.x) + zero_screw_dx),
                        to_int_saturating(static_cast<double>(meter.y) + zero_screw_dy), zero_screw_size,
                        zero_screw_size, PictureMode::opaque);

  const double fraction =
      meter_fraction(kind, meter.current, meter.current_rating, meter.voltage, meter.voltage_rating);
  // needle_angle combines the meter's value with the fraction and works in degrees; the product
  // turns its result into the radians that needle_line and the caller use.
  const double theta = needle_angle(meter.value, fraction) * deg_to_rad;
  const NeedleLine needle = needle_line(small_meter_needle, meter.x, meter.y, theta);
  // A needle that needle_line marks as not shown (level, or an angle that is not a number) is
  // passed on the same way.
  draw_needle(canvas, needle, 2);
  return theta;
}

}  // namespace ohm
