// The reader of the layout tables. The rows are UTF-8 in the notation the
// layouts are written in; the reader compiles each into steps of terms and
// coefficients, so drawing does no text work. Anything outside the notation
// is an error naming the file, the line and the text.
#include <algorithm>
#include <cctype>
#include <functional>
#include <map>

#include "base/text.h"
#include "diagram/drawer/layout_table.h"

namespace ohm {

namespace {

// The notation's symbols, as UTF-8 bytes.
constexpr std::string_view minus_sign = "\xE2\x88\x92";     // −
constexpr std::string_view arrow = "\xE2\x86\x92";          // →
constexpr std::string_view places = "\xE2\x87\x92";         // ⇒
constexpr std::string_view times = "\xC2\xB7";              // ·
constexpr std::string_view floor_open = "\xE2\x8C\x8A";     // ⌊
constexpr std::string_view floor_close = "\xE2\x8C\x8B";    // ⌋
constexpr std::string_view up_mark = "\xE2\x88\xA7";        // ∧
constexpr std::string_view down_mark = "\xE2\x88\xA8";      // ∨
constexpr std::string_view lead_down = "lead\xE2\x86\x93";  // lead↓
constexpr std::string_view lead_up = "lead\xE2\x86\x91";    // lead↑
constexpr std::string_view prime = "\xE2\x80\xB2";          // ′
constexpr std::string_view ellipsis = "\xE2\x80\xA6";       // …
constexpr std::string_view open_quote = "\xE2\x80\x9C";     // “
constexpr std::string_view close_quote = "\xE2\x80\x9D";    // ”
constexpr std::string_view at_least = "\xE2\x89\xA5";       // ≥
constexpr std::string_view at_most = "\xE2\x89\xA4";        // ≤
constexpr std::string_view en_dash = "\xE2\x80\x93";        // –

// Every parse failure is thrown as this type. read_layout_table catches it per line and records
// the message with the file name, the line number and the line's text, then carries on with the
// next line.
struct ParseError {
  std::string message;
};

// Only spaces, tabs and carriage returns are stripped, not newlines, because read_layout_table has
// already split the text at '\n'. The result is a view into the same text.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// substr clamps its length, so a text shorter than the prefix compares unequal. ends checks the
// size first, because substr with a start past the end would throw.
bool starts(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool ends(std::string_view s, std::string_view p) { return s.size() >= p.size() && s.substr(s.size() - p.size()) == p; }

// Removes at most one trailing dot and trims again on both sides. "a.. " becomes "a.", not "a".
std::string_view strip_full_stop(std::string_view s) {
  s = trim(s);
  if (ends(s, ".")) s.remove_suffix(1);
  return trim(s);
}

// Splits at a separator outside brackets; quotes are not brackets in the
// notation, so only (), ⌊⌋ count.
std::vector<std::string_view> split_top(std::string_view s, std::string_view sep) {
  std::vector<std::string_view> parts;
  int depth = 0;
  size_t start = 0;
  // Depth counts round brackets and floor marks. A separator is taken only at depth zero. Example:
  // "max(a, b), c" split at ", " gives "max(a, b)" and "c".
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '(')
      ++depth;
    else if (s[i] == ')')
      --depth;
    else if (starts(s.substr(i), floor_open))
      ++depth;
    else if (starts(s.substr(i), floor_close))
      --depth;
    if (depth == 0 && starts(s.substr(i), sep)) {
      parts.push_back(s.substr(start, i - start));
      i += sep.size();
      start = i;
      continue;
    }
    ++i;
  }
  // The text after the last separator is always pushed, so there is one more part than separators
  // found. An empty text gives one empty part.
  parts.push_back(s.substr(start));
  return parts;
}

// A parenthesised note after a complete item, " (...)" at the end.
std::string_view strip_note(std::string_view s) {
  s = trim(s);
  if (!ends(s, ")")) return s;
  int depth = 0;
  // Walks back from the closing bracket to the opening one that balances it. That bracket is a
  // note only if a space stands before it. "W = 3 (wide)" gives "W = 3", while "max(a, b)" is
  // returned whole because '(' follows a letter.
  for (size_t i = s.size(); i-- > 0;) {
    if (s[i] == ')')
      ++depth;
    else if (s[i] == '(') {
      if (--depth == 0) {
        if (i > 0 && s[i - 1] == ' ') return trim(s.substr(0, i));
        return s;
      }
    }
  }
  // Unbalanced brackets leave the text unchanged.
  return s;
}

// ---- expressions ----------------------------------------------------------

struct ExprParser {
  // Each nested sub-expression is appended to row.exprs and each max argument list to
  // row.arg_lists, and atoms refer to them by index. s is the text being read and pos is the
  // cursor into it.
  LayoutRow& row;
  std::string_view s;
  size_t pos = 0;

  bool at(std::string_view t) const { return starts(s.substr(pos), t); }
  bool eat(std::string_view t) {
    if (!at(t)) return false;
    pos += t.size();
    return true;
  }
  void skip_blanks() {
    while (pos < s.size() && s[pos] == ' ') ++pos;
  }
  // The message quotes what is left of the text from the cursor on, so the error shows where
  // reading stopped.
  [[noreturn]] void fail(const std::string& what) const {
    throw ParseError{what + " at \"" + std::string(s.substr(pos)) + "\""};
  }

  // Reads "m" and its digits. The number must lie in 1..row.member_count, so the Members line must
  // be read before any step or note names a member. A digit string too long for int makes stoi
  // throw std::out_of_range, which read_layout_table catches as a std::exception.
  int member_number() {
    if (!eat("m")) fail("a member mk expected");
    size_t start = pos;
    while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) ++pos;
    if (start == pos) fail("a member number expected");
    int k = std::stoi(std::string(s.substr(start, pos - start)));
    if (k < 1 || k > row.member_count) fail("member m" + std::to_string(k) + " is not one of the row's members");
    return k;
  }

  // Returns the stored expression's index. Nested parts are stored before the expression that
  // holds them, so an outer expression always has a higher index than its parts.
  int store(LayoutExpr e) {
    row.exprs.push_back(std::move(e));
    return static_cast<int>(row.exprs.size()) - 1;
  }

  // Looks the name up in three places, in order. The row's own size names come first, so a size
  // that reuses a frame name shadows it. Then comes the fixed frame table. Last comes a letter
  // followed by digits naming a member: "W3" with member_count 5 gives {member_width, 3}, and "w3"
  // gives {member_width_units, 3}. Anything else fails.
  LayoutAtom name_atom(const std::string& name) {
    for (size_t i = 0; i < row.size_names.size(); ++i)
      if (row.size_names[i] == name) return {LayoutAtom::named, static_cast<int>(i)};
    static const std::map<std::string, LayoutAtom::Kind> frame = {
        {"x", LayoutAtom::x},   {"y", LayoutAtom::y},   {"W", LayoutAtom::W},
        {"H", LayoutAtom::H},   {"uW", LayoutAtom::uW}, {"uH", LayoutAtom::uH},
        {"wU", LayoutAtom::wU}, {"hU", LayoutAtom::hU}, {"n", LayoutAtom::n}};
    if (auto it = frame.find(name); it != frame.end()) return {it->second, 0};
    if (name.size() >= 2 && std::all_of(name.begin() + 1, name.end(), [](char c) { return std::isdigit(c); })) {
      const int k = std::stoi(name.substr(1));
      const char c = name[0];
      if (k >= 1 && k <= row.member_count) {
        if (c == 'W') return {LayoutAtom::member_width, k};
        if (c == 'H') return {LayoutAtom::member_height, k};
        if (c == 'w') return {LayoutAtom::member_width_units, k};
        if (c == 'h') return {LayoutAtom::member_height_units, k};
      }
    }
    fail("unknown size " + name);
  }

  // The alternatives are tried in order. "max(" and the pseudo_ forms must come before the generic
  // name read, or "max" would be read as a size name and the bracket left over.
  LayoutAtom factor() {
    skip_blanks();
    if (eat(floor_open)) {
      LayoutExpr inner = sum();
      if (!eat(floor_close))
        fail(
            "\xE2\x8C\x8B"
            " expected");
      // A floor or group atom holds the index of its stored inner sum. Nothing is evaluated here.
      return {LayoutAtom::floor, store(std::move(inner))};
    }
    if (eat("(")) {
      LayoutExpr inner = sum();
      if (!eat(")")) fail(") expected");
      return {LayoutAtom::group, store(std::move(inner))};
    }
    // Arguments are separated by exactly ", ". Each one is stored as its own expression, and the
    // atom's arg is the index of the argument list in row.arg_lists.
    if (eat("max(")) {
      std::vector<int> args;
      do args.push_back(store(sum()));
      while (eat(", "));
      if (!eat(")")) fail(") expected after max");
      if (args.size() < 2 || args.size() > 5) fail("max takes two to five values");
      row.arg_lists.push_back(std::move(args));
      return {LayoutAtom::max, static_cast<int>(row.arg_lists.size()) - 1};
    }
    // pseudo_width(mk) and pseudo_height(mk) compile to the same atoms as wk and hk.
    if (eat("pseudo_width(")) {
      const int k = member_number();
      if (!eat(")")) fail(") expected");
      return {LayoutAtom::member_width_units, k};
    }
    if (eat("pseudo_height(")) {
      const int k = member_number();
      if (!eat(")")) fail(") expected");
      return {LayoutAtom::member_height_units, k};
    }
    // A name is a run of ASCII letters and digits. Each prime glyph after it is appended as an
    // apostrophe.
    size_t start = pos;
    while (pos < s.size() && std::isalnum(static_cast<unsigned char>(s[pos]))) ++pos;
    if (start == pos) fail("a value expected");
    std::string name(s.substr(start, pos - start));
    while (eat(prime)) name += "'";
    return name_atom(name);
  }

  // Reads digits and dots and converts them with stod. If there are no digits, for example "3/x",
  // stod throws std::invalid_argument, which read_layout_table reports as a std::exception.
  double number() {
    size_t start = pos;
    while (pos < s.size() && (std::isdigit(static_cast<unsigned char>(s[pos])) || s[pos] == '.')) ++pos;
    return std::stod(std::string(s.substr(start, pos - start)));
  }

  // A term is num/den times its factors. "3" and "3/4" are constants with no factors. "3uH/8" and
  // "3·uW/4" both give num 3, one factor and den 8 or 4. "uH/2" keeps the default num and has den
  // 2.
  LayoutTerm term() {
    LayoutTerm t;
    skip_blanks();
    if (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
      t.num = number();
      // "3uH/8" multiplies without a dot, "3·uW/4" with one.
      if (!eat(times) && !(pos < s.size() && std::isalpha(static_cast<unsigned char>(s[pos])))) {
        if (eat("/")) t.den = number();
        return t;
      }
    }
    t.factors.push_back(factor());
    while (eat(times)) t.factors.push_back(factor());
    // A divisor must be a number. "a/b" fails here rather than being read as a factor.
    if (eat("/")) {
      if (!(pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos])))) fail("a divisor expected");
      t.den = number();
    }
    return t;
  }

  // Signs are the minus glyph and ASCII '+'. ASCII '-' is not a sign: it ends the sum, and
  // parse_expr then fails on it. Example: "y + H − 3" gives three terms, the last with num −3.
  LayoutExpr sum() {
    LayoutExpr e;
    skip_blanks();
    // Only the first term may carry a leading sign. Each later term's sign comes from the operator
    // before it.
    bool negative = eat(minus_sign);
    for (;;) {
      LayoutTerm t = term();
      if (negative) t.num = -t.num;
      e.terms.push_back(std::move(t));
      skip_blanks();
      if (eat("+"))
        negative = false;
      else if (eat(minus_sign))
        negative = true;
      else
        break;
    }
    return e;
  }
};

