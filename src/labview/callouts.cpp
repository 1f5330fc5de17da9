/*
 * Draws two call-outs straight onto the canvas. draw_thermometer places a pointer triangle and a
 * rounded box beside the point. It blends their joint and then places the scale and mercury
 * pictures that thermometer_column picks, restoring the pen, brush and text colour it found.
 * draw_annotation writes an annotation's lines one line_height apart from its corner shifted by
 * (dx, dy). It leaves the font and text colour it set in place.
 */
#include <vector>

#include "base/number.h"
#include "labview/callout_layout.h"
#include "labview/primitives.h"

namespace ohm {

void draw_thermometer(Canvas& canvas, const List<Picture>& thermometer_pictures, int pointer_x, int pointer_y,
                      int gap, int box_width, int box_height, int pen_width, int pen_colour, int fill_colour,
                      double temperature) {
  // These four are saved so the caller's canvas settings come back unchanged at the end.
  const int saved_pen_width = canvas.pen.width;
  const int saved_pen_colour = canvas.pen.colour;
  const int saved_fill_colour = canvas.brush.colour;
  const int saved_text_colour = canvas.text_colour;
  canvas.pen.width = pen_width;
  canvas.pen.colour = pen_colour;
  canvas.brush.colour = fill_colour;

  // Every coordinate is summed in doubles and saturated, so a damaged record
  // cannot wrap a position around the int range.
  const auto at = [](double v) { return to_int_saturating(v); };
  const double px = pointer_x, py = pointer_y, g = gap, w = box_width, h_box = box_height;
  const int box_left = at(px + g);

  // The pointer runs from the pointed-at spot across to the box's left edge, then 30 pixels up
  // along it.
  const CanvasPoint pointer[] = {{pointer_x, pointer_y}, {box_left, pointer_y}, {box_left, at(py - 30)}};
  canvas.polygon(pointer);
  // With py 400 and box_height 300 the box spans y 160 to 459; the pointer's base, py - 30 to py,
  // always falls inside it.
  canvas.round_rect(box_left, at(py - h_box + 60), at(px + g + w), at(py + 59), 40, 40);

  // The stretch of the box's border under the pointer's base is painted over, so that
  // pointer and box read as one shape.
  canvas.pen.colour = fill_colour;
  // The dot covers the top end of the painted-over stretch, py - 28, next to the line that runs
  // from py - 2 to py - 27.
  canvas.dot(box_left, at(py - 28));
  canvas.line(box_left, at(py - 2), box_left, at(py - 27));

  const ThermometerColumn column = thermometer_column(temperature);
  // scale_picture is 0 below 20 degrees, so no scale is drawn there.
  if (column.scale_picture > 0) {
    if (const Picture* scale = pick_picture(thermometer_pictures, column.scale_picture, 1, 6))
      canvas.draw_picture(*scale, at(px + g + 17), at(py - h_box + 61), thermometer_scale_width,
                          thermometer_scale_height);
  }
  if (column.height > 0) {
    // The scale spans box-relative y 61 to 211, so the column is drawn upward from 211: a height
    // of 26 puts its top at py - h_box + 185, and its bottom always sits on the scale's bottom.
    if (const Picture* mercury =
            pick_picture(thermometer_pictures, thermometer_mercury_picture, thermometer_mercury_picture,
                         thermometer_mercury_picture))
      canvas.draw_picture(*mercury, at(px + g + 42), at(py - h_box + 211 - column.height), thermometer_mercury_width,
                          column.height);
  }

  canvas.pen.width = saved_pen_width;
  canvas.pen.colour = saved_pen_colour;
  canvas.brush.colour = saved_fill_colour;
  canvas.text_colour = saved_text_colour;
}

void draw_annotation(Canvas& canvas, const AnnotationRecord& annotation, int dx, int dy) {
  // An empty text yields no lines, yet the font and colour below are still set on the canvas.
  const std::vector<std::string> lines = annotation_lines(annotation.text);
  canvas.font = font_spec_of(annotation.font);
  canvas.text_colour = annotation.colour;
  const int left = to_int_saturating(static_cast<double>(annotation.left) + dx);
  const double top = static_cast<double>(annotation.top) + dy;
  // Each line's y is top + line_height * i, summed in doubles and then saturated.
  for (size_t i = 0; i < lines.size(); ++i)
    canvas.text(left, to_int_saturating(top + static_cast<double>(annotation.line_height) * static_cast<double>(i)),
                lines[i]);
}

}  // namespace ohm
