// Labs put together as a person puts them together in the lab editor:
// parts from the catalogue with the labels it gives them, wires from
// terminal to terminal along smoothed curves, notes and arrows. The example
// experiments and the by-hand screen checks' labs are made with it.
#pragma once
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "model/catalogue.h"
#include "model/records.h"
#include "labedit/annotation_measure.h"
#include "labedit/hit_tests.h"
#include "labview/wire_curve.h"

namespace ohm::examples {

// Where a wire joins a terminal: the anchor of the lab editor's terminal
// table. A dual-range meter's "∧" is the range terminal its state names.
inline PointRecord anchor(const ComponentRecord& c, const std::string& suffix) {
  const bool dual = c.kind == "流表双" || c.kind == "压表双";
  const int range = dual && suffix == "∧" ? (c.state == 1 ? 1 : 2) : -1;
  for (const TerminalAnchor& a : component_terminal_anchors(c))
    if (a.id == c.name + suffix && (range < 0 || a.range == range)) return {a.x, a.y};
  throw std::logic_error("no anchor for " + c.kind + suffix);
}

class LabBuilder {
 public:
  ComponentRecord& add(const std::string& kind, int x, int y) {
    const int slot = kind_counter_slot(kind);
    const int serial = ++lab_.kind_counters[slot];
    ComponentRecord c;
    fill_new_component(kind, lab_.components, lab_place, serial, x, y, c, false, lab_.temp_lamp_present);
    lab_.components.push_back(std::move(c));
    if (kind == "多用表") lab_.multimeter_index = lab_.components.size();
    return lab_.components.back();
  }

  // A wire from terminal a to terminal b through the given bends, smoothed
  // every 5 pixels as the editor smooths a drawn wire.
  void wire(const ComponentRecord& from, const std::string& a, const ComponentRecord& to, const std::string& b,
            std::initializer_list<PointRecord> bends = {}) {
    List<PointRecord> vertices;
    vertices.push_back(anchor(from, a));
    for (const PointRecord& p : bends) vertices.push_back(p);
    vertices.push_back(anchor(to, b));
    WireRecord w;
    smooth_wire_points(vertices, 5.0, w.points);
    w.end_a = from.name + a;
    w.end_b = to.name + b;
    lab_.wires.push_back(std::move(w));
  }

  // A multimeter probe's tip set on a terminal: a contact without points.
  void probe(int n, const ComponentRecord& target, const std::string& suffix) {
    ComponentRecord& m = lab_.components[lab_.multimeter_index];
    const PointRecord tip = anchor(target, suffix);
    (n == 1 ? m.probe1_x : m.probe2_x) = tip.x;
    (n == 1 ? m.probe1_y : m.probe2_y) = tip.y;
    WireRecord contact;
    contact.end_a = m.name + (n == 1 ? "∧" : "∨");
    contact.end_b = target.name + suffix;
    lab_.wires.push_back(std::move(contact));
  }

  void note(int left, int top, const std::string& text, int colour = 0x800000) {
    FontRecord font;
    font.size = 12;
    Canvas canvas(8, 8);
    const AnnotationMeasure m = measure_annotation_box(text, canvas, font);
    AnnotationRecord a;
    a.left = left;
    a.top = top;
    a.width = m.width - m.margin;
    a.height = m.height - 8;
    a.margin = m.margin;
    a.line_height = m.line_height;
    a.font = font;
    a.colour = colour;
    a.text = text;
    lab_.annotations.push_back(std::move(a));
  }

  void arrow(int x0, int y0, int dx, int dy, int colour = 0x0000C0) {
    lab_.arrows.push_back(ArrowRecord{0, colour, 15, 3, x0, y0, dx, dy});
  }

  CircuitDocument take() { return std::move(lab_); }

 private:
  CircuitDocument lab_;
};

}  // namespace ohm::examples
