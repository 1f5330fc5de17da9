#include "platform/qt/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <utility>

#include <QGlyphRun>
#include <QTextLayout>
#include <unordered_map>

#include <sys/mman.h>

#include "platform/qt/qt_text.h"

namespace ohm {

// The one-pixel styles in pixels on and off, as GDI draws its cosmetic pens;
// bit i of `mask` says whether the i-th pixel of a period is drawn.
struct LinePattern {
  std::uint32_t mask;
  int period;
  bool on(long long i) const { return (mask >> (i % period)) & 1u; }
};

namespace {

constexpr double eps = 1e-9;
constexpr double pi = std::numbers::pi;
// Beyond any canvas, yet far from overflowing when turned into integers.
constexpr double coordinate_limit = 1e15;

constexpr std::uint32_t on_off_mask(std::initializer_list<int> runs) {
  std::uint32_t mask = 0;
  int at = 0;
  bool on = true;
  for (int run : runs) {
    for (int i = 0; i < run; ++i, ++at)
      if (on) mask |= 1u << at;
    on = !on;
  }
  return mask;
}

struct Span {
  long long lo = 1;
  long long hi = 0;  // inclusive; lo > hi is empty
  bool empty() const { return lo > hi; }
};

long long to_pixel(double v) { return static_cast<long long>(std::clamp(v, -coordinate_limit, coordinate_limit)); }

// The pixels whose centres (x + 0.5) lie within [a, b]; a centre exactly on
// either bound counts as inside.
Span centres_within(double a, double b) {
  if (!(a <= b)) return {};
  return {to_pixel(std::ceil(a - 0.5 - eps)), to_pixel(std::floor(b - 0.5 + eps))};
}

Span clamp_span(Span s, long long lo, long long hi) { return {std::max(s.lo, lo), std::min(s.hi, hi)}; }

// Boxes given upside down are turned the right way, as GDI does.
void normalise(int& left, int& top, int& right, int& bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
}

// Appends segments + 1 points of the ellipse (cx, cy, a, b), from parameter
// angle phi0 over sweep, counter-clockwise on the screen (y grows down).
void append_ellipse_points(std::vector<double>& xy, double cx, double cy, double a, double b, double phi0,
                           double sweep, int segments) {
  for (int i = 0; i <= segments; ++i) {
    const double phi = phi0 + sweep * i / segments;
    xy.push_back(cx + a * std::cos(phi));
    xy.push_back(cy - b * std::sin(phi));
  }
}

// Chords of about two pixels (one for one-pixel pens, whose chords become
// Bresenham lines) keep the curve round at any size.
int curve_segments(double sweep, double radius, double chord) {
  return static_cast<int>(std::clamp(std::ceil(sweep * radius / chord), 4.0, 8192.0));
}

const LinePattern* pattern_for(PenStyle style) {
  static constexpr LinePattern dash{on_off_mask({18, 6}), 24};
  static constexpr LinePattern dot{on_off_mask({3, 3}), 6};
  static constexpr LinePattern dash_dot{on_off_mask({9, 6, 3, 6}), 24};
  static constexpr LinePattern dash_dot_dot{on_off_mask({9, 3, 3, 3, 3, 3}), 24};
  switch (style) {
    case PenStyle::dash: return &dash;
    case PenStyle::dot: return &dot;
    case PenStyle::dash_dot: return &dash_dot;
    case PenStyle::dash_dot_dot: return &dash_dot_dot;
    case PenStyle::solid: break;
  }
  return nullptr;
}

// A canvas the size of the screen is the program's largest buffer. Mapped in
// 4 KB pages it costs one page fault per page at its first fill, some two
// thousand for the lab's canvas, a noticeable part of start-up; asking for
// huge pages lets the kernel map it in a few. Where the kernel gives none,
// it maps small pages as before. The image is the same either way.
constexpr size_t huge_page = size_t{2} << 20;

QImage canvas_image(int width, int height) {
  const qsizetype stride = static_cast<qsizetype>(width) * 4;
  const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
  if (bytes < huge_page) return QImage(width, height, QImage::Format_RGB32);
  const size_t rounded = (bytes + huge_page - 1) / huge_page * huge_page;
  void* data = std::aligned_alloc(huge_page, rounded);
  if (!data) return QImage(width, height, QImage::Format_RGB32);
  madvise(data, rounded, MADV_HUGEPAGE);
  return QImage(static_cast<uchar*>(data), width, height, stride, QImage::Format_RGB32, std::free, data);
}

}  // namespace

// ---------------------------------------------------------------------------
// Life and the pixel buffer

Canvas::Canvas(int width, int height, int background) : background_colour(background) { resize(width, height); }

Canvas::~Canvas() { end_painter(); }

Canvas::Canvas(Canvas&& other) noexcept { *this = std::move(other); }

Canvas& Canvas::operator=(Canvas&& other) noexcept {
  if (this == &other) return *this;
  // The painter points at the image object itself, which is about to move.
  end_painter();
  other.end_painter();
  pen = other.pen;
  brush = other.brush;
  font = std::move(other.font);
  text_colour = other.text_colour;
  text_transparent = other.text_transparent;
  text_background = other.text_background;
  background_colour = other.background_colour;
  image_ = std::move(other.image_);
  spare_ = std::move(other.spare_);
  background_ = std::move(other.background_);
  bits_ = nullptr;
  other.bits_ = nullptr;
  return *this;
}

void Canvas::end_painter() const {
  if (painter_) painter_->end();
  painter_.reset();
  painter_font_ = nullptr;
  painter_has_pen_ = false;
}

// Called before every change of pixels. When somebody still holds a copy of
// the image (a widget, a picture being saved), the first write gives the
// canvas a buffer of its own, and a painter on the shared one is dropped.
void Canvas::prepare_write() {
  if (image_.isNull()) {
    bits_ = nullptr;
    return;
  }
  if (!image_.isDetached()) end_painter();
  bits_ = image_.bits();
  stride_ = image_.bytesPerLine();
}

QPainter& Canvas::painter() {
  if (!painter_) {
    painter_ = std::make_unique<QPainter>(&image_);
    painter_font_ = nullptr;
    painter_has_pen_ = false;
  }
  return *painter_;
}

bool Canvas::resize(int width, int height) {
  // The same size keeps the picture as it is: a large canvas made afresh
  // costs the kernel's zeroing of every page and a copy of the old one.
  if (!image_.isNull() && width == image_.width() && height == image_.height()) return true;
  end_painter();
  spare_ = QImage();
  if (width <= 0 || height <= 0) {
    image_ = QImage();
    bits_ = nullptr;
    return true;
  }
  QImage next = canvas_image(width, height);
  if (next.isNull()) return false;
  next.fill(colour_to_rgb(background_colour));
  // Moved in, so that the first write below finds the image unshared and
  // does not copy it again; the old buffer goes once it is copied.
  const QImage previous = std::exchange(image_, std::move(next));
  if (!previous.isNull()) blit(previous, 0, 0, 0, 0, previous.width(), previous.height(), RasterOp::copy);
  return true;
}

void Canvas::fill_span(int y, long long x0, long long x1, QRgb rgb) {
  if (y < 0 || y >= height()) return;
  x0 = std::max(x0, 0LL);
  x1 = std::min(x1, static_cast<long long>(width()) - 1);
  if (x0 > x1) return;
  QRgb* r = row(y);
  std::fill(r + x0, r + x1 + 1, rgb);
}

void Canvas::fill_box(long long left, long long top, long long right, long long bottom, QRgb rgb) {
  const long long y0 = std::max(top, 0LL);
  const long long y1 = std::min(bottom, static_cast<long long>(height()));
  for (long long y = y0; y < y1; ++y) fill_span(static_cast<int>(y), left, right - 1, rgb);
}

void Canvas::set_background_picture(const Picture& picture) { background_ = picture; }

void Canvas::clear() {
  // While another canvas shares this picture (a display canvas it was
  // copied to), clearing needs none of its pixels: the canvas draws into its
  // spare buffer instead of copying a picture it is about to wipe. The two
  // buffers take turns, so a redraw copied to a display copies nothing.
  if (!image_.isNull() && !image_.isDetached()) {
    end_painter();
    if (spare_.size() != image_.size() || !spare_.isDetached()) spare_ = canvas_image(width(), height());
    if (!spare_.isNull()) std::swap(image_, spare_);
  }
  prepare_write();
  if (!bits_) return;
  image_.fill(colour_to_rgb(background_colour));
  if (background_.loaded()) blit(background_.image, 0, 0, 0, 0, background_.width(), background_.height(), RasterOp::copy);
}

void Canvas::erase_rect(int left, int top, int right, int bottom) {
  normalise(left, top, right, bottom);
  prepare_write();
  if (!bits_) return;
  fill_box(left, top, right, bottom, colour_to_rgb(background_colour));
  if (background_.loaded()) blit(background_.image, left, top, left, top, right - left, bottom - top, RasterOp::copy);
}

void Canvas::fill_rect(int left, int top, int right, int bottom, int colour) {
  normalise(left, top, right, bottom);
  prepare_write();
  if (!bits_) return;
  fill_box(left, top, right, bottom, colour_to_rgb(colour));
}

void Canvas::set_pixel(int x, int y, int colour) {
  prepare_write();
  if (!bits_ || x < 0 || y < 0 || x >= width() || y >= height()) return;
  row(y)[x] = colour_to_rgb(colour);
}

int Canvas::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width() || y >= height()) return -1;
  return rgb_to_colour(reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x]);
}

