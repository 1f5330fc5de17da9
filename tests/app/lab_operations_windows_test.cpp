// The double click, the right release and the wheel through the canvas's own
// events, with the real hit tests, analysis and close-up windows.
#include <QGuiApplication>
#include <QScreen>

#include "app/lab_operations_now.h"
#include "model/document_text.h"
#include "circuit/analyse.h"
#include "labedit/hit_tests.h"
#include "labedit/lab_editing.h"
#include "labedit/lab_operations.h"
#include "labedit/lab_sliders.h"
#include "labview/windows/instrument_windows.h"
#include "canvas_events.h"
#include "shell_fixture.h"

namespace ohm::test {
namespace {

class LabOperations : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    start();
    resize_client(842, 621);
    LabEditState state = lab_edit_state(p());
    switch_to_select_tool(state, lab_edit_controls());
  }
  static int h() { return QGuiApplication::primaryScreen()->geometry().width() / 2; }
};

TEST_F(LabOperations, ASwitchClosedByADoubleClickIsAnalysedAndRecorded) {
  add("电源", 0, 300);
  const std::string sw = add("开关", 200, 0).name;
  const std::string lamp = add("电灯", 400, 0).name;
  wire("电源1∧", sw + "∧");
  wire(sw + "∨", lamp + "∧");
  wire(lamp + "∨", "电源1∨");
  analyse_lab();
  EXPECT_EQ(p().analysis.analysis_message, "提示：电源没有形成回路。");
  const int snapshots = p().lab_undo.size();
  double_click(210, 10);
  EXPECT_EQ(p().lab.components[2].state, 1);
  EXPECT_EQ(p().analysis.analysis_message, "提示：电路畅通。");
  EXPECT_EQ(p().lab_undo.size(), snapshots + 1);
  EXPECT_EQ(p().tools.selected_component, 2);
  p().target.display.image().save("operations_switch_closed.png");
}

TEST_F(LabOperations, MetersTakeTheDialWindowsInTurn) {
  const std::string a = add("流表双", 0, 0).name;
  const std::string b = add("压表双", 200, 0).name;
  // A single-range ammeter, as older documents hold them.
  ComponentRecord& single = add("流表双", 400, 0);
  single.kind = "流表单";
  single.name = "电流表7";
  const std::string c = single.name;
  struct Step {
    int x;
    std::string left, right;  // meters of the windows at h - 462 and h + 6, or alone at h - 228
  } steps[] = {{10, a, ""}, {210, b, a}, {410, c, b}, {10, a, c}};
  for (const Step& s : steps) {
    const int before = p().lab_undo.size();
    right_click(s.x, 10);
    EXPECT_EQ(p().lab_undo.size(), before + 1);
    const InstrumentState& ins = p().instruments;
    const auto window_of = [&](const std::string& name) {
      return ins.dial1_meter_name == name ? dial_window(1) : ins.dial2_meter_name == name ? dial_window(2) : nullptr;
    };
    QWidget* left = window_of(s.left);
    ASSERT_NE(left, nullptr) << s.left;
    if (s.right.empty()) {
      EXPECT_EQ(left->pos(), QPoint(h() - 228, 0));
    } else {
      QWidget* right = window_of(s.right);
      ASSERT_NE(right, nullptr);
      EXPECT_EQ(left->pos(), QPoint(h() - 462, 0));
      EXPECT_EQ(right->pos(), QPoint(h() + 6, 0));
    }
  }
  EXPECT_EQ(p().instruments.dial1_meter_name, c);
  EXPECT_EQ(p().instruments.dial2_meter_name, a);
  EXPECT_EQ(p().lab_undo.snapshots.back().rest.dial2_meter_name, a);

  // The single-range meter in window 1 becomes dual-range, and its window
  // follows it under its new name.
  double_click(410, 10);
  const std::string renamed = p().lab.components[3].name;
  EXPECT_EQ(renamed, "理想" + c);
  EXPECT_EQ(p().lab.components[3].kind, "流表双");
  EXPECT_EQ(p().instruments.dial1_meter_name, renamed);
  ASSERT_NE(dial_window(1), nullptr);
}

TEST_F(LabOperations, TheResistanceBoxAndMultimeterWindowsAndTheirCaptions) {
  ComponentRecord& box = add("电阻箱", 0, 0);
  box.label = "R1";
  add("电阻箱", 200, 0).label = "R2";
  add("多用表", 400, 0).label = "多用表1";
  right_click(10, 10);
  ASSERT_NE(resistance_box_window(), nullptr);
  EXPECT_EQ(from_qstring(resistance_box_window()->windowTitle()), "电阻箱设置面板—R1");
  right_click(210, 10);
  ASSERT_NE(resistance_box_window(), nullptr);
  EXPECT_EQ(from_qstring(resistance_box_window()->windowTitle()), "电阻箱设置面板—R2");
  EXPECT_EQ(p().instruments.resistance_box_name, p().lab.components[2].name);
  right_click(210, 10);
  EXPECT_EQ(resistance_box_window(), nullptr);
  EXPECT_EQ(p().instruments.resistance_box_name, "");

  right_click(410, 10);
  ASSERT_NE(multimeter_window(), nullptr);
  EXPECT_EQ(from_qstring(multimeter_window()->windowTitle()), "多用表1设置面板");
  EXPECT_TRUE(p().lab_undo.snapshots.back().rest.multimeter_window_open);
}

