// Labs of n resistors on one source, built to any size, and the size the
// layout gives their diagrams: what the tests of the window on a screen too
// small for it choose their labs by.
#pragma once
#include <QSize>
#include <string>
#include <vector>

#include "diagram/layout/diagram_layout.h"
#include "diagram/window/diagram_window.h"
#include "school_labs.h"

namespace ohm::testing {

// n resistors in one chain from the source's "∧" pole to its "∨" pole.
inline CircuitDocument series_lab(int n) {
  std::vector<std::string> names;
  for (int k = 1; k <= n; ++k) names.push_back("电阻" + std::to_string(k));
  std::vector<SchoolPart> parts;
  SchoolWires wires;
  std::vector<std::string> labels;
  for (int k = 1; k <= n; ++k) labels.push_back("R" + std::to_string(k));
  for (int k = 0; k < n; ++k) parts.push_back({"电阻", names[k].c_str(), labels[k].c_str()});
  std::vector<std::string> ends;
  ends.push_back("电源1∧");
  for (int k = 0; k < n; ++k) {
    ends.push_back(names[k] + "∧");
    ends.push_back(names[k] + "∨");
  }
  ends.push_back("电源1∨");
  for (size_t k = 0; k + 1 < ends.size(); k += 2) wires.push_back({ends[k].c_str(), ends[k + 1].c_str()});
  return school_lab(parts, wires);
}

// n resistors, each across the source's two poles.
inline CircuitDocument parallel_lab(int n) {
  std::vector<std::string> names, labels, a, b;
  for (int k = 1; k <= n; ++k) {
    names.push_back("电阻" + std::to_string(k));
    labels.push_back("R" + std::to_string(k));
  }
  for (int k = 0; k < n; ++k) {
    a.push_back(names[k] + "∧");
    b.push_back(names[k] + "∨");
  }
  std::vector<SchoolPart> parts;
  SchoolWires wires;
  for (int k = 0; k < n; ++k) {
    parts.push_back({"电阻", names[k].c_str(), labels[k].c_str()});
    wires.push_back({"电源1∧", a[k].c_str()});
    wires.push_back({b[k].c_str(), "电源1∨"});
  }
  return school_lab(parts, wires);
}

// The diagram's size, as the layout gives it, for a circuit of the build.
inline QSize diagram_size(const CircuitDocument& doc, int source, int direction, int frame_height_extra) {
  const DiagramBuildAnswer a = build_diagram_answer(doc, source);
  const DiagramLayout layout = layout_diagram({.final_nodes = a.final_nodes,
                                               .pseudo_components = a.pseudo_components,
                                               .numbered_floating_circuits = a.numbered_floating_circuits,
                                               .source_direction = direction,
                                               .frame_height_extra = frame_height_extra});
  return {layout.canvas_width, layout.canvas_height};
}

// The client a diagram asks for: the view is the client less 7 x 43.
constexpr QSize around_view(7, 43);

}  // namespace ohm::testing
