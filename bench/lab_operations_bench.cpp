// The lab editor's per-event work on a 200-component lab at 1920 x 1080
// whose live circuit holds a rheostat and a resistance test bench: a source,
// an ammeter, the rheostat's left half and the bench in series, feeding a
// ladder of resistors. Timed: one move of a slider drag and of a clip drag
// (each analyses and redraws with the readings), one move of an arrow being
// drawn (a plain redraw), one wheel step over the slider, and one keystroke
// into a 20-line annotation (measured again and resized).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cmath>
#include <string>

#include "model/catalogue.h"
#include "base/number.h"
#include "circuit/analyse.h"
#include "generated_lab.h"
#include "labedit/annotation_measure.h"
#include "labedit/lab_editing.h"
#include "model/terminal_ids.h"
#include "labedit/lab_annotation_page.h"
#include "labedit/lab_arrow_page.h"
#include "labedit/lab_sliders.h"
#include "labview/lab_pictures.h"
#include "labview/lab_redraw.h"
#include "labview/wire_curve.h"
#include "figures_label.h"

namespace ohm {
namespace {

// The generated lab's records, with the editor's state over them.
struct OpsWorld : World {
  // State is built from the base World's records and from box and annotation, so these two must be
  // declared before it.
  ComponentBoxState box = initial_component_box();
  LabAnnotationState annotation;
  LabEditState state{lab, analysis, instruments, gesture, tools, hint, box, annotation};
  LabEditControls controls;
  LabEditHooks hooks;
  // Indices of the rheostat and the test bench, taken from the list size just after each is added.
  int rheostat = 0, bench = 0;

  std::string add(const std::string& kind, int x, int y) {
    ComponentRecord c;
    // The kind's counter is raised before use, so the first component of a kind gets serial 1.
    const int serial = ++lab.kind_counters[kind_counter_slot(kind)];
    fill_new_component(kind, lab.components, lab_place, serial, x, y, c, false, lab.temp_lamp_present);
    lab.components.push_back(c);
    return c.name;
  }
  // A linear search by name. When no name matches, it returns the first component instead of
  // failing.
  ComponentRecord& at(const std::string& name) {
    for (ComponentRecord& c : lab.components)
      if (c.name == name) return c;
    return lab.components[1];
  }
  void wire(const std::string& a, const std::string& b) {
    // Wire ends name terminals. component_base_name of each end is what finds the component to
    // route from.
    const ComponentRecord& ca = at(component_base_name(a));
    const ComponentRecord& cb = at(component_base_name(b));
    List<PointRecord> vertices;
    vertices.push_back({ca.x + 60, ca.y + 40});
    vertices.push_back({(ca.x + cb.x) / 2 + 40, (ca.y + cb.y) / 2 + 70});
    vertices.push_back({cb.x + 20, cb.y + 40});
    WireRecord w;
    w.end_a = a;
    w.end_b = b;
    smooth_wire_points(vertices, 5.0, w.points);
    lab.wires.push_back(w);
  }

