// Rheostat sliders, test-bench clips and the wheel.
#include <gtest/gtest.h>

#include <algorithm>

#include "model/catalogue.h"
#include "base/number.h"
#include "edit_world.h"
#include "labedit/lab_sliders.h"

namespace ohm {
namespace {

using test::EditWorld;

// Hooks record what the drag code asks of the window: terminals whose wires were looked up, clip
// shifts with their offsets, and how many analyses ran.
struct SliderWorld : EditWorld {
  std::vector<std::string> collected;
  std::vector<std::pair<std::string, int>> shifted;
  int analyses = 0;
  SliderWorld() {
    hooks.wires_at_terminal = [this](const std::string& t, List<AttachedWireRecord>&, List<AttachedWireRecord>&,
                                     List<AttachedWireRecord>&) { collected.push_back(t); };
    hooks.shift_clip_wires = [this](const std::string& t, int dx) { shifted.emplace_back(t, dx); };
    hooks.analyse_circuit = [this] { ++analyses; };
  }
  // Stores the press point in the gesture, as the random test also does, before asking component i
  // to take the press.
  bool press(int i, int x, int y) {
    gesture.press_x = x;
    gesture.press_y = y;
    return press_slider_or_clip(state, hooks, i, x, y);
  }
  // Every move here must be handled; after release the same call returns false.
  void move(int x) { ASSERT_TRUE(move_slider_or_clip(state, controls, hooks, x)); }
  void release() {
    gesture.slider_dragging = gesture.left_clip_dragging = gesture.right_clip_dragging = 0;
  }
};

TEST(SliderBands, TheRheostatsSliderBandIsInclusive) {
  SliderWorld w;
  w.add("变阻器", "变阻器1", 100, 100, 30);
  // A rheostat at 100,100 takes presses for x from 171 to 199 and y from 100 to 132, both ends
  // included; 170, 200, 133 and 99 each fall just outside.
  struct Case {
    int x, y;
    bool grabbed;
  } cases[] = {{171, 100, true}, {199, 132, true}, {170, 100, false}, {200, 100, false}, {171, 133, false}, {185, 99, false}};
  for (const Case& c : cases) {
    // Reset so a grab from the previous case cannot carry over.
    w.gesture = {};
    EXPECT_EQ(w.press(1, c.x, c.y), c.grabbed) << c.x << "," << c.y;
    EXPECT_EQ(w.gesture.slider_dragging, c.grabbed ? 1 : 0);
    if (c.grabbed) {
      // The drag records the slider position at the press, 30 here.
      EXPECT_EQ(w.gesture.slider_drag_start, 30);
    }
  }
  // Other kinds have no bands.
  w.add("电阻", "电阻1", 100, 100, 30);
  // The resistor lies under the same point, but only rheostats and test benches have bands.
  EXPECT_FALSE(w.press(2, 171, 100));
}

// A right click or a double click under the drag selects another component:
// the drag ends, and the other component's state is not a slider position.
TEST(SliderDrag, AnotherComponentSelectedUnderTheDragEndsIt) {
  SliderWorld w;
  w.add("变阻器", "变阻器1", 100, 100, 30);
  w.add("电阻测试", "电阻测试1", 300, 100, 106);
  w.c(2).aux_state = 428;
  w.add("电源", "电源1", 100, 400, 0);
  for (int pressed : {1, 2}) {
    w.tools.selected_component = pressed;
    // The rheostat is pressed in its slider band; the bench at x 300 is pressed at x 411, inside
    // its left clip band from 406 to 442.
    ASSERT_TRUE(pressed == 1 ? w.press(1, 171, 110) : w.press(2, 300 + 106 + 5, 120)) << pressed;
    // Selecting component 3, a source, mid-drag must end the drag on the next move and leave the
    // source's state at 0.
    w.tools.selected_component = 3;
    w.move(pressed == 1 ? 500 : 900);
    EXPECT_EQ(w.c(3).state, 0) << pressed;
    EXPECT_EQ(w.gesture.slider_dragging + w.gesture.left_clip_dragging + w.gesture.right_clip_dragging, 0);
  }
}

TEST(SliderDrag, OnePixelIsOnePercentClampedAndAnalysedEveryMove) {
  SliderWorld w;
  w.add("变阻器", "变阻器1", 100, 100, 30);
  ASSERT_TRUE(w.press(1, 171, 110));
  EXPECT_EQ(w.tools.selected_component, 1);
  // From a press at 171 with state 30: x 161 gives 20, 121 gives -20 clamped to 0, 261 gives 120
  // clamped to 100; back at 171 the state equals the start, so drag_changed returns to 0.
  struct Step {
    int x, state, changed;
  } steps[] = {{161, 20, 1}, {121, 0, 1}, {100, 0, 1}, {261, 100, 1}, {400, 100, 1}, {171, 30, 0}, {171, 30, 0}};
  int moves = 0;
  for (const Step& s : steps) {
    w.move(s.x);
    ++moves;
    EXPECT_EQ(w.c(1).state, s.state) << s.x;
    EXPECT_EQ(w.gesture.drag_changed, s.changed);
    EXPECT_EQ(w.panel_texts["触点位编辑框"], int_text(s.state));
    // An analysis runs on every move, even one that leaves the state unchanged.
    EXPECT_EQ(w.analyses, moves);
  }
  // A rheostat drag looks up no wires.
  EXPECT_TRUE(w.collected.empty());
  w.release();
  EXPECT_FALSE(move_slider_or_clip(w.state, w.controls, w.hooks, 300));
}

TEST(TestBench, LengthFromTheClips) {
  // Lengths follow the span right minus left minus 29: 293 gives 50.0, 117 gives 20.0, 118 gives
  // 20.1, 146 gives 25.0, 145 gives 24.7, 5 gives 1.0 and 0 gives 0.0.
  struct Case {
    int left, right;
    double length;
  } cases[] = {{106, 428, 50.0}, {106, 252, 20.0}, {106, 253, 20.1}, {0, 146 + 29, 25.0},
               {0, 145 + 29, 24.7}, {0, 5 + 29, 1.0}, {0, 29, 0.0},    {13, 525, 82.4},
               {0, 53 + 29, 9.0}};
  for (const Case& c : cases) EXPECT_NEAR(test_bench_length(c.left, c.right), c.length, 1e-9) << c.right - c.left - 29;
  // No span a drag can reach gives a length ending in nine tenths.
  for (int t = 0; t <= 525 - 13 - 29; ++t) {
    // t runs over spans 0 to 483, the widest the clamps allow with left at 13 and right at 525.
    const std::string text = number_text(test_bench_length(0, t + 29));
    EXPECT_FALSE(text.size() >= 2 && text.substr(text.size() - 2) == ".9") << t;
  }
}

TEST(ClipDrag, ClampsTheClipsAndTheWiresFollowTheClip) {
  SliderWorld w;
  const int i = w.add("电阻测试", "电阻测试1", 100, 100, 106);
  w.c(i).aux_state = 428;
  w.c(i).value = 2;
  w.c(i).current_rating = 0.5;
  // The clip press drops the selected wire.
  w.gesture.selected_wire = 3;
  // Left clip band: x + 106 .. x + 142.
  ASSERT_TRUE(w.press(i, 206, 120));
  EXPECT_EQ(w.gesture.left_clip_dragging, 1);
  EXPECT_EQ(w.gesture.probe_wires_dirty, 1);
  EXPECT_EQ(w.gesture.selected_wire, 0);
  EXPECT_EQ(w.collected, (std::vector<std::string>{"电阻测试1∧"}));
  // shift_clip_wires gets the clip's offset from its pressed position, not from the last move: 216
  // gives 10; 100 clamps the clip at 13 and reports 13 minus 106, -93; 506 and 606 both clamp at
  // 428 minus 29, 399, reporting 293; back at 206 it reports 0.
  struct Step {
    int x, left, d;
  } steps[] = {{216, 116, 10}, {100, 13, -93}, {206 + 300, 399, 293}, {206 + 400, 399, 293}, {206, 106, 0}};
  for (const Step& s : steps) {
    w.shifted.clear();
    w.move(s.x);
    EXPECT_EQ(w.c(i).state, s.left);
    EXPECT_EQ(w.shifted, (std::vector<std::pair<std::string, int>>{{"电阻测试1∧", s.d}}));
    EXPECT_NEAR(w.c(i).voltage_rating, test_bench_length(s.left, 428), 1e-12);
    // Each move recomputes the length, and the resistance from value 2, that length and
    // current_rating 0.5.
    EXPECT_NEAR(w.c(i).resistance, test_wire_resistance(2, w.c(i).voltage_rating, 0.5), 1e-12);
  }
  EXPECT_EQ(w.gesture.drag_changed, 0);
  w.release();

  // Right clip band: x + aux + 4 .. x + aux + 40.
  w.collected.clear();
  // The right band ends at x + aux + 40, 568, so 569 misses it.
  EXPECT_FALSE(w.press(i, 100 + 428 + 41, 120));
  ASSERT_TRUE(w.press(i, 100 + 428 + 4, 148));
  EXPECT_EQ(w.gesture.right_clip_dragging, 1);
  EXPECT_EQ(w.collected, (std::vector<std::string>{"电阻测试1∨"}));
  // Moves are relative to the press at 532: -176 gives 252 and -175 gives 253; 200 clamps at 525,
  // a shift of 97; -400 clamps at the left clip plus 29, 135, a shift of -293.
  struct RightStep {
    int dx, right, d;
  } rsteps[] = {{-176, 252, -176}, {-175, 253, -175}, {200, 525, 97}, {-400, 106 + 29, -293}};
  for (const RightStep& s : rsteps) {
    w.shifted.clear();
    w.move(532 + s.dx);
    EXPECT_EQ(w.c(i).aux_state, s.right);
    EXPECT_EQ(w.shifted.at(0).second, s.d);
  }
  // With the span at 0 the length is 0.
  EXPECT_EQ(w.c(i).voltage_rating, 0.0);
  w.c(i).aux_state = 252;
  // update_test_bench_wire alone recomputes the length, here span 117 giving 20.0.
  update_test_bench_wire(w.c(i));
  EXPECT_NEAR(w.c(i).voltage_rating, 20.0, 1e-12);
}

TEST(ClipBands, TheLeftClipIsTestedFirst) {
  SliderWorld w;
  const int i = w.add("电阻测试", "电阻测试1", 0, 0, 106);
  w.c(i).aux_state = 106 + 29;  // the bands overlap
  // x 140 lies in the left band 106 to 142 and in the right band from 139, and the left band takes
  // it.
  ASSERT_TRUE(w.press(i, 140, 10));
  EXPECT_EQ(w.gesture.left_clip_dragging, 1);
  EXPECT_EQ(w.gesture.right_clip_dragging, 0);
  w.gesture = {};
  // At y 49 neither band takes the press.
  EXPECT_FALSE(w.press(i, 140, 49));
}

TEST(Wheel, OnePercentPerNotchWithTheSelectToolInsideTheCanvas) {
  SliderWorld w;
  w.add("变阻器", "变阻器1", 100, 100, 30);
  w.add("变阻器", "变阻器2", 100, 100, 30);  // exactly over the first
  w.add("变阻器", "变阻器3", 300, 300, 30);
  w.gesture.mouse_x = 180;
  w.gesture.mouse_y = 110;
  int remainder = 0;
  const auto wheel = [&](int delta) { scroll_lab_rheostat(w.state, w.hooks, remainder, delta, 621, 502); };
  // One notch is 120; a positive delta lowers each rheostat under the pointer by 1, so both
  // stacked ones go to 29 with two analyses, while the third, away from the pointer, stays at 30.
  wheel(120);
  EXPECT_EQ(w.c(1).state, 29);
  EXPECT_EQ(w.c(2).state, 29);
  EXPECT_EQ(w.c(3).state, 30);
  // The last index is scanned first, so the first rheostat is hit last and ends selected.
  EXPECT_EQ(w.tools.selected_component, 1);  // scanned from the last
  EXPECT_EQ(w.analyses, 2);
  // Two notches the other way, 29 to 31.
  wheel(-240);
  EXPECT_EQ(w.c(1).state, 31);
  wheel(60);  // half a notch of a fine wheel
  EXPECT_EQ(w.c(1).state, 31);
  wheel(60);
  EXPECT_EQ(w.c(1).state, 30);
  // Fifty notches would reach -20; the state clamps at 0. Wheel moves take no undo snapshot.
  wheel(120 * 50);
  EXPECT_EQ(w.c(1).state, 0);
  EXPECT_TRUE(std::find(w.calls.begin(), w.calls.end(), "push") == w.calls.end());

  // The slider moved out of the mouse's way: nothing under it any more.
  const int before = w.analyses;
  wheel(-120);
  EXPECT_EQ(w.analyses, before);

  // Each case puts the pointer in the band yet expects no change: the wire tool, a held select
  // press, or a pointer 10 px from the left or top, or 10 px short of the 621 by 502 size passed
  // in.
  struct Case {
    const char* tool;
    int pressed, mx, my;
  } idle[] = {{"导线", 0, 120, 110}, {"", 1, 120, 110}, {"", 0, 10, 110}, {"", 0, 120, 10}, {"", 0, 611, 110},
              {"", 0, 120, 492}};
  for (const Case& c : idle) {
    SliderWorld v;
    v.add("变阻器", "变阻器1", 0, 0, 30);
    v.c(1).x = c.mx - 80;
    v.c(1).y = c.my - 10;
    v.tools.current_tool = c.tool;
    v.gesture.lab_select_pressed = c.pressed;
    v.gesture.mouse_x = c.mx;
    v.gesture.mouse_y = c.my;
    int r = 0;
    scroll_lab_rheostat(v.state, v.hooks, r, 120, 621, 502);
    EXPECT_EQ(v.c(1).state, 30) << c.tool << c.pressed << " " << c.mx << "," << c.my;
  }
}

}  // namespace
}  // namespace ohm
