#include "circuit/reduction.h"

#include <algorithm>
#include <array>
#include <deque>
#include <queue>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/number.h"
#include "base/text.h"
#include "circuit/nodes.h"
#include "circuit/resistance.h"
#include "labedit/terminal_ids.h"

namespace ohm {

using namespace std::string_view_literals;

namespace {

// Deletes every terminal of the set from every node; true when one went.
bool erase_labels(NodeList& nodes, const std::unordered_set<std::string>& gone) {
  if (gone.empty()) return false;
  bool erased = false;
  for (auto& node : nodes) {
    const auto before = node.terminals.items.size();
    std::erase_if(node.terminals.items, [&](const std::string& t) { return gone.count(t) != 0; });
    erased = erased || node.terminals.items.size() != before;
  }
  return erased;
}

bool holds(const NodeRecord& node, std::string_view terminal) {
  for (const auto& t : node.terminals)
    if (t == terminal) return true;
  return false;
}

std::string group_name(int number) { return "拟组件" + int_text(number); }

// Which places hold a terminal: a flat table rebuilt for every search
// without allocating, since the searches run once per reduction step over
// every terminal. A terminal held in several places gives them all, in the
// order they were added.
struct TerminalIndex {
  struct Slot {
    std::string_view terminal;
    int place = -1;  // -1: empty
  };
  std::vector<Slot> slots;
  size_t mask = 0;

