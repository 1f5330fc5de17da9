// The element drawer: look-up, frame values, a plain component with its
// leads and attachment marks, and the dispatch by topology.
#include <algorithm>
#include <optional>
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

// Each name's first place in a list, as a walk from the front finds it.
template <class Record>
void index_first(const List<Record>* list, std::unordered_map<std::string_view, int>& at) {
  if (!list) return;
  at.reserve(list->items.size());
  for (int i = 1; i <= list->size(); ++i) at.emplace((*list)[i].name, i);
}

template <class Record>
const Record* first_named(const List<Record>* list, const std::unordered_map<std::string_view, int>& at,
                          std::string_view name) {
  const auto it = at.find(name);
  return it == at.end() ? nullptr : &(*list)[it->second];
}

}  // namespace

DrawerLookup::DrawerLookup(const DrawerContext& context, const List<NodeRecord>* attachments)
    : components_(context.components),
      pseudo_components_(context.pseudo_components),
      three_terminal_usage_(context.three_terminal_usage),
      attachments_(attachments) {
  index_first(components_, component_at_);
  index_first(pseudo_components_, pseudo_at_);
  index_first(three_terminal_usage_, usage_at_);
  if (!attachments_) return;
  for (int k = 1; k <= attachments_->size(); ++k) {
    const List<std::string>& labels = (*attachments_)[k].terminals;
    for (int i = 1; i <= labels.size(); ++i)
      if (labels[i].size() >= 2) marks_[labels[i].substr(0, labels[i].size() - 2)].push_back({k, i});
  }
}

bool DrawerLookup::fits(const DrawerContext& context) const {
  return components_ == context.components && pseudo_components_ == context.pseudo_components &&
         three_terminal_usage_ == context.three_terminal_usage;
}

bool DrawerLookup::fits(const DrawerContext& context, const List<NodeRecord>& attachments) const {
  return fits(context) && attachments_ == &attachments;
}

const ComponentRecord* DrawerLookup::component(std::string_view name) const {
  return first_named(components_, component_at_, name);
}

const PseudoComponentRecord* DrawerLookup::pseudo_component(std::string_view name) const {
  return first_named(pseudo_components_, pseudo_at_, name);
}

const ThreeTerminalUsageRecord* DrawerLookup::usage(std::string_view name) const {
  return first_named(three_terminal_usage_, usage_at_, name);
}

const std::vector<std::pair<int, int>>* DrawerLookup::marks(std::string_view name) const {
  const auto it = marks_.find(std::string(name));
  return it == marks_.end() ? nullptr : &it->second;
}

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
  const DrawerLookup& lookup = *call.context.lookup;
  const ThreeTerminalUsageRecord* usage = lookup.usage(name);
  const bool slider = usage && usage->usage == 0;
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
  // Only a label of this element and a mark can be drawn here; each entry
  // marks once, at its first label that draws, and is then emptied.
  const auto* marks = lookup.marks(name);
  if (!marks) return;
  int marked = 0;
  for (const auto& [k, i] : *marks) {
    List<std::string>& labels = call.attachments[k].terminals;
    if (k == marked || i > labels.size()) continue;
    if (draw_mark(s, k, labels[i], name, call.orientation, slider, cx, cy, call)) {
      labels.clear();
      marked = k;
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

  // The pixels a wire counts as its own: its first point up to the one
  // before its last.
  static bool runs_over(const Wire& w, int x, int y) {
    const bool row = w.y1 == w.y2;
    if (row ? y != w.y1 : x != w.x1) return false;
    const int along = row ? x : y, from = row ? w.x1 : w.y1, to = row ? w.x2 : w.y2;
    return from < to ? along >= from && along < to : along <= from && along > to;
  }

  // The stretches the wires of one row (horizontal) or column (vertical)
  // count as theirs, their first and last pixels sorted apart: the wires
  // over a pixel are those starting at or before it less those ending
  // before it. A long series row holds thousands of wires, so a pixel is
  // never checked against each of them.
  struct Spans {
    std::vector<int> first, last;
  };
  std::unordered_map<int, Spans> on_row, on_column;
  // The open wires by the point they leave out; filled once the drawing is done.
  std::unordered_map<long long, int> left_out;
  static long long key(int x, int y) { return (static_cast<long long>(x) << 32) ^ static_cast<unsigned>(y); }

  void index_wires() {
    for (const Wire& w : wires) {
      const bool row = w.y1 == w.y2;
      const int from = row ? w.x1 : w.y1, to = row ? w.x2 : w.y2;
      Spans& spans = row ? on_row[w.y1] : on_column[w.x1];
      spans.first.push_back(from < to ? from : to + 1);
      spans.last.push_back(from < to ? to - 1 : from);
    }
    for (auto* index : {&on_row, &on_column})
      for (auto& [fixed, spans] : *index) {
        std::sort(spans.first.begin(), spans.first.end());
        std::sort(spans.last.begin(), spans.last.end());
      }
  }

  static long long spans_over(const std::unordered_map<int, Spans>& index, int fixed, int along) {
    const auto it = index.find(fixed);
    if (it == index.end()) return 0;
    const Spans& s = it->second;
    return (std::upper_bound(s.first.begin(), s.first.end(), along) - s.first.begin()) -
           (std::lower_bound(s.last.begin(), s.last.end(), along) - s.last.begin());
  }

  // Whether a wire other than `skip` counts the pixel as its own.
  bool covered(int x, int y, size_t skip) const {
    long long over = spans_over(on_row, y, x) + spans_over(on_column, x, y);
    if (skip < wires.size() && runs_over(wires[skip], x, y)) --over;
    return over > 0;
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
      if (open[i]) ++left_out[key(w.x2, w.y2)];
    }
    auto left_out_at = [&](int x, int y, size_t self) {
      const auto it = left_out.find(key(x, y));
      if (it == left_out.end()) return false;
      const bool own = wires[self].x2 == x && wires[self].y2 == y;  // self is open
      return it->second > (own ? 1 : 0);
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
    // meeting pixels of wires drawn by different members are found too,
    // and reads its lists through one lookup.
    std::optional<DrawerLookup> own;
    DrawerContext indexed = context;
    if (!context.lookup || !context.lookup->fits(context, attachments))
      indexed.lookup = &own.emplace(context, &attachments);
    JoiningSurface joining(surface);
    ++depth;
    draw_diagram_element(joining, indexed, attachments, label, x, y, W, H, attachment_mark_layout,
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
  const PseudoComponentRecord* record = context.lookup->pseudo_component(name);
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
