#include "circuit/ammeters.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/number.h"
#include "base/text.h"
#include "circuit/analysis_network.h"
#include "circuit/nodes.h"
#include "circuit/readings.h"
#include "circuit/text_index.h"
#include "model/terminal_ids.h"

namespace ohm {

using namespace std::string_view_literals;

int is_meter_element(std::string_view label, int multimeter_on_current) {
  return starts_with_bytes(label, "理想电流计") || starts_with_bytes(label, "理想电流表") ||
                 starts_with_bytes(label, "拟组件") ||
                 (multimeter_on_current == 1 && starts_with_bytes(label, "多用表"))
             ? 1
             : 0;
}

namespace {

// The results whose "∧" or "∨" terminal a text is, in result order.
class ResultTerminals {
 public:
  explicit ResultTerminals(const List<AnalysisResultRecord>& results) {
    const int n = results.size();
    chain_of_.reserve(2 * n);
    next_.assign(2 * n, -1);
    head_.reserve(2 * n);
    tail_.reserve(2 * n);
    for (int i = 1; i <= n; ++i)
      for (int side = 0; side < 2; ++side) {
        const int entry = 2 * (i - 1) + side;
        texts_.push_back(results[i].name + (side == 0 ? "∧" : "∨"));
        const auto [chain, added] = chain_of_.try_emplace(texts_.back(), static_cast<int>(head_.size()));
        if (added) {
          head_.push_back(entry);
          tail_.push_back(entry);
        } else {
          next_[tail_[chain]] = entry;
          tail_[chain] = entry;
        }
      }
  }
  // visit(result position, true at its "∧" terminal)
  template <class Visit>
  void each(std::string_view terminal, Visit visit) const {
    const int chain = chain_of_.find(terminal);
    if (chain < 0) return;
    for (int e = head_[chain]; e >= 0; e = next_[e]) visit(e / 2 + 1, e % 2 == 0);
  }

 private:
  std::deque<std::string> texts_;  // stable: the map holds views into it
  TextIndex chain_of_;
  std::vector<int> head_, tail_;  // per text
  std::vector<int> next_;         // per entry: the next entry of the same text
};

// The walk of one node: the sum at the node's result terminals, as current
// leaving N through its "∧" side (or entering through its "∨" side), and the
// sum of their magnitudes, which bounds the sum's rounding residue.
bool node_current(const std::vector<std::string_view>& terminals, bool at_up, const ResultTerminals& index,
                  const List<AnalysisResultRecord>& results, double& current, double& bound) {
  double sum = 0, magnitudes = 0;
  bool matched = false;
  for (std::string_view t : terminals)
    index.each(t, [&](int r, bool up) {
      const double c = results[r].current;
      if (up == at_up)
        sum -= c;
      else
        sum += c;
      magnitudes += std::fabs(c);
      matched = true;
    });
  if (matched) {
    current = sum;
    bound = magnitudes;
  }
  return matched;
}

// Both ends of a network carry the same current; of the nodes that give it,
// the one whose currents are smallest gives it with the least rounding (the
// current of a nanoampere branch beside kiloamperes is read at the branch's
// own end, not as the difference of two large currents). The first wins a tie.
struct BestNode {
  bool found = false;
  double current = 0, bound = 0;
  void offer(double c, double b) {
    if (found && b >= bound) return;
    found = true;
    current = c;
    bound = b;
  }
};

int network_current_with(std::string_view network, const NodeList& network_nodes, const ResultTerminals& index,
                         const List<AnalysisResultRecord>& results, double& current, double* bound) {
  const std::string up = std::string(network) + "∧", down = std::string(network) + "∨";
  std::vector<std::string_view> terminals;
  BestNode best;
  for (const auto& node : network_nodes) {
    const bool holds_up = list_contains(node.terminals, up) == 1;
    if (!holds_up && list_contains(node.terminals, down) == 0) continue;
    terminals.assign(node.terminals.begin(), node.terminals.end());
    double c = 0, magnitudes = 0;
    if (node_current(terminals, holds_up, index, results, c, magnitudes)) best.offer(c, magnitudes);
  }
  if (!best.found) return 0;
  current = best.current;
  if (bound) *bound = best.bound;
  return 1;
}

const PseudoComponentRecord* meter_group(std::string_view name, const List<PseudoComponentRecord>& groups) {
  // Record N is named "拟组件" followed by N; a list that breaks the rule is
  // searched.
  if (starts_with_bytes(name, "拟组件")) {
    const int n = to_int_saturating(text_to_number(name.substr(6)));
    if (groups.valid(n) && groups[n].name == name) return &groups[n];
  }
  for (const auto& g : groups)
    if (g.name == name) return &g;
  return nullptr;
}

}  // namespace

void ammeter_network(std::string_view network, const List<std::string>& ammeter_networks,
                     const NodeList& meter_nodes, NodeList& network_nodes) {
  NodeList nodes = meter_nodes;
  for (const auto& other : ammeter_networks) {
    if (other == network) continue;
    NodeRecord shorted;
    shorted.terminals.push_back(other + "∧");
    shorted.terminals.push_back(other + "∨");
    nodes.push_back(std::move(shorted));
  }
  merge_nodes(nodes);
  for (const auto& other : ammeter_networks) {
    if (other == network) continue;
    for (auto& node : nodes) replace_node_labels(node, other + "∧", "", other + "∨", "");
  }
  network_nodes = std::move(nodes);
}

int network_current(std::string_view network, const NodeList& network_nodes,
                    const List<AnalysisResultRecord>& analysis_results, double& current, double* bound) {
  const ResultTerminals index(analysis_results);
  return network_current_with(network, network_nodes, index, analysis_results, current, bound);
}

void split_ammeter_current(std::string_view name, double current,
                           const List<PseudoComponentRecord>& meter_pseudo_components,
                           List<MeterCurrentRecord>& meter_currents) {
  const PseudoComponentRecord* group = meter_group(name, meter_pseudo_components);
  if (!group) {
    meter_currents.push_back(MeterCurrentRecord{std::string(name), current});
    return;
  }
  const bool infinite = near_equal(current, no_reading) || near_equal(current, -no_reading);
  for (const auto& m : group->members) {
    const std::string suffix = terminal_suffix(m);
    if (suffix != "∧" && suffix != "∨") continue;
    double share = suffix == "∧" ? current : -current;
    if (group->topology == "|") {
      if (!infinite) share /= group->members.size();
    } else if (group->topology != "-") {
      continue;
    }
    split_ammeter_current(strip_terminal_suffix(m), share, meter_pseudo_components, meter_currents);
  }
}

namespace {

// The nodes around each network without building a whole node list per
// network: a network's two end nodes lie in the groups of meter nodes that
// the other networks join, which merging only that group's nodes and
// shorts gives exactly as merging everything would (merging never mixes
// groups, and within one it depends only on the order of its nodes).
class NetworkWalk {
 public:
  NetworkWalk(const NodeList& meter_nodes, const List<std::string>& networks)
      : meter_nodes_(meter_nodes), networks_(networks) {
    size_t count = 0;
    for (const auto& node : meter_nodes) count += node.terminals.items.size();
    node_of_.reserve(count);
    for (int i = 1; i <= meter_nodes.size(); ++i)
      for (const auto& t : meter_nodes[i].terminals) node_of_.try_emplace(t, i);
    const int n = networks.size();
    up_node_.resize(n + 1);
    down_node_.resize(n + 1);
    incident_.resize(meter_nodes.size() + 1);
    for (int k = 1; k <= n; ++k) {
      network_names_.try_emplace(networks[k], k);
      up_node_[k] = node_at(networks[k] + "∧");
      down_node_[k] = node_at(networks[k] + "∨");
      for (int node : {up_node_[k], down_node_[k]})
        if (node != 0) incident_[node].push_back(k);
    }
  }

