/*
 * Tests the rule-table notation from reading to use. read_notation_table parses rows into a
 * NotationTable, and a NotationFacts object supplies the values of terms, indexed terms and flags.
 * guard_holds, rule_recipe and build_record then decide whether a row fires, work out the new
 * record's members, sides and size, and relabel or drop node labels one pass at a time. A
 * malformed row must raise TableError naming the table, the line and the cell. The last two tests
 * walk every embedded table, checking that each reads and that no row can make a record smaller
 * than a record it holds.
 */
#include "diagram/reduction/rule_notation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "base/text.h"
#include "diagram/builder/floating.h"
#include "diagram/reduction/rule_tables.h"
#include "diagram/table_rows.h"
#include "diagram_fixtures.h"

namespace ohm {
namespace {

using testing::nodes_of;
using testing::text_list;
using testing::texts_of;
using testing::Texts;

// Test tables are written in UTF-8, as the files are; program texts in
// the test source are GBK, so the rows are spelt through gbk_to_utf8.
std::string utf8(const std::string& gbk) { return gbk_to_utf8(gbk); }

// A rule context from plain maps: terms by their GBK names, flags by name
// and argument.
class MapFacts : public NotationFacts {
 public:
  // Facts are looked up by the vocabulary's spelling, so a test names terms and flags as the table
  // writes them rather than by id; the vocabulary is held by reference and must outlive this
  // object.
  MapFacts(const NotationVocabulary& v, std::map<std::string, std::string> terms, std::set<std::string> flags = {},
           std::map<std::string, std::string> third = {})
      : v_(v), terms_(std::move(terms)), flags_(std::move(flags)), third_(std::move(third)) {}
  // An unmapped term yields the empty string, which is how a test makes a guard such as "nA●
  // non-empty" fail.
  std::string term(int id) const override {
    const auto it = terms_.find(v_.terms[id]);
    return it == terms_.end() ? std::string() : it->second;
  }
  // Only the first two arguments form the key, joined by a comma, as in "变阻器1○,变阻器2○"; an unmapped
  // pair gives the empty string.
  std::string indexed(int, const std::vector<std::string>& args) const override {
    const auto it = third_.find(args[0] + "," + args[1]);
    return it == third_.end() ? std::string() : it->second;
  }
  // A flag with no argument (argument < 0) is looked up by its bare name, as "sides 右"; otherwise
  // the argument's spelling is appended, so alone with ○○ is found as "alone○○".
  bool flag(int id, int argument) const override {
    return flags_.count(v_.flags[id] + (argument < 0 ? "" : v_.flag_arguments[argument])) != 0;
  }

