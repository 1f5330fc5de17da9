// Random circuits for the property tests: resistor graphs of a few
// shapes around one source, and the labs that hold them.
#pragma once
#include <algorithm>
#include <map>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "model/records.h"
#include "circuit/nodes.h"
#include "circuit/solve.h"
#include "circuit_fixtures.h"

namespace ohm::testing {

struct Edge {
  int up, down;  // the graph nodes of the resistor's "∧" and "∨" terminals
  double resistance;
};

// A source from node s (its "∧") to node t, and resistors between nodes.
struct Graph {
  int node_count = 0;
  int s = 0, t = 1;
  double emf = 0, internal = 0;
  std::vector<Edge> edges;
  int add_node() { return node_count++; }
};

// A ladder: a series resistor and a shunt resistor per rung, from the
// source's + pole, every shunt back to its - pole. With `growth` the k-th
// resistor of each kind gets k times that many ohms more, so no two rungs
// are alike.
inline Graph ladder_graph(int elements, double growth = 0) {
  Graph g;
  g.t = g.add_node();
  g.s = g.add_node();
  g.emf = 6;
  g.internal = 0.5;
  int from = g.s;
  for (int k = 0; k + 1 < elements; k += 2) {
    const int to = g.add_node();
    g.edges.push_back({from, to, 10.0 + growth * k});
    g.edges.push_back({to, g.t, 20.0 + growth * k});
    from = to;
  }
  return g;
}

class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}

  int below(int n) { return static_cast<int>(random_() % n); }
  double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(random_); }

  Graph start() {
    Graph g;
    g.s = g.add_node();
    g.t = g.add_node();
    g.emf = uniform(1, 24);
    g.internal = below(4) == 0 ? 0.0 : std::pow(10.0, uniform(-1, 3));
    return g;
  }

  void resistor(Graph& g, int x, int y) {
    // Six decades, each resistor turned either way.
    const double r = std::pow(10.0, uniform(0, 6));
    g.edges.push_back(below(2) ? Edge{x, y, r} : Edge{y, x, r});
  }

  // `count` parts, each at least 1, summing to total.
  std::vector<int> split(int total, int count) {
    std::vector<int> parts(count, 1);
    for (int k = count; k < total; ++k) ++parts[below(count)];
    return parts;
  }

  // A series-parallel network of `count` resistors between x and y.
  void series_parallel(Graph& g, int x, int y, int count) {
    if (count == 1) {
      resistor(g, x, y);
      return;
    }
    const auto parts = split(count, 2 + below(std::min(count, 4) - 1));
    if (below(2)) {
      int from = x;
      for (size_t k = 0; k < parts.size(); ++k) {
        const int to = k + 1 == parts.size() ? y : g.add_node();
        series_parallel(g, from, to, parts[k]);
        from = to;
      }
    } else {
      for (int p : parts) series_parallel(g, x, y, p);
    }
  }

  // One bridge of five series-parallel arms between x and y.
  void bridge(Graph& g, int x, int y, int count) {
    const int p = g.add_node(), q = g.add_node();
    const auto arms = split(count, 5);
    series_parallel(g, x, p, arms[0]);
    series_parallel(g, p, y, arms[1]);
    series_parallel(g, p, q, arms[2]);
    series_parallel(g, x, q, arms[3]);
    series_parallel(g, q, y, arms[4]);
  }

  // A bridge across the source, or in series with networks on either side,
  // and that series then in parallel with further networks. The bridge is
  // never directly in parallel with something: its outer nodes would hold a
  // fourth terminal, which the reduction does not take.
  Graph single_bridge(int count) {
    Graph g = start();
    const auto rest = split(count + 3, 4);  // arms and three optional parts
    const int arms = std::max(5, rest[0] + 2);
    int left = rest[1] - 1, right = rest[2] - 1, beside = rest[3] - 1;
    if (beside > 0 && (left == 0 || right == 0)) {
      left += beside / 2 + 1;
      right += beside - beside / 2 + 1;
      beside = 0;
      if (below(2)) beside = 1;
    }
    int x = g.s, y = g.t;
    if (left > 0) {
      x = g.add_node();
      series_parallel(g, g.s, x, left);
    }
    if (right > 0) {
      y = g.add_node();
      series_parallel(g, y, g.t, right);
    }
    bridge(g, x, y, arms);
    if (beside > 0 && left > 0 && right > 0) series_parallel(g, g.s, g.t, beside);
    return g;
  }

  Graph series_parallel_circuit(int count) {
    Graph g = start();
    series_parallel(g, g.s, g.t, count);
    return g;
  }

  // Anything: resistors between random nodes, some of them loops on one
  // node, some parts cut off from the source.
  Graph any_circuit(int count) {
    Graph g = start();
    const int nodes = 2 + below(7);
    while (g.node_count < nodes) g.add_node();
    for (int k = 0; k < count; ++k) {
      const int x = below(nodes);
      const int y = below(6) == 0 ? x : below(nodes);
      resistor(g, x, y);
    }
    return g;
  }

  // The lab that holds the graph: every graph node's terminals joined by
  // wires in a random order (a chain or a star), ends either way round.
  void to_lab(const Graph& g, List<ComponentRecord>& lab, List<WireRecord>& lab_wires) {
    lab.clear();
    lab_wires.clear();
    lab.push_back(source(g.emf, g.internal));
    std::vector<std::vector<std::string>> at(g.node_count);
    at[g.s].push_back("电源1∧");
    at[g.t].push_back("电源1∨");
    for (size_t k = 0; k < g.edges.size(); ++k) {
      const std::string name = "电阻" + std::to_string(k + 1);
      lab.push_back(part("电阻", name, g.edges[k].resistance));
      at[g.edges[k].up].push_back(name + "∧");
      at[g.edges[k].down].push_back(name + "∨");
    }
    std::vector<WireRecord> all;
    for (auto& terminals : at) {
      std::shuffle(terminals.begin(), terminals.end(), random_);
      const bool star = below(2);
      for (size_t k = 1; k < terminals.size(); ++k) {
        const std::string& from = star ? terminals[0] : terminals[k - 1];
        all.push_back(below(2) ? wire(from, terminals[k]) : wire(terminals[k], from));
      }
    }
    std::shuffle(all.begin(), all.end(), random_);
    for (auto& w : all) lab_wires.push_back(std::move(w));
  }

 std::mt19937& random() { return random_; }

 private:
  std::mt19937 random_;
};

