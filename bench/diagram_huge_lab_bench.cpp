// The simplified diagram on labs far larger than any class builds (a file
// may still hold one): 8,000 to 32,000 components in parallel, in one
// series chain, as a random series-parallel tree, as random resistors
// between a handful of points (which the reduction refuses), as a tree
// decorated with parts of every kind, and as a lab wired as a classroom wires
// it, every part with its label, so that the refresh writes the texts a real
// lab's diagram carries. Times the headless build and the
// window's whole refresh (build, frame, drawing), then prints each shape's
// growth exponent from the smallest to the largest size: the build must
// stay close to linear so that the window never freezes on such a file.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "diagram/builder.h"
#include "diagram/window/diagram_window.h"
#include "classroom_lab.h"
#include "lone_diagram_window.h"
#include "random_circuits.h"

namespace ohm {
namespace {

using testing::Graph;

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

CircuitDocument lab_of(const std::string& shape, int elements) {
  if (shape == "Parallel") return plain_lab(parallel_graph, elements);
  if (shape == "Series") return plain_lab(series_graph, elements);
  if (shape == "Tree") return plain_lab(tree_graph, elements);
  if (shape == "Random") return plain_lab(random_graph, elements);
  if (shape == "Classroom") return testing::classroom_lab(elements);
  return mixed_lab(elements);
}

void build(benchmark::State& state, const std::string& shape) {
  const CircuitDocument doc = lab_of(shape, static_cast<int>(state.range(0)));
  DiagramBuild b;
  for (auto _ : state) {
    b = build_diagram(doc, lab_document);
    benchmark::DoNotOptimize(b);
  }
  // The loop's cycles, outside the timing: each runs every rule once.
  int cycles = 0;
  build_diagram(doc, lab_document, [&](const DiagramRuleEntry& entry, int, const DiagramReduction&) {
    if (entry.place == 1) ++cycles;
  });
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

const char* const shapes[] = {"Parallel", "Series", "Tree", "Random", "Mixed", "Classroom"};
const int sizes[] = {8000, 16000, 32000};

// Keeps every run's time per family, to print the growth exponents.
class ExponentReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      const std::string name = run.benchmark_name();
      const auto slash = name.find('/');
      times_[name.substr(0, slash)].push_back(
          {std::stod(name.substr(slash + 1)), run.GetAdjustedRealTime()});
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-28s %10s %10s %10s %9s\n", "growth exponent", "8000 ms", "16000 ms", "32000 ms", "exponent");
    for (const auto& [family, points] : times_) {
      if (points.size() < 2) continue;
      const auto& first = points.front();
      const auto& last = points.back();
      std::printf("%-28s", family.c_str());
      for (const auto& p : points) std::printf(" %10.1f", p.second);
      std::printf(" %9.2f\n", std::log(last.second / first.second) / std::log(last.first / first.first));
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
  for (const char* shape : ohm::shapes) {
    const std::string s = shape;
    auto* b = benchmark::RegisterBenchmark(("BM_Build" + s).c_str(),
                                           [s](benchmark::State& st) { ohm::build(st, s); });
    auto* r = benchmark::RegisterBenchmark(("BM_Refresh" + s).c_str(),
                                           [s](benchmark::State& st) { ohm::refresh(st, s); });
    for (auto* bench : {b, r}) {
      for (int n : ohm::sizes) bench->Arg(n);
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
