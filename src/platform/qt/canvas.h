// The drawing canvas: Windows GDI semantics over a QImage. Every subsystem
// draws through it; widgets only show its image.
//
// The rules that the drawing routines rely on, pixel for pixel:
// - A one-pixel line (pen width 0 or 1) covers its first point and stops
//   before its last, in every direction; a zero-length one draws nothing.
//   Styled pens (dotted, dash-dot-dot, ...) only apply to one-pixel lines and
//   arcs; a wider styled pen draws solid, as GDI draws it.
// - A pen more than one pixel wide rounds its ends and joins: every segment is
//   the set of pixels within half the width of it, so a zero-length line of
//   width 5 leaves a disc 5 pixels across centred on its point.
// - Rectangles, ellipses and rounded rectangles given by (left, top, right,
//   bottom) cover the pixels left..right-1 and top..bottom-1 (with a
//   one-pixel pen); a box given upside down is turned the right way first.
//   The brush fills them, then the pen outlines them; their outlines are
//   drawn solid whatever the pen's style.
// - Arcs run counter-clockwise, as seen on the screen, along the ellipse
//   inscribed in a box, from the direction of one point to that of another;
//   the same direction twice draws the whole ellipse.
// - Text is placed by the top-left corner of its cell (ascent + descent of
//   the font) and measured with the same font.
// - Pictures are drawn opaque, white-keyed (pure 0xFFFFFF pixels leave the
//   canvas as it was) or OR-ed onto the canvas, at their own size or
//   stretched nearest-neighbour.
// Colours are 0x00BBGGRR. Everything is clipped to the canvas.
#pragma once
#include <QImage>
#include <QPainter>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/qt/colour.h"
#include "platform/qt/fonts.h"
#include "platform/qt/picture.h"

namespace ohm {

enum class PenStyle { solid, dash, dot, dash_dot, dash_dot_dot };
enum class BrushStyle { solid, hollow };
enum class PictureMode { opaque, white_keyed, source_or };
enum class RasterOp { copy, source_or };

struct Pen {
  PenStyle style = PenStyle::solid;
  int width = 1;  // 0 and 1 both draw one pixel
  int colour = 0;
};

struct Brush {
  BrushStyle style = BrushStyle::solid;
  int colour = 0xFFFFFF;
};

struct CanvasPoint {
  int x = 0;
  int y = 0;
};

// A run of pixels of one row, from x0 to x1 inclusive.
struct CanvasSpan {
  int y = 0;
  int x0 = 0;
  int x1 = 0;
};

// A one-pixel pen's dash pattern (defined with the canvas).
struct LinePattern;

struct TextExtent {
  int width = 0;
  int height = 0;
};

class Canvas {
 public:
  // The drawing state: routines set what they use and leave it set.
  Pen pen;
  Brush brush;
  FontSpec font;
  int text_colour = 0;
  bool text_transparent = true;
  int text_background = 0xFFFFFF;  // behind text when not transparent
  int background_colour = 0xFFFFFF;

  Canvas() = default;
  Canvas(int width, int height, int background = 0xFFFFFF);
  ~Canvas();
  Canvas(Canvas&& other) noexcept;
  Canvas& operator=(Canvas&& other) noexcept;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int width() const { return image_.width(); }
  int height() const { return image_.height(); }
  // The picture as it stands. The text painter is ended first: Qt copies an
  // image that is being painted on deeply, so a copy taken while it was open
  // would cost the whole buffer instead of sharing it.
  const QImage& image() const {
    end_painter();
    return image_;
  }

  // A new buffer in the background colour, holding what fits of the
  // present picture; the present buffer goes as soon as it is copied. The
  // same size keeps the picture as it is. A buffer that cannot be allocated
  // leaves the canvas exactly as it was: false.
  bool resize(int width, int height);

