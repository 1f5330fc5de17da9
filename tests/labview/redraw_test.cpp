// The lab redraw on plain pictures (one colour per picture, at the real
// sizes), so that places can be read off the canvas exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "lab_fixtures.h"
#include "labview/component_layout.h"
#include "labview/needle_law.h"
#include "labview/wire_curve.h"

namespace ohm {
namespace {

using test::component_colour;
using test::LabWorld;
using test::part;

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::nan("");

class Redraw : public ::testing::Test {
 protected:
  Redraw() { world.options.label_visibility = "全部隐藏"; }
  LabPictures pictures = test::plain_pictures();
  LabWorld world{pictures};
  const Canvas& canvas() const { return world.canvas(); }
};

TEST_F(Redraw, FlamesOfAShortedSourceByBatteryWithTheDryCellsInFront) {
  struct Case {
    int state, aux_state;
    PointRecord fire_1, fire_2;  // relative to the source at (300, 300)
    bool before;
  };
  const Case cases[] = {{0, 0, {4, -52}, {37, -52}, false},  {2, 0, {-17, -38}, {127, -38}, true},
                        {4, 1, {-17, -38}, {272, -38}, true}, {5, 1, {22, -6}, {99, 6}, false},
                        {7, 0, {98, 3}, {67, -36}, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.state);
    LabWorld w{pictures};
    w.options.label_visibility = "全部隐藏";
    ComponentRecord source = part("电源", 300, 300);
    source.state = k.state;
    source.aux_state = k.aux_state;
    w.add(source);
    w.analysis.source_shorted = 1;
    w.redraw(0);
    const int battery = component_colour(source_look(source).picture);
    // Each flame's 35 x 57 box starts at its point; together they span the
    // box from the first point to the farther corner of the other.
    int left = 10000, top = 10000, right = -1, bottom = -1;
    for (const auto& [x, y] : test::painted(w.canvas()))
      if (w.canvas().pixel(x, y) == test::fire_colour) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
      }
    EXPECT_EQ(left, 300 + std::min(k.fire_1.x, k.fire_2.x));
    EXPECT_EQ(top, 300 + std::min(k.fire_1.y, k.fire_2.y));
    EXPECT_EQ(right, 300 + std::max(k.fire_1.x, k.fire_2.x) + 34);
    EXPECT_EQ(bottom, 300 + std::max(k.fire_1.y, k.fire_2.y) + 56);
    for (const PointRecord& f : {k.fire_1, k.fire_2}) EXPECT_EQ(w.canvas().pixel(300 + f.x, 300 + f.y), test::fire_colour);
    // Where flames and battery overlap, the one drawn later shows.
    const int overlap_x = 300 + std::max(k.fire_1.x, 0), overlap_y = 300 + k.fire_1.y + 56;
    if (overlap_y >= 300 && overlap_x < 300 + 35) {
      EXPECT_EQ(w.canvas().pixel(overlap_x, overlap_y), k.before ? battery : test::fire_colour);
    }

    // Text only: no flames.
    w.options.short_hint_text_only = true;
    w.redraw(0);
    EXPECT_EQ(w.canvas().pixel(300 + k.fire_1.x, 300 + k.fire_1.y) == test::fire_colour, false);
    // No short: no flames either.
    w.options.short_hint_text_only = false;
    w.analysis.source_shorted = 0;
    w.redraw(0);
    EXPECT_EQ(w.canvas().pixel(300 + k.fire_2.x, 300 + k.fire_2.y) == test::fire_colour, false);
  }
}

TEST_F(Redraw, FlaskColumnTopIsDrawnAndKept) {
  struct Case {
    double temperature;
    int height;
  };
  for (const Case& k : {Case{20, 42}, Case{20.6, 43}, Case{86, 174}, Case{120, 174}}) {
    SCOPED_TRACE(k.temperature);
    LabWorld w{pictures};
    w.options.label_visibility = "全部隐藏";
    ComponentRecord flask = part("电热烧瓶", 100, 50);
    flask.extra_value = k.temperature;
    flask.resistance = 5;
    w.add(flask);
    w.redraw(0);
    const int top = 50 + 209 - k.height;
    EXPECT_EQ(w.at(1).voltage_rating, top);
    // Picture 71 stretched to 4 x h at (x + 58, top), over the flask.
    for (int x = 158; x <= 161; ++x) {
      EXPECT_EQ(w.canvas().pixel(x, top), component_colour(71)) << x;
      EXPECT_EQ(w.canvas().pixel(x, 50 + 208), component_colour(71)) << x;
      EXPECT_EQ(w.canvas().pixel(x, top - 1), component_colour(70)) << x;
      EXPECT_EQ(w.canvas().pixel(x, 50 + 209), component_colour(70)) << x;
    }
    EXPECT_EQ(w.canvas().pixel(157, top), component_colour(70));
    EXPECT_EQ(w.canvas().pixel(162, top), component_colour(70));
  }
}

TEST_F(Redraw, FlaskResistanceAndUnitAreCentredUnderTheFlask) {
  for (double resistance : {5.0, 120.0, 3.25}) {
    LabWorld w{pictures};
    w.options.label_visibility = "全部隐藏";
    ComponentRecord flask = part("电热烧瓶", 100, 20);
    flask.resistance = resistance;
    flask.extra_value = 20;
    w.add(flask);
    w.redraw(0);
    // The ink of number and sign together, written over the flask's foot.
    int left = 10000, right = -1, top = 10000;
    for (const auto& [x, y] : test::painted(w.canvas()))
      if (y >= 20 + 380 && w.canvas().pixel(x, y) != component_colour(70)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
      }
    ASSERT_GE(right, left) << resistance;
    EXPECT_NEAR((left + right) / 2.0, 162, 4) << resistance;
    EXPECT_GE(top, 20 + 385) << resistance;
    EXPECT_FALSE(w.target.back.font.bold);
  }
}

TEST_F(Redraw, RheostatSliderTravelsAHundredPixels) {
  for (int percent : {0, 37, 100}) {
    LabWorld w{pictures};
    w.options.label_visibility = "全部隐藏";
    ComponentRecord r = part("变阻器", 100, 100);
    r.state = percent;
    w.add(r);
    w.redraw(0);
    const int slider = 141 + percent;
    EXPECT_EQ(w.canvas().pixel(slider, 100), component_colour(15)) << percent;
    EXPECT_EQ(w.canvas().pixel(slider + 27, 132), component_colour(15)) << percent;
    EXPECT_NE(w.canvas().pixel(slider - 1, 100), component_colour(15)) << percent;
  }
}

TEST_F(Redraw, TestBenchWireBetweenTheClips) {
  struct Case {
    double diameter;
    int rows;  // painted rows centred on y + 17
  };
  for (const Case& k : {Case{0.5, 1}, Case{1.5, 2}, Case{3.0, 3}}) {
    LabWorld w{pictures};
    w.options.label_visibility = "全部隐藏";
    ComponentRecord bench = part("电阻测试", 50, 100);
    bench.state = 100;      // left clip at x + 100
    bench.aux_state = 400;  // right clip at x + 400
    bench.current_rating = k.diameter;
    bench.value = 5;
    w.add(bench);
    w.redraw(0);
    const Canvas& c = w.canvas();
    EXPECT_EQ(c.pixel(150, 100), component_colour(68));  // left clip over the wire's end
    EXPECT_EQ(c.pixel(450, 100), component_colour(69));
    EXPECT_EQ(c.pixel(449, 100), component_colour(67));
    int painted_rows = 0;
    for (int y = 100 + 10; y <= 100 + 24; ++y) painted_rows += c.pixel(300, y) == 0x6C8DBE;
    EXPECT_EQ(painted_rows, k.rows) << k.diameter;
    EXPECT_EQ(c.pixel(300, 117), 0x6C8DBE);
  }
}

TEST_F(Redraw, LampsByCircuitWithTheSelectedLampsContactRow) {
  ComponentRecord lit = part("电灯", 10, 10);
  lit.state = 4;
  lit.in_circuit = 1;
  ComponentRecord dropped = part("电灯", 200, 10);
  dropped.state = 4;
  ComponentRecord shorted = part("温变电灯", 400, 10);
  shorted.state = -1;
  ComponentRecord burnt = part("电灯", 10, 200);
  burnt.state = 7;
  burnt.in_circuit = 1;
  world.add(lit);
  world.add(dropped);
  world.add(shorted);
  world.add(burnt);
  world.tools.selected_component = 3;
  world.redraw(0);
  EXPECT_EQ(canvas().pixel(10, 10), component_colour(9));
  EXPECT_EQ(canvas().pixel(200, 10), component_colour(5));
  EXPECT_EQ(canvas().pixel(400, 10), component_colour(59));
  EXPECT_EQ(canvas().pixel(10, 200), component_colour(12));
  EXPECT_EQ(world.at(2).state, 0);
  EXPECT_EQ(world.at(3).state, -1);
  EXPECT_EQ(world.lamp_contacts, std::vector<std::string>{"短路"});
  // The burnt look switched off: a burnt lamp looks dark and intact.
  world.options.bulb_effect_off = true;
  world.tools.selected_component = 0;
  world.redraw(0);
  EXPECT_EQ(canvas().pixel(10, 200), component_colour(5));
  EXPECT_EQ(world.at(4).state, 7);
  // A lamp whose parameters are hidden reports nothing.
  world.at(1).params_hidden = 1;
  world.tools.selected_component = 1;
  world.redraw(0);
  EXPECT_EQ(world.lamp_contacts.size(), 1u);
}

TEST_F(Redraw, MetersKeepTheirAnglesAndLoseReadingsOutsideALiveCircuit) {
  ComponentRecord live = test::meter("流表单", 10, 10);
  live.current_rating = 0.6;
  live.current = 0.6;
  live.in_circuit = 1;
  ComponentRecord loose = test::meter("流表单", 200, 10);
  loose.current_rating = 0.6;
  loose.current = 0.6;
  ComponentRecord volts = test::meter("压表双", 400, 10);
  volts.voltage = 15;
  volts.current = 2;  // not its reading: left alone
  world.add(live);
  world.add(loose);
  world.add(volts);
  world.redraw(0);
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(world.at(i).extra_value, 308.5 * deg_to_rad, 1e-12) << i;
  EXPECT_EQ(world.at(1).current, 0.6);
  EXPECT_EQ(world.at(2).current, 0.0);
  EXPECT_EQ(world.at(3).voltage, 0.0);
  EXPECT_EQ(world.at(3).current, 2);
  // The next redraw draws the cleared reading.
  world.redraw(0);
  EXPECT_NEAR(world.at(2).extra_value, 230.8 * deg_to_rad, 1e-12);
  // The face, the needle's start on the visible line.
  EXPECT_EQ(canvas().pixel(10 + 148, 10 + 179), component_colour(21));
  EXPECT_EQ(canvas().pixel(400 + 148, 10 + 179), component_colour(24));
}

TEST_F(Redraw, ClosedUpWindowsAreRefreshedOnlyWhenRebuilding) {
  ComponentRecord a = test::meter("流表双", 10, 10);
  a.name = "理想电流表1";
  a.in_circuit = 1;
  ComponentRecord v = test::meter("压表双", 200, 10);
  v.name = "理想电压表1";
  world.add(a);
  world.add(v);
  world.add(test::multimeter(400, 10, 14));
  world.instruments.dial1_open = 1;
  world.instruments.dial1_meter_name = "理想电流表1";
  world.instruments.dial2_open = 1;
  world.instruments.dial2_meter_name = "理想电压表1";
  world.instruments.multimeter_window_open = 1;
  world.redraw(0);
  EXPECT_TRUE(world.dial_refreshes.empty());
  EXPECT_EQ(world.multimeter_refreshes, 0);
  world.redraw(1);
  EXPECT_EQ(world.dial_refreshes, (std::vector<int>{1, 2}));
  EXPECT_EQ(world.multimeter_refreshes, 1);
  // The same meter in both windows refreshes both, so that neither shows a
  // stale needle.
  world.dial_refreshes.clear();
  world.instruments.dial2_meter_name = "理想电流表1";
  world.instruments.multimeter_window_open = 0;
  world.redraw(1);
  EXPECT_EQ(world.dial_refreshes, (std::vector<int>{1, 2}));
  EXPECT_EQ(world.multimeter_refreshes, 1);
  // A closed window with a stale name is not refreshed.
  world.dial_refreshes.clear();
  world.instruments.dial1_open = 0;
  world.instruments.dial2_open = 0;
  world.redraw(1);
  EXPECT_TRUE(world.dial_refreshes.empty());
}

TEST_F(Redraw, HintLineComposedWhenRebuildingAndShownOnEveryRedraw) {
  ComponentRecord v = test::meter("压表单", 200, 10, "V1");
  v.name = "理想电压表1";
  v.voltage_rating = 3;
  v.voltage = 1.5;
  v.in_circuit = 1;
  world.add(v);
  world.analysis.analysis_message = "提示：电路畅通。";
  // No wire: the standing how-to text, whatever the analysis said.
  world.redraw(1);
  const std::string reading = "提示：电路畅通。   V1两端实际电压为1.5伏特";
  EXPECT_EQ(world.hint.hint_text, reading);
  EXPECT_EQ(world.shown_hints, std::vector<std::string>{standard_hint_text});
  // The first wire shows the line.
  world.lab.wires.push_back(test::wire({{0, 0}, {5, 5}}, "理想电压表1∧"));
  world.redraw(0);
  EXPECT_EQ(world.shown_hints.back(), reading);
  // A redraw without rebuilding keeps the line even when readings changed.
  world.at(1).voltage = 2.5;
  world.analysis.analysis_message = "提示：电源没有形成回路。";
  world.redraw(0);
  EXPECT_EQ(world.hint.hint_text, reading);
  // Hidden circuit hints: the notice instead.
  world.hint.circuit_hints_hidden = 1;
  world.redraw(0);
  EXPECT_EQ(world.shown_hints.back(), "已隐藏电路提示，双击提示栏恢复显示。");
  // The hint box is only touched when its text changes.
  const size_t shown = world.shown_hints.size();
  world.redraw(0);
  world.redraw(0);
  EXPECT_EQ(world.shown_hints.size(), shown);
  world.hint.circuit_hints_hidden = 0;
  world.redraw(1);
  EXPECT_EQ(world.shown_hints.back(), "提示：电源没有形成回路。   V1两端实际电压为2.5伏特");
}

TEST_F(Redraw, WiresThenPreviewOfTheWireBeingDrawnOrElseTheArrow) {
  world.options.wire_pen_width = 1;
  world.lab.wires.push_back(test::wire({{10, 300}, {100, 300}}, "", "", test::blue));
  world.lab.wires.push_back(test::wire({}, "", "", test::green));  // no points: skipped
  world.tools.current_colour = test::green;
  world.gesture.wire_drawing = 1;
  world.gesture.pending_wire_points.push_back({10, 400});
  world.gesture.pending_wire_points.push_back({100, 400});
  world.gesture.arrow_dragging = 1;
  world.gesture.press_x = 300;
  world.gesture.press_y = 500;
  world.gesture.drag_x = 400;
  world.gesture.drag_y = 500;
  world.redraw(0);
  EXPECT_EQ(canvas().pixel(50, 300), test::blue);
  EXPECT_EQ(canvas().pixel(50, 400), test::green);
  EXPECT_FALSE(test::rows_painted(canvas(), 480, 520));
  world.gesture.wire_drawing = 0;
  world.redraw(0);
  EXPECT_EQ(canvas().pixel(50, 400), test::white);
  EXPECT_EQ(canvas().pixel(350, 500), test::green);
  EXPECT_EQ(canvas().pixel(399, 500), test::green);  // the head at the tip
}

TEST_F(Redraw, ThermometerAnnotationsArrowsAndTheZeroingMarkerOverEverything) {
  ComponentRecord flask = part("电热烧瓶", 20, 20);
  flask.extra_value = 35;
  flask.aux_state = 1;
  world.add(flask);
  AnnotationRecord note;
  note.left = 500;
  note.top = 400;
  note.line_height = 20;
  note.colour = test::blue;
  note.text = "Ohm";
  world.lab.annotations.push_back(note);
  ArrowRecord arrow{1, test::green, 15, 2, 500, 600, 120, 0};
  world.lab.arrows.push_back(arrow);
  world.options.manual_zeroing = true;
  world.redraw(0);
  const Canvas& c = canvas();
  // The call-out's pointer starts on the column's top at x + 75.
  const int top = 20 + 209 - 72;
  EXPECT_EQ(c.pixel(20 + 75 + 10, top - 1), 0x808080);  // the pointer's grey edge
  // Over the 30 degree scale, the mercury 76 pixels high on the scale's foot.
  EXPECT_EQ(c.pixel(20 + 75 + 30 + 42, top - 154 + 211 - 1), 0x104000 + 7);
  EXPECT_EQ(c.pixel(20 + 75 + 30 + 42, top - 154 + 211 - 76), 0x104000 + 7);
  EXPECT_EQ(c.pixel(20 + 75 + 30 + 42, top - 154 + 211 - 77), 0x104000 + 2);
  EXPECT_TRUE(test::rows_painted(c, 400, 420));
  EXPECT_EQ(c.pixel(560, 600), test::green);
  for (int x = 2; x < 7; ++x) EXPECT_EQ(c.pixel(x, 4), test::marker_colour) << x;
  EXPECT_EQ(c.pixel(7, 4), test::white);
  // The display shows exactly the back canvas.
  EXPECT_EQ(world.target.display.image(), world.target.back.image());
}

// NaN fields compare equal to NaN.
ComponentRecord comparable(ComponentRecord c) {
  for (double* v : {&c.value, &c.resistance, &c.current_rating, &c.voltage_rating, &c.extra_value, &c.current,
                    &c.voltage, &c.measured_resistance})
    if (std::isnan(*v)) *v = -123.456;
  return c;
}

TEST_F(Redraw, DamagedDocumentsDrawWithoutReadingOutsideAnythingOrWritingGuardsBack) {
  ComponentRecord screw = test::meter("流表单", 10, 10);
  screw.aux_state = 0;
  screw.current_rating = 0;
  screw.current = inf;
  ComponentRecord screw_high = test::meter("压表单", 10, 10);
  screw_high.aux_state = 11;
  screw_high.voltage = nan;
  screw_high.value = inf;
  ComponentRecord level = test::meter("流计单", 10, 10);
  level.value = 180 - 38.85;  // a needle lying level with its pivot
  ComponentRecord lamp = part("电灯", 10, 10);
  lamp.state = 9;
  ComponentRecord lamp_low = part("温变电灯", 10, 10);
  lamp_low.state = -5;
  lamp_low.in_circuit = 1;
  ComponentRecord motor = part("电动机", 10, 10);
  motor.picture = 99;
  ComponentRecord motor_low = part("电动机", 10, 10);
  motor_low.picture = 0;
  ComponentRecord diode = part("二极管", 10, 10);
  diode.value = 1e300;
  diode.aux_state = 7;
  ComponentRecord diode_nan = part("二极管", 10, 10);
  diode_nan.value = nan;
  ComponentRecord switch_ = part("开关", 10, 10);
  switch_.state = -40;
  ComponentRecord throw_ = part("双掷", 10, 10);
  throw_.state = 2147483647;
  ComponentRecord flask = part("电热烧瓶", 10, 10);
  flask.extra_value = -inf;
  flask.resistance = inf;
  flask.aux_state = 1;
  ComponentRecord flask_nan = part("电热烧瓶", 10, 10);
  flask_nan.extra_value = nan;
  flask_nan.aux_state = 1;
  ComponentRecord bench = part("电阻测试", 2147483600, -2147483600);
  bench.state = 2147483647;
  bench.aux_state = -2147483647;
  bench.current_rating = nan;
  bench.value = 9;
  ComponentRecord source = part("电源", 10, 10);
  source.state = 12;
  ComponentRecord meter_mm = test::multimeter(2147483600, 10, 0);
  meter_mm.aux_state = 99;
  meter_mm.value = nan;
  meter_mm.resistance = nan;
  meter_mm.probe1_x = -2147483647;
  for (const ComponentRecord& c : {screw, screw_high, level, lamp, lamp_low, motor, motor_low, diode, diode_nan,
                                   switch_, throw_, flask, flask_nan, bench, source})
    world.add(c);
  world.add(meter_mm);
  world.lab.arrows.push_back(ArrowRecord{0, 0, 0, 5, 100, 100, 40, 40});
  world.lab.arrows.push_back(ArrowRecord{0, 0, -10, 6, 100, 100, 40, 40});
  world.lab.arrows.push_back(ArrowRecord{1, 0, -10, 6, 100, 100, 0, 0});
  world.options.label_visibility = "全部显示";
  world.analysis.source_shorted = 1;
  const CircuitDocument before = world.lab;
  world.redraw(1);
  world.redraw(0);

  // Only the fields the redraw owns changed: needle angles (finite), cleared
  // readings of meters outside a circuit, flask column tops.
  for (int i = 1; i <= world.lab.components.size(); ++i) {
    SCOPED_TRACE(i);
    ComponentRecord expected = before.components[i];
    const ComponentRecord& got = world.at(i);
    EXPECT_TRUE(std::isfinite(got.extra_value) || got.kind == "电热烧瓶");
    if (meter_kind(got.kind) != MeterKind::none || got.kind == "多用表") expected.extra_value = got.extra_value;
    if (meter_kind(got.kind) != MeterKind::none) {
      expected.current = got.current;
      expected.voltage = got.voltage;
    }
    if (got.kind == "电热烧瓶") expected.voltage_rating = got.voltage_rating;
    EXPECT_EQ(comparable(got), comparable(expected));
  }
  EXPECT_EQ(world.at(12).voltage_rating, 10 + 209);  // no column below zero height
  EXPECT_EQ(world.at(13).voltage_rating, 10 + 35);   // not a number: at the stop
  // The infinite reading on a range of 0 was drawn at the stop, then cleared
  // (the meter is in no circuit), and 0 on a range of 0 reads nothing.
  EXPECT_NEAR(world.at(1).extra_value, 230.8 * deg_to_rad, 1e-12);
  // A rest angle that is not a number stands for a zeroed needle.
  EXPECT_NEAR(world.at(16).extra_value, 225 * deg_to_rad, 1e-12);
}

TEST_F(Redraw, MultimeterIndexOutsideTheListDrawsNoMultimeter) {
  world.add(part("电阻", 10, 10));
  world.lab.multimeter_index = 5;
  world.redraw(1);
  world.lab.multimeter_index = -1;
  world.redraw(1);
  EXPECT_EQ(canvas().pixel(10, 10), component_colour(13));
}

// The wires a redraw keeps from the one before paint what a redraw working
// every wire out afresh paints, byte for byte, through a run of edits: a
// component moved under still wires, wires moved as a whole (a pan), within
// the canvas and out to its edge, a wire reshaped, the list shortened at
// its front, a wire added, a colour changed, other pen widths, a wire being
// drawn on top. Crossing wires of different colours show their list order.
TEST_F(Redraw, KeptWiresPaintWhatAFreshRedrawPaints) {
  world.add(part("电阻", 200, 200));
  world.add(part("电灯", 420, 260));
  List<PointRecord> curve;
  List<PointRecord> vertices;
  for (PointRecord p : {PointRecord{20, 500}, {300, 120}, {600, 520}, {880, 150}}) vertices.push_back(p);
  smooth_wire_points(vertices, 5.0, curve);
  WireRecord across;
  across.points = curve;
  across.colour = test::blue;
  world.lab.wires.push_back(test::wire({{100, 100}, {700, 600}}, "", "", test::red));
  world.lab.wires.push_back(across);
  world.lab.wires.push_back(test::wire({{100, 600}, {700, 100}, {705, 98}, {705, 98}}, "", "", test::green));
  world.lab.wires.push_back(test::wire({{-20, 300}, {450, 690}, {930, 300}}, "", "", 0x808000));

  const struct Edit {
    const char* what;
    void (*apply)(test::LabWorld&);
  } edits[] = {
      {"first redraw", [](test::LabWorld&) {}},
      {"a component moved", [](test::LabWorld& w) { w.at(1).x += 40; }},
      {"every wire moved as a whole",
       [](test::LabWorld& w) {
         for (WireRecord& wire : w.lab.wires)
           for (PointRecord& p : wire.points) p = {p.x - 7, p.y + 3};
       }},
      {"moved back", [](test::LabWorld& w) {
         for (WireRecord& wire : w.lab.wires)
           for (PointRecord& p : wire.points) p = {p.x + 7, p.y - 3};
       }},
      {"one wire moved away from the edges", [](test::LabWorld& w) {
         for (PointRecord& p : w.lab.wires[1].points) p = {p.x / 2 + 200, p.y / 2 + 150};
       }},
      {"and moved again inside", [](test::LabWorld& w) {
         for (PointRecord& p : w.lab.wires[1].points) p = {p.x + 13, p.y - 11};
       }},
      {"and again, to the edge", [](test::LabWorld& w) {
         for (PointRecord& p : w.lab.wires[1].points) p = {p.x + 430, p.y + 180};
       }},
      {"a wire reshaped", [](test::LabWorld& w) { w.lab.wires[2].points[7].y += 30; }},
      {"the first wire removed", [](test::LabWorld& w) { w.lab.wires.items.erase(w.lab.wires.items.begin()); }},
      {"a wire added", [](test::LabWorld& w) { w.lab.wires.push_back(test::wire({{0, 0}, {899, 699}})); }},
      {"a colour changed", [](test::LabWorld& w) { w.lab.wires[1].colour = test::red; }},
      {"width 3", [](test::LabWorld& w) { w.options.wire_pen_width = 3; }},
      {"width 6", [](test::LabWorld& w) { w.options.wire_pen_width = 6; }},
      {"width 5 with a wire being drawn",
       [](test::LabWorld& w) {
         w.options.wire_pen_width = 5;
         w.gesture.wire_drawing = 1;
         for (int k = 0; k < 60; ++k) w.gesture.pending_wire_points.push_back({300 + 7 * k, 400 + (k % 7) * 3});
       }},
      {"width 0", [](test::LabWorld& w) { w.options.wire_pen_width = 0; }},
      {"width 4 again", [](test::LabWorld& w) { w.options.wire_pen_width = 4; }},
  };
  for (const Edit& edit : edits) {
    edit.apply(world);
    world.redraw(0);
    const QImage kept = canvas().image().copy();
    world.target.wire_strokes.clear();
    world.redraw(0);
    EXPECT_EQ(kept, canvas().image()) << edit.what;
  }
  // Where the added wire crosses the green one, the later in the list is on top.
  EXPECT_EQ(canvas().pixel(424, 330), 0x0000C0);
}

}  // namespace
}  // namespace ohm
