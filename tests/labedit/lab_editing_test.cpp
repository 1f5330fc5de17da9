// The editor's geometry on plain records: thinning, the attached wires'
// stretch, the end and bend drags, delete_wire_at's reach, and the
// renumbering after wires go.
#include <gtest/gtest.h>

#include <vector>

#include "edit_world.h"
#include "labedit/lab_editing.h"


namespace ohm {
namespace {

struct World : test::EditRecords {
  LabEditControls controls;
  int analyses = 0, pushes = 0, redraws = 0;
  World() {
    controls.analyse_circuit = [this] { ++analyses; };
    controls.push_lab_undo = [this] { ++pushes; };
    controls.redraw_lab = [this](int) { ++redraws; };
  }
};

List<PointRecord> points(std::initializer_list<PointRecord> list) {
  List<PointRecord> out;
  for (const PointRecord& p : list) out.push_back(p);
  return out;
}

WireRecord wire(const List<PointRecord>& pts, const std::string& a, const std::string& b) {
  WireRecord w;
  w.points = pts;
  w.end_a = a;
  w.end_b = b;
  return w;
}

TEST(ThinWirePoints, KeepsPointsStrictlyMoreThan40PxApartAndTheLast) {
  // 40 px apart: dropped; 41: kept (before smoothing, the kept points are
  // the smoothed curve's own vertices).
  const List<PointRecord> at40 = thin_wire_points(points({{0, 0}, {40, 0}, {200, 0}}));
  const List<PointRecord> at41 = thin_wire_points(points({{0, 0}, {41, 0}, {200, 0}}));
  const auto has = [](const List<PointRecord>& l, PointRecord p) {
    return std::find(l.begin(), l.end(), p) != l.end();
  };
  EXPECT_EQ(at40[1], (PointRecord{0, 0}));
  EXPECT_EQ(at40.back(), (PointRecord{200, 0}));
  EXPECT_TRUE(has(at41, {41, 0}));
  // A straight line is sampled every 5 px whatever was kept.
  EXPECT_EQ(at40.size(), 41);
  EXPECT_EQ(thin_wire_points(points({{3, 4}})).size(), 1);
  EXPECT_TRUE(thin_wire_points({}).empty());
}

TEST(ShiftAttachedWires, StretchesFromThePressCopiesWithFloor) {
  for (const int dx : {5, -5}) {
    World w;
    // Points far apart so that the thinning keeps all three.
    const List<PointRecord> original = points({{0, 0}, {100, 0}, {200, 0}});
    w.lab.wires.push_back(wire(original, "电灯1∧", "电源1∨"));
    w.gesture.drag_wires_a.push_back(AttachedWireRecord{1, original, "电灯1∧", "电源1∨"});
    shift_attached_wires(w.state, dx, 0);
    const List<PointRecord>& moved = w.lab.wires[1].points;
    EXPECT_EQ(moved[1], (PointRecord{dx, 0}));
    EXPECT_EQ(moved.back(), (PointRecord{200, 0}));
    // The middle vertex moved by floor(dx / 2): 2 for +5, −3 for −5.
    const PointRecord middle{100 + (dx > 0 ? 2 : -3), 0};
    EXPECT_NE(std::find(moved.begin(), moved.end(), middle), moved.end()) << dx;
    // Again from the copies: nothing accumulates.
    shift_attached_wires(w.state, dx, 0);
    EXPECT_EQ(w.lab.wires[1].points, moved);
  }
  // Wires moved whole are not thinned; a wire of one point moves whole; an
  // entry naming no wire is skipped.
  World w;
  w.lab.wires.push_back(wire(points({{0, 0}, {1, 1}, {2, 2}}), "开关1∧", ""));
  w.lab.wires.push_back(wire(points({{7, 7}}), "开关1∨", "电源1∧"));
  w.gesture.drag_probe_wires.push_back(AttachedWireRecord{1, w.lab.wires[1].points, "开关1∧", ""});
  w.gesture.drag_wires_b.push_back(AttachedWireRecord{2, w.lab.wires[2].points, "电源1∧", "开关1∨"});
  w.gesture.drag_wires_b.push_back(AttachedWireRecord{9, points({{1, 1}, {2, 2}}), "", ""});
  shift_attached_wires(w.state, 10, -4);
  EXPECT_EQ(w.lab.wires[1].points, points({{10, -4}, {11, -3}, {12, -2}}));
  EXPECT_EQ(w.lab.wires[2].points, points({{17, 3}}));
}

TEST(DeleteWireAt, ReachesTenPixelsInclusiveAndNeverAProbeContact) {
  World w;
  w.lab.wires.push_back(wire({}, "多用表1∧", "电阻1∧"));
  w.lab.wires.push_back(wire(points({{100, 100}, {300, 100}}), "电阻1∨", "电源1∧"));
  EXPECT_EQ(delete_wire_at(w.state, w.controls, 111, 100), 0);
  EXPECT_EQ(delete_wire_at(w.state, w.controls, 100, 89), 0);
  EXPECT_EQ(w.analyses, 0);
  EXPECT_EQ(delete_wire_at(w.state, w.controls, 110, 90), 1);
  EXPECT_EQ(w.lab.wires.size(), 1);
  EXPECT_EQ(w.lab.wires[1].end_a, "多用表1∧");
  EXPECT_EQ(w.analyses, 1);
}

TEST(AfterWiresRemoved, DropsEntriesOfGoneWiresAndRenumbersTheRest) {
  World w;
  w.lab.wires.push_back(wire(points({{0, 0}}), "甲∧", "乙∧"));
  w.lab.wires.push_back(wire(points({{0, 0}}), "丙∧", "多用表1∨"));
  w.lab.wires.push_back(wire(points({{0, 0}}), "丁∧", "戊∧"));
  w.gesture.drag_wires_a.push_back(AttachedWireRecord{2, {}, "丙∧", "多用表1∨"});
  w.gesture.drag_wires_a.push_back(AttachedWireRecord{3, {}, "丁∧", "戊∧"});
  w.gesture.drag_wires_b.push_back(AttachedWireRecord{1, {}, "甲∧", "乙∧"});
  w.gesture.selected_wire = 3;
  w.gesture.wire_end_dragging = 1;
  w.lab.wires.remove(2);
  after_wires_removed(w.state);
  ASSERT_EQ(w.gesture.drag_wires_a.size(), 1);
  EXPECT_EQ(w.gesture.drag_wires_a[1].wire_index, 2);
  EXPECT_EQ(w.gesture.drag_wires_b[1].wire_index, 1);
  EXPECT_EQ(w.gesture.selected_wire, 0);
  EXPECT_EQ(w.gesture.wire_end_dragging, 0);
}

TEST(WireExistsBetween, EitherDirectionAndTheEmptyEnd) {
  List<WireRecord> wires;
  wires.push_back(wire({}, "甲∧", ""));
  wires.push_back(wire({}, "乙∧", "丙∨"));
  EXPECT_EQ(wire_exists_between(wires, "甲∧", ""), 1);
  EXPECT_EQ(wire_exists_between(wires, "丙∨", "乙∧"), 1);
  EXPECT_EQ(wire_exists_between(wires, "乙∧", "甲∧"), 0);
}

TEST(RemoveBendsNearPoint, InclusiveSquare) {
  List<PointRecord> pts = points({{0, 0}, {80, 80}, {81, 0}, {-80, -81}});
  remove_bends_near_point(pts, 0, 0, 80);
  EXPECT_EQ(pts, points({{81, 0}, {-80, -81}}));
}

bool has_vertex(const List<PointRecord>& l, PointRecord p) { return std::find(l.begin(), l.end(), p) != l.end(); }

TEST(WireDrags, EndAndBendFollowThePressCopyWithFloor) {
  const List<PointRecord> copy = points({{0, 0}, {100, 0}, {200, 0}, {300, 0}});
  struct Case {
    bool bend;
    int dx, dy;
    std::vector<PointRecord> vertices;
  };
  const Case cases[] = {
      // The free end_b moves fully, the others in proportion: floor(d × (i − 1) / 3).
      {false, 5, 0, {{0, 0}, {101, 0}, {203, 0}, {305, 0}}},
      {false, -5, 0, {{0, 0}, {98, 0}, {196, 0}, {295, 0}}},
      // A bend at n − 1 = 3: point 2 by floor(d / 2), point 3 fully, the last stays.
      {true, 5, -7, {{0, 0}, {102, -4}, {205, -7}, {300, 0}}},
  };
  for (const Case& k : cases) {
    World w;
    w.lab.wires.push_back(wire(copy, "电阻1∧", ""));
    LabGestureState& g = w.gesture;
    g.lab_select_pressed = 1;
    g.selected_wire = 1;
    g.wire_drag_points = copy;
    (k.bend ? g.wire_bend_dragging : g.wire_end_dragging) = k.bend ? 3 : 1;
    g.press_x = 300;
    g.press_y = 0;
    on_lab_canvas_mouse_move(w.state, w.controls, 300 + k.dx, k.dy);
    const List<PointRecord>& now = w.lab.wires[1].points;
    for (const PointRecord& v : k.vertices) EXPECT_TRUE(has_vertex(now, v)) << v.x << "," << v.y;
    EXPECT_EQ(now.back(), k.vertices.back());
    EXPECT_EQ(g.drag_changed, 1);
    // Back at the press point: the copy again, and nothing changed.
    on_lab_canvas_mouse_move(w.state, w.controls, 300, 0);
    EXPECT_EQ(g.drag_changed, 0);
    EXPECT_TRUE(has_vertex(w.lab.wires[1].points, {100, 0}));
  }
  // A wire of one point moves whole.
  World w;
  w.lab.wires.push_back(wire(points({{50, 50}}), "电阻1∧", ""));
  w.gesture.lab_select_pressed = 1;
  w.gesture.selected_wire = 1;
  w.gesture.wire_end_dragging = 1;
  w.gesture.wire_drag_points = w.lab.wires[1].points;
  on_lab_canvas_mouse_move(w.state, w.controls, 7, -3);
  EXPECT_EQ(w.lab.wires[1].points, points({{57, 47}}));
}

}  // namespace
}  // namespace ohm
