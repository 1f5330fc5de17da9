// The analysis driver: the rest of the program reaches the circuit analysis
// only through it, and calls it after any change that may affect the circuit.
#pragma once
#include <functional>

#include "model/records.h"
#include "circuit/analysis_records.h"

namespace ohm {

// Every analysis ends by redrawing the lab, which composes the hint line
// from the analysis message and the readings. The lab view installs its
// redraw here; until then, and in tests, any callable will do.
using RedrawHook = std::function<void()>;
// Installs the hook and answers the one it replaces.
RedrawHook set_redraw_hook(RedrawHook hook);

// Brings the lab's whole DC state up to date: clears every computed field,
// builds the node lists, solves the source circuit and the probe measurement
// in as many passes as the diode, the lamp's heating and burnt lamps call
// for, then sets the states of lamps, bells, motors and flasks and every
// meter's reading, and ends with the redraw hook. May lift the multimeter's probes and remove
// their wires (the probes were set across the power source).
void analyse_circuit(CircuitDocument& lab, AnalysisState& state);

}  // namespace ohm
