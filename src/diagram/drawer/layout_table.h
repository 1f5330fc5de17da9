// Layout tables: every layout with a fixed member count is a row, written in
// the layout notation (H, V, dot, pen width, members placed in rectangles,
// named sizes, sums with ⌊E⌋, conditions). One reader compiles the rows into
// terms and coefficients once; one interpreter draws them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "diagram/drawer/layout_steps.h"

namespace ohm {

struct LayoutAtom {
  enum Kind : unsigned char {
    x,
    y,
    W,
    H,
    uW,
    uH,
    wU,
    hU,
    n,
    member_width,         // Wk
    member_height,        // Hk
    member_width_units,   // wk, pseudo_width(mk)
    member_height_units,  // hk, pseudo_height(mk)
    named,                // a named size
    floor,                // ⌊E⌋
    group,                // (E)
    max,                  // max(...) of expressions
  };
  Kind kind = x;
  int arg = 0;  // member number, size index, expression or argument-list index
};

struct LayoutTerm {
  double num = 1;
  double den = 1;
  std::vector<LayoutAtom> factors;
};

struct LayoutExpr {
  std::vector<LayoutTerm> terms;
};

struct LayoutSide {
  enum Kind : unsigned char { none, of_sides, text, given } kind = none;  // given: the call's own side
  int index = 0;                                                          // s1, s2
  std::string gbk;                                                        // a written side
  bool opposite = false;
};

struct LayoutStep {
  enum Kind : unsigned char { pen_width, hline, vline, dots, place, condition, group_call } kind = pen_width;
  int number = 0;          // the step's number as written, 0 when unnumbered
  int value = 0;           // pen width; group index
  std::vector<int> exprs;  // hline x1 x2 y; vline x y1 y2; dots x y ...; member X Y w h; condition a b
  int member = 0;
  bool flip = false;
  int lead = 0;  // slider_lead_down passed: 1 for lead↓
  LayoutSide side;
  int compare = 0;  // condition: 0 ">", 1 "≥", 2 "<", 3 "≤"
  std::vector<LayoutStep> then_steps;
  std::vector<LayoutStep> else_steps;
  bool mirrored = false;  // a member placed by the derived mirror: drawn by mirrored left edge
  bool in_run = false;    // a dot of a written-out run: the run sets the pen, not the dot
};

struct LayoutVariant {
  int slider_lead_down = 0;  // 0 or 1
  std::string side;          // GBK "左", "右", or "" for either
  std::vector<LayoutStep> steps;
};

struct LayoutRow {
  std::string symbol;  // GBK
  int line = 0;        // the row's first line in its file
  int member_count = 0;
  std::vector<int> three_terminal;  // member numbers
  int sides_needed = 0;
  std::vector<std::string> size_names;
  std::vector<int> size_exprs;  // -1 for a member size only declared
  std::vector<LayoutExpr> exprs;
  std::vector<std::vector<int>> arg_lists;  // of max()
  std::vector<std::string> group_names;
  std::vector<std::vector<LayoutStep>> groups;
  std::vector<LayoutStep> before;
  bool has_up = false;
  bool has_down = false;
  std::vector<LayoutStep> up;
  std::vector<LayoutStep> down;
  std::vector<std::pair<int, int>> down_sizes;  // (size index, expression) recomputed for ∨
  std::vector<LayoutStep> after;
  std::vector<LayoutVariant> variants;
  // The size the reduction gives the topology, in layout units ("Fits:").
  int fit_width = -1;
  int fit_height = -1;
};

struct LayoutTable {
  std::vector<LayoutRow> rows;
  std::vector<std::string> errors;  // "file:line: message: text", UTF-8
};

LayoutTable read_layout_table(std::string_view utf8, std::string_view file_name);

// The value of one of the row's sums for a call (sizes not applied).
double layout_row_value(LayoutCall& call, const LayoutRow& row, int expr);

// Draws one row for the call (the checker and the drawer both use it).
void run_layout_row(LayoutCall& call, const LayoutRow& row);

// The rows of every table file built into the program, read once.
const std::vector<const LayoutTable*>& built_in_layout_tables();
const LayoutRow* find_layout_row(std::string_view topology_gbk);

// The 181 topology symbols in dispatch order (GBK); position + 1 is the
// dispatch number.
const std::vector<std::string>& topology_symbols();
// Dispatch by the call's topology: an unknown one draws nothing.
void run_layout(LayoutCall& call);

}  // namespace ohm