// The whole trimmed text must be one sum. The top expression is stored after its nested parts, and
// its index is returned.
int parse_expr(LayoutRow& row, std::string_view text) {
  ExprParser p{row, trim(text)};
  LayoutExpr e = p.sum();
  p.skip_blanks();
  // Text left over after the sum, such as an ASCII minus or a stray bracket, is an error.
  if (p.pos != p.s.size()) p.fail("end of the sum expected");
  row.exprs.push_back(std::move(e));
  return static_cast<int>(row.exprs.size()) - 1;
}

// "(a, b)" → the two texts; "(a → b, c)" and "(a, b → c)" keep the arrow.
std::vector<std::string_view> bracket_args(std::string_view s, std::string_view head) {
  // The head includes its opening bracket, and the text must end with ')'. Arguments are split at
  // ", " outside brackets, so "H(a → b, max(c, d))" gives "a → b" and "max(c, d)".
  s = trim(s);
  if (!starts(s, head) || !ends(s, ")")) throw ParseError{"\"" + std::string(head) + "...)\" expected"};
  return split_top(s.substr(head.size(), s.size() - head.size() - 1), ", ");
}

std::pair<std::string_view, std::string_view> arrow_pair(std::string_view s) {
  // The arrow must have a space on each side, and it must split the text into exactly two parts
  // outside brackets.
  auto parts = split_top(s, " " + std::string(arrow) + " ");
  if (parts.size() != 2)
    throw ParseError{
        "\"A \xE2\x86\x92"
        " B\" expected in \"" +
        std::string(s) + "\""};
  return {parts[0], parts[1]};
}

// ---- sizes ----------------------------------------------------------------

bool is_member_size(std::string_view s, const LayoutRow& row) {
  // Accepts only W or H followed by the number of an existing member, for example "W3" when
  // member_count ≥ 3. These items restate a member's size without defining anything.
  if (s.size() < 2 || (s[0] != 'W' && s[0] != 'H')) return false;
  for (char c : s.substr(1))
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  const int k = std::stoi(std::string(s.substr(1)));
  return k >= 1 && k <= row.member_count;
}

// Called with overrides for the ∨ branch's own sizes. In that mode a name that is already known
// gets an (index, expression) pair recorded and no new size is added. Without overrides, a new
// name is appended and a repeated name is an error.
void define_size(LayoutRow& row, std::string_view item, std::vector<std::pair<int, int>>* overrides) {
  item = strip_note(trim(item));
  // Items starting with "the " are remarks and define nothing.
  if (item.empty() || starts(item, "the ")) return;  // "W = ..., the width of every member"
  if (starts(item, "Let ")) item = trim(item.substr(4));
  auto eq = item.find(" = ");
  if (eq == std::string_view::npos) {
    // An item without " = " must consist only of member sizes joined by " and ", such as "W3 and
    // H3". It is checked and then ignored.
    for (std::string_view part : split_top(item, " and ")) {
      part = trim(part);
      if (!is_member_size(part, row))
        throw ParseError{"a size \"NAME = sum\" or a member size expected: \"" + std::string(part) + "\""};
    }
    return;
  }
  std::string name(trim(item.substr(0, eq)));
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) throw ParseError{"bad size name \"" + name + "\""};
  // The expression is parsed before the name is added, so a size can use only sizes defined before
  // it. Using itself or a later size fails as an unknown size.
  const int expr = parse_expr(row, item.substr(eq + 3));
  if (overrides) {
    for (size_t i = 0; i < row.size_names.size(); ++i) {
      if (row.size_names[i] == name) {
        overrides->push_back({static_cast<int>(i), expr});
        return;
      }
    }
    throw ParseError{
        "the \xE2\x88\xA8"
        " sizes redefine an unknown size " +
        name};
  }
  for (const std::string& known : row.size_names)
    if (known == name) throw ParseError{"size " + name + " defined twice"};
  row.size_names.push_back(name);
  row.size_exprs.push_back(expr);
}

// "Sizes: A = ..., B = ... (note), W3 and H3 (note). Let X = ... and Y = ..."
void read_sizes(LayoutRow& row, std::string_view text, std::vector<std::pair<int, int>>* overrides = nullptr) {
  text = strip_full_stop(text);
  // Sentences are split at ". " outside brackets. A decimal such as "0.5" has no space after its
  // dot, so it is not a split point.
  for (std::string_view sentence : split_top(text, ". ")) {
    sentence = trim(sentence);
    if (starts(sentence, "The ")) continue;  // a remark after the sizes
    if (starts(sentence, "Sizes:")) sentence = trim(sentence.substr(6));
    for (std::string_view semi : split_top(sentence, "; "))
      for (std::string_view item : split_top(semi, ", ")) {
        // The break leaves only the loop over the comma items. A "the ..." remark therefore drops
        // the rest of its semicolon part, and the next part is read normally.
        if (starts(trim(item), "the ")) break;  // a remark on the size before it, to the semicolon
        for (std::string_view part : split_top(strip_note(item), " and ")) {
          part = trim(part);
          // "X and Y" joins two definitions or two member sizes alike.
          define_size(row, part, overrides);
        }
      }
  }
}

// "Members: m1 three-terminal (...); m2 two-terminal" or "m1 … m5, two-terminal".
void read_members(LayoutRow& row, std::string_view text) {
  // The caller passes the clause starting with "Members:". Clauses are separated by "; ", and each
  // clause lists members and states their kind.
  text = trim(text.substr(std::string_view("Members:").size()));
  int count = 0;
  for (std::string_view clause : split_top(text, "; ")) {
    std::vector<int> found;
    // Finds each "m" followed by a digit that does not follow a letter, and reads the whole
    // number.
    for (size_t i = 0; i + 1 < clause.size(); ++i) {
      if (clause[i] != 'm' || !std::isdigit(static_cast<unsigned char>(clause[i + 1]))) continue;
      if (i > 0 && std::isalpha(static_cast<unsigned char>(clause[i - 1]))) continue;
      size_t j = i + 1;
      while (j < clause.size() && std::isdigit(static_cast<unsigned char>(clause[j]))) ++j;
      const int k = std::stoi(std::string(clause.substr(i + 1, j - i - 1)));
      // An ellipsis just before mk fills in the missing numbers from the previous member. "m1 …
      // m5" gives 1, 2, 3, 4, 5.
      if (!found.empty() && trim(clause.substr(0, i)).size() >= ellipsis.size() &&
          ends(trim(clause.substr(0, i)), ellipsis))
        for (int m = found.back() + 1; m < k; ++m) found.push_back(m);
      found.push_back(k);
      i = j - 1;
    }
    if (found.empty()) throw ParseError{"no member in \"" + std::string(clause) + "\""};
    const bool three = clause.find("three-terminal") != std::string_view::npos;
    const bool two = clause.find("two-terminal") != std::string_view::npos;
    // Exactly one of the two kinds must appear. A clause with neither kind, or with both, is an
    // error.
    if (three == two) throw ParseError{"say two-terminal or three-terminal: \"" + std::string(clause) + "\""};
    for (int k : found) {
      count = std::max(count, k);
      if (three) row.three_terminal.push_back(k);
    }
  }
  // member_count is the highest member number seen, not how many were listed. Only three-terminal
  // members are recorded, so every other number up to the count is two-terminal.
  row.member_count = count;
}

// ---- steps ----------------------------------------------------------------

LayoutSide read_side(std::string_view s, LayoutRow& row) {
  // Forms: "s" is the side the drawing is given. "sk" is entry k of the sides and raises
  // sides_needed to the largest k seen. "opp(…)" toggles opposite around any of these, so
  // opp(opp(s1)) is s1. A quoted text becomes a fixed side stored through utf8_to_gbk.
  LayoutSide side;
  s = trim(s);
  if (starts(s, "opp(") && ends(s, ")")) {
    side = read_side(s.substr(4, s.size() - 5), row);
    side.opposite = !side.opposite;
    return side;
  }
  if (s == "s") {
    side.kind = LayoutSide::given;
    return side;
  }
  if (s.size() >= 2 && s[0] == 's' && std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isdigit(c); })) {
    side.kind = LayoutSide::of_sides;
    side.index = std::stoi(std::string(s.substr(1)));
    row.sides_needed = std::max(row.sides_needed, side.index);
    return side;
  }
  if (starts(s, open_quote) && ends(s, close_quote))
    s = s.substr(open_quote.size(), s.size() - 6);
  else if (starts(s, "\"") && ends(s, "\"") && s.size() >= 2)
    s = s.substr(1, s.size() - 2);
  else
    throw ParseError{"a side s1, opp(s1) or a quoted side expected: \"" + std::string(s) + "\""};
  side.kind = LayoutSide::text;
  side.gbk = utf8_to_gbk(s);
  return side;
}

// Declared ahead because read_one_step reads condition branches with read_steps, and read_steps
// reads each step with read_one_step.
std::vector<LayoutStep> read_steps(LayoutRow& row, std::string_view text);

