// Labs of any size shaped to make one step of the diagram's reduction work
// hard: parts hanging from the source as a tree, parts across the source,
// an open pole, a ladder, chains of links that only one rule takes apart,
// bridges nested in bridges, knots of three-terminal parts, and labs
// composed of all of them at random; and the board's drawing of any lab.
// The huge-lab benchmark times them at tens of thousands of parts; the
// build digests hold small ones, so that the reduction's order on them
// stays as it was.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "circuit/nodes.h"
#include "model/records.h"
#include "circuit_fixtures.h"
#include "random_circuits.h"

namespace ohm::testing::huge {

// Terminals gathered at points, then each point wired as a classroom wires
// it: a chain or a star of its terminals, in a shuffled order, each wire
// either way round.
struct PointLab {
  CircuitDocument doc;
  std::vector<std::vector<std::string>> at;
  std::mt19937 random;
  std::map<std::string, int> serials;
  int rail_point = 0;  // see rail()

  explicit PointLab(unsigned seed = 1) : random(seed) { doc.components.push_back(source(6, 0.5)); }
  int below(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }
  int point() {
    at.emplace_back();
    return static_cast<int>(at.size()) - 1;
  }
  std::string add(const char* kind, const char* prefix) {
    const std::string name = prefix + std::to_string(++serials[prefix]);
    doc.components.push_back(part(kind, name, 10));
    return name;
  }
  // A random part of the mix with two of its posts, the first on x and the
  // second on y: either way round for two terminals, a random pair of the
  // three posts of a rheostat or a double-throw switch.
  void random_part(int x, int y) {
    static const char* const three_posts[] = {"左∧", "右∨", "左∨"};
    const int roll = below(6);
    if (roll >= 4) {
      const std::string name = roll == 4 ? add("变阻器", "变阻器") : add("双掷", "双掷开关");
      const int first = below(3), second = (first + 1 + below(2)) % 3;
      at[x].push_back(name + three_posts[first]);
      at[y].push_back(name + three_posts[second]);
      return;
    }
    static const char* const kinds[][2] = {{"电阻", "电阻"}, {"电阻", "电阻"}, {"电灯", "电灯"}, {"开关", "开关"}};
    const std::string name = add(kinds[roll][0], kinds[roll][1]);
    const bool up_first = below(2) == 0;
    at[x].push_back(name + (up_first ? "∧" : "∨"));
    at[y].push_back(name + (up_first ? "∨" : "∧"));
  }
  // A new two-terminal part of that kind from x ("∧") to y ("∨").
  std::string between(const char* kind, const char* prefix, int x, int y) {
    std::string name = add(kind, prefix);
    at[x].push_back(name + "∧");
    at[y].push_back(name + "∨");
    return name;
  }
  // The post in series with a resistor whose far end leads nowhere.
  void dead_end(const std::string& post) {
    const std::string dead = add("电阻", "电阻");
    const int inner = point(), nowhere = point();
    at[inner].push_back(post);
    at[inner].push_back(dead + "∧");
    at[nowhere].push_back(dead + "∨");
  }
  CircuitDocument wired() {
    std::vector<WireRecord> all;
    for (auto& terminals : at) {
      std::shuffle(terminals.begin(), terminals.end(), random);
      const bool star = below(2) == 0;
      for (size_t k = 1; k < terminals.size(); ++k) {
        const std::string& from = star ? terminals[0] : terminals[k - 1];
        all.push_back(below(2) ? wire(from, terminals[k]) : wire(terminals[k], from));
      }
    }
    std::shuffle(all.begin(), all.end(), random);
    for (auto& w : all) doc.wires.push_back(std::move(w));
    return std::move(doc);
  }
};

// Each part hangs from a random earlier end (a pole, or the free end of an
// earlier part) by one post and leaves its other post free.
inline CircuitDocument hanging_tree_lab(int elements) {
  PointLab lab;
  std::vector<int> ends{lab.point(), lab.point()};
  lab.at[ends[0]].push_back("电源1∧");
  lab.at[ends[1]].push_back("电源1∨");
  for (int k = 0; k < elements; ++k) {
    const int from = ends[lab.below(static_cast<int>(ends.size()))];
    const int free_end = lab.point();
    lab.random_part(from, free_end);
    ends.push_back(free_end);
  }
  return lab.wired();
}

// Every part straight across the source on two random posts.
inline CircuitDocument across_source_lab(int elements) {
  PointLab lab;
  const int up = lab.point(), down = lab.point();
  lab.at[up].push_back("电源1∧");
  lab.at[down].push_back("电源1∨");
  for (int k = 0; k < elements; ++k) lab.random_part(up, down);
  return lab.wired();
}

// The random lab of resistors between two to eight points (some of them
// loops on one point) with the source's "∧" pole wired to nothing.
inline CircuitDocument open_pole_lab(int elements) {
  Generator gen(static_cast<unsigned>(elements));
  const Graph g = gen.any_circuit(elements);
  PointLab lab;
  for (int k = 0; k < g.node_count; ++k) lab.point();
  lab.at[g.t].push_back("电源1∨");
  for (const auto& e : g.edges) {
    const std::string name = lab.add("电阻", "电阻");
    lab.at[e.up].push_back(name + "∧");
    lab.at[e.down].push_back(name + "∨");
  }
  return lab.wired();
}

// Shapes on which one rule of the reduction fires thousands of times: a
// chain of links from pole to pole, each link a small structure that only
// that rule takes apart. `link` adds one link between two chain points and
// answers how many parts it placed.
// The chain's last point joins the source's "∨" pole; with `ladder` it
// does not, but returns to the pole through one resistor and to the chain's
// first point through another, so that every point of the chain is a
// junction of four and the pole a rail the links may reach on their own.
template <class Link>
inline CircuitDocument chain_lab(int elements, Link link, bool ladder = false, unsigned seed = 1) {
  PointLab lab(seed);
  const int rail = lab.point();
  lab.at[rail].push_back("电源1∨");
  const int first = lab.point();
  lab.at[first].push_back("电源1∧");
  int from = first;
  for (int placed = 0; placed < elements;) {
    const int to = lab.point();
    placed += link(lab, from, to);
    from = to;
  }
  if (ladder) {
    const std::string down = lab.add("电阻", "电阻"), back = lab.add("电阻", "电阻");
    lab.at[from].push_back(down + "∧");
    lab.at[rail].push_back(down + "∨");
    lab.at[from].push_back(back + "∧");
    lab.at[first].push_back(back + "∨");
  } else {
    lab.at[from].insert(lab.at[from].end(), lab.at[rail].begin(), lab.at[rail].end());
    lab.at[rail].clear();
  }
  return lab.wired();
}

// The point the links reach for as their rail: the source's "∨" pole
// while a chain is laid.
inline int rail(const PointLab& lab) { return lab.rail_point; }

// The posts of a rheostat as the diagram marks them: "○", "◎", "●".
inline constexpr const char* left_post = "左∧";
inline constexpr const char* middle_post = "左∨";
inline constexpr const char* right_post = "右∨";

// Two rheostats joined at all three terminals (straight or crossed), their
// middles alone at a point of their own: a "≡" group each.
inline int group_link(PointLab& lab, int x, int y) {
  const std::string a = lab.add("变阻器", "变阻器"), b = lab.add("变阻器", "变阻器");
  const int middle = lab.point();
  const bool crossed = lab.below(2) == 0;
  lab.at[x].push_back(a + left_post);
  lab.at[y].push_back(a + right_post);
  lab.at[x].push_back(b + (crossed ? right_post : left_post));
  lab.at[y].push_back(b + (crossed ? left_post : right_post));
  lab.at[middle].push_back(a + middle_post);
  lab.at[middle].push_back(b + middle_post);
  return 2;
}

// A rheostat with a resistor from its left end across to its right end's
// point, its slider on the chain: the first single-anchor block.
inline int single_anchor_link(PointLab& lab, int x, int y) {
  const std::string a = lab.add("变阻器", "变阻器"), r = lab.add("电阻", "电阻");
  const int inner = lab.point();
  lab.at[x].push_back(a + middle_post);
  lab.at[inner].push_back(a + left_post);
  lab.at[inner].push_back(r + "∧");
  lab.at[y].push_back(r + "∨");
  lab.at[y].push_back(a + right_post);
  return 2;
}

// Two rheostats whose ends meet alone, end to end, their sliders on the
// chain: a paired rule.
inline int pair_link(PointLab& lab, int x, int y) {
  const std::string a = lab.add("变阻器", "变阻器"), b = lab.add("变阻器", "变阻器");
  const int left = lab.point(), right = lab.point();
  lab.at[x].push_back(a + middle_post);
  lab.at[y].push_back(b + middle_post);
  lab.at[left].push_back(a + left_post);
  lab.at[left].push_back(b + left_post);
  lab.at[right].push_back(a + right_post);
  lab.at[right].push_back(b + right_post);
  return 2;
}

// A resistor on the chain with a lamp whose two ends both sit on its far
// point: a self-loop each.
inline int self_loop_link(PointLab& lab, int x, int y) {
  lab.between("电阻", "电阻", x, y);
  lab.between("电灯", "电灯", y, y);
  return 2;
}

// A rheostat on the chain by its ends whose slider leads into a resistor
// that ends nowhere: a dead-end anchor.
inline int dead_end_link(PointLab& lab, int x, int y) {
  const std::string a = lab.add("变阻器", "变阻器");
  lab.at[x].push_back(a + left_post);
  lab.at[y].push_back(a + right_post);
  lab.dead_end(a + middle_post);
  return 2;
}

// A rheostat hanging from the chain by its slider, its left end into a
// resistor that ends nowhere, its right end alone with a second rheostat
// whose other two posts lead into such resistors: the first becomes a
// dead-end anchor "!", then the second one, which leaves the first a dead
// end to grow by.
inline int extension_link(PointLab& lab, int x, int y) {
  const std::string r = lab.add("电阻", "电阻"), a = lab.add("变阻器", "变阻器");
  const std::string b = lab.add("变阻器", "变阻器");
  const int between = lab.point();
  lab.at[x].push_back(r + "∧");
  lab.at[y].push_back(r + "∨");
  lab.at[x].push_back(a + middle_post);
  lab.at[between].push_back(a + right_post);
  lab.at[between].push_back(b + left_post);
  for (const std::string& post : {a + left_post, b + middle_post, b + right_post}) lab.dead_end(post);
  return 6;
}

// A rheostat with a resistor straight across its two ends on the chain,
// its slider through a resistor of its own to the source's "∨" pole: the
// anchor with an element, a rung of a ladder.
inline int anchor_element_link(PointLab& lab, int x, int y) {
  const std::string a = lab.add("变阻器", "变阻器"), across = lab.add("电阻", "电阻");
  const std::string rung = lab.add("电阻", "电阻");
  const int slider = lab.point();
  lab.at[x].push_back(a + left_post);
  lab.at[x].push_back(across + "∧");
  lab.at[y].push_back(a + right_post);
  lab.at[y].push_back(across + "∨");
  lab.at[slider].push_back(a + middle_post);
  lab.at[slider].push_back(rung + "∧");
  lab.at[rail(lab)].push_back(rung + "∨");
  return 3;
}

// A resistor along the chain and one from its far point down to the
// source's "∨" pole: a ladder, taken apart one rung a cycle from its far
// end, series then parallel.
inline int ladder_link(PointLab& lab, int x, int y) {
  lab.between("电阻", "电阻", x, y);
  lab.between("电阻", "电阻", y, rail(lab));
  return 2;
}

// A rheostat from each point of the chain to the next by its left end and
// slider, its right end on the source's "∨" pole, and a rung from the next
// point to the pole: each rheostat is taken as a single anchor only once
// everything beyond it is one element, so one anchor goes in each cycle.
inline int anchor_ladder_link(PointLab& lab, int x, int y) {
  const std::string a = lab.add("变阻器", "变阻器");
  lab.at[x].push_back(a + left_post);
  lab.at[y].push_back(a + middle_post);
  lab.at[rail(lab)].push_back(a + right_post);
  lab.between("电阻", "电阻", y, rail(lab));
  return 2;
}

// A Wheatstone bridge of five resistors and one more after it, so that
// each bridge's corners are junctions of three.
inline int bridge_link(PointLab& lab, int x, int y) {
  const int c = lab.point(), d = lab.point(), m = lab.point();
  const std::pair<int, int> arms[] = {{x, c}, {c, m}, {c, d}, {x, d}, {d, m}, {m, y}};
  for (const auto& [from, to] : arms) lab.between("电阻", "电阻", from, to);
  return 6;
}

// A chain whose links are drawn at random from all of the above, so that
// the rules meet each other's leftovers: small ones keep the reduction's
// order held by the build digests.
inline CircuitDocument mixed_chain_lab(unsigned seed, int elements) {
  static int (*const links[])(PointLab&, int, int) = {group_link,     single_anchor_link, pair_link,
                                                      self_loop_link, dead_end_link,      extension_link,
                                                      anchor_element_link, ladder_link, bridge_link};
  std::mt19937 pick(seed);
  const bool ladder = pick() % 2 == 0;
  return chain_lab(
      elements, [&](PointLab& lab, int x, int y) { return links[pick() % std::size(links)](lab, x, y); }, ladder,
      seed);
}

// A resistor across the source, and beside it a rheostat from the source's
// "∧" pole whose slider leads into a resistor that ends nowhere: a "$" from
// the first cycle. Its far end carries a ladder whose rail leads nowhere
// either, taken apart one rung a cycle; only once the ladder is one element
// is that a dead end the "$" grows by, so the growth rule has a record to
// weigh in every cycle of the ladder.
inline CircuitDocument extension_ladder_lab(int elements, unsigned seed = 1) {
  PointLab lab(seed);
  const int up = lab.point(), down = lab.point();
  lab.at[up].push_back("电源1∧");
  lab.at[down].push_back("电源1∨");
  lab.between("电阻", "电阻", up, down);
  const std::string a = lab.add("变阻器", "变阻器");
  const int far = lab.point(), free_rail = lab.point();
  lab.at[up].push_back(a + left_post);
  lab.at[far].push_back(a + right_post);
  lab.dead_end(a + middle_post);
  // A rung at the ladder's first point too, so that the rheostat's far end
  // is no series point before the ladder is one element.
  lab.between("电阻", "电阻", far, free_rail);
  int from = far;
  for (int placed = 4; placed < elements; placed += 2) {
    const int to = placed + 2 >= elements ? free_rail : lab.point();
    lab.between("电阻", "电阻", from, to);
    if (to != free_rail) lab.between("电阻", "电阻", to, free_rail);
    from = to;
  }
  if (from != free_rail) lab.between("电阻", "电阻", from, free_rail);
  return lab.wired();
}

// A bridge of five resistors between x and y whose middle arm leads
// through a resistor into a bridge of its own and out through another, and
// so on `levels` deep (the resistors make every corner a junction of three,
// as a bridge needs). A level is a bridge only once the level inside it has
// become one element and that element one with the two resistors, so each
// level needs a cycle of its own in which nothing but the bridge rule finds
// anything. Answers the parts placed: six a level, five for the innermost.
inline int nested_bridges(PointLab& lab, int x, int y, int levels) {
  int placed = 0;
  for (int level = 1;; ++level) {
    const int c = lab.point(), d = lab.point();
    for (const auto& [from, to] : {std::pair{x, c}, {x, d}, {c, y}, {d, y}}) lab.between("电阻", "电阻", from, to);
    if (level >= levels) {
      lab.between("电阻", "电阻", c, d);
      return placed + 5;
    }
    x = lab.point();
    y = lab.point();
    lab.between("电阻", "电阻", c, x);
    lab.between("电阻", "电阻", y, d);
    placed += 6;
  }
}

inline CircuitDocument nested_bridges_lab(int elements) {
  PointLab lab;
  const int up = lab.point(), down = lab.point();
  lab.at[up].push_back("电源1∧");
  lab.at[down].push_back("电源1∨");
  nested_bridges(lab, up, down, std::max(1, (elements + 1) / 6));
  return lab.wired();
}

// A few branches from pole to pole, each a long series of pairs of parts in
// parallel: nothing is hard to reduce, but its diagram is as large as the
// lab, and packed closer than a single chain's or a tree's, so the window
// still draws it at sizes where it turns those away as beyond its canvas.
inline CircuitDocument pairs_across_branches_lab(int elements, int branches = 8) {
  PointLab lab;
  const int up = lab.point(), down = lab.point();
  lab.at[up].push_back("电源1∧");
  lab.at[down].push_back("电源1∨");
  const int pairs = std::max(1, elements / (2 * branches));
  for (int b = 0; b < branches; ++b) {
    int from = up;
    for (int k = 0; k < pairs; ++k) {
      const int to = k + 1 == pairs ? down : lab.point();
      lab.between("电阻", "电阻", from, to);
      lab.between(k % 2 == 0 ? "电灯" : "电阻", k % 2 == 0 ? "电灯" : "电阻", from, to);
      from = to;
    }
  }
  return lab.wired();
}

// Rheostats and double-throw switches, every post on a random one of about
// an eighth as many points as parts, the poles among them: a knot no rule
// unties far, which the build refuses after the loop has tried it all.
inline CircuitDocument random_three_terminal_lab(int elements, unsigned seed = 1) {
  PointLab lab(seed);
  const int points = std::max(3, elements / 8);
  for (int k = 0; k < points; ++k) lab.point();
  lab.at[lab.below(points)].push_back("电源1∧");
  lab.at[lab.below(points)].push_back("电源1∨");
  for (int k = 0; k < elements; ++k) {
    const std::string name = lab.below(2) == 0 ? lab.add("变阻器", "变阻器") : lab.add("双掷", "双掷开关");
    for (const char* post : {left_post, middle_post, right_post}) lab.at[lab.below(points)].push_back(name + post);
  }
  return lab.wired();
}

// Hubs: many rheostats or double-throw switches with one, two or all three
// of their posts on shared points, and each post not shared spread out on
// its own: through a resistor of its own to the source's "∨" pole (the
// rail), into a resistor that ends nowhere, onto one of many small random
// points (and then, with `own_element`, a resistor across two posts of the
// part), or paired: two parts in turn, each post of the one that is not
// shared meeting the other's crosswise at a point of their own. With
// `across`, each part brings a resistor across two of the hubs as well.
// A rule that reads a whole shared point for every part it weighs pays the
// square of the lab here.
enum class HubSpread { rail, dead_end, scattered, paired };

struct HubShape {
  std::string name;
  const char* kind;  // "变阻器" or "双掷"
  int shared;        // bit 0 the left end, bit 1 the slider, bit 2 the right end
  HubSpread spread;
  bool across = false;
  bool own_element = false;
  // With all three posts shared the parts group into records that each
  // hold the one before: the output grows with the square of the parts.
  bool output_squares() const { return shared == 7; }
};

// The three-terminal parts of a hub shape, on the points `hubs` (taken in
// post order by the shared posts), until `parts` parts are placed; answers
// how many. Posts spread onto random points pick from `pool`.
inline int hub_parts(PointLab& lab, const HubShape& shape, const int (&hubs)[3], int rail,
                     const std::vector<int>& pool, int parts) {
  static const char* const posts[] = {left_post, middle_post, right_post};
  const bool rheostat = std::string_view(shape.kind) == "变阻器";
  int on[3] = {-1, -1, -1}, shared = 0;
  for (int post = 0; post < 3; ++post)
    if ((shape.shared >> post & 1) != 0) on[post] = hubs[shared++];
  const bool paired = shape.spread == HubSpread::paired && shared < 3;
  std::vector<int> open;  // the points the first part of a pair left for the second
  int placed = 0;
  for (int k = 0; placed < parts || (paired && k % 2 == 1); ++k) {
    const std::string name = rheostat ? lab.add("变阻器", "变阻器") : lab.add("双掷", "双掷开关");
    ++placed;
    int where[3] = {on[0], on[1], on[2]};
    for (int post = 0, spread = 0; post < 3; ++post) {
      const std::string id = name + posts[post];
      if (on[post] < 0) {
        switch (shape.spread) {
          case HubSpread::rail:
            where[post] = lab.point();
            lab.between("电阻", "电阻", where[post], rail);
            ++placed;
            break;
          case HubSpread::dead_end:
            lab.dead_end(id);
            ++placed;
            continue;
          case HubSpread::scattered:
            where[post] = pool[lab.below(static_cast<int>(pool.size()))];
            break;
          case HubSpread::paired:
            if (k % 2 == 0) {
              where[post] = lab.point();
              open.push_back(where[post]);
            } else {
              where[post] = open[open.size() - 1 - spread];
            }
            break;
        }
        ++spread;
      }
      lab.at[where[post]].push_back(id);
    }
    if (paired && k % 2 == 1) open.clear();
    if (shape.own_element) {
      const int from = lab.below(3), to = (from + 1 + lab.below(2)) % 3;
      if (where[from] >= 0 && where[to] >= 0) {
        lab.between("电阻", "电阻", where[from], where[to]);
        ++placed;
      }
    }
    if (shape.across) {
      // One hub: across it and the rail. Two or three: the pairs in turn.
      const int from = shared == 1 ? hubs[0] : hubs[k % shared];
      const int to = shared == 1 ? rail : hubs[(k + 1) % shared];
      lab.between("电阻", "电阻", from, to);
      ++placed;
    }
  }
  return placed;
}

// The shared posts go on the "∧" pole, the "∨" pole and a point of their
// own, in that order; the "∨" pole is the rail, and joins the small points
// when no post holds it. So the left end on "∧", the slider on "∨" and the
// right end through its own resistor to "∨" is the shape sharing the left
// end and the slider, spread to the rail.
inline CircuitDocument hub_lab(const HubShape& shape, int parts, unsigned seed = 1) {
  PointLab lab(seed);
  const int up = lab.point(), down = lab.point(), third = lab.point();
  lab.at[up].push_back("电源1∧");
  lab.at[down].push_back("电源1∨");
  const bool lone_hub = shape.shared == 1 || shape.shared == 2 || shape.shared == 4;
  std::vector<int> pool;
  if (shape.spread == HubSpread::scattered) {
    if (lone_hub) pool.push_back(down);
    for (int k = std::max(2, parts / 4); k > 0; --k) pool.push_back(lab.point());
  }
  // Parts that reach the "∨" pole by no post leave it bare: one resistor
  // across the source keeps the circuit closed.
  if (lone_hub && (shape.spread == HubSpread::dead_end || shape.spread == HubSpread::paired))
    lab.between("电阻", "电阻", up, down);
  hub_parts(lab, shape, {up, down, third}, down, pool, parts);
  return lab.wired();
}

// Every hub shape by its name: for each kind, each post alone, each two
// posts and all three shared; spread each way, and with resistors across
// the hubs.
inline const std::vector<HubShape>& hub_shapes() {
  static const std::vector<HubShape> shapes = [] {
    std::vector<HubShape> out;
    static const char* const post_names[] = {"Left", "Slider", "Right"};
    for (const auto& [kind, kind_name] : {std::pair{"变阻器", "Rheostat"}, std::pair{"双掷", "Switch"}})
      for (int shared : {1, 2, 4, 3, 5, 6, 7}) {
        std::string name = std::string("Hub") + kind_name;
        for (int post = 0; post < 3; ++post)
          if ((shared >> post & 1) != 0) name += post_names[post];
        if (shared == 7) {
          out.push_back({name, kind, shared, HubSpread::rail});
          out.push_back({name + "Across", kind, shared, HubSpread::rail, true});
          continue;
        }
        out.push_back({name + "Rail", kind, shared, HubSpread::rail});
        out.push_back({name + "RailAcross", kind, shared, HubSpread::rail, true});
        out.push_back({name + "DeadEnd", kind, shared, HubSpread::dead_end});
        out.push_back({name + "Scattered", kind, shared, HubSpread::scattered});
        out.push_back({name + "ScatteredElement", kind, shared, HubSpread::scattered, false, true});
        out.push_back({name + "Paired", kind, shared, HubSpread::paired});
      }
    return out;
  }();
  return shapes;
}

inline const HubShape* hub_shape(std::string_view name) {
  for (const HubShape& shape : hub_shapes())
    if (shape.name == name) return &shape;
  return nullptr;
}

// A hub of resistors from the source's "∧" pole with no three-terminal part
// at all, one resistor across the source closing the circuit. Each spoke
// leads into a point of its own: with `forks`, that point carries two
// resistors that lead nowhere (a bundle, after which the spoke itself is a
// branch of the hub's bundle); else a second resistor in series, into
// nowhere. The hub is then one node of thousands of labels whose branches
// turn loose one after another: a rule that read it again for every far
// end that changed would pay the square of the lab.
// The spokes of such a hub on `hub`, until `parts` parts are placed;
// answers how many.
inline int anchor_free_spokes(PointLab& lab, int hub, bool forks, int parts) {
  int placed = 0;
  while (placed < parts) {
    const int spoke = lab.point();
    lab.between("电阻", "电阻", hub, spoke);
    for (int k = forks ? 2 : 1; k > 0; --k, ++placed) lab.between("电阻", "电阻", spoke, lab.point());
    ++placed;
  }
  return placed;
}
inline CircuitDocument anchor_free_hub_lab(int parts, bool forks, unsigned seed = 1) {
  PointLab lab(seed);
  const int up = lab.point(), down = lab.point();
  lab.at[up].push_back("电源1∧");
  lab.at[down].push_back("电源1∨");
  lab.between("电阻", "电阻", up, down);
  anchor_free_spokes(lab, up, forks, parts - 1);
  return lab.wired();
}

// Three-terminal parts each on three points of a pool, no two triples of
// points alike, so that every point is crowded (its share of the parts grows
// with the lab, the pool with the cube root of it) while no part finds
// another on the same three points: `lone`. With `pairs` two parts share
// each triple, straight or crossed, and group; with `across`, a lone part
// also has a resistor across two of its posts, which the anchor with an
// element takes once nothing else fires. The output stays linear: a rule
// that walked a crowded point, or two, to weigh one part would pay the
// lab times its crowding.
enum class Triples { lone, pairs, across };
inline CircuitDocument crowded_triples_lab(int parts, Triples how, unsigned seed = 1) {
  PointLab lab(seed);
  const int up = lab.point(), down = lab.point();
  lab.at[up].push_back("电源1∧");
  lab.at[down].push_back("电源1∨");
  const int size = std::max(8, static_cast<int>(2.0 * std::cbrt(static_cast<double>(parts))));
  std::vector<int> pool{up, down};
  while (static_cast<int>(pool.size()) < size) pool.push_back(lab.point());
  std::set<std::array<int, 3>> used;
  static const char* const posts[] = {left_post, middle_post, right_post};
  for (int placed = 0, tries = 0; placed < parts && tries < 50 * parts; ++tries) {
    std::array<int, 3> on{};
    for (int& p : on) p = pool[lab.below(size)];
    std::array<int, 3> triple = on;
    std::sort(triple.begin(), triple.end());
    if (triple[0] == triple[1] || triple[1] == triple[2] || !used.insert(triple).second) continue;
    const bool rheostat = lab.below(2) == 0;
    for (int k = how == Triples::pairs ? 2 : 1; k > 0; --k, ++placed) {
      const std::string name = rheostat ? lab.add("变阻器", "变阻器") : lab.add("双掷", "双掷开关");
      // The second of a pair: its ends either way round.
      if (k == 1 && how == Triples::pairs && lab.below(2) == 0) std::swap(on[0], on[2]);
      for (int post = 0; post < 3; ++post) lab.at[on[post]].push_back(name + posts[post]);
    }
    if (how == Triples::across) {
      const int from = lab.below(3), to = (from + 1 + lab.below(2)) % 3;
      lab.between("电阻", "电阻", on[from], on[to]);
      ++placed;
    }
  }
  return lab.wired();
}

// More rheostats sharing all three posts, so that each group again holds
// the one before: the slider reached by its other id ("右∧", the fourth
// post); every second part turned end for end (crossed); and five such
// hubs as the arms of one bridge, each arm's ends on two of the bridge's
// four points and its sliders on a point of the arm's own.
inline const std::vector<std::string>& square_hub_shapes() {
  static const std::vector<std::string> names{"HubRheostatFourthPost", "HubRheostatCrossed", "HubBridgeArms"};
  return names;
}

inline CircuitDocument square_hub_lab(std::string_view shape, int parts) {
  PointLab lab;
  const int up = lab.point(), down = lab.point(), third = lab.point(), p = lab.point(), q = lab.point();
  lab.at[up].push_back("电源1∧");
  lab.at[down].push_back("电源1∨");
  const int arms[5][3] = {{up, p, lab.point()},
                          {up, q, lab.point()},
                          {p, down, lab.point()},
                          {q, down, lab.point()},
                          {p, q, lab.point()}};
  for (int k = 0; k < parts; ++k) {
    const std::string name = lab.add("变阻器", "变阻器");
    int ends[2] = {up, third}, slider = down;
    if (shape == "HubBridgeArms") ends[0] = arms[k % 5][0], ends[1] = arms[k % 5][1], slider = arms[k % 5][2];
    if (shape == "HubRheostatCrossed" && k % 2 == 1) std::swap(ends[0], ends[1]);
    lab.at[ends[0]].push_back(name + left_post);
    lab.at[ends[1]].push_back(name + right_post);
    lab.at[slider].push_back(name + (shape == "HubRheostatFourthPost" ? "右∧" : middle_post));
  }
  return lab.wired();
}

// The shapes above by name, as the benchmark and the work test take them.
struct NamedShape {
  const char* name;
  CircuitDocument (*make)(int parts);
};
inline const std::vector<NamedShape>& crowding_shapes() {
  static const std::vector<NamedShape> shapes = {
      {"AnchorFreeHubForks", [](int n) { return anchor_free_hub_lab(n, true); }},
      {"AnchorFreeHubSeries", [](int n) { return anchor_free_hub_lab(n, false); }},
      {"CrowdedTriplesLone", [](int n) { return crowded_triples_lab(n, Triples::lone); }},
      {"CrowdedTriplesPairs", [](int n) { return crowded_triples_lab(n, Triples::pairs); }},
      {"CrowdedTriplesAcross", [](int n) { return crowded_triples_lab(n, Triples::across); }},
  };
  return shapes;
}

// Fragments of the shapes above joined at random: ladders, nested bridges,
// trees of parts that end nowhere, three-terminal parts with their posts on
// random points, rheostats whose slider or ends lead nowhere, self-loops,
// and chains of each rule's link. Most fragments go across the two ends of
// something placed before (a span), which keeps much of the lab one the
// rules can take apart; the rest go between any two points, which ties
// knots. The rules then meet each other's leftovers in every order. With
// `hubs`, some fragments are hubs of three-terminal parts between the two
// ends and a third point, or hubs of resistors alone (the same seed without
// them is the same lab).
inline CircuitDocument composed_lab(int elements, unsigned seed, bool hubs = false) {
  PointLab lab(seed);
  // Point 0 is the source's "∨" pole: the links that reach for the rail
  // reach it.
  const int down = lab.point(), up = lab.point();
  lab.at[down].push_back("电源1∨");
  lab.at[up].push_back("电源1∧");
  std::vector<int> joints{down, up};
  std::vector<std::pair<int, int>> spans{{up, down}};
  auto joint = [&] { return joints[lab.below(static_cast<int>(joints.size()))]; };
  std::mt19937 aside(seed);
  // A new point the later fragments may join.
  auto fresh = [&] {
    joints.push_back(lab.point());
    return joints.back();
  };
  static int (*const links[])(PointLab&, int, int) = {
      group_link,          single_anchor_link, pair_link,   self_loop_link,     dead_end_link, extension_link,
      anchor_element_link, ladder_link,        bridge_link, anchor_ladder_link};
  const int most = std::max(4, elements / 12);
  // How often a fragment goes between any two points: never, now and then,
  // or often, by the seed.
  const int knots = lab.below(3);
  auto anywhere = [&] { return knots == 1 ? lab.below(10) == 0 : knots == 2 && lab.below(3) == 0; };
  for (int placed = 0; placed < elements;) {
    auto [x, y] = anywhere() ? std::pair{joint(), joint()} : spans[lab.below(static_cast<int>(spans.size()))];
    const int size = 1 + lab.below(std::min(most, elements - placed));
    const int roll = lab.below(hubs ? 8 : 7);
    if (roll == 7) {
      const auto& shapes = hub_shapes();
      const HubShape& shape = shapes[lab.below(static_cast<int>(shapes.size()))];
      // Parts sharing all three posts make records that each hold the one
      // before: kept few, or the output outgrows the lab.
      const int parts = shape.output_squares() ? std::min(size, 12) : size;
      std::vector<int> pool;
      if (shape.spread == HubSpread::scattered)
        for (int k = std::max(2, parts / 4); k > 0; --k) pool.push_back(anywhere() ? joint() : fresh());
      placed += hub_parts(lab, shape, {x, y, fresh()}, y, pool, parts);
      // Now and then resistors alone around the same hub, drawn by a die of
      // their own, so that the rest of the lab stays as it was drawn.
      if (const unsigned die = aside() % 4; die < 2) placed += anchor_free_spokes(lab, x, die == 0, size);
      continue;
    }
    switch (roll) {
      case 0: {  // a ladder from x whose rail is y
        int from = x;
        for (int k = 0; k < std::max(1, size / 2); ++k) {
          const int to = fresh();
          lab.between("电阻", "电阻", from, to);
          lab.between("电阻", "电阻", to, y);
          spans.insert(spans.end(), {{from, to}, {to, y}});
          from = to;
          placed += 2;
        }
        break;
      }
      case 1: {  // nested bridges, through a resistor at each end: their corners are junctions of three
        const int in = fresh(), out = fresh();
        lab.between("电阻", "电阻", x, in);
        lab.between("电阻", "电阻", out, y);
        placed += 2 + nested_bridges(lab, in, out, 1 + size / 6);
        spans.push_back({x, y});
        break;
      }
      case 2: {  // a tree hanging from x, its ends free
        std::vector<int> ends{x};
        for (int k = 0; k < size; ++k) {
          const int free_end = lab.point();
          lab.random_part(ends[lab.below(static_cast<int>(ends.size()))], free_end);
          ends.push_back(free_end);
        }
        placed += size;
        break;
      }
      case 3:  // three-terminal parts on x, y and a third point: anywhere, or x or y again
        for (int k = 0; k < std::max(1, size / 3); ++k) {
          const std::string name = lab.below(2) == 0 ? lab.add("变阻器", "变阻器") : lab.add("双掷", "双掷开关");
          int on[] = {x, y, anywhere() ? joint() : lab.below(2) == 0 ? x : y};
          std::shuffle(std::begin(on), std::end(on), lab.random);
          for (int post = 0; post < 3; ++post)
            lab.at[on[post]].push_back(name + (post == 0 ? left_post : post == 1 ? middle_post : right_post));
          ++placed;
        }
        break;
      case 4: {  // a rheostat by one post on x, the next into a dead end, the last too or on y
        const std::string a = lab.add("变阻器", "变阻器");
        const char* const posts[] = {left_post, middle_post, right_post};
        const int on = lab.below(3), dead = (on + 1) % 3, last = (on + 2) % 3;
        lab.at[x].push_back(a + posts[on]);
        lab.dead_end(a + posts[dead]);
        const bool both_dead = lab.below(2) == 0;
        if (both_dead)
          lab.dead_end(a + posts[last]);
        else
          lab.at[y].push_back(a + posts[last]);
        placed += both_dead ? 3 : 2;
        break;
      }
      case 5:  // lamps from a point back to it
        for (int k = 0; k < std::max(1, size / 4); ++k, ++placed) lab.between("电灯", "电灯", x, x);
        break;
      default: {  // a chain of one rule's links from x to y
        const auto link = links[lab.below(static_cast<int>(std::size(links)))];
        // It starts through a resistor, so that its first point is a
        // junction of three as it is in a chain of its own, and its links
        // take its far end for their rail.
        const int count = std::max(1, size / 3);
        int from = fresh();
        lab.between("电阻", "电阻", x, from);
        ++placed;
        lab.rail_point = y;
        for (int k = 1; k <= count; ++k) {
          const int to = k == count ? y : fresh();
          placed += link(lab, from, to);
          // A bridge's corners must stay junctions of three.
          if (link != bridge_link) spans.push_back({from, to});
          from = to;
        }
        lab.rail_point = down;
        break;
      }
    }
  }
  return lab.wired();
}

// The lab as the board's drawing of it: every terminal at a junction of its
// own, as the board records a terminal, and wires from junction to junction,
// each wire starting at one (its number in wires_a) and ending at the next
// (in wires_b), as the board's editor records a wire drawn between two
// terminals. The middle post of a three-terminal part is "右∧" on the board.
// The lab's nodes are joined in the order the lab's own node building lists
// their terminals, so that the board's node building meets the same lists
// and both builds run the same reduction; a lab wire that joins a terminal
// to itself, and the lab's terminal posts, which the board has no place
// for, are left out as the lab's build leaves them out. The parts are the
// lab's own.
inline CircuitDocument drawing_of(const CircuitDocument& lab) {
  auto board_id = [](std::string id) {
    static const std::string slider = "左∨";
    if (id.size() > slider.size() && id.ends_with(slider)) id.replace(id.size() - slider.size(), slider.size(), "右∧");
    return id;
  };
  NodeList nodes;
  for (const auto& w : lab.wires)
    if (!w.end_a.empty() && !w.end_b.empty()) {
      NodeRecord node;
      node.terminals.push_back(board_id(w.end_a));
      node.terminals.push_back(board_id(w.end_b));
      nodes.push_back(std::move(node));
    }
  merge_nodes(nodes);
  CircuitDocument board;
  board.components = lab.components;
  constexpr int columns = 400;
  auto place = [&](int k) { return PointRecord{2 * (k % columns), 2 * (k / columns)}; };
  for (const auto& node : nodes) {
    std::vector<std::string> held;
    std::unordered_set<std::string_view> seen;  // a pole may hold thousands of terminals
    for (const auto& t : node.terminals)
      if (seen.insert(t).second) held.push_back(t);
    if (held.size() == 1) continue;
    std::erase_if(held, [](const std::string& t) { return t.find("接线柱") != std::string::npos; });
    for (size_t k = 0; k < held.size(); ++k) {
      JunctionRecord j;
      j.position = place(board.junctions.size());
      j.terminals.push_back(held[k]);
      if (k > 0) {
        WireRecord w;
        w.number = ++board.last_wire_number;
        w.points.push_back(board.junctions[board.junctions.size()].position);
        w.points.push_back(j.position);
        board.junctions[board.junctions.size()].wires_a.push_back(w.number);
        j.wires_b.push_back(w.number);
        board.wires.push_back(std::move(w));
      }
      board.junctions.push_back(std::move(j));
    }
  }
  for (auto& j : board.junctions) j.dot = j.wires_a.size() + j.wires_b.size() + j.terminals.size() >= 3 ? 1 : 0;
  return board;
}

}  // namespace ohm::testing::huge