// ---- Whole labs ------------------------------------------------------------

// One element of a generated lab as an independent solver sees it, over the
// graph's nodes before contacts join them.
enum class PartRole {
  resistive,        // an element or a rheostat half with its resistance
  contact,          // joins its two nodes (closed switch, shorted resistor)
  open,             // carries nothing (open switch, broken resistor)
  ideal_ammeter,    // a contact that reads the current of `through`
  ideal_voltmeter,  // open; reads the potential difference of its nodes
};

struct LabPart {
  std::string name;  // the element: a component's name, or a rheostat half
  PartRole role = PartRole::resistive;
  int up = 0, down = 0;  // graph nodes of its "∧" and "∨" terminals
  double resistance = 0;
  bool meter = false;  // a meter whose reading is checked
  int through = -1;    // ideal ammeter: the resistive part in series with it,
  int sign = 1;        // and +1 when its "∧" faces that part's far side
};

struct GeneratedLab {
  Graph graph;  // nodes, the source's two nodes, EMF and internal resistance
  std::vector<LabPart> parts;
  CircuitDocument lab;
};

// How freely a lab is decorated beyond its graph.
enum class Extras {
  none,
  open_only,  // ideal voltmeters between any nodes
  all,        // also closed switches, meters and dangling parts anywhere
};

// Turns a resistor graph into a lab of many kinds: each resistor becomes a
// resistor, lamp, meter with internal resistance or rheostat, or a resistor
// behind ideal ammeters or a switch; some are shorted or broken. Ideal
// ammeters always sit in series with one resistor through a node of their
// own, so none is ever in parallel with another or with a contact.
class LabMaker {
 public:
  explicit LabMaker(Generator& gen) : gen_(gen) {}

