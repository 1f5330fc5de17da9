#include "circuit/nodes.h"

#include <algorithm>
#include <array>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/number.h"
#include "base/text.h"
#include "circuit/text_index.h"
#include "labedit/terminal_ids.h"

namespace ohm {

using namespace std::string_view_literals;

void nodes_from_wires(const List<WireRecord>& wires, NodeList& nodes) {
  for (const auto& w : wires) {
    if (w.end_a.empty() || w.end_b.empty()) continue;
    NodeRecord node;
    node.terminals.push_back(w.end_a);
    node.terminals.push_back(w.end_b);
    nodes.push_back(std::move(node));
  }
}

// The plain way (rescan every pair from the start after each fusion) is cubic
// in the number of nodes. Since a fusion only grows the surviving node, nodes
// before it never find a partner again; so each node in turn absorbs, lowest
// first, every later node that shares a terminal with what it holds so far.
// Terminals are numbered once, and every list lives in flat arrays: node
// building runs at every analysis and meets hundreds of terminals.
void merge_nodes(NodeList& nodes) {
  const int n = nodes.size();
  if (n < 2) return;
  size_t total = 0;
  for (const auto& node : nodes) total += node.terminals.items.size();

  TextIndex id_of(total);
  std::vector<std::string_view> text_of;
  text_of.reserve(total);
  std::vector<int> first(n + 1), ids;  // node i's ids: ids[first[i] .. first[i + 1])
  ids.reserve(total);
  for (int i = 0; i < n; ++i) {
    first[i] = static_cast<int>(ids.size());
    for (const auto& t : nodes.items[i].terminals) {
      const auto [id, added] = id_of.try_emplace(t, static_cast<int>(text_of.size()));
      if (added) text_of.push_back(t);
      ids.push_back(id);
    }
  }
  first[n] = static_cast<int>(ids.size());
  const int id_count = static_cast<int>(text_of.size());

  // The nodes holding each id, ascending, each once.
  std::vector<int> holder_first(id_count + 1, 0), holders;
  {
    std::vector<int> last(id_count, -1);
    for (int i = 0; i < n; ++i)
      for (int k = first[i]; k < first[i + 1]; ++k)
        if (last[ids[k]] != i) last[ids[k]] = i, ++holder_first[ids[k] + 1];
    bool shared = false;
    for (int id = 0; id < id_count; ++id) {
      shared = shared || holder_first[id + 1] > 1;
      holder_first[id + 1] += holder_first[id];
    }
    if (!shared) return;
    holders.resize(holder_first[id_count]);
    std::vector<int> fill(holder_first.begin(), holder_first.end() - 1);
    std::fill(last.begin(), last.end(), -1);
    for (int i = 0; i < n; ++i)
      for (int k = first[i]; k < first[i + 1]; ++k)
        if (last[ids[k]] != i) last[ids[k]] = i, holders[fill[ids[k]]++] = i;
  }

  std::vector<char> alive(n, 1);
  std::vector<int> held_by(id_count, -1);  // the node that holds an id now
  std::vector<int> heap, held, added;
  NodeList merged;
  for (int i = 0; i < n; ++i) {
    if (!alive[i]) continue;
    heap.clear();
    auto take = [&](int id) {
      held_by[id] = i;
      for (int h = holder_first[id]; h < holder_first[id + 1]; ++h)
        if (holders[h] > i && alive[holders[h]]) {
          heap.push_back(holders[h]);
          std::push_heap(heap.begin(), heap.end(), std::greater<int>());
        }
    };
    held.assign(ids.begin() + first[i], ids.begin() + first[i + 1]);
    for (int k = first[i]; k < first[i + 1]; ++k)
      if (held_by[ids[k]] != i) take(ids[k]);
    if (heap.empty()) {  // nothing to absorb: the node stays as it is
      merged.push_back(std::move(nodes.items[i]));
      continue;
    }
    while (!heap.empty()) {
      std::pop_heap(heap.begin(), heap.end(), std::greater<int>());
      const int j = heap.back();
      heap.pop_back();
      if (!alive[j]) continue;
      // Terminals already held are marked before any of j's is added, so a
      // terminal repeated inside j is copied as often as it occurs there.
      added.clear();
      for (int k = first[j]; k < first[j + 1]; ++k)
        if (held_by[ids[k]] != i) added.push_back(ids[k]);
      held.insert(held.end(), added.begin(), added.end());
      for (int id : added)
        if (held_by[id] != i) take(id);
      alive[j] = 0;
    }
    NodeRecord node;
    node.terminals.items.reserve(held.size());
    for (int id : held) node.terminals.push_back(std::string(text_of[id]));
    merged.push_back(std::move(node));
  }
  nodes = std::move(merged);
}

void remove_repeated_labels(NodeList& nodes) {
  for (auto& node : nodes) {
    auto& terminals = node.terminals.items;
    if (terminals.size() < 2) continue;
    TextIndex seen(terminals.size());
    bool repeated = false;
    for (const auto& t : terminals) repeated = !seen.try_emplace(t, 0).second || repeated;
    if (!repeated) continue;
    TextIndex kept_once(terminals.size());
    List<std::string> kept;
    for (auto& t : terminals)
      if (kept_once.try_emplace(t, 0).second) kept.push_back(t);
    node.terminals = std::move(kept);
  }
}

namespace {

NodeRecord node_of(std::initializer_list<std::string> terminals) {
  NodeRecord node;
  for (const auto& t : terminals) node.terminals.push_back(t);
  return node;
}

bool is_ideal_ammeter_name(std::string_view name) {
  return starts_with_bytes(name, "理想电流表") || starts_with_bytes(name, "理想电流计");
}

// Kinds whose `resistance` is the resistance between their two terminals.
constexpr std::array<std::string_view, 13> resistive_kinds{"电灯",   "温变电灯", "电铃",    "电阻",   "电阻箱",
                                                      "电动机", "流计单",   "流表单",  "流表双", "压表单",
                                                      "压表双", "电阻测试", "电热烧瓶"};

bool is_resistive_kind(std::string_view kind) {
  for (std::string_view k : resistive_kinds)
    if (kind == k) return true;
  return false;
}

// A conducting resistive element without resistance joins its two terminals
// like a closed switch: left as an element it would meet a division by zero
// (a parallel partner would receive an infinite current). Only a file can
// hold such a value; the parameter dialog refuses zero. Broken resistors and
// lamps stay open and ideal voltmeters (resistance 0 by definition) are open.
bool is_zero_resistance_element(const ComponentRecord& c) {
  if (!is_resistive_kind(c.kind) || exceeds(c.resistance, 0)) return false;
  if (c.kind == "电阻"sv && c.state == 1) return false;
  if ((c.kind == "电灯"sv || c.kind == "温变电灯"sv) && c.state == 7) return false;
  if (starts_with_bytes(c.name, "理想电压表")) return false;
  return true;
}

// Which contact groups a component makes, as bits: node building needs no
// more than this and the name, so two labs whose wires and contact codes
// agree get the same node lists.
enum ContactBits : unsigned {
  contact_left_closed = 1,    // [N左∧, N左∨, N右∧]: slider or throw at the left end
  contact_right_closed = 2,   // [N左∨, N右∧, N右∨]: at the right end
  contact_slider = 4,         // [N左∨, N右∧]: the slider bar's two ends alone
  contact_two = 8,            // [N∨, N∧]
  contact_meter = 16,         // the two-terminal contact is an ideal meter's
  contact_left_half = 32,     // [N左∧, N左∨]: a rheostat half without resistance
  contact_right_half = 64,    // [N右∧, N右∨]
};

unsigned contact_code(const ComponentRecord& c) {
  const bool rheostat = c.kind == "变阻器"sv;
  const bool double_throw = c.kind == "双掷"sv;
  unsigned code = 0;
  if ((rheostat && c.state == 0) || (double_throw && c.state == 1)) {
    code = contact_left_closed;
  } else if ((rheostat && c.state == 100) || (double_throw && c.state == 3)) {
    code = contact_right_closed;
  } else if ((rheostat && c.state >= 1 && c.state <= 99) || (double_throw && (c.state == 0 || c.state == 2))) {
    code = contact_slider;
  } else {
    const std::string& n = c.name;
    const bool meter_contact = is_ideal_ammeter_name(n) || (c.kind == "多用表"sv && c.state >= 17 && c.state <= 20);
    const bool contact = ((c.kind == "电灯"sv || c.kind == "温变电灯"sv) && c.state == -1) ||
                         (c.kind == "电阻"sv && c.state == -1) || (c.kind == "开关"sv && c.state == 1) ||
                         (c.kind == "电阻箱"sv && near_zero(c.resistance)) || meter_contact ||
                         (c.kind == "二极管"sv && c.state == 1) || (c.kind == "电阻测试"sv && near_zero(c.resistance)) ||
                         is_zero_resistance_element(c);
    if (contact) code = contact_two | (meter_contact ? contact_meter : 0u);
  }
  // A rheostat half without resistance (total 0, or a slider beyond the
  // ends in a file) is a contact too; the slider ends are already joined.
  if (rheostat) {
    const double left = c.resistance * c.state / 100.0;
    const double right = c.resistance * (1.0 - c.state / 100.0);
    if (!exceeds(left, 0) && c.state != 0) code |= contact_left_half;
    if (!exceeds(right, 0) && c.state != 100) code |= contact_right_half;
  }
  return code;
}

// The contact groups of one component, appended to solve_nodes and, unless
// the contact is that of a meter the ammeter list keeps apart, to
// ammeter_nodes.
void add_contact_groups(const std::string& n, unsigned code, int ammeter_flag, NodeList& ammeter_nodes,
                        NodeList& solve_nodes) {
  auto add = [&](NodeRecord group, bool solve_only) {
    if (ammeter_flag == 1 && !solve_only) ammeter_nodes.push_back(group);
    solve_nodes.push_back(std::move(group));
  };
  if (code & contact_left_closed) add(node_of({n + "左∧", n + "左∨", n + "右∧"}), false);
  if (code & contact_right_closed) add(node_of({n + "左∨", n + "右∧", n + "右∨"}), false);
  if (code & contact_slider) add(node_of({n + "左∨", n + "右∧"}), false);
  if (code & contact_two) add(node_of({n + "∨", n + "∧"}), (code & contact_meter) != 0);
  if (code & contact_left_half) add(node_of({n + "左∧", n + "左∨"}), false);
  if (code & contact_right_half) add(node_of({n + "右∧", n + "右∨"}), false);
}

}  // namespace

void build_nodes(const List<ComponentRecord>& components, const List<WireRecord>& wires, int ammeter_flag,
                 NodeList& ammeter_nodes, NodeList& solve_nodes) {
  ammeter_nodes.clear();
  solve_nodes.clear();
  nodes_from_wires(wires, solve_nodes);
  if (ammeter_flag == 1) ammeter_nodes = solve_nodes;
  for (const auto& c : components)
    if (const unsigned code = contact_code(c)) add_contact_groups(c.name, code, ammeter_flag, ammeter_nodes, solve_nodes);
  merge_nodes(solve_nodes);
  if (ammeter_flag == 1) merge_nodes(ammeter_nodes);
  // A wire from a terminal to itself (only a file holds one) would leave its
  // terminal twice in one node, and the parallel reduction would then count
  // that element twice. Merging repeats nothing else: contact groups hold
  // distinct terminals, and a node never takes a terminal it holds.
  bool self_wire = false;
  for (const auto& w : wires) self_wire = self_wire || (!w.end_a.empty() && w.end_a == w.end_b);
  if (self_wire) {
    remove_repeated_labels(solve_nodes);
    if (ammeter_flag == 1) remove_repeated_labels(ammeter_nodes);
  }
}

void build_nodes_reusing(const List<ComponentRecord>& components, const List<WireRecord>& wires, int ammeter_flag,
                         NodeBuild& built) {
  bool same = built.ammeter_flag == ammeter_flag && built.wire_ends.size() == 2 * wires.items.size() &&
              built.contact_codes.size() == components.items.size();
  for (size_t k = 0; same && k < wires.items.size(); ++k)
    same = built.wire_ends[2 * k] == wires.items[k].end_a && built.wire_ends[2 * k + 1] == wires.items[k].end_b;
  size_t named = 0;
  for (size_t k = 0; same && k < components.items.size(); ++k) {
    const unsigned code = contact_code(components.items[k]);
    same = code == built.contact_codes[k] &&
           (code == 0 || (named < built.contact_names.size() &&
                          built.contact_names[named++] == components.items[k].name));
  }
  if (same && named == built.contact_names.size()) return;

  built.wire_ends.clear();
  for (const auto& w : wires) {
    built.wire_ends.push_back(w.end_a);
    built.wire_ends.push_back(w.end_b);
  }
  built.contact_codes.clear();
  built.contact_names.clear();
  for (const auto& c : components) {
    built.contact_codes.push_back(contact_code(c));
    if (built.contact_codes.back() != 0) built.contact_names.push_back(c.name);
  }
  built.ammeter_flag = ammeter_flag;
  build_nodes(components, wires, ammeter_flag, built.ammeter_nodes, built.solve_nodes);
}

int pole_wired(const List<WireRecord>& wires, std::string_view terminal) {
  for (const auto& w : wires)
    if ((w.end_a == terminal && !w.end_b.empty()) || (w.end_b == terminal && !w.end_a.empty())) return 1;
  return 0;
}

// ---- Node and pseudo-component routines ----------------------------------

namespace {

constexpr std::string_view up_mark = "∧";
constexpr std::string_view down_mark = "∨";
constexpr std::string_view markers[] = {"○", "●", "◎"};

// The two-byte character at pos equals mark.
bool char_at(std::string_view text, size_t pos, std::string_view mark) {
  return pos + 2 <= text.size() && text[pos] == mark[0] && text[pos + 1] == mark[1];
}

}  // namespace

void replace_node_labels(NodeRecord& node, std::string_view old1, std::string_view new1, std::string_view old2,
                         std::string_view new2, std::string_view old3, std::string_view new3, std::string_view old4,
                         std::string_view new4, std::string_view old5, std::string_view new5) {
  const std::array<std::string_view, 5> olds{old1, old2, old3, old4, old5};
  const std::array<std::string_view, 5> news{new1, new2, new3, new4, new5};
  List<std::string> rewritten;
  rewritten.items.reserve(node.terminals.items.size());
  for (auto& t : node.terminals) {
    int match = -1;
    if (t == old1) match = 0;
    for (int k = 1; k < 5 && match < 0; ++k)
      if (!olds[k].empty() && t == olds[k]) match = k;
    if (match < 0)
      rewritten.push_back(std::move(t));
    else if (!news[match].empty())
      rewritten.push_back(std::string(news[match]));
  }
  node.terminals = std::move(rewritten);
}

// The mark in the last two bytes: what terminal_suffix gives, compared
// without building it.
bool is_opposite_terminal(std::string_view label, std::string_view other) {
  const size_t stem = label.size() >= 2 ? label.size() - 2 : 0;
  const bool up = label.size() >= 2 && char_at(label, stem, up_mark);
  const bool down = label.size() >= 2 && char_at(label, stem, down_mark);
  if (!up && !down) return other == no_terminal;
  return other.size() == label.size() && char_at(other, stem, up ? down_mark : up_mark) &&
         other.substr(0, stem) == label.substr(0, stem);
}

std::string opposite_terminal(std::string_view label) {
  if (label.size() < 2) return no_terminal;
  const size_t stem = label.size() - 2;
  std::string_view other;
  if (char_at(label, stem, up_mark))
    other = down_mark;
  else if (char_at(label, stem, down_mark))
    other = up_mark;
  else
    return no_terminal;
  std::string result(label.substr(0, stem));
  result += other;
  return result;
}

int has_marker(std::string_view label) {
  // One pass character by character: every label of every node passes here.
  for (size_t pos = 0; pos < label.size(); pos += gbk_char_length(label, pos))
    for (std::string_view m : markers)
      if (char_at(label, pos, m)) return 1;
  return 0;
}

int node_has_marker(const NodeRecord& node) {
  for (const auto& t : node.terminals)
    if (has_marker(t)) return 1;
  return 0;
}

void make_text_list(List<std::string>& list, std::string_view t1, std::string_view t2, std::string_view t3,
                    std::string_view t4, std::string_view t5, std::string_view t6, std::string_view t7) {
  list.clear();
  for (std::string_view t : {t1, t2, t3, t4, t5, t6, t7}) {
    if (t.empty()) break;
    list.push_back(std::string(t));
  }
}

namespace {

// The record a pseudo-component name refers to, or nullptr for a plain
// element (and for a number beyond the list, which callers never pass).
const PseudoComponentRecord* pseudo_record(std::string_view name,
                                           const List<PseudoComponentRecord>& pseudo_components) {
  if (!starts_with_bytes(name, "拟组件") && !starts_with_bytes(name, "拟电源")) return nullptr;
  const int n = to_int_saturating(text_to_number(name.substr(6)));
  return pseudo_components.valid(n) ? &pseudo_components[n] : nullptr;
}

}  // namespace

double pseudo_width(std::string_view name, const List<PseudoComponentRecord>& pseudo_components) {
  const auto* r = pseudo_record(name, pseudo_components);
  return r ? r->width : 1.0;
}

double pseudo_height(std::string_view name, const List<PseudoComponentRecord>& pseudo_components) {
  const auto* r = pseudo_record(name, pseudo_components);
  return r ? r->height : 1.0;
}

double max_with_tolerance(double a, double b) { return exceeds(b, a) ? b : a; }

void collect_component_names(const NodeList& nodes, List<std::string>& names) {
  names.clear();
  std::unordered_set<std::string> seen;
  for (const auto& node : nodes)
    for (const auto& t : node.terminals) {
      std::string element = strip_terminal_suffix(t);
      if (!element.empty() && seen.insert(element).second) names.push_back(std::move(element));
    }
}

int list_contains(const List<std::string>& list, std::string_view text) {
  for (const auto& t : list)
    if (t == text) return 1;
  return 0;
}

int int_list_contains(const List<int>& list, int value) {
  for (int v : list)
    if (v == value) return 1;
  return 0;
}

int drop_empty_nodes(NodeList& nodes) {
  const int before = nodes.size();
  std::erase_if(nodes.items, [](const NodeRecord& n) { return n.terminals.empty(); });
  return nodes.size() < before ? 1 : 0;
}

}  // namespace ohm
