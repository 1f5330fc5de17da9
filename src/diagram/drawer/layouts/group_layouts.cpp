// The three-terminal group "≡" and the groups with free terminals built from
// it ("\", "/", "∴", "∵"): a staircase of n members between a left bus, a
// right bus and a slider bus. One staircase routine draws all five; each
// layout gives its frame and its own wires around it.
#include "diagram/drawer/layout_steps.h"

namespace ohm {

namespace {

// Where the staircase stands: member k at (x0 + (k−1)·uW, y0 + (k−1)·uH).
struct Staircase {
  double x0 = 0;
  double y0 = 0;
  double slider_bus = 0;  // the row the members' slider leads run to
  double left_bus = 0;
  double right_bus = 0;
  bool lead_down = false;  // members drawn lead↓, their slider leads from the bottom
};

// The side each member is drawn with: `first` for a member ending in "○",
// `second` for one ending in "●"; a member ending in neither, and every member
// when the group has no side, keeps the side of the member before it.
std::string_view member_side(const LayoutCall& c, int k, std::string_view first, std::string_view second,
                             bool group_has_side, std::string_view before) {
  if (!group_has_side) return before;
  const std::string& m = c.members[k];
  if (m.size() >= 2 && m.compare(m.size() - 2, 2, "○") == 0) return first;
  if (m.size() >= 2 && m.compare(m.size() - 2, 2, "●") == 0) return second;
  return before;
}

void staircase(LayoutCall& c, const Staircase& s, std::string_view first, std::string_view second, bool with_sides) {
  const int n = c.members.size();
  const bool group_has_side = with_sides && (first == "左" || first == "右");
  std::string_view side;
  for (int k = 1; k <= n; ++k) {
    const int Xk = pixel(s.x0 + (k - 1) * c.uW);
    const int Yk = pixel(s.y0 + (k - 1) * c.uH);
    side = member_side(c, k, first, second, group_has_side, side);
    c.surface.set_pen_width(0);
    place_member(c, c.members[k], Xk, Yk, c.uW, c.uH, s.lead_down ? 1 : 0, side);
    if (s.lead_down)
      vline(c, Xk + c.uW2, Yk + c.uH, s.slider_bus);
    else
      vline(c, Xk + c.uW2, Yk, s.slider_bus);
    hline(c, Xk, s.left_bus, Yk + c.uH / 2);
    hline(c, Xk + c.uW, s.right_bus, Yk + c.uH / 2);
    if (1 < k && k < n)
      dots(c, {{Xk + c.uW2, s.slider_bus}, {s.left_bus, Yk + c.uH / 2}, {s.right_bus, Yk + c.uH / 2}});
  }
}

void leads(LayoutCall& c, bool right) {
  c.surface.set_pen_width(0);
  hline(c, c.x, c.x + c.uW4, c.y + c.H2);
  if (right) hline(c, c.x + c.W, c.x + c.W - c.uW4, c.y + c.H2);
}

// The top of "≡" with its slider lead up, shared by "\" and "∴".
void slider_top(LayoutCall& c) {
  const int n = c.members.size();
  vline(c, c.x + c.W2, c.y, c.y + c.uH4);
  hline(c, c.x + 3 * c.uW / 4, c.x + c.W - 3 * c.uW / 4, c.y + c.uH4);
  vline(c, c.x + c.uW4, c.y + 3 * c.uH / 4, c.y + n * c.uH - c.uH4);
  vline(c, c.x + c.W - c.uW4, c.y + 3 * c.uH / 4, c.y + n * c.uH - c.uH4);
}

Staircase up_staircase(const LayoutCall& c) {
  return {c.x + c.uW4, c.y + c.uH4, c.y + c.uH4, c.x + c.uW4, c.x + c.W - c.uW4, false};
}

void layout_three_terminal_group(LayoutCall& c) {
  leads(c, true);
  const std::string_view first = c.side;
  const std::string_view second = opposite_side(c.side);
  if (c.slider_lead_down == 0) {
    slider_top(c);
    staircase(c, up_staircase(c), first, second, true);
    dots(c, {{c.x + c.W2, c.y + c.uH4}, {c.x + c.uW4, c.y + c.H2}, {c.x + c.W - c.uW4, c.y + c.H2}});
  } else if (c.slider_lead_down == 1) {
    vline(c, c.x + c.W2, c.y + c.H, c.y + c.H - c.uH4);
    hline(c, c.x + 3 * c.uW / 4, c.x + c.W - 3 * c.uW / 4, c.y + c.H - c.uH4);
    vline(c, c.x + c.uW4, c.y + c.uH / 2, c.y + c.H - 3 * c.uH / 4);
    vline(c, c.x + c.W - c.uW4, c.y + c.uH / 2, c.y + c.H - 3 * c.uH / 4);
    staircase(c, {c.x + c.uW4, static_cast<double>(c.y), c.y + c.H - c.uH4, c.x + c.uW4, c.x + c.W - c.uW4, true},
              first, second, true);
    dots(c, {{c.x + c.W2, c.y + c.H - c.uH4}, {c.x + c.uW4, c.y + c.H2}, {c.x + c.W - c.uW4, c.y + c.H2}});
  }
}

std::string_view first_side(const LayoutCall& c) { return c.sides.size() >= 1 ? std::string_view(c.sides[1]) : ""; }

void layout_sliders_free(LayoutCall& c) {  // "\"
  leads(c, true);
  slider_top(c);
  const std::string_view s1 = first_side(c);
  if (is_up(c))
    staircase(c, up_staircase(c), s1, opposite_side(s1), true);
  else if (is_down(c))
    staircase(c, up_staircase(c), opposite_side(s1), s1, true);
  else
    staircase(c, up_staircase(c), {}, {}, false);
  dots(c, {{c.x + c.W2, c.y + c.uH4}, {c.x + c.uW4, c.y + c.H2}, {c.x + c.W - c.uW4, c.y + c.H2}});
}

// The ∧ drawing of "/" after its leads; "∵" draws it without the right lead.
void one_end_free_up(LayoutCall& c, bool right_dot) {
  const int n = c.members.size();
  const std::string_view s1 = first_side(c);
  vline(c, c.x + c.uW4, c.y + c.H2, c.y + c.uH8);
  hline(c, c.x + c.uW4, c.x + (n + 1) * c.uW / 2, c.y + c.uH8);
  vline(c, c.x + (n + 1) * c.uW / 2, c.y + c.uH8, c.y + 3 * c.uH / 8);
  hline(c, c.x + c.uW, c.x + c.W - 3 * c.uW / 4, c.y + 3 * c.uH / 8);
  vline(c, c.x + c.uW2, c.y + 7 * c.uH / 8, c.y + n * c.uH - c.uH8);
  vline(c, c.x + c.W - c.uW4, c.y + 7 * c.uH / 8, c.y + n * c.uH - c.uH8);
  staircase(c, {c.x + c.uW2, c.y + 3 * c.uH / 8, c.y + 3 * c.uH / 8, c.x + c.uW2, c.x + c.W - c.uW4, false}, s1,
            opposite_side(s1), true);
  if (right_dot)
    dots(c, {{c.x + (n + 1) * c.uW / 2, c.y + 3 * c.uH / 8}, {c.x + c.W - c.uW4, c.y + c.H2}});
  else
    dots(c, {{c.x + (n + 1) * c.uW / 2, c.y + 3 * c.uH / 8}});
}

void layout_one_end_free(LayoutCall& c) {  // "/"
  const int n = c.members.size();
  leads(c, true);
  if (is_up(c)) {
    one_end_free_up(c, true);
  } else if (is_down(c)) {
    const std::string_view s1 = first_side(c);
    vline(c, c.x + c.W - c.uW4, c.y + c.H2, c.y + c.uH8);
    hline(c, c.x + c.W - c.uW4, c.x + c.uW4 + n * c.uW / 2, c.y + c.uH8);
    vline(c, c.x + c.uW4 + n * c.uW / 2, c.y + c.uH8, c.y + 3 * c.uH / 8);
    hline(c, c.x + 3 * c.uW / 4, c.x + c.W - c.uW, c.y + 3 * c.uH / 8);
    vline(c, c.x + c.uW4, c.y + 7 * c.uH / 8, c.y + n * c.uH - c.uH8);
    vline(c, c.x + c.W - c.uW2, c.y + 7 * c.uH / 8, c.y + n * c.uH - c.uH8);
    staircase(c, {c.x + c.uW4, c.y + 3 * c.uH / 8, c.y + 3 * c.uH / 8, c.x + c.uW4, c.x + c.W - c.uW2, false},
              opposite_side(s1), s1, true);
    dots(c, {{c.x + c.uW4 + n * c.uW / 2, c.y + 3 * c.uH / 8}, {c.x + c.uW4, c.y + c.H2}});
  }
}

void layout_sliders_and_end_free(LayoutCall& c) {  // "∴"
  if (!is_up(c)) return;
  leads(c, false);
  slider_top(c);
  const std::string_view s1 = first_side(c);
  staircase(c, up_staircase(c), s1, opposite_side(s1), true);
  dots(c, {{c.x + c.W2, c.y + c.uH4}, {c.x + c.uW4, c.y + c.H2}});
}

void layout_both_ends_free(LayoutCall& c) {  // "∵"
  if (!is_up(c)) return;
  leads(c, false);
  one_end_free_up(c, false);
}

}  // namespace

void layout_group(LayoutCall& c) {
  if (c.members.size() < 1) return;
  if (c.topology == "≡")
    layout_three_terminal_group(c);
  else if (c.topology == "\\")
    layout_sliders_free(c);
  else if (c.topology == "/")
    layout_one_end_free(c);
  else if (c.topology == "∴")
    layout_sliders_and_end_free(c);
  else if (c.topology == "∵")
    layout_both_ends_free(c);
}

}  // namespace ohm
