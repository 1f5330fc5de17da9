// The lab editor through the main window's own event binding: synthetic
// mouse events on "显示画板" and on the tool buttons of the offscreen window.
// PNGs of what a person would see go to lab_editing_pngs/ in the test's
// working folder (the build folder).
#include <QApplication>
#include <QMouseEvent>
#include <QToolButton>

#include <filesystem>
#include <fstream>

#include "app/document_text.h"
#include "labedit/hit_tests.h"
#include "labedit/lab_editing.h"
#include "labedit/terminal_ids.h"
#include "shell_fixture.h"

namespace ohm::test {
namespace {

// The local point is mapped to the screen through the target, so handlers that read either
// position agree; the held buttons are given apart from the button, so a release reports none
// held.
void send_mouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPointF at) {
  QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// Drives the canvas and the window's buttons with synthetic mouse events, so each edit goes
// through the same handlers a person's mouse would reach.
class LabEditing : public ShellTest {
 protected:
  static QWidget* canvas() { return m().display; }
  static void press(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
    send_mouse(canvas(), QEvent::MouseButtonPress, b, b, QPointF(x, y));
  }
  static void release(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
    send_mouse(canvas(), QEvent::MouseButtonRelease, b, Qt::NoButton, QPointF(x, y));
  }
  // A move with held set reports the left button down: a drag needs that, while wire drawing,
  // which goes click, moves, click, uses moves with nothing held.
  static void move(int x, int y, bool held = false) {
    send_mouse(canvas(), QEvent::MouseMove, Qt::NoButton, held ? Qt::LeftButton : Qt::NoButton, QPointF(x, y));
  }
  static void click(int x, int y) {
    press(x, y);
    release(x, y);
  }
  static void right_click(int x, int y) {
    press(x, y, Qt::RightButton);
    release(x, y, Qt::RightButton);
  }
  // As Qt delivers it: press, release, double click, release.
  static void double_click(int x, int y) {
    press(x, y);
    release(x, y);
    send_mouse(canvas(), QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, QPointF(x, y));
    release(x, y);
  }
  // The intermediate points use integer division: from (0, 0) to (100, 40) in 4 steps the moves go
  // to (25, 10), (50, 20), (75, 30) and (100, 40), then the release.
  static void drag(int x0, int y0, int x1, int y1, int steps = 4) {
    press(x0, y0);
    for (int k = 1; k <= steps; ++k) move(x0 + (x1 - x0) * k / steps, y0 + (y1 - y0) * k / steps, true);
    release(x1, y1);
  }
  static void click_button(QWidget* button) {
    send_mouse(button, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(5, 5));
    send_mouse(button, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPointF(5, 5));
  }
  // The box button that shows a kind, paging the box when needed.
  static void pick_from_box(const std::string& kind) {
    // Each pass looks for the kind among the shown buttons and clicks it; if it is not shown, one
    // press on the page label turns the page and the second pass looks again, so a kind on neither
    // page fails the test.
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t k = 0; k < m().box_buttons.size(); ++k)
        if (component_box_entry(p().box, static_cast<int>(k) + 1) == kind) {
          click_button(m().box_buttons[k]);
          return;
        }
      send_mouse(m().box_page_label, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(3, 3));
    }
    FAIL() << "no box button shows the kind";
  }
  static void pick_tool(const char* radio) { click_button(main_control(radio)); }

  static std::string lab_text() { return serialise_circuit_text(p().lab, lab_document); }
  // The first component of a kind (names carry the kind's own prefix).
  static const ComponentRecord* find(const std::string& kind) {
    for (const ComponentRecord& c : p().lab.components)
      if (c.kind == kind) return &c;
    return nullptr;
  }
  // A terminal of the first component of a kind, by its mark.
  static TerminalAnchor anchor(const std::string& kind, const std::string& mark, int range = -1) {
    const ComponentRecord* c = find(kind);
    if (!c) {
      ADD_FAILURE() << "no component";
      return {};
    }
    for (const TerminalAnchor& a : component_terminal_anchors(*c))
      if (a.id == c->name + mark && (range < 0 || a.range == range)) return a;
    ADD_FAILURE() << "no terminal";
    return {};
  }
  static void wire_between(const TerminalAnchor& a, const TerminalAnchor& b) {
    click(a.x, a.y);
    // Odd steps lie 15 pixels off the straight line, so the path between the two clicks wanders
    // rather than running straight.
    for (int k = 1; k <= 6; ++k) move(a.x + (b.x - a.x) * k / 6, a.y + (b.y - a.y) * k / 6 + (k % 2) * 15);
    click(b.x, b.y);
  }
  static void picture(const std::string& name) {
    std::filesystem::create_directories("lab_editing_pngs");
    p().target.display.image().save(QString::fromStdString("lab_editing_pngs/" + name + ".png"));
  }

  // The messages from starting up are dropped, so later checks on them see only what the test
  // itself caused.
  void start_lab() {
    start();
    resize_client(1100, 760);
    new_experiment();
    dialogs.messages.clear();
  }
};

