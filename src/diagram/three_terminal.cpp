/*
 * Finds the elements whose terminal labels carry a marker and, for each, classifies how its three
 * marked terminals x○, x◎, x● lie among the nodes, recording a usage row and renaming those labels
 * to x∧ and x∨ or dropping them. build_pseudo_source then absorbs switches that share a two-label
 * node with a pole of 电源1 into a single pseudo-source record and relabels the nodes to that
 * record's ∧ and ∨ ends. Both change node labels in place.
 */
#include "diagram/three_terminal.h"

#include <unordered_set>

#include "base/text.h"
#include "circuit/nodes.h"
#include "diagram/rule_helpers.h"
#include "labedit/terminal_ids.h"

namespace ohm {

// Appends each marked element's name once, in the order of first appearance, leaving names already
// in the list where they are.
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
  int apart = 0;
  for (const auto& x : names) {
    const std::string l = std::string(x).append("○"), m = std::string(x).append("◎"), r = std::string(x).append("●");
    bool found_l = false, found_m = false, found_r = false;
    bool joined_lmr = false, joined_lm = false, joined_lr = false, joined_mr = false;
    // Each label counts at the first node holding it; labels are joined only when those first
    // holders coincide.
    for (const auto& node : nodes) {
      if (found_l && found_m && found_r) break;
      const bool here_l = !found_l && list_contains(node.terminals, l);
      const bool here_m = !found_m && list_contains(node.terminals, m);
      const bool here_r = !found_r && list_contains(node.terminals, r);
      if (here_l && here_m && here_r)
        joined_lmr = true;
      else if (here_l && here_m)
        joined_lm = true;
      else if (here_l && here_r)
        joined_lr = true;
      else if (here_m && here_r)
        joined_mr = true;
      found_l = found_l || here_l;
      found_m = found_m || here_m;
      found_r = found_r || here_r;
    }
    const bool joined = joined_lmr || joined_lm || joined_lr || joined_mr;
    Usage u{};
    // All three present in separate nodes gives usage 0, counted apart and left unrenamed. For x○
    // and x◎ in one node and x● elsewhere: usage 2, usage_a 1, x○ becomes x∧, x◎ is dropped, x●
    // becomes x∨.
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
    RenamePass pass;
    // The suffix is appended to the element name, "∧" giving x∧, while "" gives an empty new text.
    auto rename = [&](const std::string& label, const char* suffix) {
      if (suffix == nullptr) return;
      std::string to;
      if (*suffix != 0) to.append(x).append(suffix);
      pass.emplace_back(label, std::move(to));
    };
    rename(l, u.left);
    rename(m, u.middle);
    rename(r, u.right);
    apply_rename_pass(pass, nodes);
  }
  return apart;
}

void build_pseudo_source(NodeList& nodes, List<PseudoComponentRecord>& pseudo_components, int& pseudo_counter) {
  const std::string plus_pole = "电源1∧", minus_pole = "电源1∨";
  std::string plus_end, minus_label;
  // Each absorbed switch widens the source by one: two switches give width 3.
  int switches = 0;
  auto is_switch = [](const std::string& label) { return starts_with_bytes(label, "开关"); };
  for (const auto& node : nodes) {
    if (node.terminals.size() != 2) continue;
    const std::string& a = node.terminals[1];
    const std::string& b = node.terminals[2];
    // A two-label node pairing a pole with a switch terminal absorbs that switch unless it is the
    // switch already taken at the other pole; the plus side keeps the switch's opposite terminal
    // as its outer end, the minus side keeps the switch label touching the pole.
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
  // The counter advances although the name is fixed as "拟电源1".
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
    // With both switches, the outer switch ends become 拟电源1∧ and 拟电源1∨ while the switch labels at
    // the poles and the poles themselves are dropped; with neither, the poles themselves are
    // renamed.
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
