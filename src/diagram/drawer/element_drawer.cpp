// The element drawer: look-up, frame values, a plain component with its
// leads and attachment marks, and the dispatch by topology.
#include <algorithm>

#include "base/number.h"
#include "base/text.h"
#include "circuit/nodes.h"
#include "diagram/drawer/layout_steps.h"
#include "diagram/drawer/layout_table.h"
#include "labedit/terminal_ids.h"

namespace ohm {

std::string_view opposite_side(std::string_view side) {
  if (side == "左") return "右";
  if (side == "右") return "左";
  return {};
}

int pixel(double value) { return to_int_saturating(value); }

namespace {

// The integer part with its snap, for a component's centre and the marks.
int whole(double value) { return to_int_saturating(integer_part(value)); }

// One attachment mark at a component: 1 when it was drawn.
int draw_mark(DiagramSurface& s, int number, std::string_view label, std::string_view name,
              std::string_view orientation, bool slider, int cx, int cy, const LayoutCall& call) {
  const std::string text = int_text(number);
  auto grey_on = [&] {
    s.set_pen_colour(grey_mark_colour);
    s.set_text_colour(grey_mark_colour);
    s.set_pen_width(0);
  };
  auto grey_off = [&] {
    s.set_pen_colour(0);
    s.set_text_colour(0);
  };
  const double H = call.H;
  if (!slider) {
    for (std::string_view mark : {"∧", "∨"}) {
      if (label.size() != name.size() + 2 || label.substr(0, name.size()) != name || label.substr(name.size()) != mark)
        continue;
      const bool left = orientation == mark;
      const double xm = left ? cx - 3 * call.W8 : cx + 3 * call.W8;
      const double xe = left ? cx - call.W2 : cx + call.W2;
      if (call.attachment_mark_layout == 0) {
        grey_on();
        diagram_vline(s, whole(xm), cy, cy - 10);
        s.ellipse(whole(xm - 2), cy - 13, whole(xm + 3), cy - 8);
        s.text(whole(xm - 2), cy - 25, text);
        grey_off();
        s.mark_drawn(number, whole(xm), cy);
        return 1;
      }
      if (call.attachment_mark_layout == 1) {
        s.set_pen_colour(0);
        s.set_text_colour(0);
        s.set_pen_width(0);
        s.ellipse(whole(xe - 2), cy - 2, whole(xe + 3), cy + 3);
        s.text(whole(xe - 2), cy - 14, text);
        s.mark_drawn(number, whole(xe), cy);
        return 1;
      }
      return 0;
    }
    return 0;
  }
  for (std::string_view mark : {"◎", "○", "●"}) {
    if (label.size() != name.size() + 2 || label.substr(0, name.size()) != name || label.substr(name.size()) != mark)
      continue;
    if (mark == "◎") {
      if (call.slider_lead_down != 0 && call.slider_lead_down != 1) return 0;
      const double ys = call.slider_lead_down == 0 ? cy - H / 3 : cy + H / 3;
      grey_on();
      diagram_hline(s, cx, cx + 10, whole(ys));
      s.ellipse(cx + 8, whole(ys - 2), cx + 13, whole(ys + 3));
      s.text(cx + 15, whole(ys), text);
      grey_off();
      s.mark_drawn(number, cx, whole(ys));
      return 1;
    }
    const bool side_left = call.side == "左";
    const bool side_right = call.side == "右";
    if (!side_left && !side_right) return 0;
    const bool at_left = (mark == "○") == side_left;
    if (at_left) {
      const double xm = cx - 3 * call.W8;
      grey_on();
      diagram_vline(s, whole(xm), cy, cy + 10);
      s.ellipse(whole(xm - 2), cy + 13, whole(xm + 3), cy + 8);
      s.text(whole(xm + 4), cy + 2, text);
      grey_off();
      s.mark_drawn(number, whole(xm), cy);
    } else {
      const double xm = cx + 3 * call.W8;
      grey_on();
      diagram_vline(s, whole(xm), cy, cy - 10);
      s.ellipse(whole(xm - 2), cy - 13, whole(xm + 3), cy - 8);
      s.text(whole(xm + 4), cy - 16, text);
      grey_off();
      s.mark_drawn(number, whole(xm), cy);
    }
    return 1;
  }
  return 0;
}

void draw_plain_component(LayoutCall& call, std::string_view name) {
  DiagramSurface& s = call.surface;
  bool slider = false;
  if (call.context.three_terminal_usage) {
    for (const ThreeTerminalUsageRecord& u : *call.context.three_terminal_usage) {
      if (u.name == name) {
        slider = u.usage == 0;
        break;
      }
    }
  }
  const int cx = whole(call.x + call.W2);
  const int cy = whole(call.y + call.H2);
  s.set_pen_colour(0);
  s.set_pen_width(0);
  diagram_hline(s, call.x, cx - 15, cy);
  diagram_hline(s, cx + 15, pixel(call.x + call.W + 1), cy);
  if (slider) {
    if (call.slider_lead_down == 0)
      diagram_vline(s, cx, call.y, cy - 10);
    else
      diagram_vline(s, cx, pixel(call.y + call.H), cy + 10);
  }
  draw_component_symbol(s, call.context, call.label, cx, cy, call.slider_lead_down, call.side);
  s.component_drawn(call.label, call.side, call.slider_lead_down, cx, cy);
  for (int k = 1; k <= call.attachments.size(); ++k) {
    List<std::string>& labels = call.attachments[k].terminals;
    for (int i = 1; i <= labels.size(); ++i) {
      if (draw_mark(s, k, labels[i], name, call.orientation, slider, cx, cy, call)) {
        labels.clear();
        break;
      }
    }
  }
}

}  // namespace

void compute_frame(LayoutCall& c) {
  c.W2 = c.W / 2;
  c.W8 = c.W / 8;
  c.H2 = c.H / 2;
  c.uW = c.W / c.wU;
  c.uW4 = c.uW / 4;
  c.uW2 = c.uW / 2;
  c.uH = c.H / c.hU;
  c.uH16 = c.uH / 16;
  c.uH8 = c.uH / 8;
  c.uH4 = c.uH / 4;
}

void draw_diagram_element(DiagramSurface& surface, const DrawerContext& context, List<NodeRecord>& attachments,
                          std::string_view label, int x, int y, double W, double H, int attachment_mark_layout,
                          int slider_lead_down, std::string_view side) {
  // A pseudo-component nests only records built before it, so a drawing is
  // never deeper than the list is long; a list that names itself (damaged
  // data) stops there instead of recursing without end.
  static thread_local int depth = 0;
  const int limit = (context.pseudo_components ? context.pseudo_components->size() : 0) + 2;
  if (depth >= limit) return;
  struct Nesting {
    Nesting() { ++depth; }
    ~Nesting() { --depth; }
  } nesting;
  const ElementCall hook{label, x, y, W, H, attachment_mark_layout, slider_lead_down, side};
  surface.element_begin(hook);
  LayoutCall call{surface,
                  context,
                  attachments,
                  label,
                  terminal_suffix(label),
                  x,
                  y,
                  W,
                  H,
                  attachment_mark_layout,
                  slider_lead_down,
                  side,
                  {},
                  {},
                  {}};
  const std::string name = strip_terminal_suffix(label);
  const PseudoComponentRecord* record = nullptr;
  if (context.pseudo_components) {
    for (const PseudoComponentRecord& p : *context.pseudo_components) {
      if (p.name == name) {
        record = &p;
        break;
      }
    }
  }
  if (record) {
    call.topology = record->topology;
    call.members = record->members;
    call.sides = record->sides;
    call.wU = record->width;
    call.hU = record->height;
  }
  compute_frame(call);
  if (record)
    run_layout(call);
  else
    draw_plain_component(call, name);
  surface.element_end(hook);
}

}  // namespace ohm
