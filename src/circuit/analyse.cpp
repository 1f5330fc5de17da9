#include "circuit/analyse.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "base/number.h"
#include "base/text.h"
#include "circuit/ammeters.h"
#include "circuit/multimeter.h"
#include "circuit/nodes.h"
#include "circuit/readings.h"
#include "circuit/responses.h"
#include "circuit/solve.h"
#include "circuit/voltmeters.h"
#include "model/terminal_ids.h"

namespace ohm {

using namespace std::string_view_literals;

namespace {

RedrawHook& redraw_hook() {
  static RedrawHook hook;
  return hook;
}

void redraw_lab() {
  if (redraw_hook()) redraw_hook()();
}

// What the reset pass finds in the lab.
struct LabFlags {
  bool source_present = false;
  bool ammeter = false;
  bool voltmeter = false;
  bool ohm = false;
  bool flask = false;
  bool lamp = false;  // a lamp that can still burn
  int temp_lamp = 0;  // position of the temperature-dependent lamp
  double hot_slope = 0;
  int diode = 0;  // position of the diode
  // Every diode's position: a lab may hold more than one, and the node
  // lists must follow a change of any of them.
  std::vector<int> diodes;
};

LabFlags reset_components(CircuitDocument& lab, AnalysisState& state) {
  LabFlags f;
  for (int i = 1; i <= lab.components.size(); ++i) {
    ComponentRecord& c = lab.components[i];
    c.in_circuit = 0;
    c.current = 0.0;
    c.voltage = 0.0;
    c.measured_resistance = no_reading;
    if (c.name == "电源1"sv) {
      f.source_present = true;
      state.source_emf = c.value;
      state.source_resistance = c.resistance;
    }
    if (lab.temp_lamp_present == 1 && c.kind == "温变电灯"sv) {
      f.temp_lamp = i;
      f.hot_slope = 8 * c.extra_value;
    }
    if (c.kind == "电铃"sv || c.kind == "电动机"sv) c.state = 0;
    const bool multimeter = c.kind == "多用表"sv;
    if (starts_with_bytes(c.name, "理想电流表") || starts_with_bytes(c.name, "理想电流计") ||
        (multimeter && c.state >= 17 && c.state <= 20))
      f.ammeter = true;
    if (starts_with_bytes(c.name, "理想电压表") || (multimeter && c.state >= 12 && c.state <= 16))
      f.voltmeter = true;
    if (multimeter && c.state >= 2 && c.state <= 6) f.ohm = true;
    if (c.kind == "二极管"sv) {
      f.diode = i;
      f.diodes.push_back(i);
      c.state = 0;
    }
    if (c.kind == "电热烧瓶"sv) f.flask = true;
    if ((c.kind == "电灯"sv || c.kind == "温变电灯"sv) && c.state != 7) f.lamp = true;
  }
  return f;
}

void cool_all_flasks(List<ComponentRecord>& components) {
  for (auto& c : components)
    if (c.kind == "电热烧瓶"sv) {
      c.state = 0;
      c.voltage_rating = 0.0;
      c.extra_value = 20.0;
    }
}

// Marks every lamp burnt that some result puts above 1.2 times its rating;
// true when one burnt.
bool burn_lamps(const List<AnalysisResultRecord>& results, List<ComponentRecord>& components,
                const ComponentsByName& by_name) {
  bool burnt = false;
  for (const auto& r : results)
    by_name.each(r.name, [&](int i) {
      ComponentRecord& c = components[i];
      if ((c.kind != "电灯"sv && c.kind != "温变电灯"sv) || c.state == 7) return;
      if (exceeds(std::fabs(r.potential_a - r.potential_b), 1.2 * c.voltage_rating)) {
        c.state = 7;
        burnt = true;
      }
    });
  return burnt;
}

// Finite values can still overflow in the solve (a huge EMF across a tiny
// resistance) and then turn into NaN further on.
bool outputs_finite(const List<ComponentRecord>& components, const List<AnalysisResultRecord>& results) {
  for (const auto& r : results)
    if (!std::isfinite(r.potential_a) || !std::isfinite(r.potential_b) || !std::isfinite(r.current)) return false;
  for (const auto& c : components)
    for (double v : {c.current, c.voltage, c.measured_resistance, c.resistance, c.voltage_rating, c.extra_value})
      if (!std::isfinite(v)) return false;
  return true;
}

// A circuit whose numbers ran out of range is one the program cannot solve:
// it says so and shows no reading rather than an infinite or meaningless one.
void withdraw_readings(List<ComponentRecord>& components, AnalysisState& state) {
  state.analysis_results.clear();
  state.analysis_message = message_too_complex;
  state.source_shorted = 0;
  for (auto& c : components) {
    c.in_circuit = 0;
    c.current = 0.0;
    c.voltage = 0.0;
    c.measured_resistance = no_reading;
    // The hot lamp's resistance came out of the solve.
    if (c.kind == "温变电灯"sv && std::isfinite(c.extra_value)) c.resistance = c.extra_value;
  }
  // So did the flasks' heat.
  cool_all_flasks(components);
}


}  // namespace

RedrawHook set_redraw_hook(RedrawHook hook) { return std::exchange(redraw_hook(), std::move(hook)); }

void analyse_circuit(CircuitDocument& lab, AnalysisState& state) {
  state.analysis_running = 1;
  state.source_shorted = 0;
  // The hint line itself is composed again by the redraw that ends every
  // analysis.
  state.analysis_message.clear();
  state.analysis_results.clear();

  List<ComponentRecord>& components = lab.components;
  const LabFlags flags = reset_components(lab, state);
  const ComponentsByName by_name(components);
  // Names it cannot tell apart put the lab beyond the analysis, as a circuit
  // it cannot reduce is: no readings, and lamps and flasks left as they were.
  auto beyond = [&] {
    for (auto& c : components) c.in_circuit = 0;
    state.analysis_message = message_too_complex;
    redraw_lab();
    state.analysis_running = 0;
  };
  // The wires' ends are judged where the node lists are built (NodeBuild).
  if (!names_sound(components, by_name)) return beyond();

  // A pole counts as looped when a wire joins it to another terminal,
  // whatever lies between; a probe needs only a wire, whatever its far end.
  const bool looped = flags.source_present && pole_wired(lab.wires, "电源1∧") && pole_wired(lab.wires, "电源1∨");
  bool probes_wired = flags.ohm && is_terminal_wired(lab.wires, "多用表1∧") && is_terminal_wired(lab.wires, "多用表1∨");
  if (probes_wired && components.valid(lab.multimeter_index)) components[lab.multimeter_index].in_circuit = 1;
  if (flags.source_present && !looped) state.analysis_message = message_open_loop;

  if (lab.wires.empty() || components.empty() || (!looped && !probes_wired)) {
    if (flags.flask) cool_all_flasks(components);
    redraw_lab();
    state.analysis_running = 0;
    return;
  }

  const int ammeter_flag = flags.ammeter ? 1 : 0;
  NodeList potential_groups;
  if (!state.node_build) state.node_build = std::make_shared<NodeBuild>();
  NodeBuild& built = *state.node_build;
  build_nodes_reusing(components, lab.wires, ammeter_flag, built);
  if (!built.ends_sound) return beyond();
  const NodeList& ammeter_nodes = built.ammeter_nodes;
  const NodeList& solve_nodes = built.solve_nodes;
  // The diodes' states that the node lists were built with: a conducting
  // diode is a contact there, so they must follow every change of any of
  // them, or a diode would end conducting in a circuit solved with it off.
  auto diode_states = [&]() {
    std::vector<int> states;
    states.reserve(flags.diodes.size());
    for (int i : flags.diodes) states.push_back(components[i].state);
    return states;
  };
  std::vector<int> nodes_diode_states = diode_states();
  List<AnalysisResultRecord> probe_results;
  List<AnalysisResultRecord>& results = state.analysis_results;

  // One solve: the source circuit, then the probe circuit. The probes'
  // message comes after the source's, so it stands over it.
  auto solve_pass = [&]() {
    results.clear();
    probe_results.clear();
    if (looped) solve_source_circuit(solve_nodes, components, state);
    if (probes_wired) {
      // Lifted probes have left the circuit: later passes of this analysis
      // measure nothing (and lift nothing) again.
      if (measure_between_probes(solve_nodes, lab, probe_results, state.analysis_message) == ProbeOutcome::lifted)
        probes_wired = false;
      for (const auto& r : probe_results) results.push_back(r);
    }
  };

  bool burnt = true;
  while (burnt) {
    bool hot_done = false;
    if (flags.temp_lamp) components[flags.temp_lamp].resistance = components[flags.temp_lamp].extra_value;
    while (true) {  // the temperature-dependent lamp: cold, then once hot
      int turned_on = 0;
      for (int i : flags.diodes) components[i].state = 0;
      while (true) {  // the diode: off, then on when it finds a forward voltage
        if (flags.diode && diode_states() != nodes_diode_states) {
          build_nodes_reusing(components, lab.wires, ammeter_flag, built);
          nodes_diode_states = diode_states();
        }
        solve_pass();
        if (flags.diode && !turned_on) {
          equipotential_groups(results, components, solve_nodes, potential_groups);
          turned_on = voltmeters_and_diodes(potential_groups, components, results, diode_mode);
          if (turned_on) continue;
        }
        break;
      }
      if (!flags.temp_lamp || hot_done) break;
      const std::string& lamp_name = components[flags.temp_lamp].name;
      const AnalysisResultRecord* lamp = nullptr;
      for (const auto& r : results)
        if (r.name == lamp_name) {
          lamp = &r;
          break;
        }
      if (!lamp) break;
      ComponentRecord& hot = components[flags.temp_lamp];
      hot.resistance = std::fabs(lamp->current) * flags.hot_slope + hot.extra_value;
      hot_done = true;
    }
    burnt = flags.lamp && burn_lamps(results, components, by_name);
  }

  apply_results(results, components, by_name);
  if (flags.ammeter) ammeter_readings(ammeter_nodes, components, results, state.ammeter_reduction);
  if (flags.voltmeter) {
    equipotential_groups(results, components, solve_nodes, potential_groups);
    voltmeters_and_diodes(potential_groups, components, results, voltmeter_mode);
  }
  if (!outputs_finite(components, results)) withdraw_readings(components, state);
  redraw_lab();
  state.analysis_running = 0;
}

}  // namespace ohm
