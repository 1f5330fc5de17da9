/*
 * Turns the floating circuits cut off during the reduction into numbered entries and finds the
 * prepared node where each one hung. A label on a pseudo-component ("拟组件…") is traced back to an
 * original terminal through a resolution table, which is parsed once from an embedded text table.
 * Each cell of that table says which member of the pseudo-component's record to take and which
 * suffix or marker changes to apply to it. The walk repeats while the result still names a
 * pseudo-component.
 */
#include "diagram/builder/floating.h"

#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/text.h"
#include "circuit/nodes.h"
#include "diagram/reduction/rule_helpers.h"
#include "diagram/table_rows.h"
#include "model/terminal_ids.h"

namespace ohm {

// Appends in reverse, so the last circuit cut off becomes number 1; destination is not cleared
// first.
void copy_floating_list(const List<FloatingCircuitRecord>& source, List<FloatingCircuitRecord>& destination) {
  for (int k = source.size(); k >= 1; --k) destination.push_back(source[k]);
}

// Writes exactly one entry per numbered circuit, in the same order, so entry k belongs to circuit
// k; an unresolved label gives an empty node.
void collect_floating_attachments(const List<FloatingCircuitRecord>& numbered, const NodeList& prepared,
                                  const List<PseudoComponentRecord>& records, NodeList& attachments) {
  // Where each terminal first lies, read once: a lab can leave thousands of
  // floating circuits.
  std::unordered_map<std::string_view, int> first_node;
  // emplace keeps the first index for a repeated terminal; the views point into prepared's
  // strings, so prepared must stay unchanged while the map is in use.
  for (int k = 1; k <= prepared.size(); ++k)
    for (const auto& t : prepared[k].terminals) first_node.emplace(t, k);
  for (const auto& circuit : numbered) {
    const std::string t = resolve_original_terminal(circuit.label, records);
    NodeRecord found;
    if (const auto it = t.empty() ? first_node.end() : first_node.find(t); it != first_node.end())
      found = prepared[it->second];
    attachments.push_back(std::move(found));
  }
}

namespace {

// One cell of the resolution table: a member (m1 to m7, or the last one)
// turned by steps applied inner first, or a choice by the first side.
struct Step {
  // Steps run in the order stored, which is innermost first: "flip(mid(m2))" stores mid and then
  // flip.
  enum Kind { flip, mflip, mid, elem_plus, replace } kind;
  std::string from, to;  // elem_plus: `to` appended; replace: every `from` becomes `to`
};
struct Expression {
  int member = 0;  // 1..7, or -1 for the last
  std::vector<Step> steps;
};
struct Cell {
  bool present = false;  // "—": the topology has no such label
  bool by_side = false;
  Expression plain, left, right;  // left and right when chosen by s1
};

const char* const table_name = "terminal_resolution.table";

// UTF-8 spellings of the table's characters.
const char* const utf8_arrow = "\xe2\x86\x92";   // →
const char* const utf8_dash = "\xe2\x80\x94";    // —
const char* const utf8_left = "\xe5\xb7\xa6";    // 左
const char* const utf8_right = "\xe5\x8f\xb3";   // 右

// Parses recursively: a wrapper parses its inner text first and then appends its own step. Any
// text that matches no form throws TableError with the table name and line.
Expression parse_expression(std::string_view text, int line) {
  const std::string cell = trim(text);
  auto fail = [&]() -> Expression { throw TableError(table_name, line, cell, "unknown expression"); };
  auto wrapped = [&](std::string_view function, Step::Kind kind) -> std::optional<Expression> {
    const std::string open = std::string(function) + "(";
    // "mflip(" cannot match "flip(" here, because the first byte differs.
    if (cell.compare(0, open.size(), open) != 0 || cell.back() != ')') return std::nullopt;
    Expression e = parse_expression(std::string_view(cell).substr(open.size(), cell.size() - open.size() - 1), line);
    e.steps.push_back(Step{kind, {}, {}});
    return e;
  };
  if (cell.empty()) return fail();
  for (auto [function, kind] : {std::pair{"flip", Step::flip}, {"mflip", Step::mflip}, {"mid", Step::mid}})
    if (auto e = wrapped(function, kind)) return *e;
  if (cell.compare(0, 5, "elem(") == 0) {
    // In `elem(m3) + "X"`, the suffix lies between the five bytes of `) + "` and the closing
    // quote.
    const size_t close = cell.find(") + \"");
    if (close == std::string::npos || cell.back() != '"') return fail();
    Expression e = parse_expression(std::string_view(cell).substr(5, close - 5), line);
    const std::string suffix = cell.substr(close + 5, cell.size() - close - 6);
    e.steps.push_back(Step{Step::elem_plus, {}, utf8_to_gbk(suffix)});
    return e;
  }
  Expression e;
  std::string_view base = cell;
  const size_t bracket = cell.find('[');
  if (bracket != std::string::npos) {
    const size_t arrow = cell.find(utf8_arrow, bracket);
    if (cell.back() != ']' || arrow == std::string::npos) return fail();
    base = std::string_view(cell).substr(0, bracket);
    const std::string from = cell.substr(bracket + 1, arrow - bracket - 1);
    // The arrow is three bytes in UTF-8, and the trailing ']' is cut off; both sides of a
    // replacement must be non-empty.
    const std::string to = cell.substr(arrow + 3, cell.size() - arrow - 4);
    if (from.empty() || to.empty()) return fail();
    e.steps.push_back(Step{Step::replace, utf8_to_gbk(from), utf8_to_gbk(to)});
  }
  if (base == "last")
    e.member = -1;
  else if (base.size() == 2 && base[0] == 'm' && base[1] >= '1' && base[1] <= '7')
    e.member = base[1] - '0';
  else
    return fail();
  return e;
}

// A side choice must be written `s1 "左": A; s1 "右": B`. The left side alone is rejected.
Cell parse_cell(const std::string& text, int line) {
  Cell c;
  if (text == utf8_dash) return c;
  c.present = true;
  const std::string left_head = std::string("s1 \"") + utf8_left + "\": ";
  const std::string right_head = std::string("s1 \"") + utf8_right + "\": ";
  if (text.compare(0, left_head.size(), left_head) == 0) {
    const size_t split = text.find("; " + right_head);
    if (split == std::string::npos) throw TableError(table_name, line, text, "a choice needs both sides");
    c.by_side = true;
    c.left = parse_expression(std::string_view(text).substr(left_head.size(), split - left_head.size()), line);
    c.right = parse_expression(std::string_view(text).substr(split + 2 + right_head.size()), line);
    return c;
  }
  c.plain = parse_expression(text, line);
  return c;
}

// Per topology: the cells for "∧", "∨" (two-terminal) or "○", "◎", "●".
struct Row {
  std::vector<std::string> suffixes;
  std::vector<Cell> cells;
};

// Built on first call and then shared. A three-cell row is a two-terminal topology and a four-cell
// row a three-terminal one. Its first cell may list several quoted topologies, and each gets its
// own copy of the row.
const std::map<std::string, Row>& resolution_table() {
  static const std::map<std::string, Row> table = [] {
    std::map<std::string, Row> rows;
    for (const auto& r : table_rows(table_name, embedded_table(table_name))) {
      Row row;
      if (r.cells.size() == 3)
        row.suffixes = {"∧", "∨"};
      else if (r.cells.size() == 4)
        row.suffixes = {"○", "◎", "●"};
      else
        throw TableError(table_name, r.line, r.cells.back(), "a row has three or four cells");
      for (size_t k = 1; k < r.cells.size(); ++k) row.cells.push_back(parse_cell(r.cells[k], r.line));
      for (const auto& quoted : split_top_level(r.cells[0], ", ")) {
        if (quoted.size() < 3 || quoted.front() != '"' || quoted.back() != '"')
          throw TableError(table_name, r.line, quoted, "a topology is quoted");
        const std::string topology = utf8_to_gbk(quoted.substr(1, quoted.size() - 2));
        // Keys are stored in GBK so they compare with a record's topology, and a topology listed
        // twice anywhere in the table is an error.
        if (topology.empty() || !rows.emplace(topology, row).second)
          throw TableError(table_name, r.line, quoted, "a topology twice or not in GBK");
      }
    }
    return rows;
  }();
  return table;
}

std::string replace_every(std::string text, const std::string& from, const std::string& to) {
  size_t at = gbk_find(text, from);
  while (at != std::string::npos) {
    text.replace(at, from.size(), to);
    // The search resumes after the inserted text, so a `to` containing `from` does not loop.
    at = gbk_find(text, from, at + to.size());
  }
  return text;
}

// The empty text when the record holds no such member.
std::string evaluate(const Expression& e, const PseudoComponentRecord& record) {
  const auto& members = record.members;
  // With member -1 the last member is taken: a record with 4 members yields members[4].
  const int index = e.member == -1 ? members.size() : e.member;
  if (!members.valid(index)) return {};
  std::string text = members[index];
  if (text.empty()) return {};
  for (const auto& step : e.steps) {
    switch (step.kind) {
      case Step::flip: text = opposite_terminal(text); break;
      case Step::mflip: text = flip_marker(text); break;
      // "○" and "●" both become "◎", which turns an end terminal into a middle one.
      case Step::mid: text = replace_every(replace_every(std::move(text), "○", "◎"), "●", "◎"); break;
      case Step::elem_plus: text = strip_terminal_suffix(text) + step.to; break;
      case Step::replace: text = replace_every(std::move(text), step.from, step.to); break;
    }
  }
  return text;
}

}  // namespace

// Forces the parse, so a malformed table throws here rather than at the first resolution.
void read_resolution_table() { resolution_table(); }

std::vector<ResolutionRow> resolution_rows() {
  std::vector<ResolutionRow> out;
  // Rows come in the map's key order; each terminal is paired with whether its cell is present.
  for (const auto& [topology, row] : resolution_table()) {
    ResolutionRow r{topology, {}};
    for (size_t k = 0; k < row.suffixes.size(); ++k) r.terminals.emplace_back(row.suffixes[k], row.cells[k].present);
    out.push_back(std::move(r));
  }
  return out;
}

// Returns the label unchanged when it names no pseudo-component. It returns the empty text when a
// record, topology row, suffix cell, side or member is missing.
std::string resolve_original_terminal(std::string_view label, const List<PseudoComponentRecord>& records) {
  const auto& table = resolution_table();
  std::string current(label);
  // Each step reaches an older record; the bound only guards against a
  // list that breaks that rule.
  for (int depth = 0; depth <= records.size(); ++depth) {
    if (!starts_with_bytes(current, "拟组件")) return current;
    const std::string name = strip_terminal_suffix(current);
    const PseudoComponentRecord* record = record_of(name, records);
    // The name must match the record exactly, so a record found by a looser lookup is not taken.
    if (record == nullptr || record->name != name) return {};
    const auto row = table.find(record->topology);
    if (row == table.end()) return {};
    const std::string suffix = terminal_suffix(current);
    const Cell* cell = nullptr;
    for (size_t k = 0; k < row->second.suffixes.size(); ++k)
      if (row->second.suffixes[k] == suffix) cell = &row->second.cells[k];
    if (cell == nullptr || !cell->present) return {};
    if (cell->by_side) {
      // The side is read from the record's first side entry; an empty side list or any value other
      // than "左" or "右" fails.
      const std::string side = record->sides.empty() ? std::string() : record->sides[1];
      if (side == "左")
        current = evaluate(cell->left, *record);
      else if (side == "右")
        current = evaluate(cell->right, *record);
      else
        return {};
    } else {
      current = evaluate(cell->plain, *record);
    }
    // A resolved terminal can itself name an older pseudo-component, and the next pass then
    // resolves it in turn.
    if (current.empty()) return {};
  }
  return {};
}

}  // namespace ohm
