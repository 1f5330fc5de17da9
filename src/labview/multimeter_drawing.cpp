/*
 * Draws the lab multimeter and returns its needle angle in radians. Each coiled lead is the
 * table's fixed shape stretched evenly from its socket, so its last point follows the probe
 * wherever the probe was dragged.
 */
#include "base/number.h"
#include "labview/component_layout.h"
#include "labview/lab_drawing.h"
#include "labview/needle_law.h"
#include "labview/primitives.h"

namespace ohm {

namespace {

constexpr int multimeter_picture = 34;
constexpr int multimeter_width = 140;
constexpr int multimeter_height = 251;
constexpr int black_lead_colour = 0;
constexpr int red_lead_colour = 0x0000FF;

int at(double v) { return to_int_saturating(v); }

// A coiled lead from its socket to its probe: the table's shape stretched
// evenly so that its last point follows the probe.
void draw_lead(Canvas& canvas, std::span<const int> table, int socket_x, int socket_y, double stretch_x,
               double stretch_y) {
  // The table holds (dx, dy) pairs, so n is the number of points; an empty table draws nothing.
  const int n = static_cast<int>(table.size() / 2);
  if (n == 0) return;
  PointRecord from = multimeter_lead_point(table, 0, socket_x, socket_y, stretch_x, stretch_y);
  // Consecutive points are joined, giving n - 1 segments.
  for (int k = 1; k < n; ++k) {
    const PointRecord to = multimeter_lead_point(table, k, socket_x, socket_y, stretch_x, stretch_y);
    canvas.line(from.x, from.y, to.x, to.y);
    from = to;
  }
}

}  // namespace

double draw_multimeter(Canvas& canvas, const ComponentRecord& m, const LabPictures& pictures, int wire_pen_width) {
  // Kept as doubles so that offset sums saturate in at() instead of wrapping.
  const double x = m.x, y = m.y;
  if (const Picture* body = pick_picture(pictures.component_pictures, multimeter_picture, multimeter_picture,
                                         multimeter_picture))
    canvas.draw_picture(*body, m.x, m.y, multimeter_width, multimeter_height);
  if (const Picture* selector = pick_picture(pictures.multimeter_pictures_20, m.state))
    canvas.draw_picture(*selector, at(x + 37), at(y + 126), PictureMode::opaque);
  if (const Picture* screw = pick_picture(pictures.multimeter_pictures_10, m.aux_state))
    canvas.draw_picture(*screw, at(x + 61), at(y + 88), PictureMode::opaque);

  // The deflection is chosen by the selector position (state) from the matching reading, then
  // turned into an angle together with the multimeter's value.
  const double deflection = multimeter_deflection(m.state, m.resistance, m.voltage, m.current, m.measured_resistance);
  const double theta = multimeter_needle_angle(m.value, deflection) * deg_to_rad;
  const NeedleLine needle = needle_line(multimeter_needle, m.x, m.y, theta);
  draw_needle(canvas, needle, 1);

  canvas.pen.width = wire_pen_width;
  canvas.pen.colour = black_lead_colour;
  // The stretch is the probe's distance from where this lead ends unstretched, (x + 77, y + 370).
  // For a multimeter at (100, 50) with probe 2 at (180, 420), that gives a stretch of (3, 0).
  draw_lead(canvas, pictures.multimeter_table_a, at(x + 41), at(y + 211), m.probe2_x - (x + 77),
            m.probe2_y - (y + 370));
  // Probe 2 is drawn 80 pixels up and left of its point, and probe 1 only 80 up, matching their
  // tips at opposite lower corners.
  canvas.draw_picture(pictures.probe_tip_2, at(m.probe2_x - 80.0), at(m.probe2_y - 80.0));

  canvas.pen.colour = red_lead_colour;
  draw_lead(canvas, pictures.multimeter_table_b, at(x + 98), at(y + 211), m.probe1_x - (x - 1),
            m.probe1_y - (y + 373));
  canvas.draw_picture(pictures.probe_tip_1, m.probe1_x, at(m.probe1_y - 80.0));
  return theta;
}

}  // namespace ohm