  void reset(size_t count) {
    size_t capacity = 16;
    while (capacity < 2 * count) capacity <<= 1;
    slots.assign(capacity, Slot{});
    mask = capacity - 1;
  }
  size_t start(std::string_view terminal) const { return std::hash<std::string_view>{}(terminal)&mask; }
  void add(std::string_view terminal, int place) {
    size_t at = start(terminal);
    while (slots[at].place >= 0) at = (at + 1) & mask;
    slots[at] = Slot{terminal, place};
  }
  template <class Visit>
  void each(std::string_view terminal, Visit visit) const {
    for (size_t at = start(terminal); slots[at].place >= 0; at = (at + 1) & mask)
      if (slots[at].terminal == terminal) visit(slots[at].place);
  }
};

}  // namespace

std::string_view fixed_element(int mode) {
  switch (mode) {
    case source_mode:
      return "电源1";
    case probe_mode:
      return "多用表1";
    case diagram_mode:
      return "拟电源1";
    default:
      return {};
  }
}

int is_reducible(std::string_view label, int mode, int multimeter_on_current) {
  switch (mode) {
    case source_mode:
    case probe_mode:
    case diagram_mode:
      return label.size() <= 2 || label.substr(0, label.size() - 2) != fixed_element(mode) ? 1 : 0;
    case ammeter_mode:
      return starts_with_bytes(label, "理想电流计") || starts_with_bytes(label, "理想电流表") ||
                     starts_with_bytes(label, "拟组件") ||
                     (starts_with_bytes(label, "多用表") && multimeter_on_current == 1)
                 ? 1
                 : 0;
    default:
      return 0;
  }
}

std::unordered_set<std::string> nonconducting_terminals(int mode, const List<ComponentRecord>& components) {
  std::unordered_set<std::string> gone;
  auto drop = [&](const ComponentRecord& c, std::initializer_list<const char*> suffixes) {
    for (const char* s : suffixes) gone.insert(c.name + s);
  };
  for (const auto& c : components) {
    const bool lamp = c.kind == "电灯"sv || c.kind == "温变电灯"sv;
    const bool multimeter_out =
        c.kind == "多用表"sv && mode != probe_mode &&
        ((c.state >= 7 && c.state <= 16) || c.state == 1 || (mode == source_mode && c.state <= 6));
    if ((c.kind == "开关"sv && c.state == 0) || (c.kind == "电阻"sv && c.state == 1) || (lamp && c.state == 7) ||
        starts_with_bytes(c.name, "理想电压表") || multimeter_out || (c.kind == "二极管"sv && c.state == 0))
      drop(c, {"∧", "∨"});
    if (c.kind == "双掷"sv) {
      if (c.state == 0 || c.state == 2)
        drop(c, {"左∧", "左∨", "右∧", "右∨"});
      else if (c.state == 1)
        drop(c, {"右∧", "右∨"});
      else if (c.state == 3)
        drop(c, {"左∧", "左∨"});
    }
  }
  return gone;
}

void drop_nonconducting(int mode, const List<ComponentRecord>& components, NodeList& nodes) {
  // Removing terminals one component after another only deletes, so one
  // sweep with all of them gives the same nodes.
  erase_labels(nodes, nonconducting_terminals(mode, components));
}

int drop_unconnected_parts(NodeList& nodes, std::string_view fixed) {
  if (fixed.empty() || nodes.empty()) return 0;
  std::unordered_map<std::string_view, std::vector<int>> where;
  for (int i = 1; i <= nodes.size(); ++i)
    for (const auto& t : nodes[i].terminals) where[t].push_back(i);
  std::vector<char> reached(nodes.size() + 1, 0);
  std::queue<int> pending;
  auto reach = [&](const std::string& terminal) {
    const auto it = where.find(terminal);
    if (it == where.end()) return;
    for (int i : it->second)
      if (!reached[i]) {
        reached[i] = 1;
        pending.push(i);
      }
  };
  reach(std::string(fixed) + "∧");
  reach(std::string(fixed) + "∨");
  while (!pending.empty()) {
    const int i = pending.front();
    pending.pop();
    for (const auto& t : nodes[i].terminals) reach(opposite_terminal(t));
  }
  NodeList kept;
  for (int i = 1; i <= nodes.size(); ++i)
    if (reached[i]) kept.push_back(std::move(nodes[i]));
  const int removed = kept.size() < nodes.size() ? 1 : 0;
  nodes = std::move(kept);
  return removed;
}

int reduce_series(NodeList& nodes, int mode, int multimeter_on_current, const List<ComponentRecord>& components,
                  List<PseudoComponentRecord>& pseudo_components, int& pseudo_counter) {
  auto reducible = [&](std::string_view t) { return is_reducible(t, mode, multimeter_on_current) == 1; };
  auto skipped = [&](const NodeRecord& node) {
    return (mode == diagram_mode && node_has_marker(node)) || node.terminals.size() != 2;
  };
  int built = 0;
  while (true) {
    int seed = 0;
    for (int i = 1; i <= nodes.size() && seed == 0; ++i) {
      const auto& node = nodes[i];
      if (skipped(node)) continue;
      const auto& t1 = node.terminals[1];
      const auto& t2 = node.terminals[2];
      if (strip_terminal_suffix(t1) != strip_terminal_suffix(t2) && reducible(t1) && reducible(t2)) seed = i;
    }
    if (seed == 0) return built;

    const std::string t1 = nodes[seed].terminals[1];
    const std::string t2 = nodes[seed].terminals[2];
    std::deque<std::string> chain{opposite_terminal(t1), t2};
    double width = 0, height = 0;
    if (mode == diagram_mode) {
      const std::string e1 = strip_terminal_suffix(t1), e2 = strip_terminal_suffix(t2);
      width = pseudo_width(e1, pseudo_components) + pseudo_width(e2, pseudo_components);
      height = max_with_tolerance(pseudo_height(e1, pseudo_components), pseudo_height(e2, pseudo_components));
    }
    auto add_member = [&](const std::string& terminal) {
      if (mode != diagram_mode) return;
      const std::string e = strip_terminal_suffix(terminal);
      width += pseudo_width(e, pseudo_components);
      height = max_with_tolerance(height, pseudo_height(e, pseudo_components));
    };
    nodes.remove(seed);

    // One pass; each node sees the chain as the nodes before it left it.
    NodeList rest;
    rest.items.reserve(nodes.items.size());
    for (auto& node : nodes) {
      if (skipped(node)) {
        rest.push_back(std::move(node));
        continue;
      }
      const std::string& a = node.terminals[1];
      const std::string& b = node.terminals[2];
      if (chain.front() == a && reducible(b)) {
        chain.push_front(opposite_terminal(b));
        add_member(b);
      } else if (chain.front() == b && reducible(a)) {
        chain.push_front(opposite_terminal(a));
        add_member(a);
      } else if (opposite_terminal(chain.back()) == a && reducible(b)) {
        chain.push_back(b);
        add_member(b);
      } else if (opposite_terminal(chain.back()) == b && reducible(a)) {
        chain.push_back(a);
        add_member(a);
      } else {
        rest.push_back(std::move(node));
      }
    }

    PseudoComponentRecord group;
    for (auto& m : chain) group.members.push_back(std::move(m));
    if (mode == source_mode || mode == probe_mode)
      group.resistance = equivalent_resistance(components, pseudo_components, group.members, "-");
    ++pseudo_counter;
    group.name = group_name(pseudo_counter);
    group.topology = "-";
    group.width = width;
    group.height = height;
    const std::string up_end = group.members[1];
    const std::string down_end = opposite_terminal(group.members.back());
    const std::string up = group.name + "∧", down = group.name + "∨";
    pseudo_components.push_back(std::move(group));
    for (auto& node : rest)
      if (holds(node, up_end) || holds(node, down_end)) replace_node_labels(node, up_end, up, down_end, down);
    nodes = std::move(rest);
    built = 1;
  }
}

int reduce_parallel(NodeList& nodes, int mode, int multimeter_on_current, const List<ComponentRecord>& components,
                    List<PseudoComponentRecord>& pseudo_components, int& pseudo_counter) {
  int built = 0;
  std::string opposite;
  TerminalIndex where;
  std::vector<int> partners;  // later nodes holding the other end, once per pair
  while (true) {
    // Where each terminal of the nodes that can take part lies, so that the
    // partner nodes of a node are found without scanning every later node.
    size_t count = 0;
    for (const auto& node : nodes)
      if (node.terminals.size() > 2) count += node.terminals.items.size();
    where.reset(count);
    for (int i = 1; i <= nodes.size(); ++i)
      if (nodes[i].terminals.size() > 2)
        for (const auto& t : nodes[i].terminals) where.add(t, i);

    int group_i = 0, group_j = 0;
    for (int i = 1; i <= nodes.size() && group_i == 0; ++i) {
      if (nodes[i].terminals.size() <= 2) continue;
      partners.clear();
      for (const auto& a : nodes[i].terminals) {
        if (a.empty() || has_marker(a)) continue;
        // The other end of an unmarked label carries no marker either.
        opposite = opposite_terminal(a);
        if (is_reducible(a, mode, multimeter_on_current) != 1) continue;
        where.each(opposite, [&](int j) {
          if (j > i) partners.push_back(j);
        });
      }
      // The earliest node that two pairs share.
      std::sort(partners.begin(), partners.end());
      for (size_t k = 1; k < partners.size() && group_j == 0; ++k)
        if (partners[k] == partners[k - 1]) group_j = partners[k];
      if (group_j != 0) group_i = i;
    }
    if (group_i == 0) return built;

    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& a : nodes[group_i].terminals) {
      if (a.empty() || has_marker(a)) continue;
      const std::string opposite = opposite_terminal(a);
      for (const auto& b : nodes[group_j].terminals) {
        if (b.empty() || has_marker(b)) continue;
        if (opposite == b && is_reducible(a, mode, multimeter_on_current) == 1) pairs.emplace_back(a, b);
      }
    }

    ++pseudo_counter;
    PseudoComponentRecord group;
    group.name = group_name(pseudo_counter);
    group.topology = "|";
    std::deque<std::string> members;
    double width = 0, height = 0;
    for (size_t p = 0; p < pairs.size(); ++p) {
      const auto& [a, b] = pairs[p];
      members.push_front(a);
      if (mode == diagram_mode) {
        const std::string e = strip_terminal_suffix(a);
        width = max_with_tolerance(pseudo_width(e, pseudo_components), width);
        height += pseudo_height(e, pseudo_components);
      }
      if (p == 0) {
        replace_node_labels(nodes[group_i], a, group.name + "∧");
        replace_node_labels(nodes[group_j], b, group.name + "∨");
      } else {
        replace_node_labels(nodes[group_i], a, "");
        replace_node_labels(nodes[group_j], b, "");
      }
    }
    for (auto& m : members) group.members.push_back(std::move(m));
    if (mode == source_mode || mode == probe_mode)
      group.resistance = equivalent_resistance(components, pseudo_components, group.members, "|");
    if (mode == diagram_mode) width += 0.5;
    group.width = width;
    group.height = height;
    pseudo_components.push_back(std::move(group));
    built = 1;
  }
}

