#include "diagram/builder/three_terminal.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/text.h"
#include "circuit/nodes.h"
#include "diagram/reduction/rule_helpers.h"
#include "model/terminal_ids.h"

namespace ohm {

void marked_elements(const NodeList& nodes, List<std::string>& names) {
  std::unordered_set<std::string> seen(names.begin(), names.end());
  for (const auto& node : nodes)
    for (const auto& t : node.terminals)
      if (has_marker(t)) {
        std::string name = strip_terminal_suffix(t);
        if (seen.insert(name).second) names.push_back(std::move(name));
      }
}

namespace {

// The first matching row of the classification, with its renames from the
// three marked labels (an empty new text drops the label).
struct Usage {
  int usage, usage_a, usage_b;
  const char *left, *middle, *right;
};

}  // namespace

int classify_three_terminal(NodeList& nodes, List<ThreeTerminalUsageRecord>& records) {
  List<std::string> names;
  marked_elements(nodes, names);
  // Where each marked label lies, read once. An element's renames take only
  // its own three labels, which end in a mark, and give labels ending in
  // "∧" or "∨"; no node goes. So no element's renames change where another's
  // labels lie or what they are: every element is classified on the list as
  // it came, and the renames are made together at the end, each node that
  // holds a marked label rewritten once (a source pole can hold thousands
  // of rheostats and double-throw switches).
  std::unordered_map<std::string, std::vector<int>> where;
  for (int k = 1; k <= nodes.size(); ++k)
    for (const auto& t : nodes[k].terminals)
      if (has_marker(t)) {
        auto& at = where[t];
        if (at.empty() || at.back() != k) at.push_back(k);
      }
  static const std::vector<int> nowhere;
  auto holders = [&](const std::string& label) -> const std::vector<int>& {
    const auto it = where.find(label);
    return it == where.end() ? nowhere : it->second;
  };
  int apart = 0;
  RenamePass renames;
  renames.reserve(3 * names.size());
  std::vector<int> at;
  for (const auto& x : names) {
    const std::string l = std::string(x).append("○"), m = std::string(x).append("◎"), r = std::string(x).append("●");
    const auto &at_l = holders(l), &at_m = holders(m), &at_r = holders(r);
    // Only the first node holding each label counts, as a walk from the
    // first node would see it.
    const bool found_l = !at_l.empty(), found_m = !at_m.empty(), found_r = !at_r.empty();
    const int first_l = found_l ? at_l.front() : -1, first_m = found_m ? at_m.front() : -2,
              first_r = found_r ? at_r.front() : -3;  // 1-based; the misses never meet
    const bool joined_lmr = first_l == first_m && first_m == first_r;
    const bool joined_lm = !joined_lmr && first_l == first_m;
    const bool joined_lr = !joined_lmr && !joined_lm && first_l == first_r;
    const bool joined_mr = !joined_lmr && !joined_lm && !joined_lr && first_m == first_r;
    const bool joined = joined_lmr || joined_lm || joined_lr || joined_mr;
    Usage u{};
    if (found_l && found_m && found_r && !joined)
      u = {0, 0, 0, nullptr, nullptr, nullptr};
    else if (joined_lmr)
      u = {1, 0, 0, "∧", "", ""};
    else if (joined_lm)
      u = {2, 1, 0, "∧", "", "∨"};
    else if (joined_mr)
      u = {2, 0, 0, "∨", "", "∧"};
    else if (joined_lr)
      u = {3, 0, 0, "∧", "∨", ""};
    else if (found_l && found_r)
      u = {4, 1, 0, "∧", nullptr, "∨"};
    else if (found_l && found_m)
      u = {5, 0, 1, "∨", "∧", nullptr};
    else if (found_m && found_r)
      u = {5, 0, 0, nullptr, "∧", "∨"};
    else if (found_m)
      u = {6, 0, 0, nullptr, "∧", nullptr};
    else if (found_l)
      u = {4, 1, 0, "∧", nullptr, nullptr};
    else
      u = {4, 0, 0, nullptr, nullptr, "∧"};
    records.push_back(ThreeTerminalUsageRecord{x, u.usage, u.usage_a, u.usage_b});
    if (u.usage == 0) {
      ++apart;
      continue;
    }
    // A null rename leaves that label alone (it lies in no node anyway);
    // an empty one drops it.
    auto rename = [&](const std::string& label, const char* suffix) {
      if (suffix == nullptr) return;
      std::string to;
      if (*suffix != 0) to.append(x).append(suffix);
      renames.emplace_back(label, std::move(to));
    };
    rename(l, u.left);
    rename(m, u.middle);
    rename(r, u.right);
    for (const auto* h : {&at_l, &at_m, &at_r}) at.insert(at.end(), h->begin(), h->end());
  }
  std::sort(at.begin(), at.end());
  at.erase(std::unique(at.begin(), at.end()), at.end());
  apply_renames(renames, nodes, at);
  return apart;
}

void build_pseudo_source(NodeList& nodes, List<PseudoComponentRecord>& pseudo_components, int& pseudo_counter) {
  const std::string plus_pole = "电源1∧", minus_pole = "电源1∨";
  std::string plus_end, minus_label;
  int switches = 0;
  auto is_switch = [](const std::string& label) { return starts_with_bytes(label, "开关"); };
  for (const auto& node : nodes) {
    if (node.terminals.size() != 2) continue;
    const std::string& a = node.terminals[1];
    const std::string& b = node.terminals[2];
    if (plus_end.empty() && (a == plus_pole || b == plus_pole)) {
      const std::string& l = a == plus_pole ? b : a;
      if (is_switch(l) && strip_terminal_suffix(l) != strip_terminal_suffix(minus_label)) {
        plus_end = opposite_terminal(l);
        ++switches;
        continue;
      }
    }
    if (minus_label.empty() && (a == minus_pole || b == minus_pole)) {
      const std::string& l = a == minus_pole ? b : a;
      if (is_switch(l) && strip_terminal_suffix(l) != strip_terminal_suffix(plus_end)) {
        minus_label = l;
        ++switches;
      }
    }
  }
  ++pseudo_counter;
  PseudoComponentRecord source;
  source.name = "拟电源1";
  source.topology = std::string(1, '*');
  // Three entries always, an empty one where no switch was absorbed.
  source.members.push_back(plus_end);
  source.members.push_back(plus_pole);
  source.members.push_back(minus_label);
  source.sides.push_back("");
  source.width = 1.0 + switches;
  source.height = 1.0;
  pseudo_components.push_back(std::move(source));

  const bool plus = !plus_end.empty(), minus = !minus_label.empty();
  const std::string plus_inner = plus ? opposite_terminal(plus_end) : "";
  const std::string minus_outer = minus ? opposite_terminal(minus_label) : "";
  for (auto& node : nodes) {
    if (plus && minus) {
      replace_node_labels(node, plus_end, "拟电源1∧", plus_inner, "", minus_outer, "拟电源1∨", minus_label, "");
      replace_node_labels(node, plus_pole, "", minus_pole, "");
    } else if (plus) {
      replace_node_labels(node, plus_end, "拟电源1∧", plus_inner, "", minus_pole, "拟电源1∨", plus_pole, "");
    } else if (minus) {
      replace_node_labels(node, plus_pole, "拟电源1∧", minus_pole, "", minus_outer, "拟电源1∨", minus_label, "");
    } else {
      replace_node_labels(node, plus_pole, "拟电源1∧", minus_pole, "拟电源1∨");
    }
  }
}

}  // namespace ohm
