// Reference labs drawn with the program's own pictures and written as PNG
// files into the build folder, for a person to look at: every kind in each of
// its states, a lit circuit, a short, a burnt lamp, the multimeter on its
// three kinds of range, annotations and arrows. Each test also checks that
// the places where something belongs are not left blank. The analysis is
// not run: the result fields are set by hand.
#include <gtest/gtest.h>

#include <QDir>
#include <string>
#include <vector>

#include "lab_fixtures.h"
#include "labview/component_layout.h"
#include "labview/needle_law.h"
#include "labview/wire_curve.h"

namespace ohm {
namespace {

using test::LabWorld;
using test::meter;
using test::part;

// The main picture's size by kind, to know where a component must show.
assets::PictureInfo main_picture(const ComponentRecord& c) {
  // Kinds not listed below keep picture 0, so their box is whatever size component picture 0 has.
  int picture = 0;
  // A source's picture is not fixed: it is chosen by `source_look` from the record, so sources in
  // different states are checked against boxes of different sizes.
  if (c.kind == "电源") picture = source_look(c).picture;
  else if (c.kind == "开关") picture = 3;
  else if (c.kind == "双掷") picture = 35;
  else if (c.kind == "电灯") picture = 5;
  else if (c.kind == "温变电灯") picture = 59;
  else if (c.kind == "电铃") picture = 39;
  else if (c.kind == "电阻") picture = 13;
  else if (c.kind == "电阻箱") picture = 33;
  else if (c.kind == "变阻器") picture = 14;
  else if (c.kind == "电动机") picture = 16;
  else if (meter_kind(c.kind) != MeterKind::none) picture = 20;
  else if (c.kind == "多用表") picture = 34;
  else if (c.kind == "二极管") picture = 40;
  else if (c.kind == "接线柱") picture = 58;
  else if (c.kind == "电阻测试") picture = 67;
  else if (c.kind == "电热烧瓶") picture = 70;
  // Only the width and height of this info are used: `draw_and_keep` checks that box, anchored at
  // the component's x and y.
  return assets::picture_info(assets::picture_id(assets::Set::component, picture));
}

// Whether the box (left, top, width, height) holds anything but white.
bool box_painted(const Canvas& canvas, int left, int top, int width, int height) {
  // Rows run from top to top + height - 1 and columns likewise; a zero or negative width or height
  // checks nothing and returns false.
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) {
      const int p = canvas.pixel(x, y);
      // A pixel value of -1 counts as blank, just like white.
      if (p != -1 && p != test::white) return true;
    }
  return false;
}

// Each test draws on a 1600 x 1000 canvas with the program's own pictures, so the PNG files match
// what the program shows.
class ReferenceLab : public ::testing::Test {
 protected:
  LabWorld world{test::program_pictures(), 1600, 1000};

  // The returned reference lets a test set a component's fields after adding it, before the redraw
  // reads them.
  ComponentRecord& add(ComponentRecord c) { return world.at(world.add(std::move(c))); }