// The order of checks matters. Conditions come first because their branches may hold any step. A
// placement is recognised by " ⇒ " anywhere in the text. Group names are compared last, and they
// must match exactly.
LayoutStep read_one_step(LayoutRow& row, std::string_view s) {
  s = strip_full_stop(s);
  LayoutStep step;
  if (s == "Pen width 0" || s == "pen width 0") {
    step.kind = LayoutStep::pen_width;
    return step;
  }
  if (starts(s, "If ") || starts(s, "if ")) {
    auto colon = s.find(": ");
    if (colon == std::string_view::npos) throw ParseError{"\"If A > B: ...\" expected"};
    std::string_view cond = s.substr(3, colon - 3);
    std::string_view rest = s.substr(colon + 2);
    std::string_view else_text;
    // "; otherwise" is found with a plain find, so the first one splits then from else. 11 is its
    // length. Without it, ", otherwise " outside brackets is tried instead.
    if (auto at = rest.find("; otherwise"); at != std::string_view::npos) {
      else_text = rest.substr(at + 11);
      rest = rest.substr(0, at);
    } else if (auto comma = split_top(rest, ", otherwise "); comma.size() == 2) {
      rest = comma[0];
      else_text = comma[1];
    }
    // "; otherwise, if C: …" leaves ", if C: …". Removing the comma lets read_steps read the rest
    // as a nested condition.
    if (starts(else_text, ", ")) else_text.remove_prefix(2);  // "otherwise, if C: ..." chains a test
    if (auto both = split_top(cond, " and "); both.size() == 2) {
      // "If A and B: X; otherwise Y" is "If A: (If B: X; otherwise Y); otherwise Y".
      const std::string tail = else_text.empty() ? "" : "; otherwise " + std::string(else_text);
      // The placeholder H step exists only so the outer text parses as a condition with a step.
      // The next line replaces its then steps, but the placeholder's expressions stay in
      // row.exprs. The else text is parsed twice, once for each level.
      step = read_one_step(row, "If " + std::string(both[0]) + ": H(x \xE2\x86\x92 x, y)" + tail);
      step.then_steps = {read_one_step(row, "If " + std::string(both[1]) + ": " + std::string(rest) + tail)};
      return step;
    }
    // Tried in this order, and the first operator that splits the condition into exactly two parts
    // wins. The code stored in compare is 0 for >, 1 for ≥, 2 for < and 3 for ≤.
    static const std::pair<std::string_view, int> ops[] = {
        {" > ", 0}, {" \xE2\x89\xA5 ", 1}, {" < ", 2}, {" \xE2\x89\xA4 ", 3}};
    bool found = false;
    for (auto [op, code] : ops) {
      auto parts = split_top(cond, op);
      if (parts.size() == 2) {
        step.kind = LayoutStep::condition;
        step.compare = code;
        step.exprs = {parse_expr(row, parts[0]), parse_expr(row, parts[1])};
        found = true;
        break;
      }
    }
    if (!found)
      throw ParseError{
          "a comparison >, \xE2\x89\xA5"
          ", < or \xE2\x89\xA4"
          " expected: \"" +
          std::string(cond) + "\""};
    // The then text may hold several steps separated by "; ". Those steps all run when the
    // comparison holds.
    step.then_steps = read_steps(row, rest);
    if (!else_text.empty()) step.else_steps = read_steps(row, trim(else_text));
    return step;
  }
  if (starts(s, "H(")) {
    auto args = bracket_args(s, "H(");
    if (args.size() != 2)
      throw ParseError{
          "H(X1 \xE2\x86\x92"
          " X2, Y) expected"};
    auto [a, b] = arrow_pair(args[0]);
    step.kind = LayoutStep::hline;
    // An hline's exprs are {x1, x2, y}. A vline's are {x, y1, y2}. Mirror and Reflection index
    // into these positions.
    step.exprs = {parse_expr(row, a), parse_expr(row, b), parse_expr(row, args[1])};
    return step;
  }
  if (starts(s, "V(")) {
    auto args = bracket_args(s, "V(");
    if (args.size() != 2)
      throw ParseError{
          "V(X, Y1 \xE2\x86\x92"
          " Y2) expected"};
    auto [a, b] = arrow_pair(args[1]);
    step.kind = LayoutStep::vline;
    step.exprs = {parse_expr(row, args[0]), parse_expr(row, a), parse_expr(row, b)};
    return step;
  }
  // A run of dots expands into several steps with pen widths around them, so read_steps handles it
  // and a single step cannot hold one.
  if (starts(s, "dots ") || starts(s, "dots: ")) {
    throw ParseError{"a run of dots is read by read_steps"};
  }
  if (starts(s, "dot(")) {
    step.kind = LayoutStep::dots;
    // "dot(a, b), dot(c, d)" becomes one step with exprs [a, b, c, d]. Even indices are x values
    // and odd ones are y values, which is how Mirror and Reflection read them.
    for (std::string_view one : split_top(s, ", ")) {
      auto args = bracket_args(one, "dot(");
      if (args.size() != 2) throw ParseError{"dot(X, Y) expected"};
      step.exprs.push_back(parse_expr(row, args[0]));
      step.exprs.push_back(parse_expr(row, args[1]));
    }
    return step;
  }
  // A placement has the form "mk ⇒ (X, Y, w, h)", optionally followed by ", lead↓" or ", lead↑"
  // and ", side S". exprs holds X, Y, w, h in that order.
  auto place = s.find(std::string(" ") + std::string(places) + " ");
  if (place != std::string_view::npos) {
    step.kind = LayoutStep::place;
    std::string_view who = trim(s.substr(0, place));
    if (starts(who, "flip(") && ends(who, ")")) {
      step.flip = true;
      who = who.substr(5, who.size() - 6);
    }
    ExprParser p{row, who};
    step.member = p.member_number();
    if (p.pos != who.size()) throw ParseError{"a member mk or flip(mk) expected: \"" + std::string(who) + "\""};
    // Skips the space, the glyph and the space after it.
    std::string_view rest = trim(s.substr(place + places.size() + 2));
    // The rectangle's closing bracket is the one that balances its opening.
    size_t close = std::string_view::npos;
    int depth = 0;
    // Only round brackets count, so floor marks inside the rectangle do not end it early.
    for (size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] == '(') ++depth;
      if (rest[i] == ')' && --depth == 0) {
        close = i;
        break;
      }
    }
    if (!starts(rest, "(") || close == std::string_view::npos) throw ParseError{"a rectangle (X, Y, w, h) expected"};
    auto args = split_top(rest.substr(1, close - 1), ", ");
    if (args.size() != 4) throw ParseError{"a rectangle (X, Y, w, h) expected"};
    for (auto a : args) step.exprs.push_back(parse_expr(row, a));
    for (std::string_view extra : split_top(rest.substr(close + 1), ", ")) {
      extra = trim(extra);
      if (extra.empty()) continue;
      // lead↓ sets lead to 1 and lead↑ sets it to 0. Without either, lead keeps its default.
      if (extra == lead_down)
        step.lead = 1;
      else if (extra == lead_up)
        step.lead = 0;
      else if (starts(extra, "side "))
        step.side = read_side(extra.substr(5), row);
      else
        throw ParseError{
            "lead\xE2\x86\x93"
            ", lead\xE2\x86\x91"
            " or a side expected: \"" +
            std::string(extra) + "\""};
    }
    return step;
  }
  // A call of named steps: "S1, S2" or "S1′".
  for (size_t g = 0; g < row.group_names.size(); ++g) {
    // value is the index into row.group_names and row.groups. Primed names such as "S1′" match
    // because named steps are stored with the prime glyph.
    if (s == row.group_names[g]) {
      step.kind = LayoutStep::group_call;
      step.value = static_cast<int>(g);
      return step;
    }
  }
  throw ParseError{"not a step: \"" + std::string(s) + "\""};
}

// Reads one point "(X, Y)" of a dot run as its own dots step, marked in_run.
LayoutStep run_dot(LayoutRow& row, std::string_view point) {
  point = trim(point);
  if (!starts(point, "(") || !ends(point, ")"))
    throw ParseError{"a point (X, Y) expected: \"" + std::string(point) + "\""};
  auto args = split_top(point.substr(1, point.size() - 2), ", ");
  if (args.size() != 2) throw ParseError{"a point (X, Y) expected: \"" + std::string(point) + "\""};
  LayoutStep d;
  d.kind = LayoutStep::dots;
  d.in_run = true;
  d.exprs = {parse_expr(row, args[0]), parse_expr(row, args[1])};
  return d;
}

// "dots (a, b), (c, d)" and "dots: if C, (p), otherwise (q); then (r) and (s)":
// one run under one pen width 5, its conditional dot chosen where it stands.
std::vector<LayoutStep> read_dot_run(LayoutRow& row, std::string_view text) {
  // Every run is wrapped in a pen_width step with value 5 before it and one with value 0 after it.
  // Example: "dots (a, b), (c, d)" gives pen 5, dot(a, b), dot(c, d), pen 0.
  std::vector<LayoutStep> steps;
  LayoutStep pen;
  pen.kind = LayoutStep::pen_width;
  pen.value = 5;
  steps.push_back(pen);
  // Skips "dots " or "dots: ". In the second form the character at index 4 is the colon.
  text = trim(text.substr(text[4] == ':' ? 5 : 4));
  for (std::string_view part : split_top(text, "; ")) {
    part = trim(part);
    if (starts(part, "then ")) part = trim(part.substr(5));
    if (starts(part, "if ")) {
      auto pieces = split_top(part.substr(3), ", ");
      // A conditional dot needs exactly three comma pieces: the condition, the then point and
      // "otherwise (q)".
      if (pieces.size() != 3 || !starts(trim(pieces[2]), "otherwise "))
        throw ParseError{"\"if A > B, (p), otherwise (q)\" expected"};
      // The placeholder H step only lets the comparison be parsed through read_one_step. Its
      // branches are replaced by the two single dots.
      LayoutStep cond = read_one_step(row, "If " + std::string(pieces[0]) + ": H(x \xE2\x86\x92 x, y)");
      cond.then_steps = {run_dot(row, pieces[1])};
      cond.else_steps = {run_dot(row, trim(pieces[2]).substr(10))};
      steps.push_back(std::move(cond));
      continue;
    }
    for (std::string_view item : split_top(part, ", "))
      for (std::string_view point : split_top(item, " and ")) steps.push_back(run_dot(row, point));
  }
  pen.value = 0;
  steps.push_back(pen);
  return steps;
}

// Several steps of one line, separated by "; " (and group calls by ", ").
std::vector<LayoutStep> read_steps(LayoutRow& row, std::string_view text) {
  std::vector<LayoutStep> steps;
  text = strip_full_stop(text);
  // A dot run or a leading condition takes the whole line. Within a condition, "; otherwise"
  // therefore belongs to the condition and is not a step separator.
  if (starts(text, "dots ") || starts(text, "dots: ")) return read_dot_run(row, text);
  if (starts(text, "If ") || starts(text, "if ")) {
    steps.push_back(read_one_step(row, text));
    return steps;
  }
  const auto parts = split_top(text, "; ");
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string_view part = trim(parts[i]);
    if (part.empty()) continue;
    if (starts(part, "then ")) part = trim(part.substr(5));
    if (starts(part, "if ") || starts(part, "If ")) {
      // "dot(p); if C: dot(q), otherwise dot(r)": the condition ends the line.
      steps.push_back(read_one_step(row, text.substr(part.data() - text.data())));
      break;
    }
    // The infix form is rewritten as a leading condition. It is checked before " and ", so in
    // "V(a) and V(b) if C" both lines fall under C.
    if (auto when = split_top(part, " if "); when.size() == 2) {
      // "dot(p) if C, otherwise dot(q)"
      auto otherwise = split_top(when[1], ", otherwise ");
      std::string cond = "If " + std::string(otherwise[0]) + ": " + std::string(when[0]);
      if (otherwise.size() == 2) cond += "; otherwise " + std::string(otherwise[1]);
      steps.push_back(read_one_step(row, cond));
      continue;
    }
    // Two or more steps joined by " and " are read one by one and all belong to the current
    // branch.
    if (auto pieces = split_top(part, " and "); pieces.size() > 1) {
      // "V(...) and V(...)": two steps of one branch.
      for (std::string_view piece : pieces) steps.push_back(read_one_step(row, piece));
      continue;
    }
    bool groups = true;
    auto names = split_top(part, ", ");
    for (auto name : names)
      if (std::find(row.group_names.begin(), row.group_names.end(), std::string(trim(name))) == row.group_names.end())
        groups = false;
    // Splits into several group calls only when every comma part is a known group name. A single
    // name falls through and is matched as one call.
    if (groups && names.size() > 1) {
      for (auto name : names) steps.push_back(read_one_step(row, name));
      continue;
    }
    steps.push_back(read_one_step(row, part));
  }
  return steps;
}

