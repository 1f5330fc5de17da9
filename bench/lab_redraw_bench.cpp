// The lab redraw at 1920 x 1080 on generated labs of growing size: every kind
// of component with its label, spread over the canvas on a jittered grid,
// meters with readings, heating flasks with their thermometers, the
// multimeter, a smoothed wire from each component to its neighbour, and a few
// annotations and arrows. Timed both rebuilding the hint line, as the
// analysis redraws, and plainly repainting, as a drag or the timer does; no
// close-up window is open.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <string>

#include "generated_lab.h"

namespace ohm {
namespace {

void BM_RedrawLab(benchmark::State& state) {
  World w;
  generate(w, static_cast<int>(state.range(0)), state.range(2) == 1);
  const int rebuild = static_cast<int>(state.range(1));
  const LabView view = w.view();
  for (auto _ : state) {
    redraw_lab(view, w.target, rebuild, rebuild);
    benchmark::DoNotOptimize(w.target.display.image().constBits());
  }
  int samples = 0;
  for (const WireRecord& wire : w.lab.wires) samples += wire.points.size();
  state.counters["wire_samples"] = samples;
  state.counters["hint_sets"] = w.hint_sets;
}

BENCHMARK(BM_RedrawLab)
    ->ArgNames({"components", "rebuild", "wires_across"})
    ->ArgsProduct({{50, 200, 400}, {1, 0}, {0}})
    ->Args({200, 0, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ohm

int main(int argc, char** argv) { return ohm::run_lab_benchmarks(argc, argv); }
