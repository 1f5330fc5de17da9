#include "diagram/reduction/reduction_rules.h"

#include <array>
#include <climits>
#include <cstdlib>
#include <algorithm>
#include <optional>
#include <set>
#include <unordered_set>

#include "base/number.h"
#include "base/text.h"
#include "circuit/nodes.h"
#include "circuit/text_index.h"
#include "diagram/reduction/anchor_queue.h"
#include "diagram/reduction/rule_tables.h"
#include "model/terminal_ids.h"

namespace ohm {

bool is_source_label(std::string_view label) {
  // The label less its two-byte mark, read in place.
  return label.size() > 2 && label.substr(0, label.size() - 2) == source_name;
}

namespace {

bool is_stray_end(const NodeRecord& node) { return node.terminals.size() == 1 && is_stray_label(node.terminals[1]); }

}  // namespace

bool is_source_end(std::string_view label) { return label == "拟电源1∧" || label == "拟电源1∨"; }

bool is_stray_label(std::string_view label) {
  const std::string suffix = terminal_suffix(label);
  return (suffix == "∧" || suffix == "∨") && strip_terminal_suffix(label) != "拟电源1";
}

bool holds_stray_end(const NodeList& nodes) { return std::any_of(nodes.begin(), nodes.end(), is_stray_end); }

int drop_stray_ends(NodeList& nodes) {
  const int before = nodes.size();
  std::erase_if(nodes.items, is_stray_end);
  return before - nodes.size();
}

int source_terminal_open(const NodeList& nodes) {
  for (const auto& node : nodes)
    if (node.terminals.size() == 1 && is_source_end(node.terminals[1])) return 1;
  return 0;
}

namespace {

void note(RuleFirings* fired, std::string what) {
  if (fired != nullptr) fired->push_back(std::move(what));
}

// The values a rule's context gives the table's terms and flags.
class ContextFacts : public NotationFacts {
 public:
  explicit ContextFacts(const NotationVocabulary& v)
      : v_(v), values_(v.terms.size()), flags_(v.flags.size(), false) {}
  void set(std::string_view name, std::string value) {
    for (size_t k = 0; k < v_.terms.size(); ++k)
      if (v_.terms[k] == name) {
        values_[k] = std::move(value);
        return;
      }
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

int rule_number(const NotationRule& rule) { return std::atoi(rule.number.c_str()); }

}  // namespace

// ---------------------------------------------------------------------------
// Features shared by the anchor rules.

std::string series_neighbour(const LabelIndex& index, std::string_view terminal, const std::vector<int>& holders) {
  // A later qualifying node overwrites an earlier one.
  std::string found;
  for (int k : holders) {
    if (index.live(k) != 2) continue;
    std::string other = other_label_in_pair_node(terminal, index.labels(k));
    if (!is_source_label(other) && !has_marker(other)) found = std::move(other);
  }
  return found;
}

AnchorNeighbours anchor_neighbours(const LabelIndex& index, std::string_view anchor) {
  auto at = [&](const char* marker) {
    const std::string label = std::string(anchor) + marker;
    return series_neighbour(index, label, index.holding(label));
  };
  AnchorNeighbours n;
  n.middle = at("◎");
  n.left = at("○");
  n.right = at("●");
  return n;
}

std::string dead_end_neighbour(const LabelIndex& index, std::string_view terminal) {
  const int k = index.node(terminal);
  if (k == 0) return {};
  if (index.live(k) != 2) return {};
  std::string other = other_label_in_pair_node(terminal, index.labels(k));
  if (other == "拟电源1∧" || other == "拟电源1∨") return {};
  if (index.far_end_state(other) != 1) return {};
  return other;
}

// ---------------------------------------------------------------------------
// Tables.

NotationVocabulary single_anchor_table_vocabulary() {
  NotationVocabulary v = single_anchor_vocabulary();
  v.kinds = {"α", "ε", "γ", "β", "ζ", "☆", "△", "◇", "★", "▲",
             "◆", "≮", "∝", "∪", "≌", "≯", "∞", "∩", "∽"};
  return v;
}

NotationVocabulary anchor_with_element_vocabulary() {
  NotationVocabulary v;
  v.columns = {RuleColumn::number, RuleColumn::text,  RuleColumn::kind,   RuleColumn::members,
               RuleColumn::width,  RuleColumn::height, RuleColumn::renames};
  v.terms = {"A", "A○", "A◎", "A●", "t", "l", "r"};
  v.element_terms = {"A"};
  v.functions = {{"flip", TextFunction::flip}};
  v.constants = {0.125, 0.25, 0.375, 0.5, 0.75, 1.0};
  v.kinds = {"┿", "┾", "╆", "╀", "╁", "╉", "╂"};
  return v;
}

NotationVocabulary dead_end_anchor_vocabulary() {
  NotationVocabulary v = single_anchor_vocabulary();
  v.kinds = {"!", "$", "^", "~"};
  v.terms = {"A", "A○", "A◎", "A●", "dA○", "dA◎", "dA●"};
  v.functions = {{"flip", TextFunction::flip}};
  return v;
}

NotationVocabulary dead_end_extension_vocabulary() {
  NotationVocabulary v = single_anchor_vocabulary();
  // P alone is compared with a kind ("P is "!""), so it answers P's kind.
  v.terms = {"P", "P∧", "P∨", "dP∧", "dP∨", "m1", "m2"};
  v.element_terms = {};
  v.functions = {{"flip", TextFunction::flip}};
  v.flags = {"sides 左", "sides 右"};
  v.kinds = {"^", "~"};
  return v;
}

// Each table is read once; the references are kept, since the rules ask
// for them at every anchor they weigh.
const NotationTable& single_anchor_table() {
  static const NotationTable& table = embedded_notation_table("single_anchor.table", single_anchor_table_vocabulary());
  return table;
}
const NotationTable& anchor_with_element_table() {
  static const NotationTable& table = embedded_notation_table("anchor_with_element.table", anchor_with_element_vocabulary());
  return table;
}
const NotationTable& dead_end_anchor_table() {
  static const NotationTable& table = embedded_notation_table("dead_end_anchor.table", dead_end_anchor_vocabulary());
  return table;
}
const NotationTable& dead_end_extension_table() {
  static const NotationTable& table = embedded_notation_table("dead_end_extension.table", dead_end_extension_vocabulary());
  return table;
}

// ---------------------------------------------------------------------------
// Three-terminal groups.

namespace {

// The partner of anchor `a` for a "≡" group: the first anchor after it in
// list order joined with it at all three terminals, straight ("○" with "○")
// or crossed; null when there is none. Read from the nodes of a's middle,
// as any list allows (a label may be held twice).
const std::string* group_partner_by_walk(AnchorRun& run, const std::string& a,
                                         std::vector<std::string>& partners, bool& straight) {
  const LabelIndex& index = run.index;
  const std::string am = a + "◎";
  partners.clear();
  for (int k : index.holding(am)) {
    for (const auto& t : index.labels_for_marks(k)) {
      if (terminal_suffix(t) != "◎") continue;
      std::string b = strip_terminal_suffix(t);
      if (b == a || !run.queue.is_anchor(b)) continue;
      // Which of the two comes first rests on where their labels lie: a
      // change to the other's labels must weigh this anchor again.
      for (const char* m : {"○", "●"}) index.node(b + m);
      if (run.queue.key(a) < run.queue.key(b)) partners.push_back(std::move(b));
    }
  }
  std::sort(partners.begin(), partners.end(),
            [&](const std::string& x, const std::string& y) { return run.queue.key(x) < run.queue.key(y); });
  partners.erase(std::unique(partners.begin(), partners.end()), partners.end());
  for (const auto& b : partners) {
    if (!index.joined(am, b + "◎")) continue;
    const bool s = index.joined(a + "○", b + "○") && index.joined(a + "●", b + "●");
    const bool c = index.joined(a + "○", b + "●") && index.joined(a + "●", b + "○");
    if (!s && !c) continue;
    straight = index.joined(a + "○", b + "○");
    return &b;
  }
  return nullptr;
}

// The same partner under the loop's kept index, where every label is held
// once: anchors are kept by the nodes their terminals lie in, so a node
// shared by thousands of anchors is never walked. The weighing reads
// nothing else; the queue weighs `a` again whenever an anchor comes to
// those nodes or moves among them.
const std::string* group_partner_kept(AnchorRun& run, const std::string& a, std::string& partner,
                                      bool& straight) {
  const Anchors& anchors = run.anchors;
  const int id = anchors.id(a);
  const Anchors::Key after = *anchors.key(id);
  // The earliest anchor after `a` on its seat.
  std::optional<Anchors::Key> best;
  int found = -1;
  for (int b : anchors.on_same_nodes(id)) {
    ++diagram_work();
    const std::optional<Anchors::Key>& key = anchors.key(b);
    if (b == id || anchors.seat(b) != anchors.seat(id) || !key || *key <= after || (best && *best < *key)) continue;
    best = key;
    found = b;
  }
  if (found < 0) return nullptr;
  partner = anchors.name(found);
  straight = run.index.node(a + "○") == run.index.node(partner + "○");
  return &partner;
}

}  // namespace

int kept::reduce_three_terminal_groups(AnchorRun& run, List<PseudoComponentRecord>& records, int& counter,
                                       RuleFirings* fired) {
  std::vector<std::string> built;
  std::vector<std::string> partners;
  std::string partner;
  // Phase 1: pairs joined at all three terminals, straight or crossed.
  auto weigh = [&](const std::string& a) {
    bool straight = false;
    const std::string* found = run.index.held_once() ? group_partner_kept(run, a, partner, straight)
                                               : group_partner_by_walk(run, a, partners, straight);
    if (found == nullptr) return Weighing::passes;
    const std::string b = *found;
    PseudoComponentRecord* ra = record_of(a, records);
    PseudoComponentRecord* rb = record_of(b, records);
    RecordRecipe recipe;
    recipe.topology = "≡";
    const std::string b_end = b + (straight ? "○" : "●");
    if (rb != nullptr && !straight) flip_markers(rb->members);
    int which = 1;
    if (ra == nullptr && rb == nullptr) {
      recipe.members = {a + "○", b_end};
      recipe.width = 2.5;
      recipe.height = 2.25;
    } else if (rb == nullptr) {
      which = 2;
      for (const auto& m : ra->members) recipe.members.push_back(m);
      recipe.members.push_back(b_end);
      recipe.width = ra->width + 1.0;
      recipe.height = ra->height + 1.0;
    } else if (ra == nullptr) {
      which = 3;
      recipe.members.push_back(a + "○");
      for (const auto& m : rb->members) recipe.members.push_back(m);
      recipe.width = rb->width + 1.0;
      recipe.height = rb->height + 1.0;
    } else {
      which = 4;
      for (const auto& m : ra->members) recipe.members.push_back(m);
      for (const auto& m : rb->members) recipe.members.push_back(m);
      recipe.width = ra->width + rb->width - 0.5;
      recipe.height = ra->height + rb->height - 0.25;
    }
    const std::string n = next_record_name(counter);
    recipe.passes = {{{a + "○", n + "○"}, {b + "○", ""}, {a + "◎", n + "◎"}, {b + "◎", ""}},
                     {{a + "●", n + "●"}, {b + "●", ""}}};
    build_record(recipe, run.index, records, counter);
    built.push_back(n);
    note(fired, "three_terminal_groups case " + int_text(which) + (straight ? " straight" : " crossed"));
    return Weighing::fits;
  };
  const int result = run.search(weigh);
  if (result != 1) return result;
  const LabelIndex& index = run.index;
  // Phase 2: a group built here with one or two terminals alone in their
  // nodes becomes two-terminal, or hangs from its one joined terminal.
  struct Recode {
    bool mid, left, right;  // which terminals are alone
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
    auto alone = [&](const char* marker) {
      const int k = index.node(g + marker);
      return k != 0 && index.live(k) == 1;
    };
    const bool mid = alone("◎"), left = alone("○"), right = alone("●");
    for (int r = 0; r < 6; ++r) {
      const Recode& row = rows[r];
      if (row.mid != mid || row.left != left || row.right != right) continue;
      PseudoComponentRecord* record = record_of(g, records);
      RecordRecipe recipe;
      recipe.topology = row.kind;
      for (const auto& m : record->members) recipe.members.push_back(m);
      recipe.sides = std::vector<std::string>{row.side};
      recipe.width = record->width + row.grow_w;
      recipe.height = record->height + row.grow_h;
      RenamePass pass;
      for (const auto& p : row.renames) pass.emplace_back(g + p[0], *p[1] ? g + p[1] : std::string());
      recipe.passes = {pass};
      // Through the index, as every change: the anchors' record and every
      // queue hear of it.
      rewrite_record(recipe, run.index, *record);
      note(fired, "three_terminal_groups recode " + int_text(r + 1));
      break;
    }
  }
  return 1;
}

// ---------------------------------------------------------------------------
// The single-anchor blocks.

namespace {

// The block groups in trial order; the junction groups name their junction
// label.
enum class Junction { none, at_middle, beyond_middle, at_left, beyond_left, at_right, beyond_right };
struct BlockGroup {
  int first, last;
  Junction junction;
};
const BlockGroup block_groups[] = {
    {1, 9, Junction::none},           {10, 17, Junction::at_middle}, {18, 25, Junction::beyond_middle},
    {26, 33, Junction::at_left},      {34, 41, Junction::beyond_left}, {42, 49, Junction::at_right},
    {50, 57, Junction::beyond_right},
};

std::string junction_label(Junction j, const std::string& a, const AnchorNeighbours& n) {
  auto beyond = [](const std::string& x) { return x.empty() ? std::string() : opposite_terminal(x); };
  switch (j) {
    case Junction::none: return {};
    case Junction::at_middle: return a + "◎";
    case Junction::beyond_middle: return beyond(n.middle);
    case Junction::at_left: return a + "○";
    case Junction::beyond_left: return beyond(n.left);
    case Junction::at_right: return a + "●";
    case Junction::beyond_right: return beyond(n.right);
  }
  return {};
}

// The node that the block's "a ~ b" fact names: where a neighbour block
// fires.
int trigger_node(const NotationRule& rule, const NotationTable& table, const RuleEnvironment& env) {
  for (const auto& c : rule.guard.any)
    for (const auto& f : c)
      if (f.op == Fact::joined && !f.negated) return env.index.node(evaluate_text(f.args[0], table, env));
  return 0;
}

}  // namespace

int kept::reduce_single_anchor_patterns(AnchorRun& run, List<PseudoComponentRecord>& records, int& counter,
                                        RuleFirings* fired) {
  const NotationTable& table = single_anchor_table();
  static const std::vector<int> numbers = [&] {
    std::vector<int> out;
    for (const auto& rule : table.rules) out.push_back(rule_number(rule));
    return out;
  }();
  ContextFacts facts(table.vocabulary);
  return run.search([&](const std::string& a) {
    const LabelIndex& index = run.index;
    const RuleEnvironment env{facts, index, records, next_record_name(counter)};
    const AnchorNeighbours n = anchor_neighbours(index, a);
    facts.set("A", a);
    facts.set("A○", a + "○");
    facts.set("A◎", a + "◎");
    facts.set("A●", a + "●");
    facts.set("nA○", n.left);
    facts.set("nA◎", n.middle);
    facts.set("nA●", n.right);
    // For one anchor the earliest node fires first, and at one node the
    // lowest block; each block can hold at one node only.
    int best_node = INT_MAX;
    int best_block = 0;
    RecordRecipe best;
    for (const auto& group : block_groups) {
      int at = 0;
      if (group.junction != Junction::none) {
        const std::string label = junction_label(group.junction, a, n);
        at = index.node(label);
        if (at == 0 || at >= best_node) continue;
        if (index.live(at) != 3) continue;
        std::vector<std::string> rest;
        bool taken = false;
        for (const auto& x : index.labels(at)) {
          if (!taken && x == label) {
            taken = true;
            continue;
          }
          rest.push_back(x);
        }
        const auto qualifies = [](const std::string& x) {
          return !x.empty() && !is_source_label(x) && !has_marker(x);
        };
        if (rest.size() != 2 || !qualifies(rest[0]) || !qualifies(rest[1])) continue;
        facts.set("X", rest[0]);
        facts.set("Y", rest[1]);
      } else {
        facts.set("X", "");
        facts.set("Y", "");
      }
      for (size_t r = 0; r < table.rules.size(); ++r) {
        const NotationRule& rule = table.rules[r];
        const int number = numbers[r];
        if (number < group.first || number > group.last) continue;
        if (!guard_holds(rule, table, env)) continue;
        const int node = group.junction == Junction::none ? trigger_node(rule, table, env) : at;
        if (node != 0 && node < best_node) {
          best_node = node;
          best_block = number;
          best = rule_recipe(rule, table, env);
        }
        if (group.junction != Junction::none) break;
      }
    }
    if (best_block == 0) return Weighing::passes;
    build_record(best, run.index, records, counter);
    note(fired, "single_anchor " + int_text(best_block));
    return Weighing::fits;
  });
}

// ---------------------------------------------------------------------------
// Self-loops and dangling bundles.

namespace {

// Whether some node holds both ends of one element other than the
// pseudo-source: read node by node, without an index of the whole list,
// since most calls of the self-loop rule find none.
bool holds_a_loop(const NodeList& nodes) {
  std::unordered_set<std::string_view> here;
  auto loop = [](const std::string& x, const std::string& y) {
    return terminal_suffix(x) == "∧" && is_opposite_terminal(x, y) && !is_source_label(x);
  };
  for (const auto& node : nodes) {
    const auto& t = node.terminals.items;
    if (t.size() < 2) continue;
    if (t.size() <= 16) {
      for (size_t i = 0; i < t.size(); ++i)
        for (size_t j = 0; j < t.size(); ++j)
          if (i != j && loop(t[i], t[j])) return true;
      continue;
    }
    // A set of this node's size: clearing one grown for a larger node
    // would pay for all its buckets again.
    here = std::unordered_set<std::string_view>(t.begin(), t.end());
    for (const auto& x : t)
      if (terminal_suffix(x) == "∧" && !is_source_label(x) && here.count(opposite_terminal(x)) != 0) return true;
  }
  return false;
}

}  // namespace

int reduce_self_loop(NodeList& nodes, List<PseudoComponentRecord>& records, int& counter, RuleFirings* fired) {
  if (!holds_a_loop(nodes)) return 0;
  List<std::string> names;
  collect_component_names(nodes, names);
  // A record renames only its own element's two labels, so whether a later
  // element's ends share a node, and which nodes hold its labels, are what
  // the list shows before the first record: both are read once, and each
  // record's renames touch only the nodes that hold its element.
  struct Loop {
    std::string name;
    std::vector<int> holders;  // nodes holding either end
  };
  std::vector<Loop> loops;
  {
    const LabelIndex index(nodes);
    for (const auto& x : names) {
      const std::string up = x + "∧", down = x + "∨";
      if (x == source_name || !index.joined(up, down)) continue;
      Loop loop{x, index.holding(up)};
      for (int k : index.holding(down)) loop.holders.push_back(k);
      std::sort(loop.holders.begin(), loop.holders.end());
      loop.holders.erase(std::unique(loop.holders.begin(), loop.holders.end()), loop.holders.end());
      loops.push_back(std::move(loop));
    }
  }
  RenamePass renames;
  std::vector<int> holders;
  for (const auto& loop : loops) {
    const std::string n = next_record_name(counter);
    RecordRecipe recipe;
    recipe.topology = "@";
    recipe.members = {loop.name + "∧"};
    recipe.width = pseudo_width(loop.name, records) + 0.25;
    recipe.height = pseudo_height(loop.name, records) + 0.125;
    build_record(recipe, nodes, records, counter);
    renames.emplace_back(loop.name + "∧", n + "∧");
    renames.emplace_back(loop.name + "∨", "");
    holders.insert(holders.end(), loop.holders.begin(), loop.holders.end());
    note(fired, "self_loop");
  }
  // Every element's own labels: no two renames meet, so all go in one pass.
  std::sort(holders.begin(), holders.end());
  apply_renames(renames, nodes, holders);
  return loops.empty() ? 0 : 1;
}

BundleRecipe dangling_bundle_recipe(const std::vector<std::string>& branches,
                                    const List<PseudoComponentRecord>& records, int counter) {
  BundleRecipe out;
  RecordRecipe& recipe = out.record;
  recipe.topology = "&";
  double widest = 0.0;
  double height = 0.0;
  for (const auto& c : branches) {
    const double w = pseudo_width(strip_terminal_suffix(c), records);
    if (w - widest > 1e-7) widest = w;
    height += pseudo_height(strip_terminal_suffix(c), records);
  }
  recipe.width = widest + 0.25;
  recipe.height = height;
  recipe.members = branches;
  const std::string n = next_record_name(counter);
  for (size_t k = 0; k < branches.size(); ++k) {
    out.renames.emplace_back(branches[k], k == 0 ? n + "∧" : std::string());
    out.renames.emplace_back(opposite_terminal(branches[k]), "");
  }
  return out;
}

int reduce_dangling_bundle(NodeList& nodes, List<PseudoComponentRecord>& records, int& counter,
                           RuleFirings* fired) {
  int result = 0;
  RepeatBound bound(nodes);
  // The branches at node k whose far ends lead nowhere, by `first_holder`
  // of a label (0: none): a bundle when there are two or more.
  auto branch = [&](const std::string& t, auto&& first_holder) {
    if (t.empty() || is_source_label(t) || has_marker(t)) return false;
    const int far = first_holder(opposite_terminal(t));
    return far == 0 || nodes[far].terminals.size() == 1;
  };
  std::vector<std::string> candidates;
  auto bundle_at = [&](int k, auto&& first_holder) {
    candidates.clear();
    const auto& t = nodes[k].terminals;
    diagram_work() += t.size();
    if (t.size() <= 2) return false;
    for (const auto& x : t)
      if (branch(x, first_holder)) candidates.push_back(x);
    return candidates.size() >= 2;
  };
  // Most calls find no bundle at all: the first node that holds one is
  // looked for with where each label first lies, and the label index, which
  // the renames keep, is built only from there on.
  int next = 0;
  {
    TextIndex first;
    first.reset(static_cast<size_t>(list_weight(nodes)));
    diagram_work() += list_weight(nodes);
    for (int k = 1; k <= nodes.size(); ++k)
      for (const auto& t : nodes[k].terminals) first.try_emplace(t, k);
    for (int k = 1; k <= nodes.size() && next == 0; ++k)
      if (bundle_at(k, [&](std::string_view far) { return first.find(far, 0); })) next = k;
  }
  if (next == 0) return bound.next() ? 0 : rule_ran_away;
  LabelIndex index(nodes);
  const auto indexed = [&](std::string_view far) { return index.node(far); };
  std::vector<int> changed_nodes;
  std::vector<std::string> changed_labels;
  index.on_change = [&](int, const LabelIndex::Swaps&, const std::vector<int>&, ListChanges& c) {
    changed_nodes.insert(changed_nodes.end(), c.nodes.begin(), c.nodes.end());
    changed_labels.insert(changed_labels.end(), c.labels.begin(), c.labels.end());
  };
  // The search runs down the list once. A bundle changes its own node and
  // the far ends it drops; an earlier node can only gain a bundle when it
  // changed, or when one of its labels became a branch (its far end went,
  // or was left alone): only those nodes are looked at again, the earliest
  // first, so that a node of thousands of labels is not read again for
  // every far end that changed without making a branch of its label.
  std::set<int> again;
  while (true) {
    if (!bound.next()) return rule_ran_away;
    int found = 0;
    while (found == 0) {
      int k = 0;
      if (!again.empty() && *again.begin() < next) {
        k = *again.begin();
        again.erase(again.begin());
      } else if (next <= nodes.size()) {
        k = next++;
      } else {
        break;
      }
      if (bundle_at(k, indexed)) found = k;
    }
    if (found == 0) return result;
    std::vector<int> holders;  // the nodes the renames below touch
    for (const auto& c : candidates)
      for (const auto& label : {c, opposite_terminal(c)})
        holders.insert(holders.end(), index.holding(label).begin(), index.holding(label).end());
    const BundleRecipe bundle = dangling_bundle_recipe(candidates, records, counter);
    // A bundle of hundreds of branches would otherwise walk its node once
    // per branch.
    std::sort(holders.begin(), holders.end());
    build_record(bundle.record, index, records, counter);
    changed_nodes.clear();
    changed_labels.clear();
    apply_renames(bundle.renames, index, holders);
    again.insert(changed_nodes.begin(), changed_nodes.end());
    for (const auto& label : changed_labels) {
      const std::string far = opposite_terminal(label);
      if (branch(far, indexed))
        for (int k : index.holding(far)) again.insert(k);
    }
    note(fired, "dangling_bundle");
    result = 1;
  }
}

// ---------------------------------------------------------------------------
// The anchor with elements across its own terminals.

int kept::reduce_anchor_with_element(AnchorRun& run, List<PseudoComponentRecord>& records, int& counter,
                                     RuleFirings* fired) {
  const NotationTable& table = anchor_with_element_table();
  std::vector<std::string> elements;
  return run.search([&](const std::string& a) {
    const LabelIndex& index = run.index;
    const std::string ao = a + "○", am = a + "◎", ac = a + "●";
    // Only an element with ends where two terminals of the anchor lie can
    // stand across them, so it has an end at one of the two terminals whose
    // nodes hold the fewest labels: those nodes are read, and a node of
    // thousands of labels beside an anchor is not walked for its every
    // weighing.
    elements.clear();
    if (index.held_once()) {
      // Where the index keeps the elements between each two nodes, those
      // between each two of the anchor's nodes are all there is to weigh.
      const int at[3] = {index.node(ao), index.node(am), index.node(ac)};
      for (auto [m, n] : {std::pair{0, 2}, {0, 1}, {2, 1}})
        if (at[m] != 0 && at[n] != 0)
          for (const auto& x : index.elements_between(at[m], at[n]))
            if (x != source_name && x != a) elements.push_back(x);
    } else {
      std::array<std::pair<long long, const std::string*>, 3> by_size;
      for (int m = 0; m < 3; ++m) {
        const std::string* label = m == 0 ? &ao : m == 1 ? &am : &ac;
        long long labels = 0;
        for (int k : index.holding(*label)) labels += index.live(k);
        by_size[m] = {labels, label};
      }
      std::stable_sort(by_size.begin(), by_size.end(),
                       [](const auto& x, const auto& y) { return x.first < y.first; });
      for (int m = 0; m < 2; ++m)
        for (int k : index.holding(*by_size[m].second)) {
          for (const auto& t : index.labels(k)) {
            const std::string suffix = terminal_suffix(t);
            if (suffix != "∧" && suffix != "∨") continue;
            std::string x = strip_terminal_suffix(t);
            if (x != source_name && x != a) elements.push_back(std::move(x));
          }
        }
    }
    std::sort(elements.begin(), elements.end());
    elements.erase(std::unique(elements.begin(), elements.end()), elements.end());
    // Each element fills the first place it fits; of two in one place the
    // later in the list keeps it.
    std::string found[3];  // t, l, r
    std::string by[3];
    for (const auto& x : elements) {
      const std::string xa = x + "∧", xv = x + "∨";
      int slot = -1;
      std::string label;
      if (index.joined(ao, xa) && index.joined(ac, xv))
        slot = 0, label = xa;
      else if (index.joined(ao, xv) && index.joined(ac, xa))
        slot = 0, label = xv;
      else if (index.joined(ao, xa) && index.joined(am, xv))
        slot = 1, label = xa;
      else if (index.joined(ao, xv) && index.joined(am, xa))
        slot = 1, label = xv;
      else if (index.joined(ac, xa) && index.joined(am, xv))
        slot = 2, label = xv;
      else if (index.joined(ac, xv) && index.joined(am, xa))
        slot = 2, label = xa;
      if (slot < 0) continue;
      if (!by[slot].empty() && index.first_met(x) < index.first_met(by[slot])) continue;
      found[slot] = std::move(label);
      by[slot] = x;
    }
    const std::string &t = found[0], &l = found[1], &r = found[2];
    if (t.empty() && l.empty() && r.empty()) return Weighing::passes;
    std::string occupied;
    for (auto [name, value] : {std::pair{"t", &t}, {"l", &l}, {"r", &r}})
      if (!value->empty()) occupied += (occupied.empty() ? "" : ", ") + std::string(name);
    ContextFacts facts(table.vocabulary);
    facts.set("A", a);
    facts.set("A○", ao);
    facts.set("A◎", am);
    facts.set("A●", ac);
    facts.set("t", t);
    facts.set("l", l);
    facts.set("r", r);
    const RuleEnvironment env{facts, index, records, next_record_name(counter)};
    for (const auto& rule : table.rules) {
      if (rule.texts.empty() || rule.texts[0] != occupied) continue;
      RecordRecipe recipe = rule_recipe(rule, table, env);
      recipe.sides = std::vector<std::string>{"左"};
      build_record(recipe, run.index, records, counter);
      note(fired, "anchor_with_element " + rule.number);
      return Weighing::fits;
    }
    return Weighing::passes;  // not reached: a row stands for every set of places filled
  });
}

// ---------------------------------------------------------------------------
// Dead-end anchors and their extension.

namespace {

// The first row of the table whose guard holds, in table order.
const NotationRule* first_holding_rule(const NotationTable& table, const RuleEnvironment& env) {
  for (const auto& rule : table.rules)
    if (guard_holds(rule, table, env)) return &rule;
  return nullptr;
}

// Whether a record is one that can grow: a "!" or "$".
bool can_grow(const PseudoComponentRecord& record) { return record.topology == "!" || record.topology == "$"; }

}  // namespace

int kept::reduce_dead_end_anchor(AnchorRun& run, List<PseudoComponentRecord>& records, int& counter,
                                 RuleFirings* fired) {
  const NotationTable& table = dead_end_anchor_table();
  ContextFacts facts(table.vocabulary);
  return run.search([&](const std::string& a) {
    const LabelIndex& index = run.index;
    const RuleEnvironment env{facts, index, records, next_record_name(counter)};
    facts.set("A", a);
    facts.set("A○", a + "○");
    facts.set("A◎", a + "◎");
    facts.set("A●", a + "●");
    facts.set("dA◎", dead_end_neighbour(index, a + "◎"));
    facts.set("dA○", dead_end_neighbour(index, a + "○"));
    facts.set("dA●", dead_end_neighbour(index, a + "●"));
    const NotationRule* rule = first_holding_rule(table, env);
    if (rule == nullptr) return Weighing::passes;
    build_record(rule_recipe(*rule, table, env), run.index, records, counter);
    note(fired, "dead_end_anchor " + rule->number);
    return Weighing::fits;
  });
}

int extend_dead_end_anchor(NodeList& nodes, List<PseudoComponentRecord>& records, int& counter, RuleFirings* fired) {
  if (std::none_of(records.begin(), records.end(), can_grow)) return 0;
  OwnGrowth own(nodes);
  return kept::extend_dead_end_anchor(own.run, records, counter, fired);
}

int kept::extend_dead_end_anchor(GrowthRun& run, List<PseudoComponentRecord>& records, int& counter,
                                 RuleFirings* fired) {
  const NotationTable& table = dead_end_extension_table();
  RepeatBound bound = RepeatBound::of_weight(run.weight);
  if (!bound.next()) return rule_ran_away;
  // The records are weighed in order, and after a record grows the walk
  // would start again from the first: a record weighed before need only be
  // weighed again when the list changed under what it read, and the grown
  // record itself, whose kind changed. Records are only ever added at the
  // end, or rewritten in place (by this rule, and "≡" groups by theirs,
  // which never make a record that can grow), so each is looked at for its
  // kind once, as it comes.
  LabelIndex& index = run.index;
  GrowthQueue& queue = run.queue;
  diagram_work() += records.size() - queue.records_seen;
  for (; queue.records_seen < records.size(); ++queue.records_seen)
    if (can_grow(records[queue.records_seen + 1])) queue.pending.insert(queue.records_seen + 1);
  if (queue.pending.empty()) return 0;
  ContextFacts facts(table.vocabulary);
  IndexReads reads;
  int result = 0;
  while (!queue.pending.empty()) {
    const int k = *queue.pending.begin();
    queue.pending.erase(queue.pending.begin());
    const PseudoComponentRecord& p = records[k];
    ++diagram_work();
    if (!can_grow(p)) continue;
    reads.clear();
    const RuleEnvironment env{facts, index, records, next_record_name(counter)};
    const NotationRule* rule = nullptr;
    {
      // The weighing: what it reads is noted until it ends.
      const NotingReads noting(index, reads);
      facts.set("P", p.topology);
      facts.set("P∧", p.name + "∧");
      facts.set("P∨", p.name + "∨");
      facts.set("dP∧", dead_end_neighbour(index, p.name + "∧"));
      facts.set("dP∨", dead_end_neighbour(index, p.name + "∨"));
      facts.set("m1", p.members.size() >= 1 ? p.members[1] : std::string());
      facts.set("m2", p.members.size() >= 2 ? p.members[2] : std::string());
      facts.set_flag("sides 左", !p.sides.empty() && p.sides[1] == "左");
      facts.set_flag("sides 右", !p.sides.empty() && p.sides[1] == "右");
      rule = first_holding_rule(table, env);
    }
    if (rule == nullptr) {
      queue.waiting.wait(k, reads);
      continue;
    }
    // The recipe copies m1 and m2 before the record is overwritten.
    const RecordRecipe recipe = rule_recipe(*rule, table, env);
    rewrite_record(recipe, index, records[k]);
    note(fired, "extend_dead_end_anchor " + rule->number);
    result = 1;
    queue.again(k);
    if (!bound.next()) return rule_ran_away;
  }
  return result;
}

}  // namespace ohm