namespace {

// Positions (j, k), j < k, of the node's terminals that are the two ends of
// one element, in the order j ascending, then k ascending.
std::vector<std::pair<int, int>> element_pairs(const std::vector<std::string>& terminals) {
  std::vector<std::pair<int, int>> pairs;
  const int n = static_cast<int>(terminals.size());
  if (n <= 16) {
    for (int j = 0; j < n; ++j)
      for (int k = j + 1; k < n; ++k)
        if (!terminals[j].empty() && !terminals[k].empty() && is_opposite_terminal(terminals[j], terminals[k]))
          pairs.emplace_back(j, k);
    return pairs;
  }
  // A large node (a common return of many branches): look the partners up.
  TerminalIndex positions;
  positions.reset(n);
  for (int k = 0; k < n; ++k) positions.add(terminals[k], k);
  std::string opposite;
  for (int j = 0; j < n; ++j) {
    if (terminals[j].empty()) continue;
    opposite = opposite_terminal(terminals[j]);
    positions.each(opposite, [&](int k) {
      if (k > j && !terminals[k].empty()) pairs.emplace_back(j, k);
    });
  }
  return pairs;
}

}  // namespace

int find_shorted(NodeList& nodes, int mode, int& changed) {
  if (mode < source_mode || mode > ammeter_mode) return 0;  // the diagram keeps shorted parts
  const std::string fixed_up = std::string(fixed_element(mode)) + "∧";
  const std::string fixed_down = std::string(fixed_element(mode)) + "∨";
  for (auto& node : nodes) {
    if (node.terminals.size() < 2) continue;
    // The pairs are taken from the node as it was before any drop.
    const std::vector<std::string> copy = node.terminals.items;
    for (const auto& [j, k] : element_pairs(copy)) {
      if (mode != ammeter_mode && (copy[j] == fixed_up || copy[j] == fixed_down)) return 1;
      replace_node_labels(node, copy[j], "", copy[k], "");
      changed = 1;
    }
  }
  return 0;
}

