/*
 * Links components of equal name into chains through next_, and snaps sums and differences whose
 * residue is negligible beside their inputs.
 */
#include "circuit/readings.h"

#include <algorithm>
#include <cmath>

#include "circuit/nodes.h"

namespace ohm {

ComponentsByName::ComponentsByName(const List<ComponentRecord>& components)
    : first_(components.size()), next_(components.size() + 1, 0) {
  std::vector<int> last;  // by first position: the last position with that name
  last.assign(components.size() + 1, 0);
  for (int i = 1; i <= components.size(); ++i) {
    // head is the first position holding this name, so a repeat is chained after the previous last
    // one: names x, y, x at 1, 2, 3 give first x→1, next_[1]=3.
    const auto [head, added] = first_.try_emplace(components[i].name, i);
    if (!added) {
      next_[last[head]] = i;
      repeats_ = true;
    }
    last[head] = i;
  }
}

int ComponentsByName::first(std::string_view name) const { return first_.find(name, 0); }

double snap_residue(double value, double bound) {
  // A bound of 0 keeps every nonzero value; the comparison is strict.
  if (std::fabs(value) < 1e-12 * std::fabs(bound)) return 0.0;
  return value == 0 ? 0.0 : value;  // no "-0"
}

double potential_difference(double potential_a, double potential_b) {
  return snap_residue(potential_a - potential_b, std::max(std::fabs(potential_a), std::fabs(potential_b)));
}

bool names_sound(const List<ComponentRecord>& components, const ComponentsByName& by_name) {
  // A repeated name fails without checking any name itself.
  if (by_name.repeats()) return false;
  for (const auto& c : components)
    if (!component_name_sound(c.name)) return false;
  return true;
}

}  // namespace ohm
