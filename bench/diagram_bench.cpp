// The headless diagram build on generated labs of growing size: a ladder
// (the reductions' longest run of cycles), a random series-parallel tree,
// and labs of every kind (switches, meters, rheostats, dangling parts) on
// the tree's shape.
#include <benchmark/benchmark.h>

#include "diagram/builder/builder.h"
#include "circuit_fixtures.h"
#include "random_circuits.h"

namespace ohm {
namespace {

using testing::Extras;
using testing::Graph;
using testing::LabMaker;

using testing::ladder_graph;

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

// A series-parallel tree in which every third branch is a rheostat wired
// as a divider with a lamp from its slider back to one end, or a
// double-throw switch choosing between two lamps that meet again: labs with
// several three-terminal elements that the anchor rules take one by one.
CircuitDocument anchor_lab(int elements) {
  const Graph g = tree_graph(elements / 2);
  CircuitDocument doc;
  std::vector<std::vector<std::string>> at(g.node_count);
  doc.components.push_back(testing::part("电源", "电源1"));
  at[g.s].push_back("电源1∧");
  at[g.t].push_back("电源1∨");
  int count = 0;
  auto add = [&](const char* kind, const std::string& prefix) {
    const std::string name = prefix + std::to_string(++count);
    doc.components.push_back(testing::part(kind, name));
    return name;
  };
  int k = 0;
  for (const auto& e : g.edges) {
    const int shape = k++ % 3;
    if (shape == 0) {
      const std::string r = add("电阻", "电阻");
      at[e.up].push_back(r + "∧");
      at[e.down].push_back(r + "∨");
    } else if (shape == 1) {
      const std::string v = add("变阻器", "变阻器"), lamp = add("电灯", "电灯");
      at[e.up].push_back(v + "左∧");
      at[e.down].push_back(v + "右∨");
      doc.wires.push_back(testing::wire(v + "左∨", lamp + "∧"));
      at[e.up].push_back(lamp + "∨");
    } else {
      const std::string d = add("双掷", "双掷开关"), a = add("电灯", "电灯"), b = add("电灯", "电灯");
      at[e.up].push_back(d + "左∨");
      doc.wires.push_back(testing::wire(d + "左∧", a + "∧"));
      doc.wires.push_back(testing::wire(d + "右∨", b + "∧"));
      at[e.down].push_back(a + "∨");
      at[e.down].push_back(b + "∨");
    }
  }
  for (const auto& labels : at)
    for (size_t i = 1; i < labels.size(); ++i) doc.wires.push_back(testing::wire(labels[i - 1], labels[i]));
  return doc;
}

void BM_DiagramAnchorLab(benchmark::State& state) { build(state, anchor_lab(state.range(0))); }

BENCHMARK(BM_DiagramAnchorLab)->Arg(40)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_DiagramLadder)->Arg(10)->Arg(40)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_DiagramTree)->Arg(10)->Arg(40)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_DiagramMixedLab)->Arg(10)->Arg(40)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace ohm
