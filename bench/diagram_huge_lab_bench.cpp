// The simplified diagram on labs far larger than any class builds (a file
// may still hold one): 8,000 to 32,000 components in parallel, in one
// series chain, as a random series-parallel tree, as random resistors
// between a handful of points (which the reduction refuses), as a tree
// decorated with parts of every kind, and as a lab wired as a classroom wires
// it, every part with its label, so that the refresh writes the texts a real
// lab's diagram carries; and the shapes that make one step of the reduction
// work hardest (trees hanging from the source, parts across it, an open
// pole, a ladder, a chain for each rule that can fire thousands of times,
// a ladder beside a "$" that grows only at the end, bridges nested in
// bridges, rheostats and double-throw switches knotted on a few points,
// and labs composed of all of these at random), their parts labelled as
// well; and pairs of parts along a few branches, whose diagram is the
// largest the window still draws; and hubs, rheostats or double-throw
// switches by the thousand with one, two or all three posts on shared
// points (those sharing all three at a sixteenth of the size, since each
// of their records holds the one before), and labs composed with hubs
// among the rest. Times the headless build of each lab and
// of the board's drawing of it (BM_BuildDrawing…, the nodes read from
// junctions and wires), and the window's whole refresh (build, frame,
// drawing), then prints each shape's growth exponent from the smallest to
// the largest size: the build must stay close to linear so that the window
// never freezes on such a file.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "diagram/builder/builder.h"
#include "model/catalogue.h"
#include "diagram/window/diagram_window.h"
#include "circuit_fixtures.h"
#include "classroom_lab.h"
#include "huge_labs.h"
#include "lone_diagram_window.h"
#include "random_circuits.h"

