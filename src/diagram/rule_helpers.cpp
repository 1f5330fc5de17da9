/*
 * Holds the helpers shared by the diagram's reduction rules: marker flips on labels, lookups over
 * a node list, and the building of pseudo-component records. LabelIndex maps every label to the
 * nodes holding it once, at construction, and answers joined, alone, free and far_end_state from
 * that map instead of scanning the list; labels renamed afterwards are not in it. build_record and
 * rewrite_record fill a record from a RecordRecipe and then run the recipe's rename passes, in
 * order, over every node.
 */
#include "diagram/rule_helpers.h"

#include "base/number.h"
#include "base/text.h"
#include "circuit/nodes.h"

namespace ohm {

// Swaps ○ and ● at the end of a label; a label ending in ◎ or carrying no marker comes back
// unchanged.
std::string flip_marker(std::string_view label) {
  std::string out(label);
  const std::string suffix = terminal_suffix(label);
  if (label.size() >= 2 && (suffix == "○" || suffix == "●")) out.replace(out.size() - 2, 2, suffix == "○" ? "●" : "○");
  return out;
}

void flip_markers(List<std::string>& labels) {
  for (auto& l : labels) l = flip_marker(l);
}

std::string other_label_in_pair_node(std::string_view label, const List<std::string>& node_labels) {
  if (node_labels.empty()) return {};
  if (node_labels[1] != label || node_labels.size() < 2) return node_labels[1];
  return node_labels[2];
}

int node_has_element_terminal(const NodeRecord& node, std::string_view name) {
  for (const auto& t : node.terminals)
    if (t.size() == name.size() + 2 && t.compare(0, name.size(), name) == 0) {
      const std::string_view suffix = std::string_view(t).substr(name.size());
      if (suffix == "◎" || suffix == "○" || suffix == "●") return 1;
    }
  return 0;
}

std::string third_label_at_junction(std::string_view p, std::string_view q, const List<std::string>& node_labels) {
  bool has_p = false, has_q = false;
  const std::string* further = nullptr;
  for (const auto& t : node_labels) {
    if (t == p) has_p = true;
    if (t == q) has_q = true;
    if (t != p && t != q && !t.empty()) further = &t;
  }
  return has_p && has_q && further != nullptr ? *further : std::string();
}

// A later value replaces the running maximum only when it exceeds it by more than 1e-7, so
// near-equal values keep the earlier one: 1.0, 1.00000005 and three zeros give 1.0.
double max_of_five(double a, double b, double c, double d, double e) {
  double m = a;
  for (double v : {b, c, d, e})
    if (v - m > 1e-7) m = v;
  return m;
}

// 3 for a marked label; otherwise the first node holding the opposite terminal decides, 1 when
// that label is alone there and 2 when it has company, and 1 when no node holds it.
int far_end_state(const NodeList& nodes, std::string_view label) {
  if (has_marker(label)) return 3;
  const std::string y = opposite_terminal(label);
  for (const auto& node : nodes) {
    if (node.terminals.size() == 1 && node.terminals[1] == y) return 1;
    if (node.terminals.size() >= 2 && list_contains(node.terminals, y)) return 2;
  }
  return 1;
}

// Counts each node and each of its labels: nodes of 2 and 3 labels weigh 2 + 5 = 7.
int list_weight(const NodeList& nodes) {
  int weight = nodes.size();
  for (const auto& node : nodes) weight += node.terminals.size();
  return weight;
}

LabelIndex::LabelIndex(const NodeList& nodes) : nodes_(nodes) {
  // Nodes are numbered from 1; a label listed twice in one node records that node once, so each
  // list holds ascending node numbers without repeats.
  for (int i = 1; i <= nodes.size(); ++i)
    for (const auto& t : nodes[i].terminals) {
      auto& at = where_[t];
      if (at.empty() || at.back() != i) at.push_back(i);
    }
}

const std::vector<int>* LabelIndex::holders(std::string_view label) const {
  if (label.empty()) return nullptr;
  const auto it = where_.find(label);
  return it == where_.end() ? nullptr : &it->second;
}

const std::vector<int>& LabelIndex::holding(std::string_view label) const {
  static const std::vector<int> none;
  const auto* h = holders(label);
  return h == nullptr ? none : *h;
}

// 0 stands for no node, since node numbers start at 1.
int LabelIndex::node(std::string_view label) const {
  const auto* h = holders(label);
  return h == nullptr ? 0 : h->front();
}

bool LabelIndex::joined(std::string_view x, std::string_view y) const {
  const auto* hx = holders(x);
  const auto* hy = holders(y);
  if (hx == nullptr || hy == nullptr) return false;
  for (int i : *hx)
    for (int j : *hy)
      if (i == j) return true;
  return false;
}

// True only when some node holding x has exactly two labels, x and y, in either order.
bool LabelIndex::alone(std::string_view x, std::string_view y) const {
  const auto* hx = holders(x);
  if (hx == nullptr || y.empty()) return false;
  for (int i : *hx) {
    const auto& t = nodes_[i].terminals;
    if (t.size() == 2 && ((t[1] == x && t[2] == y) || (t[1] == y && t[2] == x))) return true;
  }
  return false;
}

// A label held nowhere counts as free, as does one whose first holding node has it as its only
// label.
bool LabelIndex::free(std::string_view y) const {
  if (y.empty()) return false;
  const auto* h = holders(y);
  return h == nullptr || nodes_[h->front()].terminals.size() == 1;
}

int LabelIndex::far_end_state(std::string_view label) const {
  if (has_marker(label)) return 3;
  const auto* h = holders(opposite_terminal(label));
  if (h == nullptr) return 1;
  return nodes_[h->front()].terminals.size() == 1 ? 1 : 2;
}

// A counter of 4 gives "拟组件5"; build_record raises the counter after taking the name.
std::string next_record_name(int pseudo_counter) { return "拟组件" + int_text(pseudo_counter + 1); }

namespace {

// A pass's pairs with an old text, and each node renamed by them five pairs
// to a replace_node_labels call.
void apply_pass_to(const RenamePass& pass, auto&& each_node) {
  // Pairs with an empty old text are left out; the rest go to replace_node_labels five at a time,
  // the last group padded with empty pairs, so seven pairs make two calls per node.
  std::vector<const std::pair<std::string, std::string>*> pairs;
  for (const auto& p : pass)
    if (!p.first.empty()) pairs.push_back(&p);
  if (pairs.empty()) return;
  const std::string none;
  each_node([&](NodeRecord& node) {
    for (size_t k = 0; k < pairs.size(); k += 5) {
      auto old_at = [&](size_t i) -> const std::string& { return k + i < pairs.size() ? pairs[k + i]->first : none; };
      auto new_at = [&](size_t i) -> const std::string& { return k + i < pairs.size() ? pairs[k + i]->second : none; };
      replace_node_labels(node, old_at(0), new_at(0), old_at(1), new_at(1), old_at(2), new_at(2), old_at(3),
                          new_at(3), old_at(4), new_at(4));
    }
  });
}

}  // namespace

void apply_rename_pass(const RenamePass& pass, NodeList& nodes) {
  apply_pass_to(pass, [&](auto&& rename) {
    for (auto& node : nodes) rename(node);
  });
}

void apply_rename_pass(const RenamePass& pass, NodeList& nodes, std::span<const int> holders) {
  apply_pass_to(pass, [&](auto&& rename) {
    for (int k : holders) rename(nodes[k]);
  });
}

// When no new label is also an old label, one sweep rewrites each listed holder directly: a label
// with a pair takes its new text, or is dropped when that text is empty. Otherwise one rename
// could feed another (a to b, b to c), so each pair runs as its own pass over all nodes, in the
// given order.
void apply_renames(const RenamePass& renames, NodeList& nodes, std::span<const int> holders) {
  std::unordered_map<std::string_view, std::string_view> to;
  bool disjoint = true;
  // The first pair for an old label wins: pass after pass, it renames every
  // copy of the label and leaves the later pairs for it nothing to find.
  for (const auto& [old_label, new_label] : renames)
    if (!old_label.empty()) to.emplace(old_label, new_label);
  for (const auto& [old_label, new_label] : renames)
    if (!new_label.empty() && to.count(new_label) != 0) disjoint = false;
  if (!disjoint) {
    for (const auto& pair : renames) apply_rename_pass({pair}, nodes);
    return;
  }
  int last = 0;
  for (int k : holders) {
    // Skips a holder repeated right after itself, so a sorted holder list rewrites each node once.
    if (k == last) continue;
    last = k;
    auto& terminals = nodes[k].terminals;
    List<std::string> rewritten;
    rewritten.items.reserve(terminals.items.size());
    for (auto& t : terminals) {
      const auto it = to.find(t);
      if (it == to.end())
        rewritten.push_back(std::move(t));
      else if (!it->second.empty())
        rewritten.push_back(std::string(it->second));
    }
    terminals = std::move(rewritten);
  }
}

namespace {

void fill_record(const RecordRecipe& recipe, PseudoComponentRecord& record) {
  record.width = recipe.width;
  record.height = recipe.height;
  record.members.clear();
  for (const auto& m : recipe.members) {
    // Members stop at the first empty entry.
    if (m.empty()) break;
    record.members.push_back(m);
  }
  // Without sides in the recipe the record keeps its own; for a new record that is the single
  // empty side build_record put in.
  if (recipe.sides) {
    record.sides.clear();
    for (const auto& s : *recipe.sides) record.sides.push_back(s);
  }
  record.topology = recipe.topology;
}

}  // namespace

void build_record(const RecordRecipe& recipe, NodeList& nodes, List<PseudoComponentRecord>& pseudo_components,
                  int& pseudo_counter) {
  PseudoComponentRecord record;
  record.name = next_record_name(pseudo_counter);
  ++pseudo_counter;
  record.sides.push_back("");
  fill_record(recipe, record);
  pseudo_components.push_back(std::move(record));
  for (const auto& pass : recipe.passes) apply_rename_pass(pass, nodes);
}

void rewrite_record(const RecordRecipe& recipe, NodeList& nodes, PseudoComponentRecord& record) {
  fill_record(recipe, record);
  for (const auto& pass : recipe.passes) apply_rename_pass(pass, nodes);
}

}  // namespace ohm