// ---------------------------------------------------------------------------
// Lines

// Bresenham from (x1, y1) up to but not including (x2, y2). The minor
// coordinate of step i is i * minor / major rounded to the nearest pixel,
// halves toward the start. Only the steps inside the canvas are walked, so a
// line reaching far outside costs no more than one across it.
void Canvas::thin_line(long long x1, long long y1, long long x2, long long y2, QRgb rgb, const LinePattern* pattern,
                       long long& phase) {
  const long long dx = x2 - x1;
  const long long dy = y2 - y1;
  const long long n = std::max(std::llabs(dx), std::llabs(dy));
  if (n == 0) return;
  const bool x_major = std::llabs(dx) >= std::llabs(dy);
  const long long major0 = x_major ? x1 : y1;
  const long long minor0 = x_major ? y1 : x1;
  const long long major_step = (x_major ? dx : dy) > 0 ? 1 : -1;
  const long long minor_delta = x_major ? dy : dx;
  const long long minor_step = minor_delta >= 0 ? 1 : -1;
  const long long minor_size = std::llabs(minor_delta);
  const long long major_limit = x_major ? width() : height();
  const long long minor_limit = x_major ? height() : width();

  long long first = 0;
  long long last = n - 1;
  if (major_step > 0) {
    first = std::max(first, -major0);
    last = std::min(last, major_limit - 1 - major0);
  } else {
    first = std::max(first, major0 - (major_limit - 1));
    last = std::min(last, major0);
  }
  if (first <= last) {
    const long long twice_n = 2 * n;
    const __int128 numerator = static_cast<__int128>(2) * first * minor_size + n - 1;
    long long offset = static_cast<long long>(numerator / twice_n);
    long long remainder = static_cast<long long>(numerator % twice_n);
    for (long long i = first; i <= last; ++i) {
      if (!pattern || pattern->on(phase + i)) {
        const long long major = major0 + major_step * i;
        const long long minor = minor0 + minor_step * offset;
        if (minor >= 0 && minor < minor_limit) {
          if (x_major)
            row(static_cast<int>(minor))[major] = rgb;
          else
            row(static_cast<int>(major))[minor] = rgb;
        }
      }
      remainder += 2 * minor_size;
      if (remainder >= twice_n) {
        remainder -= twice_n;
        ++offset;
      }
    }
  }
  phase += n;
}

