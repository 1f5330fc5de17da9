// Helpers shared by the routines that turn results into readings: finding
// components by name without a scan per result, and the snapping of
// floating-point residue.
#pragma once
#include <string_view>
#include <vector>

#include "model/records.h"
#include "circuit/analysis_records.h"
#include "circuit/text_index.h"

namespace ohm {

// The positions of the components with a given name, in list order. The
// component list must not change its length while this is in use.
class ComponentsByName {
 public:
  explicit ComponentsByName(const List<ComponentRecord>& components);
  // The first position with the name, 0 when none.
  int first(std::string_view name) const;
  // True when two components share a name.
  bool repeats() const { return repeats_; }
  template <class Visit>
  void each(std::string_view name, Visit visit) const {
    for (int i = first(name); i != 0; i = next_[i]) visit(i);
  }

 private:
  TextIndex first_;
  std::vector<int> next_;  // the next position with the same name, 0 none
  bool repeats_ = false;
};

// True when every component has a name of its own that the node lists can
// hold (component_name_sound). A damaged file whose names repeat, or read as
// the reductions' own names or as part of a terminal id, would have one
// element stand for another: the reductions could then loop or solve a
// circuit the document does not hold. The analysis and the diagram builder
// both refuse such a document.
bool names_sound(const List<ComponentRecord>& components, const ComponentsByName& by_name);

// A reading computed from sums and differences of results can be residue
// (2.2e-16 A through the galvanometer of a balanced bridge) or "-0", which
// the hint line would show as a current that is not there. The residue of a
// sum or difference is bounded by the magnitudes of the values it adds up,
// not by anything else in the circuit: a value smaller than 1e-12 times
// `bound` (the larger of two potentials, the sum of the currents' magnitudes)
// is exactly zero, and a true reading, however small beside the circuit's
// largest, stays.
double snap_residue(double value, double bound);

// The same for the difference of two potentials.
double potential_difference(double potential_a, double potential_b);

}  // namespace ohm
