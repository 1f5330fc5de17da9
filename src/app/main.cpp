// The program: one main window, its handlers and the event loop.
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/program.h"
#include "app/qt_dialogs.h"
#include "app/shell.h"
#include "platform/qt/fonts.h"

int main(int argc, char** argv) {
  const auto start = std::chrono::steady_clock::now();
  // Read while the application connects to the display.
  std::thread font_configuration = ohm::start_reading_font_configuration();
  QApplication app(argc, argv);
  // The main window ends the program itself, also while close-up windows
  // are still open.
  QApplication::setQuitOnLastWindowClosed(false);
  ohm::install_qt_dialogs();

  ohm::StartUpOptions options;
  for (int i = 1; i < argc; ++i) options.arguments.emplace_back(argv[i]);
  // OHMVELD_STARTUP_TIMING=1 writes how long the program took from its first
  // instruction to the first picture of the lab on the screen, and how many
  // components the lab then holds; "exit" also ends the program there, so
  // that a script can time whole runs.
  if (const char* timing = std::getenv("OHMVELD_STARTUP_TIMING")) {
    const bool exit_after = std::string_view(timing) == "exit";
    options.on_first_frame = [start, exit_after] {
      const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      // The wall clock too, so that a script can add the time before main.
      const auto epoch = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::system_clock::now().time_since_epoch());
      std::fprintf(stderr, "ohmveld: first frame after %.1f ms (wall clock %lld ms), %d components in the lab\n", ms,
                   static_cast<long long>(epoch.count()), ohm::program().lab.components.size());
      if (exit_after) QCoreApplication::exit(0);
    };
  }
  ohm::start_program(options);
  const int status = QApplication::exec();
  ohm::close_program_windows();
  font_configuration.join();
  return status;
}
