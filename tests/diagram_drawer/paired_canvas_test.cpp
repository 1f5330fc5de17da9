// Reference drawings of the paired-anchor kinds on the real canvas, members
// plain: one file per kind (named by its dispatch number) with its ∧ and ∨
// drawings, the column pair in its four drawings, and one sheet of them all.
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

// A canvas with a solid pen, a white solid brush and 10-point Arial, shared by every drawing of
// one kind.
Canvas paired_canvas(int width, int height) {
  Canvas c(width, height);
  c.pen = Pen{PenStyle::solid, 0, 0};
  c.brush = Brush{BrushStyle::solid, 0xFFFFFF};
  c.font = FontSpec{"Arial", 10};
  c.text_colour = 0;
  return c;
}

TEST(PairedCanvas, ReferenceDrawingsOfEveryPairedKind) {
  static const std::vector<Picture> pictures = test::stand_in_pictures();
  const auto& symbols = topology_symbols();
  const auto first = std::find(symbols.begin(), symbols.end(), std::string("θ"));
  const auto last = std::find(symbols.begin(), symbols.end(), std::string("┽"));
  // From θ to ┽ inclusive, plus 〓: the same kinds that paired_symbols lists in the layout tests.
  std::vector<std::string> kinds(first, last + 1);
  kinds.push_back("〓");
  QDir().mkpath(OHM_REFERENCE_DIAGRAMS);
  std::vector<std::pair<QString, QImage>> sheet;
  for (const std::string& symbol : kinds) {
    // EveryPairedKindHasItsRow asserts that each of these kinds has a row.
    const LayoutRow& row = *find_layout_row(symbol);
    // (mark, slider_lead_down, side)
    std::vector<std::tuple<std::string, int, std::string>> drawings = {{"∧", 0, ""}, {"∨", 0, ""}};
    // A kind with variants is the column pair, so it is drawn four times with ○, once per slider
    // direction and side.
    if (!row.variants.empty()) drawings = {{"○", 0, "左"}, {"○", 0, "右"}, {"○", 1, "左"}, {"○", 1, "右"}};
    DrawerWorld probe_world;
    std::vector<std::string> members;
    for (int k = 1; k <= row.member_count; ++k) {
      const bool three = std::find(row.three_terminal.begin(), row.three_terminal.end(), k) != row.three_terminal.end();
      members.push_back(three ? "变阻器" + std::to_string(k) + "○" : "电阻" + std::to_string(k) + "∧");
    }
    List<std::string> member_list, side_list;
    for (auto& m : members) member_list.push_back(m);
    side_list.push_back("左");
    side_list.push_back("右");
    // Only here to evaluate the row's fit formulas at a 96 × 56 unit; nothing is drawn through it.
    LayoutCall probe{probe_world.recorder, probe_world.context, probe_world.attachments, "", "", 0, 0, 0, 0, 0, 0,
                     "", {}, member_list, side_list};
    probe.uW = 96;
    probe.uH = 56;
    const double wU = layout_row_value(probe, row, row.fit_width);
    const double hU = layout_row_value(probe, row, row.fit_height);
    // The margins leave room for the 30-pixel left and 20-pixel top offsets, e.g. wU = 2 gives
    // cells 252 pixels wide.
    const int cell_w = static_cast<int>(96 * wU) + 60, cell_h = static_cast<int>(56 * hU) + 40;
    Canvas canvas = paired_canvas(cell_w * static_cast<int>(drawings.size()), cell_h);
    int left = 0;
    for (const auto& [mark, lead, side] : drawings) {
      DrawerWorld w;
      // Each index registers both a rheostat and a resistor, so a member name exists whichever
      // form the row chose.
      for (int k = 1; k <= row.member_count; ++k) {
        const std::string n = std::to_string(k);
        w.component(std::string("变阻器").append(n), std::string("P").append(n));
        w.uses(std::string("变阻器").append(n), 0);
        w.component(std::string("电阻").append(n), std::string("R").append(n));
      }
      const std::string g = w.group(symbol, members, wU, hU, {"左", "右"});
      // Every drawing paints the same canvas; left moves each one a cell further right.
      CanvasSurface surface(canvas, pictures);
      draw_diagram_element(surface, w.context, w.attachments, g + mark, left + 30, 20, 96 * wU, 56 * hU, 0, lead,
                           side);
      left += cell_w;
    }
    // The file number is the kind's 1-based place in topology_symbols, zero-padded to three digits
    // below.
    const int number = static_cast<int>(std::find(symbols.begin(), symbols.end(), symbol) - symbols.begin()) + 1;
    char file[32];
    std::snprintf(file, sizeof file, "kind_%03d", number);
    EXPECT_TRUE(canvas.image().save(QString(OHM_REFERENCE_DIAGRAMS) + "/" + file + ".png"));
    sheet.push_back({QString::number(number) + " " + QString::fromStdString(gbk_to_utf8(symbol)), canvas.image()});
  }
  // The sheet: four kinds a row, at half size.
  const int columns = 4, cell_w = 560, cell_h = 200;
  // Ceiling division, so a partial last row still gets space: 9 kinds give 3 rows.
  const int rows = (static_cast<int>(sheet.size()) + columns - 1) / columns;
  QImage image(columns * cell_w, rows * cell_h, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  for (size_t i = 0; i < sheet.size(); ++i) {
    const int x = static_cast<int>(i % columns) * cell_w, y = static_cast<int>(i / columns) * cell_h;
    p.setPen(Qt::darkBlue);
    p.drawText(x + 6, y + 14, sheet[i].first);
    // Each kind's strip is scaled to fit below its label, keeping its aspect ratio.
    p.drawImage(QPoint(x + 4, y + 18),
                sheet[i].second.scaled(cell_w - 8, cell_h - 22, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  }
  // Painting is finished before the image is saved.
  p.end();
  EXPECT_TRUE(image.save(QString(OHM_REFERENCE_DIAGRAMS) + "/paired_contact_sheet.png"));
}

}  // namespace
}  // namespace ohm
