// Random circuits solved two ways: by the analysis, and by plain nodal
// analysis (Gaussian elimination in extended precision) written here
// independently of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>

#include "circuit/nodes.h"
#include "circuit/solve.h"
#include "circuit_fixtures.h"

namespace ohm {
namespace {

using namespace ohm::testing;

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

 private:
  std::mt19937 random_;
};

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
  List<ComponentRecord> lab;
  List<WireRecord> lab_wires;
  gen.to_lab(g, lab, lab_wires);
  NodeList ammeter, nodes;
  build_nodes(lab, lab_wires, 0, ammeter, nodes);
  AnalysisState state;
  state.source_emf = g.emf;
  state.source_resistance = g.internal;
  solve_source_circuit(nodes, lab, state);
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

}  // namespace
}  // namespace ohm
