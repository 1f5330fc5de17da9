/*
 * Splits embedded Markdown-style tables into rows of trimmed cells, and cells into top-level
 * pieces, reporting any line that is not a row as a TableError carrying the table, line and cell.
 * Lines are counted from 1 including blank ones, so an error's line matches the file.
 */
#include "diagram/table_rows.h"

namespace ohm {

// The message reads "table:line: why: cell".
TableError::TableError(std::string table_name, int line_number, std::string bad_cell, const std::string& why)
    : std::runtime_error(table_name + ":" + std::to_string(line_number) + ": " + why + ": " + bad_cell),
      table(std::move(table_name)),
      line(line_number),
      cell(std::move(bad_cell)) {}

std::string_view embedded_table(std::string_view name) {
  for (const EmbeddedTable* t = embedded_tables; t->name != nullptr; ++t)
    if (name == t->name) return t->bytes;
  throw TableError(std::string(name), 0, std::string(name), "no such table");
}

// Only spaces, tabs and carriage returns are trimmed.
std::string trim(std::string_view text) {
  size_t a = 0, b = text.size();
  while (a < b && (text[a] == ' ' || text[a] == '\t' || text[a] == '\r')) ++a;
  while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t' || text[b - 1] == '\r')) --b;
  return std::string(text.substr(a, b - a));
}

std::vector<TableRow> table_rows(std::string_view table_name, std::string_view bytes) {
  std::vector<TableRow> rows;
  int line_number = 0;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    ++line_number;
    const std::string line = trim(bytes.substr(at, end - at));
    at = end + 1;
    if (line.empty()) continue;
    // A trimmed line must open with "| " and close with " |": "| a | b |" gives cells "a" and "b",
    // "| |" is refused as too short, and "|  |" yields one empty cell.
    if (line.size() < 4 || line.compare(0, 2, "| ") != 0 || line.compare(line.size() - 2, 2, " |") != 0)
      throw TableError(std::string(table_name), line_number, line, "not a table row");
    TableRow row;
    row.line = line_number;
    const std::string_view inner = std::string_view(line).substr(2, line.size() - 4);
    size_t from = 0;
    while (true) {
      const size_t bar = inner.find(" | ", from);
      row.cells.push_back(trim(inner.substr(from, bar == std::string_view::npos ? std::string_view::npos : bar - from)));
      if (bar == std::string_view::npos) break;
      from = bar + 3;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<std::string> split_top_level(std::string_view cell, std::string_view separator) {
  std::vector<std::string> pieces;
  int depth = 0;
  bool quoted = false;
  size_t from = 0;
  for (size_t i = 0; i < cell.size(); ++i) {
    const char c = cell[i];
    // A quote toggles quoting and stays in the piece; brackets and separators inside quotes are
    // not counted.
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(' || c == '[') ++depth;
    if (c == ')' || c == ']') --depth;
    // "x then (a, b) -> c" at " then " gives "x" and "(a, b) -> c"; an empty cell gives one empty
    // piece.
    if (depth == 0 && cell.substr(i, separator.size()) == separator) {
      pieces.push_back(trim(cell.substr(from, i - from)));
      i += separator.size() - 1;
      from = i + 1;
    }
  }
  pieces.push_back(trim(cell.substr(from)));
  return pieces;
}

}  // namespace ohm
