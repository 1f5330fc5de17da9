#include "params/window/param_dialog.h"

#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "platform/dialogs.h"
#include "platform/qt/qt_text.h"

namespace ohm {

namespace {

using Mode = ParamDialogMode;

std::function<void(QDialog&)>& driver() {
  static std::function<void(QDialog&)> hook;
  return hook;
}

std::function<QPoint()>& pointer() {
  static std::function<QPoint()> hook;
  return hook;
}

QPoint pointer_position() { return pointer() ? pointer()() : QCursor::pos(); }

// What numeric entry lets through when typed: digits, the minus sign and the
// decimal point. Pasted text is never filtered: "≈0", "∞" and "无穷大" arrive
// that way.
bool numeric_typing(const QString& text) {
  for (QChar ch : text)
    if (!(ch.isDigit() && ch.unicode() < 128) && ch != QLatin1Char('-') && ch != QLatin1Char('.')) return false;
  return true;
}

// A key press that types printable text (control keys, paste shortcuts and
// cursor keys type none).
bool types_text(const QKeyEvent& key) {
  if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString text = key.text();
  if (text.isEmpty()) return false;
  for (QChar ch : text)
    if (!ch.isPrint()) return false;
  return true;
}

class ParamDialog;

// The list: its focus and the closing of its drop-down part are events of
// the dialog.
class ValuesList : public QComboBox {
 public:
  ValuesList(QWidget* parent, ParamDialog* dialog) : QComboBox(parent), dialog_(dialog) {}
  void hidePopup() override;

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  ParamDialog* dialog_;
};

class ValueEdit : public QLineEdit {
 public:
  ValueEdit(QWidget* parent, ParamDialog* dialog) : QLineEdit(parent), dialog_(dialog) {}
  bool numeric = true;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override {
    if (numeric && types_text(*event) && !numeric_typing(event->text())) return;  // dropped
    QLineEdit::keyPressEvent(event);
  }
  void inputMethodEvent(QInputMethodEvent* event) override {
    if (numeric && !event->commitString().isEmpty() && !numeric_typing(event->commitString())) {
      QInputMethodEvent none;
      QLineEdit::inputMethodEvent(&none);
      return;
    }
    QLineEdit::inputMethodEvent(event);
  }

