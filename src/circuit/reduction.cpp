#include "circuit/reduction.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <queue>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/number.h"
#include "base/text.h"
#include "circuit/nodes.h"
#include "circuit/resistance.h"
#include "circuit/text_index.h"
#include "model/terminal_ids.h"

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

SeriesGroup series_group(std::deque<std::string>& chain, int& pseudo_counter, double width, double height) {
  SeriesGroup g;
  for (auto& m : chain) g.record.members.push_back(std::move(m));
  ++pseudo_counter;
  g.record.name = group_name(pseudo_counter);
  g.record.topology = "-";
  g.record.width = width;
  g.record.height = height;
  g.up_end = g.record.members[1];
  g.down_end = opposite_terminal(g.record.members.back());
  g.up = g.record.name + "∧";
  g.down = g.record.name + "∨";
  return g;
}

int reduce_series(NodeList& nodes, int mode, int multimeter_on_current, const List<ComponentRecord>& components,
                  List<PseudoComponentRecord>& pseudo_components, int& pseudo_counter) {
  auto reducible = [&](std::string_view t) { return is_reducible(t, mode, multimeter_on_current) == 1; };
  auto skipped = [&](const NodeRecord& node) {
    return node.terminals.size() != 2 || (mode == diagram_mode && node_has_marker(node));
  };
  auto seeds = [&](const NodeRecord& node) {
    if (skipped(node)) return false;
    const auto& t1 = node.terminals[1];
    const auto& t2 = node.terminals[2];
    return strip_terminal_suffix(t1) != strip_terminal_suffix(t2) && reducible(t1) && reducible(t2);
  };
  // Each chain is found as a pass over the whole list would find it, but
  // the pass only visits the nodes that hold the chain's open ends: nodes
  // are marked gone instead of being taken out, each label knows the places
  // that hold it (a rename adds the new label's places; stale ones are told
  // by their text), and the nodes that can seed a chain are kept in order.
  const int n = nodes.size();
  std::vector<char> gone(n + 1, 0);
  std::unordered_map<std::string, std::vector<std::pair<int, int>>> where;  // label -> (node, position)
  std::set<int> seed_nodes;
  for (int i = 1; i <= n; ++i) {
    for (int k = 1; k <= nodes[i].terminals.size(); ++k) where[nodes[i].terminals[k]].emplace_back(i, k);
    if (seeds(nodes[i])) seed_nodes.insert(i);
  }
  // The first node after `after` that is still there, takes part and meets
  // `extends` with its two labels.
  auto next_holding = [&](const std::string& label, int after, auto extends) {
    int best = 0;
    const auto it = where.find(label);
    if (it == where.end()) return best;
    for (const auto& [i, k] : it->second) {
      if (i <= after || gone[i] || (best != 0 && i >= best)) continue;
      const auto& node = nodes[i];
      if (k > node.terminals.size() || node.terminals[k] != label || skipped(node)) continue;
      if (extends(node.terminals[1], node.terminals[2])) best = i;
    }
    return best;
  };

  int built = 0;
  while (!seed_nodes.empty()) {
    const int seed = *seed_nodes.begin();
    seed_nodes.erase(seed_nodes.begin());
    gone[seed] = 1;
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

    grow_series_chain(
        chain,
        [&](const std::string& label, int after) {
          return next_holding(label, after, [&](const std::string& a, const std::string& b) {
            return (label == a && reducible(b)) || (label == b && reducible(a));
          });
        },
        [&](int at) { return std::pair<std::string, std::string>{nodes[at].terminals[1], nodes[at].terminals[2]}; },
        [&](int at) {
          gone[at] = 1;
          seed_nodes.erase(at);
        },
        add_member, reducible);

    SeriesGroup group = series_group(chain, pseudo_counter, width, height);
    if (mode == source_mode || mode == probe_mode)
      group.record.resistance = equivalent_resistance(components, pseudo_components, group.record.members, "-");
    const std::string &up_end = group.up_end, &down_end = group.down_end, &up = group.up, &down = group.down;
    pseudo_components.push_back(std::move(group.record));
    // The chain's two ends take the group's names wherever they remain (the
    // up end first when both are one label).
    std::vector<int> touched;
    for (const auto& [old_label, new_label] : {std::pair{&up_end, &up}, std::pair{&down_end, &down}}) {
      const auto it = where.find(*old_label);
      if (it == where.end()) continue;
      const auto places = it->second;
      for (const auto& [i, k] : places) {
        if (gone[i] || k > nodes[i].terminals.size() || nodes[i].terminals[k] != *old_label) continue;
        nodes[i].terminals[k] = *new_label;
        where[*new_label].emplace_back(i, k);
        touched.push_back(i);
      }
    }
    for (int i : touched) {
      if (seeds(nodes[i]))
        seed_nodes.insert(i);
      else
        seed_nodes.erase(i);
    }
    built = 1;
  }
  if (built == 0) return 0;
  NodeList rest;
  rest.items.reserve(nodes.items.size());
  for (int i = 1; i <= n; ++i)
    if (!gone[i]) rest.push_back(std::move(nodes[i]));
  nodes = std::move(rest);
  return built;
}

