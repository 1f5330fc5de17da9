// The drawer's surface over the program's canvas, with the 59 symbol
// pictures the window loaded (picture n is pictures[n - 1]).
#pragma once
#include <vector>

#include "diagram/drawer/drawing.h"
#include "platform/qt/canvas.h"

namespace ohm {

struct CanvasSurface : DiagramSurface {
  Canvas& canvas;
  const std::vector<Picture>& pictures;

  CanvasSurface(Canvas& c, const std::vector<Picture>& p) : canvas(c), pictures(p) {}
  void set_pen_width(int width) override;
  void set_pen_colour(int colour) override;
  void set_text_colour(int colour) override;
  void set_font_face(std::string_view face) override;
  void set_font_size(int points) override;
  void set_font_bold(bool bold) override;
  void line(int x1, int y1, int x2, int y2) override;
  void ellipse(int left, int top, int right, int bottom) override;
  void text(int x, int y, std::string_view gbk) override;
  void picture(int n, int x, int y) override;
  void join(int x, int y) override;
};

}  // namespace ohm