// The pixels whose centres lie within `radius` of the segment A-B (given in
// pixel-centre coordinates): a capsule, so ends and joins come out round.
// Handed row by row, within the canvas's rows, to take(row, span), the span
// not yet clipped to the canvas's columns.
template <typename Take>
void Canvas::capsule_rows(double ax, double ay, double bx, double by, double radius, Take take) const {
  if (std::max(ax, bx) + radius < 0 || std::min(ax, bx) - radius > width()) return;
  const long long first = std::max(to_pixel(std::ceil(std::min(ay, by) - radius - 0.5 - eps)), 0LL);
  const long long last =
      std::min(to_pixel(std::floor(std::max(ay, by) + radius - 0.5 + eps)), static_cast<long long>(height()) - 1);
  const double dx = bx - ax;
  const double dy = by - ay;
  const double length = std::hypot(dx, dy);
  const double ux = length > 0 ? dx / length : 0;
  const double uy = length > 0 ? dy / length : 0;
  const double inf = std::numeric_limits<double>::infinity();
  for (long long j = first; j <= last; ++j) {
    const double c = static_cast<double>(j) + 0.5;
    double lo = inf;
    double hi = -inf;
    for (const auto& [px, py] : {std::pair{ax, ay}, std::pair{bx, by}}) {
      const double d = c - py;
      if (std::fabs(d) <= radius + eps) {
        const double half = std::sqrt(std::max(0.0, radius * radius - d * d));
        lo = std::min(lo, px - half);
        hi = std::max(hi, px + half);
      }
    }
    if (length > 0) {
      // The body: points whose projection falls on the segment and whose
      // distance across it is at most the radius; both bounds are linear in x.
      const double py = c - ay;
      double along_lo = -inf, along_hi = inf, across_lo = -inf, across_hi = inf;
      bool body = true;
      if (std::fabs(ux) > 1e-12) {
        const double p1 = -py * uy / ux;
        const double p2 = (length - py * uy) / ux;
        along_lo = std::min(p1, p2);
        along_hi = std::max(p1, p2);
      } else {
        body = py * uy >= -eps && py * uy <= length + eps;
      }
      if (std::fabs(uy) > 1e-12) {
        const double q1 = (py * ux - radius) / uy;
        const double q2 = (py * ux + radius) / uy;
        across_lo = std::min(q1, q2);
        across_hi = std::max(q1, q2);
      } else {
        body = body && std::fabs(py * ux) <= radius + eps;
      }
      const double body_lo = std::max(along_lo, across_lo);
      const double body_hi = std::min(along_hi, across_hi);
      if (body && body_lo <= body_hi) {
        lo = std::min(lo, ax + body_lo);
        hi = std::max(hi, ax + body_hi);
      }
    }
    const Span s = centres_within(lo, hi);
    if (!s.empty()) take(j, s);
  }
}

