/*
 * Runs the lab's animation timer one tick at a time and checks what each tick does to flasks,
 * motors, bells, the board-raise request, and the sound and redraw hooks. The fixture holds the
 * document, analysis, instrument and timer state that every tick shares, so what one tick leaves
 * feeds the next. The sound output and hooks only count their calls, and the tests read those
 * counts back.
 */
#include <gtest/gtest.h>

#include <string>

#include "assets/assets.h"
#include "labview/animation.h"
#include "platform/qt/sound.h"

namespace ohm {
namespace {

class AnimationTimer : public ::testing::Test {
 protected:
  AnimationTimer() {
    // The start callback counts each start and records whether the wave passed in is the bell
    // sound, so a bell start can be told from any other.
    install_sound_output({[this](std::string_view wave) {
                            ++starts;
                            started_bell = wave == assets::bell_sound();
                          },
                          [this] { ++stops; }});
    hooks.redraw_lab = [this] { ++redraws; };
    hooks.raise_board = [this] { ++raises; };
  }
  // An empty output means no later sound call can reach lambdas that captured this fixture after
  // it is gone.
  ~AnimationTimer() override { install_sound_output({}); }

  void tick() { on_animation_timer(lab, analysis, instruments, timer, hooks); }

  // Returns the new component count, which the tests then use directly as the index of the
  // component just added.
  int add(const char* kind, int state, int aux_state = 0) {
    ComponentRecord c;
    c.kind = kind;
    c.state = state;
    c.aux_state = aux_state;
    lab.components.push_back(c);
    return lab.components.size();
  }

