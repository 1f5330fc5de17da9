// Resistances of elements, halves and groups, and the closed-form bridge.
#pragma once
#include <string_view>

#include "app/records.h"
#include "circuit/analysis_records.h"

namespace ohm {

// The resistance R of a name: a pseudo-component (answer: its position), a
// half of a rheostat or double-throw switch, "左" from the coil end to the
// slider (R × slider / 100) or "右" (R × (1 − slider / 100)), or a component
// (answer: minus its position). 0 with R = 0 for anything else.
int resistance_of(const List<ComponentRecord>& components, const List<PseudoComponentRecord>& pseudo_components,
                  std::string_view name, double& resistance);

// The resistance of a new group from its members by topology "-", "|" or
// "#"; −1 for any other topology. Members without resistance take no part
// in a series or parallel sum; a parallel group none of whose members has
// resistance counts as 0 Ω.
double equivalent_resistance(const List<ComponentRecord>& components,
                             const List<PseudoComponentRecord>& pseudo_components, const List<std::string>& members,
                             std::string_view topology);

// The bridge of five resistances placed A′–C′, C′–B′, C′–D′, A′–D′, D′–B′:
// its resistance between A′ and B′, and with U across it the voltage across
// each element in its reference direction. A bridge that a path without
// resistance shorts (only members without resistance can make one) counts
// as 0 Ω with every voltage 0.
double solve_bridge(double r1, double r2, double r3, double r4, double r5, double u = 0, double* v1 = nullptr,
                    double* v2 = nullptr, double* v3 = nullptr, double* v4 = nullptr, double* v5 = nullptr);

}  // namespace ohm
