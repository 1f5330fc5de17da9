// Bits of the main window's form: the program's own pictures as the
// widgets take them (toolbar icons, cursors, the √/？ pictures), and the
// wiring of a control's mouse events to the window's handlers.
#pragma once
#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <string_view>

#include "labedit/lab_tools.h"
#include "params/panel_view.h"
#include "platform/qt/picture.h"

class QToolButton;
class QWidget;

namespace ohm {

class MainWindow;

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
