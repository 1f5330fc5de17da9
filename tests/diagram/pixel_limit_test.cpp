// The largest canvas a diagram may have, 2^26 pixels, from either side: the
// layout draws a canvas of up to that many pixels and refuses one a column
// or a row more, wide, tall and square; the build refuses a record whose
// smallest canvas would pass it, and leaves one a little smaller to the
// layout. The sizes are written out, not worked out from the limit, so that
// a limit raised or a check loosened by even a hundredth fails here.
#include <gtest/gtest.h>

#include "diagram/drawn_size.h"
#include "diagram/layout/diagram_layout.h"

namespace ohm {
namespace {

// The source and one record between its poles, or the source alone with
// the record as its floating circuit; a frame `extra` rows taller.
DiagramLayout laid_out(double width, double height, bool floating = false, int extra = 0) {
  NodeList nodes;
  NodeRecord up, down;
  up.terminals.push_back("拟电源1∧");
  down.terminals.push_back("拟电源1∨");
  if (!floating) {
    up.terminals.push_back("拟组件2∧");
    down.terminals.push_back("拟组件2∨");
  }
  nodes.push_back(up);
  nodes.push_back(down);
  List<PseudoComponentRecord> records;
  records.push_back({"拟电源1", "*", {}, {}, 0, 1, 1});
  records.push_back({"拟组件2", "-", {}, {}, 0, width, height});
  List<FloatingCircuitRecord> hanging;
  if (floating) hanging.push_back({"拟组件2∧", width, height});
  return layout_diagram({.final_nodes = nodes,
                         .pseudo_components = records,
                         .numbered_floating_circuits = hanging,
                         .frame_height_extra = extra});
}

// A record of w x h units between the poles makes a canvas of
// trunc(96 w + 60) by trunc(56 (h + 1) + 80) pixels.
TEST(PixelLimit, TheLayoutDrawsUpToTheLimitAndNotAPixelRowOrColumnMore) {
  struct Case {
    const char* what;
    double width, height;         // of the record, in units
    int canvas_width, canvas_height;  // what they make
    bool drawn;
  };
  const Case cases[] = {
      {"wide", 1091.640625, 9, 104857, 640, true},                         // 67,108,480 pixels
      {"wide, a column more", 1091.6484375, 9, 104858, 640, false},        // 67,109,120
      {"tall", 9.796875, 1195.9375, 1000, 67108, true},                    // 67,108,000
      {"tall, a row more", 9.796875, 1195.953125, 1000, 67109, false},     // 67,109,000
      {"square, the limit itself", 84.7109375, 143.859375, 8192, 8192, true},  // 67,108,864
      {"square, a column more", 84.71875, 143.859375, 8193, 8192, false},      // 67,117,056
      {"square, a row more", 84.7109375, 143.875, 8192, 8193, false},          // 67,117,056
      {"square, both more", 84.71875, 143.875, 8193, 8193, false},             // 67,125,249
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The width and the height each laid out beside a side small enough to
    // be drawn: the canvas the case makes is the one the table says.
    const DiagramLayout thin = laid_out(c.width, 1), flat = laid_out(1, c.height);
    ASSERT_EQ(thin.kind, DiagramCase::main);
    ASSERT_EQ(flat.kind, DiagramCase::main);
    EXPECT_EQ(thin.canvas_width, c.canvas_width);
    EXPECT_EQ(flat.canvas_height, c.canvas_height);
    const DiagramLayout out = laid_out(c.width, c.height);
    EXPECT_EQ(out.kind, c.drawn ? DiagramCase::main : DiagramCase::too_large);
    if (c.drawn) {
      EXPECT_EQ(out.canvas_width, c.canvas_width);
      EXPECT_EQ(out.canvas_height, c.canvas_height);
    } else {
      EXPECT_FALSE(out.resize);
      EXPECT_TRUE(out.steps.empty());
      // A frame a row shorter takes the row back off the canvas.
      if (c.canvas_height == 8193 && c.canvas_width == 8192) {
        EXPECT_EQ(laid_out(c.width, c.height, false, -1).kind, DiagramCase::main);
      }
    }
  }
}

// A record drawn anywhere makes the canvas at least 96 w + 58 pixels wide
// and 56 (h + 1) high: past 2^26 of those, the build refuses it at once,
// and no frame the layout is given draws it; a little under, the build
// leaves it to the layout.
TEST(PixelLimit, TheBuildRefusesARecordWhoseLeastCanvasPassesTheLimit) {
  struct Case {
    const char* what;
    double width, height;
    bool too_large;
  };
  const Case cases[] = {
      {"wide", 6240.5, 1, false},                   // 599,146 x 112 = 67,104,352
      {"wide, a half unit more", 6241, 1, true},    // 599,194 x 112 = 67,109,728
      {"tall", 1, 7780, false},                     // 154 x 435,736 = 67,103,344
      {"tall, a unit more", 1, 7781, true},         // 154 x 435,792 = 67,111,968
      {"square", 84.75, 145.25, false},             // 8,194 x 8,190 = 67,108,860
      {"square, an eighth more", 84.75, 145.375, true},  // 8,194 x 8,197 = 67,166,218
      {"square, an eighth wider", 84.875, 145.25, true},  // 8,206 x 8,190 = 67,207,140
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(too_large_to_draw(c.width, c.height), c.too_large);
    if (!c.too_large) continue;
    for (const bool floating : {false, true})
      for (const int extra : {-40, 0, 60})
        EXPECT_EQ(laid_out(c.width, c.height, floating, extra).kind, DiagramCase::too_large)
            << (floating ? "floating" : "main") << ", frame " << extra;
  }
}

}  // namespace
}  // namespace ohm
