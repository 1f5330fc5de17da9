#include "labview/primitives.h"

#include <algorithm>
#include <climits>
#include <cstdint>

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

// Whether a wide pen along these points stays clear of the canvas's edges,
// with a pixel to spare.
bool inside_canvas(const std::vector<PointRecord>& points, int pen_width, const Canvas& canvas) {
  const int margin = pen_width / 2 + 2;
  for (const PointRecord& p : points)
    if (p.x < margin || p.y < margin || p.x >= canvas.width() - margin || p.y >= canvas.height() - margin) return false;
  return true;
}

}  // namespace

PointRecord whole_shift(const std::vector<PointRecord>& before, const std::vector<PointRecord>& now) {
  if (before.size() != now.size() || now.empty()) return {};
  // The two lists may come from two documents with points anywhere in int's
  // range (a damaged coordinate saturates to its ends), so each step is taken
  // in a wider type.
  const auto step = [](int from, int to) { return int64_t{to} - from; };
  const int64_t dx = step(before[0].x, now[0].x);
  const int64_t dy = step(before[0].y, now[0].y);
  const auto fits = [](int64_t d) { return d >= INT_MIN && d <= INT_MAX; };
  if (!fits(dx) || !fits(dy)) return {};
  for (size_t i = 1; i < now.size(); ++i)
    if (step(before[i].x, now[i].x) != dx || step(before[i].y, now[i].y) != dy) return {};
  return {static_cast<int>(dx), static_cast<int>(dy)};
}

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
  const bool same_frame =
      kept.pen_width == pen_width && kept.canvas_width == canvas.width() && kept.canvas_height == canvas.height();
  if (!same_frame || kept.points != points.items) {
    const PointRecord shift = same_frame ? whole_shift(kept.points, points.items) : PointRecord{};
    // A wire moved as a whole (the lab panned) covers the same pixels moved
    // by as much, as long as the canvas's edges cut it neither before nor
    // after; anything else is worked out afresh.
    if ((shift.x != 0 || shift.y != 0) && inside_canvas(kept.points, pen_width, canvas) &&
        inside_canvas(points.items, pen_width, canvas)) {
      for (CanvasSpan& span : kept.spans) span = {span.y + shift.y, span.x0 + shift.x, span.x1 + shift.x};
    } else {
      wire_spans(canvas, points, pen_width, kept.spans);
    }
    kept.points = points.items;
    kept.pen_width = pen_width;
    kept.canvas_width = canvas.width();
    kept.canvas_height = canvas.height();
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
