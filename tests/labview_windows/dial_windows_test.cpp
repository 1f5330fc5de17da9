// The two meter dial windows: placement, heights, the zero screw and the
// needle as drawn.
#include <cmath>

#include "labview/needle_law.h"
#include "windows_fixture.h"

namespace ohm::test {
namespace {

class DialWindows : public WindowsWorld {
 protected:
  void SetUp() override {
    lab.components.push_back(meter("流表单", "理想电流表1", "A1"));
    lab.components.push_back(meter("压表双", "电压表1", "V1"));
    WindowsWorld::SetUp();
  }

  QWidget* open_on(int n, const char* meter_name) {
    (n == 1 ? instruments.dial1_meter_name : instruments.dial2_meter_name) = meter_name;
    open_dial_window(n);
    return dial_window(n);
  }

  CanvasView* front(int n) { return canvas_view(dial_window(n), n == 1 ? "前面画板1" : "前面画板2"); }
};

TEST_F(DialWindows, OneAloneIsCentredAPairStandsSideBySide) {
  const int h = half_screen_width();
  QWidget* first = open_on(1, "理想电流表1");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->pos(), QPoint(h - 228, 0));
  EXPECT_EQ(first->windowTitle(), to_qstring("A1"));
  EXPECT_EQ(instruments.dial1_open, 1);
  EXPECT_EQ(instruments.last_dial_window, 1);

  // Newer window left of the centre, older one right.
  QWidget* second = open_on(2, "电压表1");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->pos(), QPoint(h - 462, 0));
  EXPECT_EQ(first->pos(), QPoint(h + 6, 0));
  EXPECT_EQ(instruments.last_dial_window, 2);

  // Bringing the first forward again puts it on the left.
  open_dial_window(1);
  EXPECT_EQ(first->pos(), QPoint(h - 462, 0));
  EXPECT_EQ(second->pos(), QPoint(h + 6, 0));
  EXPECT_EQ(instruments.last_dial_window, 1);

  // Closing either re-centres the other, which becomes the last one used.
  first->close();
  EXPECT_EQ(dial_window(1), nullptr);
  EXPECT_EQ(instruments.dial1_open, 0);
  EXPECT_EQ(instruments.dial1_meter_name, "");
  EXPECT_EQ(second->pos(), QPoint(h - 228, 0));
  EXPECT_EQ(instruments.last_dial_window, 2);
  EXPECT_EQ(focus_returns, 1);

  close_dial_window(2);
  EXPECT_EQ(dial_window(2), nullptr);
  EXPECT_EQ(instruments.last_dial_window, 0);
  EXPECT_EQ(focus_returns, 2);
}

TEST_F(DialWindows, HeightFollowsManualZeroing) {
  open_on(1, "理想电流表1");
  open_on(2, "电压表1");
  for (int n = 1; n <= 2; ++n) {
    EXPECT_EQ(front(n)->size(), QSize(441, 232)) << n;
    EXPECT_EQ(dial_window(n)->height(), 238 - frame_height_extra) << n;
  }
  options.manual_zeroing = true;
  resize_dial_windows_for_zeroing();
  for (int n = 1; n <= 2; ++n) {
    EXPECT_EQ(front(n)->size(), QSize(441, 310)) << n;
    EXPECT_EQ(front(n)->canvas().height(), 310) << n;
    EXPECT_EQ(dial_window(n)->height(), 316 - frame_height_extra) << n;
  }
}

TEST_F(DialWindows, ZeroScrewTurnsOnlyWhenAHalfIsLit) {
  options.manual_zeroing = true;
  open_on(1, "理想电流表1");
  ComponentRecord& a = component("理想电流表1");
  CanvasView* canvas = front(1);

  // No mouse move over the screw since the window opened: nothing lit.
  press(canvas, 210, 275);
  EXPECT_EQ(a.value, 230.8);
  EXPECT_EQ(redraws, 0);

  move_mouse(canvas, 210, 275);
  EXPECT_EQ(instruments.dial1_screw_hover, 1);
  for (int click = 1; click <= 10; ++click) press(canvas, 210, 275);
  EXPECT_NEAR(a.value, 224.8, 1e-9);
  EXPECT_EQ(a.aux_state, 1);  // ten steps round: where it started
  EXPECT_EQ(redraws, 10);

  // The eleventh passes the end: the rest stays at 224.8, nothing else moves.
  press(canvas, 210, 275);
  EXPECT_EQ(a.value, 224.8);
  EXPECT_EQ(a.aux_state, 1);
  EXPECT_EQ(redraws, 10);

  move_mouse(canvas, 230, 275);
  EXPECT_EQ(instruments.dial1_screw_hover, 2);
  press(canvas, 230, 275);
  EXPECT_NEAR(a.value, 225.4, 1e-9);
  EXPECT_EQ(a.aux_state, 2);

  // Off the screw the lit half goes dark, and a click does nothing.
  move_mouse(canvas, 20, 20);
  EXPECT_EQ(instruments.dial1_screw_hover, 0);
  press(canvas, 230, 275);
  EXPECT_NEAR(a.value, 225.4, 1e-9);
}

TEST_F(DialWindows, AScrewTurnedInOneWindowTurnsInTheOtherShowingTheSameMeter) {
  options.manual_zeroing = true;
  open_on(1, "理想电流表1");
  open_on(2, "理想电流表1");
  const QImage before = front(2)->canvas().image().copy(198, 252, 47, 47);
  move_mouse(front(1), 230, 275);
  press(front(1), 230, 275);
  EXPECT_EQ(component("理想电流表1").aux_state, 2);
  EXPECT_NE(front(2)->canvas().image().copy(198, 252, 47, 47), before);
}

