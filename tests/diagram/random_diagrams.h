// Random boards for the diagram tests beyond the general maker: the shapes
// around one or two three-terminal elements.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "model/records.h"
#include "circuit_fixtures.h"
#include "random_circuits.h"

namespace ohm::testing {

// One or two three-terminal elements among a few resistors and lamps on a
// handful of points, on the board: the shapes of the single-anchor blocks,
// which labs of several such elements rarely reach without the paired
// rules. Some branches end at a point of their own.
inline CircuitDocument few_anchor_board(Generator& gen) {
  const int points = 3 + gen.below(4);
  std::vector<std::vector<std::string>> at(points);
  CircuitDocument doc;
  doc.components.push_back(part("电源", "电源1"));
  auto point = [&] { return gen.below(points); };
  const int anchors = 1 + (gen.below(4) == 0);
  std::vector<int> first;
  for (int k = 1; k <= anchors; ++k) {
    const bool switch_kind = gen.below(3) == 0;
    const std::string name = (switch_kind ? "双掷开关" : "变阻器") + std::to_string(k);
    doc.components.push_back(part(switch_kind ? "双掷" : "变阻器", name));
    int o = point(), m = point(), c = point();
    while (m == o) m = point();
    while (c == o || c == m) c = point();
    // The second element at the first one's points, straight or crossed:
    // a three-terminal group.
    const bool grouped = k == 2 && gen.below(2) == 0;
    if (grouped) {
      o = first[0], m = first[1], c = first[2];
      if (gen.below(2)) std::swap(o, c);
    }
    first = {o, m, c};
    // A terminal may reach its point through a resistor of its own, the
    // neighbour that the filled and far junction shapes need.
    for (const auto& [p, terminal] : {std::pair{o, name + "左∧"}, {m, name + "右∧"}, {c, name + "右∨"}}) {
      if (grouped || gen.below(3) != 0) {
        at[p].push_back(terminal);
        continue;
      }
      const std::string r = "电阻" + std::to_string(50 + static_cast<int>(at.size()));
      doc.components.push_back(part("电阻", r));
      at.push_back({terminal, r + "∧"});
      at[p].push_back(r + "∨");
    }
  }
  at[point()].push_back("电源1∧");
  at[point()].push_back("电源1∨");
  for (int k = 2 + gen.below(6); k > 0; --k) {
    const std::string name = (gen.below(3) == 0 ? "电灯" : "电阻") + std::to_string(k);
    doc.components.push_back(part(gen.below(3) == 0 ? "电灯" : "电阻", name));
    const int a = point();
    int b = point();
    while (b == a) b = point();
    at[a].push_back(name + "∧");
    if (gen.below(8) == 0) {
      at.emplace_back();
      b = static_cast<int>(at.size()) - 1;
    }
    at[b].push_back(name + "∨");
  }
  for (auto& labels : at) {
    JunctionRecord j;
    for (auto& t : labels) j.terminals.push_back(t);
    doc.junctions.push_back(j);
  }
  return doc;
}

}  // namespace ohm::testing
