// Labs and boards for the diagram tests, written as lists of wires and
// junctions.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "model/records.h"
#include "circuit_fixtures.h"
#include "model/terminal_ids.h"
#include "base/text.h"

namespace ohm::testing {

// The element a terminal id names: a half's id ("变阻器1左∧") names the
// whole element.
inline std::string element_of_id(const std::string& id) {
  std::string element = strip_terminal_suffix(id);
  const std::string half = terminal_suffix(element);
  if (half == "左" || half == "右") element = strip_terminal_suffix(element);
  return element;
}

// Declares, after the given parts, every element that an id names and the
// document lacks (the source "电源1" only when asked for), with the kind its
// name implies: the name less its number, "双掷开关" being of kind "双掷".
// The builder refuses ids of elements a document does not hold, and most
// fixtures care only about the wiring.
inline void declare_named_parts(CircuitDocument& doc, const std::vector<std::string>& ids, bool with_source) {
  for (const auto& id : ids) {
    const std::string name = element_of_id(id);
    if (name.empty() || (name == "电源1" && !with_source)) continue;
    bool known = false;
    for (const auto& c : doc.components) known = known || c.name == name;
    if (known) continue;
    std::string kind = name;
    while (!kind.empty() && kind.back() >= '0' && kind.back() <= '9') kind.pop_back();
    doc.components.push_back(part(kind == "双掷开关" ? "双掷" : kind, name));
  }
}

// A lab with a source "电源1" (unless told otherwise), the named parts and
// wires between terminal ids; the parts the wires name and the list lacks
// are declared.
inline CircuitDocument lab_of(std::initializer_list<std::pair<const char*, const char*>> wire_ends,
                              std::vector<ComponentRecord> extra = {}, bool with_source = true) {
  CircuitDocument doc;
  if (with_source) doc.components.push_back(source(6, 0));
  for (auto& c : extra) doc.components.push_back(std::move(c));
  doc.wires = wires(wire_ends);
  std::vector<std::string> ids;
  for (const auto& [a, b] : wire_ends) ids.insert(ids.end(), {a, b});
  declare_named_parts(doc, ids, with_source);
  return doc;
}

struct JunctionSpec {
  std::vector<int> wires;
  Texts terminals;
};

// A board: wires numbered 1..wire_count, junctions listing wires and
// terminals, the parts they name declared.
inline CircuitDocument board_of(int wire_count, const std::vector<JunctionSpec>& junctions, bool with_source = true) {
  CircuitDocument doc;
  if (with_source) doc.components.push_back(source(6, 0));
  for (int n = 1; n <= wire_count; ++n) {
    WireRecord w;
    w.number = n;
    doc.wires.push_back(w);
  }
  std::vector<std::string> ids;
  for (const auto& j : junctions) {
    JunctionRecord r;
    for (int n : j.wires) r.wires_a.push_back(n);
    for (const auto& t : j.terminals) r.terminals.push_back(t);
    doc.junctions.push_back(r);
    ids.insert(ids.end(), j.terminals.begin(), j.terminals.end());
  }
  declare_named_parts(doc, ids, with_source);
  return doc;
}

}  // namespace ohm::testing
