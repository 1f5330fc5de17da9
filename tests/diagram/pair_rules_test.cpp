// The paired rule table as the reader loads it: its kinds and their rules,
// the shape of every recipe, what each guard guarantees, the mirror images
// of every kind; and the reader's refusals of broken rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "base/text.h"
#include "diagram/reduction/pair_rules/pair_patterns.h"
#include "diagram/reduction/rule_tables.h"
#include "diagram/table_rows.h"

namespace ohm {
namespace {

// The kinds in table order with their rules, ┛ with its two mirrored rules.
const char* const kinds_in_order =
    "η 1; θ 2-5; ι 6-9; κ 10-13; μ 14-17; ν 18, 22, 26, 30; π 19, 21, 23, 25, 27, 29, 31, 33; λ 20, 24, 28, 32; ο 34, 36, 38, 40, 42-43, 46-47; ξ 35, 37, 39, 41, 44-45, 48-49; σ 50-53; τ 54-57; ρ 58-59; υ 60-67; м 68-75; ㄊ 76-79; ё 80-81; ь 82-89; ㄑ 90-93; ω 94-97; а 98-101; б 102-103; в 104-107; г 108-111; д 112-115; е 116-117; ж 118-121; з 122-123; и 124-127; й 128-131; к 132-135; л 136-137; н 138-141; о 142-145; п 146-149; р 150-153; с 154-157; т 158-161; у 162-165; ф 166-169; х 170-173; ц 174-177; ч 178-181; ш 182-185; щ 186-189; ъ 190-193; ы 194-197; э 198-201; ю 202-205; я 206-209; ㄅ 210-213; ㄉ 214-217; ˇ 218-221; ˋ 222-225; ㄓ 226-229; ˊ 230-233; ˙ 234-237; ㄚ 238-241; ㄞ 242-245; ㄢ 246-249; ㄦ 250-253; ㄆ 254-257; ㄍ 258-261; ㄐ 262-265; ㄔ 266-269; ㄗ 270-273; ㄧ 274-277; ㄛ 278-281; ㄣ 282-285; ㄇ 286-289; ㄋ 290-293; ㄕ 294-297; ㄘ 298-301; ㄨ 302-305; ㄜ 306-309; ㄠ 310-313; ㄤ 314-317; ㄈ 318-321; ㄌ 322-325; ㄏ 326-329; ㄒ 330-333; ㄖ 334-337; ㄙ 338-341; ㄩ 342-345; ㄝ 346-349; ㄡ 350-353; ㄥ 354-357; φ 358-361; ψ 362-365; └ 366-369; ┌ 370-373; ┕ 374-377; ┍ 378-381; ┖ 382-385; ┎ 386-389; ┗ 390-393; ┏ 394-397; ┘ 398-401; ┐ 402-403; ┙ 404-407; ┑ 408-409; ┛ 410-411; ┓ 412-413; ┤ 414-417; ├ 418-421; ┥ 422-425; ┝ 426-429; ┦ 430-433; ┞ 434-437; ┧ 438-441; ┟ 442-445; ┨ 446-449; ┠ 450-453; ┩ 454-457; ┡ 458-461; ┪ 462-465; ┢ 466-469; ┫ 470-473; ┣ 474-477; ┴ 478-481; ┬ 482-485; ┵ 486-489; ┭ 490-493; ┶ 494-497; ┮ 498-501; ┷ 502-505; ┯ 506-509; ┸ 510-513; ┰ 514-517; ┹ 518-521; ┱ 522-525; ┺ 526-529; ┲ 530-533; ┻ 534-537; ┳ 538-541; ╄ 542-545; ┼ 546-549; ╅ 550-553; ┽ 554-557; 〓 558-561";

// Turns kinds_in_order into (kind, rule numbers) pairs in table order: each entry is split at its
// first space, then every comma-separated part is a single number or an inclusive range. For
// example, "θ 2-5" gives θ with {2, 3, 4, 5}, and "ν 18, 22, 26, 30" gives those four numbers.
std::vector<std::pair<std::string, std::vector<int>>> expected_kinds() {
  std::vector<std::pair<std::string, std::vector<int>>> out;
  for (const auto& entry : split_top_level(kinds_in_order, ";")) {
    const size_t space = entry.find(' ');
    std::vector<int> rules;
    for (const auto& range : split_top_level(entry.substr(space + 1), ",")) {
      const size_t dash = range.find('-');
      const int first = std::stoi(range.substr(0, dash));
      // With no dash (find returns npos) the part is one rule, so first and last coincide.
      const int last = dash == std::string::npos ? first : std::stoi(range.substr(dash + 1));
      for (int r = first; r <= last; ++r) rules.push_back(r);
    }
    out.emplace_back(entry.substr(0, space), rules);
  }
  return out;
}

// Texts of the notation, markers exchanged on A's side, B's side or both.
struct Spelling {
  // Held by reference, so a Spelling must not outlive the vocabulary it was built from, here the
  // table's own.
  const NotationVocabulary& v;
  bool swap_a = false, swap_b = false;

