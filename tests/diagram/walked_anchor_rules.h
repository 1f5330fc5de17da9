// The rules over anchors (the "≡" groups with their recoding, the
// single-anchor table, the paired table, the dead-end table and the anchor
// with elements across it) written down here over the plain list, as
// simply as they can be read: the anchors in the order a walk down the list
// meets them, partners and elements found by walking the nodes, the first
// anchor that fits fired, and the walk started again from the top after
// every firing. The build finds the same through its kept index and its
// queues, which remember what each weighing read; the comparison holds it
// against these walks, so that it never checks the build's own search
// against itself. Nothing here calls the build's rules or its queues: only
// the tables' evaluation for one anchor or one ordered pair (guards,
// recipes, the pair's features) is shared, since that is no search.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <climits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/text.h"
#include "circuit/nodes.h"
#include "diagram/reduction/pair_rules/pair_patterns.h"
#include "diagram/reduction/reduction_loop.h"
#include "diagram/reduction/reduction_rules.h"
#include "diagram/reduction/rule_helpers.h"
#include "model/terminal_ids.h"

namespace ohm::testing::plain_rules {

// The list as one walk down it sees it: where each label lies, where each
// element is first met, and the anchors in the order they are first met.
// Taken afresh after every change.
struct Walk {
  const NodeList& nodes;
  std::unordered_map<std::string, std::vector<int>> holders;
  std::unordered_map<std::string, std::pair<int, int>> first;  // element -> (node, position)
  std::vector<std::string> anchors;
  // The tables' facts are read through a label index: one over the list as
  // the walk sees it, made on first use.
  const LabelIndex& index() const {
    if (!index_) index_.emplace(nodes);
    return *index_;
  }

  explicit Walk(const NodeList& list) : nodes(list) {
    for (int k = 1; k <= nodes.size(); ++k) {
      const auto& t = nodes[k].terminals.items;
      for (int p = 0; p < static_cast<int>(t.size()); ++p) {
        if (t[p].empty()) continue;
        auto& h = holders[t[p]];
        if (h.empty() || h.back() != k) h.push_back(k);
        const std::string element = strip_terminal_suffix(t[p]);
        if (first.try_emplace(element, k, p).second && has_marker(t[p])) anchors.push_back(element);
      }
    }
  }
  const std::vector<int>& holding(const std::string& label) const {
    static const std::vector<int> none;
    const auto it = holders.find(label);
    return it == holders.end() ? none : it->second;
  }
  int node(const std::string& label) const {
    const auto& h = holding(label);
    return h.empty() ? 0 : h.front();
  }
  int live(int k) const {
    int n = 0;
    for (const auto& t : nodes[k].terminals) n += t.empty() ? 0 : 1;
    return n;
  }
  bool joined(const std::string& x, const std::string& y) const {
    if (x.empty() || y.empty()) return false;
    const auto& hx = holding(x);
    const auto& hy = holding(y);
    for (int k : hx)
      if (std::find(hy.begin(), hy.end(), k) != hy.end()) return true;
    return false;
  }
  std::pair<int, int> key(const std::string& element) const {
    const auto it = first.find(element);
    return it == first.end() ? std::pair{INT_MAX, INT_MAX} : it->second;
  }
  // The unmarked label, not of the pseudo-source, sharing a node of two
  // labels with the terminal; of several such nodes the last.
  std::string series_neighbour(const std::string& terminal) const {
    std::string found;
    for (int k : holding(terminal)) {
      if (live(k) != 2) continue;
      std::vector<const std::string*> two;
      for (const auto& t : nodes[k].terminals)
        if (!t.empty()) two.push_back(&t);
      const std::string& other = *two[0] != terminal ? *two[0] : *two[1];
      if (!is_source_label(other) && !has_marker(other)) found = other;
    }
    return found;
  }

