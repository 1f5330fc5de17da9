// Resistances of elements, halves and groups, and the closed-form bridge.
#pragma once
#include <string_view>

#include "model/records.h"
#include "circuit/analysis_records.h"
#include "circuit/text_index.h"

namespace ohm {

// The resistance R of a name: a pseudo-component (answer: its position), one
// side of a rheostat or double-throw switch, "左" from the coil end to the
// slider (R × slider / 100) or "右" (R × (1 − slider / 100)), or a component
// (answer: minus its position). 0 with R = 0 for anything else.
int resistance_of(const List<ComponentRecord>& components, const List<PseudoComponentRecord>& pseudo_components,
                  std::string_view name, double& resistance);

// The resistance of a new group from its members by topology "-", "|" or
// "#"; −1 for any other topology. Members without resistance take no part
// in a series or parallel sum; a parallel group none of whose members has
// resistance counts as 0 Ω.
double equivalent_resistance(const List<ComponentRecord>& components,
                             const List<PseudoComponentRecord>& pseudo_components, const List<std::string>& members,
                             std::string_view topology);

// The same combination from the members' resistances, in member order: the
// one arithmetic behind every group's resistance.
double combine_resistances(const double* member_resistances, int count, std::string_view topology);

// Answers resistance_of for the names of a reduction. The reductions ask for
// every member of every group, so a plain scan of the component list per
// name would make a large circuit quadratic.
class NameResolver {
 public:
  virtual ~NameResolver() = default;
  virtual int resistance_of(std::string_view name, double& resistance) const = 0;
  virtual const List<PseudoComponentRecord>& pseudo_components() const = 0;
};

// resistance_of itself, over a component list and a pseudo-component list.
class ListResolver : public NameResolver {
 public:
  ListResolver(const List<ComponentRecord>& components, const List<PseudoComponentRecord>& pseudo_components)
      : components_(components), pseudo_components_(pseudo_components) {}
  int resistance_of(std::string_view name, double& resistance) const override {
    return ohm::resistance_of(components_, pseudo_components_, name, resistance);
  }
  const List<PseudoComponentRecord>& pseudo_components() const override { return pseudo_components_; }

 private:
  const List<ComponentRecord>& components_;
  const List<PseudoComponentRecord>& pseudo_components_;
};

// What a name that stands for a component takes of its resistance: all of
// it, or the half on one side of the slider.
enum class ComponentPart { whole, left, right };
double part_resistance(const ComponentRecord& c, ComponentPart part);

// resistance_of's answer for names that are no pseudo-component, with the
// components found by name: the first component that the name is, or is a
// half of, decides, as in the scan. The list must outlive the index.
class ComponentResistances {
 public:
  explicit ComponentResistances(const List<ComponentRecord>& components);
  int lookup(std::string_view name, double& resistance) const;
  // Which component the name stands for (0: none) and which part of it.
  int locate(std::string_view name, ComponentPart& part) const;

 private:
  const List<ComponentRecord>& components_;
  TextIndex first_;
};

// The position of the record with the name, 0 when none. Record N of a list
// is named "拟组件" followed by N (in the diagram, record 1 "拟电源1"), and
// names are unique, so the number finds it; a list that breaks the rule is
// searched.
int pseudo_position(std::string_view name, const List<PseudoComponentRecord>& pseudo_components);

// The bridge of five resistances placed A′–C′, C′–B′, C′–D′, A′–D′, D′–B′:
// its resistance between A′ and B′, and with U across it the voltage across
// each element in its reference direction. A bridge that a path without
// resistance shorts (only members without resistance can make one) counts
// as 0 Ω with every voltage 0.
double solve_bridge(double r1, double r2, double r3, double r4, double r5, double u = 0, double* v1 = nullptr,
                    double* v2 = nullptr, double* v3 = nullptr, double* v4 = nullptr, double* v5 = nullptr);

}  // namespace ohm
