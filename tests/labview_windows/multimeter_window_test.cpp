// The multimeter window: opening and placing, the three controls turned by
// clicks, and the turn arrows that follow the mouse.
#include "windows_fixture.h"

namespace ohm::test {
namespace {

constexpr int lit_arrow = 0xFF8800;

class MultimeterWindow : public WindowsWorld {
 protected:
  void SetUp() override {
    lab.components.push_back(meter("流表单", "理想电流表1", "A1"));
    lab.components.push_back(multimeter());
    lab.multimeter_index = 2;
    WindowsWorld::SetUp();
  }

  ComponentRecord& m() { return lab.components[2]; }
  CanvasView* face() { return canvas_view(multimeter_window(), "多用表面画板"); }

  QWidget* open() {
    open_multimeter_window();
    return multimeter_window();
  }
};

TEST_F(MultimeterWindow, OpensOnTheRecordAtTheCanvasRightEdge) {
  m().state = 14;
  m().aux_state = 7;
  m().value = 228.6;
  m().resistance = 91.8;
  QWidget* window = open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(instruments.multimeter_window_open, 1);
  const MultimeterWindowState& s = multimeter_window_state();
  EXPECT_EQ(s.selector_position, 14);
  EXPECT_EQ(s.screw_position, 7);
  EXPECT_EQ(s.screw_angle, 228.6);
  EXPECT_EQ(s.ohm_zero_angle, 91.8);
  EXPECT_EQ(window->windowTitle(), to_qstring("多用表1设置面板"));
  EXPECT_EQ(window->pos(), QPoint(84 + 700 - window->frameGeometry().width(), 30));
  EXPECT_EQ(window->height(), 630 - frame_height_extra);
  ASSERT_NE(face(), nullptr);
  EXPECT_EQ(face()->size(), QSize(420, 612));

  // A canvas further left than the window is wide puts it at the screen's edge.
  display_canvas = QRect(0, 0, 100, 100);
  main_window = QRect(0, -8, 200, 200);
  place_multimeter_window();
  EXPECT_EQ(window->pos(), QPoint(0, 0));

  window->close();
  EXPECT_EQ(instruments.multimeter_window_open, 0);
  EXPECT_EQ(multimeter_window(), nullptr);
  EXPECT_EQ(focus_returns, 1);
}

TEST_F(MultimeterWindow, SelectorTurnsWrapAndReanalyse) {
  set_random_source([](int, int) { return 3; });  // the offset -2.4
  open();
  press(face(), 210, 500);  // lower half: 1 -> 20
  EXPECT_EQ(m().state, 20);
  EXPECT_EQ(analyses, 1);
  press(face(), 210, 450);  // upper half: 20 -> 1
  EXPECT_EQ(m().state, 1);
  EXPECT_EQ(m().resistance, 90);  // no ohm range yet
  press(face(), 210, 450);        // 1 -> 2, the highest ohm range: a new knob offset
  EXPECT_EQ(m().state, 2);
  EXPECT_NEAR(m().resistance, 87.6, 1e-9);
  EXPECT_NEAR(multimeter_window_state().ohm_zero_angle, 87.6, 1e-9);
  set_random_source([](int, int) { return 0; });
  press(face(), 210, 450);  // from one ohm range to the next: another offset
  EXPECT_NEAR(m().resistance, 91.8, 1e-9);
  EXPECT_EQ(analyses, 4);
  EXPECT_EQ(redraws, 0);  // the analysis redraws the lab itself
  EXPECT_EQ(multimeter_window_state().selector_position, 3);
  // The upper arrow is lit.
  EXPECT_EQ(face()->canvas().pixel(271, 438), lit_arrow);
}

TEST_F(MultimeterWindow, OhmZeroKnobWrapsAndOnlyRedraws) {
  m().resistance = 95.4;
  open();
  press(face(), 335, 360);
  EXPECT_NEAR(m().resistance, 96.0, 1e-9);
  press(face(), 335, 360);
  EXPECT_EQ(m().resistance, 84.0);
  press(face(), 335, 380);
  EXPECT_EQ(m().resistance, 96.0);
  EXPECT_EQ(redraws, 3);
  EXPECT_EQ(analyses, 0);
  EXPECT_EQ(multimeter_window_state().knob_hover, 1);
  EXPECT_EQ(multimeter_window_state().knob_upper, 0);
}

TEST_F(MultimeterWindow, ZeroScrewStepsAndArrowsAreWipedByAClickBeside) {
  m().value = 230.4;
  m().aux_state = 4;
  open();
  press(face(), 207, 280);
  EXPECT_NEAR(m().value, 231.0, 1e-9);
  EXPECT_EQ(m().aux_state, 5);
  press(face(), 207, 280);
  EXPECT_EQ(m().value, 219.0);
  EXPECT_EQ(m().aux_state, 6);
  EXPECT_EQ(redraws, 2);
  EXPECT_EQ(analyses, 0);
  Canvas& canvas = face()->canvas();
  EXPECT_EQ(canvas.pixel(220, 275), lit_arrow);  // the upper arrow's head

  // A click beside every control wipes the arrows ...
  press(face(), 30, 30);
  EXPECT_NE(canvas.pixel(220, 275), lit_arrow);
  EXPECT_EQ(multimeter_window_state().screw_hover, 0);
  // ... and a second one draws nothing.
  canvas.set_pixel(5, 5, 0x123456);
  press(face(), 30, 30);
  EXPECT_EQ(canvas.pixel(5, 5), 0x123456);
}

TEST_F(MultimeterWindow, ArrowsFollowTheMouseAndRedrawOnlyOnAChange) {
  open();
  Canvas& canvas = face()->canvas();
  move_mouse(face(), 335, 360);  // the knob's upper half
  EXPECT_EQ(canvas.pixel(358, 355), lit_arrow);
  const MultimeterWindowState& s = multimeter_window_state();
  EXPECT_EQ(s.knob_hover, 1);
  EXPECT_EQ(s.knob_upper, 1);

  // Within the same half nothing is drawn.
  canvas.set_pixel(5, 5, 0x123456);
  move_mouse(face(), 336, 362);
  EXPECT_EQ(canvas.pixel(5, 5), 0x123456);

  // The other half: drawn again with the lower arrow lit.
  move_mouse(face(), 335, 385);
  EXPECT_NE(canvas.pixel(5, 5), 0x123456);
  EXPECT_NE(canvas.pixel(358, 355), lit_arrow);
  EXPECT_EQ(s.knob_upper, 0);

  // From the knob to the selector: the knob's flags go.
  move_mouse(face(), 210, 500);
  EXPECT_EQ(s.knob_hover, 0);
  EXPECT_EQ(s.selector_hover, 1);
  EXPECT_EQ(s.selector_upper, 0);

  // Leaving every control wipes the arrows.
  move_mouse(face(), 30, 30);
  EXPECT_EQ(s.selector_hover + s.selector_upper + s.knob_hover + s.knob_upper + s.screw_hover + s.screw_upper, 0);
}

TEST_F(MultimeterWindow, ClosesItselfWhenTheMultimeterIsGone) {
  open();
  lab.components.remove(2);
  lab.multimeter_index = 0;
  close_windows_of_missing_components();
  EXPECT_EQ(multimeter_window(), nullptr);
  EXPECT_EQ(instruments.multimeter_window_open, 0);

  // Without a multimeter nothing opens.
  EXPECT_EQ(open(), nullptr);
  EXPECT_EQ(instruments.multimeter_window_open, 0);
}

}  // namespace
}  // namespace ohm::test
