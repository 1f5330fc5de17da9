/*
 * Turns recorded drawing calls into a netlist and checks drawings for geometric faults.
 * black_lines keeps the black one-pixel lines, junction joins and frame lines as merged horizontal
 * and vertical strokes, and collects thick zero-length lines as dots. extract_netlist merges
 * touching strokes with Joins, skipping crossings that have no dot, then hangs each component's
 * terminal labels on the stroke under its lead ends and groups them by set. compare_with_nodes
 * matches that result pair by pair against a NodeList and counts how many times each element is
 * drawn. check_drawing rebuilds element nesting from the begin and end calls and reports
 * overlapping picture boxes, lines through other components' boxes, pixels outside ancestor
 * rectangles and dots on fewer than three arms.
 */
#include "netlist_check.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

#include "base/text.h"

namespace ohm::test {

namespace {

// A horizontal (row fixed) or vertical (column fixed) run of pixels.
struct Stroke {
  // from and to are both inclusive, and fixed is the shared row or column.
  bool horizontal = true;
  int fixed = 0;
  int from = 0;  // from <= to
  int to = 0;
  bool covers(int x, int y) const {
    return horizontal ? (y == fixed && x >= from && x <= to) : (x == fixed && y >= from && y <= to);
  }
};

// The pixels a one-pixel line covers: its first point up to, not including,
// its last. Only horizontal and vertical lines occur in a diagram.
bool line_stroke(int x1, int y1, int x2, int y2, Stroke& s) {
  // Zero-length and diagonal lines give no stroke. For example, 10,5 to 14,5 covers 10..13, and
  // 14,5 to 10,5 covers 11..14, so the end point is always dropped.
  if (x1 == x2 && y1 == y2) return false;
  if (y1 == y2) {
    s = {true, y1, std::min(x1, x2 > x1 ? x2 - 1 : x2 + 1), std::max(x1, x2 > x1 ? x2 - 1 : x2 + 1)};
    return true;
  }
  if (x1 == x2) {
    s = {false, x1, std::min(y1, y2 > y1 ? y2 - 1 : y2 + 1), std::max(y1, y2 > y1 ? y2 - 1 : y2 + 1)};
    return true;
  }
  return false;
}

// Sorting by orientation, fixed row or column, and start puts the runs of one line side by side. A
// run that starts at or right after the previous one's end extends it, so 10..13 and 14..20 on one
// row become 10..20, while 10..13 and 15..20 stay apart.
std::vector<Stroke> merge(std::vector<Stroke> lines) {
  std::sort(lines.begin(), lines.end(), [](const Stroke& a, const Stroke& b) {
    return std::tie(a.horizontal, a.fixed, a.from) < std::tie(b.horizontal, b.fixed, b.from);
  });
  std::vector<Stroke> out;
  for (const Stroke& s : lines) {
    if (!out.empty() && out.back().horizontal == s.horizontal && out.back().fixed == s.fixed &&
        s.from <= out.back().to + 1)
      out.back().to = std::max(out.back().to, s.to);
    else
      out.push_back(s);
  }
  return out;
}

struct Joins {
  // parent[i] == i marks a root. find compresses paths as it returns, and join hangs a's root
  // under b's.
  std::vector<int> parent;
  explicit Joins(int n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
  int find(int i) { return parent[i] == i ? i : parent[i] = find(parent[i]); }
  void join(int a, int b) { parent[find(a)] = find(b); }
};

bool touches(const Stroke& a, const Stroke& b) {
  // 8-neighbours or a shared pixel: the boxes grown by one pixel meet.
  auto box = [](const Stroke& s) {
    return s.horizontal ? std::array<int, 4>{s.from, s.fixed, s.to, s.fixed}
                        : std::array<int, 4>{s.fixed, s.from, s.fixed, s.to};
  };
  // A diagonal touch counts as well: a row-5 run 10..13 and a column-14 run 6..9 meet only at 13,5
  // and 14,6, and they still touch.
  const auto p = box(a), q = box(b);
  return p[0] <= q[2] + 1 && q[0] <= p[2] + 1 && p[1] <= q[3] + 1 && q[1] <= p[3] + 1;
}

struct Dot {
  int x, y;
};

std::vector<Stroke> black_lines(const std::vector<RecordedCall>& calls,
                                const std::vector<std::array<int, 4>>& frame_lines, std::vector<Dot>& dots) {
  std::vector<Stroke> lines;
  Stroke s;
  for (const RecordedCall& c : calls) {
    // A join call adds a one-pixel stroke at a, b, so a junction point counts as wire even when no
    // line passes through it.
    if (c.kind == RecordedCall::join) lines.push_back({true, c.b, c.a, c.a});
    // Only lines with pen colour 0 are wire, and among those a thick line matters only as a dot
    // when it has zero length.
    if (c.kind != RecordedCall::line || c.pen_colour != 0) continue;
    if (c.pen_width >= 2) {
      if (c.a == c.c && c.b == c.d) dots.push_back({c.a, c.b});
      continue;
    }
    if (line_stroke(c.a, c.b, c.c, c.d, s)) lines.push_back(s);
  }
  for (const auto& f : frame_lines)
    if (line_stroke(f[0], f[1], f[2], f[3], s)) lines.push_back(s);
  // Frame lines go through the same merge, so they join the recorded strokes they continue.
  return merge(lines);
}

// Answers the first covering stroke in merged order, so where a horizontal and a vertical share a
// pixel the one sorted first wins. -1 means there is no wire there.
int stroke_at(const std::vector<Stroke>& strokes, int x, int y) {
  for (size_t i = 0; i < strokes.size(); ++i)
    if (strokes[i].covers(x, y)) return static_cast<int>(i);
  return -1;
}

}  // namespace

DrawnNetlist extract_netlist(const std::vector<RecordedCall>& calls, const std::vector<FloatingPlace>& floating,
                             const std::vector<std::array<int, 4>>& frame_lines) {
  DrawnNetlist out;
  std::vector<Dot> dots;
  const std::vector<Stroke> strokes = black_lines(calls, frame_lines, dots);
  const int n = static_cast<int>(strokes.size());
  // Terminals get their own sets after the strokes', so an unconnected lead
  // end still names a node of its own.
  std::vector<std::pair<std::string, int>> terminals;  // label, stroke (or -1)
  Joins joins(n);
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      const Stroke& a = strokes[i];
      const Stroke& b = strokes[j];
      if (!touches(a, b)) continue;
      if (a.horizontal != b.horizontal) {
        const Stroke& h = a.horizontal ? a : b;
        const Stroke& v = a.horizontal ? b : a;
        // A crossing needs the vertical at least two pixels inside both ends of the horizontal,
        // and the horizontal two pixels inside both ends of the vertical. For example, a vertical
        // at column 50 over a horizontal 40..60 qualifies; corners and T joints fail the test and
        // are always joined.
        const bool crossing =
            v.fixed - h.from >= 2 && h.to - v.fixed >= 2 && h.fixed - v.from >= 2 && v.to - h.fixed >= 2;
        if (crossing) {
          bool dotted = false;
          // A crossing is joined only when a dot lies within two pixels of the meeting point in
          // both directions.
          for (const Dot& d : dots) dotted = dotted || (std::abs(d.x - v.fixed) <= 2 && std::abs(d.y - h.fixed) <= 2);
          if (!dotted) continue;
        }
      }
      joins.join(i, j);
    }