  // shorts: some resistors may be shorted, which joins two of the graph's
  // nodes (a bridge may then meet a fourth terminal at an outer node).
  GeneratedLab make(const Graph& g, Extras extras, bool shorts = true) {
    shorts_ = shorts;
    out_ = GeneratedLab{};
    out_.graph = g;
    out_.graph.edges.clear();
    counters_.clear();
    add_component(source(g.emf, g.internal));
    add_terminal(g.s, "电源1∧");
    add_terminal(g.t, "电源1∨");
    const int base_nodes = g.node_count;
    for (const auto& e : g.edges) decorate(e.up, e.down, e.resistance);
    if (extras != Extras::none) {
      for (int k = gen_.below(3); k >= 0; --k)
        voltmeter("理想电压表", 0, gen_.below(base_nodes), gen_.below(base_nodes));
    }
    if (extras == Extras::all) {
      if (gen_.below(3) == 0) switch_part(gen_.below(base_nodes), gen_.below(base_nodes), true);
      if (gen_.below(3) == 0) voltmeter("电压表", value(), gen_.below(base_nodes), gen_.below(base_nodes));
      if (gen_.below(2) == 0) {
        const int far = out_.graph.add_node();
        resistive("电阻", "电阻", gen_.below(base_nodes), far, value());
        if (gen_.below(2) == 0) voltmeter("理想电压表", 0, far, gen_.below(base_nodes));
      }
    }
    wire_up();
    return std::move(out_);
  }

 private:
  double value() { return std::pow(10.0, gen_.uniform(0, 6)); }

  std::string next_name(const std::string& prefix) { return prefix + std::to_string(++counters_[prefix]); }

  void add_component(ComponentRecord c) { out_.lab.components.push_back(std::move(c)); }
  void add_terminal(int node, const std::string& terminal) {
    if (static_cast<int>(at_.size()) < out_.graph.node_count) at_.resize(out_.graph.node_count);
    at_[node].push_back(terminal);
  }
  int add_part(LabPart p) {
    out_.parts.push_back(std::move(p));
    return static_cast<int>(out_.parts.size()) - 1;
  }
  void place(const std::string& name, int up, int down) {
    add_terminal(up, name + "∧");
    add_terminal(down, name + "∨");
  }

  int resistive(const std::string& kind, const std::string& prefix, int up, int down, double r, bool meter = false) {
    const std::string name = next_name(prefix);
    ComponentRecord c = part(kind, name, r);
    c.voltage_rating = 1e12;  // lamps far below burning
    c.current_rating = 1e12;
    add_component(c);
    place(name, up, down);
    return add_part(LabPart{name, PartRole::resistive, up, down, r, meter});
  }

  void voltmeter(const std::string& prefix, double r, int up, int down) {
    if (r > 0) {
      resistive("压表双", prefix, up, down, r, true);
      return;
    }
    const std::string name = next_name(prefix);
    add_component(part("压表双", name));
    place(name, up, down);
    add_part(LabPart{name, PartRole::ideal_voltmeter, up, down, 0, true});
  }

  void switch_part(int up, int down, bool closed) {
    const std::string name = next_name("开关");
    add_component(part("开关", name, 0, closed ? 1 : 0));
    place(name, up, down);
    add_part(LabPart{name, closed ? PartRole::contact : PartRole::open, up, down});
  }

