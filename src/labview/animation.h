// The lab's only periodic work, ticked every 100 ms by the main window's
// timer "电机时钟": heating flasks warm up, running motors turn their frames,
// and the bell's sound loops while any bell rings. The timer only animates
// what the last analysis decided; it never analyses.
#pragma once
#include <functional>

#include "model/lab_state.h"
#include "model/records.h"
#include "circuit/analysis_records.h"

namespace ohm {

// Bringing the schematic board to the front once, when start-up has opened a
// drawing given as an argument: the timer raises it on its second tick.
struct AnimationTimerState {
  int raise_board_pending = 0;
  int raise_board_ticks = 0;  // never reset: the raise happens once per run
};

struct AnimationHooks {
  std::function<void()> redraw_lab;   // redraw_lab(0, 0)
  std::function<void()> raise_board;  // brings "电路图手绘板" to the foreground
};

// One tick. While the board's raise is pending the tick does only that;
// while an analysis runs it does nothing. Otherwise every flask with state 1
// warms by resistance * current^2 * 0.1 / 105 degrees, every motor with
// state > 0 counts its ticks and moves one frame (16..19, forward for
// aux_state 1, backward for 2) when they reach its state, the bell sound is
// started when a bell rings and none plays, stopped when none rings and it
// plays; and the lab is redrawn once when a flask or a frame changed.
// The sound is created when a bell first rings, not before.
void on_animation_timer(CircuitDocument& lab, const AnalysisState& analysis, InstrumentState& instruments,
                        AnimationTimerState& timer, const AnimationHooks& hooks);

// Clearing the lab silences the bell at once.
void stop_bell_sound(InstrumentState& instruments);

}  // namespace ohm