  // The current of network k; false when no node around it meets a result.
  bool current(int k, const ResultTerminals& index, const List<AnalysisResultRecord>& results, double& current,
               double& bound) const {
    struct Group {
      std::vector<int> nodes;  // ascending
      bool holds_up;
    };
    std::vector<Group> groups;
    if (up_node_[k] != 0) groups.push_back(Group{group_from(up_node_[k], k), true});
    if (down_node_[k] != 0 &&
        !(up_node_[k] != 0 && std::binary_search(groups[0].nodes.begin(), groups[0].nodes.end(), down_node_[k])))
      groups.push_back(Group{group_from(down_node_[k], k), false});
    // The merged node of a group stands where its lowest node stood.
    std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.nodes[0] < b.nodes[0]; });
    BestNode best;
    for (const auto& g : groups) {
      const auto terminals = merged_terminals(g.nodes, k);
      double c = 0, magnitudes = 0;
      if (node_current(terminals.views, g.holds_up, index, results, c, magnitudes)) best.offer(c, magnitudes);
    }
    if (!best.found) return false;
    current = best.current;
    bound = best.bound;
    return true;
  }

 private:
  struct Terminals {
    NodeList merged;  // owns the texts when a merge was needed
    std::vector<std::string_view> views;
  };

  int node_at(const std::string& terminal) const { return node_of_.find(terminal, 0); }

  // The meter nodes that the networks other than k join to `start`.
  std::vector<int> group_from(int start, int k) const {
    std::vector<int> group{start};
    std::unordered_set<int> seen{start};
    for (size_t at = 0; at < group.size(); ++at)
      for (int m : incident_[group[at]]) {
        if (m == k) continue;
        for (int node : {up_node_[m], down_node_[m]})
          if (node != 0 && seen.insert(node).second) group.push_back(node);
      }
    std::sort(group.begin(), group.end());
    return group;
  }

