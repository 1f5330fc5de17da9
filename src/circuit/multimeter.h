// The multimeter on its ohm ranges: its own battery and range resistor drive
// whatever the probe tips touch, and it solves that
// probe circuit (circuit 1) beside the source's.
#pragma once
#include <string>
#include <string_view>

#include "model/records.h"
#include "circuit/analysis_records.h"

namespace ohm {

inline constexpr const char* message_probes_too_complex =
    "提示：多用表两表笔间电路超出程序目前的运算能力，计划以后升级支持更多的电路运算。";

// The internal source of an ohm range (selector 2 to 6); each internal
// resistance is the mid-scale resistance of that range's dial. The source's
// positive pole is at the probe "多用表1∨".
struct OhmRange {
  double emf = 0;
  double resistance = 0;
};
// false for a selector position that is no ohm range.
bool ohm_range(int selector, OhmRange& range);

// The probe tips move this far up when they are lifted off a circuit that
// holds the power source.
constexpr int probe_lift_pixels = 25;

enum class ProbeOutcome {
  not_touching,  // a probe is in no node of the probe circuit: no reading
  shorted,       // the probes meet: 0 Ω
  open,          // a probe reaches nothing that closes a circuit: infinite
  too_complex,   // the message, no reading
  lifted,        // the power source lies between the probes
  measured,
};

// Measures the resistance between the probes of the multimeter at
// lab.multimeter_index (on an ohm range, both probes wired): writes its
// measured_resistance and in_circuit, fills probe_results afresh with the
// probe circuit's results, and writes the probes' message when the circuit
// between them is beyond the reductions. When the source lies between the
// probes, both tips are lifted and every wire ending at them is removed.
ProbeOutcome measure_between_probes(const NodeList& solve_nodes, CircuitDocument& lab,
                                    List<AnalysisResultRecord>& probe_results, std::string& analysis_message);

// Raises found to 1 when "电源1" is the element or a member, at any depth, of
// the group of that name; never lowers it. A rheostat or double-throw half
// counts as a real element under its name plus "左" or "右".
void network_contains_source(std::string_view name, const List<ComponentRecord>& components,
                             const List<PseudoComponentRecord>& probe_pseudo_components, int& found);

}  // namespace ohm
