// The resistance box window: opening on the record, turning knobs by a drag
// from one ring position to another, and what a turn writes.
#include <QStatusBar>
#include <cmath>

#include "windows_fixture.h"

namespace ohm::test {
namespace {

// A point on a knob's ring at position k (0 straight below, counter-clockwise).
QPoint ring_point(const char* knob_name, int k) {
  // Looks the knob up by name in the program's table. Each step of k is 36 degrees, so ten
  // positions make a full turn on a ring of radius 45. Screen y grows downward, so k=3 (108
  // degrees) lands about 43 to the right of the centre and 14 above it.
  for (const ResistanceBoxKnob& knob : resistance_box_knobs)
    if (std::string(knob.name) == knob_name) {
      const double a = k * 36 * M_PI / 180;
      return {knob.centre_x + static_cast<int>(std::lround(45 * std::sin(a))),
              knob.centre_y + static_cast<int>(std::lround(45 * std::cos(a)))};
    }
  // An unknown name records a failure and yields the origin, so the test fails on its own checks
  // instead of stopping here.
  ADD_FAILURE() << "no knob";
  return {};
}

class ResistanceBoxWindow : public WindowsWorld {
 protected:
  // Both boxes are added before the base set-up wires the windows. The tests treat index 1 as the
  // first box and index 2 as the second, and selecting index 1 makes each turn of the shown box
  // write the panel.
  void SetUp() override {
    lab.components.push_back(resistance_box("电阻箱1", 1234.5));
    lab.components.push_back(resistance_box("电阻箱2", 0));
    tools.selected_component = 1;
    WindowsWorld::SetUp();
  }

  ComponentRecord& box() { return lab.components[1]; }
  CanvasView* canvas() { return canvas_view(resistance_box_window(), "电阻箱画板"); }

  // The window opens on the box whose name is set in the shared state beforehand. The result is
  // null when no box has that name.
  QWidget* open(const char* name = "电阻箱1") {
    instruments.resistance_box_name = name;
    open_resistance_box_window();
    return resistance_box_window();
  }

  // A press on one ring point and a release on another is all a turn needs. No move events are
  // sent in between.
  void drag(const char* from_knob, int from, const char* to_knob, int to) {
    const QPoint a = ring_point(from_knob, from), b = ring_point(to_knob, to);
    press(canvas(), a.x(), a.y());
    release(canvas(), b.x(), b.y());
  }

