// Helpers shared by the routines that turn results into readings: finding
// components by name without a scan per result, and the snapping of
// floating-point residue.
#pragma once
#include <string_view>
#include <vector>

#include "app/records.h"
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
  template <class Visit>
  void each(std::string_view name, Visit visit) const {
    for (int i = first(name); i != 0; i = next_[i]) visit(i);
  }

 private:
  TextIndex first_;
  std::vector<int> next_;  // the next position with the same name, 0 none
};

// A reading computed from sums and differences of results can be residue
// (2.2e-16 A through the galvanometer of a balanced bridge) or "-0", which
// the hint line would show as a current that is not there. A value smaller
// than 1e-12 times the largest of its kind in its circuit is exactly zero.
class ReadingScales {
 public:
  explicit ReadingScales(const List<AnalysisResultRecord>& results);
  // circuits: a bit mask, bit 0 the source circuit, bit 1 the probe circuit.
  double snap_current(double value, int circuit) const { return snap(value, current_[mask_of(circuit)]); }
  double snap_voltage(double value, int circuit) const { return snap(value, potential_[mask_of(circuit)]); }
  double snap_current_in(double value, int circuit_mask) const { return snap(value, current_[circuit_mask & 3]); }
  double snap_voltage_in(double value, int circuit_mask) const { return snap(value, potential_[circuit_mask & 3]); }

  static int mask_of(int circuit) { return circuit == probe_circuit ? 2 : 1; }

 private:
  static double snap(double value, double scale);
  // Indexed by circuit mask: [1] source, [2] probe, [3] either.
  double current_[4] = {0, 0, 0, 0};
  double potential_[4] = {0, 0, 0, 0};
};

}  // namespace ohm
