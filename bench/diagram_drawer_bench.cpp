// Drawing simplified diagrams of growing size: random series-parallel nests
// of resistors, lamps and switches, sized as the reductions size them, drawn
// onto the recorder (the drawer's own work) and onto an offscreen canvas with
// stand-in symbol pictures (what the window pays). The builder's share is
// measured where the builder lives.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <random>
#include <string>

#include "circuit/nodes.h"
#include "diagram/drawer/canvas_surface.h"
#include "diagram/drawer/layout_table.h"
#include "diagram/drawer/recorder.h"
#include "stand_in_pictures.h"

namespace ohm {
namespace {

struct Diagram {
  List<ComponentRecord> components;
  List<PseudoComponentRecord> pseudo;
  List<ThreeTerminalUsageRecord> usage;
  std::string main;
  double width = 1, height = 1;
};

// A nest of n plain elements: each step joins two pieces in series or in
// parallel until one is left.
Diagram generate(int n, unsigned seed) {
  Diagram d;
  std::mt19937 random(seed);
  std::vector<std::string> pieces;
  const char* kinds[] = {"电阻", "电灯", "开关"};
  for (int k = 1; k <= n; ++k) {
    ComponentRecord c;
    c.name = std::string(kinds[k % 3]) + std::to_string(k);
    c.label = std::string(k % 3 == 0 ? "S" : k % 3 == 1 ? "R" : "L") + std::to_string(k);
    c.state = 1;
    d.components.push_back(c);
    pieces.push_back(c.name + "∧");
  }
  while (pieces.size() > 1) {
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    const size_t i = pick(random);
    std::string a = pieces[i];
    pieces.erase(pieces.begin() + i);
    const size_t j = std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(random);
    std::string b = pieces[j];
    pieces.erase(pieces.begin() + j);
    PseudoComponentRecord p;
    p.name = "拟组件" + std::to_string(d.pseudo.size() + 1);
    p.members.push_back(a);
    p.members.push_back(b);
    const double wa = pseudo_width(a, d.pseudo), wb = pseudo_width(b, d.pseudo);
    const double ha = pseudo_height(a, d.pseudo), hb = pseudo_height(b, d.pseudo);
    if (random() % 2) {
      p.topology = "-";
      p.width = wa + wb;
      p.height = max_with_tolerance(ha, hb);
    } else {
      p.topology = "|";
      p.width = max_with_tolerance(wa, wb) + 0.5;
      p.height = ha + hb;
    }
    d.pseudo.push_back(p);
    pieces.push_back(p.name + "∧");
  }
  d.main = pieces[0];
  d.width = pseudo_width(d.main, d.pseudo);
  d.height = pseudo_height(d.main, d.pseudo);
  return d;
}

DrawerContext context_of(const Diagram& d) {
  DrawerContext c;
  c.components = &d.components;
  c.pseudo_components = &d.pseudo;
  c.three_terminal_usage = &d.usage;
  return c;
}

void BM_DrawOntoRecorder(benchmark::State& state) {
  const Diagram d = generate(static_cast<int>(state.range(0)), 7);
  const DrawerContext context = context_of(d);
  built_in_layout_tables();
  DrawingRecorder r;  // kept, so that its storage is not returned to the system every time
  for (auto _ : state) {
    r.calls.clear();
    List<NodeRecord> attachments;
    draw_diagram_element(r, context, attachments, d.main, 30, 30, 96 * d.width, 56 * d.height);
    benchmark::DoNotOptimize(r.calls.data());
    state.counters["calls"] = static_cast<double>(r.calls.size());
  }
}
BENCHMARK(BM_DrawOntoRecorder)->Arg(10)->Arg(40)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_DrawOntoCanvas(benchmark::State& state) {
  static const std::vector<Picture> pictures = test::stand_in_pictures();
  const Diagram d = generate(static_cast<int>(state.range(0)), 7);
  const DrawerContext context = context_of(d);
  Canvas canvas(static_cast<int>(96 * d.width) + 60, static_cast<int>(56 * d.height) + 60);
  canvas.pen = Pen{PenStyle::solid, 0, 0};
  canvas.font = FontSpec{"Arial", 10};
  for (auto _ : state) {
    canvas.clear();
    CanvasSurface surface(canvas, pictures);
    List<NodeRecord> attachments;
    draw_diagram_element(surface, context, attachments, d.main, 30, 30, 96 * d.width, 56 * d.height);
  }
}
BENCHMARK(BM_DrawOntoCanvas)->Arg(10)->Arg(40)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ohm

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