  // This is empty when the window has no bar of that name, so a missing bar fails the text checks
  // rather than crashing.
  std::string status() {
    auto* bar = resistance_box_window()->findChild<QStatusBar*>(to_qstring("电阻箱状态条"));
    return bar ? from_qstring(bar->currentMessage()) : "";
  }
};

TEST_F(ResistanceBoxWindow, OpensOnTheRecordAtTheCanvasLowerRightCorner) {
  QWidget* window = open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(instruments.resistance_box_window_open, 1);
  // Digits run from tenths upward: 1234.5 gives tenths 5, units 4, tens 3, hundreds 2 and
  // thousands 1.
  EXPECT_EQ(resistance_box_window_state().digits, (ResistanceBoxDigits{5, 4, 3, 2, 1}));
  EXPECT_EQ(status(), "当前阻值为：1234.5Ω， 把旋钮数字拖转到另一位置可改变电阻值。");
  const QRect frame = window->frameGeometry();
  // The window sits at the display canvas's lower right corner, 84+700 across and 69+500 down,
  // each less the frame's size.
  EXPECT_EQ(window->pos(), QPoint(84 + 700 - frame.width(), 69 + 500 - frame.height()));
  EXPECT_EQ(window->height(), 361 - frame_height_extra);
  ASSERT_NE(canvas(), nullptr);
  EXPECT_EQ(canvas()->size(), QSize(500, 330));

  // Opened again while open: it shows the record as it is now.
  box().resistance = 12.34;
  // Opening again reuses the same window and re-reads the record. 12.34 shows tenths 3, units 2
  // and tens 1, and the hundredths are dropped.
  open();
  EXPECT_EQ(resistance_box_window(), window);
  EXPECT_EQ(resistance_box_window_state().digits, (ResistanceBoxDigits{3, 2, 1, 0, 0}));

  window->close();
  EXPECT_EQ(instruments.resistance_box_window_open, 0);
  EXPECT_EQ(instruments.resistance_box_name, "");
  EXPECT_EQ(focus_returns, 1);
}

TEST_F(ResistanceBoxWindow, DragTurnsAKnobAndReanalysesWithoutTouchingTheRest) {
  open();
  // A drag from position p to position q adds p minus q to the digit, modulo 10. For the hundreds,
  // 2 + 3 − 0 = 5, so 1234.5 becomes 1534.5.
  drag("百位钮", 3, "百位钮", 0);  // the 5 printed at position 3 goes to the pointer
  EXPECT_EQ(box().resistance, 1534.5);
  EXPECT_EQ(panel_writes, std::vector<double>{1534.5});
  EXPECT_EQ(analyses, 1);
  EXPECT_EQ(redraws, 0);
  EXPECT_EQ(status(), "当前阻值为：1534.5Ω， 把旋钮数字拖转到另一位置可改变电阻值。");

  // For the tenths, 5 + 0 − 9 = −4, which wraps to 6.
  drag("小数钮", 0, "小数钮", 9);
  EXPECT_EQ(box().resistance, 1534.6);
  EXPECT_EQ(analyses, 2);
  EXPECT_EQ(lab.components[2].resistance, 0);  // the other box is not the one shown
}

TEST_F(ResistanceBoxWindow, DragsThatTurnNothing) {
  open();
  drag("百位钮", 3, "百位钮", 3);  // released where it was pressed
  drag("百位钮", 3, "千位钮", 0);  // released on another knob
  const QPoint off = ring_point("百位钮", 3);
  press(canvas(), off.x(), off.y());
  // A knob's centre lies off its ring, so this release picks no position.
  release(canvas(), 165, 238);  // released at a knob's centre: on no ring
  press(canvas(), 5, 320);      // pressed on no ring
  release(canvas(), ring_point("百位钮", 0).x(), ring_point("百位钮", 0).y());
  EXPECT_EQ(box().resistance, 1234.5);
  EXPECT_EQ(analyses, 0);
  EXPECT_TRUE(panel_writes.empty());
}

TEST_F(ResistanceBoxWindow, PanelIsWrittenOnlyWhenTheBoxIsSelected) {
  tools.selected_component = 2;
  open();
  // For the units, 4 + 0 − 1 = 3: the turn is analysed, but the panel is not written because
  // another box is selected.
  drag("个位钮", 0, "个位钮", 1);
  EXPECT_EQ(box().resistance, 1233.5);
  EXPECT_TRUE(panel_writes.empty());
  EXPECT_EQ(analyses, 1);
}

TEST_F(ResistanceBoxWindow, FiveDigitsShowAndTheNextTurnTakesThem) {
  box().resistance = 12345;
  open();
  // Five places are shown, tenths through thousands, so the ten-thousands digit of 12345 has no
  // knob.
  EXPECT_EQ(resistance_box_window_state().digits, (ResistanceBoxDigits{0, 5, 4, 3, 2}));
  EXPECT_EQ(status(), "当前阻值为：12345Ω， 把旋钮数字拖转到另一位置可改变电阻值。");
  drag("小数钮", 0, "小数钮", 9);
  // The turn rebuilds the value from the shown digits only. The leading 1 is lost, and tenths 0 +
  // 0 − 9 wraps to 1, giving 2345.1.
  EXPECT_EQ(box().resistance, 2345.1);
}

TEST_F(ResistanceBoxWindow, OnlyTheTurnedKnobIsDrawnAgain) {
  open();
  Canvas& c = canvas()->canvas();
  const ResistanceBoxKnob& hundreds = resistance_box_knobs[3];
  const ResistanceBoxKnob& thousands = resistance_box_knobs[4];
  // These marks inside the hundreds and thousands knobs' boxes show which knob the turn repaints.
  c.set_pixel(hundreds.left + 1, hundreds.top + 1, 0x123456);
  c.set_pixel(thousands.left + 1, thousands.top + 1, 0x123456);
  const QImage before = c.image().copy(hundreds.left, hundreds.top, 100, 100);
  drag("百位钮", 3, "百位钮", 0);
  EXPECT_NE(c.pixel(hundreds.left + 1, hundreds.top + 1), 0x123456);
  EXPECT_EQ(c.pixel(thousands.left + 1, thousands.top + 1), 0x123456);
  EXPECT_NE(c.image().copy(hundreds.left, hundreds.top, 100, 100), before);
}

TEST_F(ResistanceBoxWindow, ClosesItselfWhenTheBoxIsGone) {
  open();
  lab.components.remove(1);
  tools.selected_component = 0;
  // With the shown box removed, a drag closes the window instead of turning anything or analysing.
  drag("百位钮", 3, "百位钮", 0);
  EXPECT_EQ(resistance_box_window(), nullptr);
  EXPECT_EQ(instruments.resistance_box_name, "");
  EXPECT_EQ(analyses, 0);

  open("电阻箱2");
  ASSERT_NE(resistance_box_window(), nullptr);
  // Clearing the list and closing the windows of missing components is the other way the window
  // closes.
  lab.components.clear();
  close_windows_of_missing_components();
  EXPECT_EQ(resistance_box_window(), nullptr);
  EXPECT_EQ(instruments.resistance_box_window_open, 0);

  // A name no box has opens nothing.
  EXPECT_EQ(open("电阻箱1"), nullptr);
  EXPECT_EQ(instruments.resistance_box_name, "");
}

}  // namespace
}  // namespace ohm::test