TEST_F(LabEditing, AScriptedBuildWiresAMeasuredLampThenUndoesItAll) {
  start_lab();
  // The list starts with the empty lab's text, matching the snapshot at the bottom of the history.
  std::vector<std::string> pushed{lab_text()};
  const auto step = [&](const std::string& name) {
    picture(name);
    ASSERT_FALSE(p().lab_undo.empty());
    EXPECT_EQ(p().lab_undo.snapshots.back().document_text, lab_text()) << name;
    // A snapshot is added to the list when its text differs from the last one kept, or when the
    // history has grown past the list's length.
    if (pushed.back() != p().lab_undo.snapshots.back().document_text || p().lab_undo.size() > static_cast<int>(pushed.size()))
      pushed.push_back(p().lab_undo.snapshots.back().document_text);
  };
  pick_from_box("电源");
  EXPECT_EQ(p().tools.current_tool, "电源");
  click(150, 40);
  ASSERT_EQ(p().lab.components.size(), 1);
  step("01_source");
  pick_from_box("电灯");
  click(377, 307);
  step("02_lamp");
  pick_from_box("流表双");
  click(124, 290);
  step("03_ammeter");
  pick_from_box("压表双");
  click(624, 290);
  step("04_voltmeter");
  ASSERT_EQ(p().lab.components.size(), 4);
  EXPECT_EQ(p().tools.selected_component, 4);

  pick_tool("实物_导线");
  EXPECT_EQ(p().tools.current_tool, "导线");
  const ComponentRecord& source = *find("电源");
  // Which of the source's marks is plus depends on its aux_state: with 0, plus is ∧ and minus is
  // ∨.
  const std::string plus = source.aux_state == 0 ? "∧" : "∨";
  const std::string minus = source.aux_state == 0 ? "∨" : "∧";
  wire_between(anchor("电源", plus), anchor("流表双", "∧", 2));
  step("05_wire1");
  wire_between(anchor("流表双", "∨"), anchor("电灯", "∧"));
  step("06_wire2");
  wire_between(anchor("电灯", "∨"), anchor("电源", minus));
  step("07_wire3");
  wire_between(anchor("压表双", "∧", 2), anchor("电灯", "∧"));
  step("08_wire4");
  wire_between(anchor("压表双", "∨"), anchor("电灯", "∨"));
  step("09_wire5");
  ASSERT_EQ(p().lab.wires.size(), 5);
  EXPECT_EQ(p().analysis.analysis_message, "提示：电路畅通。");
  // With the ammeter in series and the voltmeter across the lamp, the readings must be 0.6 A and 6
  // V.
  EXPECT_NEAR(find("流表双")->current, 0.6, 1e-9);
  EXPECT_NEAR(find("压表双")->voltage, 6, 1e-9);
  EXPECT_EQ(find("流表双")->state, 2);
  EXPECT_EQ(hint_bar_text(), "提示：电路畅通。   V1两端实际电压为6伏特   A1实际电流为0.6安培");

  // The lamp moved with the select tool: its wires follow, the readings stay.
  pick_tool("实物_选择");
  const ComponentRecord lamp_before = *find("电灯");
  // The drag grabs the lamp 75 right and 50 below its corner and ends 100 right and 40 lower, so
  // the lamp's corner must move by (100, 40).
  drag(lamp_before.x + 75, lamp_before.y + 50, lamp_before.x + 175, lamp_before.y + 90);
  step("10_lamp_moved");
  EXPECT_EQ(find("电灯")->x, lamp_before.x + 100);
  EXPECT_EQ(find("电灯")->y, lamp_before.y + 40);
  for (const WireRecord& w : p().lab.wires) {
    if (component_base_name(w.end_b) != find("电灯")->name) continue;
    // The end name's last two bytes are the terminal's mark, which finds the anchor the wire's
    // last point must now sit on.
    const TerminalAnchor a = anchor("电灯", w.end_b.substr(w.end_b.size() - 2));
    EXPECT_EQ(w.points.back(), (PointRecord{a.x, a.y}));
  }
  EXPECT_EQ(hint_bar_text(), "提示：电路畅通。   V1两端实际电压为6伏特   A1实际电流为0.6安培");

  const std::filesystem::path saved = folder.path / "built.aie";
  dialogs.files.push_back(saved);
  on_menu_save_experiment();
  ASSERT_TRUE(std::filesystem::exists(saved));
  const std::string saved_text = lab_text();

  // Undo step by step: each step restores the snapshot below.
  const int steps = p().lab_undo.size() - 1;
  // With the history holding size() snapshots, step k restores snapshot k - 1 counting from 0, the
  // one just below the top; after the last step only the empty lab's snapshot remains.
  for (int k = steps; k >= 1; --k) {
    const std::string below = p().lab_undo.snapshots[k - 1].document_text;
    undo_lab();
    EXPECT_EQ(lab_text(), below) << k;
    picture("undo_" + std::to_string(k));
  }
  EXPECT_TRUE(p().lab.components.empty());

  // Opening the file saved before the undo steps must bring back the built lab's text exactly.
  dialogs.files.push_back(saved);
  on_menu_open_experiment();
  EXPECT_EQ(lab_text(), saved_text);
  picture("11_reopened");
}

}  // namespace
}  // namespace ohm::test