 private:
  mutable std::optional<LabelIndex> index_;
};

// Renames one pass over every node, five pairs to a replace_node_labels
// call, pairs with no old text left out.
inline void rename_everywhere(NodeList& nodes, const RenamePass& pass) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& p : pass)
    if (!p.first.empty()) pairs.push_back(p);
  for (size_t at = 0; at < pairs.size(); at += 5) {
    std::string o[5], n[5];
    for (size_t i = 0; i < 5 && at + i < pairs.size(); ++i) std::tie(o[i], n[i]) = pairs[at + i];
    for (auto& node : nodes) replace_node_labels(node, o[0], n[0], o[1], n[1], o[2], n[2], o[3], n[3], o[4], n[4]);
  }
}

// A record's fields from a recipe: members up to the first empty one, the
// sides when the recipe sets them.
inline void fill_from(const RecordRecipe& recipe, PseudoComponentRecord& record) {
  record.topology = recipe.topology;
  record.members.clear();
  for (const auto& m : recipe.members) {
    if (m.empty()) break;
    record.members.push_back(m);
  }
  if (recipe.sides) {
    record.sides.clear();
    for (const auto& side : *recipe.sides) record.sides.push_back(side);
  }
  record.width = recipe.width;
  record.height = recipe.height;
}

// A new record named by the raised counter, then its renames.
inline void append_record(DiagramReduction& s, const RecordRecipe& recipe) {
  PseudoComponentRecord record;
  record.name = "拟组件" + std::to_string(++s.pseudo_counter);
  record.sides.push_back("");
  fill_from(recipe, record);
  s.pseudo_components.push_back(std::move(record));
  for (const auto& pass : recipe.passes) rename_everywhere(s.nodes, pass);
}

// The frame every walked rule shares: `fire(walk, anchor)` answers whether
// it changed the list; after a firing the walk starts again from the top.
// One round of the repeat bound before the walk and one after each firing.
template <class Fire>
int walk_anchors(DiagramReduction& s, Fire&& fire) {
  RepeatBound bound(s.nodes);
  if (!bound.next()) return rule_ran_away;
  int result = 0;
  while (true) {
    const Walk walk(s.nodes);
    bool fired = false;
    for (const auto& a : walk.anchors)
      if (fire(walk, a)) {
        fired = true;
        break;
      }
    if (!fired) return result;
    result = 1;
    if (!bound.next()) return rule_ran_away;
  }
}

