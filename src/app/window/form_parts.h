// Bits of the main window's form: the program's own pictures as the
// widgets take them (toolbar icons, cursors, the √/？ pictures), and the
// wiring of a control's mouse events to the window's handlers.
#pragma once
#include <QCursor>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QRect>
#include <string_view>

#include "labedit/lab_tools.h"
#include "params/panel_view.h"
#include "platform/qt/picture.h"
#include "platform/qt/qt_text.h"

class QToolButton;
class QWidget;

namespace ohm {

class MainWindow;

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

// Routes the mouse events of every control that has a role in the window
// (hover, double click, press) to the window's handlers.
void watch_controls(MainWindow& window);
// A copy of the component box's template button gets the template's role.
void copy_box_button_role(QToolButton* copy);
void watch_control(QWidget* control);

}  // namespace ohm
