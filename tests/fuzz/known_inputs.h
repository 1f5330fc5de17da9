// Documents that once broke what follows the reader: diagrams that never
// ended, readings that showed NaN, a motor whose file did not reopen as
// saved. They seed the fuzz targets and are checked one by one by the tests.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "model/catalogue.h"
#include "model/document_text.h"
#include "board/shape_codes.h"

namespace ohm::fuzz {

struct KnownInput {
  const char* name;  // also the seed's file name
  int document;      // lab_document or board_document
  std::string text;
};

// A plain element as the editors place it: the catalogue's values, the
// board's first code for the kind.
inline ComponentRecord known_part(const std::string& kind, const std::string& name, int document, int x, int y) {
  ComponentRecord c;
  int temp_lamp = 0;
  fill_new_component(kind, {}, document == lab_document ? lab_place : 0, 1, x, y, c, false, temp_lamp);
  c.name = name;
  c.label = name;
  if (document == board_document)
    for (int code = first_shape_code; code <= last_element_code; ++code)
      if (shape_code_kind(code) == kind) {
        c.picture = code;
        c.state = shape_code_state(code);
        break;
      }
  return c;
}

inline WireRecord known_wire(const std::string& a, const std::string& b, int number = 0) {
  WireRecord w;
  w.end_a = a;
  w.end_b = b;
  w.points.push_back({100, 100});
  w.points.push_back({200, 200});
  w.number = number;
  return w;
}

using Ends = std::initializer_list<std::pair<const char*, const char*>>;

// A lab of the given parts with a wire for each pair of ends.
inline CircuitDocument lab_of(std::initializer_list<ComponentRecord> parts, Ends wires) {
  CircuitDocument lab;
  for (const ComponentRecord& c : parts) lab.components.push_back(c);
  for (const auto& [a, b] : wires) lab.wires.push_back(known_wire(a, b));
  return lab;
}

// A drawing of the given parts with a junction for each list of terminals,
// in a row.
inline CircuitDocument board_of(std::initializer_list<ComponentRecord> parts,
                                std::initializer_list<std::vector<std::string>> junctions) {
  CircuitDocument board;
  for (const ComponentRecord& c : parts) board.components.push_back(c);
  int column = 4;
  for (const auto& terminals : junctions) {
    JunctionRecord j;
    j.position = {column, 5};
    j.dot = terminals.size() > 2;
    column += 4;
    for (const std::string& t : terminals) j.terminals.push_back(t);
    board.junctions.push_back(j);
  }
  return board;
}

inline std::vector<KnownInput> known_inputs() {
  std::vector<KnownInput> inputs;
  const auto add = [&](const char* name, int document, const CircuitDocument& doc) {
    inputs.push_back({name, document, serialise_circuit_text(doc, document)});
  };
  const auto lab_part = [](const char* kind, const char* name, int x) {
    return known_part(kind, name, lab_document, x, 300);
  };
  const auto board_part = [](const char* kind, const char* name, int column) {
    return known_part(kind, name, board_document, column, 2);
  };

  // A plain meter carrying a half's id, which only rheostats and double-throw
  // switches have: one junction on the board, two wires in the lab.
  add("board-half-id-on-a-meter.txt", board_document,
      board_of({board_part("电源", "电源1", 2), board_part("压表双", "电压表1", 6)},
               {{"电压表1∧", "电源1∨", "电压表1左∧"}}));
  add("lab-half-id-on-a-meter.txt", lab_document,
      lab_of({lab_part("电源", "电源1", 100), lab_part("压表双", "电压表1", 400)},
             {{"电压表1∧", "电源1∨"}, {"电压表1左∧", "电源1∨"}}));

  // Two elements of one name in a loop with the source.
  const Ends loop_of_two = {{"电源1∧", "电阻1∧"}, {"电阻1∨", "电阻1∧"}, {"电阻1∨", "电源1∨"}};
  add("lab-duplicate-names.txt", lab_document,
      lab_of({lab_part("电源", "电源1", 100), lab_part("电阻", "电阻1", 300), lab_part("电阻", "电阻1", 500)},
             loop_of_two));
  add("board-duplicate-names.txt", board_document,
      board_of({board_part("电源", "电源1", 2), board_part("电阻", "电阻1", 6), board_part("电阻", "电阻1", 10)},
               {{"电源1∧", "电阻1∧"}, {"电阻1∨", "电阻1∧"}, {"电阻1∨", "电源1∨"}}));

  // A source, an ideal ammeter and a resistor in a loop; the variants below
  // change its numbers.
  const auto meter_loop = [&](double emf, double resistance) {
    CircuitDocument lab = lab_of({lab_part("电源", "电源1", 100), lab_part("流表双", "理想电流表1", 300),
                                  lab_part("电阻", "电阻1", 500)},
                                 {{"电源1∧", "理想电流表1∧"}, {"理想电流表1∨", "电阻1∧"}, {"电阻1∨", "电源1∨"}});
    lab.components[1].value = emf;
    lab.components[2].label = "A1";
    lab.components[2].state = 2;
    lab.components[3].resistance = resistance;
    return lab;
  };
  // An EMF of 400 digits, which once read as infinity and showed "-nan".
  {
    KnownInput emf{"lab-emf-of-400-digits.txt", lab_document, serialise_circuit_text(meter_loop(6, 5), lab_document)};
    const std::string placed = "■100■300■6■";
    emf.text.replace(emf.text.find(placed), placed.size(), "■100■300■" + std::string(400, '9') + "■");
    inputs.push_back(emf);
  }
  // Finite numbers whose current overflows in the solve.
  add("lab-emf-overflows.txt", lab_document, meter_loop(1e308, 1e-6));

  // A motor rated at 1 followed by 200 zeros volts across the source.
  {
    CircuitDocument lab = meter_loop(6, 5);
    ComponentRecord motor = known_part("电动机", "电动机1", lab_document, 500, 500);
    motor.voltage_rating = 1e200;
    motor.extra_value = 1e110;
    motor.resistance = 1e290;
    lab.components.push_back(motor);
    lab.wires.push_back(known_wire("电阻1∧", "电动机1∧"));
    lab.wires.push_back(known_wire("电动机1∨", "电源1∨"));
    add("lab-motor-of-huge-rating.txt", lab_document, lab);
  }
  return inputs;
}

}  // namespace ohm::fuzz
