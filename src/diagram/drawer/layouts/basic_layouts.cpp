// The pseudo-source, series, parallel and bundle layouts: each loops over its
// members, so each stays code written in the shared steps. The bridge and
// the self loop are rows of basic_layouts.table.
#include <cmath>

#include "circuit/nodes.h"
#include "diagram/drawer/layout_steps.h"

namespace ohm {

void layout_pseudo_source(LayoutCall& c) {
  if (c.members.size() != 3) return;
  double P = 0;
  if (c.context.source_direction == 0) {
    for (int k = 1; k <= 3; ++k) {
      if (c.members[k].empty()) continue;
      place_member(c, c.members[k], c.x + P, c.y, c.uW, c.H);
      P += c.uW;
    }
  } else if (c.context.source_direction == 1) {
    for (int k = 3; k >= 1; --k) {
      if (c.members[k].empty()) continue;
      place_member(c, opposite_terminal(c.members[k]), c.x + P, c.y, c.uW, c.H);
      P += c.uW;
    }
  }
}

// Members are drawn from their truncated left edges. The last member
// also gets back the fraction its left edge lost, so that its right lead ends
// where the series ends in reals: on the bus the series is wired to, rather
// than a pixel short of it when that fraction and the lead's own truncation
// stack.
void layout_series(LayoutCall& c) {
  const int n = c.members.size();
  double P = 0;
  auto place = [&](const std::string& member, int k, bool last) {
    double Wk = member_width(c, k);
    if (last) {
      // The last member gets back what its truncated left edge lost, and
      // ends on the series' own right edge, not a rounding error short of
      // it, when the widths add up to the series.
      double right = c.x + P + Wk;
      if (std::abs(right - (c.x + c.W)) < 1e-6) right = c.x + c.W;
      Wk = right - pixel(c.x + P);
    }
    place_member(c, member, c.x + P, c.y, Wk, c.H);
    P += member_width(c, k);
  };
  if (is_up(c)) {
    for (int k = 1; k <= n; ++k) place(c.members[k], k, k == n);
  } else if (is_down(c)) {
    for (int k = n; k >= 1; --k) place(opposite_terminal(c.members[k]), k, k == 1);
  }
}

void layout_parallel(LayoutCall& c) {
  const int n = c.members.size();
  if (n < 1) return;
  double P = 0;
  for (int k = 1; k <= n; ++k) {
    const double Hk = member_height(c, k);
    if (is_up(c))
      place_member(c, c.members[k], c.x + c.uW4, c.y + P, c.W - c.uW2, Hk);
    else if (is_down(c))
      place_member(c, opposite_terminal(c.members[k]), c.x + c.uW4, c.y + P, c.W - c.uW2, Hk);
    P += Hk;
  }
  const double H1 = member_height(c, 1);
  const double Hn = member_height(c, n);
  c.surface.set_pen_width(0);
  hline(c, c.x, c.x + c.uW4, c.y + c.H2);
  hline(c, c.x + c.W - c.uW4, c.x + c.W + 1, c.y + c.H2);
  vline(c, c.x + c.uW4, c.y + H1 / 2, c.y + c.H - Hn / 2);
  vline(c, c.x + c.W - c.uW4, c.y + H1 / 2, c.y + c.H - Hn / 2);
  dots(c, {{c.x + c.uW4, c.y + c.H2}, {c.x + c.W - c.uW4, c.y + c.H2}});
}

void layout_bundle(LayoutCall& c) {
  const int n = c.members.size();
  if (n < 1) return;
  double P = 0;
  for (int k = 1; k <= n; ++k) {
    const double Hk = member_height(c, k);
    if (is_up(c)) place_member(c, c.members[k], c.x + c.uW4, c.y + P, c.W - c.uW4, Hk);
    P += Hk;
  }
  const double H1 = member_height(c, 1);
  const double Hn = member_height(c, n);
  c.surface.set_pen_width(0);
  hline(c, c.x, c.x + c.uW4, c.y + c.H2);
  vline(c, c.x + c.uW4, c.y + H1 / 2, c.y + c.H - Hn / 2);
  dots(c, {{c.x + c.uW4, c.y + c.H2}});
}

}  // namespace ohm
