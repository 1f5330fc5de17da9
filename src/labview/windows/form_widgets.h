// What every window's form is made of besides Qt's own widgets: named
// controls at their design places, the control that shows one of our
// canvases, the arrow page's up-down control, and the program's own pictures
// as the widgets take them (toolbar icons, cursors, the √/？ pictures).
#pragma once
#include <QCursor>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QRect>
#include <QWidget>
#include <functional>
#include <string_view>

#include "labedit/lab_tools.h"
#include "params/panel_view.h"
#include "platform/qt/canvas.h"
#include "platform/qt/picture.h"
#include "platform/qt/qt_text.h"

namespace ohm {

// A control of a form: made under its parent, named by its control name,
// placed at its design place.
template <class T>
T* make(QWidget* parent, std::string_view name, QRect place) {
  T* w = new T(parent);
  w->setObjectName(to_qstring(name));
  w->setGeometry(place);
  return w;
}

// A label whose text may hold CR LF line breaks.
inline QLabel* make_label(QWidget* parent, std::string_view name, QRect place, std::string_view text) {
  QLabel* label = make<QLabel>(parent, name, place);
  label->setText(to_qstring(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  return label;
}

QIcon toolbar_icon(std::string_view caption);
QCursor lab_cursor(LabPointer pointer);
QPixmap value_box_pixmap(ValueBoxPicture picture);
QPixmap picture_pixmap(const Picture& picture);

// A control that shows a canvas's picture; the canvas belongs to someone
// else and may be resized under it.
class CanvasControl : public QWidget {
 public:
  CanvasControl(QWidget* parent, std::string_view name, const Canvas* canvas);
  void set_canvas(const Canvas* canvas) { canvas_ = canvas; }
  const Canvas* canvas() const { return canvas_; }
  // Called after the first paint that showed the canvas, once.
  std::function<void()> on_first_paint;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Canvas* canvas_ = nullptr;
};

// The up-down control of the arrow page: each press of a button reports one
// step, +1 for the upper button and -1 for the lower.
class Spinner : public QWidget {
 public:
  Spinner(QWidget* parent, std::string_view name);
  std::function<void(int step)> on_step;
};

}  // namespace ohm
