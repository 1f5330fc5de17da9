// Reference drawings written as PNG files into the build folder, for a
// person to look at: every shape code on one sheet, and a circuit drawn with
// each display option on and off. Each test also checks that the drawing
// went where it belongs.
#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <string>

#include "board_world.h"

namespace ohm {
namespace {

using test::BoardWorld;

QString reference_dir() {
  const QString dir = QString::fromUtf8(OHM_REFERENCE_BOARDS);
  QDir().mkpath(dir);
  return dir;
}

void save(const BoardWorld& w, const std::string& name) {
  EXPECT_TRUE(w.shown().image().save(reference_dir() + "/" + QString::fromStdString(name) + ".png"));
}

AnnotationRecord note(int left, int top, const std::string& text, int size = 9, int colour = 0) {
  AnnotationRecord a;
  a.left = left;
  a.top = top;
  a.line_height = size * 2;
  a.font.size = size;
  a.colour = colour;
  a.text = text;
  return a;
}

TEST(ReferenceDrawings, EveryShapeCode) {
  // Eight codes a row, each in a square of four cells, its code written
  // above it; labels two or three bytes long, so that the in-circle form
  // shows on the motors and meters.
  BoardWorld w(8 * 120 + 60, 8 * 120 + 60);
  for (int code = 1; code <= 64; ++code) {
    const int column = 1 + (code - 1) % 8 * 4, row = 1 + (code - 1) / 8 * 4;
    const std::string label = code % 3 == 0 ? "R12" : std::string("X").append(std::to_string(code % 10));
    w.place("件" + std::to_string(code), code, column, row, label);
    w.board.annotations.push_back(note(30 * column - 18, 30 * row - 28, std::to_string(code), 9, 0xC00000));
  }
  w.options.board_show_slider_p = 1;
  w.redraw();
  save(w, "every_code");
  for (int code = 1; code <= 64; ++code) {
    const int x = w.node_x(1 + (code - 1) % 8 * 4), y = w.node_y(1 + (code - 1) / 8 * 4);
    EXPECT_TRUE(test::any_dark(w.shown(), x + 2, y + 2, x + 57, y + 57)) << code;
  }
}

// A circuit with every display option's subject: a source, a switch, a
// rheostat with its slider wired, meters with names inside and beside their
// circles, lamps, a double-throw switch, a motor, junction dots, a wire with
// a free end, annotations and arrows of both styles.
void build_circuit(BoardWorld& w) {
  w.place("电源1", 3, 2, 7, "电源");
  w.place("开关1", 5, 5, 2, "S1");
  w.place("变阻器1", 29, 10, 2, "R1");
  w.place("电流表1", 39, 15, 2, "A");
  w.place("电灯1", 22, 20, 5, "L1");
  w.place("电灯2", 22, 24, 5, "L2");
  w.place("电压表1", 45, 16, 5, "V1");
  w.place("双掷开关1", 10, 5, 16, "S2");
  w.place("电动机1", 33, 9, 16, "M1");
  w.place("电流计1", 35, 13, 16, "G");
  w.place("电阻1", 25, 20, 16, "R2");
  w.draw_wire({{3, 7}, {3, 3}, {5, 3}});
  w.draw_wire({{7, 3}, {10, 3}});
  w.draw_wire({{12, 3}, {15, 3}});
  w.draw_wire({{17, 3}, {25, 3}, {25, 5}});
  w.draw_wire({{21, 5}, {21, 3}});
  w.draw_wire({{3, 9}, {3, 15}, {25, 15}, {25, 7}});
  w.draw_wire({{21, 7}, {21, 15}});
  w.draw_wire({{17, 5}, {17, 3}});
  w.draw_wire({{17, 7}, {17, 9}, {21, 9}});
  w.draw_wire({{11, 2}, {11, 1}, {14, 1}, {14, 3}});
  w.draw_wire({{6, 16}, {6, 15}});
  w.draw_wire({{7, 17}, {9, 17}});
  w.draw_wire({{11, 17}, {13, 17}});
  w.draw_wire({{15, 17}, {20, 17}});
  w.draw_wire({{22, 17}, {23, 17}, {23, 15}}, 0x0000C0);
  w.draw_wire({{5, 17}, {2, 17}, {2, 19}});  // ends free
  w.board.annotations.push_back(note(560, 560, "电路图示例\r\nreference circuit", 12));
  w.board.annotations.push_back(note(428, 12, "滑片P", 9, 0x008000));
  ArrowRecord filled;
  filled.colour = 0x0000FF;
  filled.head_length = 15;
  filled.shaft_width = 3;
  filled.x0 = 550;
  filled.y0 = 570;
  filled.dx = -190;
  filled.dy = -35;
  w.board.arrows.push_back(filled);
  ArrowRecord lines = filled;
  lines.style = 1;
  lines.colour = 0xC00000;
  lines.x0 = 140;
  lines.y0 = 350;
  lines.dx = -35;
  lines.dy = -70;
  w.board.arrows.push_back(lines);
}

TEST(ReferenceDrawings, ACircuitWithEachDisplayOption) {
  BoardWorld w(900, 660);
  build_circuit(w);
  // The wire tool's joins: dots where three meet, none where two do.
  int dots = 0;
  for (const JunctionRecord& j : w.board.junctions) dots += j.dot;
  EXPECT_EQ(dots, 7);
  EXPECT_EQ(w.board.wires.size(), 22);

  struct Variant {
    const char* name;
    int BoardDisplayOptions::*option;
    int value;
  };
  const Variant variants[] = {
      {"circuit", nullptr, 0},
      {"circuit_grid_hidden", &BoardDisplayOptions::board_grid_shown, 0},
      {"circuit_names_hidden", &BoardDisplayOptions::board_show_names, 0},
      {"circuit_names_beside_circles", &BoardDisplayOptions::board_names_in_circle, 0},
      {"circuit_slider_p_shown", &BoardDisplayOptions::board_show_slider_p, 1},
      {"circuit_meter_signs_hidden", &BoardDisplayOptions::board_show_meter_signs, 0},
  };
  for (const Variant& v : variants) {
    BoardWorld shown(900, 660);
    build_circuit(shown);
    if (v.option) shown.options.*v.option = v.value;
    shown.redraw();
    save(shown, v.name);
  }
  // Dragging the lamp L2 and panning, as the gestures will show them.
  w.tools.selected_board_element = 6;
  w.gesture.board_part_dragging = 1;
  w.gesture.board_drop_x = w.node_x(26) + 7;
  w.gesture.board_drop_y = w.node_y(8) + 4;
  w.redraw();
  save(w, "circuit_lamp_dragged");
  w.gesture.board_part_dragging = 0;
  w.gesture.board_pan_dx = 50;
  w.gesture.board_pan_dy = -20;
  w.redraw();
  save(w, "circuit_panned");
}

}  // namespace
}  // namespace ohm
