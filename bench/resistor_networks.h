// Plain resistor networks around one source, wired terminal to terminal as
// the lab stores them: the shapes that the analysis benchmarks time.
#pragma once
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "model/records.h"

namespace ohm::bench {

// Builds resistor networks as component and wire records: Lab keeps one terminal list per graph
// node, node() adds a node, and resistor() and source() put a component's "∧" terminal on its
// upper node and its "∨" terminal on its lower one. ladder and tree build the graph first and call
// wire_up() last, because terminals added after it would get no wires.
struct Lab {
  List<ComponentRecord> components;
  List<WireRecord> wires;
  std::vector<std::vector<std::string>> at;  // terminals per graph node

  int node() {
    at.emplace_back();
    return static_cast<int>(at.size()) - 1;
  }
  void resistor(int up, int down, double resistance) {
    ComponentRecord c;
    c.kind = "电阻";
    c.name = "电阻" + std::to_string(components.size());
    c.resistance = resistance;
    at[up].push_back(c.name + "∧");
    at[down].push_back(c.name + "∨");
    components.push_back(c);
  }
  void source(int up, int down) {
    ComponentRecord c;
    c.kind = "电源";
    c.name = "电源1";
    c.value = 6;
    c.resistance = 0.5;
    at[up].push_back("电源1∧");
    at[down].push_back("电源1∨");
    components.push_back(c);
  }
  void wire_up() {
    for (const auto& terminals : at)
      for (size_t k = 1; k < terminals.size(); ++k) {
        WireRecord w;
        w.end_a = terminals[k - 1];
        w.end_b = terminals[k];
        wires.push_back(w);
      }
  }
};

// Rungs of a ladder: a series element and a shunt element per step.
inline Lab ladder(int elements) {
  Lab lab;
  const int ground = lab.node();
  int from = lab.node();
  lab.source(from, ground);
  // Two resistors per step, so 200 elements give 100 rungs and 200 resistors; with an odd count,
  // the last element is dropped.
  for (int k = 0; k + 1 < elements; k += 2) {
    const int to = lab.node();
    lab.resistor(from, to, 10);
    lab.resistor(to, ground, 20);
    from = to;
  }
  lab.wire_up();
  return lab;
}

inline void series_parallel(Lab& lab, std::mt19937& random, int x, int y, int count) {
  if (count == 1) {
    // The resistance is 1, 10, 100 or 1000.
    lab.resistor(x, y, std::pow(10.0, random() % 4));
    return;
  }
  // The count is split into two or three parts whose sizes differ by at most one, with the
  // remainder going to the first parts: 7 into 3 gives 3, 2, 2.
  const int parts = std::min(count, 2 + static_cast<int>(random() % 2));
  std::vector<int> size(parts, count / parts);
  for (int k = 0; k < count % parts; ++k) ++size[k];
  // An odd draw chains the parts in series through new nodes ending at y; otherwise every part
  // lies across x and y.
  if (random() % 2) {
    int from = x;
    for (int k = 0; k < parts; ++k) {
      const int to = k + 1 == parts ? y : lab.node();
      if (size[k] > 0) series_parallel(lab, random, from, to, size[k]);
      from = to;
    }
  } else {
    for (int k = 0; k < parts; ++k)
      if (size[k] > 0) series_parallel(lab, random, x, y, size[k]);
  }
}

inline Lab tree(int elements) {
  Lab lab;
  // Seeded with the element count, so each size builds the same tree on every run.
  std::mt19937 random(elements);
  const int s = lab.node(), t = lab.node();
  lab.source(s, t);
  series_parallel(lab, random, s, t, elements);
  lab.wire_up();
  return lab;
}

}  // namespace ohm::bench
