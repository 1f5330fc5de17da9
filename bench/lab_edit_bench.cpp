// The lab editor on a generated 200-component lab at 1920 x 1080 (every
// component wired to a neighbour): the lookups at a miss, a select press
// with its snapshots, a component-drag move with four attached wires, a pan
// move and a pending-wire move after 2,000 points. Each move is timed with
// the redraw and with the redraw left out, which is the editor's own part.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <string>

#include "circuit/analyse.h"
#include "generated_lab.h"
#include "labedit/lab_editing.h"
#include "figures_label.h"

namespace ohm {
namespace {

// Members are initialised in declaration order, so w, box and annotation come before state, which
// is built from references to their records, and view is built last from w.
struct Editor {
  World w;
  ComponentBoxState box = initial_component_box();
  LabAnnotationState annotation;
  LabEditState state{w.lab, w.analysis, w.instruments, w.gesture, w.tools, w.hint, box, annotation};
  LabEditControls controls;
  LabView view = w.view();

  // With redraw false, controls.redraw_lab is left unset; that is how each move is also timed with
  // the redraw left out.
  explicit Editor(bool redraw) {
    generate(w, 200);
    state.options = &w.options;
    state.target = &w.target;
    if (redraw) controls.redraw_lab = [this](int rebuild) { redraw_lab(view, w.target, rebuild); };
    controls.analyse_circuit = [this] { analyse_circuit(w.lab, w.analysis); };
  }
  // The component to drag, with two more wires to the components after it.
  int with_four_wires() {
    // With 200 components the generator uses 19 columns, so component 50 already has two wires:
    // its own to 51 and the one from 49. These two more, to 60 and 70, make four.
    const int i = 50;
    for (int k = 1; k <= 2; ++k) {
      const ComponentRecord& a = w.lab.components[i];
      const ComponentRecord& b = w.lab.components[i + 10 * k];
      List<PointRecord> vertices;
      vertices.push_back({a.x + 20, a.y + 20});
      vertices.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2 + 30});
      vertices.push_back({b.x + 20, b.y + 20});
      WireRecord wire;
      // The new wires start at the other component's ∨ terminal and end at component 50's ∧
      // terminal.
      wire.end_a = b.name + "∨";
      wire.end_b = a.name + "∧";
      smooth_wire_points(vertices, 5.0, wire.points);
      w.lab.wires.push_back(wire);
    }
    return i;
  }
};

// A point in the canvas's bottom-right corner, past the grid the generator fills (its cells end
// near x = 1720 and y = 910).
constexpr int miss_x = 1915, miss_y = 1075;

void BM_HitComponentTopDownMiss(benchmark::State& state) {
  Editor e(false);
  for (auto _ : state) {
    int hit = 0;
    // Indices run from 1 to size. The search goes from the last down to the first and stops at a
    // hit, so on a miss it tests every component.
    for (int i = e.w.lab.components.size(); i >= 1 && !hit; --i)
      hit = hit_component(e.w.lab.components[i], miss_x, miss_y) ? i : 0;
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(BM_HitComponentTopDownMiss)->Unit(benchmark::kMicrosecond);

void BM_TerminalSearchMiss(benchmark::State& state) {
  Editor e(false);
  for (auto _ : state) {
    TerminalHit hit;
    int found = 0;
    // Bottom-up this time. hit_component_terminal's result ends the loop as soon as it is nonzero.
    for (int i = 1; i <= e.w.lab.components.size() && !found; ++i)
      found = hit_component_terminal(e.w.lab.components[i], miss_x, miss_y, hit);
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_TerminalSearchMiss)->Unit(benchmark::kMicrosecond);

void BM_PickWirePointMiss(benchmark::State& state) {
  Editor e(false);
  for (auto _ : state) benchmark::DoNotOptimize(pick_wire_point(e.state, e.controls, miss_x, miss_y));
}
BENCHMARK(BM_PickWirePointMiss)->Unit(benchmark::kMicrosecond);

void BM_HitArrowMiss(benchmark::State& state) {
  Editor e(false);
  for (auto _ : state) benchmark::DoNotOptimize(hit_arrow(e.w.lab.arrows, miss_x, miss_y));
}
BENCHMARK(BM_HitArrowMiss)->Unit(benchmark::kMicrosecond);

void BM_SelectPress(benchmark::State& state) {
  Editor e(false);
  // One full click on component 100 per iteration. The release ends each press, so the next press
  // starts from a settled state.
  e.w.tools.current_tool = select_tool;
  const ComponentRecord& c = e.w.lab.components[100];
  for (auto _ : state) {
    on_lab_canvas_left_press(e.state, e.controls, c.x + 5, c.y + 5);
    on_lab_canvas_left_release(e.state, e.controls, c.x + 5, c.y + 5);
  }
}
BENCHMARK(BM_SelectPress)->Unit(benchmark::kMicrosecond);

void BM_ComponentDragMove(benchmark::State& state) {
  // A range of 1 times the move with the redraw; 0 times the editor alone.
  Editor e(state.range(0) == 1);
  e.w.tools.current_tool = select_tool;
  const int i = e.with_four_wires();
  const int x = e.w.lab.components[i].x + 40, y = e.w.lab.components[i].y + 40;
  // The press happens once, before timing, so every timed move continues the same drag. The wires
  // that the press attached are counted from the gesture's two drag lists.
  on_lab_canvas_left_press(e.state, e.controls, x, y);
  const int attached = e.w.gesture.drag_wires_a.size() + e.w.gesture.drag_wires_b.size();
  int step = 0;
  for (auto _ : state) {
    ++step;
    // Each move goes to a new point within 50 x 30 px of the press.
    on_lab_canvas_mouse_move(e.state, e.controls, x + step % 50, y + step % 30);
  }
  // A label, not a counter, because only this benchmark of the program reports this figure.
  label_figures(state, {{"attached_wires", static_cast<double>(attached)}});
}
BENCHMARK(BM_ComponentDragMove)->ArgName("redraw")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PanMove(benchmark::State& state) {
  Editor e(state.range(0) == 1);
  e.w.tools.current_tool = select_tool;
  // A select press on empty canvas; the moves after it are the pan this file times.
  on_lab_canvas_left_press(e.state, e.controls, miss_x, miss_y);
  int step = 0;
  for (auto _ : state) {
    ++step;
    on_lab_canvas_mouse_move(e.state, e.controls, miss_x - step % 50, miss_y - step % 30);
  }
}
BENCHMARK(BM_PanMove)->ArgName("redraw")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PendingWireMove(benchmark::State& state) {
  Editor e(false);
  // Sets the gesture up as if a wire were being drawn from component 1's ∧ terminal, with 2,000
  // points already laid.
  e.w.gesture.wire_drawing = 1;
  e.w.gesture.pending_wire_start = e.w.lab.components[1].name + "∧";
  for (int k = 0; k < 2000; ++k) e.w.gesture.pending_wire_points.push_back({100 + k % 700, 100 + k / 4});
  int step = 0;
  for (auto _ : state) {
    ++step;
    on_lab_canvas_mouse_move(e.state, e.controls, 300 + step % 100, 400);
    // Each event adds a point; keep the wire at 2,000 points.
    e.w.gesture.pending_wire_points.items.pop_back();
  }
}
BENCHMARK(BM_PendingWireMove)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ohm

// Runs offscreen, with the pictures loaded before any timing.
int main(int argc, char** argv) { return ohm::run_lab_benchmarks(argc, argv); }
