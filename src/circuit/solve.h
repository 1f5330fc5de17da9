// The source solve and the distribution of potentials and currents down to
// every element of a reduced load.
#pragma once
#include <string_view>

#include "model/records.h"
#include "circuit/analysis_records.h"
#include "circuit/resistance.h"

namespace ohm {

// Appends one result per plain element or half inside `name` (itself when
// it is not a group), given the potentials at the name's "∧" and "∨"
// terminals. Each leaf's current comes from its own potentials.
void distribute_to_members(const List<ComponentRecord>& components,
                           const List<PseudoComponentRecord>& pseudo_components, std::string_view name,
                           double potential_a, double potential_b, int circuit, List<AnalysisResultRecord>& results);
// The same, with the names' resistances from a resolver.
void distribute_to_members(const NameResolver& resolver, std::string_view name, double potential_a,
                           double potential_b, int circuit, List<AnalysisResultRecord>& results);

// Solves the circuit around "电源1" from the analysis's node list (which
// stays as it is), with the source's EMF and internal resistance from
// state.source_emf and state.source_resistance. Fills
// state.analysis_results afresh and writes state.analysis_message; raises
// state.source_shorted on a short. Outcomes: short, open loop, too complex
// (no result at all), or solved (the source's result, then every element of
// the loop).
void solve_source_circuit(const NodeList& nodes, const List<ComponentRecord>& components, AnalysisState& state);

}  // namespace ohm
