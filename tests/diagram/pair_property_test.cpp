// Generated pairs of three-terminal elements through the paired rules:
// every firing checked for what it removes, what it leaves and, by a nodal
// solve written here, that the circuit seen from outside is unchanged. The
// indexed features and the guards' bit masks are checked against a plain
// reading of the node list and a plain test of every guard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "base/text.h"
#include "circuit/nodes.h"
#include "diagram/reduction/anchor_queue.h"
#include "diagram/reduction/pair_rules/pair_patterns.h"
#include "diagram/reduction/rule_tables.h"
#include "diagram/builder/three_terminal.h"
#include "model/terminal_ids.h"
#include "nodal_solve.h"
#include "random_circuits.h"
#include "rules_on_a_list.h"

namespace ohm {
namespace {

using testing::Generator;
using testing::Resistor;
using testing::potentials;
using testing::resistance_between;

// ---------------------------------------------------------------------------
// The features read plainly: three passes over the node list, node by node.

// Whether the node holds a terminal ("○", "◎" or "●") of the named element.
// One pass of the table: the first anchor, in list order, for which some
// rule holds with one of its partners fires that rule; rule 0 when none.
PairFiring fire_pair_rule(NodeList& nodes, List<PseudoComponentRecord>& records, int& counter) {
  PairFiring firing;
  if (!holds_marked_label(nodes)) return firing;
  OwnAnchors own(nodes);
  while (const std::string* a = own.queue.next()) {
    firing = fire_pair_at(own.run, *a, records, counter);
    if (firing.rule != 0) break;
  }
  return firing;
}

bool node_has_element_terminal(const NodeRecord& node, std::string_view name) {
  for (const auto& t : node.terminals)
    if (t.size() == name.size() + 2 && t.compare(0, name.size(), name) == 0) {
      const std::string_view suffix = std::string_view(t).substr(name.size());
      if (suffix == "◎" || suffix == "○" || suffix == "●") return true;
    }
  return false;
}

PairFeatures plain_features(const NodeList& nodes, const std::string& a, const std::string& b) {
  PairFeatures f;
  auto holds = [](const NodeRecord& n, const std::string& x) { return list_contains(n.terminals, x) != 0; };
  auto at = [](const std::string& anchor, Mark m) { return anchor + mark_text(m); };
  for (const auto& node : nodes) {
    for (Mark x : all_marks)
      for (Mark y : all_marks)
        if (holds(node, at(a, x)) && holds(node, at(b, y))) {
          f.meet[meet_slot(x, y)] = 1;
          if (node.terminals.size() == 2) f.meet_alone[meet_slot(x, y)] = 1;
        }
    for (bool of_b : {false, true})
      for (Mark m : all_marks) {
        const std::string t = at(of_b ? b : a, m);
        const std::string& other = of_b ? a : b;
        if (!holds(node, t) || node_has_element_terminal(node, other) || node.terminals.size() != 2) continue;
        const std::string l = other_label_in_pair_node(t, node.terminals);
        if (strip_terminal_suffix(l) != "拟电源1" && !has_marker(l)) f.neighbour[neighbour_slot(of_b, m)] = l;
      }
  }
  auto n_of = [&](bool of_b, Mark m) { return f.neighbour[neighbour_slot(of_b, m)]; };
  for (const auto& node : nodes)
    for (Mark x : all_marks)
      for (Mark y : all_marks) {
        const std::string na = n_of(false, x), nb = n_of(true, y);
        if (!na.empty() && !nb.empty() && holds(node, opposite_terminal(na)) && holds(node, opposite_terminal(nb)))
          f.join[join_slot(JoinGroup::nn, x, y)] = 1;
        if (!nb.empty() && holds(node, at(a, x)) && holds(node, opposite_terminal(nb)))
          f.join[join_slot(JoinGroup::tn, x, y)] = 1;
        if (!na.empty() && holds(node, opposite_terminal(na)) && holds(node, at(b, y)))
          f.join[join_slot(JoinGroup::nt, x, y)] = 1;
      }
  for (const auto& node : nodes) {
    if (node.terminals.size() != 3) continue;
    for (Mark x : all_marks)
      for (Mark y : all_marks)
        for (bool fa : {false, true})
          for (bool fb : {false, true}) {
            if ((fa && n_of(false, x).empty()) || (fb && n_of(true, y).empty())) continue;
            const std::string p = fa ? opposite_terminal(n_of(false, x)) : at(a, x);
            const std::string q = fb ? opposite_terminal(n_of(true, y)) : at(b, y);
            const std::string t = third_label_at_junction(p, q, node.terminals);
            if (!t.empty() && strip_terminal_suffix(t) != "拟电源1" && !has_marker(t))
              f.third_label[third_slot(x, fa, y, fb)] = t;
          }
  }
  return f;
}

bool same_features(const PairFeatures& x, const PairFeatures& y) {
  return x.meet == y.meet && x.meet_alone == y.meet_alone && x.neighbour == y.neighbour && x.join == y.join &&
         x.third_label == y.third_label;
}

// The first rule by testing every guard in table order.
int plain_first_rule(const NodeList& nodes, const List<PseudoComponentRecord>& records, int counter,
                     const std::string& a, const std::string& b) {
  const NotationTable& table = pair_rule_table();
  const LabelIndex index(nodes);
  const PairFeatures f = plain_features(nodes, a, b);
  const PairFacts facts(table.vocabulary, a, b, f);
  const RuleEnvironment env{facts, index, records, next_record_name(counter)};
  for (size_t k = 0; k < table.rules.size(); ++k)
    if (guard_holds(table.rules[k], table, env)) return static_cast<int>(k) + 1;
  return 0;
}

// Every element's pieces as resistors between the nodes of its labels: a
// two-terminal element end to end, a marked one as ○–◎ and ◎–●.
std::vector<Resistor> resistors(const NodeList& nodes, const std::map<std::string, double>& ohms,
                                const std::set<std::string>* only = nullptr) {
  std::map<std::string, int> where;
  for (int i = 1; i <= nodes.size(); ++i)
    for (const auto& t : nodes[i].terminals) where[t] = i;
  std::vector<Resistor> out;
  auto add = [&](const std::string& x, const std::string& y, double r) {
    if (where.count(x) && where.count(y)) out.push_back({where[x], where[y], r});
  };
  std::set<std::string> done;
  for (const auto& [label, node] : where) {
    const std::string e = strip_terminal_suffix(label);
    if (!done.insert(e).second || (only && !only->count(e))) continue;
    if (has_marker(label)) {
      add(e + "○", e + "◎", ohms.at(e + "○"));
      add(e + "◎", e + "●", ohms.at(e + "●"));
    } else {
      add(e + "∧", e + "∨", ohms.at(e));
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Generated pairs.

struct PairCase {
  NodeList nodes;
  List<PseudoComponentRecord> records;
  int counter = 0;
};

double size_step(Generator& gen) { return 0.5 + 0.125 * gen.below(21); }

// Two anchors (plain, or pseudo-components with sizes of their own, some
// made by an earlier 〓), each terminal with or without a neighbour of
// either orientation, the points spread over random nodes (never two
// terminals of one anchor in one node), up to two bridge elements, further
// labels, nodes and labels shuffled.
PairCase make_pair_case(Generator& gen) {
  PairCase c;
  c.records.push_back(PseudoComponentRecord{"拟电源1", "*", {}, {}, 0, 1, 1});
  auto add_record = [&](const char* topology) {
    const int k = c.records.size() + 1;
    c.records.push_back(PseudoComponentRecord{"拟组件" + std::to_string(k), topology, {}, {}, 0, size_step(gen),
                                              size_step(gen)});
    return "拟组件" + std::to_string(k);
  };
  auto anchor_name = [&](int k) -> std::string {
    switch (gen.below(5)) {
      case 0: return add_record(gen.below(2) ? "〓" : "┿");
      case 1: return "双掷开关" + std::to_string(k);
      default: return "变阻器" + std::to_string(k);
    }
  };
  const std::string a = anchor_name(1), b = anchor_name(2);
  int element = 0;
  auto new_element = [&]() -> std::string {
    if (gen.below(6) == 0) return add_record("-");
    return (gen.below(3) ? "电阻" : "电灯") + std::to_string(++element);
  };
  // Points hold labels; a point goes to one node.
  std::vector<std::vector<std::string>> points;
  auto new_point = [&] {
    points.emplace_back();
    return static_cast<int>(points.size()) - 1;
  };
  const double neighbour_chance = gen.uniform(0, 1);
  std::vector<int> terminal_point;
  for (const auto& anchor : {a, b})
    for (Mark m : all_marks) {
      const int p = new_point();
      terminal_point.push_back(p);
      points[p].push_back(anchor + mark_text(m));
      if (gen.uniform(0, 1) < neighbour_chance) {
        const std::string e = new_element();
        const bool up = gen.below(2);
        points[p].push_back(e + (up ? "∧" : "∨"));
        points[new_point()].push_back(e + (up ? "∨" : "∧"));
      }
    }
  const int first_free = static_cast<int>(points.size());
  for (int k = gen.below(3); k > 0; --k) {
    const std::string e = new_element();
    points[gen.below(first_free)].push_back(e + "∧");
    points[gen.below(first_free)].push_back(e + "∨");
  }
  // Further labels: elements leading elsewhere, the source, a third anchor.
  for (int k = gen.below(3); k > 0; --k) {
    const std::string e = new_element();
    points[gen.below(first_free)].push_back(e + "∧");
    points[new_point()].push_back(e + "∨");
  }
  if (gen.below(3) == 0) points[gen.below(first_free)].push_back("拟电源1∧");
  if (gen.below(3) == 0) points[gen.below(first_free)].push_back("拟电源1∨");
  const bool third = gen.below(4) == 0;
  if (third)
    for (Mark m : all_marks) {
      terminal_point.push_back(new_point());
      points.back().push_back(std::string("变阻器9") + mark_text(m));
    }
  // Spread the points over the nodes.
  const int node_count = 2 + gen.below(static_cast<int>(points.size()) - 1);
  std::vector<int> node_of(points.size());
  for (size_t p = 0; p < points.size(); ++p) node_of[p] = gen.below(node_count);
  // Never two terminals of one anchor in one node.
  for (size_t group = 0; group < terminal_point.size(); group += 3)
    for (size_t i = group + 1; i < group + 3; ++i)
      for (bool clash = true; clash;) {
        clash = false;
        for (size_t j = group; j < i; ++j) clash = clash || node_of[terminal_point[i]] == node_of[terminal_point[j]];
        if (clash) node_of[terminal_point[i]] = gen.below(node_count + 3);
      }
  std::map<int, NodeRecord> by_node;
  for (size_t p = 0; p < points.size(); ++p)
    for (const auto& l : points[p]) by_node[node_of[p]].terminals.push_back(l);
  std::vector<NodeRecord> list;
  for (auto& [k, n] : by_node) {
    std::vector<std::string> labels = n.terminals.items;
    for (size_t i = labels.size(); i > 1; --i) std::swap(labels[i - 1], labels[gen.below(static_cast<int>(i))]);
    NodeRecord r;
    for (auto& l : labels) r.terminals.push_back(l);
    list.push_back(r);
  }
  for (size_t i = list.size(); i > 1; --i) std::swap(list[i - 1], list[gen.below(static_cast<int>(i))]);
  for (auto& n : list) c.nodes.push_back(n);
  c.counter = c.records.size();
  return c;
}

std::map<std::string, int> label_counts(const NodeList& nodes) {
  std::map<std::string, int> count;
  for (const auto& n : nodes)
    for (const auto& t : n.terminals) ++count[strip_terminal_suffix(t)];
  return count;
}

struct Totals {
  int cases = 0, firings = 0, electrical = 0, shorted = 0, pairs_compared = 0;
  std::map<int, int> first_fired;
};

// One firing, checked against the state before it.
void check_firing(const PairCase& before, const PairCase& after, const PairFiring& firing, Generator& gen,
                  Totals& totals) {
  const NotationTable& table = pair_rule_table();
  const auto& record = after.records[after.counter];
  const std::string n = record.name;
  const bool three = record.topology == "〓";
  const std::string rule = "rule " + std::to_string(firing.rule);
  EXPECT_EQ(record.topology, table.rules[firing.rule - 1].kind) << rule;
  EXPECT_EQ(after.counter, before.counter + 1) << rule;
  const auto was = label_counts(before.nodes), now = label_counts(after.nodes);
  // A and B are gone; N stands with each terminal in one node.
  EXPECT_EQ(now.count(firing.a), 0u) << rule;
  EXPECT_EQ(now.count(firing.b), 0u) << rule;
  for (const char* end : three ? std::vector<const char*>{"○", "◎", "●"} : std::vector<const char*>{"∧", "∨"}) {
    int count = 0;
    for (const auto& node : after.nodes) count += static_cast<int>(std::count(node.terminals.begin(), node.terminals.end(), n + end));
    EXPECT_EQ(count, 1) << rule << " " << gbk_to_utf8(n + end);
  }
  EXPECT_EQ(now.at(n), three ? 3 : 2) << rule;
  // Every other element keeps all its labels or loses all; those that
  // lost them, with A and B, are the members' elements.
  std::set<std::string> group{firing.a, firing.b};
  for (const auto& [e, count] : was) {
    if (e == firing.a || e == firing.b) continue;
    const int left = now.count(e) ? now.at(e) : 0;
    EXPECT_TRUE(left == count || left == 0) << rule << " " << gbk_to_utf8(e);
    if (left == 0) group.insert(e);
  }
  std::set<std::string> members;
  for (const auto& m : record.members) members.insert(strip_terminal_suffix(m));
  EXPECT_EQ(members, group) << rule;
  // A node that joined the group to the outside holds a terminal of N.
  for (int i = 1; i <= before.nodes.size(); ++i) {
    bool inside = false, outside = false;
    for (const auto& t : before.nodes[i].terminals) (group.count(strip_terminal_suffix(t)) ? inside : outside) = true;
    if (!inside || !outside) continue;
    bool has_n = false;
    for (const auto& t : after.nodes[i].terminals) has_n = has_n || strip_terminal_suffix(t) == n;
    EXPECT_TRUE(has_n) << rule << " node " << i;
  }
  if (three) return;

  // The electrical check: N as the group's own equivalent between its ends.
  std::map<std::string, double> ohms;
  for (const auto& [e, count] : was)
    for (const char* part : {"", "○", "●"}) ohms[e + part] = std::pow(10.0, gen.uniform(0, 6));
  int up = 0, down = 0;
  for (int i = 1; i <= after.nodes.size(); ++i) {
    if (list_contains(after.nodes[i].terminals, n + "∧")) up = i;
    if (list_contains(after.nodes[i].terminals, n + "∨")) down = i;
  }
  double n_ohms = 1.0;
  if (up == down) {
    ++totals.shorted;  // the group shorted: the self-loop rule takes it later
  } else {
    n_ohms = resistance_between(resistors(before.nodes, ohms, &group), up, down);
    ASSERT_TRUE(std::isfinite(n_ohms)) << rule << ": the group does not conduct between its ends";
  }
  ohms[n] = n_ohms;
  const std::vector<Resistor> after_edges = resistors(after.nodes, ohms);
  const std::vector<Resistor> before_edges = resistors(before.nodes, ohms);
  // Drive between two nodes that still hold labels.
  std::vector<int> outer;
  for (int i = 1; i <= after.nodes.size(); ++i)
    if (!after.nodes[i].terminals.empty()) outer.push_back(i);
  if (outer.size() < 2) return;
  const int s = outer[gen.below(static_cast<int>(outer.size()))];
  int t = outer[gen.below(static_cast<int>(outer.size()))];
  if (s == t) t = outer[(std::find(outer.begin(), outer.end(), s) - outer.begin() + 1) % outer.size()];
  const auto v0 = potentials(before_edges, s, t), v1 = potentials(after_edges, s, t);
  if (!v0.count(s)) return;  // s and t apart: nothing flows
  double largest = 0;
  for (const auto& [node, v] : v0) largest = std::max(largest, std::fabs(v));
  for (int i : outer) {
    const double x = v0.count(i) ? v0.at(i) : 0.0, y = v1.count(i) ? v1.at(i) : 0.0;
    EXPECT_NEAR(x, y, 1e-9 * largest) << rule << " node " << i;
  }
  ++totals.electrical;
}

void run_case(PairCase c, Generator& gen, Totals& totals) {
  ++totals.cases;
  List<std::string> anchors;
  marked_elements(c.nodes, anchors);
  const int anchor_count = anchors.size();
  // The whole call, as the loop makes it.
  PairCase whole = c;
  RuleFirings fired;
  const int result = reduce_pair_patterns(whole.nodes, whole.records, whole.counter, &fired);
  EXPECT_EQ(result, fired.empty() ? 0 : 1);
  EXPECT_LE(static_cast<int>(fired.size()), std::max(0, anchor_count - 1));
  EXPECT_EQ(whole.counter, whole.records.size());
  for (int k = 2; k <= whole.records.size(); ++k) EXPECT_EQ(whole.records[k].name, "拟组件" + std::to_string(k));
  for (int k = c.counter + 1; k <= whole.counter; ++k) EXPECT_EQ(whole.records[k].resistance, 0.0);
  // Firing by firing, with the indexed features and the guard masks
  // checked against plain ones before each.
  static const CompiledPairTable compiled = compile_pair_guards(pair_rule_table());
  // Filled pair after pair, as the driver fills its own: nothing may stay
  // from the pair before.
  PairFeatures sided;
  PairBits bits;
  PairSide side_a, side_b;
  bool first = true;
  for (;;) {
    List<std::string> now;
    marked_elements(c.nodes, now);
    int expected_rule = 0;
    std::string ea, eb;
    if (now.size() >= 2) {
      const LabelIndex index(c.nodes);
      for (int i = 1; i <= now.size() && expected_rule == 0; ++i) {
        // One set of facts for A, told of each B in turn, as the driver's.
        PairFacts told(pair_rule_table().vocabulary, now[i], {}, sided);
        const RuleEnvironment told_env{told, index, c.records, next_record_name(c.counter)};
        for (int j = 1; j <= now.size() && expected_rule == 0; ++j) {
          if (i == j) continue;
          ++totals.pairs_compared;
          const PairFeatures fast = compute_pair_features(c.nodes, now[i], now[j]);
          EXPECT_TRUE(same_features(fast, plain_features(c.nodes, now[i], now[j])))
              << gbk_to_utf8(now[i]) << " " << gbk_to_utf8(now[j]);
          fill_pair_side(index, now[i], side_a);
          fill_pair_side(index, now[j], side_b);
          fill_pair_features(index, side_a, side_b, sided, bits);
          EXPECT_TRUE(same_features(sided, fast)) << gbk_to_utf8(now[i]) << " " << gbk_to_utf8(now[j]);
          EXPECT_EQ(bits, pair_bits(fast)) << gbk_to_utf8(now[i]) << " " << gbk_to_utf8(now[j]);
          // What the sides allow, with this B and with any, holds every
          // bit the pair has, and a conjunction of the rule that fires.
          const PairBits with_any = possible_bits(side_a, nullptr);
          const PairBits with_b = possible_bits(with_any, side_a, side_b);
          EXPECT_EQ(possible_bits(side_a, &side_b), with_b) << gbk_to_utf8(now[i]) << " " << gbk_to_utf8(now[j]);
          EXPECT_FALSE((bits & ~with_b).any()) << gbk_to_utf8(now[i]) << " " << gbk_to_utf8(now[j]);
          EXPECT_FALSE((with_b & ~with_any).any()) << gbk_to_utf8(now[i]) << " " << gbk_to_utf8(now[j]);
          expected_rule = plain_first_rule(c.nodes, c.records, c.counter, now[i], now[j]);
          std::vector<int> within;
          conjunctions_within(compiled, with_any, within);
          if (expected_rule != 0) {
            EXPECT_TRUE(any_within(compiled, within, with_b)) << gbk_to_utf8(now[i]) << " " << gbk_to_utf8(now[j]);
          }
          // The compiled guards, literals read from the features (or their
          // bits) where they can be, answer as every guard tested in order.
          const PairFacts facts(pair_rule_table().vocabulary, now[i], now[j], fast);
          const RuleEnvironment env{facts, index, c.records, next_record_name(c.counter)};
          EXPECT_EQ(first_pair_rule(compiled, pair_rule_table(), env, &fast), expected_rule)
              << gbk_to_utf8(now[i]) << " " << gbk_to_utf8(now[j]);
          EXPECT_EQ(first_pair_rule(compiled, pair_rule_table(), env, &fast, &bits), expected_rule)
              << gbk_to_utf8(now[i]) << " " << gbk_to_utf8(now[j]);
          told.set_partner(now[j]);
          EXPECT_EQ(first_pair_rule(compiled, pair_rule_table(), told_env), expected_rule)
              << gbk_to_utf8(now[i]) << " " << gbk_to_utf8(now[j]);
          ea = now[i], eb = now[j];
        }
      }
    }
    const PairCase before = c;
    const PairFiring firing = fire_pair_rule(c.nodes, c.records, c.counter);
    EXPECT_EQ(firing.rule, expected_rule);
    if (firing.rule == 0) {
      EXPECT_EQ(c.nodes, before.nodes);
      EXPECT_EQ(c.records, before.records);
      break;
    }
    EXPECT_EQ(firing.a, ea);
    EXPECT_EQ(firing.b, eb);
    if (first) ++totals.first_fired[firing.rule];
    first = false;
    ++totals.firings;
    check_firing(before, c, firing, gen, totals);
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_EQ(c.nodes, whole.nodes);
  EXPECT_EQ(c.records, whole.records);
}

// A circuit built from a rule's guard: the literals of its first
// conjunction, each made true by wiring the terminals, neighbours, far ends
// and junction labels they name; the variant adds elements leading
// elsewhere at points the guard leaves open.
class GuardCircuit {
 public:
  GuardCircuit(const NotationTable& table, const NotationRule& rule, Generator& gen, bool pseudo_anchors)
      : v_(table.vocabulary), gen_(gen) {
    c_.records.push_back(PseudoComponentRecord{"拟电源1", "*", {}, {}, 0, 1, 1});
    a_ = pseudo_anchors ? add_record("┿") : "变阻器1";
    b_ = pseudo_anchors && gen.below(2) ? add_record("〓") : "双掷开关2";
    for (const char* x : {"A", "B"})
      for (Mark m : all_marks) {
        const std::string key = std::string(x) + mark_text(m);
        terminal_[key] = point();
        put(std::string(x[0] == 'A' ? a_ : b_) + mark_text(m), terminal_[key]);
      }
    const Conjunction& conj = rule.guard.any.front();
    // Which terminals have a neighbour, and which neighbours are one element.
    std::set<std::string> needed;
    std::map<std::string, std::string> shared;
    for (const auto& f : conj) {
      for (const auto& arg : f.args) collect(arg, needed);
      if (f.op == Fact::flag && v_.flags[f.flag_id][0] == 'j') {
        const std::string flag = v_.flags[f.flag_id], arg = v_.flag_arguments[f.flag_argument];
        if (flag[1] == 'N') needed.insert("A" + arg.substr(0, 2));
        if (flag[2] == 'N') needed.insert("B" + arg.substr(2, 2));
      }
      if (f.op == Fact::equal) {
        const TextExpr &x = f.args[0], &y = f.args[1];
        if (x.op == TextExpr::term && y.op == TextExpr::function && y.args[0].op == TextExpr::term)
          shared[key_of(x)] = key_of(y.args[0]), shared[key_of(y.args[0])] = key_of(x);
        if (x.op == TextExpr::function && x.args[0].op == TextExpr::term && y.op == TextExpr::term)
          shared[key_of(x.args[0])] = key_of(y), shared[key_of(y)] = key_of(x.args[0]);
      }
    }
    for (const auto& x : needed) {
      if (far_.count(x)) continue;
      const std::string e = element();
      const bool up = gen.below(2);
      put(e + (up ? "∧" : "∨"), terminal_[x]);
      if (shared.count(x)) {
        const std::string y = shared[x];
        put(e + (up ? "∨" : "∧"), terminal_[y]);
        far_[x] = terminal_[y];
        far_[y] = terminal_[x];
      } else {
        far_[x] = point();
        put(e + (up ? "∨" : "∧"), far_[x]);
        open_.push_back(far_[x]);
      }
    }
    std::vector<int> junctions, lonely;
    for (const auto& f : conj) {
      if (f.op == Fact::flag) {
        const std::string flag = v_.flags[f.flag_id], arg = v_.flag_arguments[f.flag_argument];
        const std::string ax = "A" + arg.substr(0, 2), by = "B" + arg.substr(2, 2);
        if (flag == "meet" || flag == "alone") unite(terminal_[ax], terminal_[by]);
        if (flag == "alone") (f.negated ? lonely : exact_).push_back(terminal_[ax]);
        if (flag == "jNN") unite(far_.at(ax), far_.at(by));
        if (flag == "jTN") unite(terminal_[ax], far_.at(by));
        if (flag == "jNT") unite(far_.at(ax), terminal_[by]);
        if (flag != "alone") extendable_.push_back(terminal_[ax]);
        if (flag == "meet") meets_.push_back(terminal_[ax]);
        if (flag[0] == 'j') extendable_.push_back(flag[1] == 'N' ? far_.at(ax) : terminal_[ax]);
      }
      if (f.op == Fact::non_empty && f.args[0].op == TextExpr::indexed) junctions.push_back(junction(f.args[0]));
    }
    std::set<int> bridged;
    for (const auto& f : conj)
      if (f.op == Fact::equal && f.args[0].op == TextExpr::function && f.args[0].args[0].op == TextExpr::indexed) {
        const int j1 = junction(f.args[0].args[0]), j2 = junction(f.args[1]);
        const std::string e = element();
        put(e + "∧", j1);
        put(e + "∨", j2);
        bridged.insert(find(j1));
        bridged.insert(find(j2));
      }
    for (int j : junctions) {
      exact_.push_back(j);
      if (bridged.insert(find(j)).second) leading_elsewhere(j);
    }
    for (int p : lonely) leading_elsewhere(p);
  }

  // Elements leading elsewhere from points the guard leaves open.
  void vary() {
    std::set<int> fixed;
    for (int p : exact_) fixed.insert(find(p));
    for (int p : extendable_)
      if (!fixed.count(find(p)) && gen_.below(2)) leading_elsewhere(p);
    for (int k = gen_.below(3); k > 0 && !open_.empty(); --k) leading_elsewhere(open_[gen_.below(static_cast<int>(open_.size()))]);
  }

  // A further label at every node where the guard only needs a meeting.
  void extend_meets() {
    std::set<int> done;
    for (int p : meets_)
      if (done.insert(find(p)).second) leading_elsewhere(p);
  }

  // b_first: B's first label stands first, so that B is anchor 1.
  PairCase make(bool b_first = false) {
    std::map<int, std::vector<std::string>> by_root;
    std::vector<int> order;
    for (const auto& [label, p] : labels_) {
      const int r = find(p);
      if (!by_root.count(r)) order.push_back(r);
      by_root[r].push_back(label);
    }
    for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[gen_.below(static_cast<int>(i))]);
    // A is anchor 1: its first label stands first.
    const int first = find(terminal_[b_first ? "B○" : "A○"]);
    std::stable_partition(order.begin(), order.end(), [&](int r) { return r == first; });
    PairCase out = c_;
    for (int r : order) {
      auto labels = by_root[r];
      std::stable_partition(labels.begin(), labels.end(),
                            [&](const std::string& l) { return l == (b_first ? b_ : a_) + "○"; });
      NodeRecord n;
      for (auto& l : labels) n.terminals.push_back(l);
      out.nodes.push_back(n);
    }
    out.counter = out.records.size();
    return out;
  }

 private:
  std::string add_record(const char* topology) {
    const int k = c_.records.size() + 1;
    c_.records.push_back(PseudoComponentRecord{"拟组件" + std::to_string(k), topology, {}, {}, 0, size_step(gen_),
                                               size_step(gen_)});
    return "拟组件" + std::to_string(k);
  }
  std::string element() {
    if (gen_.below(5) == 0) return add_record("-");
    return "电阻" + std::to_string(++elements_);
  }
  int point() {
    parent_.push_back(static_cast<int>(parent_.size()));
    return static_cast<int>(parent_.size()) - 1;
  }
  int find(int p) { return parent_[p] == p ? p : parent_[p] = find(parent_[p]); }
  void unite(int p, int q) { parent_[find(p)] = find(q); }
  void put(const std::string& label, int p) { labels_.emplace_back(label, p); }
  void leading_elsewhere(int p) {
    const std::string e = element();
    put(e + "∧", p);
    put(e + "∨", point());
  }
  // "nA○" and "fA○" name the neighbour at "A○".
  std::string key_of(const TextExpr& e) const {
    const std::string name = v_.terms[e.id];
    return name[0] == 'n' || name[0] == 'f' ? name.substr(1) : name;
  }
  void collect(const TextExpr& e, std::set<std::string>& needed) const {
    if (e.op == TextExpr::term) {
      const std::string name = v_.terms[e.id];
      if (name[0] == 'n' || name[0] == 'f') needed.insert(name.substr(1));
    }
    for (const auto& a : e.args) collect(a, needed);
  }
  int at(const TextExpr& e) {
    const std::string name = v_.terms[e.id];
    return name[0] == 'f' ? far_.at(name.substr(1)) : terminal_.at(name);
  }
  int junction(const TextExpr& t) {
    const int p = at(t.args[0]), q = at(t.args[1]);
    unite(p, q);
    return p;
  }

  const NotationVocabulary& v_;
  Generator& gen_;
  PairCase c_;
  std::string a_, b_;

 public:
  const std::string& a() const { return a_; }
  const std::string& b() const { return b_; }

 private:
  std::vector<int> parent_;
  std::vector<std::pair<std::string, int>> labels_;
  std::map<std::string, int> terminal_, far_;
  std::vector<int> open_, exact_, extendable_, meets_;
  int elements_ = 0;
};

// Every rule fires first on a circuit built from its own guard (or a
// variant of it), and each such firing passes the checks of a firing.
TEST(PairProperties, EveryRuleFiresFirstOnItsOwnCircuit) {
  const NotationTable& table = pair_rule_table();
  Totals totals;
  std::string never;
  for (size_t r = 0; r < table.rules.size(); ++r) {
    std::map<int, int> instead;
    bool fired = false;
    for (unsigned seed = 1; seed <= 40 && !fired; ++seed) {
      Generator gen(seed * 1000 + static_cast<unsigned>(r));
      GuardCircuit circuit(table, table.rules[r], gen, seed % 3 == 0);
      if (seed > 1) circuit.vary();
      PairCase c = circuit.make();
      const PairCase before = c;
      const PairFiring firing = fire_pair_rule(c.nodes, c.records, c.counter);
      if (firing.rule == static_cast<int>(r) + 1) {
        fired = true;
        SCOPED_TRACE("rule " + table.rules[r].number + " seed " + std::to_string(seed));
        check_firing(before, c, firing, gen, totals);
        run_case(before, gen, totals);
      } else {
        ++instead[firing.rule];
      }
    }
    if (!fired) {
      never += " " + table.rules[r].number + " (";
      for (const auto& [rule, count] : instead) never += std::to_string(rule) + "x" + std::to_string(count) + " ";
      never += ")";
    }
  }
  EXPECT_EQ(never, "");
  std::printf("firings %d, electrical %d, shorted %d\n", totals.firings, totals.electrical, totals.shorted);
}

// One element alone beside A's end and beside B's sets both ties, jNT and
// jTN: on the plain circuit of its guard, where every tie node holds only
// its two labels (meeting nodes hold a further one), the first kinds of
// the join range never fire first; a rule of the first range takes the
// pair.
TEST(PairProperties, TheFirstRangeTakesTheLoneTieFirst) {
  const NotationTable& table = pair_rule_table();
  const std::map<int, int> taken_by = {{182, 35}, {198, 54}, {178, 36}, {202, 64}};
  for (int later : {182, 198, 214, 222, 242, 178, 202, 226, 238}) {
    Generator gen(static_cast<unsigned>(later));
    GuardCircuit circuit(table, table.rules[later - 1], gen, false);
    circuit.extend_meets();
    PairCase c = circuit.make();
    const PairFiring firing = fire_pair_rule(c.nodes, c.records, c.counter);
    EXPECT_GE(firing.rule, 1) << later;
    EXPECT_LE(firing.rule, 97) << later;
    if (taken_by.count(later)) {
      EXPECT_EQ(firing.rule, taken_by.at(later)) << later;
    }
  }
}

// Symmetric arrangements, alike whichever anchor comes first: the order
// tried first decides which anchor plays A.
TEST(PairProperties, SymmetricKindsFromEitherOrder) {
  const NotationTable& table = pair_rule_table();
  // Rule, and the rule that holds for the pair taken the other way round
  // (0: some rule of the same kind).
  for (auto [rule, other] : {std::pair{402, 0}, {412, 0}, {478, 0}, {558, 558}, {559, 560}, {560, 559}, {561, 561}}) {
    bool checked = false;
    for (unsigned seed = 1; seed <= 20 && !checked; ++seed) {
      Generator gen(seed);
      GuardCircuit circuit(table, table.rules[rule - 1], gen, false);
      circuit.extend_meets();
      const unsigned state = seed;
      Generator again(state);
      GuardCircuit twin(table, table.rules[rule - 1], again, false);
      twin.extend_meets();
      PairCase straight = circuit.make(), turned = twin.make(true);
      const PairFiring f1 = fire_pair_rule(straight.nodes, straight.records, straight.counter);
      if (f1.rule != rule) continue;  // a variant an earlier rule takes
      const PairFiring f2 = fire_pair_rule(turned.nodes, turned.records, turned.counter);
      ASSERT_NE(f2.rule, 0) << rule;
      if (other != 0) {
        EXPECT_EQ(f2.rule, other) << rule;
      }
      EXPECT_EQ(table.rules[f2.rule - 1].kind, table.rules[rule - 1].kind) << rule;
      EXPECT_EQ(f1.a, circuit.a());
      EXPECT_EQ(f2.a, twin.b()) << rule;
      checked = true;
    }
    EXPECT_TRUE(checked) << rule;
  }
}

TEST(PairProperties, GeneratedPairs) {
  Totals totals;
  for (unsigned seed = 1; seed <= 3000; ++seed) {
    Generator gen(seed);
    SCOPED_TRACE(seed);
    run_case(make_pair_case(gen), gen, totals);
    if (::testing::Test::HasFailure()) break;
  }
  // The checks must not be vacuous.
  EXPECT_GT(totals.firings, 200);
  EXPECT_GT(totals.electrical, 80);
  EXPECT_GT(totals.first_fired.size(), 60u);
  std::printf("cases %d, firings %d, electrical %d, shorted %d, pairs compared %d, rules fired first %zu\n",
              totals.cases, totals.firings, totals.electrical, totals.shorted, totals.pairs_compared,
              totals.first_fired.size());
}

}  // namespace
}  // namespace ohm
