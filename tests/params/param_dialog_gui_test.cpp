// The parameter dialog itself, run modally and driven inside its modal loop:
// its set-up per request, numeric entry, how its radios, list and edit box
// work together, refusals, Cancel, and whole edits on the main window.
#include <QClipboard>
#include <QGuiApplication>

#include "../app/canvas_events.h"
#include "param_gui_fixture.h"

namespace ohm::test {
namespace {

using ParamDialog = ParamGuiTest;

// The expected set-up of one request: prompt, list items, radio captions, list and edit places,
// the object name of the focused control, and the client height.
struct SetupCase {
  const char* request;
  const char* kind;
  const char* prompt;
  std::vector<std::string> items;
  const char* common_caption;  // nullptr: hidden radios
  const char* free_caption;
  QRect list_place;  // empty: hidden (height not compared)
  QRect edit_place;
  const char* focus;
  int height;  // the client's, before the frame correction
};

// A null rect, which expect_place reads as hidden.
const QRect hidden;
// These places carry a height of 0, because only x, y and width are compared.
const QRect common_list{100, 24, 120, 0}, list_list{16, 24, 212, 0};
const QRect ideal_edit{40, 54, 188, 0}, common_edit{100, 54, 120, 0}, input_edit{16, 24, 212, 0};

// Requests with radios are 124 high and the rest 96. The three meter-resistance requests have
// radios but no list, and an empty free caption.
const SetupCase setup_cases[] = {
    {"修改干电池数", "电源", "请选择干电池节数：", {"1节", "2节", "3节", "4节"}, nullptr, nullptr, list_list, hidden, "确定修改按钮", 96},
    {"修改蓄电池数", "电源", "请选择蓄电池节数：", {"1节", "2节", "3节"}, nullptr, nullptr, list_list, hidden, "确定修改按钮", 96},
    {"修改电源电压", "电源", "请输入参数值：", {}, nullptr, nullptr, hidden, input_edit, "参数编辑框", 96},
    {"修改二极管颜色", "二极管", "请任选一种颜色：", {"红色", "黄色", "蓝色"}, nullptr, nullptr, list_list, hidden, "确定修改按钮", 96},
    {"修改金属丝类别", "电阻测试", "请选择一种金属丝：", {"镍铬合金丝", "铜镍合金丝", "铁丝", "铝丝", "铜丝"}, nullptr, nullptr,
     list_list, hidden, "确定修改按钮", 96},
    {"修改元件状态", "电灯", "请选择一种状态：", {"正常", "断路", "短路"}, nullptr, nullptr, list_list, hidden, "确定修改按钮", 96},
    {"修改元件类别", "电源", "请选择一种元件类别：", {"干电池", "蓄电池", "高能电池"}, nullptr, nullptr, list_list, hidden,
     "确定修改按钮", 96},
    {"修改元件类别", "流表双", "请选择一种元件类别：", {"双量程电流表", "通用电流表"}, nullptr, nullptr, list_list, hidden,
     "确定修改按钮", 96},
    {"修改元件类别", "压表单", "请选择一种元件类别：", {"双量程电压表", "通用电压表"}, nullptr, nullptr, list_list, hidden,
     "确定修改按钮", 96},
    {"修改元件类别", "温变电灯", "请选择一种元件类别：", {"常规电灯", "变阻电灯"}, nullptr, nullptr, list_list, hidden,
     "确定修改按钮", 96},
    {"修改元件类别", "电阻", "请选择一种元件类别：", {}, nullptr, nullptr, list_list, hidden, "确定修改按钮", 96},
    {"修改元件名称", "电阻", "请输入元件新名称：", {}, nullptr, nullptr, hidden, input_edit, "参数编辑框", 96},
    {"修改手绘元件名称", "电阻", "请输入元件新名称：", {}, nullptr, nullptr, hidden, input_edit, "参数编辑框", 96},
    {"修改电源内阻", "电源", "请选择或输入参数值：", {"0Ω", "1Ω", "2Ω", "5Ω", "10Ω"}, "常用规格", "输入参数", common_list,
     common_edit, "参数编辑框", 124},
    {"修改电流表内阻", "流表双", "请选择或输入参数值：", {}, "约等于零", "", hidden, ideal_edit, "参数编辑框", 124},
    {"修改电流计内阻", "流计单", "请选择或输入参数值：", {}, "约等于零", "", hidden, ideal_edit, "参数编辑框", 124},
    {"修改电压表内阻", "压表双", "请选择或输入参数值：", {}, "无穷大", "", hidden, ideal_edit, "参数编辑框", 124},
    {"修改电阻值", "变阻器", "请选择或输入参数值：", {"10Ω", "20Ω", "50Ω", "100Ω", "200Ω"}, "常用规格", "输入参数", common_list,
     common_edit, "参数编辑框", 124},
    {"修改电阻值", "电热烧瓶", "请选择或输入参数值：", {"1Ω", "2Ω", "5Ω", "10Ω", "20Ω"}, "常用规格", "输入参数", common_list,
     common_edit, "参数编辑框", 124},
    {"修改电灯阻值", "电灯", "请选择或输入参数值：", {"2.5V  8Ω", "3.8V  12Ω"}, "常用规格", "输入参数", common_list, common_edit,
     "参数编辑框", 124},
    {"修改常温阻值", "温变电灯", "请选择或输入参数值：", {"2.5V  8Ω", "3.8V  12Ω"}, "常用规格", "输入参数", common_list,
     common_edit, "参数编辑框", 124},
    {"修改电灯额定电压", "电灯", "请选择或输入参数值：", {"2.5V  8Ω", "3.8V  12Ω"}, "常用规格", "输入参数", common_list,
     common_edit, "参数编辑框", 124},
    {"修改额定电压", "压表单", "请选择或输入参数值：", {"10V ", "15V", "30V ", "60V ", "300V"}, "常用规格", "输入参数",
     common_list, common_edit, "参数编辑框", 124},
    {"修改额定电压", "电铃", "请选择或输入参数值：", {"1.5V", "3.0V ", "4.5V", "6.0V ", "10V "}, "常用规格", "输入参数",
     common_list, common_edit, "参数编辑框", 124},
    {"修改额定电流", "流表单", "请选择或输入参数值：", {"0.003A", "1A", "3A", "6A", "10A"}, "常用规格", "输入参数", common_list,
     common_edit, "参数编辑框", 124},
    {"修改额定功率", "电动机", "请选择或输入参数值：", {"1W", "2W", "3W", "5W", "10W"}, "常用规格", "输入参数", common_list,
     common_edit, "参数编辑框", 124},
    {"修改金属丝长度", "电阻测试", "请输入0～82.4之间数值：", {}, nullptr, nullptr, hidden, input_edit, "参数编辑框", 96},
    {"修改金属丝直径", "电阻测试", "请输入0.001～3之间数值：", {}, nullptr, nullptr, hidden, input_edit, "参数编辑框", 96},
};

// Checks visibility first, then x, y and width; the height is never compared.
void expect_place(QWidget* w, const QRect& place) {
  if (place.isNull()) {
    EXPECT_TRUE(w->isHidden()) << from_qstring(w->objectName());
    return;
  }
  EXPECT_FALSE(w->isHidden()) << from_qstring(w->objectName());
  EXPECT_EQ(w->x(), place.x());
  EXPECT_EQ(w->y(), place.y());
  EXPECT_EQ(w->width(), place.width());
}

TEST_F(ParamDialog, SetUpPerRequest) {
  for (const SetupCase& sc : setup_cases) {
    SCOPED_TRACE(std::string(sc.request) + " on " + sc.kind);
    p().lab.components.clear();
    select(sc.kind);
    bool ran = false;
    // on_dialog runs inside the modal loop, so its checks see the live dialog; ran proves the
    // dialog was shown at all.
    on_dialog = [&](QDialog& d) {
      ran = true;
      EXPECT_EQ(from_qstring(d.windowTitle()), sc.request);
      EXPECT_EQ(from_qstring(in<QLabel>(d, "参数修改提示标签")->text()), sc.prompt);
      std::vector<std::string> items;
      for (int i = 0; i < list(d)->count(); ++i) items.push_back(from_qstring(list(d)->itemText(i)));
      // Items are compared only while the list is visible.
      if (!list(d)->isHidden()) {
        EXPECT_EQ(items, sc.items);
      }
      EXPECT_EQ(common_radio(d)->isHidden(), sc.common_caption == nullptr);
      EXPECT_EQ(free_radio(d)->isHidden(), sc.common_caption == nullptr);
      if (sc.common_caption) {
        EXPECT_EQ(from_qstring(common_radio(d)->text()), sc.common_caption);
        EXPECT_EQ(from_qstring(free_radio(d)->text()), sc.free_caption);
        EXPECT_EQ(common_radio(d)->geometry(), QRect(20, 28, 120, 24));
        EXPECT_EQ(free_radio(d)->geometry(), QRect(20, 56, 80, 24));
      }
      expect_place(list(d), sc.list_place);
      expect_place(edit(d), sc.edit_place);
      // The buttons sit 28 lower when the radios are there (92 against 64), the same as the height
      // difference between 124 and 96.
      const int buttons_top = sc.height == 124 ? 92 : 64;
      EXPECT_EQ(ok(d)->geometry(), QRect(48, buttons_top, 60, 24));
      EXPECT_EQ(cancel(d)->geometry(), QRect(136, buttons_top, 60, 24));
      EXPECT_EQ(from_qstring(ok(d)->text()), "确定");
      EXPECT_EQ(from_qstring(cancel(d)->text()), "取消");
      // The expected client size takes off the frame's extra height reported by the fixture.
      EXPECT_EQ(d.size(), QSize(243, sc.height - p().frame.height_extra));
      ASSERT_NE(d.focusWidget(), nullptr);
      EXPECT_EQ(from_qstring(d.focusWidget()->objectName()), sc.focus);
      // The list mode starts on its first item, the common values on none;
      // the edit box's focus rule has switched free input on.
      if (!sc.common_caption && !list(d)->isHidden())
        EXPECT_EQ(list(d)->currentIndex(), sc.items.empty() ? -1 : 0);
      else
        EXPECT_EQ(list(d)->currentIndex(), -1);
      // Free input is checked exactly when the edit box holds the focus.
      EXPECT_EQ(free_radio(d)->isChecked(), std::string(sc.focus) == "参数编辑框");
      EXPECT_FALSE(common_radio(d)->isChecked());
      EXPECT_TRUE(ok(d)->isDefault());
    };
    open(sc.request);
    EXPECT_TRUE(ran);
  }
}

// What a person sees of each mode, written into the build folder.
TEST_F(ParamDialog, PicturesOfTheFourModes) {
  const std::pair<const char*, const char*> modes[] = {{"修改电压表内阻", "param_dialog_ideal.png"},
                                                       {"修改电灯阻值", "param_dialog_common.png"},
                                                       {"修改元件状态", "param_dialog_list.png"},
                                                       {"修改金属丝长度", "param_dialog_input.png"}};
  select("电灯");
  for (const auto& [request, file] : modes) {
    // An init-capture copies the structured binding, which a plain capture cannot name before
    // C++20.
    on_dialog = [file = file](QDialog& d) { EXPECT_TRUE(d.grab().save(QString::fromUtf8(file))); };
    open(request);
  }
  // Four dialogs were opened, one per mode.
  EXPECT_EQ(captions.size(), 4u);
}

TEST_F(ParamDialog, CategoryListStartsOnItsFirstItem) {
  ComponentRecord& source = select("电源");
  source.state = 6;  // an accumulator
  // Even for an accumulator the list starts on its first item, not on the current kind.
  on_dialog = [&](QDialog& d) { EXPECT_EQ(from_qstring(list(d)->currentText()), "干电池"); };
  open("修改元件类别");
  EXPECT_EQ(captions.size(), 1u);
}

TEST_F(ParamDialog, NumericEntryDropsTypedLettersButNotPastedText) {
  select("电源");
  on_dialog = [&](QDialog& d) {
    // Typed letters are dropped, while digits, the point and the minus are kept: "1a2.b-x9"
    // becomes "12.-9".
    type_text(d, "1a2.b-x9");
    EXPECT_EQ(from_qstring(edit(d)->text()), "12.-9");
    edit(d)->clear();
    QGuiApplication::clipboard()->setText(to_qstring("≈0"));
    // A paste takes ≈0 unfiltered, and Backspace removes one character of it.
    QTest::keyClick(edit(d), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(from_qstring(edit(d)->text()), "≈0");
    QTest::keyClick(edit(d), Qt::Key_Backspace);
    EXPECT_EQ(from_qstring(edit(d)->text()), "≈");
    edit(d)->clear();
    paste(d, "无穷大");
    EXPECT_EQ(from_qstring(edit(d)->text()), "无穷大");
  };
  open("修改电源内阻");
  // A label takes every character.
  on_dialog = [&](QDialog& d) {
    // In the name dialog, blanks, letters and CJK characters all stay as typed.
    type_text(d, "r1 說");
    EXPECT_EQ(from_qstring(edit(d)->text()), "r1 說");
  };
  open("修改元件名称");
}

TEST_F(ParamDialog, RadiosListAndEditBoxInterplay) {
  select("电阻");
  on_dialog = [&](QDialog& d) {
    // The list gets the focus: common values on, the edit box emptied.
    type_text(d, "42");
    // The focus event is sent straight to the list to trigger its focus rule.
    QFocusEvent focus_in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(list(d), &focus_in);
    EXPECT_TRUE(common_radio(d)->isChecked());
    EXPECT_FALSE(free_radio(d)->isChecked());
    EXPECT_EQ(edit(d)->text(), QString());
    list(d)->setCurrentIndex(3);

    // Typing after choosing an item clears the choice.
    QApplication::sendEvent(edit(d), &focus_in);
    EXPECT_EQ(list(d)->currentIndex(), -1);
    EXPECT_TRUE(free_radio(d)->isChecked());
    EXPECT_FALSE(common_radio(d)->isChecked());

    // Clicking the common-values radio empties the box and drops the list.
    type_text(d, "7");
    // The click at (5, 12) is inside the radio's 24-pixel height.
    QTest::mouseClick(common_radio(d), Qt::LeftButton, {}, QPoint(5, 12));
    EXPECT_TRUE(common_radio(d)->isChecked());
    EXPECT_FALSE(free_radio(d)->isChecked());
    EXPECT_EQ(edit(d)->text(), QString());
    // Checking the common radio also opens the list's popup.
    EXPECT_TRUE(list(d)->view()->isVisible());

    // The list closed by a click on the free-input radio: free input, the
    // focus in the (empty) edit box. Left and right edges are inside, top and
    // bottom outside.
    QRadioButton* radio = free_radio(d);
    const QPoint corner = radio->mapToGlobal(QPoint(0, 0));
    // set_param_dialog_pointer replaces where the dialog thinks the pointer is when the popup
    // closes. One pixel below the corner is inside the free radio.
    set_param_dialog_pointer([corner] { return corner + QPoint(0, 1); });
    list(d)->setCurrentIndex(2);
    list(d)->hidePopup();
    EXPECT_TRUE(free_radio(d)->isChecked());
    EXPECT_FALSE(common_radio(d)->isChecked());
    EXPECT_EQ(list(d)->currentIndex(), -1);
    EXPECT_EQ(d.focusWidget(), edit(d));

    // Closed with the pointer on the radio's top edge: the OK button.
    QTest::mouseClick(common_radio(d), Qt::LeftButton, {}, QPoint(5, 12));
    // The exact corner is on the top edge, which counts as outside, so the choice is kept and the
    // focus goes to OK.
    set_param_dialog_pointer([corner] { return corner; });
    list(d)->setCurrentIndex(1);
    list(d)->hidePopup();
    EXPECT_TRUE(common_radio(d)->isChecked());
    EXPECT_EQ(list(d)->currentIndex(), 1);
    EXPECT_EQ(d.focusWidget(), ok(d));

    // Clicking free input keeps a typed text where it is, without a choice.
    QTest::mouseClick(free_radio(d), Qt::LeftButton, {}, QPoint(5, 12));
    EXPECT_EQ(list(d)->currentIndex(), -1);
    EXPECT_TRUE(free_radio(d)->isChecked());
    // Cancel ends the modal loop so that open returns.
    cancel(d)->click();
  };
  open("修改电阻值");
}

TEST_F(ParamDialog, ListModeKeepsThePickedItemOverTheHiddenRadio) {
  // State 2 opens 修改干电池数 in list mode.
  select("电源").state = 2;
  on_dialog = [&](QDialog& d) {
    // Dialog point (40, 66) lies inside the free radio's place (20, 56, 80, 24), but that radio is
    // hidden in list mode.
    const QPoint over_hidden_radio = d.mapToGlobal(QPoint(40, 66));
    set_param_dialog_pointer([over_hidden_radio] { return over_hidden_radio; });
    list(d)->showPopup();
    list(d)->setCurrentIndex(3);
    list(d)->hidePopup();
    EXPECT_EQ(list(d)->currentIndex(), 3);
    EXPECT_EQ(d.focusWidget(), ok(d));
    ok(d)->click();
  };
  open("修改干电池数");
  // Item 3 stores state 4 and a value of 6.0.
  EXPECT_EQ(p().lab.components[1].state, 4);
  EXPECT_DOUBLE_EQ(p().lab.components[1].value, 6.0);
}

TEST_F(ParamDialog, RefusalKeepsTheDialogOpenWithTheBoxEmptiedAndFocused) {
  ComponentRecord& r = select("电阻");
  const std::string before = document();
  const int undo_before = p().lab_undo.size();
  bool still_open = false;
  on_dialog = [&](QDialog& d) {
    type_text(d, "-5");
    QTest::keyClick(edit(d), Qt::Key_Return);  // Enter is OK
    // A refusal leaves the dialog open, so the rest of the lambda runs in the same modal loop.
    still_open = d.isVisible();
    EXPECT_EQ(edit(d)->text(), QString());
    EXPECT_EQ(d.focusWidget(), edit(d));
    EXPECT_TRUE(free_radio(d)->isChecked());
    type_text(d, "47");
    // The keypad Enter key accepts as well as Return.
    QTest::keyClick(edit(d), Qt::Key_Enter);
  };
  open("修改电阻值");
  EXPECT_TRUE(still_open);
  // Exactly one message, an information box with the bad-input text, came from the refused -5.
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "输入内容不正确，请重新输入。");
  EXPECT_EQ(dialogs.messages[0].title, "提示");
  EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::information);
  EXPECT_DOUBLE_EQ(r.resistance, 47);
  EXPECT_EQ(panel_text(panel(), "电阻值编辑框", large_twin), "47");
  EXPECT_NE(document(), before);
  // Only the accepted answer pushed a snapshot, and the focus returned to the lab display.
  EXPECT_EQ(p().lab_undo.size(), undo_before + 1);
  EXPECT_EQ(p().window->focusWidget(), m().display);
}

TEST_F(ParamDialog, CancelEscapeAndTheCloseBoxChangeNothing) {
  select("电阻");
  const std::string before = document();
  const int undo_before = p().lab_undo.size();
  // Cancel, Escape and the close box are each tried on a fresh dialog with text typed in.
  const std::function<void(QDialog&)> ways[] = {
      [](QDialog& d) { cancel(d)->click(); },
      [](QDialog& d) { QTest::keyClick(edit(d), Qt::Key_Escape); },
      [](QDialog& d) { d.close(); },
  };
  for (const auto& way : ways) {
    bool closed = false;
    on_dialog = [&](QDialog& d) {
      type_text(d, "33");
      way(d);
      closed = !d.isVisible();
    };
    open("修改电阻值");
    EXPECT_TRUE(closed);
  }
  // None of the three writes anything, pushes a snapshot or shows a message.
  EXPECT_EQ(document(), before);
  EXPECT_EQ(p().lab_undo.size(), undo_before);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ParamDialog, TypingAResistanceMakesTheWiredIdealVoltmeterReal) {
  select("压表双");
  add("电阻");
  ComponentRecord& meter = p().lab.components[1];
  ASSERT_EQ(meter.name, "理想电压表1");
  wire("理想电压表1∧", "电阻1∨");
  wire("电阻1∧", "理想电压表1∨");
  p().tools.selected_component = 1;
  // A dial window bound to the ideal name lets the test check that the rename reaches the
  // instrument too.
  p().instruments.dial1_meter_name = "理想电压表1";
  open_dial_window(1);
  ASSERT_NE(dial_window(1), nullptr);
  show_panel({{"电压编辑框", "触点位编辑框", "额压编辑框", "额流编辑框"}});
  on_dialog = [&](QDialog& d) {
    type_text(d, "5");
    ok(d)->click();
  };
  click("电阻值编辑框小");
  EXPECT_EQ(captions, std::vector<std::string>{"修改电压表内阻"});
  // Typing 5 drops the ideal prefix. Both wire ends and the dial window's meter name follow, and
  // the window stays open.
  EXPECT_EQ(meter.name, "电压表1");
  EXPECT_DOUBLE_EQ(meter.resistance, 5);
  EXPECT_EQ(p().lab.wires[1].end_a, "电压表1∧");
  EXPECT_EQ(p().lab.wires[2].end_b, "电压表1∨");
  EXPECT_EQ(p().instruments.dial1_meter_name, "电压表1");
  EXPECT_NE(dial_window(1), nullptr);
  EXPECT_EQ(panel_text(panel(), "电阻值编辑框", small_twin), "5");
}

TEST_F(ParamDialog, LampToTemperatureLampAndBackRenamesItsWires) {
  add("电灯");
  add("电灯");
  // Two lamps are added first so the selected lamp is number 3.
  select("电灯");
  add("电源");
  ComponentRecord& lamp = p().lab.components[3];
  wire("电灯3∧", "电源1∨");
  wire("电源1∧", "电灯3∨");
  p().tools.selected_component = 3;
  show_panel({{"电压编辑框", "额流编辑框"}, "额定电压(V)：", "额定电流(A)：", "正常"});
  int pick = 1;
  on_dialog = [&](QDialog& d) {
    list(d)->setCurrentIndex(pick);
    ok(d)->click();
  };
  // Item 1 makes it a temperature lamp with its own number, 温变电灯1, and sets temp_lamp_present.
  click("类别编辑框大");
  EXPECT_EQ(lamp.name, "温变电灯1");
  EXPECT_EQ(lamp.kind, "温变电灯");
  EXPECT_EQ(p().lab.wires[1].end_a, "温变电灯1∧");
  EXPECT_EQ(p().lab.temp_lamp_present, 1);
  // The selection stays on the same component through the rename.
  EXPECT_EQ(p().tools.selected_component, 3);
  EXPECT_EQ(panel_text(panel(), "类别编辑框", large_twin), "变阻电灯");
  pick = 0;
  click("类别编辑框小");
  // Turned back into a plain lamp, it takes the next lamp number, 4, rather than its old 3.
  EXPECT_EQ(lamp.name, "电灯4");
  EXPECT_EQ(p().lab.wires[1].end_a, "电灯4∧");
  EXPECT_EQ(p().lab.wires[2].end_b, "电灯4∨");
  EXPECT_EQ(p().lab.temp_lamp_present, 0);
}

TEST_F(ParamDialog, TypedLabelIsStoredInUpperCase) {
  ComponentRecord& r = select("电阻");
  show_panel({{"类别编辑框", "电压编辑框", "额压编辑框", "额流编辑框"}});
  const int undo_before = p().lab_undo.size();
  on_dialog = [&](QDialog& d) {
    type_text(d, "r1 說");
    ok(d)->click();
  };
  click("名称编辑框小");
  // The label is stored uppercased with the blank removed. label_is_ascii is 0 because of the CJK
  // character.
  EXPECT_EQ(r.label, "R1說");
  EXPECT_EQ(r.label_is_ascii, 0);
  EXPECT_EQ(panel_text(panel(), "名称编辑框", small_twin), "R1說");
  EXPECT_EQ(panel_text(panel(), "名称编辑框", large_twin), "R1說");
  EXPECT_EQ(p().lab_undo.size(), undo_before + 1);
}

TEST_F(ParamDialog, UndoAfterAnEditRestoresTheValueAndTheSelection) {
  add("电阻");
  ComponentRecord& second = select("电阻", 300, 100);
  second.resistance = 10;
  // This snapshot holds resistance 10 and selection 2 for undo to return to.
  push_lab_undo();
  show_panel({{"类别编辑框", "电压编辑框", "额压编辑框", "额流编辑框"}});
  on_dialog = [&](QDialog& d) {
    type_text(d, "68");
    ok(d)->click();
  };
  click("电阻值编辑框大");
  EXPECT_DOUBLE_EQ(p().lab.components[2].resistance, 68);
  // The selection is moved to 1 before undo, to show that undo brings back 2.
  p().tools.selected_component = 1;
  undo_lab();
  EXPECT_DOUBLE_EQ(p().lab.components[2].resistance, 10);
  EXPECT_EQ(p().tools.selected_component, 2);
}

// The heating flask's value band: the double click's flask row, through the
// canvas's own events.
TEST_F(ParamDialog, FlaskValueBandOpensOnTheFlaskAlone) {
  add("电热烧瓶", 200, 40).resistance = 5;
  // The resistor's place overlaps the flask's band.
  add("电阻", 200, 400).resistance = 3;  // placed later, over the band
  LabEditState state = lab_edit_state(p());
  // The canvas's own select tool handles the double clicks.
  switch_to_select_tool(state, lab_edit_controls());
  on_dialog = [&](QDialog& d) {
    type_text(d, "9");
    ok(d)->click();
  };
  // The band spans offsets 30 to 90 across and 383 to 400 down, so offset 29 across and 401 down
  // miss, and (30, 383) hits.
  double_click(200 + 29, 40 + 383);
  double_click(200 + 30, 40 + 401);
  EXPECT_TRUE(captions.empty());
  double_click(200 + 30, 40 + 383);
  EXPECT_EQ(captions, std::vector<std::string>{"修改电阻值"});
  // The scan went on past the flask's row to the resistor's own row.
  EXPECT_EQ(p().tools.selected_component, 2);
  // Only the flask took 9; the resistor keeps 3 even though it ends up selected.
  EXPECT_DOUBLE_EQ(p().lab.components[1].resistance, 9);
  EXPECT_DOUBLE_EQ(p().lab.components[2].resistance, 3);

  // An arrow over the band takes the press in a lab just opened: nothing is
  // selected, and the dialog still edits the flask alone.
  ArrowRecord arrow;
  arrow.x0 = 200 + 60;
  arrow.y0 = 40 + 380;
  arrow.dx = 40;
  p().lab.arrows.push_back(arrow);
  // A selection of 0 stands for a lab just opened.
  p().tools.selected_component = 0;
  on_dialog = [&](QDialog& d) {
    type_text(d, "12");
    ok(d)->click();
  };
  double_click(200 + 90, 40 + 385);
  // A second dialog opened, and it edited the flask to 12.
  EXPECT_EQ(captions.size(), 2u);
  EXPECT_DOUBLE_EQ(p().lab.components[1].resistance, 12);
  EXPECT_DOUBLE_EQ(p().lab.components[2].resistance, 3);
}

// The bench's length typed in the dialog, with the panel the real fill
// leaves: the clips move and their wires follow, through the lab editor's
// own wire routines.
TEST_F(ParamDialog, ABenchLengthTypedMovesTheClipsAndTheirWires) {
  ComponentRecord& bench = select("电阻测试", 100, 100);
  bench.state = 106;
  bench.aux_state = 428;
  const std::string name = bench.name;
  add("电源", 100, 500);
  wire(name + "∧", "电源1∧");
  wire("电源1∨", name + "∨");
  // Wire 1 starts at the left clip (100 + 106 + 20, 140) and wire 2 ends at the right clip. List
  // indexes from 1, so points[1] is the first point.
  p().lab.wires[1].points.items = {{206 + 20, 140}, {150, 300}, {120, 500}};
  p().lab.wires[2].points.items = {{120, 520}, {400, 300}, {428 + 20, 140}};
  // select_existing runs the real fill, so the caption shows the bench's length row.
  select_existing(1);
  EXPECT_EQ(panel_text(panel(), "额压标签"), "长度（cm)：");
  on_dialog = [&](QDialog& d) {
    type_text(d, "82");
    ok(d)->click();
  };
  click("额压编辑框小");
  EXPECT_EQ(captions, std::vector<std::string>{"修改金属丝长度"});
  const ComponentRecord& b = p().lab.components[1];
  EXPECT_EQ(b.state, 15);
  EXPECT_EQ(b.aux_state, 525);
  // Each clip's wire end moved with its clip; the far ends stayed.
  EXPECT_EQ(p().lab.wires[1].points[1], (PointRecord{206 + 20 - 91, 140}));
  EXPECT_EQ(p().lab.wires[1].points.back(), (PointRecord{120, 500}));
  EXPECT_EQ(p().lab.wires[2].points.back(), (PointRecord{428 + 20 + 97, 140}));
  EXPECT_EQ(p().lab.wires[2].points[1], (PointRecord{120, 520}));
  EXPECT_EQ(panel_text(panel(), "额压编辑框"), "82");
}

TEST_F(ParamDialog, BoardNameBoxReturnsTheFocusToTheBoard) {
  QWidget board_window;
  QWidget* front = new QWidget(&board_window);
  front->setObjectName(to_qstring("前绘画板"));
  front->setFocusPolicy(Qt::StrongFocus);
  // List indexes from 1, so element 1 is the one just pushed.
  List<ComponentRecord> elements;
  elements.push_back(ComponentRecord{});
  elements[1].label = "K1";
  int pushes = 0;
  std::string box;
  BoardLabelTarget target;
  target.elements = &elements;
  target.selected_element = 1;
  // The callbacks record what the dialog writes back: the name box text and the undo pushes.
  target.set_name_box = [&](const std::string& t) { box = t; };
  target.push_board_undo = [&] { ++pushes; };
  on_dialog = [&](QDialog& d) {
    EXPECT_EQ(from_qstring(d.windowTitle()), "修改手绘元件名称");
    type_text(d, "s2");
    ok(d)->click();
  };
  // The dialog stores the uppercased label, sets the name box, pushes one undo and returns the
  // focus to the 前绘画板 widget.
  open_board_label_dialog(target);
  EXPECT_EQ(elements[1].label, "S2");
  EXPECT_EQ(box, "S2");
  EXPECT_EQ(pushes, 1);
  EXPECT_EQ(board_window.focusWidget(), front);
}

}  // namespace
}  // namespace ohm::test
