#include "diagram/node_lists.h"

#include <string>
#include <unordered_set>

#include "base/text.h"
#include "circuit/nodes.h"
#include "labedit/terminal_ids.h"

namespace ohm {

void board_nodes(const List<WireRecord>& wires, const List<JunctionRecord>& junctions, NodeList& nodes) {
  List<JunctionRecord> copy = junctions;
  std::vector<int> listing;
  for (const auto& w : wires) {
    listing.clear();
    for (int j = 1; j <= copy.size(); ++j)
      if (int_list_contains(copy[j].wires_a, w.number) || int_list_contains(copy[j].wires_b, w.number))
        listing.push_back(j);
    // Gather from the last into the one before it, so each junction's
    // terminals land after those of the junctions before it.
    while (listing.size() >= 2) {
      const int last = listing.back();
      const int previous = listing[listing.size() - 2];
      auto& into = copy[previous];
      auto& from = copy[last];
      into.wires_a.items.insert(into.wires_a.end(), from.wires_a.begin(), from.wires_a.end());
      into.wires_b.items.insert(into.wires_b.end(), from.wires_b.begin(), from.wires_b.end());
      into.terminals.items.insert(into.terminals.end(), from.terminals.begin(), from.terminals.end());
      copy.remove(last);
      listing.pop_back();
    }
  }
  for (auto& j : copy) {
    NodeRecord node;
    node.terminals = std::move(j.terminals);
    nodes.push_back(std::move(node));
  }
}

namespace {

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  size_t at = gbk_find(text, from);
  while (at != std::string::npos) {
    text.replace(at, from.size(), to);
    at = gbk_find(text, from, at + to.size());
  }
  return text;
}

}  // namespace

void mark_terminals(NodeRecord& node) {
  for (auto& label : node.terminals) {
    if (label.find("∧") == std::string::npos && label.find("∨") == std::string::npos) continue;
    label = replace_all(std::move(label), "左∧", "○");
    label = replace_all(std::move(label), "左∨", "◎");
    label = replace_all(std::move(label), "右∧", "◎");
    label = replace_all(std::move(label), "右∨", "●");
  }
}

void keep_source_nodes(NodeList& nodes) {
  std::unordered_set<std::string> reached{"电源1"};
  NodeList kept, pending = std::move(nodes), rest;
  bool moved = true;
  while (moved) {
    moved = false;
    rest.clear();
    for (auto& node : pending) {
      bool hit = false;
      for (const auto& t : node.terminals)
        if (reached.count(strip_terminal_suffix(t))) {
          hit = true;
          break;
        }
      if (!hit) {
        rest.push_back(std::move(node));
        continue;
      }
      for (const auto& t : node.terminals) reached.insert(strip_terminal_suffix(t));
      kept.push_back(std::move(node));
      moved = true;
    }
    std::swap(pending, rest);
  }
  nodes = std::move(kept);
}

}  // namespace ohm