// "12. text" → (12, text); a line without a number gives 0.
std::pair<int, std::string_view> step_number(std::string_view line) {
  // "12. text" gives (12, "text"). A dot must be followed by a space, so "12.5 …" and lines
  // without digits give 0 and the whole line.
  size_t i = 0;
  while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
  if (i > 0 && i + 1 < line.size() && line[i] == '.' && line[i + 1] == ' ')
    return {std::stoi(std::string(line.substr(0, i))), trim(line.substr(i + 2))};
  return {0, line};
}

// Only the top-level steps get the number. Steps inside a condition's branches keep their own.
void number_steps(std::vector<LayoutStep>& steps, int number) {
  for (LayoutStep& s : steps) s.number = number;
}

// ---- the mirror -------------------------------------------------------------

bool expr_equal(const LayoutRow& row, int a, int b);

// Compares kinds first. Floor and group atoms compare their inner sums, max compares its argument
// lists in order, and every other kind compares its arg: a size index, a member number, or 0 for a
// frame atom.
bool atom_equal(const LayoutRow& row, const LayoutAtom& a, const LayoutAtom& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == LayoutAtom::floor || a.kind == LayoutAtom::group) return expr_equal(row, a.arg, b.arg);
  if (a.kind == LayoutAtom::max) {
    const auto& la = row.arg_lists[a.arg];
    const auto& lb = row.arg_lists[b.arg];
    if (la.size() != lb.size()) return false;
    for (size_t i = 0; i < la.size(); ++i)
      if (!expr_equal(row, la[i], lb[i])) return false;
    return true;
  }
  return a.arg == b.arg;
}

// The comparison is structural with no algebra. "a + b" differs from "b + a", and 1/2 differs from
// 2/4 because num and den are compared separately.
bool expr_equal(const LayoutRow& row, int a, int b) {
  const auto& ta = row.exprs[a].terms;
  const auto& tb = row.exprs[b].terms;
  if (ta.size() != tb.size()) return false;
  for (size_t i = 0; i < ta.size(); ++i) {
    if (ta[i].num != tb[i].num || ta[i].den != tb[i].den || ta[i].factors.size() != tb[i].factors.size()) return false;
    for (size_t j = 0; j < ta[i].factors.size(); ++j)
      if (!atom_equal(row, ta[i].factors[j], tb[i].factors[j])) return false;
  }
  return true;
}

// Reflects steps left to right: an x value X becomes 2x + uW·wU − X. y values, conditions and pen
// widths are kept as written.
struct Mirror {
  LayoutRow& row;
  std::vector<const LayoutStep*> members;  // the ∧ member steps, for ⌊E⌋ look-ups
  bool keep_side = false;                  // a three-terminal drawing passes its anchor the side it was given

  // Collects placements depth first from both branches of every condition. The pointers are into
  // the step vectors being mirrored, which are not changed while Mirror runs.
  void collect(const std::vector<LayoutStep>& steps) {
    for (const LayoutStep& s : steps) {
      if (s.kind == LayoutStep::place) members.push_back(&s);
      collect(s.then_steps);
      collect(s.else_steps);
    }
  }

  int add(LayoutExpr e) {
    row.exprs.push_back(std::move(e));
    return static_cast<int>(row.exprs.size()) - 1;
  }

  // Builds a single-factor term num·atom, with arg used as the atom's arg.
  static LayoutTerm atom_term(LayoutAtom::Kind kind, int arg = 0, double num = 1) {
    LayoutTerm t;
    t.num = num;
    t.factors.push_back({kind, arg});
    return t;
  }

  // 2x + uW·wU, the start of every mirrored x.
  std::vector<LayoutTerm> frame_terms() const {
    LayoutTerm twice = atom_term(LayoutAtom::x, 0, 2);
    LayoutTerm width;
    width.factors = {{LayoutAtom::uW, 0}, {LayoutAtom::wU, 0}};
    return {twice, width};
  }

  // Each term is copied with its num negated. Its den and factors are kept.
  static void append_negated(std::vector<LayoutTerm>& out, const std::vector<LayoutTerm>& terms) {
    for (LayoutTerm t : terms) {
      t.num = -t.num;
      out.push_back(std::move(t));
    }
  }

  // The mirrored left edge of a member placed at (X, ..., w, ...).
  int member_left(int X, int w) {
    LayoutExpr e;
    e.terms = frame_terms();
    append_negated(e.terms, row.exprs[X].terms);
    std::vector<LayoutTerm> width = row.exprs[w].terms;
    append_negated(e.terms, width);
    return add(std::move(e));
  }

  // When X starts with a lone ⌊E⌋ term (num 1, den 1), E must be the left edge of a collected
  // member. The first such member in collection order wins. Example: X = ⌊x + 3⌋ + 2 with a member
  // at x + 3 of width 4 gives ⌊member_left⌋ + 4 − 2.
  int x_of(int X) {
    // source is not used after the first add, because growing row.exprs can move it. Later reads
    // go through row.exprs[X] again.
    const LayoutExpr& source = row.exprs[X];
    if (!source.terms.empty() && source.terms[0].factors.size() == 1 && source.terms[0].num == 1 &&
        source.terms[0].den == 1 && source.terms[0].factors[0].kind == LayoutAtom::floor) {
      const int inner = source.terms[0].factors[0].arg;
      for (const LayoutStep* m : members) {
        if (!expr_equal(row, m->exprs[0], inner)) continue;
        // ⌊E⌋ + d becomes ⌊E′⌋ + (w − d).
        LayoutExpr e;
        e.terms.push_back(atom_term(LayoutAtom::floor, member_left(m->exprs[0], m->exprs[2])));
        for (const LayoutTerm& t : row.exprs[m->exprs[2]].terms) e.terms.push_back(t);
        std::vector<LayoutTerm> rest(row.exprs[X].terms.begin() + 1, row.exprs[X].terms.end());
        append_negated(e.terms, rest);
        return add(std::move(e));
      }
      throw ParseError{
          "\xE2\x8C\x8A"
          "E\xE2\x8C\x8B"
          " whose E is no member's left edge cannot be mirrored"};
    }
    // The plain case reflects every term: 2x + uW·wU − X.
    LayoutExpr e;
    e.terms = frame_terms();
    append_negated(e.terms, row.exprs[X].terms);
    return add(std::move(e));
  }

  // A wire that ends on a member's left edge X, where the member's own lead
  // starts, ends on the mirrored member's right end. The member is drawn from
  // its truncated left edge, so its lead stops at ⌊E′⌋ + w; a wire ending at
  // E′ + w in reals would leave the pixel between them bare. An end written
  // ⌊E⌋ + d that is the left edge E + d of another member counts as that edge.
  int end_x_of(int X) {
    const LayoutExpr& source = row.exprs[X];
    int edge = X;
    if (!source.terms.empty() && source.terms[0].factors.size() == 1 && source.terms[0].num == 1 &&
        source.terms[0].den == 1 && source.terms[0].factors[0].kind == LayoutAtom::floor) {
      // Builds E + d from ⌊E⌋ + d, so a wire end written with a floor can match a member whose
      // left edge was written without one. The built expression stays in row.exprs even when it
      // does not match.
      LayoutExpr e;
      e.terms = row.exprs[source.terms[0].factors[0].arg].terms;
      e.terms.insert(e.terms.end(), source.terms.begin() + 1, source.terms.end());
      edge = add(std::move(e));
    }
    for (const LayoutStep* m : members) {
      // A match gives ⌊member_left⌋ + w with no offset. A wire ending on the member's left edge in
      // ∧ ends on its right end after mirroring.
      if (!expr_equal(row, m->exprs[0], X) && !expr_equal(row, m->exprs[0], edge)) continue;
      LayoutExpr e;
      e.terms.push_back(atom_term(LayoutAtom::floor, member_left(m->exprs[0], m->exprs[2])));
      for (const LayoutTerm& t : row.exprs[m->exprs[2]].terms) e.terms.push_back(t);
      return add(std::move(e));
    }
    return x_of(X);
  }

  LayoutStep step(const LayoutStep& s, const std::vector<int>& three_terminal) {
    // Starts from a copy, so number, lead, pen values and the fields not named below carry over.
    LayoutStep m = s;
    switch (s.kind) {
      case LayoutStep::hline:
        // The start of an hline uses x_of and its end uses end_x_of. Only the end gets the snap to
        // a member's mirrored right end.
        m.exprs[0] = x_of(s.exprs[0]);
        m.exprs[1] = end_x_of(s.exprs[1]);
        break;
      case LayoutStep::vline:
        m.exprs[0] = x_of(s.exprs[0]);
        break;
      case LayoutStep::dots:
        for (size_t i = 0; i < s.exprs.size(); i += 2) m.exprs[i] = x_of(s.exprs[i]);
        break;
      case LayoutStep::place: {
        m.exprs[0] = member_left(s.exprs[0], s.exprs[2]);
        const bool three = std::find(three_terminal.begin(), three_terminal.end(), s.member) != three_terminal.end();
        // Together with the next line, this reverses flip for two-terminal members. Three-terminal
        // members keep flip as written.
        if (!three && !s.flip) m.flip = true;
        if (!three && s.flip) m.flip = false;
        // The side is swapped unless keep_side is set. A derived three-terminal mirror sets it,
        // and steps without a side are left alone.
        if (s.side.kind != LayoutSide::none && !keep_side) m.side.opposite = !s.side.opposite;
        // mirrored marks the placements that order_with and apply_order later rearrange.
        m.mirrored = true;
        break;
      }
      // The comparison expressions stay as they are. Only the steps in the branches are mirrored.
      case LayoutStep::condition:
        m.then_steps.clear();
        m.else_steps.clear();
        for (const LayoutStep& t : s.then_steps) m.then_steps.push_back(step(t, three_terminal));
        for (const LayoutStep& t : s.else_steps) m.else_steps.push_back(step(t, three_terminal));
        break;
      default:
        break;
    }
    return m;
  }
};

std::vector<LayoutStep> mirror_steps(LayoutRow& row, const std::vector<LayoutStep>& steps, bool keep_side = false) {
  // Collects placements from row.before as well, so ⌊E⌋ ends can refer to members placed there.
  // Only the given steps are mirrored.
  Mirror m{row, {}, keep_side};
  m.collect(row.before);
  m.collect(steps);
  std::vector<LayoutStep> out;
  for (const LayoutStep& s : steps) {
    // A group call is rejected rather than copied, because its named steps are not mirrored here.
    if (s.kind == LayoutStep::group_call) throw ParseError{"named steps cannot be mirrored"};
    out.push_back(m.step(s, row.three_terminal));
  }
  return out;
}

