// Random circuits solved two ways: by the analysis, and by plain nodal
// analysis (Gaussian elimination in extended precision) written here
// independently of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>

#include "circuit/analyse.h"
#include "circuit/indexed_network.h"
#include "circuit/nodes.h"
#include "circuit/solve.h"
#include "circuit_fixtures.h"
#include "random_circuits.h"

namespace ohm {
namespace {

using namespace ohm::testing;

// Node potentials (the source's "∨" node at 0) for every node that the
// source reaches through resistors; the others are left out.
struct NodalSolution {
  std::vector<bool> reached;
  std::vector<long double> potential;
  long double source_current = 0;  // delivered, from "∨" to "∧" inside
};

NodalSolution solve_nodal(const Graph& g) {
  const int n = g.node_count;
  NodalSolution out;
  out.reached.assign(n, false);
  out.potential.assign(n, 0);
  // Reach through resistors and the source itself.
  std::vector<int> stack{g.s, g.t};
  out.reached[g.s] = out.reached[g.t] = true;
  while (!stack.empty()) {
    const int x = stack.back();
    stack.pop_back();
    for (const auto& e : g.edges)
      for (auto [a, b] : {std::pair{e.up, e.down}, std::pair{e.down, e.up}})
        if (a == x && !out.reached[b]) {
          out.reached[b] = true;
          stack.push_back(b);
        }
  }
  // Unknowns: every reached node but t, and s too when the source has an
  // internal resistance (otherwise its potential is the EMF).
  std::vector<int> index(n, -1);
  int unknowns = 0;
  const bool ideal = g.internal == 0;
  for (int x = 0; x < n; ++x)
    if (out.reached[x] && x != g.t && !(ideal && x == g.s)) index[x] = unknowns++;
  std::vector<std::vector<long double>> a(unknowns, std::vector<long double>(unknowns + 1, 0));
  auto stamp = [&](int x, int y, long double conductance, long double fixed_x, long double fixed_y) {
    // Conductance between x and y; a node without index has the fixed
    // potential given for it.
    const int ix = index[x], iy = index[y];
    if (ix >= 0) {
      a[ix][ix] += conductance;
      if (iy >= 0)
        a[ix][iy] -= conductance;
      else
        a[ix][unknowns] += conductance * fixed_y;
    }
    if (iy >= 0) {
      a[iy][iy] += conductance;
      if (ix >= 0)
        a[iy][ix] -= conductance;
      else
        a[iy][unknowns] += conductance * fixed_x;
    }
  };
  auto fixed = [&](int x) -> long double { return x == g.t ? 0 : (x == g.s && ideal ? g.emf : 0); };
  for (const auto& e : g.edges)
    if (e.up != e.down) stamp(e.up, e.down, 1.0L / e.resistance, fixed(e.up), fixed(e.down));
  if (!ideal) {
    // The source as a current E / r into s with r between s and t.
    stamp(g.s, g.t, 1.0L / g.internal, 0, 0);
    if (index[g.s] >= 0) a[index[g.s]][unknowns] += static_cast<long double>(g.emf) / g.internal;
  }
  // Gaussian elimination with partial pivoting.
  for (int col = 0; col < unknowns; ++col) {
    int pivot = col;
    for (int row = col + 1; row < unknowns; ++row)
      if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
    std::swap(a[col], a[pivot]);
    for (int row = col + 1; row < unknowns; ++row) {
      const long double f = a[row][col] / a[col][col];
      if (f == 0) continue;
      for (int k = col; k <= unknowns; ++k) a[row][k] -= f * a[col][k];
    }
  }
  std::vector<long double> v(unknowns);
  for (int row = unknowns - 1; row >= 0; --row) {
    long double sum = a[row][unknowns];
    for (int k = row + 1; k < unknowns; ++k) sum -= a[row][k] * v[k];
    v[row] = sum / a[row][row];
  }
  for (int x = 0; x < n; ++x) out.potential[x] = index[x] >= 0 ? v[index[x]] : fixed(x);
  for (const auto& e : g.edges) {
    if (e.up == g.s && e.down != g.s)
      out.source_current += (out.potential[e.up] - out.potential[e.down]) / e.resistance;
    if (e.down == g.s && e.up != g.s)
      out.source_current += (out.potential[e.down] - out.potential[e.up]) / e.resistance;
  }
  return out;
}

// Series-parallel, judged on the part the source reaches: series, parallel,
// loop and dangling steps alone bring it down to at most one resistor
// between the source's nodes.
bool is_series_parallel(const Graph& g, const NodalSolution& reach) {
  std::multiset<std::pair<int, int>> edges;
  for (const auto& e : g.edges)
    if (reach.reached[e.up]) edges.insert(std::minmax(e.up, e.down));
  bool changed = true;
  while (changed) {
    changed = false;
    for (auto it = edges.begin(); it != edges.end();) {
      const auto next = std::next(it);
      if (it->first == it->second || (next != edges.end() && *next == *it)) {
        it = edges.erase(it);  // a loop, or one of two parallel resistors
        changed = true;
      } else {
        it = next;
      }
    }
    std::map<int, std::vector<std::pair<int, int>>> at;
    for (const auto& e : edges) at[e.first].push_back(e), at[e.second].push_back(e);
    for (const auto& [x, list] : at) {
      if (x == g.s || x == g.t || list.size() > 2) continue;
      for (const auto& e : list) edges.erase(edges.find(e));
      if (list.size() == 2) {
        const int a = list[0].first == x ? list[0].second : list[0].first;
        const int b = list[1].first == x ? list[1].second : list[1].first;
        edges.insert(std::minmax(a, b));
      }
      changed = true;
      break;
    }
  }
  return edges.size() <= 1;
}

struct Checked {
  int solved = 0, open = 0, too_complex = 0;
};

// The analysis agrees with the nodal solution on every result it writes,
// and writes one for every resistor that carries current.
void check_against_nodal(const Graph& g, const AnalysisState& state, const NodalSolution& nodal,
                         const std::string& what) {
  const double emf = g.emf;
  std::map<std::string, int> seen;
  for (const auto& r : state.analysis_results) {
    ++seen[r.name];
    if (r.name == "电源1") {
      EXPECT_NEAR(r.potential_a, static_cast<double>(nodal.potential[g.s]), 1e-12 * emf) << what;
      EXPECT_EQ(r.potential_b, 0) << what;
      EXPECT_NEAR(-r.current, static_cast<double>(nodal.source_current), 1e-11 * std::fabs(r.current) + 1e-300) << what;
      continue;
    }
    const int k = std::stoi(r.name.substr(4)) - 1;  // after "电阻"
    const Edge& e = g.edges[k];
    const double pa = static_cast<double>(nodal.potential[e.up]);
    const double pb = static_cast<double>(nodal.potential[e.down]);
    EXPECT_NEAR(r.potential_a, pa, 1e-12 * emf) << what << " " << r.name;
    EXPECT_NEAR(r.potential_b, pb, 1e-12 * emf) << what << " " << r.name;
    EXPECT_NEAR(r.potential_a - r.potential_b, pa - pb, 1e-12 * emf) << what << " " << r.name;
    EXPECT_NEAR(r.current, (pa - pb) / e.resistance, 1e-12 * emf / e.resistance) << what << " " << r.name;
  }
  for (const auto& [name, count] : seen) EXPECT_EQ(count, 1) << what << " " << name;
  for (size_t k = 0; k < g.edges.size(); ++k) {
    const Edge& e = g.edges[k];
    if (!nodal.reached[e.up]) continue;
    const long double drop = nodal.potential[e.up] - nodal.potential[e.down];
    if (std::fabs(drop) > 1e-9 * emf) {
      EXPECT_EQ(seen["电阻" + std::to_string(k + 1)], 1) << what << ": a resistor carrying current has a result";
    }
  }
}

Checked run_circuit(Generator& gen, const Graph& g, const std::string& what) {
  const AnalysisState state = solve_graph(gen, g);
  const NodalSolution nodal = solve_nodal(g);
  Checked c;
  if (state.analysis_message == message_circuit_ok) {
    ++c.solved;
    check_against_nodal(g, state, nodal, what);
  } else if (state.analysis_message == message_too_complex) {
    ++c.too_complex;
    EXPECT_TRUE(state.analysis_results.empty()) << what;
    EXPECT_FALSE(is_series_parallel(g, nodal)) << what << ": called too complex, yet series-parallel";
  } else {
    EXPECT_EQ(state.analysis_message, message_open_loop) << what;
    ++c.open;
    EXPECT_NEAR(static_cast<double>(nodal.source_current), 0, 1e-15) << what << ": open, yet current flows";
  }
  return c;
}

TEST(SolveProperties, SeriesParallelCircuitsAgreeWithNodalAnalysis) {
  Generator gen(2024);
  for (int round = 0; round < 300; ++round) {
    const Graph g = gen.series_parallel_circuit(2 + gen.below(29));
    const auto c = run_circuit(gen, g, "series-parallel round " + std::to_string(round));
    ASSERT_EQ(c.solved, 1) << "round " << round;
  }
}

TEST(SolveProperties, SingleBridgeCircuitsAgreeWithNodalAnalysis) {
  Generator gen(77);
  for (int round = 0; round < 300; ++round) {
    const Graph g = gen.single_bridge(2 + gen.below(29));
    const auto c = run_circuit(gen, g, "bridge round " + std::to_string(round));
    ASSERT_EQ(c.solved, 1) << "round " << round;
  }
}

// The shared routines' bridge group decides the readings only when the index
// hands its node list over to them, as a name it cannot hold makes it do
// (here one arm's name carries a mark the diagram puts on terminals). The
// same unbalanced bridge, five arms of different values and two of them
// turned round, must read alike either way, and as the nodal solution.
TEST(SolveProperties, BridgeHandedToTheSharedRoutinesReadsAsIndexed) {
  Graph g;
  g.t = g.add_node();
  g.s = g.add_node();
  const int a = g.add_node(), b = g.add_node();
  g.emf = 6;
  g.internal = 0.5;
  g.edges = {{g.s, a, 10}, {b, g.s, 22}, {a, g.t, 47}, {g.t, b, 15}, {b, a, 33}};

  auto solve = [&](bool marked, bool& fell_back) {
    auto name = [&](size_t k) { return "电阻" + std::string(marked && k == 4 ? "○" : "") + std::to_string(k + 1); };
    List<ComponentRecord> lab = parts({source(g.emf, g.internal)});
    std::vector<Texts> at(g.node_count);
    at[g.s].push_back("电源1∧");
    at[g.t].push_back("电源1∨");
    for (size_t k = 0; k < g.edges.size(); ++k) {
      lab.push_back(part("电阻", name(k), g.edges[k].resistance));
      at[g.edges[k].up].push_back(name(k) + "∧");
      at[g.edges[k].down].push_back(name(k) + "∨");
    }
    const NodeList nodes = nodes_of(at);
    fell_back = IndexedNetwork(nodes, source_mode, 0, lab).fell_back();
    AnalysisState state;
    state.source_emf = g.emf;
    state.source_resistance = g.internal;
    solve_source_circuit(nodes, lab, state);
    EXPECT_EQ(state.analysis_message, message_circuit_ok) << (marked ? "handed over" : "indexed");
    // The plain name again, so that the two solves compare record by record.
    for (auto& r : state.analysis_results)
      if (r.name == name(4)) r.name = "电阻5";
    return state;
  };
  bool indexed_fell_back = true, handed_fell_back = false;
  const AnalysisState indexed = solve(false, indexed_fell_back);
  const AnalysisState handed = solve(true, handed_fell_back);
  ASSERT_FALSE(indexed_fell_back);
  ASSERT_TRUE(handed_fell_back);
  EXPECT_EQ(handed.analysis_results, indexed.analysis_results);
  const NodalSolution nodal = solve_nodal(g);
  check_against_nodal(g, indexed, nodal, "indexed bridge");
  check_against_nodal(g, handed, nodal, "handed-over bridge");
  EXPECT_EQ(handed.analysis_results.size(), 6);  // the source and all five arms
}

TEST(SolveProperties, TooComplexIsNeverSeriesParallel) {
  Generator gen(5);
  Checked total;
  for (int round = 0; round < 600; ++round) {
    const Graph g = gen.any_circuit(2 + gen.below(29));
    const auto c = run_circuit(gen, g, "random round " + std::to_string(round));
    total.solved += c.solved;
    total.open += c.open;
    total.too_complex += c.too_complex;
    if (::testing::Test::HasFailure()) break;
  }
  // The rounds reach every outcome often enough to mean something.
  EXPECT_GT(total.solved, 50);
  EXPECT_GT(total.too_complex, 50);
  EXPECT_GT(total.open, 5);
}

// ---- Whole labs ------------------------------------------------------------

// The lab as the nodal solver sees it: contacts join graph nodes into one
// node each, resistive parts are the edges between them.
struct LabOracle {
  Graph merged;
  std::vector<int> node;  // graph node -> merged node
  std::vector<int> edge;  // part -> its edge in merged, -1 for other parts
  NodalSolution nodal;
  bool idle = false;     // a pole without a wire: nothing is solved at all
  bool shorted = false;  // a contact path joins the source's poles
  bool looped = false;   // a resistive path joins them
  double largest_current = 0, largest_potential = 0;

