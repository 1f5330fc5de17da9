// The interpreter of the layout rows and the dispatch by topology.
#include <algorithm>
#include <cmath>

#include "base/number.h"
#include "base/text.h"
#include "circuit/nodes.h"
#include "diagram/drawer/layout_table.h"
#include "diagram/drawer/layouts/layout_table_files.h"
#include "diagram/max_of_five.h"

namespace ohm {

namespace {

struct Run {
  LayoutCall& call;
  const LayoutRow& row;
  std::vector<double> sizes;
  // The rectangles of the members the drawing places, so that a wire meeting
  // a member's lead uses the pixel the member floors it to.
  struct Placed {
    double X, Y, w, h;
  };
  std::vector<Placed> placed;

  void collect_members(const std::vector<LayoutStep>& list) {
    for (const LayoutStep& s : list) {
      if (s.kind == LayoutStep::place)
        placed.push_back({value(s.exprs[0]), value(s.exprs[1]), value(s.exprs[2]), value(s.exprs[3])});
      else if (s.kind == LayoutStep::condition)
        collect_members(holds(s) ? s.then_steps : s.else_steps);
      else if (s.kind == LayoutStep::group_call)
        collect_members(row.groups[s.value]);
    }
  }

  // Truncation to whole pixels, except on the frame's own left and top edges.
  // A reflected or mirrored member that sits flush against the far edge gets
  // its near edge as the frame's size less the offsets of the others, which
  // in reals is exactly x or y but in doubles can come out a hair short of
  // it; truncated, that would put the member, and every wire on its edge, one
  // pixel outside the frame. Only those hair-short values are moved.
  int frame_pixel(double v) const {
    for (const int edge : {call.x, call.y})
      if (v < edge && edge - v < tolerance) return edge;
    return pixel(v);
  }

  // A row (or column) where a member's lead runs: its centre row (slider
  // column) or its top and bottom edges (left and right ends), as the member
  // draws them: its own edge truncated first. The drawing's own frame values
  // stay as they are, since the drawing around meets them there.
  int snapped(double v, bool row_value) const {
    const double own[] = {row_value ? call.y + call.H / 2 : call.x + call.W / 2,
                          row_value ? static_cast<double>(call.y) : static_cast<double>(call.x),
                          row_value ? call.y + call.H : call.x + call.W};
    for (double o : own)
      if (std::abs(v - o) < 1e-7) return frame_pixel(v);
    for (const Placed& m : placed) {
      const double start = row_value ? m.Y : m.X, extent = row_value ? m.h : m.w;
      const int first = frame_pixel(start);
      if (std::abs(v - (start + extent / 2)) < 1e-7) return pixel(first + extent / 2);
      if (std::abs(v - (start + extent)) < 1e-7) return pixel(first + extent);
      if (std::abs(v - start) < 1e-7) return first;
    }
    return frame_pixel(v);
  }

  double member_units(int k, bool width) const {
    if (k < 1 || k > call.members.size()) return 0;
    static const List<PseudoComponentRecord> none;
    const auto& list = call.context.pseudo_components ? *call.context.pseudo_components : none;
    return width ? pseudo_width(call.members[k], list) : pseudo_height(call.members[k], list);
  }

  double atom(const LayoutAtom& a) const {
    switch (a.kind) {
      case LayoutAtom::x:
        return call.x;
      case LayoutAtom::y:
        return call.y;
      case LayoutAtom::W:
        return call.W;
      case LayoutAtom::H:
        return call.H;
      case LayoutAtom::uW:
        return call.uW;
      case LayoutAtom::uH:
        return call.uH;
      case LayoutAtom::wU:
        return call.wU;
      case LayoutAtom::hU:
        return call.hU;
      case LayoutAtom::n:
        return call.members.size();
      case LayoutAtom::member_width:
        return call.uW * member_units(a.arg, true);
      case LayoutAtom::member_height:
        return call.uH * member_units(a.arg, false);
      case LayoutAtom::member_width_units:
        return member_units(a.arg, true);
      case LayoutAtom::member_height_units:
        return member_units(a.arg, false);
      case LayoutAtom::named:
        return a.arg < static_cast<int>(sizes.size()) ? sizes[a.arg] : 0;
      case LayoutAtom::floor:
        return frame_pixel(value(a.arg));
      case LayoutAtom::group:
        return value(a.arg);
      case LayoutAtom::max: {
        const auto& args = row.arg_lists[a.arg];
        double v[5] = {0, 0, 0, 0, 0};
        for (size_t i = 0; i < args.size(); ++i) v[i] = value(args[i]);
        if (args.size() == 2) return max_with_tolerance(v[0], v[1]);
        return max_of_five(v[0], v[1], v[2], v[3], v[4]);
      }
    }
    return 0;
  }