// The slider-down drawing of a three-terminal row: the reflection of its
// slider-up drawing about y+H/2. A member's rectangle (X, y+a, w, h) becomes
// (X, y+H−a−h, w, h), a point (X, y+a) becomes (X, y+H−a) and ⌊E⌋ + d on a
// member's top edge ⌊E′⌋ + (h − d); a three-terminal member is passed lead↓;
// the slider terminal's lead, which ends on the top edge y, ends one pixel
// below the rectangle and is drawn towards that end. A condition keeps its
// truth, so it stays as written.
struct Reflection {
  // Same collection scheme as Mirror, but matching uses the Y and h entries of each placement,
  // exprs[1] and exprs[3].
  LayoutRow& row;
  std::vector<const LayoutStep*> members;

  void collect(const std::vector<LayoutStep>& steps) {
    for (const LayoutStep& s : steps) {
      if (s.kind == LayoutStep::place) members.push_back(&s);
      collect(s.then_steps);
      collect(s.else_steps);
    }
  }

  int add(LayoutExpr e) {
    row.exprs.push_back(std::move(e));
    return static_cast<int>(row.exprs.size()) - 1;
  }

  // 2y + H − (terms).
  int flipped(const std::vector<LayoutTerm>& terms, const std::vector<LayoutTerm>& also = {}) {
    LayoutExpr e;
    e.terms.push_back(Mirror::atom_term(LayoutAtom::y, 0, 2));
    e.terms.push_back(Mirror::atom_term(LayoutAtom::H));
    Mirror::append_negated(e.terms, terms);
    Mirror::append_negated(e.terms, also);
    return add(std::move(e));
  }

  // Gives 2y + H − Y − h. With Y = y + a, that is y + H − a − h, the reflected top edge.
  int member_top(int Y, int h) { return flipped(row.exprs[Y].terms, row.exprs[h].terms); }

  // True only for the single term y, with num 1, den 1 and one factor.
  static bool is_top_edge(const LayoutExpr& e) {
    return e.terms.size() == 1 && e.terms[0].num == 1 && e.terms[0].den == 1 && e.terms[0].factors.size() == 1 &&
           e.terms[0].factors[0].kind == LayoutAtom::y;
  }

  // Same floor rule as Mirror::x_of, with the top edge in place of the left edge and h in place of
  // w. An unmatched ⌊E⌋ is an error.
  int y_of(int Y, bool terminal_lead) {
    const LayoutExpr& source = row.exprs[Y];
    if (!source.terms.empty() && source.terms[0].factors.size() == 1 && source.terms[0].num == 1 &&
        source.terms[0].den == 1 && source.terms[0].factors[0].kind == LayoutAtom::floor) {
      const int inner = source.terms[0].factors[0].arg;
      for (const LayoutStep* m : members) {
        if (!expr_equal(row, m->exprs[1], inner)) continue;
        LayoutExpr e;
        e.terms.push_back(Mirror::atom_term(LayoutAtom::floor, member_top(m->exprs[1], m->exprs[3])));
        for (const LayoutTerm& t : row.exprs[m->exprs[3]].terms) e.terms.push_back(t);
        std::vector<LayoutTerm> rest(row.exprs[Y].terms.begin() + 1, row.exprs[Y].terms.end());
        Mirror::append_negated(e.terms, rest);
        return add(std::move(e));
      }
      throw ParseError{
          "\xE2\x8C\x8A"
          "E\xE2\x8C\x8B"
          " whose E is no member's top edge cannot be reflected"};
    }
    // A vline end on the top edge y becomes y + H followed by a default-constructed term, instead
    // of 2y + H − y.
    if (terminal_lead && is_top_edge(source)) {
      LayoutExpr e;
      e.terms = {Mirror::atom_term(LayoutAtom::y), Mirror::atom_term(LayoutAtom::H), LayoutTerm{}};
      return add(std::move(e));
    }
    return flipped(source.terms);
  }

  LayoutStep step(const LayoutStep& s) {
    LayoutStep m = s;
    switch (s.kind) {
      case LayoutStep::hline:
        // Only the y of an hline changes. Its x values stay as written.
        m.exprs[2] = y_of(s.exprs[2], false);
        break;
      case LayoutStep::vline:
        m.exprs[1] = y_of(s.exprs[1], true);
        m.exprs[2] = y_of(s.exprs[2], true);
        // The terminal's lead is drawn towards its point below the rectangle,
        // which a line leaves out: a wire that meets the terminal on the
        // rectangle's bottom edge then has no pixel sticking out under it.
        if (is_top_edge(row.exprs[s.exprs[1]])) std::swap(m.exprs[1], m.exprs[2]);
        break;
      case LayoutStep::dots:
        for (size_t i = 1; i < s.exprs.size(); i += 2) m.exprs[i] = y_of(s.exprs[i], false);
        break;
      case LayoutStep::place:
        m.exprs[1] = member_top(s.exprs[1], s.exprs[3]);
        // Three-terminal members get lead 1, which placements read from "lead↓" also use.
        // Two-terminal members keep their lead.
        if (std::find(row.three_terminal.begin(), row.three_terminal.end(), s.member) != row.three_terminal.end())
          m.lead = 1;
        m.reflected = true;
        break;
      case LayoutStep::condition:
        m.then_steps.clear();
        m.else_steps.clear();
        for (const LayoutStep& t : s.then_steps) m.then_steps.push_back(step(t));
        for (const LayoutStep& t : s.else_steps) m.else_steps.push_back(step(t));
        break;
      default:
        break;
    }
    return m;
  }
};

// Collects placements from row.before and the given steps, then reflects the given steps one by
// one. A top-level group call is an error.
std::vector<LayoutStep> reflect_steps(LayoutRow& row, const std::vector<LayoutStep>& steps) {
  Reflection r{row, {}};
  r.collect(row.before);
  r.collect(steps);
  std::vector<LayoutStep> out;
  for (const LayoutStep& s : steps) {
    if (s.kind == LayoutStep::group_call) throw ParseError{"named steps cannot be reflected"};
    out.push_back(r.step(s));
  }
  return out;
}

// Every member placement, however deep in conditions.
void for_each_place(std::vector<LayoutStep>& steps, const std::function<void(LayoutStep&)>& f) {
  // Visits placements in the step lists and in every condition's branches, depth first, and allows
  // each one to be changed in place.
  for (LayoutStep& s : steps) {
    if (s.kind == LayoutStep::place) f(s);
    for_each_place(s.then_steps, f);
    for_each_place(s.else_steps, f);
  }
}

// Swaps the two side texts, each converted through utf8_to_gbk before comparing. Any other side,
// including an empty one, is returned unchanged.
std::string other_side(const std::string& side) {
  if (side == utf8_to_gbk("\xE5\xB7\xA6")) return utf8_to_gbk("\xE5\x8F\xB3");
  if (side == utf8_to_gbk("\xE5\x8F\xB3")) return utf8_to_gbk("\xE5\xB7\xA6");
  return side;
}

// ---- rows -------------------------------------------------------------------

enum class Block { none, before, up, down, down_mirror_except, after, group, variant };

// Reads one file line by line. A "**S**" heading starts a row, and later lines go to the block
// chosen by the last heading through target. Derived ∨ branches and drawings are queued and built
// in finish_row, when the next heading or the end of the file comes.
struct RowReader {
  RowReader(LayoutTable& t, std::string_view f) : table(t), file(f) {}
  LayoutTable& table;
  std::string_view file;
  // Points at table.rows.back(). Both it and target are reset by every heading, so neither is kept
  // across rows.
  LayoutRow* row = nullptr;
  Block block = Block::none;
  // The step list that numbered step lines are appended to. It is null when the block takes no
  // steps.
  std::vector<LayoutStep>* target = nullptr;
  // "∨: mirror, except": the replacement steps by the mirrored step numbers.
  std::vector<std::pair<std::vector<int>, std::vector<LayoutStep>>> replacements;
  std::vector<int> stated_order;  // members of a mirrored branch, as the row states them
  // Set by a "∨: mirror…" heading. finish_row then builds row->down from row->up.
  bool pending_mirror = false;
  bool pending_as_up = false;
  std::vector<LayoutStep> as_up_prefix;
  // The inclusive range of ∧ step numbers copied into ∨ after as_up_prefix.
  std::pair<int, int> as_up_range{0, 0};
  std::vector<std::pair<int, std::pair<int, bool>>> substitutions;  // member → (member, flip)
  // The inclusive range of ∧ step numbers copied into ∨ with the member substitutions applied.
  std::pair<int, int> substitution_range{0, 0};
  bool pending_substitution = false;
  // Three-terminal drawings derived from another drawing of the row: (slider_lead_down, side).
  std::vector<std::pair<int, std::string>> pending_mirrors;
  std::vector<std::pair<int, std::string>> pending_reflections;

  // Returns the first variant with that slider lead and side, or null.
  const LayoutVariant* find_variant(int lead, const std::string& side) const {
    for (const LayoutVariant& v : row->variants)
      if (v.slider_lead_down == lead && v.side == side) return &v;
    return nullptr;
  }

  // A mirror is of the other side's drawing with the same slider, a
  // reflection of the same side's slider-up drawing; each as soon as its
  // source is there.
  void derive_variants() {
    // Repeats until a whole pass derives nothing, so the order of the lines does not matter. A
    // mirror whose source is itself a reflection is derived on the pass after that reflection.
    // Each success breaks out of the scan, because erase shifts the indices.
    for (bool progress = true; progress;) {
      progress = false;
      for (auto* list : {&pending_mirrors, &pending_reflections}) {
        const bool mirror = list == &pending_mirrors;
        for (size_t i = 0; i < list->size(); ++i) {
          const auto [lead, side] = (*list)[i];
          // A mirror's source has the same lead and the other side. A reflection's source is the
          // slider-up drawing, lead 0, of the same side.
          const LayoutVariant* source = mirror ? find_variant(lead, other_side(side)) : find_variant(0, side);
          if (!source) continue;
          LayoutVariant v;
          v.slider_lead_down = lead;
          v.side = side;
          v.steps = mirror ? mirror_steps(*row, source->steps, true) : reflect_steps(*row, source->steps);
          row->variants.push_back(std::move(v));
          list->erase(list->begin() + static_cast<long>(i));
          progress = true;
          break;
        }
      }
    }
    // Anything still queued has no source drawing in this row.
    if (!pending_mirrors.empty() || !pending_reflections.empty())
      throw ParseError{"a derived drawing whose source drawing the row does not have"};
  }