 private:
  const NotationVocabulary& v_;
  std::map<std::string, std::string> terms_;
  std::set<std::string> flags_;
  std::map<std::string, std::string> third_;
};

// Every scenario starts from this single source record, so the first record a rule builds lands at
// index 2 of the list.
List<PseudoComponentRecord> source_only() {
  List<PseudoComponentRecord> list;
  list.push_back(PseudoComponentRecord{"拟电源1", "*", text_list({"", "电源1∧", ""}), text_list({""}), 0, 1, 1});
  return list;
}

// Fires the table's first rule whose guard holds, as a rule would.
int fire_first(const NotationTable& table, const NotationFacts& facts, NodeList& nodes,
               List<PseudoComponentRecord>& records, int& counter) {
  // The index is built from the nodes as they stand before the rule fires, and the environment
  // names the next record from the counter, so counter 1 gives 拟组件2.
  const LabelIndex index(nodes);
  const RuleEnvironment env{facts, index, records, next_record_name(counter)};
  for (size_t k = 0; k < table.rules.size(); ++k)
    if (guard_holds(table.rules[k], table, env)) {
      // The recipe is worked out from the unchanged nodes before build_record applies it,
      // advancing the counter and appending the record.
      const RecordRecipe recipe = rule_recipe(table.rules[k], table, env);
      build_record(recipe, nodes, records, counter);
      // Returns the 1-based position of the row in the table, not its number cell, and 0 when no
      // guard holds.
      return static_cast<int>(k) + 1;
    }
  return 0;
}

TEST(RuleNotation, SingleAnchorRowsBuildTheRecordsOfTheWorkedExamples) {
  const auto v = single_anchor_vocabulary();
  const std::string rows = utf8(
      "| 1 | \"α\" | nA○ non-empty and flip(nA○) ~ A● | [A◎, nA○] | 右 | W(nA○) + W(A) + 0.75 | "
      "max(H(nA○), H(A)) + 0.25 | A◎ -> N∧, A● -> N∨, A○ -> dropped, nA○ -> dropped, flip(nA○) -> dropped |\n"
      "\n"
      "| 7 | \"β\" | nA○ non-empty and nA● non-empty and flip(nA○) ~ flip(nA●) | [A◎, flip(nA○), nA●] | 左 | "
      "W(A) + W(nA○) + W(nA●) + 0.75 | max(H(A), max(H(nA○), H(nA●))) + 0.25 | "
      "A◎ -> N∧, A○ -> dropped, A● -> dropped then nA○ -> dropped, flip(nA○) -> N∨, nA● -> dropped, "
      "flip(nA●) -> dropped |\n");
  const NotationTable table = read_notation_table("test.table", rows, v);
  ASSERT_EQ(table.rules.size(), 2u);
  EXPECT_EQ(table.rules[1].line, 3);

  {  // The α example: block 1 fires.
    // Unrecorded components such as 变阻器1 and 电阻2 count one unit each, so α's width is 1 + 1 + 0.75
    // = 2.75 and its height is max(1, 1) + 0.25 = 1.25.
    NodeList nodes = nodes_of({{"变阻器1○", "电阻2∧"}, {"电阻2∨", "变阻器1●", "拟电源1∧"}, {"变阻器1◎", "拟电源1∨"}});
    auto records = source_only();
    int counter = 1;
    MapFacts facts(v, {{"A", "变阻器1"}, {"A○", "变阻器1○"}, {"A◎", "变阻器1◎"}, {"A●", "变阻器1●"},
                       {"nA○", "电阻2∧"}});
    EXPECT_EQ(fire_first(table, facts, nodes, records, counter), 1);
    EXPECT_EQ(counter, 2);
    // The list is indexed from 1, so after one build its two entries are records[1] and
    // records[2].
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[2], (PseudoComponentRecord{"拟组件2", "α", text_list({"变阻器1◎", "电阻2∧"}), text_list({"右"}),
                                                 0, 2.75, 1.25}));
    // Node 0 empties because A○ and nA○ are dropped; in node 1, A● becomes 拟组件2∨ and flip(nA○),
    // 电阻2∨, is dropped; in node 2, A◎ becomes 拟组件2∧.
    EXPECT_EQ(texts_of(nodes), (std::vector<Texts>{{}, {"拟组件2∨", "拟电源1∧"}, {"拟组件2∧", "拟电源1∨"}}));
  }
  {  // The β example, two passes, a pseudo-component neighbour's size.
    // nA○ is a terminal of the existing record 拟组件2, so its size comes from that record: width 1 +
    // 2.0 + 1 + 0.75 = 4.75, height max(1, max(1.5, 1)) + 0.25 = 1.75.
    NodeList nodes = nodes_of({{"变阻器1○", "拟组件2∧"}, {"变阻器1●", "电阻3∨"}, {"拟组件2∨", "电阻3∧", "开关1∧"},
                               {"变阻器1◎", "拟电源1∧"}});
    auto records = source_only();
    records.push_back(PseudoComponentRecord{"拟组件2", "-", text_list({"a∧", "b∧"}), text_list({""}), 0, 2.0, 1.5});
    int counter = 2;
    MapFacts facts(v, {{"A", "变阻器1"}, {"A○", "变阻器1○"}, {"A◎", "变阻器1◎"}, {"A●", "变阻器1●"},
                       {"nA○", "拟组件2∧"}, {"nA●", "电阻3∨"}});
    // The first row's guard does not hold here, so the second row fires, and counter 2 names the
    // record 拟组件3.
    EXPECT_EQ(fire_first(table, facts, nodes, records, counter), 2);
    EXPECT_EQ(records[3], (PseudoComponentRecord{"拟组件3", "β", text_list({"变阻器1◎", "拟组件2∨", "电阻3∨"}),
                                                 text_list({"左"}), 0, 4.75, 1.75}));
    // Pass one drops A○ and A● and relabels A◎. Pass two drops nA○, nA● and flip(nA●), which is
    // 电阻3∧, and turns flip(nA○), 拟组件2∨, into 拟组件3∨.
    EXPECT_EQ(texts_of(nodes), (std::vector<Texts>{{}, {}, {"拟组件3∨", "开关1∧"}, {"拟组件3∧", "拟电源1∧"}}));
  }
  {  // No guard holds: nothing fires.
    NodeList nodes = nodes_of({{"变阻器1○", "电阻2∧"}, {"电阻2∨", "x∧"}});
    // With A, A◎ and nA● unmapped they read as empty, so neither row's guard holds and nothing is
    // built.
    MapFacts facts(v, {{"A●", "变阻器1●"}, {"nA○", "电阻2∧"}});
    auto records = source_only();
    int counter = 1;
    EXPECT_EQ(fire_first(table, facts, nodes, records, counter), 0);
  }
}

TEST(RuleNotation, GroupedDropsThenALaterPass) {
  const auto v = single_anchor_vocabulary();
  const NotationTable table = read_notation_table(
      "t", utf8("| 12 | \"△\" | flip(X) ~ flip(nA○) and not free(Y) | [A○, flip(nA○), flip(X), Y] | 左 | "
                "max(W(X), W(nA○)) + W(Y) + W(A) + 0.5 | max(H(X), H(Y)) + max(H(A), H(nA○)) | "
                "(A○, A●, A◎, X, Y) -> dropped, then flip(X) -> N∧, flip(Y) -> N∨, nA○ -> dropped, "
                "flip(nA○) -> dropped |"),
      v);
  // The parenthesised group expands into five entries of the first pass, and "then" starts the
  // second pass.
  ASSERT_EQ(table.rules[0].passes.size(), 2u);
  EXPECT_EQ(table.rules[0].passes[0].size(), 5u);
  NodeList nodes = nodes_of({{"A○", "n∧"}, {"n∨", "x∨", "q∧"}, {"A◎", "x∧", "y∧"}, {"A●", "y∨", "z∧"}});
  // X and Y are given as the labels x∧ and y∧, so flip(X) is x∨, which shares node 1 with
  // flip(nA○), n∨.
  MapFacts facts(v, {{"A", "A"}, {"A○", "A○"}, {"A◎", "A◎"}, {"A●", "A●"}, {"nA○", "n∧"}, {"X", "x∧"}, {"Y", "y∧"}});
  auto records = source_only();
  int counter = 1;
  EXPECT_EQ(fire_first(table, facts, nodes, records, counter), 1);
  EXPECT_EQ(texts_of(records[2].members), (Texts{"A○", "n∨", "x∨", "y∧"}));
  // All four sized terms are unrecorded: max(1, 1) + 1 + 1 + 0.5 = 3.5.
  EXPECT_EQ(records[2].width, 3.5);
  // max(1, 1) + max(1, 1) = 2.0.
  EXPECT_EQ(records[2].height, 2.0);
  // Pass one clears node 2 and removes A○ and A●. Pass two relabels x∨ and y∨, which survived
  // because only x∧ and y∧ were dropped, and drops n∧ and n∨.
  EXPECT_EQ(texts_of(nodes), (std::vector<Texts>{{}, {"拟组件2∧", "q∧"}, {}, {"拟组件2∨", "z∧"}}));
}

// Both minus signs are read: the Unicode "−" in the width and the ASCII "-" in the height. A dash
// cell stands for no guard, no sides or no drops.
TEST(RuleNotation, SizesSumLeftToRightWithMinusAndNestedMaxima) {
  const auto v = single_anchor_vocabulary();
  const NotationTable table = read_notation_table(
      "t", utf8("| 1 | \"α\" | — | [A○] | — | W(A) + W(nA○) − 0.5 | max(H(A), max(H(nA○), 1.0) + 0.25, H(A)) - 0.25 | — |"),
      v);
  const NodeList nodes;
  const LabelIndex index(nodes);
  auto records = source_only();
  records.push_back(PseudoComponentRecord{"拟组件2", "-", text_list({"a∧"}), text_list({""}), 0, 2.0, 1.5});
  records.push_back(PseudoComponentRecord{"拟组件3", "┿", text_list({"b○"}), text_list({"左"}), 0, 3.0, 1.0});
  MapFacts facts(v, {{"A", "拟组件3"}, {"nA○", "拟组件2∨"}});
  // No nodes are needed because sizes come only from facts and records: A is the record 拟组件3 and
  // nA○ a terminal of 拟组件2.
  const RuleEnvironment env{facts, index, records, next_record_name(3)};
  const RecordRecipe recipe = rule_recipe(table.rules[0], table, env);
  EXPECT_EQ(recipe.width, 4.5);    // 3.0 + 2.0 - 0.5
  EXPECT_EQ(recipe.height, 1.5);   // max(1.0, 1.75, 1.0) - 0.25
  EXPECT_FALSE(recipe.sides.has_value());
  EXPECT_TRUE(recipe.passes.empty());
  EXPECT_TRUE(guard_holds(table.rules[0], table, env));
}

TEST(RuleNotation, ReplacementsLiteralsAndWordFlags) {
  auto v = single_anchor_vocabulary();
  v.terms.push_back("P");
  v.terms.push_back("m1");
  // The flags are replaced by two word flags without arguments, matched whole through
  // MapFacts::flag.
  v.flags = {"sides 左", "sides 右"};
  const NotationTable table = read_notation_table(
      "t", utf8("| 1 | \"~\" | P is \"!\" and sides 右 | [m1 with \"◎\" replaced by \"●\", A○] | 右 | 1.0 | 1.0 | "
                "A○ -> dropped; then A● -> A○ |"),
      v);
  NodeList nodes = nodes_of({{"A○", "x∧"}, {"A●", "y∧"}});
  const LabelIndex index(nodes);
  const auto records = source_only();
  // Only sides_right satisfies both conjuncts: sides_left lacks the flag, and other_kind has P as
  // "$" rather than "!".
  MapFacts sides_right(v, {{"P", "!"}, {"m1", "变阻器1◎"}, {"A○", "A○"}, {"A●", "A●"}}, {"sides 右"});
  MapFacts sides_left(v, {{"P", "!"}, {"m1", "变阻器1◎"}}, {"sides 左"});
  MapFacts other_kind(v, {{"P", "$"}}, {"sides 右"});
  const NotationRule& rule = table.rules[0];
  EXPECT_TRUE(guard_holds(rule, table, RuleEnvironment{sides_right, index, records, "拟组件2"}));
  EXPECT_FALSE(guard_holds(rule, table, RuleEnvironment{sides_left, index, records, "拟组件2"}));
  EXPECT_FALSE(guard_holds(rule, table, RuleEnvironment{other_kind, index, records, "拟组件2"}));
  const RecordRecipe recipe = rule_recipe(rule, table, RuleEnvironment{sides_right, index, records, "拟组件2"});
  // m1's value 变阻器1◎ has its ◎ replaced by ●, giving 变阻器1●.
  EXPECT_EQ(recipe.members, (Texts{"变阻器1●", "A○"}));
  ASSERT_EQ(recipe.passes.size(), 2u);
  List<PseudoComponentRecord> built = records;
  int counter = built.size();
  build_record(recipe, nodes, built, counter);
  // A● is relabelled to A○ only in the second pass, after the first pass dropped the old A○, so
  // the new A○ survives in node 1.
  EXPECT_EQ(texts_of(nodes), (std::vector<Texts>{{"x∧"}, {"A○", "y∧"}}));
}

NotationVocabulary pair_vocabulary() { return paired_vocabulary(); }

TEST(RuleNotation, PairedRowsChooseTheirSidesAndDropInOnePass) {
  const auto v = pair_vocabulary();
  const std::string rows = utf8(
      "| 1 | η | (alone[○○] and alone[●●]) or (alone[○●] and alone[●○]) | A◎, B◎ | 左 右 when alone[○○] and "
      "alone[●●], otherwise 左 左 | W(A)+W(B)+1.0 | max(H(A),H(B))+0.25 | A◎→N∧, B◎→N∨ | A○, B○, A●, B● |\n"
      "| 402 | ┐ | t[A○,B○] ≠ ∅ and t[A●,B●] ≠ ∅ and f(t[A○,B○]) = t[A●,B●] | A○, t[A○,B○], B● | 左 左 | "
      "max(W(A),W(B),W(t[A○,B○]))+1.0 | H(A)+H(B)+H(t[A○,B○])+0.25 | A◎→N∧, B◎→N∨ | "
      "A○, A●, t[A○,B○], t[A●,B●], B○, both ends of nB○ |\n");
  // Paired rows spell the kind without quotes, use → for relabels and carry a ninth cell listing
  // the labels dropped in the same pass.
  const NotationTable table = read_notation_table("pairs.table", rows, v);
  ASSERT_EQ(table.rules.size(), 2u);
  const std::map<std::string, std::string> anchors = {{"A", "变阻器1"},   {"B", "变阻器2"},   {"A○", "变阻器1○"},
                                                      {"A◎", "变阻器1◎"}, {"A●", "变阻器1●"}, {"B○", "变阻器2○"},
                                                      {"B◎", "变阻器2◎"}, {"B●", "变阻器2●"}};
  // Each flag pair satisfies one disjunct of row 1's guard, and the sides cell then picks 左 右 for
  // the straight pair and 左 左 otherwise.
  for (bool straight : {true, false}) {
    NodeList nodes = nodes_of({{"变阻器1○", "变阻器2○"}, {"变阻器1●", "变阻器2●"}, {"变阻器1◎", "拟电源1∧"},
                               {"变阻器2◎", "拟电源1∨"}});
    const std::set<std::string> flags = straight ? std::set<std::string>{"alone○○", "alone●●"}
                                                 : std::set<std::string>{"alone○●", "alone●○"};
    MapFacts facts(v, anchors, flags);
    auto records = source_only();
    int counter = 1;
    EXPECT_EQ(fire_first(table, facts, nodes, records, counter), 1);
    EXPECT_EQ(texts_of(records[2].sides), straight ? (Texts{"左", "右"}) : (Texts{"左", "左"}));
    // 1 + 1 + 1.0 from the two unrecorded anchors.
    EXPECT_EQ(records[2].width, 3.0);
    EXPECT_EQ(texts_of(nodes), (std::vector<Texts>{{}, {}, {"拟组件2∧", "拟电源1∧"}, {"拟组件2∨", "拟电源1∨"}}));
  }

  // Eight entries in one pass: the same as one pass over all of them, and
  // a relabelled label is not dropped again.
  NodeList nodes = nodes_of({{"变阻器1○", "p∧", "变阻器2○", "s∧"}, {"变阻器1●", "p∨", "变阻器2●"},
                             {"变阻器1◎", "拟电源1∧", "s∨"}, {"变阻器2◎", "拟电源1∨", "k∨", "k∧"}});
  // No flags are set, so row 1 fails and row 402 fires; mapping nB○ to k∨ makes "both ends of nB○"
  // drop k∨ and k∧.
  auto facts_map = anchors;
  facts_map["nB○"] = "k∨";
  // The indexed term t[A○,B○] evaluates its arguments to 变阻器1○ and 变阻器2○ and finds p∧; t[A●,B●]
  // finds p∨.
  MapFacts facts(v, facts_map, {}, {{"变阻器1○,变阻器2○", "p∧"}, {"变阻器1●,变阻器2●", "p∨"}});
  auto records = source_only();
  int counter = 1;
  EXPECT_EQ(fire_first(table, facts, nodes, records, counter), 2);
  EXPECT_EQ(texts_of(records[2].members), (Texts{"变阻器1○", "p∧", "变阻器2●"}));
  // H(A) + H(B) + H(t[A○,B○]) + 0.25 = 1 + 1 + 1 + 0.25.
  EXPECT_EQ(records[2].height, 3.25);
  // B● is in no drop entry, so 变阻器2● stays in node 1, and s∧ and s∨ are named by no entry and stay
  // too.
  EXPECT_EQ(texts_of(nodes),
            (std::vector<Texts>{{"s∧"}, {"变阻器2●"}, {"拟组件2∧", "拟电源1∧", "s∨"}, {"拟组件2∨", "拟电源1∨"}}));
}

TEST(RuleNotation, RejectsWhatItCannotRead) {
  struct Case {
    const char* what;
    bool paired;
    std::string row;
    std::string cell;  // the offending cell as reported (UTF-8)
  };
  // This tail is a valid rest of a single-anchor row, so each case's error lies in the cell it
  // names.
  const std::string good_tail = " | [A◎, nA○] | 右 | W(A) + 0.75 | H(A) | A◎ -> N∧ |";
  // "0.7" is rejected while 0.75 reads, and six max arguments or a drop group of six fail where a
  // group of five reads; a short row reports its last cell.
  const std::vector<Case> cases = {
      {"an unknown term", false, "| 1 | \"α\" | nQ○ non-empty" + good_tail, "nQ○"},
      {"an unbalanced bracket", false, "| 1 | \"α\" | flip(nA○ ~ A●" + good_tail, "flip(nA○ ~ A●"},
      {"an unbalanced max", false, "| 1 | \"α\" | A○ ~ A● | [A◎] | 右 | max(W(A), W(A) + 0.75 | H(A) | A◎ -> N∧ |",
       "max(W(A), W(A) + 0.75"},
      {"a max of six", false,
       "| 1 | \"α\" | A○ ~ A● | [A◎] | 右 | max(W(A), W(A), W(A), W(A), W(A), W(A)) | H(A) | A◎ -> N∧ |",
       "max(W(A), W(A), W(A), W(A), W(A), W(A))"},
      {"an unknown constant", false, "| 1 | \"α\" | A○ ~ A● | [A◎] | 右 | W(A) + 0.7 | H(A) | A◎ -> N∧ |", "0.7"},
      {"a misspelt flag", true,
       "| 1 | η | alnoe[○○] | A◎ | 左 左 | W(A) | H(A) | A◎→N∧ | A○ |", "alnoe[○○]"},
      {"a misspelt flag argument", true,
       "| 1 | η | alone[○x] | A◎ | 左 左 | W(A) | H(A) | A◎→N∧ | A○ |", "alone[○x]"},
      {"a cell too many", false, "| 1 | \"α\" | A○ ~ A●" + good_tail + " extra |", "extra"},
      {"a cell too few", false, "| 1 | \"α\" | A○ ~ A● | [A◎] | 右 | W(A) | H(A) |", "H(A)"},
      {"a misspelt side", false, "| 1 | \"α\" | A○ ~ A● | [A◎] | 上 | W(A) | H(A) | A◎ -> N∧ |", "上"},
      {"a kind of two characters", false, "| 1 | \"αβ\"" " | A○ ~ A●" + good_tail, "\"αβ\""},
      {"six pairs in one pass", false,
       "| 1 | \"α\" | A○ ~ A● | [A◎] | 右 | W(A) | H(A) | (A○, A◎, A●, X, Y, nA○) -> dropped |",
       "(A○, A◎, A●, X, Y, nA○) -> dropped"},
      {"not a row", false, "1 | 2 |", "1 | 2 |"},
      {"a kind outside the table's", false, "| 1 | \"β\" | A○ ~ A●" + good_tail, "\"β\""},
  };
  for (const auto& c : cases) {
    auto v = c.paired ? paired_vocabulary() : single_anchor_vocabulary();
    // Only α and η are accepted kinds, so the quoted β row fails on its kind cell.
    v.kinds = {"α", "η"};
    const std::string bytes = "\n" + utf8(c.row) + "\n";  // the row stands on line 2
    try {
      read_notation_table("bad.table", bytes, v);
      // Reaching this line means a bad row was read without throwing.
      ADD_FAILURE() << c.what << ": read";
    } catch (const TableError& e) {
      EXPECT_EQ(e.line, 2) << c.what;
      EXPECT_EQ(e.cell, utf8(c.cell)) << c.what;
      EXPECT_EQ(e.table, "bad.table");
    }
  }
}

// Every embedded table reads: the resolution table by its reader, each rule
// table by the notation its entry names.
TEST(RuleTables, EveryEmbeddedTableReads) {
  // The resolution table has its own reader, so it counts as known from the start.
  std::set<std::string> known = {"terminal_resolution.table"};
  for (const auto& f : rule_table_files()) {
    known.insert(f.name);
    EXPECT_NO_THROW(read_notation_table(f.name, embedded_table(f.name), f.vocabulary())) << f.name;
  }
  EXPECT_NO_THROW(read_resolution_table());
  int count = 0;
  // embedded_tables ends at an entry with a null name, and each table before it must be claimed by
  // one of the readers above.
  for (const EmbeddedTable* t = embedded_tables; t->name != nullptr; ++t, ++count)
    EXPECT_TRUE(known.count(t->name)) << t->name << " has no reader";
  EXPECT_GE(count, 1);
  // Asking for a name that is not embedded throws TableError instead of returning text.
  EXPECT_THROW(embedded_table("missing.table"), TableError);
}

}  // namespace
}  // namespace ohm

