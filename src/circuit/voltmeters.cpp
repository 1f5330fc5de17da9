#include "circuit/voltmeters.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "base/number.h"
#include "base/text.h"
#include "circuit/readings.h"
#include "circuit/text_index.h"

namespace ohm {

using namespace std::string_view_literals;

namespace {

// Resistive parts that carry no current join their two sides; switches,
// the diode and the meters without resistance are decided elsewhere, and a
// part that is open or shorted has nothing to join.
bool is_idle_candidate(const ComponentRecord& c) {
  if (c.name == "电源1"sv || c.name == "多用表1"sv) return false;
  if (starts_with_bytes(c.name, "理想电压表") || starts_with_bytes(c.name, "理想电流表") ||
      starts_with_bytes(c.name, "理想电流计"))
    return false;
  if (c.kind == "开关"sv || c.kind == "双掷"sv || c.kind == "二极管"sv) return false;
  if (c.kind == "电阻"sv && (c.state == 1 || c.state == -1)) return false;
  if (c.kind == "电阻箱"sv && near_zero(c.resistance)) return false;
  if ((c.kind == "电灯"sv || c.kind == "温变电灯"sv) && (c.state == 7 || c.state == -1)) return false;
  return true;
}

}  // namespace

// Groups merge lower-numbered first, and with a terminal in at most one
// group "the last group holding it" is simply its group: a union-find whose
// representative is the lowest group, with each group's terminals kept as a
// linked list so that a merge appends in order without copying.
void equipotential_groups(const List<AnalysisResultRecord>& analysis_results, const List<ComponentRecord>& components,
                          const NodeList& solve_nodes, NodeList& potential_groups) {
  // The texts of the node list are viewed where they are; only the few
  // terminals that idle elements add are kept here.
  std::deque<std::string> added_text;
  std::vector<std::string_view> terminal_text;
  std::vector<int> next;  // next terminal of the same group, -1 at the end
  std::vector<int> parent, head, tail, group_of;

  size_t count = 0;
  for (const auto& node : solve_nodes) count += node.terminals.items.size();
  TextIndex terminal_of(count);
  terminal_text.reserve(count);
  next.reserve(count);
  group_of.reserve(count);

  auto add_group = [&]() {
    parent.push_back(static_cast<int>(parent.size()));
    head.push_back(-1);
    tail.push_back(-1);
    return static_cast<int>(parent.size()) - 1;
  };
  auto append = [&](int group, std::string_view text) {
    const int t = static_cast<int>(terminal_text.size());
    terminal_text.push_back(text);
    next.push_back(-1);
    group_of.push_back(group);
    terminal_of.try_emplace(text, t);
    if (tail[group] < 0)
      head[group] = t;
    else
      next[tail[group]] = t;
    tail[group] = t;
  };
  auto find = [&](int g) {
    int root = g;
    while (parent[root] != root) root = parent[root];
    while (parent[g] != root) {
      const int up = parent[g];
      parent[g] = root;
      g = up;
    }
    return root;
  };
  auto group_holding = [&](const std::string& terminal) {
    const int t = terminal_of.find(terminal);
    return t < 0 ? -1 : find(group_of[t]);
  };

  for (const auto& node : solve_nodes) {
    const int g = add_group();
    for (const auto& t : node.terminals) append(g, t);
  }

  TextIndex result_names(analysis_results.size());
  for (const auto& r : analysis_results) result_names.try_emplace(r.name, 0);
  auto idle = [&](const std::string& element) { return result_names.find(element) < 0; };

  auto keep = [&](std::string text) -> std::string_view { return added_text.emplace_back(std::move(text)); };
  auto join = [&](const std::string& element) {
    const std::string a = element + "∧", b = element + "∨";
    const int ga = group_holding(a), gb = group_holding(b);
    if (ga < 0 && gb < 0) {
      const int g = add_group();
      append(g, keep(a));
      append(g, keep(b));
    } else if (gb < 0) {
      append(ga, keep(b));
    } else if (ga < 0) {
      append(gb, keep(a));
    } else if (ga != gb) {
      const int low = std::min(ga, gb), high = std::max(ga, gb);
      if (head[high] >= 0) {
        if (tail[low] < 0)
          head[low] = head[high];
        else
          next[tail[low]] = head[high];
        tail[low] = tail[high];
      }
      head[high] = tail[high] = -1;
      parent[high] = low;
    }
  };

  // The candidates in list order; a rheostat offers only the halves that a
  // slider end has not shorted (those are contacts already).
  std::vector<std::string> candidates;
  for (const auto& c : components) {
    if (!is_idle_candidate(c)) continue;
    if (c.kind != "变阻器"sv) {
      candidates.push_back(c.name);
      continue;
    }
    if (c.state != 0) candidates.push_back(c.name + "左");
    if (c.state != 100) candidates.push_back(c.name + "右");
  }
  for (const auto& element : candidates)
    if (idle(element)) join(element);

  potential_groups.clear();
  for (int g = 0; g < static_cast<int>(parent.size()); ++g) {
    if (parent[g] != g) continue;
    NodeRecord node;
    for (int t = head[g]; t >= 0; t = next[t]) node.terminals.push_back(std::string(terminal_text[t]));
    potential_groups.push_back(std::move(node));
  }
}

namespace {

struct SidePotential {
  bool found = false;
  double potential = 0;
  int circuit = source_circuit;
};

bool is_measured(const ComponentRecord& c, int mode) {
  if (c.kind == "二极管"sv) return true;
  if (mode == diode_mode) return false;
  return starts_with_bytes(c.name, "理想电压表") || (c.kind == "多用表"sv && c.state >= 12 && c.state <= 16);
}

}  // namespace

int voltmeters_and_diodes(const NodeList& potential_groups, List<ComponentRecord>& components,
                          const List<AnalysisResultRecord>& analysis_results, int mode) {
  // Where each terminal lies (the first group holding it).
  size_t count = 0;
  for (const auto& g : potential_groups) count += g.terminals.items.size();
  TextIndex group_of(count);
  for (int g = 1; g <= potential_groups.size(); ++g)
    for (const auto& t : potential_groups[g].terminals) group_of.try_emplace(t, g);
  auto group_holding = [&](const std::string& terminal) { return group_of.find(terminal, 0); };

  // Each result's two groups (0: in none), and each group's potential from
  // the earliest result with a terminal in the group, "∧" side checked first.
  const int n = analysis_results.size();
  std::vector<int> up_group(n + 1), down_group(n + 1);
  std::vector<SidePotential> group_potential(potential_groups.size() + 1);
  bool source_present = false, probe_present = false;
  for (int i = 1; i <= n; ++i) {
    const auto& r = analysis_results[i];
    up_group[i] = group_holding(r.name + "∧");
    down_group[i] = group_holding(r.name + "∨");
    for (auto [g, p] : {std::pair{up_group[i], r.potential_a}, std::pair{down_group[i], r.potential_b}})
      if (g != 0 && !group_potential[g].found) group_potential[g] = SidePotential{true, p, r.circuit};
    source_present = source_present || r.circuit == source_circuit;
    probe_present = probe_present || r.circuit == probe_circuit;
  }

  // The junction: of all (source result j, probe result k, group) triples
  // that meet, the last in that loop order stands, and its first matching
  // pairing of terminals gives the two potentials of the meeting point.
  bool junction = false;
  double source_junction_potential = 0, probe_junction_potential = 0;
  if (source_present && probe_present) {
    std::vector<int> last_probe_result(potential_groups.size() + 1, 0);
    for (int k = 1; k <= n; ++k) {
      if (analysis_results[k].circuit == source_circuit) continue;
      for (int g : {up_group[k], down_group[k]})
        if (g != 0) last_probe_result[g] = k;
    }
    for (int j = n; j >= 1 && !junction; --j) {
      if (analysis_results[j].circuit == probe_circuit) continue;
      int k = 0;
      for (int g : {up_group[j], down_group[j]})
        if (g != 0) k = std::max(k, last_probe_result[g]);
      if (k == 0) continue;
      int g = 0;
      for (int gj : {up_group[j], down_group[j]})
        for (int gk : {up_group[k], down_group[k]})
          if (gj != 0 && gj == gk) g = std::max(g, gj);
      const auto& rj = analysis_results[j];
      const auto& rk = analysis_results[k];
      const bool j_up = up_group[j] == g, j_down = down_group[j] == g;
      const bool k_up = up_group[k] == g, k_down = down_group[k] == g;
      if (j_up && k_up) {
        source_junction_potential = rj.potential_a, probe_junction_potential = rk.potential_a;
      } else if (j_down && k_down) {
        source_junction_potential = rj.potential_b, probe_junction_potential = rk.potential_b;
      } else if (j_up && k_down) {
        source_junction_potential = rj.potential_a, probe_junction_potential = rk.potential_b;
      } else {
        source_junction_potential = rj.potential_b, probe_junction_potential = rk.potential_a;
      }
      junction = true;
    }
  }

  for (auto& c : components) {
    if (!is_measured(c, mode)) continue;
    const int gu = group_holding(c.name + "∧"), gd = group_holding(c.name + "∨");
    const SidePotential up = gu ? group_potential[gu] : SidePotential{};
    const SidePotential down = gd ? group_potential[gd] : SidePotential{};
    if (!up.found || !down.found) continue;
    // The residue of the difference is bounded by the potentials it is taken
    // from, the meeting point's two included.
    double bound = std::max(std::fabs(up.potential), std::fabs(down.potential));
    if (up.circuit == down.circuit) {
      c.voltage = up.potential - down.potential;
      c.in_circuit = 1;
    } else if (junction) {
      c.in_circuit = 1;
      c.voltage = up.circuit == source_circuit
                      ? (up.potential - source_junction_potential + probe_junction_potential) - down.potential
                      : (up.potential - probe_junction_potential + source_junction_potential) - down.potential;
      bound = std::max({bound, std::fabs(source_junction_potential), std::fabs(probe_junction_potential)});
    } else {
      c.in_circuit = 0;
      c.voltage = 0.0;
    }
    c.voltage = snap_residue(c.voltage, bound);
    if (mode == diode_mode) {
      c.state = c.voltage > tolerance ? 1 : 0;
      return c.state;
    }
  }
  return 0;
}

}  // namespace ohm