// "≡": an anchor and the first anchor after it, in walk order, whose middle
// shares a node with its middle and whose ends meet its ends straight or
// crossed; then each group built in the call with terminals alone in their
// nodes becomes two-terminal, or hangs from its one joined terminal.
inline int groups_walked_from_the_top(DiagramReduction& s) {
  auto& records = s.pseudo_components;
  std::vector<std::string> built;
  const int result = walk_anchors(s, [&](const Walk& walk, const std::string& a) {
    const std::string am = a + "◎";
    std::vector<std::string> partners;
    for (int k : walk.holding(am))
      for (const auto& t : s.nodes[k].terminals) {
        if (terminal_suffix(t) != "◎") continue;
        std::string b = strip_terminal_suffix(t);
        if (b != a && walk.key(a) < walk.key(b)) partners.push_back(std::move(b));
      }
    std::sort(partners.begin(), partners.end(),
              [&](const std::string& x, const std::string& y) { return walk.key(x) < walk.key(y); });
    partners.erase(std::unique(partners.begin(), partners.end()), partners.end());
    for (const auto& b : partners) {
      if (!walk.joined(am, b + "◎")) continue;
      const bool straight = walk.joined(a + "○", b + "○") && walk.joined(a + "●", b + "●");
      const bool crossed = walk.joined(a + "○", b + "●") && walk.joined(a + "●", b + "○");
      if (!straight && !crossed) continue;
      const bool as_straight = walk.joined(a + "○", b + "○");
      PseudoComponentRecord* ra = record_of(a, records);
      PseudoComponentRecord* rb = record_of(b, records);
      if (rb != nullptr && !as_straight) flip_markers(rb->members);
      RecordRecipe recipe;
      recipe.topology = "≡";
      const std::string b_end = b + (as_straight ? "○" : "●");
      int which = 1;
      if (ra == nullptr && rb == nullptr) {
        recipe.members = {a + "○", b_end};
        recipe.width = 2.5;
        recipe.height = 2.25;
      } else if (rb == nullptr) {
        which = 2;
        recipe.members.assign(ra->members.begin(), ra->members.end());
        recipe.members.push_back(b_end);
        recipe.width = ra->width + 1.0;
        recipe.height = ra->height + 1.0;
      } else if (ra == nullptr) {
        which = 3;
        recipe.members = {a + "○"};
        recipe.members.insert(recipe.members.end(), rb->members.begin(), rb->members.end());
        recipe.width = rb->width + 1.0;
        recipe.height = rb->height + 1.0;
      } else {
        which = 4;
        recipe.members.assign(ra->members.begin(), ra->members.end());
        recipe.members.insert(recipe.members.end(), rb->members.begin(), rb->members.end());
        recipe.width = ra->width + rb->width - 0.5;
        recipe.height = ra->height + rb->height - 0.25;
      }
      const std::string n = "拟组件" + std::to_string(s.pseudo_counter + 1);
      recipe.passes = {{{a + "○", n + "○"}, {b + "○", ""}, {a + "◎", n + "◎"}, {b + "◎", ""}},
                       {{a + "●", n + "●"}, {b + "●", ""}}};
      append_record(s, recipe);
      built.push_back(n);
      s.fired.push_back("three_terminal_groups case " + std::to_string(which) +
                        (as_straight ? " straight" : " crossed"));
      return true;
    }
    return false;
  });
  if (result != 1) return result;
  struct Recode {
    bool mid, left, right;  // which terminals are alone in their nodes
    const char* kind;
    const char* side;
    double grow_w, grow_h;
    const char* renames[3][2];  // suffix -> suffix, "" dropped
  };
  static const Recode rows[] = {
      {true, false, false, "\\", "左", 0, 0, {{"○", "∧"}, {"●", "∨"}, {"◎", ""}}},
      {false, true, false, "/", "左", 0.25, 0.125, {{"◎", "∧"}, {"●", "∨"}, {"○", ""}}},
      {false, false, true, "/", "右", 0.25, 0.125, {{"◎", "∧"}, {"○", "∨"}, {"●", ""}}},
      {true, true, false, "∴", "右", 0, 0, {{"●", "∧"}, {"○", ""}, {"◎", ""}}},
      {true, false, true, "∴", "左", 0, 0, {{"○", "∧"}, {"●", ""}, {"◎", ""}}},
      {false, true, true, "∵", "左", 0.25, 0.125, {{"◎", "∧"}, {"○", ""}, {"●", ""}}},
  };
  for (const auto& g : built) {
    const Walk walk(s.nodes);
    auto alone = [&](const char* marker) {
      const int k = walk.node(g + marker);
      return k != 0 && walk.live(k) == 1;
    };
    const bool mid = alone("◎"), left = alone("○"), right = alone("●");
    for (int r = 0; r < 6; ++r) {
      const Recode& row = rows[r];
      if (row.mid != mid || row.left != left || row.right != right) continue;
      PseudoComponentRecord& record = *record_of(g, records);
      RecordRecipe recipe;
      recipe.topology = row.kind;
      recipe.members.assign(record.members.begin(), record.members.end());
      recipe.sides = std::vector<std::string>{row.side};
      recipe.width = record.width + row.grow_w;
      recipe.height = record.height + row.grow_h;
      RenamePass pass;
      for (const auto& p : row.renames) pass.emplace_back(g + p[0], *p[1] ? g + p[1] : std::string());
      fill_from(recipe, record);
      rename_everywhere(s.nodes, pass);
      s.fired.push_back("three_terminal_groups recode " + std::to_string(r + 1));
      break;
    }
  }
  return 1;
}

