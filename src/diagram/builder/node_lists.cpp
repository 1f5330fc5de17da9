#include "diagram/builder/node_lists.h"

#include <algorithm>
#include <climits>
#include <queue>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/text.h"
#include "circuit/nodes.h"
#include "model/terminal_ids.h"

namespace ohm {

void board_nodes(const List<WireRecord>& wires, const List<JunctionRecord>& junctions, NodeList& nodes) {
  // Each wire, in turn, gathers every group of junctions that lists it into
  // the group that comes first, the others' terminals following in their
  // order. A group comes where its first junction does, and its terminals
  // start with that junction's own, so a group is a set keyed by its first
  // junction with its junctions chained in the order their terminals are
  // read; a join appends one chain to another.
  const int n = junctions.size();
  // Each wire number gets a small id, and each id the junctions listing it,
  // once each and ascending, packed in one array from listed[start[id]].
  std::unordered_map<int, int> id_of;
  std::vector<std::pair<int, int>> entries;  // id, junction
  std::vector<int> seen_at;                  // the last junction that listed an id
  for (int j = 1; j <= n; ++j)
    for (const List<int>* list : {&junctions[j].wires_a, &junctions[j].wires_b})
      for (int number : *list) {
        const auto [it, fresh] = id_of.try_emplace(number, static_cast<int>(seen_at.size()));
        if (fresh) seen_at.push_back(0);
        if (std::exchange(seen_at[it->second], j) != j) entries.push_back({it->second, j});
      }
  std::vector<int> start(seen_at.size() + 1, 0), listed(entries.size());
  for (const auto& [id, j] : entries) ++start[id + 1];
  for (size_t id = 1; id < start.size(); ++id) start[id] += start[id - 1];
  std::vector<int> filled(start);
  for (const auto& [id, j] : entries) listed[filled[id]++] = j;
  std::vector<int> parent(n + 1), size(n + 1, 1), first(n + 1), last(n + 1), next(n + 1, 0);
  for (int j = 0; j <= n; ++j) parent[j] = first[j] = last[j] = j;
  auto find = [&](int j) {
    while (parent[j] != j) j = parent[j] = parent[parent[j]];
    return j;
  };
  // Once a wire has gathered its junctions they stay in one group, so a
  // number met again gathers nothing more.
  std::vector<char> gathered(seen_at.size(), 0);
  std::vector<int> groups;
  for (const auto& w : wires) {
    const auto it = id_of.find(w.number);
    if (it == id_of.end() || std::exchange(gathered[it->second], 1)) continue;
    groups.clear();
    for (int k = start[it->second]; k < start[it->second + 1]; ++k) groups.push_back(find(listed[k]));
    std::sort(groups.begin(), groups.end(), [&](int a, int b) { return first[a] < first[b]; });
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    int into = groups.front();
    for (size_t k = 1; k < groups.size(); ++k) {
      int from = groups[k];
      next[last[into]] = first[from];
      const int head = first[into], tail = last[from];
      if (size[from] > size[into]) std::swap(into, from);
      parent[from] = into;
      size[into] += size[from];
      first[into] = head;
      last[into] = tail;
    }
  }
  for (int j = 1; j <= n; ++j) {
    if (first[find(j)] != j) continue;
    NodeRecord node;
    for (int k = j; k != 0; k = next[k])
      node.terminals.items.insert(node.terminals.end(), junctions[k].terminals.begin(), junctions[k].terminals.end());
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
