// Bits of the main window's form: the wiring of a control's mouse events to
// the window's handlers, over the form parts every window shares.
#pragma once
#include "labview/windows/form_widgets.h"

class QToolButton;
class QWidget;

namespace ohm {

class MainWindow;

// Routes the mouse events of every control that has a role in the window
// (hover, double click, press) to the window's handlers.
void watch_controls(MainWindow& window);
// A copy of the component box's template button gets the template's role.
void copy_box_button_role(QToolButton* copy);
void watch_control(QWidget* control);

}  // namespace ohm
