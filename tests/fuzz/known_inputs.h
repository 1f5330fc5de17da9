// Documents that once broke what follows the reader: diagrams that never
// ended, readings that showed NaN, a motor whose file did not reopen as
// saved. They seed the fuzz targets and are checked one by one by the tests.
#pragma once
#include <string>
#include <vector>

#include "app/catalogue.h"
#include "app/document_text.h"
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

inline std::vector<KnownInput> known_inputs() {
  std::vector<KnownInput> inputs;
  const auto add = [&](const char* name, int document, const CircuitDocument& doc) {
    inputs.push_back({name, document, serialise_circuit_text(doc, document)});
  };

  // A plain meter carrying a half's id, which only rheostats and double-throw
  // switches have: one junction on the board, two wires in the lab.
  {
    CircuitDocument board;
    board.components.push_back(known_part("电源", "电源1", board_document, 2, 2));
    board.components.push_back(known_part("压表双", "电压表1", board_document, 6, 2));
    JunctionRecord j;
    j.position = {5, 3};
    j.dot = 1;
    j.terminals.push_back("电压表1∧");
    j.terminals.push_back("电源1∨");
    j.terminals.push_back("电压表1左∧");
    board.junctions.push_back(j);
    add("board-half-id-on-a-meter.txt", board_document, board);

    CircuitDocument lab;
    lab.components.push_back(known_part("电源", "电源1", lab_document, 100, 300));
    lab.components.push_back(known_part("压表双", "电压表1", lab_document, 400, 300));
    lab.wires.push_back(known_wire("电压表1∧", "电源1∨"));
    lab.wires.push_back(known_wire("电压表1左∧", "电源1∨"));
    add("lab-half-id-on-a-meter.txt", lab_document, lab);
  }

  // Two elements of one name in a loop with the source.
  {
    CircuitDocument lab;
    lab.components.push_back(known_part("电源", "电源1", lab_document, 100, 300));
    lab.components.push_back(known_part("电阻", "电阻1", lab_document, 300, 300));
    lab.components.push_back(known_part("电阻", "电阻1", lab_document, 500, 300));
    lab.wires.push_back(known_wire("电源1∧", "电阻1∧"));
    lab.wires.push_back(known_wire("电阻1∨", "电阻1∧"));
    lab.wires.push_back(known_wire("电阻1∨", "电源1∨"));
    add("lab-duplicate-names.txt", lab_document, lab);

    CircuitDocument board;
    board.components.push_back(known_part("电源", "电源1", board_document, 2, 2));
    board.components.push_back(known_part("电阻", "电阻1", board_document, 6, 2));
    board.components.push_back(known_part("电阻", "电阻1", board_document, 10, 2));
    const char* nodes[][2] = {{"电源1∧", "电阻1∧"}, {"电阻1∨", "电阻1∧"}, {"电阻1∨", "电源1∨"}};
    int column = 4;
    for (const auto& [a, b] : nodes) {
      JunctionRecord j;
      j.position = {column, 5};
      column += 4;
      j.terminals.push_back(a);
      j.terminals.push_back(b);
      board.junctions.push_back(j);
    }
    add("board-duplicate-names.txt", board_document, board);
  }

  // A source, an ideal ammeter and a resistor in a loop; the variants below
  // change its numbers.
  const auto meter_loop = [](double emf, double resistance) {
    CircuitDocument lab;
    ComponentRecord source = known_part("电源", "电源1", lab_document, 100, 300);
    source.value = emf;
    lab.components.push_back(source);
    ComponentRecord ammeter = known_part("流表双", "理想电流表1", lab_document, 300, 300);
    ammeter.label = "A1";
    ammeter.state = 2;
    lab.components.push_back(ammeter);
    ComponentRecord resistor = known_part("电阻", "电阻1", lab_document, 500, 300);
    resistor.resistance = resistance;
    lab.components.push_back(resistor);
    lab.wires.push_back(known_wire("电源1∧", "理想电流表1∧"));
    lab.wires.push_back(known_wire("理想电流表1∨", "电阻1∧"));
    lab.wires.push_back(known_wire("电阻1∨", "电源1∨"));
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
