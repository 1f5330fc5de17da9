// The board redraw read back pixel by pixel: the grid, dots, wire segments,
// leads, the in-circle names, the hidden meter signs, the slider mark,
// labels, the drag and pan previews, annotations and arrows at the grid
// origin, and damaged drawings.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <set>

#include "board_fixtures.h"
#include "board/board_variants.h"
#include "board_world.h"
#include "labview/primitives.h"

namespace ohm {
namespace {

using test::any_dark;
using test::black;
using test::BoardWorld;
using test::white;

// A canvas showing only what was drawn onto white, for comparisons.
Canvas blank(const BoardWorld& w) { return Canvas(w.shown().width(), w.shown().height()); }

bool same_pixels(const Canvas& a, const Canvas& b) { return a.image() == b.image(); }

TEST(BoardRedraw, GridLinesByIndexAndHiddenGridStillRecomputed) {
  BoardWorld w(614, 500);
  w.grid = BoardGrid{};  // the redraw recomputes it
  w.redraw();
  EXPECT_EQ(w.grid.grid_columns, 18);
  EXPECT_EQ(w.grid.grid_origin_x, 37);
  EXPECT_EQ(w.grid.grid_rows, 14);
  EXPECT_EQ(w.grid.grid_origin_y, 40);
  const Canvas& c = w.shown();
  // Rows: between the columns, every painted pixel has the row's colour, and
  // the pattern is dotted (some pixels left white).
  for (int r = 0; r <= 14; ++r) {
    const int y = 40 + 30 * r;
    int painted = 0, gaps = 0;
    for (int x = 37; x < 37 + 540; ++x) {
      if ((x - 37) % 30 == 0) continue;
      const int p = c.pixel(x, y);
      if (p == white) {
        ++gaps;
        continue;
      }
      ++painted;
      EXPECT_EQ(p, r % 2 == 0 ? 0xC0C0C0 : 0xECECEC) << r << " " << x;
    }
    EXPECT_GT(painted, 100) << r;
    EXPECT_GT(gaps, 100) << r;
  }
  for (int col = 0; col <= 18; ++col) {
    const int x = 37 + 30 * col;
    int painted = 0;
    for (int y = 40; y < 40 + 420; ++y) {
      if ((y - 40) % 30 == 0) continue;
      const int p = c.pixel(x, y);
      if (p == white) continue;
      ++painted;
      EXPECT_EQ(p, col % 2 == 0 ? 0xC0C0C0 : 0xECECEC) << col << " " << y;
    }
    EXPECT_GT(painted, 100) << col;
  }
  // Nothing outside the grid's lines.
  EXPECT_FALSE(any_dark(c, 0, 0, 613, 39));
  EXPECT_FALSE(any_dark(c, 0, 0, 36, 499));
  EXPECT_FALSE(any_dark(c, 0, 40 + 420 + 1, 613, 499));

  w.options.board_grid_shown = 0;
  w.grid = BoardGrid{};
  w.redraw();
  EXPECT_FALSE(any_dark(w.shown(), 0, 0, 613, 499));
  PointRecord node;
  ASSERT_EQ(snap_to_grid_node(w.grid, 37 + 30 * 5 + 3, 40 + 30 * 2 - 4, node), 1);
  EXPECT_EQ(node, (PointRecord{5, 2}));
}

TEST(BoardRedraw, ADotIsASmallFilledDiscOnItsNode) {
  BoardWorld w(300, 300);
  w.options.board_grid_shown = 0;
  w.board = test::drawing(test::junction("3,3", true, "1 2", "3", "") + test::junction("6,6", false, "1", "2", ""));
  w.redraw();
  const Canvas& c = w.shown();
  const int X = w.node_x(3), Y = w.node_y(3);
  // Filled and round about the corner where the wires' two pixel lines
  // meet: black there, nothing farther than about four and a half pixels.
  for (int y = Y - 2; y <= Y + 1; ++y)
    for (int x = X - 2; x <= X + 1; ++x) EXPECT_EQ(c.pixel(x, y), black) << x - X << "," << y - Y;
  int dark = 0;
  for (int y = Y - 8; y <= Y + 8; ++y)
    for (int x = X - 8; x <= X + 8; ++x) {
      if (c.pixel(x, y) == white) continue;
      ++dark;
      EXPECT_EQ(c.pixel(x, y), black);
      EXPECT_LE(std::hypot(x + 0.5 - X, y + 0.5 - Y), 4.6) << x - X << "," << y - Y;
    }
  EXPECT_GE(dark, 30);
  // A junction of two entries has no dot.
  EXPECT_FALSE(any_dark(c, w.node_x(6) - 8, w.node_y(6) - 8, w.node_x(6) + 8, w.node_y(6) + 8));
}

TEST(BoardRedraw, ASegmentGivesTheSamePixelsEitherWay) {
  const char* pairs[][2] = {{"2,3 8,3", "8,3 2,3"}, {"4,1 4,7", "4,7 4,1"}, {"2,2 2,2", "2,2 2,2"}};
  for (const auto& pair : pairs) {
    BoardWorld a(400, 300), b(400, 300);
    a.options.board_grid_shown = b.options.board_grid_shown = 0;
    a.board = test::drawing(test::wire(1, pair[0]));
    b.board = test::drawing(test::wire(1, pair[1]));
    a.redraw();
    b.redraw();
    EXPECT_TRUE(same_pixels(a.shown(), b.shown())) << pair[0];
  }
  // A level segment covers the two pixel rows about its line, from two
  // pixels left of its left node to its right node's pixel, as a lead does.
  BoardWorld w(400, 300);
  w.options.board_grid_shown = 0;
  w.board = test::drawing(test::wire(1, "8,3 2,3"));
  w.redraw();
  const int left = w.node_x(2), right = w.node_x(8), Y = w.node_y(3);
  EXPECT_EQ(test::count_not_white(w.shown(), 0, 0, 399, 299), 2 * (right - left + 3));
  for (int x = left - 2; x <= right; ++x) {
    EXPECT_EQ(w.shown().pixel(x, Y - 1), black) << x - left;
    EXPECT_EQ(w.shown().pixel(x, Y), black) << x - left;
  }
}

// Whether the lead and the picture's stroke join without a white pixel: the
// two pixel lines about the centre line are dark from the node's pixel to
// five pixels into the picture.
bool lead_joined(const Canvas& c, int x, int y, int side) {
  for (int k = 0; k <= 6; ++k)
    for (int across : {29, 30}) {
      int px = 0, py = 0;
      switch (side) {
        case side_left: px = x - 1 + k, py = y + across; break;
        case side_right: px = x + 60 - k, py = y + across; break;
        case side_top: px = x + across, py = y - 1 + k; break;
        default: px = x + across, py = y + 60 - k; break;
      }
      if (c.pixel(px, py) == white) return false;
    }
  return true;
}

TEST(BoardRedraw, LeadsJoinEveryTerminalSideToItsPicture) {
  for (int code = 1; code <= last_element_code; ++code) {
    SCOPED_TRACE(code);
    BoardWorld w(200, 200);
    w.options.board_grid_shown = 0;
    w.options.board_show_names = 0;
    w.place("件1", code, 2, 2, "");
    w.redraw();
    const int x = w.node_x(2), y = w.node_y(2);
    const auto& marks = shape_code_terminal_marks(code);
    for (int side = 0; side < board_side_count; ++side) {
      if (!marks[side].empty()) {
        EXPECT_TRUE(lead_joined(w.shown(), x, y, side)) << "side " << side;
      } else {
        // Nothing reaches a side without a terminal.
        const int px = side == side_left ? x : side == side_right ? x + 59 : x + 29;
        const int py = side == side_top ? y : side == side_bottom ? y + 59 : y + 29;
        EXPECT_FALSE(any_dark(w.shown(), px - 1, py, px + 1, py + 1)) << "side " << side;
      }
    }
  }
}

// The element alone as a picture and the leads of its code draw it.
Canvas ordinary(const BoardWorld& w, int code, int x, int y, int picture = 0) {
  Canvas c = blank(w);
  c.draw_picture(test::board_pictures().board_symbol_pictures[picture ? picture : code], x + 1, y + 1);
  draw_board_element_leads(c, code, x, y);
  return c;
}

Canvas copy_of(const Canvas& c) {
  Canvas copy(c.width(), c.height());
  c.copy_to(copy);
  return copy;
}

// A label written over what the canvas shows.
Canvas with_label(const Canvas& base, const std::string& label, int x, int y) {
  Canvas c = copy_of(base);
  c.font.face = "宋体";
  c.text_colour = black;
  draw_lab_label(c, label, 1, x, y, 0);
  return c;
}

TEST(BoardRedraw, NamesInsideTheCircle) {
  struct Case {
    const char* label;
    int names_in_circle, show_names;
    const char* expected;  // "ordinary", "blank+text", "blank+label", "ordinary+label"
  };
  const Case cases[] = {
      {"A", 1, 1, "ordinary"},        {"B", 1, 1, "blank+letter"},     {"A2", 1, 1, "blank+label"},
      {"A12", 1, 1, "ordinary+label"}, {"A2", 0, 1, "ordinary+label"}, {"", 1, 1, "ordinary"},
      {"B", 1, 0, "ordinary"},        {"A2", 1, 0, "ordinary"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " in circle " + std::to_string(c.names_in_circle) + " names " +
                 std::to_string(c.show_names));
    BoardWorld w(200, 200);
    w.options.board_grid_shown = 0;
    w.options.board_names_in_circle = c.names_in_circle;
    w.options.board_show_names = c.show_names;
    w.place("电流表1", 39, 2, 2, c.label);
    w.redraw();
    const int x = w.node_x(2), y = w.node_y(2);
    const std::string expected = c.expected;
    if (expected == "ordinary") {
      EXPECT_TRUE(same_pixels(w.shown(), ordinary(w, 39, x, y)));
    } else if (expected == "ordinary+label") {
      EXPECT_TRUE(same_pixels(w.shown(), with_label(ordinary(w, 39, x, y), c.label, x + 41, y + 1)));
    } else if (expected == "blank+label") {
      EXPECT_TRUE(same_pixels(w.shown(), with_label(ordinary(w, 39, x, y, 61), c.label, x + 22, y + 20)));
    } else {
      Canvas letter = ordinary(w, 39, x, y, 61);
      letter.font = FontSpec{"华文中宋", 17, false, false, false, false};
      letter.text(x + 22, y + 17, c.label);
      EXPECT_TRUE(same_pixels(w.shown(), letter));
    }
  }
}

TEST(BoardRedraw, HiddenMeterSignsLeaveTheirAreasWhiteAndTheCircleWhole) {
  for (int code : {35, 36, 37, 38, 39, 42, 43, 46}) {
    SCOPED_TRACE(code);
    BoardWorld shown(200, 200), hidden(200, 200);
    for (BoardWorld* w : {&shown, &hidden}) {
      w->options.board_grid_shown = 0;
      w->options.board_show_names = 0;
      w->place("电流计1", code, 2, 2, "G");
    }
    hidden.options.board_show_meter_signs = 0;
    shown.redraw();
    hidden.redraw();
    const int x = shown.node_x(2), y = shown.node_y(2);
    // The signs' areas: each erasing line's pixels with their neighbours.
    std::set<std::pair<int, int>> area;
    for (const board_marks::Segment& s : shape_code_sign_lines(code))
      for (int k = 0; k < std::max(s.x2 - s.x1, s.y2 - s.y1); ++k) {
        const int px = x + s.x1 + (s.y1 == s.y2 ? k : 0), py = y + s.y1 + (s.y1 == s.y2 ? 0 : k);
        EXPECT_NE(shown.shown().pixel(px, py), white) << "a sign pixel " << px - x << "," << py - y;
        area.insert({px, py});
      }
    for (auto [px, py] : area) EXPECT_FALSE(any_dark(hidden.shown(), px - 1, py - 1, px + 1, py + 1));
    // Everything else, the circle and the letter included, stays as it was.
    int changed = 0;
    for (int py = y; py < y + 62; ++py)
      for (int px = x - 2; px < x + 62; ++px)
        if (shown.shown().pixel(px, py) != hidden.shown().pixel(px, py)) {
          ++changed;
          EXPECT_TRUE(area.count({px, py})) << px - x << "," << py - y;
        }
    EXPECT_EQ(changed, static_cast<int>(area.size()));
  }
  // Motors have no signs to hide.
  BoardWorld motor(200, 200);
  motor.options.board_grid_shown = 0;
  motor.place("电动机1", 33, 2, 2, "M");
  motor.redraw();
  const Canvas before = copy_of(motor.shown());
  motor.options.board_show_meter_signs = 0;
  motor.redraw();
  EXPECT_TRUE(same_pixels(motor.shown(), before));
}

TEST(BoardRedraw, SliderMarkAtItsFourPlacesAndLabelsAtTheirs) {
  struct Case {
    int code, px, py;
  };
  const Case cases[] = {{29, 38, 0}, {52, 38, 0}, {30, 38, 44}, {31, 5, 10}, {55, 5, 10}, {32, 49, 10}, {58, 49, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    BoardWorld with(200, 200), without(200, 200);
    for (BoardWorld* w : {&with, &without}) {
      w->options.board_grid_shown = 0;
      w->options.board_show_names = 0;
      w->place("变阻器1", c.code, 2, 2, "R1");
    }
    with.options.board_show_slider_p = 1;
    with.redraw();
    without.redraw();
    const int x = with.node_x(2), y = with.node_y(2);
    // In the face the canvas holds: the default text font here, names hidden.
    Canvas p = copy_of(without.shown());
    p.font = with.font;
    p.font.size = 12;
    p.font.bold = true;
    p.text(x + c.px, y + c.py, "P");
    EXPECT_TRUE(same_pixels(with.shown(), p));
    // The letter sits beside the slider, on white: it covers no stroke.
    Canvas alone(200, 200);
    alone.font = p.font;
    alone.text(x + c.px, y + c.py, "P");
    for (int py = 0; py < 200; ++py)
      for (int px = 0; px < 200; ++px)
        if (alone.pixel(px, py) != white) {
          EXPECT_EQ(without.shown().pixel(px, py), white) << px - x << "," << py - y;
        }
  }
  // Labels by code: no label for the source, the table's place for the others.
  struct LabelCase {
    int code, lx, ly;
  };
  const LabelCase labels[] = {{1, -1, -1}, {4, -1, -1}, {21, 41, 1}, {22, 41, 1}, {9, 20, 40}, {25, 20, 1},
                              {26, 40, 20}, {24, 0, 20}, {57, 0, 20}, {59, -1, -1}, {0, -1, -1}};
  for (const LabelCase& c : labels) {
    SCOPED_TRACE("label of " + std::to_string(c.code));
    BoardWorld w(200, 200);
    w.options.board_grid_shown = 0;
    w.place("件1", c.code, 2, 2, "R1");
    w.redraw();
    const int x = w.node_x(2), y = w.node_y(2);
    const Canvas base = c.code >= 1 ? ordinary(w, c.code, x, y) : blank(w);
    EXPECT_TRUE(same_pixels(w.shown(), c.lx < 0 ? copy_of(base) : with_label(base, "R1", x + c.lx, y + c.ly)));
  }
}

TEST(BoardRedraw, TheDraggedElementLeavesItsPlaceAndFollowsTheDropPoint) {
  BoardWorld w(400, 300);
  w.options.board_grid_shown = 0;
  w.place("电灯1", 21, 1, 1, "L1");
  w.place("电阻1", 25, 6, 1, "R1");
  w.tools.selected_board_element = 1;
  w.gesture.board_part_dragging = 1;
  w.gesture.board_drop_x = 213;
  w.gesture.board_drop_y = 171;
  w.redraw();
  const int x = w.node_x(1), y = w.node_y(1);
  EXPECT_FALSE(any_dark(w.shown(), x - 2, y, x + 61, y + 60));
  // At the drop point, labelled, exactly as drawn there; the other element stays.
  BoardWorld alone(400, 300);
  alone.options.board_grid_shown = 0;
  alone.board.components.push_back(w.board.components[1]);
  alone.board.components.push_back(w.board.components[2]);
  alone.board.components[1].x = INT_MIN;  // out of sight: drawn only as the preview below
  alone.redraw();
  draw_board_element(alone.target.front, alone.view(), w.board.components[1], 213, 171);
  EXPECT_TRUE(same_pixels(w.shown(), alone.shown()));
  EXPECT_TRUE(any_dark(w.shown(), 213 + 2, 171 + 2, 213 + 57, 171 + 57));
  // Not dragging: drawn at its place again.
  w.gesture.board_part_dragging = 0;
  w.redraw();
  EXPECT_TRUE(any_dark(w.shown(), x + 2, y + 2, x + 57, y + 57));
}

void add_everything(BoardWorld& w) {
  w.place("电灯1", 21, 2, 2, "L1");
  w.place("电阻1", 25, 2, 5, "R1");
  w.draw_wire({{4, 3}, {7, 3}, {7, 6}, {4, 6}});
  w.draw_wire({{2, 3}, {1, 3}, {1, 6}, {2, 6}});
  w.draw_wire({{7, 4}, {9, 4}, {9, 1}});
  AnnotationRecord a;
  a.left = 230;
  a.top = 20;
  a.line_height = 16;
  a.text = "注释\r\nnote";
  w.board.annotations.push_back(a);
  ArrowRecord arrow;
  arrow.colour = 0x0000FF;
  arrow.head_length = 12;
  arrow.shaft_width = 3;
  arrow.x0 = 220;
  arrow.y0 = 150;
  arrow.dx = -40;
  arrow.dy = -30;
  w.board.arrows.push_back(arrow);
  arrow.style = 1;
  arrow.y0 = 190;
  w.board.arrows.push_back(arrow);
}

TEST(BoardRedraw, APanMovesEveryItemButTheGrid) {
  BoardWorld still(420, 320), panned(420, 320);
  for (BoardWorld* w : {&still, &panned}) {
    w->options.board_grid_shown = 0;
    add_everything(*w);
  }
  int dots = 0;
  for (const JunctionRecord& j : still.board.junctions) dots += j.dot;
  ASSERT_EQ(dots, 1);
  panned.gesture.board_panning = 1;
  panned.gesture.board_pan_dx = 17;
  panned.gesture.board_pan_dy = 9;
  still.redraw();
  panned.redraw();
  int compared = 0;
  for (int y = 0; y + 9 < 320; ++y)
    for (int x = 0; x + 17 < 420; ++x) {
      ASSERT_EQ(panned.shown().pixel(x + 17, y + 9), still.shown().pixel(x, y)) << x << "," << y;
      compared += still.shown().pixel(x, y) != white;
    }
  EXPECT_GT(compared, 500);
  // The grid stays where it is.
  BoardWorld grid_still(420, 320), grid_panned(420, 320);
  grid_panned.gesture.board_pan_dx = 17;
  grid_panned.gesture.board_pan_dy = 9;
  grid_still.redraw();
  grid_panned.redraw();
  EXPECT_TRUE(same_pixels(grid_still.shown(), grid_panned.shown()));
}

TEST(BoardRedraw, AnnotationsAndArrowsHangFromTheGridOrigin) {
  // 640 x 472 puts the grid origin at (20, 26).
  BoardWorld w(640, 472);
  w.options.board_grid_shown = 0;
  AnnotationRecord a;
  a.left = 283;
  a.top = 175;
  a.margin = 40;  // stored margins are not used
  a.line_height = 15;
  a.font.size = 12;
  a.colour = 0x008000;
  a.text = "第一行\r\nline 2";
  w.board.annotations.push_back(a);
  w.redraw();
  EXPECT_EQ(w.grid.grid_origin_x, 20);
  EXPECT_EQ(w.grid.grid_origin_y, 26);
  Canvas expected = blank(w);
  AnnotationRecord at = a;
  at.left = 303;
  at.top = 201;
  draw_annotation(expected, at);
  EXPECT_TRUE(same_pixels(w.shown(), expected));

  // Dragged: left out of its place and drawn with its first line at the drop point.
  w.gesture.board_annotation_dragging = 1;
  w.gesture.board_hit_annotation = 1;
  w.gesture.board_drop_x = 100;
  w.gesture.board_drop_y = 50;
  w.redraw();
  expected = blank(w);
  at.left = 100;
  at.top = 50;
  draw_annotation(expected, at);
  EXPECT_TRUE(same_pixels(w.shown(), expected));

  // An arrow from grid origin + (x0, y0); while moved, from the drop point.
  BoardWorld arrows(640, 472);
  arrows.options.board_grid_shown = 0;
  ArrowRecord r;
  r.colour = 0xFF0000;
  r.head_length = 15;
  r.shaft_width = 3;
  r.x0 = 100;
  r.y0 = 60;
  r.dx = 80;
  r.dy = 40;
  arrows.board.arrows.push_back(r);
  arrows.redraw();
  expected = blank(arrows);
  draw_arrow(expected, 0, 0xFF0000, 15, 3, 120, 86, 80, 40);
  EXPECT_TRUE(same_pixels(arrows.shown(), expected));
  arrows.gesture.board_arrow_moving = 1;
  arrows.gesture.board_hit_arrow = 1;
  arrows.gesture.board_drop_x = 300;
  arrows.gesture.board_drop_y = 200;
  arrows.redraw();
  expected = blank(arrows);
  draw_arrow(expected, 0, 0xFF0000, 15, 3, 300, 200, 80, 40);
  EXPECT_TRUE(same_pixels(arrows.shown(), expected));

  // The arrow being drawn, in the board's own arrow settings.
  BoardWorld drawing(640, 472);
  drawing.options.board_grid_shown = 0;
  drawing.tools.board_arrow_style = 1;
  drawing.tools.board_colour = 0x00C0C0;
  drawing.tools.board_arrow_head_length = 20;
  drawing.tools.board_arrow_shaft_width = 4;
  drawing.gesture.board_arrow_dragging = 1;
  drawing.gesture.board_press_x = 50;
  drawing.gesture.board_press_y = 400;
  drawing.gesture.board_drag_x = 250;
  drawing.gesture.board_drag_y = 300;
  drawing.redraw();
  expected = blank(drawing);
  draw_arrow(expected, 1, 0x00C0C0, 20, 4, 50, 400, 200, -100);
  EXPECT_TRUE(same_pixels(drawing.shown(), expected));
}

TEST(BoardRedraw, TheFrontCanvasGetsOneCopyOfTheBackCanvas) {
  BoardWorld w(420, 320);
  add_everything(w);
  int repaints = 0;
  w.target.repaint_annotation_box = [&] {
    ++repaints;
    EXPECT_TRUE(same_pixels(w.target.front, w.target.back));
  };
  w.target.front.fill_rect(0, 0, 420, 320, 0x123456);
  w.redraw();
  EXPECT_TRUE(same_pixels(w.target.front, w.target.back));
  EXPECT_EQ(repaints, 1);

  // The wires take the pen the elements left: solid, two pixels, black,
  // also after a meter whose signs were painted over in white.
  BoardWorld m(300, 200);
  m.options.board_grid_shown = 0;
  m.options.board_show_meter_signs = 0;
  m.place("电流计1", 35, 5, 1, "G");
  m.board.wires.push_back({});
  m.board.wires.back().number = 1;
  m.board.wires.back().points.push_back({1, 5});
  m.board.wires.back().points.push_back({4, 5});
  m.redraw();
  const int y = m.node_y(5);
  for (int x = m.node_x(1) - 1; x <= m.node_x(4); ++x) {
    EXPECT_EQ(m.shown().pixel(x, y - 2), white);
    EXPECT_EQ(m.shown().pixel(x, y - 1), black);
    EXPECT_EQ(m.shown().pixel(x, y), black);
    EXPECT_EQ(m.shown().pixel(x, y + 1), white);
  }
}

TEST(BoardRedraw, DamagedDrawingsDrawWhatTheyCan) {
  BoardWorld w(400, 300);
  w.options.board_grid_shown = 0;
  w.place("件1", 0, 1, 1, "R1");
  w.place("件2", 99, 4, 1, "R2");
  w.place("件3", -5, 1, 4, "R3");
  w.place("件4", 21, INT_MAX, INT_MIN, "L4");
  w.place("件5", 21, 7, 4, "L5");
  w.board.wires.push_back({});
  w.board.wires.back().points.push_back({INT_MAX, 8});
  w.board.wires.back().points.push_back({INT_MIN, 8});
  w.board.junctions.push_back({{INT_MIN, INT_MAX}, 1, {}, {}, {}});
  AnnotationRecord a;
  a.left = INT_MAX;
  a.top = INT_MIN;
  a.text = "far";
  w.board.annotations.push_back(a);
  ArrowRecord r;
  r.x0 = INT_MAX;
  r.y0 = INT_MAX;
  r.dx = INT_MIN;
  r.dy = 5;
  w.board.arrows.push_back(r);
  w.tools.selected_board_element = 9;  // no such element
  w.gesture.board_part_dragging = 1;
  w.gesture.board_hit_annotation = 7;
  w.gesture.board_annotation_dragging = 1;
  w.gesture.board_hit_arrow = -1;
  w.gesture.board_arrow_moving = 1;
  w.redraw();
  // Unknown codes draw nothing at their places; the lamp after them is drawn.
  EXPECT_FALSE(any_dark(w.shown(), w.node_x(1) - 2, w.node_y(1) - 2, w.node_x(1) + 62, w.node_y(1) + 62));
  EXPECT_FALSE(any_dark(w.shown(), w.node_x(4) - 2, w.node_y(1) - 2, w.node_x(4) + 62, w.node_y(1) + 62));
  EXPECT_TRUE(any_dark(w.shown(), w.node_x(7) + 2, w.node_y(4) + 2, w.node_x(7) + 57, w.node_y(4) + 57));
}

// Drawings as a damaged file could hold them: any column, row, code, wire
// point and junction entry. The routines and the redraw take them all.
TEST(BoardRedraw, RandomDamagedDrawingsNeverCrashTheRoutines) {
  std::mt19937 random(77);
  const int extremes[] = {INT_MIN, INT_MIN + 1, -100000, -3, -1, 0, 1, 2, 5, 17, 100000, INT_MAX - 1, INT_MAX};
  const auto any = [&] {
    return random() % 3 == 0 ? extremes[random() % std::size(extremes)] : static_cast<int>(random() % 24) - 2;
  };
  for (int round = 0; round < 40; ++round) {
    BoardWorld w(320, 240);
    for (int k = 0; k < 6; ++k) {
      ComponentRecord e;
      e.name = (k % 2 ? "变阻器" : "双掷开关") + std::to_string(k);
      e.picture = random() % 2 ? any() : static_cast<int>(random() % 70);
      e.x = any();
      e.y = any();
      e.label = random() % 2 ? "A2" : "B";
      w.board.components.push_back(e);
    }
    for (int k = 0; k < 5; ++k) {
      WireRecord wire;
      wire.number = any();
      for (int p = static_cast<int>(random() % 5); p > 0; --p) wire.points.push_back({any(), any()});
      w.board.wires.push_back(wire);
      JunctionRecord j;
      j.position = {any(), any()};
      j.dot = any();
      j.wires_a.push_back(any());
      j.wires_b.push_back(wire.number);
      j.terminals.push_back("变阻器1左∧");
      w.board.junctions.push_back(j);
    }
    w.board.last_wire_number = std::max(0, any());
    w.options.board_show_meter_signs = 0;
    w.options.board_show_slider_p = 1;
    w.gesture.board_pan_dx = static_cast<int>(random() % 200) - 100;
    for (int i = 1; i <= w.board.components.size(); ++i) {
      reconnect_board_part(w.board, i);
      rheostat_wired_end(w.board, i);
      board_double_click_code(w.board, w.grid, i, any(), any());
      if (random() % 2) detach_board_part(w.board, i);
    }
    int j = 0, v = 0;
    for (int k = 0; k < 5; ++k) {
      const PointRecord node{any(), any()};
      if (const int found = find_wire_at_node(w.board.wires, node, j, v)) link_wire_to_wire(w.board, 0, 0, "x", found, node, j, v);
    }
    w.redraw();
  }
}

}  // namespace
}  // namespace ohm
