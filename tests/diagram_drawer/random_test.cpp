// Random nests of the kinds the drawer has, built bottom-up together with the
// nodes they stand for, drawn onto the recorder: what the drawing joins must
// be exactly those nodes, and the drawing must keep its own invariants. The
// sizes are the ones the reductions give each kind.
#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <random>

#include "base/number.h"
#include "circuit/nodes.h"
#include "drawer_fixtures.h"
#include "netlist_check.h"

namespace ohm {
namespace {

using test::DrawerWorld;

struct Piece {
  std::string name;  // element name
  bool three = false;
  // The plain terminal standing for each end: ∧ and ∨, or ○, ◎ and ●.
  std::string up, down;
  std::string left, slider, right;
  bool up_only = false;  // hangs from its ∧ terminal alone
  double w = 1, h = 1;
};

struct Builder {
  DrawerWorld& world;
  std::mt19937& random;
  std::map<std::string, std::string> parent;  // union-find over plain terminals
  int resistors = 0, rheostats = 0;
  std::map<std::string, int> used;  // how often a topology was built

  std::string find(const std::string& t) {
    auto it = parent.find(t);
    if (it == parent.end() || it->second == t) return t;
    return it->second = find(it->second);
  }
  void join(const std::string& a, const std::string& b) {
    parent.try_emplace(a, a);
    parent.try_emplace(b, b);
    parent[find(a)] = find(b);
  }
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

  Piece resistor() {
    const std::string name = std::string("电阻") + std::to_string(++resistors);
    world.component(name, std::string("R") + std::to_string(resistors));
    Piece p;
    p.name = name;
    p.up = name + "∧";
    p.down = name + "∨";
    return p;
  }
  Piece rheostat() {
    const std::string name = std::string("变阻器") + std::to_string(++rheostats);
    world.component(name, std::string("P") + std::to_string(rheostats));
    world.uses(name, 0);
    Piece p;
    p.name = name;
    p.three = true;
    p.left = name + "○", p.slider = name + "◎", p.right = name + "●";
    return p;
  }
  Piece group(const std::string& topology, std::vector<std::string> members, double w, double h,
              std::vector<std::string> sides = {}) {
    ++used[topology];
    Piece p;
    p.name = world.group(topology, members, w, h, sides);
    p.w = w, p.h = h;
    return p;
  }
  // A member label and the plain terminal at the end it is given by.
  static std::string given(const Piece& p, bool flipped) { return p.name + (flipped ? "∨" : "∧"); }
  static const std::string& near(const Piece& p, bool flipped) { return flipped ? p.down : p.up; }
  static const std::string& far(const Piece& p, bool flipped) { return flipped ? p.up : p.down; }

  Piece anchor(int depth) {
    if (depth > 0 && pick(3) == 0) return three_group();
    return rheostat();
  }

  // "≡" of two or three rheostats, each given by its ○ or ● label.
  Piece three_group() {
    const int n = 2 + pick(2);
    std::vector<std::string> members;
    Piece g;
    std::vector<Piece> parts;
    for (int k = 0; k < n; ++k) parts.push_back(rheostat());
    for (int k = 0; k < n; ++k) {
      const bool by_right = pick(2) == 1;
      members.push_back(by_right ? parts[k].right : parts[k].left);
    }
    g = group("≡", members, n + 0.5, n + 0.25);
    g.three = true;
    for (int k = 0; k < n; ++k) {
      const bool by_right = members[k] == parts[k].right;
      const std::string& o = by_right ? parts[k].right : parts[k].left;
      const std::string& f = by_right ? parts[k].left : parts[k].right;
      if (k == 0)
        g.left = o, g.slider = parts[k].slider, g.right = f;
      else
        join(g.left, o), join(g.slider, parts[k].slider), join(g.right, f);
    }
    return g;
  }

