// Potentials for the places that no solved circuit reaches (ideal
// voltmeters, the multimeter on a volt range, a diode that is off, parts
// that hang off a circuit), and the readings taken from them.
#pragma once
#include "model/records.h"
#include "circuit/analysis_records.h"

namespace ohm {

// potential_groups becomes solve_nodes with the two sides of every idle
// resistive element merged (one that carries no current has one potential
// at both ends). Each terminal lies in at most one group, as in solve_nodes.
void equipotential_groups(const List<AnalysisResultRecord>& analysis_results, const List<ComponentRecord>& components,
                          const NodeList& solve_nodes, NodeList& potential_groups);

constexpr int voltmeter_mode = 0;
constexpr int diode_mode = 1;

// Each group takes its potential from the earliest result holding one of
// its terminals; then the voltage is set across every ideal voltmeter, the multimeter on a
// volt range and the diode; where the two sides lie in the source and the
// probe circuit, a point where both circuits meet converts one to the
// other. With diode_mode 1 only the diode is taken and decided: the answer
// is 1 when it has just been switched on.
int voltmeters_and_diodes(const NodeList& potential_groups, List<ComponentRecord>& components,
                          const List<AnalysisResultRecord>& analysis_results, int mode);

}  // namespace ohm
