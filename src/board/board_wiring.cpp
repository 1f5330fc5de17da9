#include "board/board_wiring.h"

#include <array>
#include <climits>
#include <vector>

#include "base/text.h"
#include "board/board_geometry.h"
#include "model/list.h"

namespace ohm {

namespace {

int entry_count(const JunctionRecord& j) { return j.wires_a.size() + j.wires_b.size() + j.terminals.size(); }

void set_dot(JunctionRecord& j) { j.dot = entry_count(j) >= 3 ? 1 : 0; }

void add_number(List<int>& list, int number) {
  if (number >= 1 && !int_list_contains(list, number)) list.push_back(number);
}

void add_text(List<std::string>& list, std::string_view text) {
  if (!text.empty() && !list_contains(list, text)) list.push_back(std::string(text));
}

// Rebuilds the list with each entry equal to `old_value` replaced, or
// dropped when there is no replacement.
void replace_numbers(List<int>& list, int old_value, int new_value) {
  List<int> kept;
  for (int n : list) {
    if (n != old_value) kept.push_back(n);
    else if (new_value >= 1) kept.push_back(new_value);
  }
  list = std::move(kept);
}

void replace_texts(List<std::string>& list, std::string_view old_text, std::string_view new_text) {
  List<std::string> kept;
  for (std::string& t : list) {
    if (t != old_text) kept.push_back(std::move(t));
    else if (!new_text.empty()) kept.push_back(std::string(new_text));
  }
  list = std::move(kept);
}

bool is_between(int value, int a, int b) { return (a < value && value < b) || (b < value && value < a); }

// The pairs of contact cases between an element e and another element o, in
// the order they are tried: the side of e, the side of o, and where o stands
// relative to e in columns and rows.
struct ContactCase {
  int side_e, side_o, dx, dy;
};
constexpr std::array<ContactCase, 12> contact_cases = {{
    {side_left, side_right, -2, 0},
    {side_right, side_left, 2, 0},
    {side_top, side_bottom, 0, -2},
    {side_bottom, side_top, 0, 2},
    {side_left, side_top, -1, 1},
    {side_left, side_bottom, -1, -1},
    {side_right, side_top, 1, 1},
    {side_right, side_bottom, 1, -1},
    {side_top, side_left, 1, -1},
    {side_top, side_right, -1, -1},
    {side_bottom, side_left, 1, 1},
    {side_bottom, side_right, -1, 1},
}};

bool stands_at(const ComponentRecord& o, const ComponentRecord& e, int dx, int dy) {
  return static_cast<long long>(o.x) == static_cast<long long>(e.x) + dx &&
         static_cast<long long>(o.y) == static_cast<long long>(e.y) + dy;
}

// Whether a wire piece survives a symbol placed over it: a piece of two
// points between two of the symbol's nodes, or of three points bent at its
// centre, lies under the symbol.
bool survives_symbol(const WireRecord& wire, const BoardPartNodes& n) {
  const int count = wire.points.size();
  if (count > 3) return true;
  if (count == 3) return !(wire.points[2] == n.centre);
  if (count < 2) return false;
  const std::array<PointRecord, 5> nodes = {n.centre, n.left, n.right, n.top, n.bottom};
  for (size_t a = 0; a < nodes.size(); ++a)
    for (size_t b = a + 1; b < nodes.size(); ++b)
      if (wire_is_segment(wire.points, nodes[a], nodes[b])) return false;
  return true;
}

}  // namespace

int find_wire_at_node(const List<WireRecord>& wires, PointRecord node, int& point_index, int& on_vertex) {
  for (int w = 1; w <= wires.size(); ++w) {
    const List<PointRecord>& p = wires[w].points;
    for (int j = 1; j <= p.size(); ++j) {
      if (p[j] == node) {
        point_index = j;
        on_vertex = 1;
        return w;
      }
      if (j < 2) continue;
      const PointRecord a = p[j - 1], b = p[j];
      const bool inside = (a.x == b.x && node.x == a.x && is_between(node.y, a.y, b.y)) ||
                          (a.y == b.y && node.y == a.y && is_between(node.x, a.x, b.x));
      if (inside) {
        point_index = j;
        on_vertex = 0;
        return w;
      }
    }
  }
  point_index = 0;
  on_vertex = 0;
  return 0;
}

void split_wire_points(const List<PointRecord>& points, int k, List<PointRecord>& first,
                       List<PointRecord>& second) {
  first.clear();
  second.clear();
  for (int j = 1; j <= points.size(); ++j) {
    if (j <= k) first.push_back(points[j]);
    if (j >= k) second.push_back(points[j]);
  }
}

int wire_is_segment(const List<PointRecord>& points, PointRecord p, PointRecord q) {
  if (points.size() < 2) return 0;
  return (points[1] == p && points[2] == q) || (points[1] == q && points[2] == p) ? 1 : 0;
}

void add_board_junction(List<JunctionRecord>& junctions, PointRecord node, int wire_a1, int wire_a2, int wire_b1,
                        int wire_b2, std::string_view terminal1, std::string_view terminal2) {
  JunctionRecord* junction = nullptr;
  for (JunctionRecord& j : junctions)
    if (j.position == node) {
      junction = &j;
      break;
    }
  if (!junction) {
    junctions.push_back(JunctionRecord{});
    junction = &junctions.back();
    junction->position = node;
  }
  add_number(junction->wires_a, wire_a1);
  add_number(junction->wires_a, wire_a2);
  add_number(junction->wires_b, wire_b1);
  add_number(junction->wires_b, wire_b2);
  add_text(junction->terminals, terminal1);
  add_text(junction->terminals, terminal2);
  set_dot(*junction);
}

void remove_board_junction_refs(List<JunctionRecord>& junctions, int old_a, int new_a, int old_b, int new_b,
                                std::string_view old_terminal, std::string_view new_terminal) {
  List<JunctionRecord> kept;
  for (JunctionRecord& j : junctions) {
    if (old_a >= 1) replace_numbers(j.wires_a, old_a, new_a);
    if (old_b >= 1) replace_numbers(j.wires_b, old_b, new_b);
    if (!old_terminal.empty()) replace_texts(j.terminals, old_terminal, new_terminal);
    set_dot(j);
    if (entry_count(j) >= 2) kept.push_back(std::move(j));
  }
  junctions = std::move(kept);
}

void link_wire_to_wire(CircuitDocument& board, int starting_wire, int ending_wire, std::string_view terminal,
                       int target, PointRecord node, int point_index, int on_vertex) {
  if (!board.wires.valid(target)) return;
  const int n = board.wires[target].points.size();
  const int number = board.wires[target].number;
  const int j = point_index;
  if (j < 1 || j > n) return;
  if (j == 1) {
    add_board_junction(board.junctions, node, number, starting_wire, ending_wire, 0, terminal, {});
    return;
  }
  if (j == n && on_vertex == 1) {
    add_board_junction(board.junctions, node, starting_wire, 0, number, ending_wire, terminal, {});
    return;
  }
  // The node splits the target: it keeps points 1..j and its number, a new
  // wire takes j..end and follows it in the list. A damaged file may have
  // used up every number; then the wire is left whole rather than given a
  // number another wire holds.
  if (board.last_wire_number >= INT_MAX) return;
  WireRecord& w = board.wires[target];
  if (on_vertex == 0) w.points.items.insert(w.points.items.begin() + (j - 1), node);
  WireRecord piece;
  List<PointRecord> first;
  split_wire_points(w.points, j, first, piece.points);
  w.points = std::move(first);
  piece.number = ++board.last_wire_number;
  piece.colour = w.colour;
  const int piece_number = piece.number;
  board.wires.items.insert(board.wires.items.begin() + target, std::move(piece));
  // The new piece takes over what was the target's last point.
  remove_board_junction_refs(board.junctions, 0, 0, number, piece_number, {}, {});
  add_board_junction(board.junctions, node, piece_number, starting_wire, number, ending_wire, terminal, {});
}

void reconnect_board_part(CircuitDocument& board, int index) {
  if (!board.components.valid(index)) return;
  const ComponentRecord& e = board.components[index];
  const BoardPartNodes nodes = board_part_nodes(e);
  const BoardTerminalIds ids = board_part_terminal_ids(e);

  // Every side, also one without a terminal, cuts a wire that passes it.
  for (int side : {side_left, side_right, side_top, side_bottom}) {
    const PointRecord node = board_side_node(e, side);
    int point_index = 0, on_vertex = 0;
    const int w = find_wire_at_node(board.wires, node, point_index, on_vertex);
    if (w > 0) link_wire_to_wire(board, 0, 0, ids[side], w, node, point_index, on_vertex);
  }

  // The pieces now lying under the symbol go, and their numbers leave the
  // junctions.
  List<WireRecord> kept;
  List<int> dropped;
  for (WireRecord& wire : board.wires) {
    if (survives_symbol(wire, nodes)) {
      kept.push_back(std::move(wire));
      continue;
    }
    const int count = wire.points.size();
    if (count == 2 || count == 3) dropped.push_back(wire.number);
  }
  board.wires = std::move(kept);
  for (int number : dropped) remove_board_junction_refs(board.junctions, number, 0, number, 0, {}, {});

  // Terminals of other elements that touch this one's.
  for (int i = 1; i <= board.components.size(); ++i) {
    if (i == index) continue;
    const ComponentRecord& o = board.components[i];
    if (o.x == e.x && o.y == e.y) continue;
    const BoardTerminalIds other = board_part_terminal_ids(o);
    for (const ContactCase& c : contact_cases) {
      if (ids[c.side_e].empty() || other[c.side_o].empty() || !stands_at(o, e, c.dx, c.dy)) continue;
      add_board_junction(board.junctions, board_side_node(e, c.side_e), 0, 0, 0, 0, ids[c.side_e], other[c.side_o]);
    }
  }
}

void detach_board_part(CircuitDocument& board, int index) {
  if (!board.components.valid(index)) return;
  const std::string& name = board.components[index].name;
  // The three-terminal kinds by the first two characters of their names.
  const bool three_terminals = starts_with_bytes(name, "变阻") || starts_with_bytes(name, "双掷");
  std::vector<std::string> ids;
  if (three_terminals) ids = {name + "左∧", name + "右∧", name + "右∨"};
  else ids = {name + "∧", name + "∨"};
  for (const std::string& id : ids) remove_board_junction_refs(board.junctions, 0, 0, 0, 0, id, {});
}

void end_board_wire_free(CircuitDocument& board, BoardGestureState& gesture, const std::function<void()>& push_undo,
                         const std::function<void()>& redraw) {
  gesture.board_pressed = 0;
  gesture.board_wire_drawing = 0;
  WireRecord& pending = gesture.board_pending_wire;
  if (pending.points.size() >= 2) {
    board.wires.push_back(pending);
    if (push_undo) push_undo();
  } else {
    // Given up on its first node, the wire leaves the junctions untouched.
    remove_board_junction_refs(board.junctions, pending.number, 0, 0, 0, {}, {});
  }
  pending.points.clear();
  if (redraw) redraw();
}

}  // namespace ohm
