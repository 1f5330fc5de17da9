#include "circuit/nodes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/number.h"
#include "base/text.h"
#include "circuit/text_index.h"
#include "model/terminal_ids.h"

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

namespace {

// Nodes given flat: node i holds texts[first[i] .. first[i + 1]). Views, so
// that node building can merge the wires' ends and the contact groups
// without making a node record of each first.
struct FlatNodes {
  std::vector<std::string_view> texts;
  std::vector<int> first{0};
  int size() const { return static_cast<int>(first.size()) - 1; }
  void add(std::initializer_list<std::string_view> node) {
    texts.insert(texts.end(), node.begin(), node.end());
    first.push_back(static_cast<int>(texts.size()));
  }
};

// The plain way (rescan every pair from the start after each fusion) is cubic
// in the number of nodes. Since a fusion only grows the surviving node, nodes
// before it never find a partner again; so each node in turn absorbs, lowest
// first, every later node that shares a terminal with what it holds so far.
// Terminals are numbered once, and every list lives in flat arrays: node
// building runs at every analysis and meets hundreds of terminals.
// `keep(i)` hands on input node i as it is; `make(texts, ids)` a merged one.
// The merge's working arrays, kept from one call to the next: node
// building runs at every change of the wiring, and arrays made anew each
// time would cost fresh pages from the system each time.
struct MergeScratch {
  TextIndex id_of;
  std::vector<std::string_view> text_of;
  std::vector<int> ids, holder_first, holders, last, fill, held_by, heap, held, added;
  std::vector<char> alive;
};

template <class Keep, class Make>
void merge_flat(const FlatNodes& in, Keep keep, Make make) {
  const int n = in.size();
  const std::vector<int>& first = in.first;
  const size_t total = in.texts.size();
  thread_local MergeScratch scratch;
  MergeScratch& w = scratch;

  TextIndex& id_of = w.id_of;
  // A terminal mostly comes twice, at the two ends of wires: room for half
  // the texts keeps the index small, and it grows when that is not enough.
  id_of.reset(total / 2);
  std::vector<std::string_view>& text_of = w.text_of;
  text_of.clear();
  std::vector<int>& ids = w.ids;
  ids.clear();
  for (std::string_view t : in.texts) {
    const auto [id, added] = id_of.try_emplace(t, static_cast<int>(text_of.size()));
    if (added) text_of.push_back(t);
    ids.push_back(id);
  }
  const int id_count = static_cast<int>(text_of.size());

  // The nodes holding each id, ascending, each once.
  std::vector<int>& holder_first = w.holder_first;
  std::vector<int>& holders = w.holders;
  holder_first.assign(id_count + 1, 0);
  bool shared = false;
  {
    std::vector<int>& last = w.last;
    last.assign(id_count, -1);
    for (int i = 0; i < n; ++i)
      for (int k = first[i]; k < first[i + 1]; ++k)
        if (last[ids[k]] != i) last[ids[k]] = i, ++holder_first[ids[k] + 1];
    for (int id = 0; id < id_count; ++id) {
      shared = shared || holder_first[id + 1] > 1;
      holder_first[id + 1] += holder_first[id];
    }
    if (shared) {
      holders.resize(holder_first[id_count]);
      std::vector<int>& fill = w.fill;
      fill.assign(holder_first.begin(), holder_first.end() - 1);
      std::fill(last.begin(), last.end(), -1);
      for (int i = 0; i < n; ++i)
        for (int k = first[i]; k < first[i + 1]; ++k)
          if (last[ids[k]] != i) last[ids[k]] = i, holders[fill[ids[k]]++] = i;
    }
  }
  if (!shared) {
    for (int i = 0; i < n; ++i) keep(i);
    return;
  }

  std::vector<char>& alive = w.alive;
  alive.assign(n, 1);
  std::vector<int>& held_by = w.held_by;  // the node that holds an id now
  held_by.assign(id_count, -1);
  std::vector<int>& heap = w.heap;
  std::vector<int>& held = w.held;
  std::vector<int>& added = w.added;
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
      keep(i);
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
    make(text_of, held);
  }
}

