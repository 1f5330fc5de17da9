// The element drawer: look-up, frame values, a plain component with its
// leads and attachment marks, and the dispatch by topology.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "base/number.h"
#include "base/text.h"
#include "circuit/nodes.h"
#include "diagram/drawer/layout_steps.h"
#include "diagram/drawer/layout_table.h"
#include "model/terminal_ids.h"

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

// Passes every call on and keeps the black one-pixel wires of one whole
// drawing. A line stops before its last point, so where two wires meet at a
// line's last point, or one pixel beyond it, the meeting pixel may belong to
// neither line: a bend drawn as two lines that both end in its corner, two
// wires running into one point from both sides, a wire whose end was floored
// one pixel short of the lead it runs to. Those pixels, and only those (a
// free end stays as the layout put it), are drawn once the drawing is done.
struct JoiningSurface : DiagramSurface {
  struct Wire {
    int x1, y1, x2, y2;
  };
  DiagramSurface& out;
  std::vector<Wire> wires;
  int pen_width = 0;
  int pen_colour = 0;

  explicit JoiningSurface(DiagramSurface& s) : out(s) {}
  void set_pen_width(int width) override { out.set_pen_width(pen_width = width); }
  void set_pen_colour(int colour) override { out.set_pen_colour(pen_colour = colour); }
  void set_text_colour(int colour) override { out.set_text_colour(colour); }
  void set_font_face(std::string_view face) override { out.set_font_face(face); }
  void set_font_size(int points) override { out.set_font_size(points); }
  void set_font_bold(bool bold) override { out.set_font_bold(bold); }
  void line(int x1, int y1, int x2, int y2) override {
    out.line(x1, y1, x2, y2);
    if (pen_width <= 1 && pen_colour == 0 && (x1 == x2) != (y1 == y2)) wires.push_back({x1, y1, x2, y2});
  }
  void ellipse(int left, int top, int right, int bottom) override { out.ellipse(left, top, right, bottom); }
  void text(int x, int y, std::string_view gbk) override { out.text(x, y, gbk); }
  void picture(int n, int x, int y) override { out.picture(n, x, y); }
  void join(int x, int y) override { out.join(x, y); }
  void element_begin(const ElementCall& c) override { out.element_begin(c); }
  void element_end(const ElementCall& c) override { out.element_end(c); }
  void component_drawn(std::string_view label, std::string_view side, int slider_lead_down, int cx,
                       int cy) override {
    out.component_drawn(label, side, slider_lead_down, cx, cy);
  }
  void mark_drawn(int number, int x, int y) override { out.mark_drawn(number, x, y); }

  // Wires by the row (horizontal) or column (vertical) they run on, and by
  // the point they leave out; filled once the drawing is done.
  std::unordered_map<int, std::vector<size_t>> on_row, on_column;
  std::unordered_map<long long, std::vector<size_t>> ending_at;
  static long long key(int x, int y) { return (static_cast<long long>(x) << 32) ^ static_cast<unsigned>(y); }

  void index_wires() {
    for (size_t i = 0; i < wires.size(); ++i) {
      const Wire& w = wires[i];
      (w.y1 == w.y2 ? on_row[w.y1] : on_column[w.x1]).push_back(i);
      ending_at[key(w.x2, w.y2)].push_back(i);
    }
  }

  // The pixels wire `skip` does not count: every other wire's first point up
  // to the one before its last.
  bool covered(int x, int y, size_t skip) const {
    auto runs_over = [&](const std::unordered_map<int, std::vector<size_t>>& index, int fixed, int along, bool row) {
      const auto it = index.find(fixed);
      if (it == index.end()) return false;
      for (size_t i : it->second) {
        if (i == skip) continue;
        const Wire& w = wires[i];
        const int from = row ? w.x1 : w.y1, to = row ? w.x2 : w.y2;
        if (from < to ? along >= from && along < to : along <= from && along > to) return true;
      }
      return false;
    };
    return runs_over(on_row, y, x, true) || runs_over(on_column, x, y, false);
  }

  bool side_touches(int x, int y, int dx, int dy, size_t self) const {
    return covered(x - dy, y + dx, self) || covered(x + dy, y - dx, self);
  }

  // The point each wire leaves out, when it is bare and another wire covers
  // one of its neighbours, or another wire leaves out the point beside it
  // (two ends truncated towards each other); the wire's last pixel must not
  // already touch another wire through an edge. A first point is drawn, so
  // it needs nothing; a wire that starts a pixel away from another, like the
  // open slider lead of a group, stays apart.
  void draw_joins() {
    index_wires();
    const size_t none = wires.size();
    std::vector<char> open(wires.size(), 0);
    for (size_t i = 0; i < wires.size(); ++i) {
      const Wire& w = wires[i];
      const int dx = (w.x2 > w.x1) - (w.x2 < w.x1), dy = (w.y2 > w.y1) - (w.y2 < w.y1);
      open[i] = !covered(w.x2, w.y2, none) && !side_touches(w.x2 - dx, w.y2 - dy, dx, dy, i);
    }
    auto left_out_at = [&](int x, int y, size_t self) {
      const auto it = ending_at.find(key(x, y));
      if (it == ending_at.end()) return false;
      for (size_t j : it->second)
        if (j != self && open[j]) return true;
      return false;
    };
    std::vector<std::pair<int, int>> joins;
    for (size_t i = 0; i < wires.size(); ++i) {
      if (!open[i]) continue;
      const Wire& w = wires[i];
      const int dx = (w.x2 > w.x1) - (w.x2 < w.x1), dy = (w.y2 > w.y1) - (w.y2 < w.y1);
      bool meets = covered(w.x2 + dx, w.y2 + dy, i) || side_touches(w.x2, w.y2, dx, dy, i);
      for (auto [nx, ny] : {std::pair{dx, dy}, {-dy, dx}, {dy, -dx}})
        meets = meets || left_out_at(w.x2 + nx, w.y2 + ny, i);
      if (meets) joins.push_back({w.x2, w.y2});
    }
    std::sort(joins.begin(), joins.end());
    joins.erase(std::unique(joins.begin(), joins.end()), joins.end());
    for (const auto& [x, y] : joins) out.join(x, y);
  }
};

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
  if (depth == 0) {
    // The whole drawing goes through one joining surface, so that the
    // meeting pixels of wires drawn by different members are found too.
    JoiningSurface joining(surface);
    ++depth;
    draw_diagram_element(joining, context, attachments, label, x, y, W, H, attachment_mark_layout,
                         slider_lead_down, side);
    --depth;
    joining.draw_joins();
    return;
  }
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
