// The pseudo-source, series, parallel and bundle layouts: each loops over its
// members, so each stays code written in the shared steps. The bridge and
// the self loop are rows of basic_layouts.table.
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

void layout_series(LayoutCall& c) {
  const int n = c.members.size();
  double P = 0;
  if (is_up(c)) {
    for (int k = 1; k <= n; ++k) {
      const double Wk = member_width(c, k);
      place_member(c, c.members[k], c.x + P, c.y, Wk, c.H);
      P += Wk;
    }
  } else if (is_down(c)) {
    for (int k = n; k >= 1; --k) {
      const double Wk = member_width(c, k);
      place_member(c, opposite_terminal(c.members[k]), c.x + P, c.y, Wk, c.H);
      P += Wk;
    }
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
