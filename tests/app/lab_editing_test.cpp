// The lab editor through the main window's own event binding: synthetic
// mouse events on "显示画板" and on the tool buttons of the offscreen window.
// PNGs of what a person would see go to lab_editing_pngs/ in the test's
// working folder (the build folder).
#include <QApplication>
#include <QMouseEvent>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <optional>

#include "model/document_text.h"
#include "labedit/hit_tests.h"
#include "labedit/lab_editing.h"
#include "model/terminal_ids.h"
#include "labview/windows/instrument_windows.h"
#include "canvas_events.h"
#include "shell_fixture.h"

namespace ohm::test {
namespace {

class LabEditing : public ShellTest {
 protected:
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
    for (int k = 1; k <= 6; ++k) move(a.x + (b.x - a.x) * k / 6, a.y + (b.y - a.y) * k / 6 + (k % 2) * 15);
    click(b.x, b.y);
  }
  static void picture(const std::string& name) {
    std::filesystem::create_directories("lab_editing_pngs");
    p().target.display.image().save(QString::fromStdString("lab_editing_pngs/" + name + ".png"));
  }

  void start_lab() {
    start();
    resize_client(1100, 760);
    new_experiment();
    dialogs.messages.clear();
  }
};

TEST_F(LabEditing, AScriptedBuildWiresAMeasuredLampThenUndoesItAll) {
  start_lab();
  std::vector<std::string> pushed{lab_text()};
  const auto step = [&](const std::string& name) {
    picture(name);
    ASSERT_FALSE(p().lab_undo.empty());
    EXPECT_EQ(p().lab_undo.top_text, lab_text()) << name;
    if (pushed.back() != p().lab_undo.top_text || p().lab_undo.size() > static_cast<int>(pushed.size()))
      pushed.push_back(p().lab_undo.top_text);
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
  EXPECT_NEAR(find("流表双")->current, 0.6, 1e-9);
  EXPECT_NEAR(find("压表双")->voltage, 6, 1e-9);
  EXPECT_EQ(find("流表双")->state, 2);
  EXPECT_EQ(hint_bar_text(), "提示：电路畅通。   V1两端实际电压为6伏特   A1实际电流为0.6安培");

  // The lamp moved with the select tool: its wires follow, the readings stay.
  pick_tool("实物_选择");
  const ComponentRecord lamp_before = *find("电灯");
  drag(lamp_before.x + 75, lamp_before.y + 50, lamp_before.x + 175, lamp_before.y + 90);
  step("10_lamp_moved");
  EXPECT_EQ(find("电灯")->x, lamp_before.x + 100);
  EXPECT_EQ(find("电灯")->y, lamp_before.y + 40);
  for (const WireRecord& w : p().lab.wires) {
    if (component_base_name(w.end_b) != find("电灯")->name) continue;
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
  for (int k = steps; k >= 1; --k) {
    const std::string below = p().lab_undo.at(k).document_text;
    undo_lab();
    EXPECT_EQ(lab_text(), below) << k;
    picture("undo_" + std::to_string(k));
  }
  EXPECT_TRUE(p().lab.components.empty());

  dialogs.files.push_back(saved);
  on_menu_open_experiment();
  EXPECT_EQ(lab_text(), saved_text);
  picture("11_reopened");
}


// Places a kind by the box and a press at (x, y); returns its index.
int place(const std::string& kind, int x, int y) {
  LabEditState state = lab_edit_state(program());
  state.tools.current_tool = kind;
  on_lab_canvas_left_press(state, lab_edit_controls(), x, y);
  on_lab_canvas_left_release(state, lab_edit_controls(), x, y);
  return program().lab.components.size();
}

TEST_F(LabEditing, PlacingPutsThePressOnEachKindsSpotAndNumbersBySerial) {
  start_lab();
  pick_from_box("电源");
  click(110, 17);
  ASSERT_EQ(p().lab.components.size(), 1);
  EXPECT_EQ(p().lab.components[1].x, 0);
  EXPECT_EQ(p().lab.components[1].y, 0);
  EXPECT_EQ(p().lab.components[1].name, "电源1");
  EXPECT_EQ(p().lab_undo.size(), 2);
  EXPECT_EQ(m().tabs_small->currentIndex(), 0);
  pick_from_box("电阻测试");
  click(10, 10);
  EXPECT_EQ(p().lab.components[2].x, -279);
  EXPECT_EQ(p().lab.components[2].y, -14);
  EXPECT_EQ(p().tools.selected_component, 2);
  EXPECT_EQ(from_qstring(main_control_as<QLineEdit>("类别编辑框大")->text()), "电阻测试台");
  // Both twins show the same page.
  for (const char* stem : {"名称编辑框", "类别编辑框", "电压编辑框", "电阻值编辑框", "触点位编辑框", "额压编辑框", "额流编辑框"}) {
    const QLineEdit* small = main_control_as<QLineEdit>(std::string(stem) + "小");
    const QLineEdit* large = main_control_as<QLineEdit>(std::string(stem) + "大");
    EXPECT_EQ(small->text(), large->text()) << stem;
    EXPECT_EQ(small->isEnabled(), large->isEnabled()) << stem;
  }
  for (const char* stem : {"电压标签", "额压标签", "额流标签", "说明标签"})
    EXPECT_EQ(main_control_as<QLabel>(std::string(stem) + "小")->text(), main_control_as<QLabel>(std::string(stem) + "大")->text());
  EXPECT_EQ(from_qstring(main_control_as<QLabel>("额流标签小")->text()), "直径（mm)：");
  EXPECT_FALSE(main_control_as<QLineEdit>("电阻值编辑框大")->isEnabled());
  EXPECT_EQ(p().tools.current_tool, "电阻测试");  // the placing tool stays

  pick_from_box("开关");
  click(300, 200);
  click(300, 300);
  EXPECT_EQ(p().lab.components[3].name, "开关1");
  EXPECT_EQ(p().lab.components[4].name, "开关2");
  pick_tool("实物_删除");
  click(300, 300);  // the switch's body at its press point
  ASSERT_EQ(p().lab.components.size(), 3);
  pick_from_box("开关");
  click(300, 400);
  EXPECT_EQ(p().lab.components[4].name, "开关3");
  pick_from_box("多用表");
  click(500, 200);
  const ComponentRecord& meter = p().lab.components[5];
  EXPECT_EQ(meter.name, "多用表1");
  EXPECT_EQ(p().lab.multimeter_index, 5);
  EXPECT_EQ(meter.probe1_x, meter.x - 1);
  EXPECT_EQ(meter.probe2_x, meter.x + 77);
  EXPECT_EQ(meter.probe1_y, meter.y + 348);

  // The one-of-a-kind refusals: message, title, nothing placed, select tool.
  const struct {
    const char* kind;
    const char* text;
  } refusals[] = {{"电源", "程序目前只支持一套电源的实验，您可以在设置面板更换电源类型或修改参数。"},
                  {"多用表", "程序目前只支持一个多用表的实验。"}};
  for (const auto& r : refusals) {
    pick_from_box(r.kind);
    const int before = p().lab.components.size();
    const int snapshots = p().lab_undo.size();
    dialogs.messages.clear();
    click(600, 400);
    ASSERT_EQ(dialogs.messages.size(), 1u) << r.kind;
    EXPECT_EQ(dialogs.messages[0].text, r.text);
    EXPECT_EQ(dialogs.messages[0].title, "提示：");
    EXPECT_EQ(p().lab.components.size(), before);
    EXPECT_EQ(p().lab_undo.size(), snapshots);
    EXPECT_EQ(p().tools.current_tool, "");
    EXPECT_TRUE(m().select_radio->isChecked());
    for (QToolButton* b : m().box_buttons) EXPECT_FALSE(b->isChecked());
  }
  for (const char* kind : {"二极管", "温变电灯"}) {
    pick_from_box(kind);
    click(600, 300);
    dialogs.messages.clear();
    pick_from_box(kind);
    click(600, 450);
    ASSERT_EQ(dialogs.messages.size(), 1u) << kind;
    EXPECT_EQ(dialogs.messages[0].text, std::string(kind) == "二极管" ? "程序目前只支持一个二极管的实验。"
                                                                        : "程序目前只支持一个变阻电灯的实验。");
  }
  // After a new experiment the serials start again.
  new_experiment();
  pick_from_box("开关");
  click(300, 200);
  EXPECT_EQ(p().lab.components[1].name, "开关1");
}

TEST_F(LabEditing, TheRadioGroupKeepsOneButtonSelected) {
  start_lab();
  click_button(m().select_radio);
  click_button(m().select_radio);  // a click on the selected radio keeps it selected
  EXPECT_TRUE(m().select_radio->isChecked());
  EXPECT_EQ(hint_bar_text(), select_tool_hint);
  click_button(m().box_buttons[2]);
  EXPECT_FALSE(m().select_radio->isChecked());
  EXPECT_TRUE(m().box_buttons[2]->isChecked());
  click_button(m().box_buttons[2]);
  EXPECT_TRUE(m().box_buttons[2]->isChecked());
  send_mouse(m().wire_strip, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(1, 1));
  EXPECT_EQ(p().tools.current_tool, "导线");
  EXPECT_TRUE(m().wire_radio->isChecked());
  for (QToolButton* b : m().box_buttons) EXPECT_FALSE(b->isChecked());
  EXPECT_EQ(hint_bar_text(), wire_tool_hint);
  click_button(m().delete_radio);
  EXPECT_TRUE(m().delete_radio->isChecked());
  EXPECT_FALSE(m().wire_radio->isChecked());
  EXPECT_EQ(hint_bar_text(), delete_tool_hint);
  // The arrow entry shows page 2 and draws both previews.
  pick_from_box("箭头");
  EXPECT_EQ(p().tools.current_tool, "箭头");
  EXPECT_EQ(m().tabs_large->currentIndex(), 2);
  EXPECT_EQ(m().display->cursor().shape(), Qt::CrossCursor);
  EXPECT_NE(p().arrow_preview_small.image().pixel(40, 16), p().arrow_preview_small.image().pixel(40, 2));
  pick_from_box("注释");
  EXPECT_EQ(m().tabs_small->currentIndex(), 1);
  EXPECT_EQ(m().display->cursor().shape(), Qt::IBeamCursor);
}

TEST_F(LabEditing, DeletingTakesArrowsAnnotationsWiresThenTheLowestComponent) {
  start_lab();
  place("电阻", 200, 100);  // box 125..275 x 77..122
  place("电阻", 230, 110);  // overlaps the first
  AnnotationRecord note;
  note.left = 400;
  note.top = 300;
  note.width = 60;
  note.height = 20;
  p().lab.annotations.push_back(note);
  p().lab.arrows.push_back(ArrowRecord{0, 0, 15, 3, 180, 90, 40, 0});
  WireRecord w;
  for (int x = 150; x <= 300; x += 5) w.points.push_back({x, 95});
  w.end_a = p().lab.components[1].name + "∧";
  p().lab.wires.push_back(w);
  pick_tool("实物_删除");
  click(200, 90);  // arrow over wire over component
  EXPECT_TRUE(p().lab.arrows.empty());
  EXPECT_EQ(p().lab.wires.size(), 1);
  click(200, 95);  // the wire over the components
  EXPECT_TRUE(p().lab.wires.empty());
  EXPECT_EQ(p().lab.components.size(), 2);
  click(240, 115);  // both components: the first in the list goes
  ASSERT_EQ(p().lab.components.size(), 1);
  EXPECT_EQ(p().lab.components[1].name, "电阻2");
  click(240, 115);
  EXPECT_TRUE(p().lab.components.empty());
  EXPECT_EQ(p().tools.current_tool, "删除元件及导线");  // an annotation remains
  click(420, 310);
  EXPECT_EQ(lab_is_empty(p().lab), 1);
  EXPECT_EQ(p().lab_undo.size(), 1);
  EXPECT_EQ(p().lab_undo.at(1).document_text, lab_text());

  // The last thing being a component: the tool "电源" after.
  place("电阻", 200, 100);
  pick_tool("实物_删除");
  click(200, 100);
  EXPECT_EQ(p().tools.current_tool, "电源");
  EXPECT_EQ(p().lab_undo.size(), 1);
}

TEST_F(LabEditing, DoubleClicksWithTheDeleteTool) {
  start_lab();
  place("电阻", 200, 100);
  place("电阻", 200, 300);
  for (int k = 0; k < 2; ++k) {
    WireRecord w;
    for (int x = 400; x <= 500; x += 5) w.points.push_back({x, 100 + 100 * k});
    w.end_a = p().lab.components[1].name + "∨";
    w.end_b = p().lab.components[2].name + (k == 0 ? "∧" : "∨");
    p().lab.wires.push_back(w);
  }
  p().lab.arrows.push_back(ArrowRecord{0, 0, 15, 3, 600, 400, 40, 0});
  AnnotationRecord note;
  note.left = 600;
  note.top = 100;
  note.width = 50;
  note.height = 20;
  p().lab.annotations.push_back(note);
  pick_tool("实物_删除");
  double_click(450, 100);  // on a wire: the first press removes it, nothing more
  EXPECT_EQ(p().lab.wires.size(), 1);
  EXPECT_EQ(p().lab.arrows.size(), 1);
  double_click(450, 450);  // on blank: every wire, annotation and arrow
  EXPECT_TRUE(p().lab.wires.empty());
  EXPECT_TRUE(p().lab.arrows.empty());
  EXPECT_TRUE(p().lab.annotations.empty());
  EXPECT_EQ(p().lab.components.size(), 2);
  // With the select tool a double click deletes nothing.
  place("电阻", 200, 500);
  p().lab.arrows.push_back(ArrowRecord{0, 0, 15, 3, 600, 400, 40, 0});
  pick_tool("实物_选择");
  double_click(450, 450);
  EXPECT_EQ(p().lab.arrows.size(), 1);
}

TEST_F(LabEditing, WireRules) {
  start_lab();
  const int r1 = place("电阻", 200, 100);
  const int r2 = place("电阻", 200, 300);
  const int meter = place("流表双", 500, 300);
  const std::string n1 = p().lab.components[r1].name, n2 = p().lab.components[r2].name;
  pick_tool("实物_导线");
  const TerminalAnchor a1 = anchor("电阻", "∧");
  const TerminalAnchor b1 = anchor("电阻", "∨");
  // Same terminal: not stored.
  click(a1.x, a1.y);
  EXPECT_EQ(p().gesture.wire_drawing, 1);
  click(a1.x + 1, a1.y + 1);
  EXPECT_TRUE(p().lab.wires.empty());
  EXPECT_EQ(p().gesture.wire_drawing, 0);
  // The two terminals of one resistor: stored; again either way: not.
  wire_between(a1, b1);
  EXPECT_EQ(p().lab.wires.size(), 1);
  wire_between(b1, a1);
  EXPECT_EQ(p().lab.wires.size(), 1);
  // Abandoned within 49 px in both axes; a free end at 50/10.
  const ComponentRecord& second = p().lab.components[r2];
  const int sx = second.x + 26, sy = second.y + 22;  // its "∧" anchor
  click(sx, sy);
  click(sx + 49, sy + 49);
  EXPECT_EQ(p().lab.wires.size(), 1);
  EXPECT_EQ(p().gesture.wire_drawing, 0);
  click(sx, sy);
  click(sx + 50, sy + 10);
  ASSERT_EQ(p().lab.wires.size(), 2);
  EXPECT_EQ(p().lab.wires[2].end_a, n2 + "∧");
  EXPECT_EQ(p().lab.wires[2].end_b, "");
  EXPECT_EQ(p().lab.wires[2].points.back(), (PointRecord{sx + 50, sy + 10}));
  // A free end again from that terminal: the empty end counts as a wire.
  click(sx, sy);
  click(sx + 150, sy + 10);
  EXPECT_EQ(p().lab.wires.size(), 2);
  // Range terminals: a wire on range 1 sets it; a wire then completed on
  // range 2 is abandoned, and so is one started there.
  const ComponentRecord& m1 = p().lab.components[meter];
  const TerminalAnchor range1{m1.name + "∧", m1.x + 74, m1.y + 139};
  const TerminalAnchor range2{m1.name + "∧", m1.x + 121, m1.y + 139};
  wire_between(b1, range1);
  ASSERT_EQ(p().lab.wires.size(), 3);
  EXPECT_EQ(p().lab.components[meter].state, 1);
  EXPECT_DOUBLE_EQ(p().lab.components[meter].current_rating, 0.6);
  wire_between(a1, range2);
  EXPECT_EQ(p().gesture.wire_drawing, 0);
  EXPECT_EQ(p().lab.wires.size(), 3);
  click(range2.x, range2.y);
  EXPECT_EQ(p().gesture.wire_drawing, 0);
  EXPECT_EQ(p().lab.components[meter].state, 1);
  // A right press drops a pending wire; a second returns to the select tool.
  click(a1.x, a1.y);
  ASSERT_EQ(p().gesture.wire_drawing, 1);
  right_click(300, 450);
  EXPECT_EQ(p().gesture.wire_drawing, 0);
  EXPECT_EQ(p().tools.current_tool, "导线");
  right_click(300, 450);
  EXPECT_EQ(p().tools.current_tool, "");
}

TEST_F(LabEditing, ProbeTipsRefuseWiresAndMovesOverControlsCancel) {
  start_lab();
  place("电阻", 200, 100);
  const int meter = place("流表双", 500, 300);
  const int mm = place("多用表", 300, 150);
  pick_tool("实物_导线");
  const ComponentRecord& multimeter = p().lab.components[mm];
  dialogs.messages.clear();
  click(multimeter.probe2_x + 20, multimeter.probe2_y - 20);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "程序只允许用表笔去接触导线端头，不支持用导线去连接表笔。");
  EXPECT_EQ(dialogs.messages[0].title, "提示");
  EXPECT_EQ(p().tools.current_tool, "");
  EXPECT_EQ(p().tools.selected_component, mm);

  // A pending wire from the meter's range terminal: a move over the wire
  // radio drops it and resets the meter; over the annotation page it stays.
  pick_tool("实物_导线");
  const ComponentRecord& am = p().lab.components[meter];
  send_mouse(main_control("实物注释分组框大"), QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPointF(3, 3));
  click(am.x + 121, am.y + 139);
  ASSERT_EQ(p().gesture.wire_drawing, 1);
  EXPECT_EQ(p().lab.components[meter].state, 2);
  send_mouse(main_control("实物注释分组框大"), QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPointF(3, 3));
  EXPECT_EQ(p().gesture.wire_drawing, 1);
  send_mouse(m().wire_radio, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPointF(3, 3));
  EXPECT_EQ(p().gesture.wire_drawing, 0);
  EXPECT_EQ(p().lab.components[meter].state, 0);
}

TEST_F(LabEditing, WireEndsAreSelectedThenGrabbed) {
  start_lab();
  const int r1 = place("电阻", 200, 100);
  place("电阻", 200, 300);
  const std::string n1 = p().lab.components[r1].name;
  pick_tool("实物_导线");
  const TerminalAnchor a = anchor("电阻", "∨");
  const ComponentRecord& second = p().lab.components[2];
  const TerminalAnchor b{second.name + "∨", second.x + 123, second.y + 22};
  wire_between(a, b);
  ASSERT_EQ(p().lab.wires.size(), 1);
  pick_tool("实物_选择");
  const int snapshots = p().lab_undo.size();
  // First press selects, second grabs and detaches; released unmoved it
  // goes back onto its terminal with no snapshot.
  click(b.x, b.y);
  EXPECT_EQ(p().gesture.selected_wire, 1);
  EXPECT_EQ(p().gesture.wire_end_dragging, 0);
  press(b.x, b.y);
  EXPECT_EQ(p().gesture.wire_end_dragging, 1);
  EXPECT_EQ(p().lab.wires[1].end_b, "");
  release(b.x, b.y);
  EXPECT_EQ(p().lab.wires[1].end_b, b.id);
  EXPECT_EQ(p().lab_undo.size(), snapshots);
  EXPECT_EQ(p().gesture.selected_wire, 0);
  // Dragged away: a free end where the mouse left it, one snapshot.
  click(b.x, b.y);
  drag(b.x, b.y, b.x + 200, b.y + 100);
  EXPECT_EQ(p().lab.wires[1].end_b, "");
  EXPECT_EQ(p().lab.wires[1].points.back(), (PointRecord{b.x + 200, b.y + 100}));
  EXPECT_EQ(p().lab_undo.size(), snapshots + 1);
  // Dropped on the terminal of its own attached end: the wire goes.
  click(b.x + 200, b.y + 100);
  drag(b.x + 200, b.y + 100, a.x, a.y);
  EXPECT_TRUE(p().lab.wires.empty());
  // Short dangling wires all go after any drop.
  WireRecord stub;
  stub.points.push_back({600, 50});
  stub.points.push_back({650, 90});
  stub.end_a = n1 + "∧";
  p().lab.wires.push_back(stub);
  pick_tool("实物_导线");
  wire_between(a, b);
  pick_tool("实物_选择");
  click(b.x, b.y);
  drag(b.x, b.y, b.x + 100, b.y + 150);
  ASSERT_EQ(p().lab.wires.size(), 1);
  EXPECT_EQ(p().lab.wires[1].end_b, "");
  picture("wire_end_dropped_free");
  // A press on a wire's middle selects it and does not pan.
  const PointRecord mid = p().lab.wires[1].points[p().lab.wires[1].points.size() / 2];
  const int x_before = p().lab.components[1].x;
  drag(mid.x, mid.y, mid.x + 50, mid.y + 50);
  EXPECT_EQ(p().lab.components[1].x, x_before);
}

// A wire with one loose end is taken away by a press on its fixed end; the
// user gets it back by an undo step, and the step after that returns to the
// wire before its end was dragged loose.
TEST_F(LabEditing, AWireRemovedByItsAttachedEndComesBackByUndo) {
  start_lab();
  place("电阻", 200, 100);
  place("电阻", 200, 300);
  pick_tool("实物_导线");
  const TerminalAnchor a = anchor("电阻", "∨");
  const ComponentRecord& second = p().lab.components[2];
  const TerminalAnchor b{second.name + "∨", second.x + 123, second.y + 22};
  wire_between(a, b);
  pick_tool("实物_选择");
  click(b.x, b.y);
  drag(b.x, b.y, b.x + 200, b.y + 100);
  ASSERT_EQ(p().lab.wires.size(), 1);
  ASSERT_EQ(p().lab.wires[1].end_b, "");
  const std::string freed = lab_text();
  const std::string before_freeing = p().lab_undo.at(p().lab_undo.size() - 1).document_text;

  click(a.x, a.y);  // selects
  press(a.x, a.y);  // grabs the attached end: the wire goes
  release(a.x, a.y);
  ASSERT_TRUE(p().lab.wires.empty());
  EXPECT_EQ(p().lab_undo.top_text, lab_text());
  undo_lab();
  EXPECT_EQ(lab_text(), freed);
  undo_lab();
  EXPECT_EQ(lab_text(), before_freeing);
  EXPECT_EQ(p().lab.wires[1].end_b, b.id);
}

// With the button held the canvas has the mouse: a move over a control
// beside it still comes to the canvas, with the pointer over the control.
// Over a control whose moves abandon gestures a drag or a pan stops where
// the last move left it; the release, still the canvas's, records it.
TEST_F(LabEditing, HeldMovesOverTheControlsBesideTheCanvasStopDragsAndPans) {
  start_lab();
  QWidget* window = p().window;
  window->show();  // so that the tab pages take their places
  // A point of the window where `control` is the topmost widget.
  const auto point_over = [window](QWidget* control) -> std::optional<QPoint> {
    for (int y = 1; y < control->height(); y += 3)
      for (int x = 1; x < control->width(); x += 3) {
        const QPoint at = control->mapTo(window, QPoint(x, y));
        if (window->childAt(at) == control) return at;
      }
    return std::nullopt;
  };
  struct Case {
    const char* control;  // nullptr: the window's bare client area
    bool stops;
  };
  const Case cases[] = {
      {"元件设置分组框大", true}, {"名称标签大", true},  {"元件设置标签大", true}, {"实物_导线", true},
      {"工具箱顶标签", true},     {"元件箱底标签", true}, {"电阻标签大", false},   {nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control ? c.control : "bare client area");
    std::optional<QPoint> over;
    if (c.control) {
      QWidget* control = main_control(c.control);
      ASSERT_NE(control, nullptr);
      over = point_over(control);
    } else {
      for (int y = 1; y < window->height() && !over; y += 3)
        for (int x = 1; x < window->width() && !over; x += 3)
          if (!window->childAt(x, y)) over = QPoint(x, y);
    }
    ASSERT_TRUE(over);
    const QPoint at = canvas()->mapFrom(window, *over);
    for (const bool pan : {false, true}) {
      SCOPED_TRACE(pan ? "pan" : "component drag");
      new_experiment();
      const int r = place("电阻", 300, 300);
      pick_tool("实物_选择");
      const int x0 = p().lab.components[r].x, y0 = p().lab.components[r].y;
      const int snapshots = p().lab_undo.size();
      const QPoint start = pan ? QPoint(700, 500) : QPoint(x0 + 20, y0 + 10);
      press(start.x(), start.y());
      move(start.x() + 10, start.y() + 10, true);
      send_mouse(canvas(), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, at);
      release(at.x(), at.y());
      const QPoint moved = c.stops ? QPoint(10, 10) : at - start;
      EXPECT_EQ(p().lab.components[r].x, x0 + moved.x());
      EXPECT_EQ(p().lab.components[r].y, y0 + moved.y());
      EXPECT_EQ(p().lab_undo.size(), snapshots + 1);
      EXPECT_EQ(p().lab_undo.top_text, lab_text());
    }
  }
}

TEST_F(LabEditing, ProbesTouchTerminalsTipsAndFreeEnds) {
  start_lab();
  const int r = place("电阻", 200, 100);
  const int mm = place("多用表", 450, 60);
  const std::string rn = p().lab.components[r].name;
  const TerminalAnchor a = anchor("电阻", "∧");
  pick_tool("实物_选择");
  const auto tip = [&](int probe) {
    const ComponentRecord& m = p().lab.components[p().lab.multimeter_index];
    return probe == 1 ? PointRecord{m.probe1_x, m.probe1_y} : PointRecord{m.probe2_x, m.probe2_y};
  };
  const auto arm = [&](int probe) {
    const PointRecord t = tip(probe);
    click(t.x + (probe == 1 ? 30 : -30), t.y - 30);
    EXPECT_EQ(p().gesture.dragged_probe, probe);
  };
  // On a terminal: a contact.
  arm(1);
  click(a.x, a.y);
  EXPECT_EQ(tip(1), (PointRecord{a.x, a.y}));
  ASSERT_EQ(p().lab.wires.size(), 1);
  EXPECT_EQ(p().lab.wires[1].end_a, "多用表1∧");
  EXPECT_EQ(p().lab.wires[1].end_b, rn + "∧");
  EXPECT_TRUE(p().lab.wires[1].points.empty());
  // Probe 2 onto probe 1's tip: one contact between the probes.
  arm(2);
  click(a.x + 3, a.y + 3);
  EXPECT_EQ(tip(2), tip(1));
  int probe_pairs = 0;
  for (const WireRecord& w : p().lab.wires) probe_pairs += w.end_a == "多用表1∧" && w.end_b == "多用表1∨";
  EXPECT_EQ(probe_pairs, 1);
  // Dragging the resistor lifts the probe on its terminal 20 px and removes
  // every wire at it.
  const PointRecord before = tip(1);
  drag(220, 110, 260, 110);
  EXPECT_TRUE(tip(1).y <= before.y - 20);
  for (const WireRecord& w : p().lab.wires) EXPECT_FALSE(is_probe_contact(w));
  // On a free wire end: the end takes the probe.
  WireRecord loose;
  for (int x = 100; x <= 200; x += 5) loose.points.push_back({x, 400});
  loose.end_a = p().lab.components[r].name + "∨";
  p().lab.wires.push_back(loose);
  arm(2);
  click(205, 405);
  EXPECT_EQ(tip(2), (PointRecord{200, 400}));
  EXPECT_EQ(p().lab.wires.back().end_b, "多用表1∨");
  picture("probe_on_free_end");
  // On blank: the tip goes there.
  arm(1);
  click(650, 450);
  EXPECT_EQ(tip(1), (PointRecord{650, 450}));
  // The multimeter dragged: tips at rest, the wire at probe 2 freed, one analysis.
  const ComponentRecord& m = p().lab.components[mm];
  const int x0 = m.x, y0 = m.y;
  // Pressed on its face inside the canvas, as a mouse can: the meter stands
  // partly above the canvas's top, where a move would be over the toolbar.
  drag(x0 + 70, y0 + 120, x0 + 90, y0 + 140);
  const ComponentRecord& moved = p().lab.components[mm];
  EXPECT_EQ(moved.x, x0 + 20);
  EXPECT_EQ(tip(1), (PointRecord{moved.x - 1, moved.y + 348}));
  EXPECT_EQ(tip(2), (PointRecord{moved.x + 77, moved.y + 348}));
  EXPECT_EQ(p().lab.wires.back().end_b, "");
}

TEST_F(LabEditing, PanningMovesEverythingAndPushesOnce) {
  start_lab();
  place("电阻", 200, 100);
  const int mm = place("多用表", 450, 60);
  p().lab.arrows.push_back(ArrowRecord{0, 0, 15, 3, 50, 450, 40, 0});
  pick_tool("实物_选择");
  const CircuitDocument before = p().lab;
  const int snapshots = p().lab_undo.size();
  drag(700, 500, 730, 480);
  EXPECT_EQ(p().lab.components[1].x, before.components[1].x + 30);
  EXPECT_EQ(p().lab.components[mm].probe2_y, before.components[mm].probe2_y - 20);
  EXPECT_EQ(p().lab.arrows[1].x0, 80);
  EXPECT_EQ(p().lab_undo.size(), snapshots + 1);
  picture("pan");
  // Moving back to the press point pushes nothing.
  press(700, 500);
  move(720, 520, true);
  move(700, 500, true);
  release(700, 500);
  EXPECT_EQ(p().lab_undo.size(), snapshots + 1);
}

TEST_F(LabEditing, AStaleWireSelectionNeverReachesAGoneWire) {
  start_lab();
  place("电阻", 200, 100);
  place("电阻", 200, 300);
  for (int k = 0; k < 2; ++k) {
    WireRecord w;
    for (int x = 400; x <= 600; x += 5) w.points.push_back({x, 100 + 200 * k});
    w.end_a = p().lab.components[1].name + "∨";
    w.end_b = p().lab.components[2].name + (k == 0 ? "∧" : "∨");
    p().lab.wires.push_back(w);
  }
  pick_tool("实物_选择");
  click(600, 300);  // selects wire 2
  EXPECT_EQ(p().gesture.selected_wire, 2);
  pick_tool("实物_删除");
  click(500, 100);  // removes wire 1
  pick_tool("实物_选择");
  EXPECT_EQ(p().gesture.selected_wire, 0);
  click(600, 300);
  EXPECT_EQ(p().gesture.selected_wire, 1);
}

TEST_F(LabEditing, AnUndoStepRefillsThePanelFromTheRestoredSelection) {
  start_lab();
  place("电阻", 200, 100);
  place("电灯", 300, 300);
  p().lab.components[1].resistance = 33;
  push_lab_undo();
  p().tools.selected_component = 1;
  push_lab_undo();
  p().lab.components[1].resistance = 44;
  push_lab_undo();
  undo_lab();
  EXPECT_EQ(p().tools.selected_component, 1);
  EXPECT_EQ(from_qstring(main_control_as<QLineEdit>("电阻值编辑框小")->text()), "33");
  EXPECT_EQ(from_qstring(main_control_as<QLineEdit>("类别编辑框大")->text()), "教学电阻");
}


// A point of a component's picture that is no terminal and lies away from
// every wire: where a double or right click operates the component itself.
PointRecord body_point(const ComponentRecord& c) {
  for (int dy = 4; dy < 300; dy += 3)
    for (int dx = 4; dx < 300; dx += 3) {
      const int x = c.x + dx, y = c.y + dy;
      TerminalHit hit;
      if (!hit_component(c, x, y) || hit_component_terminal(c, x, y, hit)) continue;
      bool near_wire = false;
      for (const WireRecord& w : program().lab.wires)
        for (const PointRecord& pt : w.points) near_wire = near_wire || (std::abs(pt.x - x) <= 25 && std::abs(pt.y - y) <= 25);
      if (!near_wire) return {x, y};
    }
  ADD_FAILURE() << "no body point";
  return {c.x, c.y};
}

TEST_F(LabEditing, AScriptedBuildOperatesTheCircuitByMouseAlone) {
  start_lab();
  int step_number = 0;
  const auto step = [&](const std::string& name) {
    ++step_number;
    picture(std::string("p2_") + (step_number < 10 ? "0" : "") + std::to_string(step_number) + "_" + name);
    ASSERT_FALSE(p().lab_undo.empty());
    EXPECT_EQ(p().lab_undo.top_text, lab_text()) << name;
  };
  const struct {
    const char* kind;
    int x, y;
  } places[] = {{"电源", 150, 40}, {"开关", 420, 40}, {"变阻器", 700, 40},
                {"电灯", 377, 307}, {"流表双", 124, 290}, {"压表双", 624, 290}};
  for (const auto& place : places) {
    pick_from_box(place.kind);
    click(place.x, place.y);
    step(std::string("placed_") + std::to_string(&place - places));
  }
  ASSERT_EQ(p().lab.components.size(), 6);

  pick_tool("实物_导线");
  const std::string plus = find("电源")->aux_state == 0 ? "∧" : "∨";
  const std::string minus = find("电源")->aux_state == 0 ? "∨" : "∧";
  wire_between(anchor("电源", plus), anchor("开关", "∧"));
  wire_between(anchor("开关", "∨"), anchor("流表双", "∧", 2));
  wire_between(anchor("流表双", "∨"), anchor("变阻器", "左∧"));
  wire_between(anchor("变阻器", "左∨"), anchor("电灯", "∧"));
  wire_between(anchor("电灯", "∨"), anchor("电源", minus));
  wire_between(anchor("压表双", "∧", 2), anchor("电灯", "∧"));
  wire_between(anchor("压表双", "∨"), anchor("电灯", "∨"));
  step("wired");
  ASSERT_EQ(p().lab.wires.size(), 7);
  EXPECT_EQ(p().analysis.analysis_message, "提示：电源没有形成回路。");

  // The switch closed by a double click with the select tool.
  pick_tool("实物_选择");
  const PointRecord sw = body_point(*find("开关"));
  double_click(sw.x, sw.y);
  step("switch_closed");
  EXPECT_EQ(find("开关")->state, 1);
  EXPECT_EQ(p().analysis.analysis_message, "提示：电路畅通。");
  EXPECT_NEAR(find("流表双")->current, 6.0 / 35, 1e-9);

  // The slider: 50 px left, then 50 px right of the press, one snapshot.
  const ComponentRecord& rheostat = *find("变阻器");
  const int sx = rheostat.x + rheostat.state + 55, sy = rheostat.y + 16;
  const int snapshots = p().lab_undo.size();
  press(sx, sy);
  move(sx - 50, sy, true);
  EXPECT_EQ(find("变阻器")->state, 0);
  EXPECT_NEAR(find("流表双")->current, 0.6, 1e-9);
  EXPECT_NEAR(find("压表双")->voltage, 6, 1e-9);
  picture("p2_slider_left");
  move(sx + 50, sy, true);
  EXPECT_EQ(find("变阻器")->state, 100);
  EXPECT_NEAR(find("流表双")->current, 0.1, 1e-9);
  EXPECT_NEAR(find("压表双")->voltage, 1, 1e-9);
  EXPECT_EQ(p().lab_undo.size(), snapshots);
  release(sx + 50, sy);
  EXPECT_EQ(p().lab_undo.size(), snapshots + 1);
  step("slider_right");
  // A wheel notch forward lowers it one percent, without a snapshot.
  const ComponentRecord& moved = *find("变阻器");
  wheel(moved.x + moved.state + 55, moved.y + 16, 120);
  EXPECT_EQ(find("变阻器")->state, 99);
  EXPECT_EQ(p().lab_undo.size(), snapshots + 1);

  // Right clicks open the two dial windows on the two meters.
  const PointRecord a = body_point(*find("流表双"));
  right_click(a.x, a.y);
  const PointRecord v = body_point(*find("压表双"));
  right_click(v.x, v.y);
  step("dials_open");
  EXPECT_EQ(p().instruments.dial1_meter_name, find("流表双")->name);
  EXPECT_EQ(p().instruments.dial2_meter_name, find("压表双")->name);
  EXPECT_TRUE(dial_window(1) && dial_window(1)->isVisible());
  EXPECT_TRUE(dial_window(2) && dial_window(2)->isVisible());

  // An annotation near the lamp, committed by the next tool; an arrow to it.
  const ComponentRecord& lamp = *find("电灯");
  pick_from_box("注释");
  click(lamp.x + 160, lamp.y - 30);
  ASSERT_FALSE(m().annotation_box->isHidden());
  m().annotation_box->insertPlainText(to_qstring("小灯泡■"));
  pick_from_box("箭头");
  ASSERT_EQ(p().lab.annotations.size(), 1);
  EXPECT_EQ(p().lab.annotations[1].text, "小灯泡");
  step("annotation");
  drag(lamp.x + 260, lamp.y - 60, lamp.x + 80, lamp.y + 20);
  ASSERT_EQ(p().lab.arrows.size(), 1);
  step("arrow");

  // A colour picked on a bar takes up the brush, which recolours a wire.
  pick_tool("实物_选择");
  send_mouse(m().colour_bars[0][0], QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(60, 12));
  EXPECT_EQ(p().tools.current_tool, "染色");
  const int colour = p().tools.current_colour;
  const PointRecord on_wire = p().lab.wires[1].points[p().lab.wires[1].points.size() / 2];
  click(on_wire.x, on_wire.y);
  EXPECT_EQ(p().lab.wires[1].colour, colour);
  step("wire_coloured");

  const std::filesystem::path saved = folder.path / "operated.aie";
  dialogs.files.push_back(saved);
  on_menu_save_experiment();
  ASSERT_TRUE(std::filesystem::exists(saved));
  const std::string saved_text = lab_text();

  // Undo back to the empty lab: each step restores its snapshot and
  // reopens the dial windows it recorded.
  for (int k = p().lab_undo.size() - 1; k >= 1; --k) {
    const LabUndoSnapshot below = p().lab_undo.at(k);
    undo_lab();
    EXPECT_EQ(lab_text(), below.document_text) << k;
    EXPECT_EQ(p().instruments.dial1_open == 1, !below.dial1_meter_name.empty()) << k;
    EXPECT_EQ(p().instruments.dial2_open == 1, !below.dial2_meter_name.empty()) << k;
    picture("p2_undo_" + std::to_string(k));
  }
  EXPECT_TRUE(p().lab.components.empty());

  dialogs.files.push_back(saved);
  on_menu_open_experiment();
  EXPECT_EQ(lab_text(), saved_text);
  picture("p2_reopened");
}

}  // namespace
}  // namespace ohm::test