void Canvas::wide_segment(double ax, double ay, double bx, double by, double radius, QRgb rgb) {
  capsule_rows(ax, ay, bx, by, radius, [&](long long j, Span s) { fill_span(static_cast<int>(j), s.lo, s.hi, rgb); });
}

void Canvas::wide_line_spans(std::span<const CanvasPoint> points, int pen_width, std::vector<CanvasSpan>& spans) const {
  spans.clear();
  if (image_.isNull() || pen_width <= 1) return;
  // As line() places a wide pen: odd widths centre on the pixel, even ones
  // on its top-left corner.
  const double shift = pen_width % 2 ? 0.5 : 0.0;
  const double radius = pen_width / 2.0;
  const long long right = width() - 1;
  thread_local std::vector<CanvasSpan> raw;
  raw.clear();
  int top = height(), bottom = -1;
  for (size_t i = 1; i < points.size(); ++i)
    capsule_rows(points[i - 1].x + shift, points[i - 1].y + shift, points[i].x + shift, points[i].y + shift, radius,
                 [&](long long j, Span s) {
                   s = clamp_span(s, 0, right);
                   if (s.empty()) return;
                   const int y = static_cast<int>(j);
                   raw.push_back({y, static_cast<int>(s.lo), static_cast<int>(s.hi)});
                   top = std::min(top, y);
                   bottom = std::max(bottom, y);
                 });
  if (raw.empty()) return;
  // Rows first, by counting (the rows lie within the canvas), then each
  // row's few spans by their left ends.
  thread_local std::vector<int> row_start;
  row_start.assign(static_cast<size_t>(bottom - top) + 2, 0);
  for (const CanvasSpan& r : raw) ++row_start[static_cast<size_t>(r.y - top) + 1];
  for (size_t k = 1; k < row_start.size(); ++k) row_start[k] += row_start[k - 1];
  thread_local std::vector<int> next;
  next.assign(row_start.begin(), row_start.end() - 1);
  spans.resize(raw.size());
  for (const CanvasSpan& r : raw) spans[static_cast<size_t>(next[static_cast<size_t>(r.y - top)]++)] = r;
  // Neighbouring lines overlap at their round ends: each row's spans are
  // merged where they overlap or touch, so that every pixel is kept once.
  size_t kept = 0;
  for (size_t row = 0; row + 1 < row_start.size(); ++row) {
    const auto first = spans.begin() + row_start[row], last = spans.begin() + row_start[row + 1];
    std::sort(first, last, [](const CanvasSpan& a, const CanvasSpan& b) { return a.x0 < b.x0; });
    const size_t row_kept = kept;
    for (auto it = first; it != last; ++it) {
      if (kept > row_kept && it->x0 <= spans[kept - 1].x1 + 1)
        spans[kept - 1].x1 = std::max(spans[kept - 1].x1, it->x1);
      else
        spans[kept++] = *it;
    }
  }
  spans.resize(kept);
}

void Canvas::fill_spans(std::span<const CanvasSpan> spans, int colour) {
  prepare_write();
  if (!bits_) return;
  const QRgb rgb = colour_to_rgb(colour);
  for (const CanvasSpan& s : spans) fill_span(s.y, s.x0, s.x1, rgb);
}

// A path given in pixel coordinates (x, y pairs), drawn with the pen.
void Canvas::stroke_path(std::span<const double> xy, bool closed) {
  const size_t n = xy.size() / 2;
  if (n == 0) return;
  const QRgb rgb = colour_to_rgb(pen.colour);
  if (pen.width <= 1) {
    const LinePattern* pattern = pattern_for(pen.style);
    long long phase = 0;
    const auto px = [&](size_t i) { return to_pixel(std::floor(xy[2 * i] + 0.5)); };
    const auto py = [&](size_t i) { return to_pixel(std::floor(xy[2 * i + 1] + 0.5)); };
    for (size_t i = 1; i < n; ++i) thin_line(px(i - 1), py(i - 1), px(i), py(i), rgb, pattern, phase);
    if (closed && n > 1) thin_line(px(n - 1), py(n - 1), px(0), py(0), rgb, pattern, phase);
    return;
  }
  // Odd widths centre on the pixel, even ones on its top-left corner, so a
  // width of 2 covers the pixel and the one before it.
  const double shift = pen.width % 2 ? 0.5 : 0.0;
  const double radius = pen.width / 2.0;
  const auto seg = [&](size_t i, size_t k) {
    wide_segment(xy[2 * i] + shift, xy[2 * i + 1] + shift, xy[2 * k] + shift, xy[2 * k + 1] + shift, radius, rgb);
  };
  if (n == 1) seg(0, 0);
  for (size_t i = 1; i < n; ++i) seg(i - 1, i);
  if (closed && n > 2) seg(n - 1, 0);
}

