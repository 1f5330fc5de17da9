// School circuits as labs: a source "电源1" labelled "E", the parts with
// their labels and the wires, for the tests that build and draw them whole.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "model/records.h"

namespace ohm::testing {

struct SchoolPart {
  const char* kind;
  const char* name;
  const char* label;
};
using SchoolWires = std::vector<std::pair<const char*, const char*>>;

struct SchoolLab {
  const char* file;  // the picture's name
  std::vector<SchoolPart> parts;
  SchoolWires wires;
};

inline CircuitDocument school_lab(const std::vector<SchoolPart>& parts, const SchoolWires& wires) {
  CircuitDocument doc;
  ComponentRecord source;
  source.kind = "电源";
  source.name = "电源1";
  source.label = "E";
  source.value = 6;
  doc.components.push_back(source);
  for (const SchoolPart& p : parts) {
    ComponentRecord c;
    c.kind = p.kind;
    c.name = p.name;
    c.label = p.label;
    c.resistance = 10;
    doc.components.push_back(c);
  }
  for (const auto& [a, b] : wires) {
    WireRecord w;
    w.end_a = a;
    w.end_b = b;
    doc.wires.push_back(w);
  }
  return doc;
}

// A lab as a board drawing: each wire becomes a junction of its two ends.
inline CircuitDocument lab_as_board(const CircuitDocument& lab) {
  CircuitDocument board;
  board.components = lab.components;
  for (const auto& w : lab.wires) {
    JunctionRecord j;
    j.terminals.push_back(w.end_a);
    j.terminals.push_back(w.end_b);
    board.junctions.push_back(j);
  }
  return board;
}

inline const std::vector<SchoolLab>& school_labs() {
  static const std::vector<SchoolLab> labs = {
      {"lamp_switch_ammeter",
       {{"电灯", "电灯1", "L1"}, {"开关", "开关1", "S1"}, {"电流表", "电流表1", "A1"}},
       {{"电源1∧", "开关1∧"}, {"开关1∨", "电流表1∧"}, {"电流表1∨", "电灯1∧"}, {"电灯1∨", "电源1∨"}}},
      {"two_lamps_parallel",
       {{"电灯", "电灯1", "L1"}, {"电灯", "电灯2", "L2"}},
       {{"电源1∧", "电灯1∧"}, {"电源1∧", "电灯2∧"}, {"电灯1∨", "电源1∨"}, {"电灯2∨", "电源1∨"}}},
      {"bridge_of_five",
       {{"电阻", "电阻1", "R1"}, {"电阻", "电阻2", "R2"}, {"电阻", "电阻3", "R3"}, {"电阻", "电阻4", "R4"},
        {"电阻", "电阻5", "R5"}},
       {{"电源1∧", "电阻1∧"}, {"电源1∧", "电阻2∧"}, {"电阻1∨", "电阻3∧"}, {"电阻2∨", "电阻4∧"}, {"电阻1∨", "电阻5∧"},
        {"电阻5∨", "电阻2∨"}, {"电阻3∨", "电源1∨"}, {"电阻4∨", "电源1∨"}}},
      // Two series pairs hanging from the lamp's two ends, going nowhere.
      {"two_floating_branches",
       {{"电灯", "电灯1", "L1"}, {"电阻", "电阻1", "R1"}, {"电阻", "电阻2", "R2"}, {"电阻", "电阻3", "R3"},
        {"电阻", "电阻4", "R4"}},
       {{"电源1∧", "电灯1∧"}, {"电灯1∨", "电源1∨"}, {"电灯1∧", "电阻1∧"}, {"电阻1∨", "电阻2∧"}, {"电灯1∨", "电阻3∧"},
        {"电阻3∨", "电阻4∧"}}},
      // A rheostat in series with a lamp (one end and the slider), a resistor
      // hanging from its other end.
      {"rheostat_dead_end",
       {{"变阻器", "变阻器1", "R1"}, {"电灯", "电灯1", "L1"}, {"电阻", "电阻1", "R2"}},
       {{"电源1∧", "变阻器1左∧"}, {"变阻器1左∨", "电灯1∧"}, {"电灯1∨", "电源1∨"}, {"变阻器1右∨", "电阻1∧"}}},
      {"divider_lamp",
       {{"变阻器", "变阻器1", "R1"}, {"电灯", "电灯1", "L1"}},
       {{"电源1∧", "变阻器1左∧"}, {"电源1∨", "变阻器1右∨"}, {"变阻器1左∨", "电灯1∧"}, {"电灯1∨", "变阻器1左∧"}}},
      {"double_throw_two_lamps",
       {{"双掷", "双掷开关1", "S1"}, {"电灯", "电灯1", "L1"}, {"电灯", "电灯2", "L2"}},
       {{"电源1∧", "双掷开关1左∨"}, {"双掷开关1左∧", "电灯1∧"}, {"双掷开关1右∨", "电灯2∧"}, {"电灯1∨", "电源1∨"},
        {"电灯2∨", "电源1∨"}}},
      // The first rheostat's slider to the second's end, its far end to the
      // second's slider, which feeds the lamp.
      {"two_rheostats",
       {{"变阻器", "变阻器1", "R1"}, {"变阻器", "变阻器2", "R2"}, {"电灯", "电灯1", "L1"}},
       {{"电源1∧", "变阻器1左∧"}, {"变阻器1左∨", "变阻器2左∧"}, {"变阻器1右∨", "变阻器2右∧"}, {"变阻器2左∨", "电灯1∧"},
        {"电灯1∨", "电源1∨"}}},
      // A staircase switch: the two throws of one joined to the two throws of
      // the other, the lamp behind the second's common.
      {"staircase_switch",
       {{"双掷", "双掷开关1", "S1"}, {"双掷", "双掷开关2", "S2"}, {"电灯", "电灯1", "L1"}},
       {{"电源1∧", "双掷开关1左∨"}, {"双掷开关1左∧", "双掷开关2左∧"}, {"双掷开关1右∨", "双掷开关2右∨"},
        {"双掷开关2左∨", "电灯1∧"}, {"电灯1∨", "电源1∨"}}},
  };
  return labs;
}

}  // namespace ohm::testing
