// Lab wires are drawn by hand; once the editor has thinned the trail to a few
// vertices, a smooth curve is laid through them and sampled, and the samples
// are what the wire stores, saves and draws. The curve is the natural cubic
// spline through the vertices (continuous first and second derivatives at
// every inner vertex, no curvature at the ends), as a cubic Bezier between
// each two consecutive vertices.
#pragma once
#include <vector>

#include "model/records.h"

namespace ohm {

double point_distance(const PointRecord& a, const PointRecord& b);

// The system with 1 on both side diagonals and 2, 4, ..., 4, 3.5 on the main
// diagonal (2 and 3.5 for two rows), solved for the right-hand side; the
// solution is replaced by as many values as rhs holds.
void solve_tridiagonal(const std::vector<double>& rhs, std::vector<double>& solution);

// The two control points of every segment between neighbouring vertices,
// truncated toward zero. With fewer than two vertices both lists are left as
// they were.
void bezier_control_points(const List<PointRecord>& vertices, List<PointRecord>& first, List<PointRecord>& second);

// Replaces `result` by the samples of the curve through `vertices`: every
// vertex once, in order, and between two neighbours trunc(chord / step) - 1
// points of their segment at evenly spaced parameters. A step below 0.1 or
// no vertex leaves `result` as it was. The lab smooths with a step of 5.
void smooth_wire_points(const List<PointRecord>& vertices, double step, List<PointRecord>& result);

}  // namespace ohm
