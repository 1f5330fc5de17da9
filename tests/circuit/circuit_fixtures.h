// Small builders for circuit tests: components, wires and node lists written
// out as plain lists of texts.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "model/records.h"
#include "circuit/analysis_records.h"

namespace ohm::testing {

using Texts = std::vector<std::string>;

// Each text becomes one terminal, in the given order. Repeats are kept, so a test can build a node
// that names the same terminal twice.
inline NodeRecord node_of(const Texts& terminals) {
  NodeRecord n;
  for (const auto& t : terminals) n.terminals.push_back(t);
  return n;
}

inline NodeList nodes_of(const std::vector<Texts>& nodes) {
  NodeList list;
  for (const auto& n : nodes) list.push_back(node_of(n));
  return list;
}

// Turns a node list back into plain vectors of texts, so two node lists can be compared with
// EXPECT_EQ and printed when they differ.
inline std::vector<Texts> texts_of(const NodeList& nodes) {
  std::vector<Texts> out;
  for (const auto& n : nodes) out.emplace_back(n.terminals.items);
  return out;
}

inline Texts texts_of(const List<std::string>& list) { return list.items; }

// Only kind, name, resistance and state are set here; every other field keeps the ComponentRecord
// default.
inline ComponentRecord part(const std::string& kind, const std::string& name, double resistance = 0, int state = 0) {
  ComponentRecord c;
  c.kind = kind;
  c.name = name;
  c.resistance = resistance;
  c.state = state;
  return c;
}

// The source is always named 电源1. The internal resistance goes into resistance and the emf into
// value, so source(6, 0) is a 6 V source with no internal resistance.
inline ComponentRecord source(double emf, double internal_resistance) {
  ComponentRecord c = part("电源", "电源1", internal_resistance);
  c.value = emf;
  return c;
}

inline WireRecord wire(const std::string& a, const std::string& b) {
  WireRecord w;
  w.end_a = a;
  w.end_b = b;
  return w;
}

inline List<ComponentRecord> parts(std::initializer_list<ComponentRecord> list) {
  List<ComponentRecord> out;
  for (const auto& c : list) out.push_back(c);
  return out;
}

// Each pair of terminal texts becomes one WireRecord, kept in the order given.
inline List<WireRecord> wires(std::initializer_list<std::pair<const char*, const char*>> ends) {
  List<WireRecord> out;
  for (const auto& [a, b] : ends) out.push_back(wire(a, b));
  return out;
}

inline List<std::string> text_list(const Texts& texts) {
  List<std::string> out;
  for (const auto& t : texts) out.push_back(t);
  return out;
}

}  // namespace ohm::testing