  // The written sum, left to right.
  double value(int expr) const {
    double total = 0;
    for (const LayoutTerm& t : row.exprs[expr].terms) {
      double v = t.num;
      for (const LayoutAtom& a : t.factors) v *= atom(a);
      total += v / t.den;
    }
    return total;
  }

  void compute_sizes(const std::vector<std::pair<int, int>>& overrides) {
    sizes.assign(row.size_names.size(), 0);
    for (size_t i = 0; i < row.size_exprs.size(); ++i) {
      int expr = row.size_exprs[i];
      for (const auto& [index, replacement] : overrides)
        if (index == static_cast<int>(i)) expr = replacement;
      if (expr >= 0) sizes[i] = value(expr);
    }
  }

  std::string_view side_of(const LayoutSide& s) const {
    std::string_view side;
    if (s.kind == LayoutSide::of_sides)
      side = s.index <= call.sides.size() ? std::string_view(call.sides[s.index]) : "";
    else if (s.kind == LayoutSide::text)
      side = s.gbk;
    else if (s.kind == LayoutSide::given)
      side = call.side;
    return s.opposite ? opposite_side(side) : side;
  }

  void member(const LayoutStep& s) {
    if (s.member > call.members.size()) return;
    const std::string& m = call.members[s.member];
    const std::string label = s.flip ? opposite_terminal(m) : m;
    place_member(call, label, frame_pixel(value(s.exprs[0])), frame_pixel(value(s.exprs[1])), value(s.exprs[2]),
                 value(s.exprs[3]), s.lead, side_of(s.side));
  }

  bool holds(const LayoutStep& s) const {
    const double a = value(s.exprs[0]);
    const double b = value(s.exprs[1]);
    switch (s.compare) {
      case 0:
        return a - b > tolerance;
      case 1:
        return !(b - a > tolerance);
      case 2:
        return b - a > tolerance;
      default:
        return !(a - b > tolerance);
    }
  }

  void steps(const std::vector<LayoutStep>& list) {
    // Members placed by the derived mirror are drawn from the left; by the
    // derived reflection, from the top, those of one row in their order.
    std::vector<const LayoutStep*> order;
    for (const LayoutStep& s : list)
      if (s.kind == LayoutStep::place && (s.mirrored || s.reflected)) order.push_back(&s);
    if (order.size() > 1)
      std::stable_sort(order.begin(), order.end(), [&](const LayoutStep* a, const LayoutStep* b) {
        const int top_a = a->reflected ? frame_pixel(value(a->exprs[1])) : 0;
        const int top_b = b->reflected ? frame_pixel(value(b->exprs[1])) : 0;
        if (top_a != top_b) return top_a < top_b;
        const int left_a = a->mirrored ? frame_pixel(value(a->exprs[0])) : 0;
        const int left_b = b->mirrored ? frame_pixel(value(b->exprs[0])) : 0;
        return left_a < left_b;
      });
    size_t next_mirrored = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      const LayoutStep& s = list[i];
      DiagramSurface& out = call.surface;
      switch (s.kind) {
        case LayoutStep::pen_width:
          out.set_pen_width(s.value);  // 0, or 5 around a written-out run of dots
          break;
        case LayoutStep::hline:
          diagram_hline(out, snapped(value(s.exprs[0]), false), snapped(value(s.exprs[1]), false),
                        snapped(value(s.exprs[2]), true));
          break;
        case LayoutStep::vline:
          diagram_vline(out, snapped(value(s.exprs[0]), false), snapped(value(s.exprs[1]), true),
                        snapped(value(s.exprs[2]), true));
          break;
        case LayoutStep::dots: {
          // One run for the dots of one step, however it was split.
          const bool first = !s.in_run && (i == 0 || list[i - 1].kind != LayoutStep::dots ||
                                           list[i - 1].number != s.number || s.number == 0);
          const bool last = !s.in_run && (i + 1 == list.size() || list[i + 1].kind != LayoutStep::dots ||
                                          list[i + 1].number != s.number || s.number == 0);
          if (first) out.set_pen_width(5);
          for (size_t d = 0; d + 1 < s.exprs.size(); d += 2)
            diagram_dot(out, snapped(value(s.exprs[d]), false), snapped(value(s.exprs[d + 1]), true));
          if (last) out.set_pen_width(0);
          break;
        }
        case LayoutStep::place:
          if ((s.mirrored || s.reflected) && order.size() > 1)
            member(*order[next_mirrored++]);
          else
            member(s);
          break;
        case LayoutStep::condition:
          steps(holds(s) ? s.then_steps : s.else_steps);
          break;
        case LayoutStep::group_call:
          steps(row.groups[s.value]);
          break;
      }
    }
  }
};

}  // namespace

