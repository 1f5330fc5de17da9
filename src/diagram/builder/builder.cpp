#include "diagram/builder/builder.h"

#include "base/text.h"
#include "circuit/nodes.h"
#include "circuit/readings.h"
#include "diagram/builder/floating.h"
#include "diagram/builder/node_lists.h"
#include "diagram/builder/three_terminal.h"
#include "diagram/reduction/reduction_rules.h"
#include "model/terminal_ids.h"

namespace ohm {

namespace {

// A label held twice in one node would be paired twice by the reductions
// (a slider-bar wire, a wire from a terminal to itself, a junction listing
// a terminal twice): keep the first, and drop a node that this leaves with
// one label, since such a wire joins nothing.
void remove_repeats(NodeList& nodes) {
  std::vector<int> before;
  for (const auto& node : nodes) before.push_back(node.terminals.size());
  remove_repeated_labels(nodes);
  NodeList kept;
  for (int i = 1; i <= nodes.size(); ++i)
    if (!(nodes[i].terminals.size() == 1 && before[i - 1] > 1)) kept.push_back(std::move(nodes[i]));
  nodes = std::move(kept);
}

// A terminal post has one terminal, so every wire at it is already one node
// with its label: dropping the label disconnects nothing.
void drop_terminal_posts(NodeList& nodes) {
  NodeList kept;
  for (auto& node : nodes) {
    NodeRecord rest;
    for (auto& t : node.terminals)
      if (!gbk_contains(t, "接线柱")) rest.terminals.push_back(std::move(t));
    if (!rest.terminals.empty()) kept.push_back(std::move(rest));
  }
  nodes = std::move(kept);
}

// A three-terminal element's terminal whose node holds nothing else (a wire
// to a post that goes no further, a board wire to nowhere) carries no
// current and joins nothing. Counted as wired it would make a variable
// resistor look like a divider, which no rule can undo later; without it
// the element is classified and drawn as if that wire were not there.
void drop_lone_marked_ends(NodeList& nodes) {
  std::erase_if(nodes.items,
                [](const NodeRecord& node) { return node.terminals.size() == 1 && has_marker(node.terminals[1]); });
}

// What the rules take for granted of a document, which only a damaged file
// breaks: every element has a name of its own that cannot be mistaken for
// a record's or a terminal's, and every terminal id that
// reaches the node list names an element of the document by a terminal of
// its kind, a half's id ("左∧", "左∨", "右∧", "右∨") on a rheostat or a
// double-throw switch and "∧" or "∨" on any other. A voltmeter carrying a
// half's id, for one, would be marked like a rheostat, and a rule would
// then find the same change again and again.
bool terminals_sound(const CircuitDocument& document, int source) {
  // A name must not read as one the reduction makes ("拟组件3", "拟电源1"),
  // hold a terminal's mark, or end as a half does ("左", "右"): its ids
  // would read as another element's. The analysis judges names alike.
  const ComponentsByName by_name(document.components);
  if (!names_sound(document.components, by_name)) return false;
  auto kind_has_halves = [&](const std::string& name, bool halves) {
    const int i = by_name.first(name);
    if (i == 0) return false;
    const std::string& kind = document.components[i].kind;
    return (kind == "变阻器" || kind == "双掷") == halves;
  };
  auto names_a_terminal = [&](const std::string& id) {
    const std::string suffix = terminal_suffix(id);
    if (suffix != "∧" && suffix != "∨") return false;
    const std::string element = strip_terminal_suffix(id);
    const std::string half = terminal_suffix(element);
    if (half == "左" || half == "右") return kind_has_halves(strip_terminal_suffix(element), true);
    return kind_has_halves(element, false);
  };
  if (source == lab_document) {
    // A wire with a free end joins nothing and never reaches the rules.
    for (const auto& w : document.wires)
      if (!w.end_a.empty() && !w.end_b.empty() && !(names_a_terminal(w.end_a) && names_a_terminal(w.end_b)))
        return false;
  } else {
    for (const auto& j : document.junctions)
      for (const auto& t : j.terminals)
        if (!names_a_terminal(t)) return false;
  }
  return true;
}

}  // namespace

DiagramBuild build_diagram(const CircuitDocument& document, int source, const RuleObserver& observer) {
  DiagramBuild build;
  if (source == lab_document || source == board_document) build.component_copies = document.components;
  bool has_source = false;
  for (const auto& c : build.component_copies)
    if (c.kind == "电源") {
      has_source = true;
      break;
    }
  if (!has_source) {
    build.result = diagram_refused;
    build.refusal_text = refusal_no_source_text;
    build.refusal_title = refusal_no_source_title;
    return build;
  }

  auto refuse = [&build] {
    build.result = diagram_refused;
    build.refusal_text = refusal_too_complex_text;
    build.refusal_title = refusal_too_complex_title;
    return std::move(build);
  };
  if (!terminals_sound(document, source)) return refuse();

  NodeList& prepared = build.prepared_nodes;
  if (source == lab_document)
    nodes_from_wires(document.wires, prepared);
  else
    board_nodes(document.wires, document.junctions, prepared);
  for (auto& node : prepared) mark_terminals(node);
  merge_nodes(prepared);
  remove_repeats(prepared);
  if (source == lab_document) drop_terminal_posts(prepared);
  keep_source_nodes(prepared);
  drop_lone_marked_ends(prepared);
  classify_three_terminal(prepared, build.three_terminal_usage);

  DiagramReduction state;
  state.nodes = prepared;
  build_pseudo_source(state.nodes, state.pseudo_components, state.pseudo_counter);
  const bool ended = reduce_diagram(state, observer);

  build.final_nodes = std::move(state.nodes);
  build.pseudo_components = std::move(state.pseudo_components);
  build.pseudo_counter = state.pseudo_counter;
  build.floating_circuits = std::move(state.floating_circuits);
  if (!ended || build.final_nodes.size() > 2) return refuse();
  copy_floating_list(build.floating_circuits, build.numbered_floating_circuits);
  collect_floating_attachments(build.numbered_floating_circuits, build.prepared_nodes, build.pseudo_components,
                               build.floating_attachments);
  build.source_open = source_terminal_open(build.final_nodes);
  return build;
}

}  // namespace ohm
