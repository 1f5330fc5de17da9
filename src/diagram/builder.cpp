#include "diagram/builder.h"

#include "base/text.h"
#include "circuit/nodes.h"
#include "diagram/floating.h"
#include "diagram/node_lists.h"
#include "diagram/three_terminal.h"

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
  classify_three_terminal(prepared, build.three_terminal_usage);

  DiagramReduction state;
  state.nodes = prepared;
  build_pseudo_source(state.nodes, state.pseudo_components, state.pseudo_counter);
  run_reduction_loop(state, observer);

  build.final_nodes = std::move(state.nodes);
  build.pseudo_components = std::move(state.pseudo_components);
  build.pseudo_counter = state.pseudo_counter;
  build.floating_circuits = std::move(state.floating_circuits);
  if (build.final_nodes.size() > 2) {
    build.result = diagram_refused;
    build.refusal_text = refusal_too_complex_text;
    build.refusal_title = refusal_too_complex_title;
    return build;
  }
  copy_floating_list(build.floating_circuits, build.numbered_floating_circuits);
  collect_floating_attachments(build.numbered_floating_circuits, build.prepared_nodes, build.pseudo_components,
                               build.floating_attachments);
  build.source_open = source_terminal_open(build.final_nodes);
  return build;
}

}  // namespace ohm
