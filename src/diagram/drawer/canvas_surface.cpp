/*
 * Passes each DiagramSurface call straight to the wrapped Canvas: pen, text colour and font
 * settings are stored on the canvas, lines and ellipses go through unchanged, and a join sets one
 * pixel to colour 0. Symbol pictures come from the window's loaded list and are drawn 34 by 24,
 * white-keyed.
 */
#include "diagram/drawer/canvas_surface.h"

namespace ohm {

void CanvasSurface::set_pen_width(int width) { canvas.pen.width = width; }
void CanvasSurface::set_pen_colour(int colour) { canvas.pen.colour = colour; }
void CanvasSurface::set_text_colour(int colour) { canvas.text_colour = colour; }
void CanvasSurface::set_font_face(std::string_view face) { canvas.font.face = std::string(face); }
void CanvasSurface::set_font_size(int points) { canvas.font.size = points; }
void CanvasSurface::set_font_bold(bool bold) { canvas.font.bold = bold; }
void CanvasSurface::line(int x1, int y1, int x2, int y2) { canvas.line(x1, y1, x2, y2); }
void CanvasSurface::ellipse(int left, int top, int right, int bottom) { canvas.ellipse(left, top, right, bottom); }
void CanvasSurface::join(int x, int y) { canvas.set_pixel(x, y, 0); }
void CanvasSurface::text(int x, int y, std::string_view gbk) { canvas.text(x, y, gbk); }

void CanvasSurface::picture(int n, int x, int y) {
  // Pictures that were never loaded are skipped.
  if (n < 1 || n > static_cast<int>(pictures.size())) return;
  // Picture n is pictures[n - 1]; numbers outside 1..size return before indexing, so n = 0, or n =
  // 60 when 59 are loaded, draws nothing.
  const Picture& p = pictures[n - 1];
  if (p.loaded()) canvas.draw_picture(p, x, y, 34, 24, PictureMode::white_keyed);
}

}  // namespace ohm
