// The walk that hands the potentials at a name's two terminals down to every
// plain element inside it, written once over the two ways a reduced circuit
// is held: by names (a resolver over component and group lists) and by
// numbers (the indexed network). Both must give the same doubles, so the
// arithmetic lives here alone.
//
// A Tree offers, for its type Ref of an element:
//   int resistance_of(Ref, double& r) const: a group's position (> 0), or
//     0 or less for a plain element, with its resistance;
//   std::string name_of(Ref) const: the name of a result;
//   std::string_view topology(int group) const, int member_count(int group) const;
//   int member(int group, int k, Ref& element) const: member k (from 0) and
//     the side of it that faces the group's "∧" end: 0 "∧", 1 "∨", -1 none.
#pragma once
#include <array>
#include <string_view>

#include "base/number.h"
#include "circuit/analysis_records.h"
#include "circuit/resistance.h"

namespace ohm {

template <class Tree>
void distribute_over(const Tree& tree, const typename Tree::Ref& element, double potential_a, double potential_b,
                     int circuit, List<AnalysisResultRecord>& results) {
  double resistance = 0;
  const int found = tree.resistance_of(element, resistance);
  // Node building makes every element without resistance a contact, so only
  // a name that is no element at all has none; it carries no current.
  const double current = near_zero(resistance) ? 0.0 : (potential_a - potential_b) / resistance;
  if (found <= 0) {
    results.push_back(AnalysisResultRecord{tree.name_of(element), potential_a, potential_b, current, circuit});
    return;
  }
  const std::string_view topology = tree.topology(found);
  const int count = tree.member_count(found);
  auto member_call = [&](int k, double first, double second) {
    typename Tree::Ref member{};
    const int side = tree.member(found, k, member);
    if (side == 0)
      distribute_over(tree, member, first, second, circuit, results);
    else if (side == 1)
      distribute_over(tree, member, second, first, circuit, results);
  };
  if (topology == "|") {
    for (int k = 0; k < count; ++k) member_call(k, potential_a, potential_b);
  } else if (topology == "-") {
    double before = 0;  // resistance of the members nearer the "∧" end
    for (int k = 0; k < count; ++k) {
      typename Tree::Ref member{};
      tree.member(found, k, member);
      double r = 0;
      tree.resistance_of(member, r);
      member_call(k, potential_a - current * before, potential_a - current * (before + r));
      before += r;
    }
  } else if (topology == "#") {
    std::array<double, 5> r{};
    for (int k = 0; k < 5 && k < count; ++k) {
      typename Tree::Ref member{};
      tree.member(found, k, member);
      tree.resistance_of(member, r[k]);
    }
    double v1 = 0, v4 = 0;
    solve_bridge(r[0], r[1], r[2], r[3], r[4], potential_a - potential_b, &v1, nullptr, nullptr, &v4, nullptr);
    const double a = potential_a, b = potential_b, c = potential_a - v1, d = potential_a - v4;
    const std::array<std::array<double, 2>, 5> ends{{{a, c}, {c, b}, {c, d}, {a, d}, {d, b}}};
    for (int k = 0; k < 5 && k < count; ++k) member_call(k, ends[k][0], ends[k][1]);
  }
}

}  // namespace ohm