// The anchors an anchor is tried with by the paired table, earliest first:
// those with a terminal in a node of at most three labels holding a
// terminal of `a`, or the far end of an element in series with one, or
// with an element in series whose far end lies there; and, where every
// terminal of `a` lies in a crowded node, the anchors in the least crowded
// of those.
inline std::vector<std::string> touching_walked(const Walk& walk, const std::string& a) {
  std::vector<std::string> partners;
  auto crowded = [&](int k) { return walk.live(k) > 3; };
  auto marked_at = [&](int k) {
    for (const auto& w : walk.nodes[k].terminals)
      if (has_marker(w)) partners.push_back(strip_terminal_suffix(w));
  };
  auto look = [&](int k) {
    if (crowded(k)) return;
    for (const auto& u : walk.nodes[k].terminals) {
      if (u.empty()) continue;
      if (has_marker(u)) {
        partners.push_back(strip_terminal_suffix(u));
        continue;
      }
      for (int j : walk.holding(opposite_terminal(u)))
        if (walk.live(j) == 2) marked_at(j);
    }
  };
  static const char* const marks[] = {"○", "◎", "●"};
  int least = 0, terminals = 0;
  for (const char* m : marks) {
    const auto& holders = walk.holding(a + m);
    if (!holders.empty()) ++terminals;
    for (int k : holders) {
      look(k);
      if (least >= 0 && crowded(k))
        least = least == 0 || walk.live(k) < walk.live(least) ? k : least;
      else
        least = -1;
    }
  }
  if (terminals == 3 && least > 0) marked_at(least);
  for (const char* m : marks) {
    const std::string n = walk.series_neighbour(a + m);
    if (!n.empty())
      for (int k : walk.holding(opposite_terminal(n))) look(k);
  }
  std::erase(partners, a);
  std::sort(partners.begin(), partners.end(),
            [&](const std::string& x, const std::string& y) { return walk.key(x) < walk.key(y); });
  partners.erase(std::unique(partners.begin(), partners.end()), partners.end());
  return partners;
}

// The paired table: the first anchor, in walk order, with a partner among
// those it touches for which a row holds fires the first such row.
inline int pairs_walked_from_the_top(DiagramReduction& s) {
  static const CompiledPairTable compiled = compile_pair_guards(pair_rule_table());
  const NotationTable& table = pair_rule_table();
  return walk_anchors(s, [&](const Walk& walk, const std::string& a) {
    const LabelIndex& index = walk.index();
    const AnchorNeighbours na = anchor_neighbours(index, a);
    for (const auto& b : touching_walked(walk, a)) {
      const PairFeatures f = compute_pair_features(index, a, b, na, anchor_neighbours(index, b));
      PairFacts facts(table.vocabulary, a, b, f);
      const RuleEnvironment env{facts, index, s.pseudo_components, next_record_name(s.pseudo_counter)};
      const int rule = first_pair_rule(compiled, table, env);
      if (rule == 0) continue;
      const RecordRecipe recipe = rule_recipe(table.rules[rule - 1], table, env);
      append_record(s, recipe);
      s.fired.push_back("pair_rules " + table.rules[rule - 1].number);
      return true;
    }
    return false;
  });
}

// The values a table's terms and flags take for one anchor or record.
class TableFacts : public NotationFacts {
 public:
  explicit TableFacts(const NotationVocabulary& v) : v_(v), values_(v.terms.size()), flags_(v.flags.size()) {}
  void set(std::string_view name, std::string value) {
    for (size_t k = 0; k < v_.terms.size(); ++k)
      if (v_.terms[k] == name) values_[k] = std::move(value);
  }
  void set_flag(std::string_view name, bool on) {
    for (size_t k = 0; k < v_.flags.size(); ++k)
      if (v_.flags[k] == name) flags_[k] = on;
  }
  std::string term(int id) const override { return values_[id]; }
  bool flag(int id, int) const override { return flags_[id]; }

