// A started program for the shell's tests: its own folder (program folder
// and settings store), scripted dialogs, no sound, no desktop viewer and no
// real end of the program; the main window is never shown, and the tests
// size it and call its handlers directly.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/catalogue.h"
#include "model/settings.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/shell.h"
#include "base/text.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/sound.h"

namespace ohm::test {

struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    static int counter = 0;
    path = std::filesystem::temp_directory_path() /
           ("ohm_shell_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path, ec);
  }
};

class ShellTest : public ::testing::Test {
 protected:
  TempFolder folder;
  ScriptedDialogs dialogs;
  std::vector<std::filesystem::path> opened;  // what the desktop's viewer was asked to open
  int ended = 0;                              // times the program was ended

  void SetUp() override {
    set_program_dir(folder.path);
    set_desktop_opener([this](const std::filesystem::path& path) {
      opened.push_back(path);
      return true;
    });
    set_end_program([this] { ++ended; });
    install_sound_output({[](std::string_view) {}, [] {}});
  }

  void TearDown() override {
    close_program_windows();
    set_desktop_opener(nullptr);
    set_end_program(nullptr);
  }

  std::filesystem::path settings_file() const { return folder.path / "ohmvsys.ini"; }

  void start(std::vector<std::string> arguments = {}, std::optional<SettingsPlace> settings = std::nullopt) {
    StartUpOptions options;
    options.show = false;
    options.arguments = std::move(arguments);
    options.settings = settings ? *settings : SettingsPlace{settings_file(), 0};
    start_program(options);
  }

  static Program& p() { return program(); }
  static MainControls& m() { return program().window->controls; }

  // The window at a client size, laid out as its size event would.
  static void resize_client(int width, int height) {
    program().window->resize(width, height);
    on_main_window_resized();
  }

  static std::string stored(std::string_view key) { return read_setting(key, "<none>"); }

  static std::string hint_bar_text() {
    QString text = m().hint_bar->toPlainText();
    return from_qstring(text.replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
  }

  static QAction* item(std::string_view text) { return main_menu_item(text); }

  // A component of the catalogue appended to the lab.
  static ComponentRecord& add(const std::string& kind, int x = 100, int y = 100) {
    CircuitDocument& lab = program().lab;
    const int serial = ++lab.kind_counters[kind_counter_slot(kind)];
    ComponentRecord c;
    fill_new_component(kind, lab.components, lab_place, serial, x, y, c, false, lab.temp_lamp_present);
    lab.components.push_back(std::move(c));
    if (kind == "多用表") lab.multimeter_index = lab.components.size();
    return lab.components.back();
  }

  static void wire(const std::string& a, const std::string& b) {
    WireRecord w;
    w.points.push_back({0, 0});
    w.points.push_back({10, 10});
    w.end_a = a;
    w.end_b = b;
    program().lab.wires.push_back(std::move(w));
  }
};

}  // namespace ohm::test
