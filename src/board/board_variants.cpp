/*
 * Turns a double click into a new shape code. Switches flip within the fixed pairs 5/6 and 7/8.
 * The double-throw triples pick the blade position from the side of the element's midpoint that
 * was clicked. Rheostats move between the whole symbol and a one-ended variant, according to which
 * coil end the junctions show as wired. board_double_click_code gathers the node pixel and the
 * wired end, and double_click_code makes the choice.
 */
#include "board/board_variants.h"

#include <array>

#include "base/number.h"
#include "board/board_geometry.h"

namespace ohm {

namespace {

// The double-throw triples: the blade in the middle, on the "左∧" contact,
// on the "右∨" contact; the first two have their contacts left and right,
// the last two at the top and bottom.
struct ThrowTriple {
  int middle, first, second;
  bool across;  // contacts left and right
};
constexpr std::array<ThrowTriple, 4> throw_triples = {{
    {9, 10, 11, true},
    {12, 13, 14, true},
    {15, 16, 17, false},
    {18, 19, 20, false},
}};

// Plain rheostat, the variant without "左∧", the variant without "右∨".
struct RheostatRow {
  int whole, without_first, without_second;
};
constexpr std::array<RheostatRow, 4> rheostat_rows = {{
    {29, 52, 51},
    {30, 54, 53},
    {31, 56, 55},
    {32, 58, 57},
}};

}  // namespace

int rheostat_wired_end(const CircuitDocument& board, int index) {
  if (!board.components.valid(index)) return 0;
  const std::string& name = board.components[index].name;
  const std::string first = name + "左∧", second = name + "右∨";
  bool first_found = false, second_found = false;
  for (const JunctionRecord& j : board.junctions) {
    for (const std::string& t : j.terminals) {
      if (t == first) first_found = true;
      if (t == second) second_found = true;
      // Once both ends are seen, the answer is 0 and the scan stops.
      if (first_found && second_found) return 0;
    }
  }
  // Example: code 29 with only "右∨" wired gives 1, and double_click_code then returns 52.
  if (second_found) return 1;
  if (first_found) return 2;
  return 0;
}

int double_click_code(int code, int x, int y, int node_x, int node_y, int wired_end) {
  switch (code) {
    case 5: return 6;
    case 6: return 5;
    case 7: return 8;
    case 8: return 7;
    default: break;
  }
  for (const ThrowTriple& t : throw_triples) {
    if (code != t.middle && code != t.first && code != t.second) continue;
    // Example: code 9 with node_x 100, clicked at x 140, gives past 10 and returns 11; clicked at
    // x 130 it returns 10; code 10 clicked on the left goes back to 9.
    const double past = t.across ? static_cast<double>(x) - (static_cast<double>(node_x) + 30)
                                 : static_cast<double>(y) - (static_cast<double>(node_y) + 30);
    if (exceeds(past, 0)) return code == t.second ? t.middle : t.second;
    return code == t.first ? t.middle : t.first;
  }
  for (const RheostatRow& r : rheostat_rows) {
    if (code == r.whole) {
      if (wired_end == 1) return r.without_first;
      if (wired_end == 2) return r.without_second;
      // With both ends or neither wired, a whole rheostat does not change.
      return 0;
    }
    if (code == r.without_first || code == r.without_second) return r.whole;
  }
  return 0;
}

int board_double_click_code(const CircuitDocument& board, const BoardGrid& grid, int index, int x, int y) {
  if (!board.components.valid(index)) return 0;
  const ComponentRecord& e = board.components[index];
  // The junction scan runs only for codes 29..32, the only ones that read the wired end.
  const bool plain_rheostat = e.picture >= 29 && e.picture <= 32;
  return double_click_code(e.picture, x, y, board_node_pixel_x(grid, e.x), board_node_pixel_y(grid, e.y),
                           plain_rheostat ? rheostat_wired_end(board, index) : 0);
}

}  // namespace ohm