 private:
  const NotationVocabulary& v_;
  std::vector<std::string> values_;
  std::vector<bool> flags_;
};

// The dead end at a terminal: the other label of its node of two, when
// that label is plain and its far end is free (in no node, or alone).
inline std::string walked_dead_end(const Walk& walk, const std::string& terminal) {
  const int k = walk.node(terminal);
  if (k == 0 || walk.live(k) != 2) return std::string();
  std::string other;
  for (const auto& t : walk.nodes[k].terminals)
    if (!t.empty() && other.empty() && t != terminal) other = t;
  if (other.empty()) other = terminal;  // the terminal held twice
  if (is_source_label(other) || has_marker(other)) return std::string();
  const int far = walk.node(opposite_terminal(other));
  return far == 0 || walk.live(far) == 1 ? other : std::string();
}

// The single-anchor table: of the rows that hold for the first anchor that
// fits any, the one whose node (the junction it names, or the node of its
// first "~" fact) comes first in the list, and of one node the lowest
// block. A block at a junction holds only where the junction is a node of
// three labels whose other two are plain.
inline int single_anchors_walked_from_the_top(DiagramReduction& s) {
  struct Block {
    int first, last;
    int junction;  // 0 none; at ◎, beyond ◎, at ○, beyond ○, at ●, beyond ●
  };
  static const Block blocks[] = {{1, 9, 0},   {10, 17, 1}, {18, 25, 2}, {26, 33, 3},
                                 {34, 41, 4}, {42, 49, 5}, {50, 57, 6}};
  const NotationTable& table = single_anchor_table();
  TableFacts facts(table.vocabulary);
  return walk_anchors(s, [&](const Walk& walk, const std::string& a) {
    const LabelIndex& index = walk.index();
    const RuleEnvironment env{facts, index, s.pseudo_components, next_record_name(s.pseudo_counter)};
    const AnchorNeighbours n = anchor_neighbours(index, a);
    for (const auto& [term, value] : {std::pair{"A", a}, {"A○", a + "○"}, {"A◎", a + "◎"}, {"A●", a + "●"},
                                      {"nA○", n.left}, {"nA◎", n.middle}, {"nA●", n.right}})
      facts.set(term, value);
    int best_node = INT_MAX, best_block = 0;
    RecordRecipe best;
    for (const Block& block : blocks) {
      int at = 0;
      if (block.junction != 0) {
        const char* const marks[] = {"◎", "○", "●"};
        const std::string* neighbours[] = {&n.middle, &n.left, &n.right};
        const int m = (block.junction - 1) / 2;
        const std::string& beside = *neighbours[m];
        const std::string label =
            block.junction % 2 == 1 ? a + marks[m] : beside.empty() ? std::string() : opposite_terminal(beside);
        at = walk.node(label);
        if (at == 0 || at >= best_node || walk.live(at) != 3) continue;
        std::vector<std::string> rest;
        bool taken = false;
        for (const auto& x : s.nodes[at].terminals) {
          if (x.empty()) continue;
          if (!taken && x == label) {
            taken = true;
            continue;
          }
          rest.push_back(x);
        }
        auto plain = [](const std::string& x) { return !is_source_label(x) && !has_marker(x); };
        if (rest.size() != 2 || !plain(rest[0]) || !plain(rest[1])) continue;
        facts.set("X", rest[0]);
        facts.set("Y", rest[1]);
      } else {
        facts.set("X", "");
        facts.set("Y", "");
      }
      for (const NotationRule& rule : table.rules) {
        const int number = std::atoi(rule.number.c_str());
        if (number < block.first || number > block.last || !guard_holds(rule, table, env)) continue;
        // Without a junction, the node of the guard's first "~" fact.
        int node = at;
        bool named = block.junction != 0;
        for (const auto& conjunction : rule.guard.any)
          for (const auto& f : conjunction)
            if (!named && f.op == Fact::joined && !f.negated) {
              node = walk.node(evaluate_text(f.args[0], table, env));
              named = true;
            }
        if (node != 0 && node < best_node) {
          best_node = node;
          best_block = number;
          best = rule_recipe(rule, table, env);
        }
        if (block.junction != 0) break;
      }
    }
    if (best_block == 0) return false;
    append_record(s, best);
    s.fired.push_back("single_anchor " + std::to_string(best_block));
    return true;
  });
}

