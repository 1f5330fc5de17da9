// The real main window with the parameter dialog driven inside its modal
// loop. The settings panel's fill is recorded (its calls and the selection
// it makes); the tests set the panel's rows themselves, through the
// program's own panel view, as the fill leaves them for each kind.
#pragma once
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <set>

#include "../app/shell_fixture.h"
#include "model/document_text.h"
#include "app/param_panel.h"
#include "labview/windows/instrument_windows.h"
#include "params/panel_rows.h"
#include "params/window/param_dialog.h"

namespace ohm::test {

// The rows of the component page as the panel fill leaves them.
struct PanelState {
  std::set<std::string> disabled;  // box stems
  const char* rated_voltage_caption = "额定电压(V)：";
  const char* rated_current_caption = "额定电流(A)：";
  const char* contact = "";
  ValueBoxPicture picture = ValueBoxPicture::tick;
};

inline constexpr const char* panel_boxes[] = {"名称编辑框", "类别编辑框", "电压编辑框", "电阻值编辑框",
                                              "触点位编辑框", "额压编辑框", "额流编辑框"};

class ParamGuiTest : public ShellTest {
 protected:
  std::function<void(QDialog&)> on_dialog;  // what the user does in the dialog; empty: cancel
  std::vector<std::string> captions;        // of every dialog opened

  void SetUp() override {
    ShellTest::SetUp();
    start();
    resize_client(992, 666);
    set_param_dialog_driver([this](QDialog& d) {
      captions.push_back(from_qstring(d.windowTitle()));
      if (on_dialog) on_dialog(d);
    });
  }
  void TearDown() override {
    set_param_dialog_driver(nullptr);
    set_param_dialog_pointer(nullptr);
    ShellTest::TearDown();
  }

  static SettingsPanelView panel() { return lab_edit_controls().panel; }

  static void show_panel(const PanelState& s) {
    const SettingsPanelView v = panel();
    for (const char* box : panel_boxes) v.set_enabled(box, s.disabled.count(box) == 0);
    v.set_text("额压标签", s.rated_voltage_caption);
    v.set_text("额流标签", s.rated_current_caption);
    v.set_text("触点位编辑框", s.contact);
    v.set_picture("实物问对框", s.picture);
  }

  // A component selected; the single-range meters are made by hand, as the
  // catalogue has none.
  static ComponentRecord& select(const std::string& kind, int x = 100, int y = 100) {
    const bool single = kind == "流表单" || kind == "压表单";
    ComponentRecord& c = add(single ? (kind == "流表单" ? "流表双" : "压表双") : kind, x, y);
    if (single) c.kind = kind;
    ParamContext context = param_context();
    context.fill_settings_panel(1, p().lab.components.size());
    return p().lab.components[p().lab.components.size()];
  }

  static void select_existing(int index) {
    ParamContext context = param_context();
    context.fill_settings_panel(1, index);
  }

  // Every fill of the panel rewrites the name box: the mark shows whether one came.
  static void mark_panel() { set_panel_text(panel(), "名称编辑框", "?mark?"); }
  static bool panel_refilled() { return panel_text(panel(), "名称编辑框") != "?mark?"; }

  static QWidget* control(const std::string& name) {
    QWidget* w = main_control(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  static void mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button = Qt::LeftButton, QPoint at = {3, 3}) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton
                                                                                                  : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
  }
  static void press(const std::string& name) { mouse(control(name), QEvent::MouseButtonPress); }
  static void release(const std::string& name) { mouse(control(name), QEvent::MouseButtonRelease); }
  static void click(const std::string& name) {
    press(name);
    release(name);
  }

  // The dialog's controls.
  template <class T>
  static T* in(QDialog& d, const char* name) {
    T* w = d.findChild<T*>(to_qstring(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  static QLineEdit* edit(QDialog& d) { return in<QLineEdit>(d, "参数编辑框"); }
  static QComboBox* list(QDialog& d) { return in<QComboBox>(d, "常用参数组合框"); }
  static QRadioButton* common_radio(QDialog& d) { return in<QRadioButton>(d, "常用参数单选框"); }
  static QRadioButton* free_radio(QDialog& d) { return in<QRadioButton>(d, "输入参数单选框"); }
  static QPushButton* ok(QDialog& d) { return in<QPushButton>(d, "确定修改按钮"); }
  static QPushButton* cancel(QDialog& d) { return in<QPushButton>(d, "取消修改按钮"); }
  // Typed key by key, as a keyboard (or an input method, for the CJK
  // characters) sends them.
  static void type_text(QDialog& d, const char* gbk) {
    for (QChar ch : to_qstring(gbk)) {
      const int key = ch.unicode() < 128 ? static_cast<int>(ch.toUpper().unicode()) : static_cast<int>(Qt::Key_unknown);
      QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(edit(d), &down);
      QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(edit(d), &up);
    }
  }
  // Text pasted into the edit box, as the clipboard's paste key puts it there.
  static void paste(QDialog& d, const char* gbk) { edit(d)->insert(to_qstring(gbk)); }

  // The dialog opened on `request` for the selected component.
  void open(const char* operation) {
    param_request().param_operation = operation;
    open_param_dialog_now();
  }

  static std::string document() { return serialise_circuit_text(p().lab, lab_document); }
};

}  // namespace ohm::test
