// Whole labs for the analysis tests: components placed with the catalogue's
// defaults, as the lab editor places them, and wires between terminals.
#pragma once
#include <functional>
#include <stdexcept>
#include <string>

#include "model/catalogue.h"
#include "model/records.h"
#include "circuit/analyse.h"
#include "circuit/hint_text.h"

namespace ohm::testing {

class LabBuilder {
 public:
  // A new component of the kind with the serial number; answers its name.
  std::string add(const std::string& kind, int serial = 1) {
    ComponentRecord c;
    fill_new_component(kind, lab.components, lab_place, serial, 0, 0, c, false, lab.temp_lamp_present);
    lab.components.push_back(c);
    if (kind == "多用表") lab.multimeter_index = lab.components.size();
    return c.name;
  }
  // A meter with an internal resistance: its name loses "理想".
  std::string add_resistive_meter(const std::string& kind, int serial, double resistance) {
    const std::string ideal = add(kind, serial);
    ComponentRecord& m = lab.components.back();
    m.name = ideal.substr(4);  // "理想" is four bytes
    m.resistance = resistance;
    return m.name;
  }
  ComponentRecord& operator[](const std::string& name) {
    for (auto& c : lab.components)
      if (c.name == name) return c;
    throw std::runtime_error("no component " + name);
  }
  LabBuilder& wire(const std::string& a, const std::string& b) {
    WireRecord w;
    w.end_a = a;
    w.end_b = b;
    lab.wires.push_back(w);
    return *this;
  }
  // A chain of wires: a to b, b to c, ...
  LabBuilder& loop(std::initializer_list<std::string> ends) {
    const std::string* previous = nullptr;
    for (const auto& e : ends) {
      if (previous) wire(*previous, e);
      previous = &e;
    }
    return *this;
  }

  CircuitDocument lab;
};

// The analysis state with the hint line beside it, which the program keeps
// with the hint bar's other texts.
struct LabAnalysis : AnalysisState {
  std::string hint_text;
};

// Analyses the lab with a redraw hook that composes the hint line, as the
// lab view's redraw does; answers how often the hook ran.
inline int analyse(CircuitDocument& lab, LabAnalysis& state) {
  int redraws = 0;
  state.hint_text.clear();
  const RedrawHook previous = set_redraw_hook([&] {
    ++redraws;
    state.hint_text = compose_hint_text(lab, state.analysis_message);
  });
  analyse_circuit(lab, state);
  set_redraw_hook(previous);
  return redraws;
}

}  // namespace ohm::testing
