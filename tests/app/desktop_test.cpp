// What the program meets on the desktop: the toolkit's own texts in Chinese,
// and the viewer that opens the help document and saved pictures, or a
// message when there is none.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>

#include "app/qt_dialogs.h"
#include "assets/assets.h"
#include "shell_fixture.h"

namespace ohm::test {
namespace {

using Desktop = ShellTest;

// The texts of the dialog the toolkit has open, then the dialog closed by
// its "no" or "cancel".
struct OpenDialog {
  QStringList texts;
  bool found = false;
};

void read_then_close_dialog(OpenDialog& seen) {
  QTimer::singleShot(0, [&seen] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QDialog*>(w);
      if (!dialog || !dialog->isVisible()) continue;
      seen.found = true;
      for (const QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) seen.texts << b->text();
      for (const QLabel* l : dialog->findChildren<QLabel*>()) seen.texts << l->text();
      dialog->reject();
    }
  });
}

bool any_contains(const QStringList& texts, const char* gbk) {
  const QString wanted = to_qstring(gbk);
  for (const QString& t : texts)
    if (t.contains(wanted)) return true;
  return false;
}

TEST_F(Desktop, StandardDialogsSpeakChineseAfterStartUp) {
  start();
  const Dialogs scripted = ohm::dialogs();
  install_qt_dialogs();

  OpenDialog question;
  read_then_close_dialog(question);
  EXPECT_FALSE(ask_question("成功保存图片，是否查看？", ""));
  ASSERT_TRUE(question.found);
  EXPECT_TRUE(any_contains(question.texts, "是")) << question.texts.join('|').toStdString();
  EXPECT_TRUE(any_contains(question.texts, "否")) << question.texts.join('|').toStdString();
  EXPECT_FALSE(question.texts.contains(QStringLiteral("&Yes")));

  OpenDialog message;
  read_then_close_dialog(message);
  show_message("这是以前版本的实验文件，3.7版后不再兼容。", "提示");
  ASSERT_TRUE(message.found);
  EXPECT_TRUE(any_contains(message.texts, "确定")) << message.texts.join('|').toStdString();

  OpenDialog files;
  read_then_close_dialog(files);
  FileDialogRequest request;
  request.title = "打开实验文件：";
  request.filter = "电路实验文件(*.aie)|*.aie";
  EXPECT_FALSE(choose_file(request).has_value());
  ASSERT_TRUE(files.found);
  EXPECT_TRUE(any_contains(files.texts, "取消")) << files.texts.join('|').toStdString();
  EXPECT_TRUE(any_contains(files.texts, "文件名")) << files.texts.join('|').toStdString();
  EXPECT_FALSE(files.texts.contains(QStringLiteral("Cancel")));

  install_dialogs(scripted);
}

// No viewer took the file: a message box titled "提示" names it, whether
// the desktop has no opener at all or its opener gave up.
TEST_F(Desktop, AFileNoViewerOpensIsReported) {
  start();
  set_desktop_opener([](const std::filesystem::path&) { return false; });
  dialogs.files.push_back(folder.path / gbk_to_utf8("电路.bmp"));
  dialogs.answers.push_back(true);
  on_lab_toolbar(6);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "提示");
  EXPECT_EQ(dialogs.messages[0].text, "没有找到能打开此文件的程序：电路.bmp");

  on_lab_toolbar(10);
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1].text, "没有找到能打开此文件的程序：" + std::string(assets::help_file_name));
}

// The real opener, xdg-open, found on PATH: a stand-in script that ends as
// the opener would, without a viewer or with one.
class DesktopOpener : public ShellTest {
 protected:
  std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  TempFolder bin;

  void SetUp() override {
    ShellTest::SetUp();
    set_desktop_opener(nullptr);
    setenv("PATH", bin.path.c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", saved_path.c_str(), 1);
    ShellTest::TearDown();
  }
  void opener_exits_with(int status) { write_opener("exit " + std::to_string(status) + "\n"); }
  // An opener that finds a viewer for pictures and for nothing else.
  void opener_for_pictures_only() { write_opener("case \"$1\" in *.bmp) exit 0;; esac\nexit 3\n"); }
  void write_opener(const std::string& end) {
    const std::filesystem::path script = bin.path / "xdg-open";
    ASSERT_TRUE(write_whole_file(script, "#!/bin/sh\necho \"$1\" > \"" + (bin.path / "asked").string() + "\"\n" + end));
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  }
  // Runs the event loop while the opener runs (its end is watched): until
  // `done` holds, or for the time given, which is far longer than a loaded
  // machine takes to run the opener.
  template <class Done>
  void run_events(int milliseconds, Done done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
};

TEST_F(DesktopOpener, OpenerWithoutViewerIsReportedWhenItEnds) {
  start();
  opener_exits_with(3);
  const std::filesystem::path picture = folder.path / "lab.bmp";
  ASSERT_TRUE(write_whole_file(picture, "BM"));
  EXPECT_TRUE(open_with_desktop(picture));
  EXPECT_TRUE(dialogs.messages.empty());  // the program never waits for the opener
  run_events(20000, [&] { return !dialogs.messages.empty(); });
  EXPECT_EQ(read_whole_file(bin.path / "asked").value_or(""), picture.string() + "\n");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "提示");
  EXPECT_EQ(dialogs.messages[0].text, "没有找到能打开此文件的程序：lab.bmp");
}

// An opener that found a viewer ends without a word. Rather than for a
// while that a loaded machine may not keep, the test waits for the end of a
// second opener, started once the first has run, that finds no viewer:
// its message, when it comes, is the only one.
TEST_F(DesktopOpener, OpenerThatFoundAViewerSaysNothing) {
  start();
  opener_for_pictures_only();
  EXPECT_TRUE(open_with_desktop(folder.path / "lab.bmp"));
  run_events(20000, [&] { return std::filesystem::exists(bin.path / "asked"); });
  EXPECT_TRUE(std::filesystem::exists(bin.path / "asked"));
  EXPECT_TRUE(open_with_desktop(folder.path / "notes.chm"));
  run_events(20000, [&] { return !dialogs.messages.empty(); });
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "没有找到能打开此文件的程序：notes.chm");
}

TEST_F(DesktopOpener, NoOpenerAtAllIsReportedAtOnce) {
  start();
  EXPECT_FALSE(open_with_desktop(folder.path / "lab.bmp"));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "没有找到能打开此文件的程序：lab.bmp");
}

}  // namespace
}  // namespace ohm::test
