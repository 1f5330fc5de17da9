// Labs of any size shaped to make one step of the diagram's reduction work
// hard: parts hanging from the source as a tree, parts across the source,
// an open pole, a ladder, and chains of links that only one rule takes
// apart. The huge-lab benchmark times them at tens of thousands of parts;
// the build digests hold small ones, so that the reduction's order on them
// stays as it was.
#pragma once
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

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

// The point of the source's "∨" pole while a chain is laid.
inline int rail(const PointLab&) { return 0; }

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

}  // namespace ohm::testing::huge
