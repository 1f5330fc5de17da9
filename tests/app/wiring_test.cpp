// Which controls' mouse events abandon a gesture on the lab canvas, and the
// program's own pointers.
#include <QApplication>
#include <QMouseEvent>

#include "app/form_parts.h"
#include "shell_fixture.h"

namespace ohm::test {
namespace {

using Wiring = ShellTest;

// Local and screen positions are both the given point, and the held buttons equal the button sent,
// so a move reports no button held and a release reports the released button as still down.
void send(QWidget* target, QEvent::Type type, Qt::MouseButton button = Qt::NoButton, QPointF at = {2, 1}) {
  QMouseEvent event(type, at, at, button, button == Qt::NoButton ? Qt::NoButton : button, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// A control in the table marked true must clear both gesture flags on a bare mouse move; one
// marked false must leave them as they were.
TEST_F(Wiring, MovesOverTheControlsBesideTheCanvasAbandonAPendingWire) {
  start();
  resize_client(992, 666);
  struct Case {
    const char* control;
    bool cancels;
  };
  const Case cases[] = {
      {"工具箱顶标签", true},    {"工具箱底标签", true},    {"元件箱顶标签", true},    {"元件箱底标签", true},
      {"实物_选择", true},       {"实物_删除", true},       {"实物_导线", true},       {"元件设置分组框大", true},
      {"元件设置标签小", true},  {"名称标签大", true},      {"类别标签小", true},      {"电压标签大", true},
      {"额流标签小", true},      {"额压标签大", true},      {"触点位标签小", true},    {"元件说明标签大", true},
      {"说明标签小", true},      {"电阻标签大", false},     {"注释设置标签大", false}, {"实物注释分组框小", false},
      {"实物箭头分组框大", false}, {"粗体标签小", false},    {"菜单工具条", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    QWidget* control = main_control(c.control);
    ASSERT_NE(control, nullptr);
    // Both flags are set again before each case, so every control is judged from a pending wire
    // and a pending drag, not from what the case before it left behind.
    p().gesture.wire_drawing = 1;
    p().gesture.component_dragging = 1;
    send(control, QEvent::MouseMove);
    EXPECT_EQ(p().gesture.wire_drawing, c.cancels ? 0 : 1);
    EXPECT_EQ(p().gesture.component_dragging, c.cancels ? 0 : 1);
  }

  // The copies of the box's template, the toolbar's buttons and the hint bar.
  std::vector<QWidget*> more = {m().box_buttons.back(), m().hint_bar->viewport()};
  // Every tool button on the lab toolbar, whatever its number, is added to the controls checked.
  for (QWidget* w : m().lab_toolbar->findChildren<QToolButton*>()) more.push_back(w);
  for (QWidget* w : more) {
    p().gesture.wire_drawing = 1;
    send(w, QEvent::MouseMove);
    EXPECT_EQ(p().gesture.wire_drawing, 0) << w->metaObject()->className();
  }
  // The window's own client area between the controls.
  ASSERT_EQ(p().window->childAt(2, 615), nullptr);
  p().gesture.wire_drawing = 1;
  send(p().window, QEvent::MouseMove, Qt::NoButton, {2, 615});
  EXPECT_EQ(p().gesture.wire_drawing, 0);

  // The resistance caption reacts to the right button's release only.
  p().gesture.wire_drawing = 1;
  // A left-button release on the small resistance caption leaves the pending wire alone; the
  // right-button release just after it clears it.
  send(main_control("电阻标签小"), QEvent::MouseButtonRelease, Qt::LeftButton);
  EXPECT_EQ(p().gesture.wire_drawing, 1);
  send(main_control("电阻标签小"), QEvent::MouseButtonRelease, Qt::RightButton);
  EXPECT_EQ(p().gesture.wire_drawing, 0);
}

TEST_F(Wiring, ProgramPointers) {
  start();
  // The brush and eraser pointers are bitmaps with their own hot spots; the colour bar shows a
  // bitmap pointer and the canvas a cross.
  const QCursor brush = lab_cursor(LabPointer::paint_brush);
  EXPECT_EQ(brush.shape(), Qt::BitmapCursor);
  EXPECT_EQ(brush.hotSpot(), QPoint(11, 26));
  EXPECT_EQ(lab_cursor(LabPointer::eraser).hotSpot(), QPoint(6, 13));
  EXPECT_EQ(m().colour_bars[1][0]->cursor().shape(), Qt::BitmapCursor);
  EXPECT_EQ(m().display->cursor().shape(), Qt::CrossCursor);
}

}  // namespace
}  // namespace ohm::test