void Canvas::line(int x1, int y1, int x2, int y2) {
  prepare_write();
  if (!bits_) return;
  if (pen.width <= 1) {
    long long phase = 0;
    thin_line(x1, y1, x2, y2, colour_to_rgb(pen.colour), pattern_for(pen.style), phase);
    return;
  }
  const double xy[] = {double(x1), double(y1), double(x2), double(y2)};
  stroke_path(xy, false);
}

void Canvas::polyline(std::span<const CanvasPoint> points) {
  prepare_write();
  if (!bits_) return;
  if (pen.width <= 1) {
    const QRgb rgb = colour_to_rgb(pen.colour);
    const LinePattern* pattern = pattern_for(pen.style);
    long long phase = 0;
    for (size_t i = 1; i < points.size(); ++i)
      thin_line(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, rgb, pattern, phase);
    return;
  }
  // Each segment separately, as a run of single lines would be drawn.
  for (size_t i = 1; i < points.size(); ++i) {
    const double xy[] = {double(points[i - 1].x), double(points[i - 1].y), double(points[i].x), double(points[i].y)};
    stroke_path(xy, false);
  }
}

void Canvas::dot(int x, int y) {
  prepare_write();
  if (!bits_) return;
  if (pen.width <= 1) {
    if (x >= 0 && y >= 0 && x < width() && y < height()) row(y)[x] = colour_to_rgb(pen.colour);
    return;
  }
  const double xy[] = {double(x), double(y)};
  stroke_path(xy, false);
}

// ---------------------------------------------------------------------------
// Shapes

// Fills the rows top..bottom-1 of a convex shape given by its span in each
// row, then, for a one-pixel pen, outlines it: a pixel of the shape belongs
// to the outline when a neighbour left, right, above or below lies outside.
template <typename SpanOf>
void Canvas::draw_convex(int top, int bottom, SpanOf span_of, std::span<const double> path) {
  const long long first = std::max(top, 0);
  const long long last = std::min(bottom - 1, height() - 1);
  if (brush.style == BrushStyle::solid) {
    const QRgb fill = colour_to_rgb(brush.colour);
    for (long long j = first; j <= last; ++j) {
      const Span s = span_of(j);
      fill_span(static_cast<int>(j), s.lo, s.hi, fill);
    }
  }
  if (pen.width > 1) {
    stroke_path(path, true);
    return;
  }
  const QRgb ink = colour_to_rgb(pen.colour);
  Span above = first > top ? span_of(first - 1) : Span{};
  Span here = span_of(first);
  for (long long j = first; j <= last; ++j) {
    const Span below = j + 1 < bottom ? span_of(j + 1) : Span{};
    if (!here.empty()) {
      const Span inner =
          (above.empty() || below.empty())
              ? Span{}
              : Span{std::max({here.lo + 1, above.lo, below.lo}), std::min({here.hi - 1, above.hi, below.hi})};
      if (inner.empty()) {
        fill_span(static_cast<int>(j), here.lo, here.hi, ink);
      } else {
        fill_span(static_cast<int>(j), here.lo, inner.lo - 1, ink);
        fill_span(static_cast<int>(j), inner.hi + 1, here.hi, ink);
      }
    }
    above = here;
    here = below;
  }
}

void Canvas::rectangle(int left, int top, int right, int bottom) {
  normalise(left, top, right, bottom);
  prepare_write();
  if (!bits_ || right - left < 1 || bottom - top < 1) return;
  path_.assign({double(left), double(top), double(right - 1), double(top), double(right - 1), double(bottom - 1),
                double(left), double(bottom - 1)});
  draw_convex(top, bottom, [&](long long) { return Span{left, right - 1LL}; }, path_);
}

void Canvas::ellipse(int left, int top, int right, int bottom) {
  normalise(left, top, right, bottom);
  prepare_write();
  if (!bits_ || right - left < 1 || bottom - top < 1) return;
  const double cx = (double(left) + right) / 2;
  const double cy = (double(top) + bottom) / 2;
  const double a = (double(right) - left) / 2;
  const double b = (double(bottom) - top) / 2;
  // A pixel belongs to the ellipse when its centre lies inside the ellipse
  // inscribed in the box, which keeps it within left..right-1.
  const auto span_of = [&](long long j) {
    const double c = (static_cast<double>(j) + 0.5 - cy) / b;
    if (std::fabs(c) > 1) return Span{};
    const double half = a * std::sqrt(std::max(0.0, 1 - c * c));
    return clamp_span(centres_within(cx - half, cx + half), left, right - 1LL);
  };
  path_.clear();
  if (pen.width > 1) {
    // Through the centres of the outline pixels of a one-pixel pen.
    const double ra = a - 0.5, rb = b - 0.5;
    append_ellipse_points(path_, cx - 0.5, cy - 0.5, ra, rb, 0, 2 * pi, curve_segments(2 * pi, std::max(ra, rb), 2));
  }
  draw_convex(top, bottom, span_of, path_);
}

