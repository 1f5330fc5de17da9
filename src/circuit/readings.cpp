#include "circuit/readings.h"

#include <algorithm>
#include <cmath>

#include "base/number.h"

namespace ohm {

ComponentsByName::ComponentsByName(const List<ComponentRecord>& components)
    : first_(components.size()), next_(components.size() + 1, 0) {
  std::vector<int> last;  // by first position: the last position with that name
  last.assign(components.size() + 1, 0);
  for (int i = 1; i <= components.size(); ++i) {
    const auto [head, added] = first_.try_emplace(components[i].name, i);
    if (!added) next_[last[head]] = i;
    last[head] = i;
  }
}

int ComponentsByName::first(std::string_view name) const { return first_.find(name, 0); }

ReadingScales::ReadingScales(const List<AnalysisResultRecord>& results) {
  // The no-reading value stands for an infinite current (a source shorted
  // without internal resistance); it is no scale for anything.
  auto finite = [](double v) { return std::isfinite(v) && !near_equal(std::fabs(v), no_reading); };
  for (const auto& r : results) {
    const int m = mask_of(r.circuit);
    if (finite(r.current)) current_[m] = std::max(current_[m], std::fabs(r.current));
    for (double p : {r.potential_a, r.potential_b})
      if (finite(p)) potential_[m] = std::max(potential_[m], std::fabs(p));
  }
  current_[3] = std::max(current_[1], current_[2]);
  potential_[3] = std::max(potential_[1], potential_[2]);
}

double ReadingScales::snap(double value, double scale) {
  if (std::fabs(value) < 1e-12 * scale) return 0.0;
  return value == 0 ? 0.0 : value;  // no "-0"
}

}  // namespace ohm
