// The lab toolbar's "电路图" on the running program: it opens the diagram of
// the lab, refuses a lab without a power source and a damaged one, and no
// build changes the documents. A build that runs out of memory is refused
// from every place that builds, and the program goes on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <functional>
#include <new>

#include "board/window/board_window.h"

#include "../app/shell_fixture.h"
#include "model/document_text.h"
#include "diagram/window/diagram_window.h"
#include "../work_time.h"

namespace ohm::test {
namespace {

class DiagramToolbarTest : public ShellTest {
 protected:
  void TearDown() override {
    close_diagram_window();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ShellTest::TearDown();
  }
  static QAction* diagram_item() {
    for (QAction* a : m().lab_toolbar->actions())
      if (a->objectName() == to_qstring("电路图")) return a;
    return nullptr;
  }
};

TEST_F(DiagramToolbarTest, LabButtonOpensTheLabsDiagram) {
  start();
  QAction* item = diagram_item();
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isEnabled());
  EXPECT_EQ(from_qstring(item->toolTip()), "生成简化电路图");

  // An empty lab has no power source.
  item->trigger();
  EXPECT_EQ(diagram_window(), nullptr);
  EXPECT_EQ(diagram_state().diagram_shown, 0);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "没有元件与电源相连，与电源相连的电路，程序才画出电路图。");
  EXPECT_EQ(dialogs.messages[0].title, "提示：");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  add("电源");
  add("电阻");
  wire("电源1∧", "电阻1∧");
  wire("电阻1∨", "电源1∨");
  const std::string lab_before = serialise_circuit_text(p().lab, lab_document);
  const std::string board_before = serialise_circuit_text(p().board, board_document);
  item->trigger();
  ASSERT_NE(diagram_window(), nullptr);
  EXPECT_EQ(from_qstring(diagram_window()->windowTitle()), "实物图生成简化电路图");
  EXPECT_EQ(diagram_state().diagram_shown, 1);
  EXPECT_EQ(diagram_state().diagram_source, 1);
  // The frame height follows the main window's correction.
  EXPECT_EQ(diagram_canvas()->height(), 200 + p().frame.height_extra);
  item->trigger();
  EXPECT_EQ(serialise_circuit_text(p().lab, lab_document), lab_before);
  EXPECT_EQ(serialise_circuit_text(p().board, board_document), board_before);
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

// A damaged lab (a voltmeter wired by a half's id, which once made the build
// run for ever) pressed from the toolbar, and a damaged drawing rebuilt in
// the open window: each is refused at once as beyond the drawing, the
// window goes and takes its picture with it.
TEST_F(DiagramToolbarTest, DamagedDocumentsAreRefusedAtOnce) {
  start();
  add("电源");
  const std::string v = add("压表双").name;  // a dual-range voltmeter
  wire(v + "∧", "电源1∨");
  wire(v + "左∧", "电源1∨");
  const auto expect_refused = [&](size_t messages) {
    EXPECT_EQ(diagram_window(), nullptr);
    EXPECT_EQ(diagram_state().diagram_shown, 0);
    EXPECT_FALSE(diagram_state().diagram_picture.loaded());
    ASSERT_EQ(dialogs.messages.size(), messages);
    EXPECT_EQ(dialogs.messages.back().text, "您设计的电路超出了程序的绘图能力，如有必要请联系软件作者。");
    EXPECT_EQ(dialogs.messages.back().title, "提示");
  };
  const test_support::WaitOrWorkStopwatch press;
  diagram_item()->trigger();
  EXPECT_LT(press.seconds(), test_support::noticeable_pause_seconds);
  expect_refused(1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // The voltmeter across the source alone draws.
  p().lab.wires.remove(2);
  wire(v + "∨", "电源1∧");
  diagram_item()->trigger();
  ASSERT_NE(diagram_window(), nullptr);
  EXPECT_TRUE(diagram_state().diagram_picture.loaded());

  // The drawing: one junction joining the voltmeter's "∧", the source's
  // "∨" and the voltmeter's half id.
  JunctionRecord j;
  for (const std::string& t : {v + "∧", std::string("电源1∨"), v + "左∧"}) j.terminals.push_back(t);
  p().board.components = p().lab.components;
  p().board.junctions.push_back(j);
  const test_support::WaitOrWorkStopwatch rebuild;
  EXPECT_EQ(build_simplified_diagram(2), 1);
  EXPECT_LT(rebuild.seconds(), test_support::noticeable_pause_seconds);
  expect_refused(2);
}

// The board's toolbar reaches the same routine with source 2.
TEST_F(DiagramToolbarTest, BoardSourceBuildsFromTheBoard) {
  start();
  int from_board = 0;
  diagram_window_context()->build = [&](const CircuitDocument& document, int source) {
    from_board += (&document == &p().board && source == 2);
    return DiagramBuildAnswer{};
  };
  open_simplified_diagram(2);
  EXPECT_EQ(from_board, 1);
  EXPECT_EQ(from_qstring(diagram_window()->windowTitle()), "手绘图生成简化电路图");
}

// Memory that runs out in any step of a build, from every place that
// builds: the lab's and the board's "电路图", 刷 新 and the power direction.
// The user is told the diagram is beyond the drawing, with the canvas
// already let go of; the window closes as on any refusal; the documents are
// as they were, the program goes on and the next build draws.
TEST_F(DiagramToolbarTest, BuildThatRunsOutOfMemoryIsRefusedAndTheProgramGoesOn) {
  start();
  add("电源");
  add("电阻");
  add("电灯");
  wire("电源1∧", "电阻1∧");
  wire("电阻1∨", "电灯1∧");
  wire("电灯1∨", "电源1∨");
  p().board.components = p().lab.components;
  for (const auto& [a, b] : {std::pair{"电源1∧", "电阻1∧"}, {"电阻1∨", "电灯1∧"}, {"电灯1∨", "电源1∨"}}) {
    JunctionRecord j;
    j.terminals.push_back(a);
    j.terminals.push_back(b);
    p().board.junctions.push_back(j);
  }
  p().window->findChild<QAction*>(to_qstring("手绘板"))->trigger();
  ASSERT_TRUE(board_window_is_open());
  const auto board_diagram = [] {
    for (QAction* a : board_session().window->findChildren<QAction*>())
      if (a->objectName() == to_qstring("电路图")) a->trigger();
  };
  const auto lab_diagram = [] { diagram_item()->trigger(); };
  const auto refresh = [] { diagram_window()->findChild<QPushButton*>(to_qstring("刷新按钮"))->click(); };
  const auto other_direction = [] {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(diagram_window()->findChild<QComboBox*>(to_qstring("电源方向组合框")), &key);
  };
  const struct {
    const char* name;
    int source;
    bool open_first;  // the window stands before the failing build
    std::function<void()> press;
  } entries[] = {
      {"lab 电路图", 1, false, lab_diagram},
      {"board 电路图", 2, false, board_diagram},
      {"刷 新", 1, true, refresh},
      {"power direction", 2, true, other_direction},
  };

  std::optional<DiagramStage> failing;
  diagram_window_context()->stage_begins = [&](DiagramStage stage) {
    if (stage == failing) throw std::bad_alloc();
  };
  // What is held while the user reads the message.
  struct AtMessage {
    QPointer<QWidget> window;
    long long canvas_pixels = -1;
    bool picture = true;
  };
  std::vector<AtMessage> at_message;
  std::string shot;  // the window as the user sees it behind the message
  const auto scripted = ohm::dialogs().message;
  ohm::dialogs().message = [&](const std::string& text, const std::string& title, MessageIcon icon) {
    const Canvas* canvas = diagram_canvas();
    at_message.push_back({diagram_window(),
                          canvas ? static_cast<long long>(canvas->width()) * canvas->height() : -1,
                          diagram_state().diagram_picture.loaded()});
    if (diagram_window() && !shot.empty())
      diagram_window()->grab().save(QString::fromStdString(std::string(OHM_REVIEW_DIR "/") + shot));
    scripted(text, title, icon);
  };

  const std::string lab_before = serialise_circuit_text(p().lab, lab_document);
  const std::string board_before = serialise_circuit_text(p().board, board_document);
  for (const auto& entry : entries)
    for (const DiagramStage stage : {DiagramStage::build, DiagramStage::layout, DiagramStage::drawing}) {
      const std::string what = std::string(entry.name) + " step " + std::to_string(static_cast<int>(stage));
      SCOPED_TRACE(what);
      dialogs.messages.clear();
      at_message.clear();
      failing.reset();
      if (entry.open_first) {
        open_simplified_diagram(entry.source);
        ASSERT_NE(diagram_window(), nullptr);
        ASSERT_TRUE(diagram_state().diagram_picture.loaded());
      }
      shot = entry.open_first && stage == DiagramStage::drawing ? "diagram_refused_for_memory.png" : "";
      failing = stage;
      entry.press();
      failing.reset();

      ASSERT_EQ(dialogs.messages.size(), 1u);
      EXPECT_EQ(dialogs.messages[0].text, "您设计的电路超出了程序的绘图能力，如有必要请联系软件作者。");
      EXPECT_EQ(dialogs.messages[0].title, "提示");
      ASSERT_EQ(at_message.size(), 1u);
      EXPECT_EQ(at_message[0].canvas_pixels, 0);
      EXPECT_FALSE(at_message[0].picture);
      EXPECT_EQ(diagram_window(), nullptr);
      EXPECT_EQ(diagram_state().diagram_shown, 0);
      EXPECT_FALSE(diagram_state().diagram_picture.loaded());
      EXPECT_TRUE(diagram_state().diagram_symbol_pictures.empty());
      // Freed once the event loop comes round, as on any refusal.
      EXPECT_TRUE(at_message[0].window);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_FALSE(at_message[0].window);

      EXPECT_EQ(serialise_circuit_text(p().lab, lab_document), lab_before);
      EXPECT_EQ(serialise_circuit_text(p().board, board_document), board_before);
      EXPECT_EQ(ended, 0);
      EXPECT_TRUE(board_window_is_open());
      // The next build from the same place draws.
      if (entry.open_first)
        open_simplified_diagram(entry.source);
      else
        entry.press();
      ASSERT_NE(diagram_window(), nullptr);
      EXPECT_TRUE(diagram_window()->isVisible());
      EXPECT_TRUE(diagram_state().diagram_picture.loaded());
      EXPECT_EQ(dialogs.messages.size(), 1u);
      close_diagram_window();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  ohm::dialogs().message = scripted;
}

}  // namespace
}  // namespace ohm::test