  CircuitDocument lab;
  AnalysisState analysis;
  InstrumentState instruments;
  AnimationTimerState timer;
  AnimationHooks hooks;
  int starts = 0, stops = 0, redraws = 0, raises = 0;
  bool started_bell = false;
};

TEST_F(AnimationTimer, FlasksWarmWhileHeatingAndRedrawEveryTick) {
  const int hot = add("电热烧瓶", 1);
  lab.components[hot].resistance = 5;
  lab.components[hot].current = 1;
  lab.components[hot].extra_value = 20;
  const int cold = add("电热烧瓶", 0);
  lab.components[cold].resistance = 5;
  lab.components[cold].current = 1;
  lab.components[cold].extra_value = 20;
  tick();
  // One tick adds resistance times current squared times 0.1, over 105: 5 x 1 x 1 x 0.1 / 105 is
  // about 0.0047619. The flask in state 0 gains nothing.
  EXPECT_DOUBLE_EQ(lab.components[hot].extra_value, 20 + 5 * 1 * 1 * 0.1 / 105);
  EXPECT_EQ(lab.components[cold].extra_value, 20);
  for (int i = 0; i < 9; ++i) tick();
  EXPECT_NEAR(lab.components[hot].extra_value - 20, 0.047619, 1e-6);  // about 0.048 degrees a second
  // Two flasks over ten ticks give ten redraws, so there is one redraw per tick, not one per
  // flask.
  EXPECT_EQ(redraws, 10);
  // No current: the temperature stands, but the flask still redraws.
  lab.components[hot].current = 0;
  const double t = lab.components[hot].extra_value;
  tick();
  EXPECT_EQ(lab.components[hot].extra_value, t);
  EXPECT_EQ(redraws, 11);
}

TEST_F(AnimationTimer, MotorsTurnOneFrameWhenTheirTicksAreCounted) {
  struct Case {
    const char* what;
    int state, direction, picture;
    int ticks;
    int picture_after;
    double counter_after;
    int redraws;
  };
  // State sets how many ticks make a frame (1, 3 or 6), and direction is the aux state, 1 forward
  // and 2 backward. Frames cycle through 16 to 19, so twelve fast steps from 17 come back to 17.
  const Case cases[] = {
      {"fast forward wraps 19 to 16", 1, 1, 19, 1, 16, 0, 1},
      {"fast backward wraps 16 to 19", 1, 2, 16, 1, 19, 0, 1},
      {"medium: a frame every third tick", 3, 1, 16, 2, 16, 2, 0},
      {"medium, third tick", 3, 1, 16, 3, 17, 0, 1},
      {"slow, six ticks backward", 6, 2, 18, 6, 17, 0, 1},
      {"twelve fast ticks go round three times", 1, 1, 17, 12, 17, 0, 12},
      {"no direction: the frame stays, still redrawn", 1, 0, 18, 1, 18, 0, 1},
      {"stopped: counter and frame untouched", 0, 1, 18, 5, 18, 0.5, 0},
      // A damaged frame comes back into the cycle.
      {"frame 99 forward", 1, 1, 99, 1, 16, 0, 1},
      {"frame 0 backward", 1, 2, 0, 1, 19, 0, 1},
  };
  for (const Case& k : cases) {
    lab.components.clear();
    redraws = 0;
    const int m = add("电动机", k.state, k.direction);
    lab.components[m].picture = k.picture;
    // The value field is the motor's tick counter. A stopped motor starts it at 0.5 to show that
    // the counter is left alone.
    lab.components[m].value = k.state == 0 ? 0.5 : 0;
    for (int i = 0; i < k.ticks; ++i) tick();
    EXPECT_EQ(lab.components[m].picture, k.picture_after) << k.what;
    EXPECT_EQ(lab.components[m].value, k.counter_after) << k.what;
    EXPECT_EQ(redraws, k.redraws) << k.what;
  }
}

TEST_F(AnimationTimer, OneBellSoundWhileAnyBellRings) {
  const int first = add("电铃", 1);
  const int second = add("电铃", 1);
  tick();
  tick();
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(started_bell);
  EXPECT_EQ(instruments.bell_sound_playing, 1);
  EXPECT_EQ(redraws, 0);  // a ringing bell looks the same
  // With one bell still ringing the sound goes on. Only when both are off does a tick stop it, and
  // it stops only once.
  lab.components[first].state = 0;
  tick();
  EXPECT_EQ(stops, 0);
  lab.components[second].state = 0;
  tick();
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(instruments.bell_sound_playing, 0);
  tick();
  EXPECT_EQ(stops, 1);
  // Clearing the lab silences a ringing bell; the next ring starts it again.
  lab.components[second].state = 1;
  tick();
  // An outside stop counts as the second stop and lets the next tick start the sound afresh, the
  // third start in all.
  stop_bell_sound(instruments);
  EXPECT_EQ(stops, 2);
  tick();
  EXPECT_EQ(starts, 3);
}

TEST_F(AnimationTimer, NothingMovesWhileAnAnalysisRuns) {
  const int flask = add("电热烧瓶", 1);
  lab.components[flask].resistance = 5;
  lab.components[flask].current = 1;
  const int motor = add("电动机", 1, 1);
  lab.components[motor].picture = 16;
  add("电铃", 1);
  analysis.analysis_running = 1;
  const CircuitDocument before = lab;
  tick();
  // The whole document is compared with its copy, so no counter or temperature may change while
  // the analysis flag is set.
  EXPECT_EQ(lab, before);
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(redraws, 0);
}

TEST_F(AnimationTimer, BoardIsRaisedOnTheSecondTickAndNothingElseHappensMeanwhile) {
  const int motor = add("电动机", 1, 1);
  lab.components[motor].picture = 16;
  // The first tick does nothing visible. The second raises the board and clears the request, and
  // only the third turns the motor from 16 to 17.
  timer.raise_board_pending = 1;
  tick();
  EXPECT_EQ(raises, 0);
  EXPECT_EQ(lab.components[motor].picture, 16);
  tick();
  EXPECT_EQ(raises, 1);
  EXPECT_EQ(timer.raise_board_pending, 0);
  EXPECT_EQ(lab.components[motor].picture, 16);
  tick();
  EXPECT_EQ(lab.components[motor].picture, 17);
  // The counter is never reset: a later request raises on its first tick.
  timer.raise_board_pending = 1;
  tick();
  EXPECT_EQ(raises, 2);
  EXPECT_EQ(timer.raise_board_ticks, 2);
}

}  // namespace
}  // namespace ohm
