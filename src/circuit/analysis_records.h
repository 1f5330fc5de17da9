// The records of the circuit analysis and of the reductions it shares with
// the simplified diagram.
#pragma once
#include <memory>
#include <string>

#include "model/list.h"

namespace ohm {

// One electrical node: the terminal ids joined at a single point, in the
// order they came in.
struct NodeRecord {
  List<std::string> terminals;
  bool operator==(const NodeRecord&) const = default;
};
using NodeList = List<NodeRecord>;

// A reduced group. Each member is given by its terminal on the group's "∧"
// side (series: the members from the "∧" end to the "∨" end, each by the
// terminal facing the "∧" end; bridge: the five members in the order A-C,
// C-B, C-D, A-D, D-B). Record N of a list is named "拟组件" followed by N.
struct PseudoComponentRecord {
  std::string name;
  std::string topology;  // "-" series, "|" parallel, "#" bridge
  List<std::string> members;
  List<std::string> sides;
  double resistance = 0;  // ohms, source and probe reductions
  double width = 0;       // layout units, diagram reduction
  double height = 0;
  bool operator==(const PseudoComponentRecord&) const = default;
};

constexpr int source_circuit = 0;
constexpr int probe_circuit = 1;

// Potentials at the element's "∧" and "∨" terminals; the current counts
// positive from "∧" through the element to "∨".
struct AnalysisResultRecord {
  std::string name;
  double potential_a = 0;
  double potential_b = 0;
  double current = 0;
  int circuit = source_circuit;
  bool operator==(const AnalysisResultRecord&) const = default;
};

// A part of a diagram cut off from the main circuit, by the terminal it
// still hangs on.
struct FloatingCircuitRecord {
  std::string label;
  double width = 0;
  double height = 0;
  bool operator==(const FloatingCircuitRecord&) const = default;
};

// Reduction modes: which network is reduced and which element is fixed.
constexpr int source_mode = 1;   // around "电源1"
constexpr int probe_mode = 2;    // between the multimeter's probes
constexpr int ammeter_mode = 3;  // networks of ideal ammeters
constexpr int diagram_mode = 4;  // the simplified diagram, around "拟电源1"

struct AmmeterReduction;
struct NodeBuild;
struct SourceReduction;

// The program-wide values of one analysis.
struct AnalysisState {
  int analysis_running = 0;
  int source_shorted = 0;
  std::string analysis_message;
  // Copied from "电源1" by the driver; kept when the lab has no source.
  double source_emf = 0;
  double source_resistance = 0;
  List<AnalysisResultRecord> analysis_results;
  // The last node lists, the last reduction of the source circuit and the
  // last meter networks, reused while the lab keeps its wiring and the
  // circuit its shape (see nodes.h, solve.cpp and ammeters.cpp).
  std::shared_ptr<NodeBuild> node_build;
  std::shared_ptr<SourceReduction> source_reduction;
  std::shared_ptr<AmmeterReduction> ammeter_reduction;
};

// The analysis messages.
inline constexpr const char* message_open_loop = "提示：电源没有形成回路。";
inline constexpr const char* message_source_shorted = "错误：电源正负极短接！";
inline constexpr const char* message_circuit_ok = "提示：电路畅通。";
inline constexpr const char* message_too_complex =
    "提示：电路结构超出程序目前的运算能力，计划以后升级支持更多的电路运算。";

}  // namespace ohm
