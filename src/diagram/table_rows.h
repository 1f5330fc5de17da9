// The diagram's rule tables: UTF-8 data files embedded byte for byte, one
// line a row, each row a Markdown table row,
// "| cell | cell | … |". Every reader of a table splits its rows here.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ohm {

struct EmbeddedTable {
  const char* name;  // the file's name, e.g. "terminal_resolution.table"
  std::string_view bytes;
};
// Ends with an entry whose name is null.
extern const EmbeddedTable embedded_tables[];

// The bytes of the named table; throws TableError when there is none.
std::string_view embedded_table(std::string_view name);

// A table that does not read: the line (1-based, 0 for the table as a
// whole) and the offending cell, as UTF-8.
struct TableError : std::runtime_error {
  TableError(std::string table, int line, std::string cell, const std::string& why);
  std::string table;
  int line;
  std::string cell;
};

struct TableRow {
  int line = 0;
  std::vector<std::string> cells;  // UTF-8, trimmed
};

// Splits every non-empty line into its cells. Cells are separated by " | ",
// so a cell may hold a quoted "|". A line that is not a row is refused.
std::vector<TableRow> table_rows(std::string_view table_name, std::string_view bytes);

// The cell split at each top-level separator (outside brackets and quotes),
// each piece trimmed: "A○, f(x, y)" at ", " gives "A○" and "f(x, y)".
std::vector<std::string> split_top_level(std::string_view cell, std::string_view separator);

std::string trim(std::string_view text);

}  // namespace ohm