  Terminals merged_terminals(const std::vector<int>& group, int k) const {
    Terminals out;
    const std::string_view own = networks_[k];
    // Every other network leaves the nodes it joined.
    auto keep = [&](std::string_view t) {
      const std::string suffix = terminal_suffix(t);
      if (t.size() <= 2 || (suffix != "∧" && suffix != "∨")) return true;
      const std::string_view element = t.substr(0, t.size() - 2);
      return element == own || network_names_.find(element) < 0;
    };
    if (group.size() == 1) {
      for (const auto& t : meter_nodes_[group[0]].terminals)
        if (keep(t)) out.views.push_back(t);
      return out;
    }
    for (int node : group) out.merged.push_back(meter_nodes_[node]);
    for (int m = 1; m <= networks_.size(); ++m) {
      if (m == k || up_node_[m] == 0 || !std::binary_search(group.begin(), group.end(), up_node_[m])) continue;
      NodeRecord shorted;
      shorted.terminals.push_back(networks_[m] + "∧");
      shorted.terminals.push_back(networks_[m] + "∨");
      out.merged.push_back(std::move(shorted));
    }
    merge_nodes(out.merged);
    for (const auto& node : out.merged)
      for (const auto& t : node.terminals)
        if (keep(t)) out.views.push_back(t);
    return out;
  }

  const NodeList& meter_nodes_;
  const List<std::string>& networks_;
  TextIndex node_of_;
  TextIndex network_names_;
  std::vector<int> up_node_, down_node_;
  std::vector<std::vector<int>> incident_;
};

}  // namespace

// The meter networks of the last analysis: they depend on the circuit's
// shape alone (meters have no resistance), so an analysis of the same shape
// takes them as they are.
struct AmmeterReduction {
  ReductionKey key;
  std::unique_ptr<AnalysisNetwork> net;
  NodeList meter_nodes;
  List<std::string> networks;
  std::unique_ptr<NetworkWalk> walk;  // views into meter_nodes and networks
};

namespace {

std::shared_ptr<AmmeterReduction> meter_networks_of(const NodeList& ammeter_nodes,
                                                    const List<ComponentRecord>& components, int multimeter_on_current,
                                                    std::shared_ptr<AmmeterReduction>& last) {
  if (last && last->key.serves(ammeter_nodes, ammeter_mode, multimeter_on_current, components)) return last;
  auto fresh = std::make_shared<AmmeterReduction>();
  fresh->net = std::make_unique<AnalysisNetwork>(ammeter_nodes, ammeter_mode, multimeter_on_current, components);
  reduce_meter_networks(*fresh->net);
  fresh->meter_nodes = fresh->net->nodes();
  TextIndex listed;
  for (const auto& node : fresh->meter_nodes) {
    if (node.terminals.size() < 2) continue;
    for (const auto& t : node.terminals) {
      if (is_meter_element(t, multimeter_on_current) != 1) continue;
      const std::string_view element = std::string_view(t).substr(0, t.size() >= 2 ? t.size() - 2 : 0);
      if (listed.try_emplace(element, 0).second) fresh->networks.push_back(std::string(element));
    }
  }
  fresh->walk = std::make_unique<NetworkWalk>(fresh->meter_nodes, fresh->networks);
  if (fresh->net->fell_back()) {
    last = nullptr;
    return fresh;
  }
  fresh->key = ReductionKey::of(ammeter_nodes, ammeter_mode, multimeter_on_current, components);
  last = fresh;
  return fresh;
}

}  // namespace

void ammeter_readings(const NodeList& ammeter_nodes, List<ComponentRecord>& components,
                      const List<AnalysisResultRecord>& analysis_results) {
  std::shared_ptr<AmmeterReduction> none;
  ammeter_readings(ammeter_nodes, components, analysis_results, none);
}

void ammeter_readings(const NodeList& ammeter_nodes, List<ComponentRecord>& components,
                      const List<AnalysisResultRecord>& analysis_results, std::shared_ptr<AmmeterReduction>& last) {
  if (analysis_results.empty()) return;
  int multimeter_on_current = 0;
  for (const auto& c : components)
    if (c.kind == "多用表"sv && c.state >= 17 && c.state <= 20) multimeter_on_current = 1;

  const std::shared_ptr<AmmeterReduction> reduced =
      meter_networks_of(ammeter_nodes, components, multimeter_on_current, last);
  const List<std::string>& networks = reduced->networks;
  if (networks.empty()) return;

  const ResultTerminals index(analysis_results);
  List<MeterCurrentRecord> meter_currents;
  for (int k = 1; k <= networks.size(); ++k) {
    double current = 0, bound = 0;
    if (!reduced->walk->current(k, index, analysis_results, current, bound)) continue;
    split_ammeter_current(networks[k], snap_residue(current, bound), reduced->net->pseudo_components(),
                          meter_currents);
  }

  const ComponentsByName by_name(components);
  for (const auto& m : meter_currents) {
    int target = 0;
    by_name.each(m.name, [&](int i) {
      const auto& c = components[i];
      if (target == 0 && (starts_with_bytes(c.name, "理想电流计") || starts_with_bytes(c.name, "理想电流表") ||
                          (multimeter_on_current == 1 && starts_with_bytes(c.name, "多用表"))))
        target = i;
    });
    if (target == 0) continue;
    components[target].current = m.current == 0 ? 0.0 : m.current;  // no "-0"
    components[target].in_circuit = 1;
  }
}

}  // namespace ohm
