// Reference drawings of the single-anchor and anchor-with-element layouts on
// the real canvas, for a person to look at: every kind with plain members in
// each of its drawings, a few school circuits, and a sheet of them all.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>

#include "diagram/drawer/canvas_surface.h"
#include "diagram/drawer/layout_table.h"
#include "drawer_fixtures.h"
#include "stand_in_pictures.h"

namespace ohm {
namespace {

using test::DrawerWorld;

// The pictures are built once on first use and then shared by every drawing in this file.
const std::vector<Picture>& pictures() {
  static const std::vector<Picture> p = test::stand_in_pictures();
  return p;
}

Canvas diagram_canvas(int width, int height) {
  Canvas c(width, height);
  c.pen = Pen{PenStyle::solid, 0, 0};
  c.brush = Brush{BrushStyle::solid, 0xFFFFFF};
  c.font = FontSpec{"Arial", 10};
  c.text_colour = 0;
  return c;
}

// Draws one labelled element into the box at (x, y) of size W by H, passing lead and side through
// unchanged; each call wraps the canvas in a new CanvasSurface.
void draw_on(Canvas& canvas, DrawerWorld& w, const std::string& label, int x, int y, double W, double H, int lead = 0,
             const std::string& side = {}) {
  CanvasSurface surface(canvas, pictures());
  draw_diagram_element(surface, w.context, w.attachments, label, x, y, W, H, 0, lead, side);
}

using test::Reference;

// Filled by keep() in the two drawing tests and read by the contact-sheet test, so the contact
// sheet only has content if those tests ran earlier in the same process.
std::vector<Reference> references;

// Each drawing is written as a PNG under OHM_REFERENCE_DIAGRAMS and also kept in memory for the
// contact sheet; a failed save only fails the expectation.
void keep(const QString& file, const QString& title, const Canvas& canvas) {
  QDir().mkpath(OHM_REFERENCE_DIAGRAMS);
  EXPECT_TRUE(canvas.image().save(QString(OHM_REFERENCE_DIAGRAMS) + "/" + file + ".png"));
  references.push_back({file, title, canvas.image()});
}

// A pseudo-component at the size its row fits.
std::string fitted(DrawerWorld& w, const std::string& symbol, const std::vector<std::string>& members,
                   const std::vector<std::string>& sides) {
  const LayoutRow* row = find_layout_row(symbol);
  PseudoComponentRecord record;
  record.topology = symbol;
  for (const auto& m : members) record.members.push_back(m);
  for (const auto& s : sides) record.sides.push_back(s);
  // The probe has empty labels and zero geometry because it exists only so the row's fit formulas
  // can read the members and sides.
  LayoutCall probe{w.recorder, w.context, w.attachments,  "",          "", 0, 0, 0, 0, 0, 0,
                   "",         {},        record.members, record.sides};
  record.width = layout_row_value(probe, *row, row->fit_width);
  record.height = layout_row_value(probe, *row, row->fit_height);
  // Names are numbered by how many pseudo-components the world already holds, so the first one
  // gets suffix 1.
  record.name = std::string("拟组件") + std::to_string(w.pseudo.size() + 1);
  w.pseudo.push_back(record);
  return record.name;
}

TEST(AnchorCanvas, ReferenceDrawingsOfEveryKind) {
  const auto& symbols = topology_symbols();
  for (const std::string symbol : {"α", "ε", "γ", "ζ", "β", "☆", "△", "◇", "★", "▲", "◆", "≮", "∪",
                                   "∝", "≌", "≯", "∩", "∞", "∽", "┾", "╆", "┿", "╁", "╉", "╀", "╂"}) {
    const LayoutRow* row = find_layout_row(symbol);
    ASSERT_NE(row, nullptr);
    // A row with variants gets four drawings, lead 0 and 1 on each side, all marked ○; any other
    // row gets two drawings, marked ∧ and ∨.
    const bool three = !row->variants.empty();
    std::vector<std::tuple<std::string, int, std::string>> drawings;
    if (three)
      drawings = {{"○", 0, "左"}, {"○", 0, "右"}, {"○", 1, "左"}, {"○", 1, "右"}};
    else
      drawings = {{"∧", 0, ""}, {"∨", 0, ""}};
    // The cell size comes from a throwaway world whose members all name the one component x; for
    // example, a fitted width of 2 gives a cell 96·2+60 = 252 wide.
    int cell_w = 0, cell_h = 0;
    {
      DrawerWorld w;
      std::vector<std::string> members;
      for (int k = 1; k <= row->member_count; ++k) members.push_back("x∧");
      w.component("x", "x");
      fitted(w, symbol, members, {"左"});
      cell_w = static_cast<int>(96 * w.pseudo.back().width) + 60;
      cell_h = static_cast<int>(56 * w.pseudo.back().height) + 44;
    }
    Canvas canvas = diagram_canvas(cell_w * static_cast<int>(drawings.size()), cell_h);
    int left = 0;
    // Each drawing uses a fresh world, so pseudo names restart at 1 and records from earlier
    // drawings cannot leak in.
    for (const auto& [mark, lead, side] : drawings) {
      DrawerWorld w;
      w.component("变阻器1", "P1");
      w.uses("变阻器1", 0);
      std::vector<std::string> members = {"变阻器1○"};
      // The first member is the rheostat; the remaining members are resistors numbered from 1, so
      // k = 3 adds 电阻2 with label R2.
      for (int k = 2; k <= row->member_count; ++k) {
        w.component(std::string("电阻") + std::to_string(k - 1), std::string("R") + std::to_string(k - 1));
        members.push_back(std::string("电阻") + std::to_string(k - 1) + "∧");
      }
      const std::string g = fitted(w, symbol, members, {"左"});
      draw_on(canvas, w, g + mark, left + 30, 22, 96 * w.pseudo.back().width, 56 * w.pseudo.back().height, lead, side);
      left += cell_w;
    }
    // The number is the symbol's 1-based position in topology_symbols(), so the fifth symbol is
    // saved as kind_005.
    const int number = static_cast<int>(std::find(symbols.begin(), symbols.end(), symbol) - symbols.begin()) + 1;
    char file[32];
    std::snprintf(file, sizeof file, "kind_%03d", number);
    keep(file, QString::number(number) + " " + QString::fromStdString(gbk_to_utf8(symbol)), canvas);
  }
}

// The main structure over the pseudo-source, joined by the frame's side wires.
void draw_school(DrawerWorld& w, const std::string& main, const QString& title, const QString& file) {
  // Sizes come from the last pseudo record, so the main structure must be fitted after add_source.
  const PseudoComponentRecord& r = w.pseudo.back();
  const int W = static_cast<int>(96 * r.width) + 60;
  const int h = static_cast<int>(56 * r.height);
  // The main part sits at y = 30 with height h, the source at y = h+50 with height 56, and 20 is
  // added below; a height of 2 gives h = 112 and a canvas 238 high.
  Canvas canvas = diagram_canvas(W, h + 50 + 56 + 20);
  draw_on(canvas, w, main, 30, 30, W - 60, h);
  draw_on(canvas, w, "拟电源1∧", 30, h + 50, W - 60, 56);
  // The side wires run from the vertical middle of the main part, 30+h/2, to the middle of the
  // source row, h+50+28.
  canvas.line(30, 30 + h / 2, 30, h + 50 + 28);
  canvas.line(W - 30, 30 + h / 2, W - 30, h + 50 + 28);
  keep(file, title, canvas);
}

void add_source(DrawerWorld& w, bool with_switch) {
  w.component("电源1", "电源");
  w.component("开关1", "S1", 1);
  // The source record is two units high when it has a switch and one unit otherwise.
  w.pseudo.push_back(PseudoComponentRecord{"拟电源1", "*", {}, {}, 0, with_switch ? 2.0 : 1.0, 1});
  // Without a switch, the first member slot is left as an empty string.
  for (std::string m : {with_switch ? "开关1∨" : "", "电源1∧", ""}) w.pseudo.back().members.push_back(m);
}

TEST(AnchorCanvas, ReferenceSchoolDiagrams) {
  for (bool with_switch : {false, true}) {
    const QString tail = with_switch ? "_with_switch" : "";
    {
      // A divider: the lamp across the slider and one end.
      DrawerWorld w;
      add_source(w, with_switch);
      w.component("变阻器1", "R1");
      w.uses("变阻器1", 0);
      w.component("电灯1", "L1");
      const std::string main = fitted(w, "ε", {"变阻器1○", "电灯1∧"}, {"左"});
      draw_school(w, main + "∧", "divider with a lamp", "school_divider_lamp" + tail);
    }
    {
      // A double-throw switch choosing between two lamps.
      DrawerWorld w;
      add_source(w, with_switch);
      w.component("双掷开关1", "S2", 1);
      w.uses("双掷开关1", 0);
      w.component("电灯1", "L1");
      w.component("电灯2", "L2");
      const std::string main = fitted(w, "β", {"双掷开关1○", "电灯1∧", "电灯2∧"}, {"左"});
      draw_school(w, main + "∧", "double-throw switch and two lamps", "school_double_throw_lamps" + tail);
    }
  }
  {
    // Nested: an anchor with an element as the anchor of a divider.
    DrawerWorld w;
    add_source(w, false);
    w.component("变阻器1", "R1");
    w.uses("变阻器1", 0);
    w.component("电阻1", "R2");
    w.component("电灯1", "L1");
    // add_source already holds one record, so the inner part is named 拟组件2 and the outer divider
    // 拟组件3.
    const std::string inner = fitted(w, "╀", {"变阻器1○", "电阻1∧", "电灯1∧"}, {});
    w.component("电灯2", "L2");
    const std::string main = fitted(w, "ε", {inner + "○", "电灯2∧"}, {"左"});
    draw_school(w, main + "∧", "anchor with elements inside a divider", "school_nested_anchor");
  }
}

// Runs last in this file: the drawings above on one sheet.
TEST(AnchorCanvas, ReferenceContactSheet) {
  // A contact sheet with no drawings is refused.
  ASSERT_FALSE(references.empty());
  EXPECT_TRUE(
      test::save_contact_sheet(references, QString(OHM_REFERENCE_DIAGRAMS) + "/contact_sheet_anchor_layouts.png"));
}

}  // namespace
}  // namespace ohm