  void decorate(int x, int y, double r) {
    const int roll = gen_.below(100);
    if (roll < 40) {
      resistive("电阻", "电阻", x, y, r);
    } else if (roll < 50) {
      resistive("电灯", "电灯", x, y, r);
    } else if (roll < 54) {
      resistive("流表双", "电流表", x, y, r, true);
    } else if (roll < 58) {
      voltmeter("电压表", r, x, y);
    } else if (roll < 61) {
      resistive("流计单", "电流计", x, y, r, true);
    } else if (roll < 71) {
      // One or two ideal meters, then the resistor whose current they read.
      const int meters = gen_.below(4) == 0 ? 2 : 1;
      std::vector<int> chain{x};
      for (int k = 0; k < meters; ++k) chain.push_back(out_.graph.add_node());
      // Its "∧" towards the meters: its current is theirs, read forward.
      const int through = resistive("电阻", "电阻", chain.back(), y, r);
      for (int k = 0; k < meters; ++k) {
        const bool galvanometer = gen_.below(3) == 0;
        const std::string name = next_name(galvanometer ? "理想电流计" : "理想电流表");
        add_component(part(galvanometer ? "流计单" : "流表双", name));
        const bool forward = gen_.below(2);
        const int up = forward ? chain[k] : chain[k + 1], down = forward ? chain[k + 1] : chain[k];
        place(name, up, down);
        add_part(LabPart{name, PartRole::ideal_ammeter, up, down, 0, true, through, forward ? 1 : -1});
      }
    } else if (roll < 80) {
      const int m = out_.graph.add_node();
      if (gen_.below(2))
        switch_part(x, m, roll < 78);
      else
        switch_part(m, x, roll < 78);
      resistive("电阻", "电阻", m, y, r);
    } else if (roll < 90) {
      rheostat(x, y, r);
    } else if (roll < 95) {
      const bool shorted = roll < 93 && shorts_;
      const std::string name = next_name("电阻");
      add_component(part("电阻", name, r, shorted ? -1 : 1));
      place(name, x, y);
      add_part(LabPart{name, shorted ? PartRole::contact : PartRole::open, x, y});
    } else {
      static const char* const kinds[] = {"电铃", "电动机", "电热烧瓶", "电阻箱"};
      const char* kind = kinds[gen_.below(4)];
      resistive(kind, kind, x, y, r);
    }
  }

  // Coil ends at x and y, the slider inside; a half that a slider end
  // shorts is a contact.
  void rheostat(int x, int y, double r) {
    const std::string name = next_name("变阻器");
    int slider = gen_.below(101);
    if (gen_.below(5) == 0) slider = gen_.below(2) ? 0 : 100;
    add_component(part("变阻器", name, r, slider));
    const int z = out_.graph.add_node();
    add_terminal(x, name + "左∧");
    add_terminal(y, name + "右∨");
    const double left = r * slider / 100.0, right = r * (1.0 - slider / 100.0);
    add_part(LabPart{name + "左", slider == 0 ? PartRole::contact : PartRole::resistive, x, z, left});
    add_part(LabPart{name + "右", slider == 100 ? PartRole::contact : PartRole::resistive, z, y, right});
  }

  // Every node's terminals joined by wires, as a chain or a star.
  void wire_up() {
    at_.resize(out_.graph.node_count);
    std::vector<WireRecord> all;
    for (auto& terminals : at_) {
      std::shuffle(terminals.begin(), terminals.end(), gen_.random());
      const bool star = gen_.below(2);
      for (size_t k = 1; k < terminals.size(); ++k) {
        const std::string& from = star ? terminals[0] : terminals[k - 1];
        all.push_back(gen_.below(2) ? wire(from, terminals[k]) : wire(terminals[k], from));
      }
    }
    std::shuffle(all.begin(), all.end(), gen_.random());
    for (auto& w : all) out_.lab.wires.push_back(std::move(w));
    at_.clear();
  }

  Generator& gen_;
  bool shorts_ = true;
  GeneratedLab out_;
  std::vector<std::vector<std::string>> at_;
  std::map<std::string, int> counters_;
};

}  // namespace ohm::testing

// ---- Diagram circuits ------------------------------------------------------

namespace ohm::testing {

// Labs and boards for the simplified diagram: a resistor graph of any
// shape whose edges become resistors, lamps, switches, rheostats and
// double-throw switches with every wiring of their three terminals, plus
// switches at the poles, dangling branches, closed loops away from the
// source and terminal posts; the terminals of each point shuffled.
class DiagramMaker {
 public:
  explicit DiagramMaker(Generator& gen) : gen_(gen) {}