// The dead-end table: the first row that holds for the first anchor that
// fits any, each terminal's dead end the other label of its node of two
// when that label's far end is free.
inline int dead_end_anchors_walked_from_the_top(DiagramReduction& s) {
  const NotationTable& table = dead_end_anchor_table();
  TableFacts facts(table.vocabulary);
  return walk_anchors(s, [&](const Walk& walk, const std::string& a) {
    const LabelIndex& index = walk.index();
    auto dead_end = [&](const std::string& terminal) { return walked_dead_end(walk, terminal); };
    for (const auto& [term, value] :
         {std::pair{"A", a}, {"A○", a + "○"}, {"A◎", a + "◎"}, {"A●", a + "●"}, {"dA◎", dead_end(a + "◎")},
          {"dA○", dead_end(a + "○")}, {"dA●", dead_end(a + "●")}})
      facts.set(term, value);
    const RuleEnvironment env{facts, index, s.pseudo_components, next_record_name(s.pseudo_counter)};
    for (const NotationRule& rule : table.rules) {
      if (!guard_holds(rule, table, env)) continue;
      append_record(s, rule_recipe(rule, table, env));
      s.fired.push_back("dead_end_anchor " + rule.number);
      return true;
    }
    return false;
  });
}

// The anchor with two-terminal elements across its own terminals: the
// elements with an end in the nodes of the two terminals whose nodes hold
// the fewest labels, each in the first place it fits (through, left half,
// right half), the later in walk order keeping a place two fit.
inline int anchors_with_elements_walked_from_the_top(DiagramReduction& s) {
  auto& records = s.pseudo_components;
  // Of a label's element, or of the anchor by its name.
  auto W = [&](const std::string& x, bool name = false) {
    return pseudo_width(name ? x : strip_terminal_suffix(x), records);
  };
  auto H = [&](const std::string& x, bool name = false) {
    return pseudo_height(name ? x : strip_terminal_suffix(x), records);
  };
  auto max = [](double x, double y) { return max_with_tolerance(x, y); };
  return walk_anchors(s, [&](const Walk& walk, const std::string& a) {
    const std::string ao = a + "○", am = a + "◎", ac = a + "●";
    std::vector<std::pair<long long, const std::string*>> by_size;
    for (const std::string* label : {&ao, &am, &ac}) {
      long long labels = 0;
      for (int k : walk.holding(*label)) labels += walk.live(k);
      by_size.emplace_back(labels, label);
    }
    std::stable_sort(by_size.begin(), by_size.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<std::string> elements;
    for (int m = 0; m < 2; ++m)
      for (int k : walk.holding(*by_size[m].second))
        for (const auto& t : s.nodes[k].terminals) {
          const std::string suffix = terminal_suffix(t);
          if (suffix != "∧" && suffix != "∨") continue;
          std::string x = strip_terminal_suffix(t);
          if (x != source_name && x != a) elements.push_back(std::move(x));
        }
    std::sort(elements.begin(), elements.end());
    elements.erase(std::unique(elements.begin(), elements.end()), elements.end());
    std::string found[3], by[3];  // through, left half, right half
    for (const auto& x : elements) {
      const std::string xa = x + "∧", xv = x + "∨";
      int slot = -1;
      std::string label;
      if (walk.joined(ao, xa) && walk.joined(ac, xv))
        slot = 0, label = xa;
      else if (walk.joined(ao, xv) && walk.joined(ac, xa))
        slot = 0, label = xv;
      else if (walk.joined(ao, xa) && walk.joined(am, xv))
        slot = 1, label = xa;
      else if (walk.joined(ao, xv) && walk.joined(am, xa))
        slot = 1, label = xv;
      else if (walk.joined(ac, xa) && walk.joined(am, xv))
        slot = 2, label = xv;
      else if (walk.joined(ac, xv) && walk.joined(am, xa))
        slot = 2, label = xa;
      if (slot < 0) continue;
      if (!by[slot].empty() && walk.key(x) < walk.key(by[slot])) continue;
      found[slot] = label;
      by[slot] = x;
    }
    const std::string &t = found[0], &l = found[1], &r = found[2];
    if (t.empty() && l.empty() && r.empty()) return false;
    const std::string n = "拟组件" + std::to_string(s.pseudo_counter + 1);
    const RenamePass anchor_renamed = {{ao, n + "○"}, {ac, n + "●"}, {am, n + "◎"}};
    auto dropped = [](std::initializer_list<const std::string*> xs) {
      RenamePass pass;
      for (const std::string* x : xs) pass.insert(pass.end(), {{*x, ""}, {opposite_terminal(*x), ""}});
      return pass;
    };
    RecordRecipe recipe;
    recipe.sides = std::vector<std::string>{"左"};
    int row = 0;
    if (!t.empty() && l.empty() && r.empty()) {
      row = 1, recipe.topology = "┿", recipe.members = {ao, t};
      recipe.width = max(W(a, true), W(t)) + 0.5;
      recipe.height = H(a, true) + H(t);
    } else if (t.empty() && !l.empty() && r.empty()) {
      row = 2, recipe.topology = "┾", recipe.members = {ao, l};
      recipe.width = W(a, true) + W(l) + 0.5;
      recipe.height = H(a, true) + H(l) + 0.375;
    } else if (t.empty() && l.empty()) {
      row = 3, recipe.topology = "╆", recipe.members = {ao, r};
      recipe.width = W(a, true) + W(r) + 0.5;
      recipe.height = H(a, true) + H(r) + 0.375;
    } else if (t.empty()) {
      row = 4, recipe.topology = "╀", recipe.members = {ao, l, r};
      recipe.width = W(a, true) + W(l) + W(r) + 0.5;
      recipe.height = H(a, true) + max(H(l), H(r)) + 0.375;
    } else if (r.empty()) {
      row = 5, recipe.topology = "╁", recipe.members = {ao, t, l};
      recipe.width = max(W(t), W(a, true) + W(l)) + 0.5;
      recipe.height = H(a, true) + H(t) + H(l) + 0.375;
    } else if (l.empty()) {
      row = 6, recipe.topology = "╉", recipe.members = {ao, t, r};
      recipe.width = max(W(t), W(a, true) + W(r)) + 0.5;
      recipe.height = H(a, true) + H(t) + H(r) + 0.375;
    } else {
      row = 7, recipe.topology = "╂", recipe.members = {ao, t, l, r};
      recipe.width = max(W(t), W(a, true) + W(l) + W(r)) + 0.5;
      recipe.height = H(a, true) + H(t) + max(H(l), H(r)) + 0.375;
    }
    if (row <= 3) {
      RenamePass pass = anchor_renamed;
      const RenamePass rest = dropped({row == 1 ? &t : row == 2 ? &l : &r});
      pass.insert(pass.end(), rest.begin(), rest.end());
      recipe.passes = {pass};
    } else if (row == 7) {
      RenamePass first = anchor_renamed;
      const RenamePass through = dropped({&t});
      first.insert(first.end(), through.begin(), through.end());
      recipe.passes = {first, dropped({&l, &r})};
    } else {
      recipe.passes = {anchor_renamed, row == 4 ? dropped({&l, &r}) : dropped({&t, row == 5 ? &l : &r})};
    }
    append_record(s, recipe);
    s.fired.push_back("anchor_with_element " + std::to_string(row));
    return true;
  });
}

}  // namespace ohm::testing::plain_rules