  OpsWorld() {
    font = FontSpec{"宋体", 9};
    options.wire_pen_width = 4;
    options.label_visibility = "全部显示";
    options.rheostat_marking_mode = 2;
    target.back = Canvas(1920, 1080);
    target.display = Canvas(1920, 1080);
    // The lab starts empty here, so the source is 1, the ammeter 2, the rheostat 3 and the bench
    // 4. The ammeter_A figure relies on this.
    const std::string source = add("电源", 20, 700);
    const std::string ammeter = add("流表双", 200, 700);
    at(ammeter).state = 2;
    const std::string r = add("变阻器", 400, 700);
    rheostat = lab.components.size();
    at(r).state = 40;
    const std::string b = add("电阻测试", 700, 700);
    bench = lab.components.size();
    wire(source + "∧", ammeter + "∧");
    // Both wires use the rheostat's 左 terminals, putting its left half in series between the
    // ammeter and the bench.
    wire(ammeter + "∨", r + "左∧");
    wire(r + "左∨", b + "∧");
    // The ladder: rungs of a series and a shunt resistor, on a grid.
    std::string from = b + "∨";
    int k = 0;
    // Each rung adds two resistors. Starting from 4 components, 98 rungs bring the lab to exactly
    // 200.
    while (lab.components.size() + 2 <= 200) {
      const std::string series = add("电阻", 60 + (k % 12) * 150, 40 + (k / 12) * 80);
      const std::string shunt = add("电阻", 120 + (k % 12) * 150, 80 + (k / 12) * 80);
      wire(from, series + "∧");
      wire(series + "∨", shunt + "∧");
      wire(shunt + "∨", source + "∨");
      // The next rung hangs off this rung's series resistor, and every shunt returns to the
      // source's ∨ terminal, which forms the ladder.
      from = series + "∨";
      ++k;
    }
    // The redraw goes through controls, while analysis and selection go through hooks.
    // fill_settings_panel only records the selection.
    controls.redraw_lab = [this](int rebuild) { redraw_lab(view(), target, rebuild); };
    hooks.analyse_circuit = [this] { analyse_circuit(lab, analysis); };
    hooks.fill_settings_panel = [this](int i) { tools.selected_component = i; };
    hooks.hit_component = [this](int i, int x, int y) { return hit_component(lab.components, i, x, y); };
    hooks.wires_at_terminal = [this](const std::string& terminal, List<AttachedWireRecord>& a,
                                     List<AttachedWireRecord>& b, List<AttachedWireRecord>& whole) {
      wires_at_terminal(lab.wires, terminal, a, b, whole);
    };
    hooks.shift_clip_wires = [this](const std::string& terminal, int dx) { shift_clip_wires(state, terminal, dx); };
    // The hook is global and captures this, so the destructor clears it; otherwise a later redraw
    // would reach a destroyed world.
    set_redraw_hook([this] { redraw_lab(view(), target, 1); });
    // One analysis before timing, so readings exist before the first drag.
    analyse_circuit(lab, analysis);
  }
  ~OpsWorld() { set_redraw_hook(nullptr); }
};

void BM_SliderDragMove(benchmark::State& state) {
  OpsWorld w;
  const ComponentRecord& r = w.lab.components[w.rheostat];
  // The press point follows the rheostat's state (40 here): x + state + 50.
  w.gesture.press_x = r.x + r.state + 50;
  w.gesture.press_y = r.y + 10;
  press_slider_or_clip(w.state, w.hooks, w.rheostat, w.gesture.press_x, w.gesture.press_y);
  int step = 0;
  // Moves swing the pointer from press_x − 20 to press_x + 19, cycling every 40 steps.
  for (auto _ : state) move_slider_or_clip(w.state, w.controls, w.hooks, w.gesture.press_x + (++step % 40) - 20);
  // components[2] is the ammeter, so its current after the drags is the reading the slider
  // produced.
  label_figures(state, {{"components", static_cast<double>(w.lab.components.size())},
                        {"ammeter_A", w.lab.components[2].current}});
}

void BM_ClipDragMove(benchmark::State& state) {
  OpsWorld w;
  const ComponentRecord& b = w.lab.components[w.bench];
  // The bench's state comes from fill_new_component, since the constructor never sets it.
  w.gesture.press_x = b.x + b.state + 10;
  w.gesture.press_y = b.y + 10;
  press_slider_or_clip(w.state, w.hooks, w.bench, w.gesture.press_x, w.gesture.press_y);
  int step = 0;
  for (auto _ : state) move_slider_or_clip(w.state, w.controls, w.hooks, w.gesture.press_x + (++step % 40) - 20);
}

void BM_ArrowDrawMove(benchmark::State& state) {
  OpsWorld w;
  w.tools.current_tool = arrow_tool;
  int style = 0, head = 15, shaft = 3;
  const ArrowSettings settings{style, head, shaft};
  w.gesture.press_x = 500;
  w.gesture.press_y = 500;
  // The press reads its point from gesture.press_x and press_y set above.
  press_lab_arrow_tool(w.state, w.controls);
  int step = 0;
  for (auto _ : state) move_lab_arrow_tool(w.state, w.controls, settings, 600 + (++step % 50), 600, 1920, 1080);
}

void BM_WheelStep(benchmark::State& state) {
  OpsWorld w;
  w.tools.current_tool = select_tool;
  const ComponentRecord& r = w.lab.components[w.rheostat];
  int remainder = 0, sign = 1;
  for (auto _ : state) {
    // r is a reference, so the pointer follows the slider each step as the wheel changes its
    // state.
    w.gesture.mouse_x = r.x + r.state + 50;
    w.gesture.mouse_y = r.y + 10;
    // The sign becomes −1 once the state is at most 10 and 1 once it is at least 90; between those
    // it is kept, so the direction turns at each end of that band.
    sign = r.state <= 10 ? -1 : r.state >= 90 ? 1 : sign;
    // remainder lives outside the loop, so each step receives what the previous one left over.
    scroll_lab_rheostat(w.state, w.hooks, remainder, 120 * sign, 1920, 1080);
  }
}

void BM_AnnotationKeystroke(benchmark::State& state) {
  OpsWorld w;
  // A 10 x 10 box at (100, 100) holding 20 CRLF-terminated lines.
  std::optional<AnnotationBox> box = AnnotationBox{100, 100, 10, 10, ""};
  for (int line = 0; line < 20; ++line) box->text += "第" + std::to_string(line) + "行：电路中的电流随电阻的增大而减小\r\n";
  AnnotationPageView page;
  page.box = [&box] { return box; };
  // Keeps each resize from place_box, so the next keystroke measures from the box the last one
  // left.
  page.place_box = [&box](int l, int t, int wd, int h) { *box = AnnotationBox{l, t, wd, h, box->text}; };
  w.annotation.font.size = 12;
  int k = 0;
  for (auto _ : state) {
    // Appends one letter, cycling a to z, so the text grows throughout the run.
    box->text += static_cast<char>('a' + (++k % 26));
    on_annotation_text_changed(w.annotation, w.target.display, page);
  }
}

// Milliseconds for every benchmark here, as each step analyses, redraws or measures text.
BENCHMARK(BM_SliderDragMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipDragMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrowDrawMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnnotationKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ohm

// Runs offscreen, with the pictures loaded before any timing.
int main(int argc, char** argv) { return ohm::run_lab_benchmarks(argc, argv); }
