// The one reader and evaluator of the diagram's rule tables. Each table is
// a file of rows in its own notation; the table supplies the notation's
// vocabulary (its columns, terms, flags and functions) and this reader turns
// each cell into a small expression, rejecting any cell it cannot read with
// the file's line and the cell. Both notations are served: that of the
// single-anchor rules ("x ~ y", "alone(x, y)", "free(y)", "x non-empty",
// renames "a -> b then (c, d) -> dropped", x with "◎" replaced by "●") and
// that of the paired rules (flags "meet[○●]", "t[p,q]", "x ≠ ∅",
// "x = f(y)", sides "X when C1, otherwise Y", relabelled and dropped
// columns).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "circuit/analysis_records.h"
#include "diagram/reduction/rule_helpers.h"

namespace ohm {

enum class RuleColumn {
  number,      // the rule's number, kept as text
  kind,        // the topology symbol, quoted or not
  guard,
  members,     // "[a, b]" or "a, b"
  sides,       // "左", "左右", "左 右", "—", or "X when C1, otherwise Y"
  width,
  height,
  renames,     // passes joined by "then"
  relabelled,  // "x→y, …": one pass with the dropped column after it
  dropped,     // "x, both ends of y, …"
  text,        // any other column, kept as it is
};

enum class TextFunction { flip, mflip, elem, mid };

// What one table's notation may say. Texts are GBK, as in the program; the
// table's cells are read as UTF-8 and each word converted before it is
// looked up. The new record's terms N, N∧, N∨, N○, N◎, N● are always known.
struct NotationVocabulary {
  std::vector<RuleColumn> columns;
  std::vector<std::string> terms;          // labels or names the rule's context gives ("A○", "nA○", "X")
  std::vector<std::string> element_terms;  // the terms that name an element ("A"): W and H take them as they are
  std::vector<std::pair<std::string, TextFunction>> functions;  // "flip", "f", "mflip", "elem", "mid"
  std::vector<std::string> indexed_terms;  // "t" in t[p,q]: the context answers from the arguments
  std::vector<std::string> flags;          // "meet" in meet[○●], or a whole word such as "sides 左"
  std::vector<std::string> flag_arguments;  // what may stand inside a flag's brackets
  std::vector<double> constants;           // the numbers a size formula may add
  std::vector<std::string> kinds;          // when given, the only kinds a row may name
};

// A label expression.
struct TextExpr {
  enum Op { term, new_term, function, indexed, replace } op = term;
  int id = 0;  // into the vocabulary's terms, functions or indexed terms; new_term: 0 N, 1 N∧ … 5 N●
  std::vector<TextExpr> args;
  std::string from, to;  // replace: GBK
};

struct Fact {
  enum Op { joined, alone, free, non_empty, empty, equal, is_literal, flag } op = flag;
  bool negated = false;
  std::vector<TextExpr> args;
  std::string literal;  // is_literal: GBK
  int flag_id = 0;
  int flag_argument = -1;  // -1: a flag without brackets
};
using Conjunction = std::vector<Fact>;

// A disjunction of conjunctions; an empty guard always holds.
struct Guard {
  std::vector<Conjunction> any;
};

struct SizeExpr {
  enum Op { constant, width, height, sum, max, negate } op = constant;
  double value = 0;
  std::vector<TextExpr> arg;  // width and height: one
  std::vector<SizeExpr> parts;
};

struct SideChoice {
  bool set = false;  // "—": the record keeps a new record's single empty side
  std::vector<std::string> first;  // GBK "左" / "右"
  std::optional<Conjunction> when;  // chosen: `first` when it holds, else `otherwise`
  std::vector<std::string> otherwise;
};

struct RenameEntry {
  TextExpr from;
  std::optional<TextExpr> to;  // none: dropped
  int end = 0;  // dropped "both ends of x": 1 the "∧" end, 2 the "∨" end of elem(x)
};

struct NotationRule {
  int line = 0;
  std::string number;
  std::string kind;  // GBK
  Guard guard;
  std::vector<TextExpr> members;
  SideChoice sides;
  std::optional<SizeExpr> width, height;
  std::vector<std::vector<RenameEntry>> passes;
  std::vector<std::string> texts;  // the text columns, GBK, in column order
};

struct NotationTable {
  std::string name;
  NotationVocabulary vocabulary;
  std::vector<NotationRule> rules;
};

// Reads every row; throws TableError with the line and the cell.
NotationTable read_notation_table(std::string_view name, std::string_view bytes, const NotationVocabulary& vocabulary);

// The embedded table of that file, read the first time it is asked for.
const NotationTable& embedded_notation_table(std::string_view name, const NotationVocabulary& vocabulary);

// What a rule's context answers for the vocabulary's own terms and flags.
class NotationFacts {
 public:
  virtual ~NotationFacts() = default;
  virtual std::string term(int id) const = 0;
  virtual std::string indexed(int id, const std::vector<std::string>& args) const {
    (void)id;
    (void)args;
    return {};
  }
  virtual bool flag(int id, int argument) const {
    (void)id;
    (void)argument;
    return false;
  }
};

struct RuleEnvironment {
  const NotationFacts& facts;
  const LabelIndex& index;
  const List<PseudoComponentRecord>& records;
  std::string new_name;  // N: next_record_name of the counter
};

std::string evaluate_text(const TextExpr& e, const NotationTable& table, const RuleEnvironment& env);
bool conjunction_holds(const Conjunction& c, const NotationTable& table, const RuleEnvironment& env);
bool guard_holds(const NotationRule& rule, const NotationTable& table, const RuleEnvironment& env);
double evaluate_size(const SizeExpr& e, const NotationTable& table, const RuleEnvironment& env);

// The record and renames of a rule whose guard holds, ready for
// build_record (or rewrite_record). The texts are formed from the
// environment as it is now, before anything changes.
RecordRecipe rule_recipe(const NotationRule& rule, const NotationTable& table, const RuleEnvironment& env);

}  // namespace ohm