  // Draws the lab (rebuilding), writes it out and checks every component.
  void draw_and_keep(const std::string& name) {
    // The redraw is called with 1 (rebuilding), so the hint line is composed as well as drawn, as
    // in a first redraw after analysis.
    world.redraw(1);
    // The folder comes from the `OHM_REFERENCE_LABS` macro; `mkpath` creates it and any missing
    // parents, and returns true if it already exists.
    const QString dir = QStringLiteral(OHM_REFERENCE_LABS);
    QDir().mkpath(dir);
    // Qt picks the PNG format from the file's extension.
    EXPECT_TRUE(world.canvas().image().save(dir + "/" + QString::fromStdString(name) + ".png"));
    for (const ComponentRecord& c : world.lab.components) {
      const assets::PictureInfo info = main_picture(c);
      // For example, a lamp at (30, 220) is checked over the box of picture 5 starting at (30,
      // 220).
      EXPECT_TRUE(box_painted(world.canvas(), c.x, c.y, info.width, info.height)) << name << ": " << c.name;
    }
  }
};

TEST_F(ReferenceLab, Sources) {
  // Both polarities of every battery: the high-energy battery, one to four
  // dry cells, one to three lead cells.
  struct Place {
    int state, polarity, x, y;
  };
  // State 0 stands alone at x 40 and 160; every other state gets one place per polarity.
  std::vector<Place> places = {{0, 0, 40, 80}, {0, 1, 160, 80}};
  // States 1 to 4 go in two columns, polarity 0 at x 300 and polarity 1 at x 700, with rows 100
  // apart from y 80 (state 3, polarity 1 lands at (700, 280)).
  for (int state = 1; state <= 4; ++state)
    for (int polarity = 0; polarity <= 1; ++polarity) places.push_back({state, polarity, 300 + 400 * polarity, 80 + 100 * (state - 1)});
  // States 5 to 7 share the row at y 560, 230 apart in order of state and then polarity (state 6,
  // polarity 1 is the fourth place, x = 40 + 230 * 3 = 730).
  for (int state = 5; state <= 7; ++state)
    for (int polarity = 0; polarity <= 1; ++polarity) places.push_back({state, polarity, 40 + 230 * (2 * (state - 5) + polarity), 560});
  int n = 0;
  for (const Place& p : places) {
    ComponentRecord& s = add(part("电源", p.x, p.y, "E1"));
    // Names are numbered so that a failure message points at one source, while the label "E1" is
    // shared.
    s.name = "电源" + std::to_string(++n);
    s.state = p.state;
    s.aux_state = p.polarity;
  }
  draw_and_keep("sources");
}

TEST_F(ReferenceLab, ShortedSourcesWithTheirFlames) {
  // The analysis is not run, so the short and its message are set by hand for the redraw to draw
  // the flames.
  world.analysis.source_shorted = 1;
  world.analysis.analysis_message = "错误：电源正负极短接！";
  const struct {
    int state, polarity, x, y;
  } places[] = {{0, 0, 40, 120},   {0, 1, 160, 120},  {1, 0, 320, 120},  {4, 1, 500, 120}, {2, 0, 320, 300},
                {3, 1, 600, 300},  {5, 0, 40, 560},   {5, 1, 300, 560},  {6, 0, 560, 560}, {6, 1, 820, 560},
                {7, 0, 1080, 560}, {7, 1, 1080, 260}};
  int n = 0;
  for (const auto& p : places) {
    ComponentRecord& s = add(part("电源", p.x, p.y, "电源"));
    s.name = "电源" + std::to_string(++n);
    // The label is Chinese, so it is not marked as ASCII.
    s.label_is_ascii = 0;
    s.state = p.state;
    s.aux_state = p.polarity;
  }
  draw_and_keep("short");
  // Each flame point from `source_look` must have ink in the top 35 x 20 of its 35 x 57 box.
  for (const ComponentRecord& s : world.lab.components)
    for (const PointRecord& f : source_look(s).fire)
      EXPECT_TRUE(box_painted(world.canvas(), f.x, f.y, 35, 20)) << s.name;  // the flames' tips show
}

TEST_F(ReferenceLab, SwitchesAndLamps) {
  // Closed and open switches at x 30 and 220.
  for (int state = 0; state <= 1; ++state) add(part("开关", 30 + 190 * state, 30, "S1")).state = state;
  for (int state = 0; state <= 3; ++state) add(part("双掷", 430 + 240 * state, 30, "S2")).state = state;
  for (int level = 0; level <= 7; ++level) {
    ComponentRecord& lamp = add(part("电灯", 30 + 170 * level, 220, "L1"));
    lamp.state = level;
    lamp.in_circuit = 1;
    ComponentRecord& warm = add(part("温变电灯", 30 + 170 * level, 430, "L2"));
    warm.state = level;
    warm.in_circuit = 1;
  }
  ComponentRecord& shorted = add(part("电灯", 30, 640, "L3"));
  shorted.state = -1;
  shorted.in_circuit = 1;
  ComponentRecord& dark = add(part("电灯", 200, 640, "L4"));
  dark.state = 5;  // outside a live circuit: dark, and forgets its level
  draw_and_keep("switches_and_lamps");
  // The dark lamp is added last; it is outside a live circuit, so the redraw has reset its state
  // to 0.
  EXPECT_EQ(world.lab.components.back().state, 0);
}

TEST_F(ReferenceLab, OtherParts) {
  world.options.rheostat_marking_mode = 2;
  add(part("电铃", 20, 40, "HA1"));
  add(part("电阻", 200, 60, "R1"));
  add(part("电阻箱", 380, 40, "R2"));
  // Sliders at 0, 50 and 100 percent; the slider moves one pixel per percent.
  for (int k = 0; k < 3; ++k) add(part("变阻器", 590 + 260 * k, 50, "R3")).state = 50 * k;
  // The motor's frame is kept in `picture`; each of frames 16 to 19 is drawn once.
  for (int frame = 16; frame <= 19; ++frame) add(part("电动机", 20 + 180 * (frame - 16), 220, "M1")).picture = frame;
  add(part("接线柱", 760, 330, "接线柱1")).label_is_ascii = 0;
  ComponentRecord& bench = add(part("电阻测试", 20, 420, "R4"));
  bench.state = 106;
  // The right clip sits 293 + 29 pixels to the right of the left one, at x + 428.
  bench.aux_state = 106 + 293 + 29;
  bench.current_rating = 0.5;
  bench.value = 5;
  ComponentRecord& thick = add(part("电阻测试", 20, 520, "R5"));
  thick.state = 40;
  thick.aux_state = 480;
  thick.current_rating = 3;
  thick.value = 1;
  // Every colour, polarity and conduction.
  for (int k = 0; k < 12; ++k) {
    ComponentRecord& diode = add(part("二极管", 20 + 105 * k, 760, "D1"));
    // For k from 0 to 11, k / 4 gives value 0, 1 or 2, (k / 2) % 2 the polarity and k % 2 the
    // conduction; for example, k = 7 gives value 1, polarity 1, conducting.
    diode.value = k / 4;
    diode.aux_state = (k / 2) % 2;
    diode.state = k % 2;
  }
  ComponentRecord& cold = add(part("电热烧瓶", 1250, 230, "R6"));
  cold.extra_value = 20;
  cold.resistance = 5;
  ComponentRecord& hot = add(part("电热烧瓶", 900, 230, "R7"));
  hot.extra_value = 57.3;
  hot.resistance = 12.5;
  hot.aux_state = 1;
  draw_and_keep("other_parts");
  // The column top is y + 209 minus the column height, so at 57.3 degrees the height here is 116
  // pixels.
  EXPECT_EQ(hot.voltage_rating, 230 + 209 - 116);
}

TEST_F(ReferenceLab, MetersAtTheirReadings) {
  const struct {
    const char* kind;
    double reading;
  } meters[] = {{"流计单", -0.0015}, {"流计单", 0.003}, {"流表单", 0.3},  {"流表单", -0.2}, {"压表单", 3},
                {"压表单", 99},      {"流表双", 0},     {"流表双", 1.5},  {"压表双", 15},  {"压表双", -1}};
  int k = 0;
  for (const auto& m : meters) {
    const std::string kind = m.kind;
    // Galvanometers are labelled G1, kinds starting with 压 V1 and the rest A1; `starts_with` needs
    // C++20.
    const char* label = kind == "流计单" ? "G1" : kind.starts_with("压") ? "V1" : "A1";
    // Five meters per row, 270 pixels apart, with rows 360 apart; the eighth (k = 7) sits at (570,
    // 440).
    ComponentRecord& c = add(meter(m.kind, 30 + 270 * (k % 5), 80 + 360 * (k / 5), label));
    c.name = "meter" + std::to_string(k++);
    c.current_rating = c.kind == "流计单" ? 0.003 : 0.6;
    c.voltage_rating = 3;
    // The reading goes into both current and voltage, so each meter shows it whatever it measures;
    // 99 on a range of 3 and the negative readings drive needles past their scales.
    c.current = m.reading;
    c.voltage = m.reading;
    c.in_circuit = 1;
  }
  draw_and_keep("meters");
}

TEST_F(ReferenceLab, LitCircuit) {
  ComponentRecord& source = add(part("电源", 60, 120, "电源"));
  source.name = "电源1";
  source.label_is_ascii = 0;
  source.state = 2;
  source.in_circuit = 1;
  ComponentRecord& closed = add(part("开关", 420, 90, "S1"));
  closed.name = "开关1";
  closed.state = 1;
  closed.in_circuit = 1;
  ComponentRecord& lamp = add(part("电灯", 760, 80, "L1"));
  lamp.name = "电灯1";
  lamp.state = 4;
  lamp.in_circuit = 1;
  ComponentRecord& ammeter = add(meter("流表双", 420, 400, "A1"));
  ammeter.name = "理想电流表1";
  ammeter.current = 0.3;
  ammeter.current_rating = 0.6;
  ammeter.in_circuit = 1;
  ComponentRecord& voltmeter = add(meter("压表双", 760, 400, "V1"));
  voltmeter.name = "理想电压表1";
  voltmeter.voltage = 1.5;
  voltmeter.voltage_rating = 3;
  voltmeter.in_circuit = 1;
  world.analysis.analysis_message = "提示：电路畅通。";
  // Wires from terminal to terminal through a bend or two, smoothed as the
  // editor stores them.
  const struct {
    int colour;
    std::vector<PointRecord> vertices;
  } runs[] = {
      {0x0000C0, {{62, 137}, {150, 40}, {350, 60}, {442, 151}}},
      {0x202020, {{549, 151}, {640, 70}, {700, 90}, {782, 176}}},
      {0x202020, {{887, 176}, {960, 330}, {700, 620}, {493, 538}}},
      {0xC00000, {{448, 538}, {300, 600}, {120, 420}, {203, 137}}},
      {0x008000, {{833, 538}, {1000, 420}, {980, 260}, {782, 176}}},
      {0x008000, {{789, 538}, {740, 640}, {1060, 560}, {887, 176}}},
  };
  for (const auto& run : runs) {
    List<PointRecord> vertices;
    for (const PointRecord& p : run.vertices) vertices.push_back(p);
    WireRecord w = test::wire({}, "", "", run.colour);
    // Each run's vertices are smoothed with 5.0 straight into the wire's points, replacing the
    // empty list the wire was made with.
    smooth_wire_points(vertices, 5.0, w.points);
    world.lab.wires.push_back(w);
  }
  draw_and_keep("lit_circuit");
  // The analysis message comes first, then the voltmeter's reading and then the ammeter's, joined
  // by three spaces.
  EXPECT_EQ(world.shown_hints.back(),
            "提示：电路畅通。   V1两端实际电压为1.5伏特   A1实际电流为0.3安培");
}

TEST_F(ReferenceLab, BurntLamp) {
  for (bool unchanged : {false, true}) {
    // Each case gets its own world, so the first case's state does not carry into the second.
    LabWorld w{test::program_pictures(), 600, 300};
    w.options.bulb_effect_off = unchanged;
    ComponentRecord burnt = part("电灯", 40, 60, "L1");
    burnt.state = 7;
    burnt.in_circuit = 0;
    ComponentRecord intact = part("电灯", 300, 60, "L2");
    w.add(burnt);
    w.add(intact);
    w.redraw(0);
    const QString dir = QStringLiteral(OHM_REFERENCE_LABS);
    QDir().mkpath(dir);
    // The result of save is not checked here, unlike in `draw_and_keep`.
    w.canvas().image().save(dir + (unchanged ? "/burnt_lamp_look_unchanged.png" : "/burnt_lamp.png"));
    // With the look unchanged the burnt lamp is pixel for pixel a dark one.
    bool same = true;
    // Compares the 153 x 113 box of the burnt lamp with the intact lamp's box pixel by pixel, and
    // stops at the first difference.
    for (int y = 0; y < 113 && same; ++y)
      for (int x = 0; x < 153 && same; ++x) same = w.canvas().pixel(40 + x, 60 + y) == w.canvas().pixel(300 + x, 60 + y);
    // The two lamps must differ when the burnt look is on and match exactly when it is switched
    // off.
    EXPECT_EQ(same, unchanged);
    EXPECT_TRUE(box_painted(w.canvas(), 40, 60, 153, 113));
  }
}

// Parameterised on the multimeter's selector; each value draws and saves its own lab.
class MultimeterLab : public ReferenceLab, public ::testing::WithParamInterface<int> {};

TEST_P(MultimeterLab, OnItsRange) {
  const int selector = GetParam();
  ComponentRecord& r = add(part("电阻", 500, 300, "R1"));
  r.name = "电阻1";
  ComponentRecord& m = add(test::multimeter(150, 150, selector));
  m.in_circuit = 1;
  m.measured_resistance = 20;
  m.voltage = 1.5;
  m.current = 0.004;
  // On the volt range the probes hang where a new multimeter puts them; on
  // the others they touch the resistor's posts.
  if (selector != 16) {
    m.probe1_x = 505;
    m.probe1_y = 330;
    m.probe2_x = 655;
    m.probe2_y = 330;
    // The two points only give the wire a shape; the ends named 多用表1∧ and 电阻1∧ are what link the
    // multimeter to the resistor.
    world.lab.wires.push_back(test::wire({{505, 330}, {505, 331}}, "多用表1∧", "电阻1∧"));
  }
  draw_and_keep("multimeter_" + std::to_string(selector));
  // The probes at their tips, the first to the upper right, the second to
  // the upper left.
  EXPECT_TRUE(box_painted(world.canvas(), m.probe1_x, m.probe1_y - 80, 81, 81));
  EXPECT_TRUE(box_painted(world.canvas(), m.probe2_x - 80, m.probe2_y - 80, 81, 81));
  EXPECT_NE(world.hint.hint_text, "");
}

// Selectors 6, 16 and 18 give the three kinds of range.
INSTANTIATE_TEST_SUITE_P(Ranges, MultimeterLab, ::testing::Values(6, 16, 18));

TEST_F(ReferenceLab, AnnotationsAndArrows) {
  AnnotationRecord note;
  note.left = 60;
  note.top = 60;
  note.line_height = 30;
  note.font.size = 16;
  note.font.bold = 1;
  note.colour = 0xC00000;
  // The \r\n\r\n leaves a blank second line; with a line height of 30 the lines start at y 60, 90
  // and 120.
  note.text = "欧姆定律：I = U / R\r\n\r\n第三行 Ohm's law";
  world.lab.annotations.push_back(note);
  AnnotationRecord plain;
  plain.left = 700;
  plain.top = 60;
  plain.line_height = 16;
  plain.text = "宋体 9";
  world.lab.annotations.push_back(plain);
  // The last two arrows are short (10, 10) and of zero length; each must still paint a head.
  const ArrowRecord arrows[] = {{0, 0x0000FF, 15, 3, 100, 300, 200, 0},   {0, 0x008000, 30, 12, 100, 400, 250, 120},
                                {1, 0xFF0000, 20, 2, 500, 300, -150, 150}, {1, 0x000000, 10, 1, 700, 500, 0, -180},
                                {0, 0x800080, 15, 4, 900, 300, 10, 10},   {0, 0x008080, 15, 3, 1000, 600, 0, 0}};
  for (const ArrowRecord& a : arrows) world.lab.arrows.push_back(a);
  draw_and_keep("annotations_and_arrows");
  EXPECT_TRUE(box_painted(world.canvas(), 60, 60, 300, 30));
  // Rows 92 to 117 fall inside the blank second line (90 to 119), clear of the ink of the lines on
  // either side.
  EXPECT_FALSE(box_painted(world.canvas(), 60, 92, 300, 26));  // the blank second line
  EXPECT_TRUE(box_painted(world.canvas(), 60, 120, 300, 30));
  EXPECT_TRUE(box_painted(world.canvas(), 700, 60, 80, 16));
  for (const ArrowRecord& a : arrows)
    EXPECT_TRUE(box_painted(world.canvas(), a.x0 + a.dx - 3, a.y0 + a.dy - 3, 7, 7)) << a.x0;  // the heads
}

}  // namespace
}  // namespace ohm