TEST_F(LabOperations, TheWheelMovesASliderOnePercentANotchAndAnalyses) {
  add("电源", 0, 300);
  ComponentRecord& rheostat = add("变阻器", 100, 100);
  rheostat.state = 30;
  const std::string r = rheostat.name;
  ComponentRecord& ammeter = add("流表双", 400, 300);
  ammeter.state = 2;  // the 3 A terminal
  const std::string meter = ammeter.name;
  wire("电源1∧", meter + "∧");
  wire(meter + "∨", r + "左∧");
  wire(r + "左∨", "电源1∨");
  analyse_lab();
  const double current = p().lab.components[3].current;
  ASSERT_GT(current, 0) << gbk_to_utf8(p().analysis.analysis_message);
  const int snapshots = p().lab_undo.size();
  wheel(180, 110, 120);
  EXPECT_EQ(p().lab.components[2].state, 29);
  EXPECT_GT(p().lab.components[3].current, current);
  EXPECT_EQ(p().lab_undo.size(), snapshots);
  // A fine wheel's fractions add up to one notch; turning back raises it.
  wheel(180, 110, 60);
  EXPECT_EQ(p().lab.components[2].state, 29);
  wheel(180, 110, 60);
  EXPECT_EQ(p().lab.components[2].state, 28);
  wheel(180, 110, -240);
  EXPECT_EQ(p().lab.components[2].state, 30);
  // Not within 10 px of the canvas's edge, not with another tool.
  p().lab.components[2].x = 100 - 180 + 10;
  wheel(10, 110, 120);
  EXPECT_EQ(p().lab.components[2].state, 30);
  p().lab.components[2].x = 100;
  LabEditState state = lab_edit_state(p());
  on_lab_wire_radio(state, lab_edit_controls());
  wheel(180, 110, 120);
  EXPECT_EQ(p().lab.components[2].state, 30);
}

// The bench's left clip dragged through the canvas: the clamp, the length,
// the wire at the clip following the clip (not the mouse), one snapshot.
TEST_F(LabOperations, ABenchClipDraggedCarriesItsWire) {
  ComponentRecord& bench = add("电阻测试", 100, 100);
  ASSERT_EQ(bench.state, 106);
  ASSERT_EQ(bench.aux_state, 428);
  const std::string name = bench.name;
  add("电源", 100, 500);
  wire(name + "∧", "电源1∧");
  p().lab.wires[1].points.items = {{230, 140}, {200, 300}, {120, 500}};
  analyse_lab();
  push_lab_undo();
  const int snapshots = p().lab_undo.size();
  press(100 + 106 + 10, 120);
  move(100 + 106 + 10 + 40, 125, true);
  EXPECT_EQ(p().lab.components[1].state, 146);
  EXPECT_EQ(p().lab.wires[1].points[1], (PointRecord{270, 140}));
  EXPECT_EQ(p().lab.wires[1].points.back(), (PointRecord{120, 500}));
  // Past the right clip less 29: clamped, and the wire stops with the clip.
  move(100 + 106 + 10 + 900, 125, true);
  EXPECT_EQ(p().lab.components[1].state, 428 - 29);
  EXPECT_EQ(p().lab.wires[1].points[1], (PointRecord{230 + 428 - 29 - 106, 140}));
  EXPECT_DOUBLE_EQ(p().lab.components[1].voltage_rating, 0);
  move(100 + 106 + 10 + 147, 125, true);  // a span of 146 px
  EXPECT_EQ(p().lab.components[1].state, 253);
  EXPECT_DOUBLE_EQ(p().lab.components[1].voltage_rating, 25);
  EXPECT_EQ(p().lab_undo.size(), snapshots);
  release(100 + 106 + 10 + 147, 125);
  EXPECT_EQ(p().lab_undo.size(), snapshots + 1);
  EXPECT_EQ(p().lab_undo.top_text, serialise_circuit_text(p().lab, lab_document));
}

// A right press that dropped a pending wire, or returned to the select
// tool, has done its click's work: its release opens nothing.
TEST_F(LabOperations, ARightReleaseAfterAConsumingRightPressDoesNothing) {
  ComponentRecord& meter = add("流表双", 100, 100);
  TerminalHit hit;
  PointRecord body{0, 0}, terminal{0, 0};
  for (int y = 100; y < 500 && (body.x == 0 || terminal.x == 0); y += 2)
    for (int x = 100; x < 400; x += 2) {
      if (!hit_component(meter, x, y)) continue;
      if (hit_component_terminal(meter, x, y, hit)) {
        if (terminal.x == 0) terminal = {x, y};
      } else if (body.x == 0) {
        body = {x, y};
      }
    }
  ASSERT_NE(body.x, 0);
  ASSERT_NE(terminal.x, 0);
  LabEditState state = lab_edit_state(p());
  on_lab_wire_radio(state, lab_edit_controls());
  click(terminal.x, terminal.y);
  ASSERT_EQ(p().gesture.wire_drawing, 1);
  right_click(body.x, body.y);  // drops the wire
  EXPECT_EQ(p().gesture.wire_drawing, 0);
  EXPECT_EQ(p().instruments.dial1_open, 0);
  right_click(body.x, body.y);  // back to the select tool
  EXPECT_EQ(p().tools.current_tool, "");
  EXPECT_EQ(p().instruments.dial1_open, 0);
  right_click(body.x, body.y);  // now it opens the meter's dial
  EXPECT_EQ(p().instruments.dial1_open, 1);
  EXPECT_EQ(p().instruments.dial1_meter_name, meter.name);
}

}  // namespace
}  // namespace ohm::test
