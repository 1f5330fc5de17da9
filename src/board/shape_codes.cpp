/*
 * Answers every question about a shape code from the constant tables below. Each code 1..64 owns
 * one CodeRow at index code − 1, which the static_assert proves at compile time, so code_row finds
 * it without a search; the transform, state, kind and picture lookups read one field of it and
 * answer 0 or "" outside the range. Terminal marks, label places and blank circles sit in smaller
 * rows keyed by code lists and are found by linear search through listed. The terminal marks are
 * flattened once into an array indexed by code.
 */
#include "board/shape_codes.h"

#include <initializer_list>

namespace ohm {

namespace {

// Every shape code: its kind, what its picture shows, the `state` it stands
// for, and the code each of the four operations turns it into.
struct CodeRow {
  int code;
  const char* kind;
  const char* picture;
  // One of 0, 1 or 3 in the rows below; shape_code_state returns it unchanged.
  int state;
  // Every target column names a code inside 1..64, so any chain of turns and mirrorings stays
  // within the table.
  int clockwise;
  int counter_clockwise;
  int top_to_bottom;
  int left_to_right;
};

// Row order matters: code_row indexes by code − first_shape_code. Worked cycle: code 9 turns
// clockwise to 18, 18 to 12, 12 to 15 and 15 back to 9, and the counter-clockwise column runs the
// same cycle backwards. For 51..58 the turns and one mirroring lead to a plain 29..32 code, while
// the other mirroring keeps the variant: 51 and 53 swap top to bottom, 55 and 57 left to right.
constexpr CodeRow code_rows[] = {
    {1, "电源", "horizontal, positive pole left", 0, 3, 4, 1, 2},
    {2, "电源", "horizontal, positive pole right", 0, 4, 3, 2, 1},
    {3, "电源", "vertical, positive pole at the top", 0, 2, 1, 4, 3},
    {4, "电源", "vertical, positive pole at the bottom", 0, 1, 2, 3, 4},
    {5, "开关", "horizontal, open", 0, 7, 7, 5, 5},
    {6, "开关", "horizontal, closed", 1, 8, 8, 6, 6},
    {7, "开关", "vertical, open", 0, 5, 5, 7, 7},
    {8, "开关", "vertical, closed", 1, 6, 6, 8, 8},
    {9, "双掷", "common contact at the top, blade in the middle", 0, 18, 15, 12, 9},
    {10, "双掷", "common contact at the top, blade on the left contact", 1, 19, 17, 13, 11},
    {11, "双掷", "common contact at the top, blade on the right contact", 3, 20, 16, 14, 10},
    {12, "双掷", "common contact at the bottom, blade in the middle", 0, 15, 18, 9, 12},
    {13, "双掷", "common contact at the bottom, blade on the left contact", 1, 16, 20, 10, 14},
    {14, "双掷", "common contact at the bottom, blade on the right contact", 3, 17, 19, 11, 13},
    {15, "双掷", "common contact on the left, blade in the middle", 0, 9, 12, 15, 18},
    {16, "双掷", "common contact on the left, blade on the top contact", 1, 11, 13, 17, 19},
    {17, "双掷", "common contact on the left, blade on the bottom contact", 3, 10, 14, 16, 20},
    {18, "双掷", "common contact on the right, blade in the middle", 0, 12, 9, 18, 15},
    {19, "双掷", "common contact on the right, blade on the top contact", 1, 14, 10, 20, 16},
    {20, "双掷", "common contact on the right, blade on the bottom contact", 3, 13, 11, 19, 17},
    {21, "电灯", "horizontal", 0, 22, 22, 21, 21},
    {22, "电灯", "vertical", 0, 21, 21, 22, 22},
    {23, "电铃", "horizontal, dome above", 0, 24, 24, 23, 23},
    {24, "电铃", "vertical, dome on the right", 0, 23, 23, 24, 24},
    {25, "电阻", "horizontal", 0, 26, 26, 25, 25},
    {26, "电阻", "vertical", 0, 25, 25, 26, 26},
    {27, "电阻箱", "horizontal", 0, 28, 28, 27, 27},
    {28, "电阻箱", "vertical", 0, 27, 27, 28, 28},
    {29, "变阻器", "horizontal, slider from above", 0, 32, 31, 30, 29},
    {30, "变阻器", "horizontal, slider from below", 0, 31, 32, 29, 30},
    {31, "变阻器", "vertical, slider from the left", 0, 29, 30, 31, 32},
    {32, "变阻器", "vertical, slider from the right", 0, 30, 29, 32, 31},
    {33, "电动机", "horizontal", 0, 34, 34, 33, 33},
    {34, "电动机", "vertical", 0, 33, 33, 34, 34},
    {35, "流计单", "horizontal, plus sign on the left", 0, 37, 38, 35, 36},
    {36, "流计单", "horizontal, plus sign on the right", 0, 38, 37, 36, 35},
    {37, "流计单", "vertical, plus sign at the top", 0, 36, 35, 38, 37},
    {38, "流计单", "vertical, plus sign at the bottom", 0, 35, 36, 37, 38},
    {39, "流表双", "horizontal, plus sign on the left", 0, 41, 42, 39, 40},
    {40, "流表双", "horizontal, plus sign on the right", 0, 42, 41, 40, 39},
    {41, "流表双", "vertical, plus sign at the top", 0, 40, 39, 42, 41},
    {42, "流表双", "vertical, plus sign at the bottom", 0, 39, 40, 41, 42},
    {43, "压表双", "horizontal, plus sign on the left", 0, 45, 46, 43, 44},
    {44, "压表双", "horizontal, plus sign on the right", 0, 46, 45, 44, 43},
    {45, "压表双", "vertical, plus sign at the top", 0, 44, 43, 46, 45},
    {46, "压表双", "vertical, plus sign at the bottom", 0, 43, 44, 45, 46},
    {47, "二极管", "horizontal, conducting to the right", 0, 49, 50, 47, 48},
    {48, "二极管", "horizontal, conducting to the left", 0, 50, 49, 48, 47},
    {49, "二极管", "vertical, conducting downward", 0, 48, 47, 50, 49},
    {50, "二极管", "vertical, conducting upward", 0, 47, 48, 49, 50},
    {51, "变阻器", "as 29, right coil end left out", 0, 32, 31, 53, 29},
    {52, "变阻器", "as 29, left coil end left out", 0, 32, 31, 54, 29},
    {53, "变阻器", "as 30, right coil end left out", 0, 31, 32, 51, 30},
    {54, "变阻器", "as 30, left coil end left out", 0, 31, 32, 52, 30},
    {55, "变阻器", "as 31, bottom coil end left out", 0, 29, 30, 31, 57},
    {56, "变阻器", "as 31, top coil end left out", 0, 29, 30, 31, 58},
    {57, "变阻器", "as 32, bottom coil end left out", 0, 30, 29, 32, 55},
    {58, "变阻器", "as 32, top coil end left out", 0, 30, 29, 32, 56},
    {59, "", "blank motor circle, horizontal", 0, 60, 60, 59, 59},
    {60, "", "blank motor circle, vertical", 0, 59, 59, 60, 60},
    {61, "", "blank meter circle as 35, 39, 43", 0, 63, 64, 61, 62},
    {62, "", "blank meter circle as 36, 40, 44", 0, 64, 63, 62, 61},
    {63, "", "blank meter circle as 37, 41, 45", 0, 62, 61, 64, 63},
    {64, "", "blank meter circle as 38, 42, 46", 0, 61, 62, 63, 64},
};

// Compares each row's code with a running counter and then requires the counter to have passed
// last_shape_code, so a short, long or reordered table fails; 64 rows numbered 1..64 leave it at
// 65.
constexpr bool rows_in_code_order() {
  int expected = first_shape_code;
  for (const CodeRow& row : code_rows)
    if (row.code != expected++) return false;
  return expected == last_shape_code + 1;
}
static_assert(rows_in_code_order(), "one row per shape code, in code order");

// Null outside the code range, which every public lookup turns into 0 or "".
const CodeRow* code_row(int code) {
  if (code < first_shape_code || code > last_shape_code) return nullptr;
  return &code_rows[code - first_shape_code];
}

// The terminal marks at the left, top, right and bottom node, as the
// terminal table gives them; every code not listed has no terminal.
struct TerminalRow {
  // The marks are declared left, top, right, bottom, which differs from BoardSide order; the table
  // build in shape_code_terminal_marks reorders them.
  std::initializer_list<int> codes;
  const char* left;
  const char* top;
  const char* right;
  const char* bottom;
};

// A code in no row, such as the blank circles 59..64, keeps four empty marks.
const TerminalRow terminal_rows[] = {
    {{1, 5, 6, 21, 23, 25, 27, 33, 35, 39, 43, 47}, "∧", "", "∨", ""},
    {{2, 36, 40, 44, 48}, "∨", "", "∧", ""},
    {{3, 7, 8, 22, 24, 26, 28, 34, 37, 41, 45, 49}, "", "∧", "", "∨"},
    {{4, 38, 42, 46, 50}, "", "∨", "", "∧"},
    {{9, 10, 11, 29}, "左∧", "右∧", "右∨", ""},
    {{51}, "左∧", "右∧", "", ""},
    {{52}, "", "右∧", "右∨", ""},
    {{12, 13, 14, 30}, "左∧", "", "右∨", "右∧"},
    {{53}, "左∧", "", "", "右∧"},
    {{54}, "", "", "右∨", "右∧"},
    {{15, 16, 17, 31}, "右∧", "左∧", "", "右∨"},
    {{55}, "右∧", "左∧", "", ""},
    {{56}, "右∧", "", "", "右∨"},
    {{18, 19, 20, 32}, "", "左∧", "右∧", "右∨"},
    {{57}, "", "左∧", "右∧", ""},
    {{58}, "", "", "右∧", "右∨"},
};

// Where the label is written. The two-terminal rows write it inside the
// circle for the codes listed as `in_circle` when the caller asks for it.
struct LabelRow {
  std::initializer_list<int> codes;
  int x, y;
  std::initializer_list<int> in_circle;
};

// The sources 1..4 and the blank circles 59..64 appear in no row, so they get no label place.
// Example: code 35 gives (41, 1), or (22, 20) when asked for the circle; code 23 gives (20, 40)
// either way, since its in_circle list is empty.
const LabelRow label_rows[] = {
    {{5, 6, 21, 33, 35, 36, 39, 40, 43, 44, 47, 48}, 41, 1, {33, 35, 36, 39, 40, 43, 44}},
    {{7, 8, 22, 34, 37, 38, 41, 42, 45, 46, 49, 50}, 41, 1, {34, 37, 38, 41, 42, 45, 46}},
    {{9, 10, 11, 23, 29, 51, 52}, 20, 40, {}},
    {{12, 13, 14, 25, 27, 30, 53, 54}, 20, 1, {}},
    {{15, 16, 17, 26, 28, 31, 55, 56}, 40, 20, {}},
    {{18, 19, 20, 24, 32, 57, 58}, 0, 20, {}},
};
constexpr PointRecord in_circle_label_offset{22, 20};

// The blank circle of the same orientation, and the letter the ordinary
// picture carries, for the motors and meters.
struct CircleRow {
  std::initializer_list<int> codes;
  int blank;
};
// Each motor or meter code maps to the blank circle of its orientation: 33 to 59, 34 to 60, and
// the meters 35, 39 and 43 to 61.
const CircleRow circle_rows[] = {
    {{33}, 59},
    {{34}, 60},
    {{35, 39, 43}, 61},
    {{36, 40, 44}, 62},
    {{37, 41, 45}, 63},
    {{38, 42, 46}, 64},
};

// Linear scan; an empty list, as most in_circle lists are, matches nothing.
bool listed(std::initializer_list<int> codes, int code) {
  for (int c : codes)
    if (c == code) return true;
  return false;
}

}  // namespace

// The four transforms read one target column of the code's row, 0 when code_row finds none.
// Example: flip_code_horizontal(1) gives 2, and flip_code_horizontal(2) gives 1 back.
int rotate_code_cw(int code) {
  const CodeRow* row = code_row(code);
  return row ? row->clockwise : 0;
}

int rotate_code_ccw(int code) {
  const CodeRow* row = code_row(code);
  return row ? row->counter_clockwise : 0;
}

int flip_code_vertical(int code) {
  const CodeRow* row = code_row(code);
  return row ? row->top_to_bottom : 0;
}

int flip_code_horizontal(int code) {
  const CodeRow* row = code_row(code);
  return row ? row->left_to_right : 0;
}

int shape_code_state(int code) {
  const CodeRow* row = code_row(code);
  return row ? row->state : 0;
}

// The blank circles have rows with an empty kind, so they answer "" just as out-of-range codes do.
std::string_view shape_code_kind(int code) {
  const CodeRow* row = code_row(code);
  return row ? row->kind : "";
}

std::string_view shape_code_picture(int code) {
  const CodeRow* row = code_row(code);
  return row ? row->picture : "";
}

const std::array<std::string_view, board_side_count>& shape_code_terminal_marks(int code) {
  // Built once from the rows: index 0 stands for every code without one.
  static const auto table = [] {
    // 65 entries indexed by code; entry 0 is never written, so it holds four empty views and
    // serves every code without marks. The lambda runs once, on the first call.
    std::array<std::array<std::string_view, board_side_count>, last_shape_code + 1> marks{};
    for (const TerminalRow& row : terminal_rows)
      for (int c : row.codes) marks[c] = {row.left, row.right, row.top, row.bottom};
    return marks;
  }();
  // Any code outside 1..64, negative or larger, reads entry 0 rather than indexing past the array.
  return table[code >= first_shape_code && code <= last_shape_code ? code : 0];
}

// The first row listing the code decides; when none does, offset keeps the caller's value and the
// result is false.
bool shape_code_label_offset(int code, bool in_circle, PointRecord& offset) {
  for (const LabelRow& row : label_rows) {
    if (!listed(row.codes, code)) continue;
    offset = in_circle && listed(row.in_circle, code) ? in_circle_label_offset : PointRecord{row.x, row.y};
    return true;
  }
  return false;
}

// True exactly for 33..46, the codes with a CircleRow; the blank circles themselves answer false.
bool shape_code_has_circle(int code) { return shape_code_blank_circle(code) != 0; }

int shape_code_blank_circle(int code) {
  for (const CircleRow& row : circle_rows)
    if (listed(row.codes, code)) return row.blank;
  return 0;
}

// Chosen by code ranges: 33..34 "M", 35..38 "G", 39..42 "A", 43..46 "V".
std::string_view shape_code_letter(int code) {
  if (code == 33 || code == 34) return "M";
  if (code >= 35 && code <= 38) return "G";
  if (code >= 39 && code <= 42) return "A";
  if (code >= 43 && code <= 46) return "V";
  return "";
}

// Code 51, for example, gives (38, 0), the same place as 29; offset is untouched when the result
// is false.
bool shape_code_slider_mark(int code, PointRecord& offset) {
  for (const board_marks::MarkRow& row : board_marks::slider_mark_rows)
    if (listed(row.codes, code)) {
      offset = {row.x, row.y};
      return true;
    }
  return false;
}

}  // namespace ohm
