// Synthetic mouse events on the main window's lab canvas "显示画板" and on
// its tool buttons, delivered through the window's own event binding as Qt
// delivers them to a running program.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <string>

#include "model/component_box.h"
#include "app/main_window.h"
#include "app/program.h"

namespace ohm::test {

inline void send_mouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held,
                       QPointF at) {
  QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

inline QWidget* canvas() { return program().window->controls.display; }

inline void press(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
  send_mouse(canvas(), QEvent::MouseButtonPress, b, b, QPointF(x, y));
}
inline void release(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
  send_mouse(canvas(), QEvent::MouseButtonRelease, b, Qt::NoButton, QPointF(x, y));
}
inline void move(int x, int y, bool held = false) {
  send_mouse(canvas(), QEvent::MouseMove, Qt::NoButton, held ? Qt::LeftButton : Qt::NoButton, QPointF(x, y));
}
inline void click(int x, int y) {
  press(x, y);
  release(x, y);
}
inline void right_click(int x, int y) {
  press(x, y, Qt::RightButton);
  release(x, y, Qt::RightButton);
}
// As Qt delivers it: press, release, double click, release.
inline void double_click(int x, int y) {
  press(x, y);
  release(x, y);
  send_mouse(canvas(), QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, QPointF(x, y));
  release(x, y);
}
inline void drag(int x0, int y0, int x1, int y1, int steps = 4) {
  press(x0, y0);
  for (int k = 1; k <= steps; ++k) move(x0 + (x1 - x0) * k / steps, y0 + (y1 - y0) * k / steps, true);
  release(x1, y1);
}
// The wheel turned by `angle` (120 a notch, forward positive) at (x, y),
// after a move there (the wheel acts at the last mouse position).
inline void wheel(int x, int y, int angle) {
  move(x, y);
  QWheelEvent event(QPointF(x, y), canvas()->mapToGlobal(QPointF(x, y)), QPoint(), QPoint(0, angle), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(canvas(), &event);
}
inline void click_button(QWidget* button) {
  send_mouse(button, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(5, 5));
  send_mouse(button, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPointF(5, 5));
}
// The box button that shows a kind (or "注释", "箭头"), paging the box when needed.
inline void pick_from_box(const std::string& kind) {
  MainControls& m = program().window->controls;
  for (int pass = 0; pass < 3; ++pass) {
    for (size_t k = 0; k < m.box_buttons.size(); ++k)
      if (component_box_entry(program().box, static_cast<int>(k) + 1) == kind) {
        click_button(m.box_buttons[k]);
        return;
      }
    send_mouse(m.box_page_label, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(3, 3));
  }
  FAIL() << "no box button shows the kind";
}

}  // namespace ohm::test