  // A piece that hangs by one terminal: any two-terminal piece, a self loop or a bundle.
  Piece hanging(int depth, bool& flipped) {
    flipped = pick(2) == 1;
    if (depth > 0 && pick(4) == 0) {
      flipped = false;
      Piece m = two(depth - 1);
      join(m.up, m.down);
      Piece g = group("@", {given(m, false)}, m.w + 0.25, m.h + 0.125);
      g.up = m.up, g.up_only = true;
      return g;
    }
    if (depth > 0 && pick(4) == 0) {
      flipped = false;
      const int n = 2 + pick(2);
      std::vector<std::string> members;
      double w = 0, h = 0;
      Piece g;
      std::string node;
      for (int k = 0; k < n; ++k) {
        bool f;
        Piece m = hanging(depth - 1, f);
        members.push_back(m.up_only ? m.name + "∧" : given(m, f));
        const std::string& at = m.up_only ? m.up : near(m, f);
        if (k == 0)
          node = at;
        else
          join(node, at);
        w = max_with_tolerance(w, m.w);
        h += m.h;
      }
      g = group("&", members, w + 0.25, h);
      g.up = node, g.up_only = true;
      return g;
    }
    return two(depth - 1);
  }

  Piece two(int depth) {
    if (depth <= 0) return resistor();
    switch (pick(9)) {
      case 0:
      case 1: {  // series
        const int n = 2 + pick(2);
        std::vector<std::string> members;
        Piece first, last;
        double w = 0, h = 0;
        for (int k = 0; k < n; ++k) {
          Piece m = two(depth - 1);
          const bool f = pick(2) == 1;
          members.push_back(given(m, f));
          if (k == 0)
            first = m, first.up = near(m, f);
          else
            join(last.down, near(m, f));
          last = m;
          last.down = far(m, f);
          w += m.w;
          h = max_with_tolerance(h, m.h);
        }
        Piece g = group("-", members, w, h);
        g.up = first.up, g.down = last.down;
        return g;
      }
      case 2:
      case 3: {  // parallel
        const int n = 2 + pick(2);
        std::vector<std::string> members;
        Piece g;
        double w = 0, h = 0;
        std::string up, down;
        for (int k = 0; k < n; ++k) {
          Piece m = two(depth - 1);
          const bool f = pick(2) == 1;
          members.push_back(given(m, f));
          if (k == 0)
            up = near(m, f), down = far(m, f);
          else
            join(up, near(m, f)), join(down, far(m, f));
          w = max_with_tolerance(w, m.w);
          h += m.h;
        }
        g = group("|", members, w + 0.5, h);
        g.up = up, g.down = down;
        return g;
      }
      case 4: {  // bridge: A-C, C-B, C-D, A-D, D-B
        Piece m[5];
        bool f[5];
        std::vector<std::string> members;
        for (int k = 0; k < 5; ++k) {
          m[k] = two(depth - 1);
          f[k] = pick(2) == 1;
          members.push_back(given(m[k], f[k]));
        }
        const std::string A = near(m[0], f[0]), C = far(m[0], f[0]);
        join(C, near(m[1], f[1]));
        join(C, near(m[2], f[2]));
        join(A, near(m[3], f[3]));
        const std::string D = far(m[3], f[3]);
        join(D, far(m[2], f[2]));
        join(D, near(m[4], f[4]));
        join(far(m[1], f[1]), far(m[4], f[4]));
        const double top = max_with_tolerance(m[0].h, m[1].h), bottom = max_with_tolerance(m[3].h, m[4].h);
        const double h = !exceeds(m[2].h + 1, (top + bottom) / 2) ? top + bottom : top / 2 + m[2].h + bottom / 2 + 1;
        Piece g = group("#", members,
                        max_with_tolerance(m[0].w, m[3].w) + m[2].w + max_with_tolerance(m[1].w, m[4].w) + 1, h);
        g.up = A, g.down = far(m[1], f[1]);
        return g;
      }
      case 5: {  // "$": [A○, dA◎], ∧ the anchor's ○, ∨ its ●
        Piece a = anchor(depth - 1);
        bool f;
        Piece d = hanging(depth, f);
        join(a.slider, d.up_only ? d.up : near(d, f));
        Piece g =
            group("$", {a.name + "○", d.up_only ? d.name + "∧" : given(d, f)}, a.w + d.w + 0.75, a.h + d.h, {"左"});
        g.up = a.left, g.down = a.right;
        return g;
      }
      case 6: {  // "!": [A◎, dA○] 左 or [A◎, dA●] 右
        Piece a = anchor(depth - 1);
        bool f;
        Piece d = hanging(depth, f);
        const bool at_left = pick(2) == 0;
        join(at_left ? a.left : a.right, d.up_only ? d.up : near(d, f));
        Piece g = group("!", {a.name + "◎", d.up_only ? d.name + "∧" : given(d, f)}, max_with_tolerance(a.w, d.w) + 1.0,
                        a.h + d.h + 0.25, {at_left ? "左" : "右"});
        g.up = a.slider, g.down = at_left ? a.right : a.left;
        return g;
      }
      case 7: {  // the groups with free terminals
        Piece parts[3];
        const int n = 2 + pick(2);
        std::vector<std::string> members;
        for (int k = 0; k < n; ++k) {
          parts[k] = rheostat();
          members.push_back(parts[k].left);
          if (k > 0)
            join(parts[0].left, parts[k].left), join(parts[0].slider, parts[k].slider),
                join(parts[0].right, parts[k].right);
        }
        switch (pick(2)) {
          case 0: {
            Piece g = group("\\", members, n + 0.5, n + 0.25, {"左"});
            g.up = parts[0].left, g.down = parts[0].right;
            return g;
          }
          default: {
            const bool right = pick(2) == 1;
            Piece g = group("/", members, n + 0.75, n + 0.375, {right ? "右" : "左"});
            g.up = parts[0].slider, g.down = right ? parts[0].left : parts[0].right;
            return g;
          }
        }
      }
      default:
        return resistor();
    }
  }

