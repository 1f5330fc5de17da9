// Start-up: the state and the form after an empty store, a portable store
// and a document named on the command line.
#include <QAction>
#include <QCoreApplication>
#include <chrono>
#include <cstdlib>

#include "../platform/lock_holder.h"
#include "../platform/not_a_file.h"
#include "platform/ini_file.h"
#include "platform/lock_wait.h"
#include "model/envelope.h"
#include "board/window/board_window.h"
#include "model/main_layout.h"
#include "examples/examples.h"
#include "shell_fixture.h"

namespace ohm::test {
namespace {

using StartUp = ShellTest;

TEST_F(StartUp, EmptyStoreGivesEveryDefaultAndTick) {
  start();
  const MainOptions& o = p().options;
  EXPECT_TRUE(o.large_panel_shown);
  EXPECT_FALSE(o.bulb_effect_off);
  EXPECT_FALSE(o.manual_zeroing);
  EXPECT_EQ(o.wire_pen_width, 4);
  EXPECT_FALSE(o.short_hint_text_only);
  EXPECT_TRUE(o.large_label_font);
  EXPECT_EQ(o.rheostat_marking_mode, 0);
  EXPECT_EQ(o.label_visibility, "全部显示");
  EXPECT_EQ(o.lab_arrow_style, 0);
  EXPECT_EQ(o.lab_arrow_head_length, 15);
  EXPECT_EQ(o.lab_arrow_shaft_width, 3);

  const char* ticked[] = {"大面板", "灯泡发黑（默认）", "已调零免操作", "中",         "文字提示加着火效果",
                          "显示所有元件标签", "大字体",   "隐藏全部标识"};
  const char* unticked[] = {"小面板", "灯泡外观无变化", "需手动调零", "特粗", "粗", "细", "仅文字提示",
                            "只隐藏电源标签", "隐藏所有元件标签", "小字体", "显示全部标识", "只显动触头标识"};
  for (const char* text : ticked) {
    ASSERT_NE(item(text), nullptr) << text;
    EXPECT_TRUE(item(text)->isChecked()) << text;
  }
  for (const char* text : unticked) EXPECT_FALSE(item(text)->isChecked()) << text;

  EXPECT_TRUE(m().tabs_large->isVisibleTo(p().window));
  EXPECT_FALSE(m().tabs_small->isVisibleTo(p().window));
  EXPECT_EQ(from_qstring(main_control_as<QLineEdit>("实物箭刃编辑框大")->text()), "15");
  EXPECT_EQ(from_qstring(main_control_as<QLineEdit>("实物箭柄编辑框小")->text()), "3");
  // Reading the options writes nothing.
  EXPECT_FALSE(std::filesystem::exists(settings_file()));

  EXPECT_EQ(from_qstring(p().window->windowTitle()), "Ohmveld V5.8");
  EXPECT_EQ(p().tools.current_tool, "电源");
  EXPECT_TRUE(m().box_buttons.front()->isChecked());
  EXPECT_EQ(m().box_buttons.front()->property("tag").toString(), QStringLiteral("1"));
  EXPECT_FALSE(p().box.page_up);
  EXPECT_EQ(p().hint.default_hint_text, standard_hint_text);
  EXPECT_EQ(hint_bar_text(), standard_hint_text);
  EXPECT_EQ(p().lab_undo.size(), 1);
  EXPECT_TRUE(p().lab.components.empty());
  EXPECT_EQ(p().frame.width_extra, 0);
  EXPECT_EQ(p().frame.height_extra, 0);
  EXPECT_EQ(p().portable_mode, 0);
  EXPECT_GT(p().annotation.annotation_margin, 0);
  EXPECT_GT(p().annotation.annotation_line_height, 0);
  EXPECT_EQ(p().default_text_font.face_name, "宋体");
  EXPECT_EQ(p().default_text_font.size, 9);
  EXPECT_TRUE(m().animation_timer->isActive());
  EXPECT_EQ(m().animation_timer->interval(), 100);

  // The toolbar: "退出" inserted last, at index 11; every item enabled.
  const QList<QAction*> actions = m().lab_toolbar->actions();
  ASSERT_EQ(actions.size(), 12);
  EXPECT_EQ(from_qstring(actions[11]->text()), "退出");
  EXPECT_EQ(from_qstring(actions[11]->toolTip()), "退出实验室");
  EXPECT_TRUE(actions[0]->isSeparator() && actions[5]->isSeparator() && actions[9]->isSeparator());
  EXPECT_TRUE(actions[7]->isEnabled());
  EXPECT_TRUE(actions[8]->isEnabled());
  EXPECT_TRUE(actions[1]->isEnabled());
}

TEST_F(StartUp, PortableStoreIsReadRepairedAndWrittenBeside) {
  const std::filesystem::path ifo = folder.path / gbk_to_utf8("设置信息.ifo");
  set_settings_file(ifo, true);
  write_setting("XSDMB", "1");
  write_setting("DXCX", "T");
  write_setting("SYJDZT", "X");
  write_setting("XSYJBQ", "隐藏");
  write_setting("SWJRC", "22");
  start({}, SettingsPlace{ifo, 1});

  EXPECT_EQ(p().portable_mode, 1);
  EXPECT_FALSE(p().options.large_panel_shown);
  EXPECT_TRUE(m().tabs_small->isVisibleTo(p().window));
  EXPECT_TRUE(item("小面板")->isChecked());
  EXPECT_EQ(p().options.wire_pen_width, 6);
  EXPECT_TRUE(item("特粗")->isChecked());
  EXPECT_FALSE(p().options.large_label_font);
  EXPECT_TRUE(item("小字体")->isChecked());
  EXPECT_EQ(from_qstring(main_control_as<QLineEdit>("实物箭刃编辑框小")->text()), "22");
  // An unknown label visibility is repaired in the store too.
  EXPECT_EQ(p().options.label_visibility, "全部显示");
  EXPECT_EQ(stored("XSYJBQ"), "全部显示");
  EXPECT_TRUE(item("显示所有元件标签")->isChecked());

  item("粗")->trigger();
  EXPECT_EQ(stored("DXCX"), "C");
  const std::optional<std::string> hidden = read_whole_file(folder.path / ".hidden");
  ASSERT_TRUE(hidden.has_value());
  EXPECT_NE(hidden->find(gbk_to_utf8("设置信息.ifo")), std::string::npos);
}

// A copy of the program stopped in the middle of a change (Ctrl+Z, a
// debugger) holds the store's lock for as long as it likes. A start-up
// whose store holds a text to repair reaches its first frame without
// waiting for that copy: the repair tries the lock once and is left for
// the next change. A change through the menu waits the usual time once,
// gives up, and is refused with the message, the option in force and the
// store untouched; once the holder lets go, the next change brings the
// store up to date, losing nothing of it. The waits are counted rather
// than the start-up timed: a loaded machine slows a whole start-up as much
// as a wait would, and changes no count.
TEST_F(StartUp, AStoreHeldByAnotherCopyHoldsUpNeitherTheStartUpNorTheMenu) {
  namespace fs = std::filesystem;
  const fs::path free_store = folder.path / "free.ini";
  const std::string stored_text = "[ohmvsys]\r\nXSYJBQ=隐藏\r\nDXCX=T\r\nOTHER=from another copy\r\n";
  ASSERT_TRUE(write_whole_file(settings_file(), stored_text));
  ASSERT_TRUE(write_whole_file(free_store, stored_text));
  // Started and shown as the program starts; whether the first frame came.
  const auto first_frame = [](const fs::path& store) {
    bool framed = false;
    StartUpOptions options;
    options.settings = SettingsPlace{store, 0};
    options.on_first_frame = [&framed] { framed = true; };
    const auto start = std::chrono::steady_clock::now();
    start_program(options);
    while (!framed && test_support::seconds_since(start) < 20)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return framed;
  };
  // With the store free, the start-up repairs it.
  ASSERT_TRUE(first_frame(free_store));
  EXPECT_EQ(*read_whole_file(free_store), "[ohmvsys]\r\nXSYJBQ=全部显示\r\nDXCX=T\r\nOTHER=from another copy\r\n");

  const not_a_file::Watchdog watchdog("a held settings store", 30);
  test_support::LockHolder holder(settings_file());
  const LockWaitTally before_start = lock_wait_tally();
  ASSERT_TRUE(first_frame(settings_file()));
  const LockWaitTally start_up = lock_wait_tally() - before_start;
  // The repair met the held store and did not wait for it.
  EXPECT_GE(start_up.busy, 1);
  EXPECT_EQ(start_up.waits, 0);
  EXPECT_EQ(p().options.label_visibility, "全部显示");
  EXPECT_TRUE(item("显示所有元件标签")->isChecked());
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(*read_whole_file(settings_file()), stored_text);

  const LockWaitTally before_change = lock_wait_tally();
  item("粗")->trigger();
  const LockWaitTally change = lock_wait_tally() - before_change;
  EXPECT_EQ(change.waits, 1);
  EXPECT_EQ(change.busy, 1);
  EXPECT_LE(change.allowed, ini_lock_wait);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "设置无法保存：" + utf8_to_gbk(settings_file().string()));
  EXPECT_EQ(p().options.wire_pen_width, 5);
  EXPECT_TRUE(item("粗")->isChecked());
  EXPECT_EQ(*read_whole_file(settings_file()), stored_text);

