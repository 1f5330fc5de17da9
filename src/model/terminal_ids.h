// Terminal ids: a component's name followed by its two-byte mark ("∧", "∨";
// in the diagram "○", "◎", "●"), or for the halves of rheostats and
// double-throw switches the name followed by "左∧", "左∨", "右∧", "右∨".
// The analysis, the diagram and the lab editor all take an element from a
// terminal the same way, through these routines.
#pragma once
#include <string>
#include <string_view>

#include "model/list.h"
#include "model/records.h"

namespace ohm {

// The text without its final two bytes: the element owning a terminal (a
// half's terminal gives the half's name). Two bytes or fewer give "".
std::string strip_terminal_suffix(std::string_view terminal);
// The same, read in place: the element a label names, less its two-byte mark.
std::string_view terminal_stem(std::string_view terminal);

// The component a terminal belongs to: the element with every "左" and "右"
// removed, so both halves of a rheostat give the rheostat.
std::string component_base_name(std::string_view terminal);

// 1 when some wire has an end whose element equals the name; the first match
// answers, end_a before end_b. A half's terminals give the half's name, so a
// rheostat or a double-throw switch is never reported by its own name.
int is_component_wired(const List<WireRecord>& wires, std::string_view name);

// 1 when some wire has end_a or end_b equal to the terminal id.
int is_terminal_wired(const List<WireRecord>& wires, std::string_view terminal);

}  // namespace ohm
