#include "diagram/reduction/pair_rules/pair_patterns.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "circuit/nodes.h"
#include "diagram/reduction/anchor_queue.h"
#include "diagram/reduction/rule_tables.h"
#include "model/terminal_ids.h"

namespace ohm {

namespace {

const char* const table_file = "pair_rules.table";

// The marker spelt in a flag argument or a term, from its GBK bytes.
Mark mark_of(std::string_view two_bytes) {
  if (two_bytes == "○") return Mark::left;
  if (two_bytes == "●") return Mark::right;
  return Mark::middle;
}

// One text per literal: what it tests, whatever rule it stands in.
void key_of(const TextExpr& e, std::string& out) {
  out += std::to_string(static_cast<int>(e.op)) + ":" + std::to_string(e.id) + "(";
  for (const auto& a : e.args) key_of(a, out);
  out += ")";
}
std::string key_of(const Fact& f) {
  std::string out = std::to_string(static_cast<int>(f.op)) + "/" + std::to_string(f.flag_id) + "/" +
                    std::to_string(f.flag_argument) + "/" + f.literal + "/";
  for (const auto& a : f.args) key_of(a, out);
  return out;
}

// A flag and its argument ("alone", "◎●") as one slot of the pair's 45
// flags: meet 0-8, alone 9-17, jNN 18-26, jTN 27-35, jNT 36-44.
int flag_slot(const std::string& flag, const std::string& argument) {
  const Mark x = mark_of(std::string_view(argument).substr(0, 2));
  const Mark y = mark_of(std::string_view(argument).substr(2, 2));
  const int join = flag == "jNN" ? 0 : flag == "jTN" ? 9 : flag == "jNT" ? 18 : -1;
  return join >= 0 ? 18 + join + join_slot(JoinGroup::nn, x, y) : (flag == "alone" ? 9 : 0) + meet_slot(x, y);
}

bool flag_at(const PairFeatures& f, int slot) {
  return (slot < 9 ? f.meet[slot] : slot < 18 ? f.meet_alone[slot - 9] : f.join[slot - 18]) != 0;
}

// A term of the vocabulary as a side, a prefix ("", "n" or "f") and a
// marker: "fB●" is B's, "f", right. False for "A" and "B".
bool term_parts(const std::string& name, bool& of_b, char& prefix, Mark& m) {
  if (name.size() < 3) return false;
  const std::string head = name.substr(0, name.size() - 2);
  of_b = head.back() == 'B';
  prefix = head.size() == 2 ? head[0] : ' ';
  m = mark_of(std::string_view(name).substr(name.size() - 2));
  return head.back() == 'A' || of_b;
}

}  // namespace

PairFacts::PairFacts(const NotationVocabulary& v, std::string_view a, std::string_view b, const PairFeatures& f)
    : v_(v), a_(a), b_(b), f_(f) {}

void PairFacts::set_partner(std::string_view b) {
  b_.assign(b);
  known_.clear();
  at_b_[0].clear();
}

const std::string* PairFacts::ends(bool of_b) const {
  std::string* at = of_b ? at_b_ : at_a_;
  if (at[0].empty())
    for (Mark m : all_marks) at[static_cast<int>(m)] = (of_b ? b_ : a_) + mark_text(m);
  return at;
}

std::string PairFacts::term(int id) const {
  if (known_.empty()) {
    known_.assign(v_.terms.size(), 0);
    terms_.resize(v_.terms.size());
  }
  if (known_[id] != 0) return terms_[id];
  known_[id] = 1;
  const std::string& name = v_.terms[id];
  std::string& value = terms_[id];
  bool of_b = false;
  char prefix = ' ';
  Mark m{};
  if (!term_parts(name, of_b, prefix, m)) value = name == "B" ? b_ : a_;
  else if (prefix == ' ') value = ends(of_b)[static_cast<int>(m)];
  else {
    const std::string& n = f_.neighbour[neighbour_slot(of_b, m)];
    if (prefix == 'n') value = n;
    else if (!n.empty()) value = opposite_terminal(n);  // fAx: empty while nAx is
  }
  return value;
}

bool PairFacts::flag(int id, int argument) const {
  return flag_at(f_, flag_slot(v_.flags[id], v_.flag_arguments[argument]));
}

// t[p,q] from the texts of p and q: each is an anchor's terminal or the far
// end of the neighbour at one (only while that neighbour is there).
std::string PairFacts::indexed(int, const std::vector<std::string>& args) const {
  if (args.size() != 2) return {};
  auto locate = [&](const std::string& text, const std::string* at, bool of_b, Mark& m, bool& far) {
    for (Mark x : all_marks) {
      const int k = static_cast<int>(x);
      if (text == at[k]) {
        m = x;
        far = false;
        return true;
      }
      const std::string& n = f_.neighbour[neighbour_slot(of_b, x)];
      if (!n.empty() && is_opposite_terminal(n, text)) {
        m = x;
        far = true;
        return true;
      }
    }
    return false;
  };
  Mark x{}, y{};
  bool fx = false, fy = false;
  if (!locate(args[0], ends(false), false, x, fx) || !locate(args[1], ends(true), true, y, fy)) return {};
  return f_.third_label[third_slot(x, fx, y, fy)];
}

const NotationTable& pair_rule_table() {
  static const NotationTable& table = embedded_notation_table(table_file, paired_vocabulary());
  return table;
}

namespace {

CompiledPairTable::Direct direct_form(const Fact& f, const NotationVocabulary& v) {
  CompiledPairTable::Direct d;
  if (f.op == Fact::flag && f.flag_argument >= 0) {
    d.kind = CompiledPairTable::Direct::flag;
    d.slot = flag_slot(v.flags[f.flag_id], v.flag_arguments[f.flag_argument]);
    return d;
  }
  if (f.op != Fact::non_empty || f.args.size() != 1) return d;
  const TextExpr& e = f.args[0];
  bool of_b = false;
  char prefix = ' ';
  Mark m{};
  if (e.op == TextExpr::term && term_parts(v.terms[e.id], of_b, prefix, m) && prefix == 'n') {
    d.kind = CompiledPairTable::Direct::neighbour;
    d.slot = neighbour_slot(of_b, m);
    return d;
  }
  // t[p,q]: p a terminal of A or the far end of its neighbour there, q one
  // of B.
  if (e.op != TextExpr::indexed || e.args.size() != 2 || e.args[0].op != TextExpr::term ||
      e.args[1].op != TextExpr::term)
    return d;
  bool p_of_b = false, q_of_b = false;
  char p_prefix = ' ', q_prefix = ' ';
  Mark x{}, y{};
  if (!term_parts(v.terms[e.args[0].id], p_of_b, p_prefix, x) || !term_parts(v.terms[e.args[1].id], q_of_b, q_prefix, y))
    return d;
  if (p_of_b || !q_of_b || p_prefix == 'n' || q_prefix == 'n') return d;
  d.kind = CompiledPairTable::Direct::third;
  d.slot = third_slot(x, p_prefix == 'f', y, q_prefix == 'f');
  return d;
}

// Whether the neighbours at each anchor's terminals are distinct labels
// that end in an element's "∧" or "∨": then the far end of each is a label
// of its own, and t[p,q] finds p and q where their terms name them.
bool plain_neighbours(const PairFeatures& f) {
  for (int side = 0; side < 6; side += 3)
    for (int i = side; i < side + 3; ++i) {
      const std::string& n = f.neighbour[i];
      if (n.empty()) continue;
      const std::string_view end = std::string_view(n).substr(n.size() >= 2 ? n.size() - 2 : 0);
      if (end != "∧" && end != "∨") return false;
      for (int j = i + 1; j < side + 3; ++j)
        if (f.neighbour[j] == n) return false;
    }
  return true;
}

int bit_of(const CompiledPairTable::Direct& d) {
  switch (d.kind) {
    case CompiledPairTable::Direct::flag: return d.slot;
    case CompiledPairTable::Direct::neighbour: return pair_neighbour_bit + d.slot;
    case CompiledPairTable::Direct::third: return pair_third_bit + d.slot;
    case CompiledPairTable::Direct::none: break;
  }
  return -1;
}

// What a text being there needs of the pair: a neighbour's term or its
// far end, the neighbour; t[p,q], some third label. A function's text or
// a new name may be there without anything.
void need_text(const TextExpr& e, const NotationVocabulary& v, CompiledPairTable::Conj& conj) {
  bool of_b = false;
  char prefix = ' ';
  Mark m{};
  if (e.op == TextExpr::term && term_parts(v.terms[e.id], of_b, prefix, m) && prefix != ' ')
    conj.needs.set(pair_neighbour_bit + neighbour_slot(of_b, m));
  if (e.op == TextExpr::indexed) conj.needs_third = true;
}

}  // namespace

CompiledPairTable compile_pair_guards(const NotationTable& table) {
  CompiledPairTable out;
  std::map<std::string, int> ids;
  for (size_t r = 0; r < table.rules.size(); ++r) {
    const Guard& guard = table.rules[r].guard;
    const int rule = static_cast<int>(r) + 1;
    const int at = static_cast<int>(out.uses.size());
    if (guard.any.empty()) out.conjunctions.push_back({rule, at, at, {}, false});
    for (const auto& c : guard.any) {
      CompiledPairTable::Conj conj{rule, static_cast<int>(out.uses.size()), 0, {}, false};
      for (const auto& fact : c) {
        Fact positive = fact;
        positive.negated = false;
        const auto [it, added] = ids.emplace(key_of(positive), static_cast<int>(out.literals.size()));
        if (added) {
          out.direct.push_back(direct_form(positive, table.vocabulary));
          out.bit.push_back(bit_of(out.direct.back()));
          out.literals.push_back(Conjunction{std::move(positive)});
        }
        out.uses.emplace_back(it->second, fact.negated);
        const int bit = out.bit[it->second];
        if (fact.negated) continue;
        if (bit >= pair_third_bit)
          conj.needs_third = true;
        else if (bit >= 0)
          conj.needs.set(bit);
        else if (fact.op == Fact::equal || fact.op == Fact::non_empty)
          for (const auto& arg : fact.args) need_text(arg, table.vocabulary, conj);
      }
      conj.end = static_cast<int>(out.uses.size());
      for (Mark x : all_marks)
        for (Mark y : all_marks)
          if (conj.needs.test(meet_slot(x, y))) conj.meets |= 1u << static_cast<int>(x);
      out.conjunctions.push_back(conj);
    }
  }
  std::map<CompiledPairTable::Use, std::vector<int>> by_opener;
  for (size_t c = 0; c < out.conjunctions.size(); ++c) {
    const auto& conj = out.conjunctions[c];
    if (conj.begin == conj.end)
      out.unopened.push_back(static_cast<int>(c));
    else
      by_opener[out.uses[conj.begin]].push_back(static_cast<int>(c));
  }
  out.openers.assign(by_opener.begin(), by_opener.end());
  out.opener_when_set.assign(pair_bit_count, -1);
  out.opener_when_clear.assign(pair_bit_count, -1);
  for (size_t o = 0; o < out.openers.size(); ++o) {
    const auto& [literal, negated] = out.openers[o].first;
    const int bit = out.bit[literal];
    // Two literals spelt apart may read one bit: the second is weighed as
    // one that reads none.
    int* place = bit < 0 ? nullptr : &(negated ? out.opener_when_clear : out.opener_when_set)[bit];
    if (place == nullptr || *place >= 0) {
      out.unread_openers.push_back(static_cast<int>(o));
      continue;
    }
    *place = static_cast<int>(o);
    (negated ? out.open_when_clear : out.open_when_set).set(bit);
  }
  return out;
}

namespace {

constexpr PairBits third_bits() {
  PairBits all;
  for (int bit = pair_third_bit; bit < pair_bit_count; ++bit) all.set(bit);
  return all;
}

inline bool within(const CompiledPairTable::Conj& conj, const PairBits& may, bool thirds) {
  return !(conj.needs & ~may).any() && (thirds || !conj.needs_third);
}

}  // namespace

void conjunctions_within(const CompiledPairTable& compiled, const PairBits& may, std::vector<int>& out) {
  out.clear();
  const bool thirds = (may & third_bits()).any();
  for (size_t c = 0; c < compiled.conjunctions.size(); ++c)
    if (within(compiled.conjunctions[c], may, thirds)) out.push_back(static_cast<int>(c));
}

bool any_within(const CompiledPairTable& compiled, const std::vector<int>& conjunctions, const PairBits& may) {
  const bool thirds = (may & third_bits()).any();
  for (int c : conjunctions)
    if (within(compiled.conjunctions[c], may, thirds)) return true;
  return false;
}

int first_pair_rule(const CompiledPairTable& compiled, const NotationTable& table, const RuleEnvironment& env,
                    const PairFeatures* features, const PairBits* bits) {
  PairBits known;
  // Whether the literals that read a bit are answered by it.
  bool read = false;
  if (features != nullptr) {
    known = bits != nullptr ? *bits : pair_bits(*features);
    read = plain_neighbours(*features);
  }
  const PairBits opened = known & compiled.open_when_set, opened_clear = ~known & compiled.open_when_clear;
  // Every conjunction opens with a literal the bits answer, and none opens:
  // no rule holds.
  if (read && compiled.unopened.empty() && compiled.unread_openers.empty() && !opened.any() && !opened_clear.any())
    return 0;
  // The rest, worked out from the facts: 0 unknown, 1 false, 2 true.
  thread_local std::vector<unsigned char> truth;
  truth.assign(compiled.literals.size(), 0);
  auto holds = [&](int id) -> bool {
    const int bit = compiled.bit[id];
    if (features != nullptr && bit >= 0 && (bit < pair_third_bit || read)) return known.test(bit);
    if (truth[id] == 0) truth[id] = conjunction_holds(compiled.literals[id], table, env) ? 2 : 1;
    return truth[id] == 2;
  };
  // The conjunctions whose opening literal holds, as bits in table order.
  // Literals read nothing but the pair's features, so which of them are
  // worked out, and in which order, changes no answer.
  thread_local std::vector<uint64_t> open;
  open.assign(compiled.conjunctions.size() / 64 + 1, 0);
  auto open_by = [&](int o) {
    for (int c : compiled.openers[o].second) open[c / 64] |= uint64_t{1} << (c % 64);
  };
  auto weigh = [&](int o) {
    const auto& [literal, negated] = compiled.openers[o].first;
    if (holds(literal) != negated) open_by(o);
  };
  for (int c : compiled.unopened) open[c / 64] |= uint64_t{1} << (c % 64);
  if (read) {
    opened.each([&](int bit) { open_by(compiled.opener_when_set[bit]); });
    opened_clear.each([&](int bit) { open_by(compiled.opener_when_clear[bit]); });
    for (int o : compiled.unread_openers) weigh(o);
  } else {
    for (size_t o = 0; o < compiled.openers.size(); ++o) weigh(static_cast<int>(o));
  }
  for (size_t w = 0; w < open.size(); ++w)
    for (uint64_t waiting = open[w]; waiting != 0; waiting &= waiting - 1) {
      const auto& conj = compiled.conjunctions[w * 64 + std::countr_zero(waiting)];
      int i = conj.begin + 1;
      while (i < conj.end && holds(compiled.uses[i].first) != compiled.uses[i].second) ++i;
      if (i >= conj.end) return conj.rule;
    }
  return 0;
}

namespace {

// The element a terminal of it names, empty for a label that is no
// terminal of a three-terminal element.
std::string_view anchor_stem(std::string_view label) {
  static const std::string_view marks[] = {mark_text(Mark::middle), mark_text(Mark::left), mark_text(Mark::right)};
  if (label.size() <= 2) return {};
  const std::string_view end = label.substr(label.size() - 2);
  for (std::string_view m : marks)
    if (end == m) return label.substr(0, label.size() - 2);
  return {};
}

// The anchors that touch `a`: with a terminal in a node where a terminal of
// `a`, or the far end of an element in series with one, lies; or with an
// element in series whose far end lies where a terminal of `a` does, or
// beside the far end of one of its own in a node of at most three labels.
// Every row of the table needs the pair linked through a node of two or
// three labels, but for the few that need the two to meet at all three
// terminals of each: so a crowded node (a rail of more than three labels)
// is not walked for partners, unless every terminal of `a` stands in one,
// and then only the least crowded of those, for its anchors. Earliest
// first, as the walk over every anchor would meet them; of those only the
// ones with a terminal where each terminal of `a` in `meets` (a bit by
// Mark) lies, when every rule that may still hold needs that.
void touching(const AnchorRun& run, const std::string& a, const PairSide& side, unsigned meets,
              std::vector<std::string>& partners) {
  const LabelIndex& index = run.index;
  partners.clear();
  auto crowded = [&](int k) { return index.crowded(k); };
  auto look = [&](int k) {
    // A crowded node is only asked whether it stays crowded.
    if (crowded(k)) return;
    for (const auto& u : index.labels(k)) {
      if (has_marker(u)) {
        partners.push_back(strip_terminal_suffix(u));
        continue;
      }
      for (int j : index.holding(opposite_terminal(u))) {
        if (index.live(j) != 2) continue;
        for (const auto& w : index.labels(j))
          if (has_marker(w)) partners.push_back(strip_terminal_suffix(w));
      }
    }
  };
  int least = 0;  // the least crowded node of a's terminals while all are crowded
  int terminals = 0;
  for (Mark m : {Mark::left, Mark::middle, Mark::right}) {
    const auto& holders = *side.at_holders[static_cast<int>(m)];
    if (!holders.empty()) ++terminals;
    for (int k : holders) {
      look(k);
      if (least >= 0 && crowded(k))
        least = least == 0 || index.live(k) < index.live(least) ? k : least;
      else
        least = -1;
    }
  }
  if (terminals == 3 && least > 0) {
    if (run.index.held_once()) {
      // Those anchors are the ones whose terminals lie in a's own nodes,
      // which the anchors' record keeps: the crowded nodes are not walked,
      // and the queue weighs `a` again when an anchor comes there.
      const Anchors& anchors = run.anchors;
      for (int b : anchors.on_same_nodes(anchors.id(a))) {
        ++diagram_work();
        partners.push_back(anchors.name(b));
      }
    } else if (index.marked_in(least) > 1) {
      for (const auto& u : index.labels_for_marks(least))
        if (has_marker(u)) partners.push_back(strip_terminal_suffix(u));
    }
  }
  for (Mark m : {Mark::left, Mark::middle, Mark::right})
    for (int k : *side.far_holders[static_cast<int>(m)]) look(k);
  // Where every rule still open needs B to meet A at a terminal of A, a
  // partner with none of its terminals in the nodes of that terminal is
  // passed by unlooked-up. Those nodes are read whole, unless that would
  // cost more than the look-ups.
  if (meets != 0 && !partners.empty()) {
    // The partners by the hash of their names, so that a label of those
    // nodes finds its element among them without comparing texts.
    const std::hash<std::string_view> hash;
    thread_local std::vector<std::pair<size_t, int>> by_hash;
    by_hash.clear();
    for (size_t i = 0; i < partners.size(); ++i) by_hash.emplace_back(hash(partners[i]), static_cast<int>(i));
    std::sort(by_hash.begin(), by_hash.end());
    thread_local std::vector<unsigned> found;
    found.assign(partners.size(), 0);
    unsigned read = 0;
    for (Mark m : all_marks) {
      const unsigned bit = 1u << static_cast<int>(m);
      const auto& holders = *side.at_holders[static_cast<int>(m)];
      size_t labels = 0;
      for (int k : holders) labels += index.live(k);
      if ((meets & bit) == 0 || labels > 4 * partners.size() + 16) continue;
      read |= bit;
      for (int k : holders) {
        for (const auto& u : index.labels(k)) {
          const std::string_view stem = anchor_stem(u);
          if (stem.empty()) continue;
          const size_t h = hash(stem);
          for (auto it = std::lower_bound(by_hash.begin(), by_hash.end(), std::pair<size_t, int>{h, 0});
               it != by_hash.end() && it->first == h; ++it)
            if (partners[it->second] == stem) found[it->second] |= bit;
        }
      }
    }
    size_t kept = 0;
    for (size_t i = 0; i < partners.size(); ++i) {
      if ((found[i] & read) != read) continue;
      if (kept != i) partners[kept] = std::move(partners[i]);
      ++kept;
    }
    partners.resize(kept);
  }
  // Each anchor's place is looked up once, not at every comparison; no two
  // anchors share a place, so a name met twice sorts next to itself.
  thread_local std::vector<std::pair<AnchorQueue::Key, std::string*>> by_place;
  by_place.clear();
  for (auto& b : partners)
    if (b != a && run.queue.is_anchor(b)) by_place.emplace_back(run.queue.key(b), &b);
  std::sort(by_place.begin(), by_place.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  thread_local std::vector<std::string> sorted;
  sorted.clear();
  for (const auto& [key, b] : by_place)
    if (sorted.empty() || sorted.back() != *b) sorted.push_back(std::move(*b));
  partners.swap(sorted);
}

}  // namespace

// The rule's texts are taken before anything changes.
PairFiring fire_pair_at(AnchorRun& run, const std::string& a, List<PseudoComponentRecord>& records, int& counter) {
  static const CompiledPairTable compiled = compile_pair_guards(pair_rule_table());
  thread_local std::vector<std::string> partners;
  thread_local PairSide side_a, side_b;
  thread_local PairFeatures f;
  PairBits bits;
  const NotationTable& table = pair_rule_table();
  const LabelIndex& index = run.index;
  PairFiring firing;
  RecordRecipe recipe;
  fill_pair_side(index, a, side_a);
  // What A alone allows: no partner is looked for when no rule may hold,
  // and a partner is weighed only when one may hold with it. Most anchors
  // allow the same, so the last answer is kept.
  thread_local std::vector<int> may_hold;
  thread_local std::optional<PairBits> allowed;
  thread_local unsigned meets = 0;  // where all of them need B to meet A
  const PairBits with_any = possible_bits(side_a, nullptr);
  if (allowed != with_any) {
    conjunctions_within(compiled, with_any, may_hold);
    allowed = with_any;
    meets = 0b111;  // at every marker of A, until a conjunction needs no meeting there
    for (int c : may_hold) meets &= compiled.conjunctions[c].meets;
  }
  if (may_hold.empty()) return firing;
  touching(run, a, side_a, meets, partners);
  PairFacts facts(table.vocabulary, a, {}, f);
  const RuleEnvironment env{facts, index, records, next_record_name(counter)};
  for (const auto& b : partners) {
    fill_pair_side(index, b, side_b);
    if (!any_within(compiled, may_hold, possible_bits(with_any, side_a, side_b))) continue;
    fill_pair_features(index, side_a, side_b, f, bits);
    facts.set_partner(b);
    firing.rule = first_pair_rule(compiled, table, env, &f, &bits);
    if (firing.rule != 0) {
      recipe = rule_recipe(table.rules[firing.rule - 1], table, env);
      firing.a = a;
      firing.b = b;
      break;
    }
  }
  if (firing.rule != 0) build_record(recipe, run.index, records, counter);
  return firing;
}

int kept::reduce_pair_patterns(AnchorRun& run, List<PseudoComponentRecord>& records, int& counter, RuleFirings* fired) {
  return run.search([&](const std::string& a) {
    const PairFiring firing = fire_pair_at(run, a, records, counter);
    if (firing.rule == 0) return Weighing::passes;
    if (fired != nullptr) fired->push_back("pair_rules " + pair_rule_table().rules[firing.rule - 1].number);
    return Weighing::fits;
  });
}

}  // namespace ohm