  holder.release();
  item("需手动调零")->trigger();
  EXPECT_EQ(dialogs.messages.size(), 1u);
  const std::optional<std::string> now = read_ini_file(settings_file());
  ASSERT_TRUE(now.has_value());
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"XSYJBQ", "全部显示"}, {"DXCX", "C"}, {"SDTL", "Z"}, {"OTHER", "from another copy"}})
    EXPECT_EQ(ini_text_value(*now, "ohmvsys", key), value) << key;
}

// An option the store refused is tried once more when the program ends. If
// the store is still held then, the last try waits the usual time once and
// the user is told before the program is gone; once it is free, the option
// is saved without a word.
TEST_F(StartUp, OptionsTheStoreRefusedGetALastTryAtTheEnd) {
  start();
  size_t told_before_end = 0;
  set_end_program([&] {
    told_before_end = dialogs.messages.size();
    ++ended;
  });
  {
    const not_a_file::Watchdog watchdog("a held settings store at the end", 10);
    test_support::LockHolder holder(settings_file());
    item("需手动调零")->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const LockWaitTally before = lock_wait_tally();
    on_lab_toolbar(11);
    const LockWaitTally last_try = lock_wait_tally() - before;
    EXPECT_EQ(last_try.waits, 1);
    EXPECT_EQ(last_try.busy, 1);
    EXPECT_LE(last_try.allowed, ini_lock_wait);
    EXPECT_EQ(ended, 1);
    ASSERT_EQ(told_before_end, 2u);
    EXPECT_EQ(dialogs.messages[1].text, "设置无法保存：" + utf8_to_gbk(settings_file().string()));
  }
  on_lab_toolbar(11);
  EXPECT_EQ(ended, 2);
  EXPECT_EQ(told_before_end, 2u);
  const std::optional<std::string> now = read_ini_file(settings_file());
  ASSERT_TRUE(now.has_value());
  EXPECT_EQ(ini_text_value(*now, "ohmvsys", "SDTL"), "Z");
}