int drop_dangling(NodeList& nodes, int mode, int multimeter_on_current,
                  const List<PseudoComponentRecord>& pseudo_components, int pseudo_counter,
                  List<FloatingCircuitRecord>& floating_circuits) {
  (void)multimeter_on_current;
  (void)pseudo_counter;
  bool removed = false;

  if (mode >= source_mode && mode <= ammeter_mode) {
    std::unordered_map<std::string, std::vector<int>> where;
    for (int i = 1; i <= nodes.size(); ++i)
      for (const auto& t : nodes[i].terminals) where[t].push_back(i);
    for (int i = 1; i <= nodes.size(); ++i) {
      if (nodes[i].terminals.size() != 1) continue;
      const std::string t = nodes[i].terminals[1];
      if (mode == source_mode && starts_with_bytes(t, "电源1")) continue;
      if (mode == probe_mode && starts_with_bytes(t, "多用表")) continue;
      // The element goes with both its terminals, wherever they lie.
      const std::string opposite = opposite_terminal(t);
      for (const std::string* gone : {&t, &opposite}) {
        const auto it = where.find(*gone);
        if (it == where.end()) continue;
        for (int j : it->second) std::erase(nodes[j].terminals.items, *gone);
      }
      removed = true;
    }
  }

  List<std::string> names;
  collect_component_names(nodes, names);
  std::unordered_set<std::string_view> present;
  for (const auto& node : nodes)
    for (const auto& t : node.terminals) present.insert(t);
  const std::string_view fixed = fixed_element(mode);
  std::unordered_set<std::string> gone;
  for (const auto& name : names) {
    if (!fixed.empty() && name == fixed) continue;
    const std::string up_id = name + "∧", down_id = name + "∨";
    const bool up = present.count(up_id) != 0, down = present.count(down_id) != 0;
    if (up == down) continue;
    if (mode == diagram_mode)
      floating_circuits.push_back(FloatingCircuitRecord{up ? up_id : down_id, pseudo_width(name, pseudo_components),
                                                        pseudo_height(name, pseudo_components)});
    gone.insert(up_id);
    gone.insert(down_id);
  }
  if (erase_labels(nodes, gone)) removed = true;
  if (drop_empty_nodes(nodes)) removed = true;
  return removed ? 1 : 0;
}

