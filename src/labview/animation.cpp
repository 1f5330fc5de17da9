/*
 * Runs one tick of the lab's animation over the shared CircuitDocument. A pending board raise
 * takes the whole tick. Otherwise one pass over the components heats flasks, notes whether any
 * bell rings and steps motors through turn_motor. The bell_sound_playing flag is then matched to
 * that pass, and one redraw is requested. stop_bell_sound clears the same flag, so the next tick
 * that finds a ringing bell starts the loop again.
 */
#include "labview/animation.h"

#include "assets/assets.h"
#include "base/number.h"
#include "platform/qt/sound.h"

namespace ohm {

namespace {

// Motor pictures 16 to 19 form the four-frame turning cycle.
constexpr int first_motor_frame = 16;
constexpr int last_motor_frame = 19;

// The counter reaches the ticks per frame, then the frame moves one step in
// the motor's direction, round the four frames.
bool turn_motor(ComponentRecord& motor) {
  // value counts ticks and state holds the ticks per frame: with state 3, the ticks counting 1 and
  // 2 return false, and the third resets the counter and moves the frame.
  motor.value = motor.value + 1;
  if (!(motor.value - motor.state >= -tolerance)) return false;
  motor.value = 0;
  if (motor.aux_state == 1) {
    // Forward past 19 wraps to 16; a picture outside the range also lands on 16.
    motor.picture = motor.picture >= last_motor_frame ? first_motor_frame : motor.picture + 1;
  } else if (motor.aux_state == 2) {
    motor.picture = motor.picture <= first_motor_frame ? last_motor_frame : motor.picture - 1;
  }
  // An aux_state other than 1 or 2 still reports a change, so the lab is redrawn even though the
  // frame stays put.
  return true;
}

}  // namespace

void stop_bell_sound(InstrumentState& instruments) {
  instruments.bell_sound_playing = 0;
  stop_sound();
}

void on_animation_timer(CircuitDocument& lab, const AnalysisState& analysis, InstrumentState& instruments,
                        AnimationTimerState& timer, const AnimationHooks& hooks) {
  if (timer.raise_board_pending == 1) {
    // The count stops at 2, so later ticks leave it at 2.
    if (timer.raise_board_ticks < 2) ++timer.raise_board_ticks;
    if (timer.raise_board_ticks == 2) {
      if (hooks.raise_board) hooks.raise_board();
      timer.raise_board_pending = 0;
    }
    return;
  }
  if (analysis.analysis_running == 1) return;

  bool bell = false;
  bool changed = false;
  for (ComponentRecord& c : lab.components) {
    if (c.kind == "电热烧瓶" && c.state == 1) {
      // extra_value carries the flask's temperature: with resistance 10 and current 2 it rises by
      // 10 * 4 * 0.1 / 105, about 0.038 degrees a tick.
      c.extra_value = c.resistance * c.current * c.current * 0.1 / 105 + c.extra_value;
      changed = true;
    } else if (c.kind == "电铃" && c.state == 1) {
      bell = true;
    } else if (c.kind == "电动机" && c.state > 0) {
      // turn_motor is called before the ||, so every motor counts its tick even after an earlier
      // component set changed.
      changed = turn_motor(c) || changed;
    }
  }

  // Acting only on a change of state means start_sound_loop runs once for each stretch of ringing,
  // not on every tick.
  if (!bell && instruments.bell_sound_playing == 1) {
    stop_bell_sound(instruments);
  } else if (bell && instruments.bell_sound_playing == 0) {
    instruments.bell_sound_playing = 1;
    start_sound_loop(assets::bell_sound());
  }
  if (changed && hooks.redraw_lab) hooks.redraw_lab();
}

}  // namespace ohm