  // "With side "右", ╆ draws the steps of ┾ for side "左"; with side "左",
  // those of ┾ for side "右"; ... each two-terminal member passed flipped
  // where ┾'s steps pass it as it is and the reverse": the other row's
  // drawings, sides exchanged, every two-terminal member's flip reversed.
  void derive_from_row(std::string_view heading) {
    constexpr std::string_view marker = " draws the steps of ";
    const auto at = heading.find(marker);
    if (at == std::string_view::npos) return;
    std::string_view rest = heading.substr(at + marker.size());
    // The symbol is the text after the marker up to the first space.
    const std::string symbol = utf8_to_gbk(rest.substr(0, rest.find(' ')));
    const LayoutRow* source = nullptr;
    // Skips the last row, which is this one. If several earlier rows share the symbol, the last of
    // them is used.
    for (size_t i = 0; i + 1 < table.rows.size(); ++i)
      if (table.rows[i].symbol == symbol) source = &table.rows[i];
    if (!source) throw ParseError{"the steps of a row not read before this one"};
    // Copying the source's whole expression and list tables keeps every index in the copied steps
    // valid. This must happen before this row stores any expression, which is why it runs straight
    // after the heading.
    row->exprs = source->exprs;
    row->arg_lists = source->arg_lists;
    row->size_names = source->size_names;
    row->size_exprs = source->size_exprs;
    row->group_names = source->group_names;
    row->groups = source->groups;
    row->sides_needed = source->sides_needed;
    const std::vector<int>& three = source->three_terminal;
    // Only the source's variants are copied. Each gets the other side, and every two-terminal
    // placement has its flip reversed.
    for (LayoutVariant v : source->variants) {
      v.side = other_side(v.side);
      for_each_place(v.steps, [&](LayoutStep& s) {
        if (std::find(three.begin(), three.end(), s.member) == three.end()) s.flip = !s.flip;
      });
      row->variants.push_back(std::move(v));
    }
  }
  // A member number whose mirrored placement gets lead 0. 0 means no member.
  int without_lead = 0;
  std::vector<std::string> common_lines;  // before the first row: read into every row
  int drawn_first = 0;  // a mirror note's step drawn before the others
  // "Each orientation begins with": drawn first in ∧ and in ∨, as written.
  std::vector<LayoutStep> each_first;
  // This number marks the each-first steps. finish_row keeps them out of the mirror and puts them,
  // unmirrored, at the front of ∨.
  static constexpr int each_first_number = -1;
  std::vector<std::pair<std::pair<int, bool>, int>> stated_places;  // (member, flip) → its stated ∨ left edge
  std::pair<int, int> drawn_before{0, 0};                             // a mirror note's member drawn before another

  void finish_row() {
    if (!row) return;
    // Derived variants come first, before any ∨ branch is built.
    if (!pending_mirrors.empty() || !pending_reflections.empty()) derive_variants();
    if (pending_mirror) {
      std::vector<LayoutStep> first, rest;
      for (const LayoutStep& s : row->up) (s.number == each_first_number ? first : rest).push_back(s);
      std::vector<LayoutStep> mirrored = mirror_steps(*row, rest);
      // Moves the mirror of step drawn_first to the front while keeping the order of the other
      // steps. When drawn_first is 0, nothing moves.
      std::stable_partition(mirrored.begin(), mirrored.end(),
                            [&](const LayoutStep& m) { return drawn_first != 0 && m.number == drawn_first; });
      mirrored.insert(mirrored.begin(), first.begin(), first.end());
      if (!replacements.empty()) {
        std::vector<LayoutStep> out;
        std::vector<bool> done(replacements.size(), false);
        // A mirrored step whose number is in a replacement's list is dropped. Where the first such
        // step stood, the replacement's steps are inserted once, each numbered with that step's
        // number. Example: steps 1 to 6 with {3, 4, 5} replaced give 1, 2, the replacement, 6.
        for (const LayoutStep& s : mirrored) {
          bool replaced = false;
          for (size_t r = 0; r < replacements.size(); ++r) {
            const auto& numbers = replacements[r].first;
            if (std::find(numbers.begin(), numbers.end(), s.number) == numbers.end()) continue;
            replaced = true;
            if (!done[r]) {
              for (LayoutStep t : replacements[r].second) {
                t.number = s.number;
                out.push_back(std::move(t));
              }
              done[r] = true;
            }
          }
          if (!replaced) out.push_back(s);
        }
        // A replacement that matched no mirrored step is an error.
        for (size_t r = 0; r < replacements.size(); ++r)
          if (!done[r])
            throw ParseError{
                "a replaced step that the \xE2\x88\xA7"
                " branch does not have"};
        mirrored = std::move(out);
      }
      for (LayoutStep& m : mirrored)
        if (m.kind == LayoutStep::place && m.member == without_lead) m.lead = 0;
      // Each stated left edge overrides that member's first mirrored placement. That placement's
      // flip must equal the flip the note wrote.
      for (const auto& [member, place] : stated_places) {
        auto it = std::find_if(mirrored.begin(), mirrored.end(), [&member = member](const LayoutStep& m) {
          return m.kind == LayoutStep::place && m.member == member.first;
        });
        if (it == mirrored.end() || it->flip != member.second)
          throw ParseError{"the note places a member the mirror does not place so"};
        it->exprs[0] = place;
      }
      // A "drawn before" note computes the order itself. An order stated with "- drawn in the
      // order:" is used as written.
      if (drawn_before.first != 0) stated_order = order_with(mirrored);
      if (!stated_order.empty()) apply_order(mirrored);
      row->down = std::move(mirrored);
      row->has_down = true;
    }
    // ∧ steps in the range keep their ∧ order after the prefix. Each-first steps (number −1) and
    // unnumbered ones (0) fall outside any range starting at 1.
    if (pending_as_up) {
      std::vector<LayoutStep> out = as_up_prefix;
      for (const LayoutStep& s : row->up)
        if (s.number >= as_up_range.first && s.number <= as_up_range.second) out.push_back(s);
      row->down = std::move(out);
      row->has_down = true;
    }
    // Copies of the in-range ∧ steps are changed, so row->up stays as it was.
    if (pending_substitution) {
      std::vector<LayoutStep> out;
      for (LayoutStep s : row->up) {
        if (s.number < substitution_range.first || s.number > substitution_range.second) continue;
        substitute(s);
        out.push_back(std::move(s));
      }
      row->down = std::move(out);
      row->has_down = true;
    }
    // Clears every piece of per-row state so that nothing carries into the next row.
    row = nullptr;
    pending_mirror = pending_as_up = pending_substitution = false;
    pending_mirrors.clear();
    pending_reflections.clear();
    replacements.clear();
    stated_order.clear();
    stated_places.clear();
    drawn_before = {0, 0};
    without_lead = 0;
    drawn_first = 0;
    each_first.clear();
    as_up_prefix.clear();
    substitutions.clear();
  }

  // A note on a mirror: "(flip(m3) is drawn before flip(m2))" breaks the
  // column rule; "(the ∨ branch places … m4 at X, flip(m2) at X; flip(m3)
  // stays at X)" states the left edges the mirror would compute.
  void mirror_note(std::string_view note) {
    note = trim(note);
    if (!starts(note, "(") || !ends(note, ")")) return;
    note = note.substr(1, note.size() - 2);
    auto member_of = [&](std::string_view who) {
      who = trim(who);
      const bool flip = starts(who, "flip(") && ends(who, ")");
      if (flip) who = who.substr(5, who.size() - 6);
      ExprParser p{*row, who};
      const int k = p.member_number();
      if (p.pos != who.size()) throw ParseError{"a member mk or flip(mk) expected: \"" + std::string(who) + "\""};
      return std::pair<int, bool>{k, flip};
    };
    // 17 is the length of " is drawn before ". Only the member numbers are kept, not their flips.
    if (auto before = note.find(" is drawn before "); before != std::string_view::npos) {
      drawn_before = {member_of(note.substr(0, before)).first, member_of(note.substr(before + 17)).first};
      return;
    }
    if (auto of = note.find("the mirror of step "); of != std::string_view::npos && ends(note, ", is drawn first")) {
      // 19 is the length of "the mirror of step ". stoi reads the leading digits and stops at the
      // comma.
      drawn_first = std::stoi(std::string(note.substr(of + 19)));
      return;
    }
    const std::string places_head = std::string("the ") + std::string(down_mark) + " branch places ";
    if (!starts(note, places_head)) return;  // a remark on what the mirror shows
    note = note.substr(places_head.size());
    // Drops an introduction up to ": ". 21 on the next line is the length of ", from the right
    // edge".
    if (auto colon = note.find(": "); colon != std::string_view::npos) note = note.substr(colon + 2);
    if (ends(note, ", from the right edge")) note.remove_suffix(21);
    for (std::string_view semi : split_top(note, "; "))
      for (std::string_view item : split_top(semi, ", "))
        for (std::string_view part : split_top(item, " and ")) {
          part = trim(part);
          // " stays at " is tried first, because " at " also occurs inside it and would leave
          // "stays" in the member text.
          auto at = part.find(" stays at ");
          size_t skip = 10;
          if (at == std::string_view::npos) {
            at = part.find(" at ");
            skip = 4;
          }
          if (at == std::string_view::npos) throw ParseError{"\"mk at X\" expected: \"" + std::string(part) + "\""};
          // Each "mk at X" or "flip(mk) at X" adds the member, its flip and the parsed X to
          // stated_places.
          stated_places.push_back({member_of(part.substr(0, at)), parse_expr(*row, part.substr(at + skip))});
        }
  }

  // The mirrored members from the right end of ∧ to its left, a column's
  // members in their ∧ order, with the one the note names moved before the other.
  std::vector<int> order_with(const std::vector<LayoutStep>& steps) {
    std::vector<std::vector<const LayoutStep*>> columns;
    for (const LayoutStep& s : steps) {
      if (s.kind != LayoutStep::place || !s.mirrored) continue;
      // Consecutive mirrored placements with an equal new left edge form one column.
      if (!columns.empty() && expr_equal(*row, columns.back().back()->exprs[0], s.exprs[0]))
        columns.back().push_back(&s);
      else
        columns.push_back({&s});
    }
    std::vector<int> order;
    // Lists the columns last to first, with each column's members in step order.
    for (auto c = columns.rbegin(); c != columns.rend(); ++c)
      for (const LayoutStep* s : *c) order.push_back(s->member);
    auto first = std::find(order.begin(), order.end(), drawn_before.first);
    auto second = std::find(order.begin(), order.end(), drawn_before.second);
    if (first == order.end() || second == order.end()) throw ParseError{"the note names a member the branch does not place"};
    // Moves the first named member to just before the second. Example: order m1, m3, m2 with
    // drawn_before (2, 3) becomes m1, m2, m3. If it already comes earlier, nothing changes.
    if (first > second) std::rotate(second, first, first + 1);
    return order;
  }

  // The mirrored member slots, in their order, draw the members in the stated order.
  void apply_order(std::vector<LayoutStep>& steps) {
    std::vector<size_t> slots;
    for (size_t i = 0; i < steps.size(); ++i)
      if (steps[i].kind == LayoutStep::place && steps[i].mirrored) slots.push_back(i);
    // The number of names must equal the number of mirrored placements.
    if (slots.size() != stated_order.size()) throw ParseError{"the stated order names every mirrored member once"};
    std::vector<LayoutStep> members;
    for (int k : stated_order) {
      auto it = std::find_if(slots.begin(), slots.end(), [&](size_t i) { return steps[i].member == k; });
      if (it == slots.end()) throw ParseError{"the stated order names a member the branch does not place"};
      members.push_back(steps[*it]);
    }
    // Each slot keeps its position and step number but draws the next stated member, with that
    // member's own mirrored rectangle and flip. Clearing mirrored marks the slot as filled.
    for (size_t i = 0; i < slots.size(); ++i) {
      const int number = steps[slots[i]].number;
      steps[slots[i]] = members[i];
      steps[slots[i]].number = number;
      steps[slots[i]].mirrored = false;
    }
  }

