/*
 * Lays a smooth curve through a hand-drawn wire's vertices and samples it. smooth_wire_points asks
 * bezier_control_points for each segment's two cubic Bezier control points, then evaluates each
 * segment at evenly spaced parameters. For two or more segments, the control points come from
 * solving solve_tridiagonal's system once for x and once for y. List indexes from 1, so
 * vertices[1] is the first vertex and vertices[size()] the last, while its items vector is indexed
 * from 0.
 */
#include "labview/wire_curve.h"

#include <cmath>

#include "base/number.h"

namespace ohm {

double point_distance(const PointRecord& a, const PointRecord& b) {
  const double dx = static_cast<double>(a.x) - b.x;
  const double dy = static_cast<double>(a.y) - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// Solves the system by forward elimination and back substitution. t[i] keeps 1 over the previous
// pivot, and each pivot is the diagonal entry less that value. Two rows {r0, r1}: x0 = r0/2, t1 =
// 0.5, pivot 3.5 - 0.5 = 3, x1 = (r1 - x0)/3, then x0 -= 0.5·x1. An empty rhs gives an empty
// solution.
void solve_tridiagonal(const std::vector<double>& rhs, std::vector<double>& solution) {
  const size_t m = rhs.size();
  std::vector<double> x(m);
  if (m > 0) {
    std::vector<double> t(m);
    double b = 2.0;
    x[0] = rhs[0] / b;
    for (size_t i = 1; i < m; ++i) {
      t[i] = 1 / b;
      b = (i < m - 1 ? 4.0 : 3.5) - t[i];
      x[i] = (rhs[i] - x[i - 1]) / b;
    }
    for (size_t i = 1; i < m; ++i) x[m - 1 - i] -= t[m - i] * x[m - i];
  }
  solution = std::move(x);
}

void bezier_control_points(const List<PointRecord>& vertices, List<PointRecord>& first, List<PointRecord>& second) {
  const int n = vertices.size() - 1;
  if (n < 1) return;
  // The vertices counted from 0, as the curve's formulas count them.
  const auto k = [&](int i) -> const PointRecord& { return vertices[i + 1]; };
  // One segment is a straight line: c1 lies a third of the way along it and c2 two thirds. From
  // (0,0) to (9,3): c1 = (3,1), c2 = (6,2).
  if (n == 1) {
    const PointRecord c1{to_int_saturating((2.0 * k(0).x + k(1).x) / 3), to_int_saturating((2.0 * k(0).y + k(1).y) / 3)};
    const PointRecord c2{to_int_saturating(2.0 * c1.x - k(0).x), to_int_saturating(2.0 * c1.y - k(0).y)};
    first.items.assign(1, c1);
    second.items.assign(1, c2);
    return;
  }
  const auto solve_axis = [&](int PointRecord::*axis) {
    std::vector<double> rhs(n);
    rhs[0] = k(0).*axis + 2.0 * (k(1).*axis);
    for (int i = 1; i <= n - 2; ++i) rhs[i] = 4.0 * (k(i).*axis) + 2.0 * (k(i + 1).*axis);
    rhs[n - 1] = (8.0 * (k(n - 1).*axis) + k(n).*axis) / 2;
    std::vector<double> solution;
    solve_tridiagonal(rhs, solution);
    return solution;
  };
  const std::vector<double> xs = solve_axis(&PointRecord::x);
  const std::vector<double> ys = solve_axis(&PointRecord::y);
  first.items.resize(n);
  second.items.resize(n);
  for (int i = 0; i < n; ++i) first.items[i] = {to_int_saturating(xs[i]), to_int_saturating(ys[i])};
  // The second points come from the exact first points of the next segment,
  // not from their truncated copies.
  for (int i = 0; i < n - 1; ++i)
    second.items[i] = {to_int_saturating(2.0 * k(i + 1).x - xs[i + 1]), to_int_saturating(2.0 * k(i + 1).y - ys[i + 1])};
  // The last segment's second point lies midway between the last vertex and that segment's first
  // point.
  second.items[n - 1] = {to_int_saturating((k(n).x + xs[n - 1]) / 2), to_int_saturating((k(n).y + ys[n - 1]) / 2)};
}

void smooth_wire_points(const List<PointRecord>& vertices, double step, List<PointRecord>& result) {
  if (step - 0.1 < -tolerance || vertices.empty()) return;
  List<PointRecord> c1;
  List<PointRecord> c2;
  bezier_control_points(vertices, c1, c2);
  const int n = vertices.size() - 1;
  List<PointRecord> out;
  for (int i = 1; i <= n; ++i) {
    const PointRecord& a = vertices[i];
    const PointRecord& b = vertices[i + 1];
    out.push_back(a);
    // With s = trunc(chord/step), j runs from 2 to s and gives s-1 inner points at t = (j-1)/s. A
    // chord of 23 at step 5 gives s = 4 and t = 0.25, 0.5, 0.75. A chord shorter than twice the
    // step gives none.
    const int s = to_int_saturating(point_distance(a, b) / step);
    for (int j = 2; j <= s; ++j) {
      const double t = static_cast<double>(j - 1) / s;
      const double u = 1 - t;
      const auto bezier = [&](int PointRecord::*axis) {
        return u * u * u * (a.*axis) + 3 * t * u * u * (c1[i].*axis) + 3 * u * t * t * (c2[i].*axis) +
               t * t * t * (b.*axis);
      };
      out.push_back({to_int_saturating(bezier(&PointRecord::x)), to_int_saturating(bezier(&PointRecord::y))});
    }
  }
  // Each segment pushes only its start vertex, so the final vertex is appended once here.
  out.push_back(vertices[n + 1]);
  result = std::move(out);
}

}  // namespace ohm