void Canvas::round_rect(int left, int top, int right, int bottom, int corner_width, int corner_height) {
  normalise(left, top, right, bottom);
  prepare_write();
  if (!bits_ || right - left < 1 || bottom - top < 1) return;
  const double rx = std::min(std::abs(double(corner_width)), double(right) - left) / 2;
  const double ry = std::min(std::abs(double(corner_height)), double(bottom) - top) / 2;
  const auto span_of = [&](long long j) {
    const double c = static_cast<double>(j) + 0.5;
    double inset = 0;
    if (rx > 0 && ry > 0) {
      double d = 0;
      if (c < top + ry) d = (top + ry - c) / ry;
      if (c > bottom - ry) d = (c - (bottom - ry)) / ry;
      if (d > 1) return Span{};
      inset = rx - rx * std::sqrt(std::max(0.0, 1 - d * d));
    }
    return clamp_span(centres_within(left + inset, right - inset), left, right - 1LL);
  };
  path_.clear();
  if (pen.width > 1) {
    const double ra = std::max(rx - 0.5, 0.0), rb = std::max(ry - 0.5, 0.0);
    const double l = left + ra, r = right - 1 - ra, t = top + rb, b = bottom - 1 - rb;
    const int segments = curve_segments(pi / 2, std::max(ra, rb), 2);
    append_ellipse_points(path_, r, t, ra, rb, 0, pi / 2, segments);
    append_ellipse_points(path_, l, t, ra, rb, pi / 2, pi / 2, segments);
    append_ellipse_points(path_, l, b, ra, rb, pi, pi / 2, segments);
    append_ellipse_points(path_, r, b, ra, rb, 3 * pi / 2, pi / 2, segments);
  }
  draw_convex(top, bottom, span_of, path_);
}

void Canvas::arc(int left, int top, int right, int bottom, int start_x, int start_y, int end_x, int end_y) {
  normalise(left, top, right, bottom);
  prepare_write();
  if (!bits_ || right - left < 1 || bottom - top < 1) return;
  // The ellipse through the outline pixels of the box, in pixel coordinates.
  const double cx = (double(left) + right - 1) / 2;
  const double cy = (double(top) + bottom - 1) / 2;
  const double a = (double(right) - left - 1) / 2;
  const double b = (double(bottom) - top - 1) / 2;
  // Directions are taken with y pointing up, so that growing angles turn
  // counter-clockwise on the screen; the parameter angle of the ellipse
  // point on a ray keeps that order.
  const auto parameter = [&](int x, int y) {
    const double theta = std::atan2(-(y - cy), x - cx);
    return std::atan2(a * std::sin(theta), b * std::cos(theta));
  };
  const double from = parameter(start_x, start_y);
  double sweep = parameter(end_x, end_y) - from;
  while (sweep <= 1e-12) sweep += 2 * pi;
  path_.clear();
  append_ellipse_points(path_, cx, cy, a, b, from, sweep, curve_segments(sweep, std::max(a, b), pen.width <= 1 ? 1 : 2));
  stroke_path(path_, false);
}

void Canvas::polygon(std::span<const CanvasPoint> points) {
  prepare_write();
  if (!bits_ || points.size() < 2) return;
  const size_t n = points.size();
  if (brush.style == BrushStyle::solid) {
    // Even-odd rule on the pixels' own coordinates; each edge owns its upper
    // end and not its lower one, so that no crossing counts twice.
    int y_min = points[0].y, y_max = points[0].y;
    for (const CanvasPoint& p : points) {
      y_min = std::min(y_min, p.y);
      y_max = std::max(y_max, p.y);
    }
    const QRgb fill = colour_to_rgb(brush.colour);
    for (long long j = std::max(y_min, 0); j < std::min(y_max, height()); ++j) {
      crossings_.clear();
      for (size_t i = 0; i < n; ++i) {
        const CanvasPoint& p = points[i];
        const CanvasPoint& q = points[(i + 1) % n];
        if (p.y == q.y || j < std::min(p.y, q.y) || j >= std::max(p.y, q.y)) continue;
        crossings_.push_back(p.x + (static_cast<double>(j) - p.y) * (double(q.x) - p.x) / (double(q.y) - p.y));
      }
      std::sort(crossings_.begin(), crossings_.end());
      for (size_t k = 0; k + 1 < crossings_.size(); k += 2)
        fill_span(static_cast<int>(j), to_pixel(std::ceil(crossings_[k] - eps)),
                  to_pixel(std::ceil(crossings_[k + 1] - eps)) - 1, fill);
    }
  }
  path_.clear();
  for (const CanvasPoint& p : points) {
    path_.push_back(p.x);
    path_.push_back(p.y);
  }
  stroke_path(path_, true);
}