int reduce_parallel(NodeList& nodes, int mode, int multimeter_on_current, const List<ComponentRecord>& components,
                    List<PseudoComponentRecord>& pseudo_components, int& pseudo_counter) {
  // A group only changes its own two nodes i < j, and leaves no second pair
  // between them, so no node before i gains a group: the search goes on from
  // node i where it stopped instead of starting over. Every terminal gets a
  // slot in one flat numbering and the changes are marked on the slots; the
  // nodes are rewritten once at the end, so a node of thousands of branches
  // is not walked again for every branch it loses.
  enum : char { kept, dropped, renamed };
  const int n = nodes.size();
  std::vector<int> first(n + 2, 0);  // node i's slots: first[i] .. first[i + 1] - 1
  for (int i = 1; i <= n; ++i) first[i + 1] = first[i] + nodes[i].terminals.size();
  const int total = first[n + 1];
  std::vector<int> owner(total);
  std::vector<const std::string*> label(total);
  std::vector<char> state(total, kept);
  std::vector<int> alive(n + 1, 0);  // the terminals a node holds as the steps so far left it
  TerminalIndex where;
  where.reset(total);
  for (int i = 1; i <= n; ++i) {
    alive[i] = nodes[i].terminals.size();
    for (int s = first[i]; s < first[i + 1]; ++s) {
      owner[s] = i;
      label[s] = &nodes[i].terminals.items[s - first[i]];
      where.add(*label[s], s);
    }
  }
  std::vector<std::pair<int, std::string>> new_labels;  // slot, group terminal

  struct Pair {
    int j, slot_a, slot_b;
    bool operator<(const Pair& o) const { return std::tie(j, slot_a, slot_b) < std::tie(o.j, o.slot_a, o.slot_b); }
  };
  std::vector<Pair> partners, pairs;
  std::string opposite;
  int built = 0;
  for (int i = 1; i <= n; ++i) {
    if (alive[i] <= 2) continue;
    // Each pair of an element between node i and a later node that can take
    // part, in the order the pair list of that node would hold them.
    partners.clear();
    for (int s = first[i]; s < first[i + 1]; ++s) {
      const std::string& a = *label[s];
      if (state[s] != kept || a.empty() || has_marker(a)) continue;
      // The other end of an unmarked label carries no marker either.
      if (is_reducible(a, mode, multimeter_on_current) != 1) continue;
      opposite = opposite_terminal(a);
      where.each(opposite, [&](int t) {
        if (owner[t] > i && state[t] == kept && alive[owner[t]] > 2) partners.push_back({owner[t], s, t});
      });
    }
    std::sort(partners.begin(), partners.end());
    for (size_t k = 0; k < partners.size() && alive[i] > 2;) {
      const int j = partners[k].j;
      pairs.clear();
      for (; k < partners.size() && partners[k].j == j; ++k)
        if (state[partners[k].slot_a] == kept && state[partners[k].slot_b] == kept) pairs.push_back(partners[k]);
      if (pairs.size() < 2 || alive[j] <= 2) continue;

      ++pseudo_counter;
      PseudoComponentRecord group;
      group.name = group_name(pseudo_counter);
      group.topology = "|";
      std::deque<std::string> members;
      double width = 0, height = 0;
      for (const auto& p : pairs) {
        const std::string& a = *label[p.slot_a];
        members.push_front(a);
        if (mode == diagram_mode) {
          const std::string e = strip_terminal_suffix(a);
          width = max_with_tolerance(pseudo_width(e, pseudo_components), width);
          height += pseudo_height(e, pseudo_components);
        }
      }
      // The first pair's ends become the group's, every other end goes (a
      // label twice in a node goes, or is renamed, everywhere in it).
      const std::string a0 = *label[pairs[0].slot_a], b0 = *label[pairs[0].slot_b];
      auto change = [&](int slot, const std::string& first_end, const char* mark) {
        if (state[slot] != kept) return;
        if (*label[slot] == first_end) {
          state[slot] = renamed;
          new_labels.emplace_back(slot, group.name + mark);
        } else {
          state[slot] = dropped;
          --alive[owner[slot]];
        }
      };
      for (const auto& p : pairs) {
        change(p.slot_a, a0, "∧");
        change(p.slot_b, b0, "∨");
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
  if (built == 0) return 0;

  std::vector<std::string> rewritten(total);
  for (auto& [slot, text] : new_labels) rewritten[slot] = std::move(text);
  for (int i = 1; i <= n; ++i) {
    bool changed = false;
    for (int s = first[i]; s < first[i + 1] && !changed; ++s) changed = state[s] != kept;
    if (!changed) continue;
    List<std::string> terminals;
    terminals.items.reserve(alive[i]);
    for (int s = first[i]; s < first[i + 1]; ++s) {
      if (state[s] == kept) terminals.push_back(std::move(nodes[i].terminals.items[s - first[i]]));
      if (state[s] == renamed) terminals.push_back(std::move(rewritten[s]));
    }
    nodes[i].terminals = std::move(terminals);
  }
  return built;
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

// The slots of each element, ascending: those of the list as it came in
// one flat array, and the few a rename adds beside them. Stale entries stay;
// the caller tells them by the element the slot holds now.
class ElementSlots {
 public:
  void build(const std::vector<int>& element, int elements) {
    begin_.assign(elements + 1, 0);
    for (int e : element)
      if (e >= 0) ++begin_[e + 1];
    for (int e = 0; e < elements; ++e) begin_[e + 1] += begin_[e];
    slots_.resize(begin_[elements]);
    std::vector<int> fill(begin_.begin(), begin_.end() - 1);
    for (int s = 0; s < static_cast<int>(element.size()); ++s)
      if (element[s] >= 0) slots_[fill[element[s]]++] = s;
    extra_of_.assign(elements, -1);
    extra_.clear();
  }
  void add(int e, int slot) {
    if (e >= static_cast<int>(extra_of_.size())) extra_of_.resize(e + 1, -1);
    if (e + 1 < static_cast<int>(begin_.size()) &&
        std::binary_search(slots_.begin() + begin_[e], slots_.begin() + begin_[e + 1], slot))
      return;
    if (extra_of_[e] < 0) {
      extra_of_[e] = static_cast<int>(extra_.size());
      extra_.emplace_back();
    }
    auto& more = extra_[extra_of_[e]];
    const auto at = std::lower_bound(more.begin(), more.end(), slot);
    if (at == more.end() || *at != slot) more.insert(at, slot);
  }
  // Visits the element's slots in ascending order while `visit` answers
  // true; false when it stopped.
  template <class Visit>
  bool each(int e, Visit visit) const {
    const int *a = nullptr, *a_end = nullptr, *b = nullptr, *b_end = nullptr;
    if (e + 1 < static_cast<int>(begin_.size())) a = slots_.data() + begin_[e], a_end = slots_.data() + begin_[e + 1];
    if (e < static_cast<int>(extra_of_.size()) && extra_of_[e] >= 0) {
      const auto& more = extra_[extra_of_[e]];
      b = more.data(), b_end = more.data() + more.size();
    }
    while (a != a_end || b != b_end) {
      const bool from_a = b == b_end || (a != a_end && *a < *b);
      if (!visit(from_a ? *a++ : *b++)) return false;
    }
    return true;
  }

 private:
  std::vector<int> begin_, slots_;
  std::vector<int> extra_of_;
  std::vector<std::vector<int>> extra_;
};

// A terminal's two-byte end mark as a number.
constexpr uint16_t end_mark(std::string_view label) {
  return static_cast<uint16_t>(static_cast<unsigned char>(label[label.size() - 2]) << 8 |
                               static_cast<unsigned char>(label[label.size() - 1]));
}
constexpr uint16_t up_mark_code = end_mark("∧"), down_mark_code = end_mark("∨");

// The bridge search, kept up to date across firings. The search takes the
// least ordered 5-tuple (A, B, C, D, E) of names, in names order, that forms
// a bridge; its first entry is A, so the answer is the earliest element, in
// names order, that is the A of some bridge, with that element's least
// tuple. Whether an element is such an A depends only on the three-terminal
// nodes that hold its two ends, on the elements they hold, and on where
// those meet in three-terminal nodes; names order itself only decides which
// of its tuples is taken. A firing rewrites a handful of nodes, so only the
// elements held there, and those sharing a three-terminal node with them,
// can change their answer: those are asked again, and every other answer
// stands.
//
// Terminals are numbered once in list order ("slots"); a dropped terminal
// leaves a dead slot and a renamed one keeps its slot, so slots stay in the
// order the list holds them, and an element's first live slot orders the
// names as first appearance does. The node list itself is only rewritten at
// the end.
class BridgeSearch {
 public:
  struct Match {
    int a = -1;                   // element A
    int k = -1, l = -1;           // the slots of B's and C's terminals in P
    int m = -1, h = -1;           // the slots of D's and E's terminals in Q
    std::array<int, 5> order{};   // the keys of A, B, C, D, E
    std::array<int, 5> elements{};
  };

  BridgeSearch(NodeList& nodes, int mode)
      : nodes_(nodes), diagram_(mode == diagram_mode), fixed_(fixed_element(mode)) {
    const int n = nodes.size();
    first_.assign(n + 2, 0);
    for (int i = 1; i <= n; ++i) first_[i + 1] = first_[i] + nodes[i].terminals.size();
    const int total = first_[n + 1];
    slot_node_.resize(total);
    slot_text_.resize(total);
    slot_element_.resize(total);
    slot_mark_.resize(total);
    slot_counted_.resize(total);
    dead_.assign(total, 0);
    renamed_.assign(total, 0);
    live_.assign(n + 1, 0);
    touched_.assign(n + 1, 0);
    // Room for every element when most have both ends in the list.
    elements_.reset(total / 2 + total / 8 + 8);
    for (int i = 1; i <= n; ++i) {
      live_[i] = nodes[i].terminals.size();
      for (int s = first_[i]; s < first_[i + 1]; ++s) {
        slot_node_[s] = i;
        hold(s, nodes[i].terminals.items[s - first_[i]]);
      }
    }
    element_slots_.build(slot_element_, element_count());
    for (int e = 0; e < element_count(); ++e) reweigh(e);
  }

  // The bridge the search takes now, if any.
  bool next(Match& match) {
    while (!ready_.empty()) {
      const int a = ready_.begin()->second;
      if (evaluate(a, &match)) return true;
      reweigh(a);  // never so while the answers are kept right
    }
    return false;
  }

  std::string_view text(int slot) const { return slot_text_[slot]; }
  std::string_view name(int element) const { return element_name_[element]; }

  // Applies the two rename passes of a firing (each as replace_node_labels
  // takes its five pairs; every old text here is longer than its mark) to
  // the nodes that hold any of their old labels, and asks again every
  // element whose answer the change can move.
  void rename(const std::array<std::string, 5>& olds1, const std::array<std::string, 5>& news1,
              const std::array<std::string, 5>& olds2) {
    auto match = [](const std::array<std::string, 5>& olds, std::string_view label) {
      for (int x = 0; x < 5; ++x)
        if (!olds[x].empty() && olds[x] == label) return x;
      return -1;
    };
    std::vector<int>& nodes = rewritten_;
    nodes.clear();
    for (const auto* olds : {&olds1, &olds2})
      for (const std::string& old : *olds) {
        const int e = old.size() > 2 ? elements_.find(std::string_view(old).substr(0, old.size() - 2)) : -1;
        if (e >= 0)
          element_slots_.each(e, [&](int s) {
            if (!dead_[s] && slot_element_[s] == e && slot_text_[s] == old) nodes.push_back(slot_node_[s]);
            return true;
          });
      }
    std::sort(nodes.begin(), nodes.end());
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());

    ++stamp_;
    std::vector<int>& moved = moved_;  // elements held by the rewritten nodes, before and after
    moved.clear();
    auto note = [&](int e) {
      if (e >= 0 && seen_[e] != stamp_) seen_[e] = stamp_, moved.push_back(e);
    };
    for (int i : nodes) {
      touched_[i] = 1;
      for (int s = first_[i]; s < first_[i + 1]; ++s) {
        if (dead_[s]) continue;
        note(slot_element_[s]);
        const int m1 = match(olds1, slot_text_[s]);
        if (m1 < 0 ? match(olds2, slot_text_[s]) >= 0 : news1[m1].empty() || match(olds2, news1[m1]) >= 0) {
          dead_[s] = 1;
          --live_[i];
        } else if (m1 >= 0 && news1[m1] != slot_text_[s]) {
          added_texts_.push_back(news1[m1]);
          hold(s, added_texts_.back());
          renamed_[s] = 1;
          element_slots_.add(slot_element_[s], s);
          note(slot_element_[s]);
        }
      }
    }
    // The elements sharing a three-terminal node with a moved one: a pair
    // met there may be the one a bridge of theirs needs or lost.
    const size_t direct = moved.size();
    for (size_t x = 0; x < direct; ++x) {
      const int e = moved[x];
      element_slots_.each(e, [&](int s) {
        if (!dead_[s] && slot_element_[s] == e && live_[slot_node_[s]] == 3)
          for (int t : three(slot_node_[s])) note(slot_element_[t]);
        return true;
      });
    }
    for (int e : moved) reweigh(e);
  }

  // Writes the surviving terminals back into the rewritten nodes, in place.
  void write_back() {
    for (int i = 1; i <= nodes_.size(); ++i) {
      if (!touched_[i]) continue;
      auto& terminals = nodes_[i].terminals.items;
      size_t kept = 0;
      for (int s = first_[i]; s < first_[i + 1]; ++s) {
        if (dead_[s]) continue;
        const size_t at = static_cast<size_t>(s - first_[i]);
        if (renamed_[s])
          terminals[kept].assign(slot_text_[s]);  // a text of our own, never a view into the list
        else if (kept != at)
          terminals[kept] = std::move(terminals[at]);
        ++kept;
      }
      terminals.resize(kept);
    }
  }

 private:
  int element_count() const { return static_cast<int>(element_name_.size()); }

  // Makes the slot hold the label, with its element (made on first sight)
  // and end mark. The text must outlive the search; the names view it too.
  void hold(int s, std::string_view text) {
    slot_text_[s] = text;
    int e = -1;
    if (text.size() > 2) {
      const std::string_view stem = text.substr(0, text.size() - 2);
      const auto [found, made] = elements_.try_emplace(stem, element_count());
      e = found;
      if (made) {
        element_name_.push_back(stem);
        element_fixed_.push_back(!fixed_.empty() && stem == fixed_);
        ready_key_.push_back(-1);
        seen_.push_back(0);
      }
      slot_mark_[s] = end_mark(text);
    }
    slot_element_[s] = e;
    // The element a terminal counts for as B to E: none for the fixed
    // element, nor in the diagram for a marked terminal.
    slot_counted_[s] = e >= 0 && !element_fixed_[e] && !(diagram_ && has_marker(text));
  }

  bool holds(int s, int e, uint16_t mark) const {
    return !dead_[s] && slot_element_[s] == e && slot_mark_[s] == mark;
  }

  // An element's place in names order: its first live slot, plus one (0:
  // the element is in no node).
  int key(int e) const {
    int first = 0;
    element_slots_.each(e, [&](int s) {
      if (dead_[s] || slot_element_[s] != e) return true;
      first = s + 1;
      return false;
    });
    return first;
  }
  // What a terminal counts for as B to E: its element's key, or 0.
  int counted(int slot) const { return slot_counted_[slot] ? key(slot_element_[slot]) : 0; }

  // The three live slots of a node of three terminals, in order.
  std::array<int, 3> three(int node) const {
    std::array<int, 3> out{};
    int n = 0;
    for (int s = first_[node]; n < 3; ++s)
      if (!dead_[s]) out[n++] = s;
    return out;
  }

  // Some three-terminal node holds terminals of both elements that count.
  bool met(int x, int y) const {
    return !element_slots_.each(x, [&](int s) {
      if (dead_[s] || slot_element_[s] != x || !slot_counted_[s] || live_[slot_node_[s]] != 3) return true;
      for (int t : three(slot_node_[s]))
        if (slot_element_[t] == y && slot_counted_[t]) return false;
      return true;
    });
  }

  // Whether the element is the A of a bridge, and its least tuple: the
  // candidates in the order the search over the whole list meets them
  // (P by list order and A's place in it, then Q by list order), the
  // first of equal tuples kept. Without `best`, the first bridge answers.
  bool evaluate(int a, Match* best) const {
    if (element_fixed_[a]) return false;
    bool found = false;
    element_slots_.each(a, [&](int sa) {
      if (!holds(sa, a, up_mark_code) || live_[slot_node_[sa]] != 3) return true;
      const auto p = three(slot_node_[sa]);
      const int ka = sa == p[0] ? 0 : sa == p[1] ? 1 : 2;
      const int x1 = p[ka == 0 ? 1 : 0], x2 = p[ka == 2 ? 1 : 2];
      return element_slots_.each(a, [&](int sq) {
        if (!holds(sq, a, down_mark_code) || live_[slot_node_[sq]] != 3) return true;
        // Q is A's "∨" plus the terminals of D and E.
        std::array<int, 2> qd{};
        int taken = 0;
        bool skipped_a = false;
        for (int t : three(slot_node_[sq])) {
          if (!skipped_a && holds(t, a, down_mark_code)) {
            skipped_a = true;
            continue;
          }
          qd[taken++] = t;
        }
        for (int swap_bc = 0; swap_bc < 2; ++swap_bc) {
          const int k = swap_bc ? x2 : x1, l = swap_bc ? x1 : x2;
          for (int swap_de = 0; swap_de < 2; ++swap_de) {
            const int m = swap_de ? qd[1] : qd[0], h = swap_de ? qd[0] : qd[1];
            const std::array<int, 5> order{key(a), counted(k), counted(l), counted(m), counted(h)};
            if (std::find(order.begin(), order.end(), 0) != order.end()) continue;
            bool distinct = true;
            for (int x = 0; x < 5; ++x)
              for (int y = x + 1; y < 5; ++y) distinct = distinct && order[x] != order[y];
            if (!distinct) continue;
            const std::array<int, 5> elements{a, slot_element_[k], slot_element_[l], slot_element_[m],
                                              slot_element_[h]};
            if (!met(elements[1], elements[3]) || !met(elements[2], elements[4])) continue;
            if (found && !(order < best->order)) continue;
            found = true;
            if (best == nullptr) return false;
            *best = Match{a, k, l, m, h, order, elements};
          }
        }
        return true;
      });
    });
    return found;
  }

  // Puts the element in the ready set, under its present key, exactly when
  // it is the A of some bridge.
  void reweigh(int e) {
    if (ready_key_[e] >= 0) ready_.erase({ready_key_[e], e});
    ready_key_[e] = -1;
    if (!evaluate(e, nullptr)) return;
    ready_key_[e] = key(e);
    ready_.emplace(ready_key_[e], e);
  }

  NodeList& nodes_;
  const bool diagram_;
  const std::string_view fixed_;
  std::vector<int> first_;  // node i's slots: first_[i] .. first_[i + 1] - 1
  std::vector<int> slot_node_;
  std::vector<std::string_view> slot_text_;
  std::vector<int> slot_element_;  // -1: a label of two bytes or fewer
  std::vector<uint16_t> slot_mark_;
  std::vector<char> slot_counted_, dead_, renamed_;
  std::vector<int> live_;  // the live slots of each node
  std::vector<char> touched_;
  std::deque<std::string> added_texts_;

  TextIndex elements_;
  std::vector<std::string_view> element_name_;
  std::vector<char> element_fixed_;
  ElementSlots element_slots_;  // stale ones told by the slot's element

  std::set<std::pair<int, int>> ready_;  // (key, element) of every element that is the A of a bridge
  std::vector<int> ready_key_;           // its key there, -1 when not there
  std::vector<int> seen_;
  int stamp_ = 0;
  std::vector<int> rewritten_, moved_;
};

}  // namespace

BridgeFiring bridge_firing(int mode, const List<ComponentRecord>& components,
                           const List<PseudoComponentRecord>& pseudo_components, int& pseudo_counter,
                           const std::array<std::string, 5>& elements, const std::string& k, const std::string& l,
                           const std::string& m, const std::string& h) {
  const std::string& a = elements[0];
  ++pseudo_counter;
  BridgeFiring f;
  PseudoComponentRecord& group = f.group;
  group.name = group_name(pseudo_counter);
  group.topology = "#";
  make_text_list(group.members, opposite_terminal(k), l, a + "∧", opposite_terminal(m), h);
  if (mode == source_mode || mode == probe_mode)
    group.resistance = equivalent_resistance(components, pseudo_components, group.members, "#");
  if (mode == diagram_mode) {
    auto w = [&](int x) { return pseudo_width(elements[x], pseudo_components); };
    auto ht = [&](int x) { return pseudo_height(elements[x], pseudo_components); };
    // Elements A..E are at 0..4.
    group.width = max_with_tolerance(w(1), w(3)) + w(0) + max_with_tolerance(w(2), w(4)) + 1;
    const double top = max_with_tolerance(ht(1), ht(2)), bottom = max_with_tolerance(ht(3), ht(4));
    // The bridge element fits between the two rows unless it is taller
    // than half of them together.
    group.height = !exceeds(ht(0) + 1, (top + bottom) / 2) ? top + bottom : top / 2 + ht(0) + bottom / 2 + 1;
  }
  const std::string up = group.name + "∧", down = group.name + "∨";
  f.olds1 = {opposite_terminal(k), opposite_terminal(l), k, l, a + "∧"};
  f.news1 = {up, down, "", "", ""};
  f.olds2 = {m, h, opposite_terminal(m), opposite_terminal(h), a + "∨"};
  return f;
}

int reduce_bridge(NodeList& nodes, int mode, int multimeter_on_current, const List<ComponentRecord>& components,
                  List<PseudoComponentRecord>& pseudo_components, int& pseudo_counter) {
  (void)multimeter_on_current;
  // A bridge needs four different nodes of three terminals: P and Q hold
  // A, B and C, and A, D and E, and B meets D and C meets E in two more. So
  // a list of fewer than four nodes, where the search would stop, never
  // holds one, and a list with fewer than four such nodes is only read.
  int three = 0;
  for (const auto& node : nodes) three += node.terminals.size() == 3 ? 1 : 0;
  if (three < 4) return 0;

  BridgeSearch search(nodes, mode);
  BridgeSearch::Match best;
  int built = 0;
  while (search.next(best)) {
    std::array<std::string, 5> elements;
    for (int x = 0; x < 5; ++x) elements[x] = search.name(best.elements[x]);
    BridgeFiring f = bridge_firing(mode, components, pseudo_components, pseudo_counter, elements,
                                   std::string(search.text(best.k)), std::string(search.text(best.l)),
                                   std::string(search.text(best.m)), std::string(search.text(best.h)));
    pseudo_components.push_back(std::move(f.group));
    search.rename(f.olds1, f.news1, f.olds2);
    built = 1;
  }
  if (built == 0) return 0;
  search.write_back();
  drop_empty_nodes(nodes);
  return 1;
}

}  // namespace ohm
