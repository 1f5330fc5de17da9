// Random labs and boards through the whole build, watched after every rule
// call, and an electrical check of every series, parallel and bridge record
// against the prepared circuit, by a nodal solve written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <tuple>

#include "base/text.h"
#include "circuit/nodes.h"
#include "diagram/builder/builder.h"
#include "diagram/builder/floating.h"
#include "diagram/reduction/pair_rules/pair_patterns.h"
#include "diagram/reduction/reduction_rules.h"
#include "diagram/builder/three_terminal.h"
#include "model/terminal_ids.h"
#include "diagram_fixtures.h"
#include "nodal_solve.h"
#include "random_circuits.h"
#include "random_diagrams.h"
#include "school_labs.h"
#include "rules_on_a_list.h"

namespace ohm {
namespace {

using testing::DiagramMaker;
using testing::Generator;
using testing::Resistor;
using testing::resistance_between;

int record_number(const std::string& element) {
  if (!starts_with_bytes(element, "拟组件") && !starts_with_bytes(element, "拟电源")) return 0;
  return std::atoi(element.substr(6).c_str());
}

// The circuit a record stands for, as the shapes are described: series
// members one after another from the "∧" end, parallel members all between
// the ends, the bridge's five as ∧–P, P–∨, P–Q, ∧–Q, Q–∨. Members that are
// records are laid out in turn. False for a shape not checked here.
struct Expander {
  const List<PseudoComponentRecord>& records;
  const std::map<std::string, double>& resistance;
  std::vector<Resistor> edges;
  std::vector<std::string> elements;
  int next_node = 2;

  bool member(const std::string& label, int u, int v) {
    const std::string element = strip_terminal_suffix(label);
    if (const int k = record_number(element)) return record(k, u, v);
    edges.push_back({u, v, resistance.at(element)});
    elements.push_back(element);
    return true;
  }
  // The paired kinds have no shape here: the paired rules' own check of
  // every firing stands for them.
  bool paired = false;
  bool paired_kind(const std::string& kind) {
    static const std::set<std::string> kinds = [] {
      std::set<std::string> out;
      for (const auto& rule : pair_rule_table().rules) out.insert(rule.kind);
      return out;
    }();
    paired = paired || kinds.count(kind) != 0;
    return paired;
  }
  bool record(int k, int u, int v) {
    const auto& r = records[k];
    if (paired_kind(r.topology)) return false;
    const auto& m = r.members;
    if (r.topology == "-") {
      int from = u;
      for (int i = 1; i <= m.size(); ++i) {
        const int to = i == m.size() ? v : next_node++;
        if (!member(m[i], from, to)) return false;
        from = to;
      }
      return true;
    }
    if (r.topology == "|") {
      for (const auto& x : m)
        if (!member(x, u, v)) return false;
      return true;
    }
    if (r.topology == "#" && m.size() == 5) {
      const int p = next_node++, q = next_node++;
      return member(m[1], u, p) && member(m[2], p, v) && member(m[3], p, q) && member(m[4], u, q) &&
             member(m[5], q, v);
    }
    return anchor_record(k, u, v);
  }