// ---------------------------------------------------------------------------
// Text

namespace {

// A line of text laid out once: the glyphs of each font it needs (the face's
// own and the Chinese fallback), placed from the left end of the baseline.
// Drawn as glyph runs they come out pixel for pixel as drawText draws them.
struct TextRuns {
  QList<QGlyphRun> runs;
  double baseline = 0;
};

// Labels and annotations are written again on every redraw, ten times a
// second while something moves; laying them out anew each time (and switching
// the painter's font between a label's letters and its number) would cost
// more than drawing them.
const TextRuns& text_runs(const CachedFont& font, std::string_view gbk) {
  struct Key {
    const CachedFont* font;
    std::string text;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<std::string>()(k.text) ^ (std::hash<const void*>()(k.font) << 1);
    }
  };
  static std::unordered_map<Key, TextRuns, KeyHash> cache;
  Key key{&font, std::string(gbk)};
  if (auto found = cache.find(key); found != cache.end()) return found->second;
  // Texts typed by the user vary without end; start afresh now and then.
  if (cache.size() > 4096) cache.clear();
  QTextLayout layout(to_qstring(gbk), font.font);
  layout.setCacheEnabled(true);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  TextRuns runs;
  if (line.isValid()) {
    runs.runs = line.glyphRuns();
    runs.baseline = line.ascent();
  }
  return cache.emplace(std::move(key), std::move(runs)).first->second;
}

}  // namespace

void Canvas::text(int x, int y, std::string_view gbk) {
  prepare_write();
  if (!bits_ || gbk.empty()) return;
  const CachedFont& f = cached_font(font);
  if (!text_transparent) {
    const long long w = f.metrics.horizontalAdvance(to_qstring(gbk));
    fill_box(x, y, x + w, static_cast<long long>(y) + f.cell_height, colour_to_rgb(text_background));
  }
  QPainter& p = painter();
  const QRgb ink = colour_to_rgb(text_colour);
  if (!painter_has_pen_ || painter_rgb_ != ink) {
    p.setPen(QColor::fromRgb(ink));
    painter_rgb_ = ink;
    painter_has_pen_ = true;
  }
  // Underlined and struck-out text keeps the painter's own decorations.
  if (f.wanted.underline || f.wanted.strikeout) {
    if (painter_font_ != &f) {
      p.setFont(f.font);
      painter_font_ = &f;
    }
    p.drawText(QPointF(x, static_cast<double>(y) + f.ascent), to_qstring(gbk));
    return;
  }
  const TextRuns& runs = text_runs(f, gbk);
  const QPointF at(x, static_cast<double>(y) + f.ascent - runs.baseline);
  for (const QGlyphRun& run : runs.runs) p.drawGlyphRun(at, run);
}

TextExtent Canvas::text_extent(std::string_view gbk) const {
  const CachedFont& f = cached_font(font);
  return {gbk.empty() ? 0 : f.metrics.horizontalAdvance(to_qstring(gbk)), f.cell_height};
}

// ---------------------------------------------------------------------------
// Pictures and block copies

void Canvas::draw_picture(const Picture& picture, int x, int y, PictureMode mode) {
  prepare_write();
  if (!bits_ || !picture.loaded()) return;
  const long long x0 = std::max(0LL, static_cast<long long>(x));
  const long long x1 = std::min(static_cast<long long>(width()), static_cast<long long>(x) + picture.width());
  const long long y0 = std::max(0LL, static_cast<long long>(y));
  const long long y1 = std::min(static_cast<long long>(height()), static_cast<long long>(y) + picture.height());
  if (x0 >= x1 || y0 >= y1) return;
  if (mode != PictureMode::white_keyed) {
    blit(picture.image, static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x0 - x), static_cast<int>(y0 - y),
         static_cast<int>(x1 - x0), static_cast<int>(y1 - y0),
         mode == PictureMode::source_or ? RasterOp::source_or : RasterOp::copy);
    return;
  }
  for (long long yy = y0; yy < y1; ++yy) {
    const int sy = static_cast<int>(yy - y);
    const auto* src = reinterpret_cast<const QRgb*>(picture.image.constScanLine(sy));
    QRgb* dst = row(static_cast<int>(yy));
    for (int k = picture.row_runs[sy]; k < picture.row_runs[sy + 1]; ++k) {
      const PictureRun& run = picture.runs[k];
      const long long from = std::max(x0, static_cast<long long>(x) + run.x);
      const long long to = std::min(x1, static_cast<long long>(x) + run.x + run.length);
      if (from < to) std::memcpy(dst + from, src + (from - x), static_cast<size_t>(to - from) * sizeof(QRgb));
    }
  }
}