NodeRecord node_from_ids(const std::vector<std::string_view>& text_of, const std::vector<int>& held) {
  NodeRecord node;
  node.terminals.items.reserve(held.size());
  for (int id : held) node.terminals.items.emplace_back(text_of[id]);
  return node;
}


}  // namespace

void merge_nodes(NodeList& nodes) {
  const int n = nodes.size();
  if (n < 2) return;
  FlatNodes in;
  size_t total = 0;
  for (const auto& node : nodes) total += node.terminals.items.size();
  in.texts.reserve(total);
  in.first.reserve(n + 1);
  for (const auto& node : nodes) {
    for (const auto& t : node.terminals) in.texts.push_back(t);
    in.first.push_back(static_cast<int>(in.texts.size()));
  }
  NodeList merged;
  merged.items.reserve(n);
  merge_flat(
      in, [&](int i) { merged.items.push_back(std::move(nodes.items[i])); },
      [&](const std::vector<std::string_view>& text_of, const std::vector<int>& held) {
        merged.items.push_back(node_from_ids(text_of, held));
      });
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
  if (exceeds(c.resistance, 0) || !is_resistive_kind(c.kind)) return false;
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
// The contact groups of one component, added to solve and, unless the
// contact is that of a meter the ammeter list keeps apart, to ammeter
// (when given). Their texts live in `texts`.
void add_contact_groups(const std::string& n, unsigned code, std::deque<std::string>& texts, FlatNodes* ammeter,
                        FlatNodes& solve) {
  auto add = [&](std::initializer_list<const char*> suffixes, bool solve_only) {
    const size_t from = solve.texts.size();
    for (const char* suffix : suffixes) {
      texts.push_back(n + suffix);
      solve.texts.push_back(texts.back());
    }
    solve.first.push_back(static_cast<int>(solve.texts.size()));
    if (ammeter && !solve_only) {
      ammeter->texts.insert(ammeter->texts.end(), solve.texts.begin() + from, solve.texts.end());
      ammeter->first.push_back(static_cast<int>(ammeter->texts.size()));
    }
  };
  if (code & contact_left_closed) add({"左∧", "左∨", "右∧"}, false);
  if (code & contact_right_closed) add({"左∨", "右∧", "右∨"}, false);
  if (code & contact_slider) add({"左∨", "右∧"}, false);
  if (code & contact_two) add({"∨", "∧"}, (code & contact_meter) != 0);
  if (code & contact_left_half) add({"左∧", "左∨"}, false);
  if (code & contact_right_half) add({"右∧", "右∨"}, false);
}

// The merged nodes of the flat list, written over the records the list
// holds already: a rebuild after an edit of the wiring then reuses their
// room.
void merge_into(const FlatNodes& in, NodeList& out) {
  size_t made = 0;
  out.items.reserve(in.size());
  auto next = [&]() -> std::vector<std::string>& {
    if (made == out.items.size()) out.items.emplace_back();
    return out.items[made++].terminals.items;
  };
  merge_flat(
      in,
      [&](int i) { next().assign(in.texts.begin() + in.first[i], in.texts.begin() + in.first[i + 1]); },
      [&](const std::vector<std::string_view>& text_of, const std::vector<int>& held) {
        std::vector<std::string>& terminals = next();
        terminals.resize(held.size());
        for (size_t k = 0; k < held.size(); ++k) terminals[k] = text_of[held[k]];
      });
  out.items.resize(made);
}

// build_nodes with each component's contact code given.
void build_nodes_coded(const List<ComponentRecord>& components, const std::vector<unsigned>& codes,
                       const List<WireRecord>& wires, int ammeter_flag, NodeList& ammeter_nodes,
                       NodeList& solve_nodes) {
  // One node per wire with both ends joined, then the contact groups.
  FlatNodes solve, ammeter;
  solve.texts.reserve(2 * wires.items.size());
  solve.first.reserve(wires.items.size() + 1);
  for (const auto& w : wires)
    if (!w.end_a.empty() && !w.end_b.empty()) solve.add({w.end_a, w.end_b});
  if (ammeter_flag == 1) ammeter = solve;
  std::deque<std::string> texts;
  for (size_t k = 0; k < codes.size(); ++k)
    if (codes[k] != 0)
      add_contact_groups(components.items[k].name, codes[k], texts, ammeter_flag == 1 ? &ammeter : nullptr, solve);
  merge_into(solve, solve_nodes);
  if (ammeter_flag == 1)
    merge_into(ammeter, ammeter_nodes);
  else
    ammeter_nodes.clear();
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

}  // namespace

void build_nodes(const List<ComponentRecord>& components, const List<WireRecord>& wires, int ammeter_flag,
                 NodeList& ammeter_nodes, NodeList& solve_nodes) {
  std::vector<unsigned> codes;
  codes.reserve(components.items.size());
  for (const auto& c : components) codes.push_back(contact_code(c));
  ammeter_nodes.clear();
  solve_nodes.clear();
  build_nodes_coded(components, codes, wires, ammeter_flag, ammeter_nodes, solve_nodes);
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

  std::vector<unsigned> codes;
  codes.reserve(components.items.size());
  for (const auto& c : components) codes.push_back(contact_code(c));
  built.wire_ends.resize(2 * wires.items.size());
  for (size_t k = 0; k < wires.items.size(); ++k) {
    built.wire_ends[2 * k] = wires.items[k].end_a;
    built.wire_ends[2 * k + 1] = wires.items[k].end_b;
  }
  built.contact_names.clear();
  for (size_t k = 0; k < codes.size(); ++k)
    if (codes[k] != 0) built.contact_names.push_back(components.items[k].name);
  built.contact_codes = std::move(codes);
  built.ammeter_flag = ammeter_flag;
  built.ends_sound = true;
  for (std::string_view end : built.wire_ends) {
    if (end.ends_with("∧") || end.ends_with("∨")) end.remove_suffix(2);
    if (reads_as_reduction_name(end)) built.ends_sound = false;
  }
  build_nodes_coded(components, built.contact_codes, wires, ammeter_flag, built.ammeter_nodes, built.solve_nodes);
}

int pole_wired(const List<WireRecord>& wires, std::string_view terminal) {
  for (const auto& w : wires)
    if ((w.end_a == terminal && !w.end_b.empty()) || (w.end_b == terminal && !w.end_a.empty())) return 1;
  return 0;
}

namespace {

constexpr std::string_view up_mark = "∧";
constexpr std::string_view down_mark = "∨";
constexpr std::string_view markers[] = {"○", "●", "◎"};
static_assert(down_mark[0] == up_mark[0] && markers[0][0] == up_mark[0] && markers[1][0] == up_mark[0] &&
              markers[2][0] == up_mark[0]);

// The two-byte character at pos equals mark.
bool char_at(std::string_view text, size_t pos, std::string_view mark) {
  return pos + 2 <= text.size() && text[pos] == mark[0] && text[pos + 1] == mark[1];
}

}  // namespace

// ---- Names -----------------------------------------------------------------

namespace {

// Whether any of the bytes holds `byte`, eight at a time: the analysis asks
// reads_as_reduction_name of every name and wire end each time.
bool holds_byte(std::string_view text, unsigned char byte) {
  // A byte is found when one of the word's bytes xor-ed with it is zero;
  // words may overlap, so a short text takes two loads and no loop.
  auto in_word = [byte](auto word) {
    using Word = decltype(word);
    constexpr Word ones = static_cast<Word>(0x0101010101010101ull), highs = static_cast<Word>(0x8080808080808080ull);
    const Word x = word ^ static_cast<Word>(ones * byte);
    return ((x - ones) & ~x & highs) != 0;
  };
  const char* p = text.data();
  const size_t n = text.size();
  if (n >= 8) {
    uint64_t word;
    for (size_t at = 0; at + 8 <= n; at += 8) {
      std::memcpy(&word, p + at, 8);
      if (in_word(word)) return true;
    }
    std::memcpy(&word, p + n - 8, 8);
    return in_word(word);
  }
  if (n >= 4) {
    uint32_t first, last;
    std::memcpy(&first, p, 4);
    std::memcpy(&last, p + n - 4, 4);
    return in_word(first) || in_word(last);
  }
  for (size_t at = 0; at < n; ++at)
    if (static_cast<unsigned char>(p[at]) == byte) return true;
  return false;
}

}  // namespace

bool reads_as_reduction_name(std::string_view name) {
  // The common answer comes from a byte or two: both prefixes begin alike,
  // and every mark begins with the same byte, which a plain name seldom
  // holds.
  if (!name.empty() && name[0] == "拟"[0] && (name.starts_with("拟组件") || name.starts_with("拟电源"))) return true;
  if (!holds_byte(name, static_cast<unsigned char>(up_mark[0]))) return false;
  for (size_t pos = 0; pos < name.size(); pos += gbk_char_length(name, pos)) {
    if (char_at(name, pos, up_mark) || char_at(name, pos, down_mark)) return true;
    for (std::string_view m : markers)
      if (char_at(name, pos, m)) return true;
  }
  return false;
}

bool component_name_sound(std::string_view name) {
  if (name.empty() || reads_as_reduction_name(name)) return false;
  // The last two bytes, as a half's name is told from its component's.
  const std::string_view end = name.size() >= 2 ? name.substr(name.size() - 2) : std::string_view{};
  return end != "左" && end != "右";
}

// ---- Node and pseudo-component routines ----------------------------------

void replace_node_labels(NodeRecord& node, std::string_view old1, std::string_view new1, std::string_view old2,
                         std::string_view new2, std::string_view old3, std::string_view new3, std::string_view old4,
                         std::string_view new4, std::string_view old5, std::string_view new5) {
  const std::array<std::string_view, 5> olds{old1, old2, old3, old4, old5};
  const std::array<std::string_view, 5> news{new1, new2, new3, new4, new5};
  // Which pair a label meets: old1 always, a later one only when given.
  auto match = [&](const std::string& t) {
    if (t == old1) return 0;
    for (int k = 1; k < 5; ++k)
      if (!olds[k].empty() && t == olds[k]) return k;
    return -1;
  };
  // Rules call this on every node of big lists, and most nodes hold none of
  // the labels: those are read once and left alone. A node that does is
  // rewritten where it stands, renamed labels in their places and dropped
  // ones closed up, with no second list.
  auto& terminals = node.terminals.items;
  const size_t count = terminals.size();
  size_t at = 0;
  while (at < count && match(terminals[at]) < 0) ++at;
  if (at == count) return;
  size_t kept = at;
  for (; at < count; ++at) {
    const int m = match(terminals[at]);
    if (m < 0) {
      if (kept != at) terminals[kept] = std::move(terminals[at]);
      ++kept;
    } else if (!news[m].empty()) {
      terminals[kept++].assign(news[m]);
    }
  }
  terminals.erase(terminals.begin() + static_cast<std::ptrdiff_t>(kept), terminals.end());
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
    if (label[pos] == markers[0][0])  // every marker opens with the same byte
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

int drop_empty_nodes(NodeList& nodes) {
  const int before = nodes.size();
  std::erase_if(nodes.items, [](const NodeRecord& n) { return n.terminals.empty(); });
  return nodes.size() < before ? 1 : 0;
}

}  // namespace ohm
