#include "diagram/node_lists.h"

#include <algorithm>
#include <climits>
#include <queue>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/text.h"
#include "circuit/nodes.h"
#include "model/terminal_ids.h"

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
    // Only a post's label holds "左" or "右"; a plain search of the bytes
    // passes over every other label at once.
    if (label.find("左") == std::string::npos && label.find("右") == std::string::npos) continue;
    if (label.find("∧") == std::string::npos && label.find("∨") == std::string::npos) continue;
    label = replace_all(std::move(label), "左∧", "○");
    label = replace_all(std::move(label), "左∨", "◎");
    label = replace_all(std::move(label), "右∧", "◎");
    label = replace_all(std::move(label), "右∨", "●");
  }
}

void keep_source_nodes(NodeList& nodes) {
  // Passes over the list, each taking every node that holds an element
  // already reached (reached earlier in the same pass counts), would take
  // one pass per step along a chain listed out of order. Instead each node
  // gets the pass and place at which such passes would take it: a node i
  // reached through an element that node j brought in during pass k is
  // taken in pass k when it comes after j, else in pass k + 1. The earliest
  // such time is found as a shortest path, and the nodes kept in that order.
  const int n = nodes.size();
  std::unordered_map<std::string, std::vector<int>> holders;  // element -> nodes listing it, ascending
  std::vector<std::vector<std::string>> elements(n + 1);
  for (int i = 1; i <= n; ++i)
    for (const auto& t : nodes[i].terminals) {
      std::string e = strip_terminal_suffix(t);
      auto& at = holders[e];
      if (at.empty() || at.back() != i) at.push_back(i);
      elements[i].push_back(std::move(e));
    }
  using Time = std::pair<int, int>;  // pass, place in the list
  constexpr Time never{INT_MAX, INT_MAX};
  std::vector<Time> taken(n + 1, never);
  std::vector<char> settled(n + 1, 0);
  std::priority_queue<Time, std::vector<Time>, std::greater<>> pending;  // a time names its node by its place
  auto offer = [&](int i, Time t) {
    if (t < taken[i]) {
      taken[i] = t;
      pending.push(t);
    }
  };
  if (const auto it = holders.find("电源1"); it != holders.end())
    for (int i : it->second) offer(i, {1, i});
  std::unordered_set<std::string_view> reached;
  while (!pending.empty()) {
    const auto [pass, i] = pending.top();
    pending.pop();
    if (settled[i] || taken[i] != Time{pass, i}) continue;
    settled[i] = 1;
    for (const auto& e : elements[i]) {
      if (!reached.insert(e).second) continue;
      for (int j : holders.find(e)->second)
        if (!settled[j]) offer(j, {j > i ? pass : pass + 1, j});
    }
  }
  std::vector<int> order;
  for (int i = 1; i <= n; ++i)
    if (settled[i]) order.push_back(i);
  std::sort(order.begin(), order.end(), [&](int a, int b) { return taken[a] < taken[b]; });
  NodeList kept;
  kept.items.reserve(order.size());
  for (int i : order) kept.push_back(std::move(nodes[i]));
  nodes = std::move(kept);
}

}  // namespace ohm