  // Terminals of the plain components.
  for (const RecordedCall& c : calls) {
    if (c.kind == RecordedCall::mark) {
      // c.c is the 1-based number of the floating circuit that the mark stands for.
      const int k = c.c;
      const int at = stroke_at(strokes, c.a, c.b);
      if (k < 1 || k > static_cast<int>(floating.size())) {
        out.problems.push_back("mark " + std::to_string(k) + " names no floating circuit");
        continue;
      }
      const FloatingPlace& f = floating[k - 1];
      // The circuit's left lead meets the small circle the frame draws at
      // its end, whose last column is x: a lead drawn from the right may stop
      // one pixel short of x and still touch it.
      const int row = static_cast<int>(f.y + f.height / 2);
      int lead = stroke_at(strokes, f.x, row);
      if (lead < 0) lead = stroke_at(strokes, f.x + 1, row);
      // The mark's own wire and the circuit's left lead become one node; if either is missing,
      // that is a problem rather than a join.
      if (at < 0 || lead < 0)
        out.problems.push_back("mark " + std::to_string(k) + " is on no wire");
      else
        joins.join(at, lead);
      continue;
    }
    if (c.kind != RecordedCall::component) continue;
    const std::string& label = c.text;
    // The last two bytes of a label are its orientation mark, and the rest is the component name.
    const std::string name = label.substr(0, label.size() - 2);
    const std::string mark = label.substr(label.size() - 2);
    out.drawn.push_back(name);
    std::string left, right, slider;
    if (mark == "∧")
      left = name + "∧", right = name + "∨";
    else if (mark == "∨")
      left = name + "∨", right = name + "∧";
    else {
      // The ○ and ● ends follow the drawn side. With no side, both stay empty and are skipped
      // below, so only the slider is kept.
      if (c.side == "左")
        left = name + "○", right = name + "●";
      else if (c.side == "右")
        left = name + "●", right = name + "○";
      else
        out.problems.push_back(gbk_to_utf8(name) + " has a slider lead but no side");
      slider = name + "◎";
    }
    // Lead ends are probed 16 pixels left and 15 pixels right of the component point on its row.
    // The slider is probed 11 pixels below or above the point, according to slider_lead_down.
    terminals.push_back({left, stroke_at(strokes, c.a - 16, c.b)});
    terminals.push_back({right, stroke_at(strokes, c.a + 15, c.b)});
    if (!slider.empty())
      terminals.push_back({slider, stroke_at(strokes, c.a, c.slider_lead_down == 1 ? c.b + 11 : c.b - 11)});
  }
  std::map<int, std::vector<std::string>> sets;
  // Each terminal on no stroke gets a fresh id counting up from n, past every Joins root, so it
  // forms a node of its own.
  int alone = n;
  for (const auto& [label, stroke] : terminals) {
    if (label.empty()) continue;
    sets[stroke >= 0 ? joins.find(stroke) : alone++].push_back(label);
  }
  // std::map keeps the nodes in id order: wire nodes by root index first, then the loose
  // terminals.
  for (auto& [id, labels] : sets) out.nodes.push_back(labels);
  return out;
}

std::vector<std::string> compare_with_nodes(const DrawnNetlist& drawn, const NodeList& nodes) {
  std::vector<std::string> problems = drawn.problems;
  std::map<std::string, int> in_drawing, in_nodes;
  for (size_t i = 0; i < drawn.nodes.size(); ++i)
    for (const std::string& t : drawn.nodes[i]) in_drawing[t] = static_cast<int>(i);
  // NodeList is indexed from 1 here.
  for (int i = 1; i <= nodes.size(); ++i)
    for (const std::string& t : nodes[i].terminals) in_nodes[t] = i;
  // For every pair of terminals that share a node in a, both must appear in b and share a node
  // there. Running the check both ways catches a merge on either side.
  auto pairs_agree = [&](const std::map<std::string, int>& a, const std::map<std::string, int>& b, const char* what) {
    for (auto i = a.begin(); i != a.end(); ++i)
      for (auto j = std::next(i); j != a.end(); ++j) {
        if (i->second != j->second) continue;
        auto bi = b.find(i->first), bj = b.find(j->first);
        if (bi == b.end() || bj == b.end() || bi->second != bj->second)
          problems.push_back(gbk_to_utf8(i->first) + " and " + gbk_to_utf8(j->first) + " share a node only in " + what);
      }
  };
  pairs_agree(in_drawing, in_nodes, "the drawing");
  pairs_agree(in_nodes, in_drawing, "the node list");
  std::map<std::string, int> count;
  for (const std::string& e : drawn.drawn) ++count[e];
  // Each terminal in the node list looks up its element, so an element drawn twice or not at all
  // is reported once for each of its terminals.
  for (const auto& [t, node] : in_nodes) {
    std::string element = t.substr(0, t.size() - 2);
    if (count[element] != 1)
      problems.push_back(gbk_to_utf8(element) + std::string(" drawn ") + std::to_string(count[element]) + " times");
  }
  return problems;
}

std::vector<std::string> check_drawing(const std::vector<RecordedCall>& calls,
                                       const std::vector<std::array<int, 4>>& frame_lines) {
  std::vector<std::string> problems;
  // The call each drawing belongs to (the innermost open one).
  std::vector<int> stack;
  // owner holds the innermost open element for each call, or -1 at top level. An element's own
  // begin call is owned by the element around it, not by itself.
  std::vector<int> owner(calls.size(), -1);
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].kind == RecordedCall::begin_element) {
      owner[i] = stack.empty() ? -1 : stack.back();
      stack.push_back(static_cast<int>(i));
    } else if (calls[i].kind == RecordedCall::end_element) {
      stack.pop_back();
    } else {
      owner[i] = stack.empty() ? -1 : stack.back();
    }
  }
  // The rectangle includes its right and bottom edges.
  auto inside = [&](int call, int x, int y) {
    const RecordedCall& r = calls[call];
    // A three-terminal drawing with its slider terminal down starts that
    // terminal's lead one pixel below its rectangle, on its centre line.
    if (r.slider_lead_down == 1 && x == r.a + static_cast<int>(r.width / 2) &&
        y == r.b + static_cast<int>(r.height) + 1)
      return true;
    return x >= r.a && x <= r.a + r.width && y >= r.b && y <= r.b + r.height;
  };
  auto ancestors = [&](int i) {
    std::vector<int> out;
    // Walks outward from the call's owner up to the top-level element.
    for (int c = owner[i]; c >= 0; c = owner[c]) out.push_back(c);
    return out;
  };
  // Boxes of the pictures (taken from the components, whether a picture was chosen or not).
  struct Box {
    int left, top, right, bottom, call;
  };
  std::vector<Box> boxes;
  // Each component's picture box is 34 by 24 pixels around its point, from a − 17 to a + 16 and
  // from b − 12 to b + 11, and remembers the element that drew it.
  for (size_t i = 0; i < calls.size(); ++i)
    if (calls[i].kind == RecordedCall::component)
      boxes.push_back({calls[i].a - 17, calls[i].b - 12, calls[i].a + 16, calls[i].b + 11, owner[i]});
  // Boxes are inclusive, so two boxes sharing one edge pixel already overlap; each overlapping
  // pair is reported once.
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j)
      if (boxes[i].left <= boxes[j].right && boxes[j].left <= boxes[i].right && boxes[i].top <= boxes[j].bottom &&
          boxes[j].top <= boxes[i].bottom)
        problems.push_back("picture boxes overlap at " + std::to_string(boxes[i].left) + "," +
                           std::to_string(boxes[i].top));
  for (size_t i = 0; i < calls.size(); ++i) {
    const RecordedCall& c = calls[i];
    std::vector<std::pair<int, int>> pixels;
    if (c.kind == RecordedCall::begin_element && owner[i] >= 0) {
      const RecordedCall& p = calls[owner[i]];
      // The 1e-6 tolerance lets fractional member sizes that reach exactly the parent's far edge
      // pass.
      if (c.a < p.a || c.b < p.b || c.a + c.width > p.a + p.width + 1e-6 || c.b + c.height > p.b + p.height + 1e-6)
        problems.push_back("member " + gbk_to_utf8(c.text) + " outside " + gbk_to_utf8(p.text));
      continue;
    }
    if (c.kind == RecordedCall::line) {
      Stroke s;
      // A thick line is checked by its first point only, and a thin line by every pixel of its
      // stroke.
      if (c.pen_width >= 2)
        pixels.push_back({c.a, c.b});
      else if (line_stroke(c.a, c.b, c.c, c.d, s))
        for (int k = s.from; k <= s.to; ++k)
          pixels.push_back(s.horizontal ? std::pair{k, s.fixed} : std::pair{s.fixed, k});
      for (const Box& b : boxes) {
        if (b.call == owner[i]) continue;  // the component's own leads and marks
        for (auto [x, y] : pixels)
          if (x >= b.left && x <= b.right && y >= b.top && y <= b.bottom) {
            problems.push_back("a line crosses a picture box at " + std::to_string(x) + std::string(",") +
                               std::to_string(y));
            break;
          }
      }
    } else if (c.kind == RecordedCall::picture) {
      // A picture is checked by its two opposite corners, 33 and 23 pixels apart.
      pixels = {{c.a, c.b}, {c.a + 33, c.b + 23}};
    } else {
      continue;
    }
    // Every enclosing element's rectangle must hold every pixel, and each ancestor that fails is
    // reported once.
    for (int a : ancestors(static_cast<int>(i)))
      for (auto [x, y] : pixels)
        if (!inside(a, x, y)) {
          problems.push_back("pixel " + std::to_string(x) + std::string(",") + std::to_string(y) +
                             " outside the rectangle of " + gbk_to_utf8(calls[a].text));
          break;
        }
  }
  // Dots where at least three wire arms meet.
  std::vector<Dot> dots;
  const std::vector<Stroke> strokes = black_lines(calls, frame_lines, dots);
  auto covered = [&](int x, int y) { return stroke_at(strokes, x, y) >= 0; };
  for (size_t i = 0; i < calls.size(); ++i) {
    const RecordedCall& d = calls[i];
    if (d.kind != RecordedCall::line || d.pen_width < 2 || d.a != d.c || d.b != d.d) continue;
    int arms = 0;
    // An arm counts only when wire covers both the first and the second pixel in that direction,
    // so a lead that stops one pixel short of the dot adds nothing. A T gives 3 arms and a
    // crossing 4.
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
      arms += covered(d.a + dx, d.b + dy) && covered(d.a + 2 * dx, d.b + 2 * dy);
    if (arms < 3)
      problems.push_back("a dot at " + std::to_string(d.a) + "," + std::to_string(d.b) + " on " + std::to_string(arms) +
                         " arms, drawn by " +
                         (owner[i] >= 0 ? gbk_to_utf8(calls[owner[i]].text) : std::string("the frame")));
  }
  return problems;
}

}  // namespace ohm::test
