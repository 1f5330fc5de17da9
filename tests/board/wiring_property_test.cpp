// Random sequences of board edits on a small grid: placing symbols (which
// reconnects them), reconnecting, detaching and moving, linking terminals to
// wires, drawing wires with the wire tool's rules (ending on a wire or a
// terminal, with a free end, or abandoned on their first node), deleting
// wires and turning or mirroring symbols. After every step the junction
// invariants hold.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "board/board_geometry.h"
#include "board/board_wiring.h"
#include "board/shape_codes.h"
#include "board_fixtures.h"

namespace ohm {
namespace {

constexpr int columns = 12, rows = 10;

struct World {
  CircuitDocument board;
  BoardGestureState gesture;
  std::mt19937 random;
  int serial = 0;
  std::string last_step;

  explicit World(unsigned seed) : random(seed) {}
  int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
  PointRecord any_node() { return {uniform(0, columns), uniform(0, rows)}; }
};

std::string element_name(int code, int serial) {
  const std::string kind(shape_code_kind(code));
  if (kind == "双掷") return "双掷开关" + std::to_string(serial);
  return kind + std::to_string(serial);
}

std::set<int> wire_numbers(const CircuitDocument& b) {
  std::set<int> numbers;
  for (const WireRecord& w : b.wires) numbers.insert(w.number);
  return numbers;
}

// Whether a step removed a wire number that existed or was made during it.
bool dropped_a_wire(const std::set<int>& before, int last_before, const CircuitDocument& after) {
  const std::set<int> now = wire_numbers(after);
  for (int n : before)
    if (!now.count(n)) return true;
  for (int n = last_before + 1; n <= after.last_wire_number; ++n)
    if (!now.count(n)) return true;
  return false;
}

void place(World& w) {
  ComponentRecord e;
  e.picture = w.uniform(1, last_element_code);
  e.name = element_name(e.picture, ++w.serial);
  e.kind = std::string(shape_code_kind(e.picture));
  e.x = w.uniform(-1, columns - 2);
  e.y = w.uniform(-1, rows - 2);
  w.board.components.push_back(e);
  reconnect_board_part(w.board, w.board.components.size());
}

// The wire tool: start on a wire or a terminal, add axis-locked points, end
// on a wire or a terminal, with a free end, or abandoned.
// Returns 1 when the wire was abandoned on its first node.
int draw_wire(World& w) {
  CircuitDocument& b = w.board;
  BoardGestureState& g = w.gesture;
  const auto wire_or_terminal = [&](PointRecord node, int& j, int& v, std::string& terminal) {
    const int found = find_wire_at_node(b.wires, node, j, v);
    terminal = found ? "" : board_terminal_at_node(b.components, node);
    return found > 0 || !terminal.empty() ? found : -1;
  };
  PointRecord node = w.any_node();
  int j = 0, v = 0;
  std::string terminal;
  int found = wire_or_terminal(node, j, v, terminal);
  if (found < 0) return 0;
  g.board_wire_drawing = 1;
  g.board_pending_wire = WireRecord{};
  g.board_pending_wire.number = ++b.last_wire_number;
  g.board_pending_wire.points.push_back(node);
  if (found > 0) link_wire_to_wire(b, g.board_pending_wire.number, 0, "", found, node, j, v);
  else add_board_junction(b.junctions, node, g.board_pending_wire.number, 0, 0, 0, terminal, "");
  g.board_wire_last_node = node;

  const int presses = w.uniform(0, 5);
  for (int k = 0; k < presses; ++k) {
    PointRecord next = w.any_node();
    const PointRecord last = g.board_wire_last_node;
    if (next.x != last.x && next.y != last.y) {
      if (std::abs(next.x - last.x) >= std::abs(next.y - last.y)) next.y = last.y;
      else next.x = last.x;
    }
    if (next == last) continue;
    g.board_pending_wire.points.push_back(next);
    g.board_wire_last_node = next;
    found = wire_or_terminal(next, j, v, terminal);
    if (found >= 0) {
      g.board_wire_drawing = 0;
      if (found > 0) link_wire_to_wire(b, 0, g.board_pending_wire.number, "", found, next, j, v);
      else add_board_junction(b.junctions, next, 0, 0, g.board_pending_wire.number, 0, terminal, "");
      b.wires.push_back(g.board_pending_wire);
      g.board_pending_wire.points.clear();
      return 0;
    }
  }
  const bool abandoned = g.board_pending_wire.points.size() < 2;
  end_board_wire_free(b, g, {}, {});
  return abandoned ? 1 : 0;
}

void check(const World& w, bool no_single_entries) {
  const CircuitDocument& b = w.board;
  SCOPED_TRACE(w.last_step);
  const std::set<int> numbers = wire_numbers(b);
  EXPECT_EQ(static_cast<int>(numbers.size()), b.wires.size()) << "wire numbers unique";
  for (const WireRecord& wire : b.wires) {
    EXPECT_GE(wire.number, 1);
    EXPECT_LE(wire.number, b.last_wire_number);
    for (int k = 2; k <= wire.points.size(); ++k)
      EXPECT_TRUE(wire.points[k].x == wire.points[k - 1].x || wire.points[k].y == wire.points[k - 1].y)
          << "wire " << wire.number << " bends off the grid lines";
  }
  for (const JunctionRecord& j : b.junctions) {
    const int entries = j.wires_a.size() + j.wires_b.size() + j.terminals.size();
    EXPECT_EQ(j.dot, entries >= 3 ? 1 : 0);
    if (no_single_entries) {
      EXPECT_GE(entries, 2) << test::describe_junctions(b);
    }
    EXPECT_EQ(std::set<int>(j.wires_a.begin(), j.wires_a.end()).size(), static_cast<size_t>(j.wires_a.size()));
    EXPECT_EQ(std::set<int>(j.wires_b.begin(), j.wires_b.end()).size(), static_cast<size_t>(j.wires_b.size()));
    EXPECT_EQ(std::set<std::string>(j.terminals.begin(), j.terminals.end()).size(),
              static_cast<size_t>(j.terminals.size()));
    if (w.gesture.board_wire_drawing != 0) continue;
    for (const List<int>* list : {&j.wires_a, &j.wires_b})
      for (int n : *list) EXPECT_TRUE(numbers.count(n)) << "junction names wire " << n << " that is gone";
  }
}

TEST(BoardWiringProperty, RandomEditsKeepTheJunctionInvariants) {
  int steps_checked = 0, removals_checked = 0, pieces_dropped = 0, dots_seen = 0;
  for (unsigned seed = 1; seed <= 150; ++seed) {
    World w(seed);
    for (int step = 0; step < 60; ++step) {
      const std::set<int> before = wire_numbers(w.board);
      const int last_before = w.board.last_wire_number;
      CircuitDocument& b = w.board;
      const int n = b.components.size();
      bool removal = false;
      const int what = n == 0 ? 0 : w.uniform(0, 9);
      w.last_step = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " op " + std::to_string(what);
      switch (what) {
        case 0:
        case 1: place(w); break;
        case 2: {  // reconnect
          reconnect_board_part(b, w.uniform(1, n));
          break;
        }
        case 3: {  // detach, and sometimes move and reconnect as a drag does
          const int i = w.uniform(1, n);
          detach_board_part(b, i);
          removal = true;
          if (w.uniform(0, 1)) {
            check(w, true);
            b.components[i].x = w.uniform(-1, columns - 2);
            b.components[i].y = w.uniform(-1, rows - 2);
            reconnect_board_part(b, i);
            removal = false;
          }
          break;
        }
        case 4: {  // a terminal linked to the wire passing its node
          const int i = w.uniform(1, n);
          const BoardTerminalIds ids = board_part_terminal_ids(b.components, i);
          const int side = w.uniform(0, board_side_count - 1);
          const PointRecord node = board_side_node(b.components[i], side);
          int j = 0, v = 0;
          const int found = find_wire_at_node(b.wires, node, j, v);
          if (found) link_wire_to_wire(b, 0, 0, ids[side], found, node, j, v);
          break;
        }
        case 5:
        case 6:
        case 7: removal = draw_wire(w) == 1; break;
        case 8: {  // the delete tool on a wire
          int j = 0, v = 0;
          const int found = find_wire_at_node(b.wires, w.any_node(), j, v);
          if (found) {
            remove_board_junction_refs(b.junctions, b.wires[found].number, 0, b.wires[found].number, 0, "", "");
            b.wires.remove(found);
            removal = true;
          }
          break;
        }
        default: {  // a turn or a mirroring
          const int i = w.uniform(1, n);
          int (*const ops[])(int) = {rotate_code_cw, rotate_code_ccw, flip_code_vertical, flip_code_horizontal};
          detach_board_part(b, i);
          b.components[i].picture = ops[w.uniform(0, 3)](b.components[i].picture);
          b.components[i].state = shape_code_state(b.components[i].picture);
          reconnect_board_part(b, i);
          break;
        }
      }
      const bool dropped = (what == 2 || what == 3 || what >= 9 || what <= 1) && dropped_a_wire(before, last_before, b);
      check(w, removal || dropped);
      ++steps_checked;
      if (removal || dropped) ++removals_checked;
      if (dropped) ++pieces_dropped;
      for (const JunctionRecord& j : b.junctions) dots_seen += j.dot;
      if (::testing::Test::HasFailure()) return;
    }
  }
  // The sequences do reach the interesting cases.
  EXPECT_GT(removals_checked, 500);
  EXPECT_GT(pieces_dropped, 100);
  EXPECT_GT(dots_seen, 1000);
  EXPECT_EQ(steps_checked, 150 * 60);
}

}  // namespace
}  // namespace ohm
