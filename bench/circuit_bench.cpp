// The source solve on generated labs of growing size: ladders, random
// series-parallel trees, and a circuit the reductions cannot bring down,
// where every node holds three terminals (the bridge search's worst case);
// and the whole analysis of labs of every kind built on the same shapes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "circuit/analyse.h"
#include "circuit/hint_text.h"
#include "circuit/nodes.h"
#include "circuit/solve.h"
#include "random_circuits.h"
#include "resistor_networks.h"
#include "figures_label.h"

namespace ohm {
namespace {

using bench::Lab;
using bench::ladder;
using bench::tree;

// Two rings joined by rungs, one ring element being the source: every node
// holds three terminals, nothing is series, parallel or a bridge.
Lab prism(int elements) {
  Lab lab;
  const int rungs = std::max(5, (elements + 1) / 3);
  std::vector<int> outer, inner;
  for (int k = 0; k < rungs; ++k) outer.push_back(lab.node()), inner.push_back(lab.node());
  for (int k = 0; k < rungs; ++k) {
    const int next = (k + 1) % rungs;
    if (k == 0)
      lab.source(outer[k], outer[next]);
    else
      lab.resistor(outer[k], outer[next], 10);
    lab.resistor(inner[k], inner[next], 20);
    lab.resistor(outer[k], inner[k], 30);
  }
  lab.wire_up();
  return lab;
}

void solve(benchmark::State& state, Lab (*make)(int), const char* expected) {
  const Lab lab = make(static_cast<int>(state.range(0)));
  NodeList ammeter, nodes;
  build_nodes(lab.components, lab.wires, 0, ammeter, nodes);
  AnalysisState analysis;
  for (auto _ : state) {
    // A fresh state each time: the reduction itself, not the reuse of the
    // last one (spice_ratio_bench times that).
    analysis = AnalysisState{};
    analysis.source_emf = 6;
    analysis.source_resistance = 0.5;
    solve_source_circuit(nodes, lab.components, analysis);
    benchmark::DoNotOptimize(analysis.analysis_results);
  }
  if (analysis.analysis_message != expected) state.SkipWithError("unexpected outcome");
  label_figures(state, {{"elements", lab.components.size() - 1.0}});
  state.SetComplexityN(state.range(0));
}

void BM_SolveLadder(benchmark::State& state) { solve(state, ladder, message_circuit_ok); }
void BM_SolveSeriesParallelTree(benchmark::State& state) { solve(state, tree, message_circuit_ok); }
void BM_SolveTooComplex(benchmark::State& state) { solve(state, prism, message_too_complex); }

void BM_BuildNodesLadder(benchmark::State& state) {
  const Lab lab = ladder(static_cast<int>(state.range(0)));
  NodeList ammeter, nodes;
  for (auto _ : state) {
    build_nodes(lab.components, lab.wires, 1, ammeter, nodes);
    benchmark::DoNotOptimize(nodes);
  }
  state.SetComplexityN(state.range(0));
}

// ---- Whole labs --------------------------------------------------------

using testing::Extras;
using testing::GeneratedLab;
using testing::Graph;
using testing::LabMaker;

// The benchmark shapes take a size alone.
Graph ladder_graph(int elements) { return testing::ladder_graph(elements); }

Graph tree_graph(int elements) {
  testing::Generator gen(elements);
  return gen.series_parallel_circuit(elements);
}

Graph prism_graph(int elements) {
  Graph g;
  g.emf = 6;
  g.internal = 0.5;
  const int rungs = std::max(5, (elements + 1) / 3);
  std::vector<int> outer, inner;
  for (int k = 0; k < rungs; ++k) outer.push_back(g.add_node()), inner.push_back(g.add_node());
  g.s = outer[0];
  g.t = outer[1];
  for (int k = 0; k < rungs; ++k) {
    const int next = (k + 1) % rungs;
    if (k != 0) g.edges.push_back({outer[k], outer[next], 10});
    g.edges.push_back({inner[k], inner[next], 20});
    g.edges.push_back({outer[k], inner[k], 30});
  }
  return g;
}

// A lab of about `components` parts of every kind on the shape's graph:
// the graph is made smaller by the share of parts that decoration adds.
void analyse(benchmark::State& state, Graph (*shape)(int), const char* expected) {
  const int wanted = static_cast<int>(state.range(0));
  // The first decoration, by seed, that keeps the shape's outcome (an open
  // switch may cut a main path).
  GeneratedLab g;
  AnalysisState analysis;
  for (unsigned seed = 1; seed < 100; ++seed) {
    testing::Generator gen(seed);
    LabMaker maker(gen);
    g = maker.make(shape(wanted * 5 / 6), Extras::open_only, false);
    analyse_circuit(g.lab, analysis);
    if (analysis.analysis_message == expected) break;
  }
  for (auto _ : state) {
    analyse_circuit(g.lab, analysis);
    benchmark::DoNotOptimize(g.lab.components);
  }
  if (analysis.analysis_message != expected) state.SkipWithError("unexpected outcome");
  label_figures(state, {{"components", static_cast<double>(g.lab.components.size())}});
  state.SetComplexityN(state.range(0));
}

// The hint line that every redraw after an analysis composes. With the
// source's wires taken away every meter is outside a live circuit and asks
// whether a wire touches it, the line's worst case.
void hint_line(benchmark::State& state, Graph (*shape)(int), bool source_cut) {
  const int wanted = static_cast<int>(state.range(0));
  testing::Generator gen(1);
  LabMaker maker(gen);
  GeneratedLab g = maker.make(shape(wanted * 5 / 6), Extras::all, false);
  if (source_cut) {
    List<WireRecord> kept;
    for (auto& w : g.lab.wires)
      if (w.end_a.rfind("电源1", 0) != 0 && w.end_b.rfind("电源1", 0) != 0) kept.push_back(std::move(w));
    g.lab.wires = std::move(kept);
  }
  AnalysisState analysis;
  const RedrawHook previous = set_redraw_hook(nullptr);
  analyse_circuit(g.lab, analysis);
  set_redraw_hook(previous);
  std::string hint;
  for (auto _ : state) {
    hint = compose_hint_text(g.lab, analysis.analysis_message);
    benchmark::DoNotOptimize(hint);
  }
  int meters = 0, outside = 0;
  for (const auto& c : g.lab.components)
    if (c.kind == "流表双" || c.kind == "流计单" || c.kind == "压表双") {
      ++meters;
      outside += c.in_circuit == 0;
    }
  label_figures(state, {{"components", static_cast<double>(g.lab.components.size())},
                        {"meters", static_cast<double>(meters)},
                        {"outside", static_cast<double>(outside)}});
  state.SetComplexityN(state.range(0));
}

void BM_HintLineLadderLab(benchmark::State& state) { hint_line(state, ladder_graph, false); }
void BM_HintLineTreeLab(benchmark::State& state) { hint_line(state, tree_graph, false); }
void BM_HintLineLadderLabSourceCut(benchmark::State& state) { hint_line(state, ladder_graph, true); }

BENCHMARK(BM_HintLineLadderLab)->Arg(200)->Arg(1000)->Arg(5000)->Complexity();
BENCHMARK(BM_HintLineTreeLab)->Arg(200)->Arg(1000)->Arg(5000)->Complexity();
BENCHMARK(BM_HintLineLadderLabSourceCut)->Arg(200)->Arg(1000)->Arg(5000)->Complexity();

void BM_AnalyseLadderLab(benchmark::State& state) { analyse(state, ladder_graph, message_circuit_ok); }
void BM_AnalyseTreeLab(benchmark::State& state) { analyse(state, tree_graph, message_circuit_ok); }
void BM_AnalyseTooComplexLab(benchmark::State& state) { analyse(state, prism_graph, message_too_complex); }

BENCHMARK(BM_AnalyseLadderLab)->Arg(10)->Arg(50)->Arg(200)->Arg(400)->Complexity();
BENCHMARK(BM_AnalyseTreeLab)->Arg(10)->Arg(50)->Arg(200)->Arg(400)->Complexity();
BENCHMARK(BM_AnalyseTooComplexLab)->Arg(10)->Arg(50)->Arg(200)->Arg(400)->Complexity();

BENCHMARK(BM_SolveLadder)->Arg(10)->Arg(50)->Arg(200)->Arg(800)->Arg(3200)->Complexity();
BENCHMARK(BM_SolveSeriesParallelTree)->Arg(10)->Arg(50)->Arg(200)->Arg(800)->Arg(3200)->Complexity();
BENCHMARK(BM_SolveTooComplex)->Arg(10)->Arg(50)->Arg(200)->Arg(800)->Complexity();
BENCHMARK(BM_BuildNodesLadder)->Arg(10)->Arg(50)->Arg(200)->Arg(800)->Complexity();

}  // namespace
}  // namespace ohm
