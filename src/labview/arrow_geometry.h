// The geometry of an arrow: the head points of both styles and the outline of
// a wide shaft, as whole pixels. Every arrow of the lab, the schematic board
// and the arrow pages' previews is drawn from these.
#pragma once
#include <array>

#include "model/records.h"

namespace ohm {

// arcsin and arccos with their own stops at +-1, written with the short
// constants 1.57079632675 and 3.1415926535 that the arrow heads have always
// used (a hair below pi / 2 and pi).
double arc_sine(double s);
double arc_cosine(double c);

// Half the angle between the two sides of the head: 20 degrees for the
// filled head (style 0), 30 for the open one (style 1), held in single
// precision; 0 for any other style, which draws nothing.
double arrow_half_angle(int style);

struct ArrowHead {
  PointRecord start;  // the shaft's start (x0, y0)
  PointRecord tip;    // (x0 + dx, y0 + dy)
  PointRecord p1;     // the ends of the head's two sides
  PointRecord p2;
  PointRecord base;   // midpoint of p1 and p2, where a filled head's shaft ends
};

// The head of an arrow from (x0, y0) along (dx, dy). A zero vector has no
// direction; its head then lies across the diagonal through the tip.
ArrowHead arrow_head(int style, int head_length, int x0, int y0, int dx, int dy);

// A filled head's shaft shows only when the base of the head lies strictly
// between the start and the tip along x or along y, so an arrow no longer
// than its head shows the head alone.
bool filled_head_has_shaft(const ArrowHead& head);

// The four corners of a shaft of `shaft_width` (4 or more) from the start to
// the head's base, as a polygon outlined with a one-pixel pen. A head without
// width (a head length of 0 or less, or one too short to part its two ends)
// gives a shaft without width rather than a division by zero.
std::array<PointRecord, 4> wide_shaft_corners(const ArrowHead& head, int shaft_width);

}  // namespace ohm
