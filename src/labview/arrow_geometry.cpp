#include "labview/arrow_geometry.h"

#include <cmath>
#include <limits>

#include "base/number.h"

namespace ohm {

namespace {

// Point arithmetic in doubles: a damaged record's coordinates near the int
// range saturate instead of wrapping.
PointRecord point_at(double x, double y) { return {to_int_saturating(x), to_int_saturating(y)}; }

// The fractional half of a shaft's half-width: hx rounded to one decimal in
// single precision, its integer part and whether the rest rounds up.
struct HalfWidth {
  int whole = 0;
  int extra = 0;  // 0 or 1
};

HalfWidth half_width(double k, double extent) {
  const float half = static_cast<float>(round_half_away(k * extent / 2, 1));
  const double whole = integer_part(half);
  return {to_int_saturating(whole), to_int_saturating(round_half_away(half - whole))};
}

}  // namespace

double arc_sine(double s) {
  if (std::fabs(s + 1) <= tolerance) return -1.57079632675;
  if (std::fabs(s - 1) <= tolerance) return 1.57079632675;
  return std::atan(s / std::sqrt(-s * s + 1));
}

double arc_cosine(double c) {
  if (std::fabs(c + 1) <= tolerance) return 3.1415926535;
  if (std::fabs(c - 1) <= tolerance) return 0;
  return std::atan(-c / std::sqrt(-c * c + 1)) + 2 * std::atan(1.0);
}

double arrow_half_angle(int style) {
  switch (style) {
    case 0: return 0.349066f;
    case 1: return 0.523599f;
    default: return 0;
  }
}

ArrowHead arrow_head(int style, int head_length, int x0, int y0, int dx, int dy) {
  ArrowHead head;
  head.start = {x0, y0};
  const double tx = static_cast<double>(x0) + dx;
  const double ty = static_cast<double>(y0) + dy;
  head.tip = point_at(tx, ty);

  // Unit vector pointing from the tip back to the start.
  const double len = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
  double u = 0;
  double v = 0;
  if (!near_zero(len)) {
    u = -static_cast<double>(dx) / len;
    v = -static_cast<double>(dy) / len;
  }
  const double w = arrow_half_angle(style);
  // The back direction turned by -w and +w; the branches keep the signs right
  // where arcsin and arccos alone would lose the quadrant.
  double s1, s2, c1, c2;
  if (u >= -tolerance) {
    s1 = std::sin(arc_sine(v) - w);
    s2 = std::sin(arc_sine(v) + w);
  } else {
    s1 = std::sin(arc_sine(v) + w);
    s2 = std::sin(arc_sine(v) - w);
  }
  if (v >= -tolerance) {
    c1 = std::cos(arc_cosine(u) - w);
    c2 = std::cos(arc_cosine(u) + w);
  } else {
    c1 = std::cos(arc_cosine(u) + w);
    c2 = std::cos(arc_cosine(u) - w);
  }
  const double length = head_length;
  head.p1 = point_at(round_half_away(length * c1) + head.tip.x, round_half_away(length * s1) + head.tip.y);
  head.p2 = point_at(round_half_away(length * c2) + head.tip.x, round_half_away(length * s2) + head.tip.y);
  head.base = point_at((static_cast<double>(head.p1.x) + head.p2.x) / 2, (static_cast<double>(head.p1.y) + head.p2.y) / 2);
  return head;
}

bool filled_head_has_shaft(const ArrowHead& h) {
  const auto strictly_between = [](int low_or_high, int m, int other) {
    return (other > m && m > low_or_high) || (other < m && m < low_or_high);
  };
  return strictly_between(h.start.x, h.base.x, h.tip.x) || strictly_between(h.start.y, h.base.y, h.tip.y);
}

std::array<PointRecord, 4> wide_shaft_corners(const ArrowHead& h, int shaft_width) {
  const double a = std::fabs(static_cast<double>(h.p1.x) - h.p2.x);
  const double b = std::fabs(static_cast<double>(h.p1.y) - h.p2.y);
  const double base = integer_part(std::sqrt(a * a + b * b));
  // A head whose two ends meet has no base to measure the shaft against.
  const double k = base > 0 ? shaft_width / base : 0.0;
  const HalfWidth hx = half_width(k, a);
  const HalfWidth hy = half_width(k, b);

  const double x0 = h.start.x, y0 = h.start.y, mx = h.base.x, my = h.base.y;
  const double rise = my - y0;
  const double run = mx - x0;
  // A vertical shaft counts by the sign of its rise (an infinite slope).
  const double r = run != 0 ? rise / run : (rise >= 0 ? std::numeric_limits<double>::infinity()
                                                      : -std::numeric_limits<double>::infinity());
  const double ix = hx.whole, fx = hx.extra, iy = hy.whole, fy = hy.extra;
  if (r >= -tolerance)
    return {point_at(x0 + ix, y0 - iy), point_at(x0 - ix - fx, y0 + iy + fy), point_at(mx - ix - fx, my + iy + fy),
            point_at(mx + ix, my - iy)};
  return {point_at(x0 + ix, y0 + iy), point_at(x0 - ix - fx, y0 - iy - fy), point_at(mx - ix - fx, my - iy - fy),
          point_at(mx + ix, my + iy)};
}

}  // namespace ohm
