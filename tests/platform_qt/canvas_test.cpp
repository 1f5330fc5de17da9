#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/canvas.h"

namespace ohm {
namespace {

constexpr int white = 0xFFFFFF;
constexpr int black = 0x000000;
constexpr int red = 0x0000FF;  // 0x00BBGGRR
constexpr int green = 0x00FF00;
constexpr int grey = 0x808080;

using Pixels = std::set<std::pair<int, int>>;

Pixels painted(const Canvas& c, int background = white) {
  Pixels p;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      if (c.pixel(x, y) != background) p.insert({x, y});
  return p;
}

// One row as text: '#' where the pixel differs from the background.
std::string row_text(const Canvas& c, int y, int x0, int x1, int background = white) {
  std::string s;
  for (int x = x0; x <= x1; ++x) s += c.pixel(x, y) == background ? '.' : '#';
  return s;
}

Pixels horizontal(int y, int x0, int x1) {
  Pixels p;
  for (int x = x0; x <= x1; ++x) p.insert({x, y});
  return p;
}

Pixels vertical(int x, int y0, int y1) {
  Pixels p;
  for (int y = y0; y <= y1; ++y) p.insert({x, y});
  return p;
}

TEST(CanvasLines, OnePixelLinesTakeTheirFirstPointAndStopBeforeTheLast) {
  struct Case {
    int x1, y1, x2, y2;
    Pixels expected;
  };
  const Case cases[] = {
      {5, 10, 10, 10, horizontal(10, 5, 9)},
      {10, 10, 5, 10, horizontal(10, 6, 10)},
      {10, 5, 10, 10, vertical(10, 5, 9)},
      {10, 10, 10, 5, vertical(10, 6, 10)},
      {2, 2, 5, 5, {{2, 2}, {3, 3}, {4, 4}}},
      {5, 5, 2, 2, {{5, 5}, {4, 4}, {3, 3}}},
      {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {7, 7, 7, 7, {}},
  };
  for (const Case& k : cases) {
    for (int width : {0, 1}) {
      Canvas c(30, 30);
      c.pen.width = width;
      c.line(k.x1, k.y1, k.x2, k.y2);
      EXPECT_EQ(painted(c), k.expected) << k.x1 << "," << k.y1 << " to " << k.x2 << "," << k.y2 << " width " << width;
    }
  }
}

TEST(CanvasLines, LinesReachingFarOutsideAreClippedNotWalked) {
  Canvas c(50, 50);
  c.line(-2000000000, 10, 2000000000, 10);
  EXPECT_EQ(painted(c), horizontal(10, 0, 49));
  c.clear();
  c.pen.width = 3;
  c.line(25, -2000000000, 25, 2000000000);
  EXPECT_EQ(row_text(c, 20, 22, 28), "..###..");
}

TEST(CanvasLines, ZeroLengthWidePenLeavesADiscAndOnePixelPenNothing) {
  Canvas c(200, 160);
  c.pen.colour = black;
  c.pen.width = 5;
  c.line(100, 80, 100, 80);
  EXPECT_EQ(row_text(c, 77, 97, 103), ".......");
  EXPECT_EQ(row_text(c, 78, 97, 103), "..###..");
  EXPECT_EQ(row_text(c, 79, 97, 103), ".#####.");
  EXPECT_EQ(row_text(c, 80, 97, 103), ".#####.");
  EXPECT_EQ(row_text(c, 81, 97, 103), ".#####.");
  EXPECT_EQ(row_text(c, 82, 97, 103), "..###..");
  EXPECT_EQ(row_text(c, 83, 97, 103), ".......");
  EXPECT_EQ(c.pixel(100, 80), black);

  Canvas thin(200, 160);
  thin.pen.width = 0;
  thin.line(100, 80, 100, 80);
  EXPECT_TRUE(painted(thin).empty());

  // At the corner only the part inside the canvas is left.
  Canvas edge(20, 20);
  edge.pen.width = 5;
  edge.line(0, 0, 0, 0);
  EXPECT_EQ(painted(edge), (Pixels{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}}));
}

TEST(CanvasLines, WidePenHasRoundEndsBeyondBothPoints) {
  Canvas c(60, 40);
  c.pen.width = 5;
  c.line(20, 20, 40, 20);
  EXPECT_EQ(row_text(c, 20, 16, 44), ".." + std::string(25, '#') + "..");   // 18..42: both ends covered
  EXPECT_EQ(row_text(c, 18, 16, 44), "..." + std::string(23, '#') + "...");  // rounded, not square
  EXPECT_EQ(row_text(c, 17, 16, 44), std::string(29, '.'));
}

TEST(CanvasLines, StylesApplyToOnePixelPensOnlyAndRunOnAcrossCorners) {
  struct Case {
    PenStyle style;
    int width;
    std::string row;  // the first 24 pixels of a horizontal line
  };
  const Case cases[] = {
      {PenStyle::solid, 1, std::string(24, '#')},
      {PenStyle::dot, 1, "###...###...###...###..."},
      {PenStyle::dash_dot_dot, 1, "#########...###...###..."},
      {PenStyle::dash, 1, std::string(18, '#') + "......"},
      {PenStyle::dash_dot_dot, 3, std::string(24, '#')},  // wider styled pens draw solid
  };
  for (const Case& k : cases) {
    Canvas c(40, 10);
    c.pen.style = k.style;
    c.pen.width = k.width;
    c.line(2, 5, 30, 5);
    EXPECT_EQ(row_text(c, 5, 2, 25), k.row) << static_cast<int>(k.style) << " width " << k.width;
  }
  // The pattern continues where the polyline turns.
  Canvas c(40, 40);
  c.pen.style = PenStyle::dot;
  const CanvasPoint corner[] = {{2, 5}, {6, 5}, {6, 20}};
  c.polyline(corner);
  EXPECT_EQ(row_text(c, 5, 2, 6), "###..");
  EXPECT_EQ(c.pixel(6, 6), white);  // pixels 4 and 5 of the pattern are off
  EXPECT_EQ(c.pixel(6, 7), black);
}

TEST(CanvasShapes, RectangleCoversLeftToRightMinusOneAndAcceptsUpsideDownBoxes) {
  for (const auto& box : {std::vector{10, 10, 16, 14}, std::vector{16, 14, 10, 10}}) {
    Canvas c(30, 30);
    c.pen.colour = black;
    c.brush.colour = red;
    c.rectangle(box[0], box[1], box[2], box[3]);
    EXPECT_EQ(row_text(c, 10, 9, 16), ".######.");
    EXPECT_EQ(row_text(c, 13, 9, 16), ".######.");
    EXPECT_EQ(row_text(c, 14, 9, 16), "........");
    EXPECT_EQ(c.pixel(10, 12), black);
    EXPECT_EQ(c.pixel(15, 12), black);
    EXPECT_EQ(c.pixel(11, 11), red);
    EXPECT_EQ(c.pixel(14, 12), red);
  }
}

TEST(CanvasShapes, EllipseStaysInsideItsBoxAndTouchesEverySide) {
  for (const auto& box : {std::vector{10, 10, 16, 16}, std::vector{16, 16, 10, 10}}) {
    Canvas c(30, 30);
    c.pen.colour = black;
    c.brush.colour = red;
    c.ellipse(box[0], box[1], box[2], box[3]);
    EXPECT_EQ(row_text(c, 9, 9, 16), "........");
    EXPECT_EQ(row_text(c, 10, 9, 16), "..####..");
    EXPECT_EQ(row_text(c, 11, 9, 16), ".######.");
    EXPECT_EQ(row_text(c, 12, 9, 16), ".######.");
    EXPECT_EQ(row_text(c, 13, 9, 16), ".######.");
    EXPECT_EQ(row_text(c, 14, 9, 16), ".######.");
    EXPECT_EQ(row_text(c, 15, 9, 16), "..####..");
    EXPECT_EQ(row_text(c, 16, 9, 16), "........");
    EXPECT_EQ(c.pixel(12, 12), red);
    EXPECT_EQ(c.pixel(10, 12), black);
    EXPECT_EQ(c.pixel(12, 10), black);
  }
  // The board's junction dot: a 6 x 6 box drawn with a 2-pixel pen.
  Canvas dot(30, 30);
  dot.pen.width = 2;
  dot.brush.colour = black;
  dot.ellipse(12, 12, 18, 18);
  EXPECT_EQ(dot.pixel(14, 14), black);
  EXPECT_EQ(dot.pixel(15, 15), black);
  EXPECT_EQ(dot.pixel(20, 15), white);
}

TEST(CanvasShapes, RoundedRectangleCutsItsCorners) {
  Canvas c(60, 50, grey);
  c.pen.colour = black;
  c.brush.colour = white;
  c.round_rect(10, 10, 50, 40, 20, 20);
  EXPECT_EQ(c.pixel(10, 10), grey);   // corner cut away
  EXPECT_EQ(c.pixel(12, 12), grey);
  EXPECT_EQ(c.pixel(30, 10), black);  // top edge
  EXPECT_EQ(c.pixel(10, 25), black);  // left edge
  EXPECT_EQ(c.pixel(49, 25), black);  // right edge, last column inside
  EXPECT_EQ(c.pixel(50, 25), grey);
  EXPECT_EQ(c.pixel(30, 39), black);
  EXPECT_EQ(c.pixel(30, 40), grey);
  EXPECT_EQ(c.pixel(30, 25), white);  // filled with the brush
  EXPECT_EQ(c.pixel(13, 12), black);  // on the corner's curve
  // With a wider pen the outline stays closed all round.
  Canvas wide(60, 50, grey);
  wide.pen.width = 2;
  wide.pen.colour = black;
  wide.brush.colour = white;
  wide.round_rect(10, 10, 50, 40, 20, 20);
  for (int y = 20; y < 30; ++y) EXPECT_EQ(wide.pixel(10, y), black) << y;
  for (int x = 20; x < 40; ++x) EXPECT_EQ(wide.pixel(x, 10), black) << x;
}

TEST(CanvasShapes, ArcRunsCounterClockwiseFromStartDirectionToEndDirection) {
  // A circle of radius 20 about (20, 20); right is (40, 20), top is (20, 0).
  const auto quadrants = [](const Canvas& c) {
    std::string q;  // upper right, upper left, lower left, lower right
    const auto any = [&](int x0, int y0) {
      for (int y = y0; y < y0 + 18; ++y)
        for (int x = x0; x < x0 + 18; ++x)
          if (c.pixel(x, y) != white) return true;
      return false;
    };
    q += any(22, 0) ? '#' : '.';
    q += any(0, 0) ? '#' : '.';
    q += any(0, 22) ? '#' : '.';
    q += any(22, 22) ? '#' : '.';
    return q;
  };
  struct Case {
    int sx, sy, ex, ey;
    std::string quadrants;
  };
  const Case cases[] = {
      {40, 20, 20, 0, "#..."},   // right to top
      {20, 0, 40, 20, ".###"},   // top round the left to right
      {20, 0, 0, 20, ".#.."},    // top to left
      {0, 20, 0, 20, "####"},    // one direction twice: the whole ellipse
  };
  for (const Case& k : cases) {
    Canvas c(45, 45);
    c.arc(0, 0, 41, 41, k.sx, k.sy, k.ex, k.ey);
    EXPECT_EQ(quadrants(c), k.quadrants) << k.sx << "," << k.sy << " to " << k.ex << "," << k.ey;
  }
  // The 45-degree point of the upper-right arc lies on the circle.
  Canvas c(45, 45);
  c.arc(0, 0, 41, 41, 40, 20, 20, 0);
  EXPECT_EQ(c.pixel(20 + 14, 20 - 14), black);
  EXPECT_EQ(c.pixel(20, 20), white);
}

TEST(CanvasShapes, PolygonIsFilledAndOutlined) {
  Canvas c(30, 30);
  c.pen.colour = black;
  c.brush.colour = red;
  const CanvasPoint triangle[] = {{10, 10}, {20, 10}, {10, 20}};
  c.polygon(triangle);
  for (const auto& [x, y] : {std::pair{10, 10}, {20, 10}, {10, 20}, {15, 15}, {15, 10}, {10, 15}})
    EXPECT_EQ(c.pixel(x, y), black) << x << "," << y;
  EXPECT_EQ(c.pixel(12, 12), red);
  EXPECT_EQ(c.pixel(17, 17), white);
  EXPECT_EQ(c.pixel(21, 10), white);
}

Picture test_picture() {
  // 4 x 3: row 0 red, white, green, white; row 1 white; row 2 black.
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::white);
  image.setPixel(0, 0, colour_to_rgb(red));
  image.setPixel(2, 0, colour_to_rgb(green));
  for (int x = 0; x < 4; ++x) image.setPixel(x, 2, colour_to_rgb(black));
  return make_picture(image);
}

TEST(CanvasPictures, WhiteKeyedOpaqueAndStretched) {
  const Picture picture = test_picture();
  Canvas keyed(10, 10, grey);
  keyed.draw_picture(picture, 2, 3);
  EXPECT_EQ(keyed.pixel(2, 3), red);
  EXPECT_EQ(keyed.pixel(3, 3), grey);  // white left out
  EXPECT_EQ(keyed.pixel(4, 3), green);
  EXPECT_EQ(keyed.pixel(3, 4), grey);
  EXPECT_EQ(keyed.pixel(5, 5), black);
  EXPECT_EQ(keyed.pixel(6, 5), grey);  // beyond the picture

  Canvas opaque(10, 10, grey);
  opaque.draw_picture(picture, 2, 3, PictureMode::opaque);
  EXPECT_EQ(opaque.pixel(3, 3), white);
  EXPECT_EQ(opaque.pixel(3, 4), white);

  // Twice the size: every source pixel becomes a 2 x 2 block.
  Canvas stretched(12, 12, grey);
  stretched.draw_picture(picture, 1, 1, 8, 6);
  EXPECT_EQ(row_text(stretched, 1, 0, 9, grey), ".##..##...");
  EXPECT_EQ(row_text(stretched, 2, 0, 9, grey), ".##..##...");
  EXPECT_EQ(row_text(stretched, 3, 0, 9, grey), "..........");
  EXPECT_EQ(row_text(stretched, 5, 0, 9, grey), ".########.");
  EXPECT_EQ(row_text(stretched, 7, 0, 9, grey), "..........");
  EXPECT_EQ(stretched.pixel(6, 2), green);

  // Shrunk to one column: the source pixels under the target's centres.
  Canvas narrow(5, 5, grey);
  narrow.draw_picture(picture, 0, 0, 1, 3, PictureMode::opaque);
  EXPECT_EQ(narrow.pixel(0, 0), green);
  EXPECT_EQ(narrow.pixel(0, 2), black);

  // Partly outside: clipped, no harm.
  Canvas clipped(3, 3, grey);
  clipped.draw_picture(picture, -2, -2);
  EXPECT_EQ(clipped.pixel(0, 0), black);
  clipped.draw_picture(Picture{}, 0, 0);  // a picture not loaded draws nothing
}

TEST(CanvasPictures, SourceOrMixesBitsAndBlackLeavesTheCanvas) {
  const Picture picture = test_picture();
  Canvas c(10, 10, red);
  c.draw_picture(picture, 0, 0, PictureMode::source_or);
  EXPECT_EQ(c.pixel(2, 0), red | green);
  EXPECT_EQ(c.pixel(0, 2), red);  // black ground
  EXPECT_EQ(c.pixel(1, 1), white);
}

TEST(CanvasPictures, EraseRestoresTheBackgroundPicture) {
  QImage photo(6, 6, QImage::Format_RGB32);
  photo.fill(colour_to_rgb(green));
  Canvas c(10, 10, grey);
  c.set_background_picture(make_picture(photo));
  c.clear();
  EXPECT_EQ(c.pixel(5, 5), green);
  EXPECT_EQ(c.pixel(7, 7), grey);
  c.fill_rect(0, 0, 10, 10, black);
  c.erase_rect(4, 4, 8, 8);
  EXPECT_EQ(c.pixel(4, 4), green);
  EXPECT_EQ(c.pixel(5, 5), green);
  EXPECT_EQ(c.pixel(7, 7), grey);   // beyond the photo: background colour
  EXPECT_EQ(c.pixel(3, 3), black);  // outside the erased rectangle
  EXPECT_EQ(c.pixel(8, 8), black);
}

TEST(CanvasCopies, BlockCopyAndSourceOr) {
  Canvas back(20, 20, white);
  back.set_pixel(3, 4, red);
  back.set_pixel(5, 6, green);
  Canvas front(20, 20, black);
  back.copy_to(front, 10, 10, 3, 4, 3, 3);
  EXPECT_EQ(front.pixel(10, 10), red);
  EXPECT_EQ(front.pixel(12, 12), green);
  EXPECT_EQ(front.pixel(11, 10), white);
  EXPECT_EQ(front.pixel(13, 13), black);
  EXPECT_EQ(front.pixel(9, 9), black);

  Canvas mixed(20, 20, red);
  back.copy_to(mixed, 0, 0, 0, 0, 20, 20, RasterOp::source_or);
  EXPECT_EQ(mixed.pixel(5, 6), red | green);

  // Overlapping copy within one canvas.
  back.copy_to(back, 4, 5, 3, 4, 3, 3);
  EXPECT_EQ(back.pixel(4, 5), red);
  EXPECT_EQ(back.pixel(6, 7), green);
}

// A copy taken after text shares the buffer (Qt would copy an image being
// painted on whole), and later drawing leaves it as it was.
TEST(CanvasCopies, ACopyHeldElsewhereIsNotChangedByLaterDrawing) {
  Canvas c(20, 20);
  c.text(0, 0, "R1");  // the painter is open on the buffer
  const QImage shown = c.image();
  EXPECT_EQ(shown.cacheKey(), c.image().cacheKey());
  EXPECT_EQ(shown.constBits(), c.image().constBits());
  c.fill_rect(0, 0, 20, 20, red);
  c.text(0, 0, "R1");
  EXPECT_EQ(shown.pixel(15, 15), colour_to_rgb(white));
  EXPECT_EQ(c.pixel(15, 15), red);
}

// A whole copy onto a canvas of the same size shares the picture: frame
// after frame drawn on a back canvas (cleared, drawn, copied) the display
// shows each frame as it was copied, whatever either canvas draws next, and
// the back canvas keeps its last picture too.
TEST(CanvasCopies, WholeCopiesStayTheirOwnFrameByFrame) {
  Canvas back(40, 30, white), display(40, 30, black);
  for (int frame = 0; frame < 4; ++frame) {
    const int ink = frame % 2 ? red : green;
    back.clear();
    EXPECT_EQ(back.pixel(1, 1), white) << frame;
    if (frame > 0) {
      EXPECT_EQ(display.pixel(12, 12), frame % 2 ? green : red) << frame;  // the frame before
    }
    back.text(0, 0, "R1");  // the painter is open on the buffer
    back.fill_rect(10, 10, 20, 20, ink);
    back.copy_to(display);
    EXPECT_EQ(display.image(), back.image()) << frame;
    back.set_pixel(15, 15, grey);  // the back canvas drawn on after the copy
    EXPECT_EQ(display.pixel(15, 15), ink) << frame;
    EXPECT_EQ(back.pixel(12, 12), ink) << frame;
  }
  display.set_pixel(12, 12, grey);
  EXPECT_EQ(back.pixel(12, 12), red);
  // Of another size, the copy is clipped into the target's own picture.
  Canvas small(10, 10, black);
  back.copy_to(small);
  EXPECT_EQ(small.width(), 10);
  EXPECT_EQ(small.pixel(1, 1), back.pixel(1, 1));
}

// A canvas the size of a screen has a buffer of its own kind (huge pages);
// it must behave as a small one: growing keeps the drawing and fills the rest
// with the background, a copy held elsewhere survives later drawing, and a
// copy of the canvas outlives it.
TEST(CanvasCopies, AScreenSizedCanvasBehavesAsASmallOne) {
  Canvas c(300, 200, white);
  c.text(0, 0, "R1");
  c.set_pixel(299, 199, red);
  c.resize(1900, 1000);
  EXPECT_EQ(c.width(), 1900);
  EXPECT_EQ(c.image().format(), QImage::Format_RGB32);
  EXPECT_EQ(c.pixel(299, 199), red);
  EXPECT_EQ(c.pixel(300, 199), white);
  EXPECT_EQ(c.pixel(1899, 999), white);
  const QImage shown = c.image();
  c.fill_rect(0, 0, 1900, 1000, green);
  c.text(0, 0, "R1");
  EXPECT_EQ(shown.pixel(1000, 500), colour_to_rgb(white));
  EXPECT_EQ(shown.pixel(299, 199), colour_to_rgb(red));
  EXPECT_EQ(c.pixel(1000, 500), green);
  QImage kept;
  {
    Canvas big(1900, 1000, grey);
    big.set_pixel(1, 1, red);
    kept = big.image();
  }
  EXPECT_EQ(kept.pixel(1, 1), colour_to_rgb(red));
  EXPECT_EQ(kept.pixel(1800, 900), colour_to_rgb(grey));
  Canvas moved = std::move(c);
  moved.set_pixel(5, 5, black);
  EXPECT_EQ(moved.pixel(1000, 500), green);
  EXPECT_EQ(moved.pixel(5, 5), black);
}

TEST(CanvasText, CellTopLeftAndExtentInTheSongFace) {
  Canvas c(120, 60);
  c.font.face = "宋体";
  c.font.size = 9;
  const TextExtent extent = c.text_extent("电源");
  EXPECT_EQ(extent.width, 24);
  EXPECT_EQ(extent.height, 12);
  EXPECT_EQ(c.text_extent("").width, 0);
  c.text(20, 30, "电源");
  const Pixels ink = painted(c);
  ASSERT_FALSE(ink.empty());
  int left = 1000, top = 1000, right = -1, bottom = -1;
  for (const auto& [x, y] : ink) {
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  EXPECT_GE(left, 20);
  EXPECT_LE(left, 22);
  EXPECT_GE(top, 30);
  EXPECT_LE(top, 32);
  EXPECT_LT(right, 20 + extent.width);
  EXPECT_LT(bottom, 30 + extent.height);
  // Twice the size, twice as wide.
  c.font.size = 18;
  EXPECT_EQ(c.text_extent("电源").width, 48);
  EXPECT_GE(c.text_extent("电源").height, 24);
}

TEST(CanvasText, OpaqueBackgroundFillsTheCell) {
  Canvas c(80, 30, grey);
  c.text_transparent = false;
  c.text_background = white;
  c.text(5, 5, "R1");
  const TextExtent extent = c.text_extent("R1");
  EXPECT_EQ(c.pixel(5 + extent.width - 1, 5), white);
  EXPECT_EQ(c.pixel(5 + extent.width, 5), grey);
  EXPECT_EQ(c.pixel(5, 5 + extent.height), grey);
}

}  // namespace
}  // namespace ohm