namespace ohm {
namespace {

using testing::Graph;
using namespace testing::huge;

// Every resistor straight across the source.
Graph parallel_graph(int elements) {
  Graph g;
  g.s = g.add_node();
  g.t = g.add_node();
  g.emf = 6;
  for (int k = 0; k < elements; ++k) g.edges.push_back({g.s, g.t, 10});
  return g;
}

// One chain of resistors from pole to pole.
Graph series_graph(int elements) {
  Graph g;
  g.s = g.add_node();
  g.t = g.add_node();
  g.emf = 6;
  int from = g.s;
  for (int k = 0; k < elements; ++k) {
    const int to = k + 1 == elements ? g.t : g.add_node();
    g.edges.push_back({from, to, 10});
    from = to;
  }
  return g;
}

Graph tree_graph(int elements) { return testing::Generator(elements).series_parallel_circuit(elements); }
Graph random_graph(int elements) { return testing::Generator(elements).any_circuit(elements); }

CircuitDocument plain_lab(Graph (*shape)(int), int elements) {
  testing::Generator gen(1);
  CircuitDocument doc;
  gen.to_lab(shape(elements), doc.components, doc.wires);
  return doc;
}

// About a fifth more parts come with the decoration.
CircuitDocument mixed_lab(int elements) {
  testing::Generator gen(1);
  testing::LabMaker maker(gen);
  return maker.make(tree_graph(elements * 5 / 6), testing::Extras::all).lab;
}

// Every part labelled as the program labels a new part of its kind, so
// that the window's refresh draws the texts a real lab's diagram carries.
// A new label's number follows the highest of its prefix, so the last part
// labelled of each kind stands for all of them (a lab of 32,000 parts would
// otherwise be read whole for every label).
CircuitDocument labelled(CircuitDocument doc) {
  std::map<std::string, ComponentRecord> last;
  std::map<std::string, int> serials;
  int temp_lamp_present = 0;
  for (auto& c : doc.components) {
    List<ComponentRecord> placed;
    for (const auto& [kind, record] : last) placed.push_back(record);
    ComponentRecord fresh;
    fill_new_component(c.kind, placed, lab_place, ++serials[c.kind], 0, 0, fresh, false, temp_lamp_present);
    c.label = fresh.label;
    c.label_is_ascii = fresh.label_is_ascii;
    last[c.kind] = c;
  }
  return doc;
}

CircuitDocument shaped_lab(const std::string& shape, int elements) {
  if (shape == "GroupChain") return chain_lab(elements, group_link);
  if (shape == "SingleAnchorChain") return chain_lab(elements, single_anchor_link);
  if (shape == "PairChain") return chain_lab(elements, pair_link);
  if (shape == "SelfLoopChain") return chain_lab(elements, self_loop_link);
  if (shape == "DeadEndChain") return chain_lab(elements, dead_end_link);
  if (shape == "ExtensionChain") return chain_lab(elements, extension_link);
  if (shape == "AnchorElementChain") return chain_lab(elements, anchor_element_link, true);
  if (shape == "BridgeChain") return chain_lab(elements, bridge_link);
  if (shape == "Ladder") return chain_lab(elements, ladder_link);
  if (shape == "AnchorLadder") return chain_lab(elements, anchor_ladder_link);
  if (shape == "ExtensionLadder") return extension_ladder_lab(elements);
  if (shape == "NestedBridges") return nested_bridges_lab(elements);
  if (shape == "PairsAcrossBranches") return pairs_across_branches_lab(elements);
  if (shape == "RandomThreeTerminal") return random_three_terminal_lab(elements);
  if (shape == "Composed1") return composed_lab(elements, 1);
  if (shape == "Composed2") return composed_lab(elements, 2);
  if (shape == "ComposedHubs1") return composed_lab(elements, 1, true);
  if (shape == "ComposedHubs2") return composed_lab(elements, 2, true);
  if (const HubShape* hub = hub_shape(shape)) return hub_lab(*hub, elements);
  for (const NamedShape& crowding : crowding_shapes())
    if (shape == crowding.name) return crowding.make(elements);
  for (const std::string& name : square_hub_shapes())
    if (shape == name) return square_hub_lab(shape, elements);
  if (shape == "HangingTree") return hanging_tree_lab(elements);
  if (shape == "AcrossSource") return across_source_lab(elements);
  return open_pole_lab(elements);
}

CircuitDocument lab_of(const std::string& shape, int elements) {
  for (const char* s : {"GroupChain", "SingleAnchorChain", "PairChain", "SelfLoopChain", "DeadEndChain",
                        "ExtensionChain", "AnchorElementChain", "BridgeChain", "Ladder", "AnchorLadder", "HangingTree",
                        "AcrossSource", "OpenPole", "ExtensionLadder", "NestedBridges", "PairsAcrossBranches",
                        "RandomThreeTerminal", "Composed1", "Composed2", "ComposedHubs1", "ComposedHubs2"})
    if (shape == s) return labelled(shaped_lab(shape, elements));
  if (hub_shape(shape) != nullptr || std::ranges::count(square_hub_shapes(), shape) != 0)
    return labelled(shaped_lab(shape, elements));
  for (const NamedShape& crowding : crowding_shapes())
    if (shape == crowding.name) return labelled(shaped_lab(shape, elements));
  if (shape == "Parallel") return plain_lab(parallel_graph, elements);
  if (shape == "Series") return plain_lab(series_graph, elements);
  if (shape == "Tree") return plain_lab(tree_graph, elements);
  if (shape == "Random") return plain_lab(random_graph, elements);
  if (shape == "Classroom") return testing::classroom_lab(elements);
  return mixed_lab(elements);
}

// The lab, or with `drawn` the board's drawing of it, which the build
// reads through the board's junctions and wires instead.
void build(benchmark::State& state, const std::string& shape, bool drawn) {
  const CircuitDocument lab = lab_of(shape, static_cast<int>(state.range(0)));
  const CircuitDocument doc = drawn ? drawing_of(lab) : lab;
  const int source = drawn ? board_document : lab_document;
  DiagramBuild b;
  for (auto _ : state) {
    b = build_diagram(doc, source);
    benchmark::DoNotOptimize(b);
  }
  // The loop's cycles, outside the timing: each runs every rule once. And
  // how often each rule changed the circuit (the records it made or the
  // firings it noted, or its changing calls where it does neither), so
  // that a shape shows which rules it works hard.
  int cycles = 0;
  int counter = 1;  // the pseudo-source's record comes before any rule
  std::map<int, std::pair<std::string, int>> changes;
  build_diagram(doc, source, [&](const DiagramRuleEntry& entry, int result, const DiagramReduction& s) {
    if (entry.place == 1) ++cycles;
    const int made = s.pseudo_counter - counter;
    counter = s.pseudo_counter;
    auto& [name, count] = changes[entry.place];
    name = entry.name;
    // A rule that rewrites records in place makes none: its firings count.
    const int firings = std::max(made, static_cast<int>(s.fired.size()));
    count += firings > 0 ? firings : result == 1 ? 1 : 0;
    if (std::getenv("OHM_HUGE_FIRED") != nullptr)
      for (const auto& f : s.fired) std::fprintf(stderr, "%s\n", f.c_str());
  });
  std::string label;
  for (const auto& [place, change] : changes)
    if (change.second > 0) label += (label.empty() ? "" : " ") + change.first + "=" + std::to_string(change.second);
  state.SetLabel(label);
  state.counters["components"] = static_cast<double>(doc.components.size());
  state.counters["records"] = b.pseudo_counter;
  state.counters["cycles"] = cycles;
  state.counters["drawn"] = b.result == diagram_drawn ? 1 : 0;
}

// The window's refresh as a teacher waits for it; a refused build answers
// with the message and leaves the window closed, which is timed as well.
void refresh(benchmark::State& state, const std::string& shape) {
  const CircuitDocument lab = lab_of(shape, static_cast<int>(state.range(0)));
  const CircuitDocument board;
  testing::init_lone_diagram_windows(lab, board);
  bool drawn = false;
  for (auto _ : state) {
    close_diagram_window();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    open_simplified_diagram(1);
    drawn = diagram_window() != nullptr;
  }
  state.counters["components"] = static_cast<double>(lab.components.size());
  state.counters["drawn"] = drawn ? 1 : 0;
  close_diagram_window();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

const char* const shapes[] = {"Parallel",    "Series",       "Tree",    "Random",   "Mixed",
                              "Classroom",   "HangingTree", "AcrossSource", "OpenPole", "GroupChain",
                              "SingleAnchorChain", "PairChain", "SelfLoopChain", "DeadEndChain",
                              "ExtensionChain", "AnchorElementChain", "BridgeChain", "Ladder", "AnchorLadder",
                              "ExtensionLadder", "NestedBridges", "PairsAcrossBranches", "RandomThreeTerminal",
                              "Composed1", "Composed2", "ComposedHubs1", "ComposedHubs2"};
// The sizes; OHM_HUGE_SIZES="500,1000" tries a shape small first.
std::vector<int> sizes() {
  std::vector<int> out;
  if (const char* given = std::getenv("OHM_HUGE_SIZES"))
    for (const char* p = given; *p != 0;) {
      char* end = nullptr;
      const long n = std::strtol(p, &end, 10);
      if (end == p) break;
      if (n > 0) out.push_back(static_cast<int>(n));
      p = *end == ',' ? end + 1 : end;
    }
  if (out.empty()) out = {8000, 16000, 32000};
  return out;
}

// Keeps each size's fastest time per family, to print the growth exponents.
class ExponentReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // Of repeated runs the fastest counts: the others met a busier machine.
    for (const auto& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      const std::string name = run.benchmark_name();
      const auto slash = name.find('/');
      const double size = std::stod(name.substr(slash + 1));
      auto& points = times_[name.substr(0, slash)];
      if (!points.empty() && points.back().first == size)
        points.back().second = std::min(points.back().second, run.GetAdjustedRealTime());
      else
        points.push_back({size, run.GetAdjustedRealTime()});
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    int width = 28;
    for (const auto& [family, points] : times_) width = std::max(width, static_cast<int>(family.size()));
    std::printf("\n%-*s", width, "growth exponent");
    for (int n : sizes()) std::printf(" %10s", (std::to_string(n) + " ms").c_str());
    std::printf(" %9s\n", "exponent");
    for (const auto& [family, points] : times_) {
      if (points.size() < 2) continue;
      const auto& first = points.front();
      const auto& last = points.back();
      std::printf("%-*s", width, family.c_str());
      for (const auto& p : points) std::printf(" %10.1f", p.second);
      std::printf(" %9.2f", std::log(last.second / first.second) / std::log(last.first / first.first));
      // A family run at other sizes than the header's says at which.
      if (first.first != sizes().front()) std::printf("   from %.0f to %.0f parts", first.first, last.first);
      std::printf("\n");
    }
  }

 private:
  std::map<std::string, std::vector<std::pair<double, double>>> times_;
};

}  // namespace
}  // namespace ohm

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::vector<std::string> all(std::begin(ohm::shapes), std::end(ohm::shapes));
  for (const auto& hub : ohm::testing::huge::hub_shapes()) all.push_back(hub.name);
  for (const auto& crowding : ohm::testing::huge::crowding_shapes()) all.push_back(crowding.name);
  for (const auto& name : ohm::testing::huge::square_hub_shapes()) all.push_back(name);
  for (const std::string& s : all) {
    auto* b = benchmark::RegisterBenchmark(("BM_Build" + s).c_str(),
                                           [s](benchmark::State& st) { ohm::build(st, s, false); });
    auto* d = benchmark::RegisterBenchmark(("BM_BuildDrawing" + s).c_str(),
                                           [s](benchmark::State& st) { ohm::build(st, s, true); });
    auto* r = benchmark::RegisterBenchmark(("BM_Refresh" + s).c_str(),
                                           [s](benchmark::State& st) { ohm::refresh(st, s); });
    for (auto* bench : {b, d, r}) {
      for (int n : ohm::sizes()) bench->Arg(n);
      bench->Unit(benchmark::kMillisecond)->MinTime(0.5);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ohm::ExponentReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
