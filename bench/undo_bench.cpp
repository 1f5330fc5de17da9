// The lab's undo history on a generated lab of 200 components (every kind
// from the catalogue, each with a smoothed wire to its neighbour, or, for
// longer texts, to a component anywhere on the lab): a push
// after moving one component, with and without serialising the lab, what
// 1,000 such snapshots hold by the history's own count, and how much the
// process's resident memory grows over them.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <string>

#include "model/catalogue.h"
#include "model/document_text.h"
#include "model/undo.h"
#include "labview/wire_curve.h"
#include "figures_label.h"

namespace ohm {
namespace {

const char* const kinds[] = {"开关",   "双掷",   "电灯",   "电铃",   "电阻",   "电阻箱", "变阻器", "电动机",
                             "流计单", "流表双", "压表双", "二极管", "接线柱", "电阻测试", "电热烧瓶"};

CircuitDocument generated_lab(int count, bool across) {
  CircuitDocument lab;
  std::mt19937 random(1234);
  const auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const int columns = 20;
  for (int i = 1; i <= count; ++i) {
    const std::string kind = i == 1 ? "电源" : kinds[(i - 2) % std::size(kinds)];
    const int serial = ++lab.kind_counters[kind_counter_slot(kind)];
    ComponentRecord c;
    fill_new_component(kind, lab.components, lab_place, serial, 20 + (i - 1) % columns * 90 + uniform(0, 20),
                       60 + (i - 1) / columns * 95 + uniform(0, 20), c, false, lab.temp_lamp_present);
    lab.components.push_back(c);
  }
  for (int i = 1; i < count; ++i) {
    const ComponentRecord& a = lab.components[i];
    const ComponentRecord& b = lab.components[across ? 1 + (i * 7919) % count : i + 1];
    List<PointRecord> vertices;
    vertices.push_back({a.x + 60, a.y + 40});
    vertices.push_back({(a.x + b.x) / 2 + 40 + uniform(-30, 30), (a.y + b.y) / 2 + 40 + uniform(-30, 30)});
    vertices.push_back({b.x + 20, b.y + 40});
    WireRecord wire;
    wire.end_a = a.name + "∧";
    wire.end_b = b.name + "∨";
    smooth_wire_points(vertices, 5.0, wire.points);
    lab.wires.push_back(wire);
  }
  return lab;
}

// Moves one component on, as a drag ends.
void move_one(CircuitDocument& lab, int step) {
  ComponentRecord& c = lab.components[1 + (step * 37) % lab.components.size()];
  c.x += step % 2 == 0 ? 5 : -5;
}

void BM_PushLabUndoSerialised(benchmark::State& state) {
  CircuitDocument lab = generated_lab(static_cast<int>(state.range(0)), state.range(1) == 1);
  LabUndoHistory history;
  MainOptions options;
  InstrumentState instruments;
  int step = 0;
  size_t text = 0;
  for (auto _ : state) {
    move_one(lab, ++step);
    LabUndoSnapshot s = make_lab_snapshot(lab, options, 1, instruments);
    text = s.document_text.size();
    push_lab_snapshot(history, std::move(s));
    if (history.size() == 1000) {
      state.PauseTiming();
      history.clear();
      state.ResumeTiming();
    }
  }
  label_figures(state, {{"text_bytes", static_cast<double>(text)},
                        {"bytes_per_component", static_cast<double>(text) / lab.components.size()}});
}

// The push alone, the text already serialised; after 1,000 pushes, what
// the history holds.
void BM_PushLabUndo(benchmark::State& state) {
  CircuitDocument lab = generated_lab(static_cast<int>(state.range(0)), state.range(1) == 1);
  std::vector<std::string> texts;
  for (int step = 1; step <= 1000; ++step) {
    move_one(lab, step);
    texts.push_back(serialise_circuit_text(lab, lab_document));
  }
  LabUndoHistory history;
  size_t k = 0;
  for (auto _ : state) {
    LabUndoSnapshot s;
    s.document_text = texts[k];
    push_lab_snapshot(history, std::move(s));
    if (++k == texts.size()) {
      state.PauseTiming();
      label_figures(state, {{"history_MB_per_1000", history.packed_bytes() / 1e6},
                            {"texts_MB_per_1000", 1000.0 * texts[0].size() / 1e6}});
      k = 0;
      history.clear();
      state.ResumeTiming();
    }
  }
}

void BM_UndoStepBack(benchmark::State& state) {
  CircuitDocument lab = generated_lab(static_cast<int>(state.range(0)), state.range(1) == 1);
  LabUndoHistory history;
  for (int step = 1; step <= 1000; ++step) {
    move_one(lab, step);
    LabUndoSnapshot s;
    s.document_text = serialise_circuit_text(lab, lab_document);
    push_lab_snapshot(history, std::move(s));
  }
  for (auto _ : state) {
    if (history.size() < 2) {
      state.PauseTiming();
      for (int step = 1; step <= 1000; ++step) {
        LabUndoSnapshot s;
        s.document_text = serialise_circuit_text(lab, lab_document);
        push_lab_snapshot(history, std::move(s));
      }
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(step_back(history));
  }
}

size_t resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// What 1,000 pushes, each after moving one component as a drag ends, add to
// the process as the kernel counts it (resident pages), beside what the
// history says it holds and what the heap has handed out. Measured in a
// child process, so that the heap left by earlier runs neither hides nor
// inflates the growth; an iteration is one such child.
void BM_UndoResidentGrowth(benchmark::State& state) {
  struct Figures {
    double resident = 0, history = 0, heap = 0;
  } figures;
  for (auto _ : state) {
    int channel[2];
    if (pipe(channel) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    const pid_t child = fork();
    if (child == 0) {
      close(channel[0]);
      CircuitDocument lab = generated_lab(static_cast<int>(state.range(0)), state.range(1) == 1);
      LabUndoHistory history;
      const MainOptions options;
      const InstrumentState instruments;
      // The packer's contexts are made at its first use.
      push_lab_snapshot(history, make_lab_snapshot(lab, options, 1, instruments));
      push_lab_snapshot(history, make_lab_snapshot(lab, options, 1, instruments));
      const size_t resident = resident_bytes();
      const size_t heap = mallinfo2().uordblks + mallinfo2().hblkhd;
      for (int step = 1; step <= 1000; ++step) {
        move_one(lab, step);
        push_lab_snapshot(history, make_lab_snapshot(lab, options, 1, instruments));
      }
      const Figures f{static_cast<double>(resident_bytes()) - static_cast<double>(resident),
                      static_cast<double>(history.packed_bytes()),
                      static_cast<double>(mallinfo2().uordblks + mallinfo2().hblkhd) - static_cast<double>(heap)};
      const bool written = write(channel[1], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
      _exit(written ? 0 : 1);
    }
    close(channel[1]);
    const bool read_all = child > 0 && read(channel[0], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
    close(channel[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    if (!read_all) {
      state.SkipWithError("the measuring process failed");
      return;
    }
  }
  label_figures(state, {{"resident_MB_per_1000", figures.resident / 1e6},
                        {"history_MB_per_1000", figures.history / 1e6},
                        {"heap_MB_per_1000", figures.heap / 1e6}});
}

BENCHMARK(BM_PushLabUndoSerialised)->Args({200, 0})->Args({200, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PushLabUndo)->Args({200, 0})->Args({200, 1})->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoStepBack)->Args({200, 0})->Args({200, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoResidentGrowth)->Args({200, 0})->Args({200, 1})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ohm