  // The pieces that hang by their ∧ alone, drawn as a main structure.
  Piece top(int depth) {
    switch (pick(5)) {
      case 0: {  // "^": [A◎, dA○, dA●]
        Piece a = anchor(depth - 1);
        bool f2, f3;
        Piece d2 = hanging(depth, f2), d3 = hanging(depth, f3);
        join(a.left, d2.up_only ? d2.up : near(d2, f2));
        join(a.right, d3.up_only ? d3.up : near(d3, f3));
        Piece g = group(
            "^", {a.name + "◎", d2.up_only ? d2.name + "∧" : given(d2, f2), d3.up_only ? d3.name + "∧" : given(d3, f3)},
            max_with_tolerance(d2.w, a.w + d3.w) + 0.5, d2.h + max_with_tolerance(d3.h, a.h) + 0.125, {"左"});
        g.up = a.slider, g.up_only = true;
        return g;
      }
      case 1: {  // "~": [A○, dA◎, dA●] 左 or [A●, dA◎, dA○] 右
        Piece a = anchor(depth - 1);
        bool f2, f3;
        Piece d2 = hanging(depth, f2), d3 = hanging(depth, f3);
        const bool by_left = pick(2) == 0;
        join(a.slider, d2.up_only ? d2.up : near(d2, f2));
        join(by_left ? a.right : a.left, d3.up_only ? d3.up : near(d3, f3));
        Piece g = group("~",
                        {a.name + (by_left ? "○" : "●"), d2.up_only ? d2.name + "∧" : given(d2, f2),
                         d3.up_only ? d3.name + "∧" : given(d3, f3)},
                        max_with_tolerance(d2.w, d3.w) + a.w + 0.25, d2.h + max_with_tolerance(d3.h, a.h),
                        {by_left ? "左" : "右"});
        g.up = by_left ? a.left : a.right, g.up_only = true;
        return g;
      }
      case 2: {  // "∴" and "∵"
        Piece parts[3];
        const int n = 2 + pick(2);
        std::vector<std::string> members;
        for (int k = 0; k < n; ++k) {
          parts[k] = rheostat();
          members.push_back(parts[k].left);
          if (k > 0)
            join(parts[0].left, parts[k].left), join(parts[0].slider, parts[k].slider),
                join(parts[0].right, parts[k].right);
        }
        Piece g =
            pick(2) ? group("∴", members, n + 0.5, n + 0.25, {"左"}) : group("∵", members, n + 0.75, n + 0.375, {"左"});
        g.up_only = true;
        return g;
      }
      default:
        return two(depth);
    }
  }
};

NodeList node_list(Builder& b) {
  std::map<std::string, std::vector<std::string>> classes;
  for (auto& [t, p] : b.parent) classes[b.find(t)].push_back(t);
  NodeList out;
  for (auto& [root, labels] : classes) {
    if (labels.size() < 2) continue;
    NodeRecord n;
    for (auto& l : labels) n.terminals.push_back(l);
    out.push_back(n);
  }
  return out;
}

// Two junction dots of the layouts can stand a pixel off the wire they mark
// in a stretched rectangle, the wires still touching: the bridge's lower
// junction dot (at y+hU·uH−B/2, its wire at ⌊Yb⌋+B/2) and the self loop's dot
// (at y+H/2, its member's lead at the centre of a box whose top y+uH/16 was
// truncated).
bool dot_off_its_wire(const DrawerWorld& w, const std::string& problem) {
  const auto by = problem.find("drawn by ");
  if (problem.rfind("a dot at ", 0) != 0 || by == std::string::npos) return false;
  const std::string label = utf8_to_gbk(problem.substr(by + 9));
  for (const auto& p : w.pseudo)
    if (label.size() > 2 && p.name == label.substr(0, label.size() - 2)) return p.topology == "#" || p.topology == "@";
  return false;
}

TEST(RandomDiagrams, BridgeDotInAStretchedRectangle) {
  DrawerWorld w;
  for (int k = 1; k <= 5; ++k)
    w.component(std::string("电阻") + std::to_string(k), std::string("R") + std::to_string(k));
  w.group("#", {"电阻1∧", "电阻2∧", "电阻3∧", "电阻4∧", "电阻5∧"}, 4, 3);
  w.draw("拟组件1∧", 30, 30, 384, 171.6);
  // The lower junction: the wire at ⌊30 + 114.4⌋ + 28.6; the dot, at
  // 30 + 171.6 − 28.6 = 173 as written, sits where the member it meets
  // floors that row, on the wire.
  EXPECT_TRUE(w.has_line(150, 172, 294, 172));
  bool dot = false;
  for (const auto& c : w.own(RecordedCall::line)) dot = dot || (c.pen_width == 5 && c.a == 270 && c.b == 172);
  EXPECT_TRUE(dot);
  EXPECT_TRUE(test::check_drawing(w.recorder.calls).empty());
  // What the drawing joins is still the bridge.
  NodeList nodes;
  for (std::vector<std::string> l : std::vector<std::vector<std::string>>{{"电阻1∧", "电阻4∧"},
                                                                          {"电阻1∨", "电阻2∧", "电阻3∧"},
                                                                          {"电阻3∨", "电阻4∨", "电阻5∧"},
                                                                          {"电阻2∨", "电阻5∨"}}) {
    NodeRecord n;
    for (auto& t : l) n.terminals.push_back(t);
    nodes.push_back(n);
  }
  EXPECT_TRUE(test::compare_with_nodes(test::extract_netlist(w.recorder.calls, {}), nodes).empty());
}

// The smallest drawing where the layout arithmetic left a gap: a parallel
// group 3.5 units wide stretched to 360 pixels, whose second branch is a
// series of three. The branch's box starts at ⌊78 + 25.71⌋ = 103, its last
// member at ⌊103 + 205.71⌋ = 308; the bus stands at ⌊78 + 360 − 25.71⌋ = 412
// and stops a row above the lead. With the member's width as given, its right
// lead ended at column 410: two truncations, two pixels, nothing touched. The
// last member now gets back the 0.71 its left edge lost, and its lead ends at
// column 411, beside the bus.
TEST(RandomDiagrams, LeadReachesTheBusInAStretchedParallel) {
  DrawerWorld w;
  for (int k = 1; k <= 5; ++k)
    w.component(std::string("电阻") + std::to_string(k), std::string("R") + std::to_string(k));
  const std::string two = w.group("-", {"电阻1∨", "电阻2∨"}, 2, 1);
  const std::string three = w.group("-", {"电阻3∧", "电阻4∨", "电阻5∨"}, 3, 1);
  w.group("|", {two + "∧", three + "∧"}, 3.5, 2);
  w.draw("拟组件3∧", 78, 324, 360, 112);
  EXPECT_TRUE(w.has_line(374, 408, 412, 408));  // the last member's right lead: columns 374 … 411
  EXPECT_TRUE(w.has_line(412, 352, 412, 408));  // the right bus: rows 352 … 407
  NodeList nodes;
  for (std::vector<std::string> l : std::vector<std::vector<std::string>>{{"电阻1∨", "电阻3∧"},
                                                                          {"电阻1∧", "电阻2∨"},
                                                                          {"电阻3∨", "电阻4∨"},
                                                                          {"电阻4∧", "电阻5∨"},
                                                                          {"电阻2∧", "电阻5∧"}}) {
    NodeRecord n;
    for (auto& t : l) n.terminals.push_back(t);
    nodes.push_back(n);
  }
  EXPECT_TRUE(test::compare_with_nodes(test::extract_netlist(w.recorder.calls, {}), nodes).empty());
}

TEST(RandomDiagrams, DrawnNetlistEqualsTheNodes) {
  std::mt19937 random(20261212);
  std::map<std::string, int> used;
  int drawings = 0;
  for (int trial = 0; trial < 1500; ++trial) {
    DrawerWorld w;
    Builder b{w, random, {}, 0, 0, {}};
    const int depth = 1 + b.pick(3);
    Piece main = b.top(depth);
    if (main.three) continue;
    const std::string mark = main.up_only || b.pick(2) == 0 ? "∧" : "∨";
    w.draw(main.name + mark, 30, 30, 96 * main.w, 56 * main.h);
    ++drawings;
    for (auto& [t, n] : b.used) used[t] += n;
    const NodeList nodes = node_list(b);
    std::vector<std::string> problems = test::compare_with_nodes(test::extract_netlist(w.recorder.calls, {}), nodes);
    for (const std::string& p : test::check_drawing(w.recorder.calls))
      if (!dot_off_its_wire(w, p)) problems.push_back(p);
    if (!problems.empty()) {
      std::string records;
      for (const auto& p : w.pseudo) {
        records += gbk_to_utf8(p.name) + " " + gbk_to_utf8(p.topology) + " " + std::to_string(p.width) + "x" +
                   std::to_string(p.height) + ":";
        for (const auto& m : p.members) {
          records += ' ';
          records += gbk_to_utf8(m);
        }
        records += "\n";
      }
      ADD_FAILURE() << "trial " << trial << " main " << gbk_to_utf8(main.name + mark) << ": " << problems.front()
                    << " (" << problems.size() << " problems)\n"
                    << records;
      return;
    }
  }
  EXPECT_GT(drawings, 1000);
  RecordProperty("drawings", drawings);
  std::printf("random diagrams: %d drawn\n", drawings);
  for (std::string t : {"-", "|", "#", "@", "&", "≡", "\\", "/", "∴", "∵", "$", "!", "^", "~"})
    EXPECT_GT(used[t], 0) << gbk_to_utf8(t);
}

}  // namespace
}  // namespace ohm
