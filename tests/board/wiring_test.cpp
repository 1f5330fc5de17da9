// Junction bookkeeping on small drawings: each case starts from a drawing in
// the document text, runs one operation and compares the wires (numbers,
// points, order) and junctions (position, dot, the three lists in order).
#include <gtest/gtest.h>

#include <functional>

#include "board/board_geometry.h"
#include "board/board_wiring.h"
#include "board_fixtures.h"

namespace ohm {
namespace {

using test::describe_junctions;
using test::describe_wires;
using test::drawing;
using test::element;
using test::junction;
using test::wire;

// Links a wire end or a terminal at a node to the wire found there.
void link_at(CircuitDocument& board, PointRecord node, int starting, int ending, std::string_view terminal) {
  // `find_wire_at_node` fills `j` and `v`. `j` is the point index and `v` is 1 when the node is
  // that point itself, or 0 when it lies inside the segment ending there. For wire "2,5 10,5",
  // node 6,5 gives 2 and 0.
  int j = 0, v = 0;
  const int w = find_wire_at_node(board.wires, node, j, v);
  // A zero result means no wire passes the node. The assertion then returns from this helper, so
  // `link_wire_to_wire` never runs with wire 0.
  ASSERT_GT(w, 0);
  link_wire_to_wire(board, starting, ending, terminal, w, node, j, v);
}

// Expected wires read "number:points" joined by "; ". A junction reads "x,y", with "*" when its
// dot is set, then `a[]`, `b[]` and `t[]`. In the expected strings, `a` holds wires starting at
// the point, `b` wires ending there and `t` terminals. The dot shows whenever three entries are
// listed.
struct Case {
  const char* what;
  std::string fixture;
  std::function<void(CircuitDocument&)> operation;
  const char* wires;
  const char* junctions;
};

TEST(BoardWiring, JunctionCases) {
  const Case cases[] = {
      {"a third entry sets the dot",
       element("电灯1", 4, 4, 21) + wire(2, "4,5 0,5") + junction("4,5", false, "2", "", "电灯1∧"),
       [](CircuitDocument& b) { add_board_junction(b.junctions, {4, 5}, 0, 0, 3, 0, "", ""); }, "2:4,5 0,5",
       "4,5* a[2] b[3] t[电灯1∧]"},
      {"removing the third entry clears it",
       element("电灯1", 4, 4, 21) + wire(2, "4,5 0,5") + junction("4,5", true, "2", "3", "电灯1∧"),
       [](CircuitDocument& b) { remove_board_junction_refs(b.junctions, 3, 0, 3, 0, "", ""); }, "2:4,5 0,5",
       "4,5 a[2] b[] t[电灯1∧]"},
      {"a terminal and one wire: the junction goes with the wire",
       element("电灯1", 4, 4, 21) + wire(2, "4,5 0,5") + junction("4,5", false, "2", "", "电灯1∧"),
       [](CircuitDocument& b) { remove_board_junction_refs(b.junctions, 2, 0, 2, 0, "", ""); }, "2:4,5 0,5", ""},
      {"a wire ended on the middle of another splits it",
       element("电灯1", 10, 4, 21) + wire(1, "2,5 10,5") + junction("10,5", false, "", "1", "电灯1∧"),
       [](CircuitDocument& b) {
         WireRecord drawn;
         // The new wire takes number 2 before linking, so the far half of the split wire 1 becomes
         // 3. It is appended only after `link_at`, which puts it after 3 in the expected order "1;
         // 3; 2".
         drawn.number = ++b.last_wire_number;
         drawn.points.push_back({6, 1});
         drawn.points.push_back({6, 5});
         // Only the new wire's end lies on 6,5. The junction there gets 3 in `a`, and 1 and 2 in
         // `b`. The junction at 10,5 now lists 3 instead of 1.
         link_at(b, {6, 5}, 0, drawn.number, "");
         b.wires.push_back(drawn);
       },
       "1:2,5 6,5; 3:6,5 10,5; 2:6,1 6,5", "10,5 a[] b[3] t[电灯1∧]; 6,5* a[3] b[1 2] t[]"},
      {"a wire's own end is joined without a split", wire(1, "2,5 10,5") + wire(2, "10,5 10,9"),
       [](CircuitDocument& b) {
         // Node 10,5 is both the end of wire 1 and the start of wire 2. The first wire in list
         // order is found, as a vertex, so only 1 is listed in `b` and nothing is split.
         link_at(b, {2, 5}, 0, 0, "电灯1∨");
         link_at(b, {10, 5}, 0, 0, "电灯2∧");
       },
       "1:2,5 10,5; 2:10,5 10,9", "2,5 a[1] b[] t[电灯1∨]; 10,5 a[] b[1] t[电灯2∧]"},
      {"linking at a bend splits without inserting a point", wire(1, "2,2 6,2 6,8"),
       [](CircuitDocument& b) { link_at(b, {6, 2}, 0, 0, "电灯1∧"); }, "1:2,2 6,2; 2:6,2 6,8",
       "6,2* a[2] b[1] t[电灯1∧]"},
      {"a terminal added twice is kept once", element("电灯1", 4, 4, 21),
       [](CircuitDocument& b) {
         // The same terminal passed in both text arguments, and again in the next call, appears
         // once. Wire 7, passed three times over two calls, also appears once in `a`.
         add_board_junction(b.junctions, {4, 5}, 0, 0, 0, 0, "电灯1∧", "电灯1∧");
         add_board_junction(b.junctions, {4, 5}, 7, 7, 0, 0, "电灯1∧", "");
         add_board_junction(b.junctions, {4, 5}, 7, 0, 0, 0, "", "");
       },
       "", "4,5 a[7] b[] t[电灯1∧]"},
      {"a horizontal lamp on a wire through its three nodes", element("电灯1", 4, 4, 21) + wire(1, "0,5 10,5"),
       [](CircuitDocument& b) { reconnect_board_part(b, 1); }, "1:0,5 4,5; 3:6,5 10,5",
       "4,5 a[] b[1] t[电灯1∧]; 6,5 a[3] b[] t[电灯1∨]"},
      {"a vertical lamp across a horizontal wire cuts it", element("电灯1", 4, 4, 22) + wire(1, "0,5 10,5"),
       [](CircuitDocument& b) { reconnect_board_part(b, 1); }, "1:0,5 4,5; 3:6,5 10,5", ""},
      {"a wire bent at the centre under the symbol goes", element("电灯1", 4, 4, 21) + wire(1, "4,5 5,5 5,9"),
       [](CircuitDocument& b) { reconnect_board_part(b, 1); }, "2:5,6 5,9", ""},
      {"two lamps side by side, the first reconnected",
       element("电灯1", 2, 2, 21) + element("电灯2", 4, 2, 21),
       [](CircuitDocument& b) { reconnect_board_part(b, 1); }, "", "4,3 a[] b[] t[电灯1∨ 电灯2∧]"},
      {"two lamps side by side, the second reconnected, then both",
       element("电灯1", 2, 2, 21) + element("电灯2", 4, 2, 21),
       [](CircuitDocument& b) {
         // Reconnecting 2 first puts "电灯2∧" ahead of "电灯1∨". The later reconnect of 1 neither
         // repeats nor reorders them.
         reconnect_board_part(b, 2);
         reconnect_board_part(b, 1);
       },
       "", "4,3 a[] b[] t[电灯2∧ 电灯1∨]"},
      {"terminals meeting at a corner: a vertical lamp below a horizontal one's right end",
       element("电灯1", 2, 2, 21) + element("电灯2", 3, 3, 22),
       [](CircuitDocument& b) { reconnect_board_part(b, 1); }, "", "4,3 a[] b[] t[电灯1∨ 电灯2∧]"},
      {"an element on the same node makes no contact", element("电灯1", 2, 2, 21) + element("电灯2", 2, 2, 21),
       [](CircuitDocument& b) { reconnect_board_part(b, 1); }, "", ""},
      {"a missing coil end makes no contact", element("变阻器1", 2, 2, 51) + element("电灯1", 4, 2, 21),
       [](CircuitDocument& b) { reconnect_board_part(b, 1); }, "", ""},
      {"an abandoned wire started in the middle of another",
       wire(1, "2,5 10,5"),
       [](CircuitDocument& b) {
         // The pending wire, numbered 2, starts inside wire 1 and splits it at 6,5 into 1 and 3.
         // Ending it drops only the pending wire: there is no undo push and one redraw. The
         // junction loses 2 and its dot, but the split stays.
         BoardGestureState g;
         g.board_wire_drawing = 1;
         g.board_pending_wire.number = ++b.last_wire_number;
         g.board_pending_wire.points.push_back({6, 5});
         link_at(b, {6, 5}, g.board_pending_wire.number, 0, "");
         int pushed = 0, redrawn = 0;
         // The first hook counts undo pushes and the second counts redraws, matching the order
         // checked in `EndingAWireWithAFreeEndKeepsItAndPushesOnce`.
         end_board_wire_free(b, g, [&] { ++pushed; }, [&] { ++redrawn; });
         EXPECT_EQ(pushed, 0);
         EXPECT_EQ(redrawn, 1);
         EXPECT_TRUE(g.board_pending_wire.points.empty());
       },
       "1:2,5 6,5; 3:6,5 10,5", "6,5 a[3] b[1] t[]"},
      {"a detached rheostat leaves its wires; junctions below two entries go",
       element("变阻器1", 4, 4, 29) + wire(1, "0,5 4,5") + wire(2, "5,0 5,4") + wire(3, "6,5 9,5") +
           junction("4,5", false, "", "1", "变阻器1左∧") + junction("5,4", true, "", "2 9", "变阻器1右∧") +
           junction("6,5", false, "3", "", "变阻器1右∨"),
       [](CircuitDocument& b) { detach_board_part(b, 1); }, "1:0,5 4,5; 2:5,0 5,4; 3:6,5 9,5", "5,4 a[] b[2 9] t[]"},
      {"a detached lamp goes by its own two ids only",
       element("电灯1", 4, 4, 21) + junction("4,5", true, "1", "2", "电灯1∧ 电灯12∧") +
           junction("6,5", false, "", "", "电灯1∨ 电灯1左∧ 电灯1右∨"),
       [](CircuitDocument& b) { detach_board_part(b, 1); }, "",
       "4,5* a[1] b[2] t[电灯12∧]; 6,5 a[] b[] t[电灯1左∧ 电灯1右∨]"},
  };
  // Each case builds a fresh board from its fixture, and `SCOPED_TRACE` tags any failure with the
  // case's description.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CircuitDocument board = drawing(c.fixture);
    c.operation(board);
    EXPECT_EQ(describe_wires(board), c.wires);
    EXPECT_GBK_EQ(describe_junctions(board), c.junctions);
  }
}

TEST(BoardWiring, RemovingRenamesOrDropsEveryMatchAndKeepsTheOrder) {
  CircuitDocument board = drawing(junction("1,1", true, "4 5 4", "6", "甲") + junction("2,2", false, "4", "4", "") +
                                  junction("3,3", false, "7", "", "甲") + junction("4,4", false, "8", "9", ""));
  // The calls here pass old and new values in pairs. Every 4 in `a` becomes 12, including both
  // copies at 1,1. The 4 in `b` at 2,2 stays, since the `b` pair is 0 and 99. Every "甲" becomes
  // "乙".
  remove_board_junction_refs(board.junctions, 4, 12, 0, 99, "甲", "乙");
  EXPECT_GBK_EQ(describe_junctions(board),
                "1,1* a[12 5 12] b[6] t[乙]; 2,2 a[12] b[4] t[]; 3,3 a[7] b[] t[乙]; 4,4 a[8] b[9] t[]");
  // A removal runs over the whole list: a junction of one entry goes too.
  add_board_junction(board.junctions, {5, 5}, 3, 0, 0, 0, "", "");
  // A new value of 0 drops every 12 from `a`. That leaves 2,2 with one entry and 5,5 with one
  // entry, which was never touched, so both junctions go. 4,4 and 3,3 keep two entries each and
  // stay.
  remove_board_junction_refs(board.junctions, 12, 0, 0, 0, "", "");
  EXPECT_GBK_EQ(describe_junctions(board), "1,1* a[5] b[6] t[乙]; 3,3 a[7] b[] t[乙]; 4,4 a[8] b[9] t[]");
}

TEST(BoardWiring, FindingAWireTestsEachPointBeforeTheSegmentEndingThere) {
  struct Case {
    std::string wires;
    PointRecord node;
    int wire, point, vertex;
  };
  const Case cases[] = {
      {wire(1, "2,5 10,5"), {6, 5}, 1, 2, 0},
      {wire(1, "2,5 10,5"), {2, 5}, 1, 1, 1},
      {wire(1, "2,5 10,5"), {10, 5}, 1, 2, 1},
      {wire(1, "2,5 10,5"), {11, 5}, 0, 0, 0},
      {wire(1, "2,5 10,5"), {6, 6}, 0, 0, 0},
      {wire(1, "10,5 2,5"), {3, 5}, 1, 2, 0},
      {wire(1, "5,9 5,1"), {5, 2}, 1, 2, 0},
      {wire(1, "5,1 5,1"), {5, 1}, 1, 1, 1},
      // Point 2 as a vertex comes before the segment ending at point 4.
      {wire(1, "2,5 6,5 6,9 6,2"), {6, 5}, 1, 2, 1},
      // The inside of the first segment comes before point 5.
      {wire(1, "2,5 10,5 10,8 6,8 6,5"), {6, 5}, 1, 2, 0},
      // The first wire in list order wins.
      {wire(1, "0,0 0,4") + wire(2, "2,5 10,5") + wire(3, "6,1 6,9"), {6, 5}, 2, 2, 0},
  };
  for (const Case& c : cases) {
    const CircuitDocument board = drawing(c.wires);
    // Starting at -1 shows that `j` and `v` are written as 0 even when no wire is found.
    int j = -1, v = -1;
    EXPECT_EQ(find_wire_at_node(board.wires, c.node, j, v), c.wire) << describe_wires(board);
    EXPECT_EQ(j, c.point) << describe_wires(board);
    EXPECT_EQ(v, c.vertex) << describe_wires(board);
  }
}

TEST(BoardWiring, SplittingAndSegments) {
  const CircuitDocument board = drawing(wire(1, "1,1 2,1 2,2 3,2") + wire(2, "4,4"));
  List<PointRecord> first, second;
  // Splitting at point 2 gives points 1 to 2 to `first` and points 2 to the end to `second`. Point
  // 2 is shared between them, and `wires` is indexed from 1.
  split_wire_points(board.wires[1].points, 2, first, second);
  EXPECT_EQ(first.items, (std::vector<PointRecord>{{1, 1}, {2, 1}}));
  EXPECT_EQ(second.items, (std::vector<PointRecord>{{2, 1}, {2, 2}, {3, 2}}));
  // Adjacent points match in either order. Points 1 and 3 do not match. A one-point wire does not
  // match even when asked for its only point twice.
  EXPECT_EQ(wire_is_segment(board.wires[1].points, {2, 1}, {1, 1}), 1);
  EXPECT_EQ(wire_is_segment(board.wires[1].points, {1, 1}, {2, 1}), 1);
  EXPECT_EQ(wire_is_segment(board.wires[1].points, {1, 1}, {2, 2}), 0);
  EXPECT_EQ(wire_is_segment(board.wires[2].points, {4, 4}, {4, 4}), 0);
}

TEST(BoardWiring, EndingAWireWithAFreeEndKeepsItAndPushesOnce) {
  CircuitDocument board = drawing(element("电灯1", 4, 4, 21) + junction("4,5", false, "3", "", "电灯1∧"));
  board.last_wire_number = 3;
  BoardGestureState g;
  g.board_pressed = 1;
  g.board_wire_drawing = 1;
  g.board_pending_wire.number = 3;
  g.board_pending_wire.colour = 0x0000FF;
  for (PointRecord p : {PointRecord{4, 5}, PointRecord{1, 5}, PointRecord{1, 8}}) g.board_pending_wire.points.push_back(p);
  std::string order;
  // The wire ends on a free point, so it is kept. The undo hook runs before the redraw hook, and
  // each runs once.
  end_board_wire_free(board, g, [&] { order += "undo "; }, [&] { order += "redraw"; });
  EXPECT_EQ(order, "undo redraw");
  EXPECT_EQ(g.board_pressed, 0);
  EXPECT_EQ(g.board_wire_drawing, 0);
  EXPECT_TRUE(g.board_pending_wire.points.empty());
  EXPECT_EQ(describe_wires(board), "3:4,5 1,5 1,8");
  EXPECT_EQ(board.wires[1].colour, 0x0000FF);
  EXPECT_GBK_EQ(describe_junctions(board), "4,5 a[3] b[] t[电灯1∧]");
  // The wire keeps its pending number and colour, so `last_wire_number` is not advanced again.
  EXPECT_EQ(board.last_wire_number, 3);
  // Empty hooks are not called.
  end_board_wire_free(board, g, {}, {});
  EXPECT_EQ(board.wires.size(), 1);
}

}  // namespace
}  // namespace ohm
