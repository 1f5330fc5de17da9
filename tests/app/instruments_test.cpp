// The close-up windows as the shell reaches them: undo reopens what a
// snapshot recorded (and only what still matches the lab), clearing the lab
// closes them, and turning the resistance box re-analyses without a snapshot.
#include <QAction>
#include <QCoreApplication>
#include <QToolBar>
#include <QWindow>
#include <cmath>

#include "model/undo.h"
#include "board/window/board_window.h"
#include "diagram/window/diagram_window.h"
#include "labview/windows/instrument_windows.h"
#include "platform/qt/qt_text.h"
#include "shell_fixture.h"

namespace ohm::test {
namespace {

using Instruments = ShellTest;

TEST_F(Instruments, UndoReopensTheDialWindowsInTheirOrder) {
  start();
  const std::string ammeter = add("流表双").name;
  const std::string voltmeter = add("压表双", 300).name;
  push_lab_undo();  // 2: no window
  p().instruments.dial1_meter_name = ammeter;
  open_dial_window(1);
  p().instruments.dial2_meter_name = voltmeter;
  open_dial_window(2);
  ASSERT_EQ(p().instruments.last_dial_window, 2);
  push_lab_undo();  // 3: both open, the second last
  close_all_instrument_windows();
  push_lab_undo();  // 4: none
  ASSERT_EQ(dial_window(1), nullptr);

  on_lab_toolbar(4);
  ASSERT_NE(dial_window(1), nullptr);
  ASSERT_NE(dial_window(2), nullptr);
  EXPECT_EQ(p().instruments.dial1_meter_name, ammeter);
  EXPECT_EQ(p().instruments.dial2_meter_name, voltmeter);
  EXPECT_EQ(p().instruments.last_dial_window, 2);
  // The second, opened last, stands left of the centre.
  EXPECT_LT(dial_window(2)->x(), dial_window(1)->x());

  on_lab_toolbar(4);
  EXPECT_EQ(dial_window(1), nullptr);
  EXPECT_EQ(dial_window(2), nullptr);
  EXPECT_EQ(p().instruments.dial1_open, 0);
  EXPECT_EQ(p().instruments.last_dial_window, 0);
}

// Every close-up window is owned by the main window, so that a press on the
// lab leaves it above the lab. The one diagram window is owned by the editor
// that built it last and keeps its minimise, restore and maximise when its
// owner changes; the board window itself is nobody's.
TEST_F(Instruments, CloseUpAndDiagramWindowsAreOwnedByTheirEditor) {
  start();
  p().instruments.dial1_meter_name = add("流表双").name;
  p().instruments.dial2_meter_name = add("压表双", 300).name;
  add("多用表", 500);
  p().instruments.resistance_box_name = add("电阻箱", 300, 300).name;
  open_dial_window(1);
  open_dial_window(2);
  open_multimeter_window();
  open_resistance_box_window();
  const QWindow* main = p().window->windowHandle();
  ASSERT_NE(main, nullptr);
  const std::pair<const char*, QWidget*> close_ups[] = {
      {"dial 1", dial_window(1)},
      {"dial 2", dial_window(2)},
      {"multimeter", multimeter_window()},
      {"resistance box", resistance_box_window()},
  };
  for (const auto& [what, window] : close_ups) {
    ASSERT_NE(window, nullptr) << what;
    ASSERT_NE(window->windowHandle(), nullptr) << what;
    EXPECT_EQ(window->windowHandle()->transientParent(), main) << what;
  }

  // Any circuit will do: the owner does not depend on what is drawn.
  diagram_window_context()->build = [](const CircuitDocument&, int) {
    DiagramBuildAnswer a;
    a.pseudo_components.push_back({"拟电源1", "*", {}, {}, 0, 1, 1});
    NodeRecord n;
    n.terminals.push_back("拟电源1∧");
    n.terminals.push_back("拟电源1∨");
    a.final_nodes.push_back(n);
    return a;
  };
  const auto owner = [] { return diagram_window()->windowHandle()->transientParent(); };
  on_lab_toolbar(7);
  ASSERT_NE(diagram_window(), nullptr);
  EXPECT_EQ(owner(), main);

  p().window->findChild<QAction*>(to_qstring("手绘板"))->trigger();
  ASSERT_TRUE(board_window_is_open());
  QWidget* board = board_session().window;
  const auto board_diagram = [board] {
    for (QAction* a : board->findChildren<QAction*>())
      if (a->objectName() == to_qstring("电路图")) return a->trigger();
    FAIL() << "no diagram item on the board";
  };
  board_diagram();
  ASSERT_NE(diagram_window(), nullptr);
  EXPECT_EQ(owner(), board->windowHandle());
  EXPECT_EQ(board->windowHandle()->transientParent(), nullptr);
  EXPECT_TRUE(diagram_window()->isVisible());

  // Minimised, then built from the lab: restored, and the lab's again.
  diagram_window()->setWindowState(Qt::WindowMinimized);
  EXPECT_EQ(diagram_state().diagram_window_minimised, 1);
  on_lab_toolbar(7);
  EXPECT_EQ(owner(), main);
  EXPECT_EQ(diagram_state().diagram_window_minimised, 0);
  EXPECT_FALSE(diagram_window()->windowState() & Qt::WindowMinimized);
  EXPECT_TRUE(diagram_window()->isVisible());
  // Maximised, then built from the board: still maximised, and shown.
  diagram_window()->setWindowState(Qt::WindowMaximized);
  board_diagram();
  EXPECT_EQ(owner(), board->windowHandle());
  EXPECT_TRUE(diagram_window()->windowState() & Qt::WindowMaximized);
  EXPECT_TRUE(diagram_window()->isVisible());
  close_diagram_window();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(Instruments, UndoAcrossTheMultimeterAndBoxWindows) {
  start();
  add("多用表");
  ComponentRecord& box = add("电阻箱", 300, 300);
  box.resistance = 47.5;
  const std::string box_name = box.name;
  const std::string box_label = box.label;
  p().tools.selected_component = 2;
  open_multimeter_window();
  p().instruments.resistance_box_name = box_name;
  open_resistance_box_window();
  push_lab_undo();  // 2: both windows open, the box selected
  close_all_instrument_windows();
  p().tools.selected_component = 0;
  push_lab_undo();  // 3

  on_lab_toolbar(4);
  ASSERT_NE(multimeter_window(), nullptr);
  EXPECT_EQ(from_qstring(multimeter_window()->windowTitle()), "多用表1设置面板");
  ASSERT_NE(resistance_box_window(), nullptr);
  EXPECT_EQ(from_qstring(resistance_box_window()->windowTitle()), "电阻箱设置面板—" + box_label);
  EXPECT_EQ(p().instruments.resistance_box_name, box_name);
  EXPECT_DOUBLE_EQ(resistance_box_value(resistance_box_window_state().digits), 47.5);
  EXPECT_EQ(p().tools.selected_component, 2);
  EXPECT_EQ(p().instruments.multimeter_window_open, 1);
}

// A snapshot whose names and numbers no longer match its own document
// reopens and selects nothing, and never reads past the lists.
TEST_F(Instruments, UndoOfAMismatchedSnapshotOpensNothing) {
  start();
  add("电阻");
  LabUndoSnapshot odd = make_lab_snapshot(p().lab, p().options, 7, p().instruments);
  odd.dial1_meter_name = "理想电流表9";
  odd.dial2_meter_name = "电阻1";  // no meter
  odd.last_dial_window = 1;
  odd.resistance_box_name = "电阻箱1";
  odd.multimeter_window_open = true;
  push_lab_snapshot(p().lab_undo, odd);
  push_lab_undo();

  on_lab_toolbar(4);
  EXPECT_EQ(p().lab.components.size(), 1);
  EXPECT_EQ(p().tools.selected_component, 0);
  EXPECT_EQ(dial_window(1), nullptr);
  EXPECT_EQ(dial_window(2), nullptr);
  EXPECT_EQ(multimeter_window(), nullptr);
  EXPECT_EQ(resistance_box_window(), nullptr);
  EXPECT_EQ(p().instruments.last_dial_window, 0);
  EXPECT_EQ(p().instruments.resistance_box_name, "");
  EXPECT_EQ(p().instruments.dial1_meter_name, "");
}

TEST(UndoPlan, OnlyWhatMatchesTheLabIsReopened) {
  CircuitDocument lab;
  const auto component = [&](const char* name, const char* kind) {
    ComponentRecord c;
    c.name = name;
    c.kind = kind;
    lab.components.push_back(c);
  };
  component("理想电流表1", "流表双");
  component("电压表1", "压表单");
  component("电阻箱1", "电阻箱");
  component("多用表1", "多用表");
  lab.multimeter_index = 4;

  struct Case {
    const char* label;
    LabUndoSnapshot snapshot;
    std::vector<int> windows;  // dial windows in opening order
    int last;
    bool multimeter;
    int box_index;
    int selected;
  };
  const auto snap = [](std::string d1, std::string d2, int last, std::string box, bool multimeter, int selected) {
    LabUndoSnapshot s;
    s.dial1_meter_name = std::move(d1);
    s.dial2_meter_name = std::move(d2);
    s.last_dial_window = last;
    s.resistance_box_name = std::move(box);
    s.multimeter_window_open = multimeter;
    s.selected_component = selected;
    return s;
  };
  const Case cases[] = {
      {"first used last", snap("理想电流表1", "电压表1", 1, "", false, 1), {2, 1}, 1, false, 0, 1},
      {"second used last", snap("理想电流表1", "电压表1", 2, "电阻箱1", true, 4), {1, 2}, 2, true, 3, 4},
      {"the last one's meter is gone", snap("理想电流表5", "电压表1", 1, "", false, 0), {2}, 2, false, 0, 0},
      {"a name of no meter", snap("电阻箱1", "", 1, "", false, 0), {}, 0, false, 0, 0},
      {"a box name of no box", snap("", "", 0, "理想电流表1", false, 5), {}, 0, false, 0, 0},
      {"a negative selection", snap("", "", 0, "", false, -1), {}, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const UndoReopenPlan plan = plan_undo_reopen(c.snapshot, lab);
    std::vector<int> windows;
    for (const auto& d : plan.dials) windows.push_back(d.window);
    EXPECT_EQ(windows, c.windows);
    EXPECT_EQ(plan.last_dial_window, c.last);
    EXPECT_EQ(plan.multimeter_window, c.multimeter);
    EXPECT_EQ(plan.resistance_box_index, c.box_index);
    EXPECT_EQ(plan.selected_component, c.selected);
  }

  // The multimeter window needs the multimeter where the lab says it is.
  lab.multimeter_index = 0;
  EXPECT_FALSE(plan_undo_reopen(snap("", "", 0, "", true, 0), lab).multimeter_window);
}

TEST(UndoHistory, StepBackDropsTheTopAndKeepsTheOneBelow) {
  LabUndoHistory history;
  EXPECT_EQ(step_back(history), nullptr);
  LabUndoSnapshot a, b;
  a.document_text = "a";
  b.document_text = "b";
  push_lab_snapshot(history, a);
  push_lab_snapshot(history, b);
  const LabUndoSnapshot* top = step_back(history);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->document_text, "a");
  EXPECT_EQ(history.size(), 1);
  EXPECT_EQ(step_back(history), nullptr);
  EXPECT_TRUE(history.empty());
}

TEST_F(Instruments, NewExperimentClosesEveryWindowAndLeavesOneSnapshot) {
  start();
  const std::string meter = add("流表双").name;
  add("多用表");
  p().instruments.dial1_meter_name = meter;
  open_dial_window(1);
  open_multimeter_window();
  push_lab_undo();
  on_lab_toolbar(1);
  EXPECT_EQ(dial_window(1), nullptr);
  EXPECT_EQ(multimeter_window(), nullptr);
  EXPECT_EQ(p().instruments.dial1_open, 0);
  EXPECT_EQ(p().instruments.multimeter_window_open, 0);
  EXPECT_EQ(p().lab_undo.size(), 1);
}

// The point of a knob's digit ring that the hit test reads as `position`.
QPoint ring_point(const ResistanceBoxKnob& knob, int position) {
  for (int degrees = 0; degrees < 360; degrees += 3) {
    const double a = degrees * 3.14159265358979 / 180;
    const int x = knob.centre_x + static_cast<int>(std::lround(45 * std::sin(a)));
    const int y = knob.centre_y + static_cast<int>(std::lround(45 * std::cos(a)));
    const KnobHit hit = hit_test_resistance_box(x, y);
    if (hit.name == knob.name && hit.position == position) return {x, y};
  }
  ADD_FAILURE() << "no ring point for position " << position;
  return {};
}

TEST_F(Instruments, ResistanceBoxKnobReanalysesWithoutASnapshot) {
  start();
  ComponentRecord& box = add("电阻箱", 300, 100);
  box.resistance = 10;
  const std::string name = box.name;
  add("电源", 100, 400);  // four dry cells, 6 V
  ComponentRecord& ammeter = add("流表双", 500, 300);
  ammeter.state = 2;  // the 3 A terminal
  const std::string meter = ammeter.name;
  wire("电源1∧", meter + "∧");
  wire(meter + "∨", name + "∧");
  wire(name + "∨", "电源1∨");
  p().tools.selected_component = 1;
  analyse_lab();
  ASSERT_NEAR(p().lab.components[3].current, 0.6, 1e-9);
  p().instruments.resistance_box_name = name;
  open_resistance_box_window();
  ASSERT_NE(resistance_box_window(), nullptr);
  push_lab_undo();
  const int snapshots = p().lab_undo.size();

  // The tens knob shows 1; dragged from ring position 0 to 9 it shows 2.
  const ResistanceBoxKnob& tens = resistance_box_knobs[2];
  const QPoint from = ring_point(tens, 0);
  const QPoint to = ring_point(tens, 9);
  on_resistance_box_pressed(from.x(), from.y());
  on_resistance_box_knob_released(to.x(), to.y());

  EXPECT_DOUBLE_EQ(p().lab.components[1].resistance, 20);
  EXPECT_NEAR(p().lab.components[3].current, 0.3, 1e-9);
  EXPECT_EQ(p().lab_undo.size(), snapshots);
  // The box is the selected component: the panel's resistance boxes follow.
  EXPECT_EQ(from_qstring(main_control_as<QLineEdit>("电阻值编辑框小")->text()), "20");
  EXPECT_EQ(from_qstring(main_control_as<QLineEdit>("电阻值编辑框大")->text()), "20");
}

}  // namespace
}  // namespace ohm::test