double layout_row_value(LayoutCall& call, const LayoutRow& row, int expr) {
  Run run{call, row, {}, {}};
  return run.value(expr);
}

void run_layout_row(LayoutCall& call, const LayoutRow& row) {
  Run run{call, row, {}, {}};
  run.compute_sizes({});
  run.collect_members(row.before);
  run.steps(row.before);
  if (call.members.size() != row.member_count || call.sides.size() < row.sides_needed) return;
  if (!row.variants.empty()) {
    // Only slider_lead_down 0 or 1 and the side "左" or "右" choose a drawing;
    // anything else draws nothing beyond the steps before the choice.
    const LayoutVariant* chosen = nullptr;
    const bool sided = call.side == "左" || call.side == "右";
    for (const LayoutVariant& v : row.variants)
      if (sided && v.slider_lead_down == call.slider_lead_down && (v.side.empty() || v.side == call.side)) {
        chosen = &v;
        break;
      }
    if (chosen) {
      run.collect_members(chosen->steps);
      run.steps(chosen->steps);
    }
  } else if (is_up(call) && row.has_up) {
    run.collect_members(row.up);
    run.steps(row.up);
  } else if (is_down(call) && row.has_down) {
    if (!row.down_sizes.empty()) run.compute_sizes(row.down_sizes);
    run.collect_members(row.down);
    run.steps(row.down);
    if (!row.down_sizes.empty()) run.compute_sizes({});
  }
  run.steps(row.after);
}

const std::vector<const LayoutTable*>& built_in_layout_tables() {
  static const std::vector<LayoutTable> tables = [] {
    std::vector<LayoutTable> out;
    for (const LayoutTableFile& f : layout_table_files()) out.push_back(read_layout_table(f.text, f.name));
    return out;
  }();
  static const std::vector<const LayoutTable*> pointers = [] {
    std::vector<const LayoutTable*> out;
    for (const LayoutTable& t : tables) out.push_back(&t);
    return out;
  }();
  return pointers;
}

const LayoutRow* find_layout_row(std::string_view topology) {
  for (const LayoutTable* t : built_in_layout_tables())
    for (const LayoutRow& r : t->rows)
      if (r.symbol == topology) return &r;
  return nullptr;
}

const std::vector<std::string>& topology_symbols() {
  static const std::vector<std::string> symbols = gbk_split(
      "* α ε γ ζ β ☆ △ ◇ ★ ▲ ◆ ≮ ∪ ∝ ≌ ≯ ∩ ∞ ∽ θ μ ν σ ι ξ τ η λ ρ κ π ο υ а б в г д е ё ж з и й к л м н о п р с т у ф "
      "х ц ч ш щ ъ ы ь э ю я ㄅ ㄉ ˇ ˋ ㄓ ˊ ˙ ㄚ ㄞ ㄢ ㄦ ㄆ ㄊ ㄍ ㄐ ㄔ ㄗ ㄧ ㄛ ㄣ ㄇ ㄋ ㄑ ㄕ ㄘ ㄨ ㄜ ㄠ ㄤ ㄈ ㄌ "
      "ㄏ ㄒ ㄖ ㄙ ㄩ ㄝ ㄡ ㄥ φ ψ ω └ ┌ ┕ ┍ ┖ ┎ ┗ ┏ ┘ ┐ ┙ ┑ ┛ ┓ ┤ ├ ┥ ┝ ┦ ┞ ┧ ┟ ┨ ┠ ┩ ┡ ┪ ┢ ┫ ┣ ┴ ┬ ┵ ┭ ┶ ┮ ┷ ┯ ┸ ┰ ┹ "
      "┱ ┺ ┲ ┻ ┳ ╄ ┼ ╅ ┽ ┾ ╆ ┿ ╁ ╉ ╀ ╂ 〓 ≡ \\ / ∴ ∵ $ ! ^ ~ - | # @ &",
      " ");
  return symbols;
}

void run_layout(LayoutCall& call) {
  // The layouts that loop over any number of members are code; every other
  // one is a row.
  const std::string& t = call.topology;
  if (t == "*") return layout_pseudo_source(call);
  if (t == "-") return layout_series(call);
  if (t == "|") return layout_parallel(call);
  if (t == "&") return layout_bundle(call);
  if (t == "≡" || t == "\\" || t == "/" || t == "∴" || t == "∵") return layout_group(call);
  if (const LayoutRow* row = find_layout_row(t)) run_layout_row(call, *row);
}

}  // namespace ohm