  CircuitDocument make(bool board) {
    board_ = board;
    doc_ = CircuitDocument{};
    at_.clear();
    counters_.clear();
    const int n = 1 + gen_.below(12);
    const int shape = gen_.below(3);
    Graph g = shape == 0 ? gen_.series_parallel_circuit(n) : shape == 1 ? gen_.single_bridge(n) : gen_.any_circuit(n);
    nodes_ = g.node_count;
    at_.assign(nodes_, {});
    if (gen_.below(20) != 0) add_component("电源", "电源1");
    int s = g.s, t = g.t;
    if (gen_.below(2)) s = pole_switch(s);
    if (gen_.below(3) == 0) t = pole_switch(t);
    add(s, "电源1∧");
    add(t, "电源1∨");
    for (const auto& e : g.edges) decorate(e.up, e.down);
    for (int k = gen_.below(3); k > 0; --k) {  // dangling branches
      const int from = gen_.below(nodes_), far = fresh();
      two_terminal(gen_.below(2) ? "电阻" : "电灯", from, far);
      if (gen_.below(2)) two_terminal("电阻", far, fresh());
    }
    if (gen_.below(3) == 0) {  // a closed loop away from the source
      const int a = fresh(), b = fresh();
      two_terminal("电阻", a, b);
      two_terminal("电灯", b, a);
      if (gen_.below(2)) rheostat(a, b);
    }
    for (int k = gen_.below(3); k > 0; --k) {  // terminal posts
      const std::string name = next("接线柱");
      add_component("接线柱", name);
      add(gen_.below(nodes_), name + "∧");
    }
    board ? wire_board() : wire_lab();
    return std::move(doc_);
  }

 private:
  int fresh() {
    at_.emplace_back();
    return nodes_++;
  }
  void add(int node, const std::string& terminal) { at_[node].push_back(terminal); }
  std::string next(const std::string& prefix) { return prefix + std::to_string(++counters_[prefix]); }
  void add_component(const std::string& kind, const std::string& name) { doc_.components.push_back(part(kind, name)); }

  void two_terminal(const std::string& prefix, int up, int down) {
    const std::string name = next(prefix);
    add_component(prefix, name);
    add(up, name + "∧");
    add(down, name + "∨");
  }

  // The pole moves to a new point behind a switch.
  int pole_switch(int pole) {
    const int inner = fresh();
    if (gen_.below(2))
      two_terminal("开关", pole, inner);
    else
      two_terminal("开关", inner, pole);
    return inner;
  }

  // Where one terminal of a three-terminal element goes: x, y, a new point
  // with a resistor back to somewhere, or nowhere (-1).
  int place(int x, int y) {
    const int roll = gen_.below(8);
    if (roll < 3) return x;
    if (roll < 6) return y;
    if (roll == 6) {
      const int z = fresh();
      two_terminal("电阻", z, gen_.below(nodes_ - 1));
      return z;
    }
    return -1;
  }

  void rheostat(int x, int y) { three_terminal("变阻器", "变阻器", x, y); }

  void three_terminal(const std::string& kind, const std::string& prefix, int x, int y) {
    const std::string name = next(prefix);
    add_component(kind, name);
    const int left = gen_.below(6) == 0 ? -1 : x, right = gen_.below(6) == 0 ? -1 : y;
    const int middle = place(x, y);
    if (left >= 0) add(left, name + "左∧");
    if (right >= 0) add(right, name + "右∨");
    if (middle < 0) return;
    if (board_) {
      add(middle, name + "右∧");
    } else if (kind == "双掷") {
      add(middle, name + "左∨");
    } else {
      // The lab rheostat's slider bar has two ends, either or both wired,
      // and a wire may join the two.
      // 0: "左∨" alone, 1: "右∧" alone, 2: both at one point, 3: both, at
      // two points that the shared marker then joins.
      const int ends = gen_.below(4);
      if (ends != 1) add(middle, name + "左∨");
      if (ends == 1 || ends == 2) add(middle, name + "右∧");
      if (ends == 3) {
        const int other = place(x, y);
        add(other < 0 ? middle : other, name + "右∧");
      }
      if (ends >= 2 && gen_.below(3) == 0) extra_wires_.push_back({name + "左∨", name + "右∧"});
    }
  }

