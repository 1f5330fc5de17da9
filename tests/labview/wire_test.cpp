#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <vector>

#include "drawing_fixtures.h"
#include "labview/primitives.h"
#include "labview/wire_curve.h"

namespace ohm {
namespace {

using test::painted;
using test::Pixels;

List<PointRecord> points(std::initializer_list<PointRecord> list) {
  List<PointRecord> out;
  for (const PointRecord& p : list) out.push_back(p);
  return out;
}

TEST(WireCurve, TridiagonalSolutionSatisfiesTheSplineSystem) {
  // Rows: [2 1], [1 4 1] ..., [1 3.5]; the product must give back the rhs.
  for (const std::vector<double>& rhs :
       {std::vector<double>{3, 7}, std::vector<double>{1, -2, 5.5, 0, 9}, std::vector<double>{10, 20, 30}}) {
    std::vector<double> x{42, 42, 42, 42, 42, 42, 42};  // replaced, not appended to
    solve_tridiagonal(rhs, x);
    ASSERT_EQ(x.size(), rhs.size());
    const size_t m = rhs.size();
    for (size_t i = 0; i < m; ++i) {
      const double diagonal = i == 0 ? 2.0 : i == m - 1 ? 3.5 : 4.0;
      double row = diagonal * x[i];
      if (i > 0) row += x[i - 1];
      if (i + 1 < m) row += x[i + 1];
      EXPECT_NEAR(row, rhs[i], 1e-9) << "row " << i << " of " << m;
    }
  }
}

TEST(WireCurve, ControlPointsOfStraightAndBentWires) {
  List<PointRecord> c1, c2;
  bezier_control_points(points({{10, 10}, {30, 10}}), c1, c2);
  EXPECT_EQ(c1, points({{16, 10}}));
  EXPECT_EQ(c2, points({{22, 10}}));

  bezier_control_points(points({{0, 0}, {40, 40}, {80, 0}}), c1, c2);
  EXPECT_EQ(c1, points({{13, 20}, {53, 40}}));
  EXPECT_EQ(c2, points({{26, 40}, {66, 20}}));

  // Fewer than two vertices leave both lists as they were.
  bezier_control_points(points({{5, 5}}), c1, c2);
  EXPECT_EQ(c1.size(), 2);
  EXPECT_EQ(c2.size(), 2);
}

TEST(WireCurve, SamplesOfSmoothedWires) {
  struct Case {
    const char* what;
    List<PointRecord> vertices;
    List<PointRecord> samples;
  };
  const Case cases[] = {
      {"two vertices, chord 20", points({{10, 10}, {30, 10}}),
       points({{10, 10}, {14, 10}, {19, 10}, {24, 10}, {30, 10}})},
      {"negative coordinates truncate toward zero", points({{-10, -10}, {-30, -10}}),
       points({{-10, -10}, {-14, -10}, {-19, -10}, {-24, -10}, {-30, -10}})},
      {"one vertex", points({{7, 9}}), points({{7, 9}})},
      {"chord shorter than twice the step", points({{0, 0}, {9, 0}}), points({{0, 0}, {9, 0}})},
      {"three vertices", points({{0, 0}, {40, 40}, {80, 0}}),
       points({{0, 0},   {3, 5},   {7, 10},  {10, 15}, {14, 20}, {17, 25}, {21, 29}, {25, 33},
               {28, 35}, {32, 38}, {36, 39}, {40, 40}, {43, 39}, {47, 38}, {50, 35}, {54, 33},
               {57, 29}, {61, 25}, {65, 20}, {68, 15}, {72, 10}, {76, 5},  {80, 0}})},
  };
  for (const Case& k : cases) {
    List<PointRecord> result = points({{1, 1}});  // discarded
    smooth_wire_points(k.vertices, 5.0, result);
    EXPECT_EQ(result, k.samples) << k.what;
  }
}

TEST(WireCurve, TooSmallAStepOrNoVertexLeavesTheResultAlone) {
  const List<PointRecord> before = points({{1, 2}, {3, 4}});
  const List<PointRecord> line = points({{0, 0}, {2, 0}});
  for (double step : {0.05, 0.0, -5.0}) {
    List<PointRecord> result = before;
    smooth_wire_points(line, step, result);
    EXPECT_EQ(result, before) << step;
  }
  List<PointRecord> result = before;
  smooth_wire_points({}, 5.0, result);
  EXPECT_EQ(result, before);

  // Within the tolerance below 0.1 the step is accepted: a chord of 2 gives
  // 19 inner samples.
  smooth_wire_points(line, 0.09999995, result);
  EXPECT_EQ(result.size(), 21);
  EXPECT_EQ(result[1], (PointRecord{0, 0}));
  EXPECT_EQ(result[21], (PointRecord{2, 0}));
}

TEST(WirePolyline, JoinsEachSampleToTheNextWithOnePixelLines) {
  Canvas c(40, 40);
  c.pen.colour = test::green;
  draw_wire_polyline(c, {}, 4, test::red);
  EXPECT_EQ(c.pen.width, 4);  // the pen is set even when nothing is drawn
  EXPECT_EQ(c.pen.colour, test::red);
  draw_wire_polyline(c, points({{5, 5}}), 4, test::red);
  EXPECT_TRUE(painted(c).empty());

  // Three points, two lines; a one-pixel line stops before its end point, so
  // the last sample itself stays blank.
  draw_wire_polyline(c, points({{5, 10}, {9, 10}, {9, 13}}), 1, test::red);
  const Pixels expected{{5, 10}, {6, 10}, {7, 10}, {8, 10}, {9, 10}, {9, 11}, {9, 12}};
  EXPECT_EQ(painted(c), expected);
  EXPECT_EQ(c.pixel(9, 10), test::red);
}

TEST(WirePolyline, RepeatedSamplesOfAWidePenLeaveRoundDots) {
  Canvas c(40, 40);
  draw_wire_polyline(c, points({{20, 20}, {20, 20}}), 5, test::blue);
  // A disc 5 pixels across: full in its middle row, narrower at its edges.
  EXPECT_EQ(test::row_text(c, 20, 16, 24), "..#####..");
  EXPECT_EQ(test::row_text(c, 18, 16, 24), "...###...");
  EXPECT_EQ(c.pixel(18, 18), test::white);
}

// Wires that a pen might paint differently if it took a short cut: a
// smoothed curve with its truncated, sometimes repeated samples, sharp turns
// back on itself, a wire leaving the canvas on every side, a lone point and
// a zero-length pair.
std::vector<List<PointRecord>> awkward_wires() {
  List<PointRecord> curve;
  smooth_wire_points(points({{10, 20}, {60, 110}, {120, 30}, {170, 95}}), 5.0, curve);
  List<PointRecord> steep;
  smooth_wire_points(points({{30, 5}, {34, 60}, {29, 118}}), 5.0, steep);
  return {curve,
          steep,
          points({{40, 40}, {80, 42}, {41, 44}, {81, 46}, {81, 46}, {60, 90}, {61, 90}}),
          points({{-10, 60}, {30, 70}, {20, -8}, {150, 10}, {195, 60}, {140, 130}, {100, 118}}),
          points({{90, 60}}),
          points({{100, 70}, {100, 70}})};
}

// However draw_wire_polyline paints a wire, the pixels must be those of one
// line per pair of samples as the canvas draws lines, at every wire width
// the options offer (and 0, the thinnest), over a picture it must not touch
// elsewhere; wires drawn one after the other keep their order.
TEST(WirePolyline, PaintsExactlyTheLinesBetweenItsSamples) {
  const std::vector<List<PointRecord>> wires = awkward_wires();
  const auto backdrop = [](Canvas& c) {
    for (int y = 0; y < c.height(); y += 3) c.fill_rect(0, y, c.width(), y + 1, 0x30A050);
  };
  for (int width : {0, 1, 2, 3, 4, 5, 6}) {
    Canvas drawn(190, 120), lines(190, 120);
    backdrop(drawn);
    backdrop(lines);
    for (size_t k = 0; k < wires.size(); ++k) {
      const int colour = 0x0000C0 + static_cast<int>(k) * 0x202000;
      draw_wire_polyline(drawn, wires[k], width, colour);
      lines.pen.width = width;
      lines.pen.colour = colour;
      for (int i = 2; i <= wires[k].size(); ++i)
        lines.line(wires[k][i - 1].x, wires[k][i - 1].y, wires[k][i].x, wires[k][i].y);
    }
    EXPECT_EQ(drawn.image(), lines.image()) << "width " << width;
  }
}

// The step by which a kept wire is moved instead of worked out again. Two
// documents opened one after the other may put the same wire's points at the
// two ends of int's range, where the step does not fit in an int: no step.
TEST(WireStroke, WholeShift) {
  constexpr int hi = INT_MAX, lo = INT_MIN;
  struct Case {
    const char* what;
    std::vector<PointRecord> before, now;
    PointRecord shift;
  } const cases[] = {
      {"panned", {{1, 2}, {3, 4}}, {{6, 0}, {8, 2}}, {5, -2}},
      {"unmoved", {{1, 2}, {3, 4}}, {{1, 2}, {3, 4}}, {0, 0}},
      {"reshaped", {{1, 2}, {3, 4}}, {{6, 0}, {9, 2}}, {0, 0}},
      {"another length", {{1, 2}}, {{6, 0}, {8, 2}}, {0, 0}},
      {"empty", {}, {}, {0, 0}},
      {"largest steps", {{0, 0}}, {{hi, lo}}, {hi, lo}},
      {"max to min", {{hi, 7}}, {{lo, 7}}, {0, 0}},
      {"min to max", {{7, lo}}, {{7, hi}}, {0, 0}},
      {"one past the largest", {{-1, 0}}, {{hi, 0}}, {0, 0}},
      // Wrapped round, the second step would equal the first.
      {"later point wraps to the same step", {{0, 0}, {hi, 0}}, {{1, 0}, {lo, 0}}, {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(whole_shift(c.before, c.now), c.shift) << c.what;
}

// A wire drawn through a kept stroke paints what a fresh drawing paints,
// redraw after redraw, whatever the points were the time before.
TEST(WireStroke, KeptPixelsEqualAFreshDrawing) {
  constexpr int hi = INT_MAX, lo = INT_MIN;
  const List<PointRecord> wires[] = {
      points({{hi, hi}, {hi, 50}}),            // off the canvas
      points({{lo, lo}, {lo, 50}}),            // at the other end of the range
      points({{20, 30}, {60, 35}, {80, 70}}),  //
      points({{25, 28}, {65, 33}, {85, 68}}),  // panned: moved, not worked out
      points({{lo, 28}, {65, 33}, {85, 68}}),  // one point thrown far off
      points({{25, 28}, {65, 33}, {85, 68}}),  // and back
  };
  WireStroke kept;
  for (size_t k = 0; k < std::size(wires); ++k) {
    Canvas drawn(120, 100), fresh(120, 100);
    draw_wire_polyline(drawn, wires[k], 5, test::red, kept);
    draw_wire_polyline(fresh, wires[k], 5, test::red);
    EXPECT_EQ(drawn.image(), fresh.image()) << "wire " << k;
  }
}

}  // namespace
}  // namespace ohm