namespace ohm {
namespace {

// No row of any table makes a record narrower or lower than a record it
// holds: the build stops at the first record too large to draw, which is
// sound only because whatever later holds it is at least as large. Every
// term stands for a record of its own (an anchor's terminals for one), and
// each member in turn is made large while the rest stay small.
TEST(RuleTables, NoRowMakesARecordSmallerThanOneItHolds) {
  // Each term is bound to a label of one of 1200 blank records, so every sized term resolves to a
  // record whose size the test then sets.
  for (const RuleTableFile& file : rule_table_files()) {
    const NotationTable& table = embedded_notation_table(file.name, file.vocabulary());
    const NotationVocabulary& v = table.vocabulary;
    auto is_term = [&](const std::string& t) { return std::find(v.terms.begin(), v.terms.end(), t) != v.terms.end(); };
    // The element of each term: "A○" is A's, "nA○" an element of its own.
    // A term that names an element is its record's name, any other a label.
    std::map<std::string, int> elements;
    std::vector<std::string> labels;
    // A trailing ○, ◎, ●, ∧ or ∨ is stripped only when what remains is itself a term, so "A○"
    // belongs to A while "nA○" keeps its whole name when "nA" is no term.
    for (const std::string& term : v.terms) {
      std::string element = term;
      for (const std::string mark : {"○", "◎", "●", "∧", "∨"})
        if (term.size() > mark.size() && term.ends_with(mark) && is_term(term.substr(0, term.size() - mark.size())))
          element = term.substr(0, term.size() - mark.size());
      // Elements are numbered from 2 in first-seen order, leaving record 1 unused; emplace returns
      // the existing number for a repeated element, so A and A○ share a record.
      const int k = elements.emplace(element, static_cast<int>(elements.size()) + 2).first->second;
      // A term names a whole record if the vocabulary lists it as an element term, or if its ∧ or
      // ○ terminal is itself a term.
      const bool names = std::find(v.element_terms.begin(), v.element_terms.end(), term) != v.element_terms.end() ||
                         is_term(term + "∧") || is_term(term + "○");
      // next_record_name(k - 1) is record k's name, matching the list built below. A terminal term
      // gets its mark, so A and A○ become R and R○ for A's record R; any other non-naming term
      // becomes its own record's ∧ terminal.
      labels.push_back(next_record_name(k - 1) + (term != element ? term.substr(element.size()) : names ? "" : "∧"));
    }
    struct Terms : NotationFacts {
      const std::vector<std::string>& labels;
      mutable std::map<std::vector<std::string>, std::string> third;
      explicit Terms(const std::vector<std::string>& labels) : labels(labels) {}
      std::string term(int id) const override { return labels[id]; }
      std::string indexed(int, const std::vector<std::string>& args) const override {
        // Each distinct argument list gets a fresh record from 1001 upward, cached in the mutable
        // map so the same indexed term always yields the same ∧ label.
        return third.emplace(args, next_record_name(static_cast<int>(1000 + third.size())) + "∧").first->second;
      }
    } facts(labels);
    List<PseudoComponentRecord> records;
    for (int k = 1; k <= 1200; ++k) {
      PseudoComponentRecord r;
      r.name = next_record_name(k - 1);
      records.push_back(r);
    }
    const NodeList nodes;
    const LabelIndex index(nodes);
    // The new record's name lies past every listed record, so it never resolves to a held record.
    const RuleEnvironment env{facts, index, records, next_record_name(1500)};
    int held = 0;
    for (const NotationRule& rule : table.rules) {
      // Rows without both a width and a height formula have no size to check.
      if (!rule.width || !rule.height) continue;
      // Terms the guard holds equal ("nA◎ = f(nB●)") are one element.
      std::map<std::string, std::string> same;
      // same links an element to one it is guarded equal to, and root follows the links, so every
      // member of an equality class shares one representative.
      auto root = [&](std::string x) {
        while (same.contains(x)) x = same[x];
        return x;
      };
      auto element = [&](const TextExpr& e) { return root(strip_terminal_suffix(evaluate_text(e, table, env))); };
      // Only unnegated equalities count, taken from every conjunction of the guard; linking two
      // distinct roots keeps the chains free of cycles.
      for (const Conjunction& c : rule.guard.any)
        for (const Fact& f : c)
          if (f.op == Fact::equal && !f.negated && element(f.args[0]) != element(f.args[1]))
            same[element(f.args[0])] = element(f.args[1]);
      for (const TextExpr& member : rule.members) {
        const std::string label = evaluate_text(member, table, env);
        // Members with no record behind them, and terminals of the record being built, hold no
        // size to compare.
        if (record_of(strip_terminal_suffix(label), records) == nullptr || label.starts_with(env.new_name)) continue;
        // The others take two different small sizes in turn, and the member's whole equality class
        // is made 300 by 200.
        for (const double small : {1.0, 2.75}) {
          for (auto& r : records) {
            const bool large = root(r.name) == element(member);
            r.width = large ? 300 : small;
            r.height = large ? 200 : small;
          }
          // The row's size must reach that of its large member whatever the small sizes are.
          EXPECT_GE(evaluate_size(*rule.width, table, env), 300) << file.name << " row " << rule.number << " " << label;
          EXPECT_GE(evaluate_size(*rule.height, table, env), 200) << file.name << " row " << rule.number << " " << label;
        }
        ++held;
      }
    }
    // Each file must yield at least one checked member, so the test cannot pass with nothing
    // checked.
    EXPECT_GT(held, 0) << file.name;
  }
}

}  // namespace
}  // namespace ohm
