// A lab as a classroom wires it, of any size, for the tests and the
// benchmark that draw its diagram: every part with the label the program
// gives it, so that the diagram writes labels as a real lab's does.
#pragma once
#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "model/catalogue.h"
#include "model/records.h"
#include "random_circuits.h"

namespace ohm::testing {

// The tree's resistors become what a classroom wires: mostly resistors,
// lamps and rheostats (by both ends, or by one end and the slider), with
// meters, switches and every other two-terminal kind between them, each
// with the label and number the program gives a new part, the multimeter on
// an ammeter range; and now and then a part that hangs from the circuit by
// one end, a floating circuit with its number.
inline CircuitDocument classroom_lab(int components) {
  struct Use {
    const char* kind;
    const char* up;  // the terminals on the branch's two ends
    const char* down;
  };
  static const Use uses[] = {
      {"电阻", "∧", "∨"},   {"电阻", "∨", "∧"},       {"电灯", "∧", "∨"},     {"电灯", "∧", "∨"},
      {"变阻器", "左∧", "右∨"}, {"变阻器", "左∧", "左∨"}, {"变阻器", "右∧", "右∨"}, {"流表双", "∧", "∨"},
      {"压表双", "∧", "∨"}, {"开关", "∧", "∨"},       {"温变电灯", "∧", "∨"}, {"电铃", "∧", "∨"},
      {"电阻箱", "∧", "∨"}, {"电动机", "∧", "∨"},     {"流计单", "∧", "∨"},   {"二极管", "∧", "∨"},
      {"电热烧瓶", "∧", "∨"}, {"双掷", "左∨", "左∧"},
  };
  const int hanging = std::max(1, components / 200);
  Generator gen(static_cast<unsigned>(components));
  Graph g = gen.series_parallel_circuit(components - 2 - hanging);
  CircuitDocument doc;
  std::map<std::string, int> serials;
  std::vector<std::vector<std::string>> at(g.node_count);
  int temp_lamp_present = 0;
  const auto add = [&](const char* kind, int state) {
    int& serial = serials[kind];
    ComponentRecord c;
    fill_new_component(kind, doc.components, lab_place, ++serial, 0, 0, c, false, temp_lamp_present);
    if (state >= 0) c.state = state;
    doc.components.push_back(c);
    return c.name;
  };
  const auto place = [&](int node, const std::string& terminal) {
    if (node >= static_cast<int>(at.size())) at.resize(node + 1);
    at[node].push_back(terminal);
  };
  place(g.s, add("电源", -1) + "∧");
  place(g.t, doc.components[1].name + "∨");
  const auto branch = [&](const Use& u, int up, int down) {
    const std::string name = add(u.kind, std::string_view(u.kind) == "开关" ? 1 : -1);
    place(up, name + u.up);
    place(down, name + u.down);
  };
  for (size_t k = 0; k < g.edges.size(); ++k)
    branch(uses[gen.below(static_cast<int>(std::size(uses)))], g.edges[k].up, g.edges[k].down);
  place(g.t, add("多用表", 18) + "∧");
  place(g.s, doc.components[doc.components.size()].name + "∨");
  for (int k = 0; k < hanging; ++k) branch(uses[gen.below(4)], gen.below(g.node_count), g.add_node());
  std::vector<WireRecord> wires;
  for (auto& terminals : at) {
    std::shuffle(terminals.begin(), terminals.end(), gen.random());
    for (size_t k = 1; k < terminals.size(); ++k) wires.push_back(wire(terminals[k - 1], terminals[k]));
  }
  std::shuffle(wires.begin(), wires.end(), gen.random());
  for (auto& w : wires) doc.wires.push_back(std::move(w));
  return doc;
}

}  // namespace ohm::testing
