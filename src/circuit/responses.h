// What the lab shows of a solved circuit: lamp brightness, bell, motor,
// heating flask, the readings of meters with an internal resistance and the
// in-circuit mark.
#pragma once
#include "model/records.h"
#include "circuit/analysis_records.h"
#include "circuit/readings.h"

namespace ohm {

// The brightness level 0..6 of a lamp rated r volts with the given terminal
// potentials; 7 above 1.2 r (burnt). A lamp that is burnt (7) or shorted
// (-1) keeps its state.
int lamp_level(double rated_voltage, double potential_a, double potential_b, int state);

// The bell at `position` rings from two thirds of its rated voltage on.
void bell_state(int position, List<ComponentRecord>& components, double potential_a, double potential_b);

// The motor at `position`: ticks per picture frame (6 slow, 3, 1 fast, 0
// stopped) by thirds of its rated voltage, and its direction (1 forward when
// the current enters at "∧", 2 backward, 0 stopped).
void motor_state(int position, List<ComponentRecord>& components, double potential_a, double potential_b);

// Gives the last pass's results to the components they name (with several
// results for one component, the last applied wins),
// then sets every part without a result back to rest. An empty result list
// (a circuit too complex to solve) changes nothing at all.
void apply_results(const List<AnalysisResultRecord>& results, List<ComponentRecord>& components);
// The same with the components' name index at hand.
void apply_results(const List<AnalysisResultRecord>& results, List<ComponentRecord>& components,
                   const ComponentsByName& by_name);

}  // namespace ohm
