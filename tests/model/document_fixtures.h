// Small documents shared by the document tests and the fuzzer's seeds: a lab
// with every kind and a board drawing, each already in the form the reader
// leaves a document in (meters at their rest angle, the flask cold, result
// fields zero), so that writing, reading and writing again gives the same
// text and the same records.
#pragma once
#include <algorithm>
#include <string>

#include "model/catalogue.h"
#include "model/records.h"
#include "base/number.h"

namespace ohm::fixtures {

// Places a new element the way the editors do: serial from the caller, the
// kind's counter raised, the record appended.
inline ComponentRecord& add(CircuitDocument& doc, const std::string& kind, int serial, int x, int y,
                            int place = lab_place) {
  ComponentRecord c;
  fill_new_component(kind, doc.components, place, serial, x, y, c, false, doc.temp_lamp_present);
  c.measured_resistance = 0;  // a result, never stored
  // Reals as the text holds them (13 significant digits).
  for (double* r : {&c.value, &c.resistance, &c.current_rating, &c.voltage_rating, &c.extra_value})
    *r = text_to_number(number_text(*r));
  int& counter = doc.kind_counters[kind_counter_slot(kind)];
  counter = std::max(counter, serial);
  doc.components.push_back(c);
  if (kind == "多用表" && place == lab_place) doc.multimeter_index = doc.components.size();
  return doc.components.back();
}

inline WireRecord wire(const std::string& a, const std::string& b, List<PointRecord> points, int colour = 0,
                       int number = 0) {
  WireRecord w;
  w.end_a = a;
  w.end_b = b;
  w.points = std::move(points);
  w.colour = colour;
  w.number = number;
  return w;
}

inline void add_notes(CircuitDocument& doc) {
  AnnotationRecord note;
  note.left = 40;
  note.top = 500;
  note.width = 120;
  note.height = 54;
  note.margin = 3;
  note.line_height = 16;
  note.font.face_name = "黑体";
  note.font.size = 12;
  note.font.bold = 1;
  note.font.underline = 1;
  note.colour = 0x0000FF;
  note.text = "第一行\r\n第二行\r\nline 3";
  doc.annotations.push_back(note);
  AnnotationRecord plain;
  plain.font.face_name = "Arial";
  plain.font.italic = 1;
  plain.font.strikeout = 1;
  plain.left = -5;
  plain.text = "";  // an empty note still reads back
  doc.annotations.push_back(plain);

  ArrowRecord filled;
  filled.colour = 0x00FF00;
  filled.head_length = 15;
  filled.shaft_width = 3;
  filled.x0 = 300;
  filled.y0 = 40;
  filled.dx = -60;
  filled.dy = 25;
  doc.arrows.push_back(filled);
  ArrowRecord lines = filled;
  lines.style = 1;
  lines.dx = 0;
  lines.dy = -80;
  doc.arrows.push_back(lines);
}

inline CircuitDocument sample_lab() {
  CircuitDocument lab;
  const char* kinds[] = {"电源", "开关", "双掷",   "电灯",   "温变电灯", "电铃",     "电阻",     "电阻箱",  "变阻器",
                         "电动机", "流计单", "流表双", "压表双", "多用表",   "二极管",   "接线柱",   "电阻测试", "电热烧瓶"};
  int x = 20;
  for (const char* kind : kinds) {
    add(lab, kind, 1, x, 60 + x % 7);
    x += 45;
  }
  // The same kinds again in other states.
  add(lab, "开关", 2, 40, 300).state = 1;
  add(lab, "双掷", 2, 90, 300).state = 3;
  add(lab, "电灯", 2, 140, 300).state = 7;
  auto& shorted = add(lab, "电阻", 2, 190, 300);
  shorted.state = -1;
  shorted.label = "负载";
  shorted.label_is_ascii = 0;
  shorted.params_hidden = 1;
  auto& rheostat = add(lab, "变阻器", 2, 240, 300);
  rheostat.state = 30;
  rheostat.resistance = 20.5;
  auto& source = lab.components[1];
  source.state = 0;
  source.aux_state = 1;
  source.value = 12.5;
  source.resistance = 0.5;
  auto& wired = lab.components[12];  // 理想电流表1 on its large range
  wired.state = 2;
  lab.components[14].state = 14;  // the multimeter on a volt range
  auto& motor = lab.components[10];
  motor.state = 3;
  motor.aux_state = 1;
  motor.value = 17;
  auto& diode = lab.components[15];
  diode.value = 2;
  diode.aux_state = 1;
  lab.components[18].aux_state = 1;  // the flask shows its thermometer
  // Single-range meters with an internal resistance (no "理想" in the name).
  auto& ammeter = add(lab, "流表双", 3, 290, 300);
  ammeter.kind = "流表单";
  ammeter.name = "电流表3";
  ammeter.resistance = 0.1;
  ammeter.current_rating = 0.6;
  auto& voltmeter = add(lab, "压表双", 4, 340, 300);
  voltmeter.kind = "压表单";
  voltmeter.name = "电压表4";
  voltmeter.resistance = 15000;
  voltmeter.voltage_rating = 3;

  lab.wires.push_back(wire("电源1∧", "开关1∧", {{{120, 230}, {150, 240}, {180, 236}}}, 0x0000FF));
  lab.wires.push_back(wire("电阻1∨", "", {{{10, 10}, {-4, 12}}}, 0x00FF00));
  lab.wires.push_back(wire("", "", {{{400, 400}, {401, 402}}}));
  lab.wires.push_back(wire("变阻器1左∧", "双掷开关1右∨", {{{5, 5}}}));
  lab.wires.push_back(wire("多用表1∧", "电阻1∧", {}));  // a probe resting on a terminal
  add_notes(lab);
  return lab;
}

inline CircuitDocument sample_board() {
  CircuitDocument board;
  add(board, "电源", 1, 2, 3, 0);
  add(board, "开关", 1, 6, 3, 0).picture = 6;  // a rotated switch
  add(board, "电阻", 1, 10, 3, 0);
  add(board, "流表双", 1, 10, 8, 0);
  add(board, "双掷", 1, 4, 8, 0);
  board.wires.push_back(wire("电源1∧", "开关1∧", {{{3, 3}, {6, 3}}}, 0, 1));
  board.wires.push_back(wire("开关1∨", "", {{{7, 3}, {9, 3}, {9, 5}}}, 255, 2));
  board.wires.push_back(wire("", "电阻1∨", {{{9, 5}, {11, 5}}}, 0, 7));
  board.last_wire_number = 7;
  JunctionRecord joined;
  joined.position = {9, 5};
  joined.dot = 1;
  joined.wires_a.push_back(2);
  joined.wires_b.push_back(7);
  joined.wires_b.push_back(1);
  joined.terminals.push_back("电阻1∧");
  joined.terminals.push_back("开关1∨");
  board.junctions.push_back(joined);
  JunctionRecord bare;
  bare.position = {0, 12};
  board.junctions.push_back(bare);
  add_notes(board);
  return board;
}

}  // namespace ohm::fixtures