  double potential(int graph_node) const { return static_cast<double>(nodal.potential[node[graph_node]]); }
  bool reached(int graph_node) const { return nodal.reached[node[graph_node]]; }
  double current(const LabPart& p) const {
    return reached(p.up) ? (potential(p.up) - potential(p.down)) / p.resistance : 0.0;
  }
};

LabOracle solve_lab(const GeneratedLab& lab) {
  const int n = lab.graph.node_count;
  std::vector<int> parent(n);
  for (int x = 0; x < n; ++x) parent[x] = x;
  auto find = [&](int x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
  };
  for (const auto& p : lab.parts)
    if (p.role == PartRole::contact || p.role == PartRole::ideal_ammeter) parent[find(p.up)] = find(p.down);

  LabOracle o;
  o.node.assign(n, -1);
  std::vector<int> id(n, -1);
  for (int x = 0; x < n; ++x) {
    const int root = find(x);
    if (id[root] < 0) id[root] = o.merged.add_node();
    o.node[x] = id[root];
  }
  o.merged.s = o.node[lab.graph.s];
  o.merged.t = o.node[lab.graph.t];
  o.merged.emf = lab.graph.emf;
  o.merged.internal = lab.graph.internal;
  for (const auto& p : lab.parts) {
    o.edge.push_back(-1);
    if (p.role != PartRole::resistive) continue;
    o.edge.back() = static_cast<int>(o.merged.edges.size());
    o.merged.edges.push_back(Edge{o.node[p.up], o.node[p.down], p.resistance});
  }
  bool s_wired = false, t_wired = false;
  for (const auto& p : lab.parts)
    for (int end : {p.up, p.down}) {
      s_wired = s_wired || end == lab.graph.s;
      t_wired = t_wired || end == lab.graph.t;
    }
  o.idle = !s_wired || !t_wired;
  o.shorted = o.merged.s == o.merged.t;
  if (o.idle || o.shorted) return o;
  o.nodal = solve_nodal(o.merged);

  std::vector<bool> from_s(o.merged.node_count, false);
  std::vector<int> stack{o.merged.s};
  from_s[o.merged.s] = true;
  while (!stack.empty()) {
    const int x = stack.back();
    stack.pop_back();
    for (const auto& e : o.merged.edges)
      for (auto [a, b] : {std::pair{e.up, e.down}, std::pair{e.down, e.up}})
        if (a == x && !from_s[b]) from_s[b] = true, stack.push_back(b);
  }
  o.looped = from_s[o.merged.t];
  o.largest_current = std::fabs(static_cast<double>(o.nodal.source_current));
  for (const auto& p : lab.parts)
    if (p.role == PartRole::resistive) o.largest_current = std::max(o.largest_current, std::fabs(o.current(p)));
  for (int x = 0; x < o.merged.node_count; ++x)
    if (o.nodal.reached[x])
      o.largest_potential = std::max(o.largest_potential, std::fabs(static_cast<double>(o.nodal.potential[x])));
  return o;
}

struct LabTally {
  int solved = 0, open = 0, shorted = 0, too_complex = 0, idle = 0;
  int ideal_ammeters = 0, ideal_voltmeters = 0, resistive_meters = 0;
};

// Every reading agrees with the nodal solution: potentials within 1e-12 of
// the source voltage, a part's current within 1e-12 of the source voltage
// over its resistance. A reading may also be snapped to 0 when it is below
// 1e-12 of the largest current or potential. An ideal ammeter's reading is
// the sum of the currents that meet at its node, each as close as its own
// part's: within 1e-12 of the source voltage times their conductances.
void check_lab(const GeneratedLab& g, CircuitDocument& lab, const AnalysisState& state, const LabOracle& o,
               const std::string& what, LabTally& tally) {
  std::map<std::string, const ComponentRecord*> component;
  for (const auto& c : lab.components) component[c.name] = &c;
  if (o.idle) {
    ++tally.idle;
    EXPECT_EQ(state.analysis_message, message_open_loop) << what;
    for (const auto& p : g.parts)
      if (p.meter) {
        EXPECT_EQ(component[p.name]->in_circuit, 0) << what << " " << p.name;
      }
    return;
  }
  if (o.shorted) {
    ++tally.shorted;
    EXPECT_EQ(state.analysis_message, message_source_shorted) << what;
    return;
  }
  const double e = g.graph.emf;
  const double snapped_current = 1e-12 * o.largest_current, snapped_voltage = 1e-12 * o.largest_potential;

  if (o.looped && state.analysis_message == message_too_complex) {
    ++tally.too_complex;
    EXPECT_FALSE(is_series_parallel(o.merged, o.nodal)) << what << ": called too complex, yet series-parallel";
    for (const auto& p : g.parts)
      if (p.meter) {
        EXPECT_EQ(component[p.name]->in_circuit, 0) << what << " " << p.name;
      }
    return;
  }
  if (o.looped) {
    ++tally.solved;
    EXPECT_EQ(state.analysis_message, message_circuit_ok) << what;
  } else {
    ++tally.open;
    EXPECT_EQ(state.analysis_message, message_open_loop) << what;
  }

  std::map<std::string, int> part_of;
  for (size_t k = 0; k < g.parts.size(); ++k) part_of[g.parts[k].name] = static_cast<int>(k);
  for (const auto& r : state.analysis_results) {
    if (r.name == "电源1") {
      EXPECT_NEAR(r.potential_a, o.potential(g.graph.s), 1e-12 * e) << what;
      // An open loop leaves the solver a residue of its own.
      EXPECT_NEAR(-r.current, static_cast<double>(o.nodal.source_current), 1e-11 * std::fabs(r.current) + 1e-15)
          << what;
      continue;
    }
    ASSERT_TRUE(part_of.count(r.name)) << what << " " << r.name;
    const LabPart& p = g.parts[part_of[r.name]];
    ASSERT_EQ(p.role, PartRole::resistive) << what << " " << r.name;
    EXPECT_NEAR(r.potential_a, o.potential(p.up), 1e-12 * e) << what << " " << r.name;
    EXPECT_NEAR(r.potential_b, o.potential(p.down), 1e-12 * e) << what << " " << r.name;
    EXPECT_NEAR(r.current, o.current(p), 1e-12 * e / p.resistance) << what << " " << r.name;
  }

  for (const auto& p : g.parts) {
    if (!p.meter) continue;
    const ComponentRecord& m = *component[p.name];
    const bool voltmeter = m.kind == "压表双";
    const double reading = voltmeter ? m.voltage : m.current;
    switch (p.role) {
      case PartRole::resistive: {
        ++tally.resistive_meters;
        const double expected = voltmeter ? o.potential(p.up) - o.potential(p.down) : o.current(p);
        const double tol = voltmeter ? 1e-12 * e + snapped_voltage : 1e-12 * e / p.resistance + snapped_current;
        if (m.in_circuit == 1) {
          EXPECT_NEAR(reading, expected, tol) << what << " " << p.name;
        } else {
          EXPECT_EQ(reading, 0) << what << " " << p.name;
          EXPECT_NEAR(expected, 0, 1e-9 * (voltmeter ? e : e / p.resistance)) << what << " " << p.name
                                                                               << ": carries a reading, yet out";
        }
        break;
      }
      case PartRole::ideal_ammeter: {
        ++tally.ideal_ammeters;
        const LabPart& through = g.parts[p.through];
        const double expected = p.sign * o.current(through);
        double conductance = 0;
        for (const auto& q : g.parts)
          if (q.role == PartRole::resistive &&
              (o.node[q.up] == o.node[p.up] || o.node[q.down] == o.node[p.up] || o.node[q.up] == o.node[p.down] ||
               o.node[q.down] == o.node[p.down]))
            conductance += 1 / q.resistance;
        if (m.in_circuit == 1) {
          EXPECT_NEAR(reading, expected, 1e-12 * e * conductance + snapped_current) << what << " " << p.name;
        } else {
          EXPECT_EQ(reading, 0) << what << " " << p.name;
          EXPECT_NEAR(expected, 0, 1e-9 * e / through.resistance) << what << " " << p.name << ": no reading";
        }
        break;
      }
      case PartRole::ideal_voltmeter: {
        ++tally.ideal_voltmeters;
        const bool both = o.reached(p.up) && o.reached(p.down);
        EXPECT_EQ(m.in_circuit, both ? 1 : 0) << what << " " << p.name;
        EXPECT_NEAR(reading, both ? o.potential(p.up) - o.potential(p.down) : 0, 1e-12 * e) << what << " " << p.name;
        break;
      }
      default:
        break;
    }
  }
}

void run_labs(unsigned seed, int rounds, Graph (Generator::*shape)(int), Extras extras, bool shorts, LabTally& tally) {
  Generator gen(seed);
  LabMaker maker(gen);
  for (int round = 0; round < rounds; ++round) {
    const Graph graph = (gen.*shape)(2 + gen.below(29));
    GeneratedLab g = maker.make(graph, extras, shorts);
    const LabOracle oracle = solve_lab(g);
    AnalysisState state;
    analyse_circuit(g.lab, state);
    check_lab(g, g.lab, state, oracle, "seed " + std::to_string(seed) + " round " + std::to_string(round), tally);
    if (::testing::Test::HasFailure()) break;
  }
}

TEST(LabProperties, SeriesParallelLabsAgreeWithNodalAnalysis) {
  LabTally tally;
  run_labs(31, 200, &Generator::series_parallel_circuit, Extras::open_only, true, tally);
  EXPECT_EQ(tally.too_complex, 0);
  EXPECT_GT(tally.solved, 120);
  EXPECT_GT(tally.ideal_ammeters, 150);
  EXPECT_GT(tally.ideal_voltmeters, 150);
}

TEST(LabProperties, SingleBridgeLabsAgreeWithNodalAnalysis) {
  LabTally tally;
  // A shorted resistor could join a bridge's outer node to a part beside it,
  // a fourth terminal there, where the reduction looks for no bridge.
  run_labs(32, 200, &Generator::single_bridge, Extras::open_only, false, tally);
  EXPECT_EQ(tally.too_complex, 0);
  EXPECT_GT(tally.solved, 120);
}

TEST(LabProperties, AnyLabAgreesOrIsTooComplex) {
  LabTally tally;
  run_labs(33, 400, &Generator::any_circuit, Extras::all, true, tally);
  EXPECT_GT(tally.solved, 50);
  EXPECT_GT(tally.too_complex, 30);
  EXPECT_GT(tally.open, 5);
  EXPECT_GT(tally.shorted, 5);
}

}  // namespace
}  // namespace ohm