void Canvas::draw_picture(const Picture& picture, int x, int y, int w, int h, PictureMode mode) {
  if (w == picture.width() && h == picture.height()) {
    draw_picture(picture, x, y, mode);
    return;
  }
  prepare_write();
  if (!bits_ || !picture.loaded() || w <= 0 || h <= 0) return;
  const long long x0 = std::max(0LL, static_cast<long long>(x));
  const long long x1 = std::min(static_cast<long long>(width()), static_cast<long long>(x) + w);
  const long long y0 = std::max(0LL, static_cast<long long>(y));
  const long long y1 = std::min(static_cast<long long>(height()), static_cast<long long>(y) + h);
  if (x0 >= x1 || y0 >= y1) return;
  // Nearest neighbour: each target pixel takes the source pixel under its
  // centre.
  const long long pw = picture.width(), ph = picture.height();
  columns_.resize(static_cast<size_t>(x1 - x0));
  for (long long xx = x0; xx < x1; ++xx) columns_[xx - x0] = static_cast<int>((2 * (xx - x) + 1) * pw / (2LL * w));
  for (long long yy = y0; yy < y1; ++yy) {
    const auto sy = static_cast<int>((2 * (yy - y) + 1) * ph / (2LL * h));
    const auto* src = reinterpret_cast<const QRgb*>(picture.image.constScanLine(sy));
    QRgb* dst = row(static_cast<int>(yy)) + x0;
    const size_t count = columns_.size();
    switch (mode) {
      case PictureMode::opaque:
        for (size_t i = 0; i < count; ++i) dst[i] = src[columns_[i]];
        break;
      case PictureMode::white_keyed:
        for (size_t i = 0; i < count; ++i) {
          const QRgb p = src[columns_[i]];
          if ((p & 0xFFFFFFu) != 0xFFFFFFu) dst[i] = p;
        }
        break;
      case PictureMode::source_or:
        for (size_t i = 0; i < count; ++i) dst[i] |= src[columns_[i]];
        break;
    }
  }
}

// Copies from any RGB32 image onto this canvas, clipped on both sides.
void Canvas::blit(const QImage& source, int x, int y, int source_x, int source_y, int w, int h, RasterOp op) {
  prepare_write();
  if (!bits_ || source.isNull()) return;
  long long tx = x, ty = y, sx = source_x, sy = source_y, cw = w, ch = h;
  const auto clip = [](long long& t, long long& s, long long& size, long long source_size, long long target_size) {
    if (s < 0) { t -= s; size += s; s = 0; }
    if (t < 0) { s -= t; size += t; t = 0; }
    size = std::min({size, source_size - s, target_size - t});
  };
  clip(tx, sx, cw, source.width(), width());
  clip(ty, sy, ch, source.height(), height());
  if (cw <= 0 || ch <= 0) return;
  for (long long j = 0; j < ch; ++j) {
    const auto* src = reinterpret_cast<const QRgb*>(source.constScanLine(static_cast<int>(sy + j))) + sx;
    QRgb* dst = row(static_cast<int>(ty + j)) + tx;
    if (op == RasterOp::copy)
      std::memmove(dst, src, static_cast<size_t>(cw) * sizeof(QRgb));
    else
      for (long long i = 0; i < cw; ++i) dst[i] |= src[i];
  }
}

void Canvas::copy_to(Canvas& target, int x, int y, int source_x, int source_y, int w, int h, RasterOp op) const {
  if (&target != this) {
    target.blit(image_, x, y, source_x, source_y, w, h, op);
    return;
  }
  // Within one canvas the source may overlap the target: copy it out first.
  const QRect part = QRect(source_x, source_y, std::max(w, 0), std::max(h, 0)) & image_.rect();
  if (part.isEmpty()) return;
  const QImage copy = image_.copy(part);
  target.blit(copy, x + (part.x() - source_x), y + (part.y() - source_y), 0, 0, part.width(), part.height(), op);
}

void Canvas::copy_to(Canvas& target) const {
  // A whole picture onto a canvas of its size is shared, not copied: either
  // canvas copies it for itself only when it next draws (and a clear() does
  // not even need that).
  if (&target != this && !image_.isNull() && target.image_.size() == image_.size()) {
    end_painter();  // an image being painted would be copied whole
    target.end_painter();
    target.image_ = image_;
    target.bits_ = nullptr;
    return;
  }
  copy_to(target, 0, 0, 0, 0, width(), height());
}

}  // namespace ohm
