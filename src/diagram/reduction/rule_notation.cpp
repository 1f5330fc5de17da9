/*
 * Parses the rows of a rule notation table into NotationRule values, then evaluates those rules
 * against a RuleEnvironment. CellReader turns each cell into a small expression tree according to
 * its column's RuleColumn: text terms, facts joined by and/or into guards, size sums, side choices
 * and rename passes. Every parse error throws TableError carrying the table name, row line and
 * offending cell. At run time guard_holds decides whether a rule applies, and rule_recipe
 * evaluates the same trees into a RecordRecipe. Embedded tables are parsed once per name and
 * cached.
 */
#include "diagram/reduction/rule_notation.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>
#include <type_traits>

#include "base/text.h"
#include "circuit/nodes.h"
#include "diagram/table_rows.h"
#include "model/terminal_ids.h"

namespace ohm {

namespace {

// UTF-8 spellings of the notation's own signs.
const std::string utf8_arrow = "\xe2\x86\x92";      // →
const std::string utf8_not_equal = "\xe2\x89\xa0";  // ≠
const std::string utf8_empty_set = "\xe2\x88\x85";  // ∅
const std::string utf8_dash = "\xe2\x80\x94";       // —
const std::string utf8_left = "\xe5\xb7\xa6";       // 左
const std::string utf8_right = "\xe5\x8f\xb3";      // 右
const std::string utf8_minus = "\xe2\x88\x92";      // −

const char* const new_terms[] = {"N", "N∧", "N∨", "N○", "N◎", "N●"};
const char* const new_suffixes[] = {"", "∧", "∨", "○", "◎", "●"};

// substr clamps to the string, so a prefix longer than s never matches.
bool starts(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool ends(std::string_view s, std::string_view p) { return s.size() >= p.size() && s.substr(s.size() - p.size()) == p; }

// Position of the first `needle` outside brackets and quotes, npos if none.
size_t find_top_level(std::string_view s, std::string_view needle) {
  // A quote toggles quoting and brackets of either kind share one depth; a match is only tested at
  // depth 0, after the current bracket is counted. E.g. in "f(a = b) = c" the inner " = " is at
  // depth 1 and 8 is returned.
  int depth = 0;
  bool quoted = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(' || c == '[') ++depth;
    if (c == ')' || c == ']') --depth;
    if (depth == 0 && s.substr(i, needle.size()) == needle) return i;
  }
  return std::string_view::npos;
}

// The close matching the open bracket at `open`, npos if none.
size_t matching_close(std::string_view s, size_t open) {
  // Either bracket kind closes either kind here; check_balance is what enforces proper pairing.
  int depth = 0;
  bool quoted = false;
  for (size_t i = open; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(' || c == '[') ++depth;
    if (c == ')' || c == ']') {
      if (--depth == 0) return i;
    }
  }
  return std::string_view::npos;
}

// Wrapped whole in one pair of brackets: "(…)" or "[…]".
bool wrapped(std::string_view s, char open) {
  // "(a) or (b)" is not wrapped: the bracket opened at 0 closes at 2, not at the last byte.
  return !s.empty() && s.front() == open && matching_close(s, 0) == s.size() - 1;
}

// Parses one row's cells, holding the table name and line only for error reports. The vocabulary
// is held by reference and must outlive the reader.
class CellReader {
 public:
  CellReader(std::string_view table, const NotationVocabulary& v, int line) : table_(table), v_(v), line_(line) {}

  // Never returns, so callers may end a value-returning branch with fail.
  [[noreturn]] void fail(std::string_view cell, const std::string& why) const {
    throw TableError(std::string(table_), line_, std::string(cell), why);
  }

  // Unlike matching_close, this keeps a stack, so "(]" is rejected; an unterminated quote is
  // rejected as well.
  void check_balance(std::string_view cell) const {
    std::string open;
    bool quoted = false;
    for (char c : cell) {
      if (c == '"') quoted = !quoted;
      if (quoted) continue;
      if (c == '(' || c == '[') open.push_back(c);
      if (c == ')' || c == ']') {
        if (open.empty() || open.back() != (c == ')' ? '(' : '[')) fail(cell, "unbalanced bracket");
        open.pop_back();
      }
    }
    if (!open.empty() || quoted) fail(cell, "unbalanced bracket");
  }

  // Tries, in order: a call name(…) or index name[…] spanning to the last byte, then a
  // replacement, then the six new-term spellings, then a vocabulary term.
  TextExpr text(std::string_view raw) const {
    const std::string s = trim(raw);
    if (s.empty()) fail(raw, "empty expression");
    const size_t open = s.find_first_of("([");
    if (open != std::string::npos && open > 0 && matching_close(s, open) == s.size() - 1) {
      const std::string name = utf8_to_gbk(s.substr(0, open));
      const std::string inner = s.substr(open + 1, s.size() - open - 2);
      TextExpr e;
      if (s[open] == '(') {
        e.op = TextExpr::function;
        e.id = find(v_.functions, name);
        if (e.id < 0) fail(s, "unknown function");
      } else {
        e.op = TextExpr::indexed;
        e.id = find(v_.indexed_terms, name);
        if (e.id < 0) fail(s, "unknown term");
      }
      for (const auto& a : split_top_level(inner, ",")) e.args.push_back(text(a));
      // Indexed terms take any number of arguments; functions exactly one.
      if (e.op == TextExpr::function && e.args.size() != 1) fail(s, "a function takes one text");
      return e;
    }
    // x with "a" replaced by "b": every a in x becomes b.
    if (const size_t with = find_top_level(s, " with \""); with != std::string::npos) {
      // 7 is the length of " with \"" and 15 of "\" replaced by \"". For `x with "a" replaced by
      // "b"`, from is the text between those markers and to runs up to, not including, the final
      // quote.
      const size_t by = s.find("\" replaced by \"", with + 7);
      if (by == std::string::npos || !ends(s, "\"")) fail(s, "a replacement reads x with \"a\" replaced by \"b\"");
      TextExpr e;
      e.op = TextExpr::replace;
      e.args.push_back(text(std::string_view(s).substr(0, with)));
      e.from = utf8_to_gbk(s.substr(with + 7, by - with - 7));
      e.to = utf8_to_gbk(s.substr(by + 15, s.size() - by - 16));
      if (e.from.empty()) fail(s, "nothing to replace");
      return e;
    }
    const std::string name = utf8_to_gbk(s);
    TextExpr e;
    // The position k in new_terms becomes the id that evaluate_text uses to pick the matching
    // suffix from new_suffixes.
    for (int k = 0; k < 6; ++k)
      if (name == new_terms[k]) {
        e.op = TextExpr::new_term;
        e.id = k;
        return e;
      }
    e.id = find(v_.terms, name);
    if (e.id < 0 || name.empty()) fail(s, "unknown term");
    return e;
  }

  // A leading "not " sets negated, which fact_holds applies after evaluation. Forms are tried in a
  // fixed order, so a cell with both a top-level " ~ " and " = " is read as joined.
  Fact fact(std::string_view raw) const {
    std::string s = trim(raw);
    Fact f;
    if (starts(s, "not ")) {
      f.negated = true;
      s = trim(std::string_view(s).substr(4));
    }
    auto binary = [&](size_t at, size_t width, Fact::Op op) {
      f.op = op;
      f.args.push_back(text(std::string_view(s).substr(0, at)));
      f.args.push_back(text(std::string_view(s).substr(at + width)));
      return f;
    };
    if (size_t at = find_top_level(s, " ~ "); at != std::string::npos) return binary(at, 3, Fact::joined);
    // 10 and 6 are the lengths of " non-empty" and " empty"; both are plain suffix tests, not
    // top-level searches.
    if (ends(s, " non-empty")) {
      f.op = Fact::non_empty;
      f.args.push_back(text(std::string_view(s).substr(0, s.size() - 10)));
      return f;
    }
    if (ends(s, " empty")) {
      f.op = Fact::empty;
      f.args.push_back(text(std::string_view(s).substr(0, s.size() - 6)));
      return f;
    }
    // "x ≠ ∅" is a second spelling of "x non-empty"; any other right side is rejected.
    if (size_t at = find_top_level(s, " " + utf8_not_equal + " "); at != std::string::npos) {
      if (trim(std::string_view(s).substr(at + utf8_not_equal.size() + 2)) != utf8_empty_set)
        fail(s, "only the empty text may follow " + utf8_not_equal);
      f.op = Fact::non_empty;
      f.args.push_back(text(std::string_view(s).substr(0, at)));
      return f;
    }
    if (size_t at = find_top_level(s, " is \""); at != std::string::npos) {
      if (!ends(s, "\"")) fail(s, "a quoted text follows is");
      f.op = Fact::is_literal;
      f.args.push_back(text(std::string_view(s).substr(0, at)));
      // 5 skips " is \"" and the trailing quote is dropped.
      f.literal = utf8_to_gbk(s.substr(at + 5, s.size() - at - 6));
      return f;
    }
    if (size_t at = find_top_level(s, " = "); at != std::string::npos) return binary(at, 3, Fact::equal);
    for (auto [word, op, arity] : {std::tuple{"alone(", Fact::alone, 2}, {"free(", Fact::free, 1}}) {
      // word.size() - 1 is the position of the '(' in "alone(" or "free(", so its close must be
      // the last byte.
      if (starts(s, word) && matching_close(s, std::string_view(word).size() - 1) == s.size() - 1) {
        f.op = op;
        const size_t w = std::string_view(word).size();
        for (const auto& a : split_top_level(std::string_view(s).substr(w, s.size() - w - 1), ","))
          f.args.push_back(text(a));
        if (static_cast<int>(f.args.size()) != arity) fail(s, "wrong number of texts");
        return f;
      }
    }
    // A flag is first looked up by the whole cell, and only then as name[argument].
    f.op = Fact::flag;
    const std::string whole = utf8_to_gbk(s);
    f.flag_id = find(v_.flags, whole);
    if (f.flag_id >= 0 && !whole.empty()) return f;
    const size_t open = s.find('[');
    if (open != std::string::npos && open > 0 && matching_close(s, open) == s.size() - 1) {
      f.flag_id = find(v_.flags, utf8_to_gbk(s.substr(0, open)));
      if (f.flag_id < 0) fail(s, "unknown flag");
      f.flag_argument = find(v_.flag_arguments, utf8_to_gbk(s.substr(open + 1, s.size() - open - 2)));
      if (f.flag_argument < 0) fail(s, "unknown flag argument");
      return f;
    }
    fail(s, "unknown fact");
  }

  Conjunction conjunction(std::string_view s) const {
    Conjunction c;
    for (const auto& piece : split_top_level(s, " and ")) c.push_back(fact(piece));
    return c;
  }

  // A dash cell leaves any empty, which guard_holds treats as always true.
  Guard guard(std::string_view cell) const {
    Guard g;
    if (cell == utf8_dash) return g;
    check_balance(cell);
    const auto pieces = split_top_level(cell, " or ");
    // With no top-level " or " the cell is one unbracketed conjunction; with an or, every
    // alternative must be fully bracketed, so "(A and B) or C" is rejected.
    if (pieces.size() == 1) {
      g.any.push_back(conjunction(cell));
      return g;
    }
    for (const auto& p : pieces) {
      if (!wrapped(p, '(')) fail(p, "each side of or is bracketed");
      g.any.push_back(conjunction(std::string_view(p).substr(1, p.size() - 2)));
    }
    return g;
  }

  // Terms joined by "+" and "−" (or "-"), summed left to right; a term
  // after a minus is held negated.
  SizeExpr size(std::string_view raw) const {
    const std::string s = trim(raw);
    SizeExpr e;
    e.op = SizeExpr::sum;
    // Depth ignores quotes; widths and heights are balance-checked by the caller before this runs.
    int depth = 0;
    size_t from = 0;
    bool negative = false;
    auto take = [&](size_t end) {
      SizeExpr term = size_term(trim(std::string_view(s).substr(from, end - from)));
      if (negative) {
        SizeExpr negated;
        negated.op = SizeExpr::negate;
        negated.parts.push_back(std::move(term));
        term = std::move(negated);
      }
      e.parts.push_back(std::move(term));
    };
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '(' || s[i] == '[') ++depth;
      if (s[i] == ')' || s[i] == ']') --depth;
      if (depth != 0) continue;
      size_t width = 0;
      bool minus = false;
      if (s[i] == '+') {
        width = 1;
      } else if (s.compare(i, utf8_minus.size(), utf8_minus) == 0) {
        width = utf8_minus.size();
        minus = true;
      } else if (s[i] == '-' && i > 0 && s[i - 1] == ' ') {
        width = 1;
        minus = true;
      }
      if (width == 0) continue;
      // E.g. "W(a) + 2 − H(b)" gives sum[W(a), 2, negate(H(b))]. A leading minus makes the first
      // term empty, which size_term rejects.
      take(i);
      negative = minus;
      from = i + width;
      // Skips the remaining bytes of the multi-byte minus sign.
      i += width - 1;
    }
    take(s.size());
    // A lone positive term is returned unwrapped rather than as a one-part sum.
    if (e.parts.size() == 1 && e.parts[0].op != SizeExpr::negate) return std::move(e.parts[0]);
    return e;
  }

  SizeExpr size_term(const std::string& s) const {
    SizeExpr e;
    if (s.empty()) fail(s, "empty size");
    // Only a leading digit selects a number; strtod must consume the whole term.
    if ((s[0] >= '0' && s[0] <= '9')) {
      char* end = nullptr;
      e.value = std::strtod(s.c_str(), &end);
      if (*end != 0) fail(s, "not a number");
      // An empty constants list accepts any number; otherwise the value must equal one listed
      // exactly.
      bool known = v_.constants.empty();
      for (double c : v_.constants) known = known || c == e.value;
      if (!known) fail(s, "unknown constant");
      return e;
    }
    const size_t open = s.find('(');
    if (open == std::string::npos || matching_close(s, open) != s.size() - 1) fail(s, "unknown size");
    const std::string name = s.substr(0, open);
    const std::string inner = s.substr(open + 1, s.size() - open - 2);
    if (name == "W" || name == "H") {
      e.op = name == "W" ? SizeExpr::width : SizeExpr::height;
      e.arg.push_back(text(inner));
      return e;
    }
    if (name == "max") {
      e.op = SizeExpr::max;
      for (const auto& a : split_top_level(inner, ",")) e.parts.push_back(size(a));
      // The upper bound of five matches the five slots evaluate_size fills for max.
      if (e.parts.size() < 2 || e.parts.size() > 5) fail(s, "max takes two to five values");
      return e;
    }
    fail(s, "unknown size");
  }

  std::vector<TextExpr> members(std::string_view cell) const {
    std::vector<TextExpr> out;
    if (cell == utf8_dash) return out;
    check_balance(cell);
    std::string_view inner = cell;
    // Surrounding square brackets are optional.
    if (wrapped(cell, '[')) inner = cell.substr(1, cell.size() - 2);
    for (const auto& m : split_top_level(inner, ",")) out.push_back(text(m));
    return out;
  }

  // Reads space-separated 左 and 右 marks, each three bytes in UTF-8; anything else, or no mark at
  // all, fails.
  std::vector<std::string> side_list(std::string_view s) const {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
      if (s[i] == ' ') {
        ++i;
      } else if (s.substr(i, 3) == utf8_left) {
        out.push_back("左");
        i += 3;
      } else if (s.substr(i, 3) == utf8_right) {
        out.push_back("右");
        i += 3;
      } else {
        fail(s, "unknown side");
      }
    }
    if (out.empty()) fail(s, "no side");
    return out;
  }

  SideChoice sides(std::string_view cell) const {
    SideChoice choice;
    if (cell == utf8_dash) return choice;
    choice.set = true;
    // Form: "sides when facts, otherwise sides". 6 and 12 are the lengths of " when " and ",
    // otherwise ", and otherwise is only searched after when.
    const size_t when = cell.find(" when ");
    if (when == std::string_view::npos) {
      choice.first = side_list(cell);
      return choice;
    }
    const size_t otherwise = cell.find(", otherwise ", when);
    if (otherwise == std::string_view::npos) fail(cell, "a chosen side needs otherwise");
    choice.first = side_list(cell.substr(0, when));
    choice.when = conjunction(cell.substr(when + 6, otherwise - when - 6));
    choice.otherwise = side_list(cell.substr(otherwise + 12));
    return choice;
  }

  // "old -> new", "old → new", "old -> dropped", "(a, b) -> dropped".
  void rename_entry(std::string_view raw, std::vector<RenameEntry>& pass) const {
    const std::string s = trim(raw);
    // " -> " is looked for first; the arrow sign only if it is absent.
    size_t at = find_top_level(s, " -> ");
    size_t width = 4;
    if (at == std::string::npos) {
      at = find_top_level(s, utf8_arrow);
      width = utf8_arrow.size();
    }
    if (at == std::string::npos) fail(s, "a rename needs an arrow");
    const std::string left = trim(std::string_view(s).substr(0, at));
    const std::string right = trim(std::string_view(s).substr(at + width));
    // "dropped" leaves to empty; a bracketed group on the left expands into one dropped entry per
    // member.
    if (right == "dropped") {
      if (wrapped(left, '(')) {
        for (const auto& x : split_top_level(std::string_view(left).substr(1, left.size() - 2), ","))
          pass.push_back(RenameEntry{text(x), std::nullopt});
      } else {
        pass.push_back(RenameEntry{text(left), std::nullopt});
      }
      return;
    }
    pass.push_back(RenameEntry{text(left), text(right)});
  }

  std::vector<std::vector<RenameEntry>> renames(std::string_view cell) const {
    std::vector<std::vector<RenameEntry>> passes;
    if (cell == utf8_dash) return passes;
    check_balance(cell);
    // Each " then " starts a new pass; a trailing comma or semicolon left before it is removed.
    for (std::string p : split_top_level(cell, " then ")) {
      // Passes are written "… then …", "…, then …" or "…; then …".
      if (!p.empty() && (p.back() == ',' || p.back() == ';')) p.pop_back();
      std::vector<RenameEntry> pass;
      for (const auto& entry : split_top_level(p, ",")) rename_entry(entry, pass);
      if (pass.size() > 5) fail(p, "more than five pairs in one pass");
      passes.push_back(std::move(pass));
    }
    return passes;
  }

  void relabelled(std::string_view cell, std::vector<RenameEntry>& pass) const {
    if (cell == utf8_dash) return;
    check_balance(cell);
    for (const auto& entry : split_top_level(cell, ",")) {
      // Requiring an arrow keeps a bare name, which rename_entry would reject anyway, from
      // reaching it with a less specific message.
      if (find_top_level(entry, utf8_arrow) == std::string::npos && find_top_level(entry, " -> ") == std::string::npos)
        fail(entry, "a relabelled entry needs an arrow");
      rename_entry(entry, pass);
    }
  }

  void dropped(std::string_view cell, std::vector<RenameEntry>& pass) const {
    if (cell == utf8_dash) return;
    check_balance(cell);
    for (const auto& entry : split_top_level(cell, ",")) {
      // 13 is the length of "both ends of ". It yields two entries with end 1 and 2, which
      // rule_recipe turns into the term's ∧ and ∨ forms.
      if (starts(entry, "both ends of ")) {
        const TextExpr x = text(std::string_view(entry).substr(13));
        pass.push_back(RenameEntry{x, std::nullopt, 1});
        pass.push_back(RenameEntry{x, std::nullopt, 2});
      } else {
        pass.push_back(RenameEntry{text(entry), std::nullopt});
      }
    }
  }

  std::string kind(std::string_view cell) const {
    std::string_view k = cell;
    // Surrounding quotes are optional. After conversion a kind is one ASCII byte or two bytes
    // whose first is at or above 0x80.
    if (k.size() >= 2 && k.front() == '"' && k.back() == '"') k = k.substr(1, k.size() - 2);
    const std::string gbk = utf8_to_gbk(k);
    const bool one_char = (gbk.size() == 1 && !k.empty() && static_cast<unsigned char>(gbk[0]) < 0x80) ||
                          (gbk.size() == 2 && static_cast<unsigned char>(gbk[0]) >= 0x80);
    if (!one_char) fail(cell, "a kind is one character");
    // An empty kinds list accepts any one-character kind.
    if (!v_.kinds.empty() && find(v_.kinds, gbk) < 0) fail(cell, "unknown kind");
    return gbk;
  }

 private:
  template <class T>
  static int find(const std::vector<T>& list, const std::string& name) {
    for (size_t k = 0; k < list.size(); ++k) {
      if constexpr (std::is_same_v<T, std::string>) {
        if (list[k] == name) return static_cast<int>(k);
      } else {
        if (list[k].first == name) return static_cast<int>(k);
      }
    }
    return -1;
  }

  std::string_view table_;
  const NotationVocabulary& v_;
  int line_;
};

// Replaces two bytes at every match of ○ and ● with ◎; the search resumes after the inserted mark.
std::string mid_of(std::string text) {
  for (const char* end : {"○", "●"}) {
    size_t at = gbk_find(text, end);
    while (at != std::string::npos) {
      text.replace(at, 2, "◎");
      at = gbk_find(text, end, at + 2);
    }
  }
  return text;
}

}  // namespace

// The vocabulary is copied into the table, and each row's reader refers to that copy.
NotationTable read_notation_table(std::string_view name, std::string_view bytes, const NotationVocabulary& vocabulary) {
  NotationTable table;
  table.name = std::string(name);
  table.vocabulary = vocabulary;
  for (const auto& row : table_rows(name, bytes)) {
    const CellReader read(name, table.vocabulary, row.line);
    const size_t want = vocabulary.columns.size();
    // A row must have exactly one cell per column; too many reports the first extra cell, too few
    // the last cell present.
    if (row.cells.size() > want) read.fail(row.cells[want], "a cell too many");
    if (row.cells.size() < want) read.fail(row.cells.back(), "a cell too few");
    NotationRule rule;
    rule.line = row.line;
    std::vector<RenameEntry> relabel_pass;
    bool relabel_columns = false;
    for (size_t k = 0; k < want; ++k) {
      const std::string& cell = row.cells[k];
      switch (vocabulary.columns[k]) {
        case RuleColumn::number: rule.number = cell; break;
        case RuleColumn::kind: rule.kind = read.kind(cell); break;
        case RuleColumn::guard: rule.guard = read.guard(cell); break;
        case RuleColumn::members: rule.members = read.members(cell); break;
        case RuleColumn::sides: rule.sides = read.sides(cell); break;
        case RuleColumn::width: read.check_balance(cell); rule.width = read.size(cell); break;
        case RuleColumn::height: read.check_balance(cell); rule.height = read.size(cell); break;
        case RuleColumn::renames: rule.passes = read.renames(cell); break;
        // Relabelled and dropped cells fill one shared pass, in column order, appended after any
        // passes from the renames column.
        case RuleColumn::relabelled: relabel_columns = true; read.relabelled(cell, relabel_pass); break;
        case RuleColumn::dropped: relabel_columns = true; read.dropped(cell, relabel_pass); break;
        case RuleColumn::text: rule.texts.push_back(utf8_to_gbk(cell)); break;
      }
    }
    // One pass: the relabelled entries, then the dropped ones.
    if (relabel_columns) rule.passes.push_back(std::move(relabel_pass));
    table.rules.push_back(std::move(rule));
  }
  return table;
}

// Parsed once per name and kept for the program's life; a later call with another vocabulary gets
// the table parsed with the first one. unique_ptr keeps returned references stable as the map
// grows, and std::less<> allows lookup by string_view.
const NotationTable& embedded_notation_table(std::string_view name, const NotationVocabulary& vocabulary) {
  static std::map<std::string, std::unique_ptr<NotationTable>, std::less<>> read;
  auto it = read.find(name);
  if (it == read.end())
    it = read.emplace(std::string(name),
                      std::make_unique<NotationTable>(read_notation_table(name, embedded_table(name), vocabulary)))
             .first;
  return *it->second;
}

std::string evaluate_text(const TextExpr& e, const NotationTable& table, const RuleEnvironment& env) {
  switch (e.op) {
    case TextExpr::term: return env.facts.term(e.id);
    case TextExpr::new_term: return env.new_name + new_suffixes[e.id];
    // Searching resumes after the inserted text, so a replacement containing from cannot loop:
    // "aa" with "a" replaced by "ab" gives "abab".
    case TextExpr::replace: {
      std::string x = evaluate_text(e.args[0], table, env);
      size_t at = gbk_find(x, e.from);
      while (at != std::string::npos) {
        x.replace(at, e.from.size(), e.to);
        at = gbk_find(x, e.from, at + e.to.size());
      }
      return x;
    }
    case TextExpr::indexed: {
      std::vector<std::string> args;
      for (const auto& a : e.args) args.push_back(evaluate_text(a, table, env));
      return env.facts.indexed(e.id, args);
    }
    case TextExpr::function: {
      std::string x = evaluate_text(e.args[0], table, env);
      // The function's behaviour comes from the vocabulary entry its id was parsed against.
      switch (table.vocabulary.functions[e.id].second) {
        case TextFunction::flip: return opposite_terminal(x);
        case TextFunction::mflip: return flip_marker(x);
        case TextFunction::elem: return strip_terminal_suffix(x);
        case TextFunction::mid: return mid_of(std::move(x));
      }
    }
  }
  return {};
}

namespace {

// Missing arguments evaluate to empty text. equal needs a non-empty left side, so two empty texts
// are never equal; the result is flipped when the fact was written with not.
bool fact_holds(const Fact& f, const NotationTable& table, const RuleEnvironment& env) {
  std::string a, b;
  if (!f.args.empty()) a = evaluate_text(f.args[0], table, env);
  if (f.args.size() > 1) b = evaluate_text(f.args[1], table, env);
  bool holds = false;
  switch (f.op) {
    case Fact::joined: holds = env.index.joined(a, b); break;
    case Fact::alone: holds = env.index.alone(a, b); break;
    case Fact::free: holds = env.index.free(a); break;
    case Fact::non_empty: holds = !a.empty(); break;
    case Fact::empty: holds = a.empty(); break;
    case Fact::equal: holds = !a.empty() && a == b; break;
    case Fact::is_literal: holds = a == f.literal; break;
    case Fact::flag: holds = env.facts.flag(f.flag_id, f.flag_argument); break;
  }
  return holds != f.negated;
}

// W and H of an element term are of the element itself, else of the
// label's element.
std::string size_name(const TextExpr& e, const NotationTable& table, const RuleEnvironment& env) {
  // Vocabulary element terms and the plain new term (id 0) are used as they are; every other text
  // has its terminal suffix stripped first.
  std::string text = evaluate_text(e, table, env);
  const auto& v = table.vocabulary;
  if (e.op == TextExpr::term) {
    for (const auto& name : v.element_terms)
      if (name == v.terms[e.id]) return text;
  }
  if (e.op == TextExpr::new_term && e.id == 0) return text;
  return strip_terminal_suffix(text);
}

}  // namespace

bool conjunction_holds(const Conjunction& c, const NotationTable& table, const RuleEnvironment& env) {
  for (const auto& f : c)
    if (!fact_holds(f, table, env)) return false;
  return true;
}

// True when any bracketed alternative holds, or when the rule has no guard.
bool guard_holds(const NotationRule& rule, const NotationTable& table, const RuleEnvironment& env) {
  if (rule.guard.any.empty()) return true;
  for (const auto& c : rule.guard.any)
    if (conjunction_holds(c, table, env)) return true;
  return false;
}

double evaluate_size(const SizeExpr& e, const NotationTable& table, const RuleEnvironment& env) {
  switch (e.op) {
    case SizeExpr::constant: return e.value;
    case SizeExpr::width: return pseudo_width(size_name(e.arg[0], table, env), env.records);
    case SizeExpr::height: return pseudo_height(size_name(e.arg[0], table, env), env.records);
    case SizeExpr::negate: return -evaluate_size(e.parts[0], table, env);
    case SizeExpr::sum: {
      double total = 0;
      for (const auto& p : e.parts) total += evaluate_size(p, table, env);
      return total;
    }
    case SizeExpr::max: {
      // Unused slots stay 0, so a max of three to five values also compares against zero; exactly
      // two use max_with_tolerance instead.
      double v[5] = {0, 0, 0, 0, 0};
      for (size_t k = 0; k < e.parts.size(); ++k) v[k] = evaluate_size(e.parts[k], table, env);
      return e.parts.size() == 2 ? max_with_tolerance(v[0], v[1]) : max_of_five(v[0], v[1], v[2], v[3], v[4]);
    }
  }
  return 0;
}

// Evaluates every parsed piece of a rule into concrete names and sizes; call after guard_holds has
// accepted the rule.
RecordRecipe rule_recipe(const NotationRule& rule, const NotationTable& table, const RuleEnvironment& env) {
  RecordRecipe recipe;
  recipe.topology = rule.kind;
  for (const auto& m : rule.members) recipe.members.push_back(evaluate_text(m, table, env));
  if (rule.sides.set) {
    // With no when condition the first side list is always chosen.
    const bool first = !rule.sides.when || conjunction_holds(*rule.sides.when, table, env);
    recipe.sides = first ? rule.sides.first : rule.sides.otherwise;
  }
  if (rule.width) recipe.width = evaluate_size(*rule.width, table, env);
  if (rule.height) recipe.height = evaluate_size(*rule.height, table, env);
  for (const auto& pass : rule.passes) {
    RenamePass out;
    for (const auto& entry : pass) {
      std::string from = evaluate_text(entry.from, table, env);
      // For "both ends" entries an empty text stays empty; otherwise the suffix is stripped and ∧
      // (end 1) or ∨ (end 2) appended.
      if (entry.end != 0) from = from.empty() ? std::string() : strip_terminal_suffix(from) + (entry.end == 1 ? "∧" : "∨");
      // A dropped entry becomes a pair with an empty new name.
      out.emplace_back(std::move(from), entry.to ? evaluate_text(*entry.to, table, env) : std::string());
    }
    recipe.passes.push_back(std::move(out));
  }
  return recipe;
}

}  // namespace ohm