  // Only ○ and ● are exchanged, and only on the side whose flag is set; ◎ and any other marker
  // come back unchanged. With swap_a set, mark("○", false) gives "●", but mark("○", true) stays
  // "○".
  std::string mark(const std::string& m, bool of_b) const {
    if (!(of_b ? swap_b : swap_a)) return m;
    return m == "○" ? "●" : m == "●" ? "○" : m;
  }
  std::string text(const TextExpr& e) const {
    // Indexed by a new_term's id, so that id must lie in 0..5.
    static const char* const new_terms[] = {"N", "N∧", "N∨", "N○", "N◎", "N●"};
    switch (e.op) {
      case TextExpr::term: {
        const std::string& name = v.terms[e.id];
        // Names shorter than three bytes carry no marker and are never exchanged.
        if (name.size() < 3) return name;
        // The marker is taken as the last two bytes of the name. The side is read from the byte
        // before it: a prefix ending in 'B' is B's side, anything else A's. With swap_b set, "nB○"
        // becomes "nB●".
        const std::string prefix = name.substr(0, name.size() - 2);
        return prefix + mark(name.substr(name.size() - 2), prefix.back() == 'B');
      }
      case TextExpr::new_term: return new_terms[e.id];
      case TextExpr::function: return "f(" + text(e.args[0]) + ")";
      case TextExpr::indexed: return "t[" + text(e.args[0]) + "," + text(e.args[1]) + "]";
      case TextExpr::replace: return text(e.args[0]) + " with " + e.from + " replaced by " + e.to;
    }
    // Reached only for an op outside the cases above.
    return {};
  }
  // x = f(y) and f(x) = y say one thing: x and y are the ends of one element.
  std::string literal(const Fact& f) const {
    std::string s;
    switch (f.op) {
      case Fact::flag: {
        // A flag argument is four bytes: A's two-byte marker, then B's. Each half is exchanged on
        // its own side, so alone[○●] with swap_a reads alone[●●].
        const std::string& arg = v.flag_arguments[f.flag_argument];
        s = v.flags[f.flag_id] + "[" + mark(arg.substr(0, 2), false) + mark(arg.substr(2, 2), true) + "]";
        break;
      }
      case Fact::non_empty: s = text(f.args[0]) + " non-empty"; break;
      case Fact::equal: {
        // One function wrapper is stripped from each side and the pair is sorted bytewise. That
        // way "A○ = f(B●)" and "f(A○) = B●" both spell link(A○,B●), and mirrored guards compare
        // equal.
        auto inner = [&](const TextExpr& x) { return text(x.op == TextExpr::function ? x.args[0] : x); };
        std::string p = inner(f.args[0]), q = inner(f.args[1]);
        if (q < p) std::swap(p, q);
        s = "link(" + p + "," + q + ")";
        break;
      }
      // Facts of any other op all spell "?", so they cannot be told apart in the comparisons
      // below.
      default: s = "?";
    }
    return (f.negated ? "not " : "") + s;
  }
  std::set<std::string> literals(const Conjunction& c) const {
    std::set<std::string> out;
    for (const auto& f : c) out.insert(literal(f));
    return out;
  }
  // A guard becomes a set of alternatives, each a set of literals, so neither the order of
  // alternatives nor the order of literals inside one affects equality.
  std::set<std::set<std::string>> guard(const Guard& g) const {
    std::set<std::set<std::string>> out;
    for (const auto& c : g.any) out.insert(literals(c));
    return out;
  }
  // A text non-empty for sure: the far end of a neighbour needs it, a t
  // term with a far end needs that neighbour.
  void non_empty(const TextExpr& e, std::set<std::string>& out) const {
    // Beyond the text itself, an f(...) implies its argument is non-empty. A t[...] argument
    // spelled with a leading 'f' implies the same text with 'n' in its place, for example fA○
    // giving nA○ non-empty.
    out.insert(text(e) + " non-empty");
    if (e.op == TextExpr::function) non_empty(e.args[0], out);
    if (e.op == TextExpr::indexed)
      for (const auto& a : e.args) {
        const std::string t = text(a);
        if (t[0] == 'f') out.insert("n" + t.substr(1) + " non-empty");
      }
  }
  // The literals with what they imply.
  std::set<std::string> closure(const Conjunction& c) const {
    std::set<std::string> out;
    for (const auto& f : c) {
      out.insert(literal(f));
      // Negated facts imply nothing beyond their own literal.
      if (f.negated) continue;
      if (f.op == Fact::flag) {
        const std::string& name = v.flags[f.flag_id];
        const std::string& arg = v.flag_arguments[f.flag_argument];
        const std::string a = mark(arg.substr(0, 2), false), b = mark(arg.substr(2, 2), true);
        // alone implies meet on the same markers. jNN and jNT make A's n term non-empty, and jNN
        // and jTN make B's, with markers already exchanged as for the flag itself.
        if (name == "alone") out.insert("meet[" + a + b + "]");
        if (name == "jNN" || name == "jNT") out.insert("nA" + a + " non-empty");
        if (name == "jNN" || name == "jTN") out.insert("nB" + b + " non-empty");
      }
      // Every argument of a non-empty or equality fact is non-empty, together with whatever
      // non_empty derives from it.
      if (f.op == Fact::non_empty || f.op == Fact::equal)
        for (const auto& a : f.args) non_empty(a, out);
    }
    return out;
  }
  // Decides whether a text surely exists under the known literals. New terms always do. Functions
  // and replacements depend on their first argument. An indexed text needs its own non-empty
  // literal. A term starting with A or B always counts; any other term needs the n form of its
  // remainder, so "fA○" needs "nA○ non-empty".
  bool sure(const TextExpr& e, const std::set<std::string>& known) const {
    switch (e.op) {
      case TextExpr::new_term: return true;
      case TextExpr::function: return sure(e.args[0], known);
      case TextExpr::indexed: return known.count(text(e) + " non-empty") != 0;
      case TextExpr::replace: return sure(e.args[0], known);
      case TextExpr::term: {
        const std::string t = text(e);
        if (t[0] == 'A' || t[0] == 'B') return true;
        return known.count("n" + t.substr(1) + " non-empty") != 0;
      }
    }
    return false;
  }
};

// Collects every argument text of a size expression and of its parts, depth first, appending to
// out.
void size_terms(const SizeExpr& e, std::vector<TextExpr>& out) {
  for (const auto& a : e.arg) out.push_back(a);
  for (const auto& p : e.parts) size_terms(p, out);
}

// std::stoi throws on a rule number with no leading digits, which would fail the calling test.
int number(const NotationRule& r) { return std::stoi(r.number); }

TEST(PairRuleTable, KindsAndTheirRulesInTableOrder) {
  const NotationTable& table = pair_rule_table();
  // Rules are compared by position below, so the count is checked first.
  ASSERT_EQ(table.rules.size(), 563u);
  std::map<int, std::string> expected;
  std::vector<std::string> order;
  for (const auto& [kind, rules] : expected_kinds()) {
    order.push_back(kind);
    for (int r : rules) expected[r] = kind;
  }
  // The two rules past the end of kinds_in_order belong to ┛; their mirroring is tested
  // separately.
  expected[562] = expected[563] = "┛";
  ASSERT_EQ(order.size(), 140u);
  ASSERT_EQ(expected.size(), 563u);
  for (size_t k = 0; k < table.rules.size(); ++k) {
    const auto& r = table.rules[k];
    // Rule numbers run 1, 2, 3... with no gap, matching their position plus one.
    EXPECT_EQ(number(r), static_cast<int>(k) + 1);
    EXPECT_EQ(r.kind, expected[number(r)]) << r.number;
    // Every kind is stored as exactly two bytes, the first at 0x81 or above, in the encoding the
    // table is read in.
    EXPECT_EQ(r.kind.size(), 2u) << r.number;
    EXPECT_GE(static_cast<unsigned char>(r.kind[0]), 0x81) << r.number;
  }
}

TEST(PairRuleTable, EveryRecipeHasTheShapeOfItsKind) {
  const NotationTable& table = pair_rule_table();
  const Spelling plain{table.vocabulary};
  std::map<std::string, size_t> members_of_kind;
  for (const auto& r : table.rules) {
    SCOPED_TRACE("rule " + r.number);
    const bool three = r.kind == "〓";
    // One member count per kind, two to seven.
    const auto [it, added] = members_of_kind.emplace(r.kind, r.members.size());
    EXPECT_EQ(it->second, r.members.size());
    ASSERT_GE(r.members.size(), 2u);
    EXPECT_LE(r.members.size(), 7u);
    // First and last members: terminals of the two anchors.
    const std::string first = plain.text(r.members.front()), last = plain.text(r.members.back());
    ASSERT_EQ(r.members.front().op, TextExpr::term);
    ASSERT_EQ(r.members.back().op, TextExpr::term);
    // An anchor terminal's text is three bytes: the side letter and a two-byte marker.
    EXPECT_TRUE(first.size() == 3 && (first[0] == 'A' || first[0] == 'B')) << first;
    EXPECT_TRUE(last.size() == 3 && (last[0] == 'A' || last[0] == 'B')) << last;
    // Outside 〓 the two ends must come from different anchors; 〓 may start and end on the same
    // one.
    if (!three) {
      EXPECT_NE(first[0], last[0]);
    }
    // The sides follow outer ends: ○ first 左, last 右; ● the reverse.
    ASSERT_TRUE(r.sides.set);
    for (const auto* list : {&r.sides.first, &r.sides.otherwise}) {
      // The otherwise list exists only when the sides depend on a condition, so it is skipped
      // without one.
      if (list == &r.sides.otherwise && !r.sides.when) continue;
      ASSERT_EQ(list->size(), 2u);
      const std::string m1 = first.substr(1), m2 = last.substr(1);
      if (m1 == "○") {
        EXPECT_EQ((*list)[0], "左");
      }
      if (m1 == "●") {
        EXPECT_EQ((*list)[0], "右");
      }
      if (m2 == "○") {
        EXPECT_EQ((*list)[1], "右");
      }
      if (m2 == "●") {
        EXPECT_EQ((*list)[1], "左");
      }
    }
    // A side condition is expected exactly when the guard has two alternatives.
    EXPECT_EQ(r.sides.when.has_value(), r.guard.any.size() == 2);
    // Relabelled: exactly N∧ and N∨ (N○, N◎, N● for 〓), and no new text
    // is the old text of a later entry.
    ASSERT_EQ(r.passes.size(), 1u);
    const auto& entries = r.passes[0];
    std::vector<std::string> news;
    for (size_t k = 0; k < entries.size(); ++k) {
      if (!entries[k].to) continue;
      news.push_back(plain.text(*entries[k].to));
      // Within the one pass, no later entry may rename a text an earlier entry produced, so
      // renames never chain.
      for (size_t later = k + 1; later < entries.size(); ++later)
        EXPECT_NE(plain.text(entries[later].from), news.back());
    }
    const std::vector<std::string> want = three ? std::vector<std::string>{"N○", "N◎", "N●"} : std::vector<std::string>{"N∧", "N∨"};
    // Both lists are sorted before comparing, so order does not matter, but a duplicated new name
    // would still fail.
    std::vector<std::string> sorted = news;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> sorted_want = want;
    std::sort(sorted_want.begin(), sorted_want.end());
    EXPECT_EQ(sorted, sorted_want);
    // Every text the recipe uses is non-empty whenever the guard holds.
    std::vector<TextExpr> used(r.members.begin(), r.members.end());
    size_terms(*r.width, used);
    size_terms(*r.height, used);
    for (const auto& e : entries) {
      used.push_back(e.from);
      if (e.to) used.push_back(*e.to);
    }
    // Each alternative of the guard is checked on its own. Every member, size argument and rename
    // text must be sure under that alternative's closure.
    for (const auto& c : r.guard.any) {
      const auto known = plain.closure(c);
      // Texts are converted to UTF-8 only so failure messages print readably.
      for (const auto& e : used) EXPECT_TRUE(plain.sure(e, known)) << gbk_to_utf8(plain.text(e));
    }
  }
}

// No guard equals or implies an earlier one: each rule can fire.
TEST(PairRuleTable, NoGuardImpliesAnEarlierOne) {
  const NotationTable& table = pair_rule_table();
  const Spelling plain{table.vocabulary};
  std::vector<std::vector<std::set<std::string>>> closures, literals;
  for (const auto& r : table.rules) {
    closures.emplace_back();
    literals.emplace_back();
    for (const auto& c : r.guard.any) {
      closures.back().push_back(plain.closure(c));
      literals.back().push_back(plain.literals(c));
    }
  }
  // A later rule is shadowed when each of its alternatives, taken with what it implies, contains
  // every literal of some earlier alternative. std::includes works here because both are ordered
  // sets.
  auto implies = [&](size_t later, size_t earlier) {
    for (const auto& c : closures[later]) {
      bool some = false;
      for (const auto& e : literals[earlier]) some = some || std::includes(c.begin(), c.end(), e.begin(), e.end());
      if (!some) return false;
    }
    return true;
  };
  // All pairs are checked, so the cost grows with the square of the rule count.
  for (size_t r = 0; r < table.rules.size(); ++r)
    for (size_t s = 0; s < r; ++s)
      EXPECT_FALSE(implies(r, s)) << "rule " << r + 1 << " implies rule " << s + 1;
}

// A kind's rules are one arrangement with A's ends exchanged, B's, or both:
// the image of every guard is a guard of the same kind (η and κ join two
// images in one guard).
TEST(PairRuleTable, KindsAreClosedUnderExchangedEnds) {
  const NotationTable& table = pair_rule_table();
  const Spelling plain{table.vocabulary};
  std::map<std::string, std::set<std::set<std::set<std::string>>>> guards;
  // Collects each kind's guards as order-free sets, so a mirror image only has to equal one of
  // them.
  for (const auto& r : table.rules) guards[r.kind].insert(plain.guard(r.guard));
  for (const auto& r : table.rules) {
    if (r.kind == "η" || r.kind == "κ") continue;
    // Each rule is exchanged in A alone, in B alone and in both, and all three images must be
    // guards of its kind.
    for (auto [a, b] : {std::pair{true, false}, {false, true}, {true, true}}) {
      const Spelling image{table.vocabulary, a, b};
      EXPECT_TRUE(guards[r.kind].count(image.guard(r.guard)))
          << "rule " << r.number << " exchanged" << (a ? " in A" : "") << (b ? " in B" : "");
    }
  }
}

// ┛ is closed only with its last two rules: the images in A of 410 and 411.
TEST(PairRuleTable, TheLastTwoRulesMirrorFourHundredTenAndEleven) {
  const NotationTable& table = pair_rule_table();
  const Spelling plain{table.vocabulary}, in_a{table.vocabulary, true, false};
  // Indices are zero-based: rules[409] and rules[410] are rules 410 and 411, and rules[561] and
  // rules[562] are rules 562 and 563.
  EXPECT_EQ(in_a.guard(table.rules[409].guard), plain.guard(table.rules[561].guard));
  EXPECT_EQ(in_a.guard(table.rules[410].guard), plain.guard(table.rules[562].guard));
  // No rule among the first 561 matches either image, so ┛ relies on the last two rules alone for
  // closure.
  for (size_t r = 0; r < 561; ++r)
    for (size_t k : {409u, 410u}) EXPECT_NE(in_a.guard(table.rules[k].guard), plain.guard(table.rules[r].guard)) << r + 1;
}

TEST(PairRuleTable, ReaderRefusesBrokenRows) {
  const std::string good = "| 2 | θ | alone[◎◎] and alone[●●] | A○, B○ | 左 右 | W(A)+W(B) | max(H(A),H(B))+0.125 | A○→N∧, B○→N∨ | A◎, B◎, A●, B● |";
  // A well-formed row has nine cells and reads without error.
  EXPECT_NO_THROW(read_notation_table("pairs.table", gbk_to_utf8(good), paired_vocabulary()));
  struct Case {
    const char* what;
    std::string row, cell;
  };
  // Each case pairs a broken row with the exact cell text the reader must report. An unbalanced
  // parenthesis is reported with the whole cell, and a row one cell short is reported at its last
  // present cell.
  const std::vector<Case> cases = {
      {"an unknown term", "| 2 | θ | alone[◎◎] and nC○ ≠ ∅ | A○, B○ | 左 右 | W(A)+W(B) | max(H(A),H(B))+0.125 | A○→N∧, B○→N∨ | A◎, B◎, A●, B● |", "nC○"},
      {"an unbalanced max", "| 2 | θ | alone[◎◎] and alone[●●] | A○, B○ | 左 右 | W(A)+W(B) | max(H(A),H(B)+0.125 | A○→N∧, B○→N∨ | A◎, B◎, A●, B● |", "max(H(A),H(B)+0.125"},
      {"a misspelt flag", "| 2 | θ | alone[◎◎] and jTT[●●] | A○, B○ | 左 右 | W(A)+W(B) | max(H(A),H(B))+0.125 | A○→N∧, B○→N∨ | A◎, B◎, A●, B● |", "jTT[●●]"},
      {"eight cells", "| 2 | θ | alone[◎◎] and alone[●●] | A○, B○ | 左 右 | W(A)+W(B) | max(H(A),H(B))+0.125 | A○→N∧, B○→N∨ |", "A○→N∧, B○→N∨"},
  };
  for (const auto& c : cases) {
    try {
      read_notation_table("pairs.table", "\n" + gbk_to_utf8(c.row) + "\n", paired_vocabulary());
      ADD_FAILURE() << c.what << ": read";
    } catch (const TableError& e) {
      EXPECT_EQ(e.line, 2) << c.what;
      EXPECT_EQ(e.cell, gbk_to_utf8(c.cell)) << c.what;
    }
  }
}

}  // namespace
}  // namespace ohm