 private:
  ParamDialog* dialog_;
};

template <class T>
T* control(QWidget* parent, const char* name, QRect place) {
  T* w = new T(parent);
  w->setObjectName(to_qstring(name));
  w->setGeometry(place);
  return w;
}

class ParamDialog : public QDialog {
 public:
  explicit ParamDialog(const ParamDialogRun& run) : QDialog(run.parent), run_(run) {
    setObjectName(QStringLiteral("param_dialog"));
    prompt_ = control<QLabel>(this, "参数修改提示标签", {16, 5, 160, 16});
    prompt_->setText(to_qstring("请选择或输入参数值："));
    common_ = control<QRadioButton>(this, "常用参数单选框", {20, 28, 120, 24});
    list_ = new ValuesList(this, this);
    list_->setObjectName(to_qstring("常用参数组合框"));
    list_->setGeometry(120, 24, 100, 20);
    free_ = control<QRadioButton>(this, "输入参数单选框", {20, 56, 80, 24});
    edit_ = new ValueEdit(this, this);
    edit_->setObjectName(to_qstring("参数编辑框"));
    edit_->setGeometry(40, 54, 188, 26);
    ok_ = control<QPushButton>(this, "确定修改按钮", {48, 92, 60, 24});
    ok_->setText(to_qstring("确定"));
    cancel_ = control<QPushButton>(this, "取消修改按钮", {136, 92, 60, 24});
    cancel_->setText(to_qstring("取消"));
    // The radios answer as this dialog says, never by Qt's own exclusivity,
    // which cannot leave both off.
    for (QRadioButton* r : {common_, free_}) r->setAutoExclusive(false);
    ok_->setDefault(true);  // Enter applies; Escape cancels (QDialog)
    ok_->setAutoDefault(false);
    cancel_->setAutoDefault(false);

    connect(common_, &QRadioButton::clicked, this, [this] { on_common_values_radio(); });
    connect(free_, &QRadioButton::clicked, this, [this] { on_free_input_radio(); });
    connect(ok_, &QPushButton::clicked, this, [this] { apply_param_dialog(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { on_param_dialog_cancel(); });
    setup_param_dialog();
  }

  // ---- the dialog's events ------------------------------------------------

  void setup_param_dialog() {
    const ParamRequest& r = *run_.request;
    setWindowTitle(to_qstring(r.param_operation));
    layout_ = param_dialog_layout(r.param_operation, run_.target_kind);
    mode_ = layout_.mode;
    const ParamDialogPlaces places = param_dialog_places(mode_);
    setFixedSize(param_dialog_client_width, places.client_height - run_.frame_height_extra);
    prompt_->setText(to_qstring(layout_.prompt));
    common_->setVisible(places.radios_shown);
    free_->setVisible(places.radios_shown);
    common_->setText(to_qstring(layout_.common_radio_caption));
    free_->setText(to_qstring(layout_.free_radio_caption));
    list_->setVisible(places.list_shown);
    list_->setGeometry(places.list_left, 24, places.list_width, list_->height());
    list_->clear();
    if (places.list_shown)
      for (const std::string& item : layout_.items) list_->addItem(to_qstring(item));
    // The list mode starts on its first item; the common values on none (a
    // combo box selects its first item by itself).
    list_->setCurrentIndex(mode_ == Mode::list && !layout_.items.empty() ? 0 : -1);
    edit_->setVisible(places.edit_shown);
    edit_->setGeometry(places.edit_left, places.edit_top, places.edit_width, edit_->height());
    edit_->numeric = !layout_.free_text;
    ok_->move(ok_->x(), places.buttons_top);
    cancel_->move(cancel_->x(), places.buttons_top);
    if (mode_ == Mode::list)
      ok_->setFocus();
    else
      focus_edit();  // which also switches the free-input radio on, even hidden
  }

  void apply_param_dialog() {
    ParamDialogInputs in;
    in.common_radio_shown = !common_->isHidden();
    in.common_radio_on = common_->isChecked();
    in.free_radio_on = free_->isChecked();
    in.list_position = list_->currentIndex();
    in.edit_text = from_qstring(edit_->text());
    const ParamApplyResult result = run_.apply ? run_.apply(in) : ParamApplyResult{};
    if (result.refusal) {
      show_message(result.refusal->text, result.refusal->title, MessageIcon::information);
      edit_->clear();
      focus_edit();
      return;
    }
    accept();
  }

  void on_param_dialog_cancel() { reject(); }

  void on_common_values_radio() {
    set_radios(true, false);
    edit_->clear();
    if (mode_ == Mode::common_values) list_->showPopup();
    // In the ideal-or-value mode the ideal radio, now on, is the answer.
  }

  void on_free_input_radio() {
    set_radios(false, true);
    list_->setCurrentIndex(-1);
    if (remove_blanks(from_qstring(edit_->text())).empty()) focus_edit();
  }

  void on_common_values_focus() {
    set_radios(true, false);
    edit_->clear();
  }

  void on_common_values_list_closed() {
    if (!free_->isHidden() && pointer_over(*free_)) {
      // The click that closed the list was meant for the free-input radio.
      on_free_input_radio();
      return;
    }
    ok_->setFocus();
  }

  void on_param_edit_focus() {
    set_radios(false, true);
    list_->setCurrentIndex(-1);
  }

 protected:
  void done(int result) override {
    QDialog::done(result);
    close_param_dialog();
  }

 private:
  void close_param_dialog() {
    if (run_.return_focus) run_.return_focus(run_.request->param_operation == "修改手绘元件名称");
  }

  void set_radios(bool common_on, bool free_on) {
    common_->setChecked(common_on);
    free_->setChecked(free_on);
  }

  // The focus rule runs here too: where the dialog is not the active window
  // (offscreen, or behind another) the focus event may never come.
  void focus_edit() {
    edit_->setFocus();
    on_param_edit_focus();
  }

  // Left and right edges included, top and bottom excluded, as the pointer
  // test of the form's system does it.
  static bool pointer_over(const QWidget& w) {
    const QPoint at = pointer_position();
    const QPoint top_left = w.mapToGlobal(QPoint(0, 0));
    return top_left.x() <= at.x() && at.x() <= top_left.x() + w.width() && top_left.y() < at.y() &&
           at.y() < top_left.y() + w.height();
  }

  ParamDialogRun run_;
  ParamDialogLayout layout_;
  Mode mode_ = Mode::input;
  QLabel* prompt_;
  QRadioButton* common_;
  ValuesList* list_;
  QRadioButton* free_;
  ValueEdit* edit_;
  QPushButton* ok_;
  QPushButton* cancel_;

  friend class ValuesList;
  friend class ValueEdit;
};

void ValuesList::hidePopup() {
  QComboBox::hidePopup();
  dialog_->on_common_values_list_closed();
}

void ValuesList::focusInEvent(QFocusEvent* event) {
  QComboBox::focusInEvent(event);
  dialog_->on_common_values_focus();
}

void ValueEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  dialog_->on_param_edit_focus();
}

}  // namespace

ParamDialogPlaces param_dialog_places(ParamDialogMode mode) {
  // Outer heights 158 and 130 less the frame the form was designed with.
  switch (mode) {
    case Mode::ideal_or_value: return {124, true, false, 100, 120, true, 40, 54, 188, 92};
    case Mode::common_values: return {124, true, true, 100, 120, true, 100, 54, 120, 92};
    case Mode::list: return {96, false, true, 16, 212, false, 40, 54, 188, 64};
    case Mode::input: break;
  }
  return {96, false, false, 100, 120, true, 16, 24, 212, 64};
}

void run_param_dialog(const ParamDialogRun& run) {
  if (!run.request) return;
  ParamDialog dialog(run);
  if (driver()) {
    QTimer::singleShot(0, &dialog, [&dialog] {
      driver()(dialog);
      if (dialog.isVisible()) dialog.reject();
    });
  }
  dialog.exec();
}

void set_param_dialog_driver(std::function<void(QDialog&)> hook) { driver() = std::move(hook); }
void set_param_dialog_pointer(std::function<QPoint()> hook) { pointer() = std::move(hook); }

}  // namespace ohm
