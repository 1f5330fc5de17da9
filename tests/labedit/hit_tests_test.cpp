// The hit tests at the exact pixels of their tables: each box's far corner
// hits and one pixel beyond misses; each terminal's corners hit and one pixel
// outside misses where no neighbouring area begins; arrows, annotations,
// probe bodies and the wire lookups.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "labedit/hit_tests.h"
#include "../work_time.h"

namespace ohm {
namespace {

ComponentRecord part(const std::string& kind, int state = 0, int aux = 0, const std::string& name = "") {
  ComponentRecord c;
  c.kind = kind;
  c.name = name.empty() ? kind + "1" : name;
  c.state = state;
  c.aux_state = aux;
  c.x = 1000;
  c.y = 2000;
  return c;
}

struct BoxCase {
  const char* kind;
  int state;
  int x0, x1, y0, y1;
};

TEST(HitComponent, EachBoxHitsAtItsCornersAndMissesOnePixelBeyond) {
  const BoxCase cases[] = {
      {"电源", 0, 0, 75, 0, 110},      {"电源", 1, 0, 72, 0, 34},   {"电源", 4, 0, 288, 0, 34},
      {"电源", 5, 0, 150, 30, 200},    {"电源", 6, 0, 171, 20, 200}, {"电源", 7, 0, 200, 0, 200},
      {"开关", 1, 0, 153, 0, 80},      {"双掷", 0, 0, 206, 0, 80},  {"电灯", 3, 0, 153, 30, 113},
      {"温变电灯", 0, 0, 153, 30, 113}, {"电铃", 0, 0, 154, 0, 121}, {"电阻", 0, 0, 150, 0, 45},
      {"电阻箱", 0, 0, 175, 0, 112},   {"变阻器", 50, 0, 210, 0, 74}, {"电动机", 0, 0, 165, 0, 118},
      {"二极管", 0, 0, 100, 0, 158},   {"多用表", 0, 0, 140, 0, 251}, {"流表单", 0, 0, 149, 0, 180},
      {"压表双", 2, 0, 149, 0, 180},   {"接线柱", 0, 0, 99, 0, 44},  {"电阻测试", 106, 0, 578, 0, 48},
      {"电热烧瓶", 0, 0, 120, 0, 416},
  };
  for (const BoxCase& k : cases) {
    const ComponentRecord c = part(k.kind, k.state);
    SCOPED_TRACE(std::string(k.kind) + " state " + std::to_string(k.state));
    EXPECT_EQ(hit_component(c, c.x + k.x0, c.y + k.y0), 1);
    EXPECT_EQ(hit_component(c, c.x + k.x1, c.y + k.y1), 1);
    EXPECT_EQ(hit_component(c, c.x + k.x1 + 1, c.y + k.y1), 0);
    EXPECT_EQ(hit_component(c, c.x + k.x1, c.y + k.y1 + 1), 0);
    EXPECT_EQ(hit_component(c, c.x + k.x0 - 1, c.y + k.y0), 0);
    EXPECT_EQ(hit_component(c, c.x + k.x0, c.y + k.y0 - 1), 0);
  }
  // Outside the source's states, and kinds without a box: never hit.
  EXPECT_EQ(hit_component(part("电源", 8), 1010, 2010), 0);
  EXPECT_EQ(hit_component(part("电源", -1), 1010, 2010), 0);
  EXPECT_EQ(hit_component(part("注释"), 1010, 2010), 0);
}

struct TerminalCase {
  const char* kind;
  int state, aux;
  int x, y;          // relative to the component
  const char* mark;  // expected suffix, nullptr for no hit
  int ax, ay;
  int range;  // -1: not checked
};

TEST(HitComponentTerminal, TableCornersAndTheDocumentsCases) {
  const TerminalCase cases[] = {
      // Switch "∧": X 3 to 43, Y 42 to 82.
      {"开关", 0, 0, 3, 42, "∧", 23, 62, -1},
      {"开关", 0, 0, 43, 82, "∧", 23, 62, -1},
      {"开关", 0, 0, 2, 62, nullptr, 0, 0, -1},
      {"开关", 0, 0, 44, 62, nullptr, 0, 0, -1},
      {"开关", 0, 0, 149, 82, "∨", 129, 62, -1},
      {"开关", 0, 0, 150, 82, nullptr, 0, 0, -1},
      // Dual-range meter: 101 misses range 2, 102 hits it, 95 to 100 nothing.
      {"流表双", 0, 0, 101, 130, nullptr, 0, 0, -1},
      {"流表双", 0, 0, 102, 130, "∧", 121, 139, 2},
      {"流表双", 0, 0, 95, 130, nullptr, 0, 0, -1},
      {"流表双", 0, 0, 100, 130, nullptr, 0, 0, -1},
      {"流表双", 0, 0, 94, 159, "∧", 74, 139, 1},
      {"压表双", 0, 0, 9, 119, "∨", 29, 139, 0},
      {"流表单", 0, 0, 101, 119, "∧", 121, 139, -1},
      // Rheostat: "右∨" starts strictly below 36; "左∨" reaches (−11, −8).
      {"变阻器", 50, 0, 150, 36, nullptr, 0, 0, -1},
      {"变阻器", 50, 0, 150, 37, "右∨", 160, 56, -1},
      {"变阻器", 50, 0, -11, -8, "左∨", 9, 12, -1},
      {"变阻器", 50, 0, -12, -8, nullptr, 0, 0, -1},
      {"变阻器", 50, 0, 220, 32, "右∧", 200, 12, -1},
      {"变阻器", 50, 0, 68, 76, "左∧", 48, 56, -1},
      // Flask: the earlier row wins where areas touch.
      {"电热烧瓶", 0, 0, 60, 225, "∧", 40, 225, -1},
      {"电热烧瓶", 0, 0, 61, 225, "∨", 80, 225, -1},
      {"电热烧瓶", 0, 0, 100, 246, nullptr, 0, 0, -1},
      // Bell: "∨" reaches one pixel lower.
      {"电铃", 0, 0, 75, 125, "∧", 62, 105, -1},
      {"电铃", 0, 0, 76, 126, "∨", 89, 105, -1},
      {"电铃", 0, 0, 75, 126, nullptr, 0, 0, -1},
      // Lamp: "∧" 30 px tall, "∨" 40.
      {"电灯", 0, 0, 2, 106, "∧", 22, 96, -1},
      {"电灯", 0, 0, 2, 107, nullptr, 0, 0, -1},
      {"温变电灯", 0, 0, 148, 116, "∨", 128, 96, -1},
      // Power source.
      {"电源", 0, 0, 1, -15, "∧", 21, 5, -1},
      {"电源", 0, 1, 1, -15, "∨", 21, 5, -1},
      {"电源", 0, 0, 74, 25, "∨", 54, 5, -1},
      {"电源", 0, 0, 0, 5, nullptr, 0, 0, -1},
      {"电源", 4, 0, 288, 17, "∨", 288, 17, -1},
      {"电源", 4, 1, 308, 37, "∧", 288, 17, -1},
      {"电源", 4, 1, 309, 37, nullptr, 0, 0, -1},
      {"电源", 1, 0, -20, -3, "∧", 0, 17, -1},
      {"电源", 1, 0, 92, 37, "∨", 72, 17, -1},
      {"电源", 5, 1, 96, 63, "∨", 116, 63, -1},
      {"电源", 5, 1, 96, 64, nullptr, 0, 0, -1},
      {"电源", 5, 0, 135, 80, "∧", 115, 60, -1},
      {"电源", 6, 0, 120, 40, "∧", 116, 60, -1},
      {"电源", 6, 0, 130, 40, "∨", 138, 47, -1},
      {"电源", 6, 0, 96, 16, "∧", 116, 60, -1},
      {"电源", 6, 0, 95, 16, nullptr, 0, 0, -1},
      {"电源", 6, 1, 120, 43, "∨", 116, 64, -1},
      {"电源", 6, 1, 130, 43, "∧", 137, 49, -1},
      {"电源", 7, 1, 65, 3, "∧", 85, 23, -1},
      {"电源", 7, 0, 64, 1, "∨", 84, 21, -1},
      {"电源", 7, 0, 104, 41, "∧", 115, 60, -1},  // the first row wins where areas overlap
      // A polarity outside 0 and 1 on a storage battery, a state outside 0 to 7.
      {"电源", 5, 2, 115, 60, nullptr, 0, 0, -1},
      {"电源", 9, 0, 21, 5, nullptr, 0, 0, -1},
      // Diode by its pins.
      {"二极管", 0, 0, 51, 123, "∨", 58, 143, -1},
      {"二极管", 0, 1, 23, 123, "∨", 43, 143, -1},
      {"二极管", 0, 1, 80, 178, "∧", 60, 158, -1},
      {"双掷", 0, 0, 202, 82, "右∨", 182, 62, -1},
      {"双掷", 0, 0, 74, 47, "左∨", 94, 67, -1},
      {"电阻", 0, 0, 143, 42, "∨", 123, 22, -1},
      {"电阻箱", 0, 0, 0, 28, "∧", 20, 48, -1},
      {"电动机", 0, 0, 124, 123, "∧", 104, 103, -1},
      {"接线柱", 0, 0, 69, 43, "∧", 49, 23, -1},
      // Multimeter: nothing anywhere.
      {"多用表", 0, 0, 70, 130, nullptr, 0, 0, -1},
  };
  for (const TerminalCase& k : cases) {
    const ComponentRecord c = part(k.kind, k.state, k.aux);
    SCOPED_TRACE(std::string(k.kind) + " at " + std::to_string(k.x) + "," + std::to_string(k.y));
    TerminalHit hit;
    hit.range = -7;
    const int found = hit_component_terminal(c, c.x + k.x, c.y + k.y, hit);
    if (!k.mark) {
      EXPECT_EQ(found, 0);
      EXPECT_EQ(hit.id, "");
      continue;
    }
    ASSERT_EQ(found, 1);
    EXPECT_EQ(hit.id, c.name + k.mark);
    EXPECT_EQ(hit.x, c.x + k.ax);
    EXPECT_EQ(hit.y, c.y + k.ay);
    if (k.range >= 0) {
      EXPECT_EQ(hit.range, k.range);
    }
    // The range is written for the dual-range meters only.
    if (std::string(k.kind) != "流表双" && std::string(k.kind) != "压表双") {
      EXPECT_EQ(hit.range, -7);
    }
  }
}

TEST(HitComponentTerminal, TheBenchsClipsFollowTheirOffsets) {
  ComponentRecord bench = part("电阻测试", 106, 300);
  TerminalHit hit;
  ASSERT_EQ(hit_component_terminal(bench, bench.x + 106 + 17, bench.y + 17, hit), 1);
  EXPECT_EQ(hit.id, "电阻测试1∧");
  EXPECT_EQ(hit.x, bench.x + 123);
  ASSERT_EQ(hit_component_terminal(bench, bench.x + 300 + 46, bench.y - 3, hit), 1);
  EXPECT_EQ(hit.id, "电阻测试1∨");
  EXPECT_EQ(hit.x, bench.x + 326);
  EXPECT_EQ(hit_component_terminal(bench, bench.x + 300 + 47, bench.y, hit), 0);
}

TEST(HitComponentTerminal, AnchorsListEveryTerminalOnce) {
  const ComponentRecord meter = part("流表双");
  const List<TerminalAnchor> anchors = component_terminal_anchors(meter);
  ASSERT_EQ(anchors.size(), 3);
  // Each anchor lies on its own terminal.
  for (const ComponentRecord& c : {part("开关"), part("变阻器"), part("电源", 3, 1), part("电源", 6, 0), part("流表双"),
                                   part("电阻测试", 20, 400), part("二极管", 0, 1)}) {
    for (const TerminalAnchor& a : component_terminal_anchors(c)) {
      TerminalHit hit;
      ASSERT_EQ(hit_component_terminal(c, a.x, a.y, hit), 1) << c.kind << " " << a.id;
      EXPECT_EQ(hit.id, a.id);
      EXPECT_EQ(hit.x, a.x);
      EXPECT_EQ(hit.y, a.y);
    }
  }
  EXPECT_TRUE(component_terminal_anchors(part("多用表")).empty());
}

// The sampling written out plainly, one sample after another, as the check for the fast version.
int reference_hit_arrow(const ArrowRecord& a, int x, int y) {
  const auto near = [&](double sx, double sy) { return (x - sx) * (x - sx) + (y - sy) * (y - sy) <= 100; };
  if (near(a.x0, a.y0) || near(a.x0 + a.dx, a.y0 + a.dy)) return 1;
  const double length = std::trunc(std::sqrt(static_cast<double>(a.dx) * a.dx + static_cast<double>(a.dy) * a.dy));
  const int n = std::max(static_cast<int>(std::floor(length / 7)) - 1, 0);
  for (int j = 1; j <= n; ++j)
    if (near(std::trunc(a.x0 + static_cast<double>(a.dx) / n * j), std::trunc(a.y0 + static_cast<double>(a.dy) / n * j)))
      return 1;
  return 0;
}

TEST(HitArrow, SamplesAsTheShaftIsCut) {
  List<ArrowRecord> arrows;
  arrows.push_back(ArrowRecord{0, 0, 15, 3, 100, 100, 20, 0});  // 20 px: its ends only
  EXPECT_EQ(hit_arrow(arrows, 100, 110), 1);  // 10 from the start (squared distance 100)
  EXPECT_EQ(hit_arrow(arrows, 110, 111), 0);  // between the ends, 11 px off the two samples
  EXPECT_EQ(hit_arrow(arrows, 130, 100), 1);
  EXPECT_EQ(hit_arrow(arrows, 131, 100), 0);  // 11 from the end
  EXPECT_EQ(hit_arrow(arrows, 126, 108), 1);  // 36 + 64 = 100
  EXPECT_EQ(hit_arrow(arrows, 127, 108), 0);  // 49 + 64 = 113
  EXPECT_EQ(hit_arrow(arrows, 130, 101), 0);  // 100 + 1 = 101

  List<ArrowRecord> long_arrow;
  long_arrow.push_back(ArrowRecord{0, 0, 15, 3, 0, 0, 70, 0});  // n = 9: samples every 70/9 px
  EXPECT_EQ(hit_arrow(long_arrow, 7, 10), 1);   // sample 1 at x 7
  EXPECT_EQ(hit_arrow(long_arrow, 38, 10), 1);  // sample 5: 38.88 truncated to 38
  EXPECT_EQ(hit_arrow(long_arrow, 34, 11), 0);  // 11 px below the shaft, between samples
  // Compare with the transcription over a grid around several arrows.
  List<ArrowRecord> several;
  several.push_back(ArrowRecord{0, 0, 15, 3, 50, 60, 70, 0});
  several.push_back(ArrowRecord{0, 0, 15, 3, 200, 40, -63, 91});
  several.push_back(ArrowRecord{0, 0, 15, 3, -30, 300, 13, -250});
  for (int i = 1; i <= several.size(); ++i) {
    List<ArrowRecord> one;
    one.push_back(several[i]);
    const ArrowRecord& a = several[i];
    for (int x = std::min(a.x0, a.x0 + a.dx) - 15; x <= std::max(a.x0, a.x0 + a.dx) + 15; ++x)
      for (int y = std::min(a.y0, a.y0 + a.dy) - 15; y <= std::max(a.y0, a.y0 + a.dy) + 15; ++y)
        ASSERT_EQ(hit_arrow(one, x, y), reference_hit_arrow(a, x, y)) << i << " at " << x << "," << y;
  }
}

TEST(HitArrow, ADamagedArrowMillionsOfPixelsLongIsAnsweredAtOnce) {
  List<ArrowRecord> arrows;
  arrows.push_back(ArrowRecord{0, 0, 15, 3, 0, 0, 2000000000, 0});
  const test_support::CpuStopwatch cpu;
  int hits = 0;
  for (int x = 0; x < 2000; x += 3) hits += hit_arrow(arrows, 1000000000 + x, 5);
  // Hundreds of presses in less work than a single pause anyone would see.
  EXPECT_LT(cpu.seconds(), 0.2);
  EXPECT_GT(hits, 0);
  EXPECT_EQ(hit_arrow(arrows, 1000000000, 40), 0);
  // The offset moves every arrow (the board's grid origin).
  List<ArrowRecord> small;
  small.push_back(ArrowRecord{0, 0, 15, 3, 10, 10, 5, 0});
  EXPECT_EQ(hit_arrow(small, 110, 210, 100, 200), 1);
  EXPECT_EQ(hit_arrow(small, 10, 10, 100, 200), 0);
}

TEST(HitAnnotation, StrictOnItsBorderAndTopmostWins) {
  List<AnnotationRecord> notes;
  AnnotationRecord a;
  a.left = 10;
  a.top = 20;
  a.width = 50;
  a.height = 30;
  notes.push_back(a);
  a.left = 40;
  notes.push_back(a);
  EXPECT_EQ(hit_annotation(notes, 11, 21), 1);
  EXPECT_EQ(hit_annotation(notes, 10, 30), 0);
  EXPECT_EQ(hit_annotation(notes, 30, 20), 0);
  EXPECT_EQ(hit_annotation(notes, 30, 50), 0);
  EXPECT_EQ(hit_annotation(notes, 59, 49), 2);  // both: the later one
  EXPECT_EQ(hit_annotation(notes, 89, 49), 2);
  EXPECT_EQ(hit_annotation(notes, 90, 49), 0);
  EXPECT_EQ(hit_annotation(notes, 111, 221, 100, 200), 1);
}

TEST(HitMultimeterProbe, BodiesBesideTheirTips) {
  ComponentRecord m = part("多用表");
  m.probe1_x = 300;
  m.probe1_y = 400;
  m.probe2_x = 600;
  m.probe2_y = 400;
  EXPECT_EQ(hit_multimeter_probe(m, 305, 395), 0);
  EXPECT_EQ(hit_multimeter_probe(m, 328, 372), 1);
  EXPECT_EQ(hit_multimeter_probe(m, 300, 400), 0);
  EXPECT_EQ(hit_multimeter_probe(m, 572, 372), 2);
  EXPECT_EQ(hit_multimeter_probe(m, 595, 395), 0);
  // Both under the point: probe 1.
  m.probe2_x = 300;
  EXPECT_EQ(hit_multimeter_probe(m, 328, 372), 1);
  m.probe2_x = 356;  // probe 2's body reaches up-left over probe 1's
  EXPECT_EQ(hit_multimeter_probe(m, 328, 372), 1);
}

WireRecord wire(const std::string& a, const std::string& b, int points = 2) {
  WireRecord w;
  for (int k = 0; k < points; ++k) w.points.push_back({k * 10, k * 10});
  w.end_a = a;
  w.end_b = b;
  return w;
}

std::vector<int> indexes(const List<AttachedWireRecord>& list) {
  std::vector<int> out;
  for (const auto& a : list) out.push_back(a.wire_index);
  return out;
}

TEST(WireLookups, ThreeListsForATableOfWires) {
  List<WireRecord> wires;
  wires.push_back(wire("变阻器1左∧", "变阻器1右∨"));      // 1: coil to coil
  wires.push_back(wire("变阻器1左∨", "电阻1∧"));          // 2: starts here
  wires.push_back(wire("电源1∨", "变阻器1右∧"));          // 3: ends here
  wires.push_back(wire("变阻器1左∨", ""));                // 4: far end free
  wires.push_back(wire("", "变阻器1右∧"));                // 5: free start
  wires.push_back(wire("多用表1∧", "变阻器1左∨", 0));     // 6: a probe contact
  wires.push_back(wire("变阻器1右∧", "多用表1∨"));        // 7: a drawn wire to a probe
  wires.push_back(wire("电阻1∨", "电源1∧"));              // 8: elsewhere
  List<AttachedWireRecord> a, b, loose;
  wires_of_component(wires, "变阻器1", a, b, loose);
  EXPECT_EQ(indexes(a), (std::vector<int>{2, 7}));
  EXPECT_EQ(indexes(b), (std::vector<int>{3}));
  EXPECT_EQ(indexes(loose), (std::vector<int>{1, 4, 5}));
  EXPECT_EQ(a[1].points, wires[2].points);
  EXPECT_EQ(a[1].end_b, "电阻1∧");

  wires_at_terminal(wires, "变阻器1左∨", a, b, loose);
  EXPECT_EQ(indexes(a), (std::vector<int>{2}));
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(indexes(loose), (std::vector<int>{4}));
  wires_at_terminal(wires, "多用表1∨", a, b, loose);
  EXPECT_EQ(indexes(b), (std::vector<int>{7}));

  CircuitDocument lab;
  EXPECT_EQ(lab_is_empty(lab), 1);
  lab.arrows.push_back({});
  EXPECT_EQ(lab_is_empty(lab), 0);
}

TEST(FloorInt, IntegerPartRuleThenFloor) {
  EXPECT_EQ(floor_int(2.5), 2);
  EXPECT_EQ(floor_int(-2.5), -3);
  EXPECT_EQ(floor_int(-5.0 / 3 * 1), -2);
  EXPECT_EQ(floor_int(2.9999999999995), 3);
  EXPECT_EQ(floor_int(-2.9999999999995), -3);
  EXPECT_EQ(floor_int(1e300), 2147483647);
}

}  // namespace
}  // namespace ohm