  void decorate(int x, int y) {
    const int roll = gen_.below(20);
    if (roll < 8)
      two_terminal("电阻", x, y);
    else if (roll < 10)
      two_terminal("电灯", x, y);
    else if (roll < 12)
      two_terminal("开关", x, y);
    else if (roll < 16)
      rheostat(x, y);
    else if (roll < 19)
      three_terminal("双掷", "双掷开关", x, y);
    else
      two_terminal("电铃", x, y);
  }

  void wire_lab() {
    std::vector<WireRecord> all;
    for (auto& terminals : at_) {
      std::shuffle(terminals.begin(), terminals.end(), gen_.random());
      const bool star = gen_.below(2);
      for (size_t k = 1; k < terminals.size(); ++k) {
        const std::string& from = star ? terminals[0] : terminals[k - 1];
        all.push_back(gen_.below(2) ? wire(from, terminals[k]) : wire(terminals[k], from));
      }
      if (!terminals.empty() && gen_.below(25) == 0) all.push_back(wire(terminals[0], terminals[0]));  // a self-wire
    }
    for (const auto& [a, b] : extra_wires_) all.push_back(wire(a, b));
    extra_wires_.clear();
    std::shuffle(all.begin(), all.end(), gen_.random());
    if (gen_.below(10) == 0) all.push_back(wire("电阻1∧", ""));  // a free end
    for (auto& w : all) doc_.wires.push_back(std::move(w));
  }

  // Each point becomes one to three junctions joined by wires; a junction
  // may list a terminal twice.
  void wire_board() {
    extra_wires_.clear();
    std::vector<JunctionRecord> junctions;
    std::vector<int> wire_numbers;
    int number = 0;
    for (auto& terminals : at_) {
      std::shuffle(terminals.begin(), terminals.end(), gen_.random());
      const int parts = 1 + gen_.below(3);
      std::vector<JunctionRecord> here(parts);
      for (const auto& t : terminals) here[gen_.below(parts)].terminals.push_back(t);
      if (!terminals.empty() && gen_.below(25) == 0) here[0].terminals.push_back(terminals[0]);
      for (int k = 1; k < parts; ++k) {
        const int n = ++number;
        here[gen_.below(k)].wires_a.push_back(n);
        here[k].wires_b.push_back(n);
        wire_numbers.push_back(n);
      }
      for (auto& j : here) junctions.push_back(std::move(j));
    }
    std::shuffle(junctions.begin(), junctions.end(), gen_.random());
    std::shuffle(wire_numbers.begin(), wire_numbers.end(), gen_.random());
    for (auto& j : junctions) doc_.junctions.push_back(std::move(j));
    for (int n : wire_numbers) {
      WireRecord w;
      w.number = n;
      doc_.wires.push_back(w);
    }
  }

  Generator& gen_;
  bool board_ = false;
  CircuitDocument doc_;
  int nodes_ = 0;
  std::vector<std::vector<std::string>> at_;
  std::map<std::string, int> counters_;
  std::vector<std::pair<std::string, std::string>> extra_wires_;
};

// The source solve of a graph, wired as a lab in the generator's random
// order: what the property tests check and the recorded readings hold.
inline AnalysisState solve_graph(Generator& gen, const Graph& g) {
  List<ComponentRecord> lab;
  List<WireRecord> lab_wires;
  gen.to_lab(g, lab, lab_wires);
  NodeList ammeter, nodes;
  build_nodes(lab, lab_wires, 0, ammeter, nodes);
  AnalysisState state;
  state.source_emf = g.emf;
  state.source_resistance = g.internal;
  solve_source_circuit(nodes, lab, state);
  return state;
}

}  // namespace ohm::testing
