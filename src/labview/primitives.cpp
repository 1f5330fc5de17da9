#include "labview/primitives.h"

#include <algorithm>

namespace ohm {

const Picture* pick_picture(const List<Picture>& pictures, int index, int first, int last) {
  first = std::max(first, 1);
  last = std::min(last, pictures.size());
  if (first > last) return nullptr;
  const Picture& picture = pictures[std::clamp(index, first, last)];
  return picture.loaded() ? &picture : nullptr;
}

FontSpec font_spec_of(const FontRecord& font) {
  FontSpec result;
  result.face = font.face_name;
  result.size = font.size;
  result.bold = font.bold != 0;
  result.italic = font.italic != 0;
  result.underline = font.underline != 0;
  result.strikeout = font.strikeout != 0;
  return result;
}

void draw_wire_polyline(Canvas& canvas, const List<PointRecord>& points, int pen_width, int colour) {
  canvas.pen.width = pen_width;
  canvas.pen.colour = colour;
  // Separate lines, not one polyline: a styled one-pixel pen starts its
  // pattern afresh at every sample, as each stored sample is its own line.
  for (int k = 2; k <= points.size(); ++k) canvas.line(points[k - 1].x, points[k - 1].y, points[k].x, points[k].y);
}

void draw_needle(Canvas& canvas, const NeedleLine& needle, int pen_width) {
  canvas.pen.style = PenStyle::solid;
  canvas.pen.width = pen_width;
  canvas.pen.colour = 0x0000FF;  // red
  if (needle.shown) canvas.line(needle.start_x, needle.start_y, needle.tip_x, needle.tip_y);
}

}  // namespace ohm
