/*
 * Turns a solved circuit's potentials and currents into what each component shows. apply_results
 * marks each component a result names as in the circuit and dispatches on its kind to lamp_level,
 * bell_state, motor_state or the flask and meter updates. A second pass then resets every unmarked
 * component as if both its terminals were at potential 0. The two-argument form builds the name
 * index that the three-argument form uses.
 */
#include "circuit/responses.h"

#include <cmath>

#include "base/number.h"
#include "base/text.h"
#include "circuit/readings.h"

namespace ohm {

using namespace std::string_view_literals;

int lamp_level(double rated_voltage, double potential_a, double potential_b, int state) {
  if (state == 7 || state == -1) return state;
  const double r = rated_voltage;
  // Each threshold exceeded raises the level by one. Rated 8 V with 4.5 V across exceeds 2, 3 and
  // 4 V, giving level 3; beyond 9.6 V all seven are exceeded, giving 7.
  const double thresholds[] = {r / 4, 3 * r / 8, r / 2, 5 * r / 8, 3 * r / 4, 1.1 * r, 1.2 * r};
  const double v = std::fabs(potential_a - potential_b);
  int level = 0;
  for (double t : thresholds)
    if (exceeds(v, t)) ++level;
  return level;
}

void bell_state(int position, List<ComponentRecord>& components, double potential_a, double potential_b) {
  ComponentRecord& bell = components[position];
  // The tolerance counts in the bell's favour: two thirds of the rating,
  // reached within 1e-7, rings it.
  bell.state = std::fabs(potential_a - potential_b) - 2 * bell.voltage_rating / 3 >= -tolerance ? 1 : 0;
}

void motor_state(int position, List<ComponentRecord>& components, double potential_a, double potential_b) {
  ComponentRecord& motor = components[position];
  const double d = potential_a - potential_b;
  const double r = motor.voltage_rating;
  if (near_zero(d)) {
    motor.state = 0;
    motor.aux_state = 0;
    return;
  }
  const double v = std::fabs(d);
  // Rated 6 V: 1.5 V across gives 6, 3 V gives 3 and 5 V gives 1.
  motor.state = !exceeds(v, r / 3) ? 6 : !exceeds(v, 2 * r / 3) ? 3 : 1;
  motor.aux_state = d > tolerance ? 1 : 2;
}

namespace {

bool is_lamp(const ComponentRecord& c) { return c.kind == "电灯"sv || c.kind == "温变电灯"sv; }

bool is_resistive_ammeter(const ComponentRecord& c) {
  return (c.kind == "流计单"sv || c.kind == "流表单"sv || c.kind == "流表双"sv) && !gbk_contains(c.name, "理想");
}

bool is_resistive_voltmeter(const ComponentRecord& c) {
  return (c.kind == "压表单"sv || c.kind == "压表双"sv) && !gbk_contains(c.name, "理想");
}

// A flask that does not heat is at room temperature at once.
void cool_flask(ComponentRecord& flask) {
  flask.state = 0;
  flask.voltage_rating = 0.0;
  flask.extra_value = 20.0;
}

}  // namespace

void apply_results(const List<AnalysisResultRecord>& results, List<ComponentRecord>& components) {
  if (results.empty()) return;
  // The name index is built only when there are results to apply.
  apply_results(results, components, ComponentsByName(components));
}

void apply_results(const List<AnalysisResultRecord>& results, List<ComponentRecord>& components,
                   const ComponentsByName& by_name) {
  if (results.empty()) return;
  for (const auto& r : results) {
    by_name.each(r.name, [&](int i) {
      ComponentRecord& c = components[i];
      // The reset pass below checks this mark and leaves marked components alone.
      c.in_circuit = 1;
      if (is_lamp(c)) {
        c.state = lamp_level(c.voltage_rating, r.potential_a, r.potential_b, c.state);
        // A temperature-dependent lamp that is burnt, or has no voltage across it, takes
        // extra_value back as its resistance.
        if (c.kind == "温变电灯"sv && (c.state == 7 || near_zero(std::fabs(r.potential_a - r.potential_b))))
          c.resistance = c.extra_value;
      } else if (c.kind == "电铃"sv) {
        bell_state(i, components, r.potential_a, r.potential_b);
      } else if (c.kind == "电动机"sv) {
        motor_state(i, components, r.potential_a, r.potential_b);
      } else if (c.kind == "电热烧瓶"sv) {
        c.current = r.current;
        // Any current keeps the flask heating; with none it cools at once.
        if (exceeds(std::fabs(r.current), 0))
          c.state = 1;
        else
          cool_flask(c);
      } else if (is_resistive_ammeter(c)) {
        // Its current is its potential difference over its resistance: residue
        // exactly when that difference is.
        c.current = potential_difference(r.potential_a, r.potential_b) == 0 ? 0.0 : r.current;
      } else if (is_resistive_voltmeter(c)) {
        c.voltage = potential_difference(r.potential_a, r.potential_b);
      }
    });
  }
  // Components without a result are set back as if unpowered; lamps that are burnt or shorted keep
  // that state through lamp_level.
  for (int i = 1; i <= components.size(); ++i) {
    ComponentRecord& c = components[i];
    if (c.in_circuit == 1) continue;
    if (is_lamp(c)) {
      c.state = lamp_level(c.voltage_rating, 0, 0, c.state);
      if (c.kind == "温变电灯"sv) c.resistance = c.extra_value;
    } else if (c.kind == "电铃"sv) {
      bell_state(i, components, 0, 0);
    } else if (c.kind == "电动机"sv) {
      motor_state(i, components, 0, 0);
    } else if (c.kind == "电热烧瓶"sv) {
      c.current = 0.0;
      cool_flask(c);
    } else if (is_resistive_ammeter(c)) {
      c.current = 0.0;
    } else if (is_resistive_voltmeter(c)) {
      c.voltage = 0.0;
    }
  }
}

}  // namespace ohm
