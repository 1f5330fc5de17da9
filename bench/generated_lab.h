// A generated lab at 1920 x 1080 for the benchmarks: every kind of component
// with its label, spread over the canvas on a jittered grid, meters with
// readings, the multimeter, a smoothed wire from each component to its
// neighbour, and a few annotations and arrows.
#pragma once
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cmath>
#include <random>
#include <string>

#include "labview/lab_pictures.h"
#include "labview/lab_redraw.h"
#include "labview/wire_curve.h"

namespace ohm {
namespace {

const LabPictures& pictures() {
  static const LabPictures loaded = load_lab_pictures();
  return loaded;
}

struct World {
  CircuitDocument lab;
  AnalysisState analysis;
  MainOptions options;
  InstrumentState instruments;
  LabGestureState gesture;
  LabToolState tools;
  HintState hint;
  FontSpec font;
  LabViewTarget target;
  int hint_sets = 0;

  LabView view() { return {lab, analysis, options, pictures(), instruments, gesture, tools, hint, font}; }
};

const char* const kinds[] = {"电源", "开关",   "双掷",   "电灯",   "温变电灯", "电铃",   "电阻",
                             "电阻箱", "变阻器", "电动机", "流计单", "流表双",   "压表双", "流表单",
                             "压表单", "二极管", "接线柱", "电阻测试", "电热烧瓶"};

[[maybe_unused]] void generate(World& w, int count, bool across = false) {
  std::mt19937 random(1234);
  const auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  w.options.wire_pen_width = 4;
  w.options.large_label_font = true;
  w.options.label_visibility = "全部显示";
  w.options.rheostat_marking_mode = 2;
  w.analysis.analysis_message = "提示：电路畅通。";
  w.hint.default_hint_text = standard_hint_text;
  w.target.back = Canvas(1920, 1080);
  w.target.display = Canvas(1920, 1080);
  w.target.show_hint = [&w](const std::string&) { ++w.hint_sets; };

  // A grid with the canvas's proportions, one cell per component.
  const int columns = static_cast<int>(std::ceil(std::sqrt(count * 16.0 / 9)));
  const int rows = (count + columns - 1) / columns;
  const int cell_w = 1700 / columns, cell_h = 850 / rows;
  for (int i = 1; i < count; ++i) {
    const std::string kind = kinds[(i - 1) % std::size(kinds)];
    ComponentRecord c;
    c.kind = kind;
    c.name = kind + std::to_string(i);
    c.label = "R" + std::to_string(i);
    c.x = 20 + (i - 1) % columns * cell_w + uniform(0, cell_w / 3);
    c.y = 60 + (i - 1) / columns * cell_h + uniform(0, cell_h / 3);
    c.in_circuit = uniform(0, 1);
    c.state = kind == "电灯" || kind == "温变电灯" ? uniform(0, 7) : kind == "电源" ? uniform(0, 7) : uniform(0, 1);
    c.aux_state = 1;
    c.value = 230.8;
    c.current = 0.2;
    c.current_rating = 0.6;
    c.voltage = 2;
    c.voltage_rating = 3;
    c.resistance = 10;
    c.picture = 16 + i % 4;
    if (kind == "变阻器") c.state = uniform(0, 100);
    if (kind == "电阻测试") {
      c.state = 106;
      c.aux_state = 428;
      c.current_rating = 0.5;
      c.value = 1;
    }
    if (kind == "电热烧瓶") c.extra_value = 20 + uniform(0, 60);
    w.lab.components.push_back(c);
  }
  ComponentRecord m;
  m.kind = "多用表";
  m.name = m.label = "多用表1";
  m.label_is_ascii = 0;
  m.x = 1700;
  m.y = 300;
  m.state = 16;
  m.aux_state = 1;
  m.value = 225;
  m.resistance = 90;
  m.voltage = 1.5;
  m.in_circuit = 1;
  m.probe1_x = m.x - 1;
  m.probe1_y = m.y + 348;
  m.probe2_x = m.x + 77;
  m.probe2_y = m.y + 348;
  w.lab.components.push_back(m);
  w.lab.multimeter_index = w.lab.components.size();

  // One wire per component, to the next one along its row (the last of a row
  // to the one below), bending on its way; or, to weigh the wires, to a
  // component anywhere on the canvas.
  for (int i = 1; i + 1 < count; ++i) {
    const ComponentRecord& a = w.lab.components[i];
    const int neighbour = i % columns == 0 && i + columns < count ? i + columns : i + 1;
    const ComponentRecord& b = w.lab.components[across ? 1 + (i * 7919) % (count - 1) : neighbour];
    List<PointRecord> vertices;
    vertices.push_back({a.x + 60, a.y + 40});
    vertices.push_back({(a.x + b.x) / 2 + 40 + uniform(-30, 30), (a.y + b.y) / 2 + 40 + uniform(-30, 30)});
    vertices.push_back({b.x + 20, b.y + 40});
    WireRecord wire;
    wire.colour = 0x0000C0;
    wire.end_a = a.name + "∧";
    wire.end_b = b.name + "∨";
    smooth_wire_points(vertices, 5.0, wire.points);
    w.lab.wires.push_back(wire);
  }
  for (int k = 0; k < 3; ++k) {
    AnnotationRecord note;
    note.left = 100 + 500 * k;
    note.top = 950;
    note.line_height = 16;
    note.text = "串联电路\r\n第二行";
    w.lab.annotations.push_back(note);
    w.lab.arrows.push_back(ArrowRecord{k % 2, 0x0000FF, 15, 3 + k, 300 + 400 * k, 900, 120, 40});
  }
}

}  // namespace

// The benchmarks' main: offscreen unless told otherwise, the pictures
// loaded before any timing.
inline int run_lab_benchmarks(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  pictures();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace ohm
