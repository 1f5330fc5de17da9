// The headless diagram build on generated labs of growing size: a ladder
// (the reductions' longest run of cycles), a random series-parallel tree,
// and labs of every kind (switches, meters, rheostats, dangling parts) on
// the tree's shape.
#include <benchmark/benchmark.h>

#include "diagram/builder.h"
#include "random_circuits.h"

namespace ohm {
namespace {

using testing::Extras;
using testing::Graph;
using testing::LabMaker;

Graph ladder_graph(int elements) {
  Graph g;
  g.t = g.add_node();
  g.s = g.add_node();
  for (int k = 0; k + 1 < elements; k += 2) {
    const int to = g.add_node();
    g.edges.push_back({k == 0 ? g.s : to - 1, to, 10});
    g.edges.push_back({to, g.t, 20});
  }
  return g;
}

Graph tree_graph(int elements) {
  testing::Generator gen(elements);
  return gen.series_parallel_circuit(elements);
}

// A lab of `elements` resistors on the graph.
CircuitDocument plain_lab(const Graph& g) {
  testing::Generator gen(1);
  CircuitDocument doc;
  gen.to_lab(g, doc.components, doc.wires);
  return doc;
}

void build(benchmark::State& state, const CircuitDocument& doc) {
  DiagramBuild b;
  for (auto _ : state) {
    b = build_diagram(doc, lab_document);
    benchmark::DoNotOptimize(b);
  }
  if (b.result != diagram_drawn) state.SkipWithError("refused");
  state.counters["components"] = doc.components.size();
  state.counters["records"] = b.pseudo_counter;
  state.SetComplexityN(state.range(0));
}

void BM_DiagramLadder(benchmark::State& state) { build(state, plain_lab(ladder_graph(state.range(0)))); }
void BM_DiagramTree(benchmark::State& state) { build(state, plain_lab(tree_graph(state.range(0)))); }
// The first decoration, by seed, that the rules built so far bring down to
// two nodes (a dangling part can leave a lone terminal that only the
// dangling-bundle rule takes).
void BM_DiagramMixedLab(benchmark::State& state) {
  CircuitDocument doc;
  for (unsigned seed = 1; seed < 200; ++seed) {
    testing::Generator gen(seed);
    LabMaker maker(gen);
    // Decoration adds about a fifth more parts.
    doc = maker.make(tree_graph(state.range(0) * 5 / 6), Extras::all).lab;
    if (build_diagram(doc, lab_document).result == diagram_drawn) break;
  }
  build(state, doc);
}

BENCHMARK(BM_DiagramLadder)->Arg(10)->Arg(40)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_DiagramTree)->Arg(10)->Arg(40)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_DiagramMixedLab)->Arg(10)->Arg(40)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace ohm