// The command line: only the last three bytes count, case-sensitive.
TEST_F(StartUp, CommandLineDocument) {
  const std::filesystem::path lamp = folder.path / "lamp.aie";
  const std::filesystem::path no_dot = folder.path / "lampaie";
  const std::filesystem::path upper = folder.path / "lamp.AIE";
  const std::string bytes = examples::experiment_file_bytes(examples::all_examples().front().lab);
  for (const auto& path : {lamp, no_dot, upper}) ASSERT_TRUE(write_whole_file(path, bytes));

  struct Case {
    std::vector<std::string> arguments;
    bool opened;
    bool select_tool;
  };
  const Case cases[] = {
      {{lamp.string()}, true, true},
      {{no_dot.string()}, true, true},
      {{upper.string()}, false, false},
      {{(folder.path / "missing.aie").string()}, false, true},
      {{lamp.string(), upper.string()}, true, true},
      {{(folder.path / "drawing.aip").string()}, false, false},
  };
  for (const Case& c : cases) {
    start(c.arguments);
    SCOPED_TRACE(c.arguments.front());
    EXPECT_EQ(p().lab.components.empty(), !c.opened);
    EXPECT_EQ(p().tools.current_tool, c.select_tool ? "" : "电源");
    EXPECT_EQ(m().select_radio->isChecked(), c.select_tool);
    EXPECT_EQ(p().lab_undo.size(), 1);
    if (c.opened) {
      EXPECT_EQ(p().analysis.analysis_message, "提示：电路畅通。");
      EXPECT_EQ(hint_bar_text(), "提示：电路畅通。");
      // The document is the first snapshot.
      EXPECT_NE(p().lab_undo.at(1).document_text, "");
    }
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

// A document named on the command line that is no plain file opens as the
// empty document, silently, as a missing one does; and the lab's "打开"
// refuses it with its message and keeps the lab. Neither waits on a pipe nor
// reads a device without end. So too a file whose size reads 0 though it
// holds lines that are no document.
TEST_F(StartUp, NamesThatAreNoFileOpenNothingAndWaitForNothing) {
  namespace fs = std::filesystem;
  const auto names = [](const fs::path& place, const std::string& extension) {
    std::vector<not_a_file::Case> cases = not_a_file::make(place, extension);
    cases.push_back(not_a_file::size_reads_zero(place, extension));
    return cases;
  };
  for (const char* extension : {".aie", ".aip"}) {
    const fs::path place = folder.path / (std::string("command-line") + extension);
    fs::create_directories(place);
    for (const not_a_file::Case& c : names(place, extension)) {
      if (c.path.extension() != extension) continue;  // the devices' own names name no document
      SCOPED_TRACE(c.name + extension);
      const not_a_file::Watchdog watchdog("command line " + c.name + extension);
      start({c.path.string()});
      EXPECT_TRUE(p().lab.components.empty());
      EXPECT_TRUE(p().board.components.empty());
      EXPECT_EQ(p().lab_undo.size(), 1);
      if (std::string(extension) == ".aie") {
        EXPECT_EQ(p().tools.current_tool, "");
      }
      if (std::string(extension) == ".aip") {
        EXPECT_FALSE(board_session().window.isNull());
      }
    }
  }
  EXPECT_TRUE(dialogs.messages.empty());

  start();
  p().lab = examples::all_examples().front().lab;
  push_lab_undo();
  const std::string lab = serialise_circuit_text(p().lab, lab_document);
  for (const not_a_file::Case& c : names(folder.path, ".aie")) {
    SCOPED_TRACE(c.name);
    const not_a_file::Watchdog watchdog("打开 " + c.name);
    dialogs.messages.clear();
    dialogs.files.push_back(c.path);
    on_lab_toolbar(2);
    EXPECT_LT(watchdog.seconds(), 1.0);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "无法打开文件：" + utf8_to_gbk(c.path.string()));
    EXPECT_EQ(serialise_circuit_text(p().lab, lab_document), lab);
    EXPECT_EQ(p().lab_undo.size(), 2);
  }
}

// The file dialogs start where the user works: beside the document last
// opened or saved (the command line's counts), else in the folder the program
// was started from, else the current folder; lab, board and picture dialogs
// share the folder.
TEST_F(StartUp, FileDialogsStartBesideTheLastDocument) {
  namespace fs = std::filesystem;
  const fs::path lessons = folder.path / "lessons", caller = folder.path / "caller", other = folder.path / "other";
  for (const fs::path& f : {lessons, caller, other}) fs::create_directories(f);
  const std::string bytes = examples::experiment_file_bytes(examples::all_examples().front().lab);
  ASSERT_TRUE(write_whole_file(lessons / "lesson1.aie", bytes));
  const auto last_start = [this] { return dialogs.file_requests.back().folder; };

  ::unsetenv(caller_folder_variable);
  start();
  on_menu_open_experiment();
  EXPECT_EQ(last_start(), fs::current_path());
  ::setenv(caller_folder_variable, (folder.path / "gone").c_str(), 1);
  on_menu_open_experiment();
  EXPECT_EQ(last_start(), fs::current_path());
  ::setenv(caller_folder_variable, caller.c_str(), 1);
  on_menu_open_experiment();
  EXPECT_EQ(last_start(), caller);

  start({(lessons / "lesson1.aie").string()});
  on_lab_toolbar(3);  // "保存" of a new name: asks where
  EXPECT_EQ(last_start(), lessons);
  dialogs.files.push_back(other / "saved.aie");
  on_menu_save_experiment();
  ASSERT_TRUE(fs::exists(other / "saved.aie"));
  on_lab_toolbar(6);  // a picture of the lab
  EXPECT_EQ(last_start(), other);
  p().window->findChild<QAction*>(to_qstring("手绘板"))->trigger();
  const size_t asked = dialogs.file_requests.size();
  for (QAction* a : board_session().window->findChildren<QAction*>())
    if (a->objectName() == to_qstring("打开")) a->trigger();
  ASSERT_EQ(dialogs.file_requests.size(), asked + 1);  // the board's open dialog
  EXPECT_EQ(last_start(), other);
  // A new run remembers nothing of the last one.
  start();
  on_menu_open_experiment();
  EXPECT_EQ(last_start(), caller);
  ::unsetenv(caller_folder_variable);
}

TEST(MainLayout, CommandLineSuffix) {
  struct Case {
    const char* argument;
    int document;
  };
  const Case cases[] = {{"a.aie", 1}, {"aie", 1}, {"xaie", 1}, {"a.AIE", 0}, {"a.aip", 2},
                        {"a.aiex", 0}, {"ie", 0},  {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(command_line_document(c.argument), c.document) << c.argument;
}

}  // namespace
}  // namespace ohm::test
