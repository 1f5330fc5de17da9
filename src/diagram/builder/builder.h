// The headless simplified-diagram build: a document in, either one of the
// two refusals or every list the window lays out and the drawer reads. The
// document is never touched: a build only works on copies.
#pragma once
#include <string>

#include "model/records.h"
#include "circuit/analysis_records.h"
#include "diagram/builder/diagram_records.h"
#include "diagram/reduction/reduction_loop.h"

namespace ohm {

inline constexpr const char* refusal_no_source_text = "没有元件与电源相连，与电源相连的电路，程序才画出电路图。";
inline constexpr const char* refusal_no_source_title = "提示：";
inline constexpr const char* refusal_too_complex_text = "您设计的电路超出了程序的绘图能力，如有必要请联系软件作者。";
inline constexpr const char* refusal_too_complex_title = "提示";

constexpr int diagram_drawn = 0;
constexpr int diagram_refused = 1;

struct DiagramBuild {
  int result = diagram_drawn;  // diagram_drawn, or diagram_refused with the message below
  std::string refusal_text;
  std::string refusal_title;

  // Filled as far as the build got: the copies and the usage records from
  // the source check on, the node lists and records from the reduction on
  // (a refusal for too many nodes keeps what the loop left).
  List<ComponentRecord> component_copies;
  NodeList prepared_nodes;  // before the pseudo-source and the reduction
  NodeList final_nodes;     // what the reduction loop left
  List<PseudoComponentRecord> pseudo_components;  // record k is named with k; "拟电源1" is record 1
  int pseudo_counter = 0;
  List<FloatingCircuitRecord> floating_circuits;           // in the order they were cut off
  List<FloatingCircuitRecord> numbered_floating_circuits;  // reversed: entry k is circuit number k
  NodeList floating_attachments;  // entry k: the prepared node where circuit k hung (no label when none)
  List<ThreeTerminalUsageRecord> three_terminal_usage;
  int source_open = 0;  // source_terminal_open of final_nodes: the source is drawn alone, open
};

// source: 1 the lab, 2 the schematic board; anything else is refused as a
// circuit without a power source. A document that repeats an element's name
// or holds a terminal id of no element of its kind (only a damaged file
// does), or whose reduction runs past its bounds, is refused as beyond the
// drawing, as is a circuit whose reduction stops at three nodes or more.
// The observer, when given, sees every rule call of the reduction.
DiagramBuild build_diagram(const CircuitDocument& document, int source, const RuleObserver& observer = {});

}  // namespace ohm