  void substitute(LayoutStep& s) {
    if (s.kind == LayoutStep::place) {
      // The first substitution for the member applies. The stated flip is combined with the step's
      // flip by inequality: a flipped step given flip(m2) in place of m1 draws m2 unflipped.
      for (const auto& [from, to] : substitutions) {
        if (s.member == from) {
          s.member = to.first;
          s.flip = to.second != s.flip;
          break;
        }
      }
    }
    for (LayoutStep& t : s.then_steps) substitute(t);
    for (LayoutStep& t : s.else_steps) substitute(t);
  }

  std::pair<int, int> range(std::string_view text) {
    // "steps A to B", "steps A–B"
    for (std::string_view sep : {std::string_view(" to "), en_dash}) {
      auto parts = split_top(text, sep);
      if (parts.size() == 2) return {std::stoi(std::string(trim(parts[0]))), std::stoi(std::string(trim(parts[1])))};
    }
    throw ParseError{"a step range expected: \"" + std::string(text) + "\""};
  }

  void down_heading(std::string_view rest) {
    rest = trim(rest);
    // "∨:" alone, or with a line on what the listed steps show.
    if (rest.empty() || (ends(rest, ":") && !starts(rest, "mirror"))) {
      block = Block::down;
      target = &row->down;
      row->has_down = true;
      target->insert(target->end(), each_first.begin(), each_first.end());
      return;
    }
    if (constexpr std::string_view no_lead = " gets no slider-lead argument.";
        starts(rest, "mirror, except that ") && ends(rest, no_lead)) {
      // An absent argument is 0: the member keeps lead↑ as the mirror does.
      ExprParser p{*row, rest.substr(20, rest.size() - 20 - no_lead.size())};
      without_lead = p.member_number();
      if (p.pos != p.s.size()) throw ParseError{"a member mk expected"};
      pending_mirror = true;
      block = Block::none;
      return;
    }
    if (starts(rest, "mirror, except")) {
      if (!ends(rest, ":"))
        throw ParseError{
            "\"\xE2\x88\xA8"
            ": mirror, except ...:\" ends in a colon"};
      // The replacements follow as "- in place of …" lines. Until the next heading, those lines
      // are read into replacements and not into a step list.
      pending_mirror = true;
      block = Block::down_mirror_except;
      return;
    }
    if (starts(rest, "mirror")) {
      // Removing the full stop, the bracketed note and the full stop again must leave exactly
      // "mirror". 6 below is its length.
      std::string_view after = strip_full_stop(strip_note(strip_full_stop(rest)));
      if (after != "mirror")
        throw ParseError{
            "\"\xE2\x88\xA8"
            ": mirror\" takes a note in brackets only"};
      mirror_note(strip_full_stop(rest).substr(6));
      pending_mirror = true;
      // What the note states follows as "- ..." lines, which win.
      block = Block::down_mirror_except;
      return;
    }
    if (starts(rest, "steps ") && rest.find(" with ") != std::string_view::npos) {
      // "steps A to B with flip(m2) in place of m1, ..., and the sizes T = ..., L = ..."
      // The first sentence is the branch; what follows only explains it.
      std::string_view body = strip_full_stop(split_top(rest, ". ")[0]);
      const auto with = body.find(" with ");
      substitution_range = range(body.substr(6, with - 6));
      body = body.substr(with + 6);
      std::string_view sizes;
      // 16 is the length of ", and the sizes ". These sizes are read as overrides of existing
      // sizes and stored in down_sizes.
      if (auto at = body.find(", and the sizes "); at != std::string_view::npos) {
        sizes = body.substr(at + 16);
        body = body.substr(0, at);
      }
      for (std::string_view item : split_top(body, ", "))
        for (std::string_view part : split_top(item, " and ")) {
          part = trim(part);
          auto in_place = part.find(" in place of ");
          if (in_place == std::string_view::npos) {
            // "m3 drawn as m3 (not flipped) ...": the member stays itself.
            if (part.find(" drawn as ") != std::string_view::npos) continue;
            throw ParseError{"\"X in place of mk\" expected: \"" + std::string(part) + "\""};
          }
          std::string_view who = trim(part.substr(0, in_place));
          bool flip = false;
          if (starts(who, "flip(") && ends(who, ")")) {
            flip = true;
            who = who.substr(5, who.size() - 6);
          }
          ExprParser p{*row, who};
          const int to = p.member_number();
          std::string_view of = trim(part.substr(in_place + 13));
          ExprParser q{*row, of};
          const int from = q.member_number();
          substitutions.push_back({from, {to, flip}});
        }
      if (!sizes.empty()) {
        std::vector<std::pair<int, int>> overrides;
        read_sizes(*row, strip_note(sizes), &overrides);
        row->down_sizes = std::move(overrides);
      }
      pending_substitution = true;
      block = Block::none;
      return;
    }
    // "S1′, S2′, then steps 2–6 as in ∧."
    auto then = rest.find(", then steps ");
    if (then != std::string_view::npos && ends(strip_full_stop(rest), std::string(" as in ") + std::string(up_mark))) {
      // The prefix steps, often group calls, are read straight away. The ∧ steps in the range are
      // added in finish_row.
      as_up_prefix = read_steps(*row, rest.substr(0, then));
      std::string_view r = strip_full_stop(rest).substr(then + 13);
      r = r.substr(0, r.size() - 7 - up_mark.size());
      as_up_range = range(r);
      pending_as_up = true;
      block = Block::none;
      return;
    }
    throw ParseError{
        "an unknown form of the \xE2\x88\xA8"
        " branch: \"" +
        std::string(rest) + "\""};
  }

  // The lines of every row read so far, with the block each stood in, for
  // "Members and sizes: as X" and "N. to M. as steps N to M of X".
  std::map<std::string, std::vector<std::pair<Block, std::string>>> row_lines;

  void line(std::string_view text) {
    // Lines replayed by read_line bypass this record. The "as steps" line itself is stored, which
    // is why replaying skips it one level down.
    if (row && !starts(text, "**")) row_lines[row->symbol].push_back({block, std::string(text)});
    read_line(text);
  }

  const std::vector<std::pair<Block, std::string>>& lines_of(std::string_view symbol_utf8) {
    auto it = row_lines.find(utf8_to_gbk(strip_full_stop(symbol_utf8)));
    // The symbol is stripped of its full stop and converted before the look-up, so the name must
    // match an earlier row's heading.
    if (it == row_lines.end()) throw ParseError{"no row before this one is " + std::string(symbol_utf8)};
    return it->second;
  }

  // The file's named steps, read once the row's sizes are known. A row whose
  // sizes lack what they name has none of them (and calling one is an error).
  void read_common_groups() {
    // Named steps written before the first row are read for each row once its members and sizes
    // are known.
    for (const std::string& common : common_lines) {
      if (common[0] != 'S') continue;
      const size_t exprs = row->exprs.size(), lists = row->arg_lists.size();
      // When a row cannot read a named step, the expressions and argument lists added by the
      // failed attempt are cut off, and the row goes on without it.
      try {
        read_line(common);
      } catch (const ParseError&) {
        row->exprs.resize(exprs);
        row->arg_lists.resize(lists);
      }
    }
  }