  // Three-terminal elements: a plain one is its two halves, ○–◎ and ◎–●,
  // each a resistance of its own ("X○" and "X●" in the maps); a "≡" group
  // is its members side by side, each turned as its label says; "┿" to
  // "╂" are the anchor with elements across its ends (t), its ○ half (l)
  // and its ● half (r).
  bool seam = false;  // a "≡" holding a two-terminal label: its wiring is lost
  bool three(const std::string& name, int o, int mid, int c) {
    if (const int k = record_number(name)) return three_record(k, o, mid, c);
    for (const auto& [half, a, b] : {std::tuple{"○", o, mid}, {"●", mid, c}}) {
      edges.push_back({a, b, resistance.at(name + half)});
      elements.push_back(name + half);
    }
    return true;
  }
  bool three_record(int k, int o, int mid, int c) {
    const auto& r = records[k];
    if (paired_kind(r.topology)) return false;
    const auto& m = r.members;
    if (r.topology == "≡" || r.topology == "\\" || r.topology == "/") {
      for (const auto& x : m) {
        const std::string end = terminal_suffix(x);
        if (end != "○" && end != "●") {
          seam = true;
          return false;
        }
        if (!(end == "○" ? three(strip_terminal_suffix(x), o, mid, c) : three(strip_terminal_suffix(x), c, mid, o)))
          return false;
      }
      return true;
    }
    static const std::map<std::string, std::string> positions = {{"┿", "t"},  {"┾", "l"},  {"╆", "r"}, {"╀", "lr"},
                                                                 {"╁", "tl"}, {"╉", "tr"}, {"╂", "tlr"}};
    const auto it = positions.find(r.topology);
    if (it == positions.end() || terminal_suffix(m[1]) != "○" || m.size() != static_cast<int>(it->second.size()) + 1)
      return false;
    if (!three(strip_terminal_suffix(m[1]), o, mid, c)) return false;
    for (size_t i = 0; i < it->second.size(); ++i) {
      const char at = it->second[i];
      if (!member(m[static_cast<int>(i) + 2], at == 'r' ? c : o, at == 't' ? c : mid)) return false;
    }
    return true;
  }
  // The anchor named by label x: its terminal x at `at`, its middle at
  // `mid`, its other end at `opposite`.
  bool end_at(const std::string& x, int at, int mid, int opposite) {
    const std::string end = terminal_suffix(x);
    if (end == "○") return three(strip_terminal_suffix(x), at, mid, opposite);
    if (end == "●") return three(strip_terminal_suffix(x), opposite, mid, at);
    return false;
  }
  // The two-terminal shapes around one anchor, between u (the record's ∧
  // end) and v (its ∨ end), as the shapes are described: inner nodes are
  // new; a dead-end branch hangs from its node to a point of its own.
  bool anchor_record(int k, int u, int v) {
    const auto& r = records[k];
    const auto& m = r.members;
    const std::string& kind = r.topology;
    const bool right = !r.sides.empty() && r.sides[1] == "右";
    auto fresh = [&] { return next_node++; };
    auto has = [&](int n) { return m.size() == n; };
    const std::string a = m.empty() ? std::string() : strip_terminal_suffix(m[1]);
    for (const char* hanging : {"@", "&", "^", "~", "∴", "∵"})
      if (kind == hanging) return true;  // one terminal: no current through it
    if (kind == "α" && has(2)) {
      const int p = fresh();
      return (right ? three(a, p, u, v) : three(a, v, u, p)) && member(m[2], p, v);
    }
    if (kind == "ε" && has(2)) {
      const int p = fresh();
      return end_at(m[1], u, p, v) && member(m[2], p, v);
    }
    if (kind == "γ" && has(2)) {
      const int p = fresh();
      return end_at(m[1], u, v, p) && member(m[2], p, v);
    }
    if (kind == "β" && has(3)) {
      const int p = fresh(), q = fresh();
      return three(a, p, u, q) && member(m[2], p, v) && member(m[3], q, v);
    }
    if (kind == "ζ" && has(3)) {
      const int p = fresh(), q = fresh();
      return end_at(m[1], u, q, p) && member(m[2], p, v) && member(m[3], q, v);
    }
    if (kind == "☆" && has(3)) {
      const int j = fresh();
      return end_at(m[1], u, j, v) && member(m[2], j, u) && member(m[3], j, v);
    }
    if (kind == "△" && has(4)) {
      const int p = fresh(), j = fresh();
      return end_at(m[1], p, j, v) && member(m[2], p, u) && member(m[3], j, u) && member(m[4], j, v);
    }
    if (kind == "◇" && has(5)) {
      const int p = fresh(), q = fresh(), j = fresh();
      return end_at(m[1], p, j, q) && member(m[2], p, u) && member(m[3], q, v) && member(m[4], j, u) &&
             member(m[5], j, v);
    }
    if (kind == "★" && has(4)) {
      const int s = fresh(), j = fresh();
      return end_at(m[1], u, s, v) && member(m[2], s, j) && member(m[3], j, u) && member(m[4], j, v);
    }
    if (kind == "▲" && has(5)) {
      const int p = fresh(), s = fresh(), j = fresh();
      return end_at(m[1], p, s, v) && member(m[2], s, j) && member(m[3], p, u) && member(m[4], j, u) &&
             member(m[5], j, v);
    }
    if (kind == "◆" && has(6)) {
      const int p = fresh(), q = fresh(), s = fresh(), j = fresh();
      return end_at(m[1], p, s, q) && member(m[2], s, j) && member(m[3], p, u) && member(m[4], q, v) &&
             member(m[5], j, u) && member(m[6], j, v);
    }
    if (kind == "≮" && has(3)) {
      const int j = fresh();
      return end_at(m[1], u, v, j) && member(m[2], j, u) && member(m[3], j, v);
    }
    if (kind == "∝" && has(4)) {
      const int j = fresh(), s = fresh();
      return end_at(m[1], u, s, j) && member(m[2], s, v) && member(m[3], j, u) && member(m[4], j, v);
    }
    if (kind == "∪" && has(4)) {
      const int j = fresh(), q = fresh();
      return end_at(m[1], q, v, j) && member(m[2], q, u) && member(m[3], j, u) && member(m[4], j, v);
    }
    if (kind == "≌" && has(5)) {
      const int j = fresh(), q = fresh(), s = fresh();
      return end_at(m[1], q, s, j) && member(m[2], q, u) && member(m[3], s, v) && member(m[4], j, u) &&
             member(m[5], j, v);
    }
    if (kind == "≯" && has(4)) {
      const int p = fresh(), j = fresh();
      return end_at(m[1], u, v, p) && member(m[2], p, j) && member(m[3], j, u) && member(m[4], j, v);
    }
    if (kind == "∞" && has(5)) {
      const int p = fresh(), s = fresh(), j = fresh();
      return end_at(m[1], u, s, p) && member(m[2], p, j) && member(m[3], s, v) && member(m[4], j, u) &&
             member(m[5], j, v);
    }
    if (kind == "∩" && has(5)) {
      const int p = fresh(), q = fresh(), j = fresh();
      return end_at(m[1], q, v, p) && member(m[2], p, j) && member(m[3], q, u) && member(m[4], j, u) &&
             member(m[5], j, v);
    }
    if (kind == "∽" && has(6)) {
      const int p = fresh(), q = fresh(), s = fresh(), j = fresh();
      return end_at(m[1], q, s, p) && member(m[2], p, j) && member(m[3], q, u) && member(m[4], s, v) &&
             member(m[5], j, u) && member(m[6], j, v);
    }
    if (kind == "!" && has(2)) {
      const int p = fresh();
      return (right ? three(a, v, u, p) : three(a, p, u, v)) && member(m[2], p, fresh());
    }
    if (kind == "$" && has(2)) {
      const int p = fresh();
      return end_at(m[1], u, p, v) && member(m[2], p, fresh());
    }
    if (kind == "\\") return three_record(k, u, fresh(), v);
    if (kind == "/") return right ? three_record(k, v, u, fresh()) : three_record(k, fresh(), u, v);
    return false;
  }
};

bool labels_unique(const NodeList& nodes, std::string& bad) {
  std::set<std::string> seen;
  for (const auto& node : nodes)
    for (const auto& t : node.terminals)
      if (t.empty() || !seen.insert(t).second) {
        bad = t;
        return false;
      }
  return true;
}

struct Totals {
  int builds = 0, refused_source = 0, refused_nodes = 0, checked_records = 0, calls = 0;
  int seam_groups = 0, resolved_terminals = 0, swapped_junctions = 0, paired_records = 0;
  // The most cycles one run of the loop took, and the largest share of its
  // bound (nodes + labels at its start, + 2) that a run used.
  int most_cycles = 0;
  double largest_share = 0;
  std::map<std::string, int> fired;             // how often each block or case fired
  std::map<std::string, int> checked_kinds;     // records checked electrically, by kind
};

// The prepared node holding a label, 0 when none does.
int prepared_node(const NodeList& prepared, const std::string& label) {
  if (label.empty()) return 0;
  for (int i = 1; i <= prepared.size(); ++i)
    if (list_contains(prepared[i].terminals, label)) return i;
  return 0;
}

// Every terminal of a record built or rewritten by the call, and every
// label that left the node where that terminal now stands, resolve to
// labels of one and the same prepared node: the terminal stands where the
// labels it replaced stood.
void check_resolution(const DiagramReduction& before, const DiagramReduction& after, const NodeList& prepared,
                      const std::string& rule, Totals& totals) {
  if (before.nodes.size() != after.nodes.size()) return;  // a reduction that removed nodes
  std::set<std::string> present;
  for (const auto& node : after.nodes)
    for (const auto& t : node.terminals) present.insert(t);
  for (int k = 2; k <= after.pseudo_counter; ++k) {
    if (k <= before.pseudo_counter && after.pseudo_components[k] == before.pseudo_components[k]) continue;
    const std::string& name = after.pseudo_components[k].name;
    for (const char* end : {"∧", "∨", "○", "◎", "●"}) {
      const std::string terminal = name + end;
      const int i = [&] {
        for (int n = 1; n <= after.nodes.size(); ++n)
          if (list_contains(after.nodes[n].terminals, terminal)) return n;
        return 0;
      }();
      if (i == 0) continue;
      const std::string resolved = resolve_original_terminal(terminal, after.pseudo_components);
      const int home = prepared_node(prepared, resolved);
      EXPECT_NE(home, 0) << rule << ": " << terminal << " resolves to " << resolved;
      for (const auto& old : before.nodes[i].terminals) {
        if (present.count(old) || starts_with_bytes(old, "拟电源1")) continue;
        const std::string was = resolve_original_terminal(old, before.pseudo_components);
        EXPECT_EQ(prepared_node(prepared, was), home)
            << rule << ": " << terminal << " (" << resolved << ") stands where " << old << " (" << was << ") stood";
      }
      ++totals.resolved_terminals;
    }
  }
}

// The first block of a single-anchor call fired at a junction node: the
// same call on the list with X and Y exchanged in that node gives the same
// records and nodes, unless the block's twin held as well (then the lower
// of the two fires again, with the other members).
void check_swapped_junction(const DiagramReduction& before, const DiagramReduction& after, Totals& totals) {
  if (after.fired.empty()) return;
  const int block = std::atoi(after.fired[0].substr(after.fired[0].find(' ') + 1).c_str());
  if (block < 10) return;
  const std::string anchor = strip_terminal_suffix(after.pseudo_components[before.pseudo_counter + 1].members[1]);
  const LabelIndex index(before.nodes);
  const AnchorNeighbours n = anchor_neighbours(index, anchor);
  auto beyond = [](const std::string& x) { return x.empty() ? std::string() : opposite_terminal(x); };
  const int group = (block - 10) / 8;  // A◎, beyond nA◎, A○, beyond nA○, A●, beyond nA●
  const std::string junction[] = {anchor + "◎", beyond(n.middle), anchor + "○",
                                  beyond(n.left), anchor + "●",   beyond(n.right)};
  const int j = index.node(junction[group]);
  ASSERT_NE(j, 0) << block;
  NodeList swapped = before.nodes;
  auto& t = swapped[j].terminals;
  ASSERT_EQ(t.size(), 3);
  std::vector<int> others;
  bool skipped = false;
  for (int k = 1; k <= 3; ++k) {
    if (!skipped && t[k] == junction[group]) {
      skipped = true;
      continue;
    }
    others.push_back(k);
  }
  std::swap(t[others[0]], t[others[1]]);
  auto records = before.pseudo_components;
  int counter = before.pseudo_counter;
  RuleFirings fired;
  reduce_single_anchor_patterns(swapped, records, counter, &fired);
  ASSERT_FALSE(fired.empty());
  const int twin = block % 2 == 0 ? block + 1 : block - 1;
  if (fired[0] != "single_anchor " + std::to_string(twin)) return;
  ++totals.swapped_junctions;
  EXPECT_EQ(swapped, after.nodes) << block;
  ASSERT_EQ(counter, after.pseudo_counter);
  for (int k = before.pseudo_counter + 1; k <= counter; ++k) {
    const auto& x = records[k];
    const auto& y = after.pseudo_components[k];
    EXPECT_EQ(x.topology, y.topology) << block;
    EXPECT_EQ(x.members, y.members) << block;
    EXPECT_EQ(x.sides, y.sides) << block;
    EXPECT_NEAR(x.width, y.width, 1e-7) << block;
    EXPECT_NEAR(x.height, y.height, 1e-7) << block;
  }
}

void check_build(const CircuitDocument& doc, int source, Generator& gen, Totals& totals) {
  const DiagramBuild first = build_diagram(doc, source);
  ++totals.builds;
  const bool known = first.result == diagram_drawn
                         ? first.refusal_text.empty()
                         : (first.refusal_text == refusal_no_source_text && first.refusal_title == refusal_no_source_title) ||
                               (first.refusal_text == refusal_too_complex_text &&
                                first.refusal_title == refusal_too_complex_title && first.final_nodes.size() > 2);
  EXPECT_TRUE(known) << first.result << " " << first.refusal_text;
  if (first.result == diagram_drawn) {
    EXPECT_LE(first.final_nodes.size(), 2);
  }
  if (first.result == diagram_refused && first.refusal_title == refusal_no_source_title) {
    ++totals.refused_source;
    return;
  }
  if (first.result == diagram_refused) ++totals.refused_nodes;

  // The state before the loop, then every call against the one before it.
  DiagramReduction previous;
  previous.nodes = first.prepared_nodes;
  build_pseudo_source(previous.nodes, previous.pseudo_components, previous.pseudo_counter);
  std::vector<int> measurable;
  int cycles = 0, bound = 0;
  auto observer = [&](const DiagramRuleEntry& entry, int result, const DiagramReduction& seen) {
    // The list as a rule reading it whole would see it.
    DiagramReduction now = seen;
    now.nodes = nodes_as_left(seen);
    now.keeper.reset();
    ++totals.calls;
    if (entry.place == 1) {
      if (cycles == 0) bound = list_weight(previous.nodes) + 2;
      ++cycles;
      totals.most_cycles = std::max(totals.most_cycles, cycles);
      totals.largest_share = std::max(totals.largest_share, static_cast<double>(cycles) / bound);
    }
    if (std::string(entry.name) == "drop_stray_ends") cycles = 0;  // the loop starts again
    std::string bad;
    EXPECT_TRUE(labels_unique(now.nodes, bad)) << entry.name << " left " << bad;
    EXPECT_EQ(now.pseudo_counter, now.pseudo_components.size()) << entry.name;
    for (int k = 1; k <= now.pseudo_components.size(); ++k)
      EXPECT_EQ(now.pseudo_components[k].name, k == 1 ? std::string("拟电源1") : "拟组件" + std::to_string(k));
    for (const auto& f : now.fired) ++totals.fired[f];
    if (result == 1) check_resolution(previous, now, first.prepared_nodes, entry.name, totals);
    if (result == 1 && std::string(entry.name) == "reduce_single_anchor_patterns")
      check_swapped_junction(previous, now, totals);
    if (result == 0) {
      EXPECT_EQ(now.nodes, previous.nodes) << entry.name << " answered 0";
      EXPECT_EQ(now.pseudo_components, previous.pseudo_components) << entry.name;
      EXPECT_EQ(now.pseudo_counter, previous.pseudo_counter) << entry.name;
      EXPECT_EQ(now.floating_circuits, previous.floating_circuits) << entry.name;
    } else {
      EXPECT_EQ(result, 1) << entry.name;
      // Every change lowers nodes + labels, which is what bounds every
      // repeat of the reduction: a call that made several changes (records
      // built, blocks fired, groups re-coded) lowers it by as many.
      const int changes = std::max<int>({1, static_cast<int>(now.fired.size()),
                                         now.pseudo_counter - previous.pseudo_counter});
      EXPECT_GE(list_weight(previous.nodes) - list_weight(now.nodes), changes) << entry.name;
      // A record grown in place hangs from one end now: no longer measured.
      std::erase_if(measurable, [&](int k) { return now.pseudo_components[k] != previous.pseudo_components[k]; });
      // Records whose two ends stand in two different nodes after the call.
      for (int k = previous.pseudo_counter + 1; k <= now.pseudo_counter; ++k) {
        const std::string& name = now.pseudo_components[k].name;
        int up = 0, down = 0;
        for (int i = 1; i <= now.nodes.size(); ++i) {
          if (list_contains(now.nodes[i].terminals, name + "∧")) up = i;
          if (list_contains(now.nodes[i].terminals, name + "∨")) down = i;
        }
        if (up && down && up != down) measurable.push_back(k);
      }
    }
    previous = now;
  };
  const DiagramBuild b = build_diagram(doc, source, observer);
  EXPECT_EQ(b.pseudo_components, first.pseudo_components);

  // Every element of the prepared list, once, below the final nodes and
  // the floating circuits.
  List<std::string> prepared_names, final_names;
  collect_component_names(b.prepared_nodes, prepared_names);
  collect_component_names(b.final_nodes, final_names);
  for (const auto& f : b.floating_circuits) final_names.push_back(strip_terminal_suffix(f.label));
  std::map<std::string, int> count;
  std::function<void(const std::string&, int)> expand = [&](const std::string& element, int depth) {
    ASSERT_LT(depth, 1000);
    if (const int k = record_number(element)) {
      ASSERT_TRUE(b.pseudo_components.valid(k)) << element;
      for (const auto& m : b.pseudo_components[k].members)
        if (!m.empty()) expand(strip_terminal_suffix(m), depth + 1);
      return;
    }
    ++count[element];
  };
  // The pseudo-source is drawn even when its ends went nowhere.
  if (!list_contains(final_names, "拟电源1")) final_names.push_back("拟电源1");
  for (const auto& name : final_names) expand(name, 0);
  std::map<std::string, int> expected;
  for (const auto& name : prepared_names) expected[name] = 1;
  for (const auto& m : b.pseudo_components[1].members)
    if (!m.empty()) expected[strip_terminal_suffix(m)] = 1;
  EXPECT_EQ(count, expected);

  // The electrical check.
  std::map<std::string, double> resistance;
  // A three-terminal element has one resistance for each half.
  for (const auto& name : prepared_names)
    for (const char* part : {"", "○", "●"}) resistance[name + part] = std::pow(10.0, gen.uniform(0, 6));
  for (int k : measurable) {
    const auto& r = b.pseudo_components[k];
    Expander shape{b.pseudo_components, resistance, {}, {}};
    if (!shape.record(k, 0, 1)) {
      if (shape.seam) ++totals.seam_groups;
      if (shape.paired) ++totals.paired_records;
      continue;
    }
    const std::string up = resolve_original_terminal(r.name + "∧", b.pseudo_components);
    const std::string down = resolve_original_terminal(r.name + "∨", b.pseudo_components);
    int u = 0, v = 0;
    for (int i = 1; i <= b.prepared_nodes.size(); ++i) {
      if (!u && list_contains(b.prepared_nodes[i].terminals, up)) u = i;
      if (!v && list_contains(b.prepared_nodes[i].terminals, down)) v = i;
    }
    ASSERT_TRUE(u && v) << gbk_to_utf8(r.name + " " + r.topology + " resolves to " + up + " and " + down + ", members " +
                                       (r.members.empty() ? std::string() : r.members[1]) + " sides " +
                                       (r.sides.empty() ? std::string() : r.sides[1]));
    std::vector<Resistor> real;
    for (const auto& element : shape.elements) {
      // A half "X○" lies between X○ and X◎, "X●" between X◎ and X●.
      const std::string half = terminal_suffix(element);
      const bool is_half = half == "○" || half == "●";
      const std::string name = is_half ? strip_terminal_suffix(element) : element;
      int a = prepared_node(b.prepared_nodes, is_half ? name + half : name + "∧");
      int z = prepared_node(b.prepared_nodes, is_half ? name + "◎" : name + "∨");
      // A terminal wired nowhere is a point of its own (a dead end).
      ASSERT_TRUE(a || z) << gbk_to_utf8(element);
      if (!a) a = 1000000 + static_cast<int>(real.size());
      if (!z) z = 1000000 + static_cast<int>(real.size());
      real.push_back({a, z, resistance[element]});
    }
    const double expected_r = resistance_between(shape.edges, 0, 1);
    const double found_r = resistance_between(real, u, v);
    EXPECT_NEAR(found_r / expected_r, 1.0, 1e-9) << r.name << " " << r.topology;
    ++totals.checked_records;
    ++totals.checked_kinds[r.topology];
  }
}

void report(const Totals& totals) {
  std::printf("builds %d, refused for no source %d, for nodes %d, records checked %d, rule calls %d\n", totals.builds,
              totals.refused_source, totals.refused_nodes, totals.checked_records, totals.calls);
  std::printf("terminals resolved %d, junctions swapped %d, groups of lost wiring skipped %d, reaching paired records "
              "skipped %d\n",
              totals.resolved_terminals, totals.swapped_junctions, totals.seam_groups, totals.paired_records);
  std::printf("most cycles of one loop %d, largest share of the cycle bound %.3f\n", totals.most_cycles,
              totals.largest_share);
  std::string fired = "fired:", checked = "checked:";
  for (const auto& [what, count] : totals.fired) fired += " [" + what + "] " + std::to_string(count);
  for (const auto& [kind, count] : totals.checked_kinds) checked += " " + kind + " " + std::to_string(count);
  std::printf("%s\n%s\n", gbk_to_utf8(fired).c_str(), gbk_to_utf8(checked).c_str());
}

// School circuits with a rheostat or a double-throw switch, each also with
// a switch at the source: every one reduces to the two nodes of one loop
// and passes every check above.
TEST(DiagramProperties, SchoolCircuits) {
  using Wires = std::vector<std::pair<std::string, std::string>>;
  const Wires divider = {{"S", "变阻器1左∧"}, {"电源1∨", "变阻器1右∨"}, {"变阻器1左∨", "电灯1∧"}, {"电灯1∨", "变阻器1左∧"}};
  const Wires series = {{"S", "变阻器1左∧"}, {"变阻器1左∨", "电灯1∧"}, {"电灯1∨", "电源1∨"}};
  const Wires series_joined = {{"S", "变阻器1左∧"}, {"变阻器1左∨", "电灯1∧"}, {"电灯1∨", "电源1∨"}, {"变阻器1左∨", "变阻器1右∨"}};
  const Wires choice = {{"S", "双掷开关1左∨"}, {"双掷开关1左∧", "电灯1∧"}, {"双掷开关1右∨", "电灯2∧"},
                        {"电灯1∨", "电源1∨"}, {"电灯2∨", "电源1∨"}};
  const Wires joined_throws = {{"S", "双掷开关1左∨"}, {"双掷开关1左∧", "电灯1∧"}, {"双掷开关1右∨", "电灯1∧"},
                               {"电灯1∨", "电源1∨"}};
  Totals totals;
  Generator gen(7);
  for (const Wires* w : {&divider, &series, &series_joined, &choice, &joined_throws})
    for (const bool with_switch : {false, true}) {
      CircuitDocument doc;
      doc.components.push_back(testing::source(6, 0));
      for (const auto& [kind, name] : {std::pair{"变阻器", "变阻器1"}, {"双掷", "双掷开关1"}, {"电灯", "电灯1"},
                                       {"电灯", "电灯2"}, {"开关", "开关1"}})
        doc.components.push_back(testing::part(kind, name));
      for (const auto& [a, b] : *w) {
        const std::string from = a == "S" ? (with_switch ? "开关1∨" : "电源1∧") : a;
        doc.wires.push_back(testing::wire(from, b));
      }
      if (with_switch) doc.wires.push_back(testing::wire("电源1∧", "开关1∧"));
      SCOPED_TRACE(gbk_to_utf8(w->front().second) + (with_switch ? " with a switch" : ""));
      const DiagramBuild b = build_diagram(doc, lab_document);
      EXPECT_EQ(b.result, diagram_drawn);
      EXPECT_EQ(b.final_nodes.size(), 2);
      EXPECT_TRUE(b.floating_circuits.empty());
      check_build(doc, lab_document, gen, totals);
    }
  // The school labs the window draws, as labs and as drawings.
  for (const auto& lab : testing::school_labs()) {
    SCOPED_TRACE(lab.file);
    const CircuitDocument doc = testing::school_lab(lab.parts, lab.wires);
    check_build(doc, lab_document, gen, totals);
    check_build(testing::lab_as_board(doc), board_document, gen, totals);
  }
  EXPECT_EQ(totals.refused_nodes, 0);
  report(totals);
}

TEST(DiagramProperties, FewAnchorBoards) {
  Totals totals;
  for (unsigned seed = 1; seed <= 3000; ++seed) {
    Generator gen(seed);
    SCOPED_TRACE(seed);
    check_build(testing::few_anchor_board(gen), board_document, gen, totals);
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(totals.swapped_junctions, 20);
  report(totals);
}

TEST(DiagramProperties, RandomLabsAndBoards) {
  Totals totals;
  for (unsigned seed = 1; seed <= 1200; ++seed) {
    Generator gen(seed);
    DiagramMaker maker(gen);
    const bool board = seed % 2 == 0;
    const CircuitDocument doc = maker.make(board);
    SCOPED_TRACE(seed);
    check_build(doc, board ? board_document : lab_document, gen, totals);
    if (::testing::Test::HasFailure()) break;
  }
  // The checks must not be vacuous.
  EXPECT_GT(totals.builds - totals.refused_source - totals.refused_nodes, 300);
  EXPECT_GT(totals.refused_source, 0);
  EXPECT_GT(totals.checked_records, 1000);
  report(totals);
}

}  // namespace
}  // namespace ohm