  // The picture behind everything, drawn opaque from the top-left corner by
  // clear() and restored by erase_rect().
  void set_background_picture(const Picture& picture);
  void clear();
  void erase_rect(int left, int top, int right, int bottom);
  void fill_rect(int left, int top, int right, int bottom, int colour);

  void line(int x1, int y1, int x2, int y2);
  // Lines from each point to the next; a styled pen's pattern runs on
  // across the corners.
  void polyline(std::span<const CanvasPoint> points);
  // The pixels that lines from each point to the next, drawn one by one with
  // a pen `pen_width` (more than 1) wide, would cover, clipped to the
  // canvas: each pixel once, row by row from the top. Filled in one colour
  // they are exactly those lines, without painting a pixel twice where the
  // lines' round ends overlap.
  void wide_line_spans(std::span<const CanvasPoint> points, int pen_width, std::vector<CanvasSpan>& spans) const;
  void fill_spans(std::span<const CanvasSpan> spans, int colour);
  // A point in the pen's colour: one pixel, or a disc as wide as the pen.
  void dot(int x, int y);

  void rectangle(int left, int top, int right, int bottom);
  void ellipse(int left, int top, int right, int bottom);
  void round_rect(int left, int top, int right, int bottom, int corner_width, int corner_height);
  void arc(int left, int top, int right, int bottom, int start_x, int start_y, int end_x, int end_y);
  // Filled by the even-odd rule, then outlined (closed).
  void polygon(std::span<const CanvasPoint> points);

  void set_pixel(int x, int y, int colour);
  // -1 outside the canvas.
  int pixel(int x, int y) const;

  // One line of GBK text in the canvas font and text colour.
  void text(int x, int y, std::string_view gbk);
  TextExtent text_extent(std::string_view gbk) const;

  void draw_picture(const Picture& picture, int x, int y, PictureMode mode = PictureMode::white_keyed);
  void draw_picture(const Picture& picture, int x, int y, int width, int height,
                    PictureMode mode = PictureMode::white_keyed);

  // Block copy of the rectangle (source_x, source_y, width, height) of this
  // canvas onto `target` at (x, y).
  void copy_to(Canvas& target, int x, int y, int source_x, int source_y, int width, int height,
               RasterOp op = RasterOp::copy) const;
  void copy_to(Canvas& target) const;

 private:
  QRgb* row(int y) { return reinterpret_cast<QRgb*>(bits_ + static_cast<qsizetype>(y) * stride_); }
  void prepare_write();
  QPainter& painter();
  void end_painter() const;
  void fill_span(int y, long long x0, long long x1, QRgb rgb);
  void fill_box(long long left, long long top, long long right, long long bottom, QRgb rgb);
  void thin_line(long long x1, long long y1, long long x2, long long y2, QRgb rgb, const LinePattern* pattern,
                 long long& phase);
  template <typename Take>
  void capsule_rows(double ax, double ay, double bx, double by, double radius, Take take) const;
  void wide_segment(double ax, double ay, double bx, double by, double radius, QRgb rgb);
  void stroke_path(std::span<const double> xy, bool closed);
  template <typename SpanOf>
  void draw_convex(int top, int bottom, SpanOf span_of, std::span<const double> path);
  void blit(const QImage& source, int x, int y, int source_x, int source_y, int width, int height, RasterOp op);

  QImage image_;
  QImage spare_;  // the buffer a clear() draws into while image_ is shared
  Picture background_;
  uchar* bits_ = nullptr;
  qsizetype stride_ = 0;
  // The painter for text, kept open between calls; ended (also by a const
  // copy_to, since an image being painted can only be copied deeply).
  mutable std::unique_ptr<QPainter> painter_;
  mutable const CachedFont* painter_font_ = nullptr;
  QRgb painter_rgb_ = 0;
  mutable bool painter_has_pen_ = false;
  // Scratch space kept between calls so that drawing allocates nothing.
  std::vector<double> path_;
  std::vector<double> crossings_;
  std::vector<int> columns_;
};

}  // namespace ohm
