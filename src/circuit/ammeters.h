// Readings of the resistance-free meters (ideal ammeters and galvanometers,
// the multimeter set to a current range). The solve treats
// them as contacts; their currents come afterwards from Kirchhoff's current
// law at the nodes where they meet the resistive parts.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "model/records.h"
#include "circuit/analysis_records.h"

namespace ohm {

struct MeterCurrentRecord {
  std::string name;
  double current = 0;  // amperes, positive from "∧" to "∨"
  bool operator==(const MeterCurrentRecord&) const = default;
};

// 1 when the terminal or member belongs to a meter element of the ammeter
// reduction: an ideal galvanometer or ammeter, the multimeter while it is on
// a current range, or a group already made of them.
int is_meter_element(std::string_view label, int multimeter_on_current);

// Reduces the meters of ammeter_nodes among themselves (mode 3), finds the
// current that enters each remaining meter network from the results around
// it and hands it on to the member meters: series members each carry all
// of it, parallel members split it equally. Writes `current` and
// `in_circuit` of the meters that get a reading.
void ammeter_readings(const NodeList& ammeter_nodes, List<ComponentRecord>& components,
                      const List<AnalysisResultRecord>& analysis_results);
// The same, taking the meter networks of `last` when the circuit has kept
// its shape, and keeping this call's there.
void ammeter_readings(const NodeList& ammeter_nodes, List<ComponentRecord>& components,
                      const List<AnalysisResultRecord>& analysis_results, std::shared_ptr<AmmeterReduction>& last);

// The nodes around network N: every other network merges its two end
// nodes, like a short, and drops out.
void ammeter_network(std::string_view network, const List<std::string>& ammeter_networks,
                     const NodeList& meter_nodes, NodeList& network_nodes);

// The current of network N: at a node of the list that holds one of N's
// terminals and some result terminal, the sum of the results' currents
// leaving (at N's "∧") or entering (at N's "∨") through that node; of such
// nodes, the one whose currents have the smallest total magnitude (the
// least rounding; the first on a tie). 0 when no node qualifies. bound
// (optional) receives that total, which bounds the sum's rounding residue.
int network_current(std::string_view network, const NodeList& network_nodes,
                    const List<AnalysisResultRecord>& analysis_results, double& current, double* bound = nullptr);

// Appends the meters' currents inside X: X itself when it is no group of
// meter_pseudo_components, else its members', series members the whole
// current, parallel members equal shares (an infinite current undivided).
void split_ammeter_current(std::string_view name, double current,
                           const List<PseudoComponentRecord>& meter_pseudo_components,
                           List<MeterCurrentRecord>& meter_currents);

}  // namespace ohm