namespace {

struct BridgeMatch {
  std::array<int, 5> order{};  // positions of A, B, C, D, E among the names
  std::string a, k, l, m, h;   // A's name; B's and C's terminals in P; D's and E's in Q
  std::array<std::string, 5> elements;
};

}  // namespace

// The search over ordered 5-tuples of names takes the first tuple, in names
// order, that forms a bridge. A bridge is pinned by its element A and the two
// three-terminal nodes that hold A's terminals, so every tuple that can
// match is found from those nodes directly, and the least one taken.
int reduce_bridge(NodeList& nodes, int mode, int multimeter_on_current, const List<ComponentRecord>& components,
                  List<PseudoComponentRecord>& pseudo_components, int& pseudo_counter) {
  (void)multimeter_on_current;
  const std::string_view fixed = fixed_element(mode);
  int built = 0;
  while (nodes.size() >= 4) {
    List<std::string> names;
    collect_component_names(nodes, names);
    std::unordered_map<std::string_view, int> position;
    for (int i = 1; i <= names.size(); ++i)
      if (fixed.empty() || names[i] != fixed) position.emplace(names[i], i);

    // The element a terminal of a three-terminal node counts for as B to E
    // (0 when none: a fixed element, or a marked terminal in the diagram).
    auto counted = [&](const std::string& t) {
      if (mode == diagram_mode && has_marker(t)) return 0;
      const auto it = position.find(strip_terminal_suffix(t));
      return it == position.end() ? 0 : it->second;
    };
    std::vector<int> three;  // the nodes with exactly three terminals
    std::unordered_map<std::string_view, std::vector<int>> three_holding;
    std::unordered_set<long long> together;  // element pairs met in one such node
    for (int i = 1; i <= nodes.size(); ++i) {
      if (nodes[i].terminals.size() != 3) continue;
      three.push_back(i);
      std::array<int, 3> e{};
      for (int k = 0; k < 3; ++k) {
        three_holding[nodes[i].terminals[k + 1]].push_back(i);
        e[k] = counted(nodes[i].terminals[k + 1]);
      }
      for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
          if (e[x] && e[y] && e[x] != e[y]) together.insert(static_cast<long long>(e[x]) * 1000003 + e[y]);
    }
    auto met = [&](int x, int y) { return together.count(static_cast<long long>(x) * 1000003 + y) != 0; };

    bool found = false;
    BridgeMatch best;
    for (int p : three) {
      for (int ka = 1; ka <= 3; ++ka) {
        const std::string& a_up = nodes[p].terminals[ka];
        if (terminal_suffix(a_up) != "∧" || a_up.size() <= 2) continue;
        const std::string a = strip_terminal_suffix(a_up);
        const auto a_pos = position.find(a);
        if (a_pos == position.end()) continue;
        const auto q_nodes = three_holding.find(a + "∨");
        if (q_nodes == three_holding.end()) continue;
        const std::string& x1 = nodes[p].terminals[ka == 1 ? 2 : 1];
        const std::string& x2 = nodes[p].terminals[ka == 3 ? 2 : 3];
        for (int q : q_nodes->second) {
          // Q is A's "∨" plus the terminals of D and E.
          std::vector<const std::string*> qd;
          bool skipped_a = false;
          for (const auto& t : nodes[q].terminals) {
            if (!skipped_a && t == a + "∨") {
              skipped_a = true;
              continue;
            }
            qd.push_back(&t);
          }
          if (qd.size() != 2) continue;
          for (int swap_bc = 0; swap_bc < 2; ++swap_bc) {
            const std::string& k = swap_bc ? x2 : x1;
            const std::string& l = swap_bc ? x1 : x2;
            for (int swap_de = 0; swap_de < 2; ++swap_de) {
              const std::string& m = *(swap_de ? qd[1] : qd[0]);
              const std::string& h = *(swap_de ? qd[0] : qd[1]);
              const std::array<int, 5> order{a_pos->second, counted(k), counted(l), counted(m), counted(h)};
              if (std::find(order.begin(), order.end(), 0) != order.end()) continue;
              bool distinct = true;
              for (int x = 0; x < 5; ++x)
                for (int y = x + 1; y < 5; ++y) distinct = distinct && order[x] != order[y];
              if (!distinct || !met(order[1], order[3]) || !met(order[2], order[4])) continue;
              if (found && !(order < best.order)) continue;
              found = true;
              best.order = order;
              best.a = a;
              best.k = k;
              best.l = l;
              best.m = m;
              best.h = h;
              for (int x = 0; x < 5; ++x) best.elements[x] = names[order[x]];
            }
          }
        }
      }
    }
    if (!found) break;

    ++pseudo_counter;
    PseudoComponentRecord group;
    group.name = group_name(pseudo_counter);
    group.topology = "#";
    make_text_list(group.members, opposite_terminal(best.k), best.l, best.a + "∧", opposite_terminal(best.m), best.h);
    if (mode == source_mode || mode == probe_mode)
      group.resistance = equivalent_resistance(components, pseudo_components, group.members, "#");
    if (mode == diagram_mode) {
      auto w = [&](int x) { return pseudo_width(best.elements[x], pseudo_components); };
      auto h = [&](int x) { return pseudo_height(best.elements[x], pseudo_components); };
      // Elements A..E are at 0..4.
      group.width = max_with_tolerance(w(1), w(3)) + w(0) + max_with_tolerance(w(2), w(4)) + 1;
      const double top = max_with_tolerance(h(1), h(2)), bottom = max_with_tolerance(h(3), h(4));
      // The bridge element fits between the two rows unless it is taller
      // than half of them together.
      group.height = !exceeds(h(0) + 1, (top + bottom) / 2) ? top + bottom : top / 2 + h(0) + bottom / 2 + 1;
    }
    const std::string up = group.name + "∧", down = group.name + "∨";
    const std::string a_up = best.a + "∧", a_down = best.a + "∨";
    const std::string k_far = opposite_terminal(best.k), l_far = opposite_terminal(best.l);
    const std::string m_far = opposite_terminal(best.m), h_far = opposite_terminal(best.h);
    pseudo_components.push_back(std::move(group));
    for (auto& node : nodes) {
      replace_node_labels(node, k_far, up, l_far, down, best.k, "", best.l, "", a_up, "");
      replace_node_labels(node, best.m, "", best.h, "", m_far, "", h_far, "", a_down, "");
    }
    drop_empty_nodes(nodes);
    built = 1;
  }
  return built;
}

}  // namespace ohm
