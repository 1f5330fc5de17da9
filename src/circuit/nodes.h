// Node building, and the helpers on terminal ids, node lists and
// pseudo-components shared by all the reductions. The simplified diagram calls
// these on its own copies of a circuit, so they hold in all four modes.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"
#include "circuit/analysis_records.h"

namespace ohm {

// ---- Node building -------------------------------------------------------

// Appends one node [end_a, end_b] per wire whose two ends are both joined.
void nodes_from_wires(const List<WireRecord>& wires, NodeList& nodes);

// Merges nodes with a terminal id in common until no two share one. The lowest
// placed node of each connected group survives and keeps its own terminals
// first; each absorbed node adds the terminals the survivor did not hold yet,
// in their order, absorbed nodes taken lowest first.
void merge_nodes(NodeList& nodes);

// Removes repeated terminal ids inside each node, keeping the first.
void remove_repeated_labels(NodeList& nodes);

// Builds the node lists of one analysis from the wires and the contact
// groups of the components: solve_nodes always; ammeter_nodes, in which the
// resistance-free meters remain elements, only when ammeter_flag is 1 (else
// it stays empty).
void build_nodes(const List<ComponentRecord>& components, const List<WireRecord>& wires, int ammeter_flag,
                 NodeList& ammeter_nodes, NodeList& solve_nodes);

// The node lists of the last analysis and what they were built from: every
// wire's two ends and each component's contact groups. An edit that keeps
// all of these (a value, a position, a label) keeps the node lists.
struct NodeBuild {
  std::vector<std::string> wire_ends;   // end_a, end_b of each wire in order
  std::vector<unsigned> contact_codes;  // per component
  std::vector<std::string> contact_names;  // of the components that make a group
  int ammeter_flag = -1;  // none built yet
  NodeList ammeter_nodes, solve_nodes;
  // No wire's end names an element that reads as a reduction's name (see
  // reads_as_reduction_name): judged once per build, not per analysis.
  bool ends_sound = true;
};

// build_nodes into `built`, unless it holds the lists of the same wires and
// contacts already.
void build_nodes_reusing(const List<ComponentRecord>& components, const List<WireRecord>& wires, int ammeter_flag,
                         NodeBuild& built);

// 1 when some wire joins the terminal to something: one end at the terminal,
// the other end not free. A switch between does not matter here.
int pole_wired(const List<WireRecord>& wires, std::string_view terminal);

// ---- Names -----------------------------------------------------------------

// Only a damaged file holds the names below; a program-made name is a kind
// and a number. The node lists tell elements apart by name alone, so each of
// these would make one element's terminal read as another's, or as a group's
// of the reduction.

// True when an element name (a terminal id less its mark) begins as the
// reductions name their groups ("拟组件3", "拟电源1"), or holds a terminal's
// mark ("∧", "∨") or one the diagram puts on terminals ("○", "●", "◎").
bool reads_as_reduction_name(std::string_view name);

// True when a component's name can stand in the node lists: not empty, not
// read as above, and not ending as a half's name does ("左", "右").
bool component_name_sound(std::string_view name);

// ---- Node and pseudo-component routines ----------------------------------

// Rewrites the node's terminals: a terminal equal to old1 becomes new1,
// otherwise the first non-empty oldk (k = 2..5) it equals decides; an empty
// new text deletes the terminal. Every match is replaced; nothing is
// de-duplicated. A node holding none of the old texts is only read; one
// that does is rewritten in place, so no text passed may view one of the
// node's own terminals.
void replace_node_labels(NodeRecord& node, std::string_view old1, std::string_view new1, std::string_view old2 = {},
                         std::string_view new2 = {}, std::string_view old3 = {}, std::string_view new3 = {},
                         std::string_view old4 = {}, std::string_view new4 = {}, std::string_view old5 = {},
                         std::string_view new5 = {});

// A text that no terminal id equals.
inline constexpr const char* no_terminal = "※§※";

// The other terminal of the same two-terminal element (or half); a label
// ending in neither "∧" nor "∨" gives no_terminal.
std::string opposite_terminal(std::string_view label);
// opposite_terminal(label) == other, without building the text.
bool is_opposite_terminal(std::string_view label, std::string_view other);

// 1 when the label carries a diagram marker "○", "●" or "◎".
int has_marker(std::string_view label);
int node_has_marker(const NodeRecord& node);

// The list becomes t1, t2, ... up to the first empty text.
void make_text_list(List<std::string>& list, std::string_view t1, std::string_view t2 = {}, std::string_view t3 = {},
                    std::string_view t4 = {}, std::string_view t5 = {}, std::string_view t6 = {},
                    std::string_view t7 = {});

// Layout sizes of a name: 1 for a plain element or half, the record's size
// for "拟组件N" or "拟电源N" (what follows the number does not matter).
double pseudo_width(std::string_view name, const List<PseudoComponentRecord>& pseudo_components);
double pseudo_height(std::string_view name, const List<PseudoComponentRecord>& pseudo_components);

// b when it exceeds a by more than the tolerance, else a.
double max_with_tolerance(double a, double b);

// Each element of the node list once, in order of first appearance.
void collect_component_names(const NodeList& nodes, List<std::string>& names);

// Removes nodes without terminals; 1 when one was removed.
int drop_empty_nodes(NodeList& nodes);

}  // namespace ohm
