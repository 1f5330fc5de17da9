/*
 * Paints an arrow from the points that arrow_head computes, in one colour for both pen and brush.
 * Style 1 is three lines at the shaft width. Style 0 is an optional shaft plus a filled triangle.
 */
#include "labview/arrow_geometry.h"
#include "labview/primitives.h"

namespace ohm {

namespace {

CanvasPoint canvas_point(const PointRecord& p) { return {p.x, p.y}; }

}  // namespace

void draw_arrow(Canvas& canvas, int style, int colour, int head_length, int shaft_width, int x0, int y0, int dx,
                int dy) {
  // Any other style returns before the pen or brush is touched.
  if (style != 0 && style != 1) return;
  const ArrowHead head = arrow_head(style, head_length, x0, y0, dx, dy);
  canvas.pen.colour = colour;
  canvas.brush.colour = colour;
  if (style == 1) {
    canvas.pen.width = shaft_width;
    canvas.line(head.start.x, head.start.y, head.tip.x, head.tip.y);
    canvas.line(head.tip.x, head.tip.y, head.p1.x, head.p1.y);
    canvas.line(head.tip.x, head.tip.y, head.p2.x, head.p2.y);
    return;
  }
  // A narrow shaft ends at the head's base rather than the tip, so it stays behind the filled
  // triangle.
  if (filled_head_has_shaft(head)) {
    if (shaft_width < 4) {
      canvas.pen.width = shaft_width;
      canvas.line(head.start.x, head.start.y, head.base.x, head.base.y);
    } else {
      canvas.pen.width = 1;
      const auto corners = wide_shaft_corners(head, shaft_width);
      const CanvasPoint shaft[] = {canvas_point(corners[0]), canvas_point(corners[1]), canvas_point(corners[2]),
                                   canvas_point(corners[3])};
      canvas.polygon(shaft);
    }
  }
  // The triangle's outline is one pixel wide whatever the shaft width. The pen is left at 1 when
  // the function returns.
  canvas.pen.width = 1;
  const CanvasPoint triangle[] = {canvas_point(head.tip), canvas_point(head.p1), canvas_point(head.p2)};
  canvas.polygon(triangle);
}

}  // namespace ohm
