// The drawer on the real canvas: pixels of a resistor, the parallel group
// and the junction dots, and reference drawings written as PNG files for a
// person to look at (one per layout kind, a strip of every plain kind, a few
// school circuits, and a contact sheet of them all).
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>

#include "diagram/drawer/canvas_surface.h"
#include "diagram/drawer/layout_table.h"
#include "drawer_fixtures.h"
#include "kind_drawings.h"
#include "stand_in_pictures.h"

namespace ohm {
namespace {

using test::DrawerWorld;
using test::plain_world;

const std::vector<Picture>& pictures() {
  static const std::vector<Picture> p = test::stand_in_pictures();
  return p;
}

// The diagram canvas as the window creates it.
Canvas diagram_canvas(int width, int height) {
  Canvas c(width, height);
  c.pen = Pen{PenStyle::solid, 0, 0};
  c.brush = Brush{BrushStyle::solid, 0xFFFFFF};
  c.font = FontSpec{"Arial", 10};
  c.text_colour = 0;
  return c;
}

bool black(const Canvas& c, int x, int y) { return c.pixel(x, y) == 0; }

void draw_on(Canvas& canvas, DrawerWorld& w, const std::string& label, int x, int y, double W, double H, int aml = 0,
             int lead = 0, const std::string& side = {}) {
  CanvasSurface surface(canvas, pictures());
  draw_diagram_element(surface, w.context, w.attachments, label, x, y, W, H, aml, lead, side);
}

TEST(Canvas, SmallestDiagramWithOneResistor) {
  DrawerWorld w;
  w.component("电阻1", "R1");
  w.component("电源1", "电源");
  w.pseudo.push_back(PseudoComponentRecord{"拟电源1", "*", {}, {}, 0, 1, 1});
  for (std::string m : {"", "电源1∧", ""}) w.pseudo[1].members.push_back(m);
  Canvas canvas = diagram_canvas(348, 192);
  draw_on(canvas, w, "电阻1∧", 30, 30, 288, 56);
  draw_on(canvas, w, "拟电源1∧", 30, 106, 288, 56);
  // Lead row 58 from 30 to 318, broken only inside the symbol's box.
  for (int x = 30; x <= 318; ++x)
    if (x < 157 || x > 190) {
      EXPECT_TRUE(black(canvas, x, 58)) << x;
    }
  EXPECT_FALSE(black(canvas, 29, 58));
  EXPECT_FALSE(black(canvas, 319, 58));
  // The rectangle's corners at (cx−10, cy−4) and (cx+9, cy+4).
  EXPECT_TRUE(black(canvas, 164, 54));
  EXPECT_TRUE(black(canvas, 183, 62));
  EXPECT_FALSE(black(canvas, 174, 58));  // inside the rectangle: white picture pixels leave the canvas
  // Ink of the label above the symbol.
  int ink = 0;
  for (int y = 30; y < 46; ++y)
    for (int x = 160; x < 190; ++x) ink += black(canvas, x, y) ? 1 : 0;
  EXPECT_GT(ink, 10);
  // The source's plates: the long plate at column cx−4, the short thick one at cx+1 … cx+3.
  const int cx = 174, cy = 134;
  for (int y = cy - 10; y <= cy + 10; ++y) EXPECT_TRUE(black(canvas, cx - 4, y)) << y;
  for (int x = cx + 1; x <= cx + 3; ++x) EXPECT_TRUE(black(canvas, x, cy - 5));
  EXPECT_FALSE(black(canvas, cx - 1, cy - 5));
  QDir().mkpath(OHM_REFERENCE_DIAGRAMS);
  EXPECT_TRUE(canvas.image().save(QString(OHM_REFERENCE_DIAGRAMS) + "/smallest_resistor.png"));
}

TEST(Canvas, ParallelPairWithDots) {
  DrawerWorld w;
  w.component("电阻1", "R1");
  w.component("电阻2", "R2");
  w.group("|", {"电阻1∧", "电阻2∧"}, 1.5, 2);
  Canvas canvas = diagram_canvas(348, 172);
  draw_on(canvas, w, "拟组件1∧", 30, 30, 288, 112);
  for (int x = 30; x <= 78; ++x) EXPECT_TRUE(black(canvas, x, 86)) << x;
  for (int x = 270; x <= 318; ++x) EXPECT_TRUE(black(canvas, x, 86)) << x;
  for (int y = 58; y <= 114; ++y) EXPECT_TRUE(black(canvas, 78, y) && black(canvas, 270, y)) << y;
  for (int cy : {58, 114}) {
    EXPECT_TRUE(black(canvas, 164, cy - 4));
    EXPECT_TRUE(black(canvas, 183, cy + 4));
    for (int x = 189; x <= 270; ++x) EXPECT_TRUE(black(canvas, x, cy)) << x;  // the right lead reaches the bus
  }
  // A dot is a disc 5 pixels across centred on its point.
  for (auto [dx, dy] : {std::pair{-2, 0}, {2, 0}, {0, -2}, {0, 2}, {1, 1}}) {
    EXPECT_TRUE(black(canvas, 78 + dx, 86 + dy));
    EXPECT_TRUE(black(canvas, 270 + dx, 86 + dy));
  }
  EXPECT_FALSE(black(canvas, 75, 86 - 3));
  EXPECT_FALSE(black(canvas, 81, 86));
  QDir().mkpath(OHM_REFERENCE_DIAGRAMS);
  EXPECT_TRUE(canvas.image().save(QString(OHM_REFERENCE_DIAGRAMS) + "/parallel_pair.png"));
}

TEST(Canvas, PenAndFontAfterADrawing) {
  DrawerWorld w;
  w.component("电阻1", "R1");
  w.attach({"电阻1∧"});
  Canvas canvas = diagram_canvas(348, 120);
  draw_on(canvas, w, "电阻1∨", 30, 30, 288, 56);
  EXPECT_EQ(canvas.pen.colour, 0);
  EXPECT_EQ(canvas.text_colour, 0);
  EXPECT_EQ(canvas.pen.width, 0);
  EXPECT_EQ(canvas.font.face, "Arial");
  EXPECT_EQ(canvas.font.size, 8);
  EXPECT_EQ(canvas.brush.colour, 0xFFFFFF);  // never set by the drawer
  // The grey stub.
  EXPECT_EQ(canvas.pixel(282, 55), 0xC0C0C0);
}

// ---- reference drawings ----------------------------------------------------------

using test::Reference;

std::vector<Reference>& references() {
  static std::vector<Reference> r;
  return r;
}

void keep(const QString& file, const QString& title, const Canvas& canvas) {
  QDir().mkpath(OHM_REFERENCE_DIAGRAMS);
  EXPECT_TRUE(canvas.image().save(QString(OHM_REFERENCE_DIAGRAMS) + "/" + file + ".png"));
  references().push_back({file, title, canvas.image()});
}

TEST(Canvas, ReferenceDrawingsOfEveryKind) {
  const auto& symbols = topology_symbols();
  for (const test::KindDrawing& k : test::coded_kind_drawings()) {
    const int number = static_cast<int>(std::find(symbols.begin(), symbols.end(), k.symbol) - symbols.begin()) + 1;
    const int cell_w = static_cast<int>(96 * k.width) + 60, cell_h = static_cast<int>(56 * k.height) + 40;
    Canvas canvas = diagram_canvas(cell_w * static_cast<int>(k.drawings.size()), cell_h);
    int left = 0;
    for (const auto& [mark, lead, side, direction] : k.drawings) {
      DrawerWorld w;
      const std::string name = test::coded_kind_world(w, k);
      w.context.source_direction = direction;
      draw_on(canvas, w, name + mark, left + 30, 20, 96 * k.width, 56 * k.height, 0, lead, side);
      left += cell_w;
    }
    char file[32];
    std::snprintf(file, sizeof file, "kind_%03d", number);
    keep(file, QString::number(number) + " " + QString::fromStdString(gbk_to_utf8(k.symbol)), canvas);
  }
}

TEST(Canvas, ReferenceStripOfPlainComponents) {
  struct Plain {
    std::string name, label;
    int state;
    std::string mark;
    int usage;  // -1 none
  };
  const std::vector<Plain> plain = {
      {"电源1", "电源", 0, "∧", -1},  {"电源1", "电源", 0, "∨", -1},      {"开关1", "S1", 0, "∧", -1},
      {"开关1", "S1", 1, "∧", -1},    {"电灯1", "L1", 0, "∧", -1},        {"电铃1", "HA1", 0, "∧", -1},
      {"电阻1", "R1", 0, "∧", -1},    {"电阻箱1", "R1", 0, "∧", -1},      {"电动机1", "M1", 0, "∧", -1},
      {"二极管1", "D1", 0, "∧", -1},  {"电流计1", "G1", 0, "∧", -1},      {"电流表1", "A1", 0, "∨", -1},
      {"电压表1", "V1", 0, "∧", -1},  {"多用表1", "多用表1", 0, "∧", -1}, {"双掷开关1", "S1", 1, "◎", 0},
      {"双掷开关1", "S1", 0, "∧", 3}, {"变阻器1", "R1", 0, "○", 0},       {"变阻器1", "R1", 0, "∧", 2},
      {"变阻器1", "R1", 0, "∧", 3},   {"变阻器1", "R1", 0, "∧", 5},
  };
  Canvas canvas = diagram_canvas(96 * 10 + 20, 56 * 2 + 20);
  for (size_t i = 0; i < plain.size(); ++i) {
    DrawerWorld w;
    w.component(plain[i].name, plain[i].label, plain[i].state);
    if (plain[i].usage >= 0) w.uses(plain[i].name, plain[i].usage);
    w.context.multimeter_position = 12;
    draw_on(canvas, w, plain[i].name + plain[i].mark, 10 + 96 * static_cast<int>(i % 10),
            10 + 56 * static_cast<int>(i / 10), 96, 56, 0, 0, "左");
  }
  keep("plain_components", "plain components", canvas);
}

// A school circuit as the builder lays it out: the main structure at (30, 30),
// the pseudo-source under it, the frame's two side wires joining them, and
// the floating branches below.
struct School {
  std::string title;
  std::string main;  // label of the main structure
  double main_width, main_height;
  std::vector<std::pair<std::string, double>> floating;  // label, width in units
};

void draw_school(DrawerWorld& w, const School& s, const QString& file) {
  const int W = static_cast<int>(96 * std::max(s.main_width, 1.0)) + 60;
  const int h = static_cast<int>(56 * s.main_height);
  const int height = h + 50 + 56 + 30 + 76 * static_cast<int>(s.floating.size());
  Canvas canvas = diagram_canvas(W, height);
  draw_on(canvas, w, s.main, 30, 30, W - 60, h);
  draw_on(canvas, w, "拟电源1∧", 30, h + 50, W - 60, 56);
  canvas.line(30, 30 + h / 2, 30, h + 50 + 28);
  canvas.line(W - 30, 30 + h / 2, W - 30, h + 50 + 28);
  int y = h + 50 + 56 + 30;
  for (const auto& [label, width] : s.floating) {
    draw_on(canvas, w, label, 40, y, 96 * width, 56);
    y += 76;
  }
  keep(file, QString::fromStdString(s.title), canvas);
}

void add_source(DrawerWorld& w) {
  w.component("电源1", "电源");
  w.pseudo.push_back(PseudoComponentRecord{"拟电源1", "*", {}, {}, 0, 1, 1});
  for (std::string m : {"", "电源1∧", ""}) w.pseudo[1].members.push_back(m);
}

TEST(Canvas, ReferenceSchoolDiagrams) {
  {
    DrawerWorld w;
    add_source(w);
    w.component("开关1", "S1", 1);
    w.component("电灯1", "L1");
    w.component("电流表1", "A1");
    const std::string main = w.group("-", {"开关1∧", "电灯1∧", "电流表1∧"}, 3, 1);
    draw_school(w, {"lamp, switch, ammeter", main + "∧", 3, 1, {}}, "school_lamp_switch_ammeter");
  }
  {
    DrawerWorld w;
    add_source(w);
    w.component("电灯1", "L1");
    w.component("电灯2", "L2");
    const std::string main = w.group("|", {"电灯1∧", "电灯2∧"}, 1.5, 2);
    draw_school(w, {"two lamps in parallel", main + "∧", 1.5, 2, {}}, "school_two_lamps_parallel");
  }
  {
    DrawerWorld w;
    add_source(w);
    plain_world(w, 5, 0);
    const std::string main = w.group("#", {"电阻1∧", "电阻2∧", "电阻3∧", "电阻4∧", "电阻5∧"}, 4, 3);
    draw_school(w, {"bridge of five resistors", main + "∧", 4, 3, {}}, "school_bridge");
  }
  {
    DrawerWorld w;
    add_source(w);
    plain_world(w, 4, 0);
    const std::string main = w.group("-", {"电阻1∧", "电阻2∧"}, 2, 1);
    w.attach({"电阻1∨", "电阻3∧"});
    w.attach({"电阻2∨", "电阻4∧"});
    draw_school(w, {"two floating branches", main + "∧", 2, 1, {{"电阻3∧", 1}, {"电阻4∧", 1}}},
                "school_floating_branches");
  }
  {
    DrawerWorld w;
    add_source(w);
    plain_world(w, 1, 1);
    const std::string main = w.group("$", {"变阻器1○", "电阻1∧"}, 2.75, 2, {"左"});
    draw_school(w, {"rheostat with a dead-end branch", main + "∧", 2.75, 2, {}}, "school_rheostat_dead_end");
  }
}

// Runs last (gtest keeps the order of a file): every reference on one sheet.
TEST(Canvas, ReferenceContactSheet) {
  const auto& refs = references();
  ASSERT_FALSE(refs.empty());
  EXPECT_TRUE(test::save_contact_sheet(refs, QString(OHM_REFERENCE_DIAGRAMS) + "/contact_sheet.png"));
}

}  // namespace
}  // namespace ohm