TEST_F(DialWindows, WithoutManualZeroingTheScrewIsNeitherLitNorTurned) {
  open_on(1, "理想电流表1");
  CanvasView* canvas = front(1);
  move_mouse(canvas, 210, 275);
  EXPECT_EQ(instruments.dial1_screw_hover, 0);
  press(canvas, 210, 275);
  EXPECT_EQ(component("理想电流表1").value, 230.8);
  EXPECT_EQ(redraws, 0);
}

TEST_F(DialWindows, LitHalfIsDrawnOverTheScrew) {
  options.manual_zeroing = true;
  open_on(1, "理想电流表1");
  const QImage dark = front(1)->canvas().image().copy();
  move_mouse(front(1), 210, 275);
  const QImage lit = front(1)->canvas().image().copy();
  EXPECT_NE(dark.copy(178, 237, 87, 77), lit.copy(178, 237, 87, 77));
  EXPECT_EQ(dark.copy(0, 0, 441, 232), lit.copy(0, 0, 441, 232));  // the face is untouched
}

TEST_F(DialWindows, NeedleStandsAtTheStoredAngle) {
  options.manual_zeroing = true;  // the whole back canvas shows, below the face too
  ComponentRecord& a = component("理想电流表1");
  const double degrees = needle_angle(230.8, 0.25);
  a.extra_value = degrees * deg_to_rad;
  open_on(1, "理想电流表1");
  const Canvas& canvas = front(1)->canvas();
  const auto x_at = [](double deg, int y) {
    const double theta = deg * deg_to_rad;
    return static_cast<int>(std::lround(222 + (y - 273) * std::cos(theta) / std::sin(theta)));
  };
  constexpr int red = 0x0000FF;
  for (int y : {70, 100, 150, 200, 230}) {
    EXPECT_EQ(canvas.pixel(x_at(degrees, y), y), red) << y;
    // Mirrored about the vertical there is no needle.
    EXPECT_NE(canvas.pixel(x_at(540 - degrees, y), y), red) << y;
  }
  // Nothing of it below the face's edge, though the line would go on to the pivot.
  EXPECT_NE(canvas.pixel(x_at(degrees, 240), 240), red);
  EXPECT_NE(canvas.pixel(x_at(degrees, 30), 30), red);  // beyond the tip
}

TEST_F(DialWindows, WindowsOfAGoneMeterCloseThemselves) {
  const int h = half_screen_width();
  open_on(1, "理想电流表1");
  QWidget* second = open_on(2, "电压表1");
  lab.components.remove(1);
  close_windows_of_missing_components();
  EXPECT_EQ(dial_window(1), nullptr);
  EXPECT_EQ(instruments.dial1_open, 0);
  EXPECT_EQ(instruments.dial1_meter_name, "");
  ASSERT_EQ(dial_window(2), second);
  EXPECT_EQ(second->pos(), QPoint(h - 228, 0));

  // A refresh after the meter went closes the window rather than reading it.
  lab.components.clear();
  refresh_dial_window(2);
  EXPECT_EQ(dial_window(2), nullptr);
  EXPECT_EQ(instruments.dial2_open, 0);
  EXPECT_EQ(instruments.last_dial_window, 0);

  // A name no meter has opens nothing.
  EXPECT_EQ(open_on(1, "理想电流表1"), nullptr);
  EXPECT_EQ(instruments.dial1_open, 0);
  EXPECT_EQ(instruments.dial1_meter_name, "");
}

TEST_F(DialWindows, BothWindowsFollowARenamedMeter) {
  open_on(1, "电压表1");
  open_on(2, "电压表1");
  component("电压表1").name = "理想电压表1";
  follow_renamed_component("电压表1", "理想电压表1");
  EXPECT_EQ(instruments.dial1_meter_name, "理想电压表1");
  EXPECT_EQ(instruments.dial2_meter_name, "理想电压表1");
  close_windows_of_missing_components();
  EXPECT_NE(dial_window(1), nullptr);
  EXPECT_NE(dial_window(2), nullptr);
}

TEST_F(DialWindows, ClearingTheLabClosesEveryWindow) {
  lab.components.push_back(multimeter());
  lab.multimeter_index = 3;
  lab.components.push_back(resistance_box("电阻箱1", 10));
  open_on(1, "理想电流表1");
  open_on(2, "电压表1");
  open_multimeter_window();
  instruments.resistance_box_name = "电阻箱1";
  open_resistance_box_window();
  ASSERT_NE(multimeter_window(), nullptr);
  ASSERT_NE(resistance_box_window(), nullptr);

  close_all_instrument_windows();
  EXPECT_EQ(dial_window(1), nullptr);
  EXPECT_EQ(dial_window(2), nullptr);
  EXPECT_EQ(multimeter_window(), nullptr);
  EXPECT_EQ(resistance_box_window(), nullptr);
  EXPECT_EQ(instruments.dial1_open + instruments.dial2_open + instruments.multimeter_window_open +
                instruments.resistance_box_window_open + instruments.last_dial_window,
            0);
  EXPECT_EQ(instruments.dial1_meter_name + instruments.dial2_meter_name + instruments.resistance_box_name, "");
}

}  // namespace
}  // namespace ohm::test
