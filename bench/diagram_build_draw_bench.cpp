// What a teacher waits for after an edit with the simplified diagram open:
// the window's refresh, that is the build from the lab, the frame layout and
// the drawing onto its canvas with the 59 real symbol pictures, on generated
// labs of growing size: plain resistor trees, the same trees decorated with
// switches, meters, rheostats and dangling parts, and labs as a classroom
// builds them, every part with the label the program gives it, so that the
// diagram writes its labels and the numbers of its floating circuits.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <fstream>
#include <string>

#include "diagram/builder/builder.h"
#include "diagram/window/diagram_window.h"
#include "lone_diagram_window.h"
#include "classroom_lab.h"
#include "random_circuits.h"

namespace ohm {
namespace {

testing::Graph tree_graph(int elements) {
  testing::Generator gen(elements);
  return gen.series_parallel_circuit(elements);
}

CircuitDocument plain_lab(int elements) {
  testing::Generator gen(1);
  CircuitDocument doc;
  gen.to_lab(tree_graph(elements), doc.components, doc.wires);
  return doc;
}

// The first decoration, by seed, that the builder draws.
CircuitDocument mixed_lab(int elements) {
  CircuitDocument doc;
  for (unsigned seed = 1; seed < 200; ++seed) {
    testing::Generator gen(seed);
    testing::LabMaker maker(gen);
    doc = maker.make(tree_graph(elements * 5 / 6), testing::Extras::all).lab;
    if (build_diagram(doc, lab_document).result == diagram_drawn) break;
  }
  return doc;
}

double resident_mb() {
  std::ifstream statm("/proc/self/statm");
  double pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// The most the process has held (VmHWM) since the last reset_peak, in MB.
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }
double peak_mb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) * 1024 / 1e6;
  return 0;
}

// Also what the open window adds to the process's resident memory: after
// the refreshes, at its peak during them (meaningful when one size runs
// alone, since the peak is the process's own), and once the window has
// painted itself as well (which gives it a backing store as large as the
// window).
void refresh(benchmark::State& state, const CircuitDocument& lab) {
  const CircuitDocument board;
  const double resident_before = resident_mb();
  reset_peak();
  testing::init_lone_diagram_windows(lab, board);
  open_simplified_diagram(1);
  if (diagram_window() == nullptr) {
    state.SkipWithError("refused");
    return;
  }
  for (auto _ : state) {
    on_diagram_refresh();
    benchmark::DoNotOptimize(diagram_canvas());
  }
  state.counters["components"] = static_cast<double>(lab.components.size());
  state.counters["canvas_w"] = diagram_canvas()->width();
  state.counters["canvas_h"] = diagram_canvas()->height();
  state.counters["canvas_MB"] = 4.0 * diagram_canvas()->width() * diagram_canvas()->height() / 1e6;
  state.counters["window_MB"] = resident_mb() - resident_before;
  state.counters["peak_MB"] = peak_mb() - resident_before;
  QCoreApplication::processEvents();
  state.counters["painted_MB"] = resident_mb() - resident_before;
  close_diagram_window();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_RefreshPlainLab(benchmark::State& state) { refresh(state, plain_lab(static_cast<int>(state.range(0)))); }
void BM_RefreshMixedLab(benchmark::State& state) { refresh(state, mixed_lab(static_cast<int>(state.range(0)))); }
void BM_RefreshClassroomLab(benchmark::State& state) {
  refresh(state, testing::classroom_lab(static_cast<int>(state.range(0))));
}

BENCHMARK(BM_RefreshPlainLab)
    ->Arg(10)
    ->Arg(40)
    ->Arg(100)
    ->Arg(200)
    ->Arg(399)
    ->Arg(999)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshMixedLab)
    ->Arg(10)
    ->Arg(40)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshClassroomLab)
    ->Arg(10)
    ->Arg(40)
    ->Arg(100)
    ->Arg(400)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ohm

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
