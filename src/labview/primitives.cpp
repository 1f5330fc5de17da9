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

namespace {

void wire_spans(const Canvas& canvas, const List<PointRecord>& points, int pen_width, std::vector<CanvasSpan>& spans) {
  thread_local std::vector<CanvasPoint> corners;
  corners.clear();
  for (const PointRecord& p : points) corners.push_back({p.x, p.y});
  canvas.wide_line_spans(corners, pen_width, spans);
}

}  // namespace

void draw_wire_polyline(Canvas& canvas, const List<PointRecord>& points, int pen_width, int colour) {
  canvas.pen.width = pen_width;
  canvas.pen.colour = colour;
  if (pen_width > 1) {
    // A smoothed wire's samples lie five pixels apart, so a wide pen's round
    // ends overlap several times over; its pixels are painted once instead.
    thread_local std::vector<CanvasSpan> spans;
    wire_spans(canvas, points, pen_width, spans);
    canvas.fill_spans(spans, colour);
    return;
  }
  // Separate lines, not one polyline: a styled one-pixel pen starts its
  // pattern afresh at every sample, as each stored sample is its own line.
  for (int k = 2; k <= points.size(); ++k) canvas.line(points[k - 1].x, points[k - 1].y, points[k].x, points[k].y);
}

void draw_wire_polyline(Canvas& canvas, const List<PointRecord>& points, int pen_width, int colour, WireStroke& kept) {
  if (pen_width <= 1) {
    draw_wire_polyline(canvas, points, pen_width, colour);
    return;
  }
  canvas.pen.width = pen_width;
  canvas.pen.colour = colour;
  if (kept.pen_width != pen_width || kept.canvas_width != canvas.width() || kept.canvas_height != canvas.height() ||
      kept.points != points.items) {
    kept.points = points.items;
    kept.pen_width = pen_width;
    kept.canvas_width = canvas.width();
    kept.canvas_height = canvas.height();
    wire_spans(canvas, points, pen_width, kept.spans);
  }
  canvas.fill_spans(kept.spans, colour);
}

void draw_needle(Canvas& canvas, const NeedleLine& needle, int pen_width) {
  canvas.pen.style = PenStyle::solid;
  canvas.pen.width = pen_width;
  canvas.pen.colour = 0x0000FF;  // red
  if (needle.shown) canvas.line(needle.start_x, needle.start_y, needle.tip_x, needle.tip_y);
}

}  // namespace ohm
