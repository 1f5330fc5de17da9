// The running program's per-call costs on a started, unshown main window:
// looking a control or a menu item up by its name (and converting the
// name alone), and one undo step (a
// push and a step back) with the settings store on the disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>

#include "model/catalogue.h"
#include "model/settings.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/shell.h"
#include "platform/files.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/sound.h"

namespace ohm {
namespace {

void BM_MainControl(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(main_control("实物箭刃编辑框小"));
}
BENCHMARK(BM_MainControl);

// The name's conversion alone, which every lookup makes.
void BM_NameToQString(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(to_qstring("实物箭刃编辑框小"));
}
BENCHMARK(BM_NameToQString);

void BM_MainMenuItem(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(main_menu_item("需手动调零"));
}
BENCHMARK(BM_MainMenuItem);

// An undo step that changes no option: the history keeps its depth.
void BM_UndoStep(benchmark::State& state) {
  Program& p = program();
  ComponentRecord c;
  fill_new_component("电阻", p.lab.components, lab_place, 1, 100, 100, c, false, p.lab.temp_lamp_present);
  p.lab.components.push_back(c);
  push_lab_undo();
  const int before = settings_write_count();
  for (auto _ : state) {
    push_lab_undo();
    undo_lab();
  }
  state.counters["store_writes"] =
      benchmark::Counter(settings_write_count() - before, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UndoStep)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ohm

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The store on the disk beside the benchmark, where its writes cost what they cost.
  const std::filesystem::path folder = std::filesystem::current_path() / ("shell_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  ohm::set_program_dir(folder);
  ohm::set_end_program([] {});
  ohm::install_sound_output({[](std::string_view) {}, [] {}});
  ohm::StartUpOptions options;
  options.show = false;
  options.settings = ohm::SettingsPlace{folder / "ohmvsys.ini", 0};
  ohm::start_program(options);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ohm::close_program_windows();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return 0;
}
