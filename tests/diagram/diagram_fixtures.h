// Labs and boards for the diagram tests, written as lists of wires and
// junctions.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/records.h"
#include "circuit_fixtures.h"

namespace ohm::testing {

// A lab with a source "电源1" (unless told otherwise), the named parts and
// wires between terminal ids.
inline CircuitDocument lab_of(std::initializer_list<std::pair<const char*, const char*>> wire_ends,
                              std::vector<ComponentRecord> extra = {}, bool with_source = true) {
  CircuitDocument doc;
  if (with_source) doc.components.push_back(source(6, 0));
  for (auto& c : extra) doc.components.push_back(std::move(c));
  doc.wires = wires(wire_ends);
  return doc;
}

struct JunctionSpec {
  std::vector<int> wires;
  Texts terminals;
};

// A board: wires numbered 1..wire_count, junctions listing wires and
// terminals.
inline CircuitDocument board_of(int wire_count, const std::vector<JunctionSpec>& junctions, bool with_source = true) {
  CircuitDocument doc;
  if (with_source) doc.components.push_back(source(6, 0));
  for (int n = 1; n <= wire_count; ++n) {
    WireRecord w;
    w.number = n;
    doc.wires.push_back(w);
  }
  for (const auto& j : junctions) {
    JunctionRecord r;
    for (int n : j.wires) r.wires_a.push_back(n);
    for (const auto& t : j.terminals) r.terminals.push_back(t);
    doc.junctions.push_back(r);
  }
  return doc;
}

}  // namespace ohm::testing