  void read_line(std::string_view text) {
    if (starts(text, "**")) {
      finish_row();
      // The symbol lies between the two "**" pairs. A backslash before a single character is
      // dropped, so an escaped symbol is stored bare.
      auto close = text.find("**", 2);
      if (close == std::string_view::npos) throw ParseError{"a heading **S** expected"};
      std::string symbol(text.substr(2, close - 2));
      if (symbol.size() == 2 && symbol[0] == '\\') symbol = symbol.substr(1);
      table.rows.emplace_back();
      row = &table.rows.back();
      row->symbol = utf8_to_gbk(symbol);
      block = Block::before;
      target = &row->before;
      derive_from_row(text);
      // Common lines that are not named steps, such as "Both orientations first:", are replayed at
      // once. Named steps wait for the Members line.
      for (const std::string& common : common_lines)
        if (common[0] != 'S') read_line(common);
      return;
    }
    // What every row of the file takes for granted, read into each row.
    if (!row && (starts(text, "Both orientations first:") || (text.size() > 3 && text[0] == 'S' && std::isdigit(static_cast<unsigned char>(text[1]))))) {
      common_lines.emplace_back(text);
      return;
    }
    if (!row) throw ParseError{"a row starts with its heading **S**"};
    if (starts(text, "Members:")) {
      auto sizes = text.find(". Sizes:");
      read_members(*row, strip_full_stop(split_top(text.substr(0, sizes), ". ")[0]));
      // 12 is the length of ". Sizes: as ". The size names must equal those that derive_from_row
      // copied from that row, and no sizes or common named steps are read here.
      if (sizes != std::string_view::npos && starts(text.substr(sizes + 2), "Sizes: as ")) {
        // "Sizes: as ╁": the sizes of a row whose steps this one draws.
        const std::string symbol = utf8_to_gbk(strip_full_stop(text.substr(sizes + 12)));
        const LayoutRow* source = nullptr;
        // Skips this row and takes the last earlier row with the symbol, as derive_from_row does.
        for (size_t i = 0; i + 1 < table.rows.size(); ++i)
          if (table.rows[i].symbol == symbol) source = &table.rows[i];
        if (!source || source->size_names != row->size_names)
          throw ParseError{"\"Sizes: as S\" names a row whose steps this one draws"};
        return;
      }
      if (sizes != std::string_view::npos) read_sizes(*row, text.substr(sizes + 2));
      read_common_groups();
      return;
    }
    if (starts(text, "Members and sizes: as ")) {
      // 22 is the length of "Members and sizes: as ". Only the other row's Members, Sizes and Let
      // lines are replayed.
      const auto lines = lines_of(text.substr(22));
      for (const auto& [b, l] : lines)
        if (starts(l, "Members:") || starts(l, "Sizes:") || starts(l, "Let ")) read_line(l);
      return;
    }
    // Only inside ∧ and only on a numbered line. The other row's ∧ lines in the range are replayed
    // under their own numbers.
    if (auto as = text.find(" as steps "); as != std::string_view::npos && block == Block::up &&
                                            !text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) {
      // "6. to 11. as steps 6 to 11 of X": X's ∧ steps, read again for this row.
      std::string_view tail = strip_full_stop(text.substr(as + 10));
      auto of = tail.find(" of ");
      if (of == std::string_view::npos) throw ParseError{"\"as steps N to M of X\" expected"};
      const auto [from, to] = range(tail.substr(0, of));
      const auto lines = lines_of(tail.substr(of + 4));
      for (const auto& [b, l] : lines) {
        if (b != Block::up || l.find(" as steps ") != std::string::npos) continue;  // one level only
        const int number = step_number(l).first;
        if (number >= from && number <= to) read_line(l);
      }
      return;
    }
    if (starts(text, "Fits: wU = ")) {
      // 11 is the length of "Fits: wU = ". Both expressions are stored like any other.
      auto parts = split_top(strip_full_stop(text.substr(11)), ", hU = ");
      if (parts.size() != 2) throw ParseError{"\"Fits: wU = ..., hU = ...\" expected"};
      row->fit_width = parse_expr(*row, parts[0]);
      row->fit_height = parse_expr(*row, parts[1]);
      return;
    }
    if (starts(text, "Sizes:") || starts(text, "Let ")) {
      read_sizes(*row, text);
      return;
    }
    if (starts(text, "Both orientations first:") || starts(text, "Always first:")) {
      block = Block::before;
      target = &row->before;
      auto rest = trim(text.substr(text.find(':') + 1));
      // Text after the colon is read as steps numbered 0 into row.before.
      if (!rest.empty()) append(read_steps(*row, rest), 0);
      return;
    }
    if (starts(text, "Each orientation begins with:")) {
      // 29 is the length of "Each orientation begins with:". These steps are copied into ∧ and ∨
      // when their headings are read, so this line must come before those headings.
      each_first = read_steps(*row, text.substr(29));
      number_steps(each_first, each_first_number);
      return;
    }
    if (starts(text, up_mark) && starts(text.substr(up_mark.size()), ":")) {
      block = Block::up;
      target = &row->up;
      row->has_up = true;
      // The each-first steps come first in ∧ and carry number −1.
      target->insert(target->end(), each_first.begin(), each_first.end());
      return;
    }
    if (starts(text, down_mark) && starts(text.substr(down_mark.size()), " (") && ends(text, "):")) {
      // "∨ (not a mirror: ...):" lists its steps.
      block = Block::down;
      target = &row->down;
      row->has_down = true;
      target->insert(target->end(), each_first.begin(), each_first.end());
      return;
    }
    if (starts(text, down_mark) && starts(text.substr(down_mark.size()), ":")) {
      down_heading(text.substr(down_mark.size() + 1));
      return;
    }
    if (text == "Then, in every orientation:") {
      block = Block::after;
      target = &row->after;
      return;
    }
    if (starts(text, "No ") && ends(text, " branch.")) return;
    if (starts(text, "So ") || starts(text, "The ") || (starts(text, "When ") && ends(text, "."))) return;  // prose
    if (starts(text, "Under an orientation other than ")) return;  // what the block structure already draws
    if (starts(text, "Slider up") || starts(text, "Slider down")) {
      LayoutVariant v;
      v.slider_lead_down = starts(text, "Slider down") ? 1 : 0;
      // 9 and 11 are the lengths of "Slider up" and "Slider down".
      std::string_view rest = text.substr(starts(text, "Slider up") ? 9 : 11);
      // The heading ends at its first colon outside brackets; a derived
      // drawing is named after it: "mirror ...", "the same with flip(m2)
      // (the mirror)", "the reflection ...".
      size_t colon = std::string_view::npos;
      // The colon that ends the heading must be outside brackets. A closing bracket never takes
      // depth below zero.
      for (size_t i = 0, depth = 0; i < rest.size() && colon == std::string_view::npos; ++i) {
        if (rest[i] == '(') ++depth;
        if (rest[i] == ')' && depth > 0) --depth;
        if (rest[i] == ':' && depth == 0) colon = i;
      }
      if (colon == std::string_view::npos) throw ParseError{"\"Slider up, side ...:\" ends in a colon"};
      const std::string_view derived = strip_full_stop(rest.substr(colon + 1));
      rest = trim(rest.substr(0, colon));
      // A written-out reflection is flagged before strip_note removes the note that says so.
      const bool worked_reflection = rest.find("reflection, written out") != std::string_view::npos;
      rest = strip_note(rest);
      if (starts(rest, ", side "))
        v.side = read_side(rest.substr(7), *row).gbk;
      else if (!rest.empty())
        throw ParseError{"\", side ...\" expected"};
      if (!derived.empty()) {
        std::vector<std::pair<int, std::string>>* list = nullptr;
        // "mirror…" and "… (the mirror)" queue a mirror, and "the reflection…" queues a
        // reflection. Nothing is read into a step list, so target is cleared.
        if (starts(derived, "mirror") || derived.find("(the mirror)") != std::string_view::npos)
          list = &pending_mirrors;
        else if (starts(derived, "the reflection"))
          list = &pending_reflections;
        else
          throw ParseError{"a drawing's steps, \"mirror\" or \"the reflection\" expected"};
        // Without a side, both side texts that other_side swaps are queued.
        if (v.side.empty()) {
          list->push_back({v.slider_lead_down, utf8_to_gbk("\xE5\xB7\xA6")});
          list->push_back({v.slider_lead_down, utf8_to_gbk("\xE5\x8F\xB3")});
        } else {
          list->push_back({v.slider_lead_down, v.side});
        }
        block = Block::none;
        target = nullptr;
        return;
      }
      // The written steps go into row.examples, and the drawing itself is queued for derivation as
      // a reflection.
      if (worked_reflection) {
        // Written out as a worked instance: drawn by the derivation, kept to check it.
        pending_reflections.push_back({v.slider_lead_down, v.side});
        row->examples.push_back(std::move(v));
        block = Block::variant;
        target = &row->examples.back().steps;
        return;
      }
      // Any other slider heading is followed by its own numbered step lines, which go into this
      // variant.
      row->variants.push_back(std::move(v));
      block = Block::variant;
      target = &row->variants.back().steps;
      return;
    }
    if (block == Block::down_mirror_except && starts(text, "When ")) return;  // a remark on the replacements
    if (block == Block::down_mirror_except && starts(text, "- drawn in the order: ")) {
      // "- drawn in the order: flip(m3), m1, flip(m2)": the mirrored members' order.
      for (std::string_view who : split_top(strip_full_stop(text.substr(22)), ", ")) {
        who = trim(who);
        if (starts(who, "flip(") && ends(who, ")")) who = who.substr(5, who.size() - 6);
        ExprParser p{*row, who};
        stated_order.push_back(p.member_number());
        if (p.pos != who.size()) throw ParseError{"a member mk or flip(mk) expected: \"" + std::string(who) + "\""};
      }
      return;
    }
    if (block == Block::down_mirror_except && starts(text, "- in place of the mirrored step")) {
      auto colon = text.find(": ");
      if (colon == std::string_view::npos) throw ParseError{"\"- in place of the mirrored step N: ...\" expected"};
      // 31 is the length of "- in place of the mirrored step". A plural "s" is dropped.
      std::string_view which = text.substr(31, colon - 31);
      if (starts(which, "s")) which.remove_prefix(1);
      std::vector<int> numbers;
      for (std::string_view part : split_top(trim(which), " and ")) {
        // "3 to 5" expands to 3, 4, 5. Parts joined by " and " may mix single numbers and ranges.
        if (split_top(part, " to ").size() == 2) {  // "steps 3 to 5"
          const auto [from, to] = range(part);
          for (int k = from; k <= to; ++k) numbers.push_back(k);
          continue;
        }
        numbers.push_back(std::stoi(std::string(trim(part))));
      }
      std::string_view body = strip_full_stop(text.substr(colon + 2));
      if (ends(body, ";")) body.remove_suffix(1);
      // strip_note would also take off a final rectangle "(X, Y, w, h)". If what remains ends with
      // ⇒ within its last 4 bytes, the bracket was the rectangle and the body is kept whole;
      // otherwise the bracket was a remark and is removed.
      if (strip_note(body).find(places, strip_note(body).size() - std::min<size_t>(strip_note(body).size(), 4)) ==
          std::string_view::npos)
        body = strip_note(body);  // a remark in brackets, not the rectangle of a member placed last
      // "..., then, if C > D: step" keeps a condition after the plain steps.
      std::vector<LayoutStep> steps;
      // The plain steps before ", then, " are read first. The text from "if" on is then read as
      // one condition and appended after them.
      auto then_if = body.find(", then, if ");
      if (then_if != std::string_view::npos) {
        steps = read_steps(*row, body.substr(0, then_if));
        for (LayoutStep& s : read_steps(*row, strip_note(body.substr(then_if + 7)))) steps.push_back(std::move(s));
      } else {
        steps = read_steps(*row, body);
      }
      replacements.push_back({numbers, std::move(steps)});
      return;
    }
    // Named steps: "S1. V(...); V(...);"
    if (text.size() > 3 && text[0] == 'S' && std::isdigit(static_cast<unsigned char>(text[1]))) {
      size_t i = 1;
      while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
      std::string name(text.substr(0, i));
      if (starts(text.substr(i), prime)) {
        name += std::string(prime);
        i += prime.size();
      }
      if (starts(text.substr(i), ". ")) {
        std::string_view body = strip_full_stop(text.substr(i + 2));
        // Removes one trailing ';' or ',' left after the full stop is stripped.
        if (ends(body, ";") || ends(body, ",")) body.remove_suffix(1);
        row->group_names.push_back(name);
        row->groups.push_back(read_steps(*row, body));
        return;
      }
    }
    // A numbered step needs a block that takes steps. After "∨: mirror, except:", only the "-"
    // lines are accepted.
    if (!target || block == Block::none || block == Block::down_mirror_except)
      throw ParseError{"a step outside a branch"};
    auto [number, body] = step_number(text);
    // Step lines without a number are appended with number 0.
    append(read_steps(*row, body), number);
  }

  void append(std::vector<LayoutStep> steps, int number) {
    number_steps(steps, number);
    for (LayoutStep& s : steps) target->push_back(std::move(s));
  }
};

}  // namespace

LayoutTable read_layout_table(std::string_view utf8, std::string_view file_name) {
  LayoutTable table;
  RowReader reader(table, file_name);
  int line_number = 0;
  size_t start = 0;
  // Using <= reads a last line that has no newline after it. A text ending in '\n' gives one more
  // empty line, which is skipped.
  while (start <= utf8.size()) {
    size_t end = utf8.find('\n', start);
    if (end == std::string_view::npos) end = utf8.size();
    std::string_view text = trim(utf8.substr(start, end - start));
    // Counted before the empty-line check, so the numbers in messages match the file's lines.
    ++line_number;
    if (!text.empty()) {
      try {
        reader.line(text);
        // A row's line is set once, to the line on which it first exists, which is its heading.
        if (reader.row && reader.row->line == 0) reader.row->line = line_number;
      } catch (const ParseError& e) {
        table.errors.push_back(std::string(file_name) + ":" + std::to_string(line_number) + ": " + e.message + ": " +
                               std::string(text));
      } catch (const std::exception& e) {
        table.errors.push_back(std::string(file_name) + ":" + std::to_string(line_number) + ": " + e.what() + ": " +
                               std::string(text));
      }
    }
    start = end + 1;
  }
  try {
    // The last row has no heading after it, so it is finished here. Its errors carry the number of
    // the file's last line.
    reader.finish_row();
  } catch (const ParseError& e) {
    table.errors.push_back(std::string(file_name) + ":" + std::to_string(line_number) + ": " + e.message);
  }
  return table;
}

}  // namespace ohm
