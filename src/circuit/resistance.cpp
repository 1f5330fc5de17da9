/*
 * Resolves names to resistances and combines them into group resistances. resistance_of tries
 * pseudo_position first, then scans the components for a whole name or a name plus "左" or "右". It
 * answers a positive position for a pseudo-component, a negative one for a component and 0 for
 * neither. equivalent_resistance feeds member values to combine_resistances, whose "#" case calls
 * solve_bridge. ComponentResistances answers the component part of the same lookup from an index
 * of each name's first position.
 */
#include "circuit/resistance.h"

#include <cmath>
#include <vector>

#include "base/number.h"
#include "base/text.h"
#include "model/terminal_ids.h"

namespace ohm {

int pseudo_position(std::string_view name, const List<PseudoComponentRecord>& pseudo_components) {
  if (pseudo_components.empty()) return 0;
  if (starts_with_bytes(name, "拟组件") || starts_with_bytes(name, "拟电源")) {
    // The number after the first six bytes is read saturating, so an oversized suffix cannot
    // overflow int and valid(n) rejects it instead.
    const int n = to_int_saturating(text_to_number(name.substr(6)));
    // Names are unique in a list that keeps the rule, so record n is the
    // first with its name.
    if (pseudo_components.valid(n) && pseudo_components[n].name == name) return n;
  }
  // Fallback when the number points elsewhere: a linear scan of the 1-based list, where the first
  // match wins.
  for (int i = 1; i <= pseudo_components.size(); ++i)
    if (pseudo_components[i].name == name) return i;
  return 0;
}

int resistance_of(const List<ComponentRecord>& components, const List<PseudoComponentRecord>& pseudo_components,
                  std::string_view name, double& resistance) {
  if (const int i = pseudo_position(name, pseudo_components); i != 0) {
    resistance = pseudo_components[i].resistance;
    return i;
  }
  for (int i = 1; i <= components.size(); ++i) {
    const auto& c = components[i];
    // Only a half's name is longer than the component's by its "左"/"右".
    if (name.size() == c.name.size() + 2 && name.substr(0, c.name.size()) == c.name) {
      const std::string_view side = name.substr(c.name.size());
      if (side == "右" || side == "左") {
        resistance = part_resistance(c, side == "右" ? ComponentPart::right : ComponentPart::left);
        return -i;
      }
    }
    if (name == c.name) {
      resistance = part_resistance(c, ComponentPart::whole);
      return -i;
    }
  }
  // Unknown names answer 0 with zero resistance, which combine_resistances then leaves out of
  // series and parallel sums.
  resistance = 0;
  return 0;
}

double combine_resistances(const double* r, int count, std::string_view topology) {
  if (topology == "-") {
    double sum = 0;
    // Members that do not exceed zero add nothing, so {10, 0, 20} gives 30.
    for (int k = 0; k < count; ++k)
      if (exceeds(r[k], 0)) sum += r[k];
    return sum;
  }
  if (topology == "|") {
    double conductance = 0;
    for (int k = 0; k < count; ++k)
      if (exceeds(r[k], 0)) conductance += 1.0 / r[k];
    // Conductances add: {10, 10} gives 0.2 S and so 5 Ω. With no positive member the sum stays 0
    // and the group counts as 0 Ω rather than infinity.
    return conductance > 0 ? 1.0 / conductance : 0.0;
  }
  if (topology == "#") {
    double five[5] = {0, 0, 0, 0, 0};
    // A bridge takes its first five members in order; missing ones stay 0 and extra ones are
    // ignored.
    for (int k = 0; k < 5 && k < count; ++k) five[k] = r[k];
    return solve_bridge(five[0], five[1], five[2], five[3], five[4]);
  }
  return -1.0;
}

double equivalent_resistance(const List<ComponentRecord>& components,
                             const List<PseudoComponentRecord>& pseudo_components, const List<std::string>& members,
                             std::string_view topology) {
  std::vector<double> r;
  r.reserve(members.items.size());
  for (const auto& m : members) {
    double member = 0;
    // Members may carry a terminal suffix, which is stripped before lookup; an unresolved member
    // contributes 0.
    resistance_of(components, pseudo_components, strip_terminal_suffix(m), member);
    r.push_back(member);
  }
  return combine_resistances(r.data(), static_cast<int>(r.size()), topology);
}

ComponentResistances::ComponentResistances(const List<ComponentRecord>& components)
    : components_(components), first_(components.size()) {
  for (int i = 1; i <= components.size(); ++i) first_.try_emplace(components[i].name, i);
}

int ComponentResistances::locate(std::string_view name, ComponentPart& part) const {
  auto first = [&](std::string_view n) { return first_.find(n, 0); };
  const int whole = first(name);
  int half = 0;
  // A name ending in "左" or "右" may also be a half of the component named by all but its last two
  // bytes. Whichever of the two matches comes first in the list wins, as in resistance_of's scan,
  // and find answers 0 when absent because positions start at 1.
  if (name.size() > 2 && (name.ends_with("左") || name.ends_with("右"))) half = first(name.substr(0, name.size() - 2));
  if (half != 0 && (whole == 0 || half < whole)) {
    part = name.ends_with("右") ? ComponentPart::right : ComponentPart::left;
    return half;
  }
  part = ComponentPart::whole;
  return whole;
}

double part_resistance(const ComponentRecord& c, ComponentPart part) {
  switch (part) {
    case ComponentPart::right:
      // With resistance 100 and slider state 30, left gives 30 and right 70; the halves sum to the
      // whole.
      return c.resistance * (1.0 - c.state / 100.0);
    case ComponentPart::left:
      return c.resistance * c.state / 100.0;
    case ComponentPart::whole:
      break;
  }
  return c.resistance;
}

int ComponentResistances::lookup(std::string_view name, double& resistance) const {
  ComponentPart part = ComponentPart::whole;
  const int at = locate(name, part);
  resistance = at != 0 ? part_resistance(components_[at], part) : 0;
  return -at;
}

double solve_bridge(double r1, double r2, double r3, double r4, double r5, double u, double* v1, double* v2, double* v3,
                    double* v4, double* v5) {
  const double d1 = r4 * r4 * (r1 * r2 + r1 * r5 + r1 * r3 + r5 * r2 + r2 * r3) +
                    r5 * r5 * (r1 * r2 + r1 * r4 + r1 * r3 + r4 * r2 + r2 * r3) +
                    2 * (r1 * r2 * r4 * r5 + r4 * r2 * r5 * r3 + r1 * r4 * r5 * r3);
  const double n1 = r4 * r4 * (r5 + r2 + r3) + r5 * r5 * (r4 + r3) + 2 * r4 * r5 * r3 + r4 * r2 * r5;
  const double n2 = r5 * r5 * (r1 + r4 + r3) + r4 * r4 * (r5 + r3) + 2 * r4 * r5 * r3 + r1 * r4 * r5;
  const double d2 = r1 * r1 * (r4 * r5 + r4 * r2 + r4 * r3 + r5 * r2 + r5 * r3) +
                    r2 * r2 * (r4 * r5 + r1 * r4 + r4 * r3 + r1 * r5 + r5 * r3) +
                    2 * (r4 * r5 * r1 * r2 + r1 * r5 * r2 * r3 + r1 * r4 * r2 * r3);
  const double n4 = r1 * r1 * (r5 + r2 + r3) + r2 * r2 * (r1 + r3) + 2 * r1 * r2 * r3 + r1 * r5 * r2;
  const double n5 = r2 * r2 * (r1 + r4 + r3) + r1 * r1 * (r2 + r3) + 2 * r1 * r2 * r3 + r1 * r4 * r2;

  double i1 = 0, i2 = 0, i4 = 0, i5 = 0, resistance = 0;
  // A zero denominator means that members without resistance short the
  // bridge; its conductance would be infinite.
  const bool finite = d1 > 0 && d2 > 0 && std::isfinite(d1) && std::isfinite(d2);
  if (finite) {
    // n1/d1 and n4/d2 are the currents per volt entering r1 and r4 at A′, and their sum is the
    // conductance. With all five at 1 Ω, d1 = d2 = 16 and n1 = n4 = 8, so the conductance is 1 and
    // the resistance 1 Ω.
    const double conductance = n1 / d1 + n4 / d2;
    if (conductance > 0 && std::isfinite(conductance)) {
      resistance = 1.0 / conductance;
      i1 = u * n1 / d1;
      i2 = u * n2 / d1;
      i4 = u * n4 / d2;
      i5 = u * n5 / d2;
    }
  }
  if (v1) *v1 = r1 * i1;
  if (v2) *v2 = r2 * i2;
  // r3 carries what enters C′ through r1 minus what leaves through r2. In the all-1 Ω case i1 = i2
  // = u/2, so v3 is 0.
  if (v3) *v3 = r3 * (i1 - i2);
  if (v4) *v4 = r4 * i4;
  if (v5) *v5 = r5 * i5;
  return resistance;
}

}  // namespace ohm
