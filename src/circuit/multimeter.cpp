/*
 * Measures what lies between the multimeter's probes on an ohm range, treating the meter as its
 * range's battery and resistor in series with that network. measure_between_probes builds a
 * probe-mode network from the solve nodes and lets reduce_around_fixed collapse it. It then reads
 * a short, an open circuit, or a single reduced element between the two probe nodes. Before giving
 * a reading it asks network_contains_source whether that element, through any nesting of groups,
 * holds the power source; if so it lifts the probes and removes their wires instead. A real
 * reading is written to the meter's record and to the probe circuit's results, which distribute
 * spreads over the network.
 */
#include "circuit/multimeter.h"

#include "base/number.h"
#include "base/text.h"
#include "circuit/analysis_network.h"
#include "circuit/nodes.h"
#include "circuit/readings.h"
#include "circuit/resistance.h"
#include "circuit/solve.h"
#include "model/terminal_ids.h"

namespace ohm {

using namespace std::string_view_literals;

// Selector positions 2 to 6 index the table from its first entry; selector 3, for example, gives
// emf 1.5 and internal resistance 20000.
bool ohm_range(int selector, OhmRange& range) {
  static constexpr OhmRange ranges[] = {{9.0, 200000}, {1.5, 20000}, {1.5, 2000}, {1.5, 200}, {1.5, 20}};
  if (selector < 2 || selector > 6) return false;
  range = ranges[selector - 2];
  return true;
}

namespace {

// The meter's name and its two probe terminals, spelled as they appear in wire ends and node
// terminals.
const std::string meter_name = "多用表1";
const std::string probe_up = "多用表1∧";
const std::string probe_down = "多用表1∨";

bool is_probe(const std::string& t) { return t == probe_up || t == probe_down; }

// Takes the meter out of the probe circuit: it clears the reading, raises both tips and removes
// every wire with a probe at either end, so no later node build reaches the probes.
void lift_probes(CircuitDocument& lab, ComponentRecord& meter) {
  meter.in_circuit = 0;
  meter.measured_resistance = no_reading;
  meter.probe1_y -= probe_lift_pixels;
  meter.probe2_y -= probe_lift_pixels;
  std::erase_if(lab.wires.items,
                [](const WireRecord& w) { return is_probe(w.end_a) || is_probe(w.end_b); });
}

// Walks the name down through groups depth first; found is shared by the whole recursion, so the
// first hit stops every remaining branch.
void network_contains_source_in(std::string_view name, const List<ComponentRecord>& components,
                                const ComponentsByName& by_name, const List<PseudoComponentRecord>& groups,
                                int& found) {
  if (found == 1) return;
  // The first component that the name is, or is a half of.
  int matched = by_name.first(name);
  // A name ending in 左 or 右 may be a half; of the whole's index and the name's own, the lower
  // wins, and 0 means no component.
  if (name.size() > 2 && (name.ends_with("左") || name.ends_with("右"))) {
    const int half_of = by_name.first(name.substr(0, name.size() - 2));
    if (half_of != 0 && (matched == 0 || half_of < matched)) matched = half_of;
  }
  // A real element ends this branch: only 电源1 counts, and a group of the same name is not opened.
  if (matched != 0) {
    if (name == "电源1"sv) found = 1;
    return;
  }
  for (const auto& g : groups) {
    // Only groups with one of the three topology marks are opened; each member loses its terminal
    // mark before the recursive look-up.
    if (g.name != name || (g.topology != "|" && g.topology != "-" && g.topology != "#")) continue;
    for (const auto& m : g.members)
      network_contains_source_in(strip_terminal_suffix(m), components, by_name, groups, found);
  }
}

}  // namespace

void network_contains_source(std::string_view name, const List<ComponentRecord>& components,
                             const List<PseudoComponentRecord>& probe_pseudo_components, int& found) {
  // The name index is built once here so that every level of the recursion shares it.
  const ComponentsByName by_name(components);
  network_contains_source_in(name, components, by_name, probe_pseudo_components, found);
}

ProbeOutcome measure_between_probes(const NodeList& solve_nodes, CircuitDocument& lab,
                                    List<AnalysisResultRecord>& probe_results, std::string& analysis_message) {
  probe_results.clear();
  // An invalid index returns with probe_results empty and the meter's record untouched.
  if (!lab.components.valid(lab.multimeter_index)) return ProbeOutcome::not_touching;
  ComponentRecord& meter = lab.components[lab.multimeter_index];
  meter.measured_resistance = no_reading;
  meter.in_circuit = 1;
  OhmRange range;
  if (!ohm_range(meter.state, range)) return ProbeOutcome::not_touching;
  const double e = range.emf, r_internal = range.resistance;

  AnalysisNetwork net(solve_nodes, probe_mode, 0, lab.components);
  // A probe wire whose far end is free leaves its probe in no node; there is
  // nothing between the probes to measure then.
  if (!net.contains(probe_up) || !net.contains(probe_down)) return ProbeOutcome::not_touching;

  // On selector 2 a short draws 9.0 / 200000 = 0.000045 A at zero terminal voltage, while an open
  // circuit shows the full 9.0 V and no current.
  switch (reduce_around_fixed(net)) {
    case CycleEnd::fixed_shorted:
      meter.measured_resistance = 0;
      probe_results.push_back(AnalysisResultRecord{meter_name, 0.0, 0.0, e / r_internal, probe_circuit});
      return ProbeOutcome::shorted;
    case CycleEnd::fixed_alone:
      probe_results.push_back(AnalysisResultRecord{meter_name, 0.0, e, 0.0, probe_circuit});
      return ProbeOutcome::open;
    case CycleEnd::reduced:
      break;
  }
  // More than two nodes means the network between the probes did not reduce to one element.
  if (net.node_count() > 2) {
    analysis_message = message_probes_too_complex;
    return ProbeOutcome::too_complex;
  }
  const NodeList nodes = net.nodes();
  // Both probes are still in the nodes and not together, so two nodes of two
  // terminals remain, a probe and an end of the network in each.
  if (nodes.size() < 2 || nodes[1].terminals.size() < 2 || nodes[2].terminals.size() < 2) {
    probe_results.push_back(AnalysisResultRecord{meter_name, 0.0, e, 0.0, probe_circuit});
    return ProbeOutcome::open;
  }
  const NodeRecord& first = nodes[1];
  const NodeRecord& second = nodes[2];
  // The network's name comes from whichever of the first node's two terminals is not a probe.
  const std::string network = strip_terminal_suffix(is_probe(first.terminals[1]) ? first.terminals[2]
                                                                                   : first.terminals[1]);
  int found = 0;
  network_contains_source(network, lab.components, net.pseudo_components(), found);
  if (found == 1) {
    // Across the source there is no reading; the probes come off instead.
    lift_probes(lab, meter);
    return ProbeOutcome::lifted;
  }

  const NameResolver& resolver = net.resolver();
  double resistance = 0;
  resolver.resistance_of(network, resistance);
  meter.in_circuit = 1;
  meter.measured_resistance = resistance;
  // Battery, range resistor and network in series: with emf 1.5, internal 20000 and a network of
  // 20000, the current is 0.0000375 A and the terminal voltage 1.5 − 0.75 = 0.75 V.
  const double current = e / (r_internal + resistance);
  const double voltage = e - r_internal * current;
  probe_results.push_back(AnalysisResultRecord{meter_name, 0.0, voltage, current, probe_circuit});

  // The network's side at the "∨" probe lies at the meter's terminal voltage.
  const std::string* at_positive = nullptr;
  // Looks through both probe nodes for the network terminal that shares a node with the ∨ probe.
  for (const NodeRecord* node : {&first, &second}) {
    if (node->terminals[1] == probe_down) at_positive = &node->terminals[2];
    else if (node->terminals[2] == probe_down) at_positive = &node->terminals[1];
    if (at_positive) break;
  }
  if (!at_positive) return ProbeOutcome::measured;
  const std::string suffix = terminal_suffix(*at_positive);
  // The end touching the ∨ probe gets the terminal voltage and the other end 0; a terminal with
  // neither mark is left without distribution.
  if (suffix == "∧")
    net.distribute(network, voltage, 0.0, probe_circuit, probe_results);
  else if (suffix == "∨")
    net.distribute(network, 0.0, voltage, probe_circuit, probe_results);
  return ProbeOutcome::measured;
}

}  // namespace ohm
