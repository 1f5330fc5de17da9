// The schematic board's pictures: the 64 symbols of its shape codes, the
// part box's diode button and the toolbar icon that leads back to the lab.
//
// A symbol is 58 x 58 pixels of pure black on white (white transparent),
// drawn pixel by pixel so that it meets the board's fixed geometry exactly.
// The picture sits one pixel right of and below the node of the element's
// top-left corner, so the element's centre node lies on the picture's
// middle, between pixels 28 and 29 both ways; a lead is two pixels thick on
// either side of that line, as a wire two pixels wide is, and runs to the
// picture's edge on every side that carries a terminal. Each symbol is drawn
// once lying horizontally and turned or mirrored by exact pixel maps; the
// letters of meters and motors stay upright, and the meters' plus and minus
// signs are drawn on the very pixels the redraw paints over to hide them.
#include <QPainter>
#include <QPolygonF>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "board/symbol_marks.h"
#include "paint.h"
#include "pictures.h"

namespace ohm::gen {

namespace {

constexpr int size = 58;
constexpr double mid = 29.0;  // the centre lines, in pixel-edge coordinates

// The eight ways of turning and mirroring the square, as maps of pixel
// (i, j) to pixel (i', j').
enum class Turn { none, clockwise, counter_clockwise, half, left_right, top_bottom, transpose, anti_transpose };

struct Sketch {
  std::array<std::uint8_t, size * size> ink{};

  void set(int x, int y) {
    if (x >= 0 && y >= 0 && x < size && y < size) ink[static_cast<size_t>(y) * size + x] = 1;
  }
  bool at(int x, int y) const { return ink[static_cast<size_t>(y) * size + x] != 0; }

  // Every pixel whose centre the shape holds.
  template <class Inside>
  void fill(Inside inside) {
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        if (inside(x + 0.5, y + 0.5)) set(x, y);
  }
  void box(double x0, double y0, double x1, double y1) {
    fill([=](double x, double y) { return x > x0 && x < x1 && y > y0 && y < y1; });
  }
  // The outline of a box, `width` pixels inside its edges.
  void frame(double x0, double y0, double x1, double y1, double width) {
    fill([=](double x, double y) {
      const bool outer = x > x0 && x < x1 && y > y0 && y < y1;
      const bool inner = x > x0 + width && x < x1 - width && y > y0 + width && y < y1 - width;
      return outer && !inner;
    });
  }
  void ring(double cx, double cy, double r_in, double r_out) {
    fill([=](double x, double y) {
      const double d = std::hypot(x - cx, y - cy);
      return d >= r_in && d <= r_out;
    });
  }
  // A stroke of the given half width from a to b, with round ends.
  void stroke(double ax, double ay, double bx, double by, double half) {
    fill([=](double x, double y) {
      const double dx = bx - ax, dy = by - ay;
      const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
      return std::hypot(x - (ax + t * dx), y - (ay + t * dy)) <= half;
    });
  }
  void triangle(QPointF a, QPointF b, QPointF c) {
    const auto side = [](QPointF p, QPointF q, double x, double y) {
      return (q.x() - p.x()) * (y - p.y()) - (q.y() - p.y()) * (x - p.x());
    };
    fill([=](double x, double y) {
      const double s1 = side(a, b, x, y), s2 = side(b, c, x, y), s3 = side(c, a, x, y);
      return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
    });
  }

  // Leads along the horizontal centre line from the edge to the body.
  void lead_left(double to) { box(0, mid - 1, to, mid + 1); }
  void lead_right(double from) { box(from, mid - 1, size, mid + 1); }

  Sketch turned(Turn turn) const {
    Sketch out;
    const int m = size - 1;
    for (int j = 0; j < size; ++j)
      for (int i = 0; i < size; ++i) {
        if (!at(i, j)) continue;
        switch (turn) {
          case Turn::none: out.set(i, j); break;
          case Turn::clockwise: out.set(m - j, i); break;
          case Turn::counter_clockwise: out.set(j, m - i); break;
          case Turn::half: out.set(m - i, m - j); break;
          case Turn::left_right: out.set(m - i, j); break;
          case Turn::top_bottom: out.set(i, m - j); break;
          case Turn::transpose: out.set(j, i); break;
          case Turn::anti_transpose: out.set(m - j, m - i); break;
        }
      }
    return out;
  }

  // The kind's letter, upright and centred in a meter's or motor's circle.
  void letter(const char* text) {
    QImage im(size, size, QImage::Format_ARGB32);
    im.fill(Qt::transparent);
    QPainter p(&im);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    QFont font = sans(19, true);
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QString::fromUtf8(text));
    p.end();
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        if (qAlpha(im.pixel(x, y)) >= 128) set(x, y);
  }

  // The plus and minus signs on the pixels of the redraw's erasing lines
  // (offsets from the node, the picture one pixel further in).
  void signs(int code) {
    for (const board_marks::Segment& s : board_marks::sign_lines(code)) {
      if (s.y1 == s.y2)
        for (int x = s.x1; x < s.x2; ++x) set(x - 1, s.y1 - 1);
      else
        for (int y = s.y1; y < s.y2; ++y) set(s.x1 - 1, y - 1);
    }
  }

  QImage picture() const {
    QImage im(size, size, QImage::Format_ARGB32);
    im.fill(Qt::transparent);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        if (at(x, y)) im.setPixel(x, y, qRgba(0, 0, 0, 255));
    return finish_keyed(im);
  }
};

// Small hollow contacts of switches.
void contact(Sketch& s, double cx, double cy) { s.ring(cx, cy, 1.6, 3.3); }

// ---- The symbols lying horizontally, terminals left and right ----------

Sketch source() {
  Sketch s;
  s.box(23, 14, 25, 44);  // the long thin plate: the positive pole
  s.box(32, 21, 36, 37);  // the short thick plate: the negative pole
  s.lead_left(23);
  s.lead_right(36);
  return s;
}

Sketch switch_symbol(bool closed) {
  Sketch s;
  contact(s, 15, mid);
  contact(s, 43, mid);
  s.lead_left(12);
  s.lead_right(46);
  if (closed) s.box(17, mid - 1, 41, mid + 1);
  else s.stroke(17.2, 27.6, 38.5, 16.5, 1.0);
  return s;
}

// Common contact at the top, the two others left and right; blade 0 in the
// middle, 1 on the left contact, 2 on the right.
Sketch double_throw(int blade) {
  Sketch s;
  s.box(mid - 1, 0, mid + 1, 11);
  contact(s, mid, 14);
  contact(s, 14, mid);
  contact(s, 44, mid);
  s.lead_left(11);
  s.lead_right(47);
  if (blade == 0) s.stroke(mid, 17.5, mid, 27, 1.0);
  else if (blade == 1) s.stroke(27.2, 16.8, 16.8, 26.8, 1.0);
  else s.stroke(30.8, 16.8, 41.2, 26.8, 1.0);
  return s;
}

Sketch lamp() {
  Sketch s;
  s.ring(mid, mid, 10, 12);
  const double d = 7.6;
  s.stroke(mid - d, mid - d, mid + d, mid + d, 1.0);
  s.stroke(mid - d, mid + d, mid + d, mid - d, 1.0);
  s.lead_left(18);
  s.lead_right(40);
  return s;
}

Sketch bell() {
  Sketch s;
  // A dome on a flat base, standing on two legs that take the leads.
  s.fill([](double x, double y) {
    const double d = std::hypot(x - mid, y - 24);
    return y < 24 && d >= 10 && d <= 12;
  });
  s.box(17, 23, 41, 25);
  s.box(22, 24, 24, mid + 1);
  s.box(34, 24, 36, mid + 1);
  s.lead_left(24);
  s.lead_right(34);
  return s;
}

Sketch resistor() {
  Sketch s;
  s.frame(12, 23, 46, 35, 2);
  s.lead_left(12);
  s.lead_right(46);
  return s;
}

Sketch resistance_box() {
  Sketch s = resistor();
  // An arrow across the body: the value can be set.
  s.stroke(18.5, 41.5, 37, 23, 0.9);
  s.triangle({41.5, 16.5}, {33.2, 21.4}, {36.6, 24.8});
  return s;
}

// Slider from the top; `left_end` and `right_end` say which coil ends have
// their leads.
Sketch rheostat(bool left_end, bool right_end) {
  Sketch s;
  s.frame(12, 23, 46, 35, 2);
  s.box(mid - 1, 0, mid + 1, 16);
  s.triangle({24.5, 15}, {33.5, 15}, {mid, 23});
  if (left_end) s.lead_left(12);
  if (right_end) s.lead_right(46);
  return s;
}

// Motors and meters: a circle, leads left and right (or top and bottom).
Sketch circle(bool vertical) {
  Sketch s;
  s.ring(mid, mid, 14, 16);
  s.lead_left(14);
  s.lead_right(44);
  return vertical ? s.turned(Turn::clockwise) : s;
}

Sketch diode() {
  Sketch s;
  s.triangle({20, 18}, {20, 40}, {37, mid});
  s.box(37, 17, 39, 41);
  s.lead_left(20);
  s.lead_right(39);
  return s;
}

Sketch symbol(int code) {
  using T = Turn;
  switch (code) {
    case 1: return source();
    case 2: return source().turned(T::left_right);
    case 3: return source().turned(T::clockwise);
    case 4: return source().turned(T::counter_clockwise);
    case 5: return switch_symbol(false);
    case 6: return switch_symbol(true);
    case 7: return switch_symbol(false).turned(T::clockwise);
    case 8: return switch_symbol(true).turned(T::clockwise);
    // The double-throw switch: common contact top (9..11), bottom (12..14),
    // left (15..17, the left contact turned to the top) and right (18..20,
    // the right contact turned to the top).
    case 9: return double_throw(0);
    case 10: return double_throw(1);
    case 11: return double_throw(2);
    case 12: return double_throw(0).turned(T::top_bottom);
    case 13: return double_throw(1).turned(T::top_bottom);
    case 14: return double_throw(2).turned(T::top_bottom);
    case 15: return double_throw(0).turned(T::transpose);
    case 16: return double_throw(1).turned(T::transpose);
    case 17: return double_throw(2).turned(T::transpose);
    case 18: return double_throw(0).turned(T::anti_transpose);
    case 19: return double_throw(2).turned(T::anti_transpose);
    case 20: return double_throw(1).turned(T::anti_transpose);
    case 21: return lamp();
    case 22: return lamp().turned(T::clockwise);
    case 23: return bell();
    case 24: return bell().turned(T::clockwise);
    case 25: return resistor();
    case 26: return resistor().turned(T::clockwise);
    case 27: return resistance_box();
    case 28: return resistance_box().turned(T::counter_clockwise);
    case 29: return rheostat(true, true);
    case 30: return rheostat(true, true).turned(T::top_bottom);
    case 31: return rheostat(true, true).turned(T::transpose);
    case 32: return rheostat(true, true).turned(T::anti_transpose);
    case 51: return rheostat(true, false);
    case 52: return rheostat(false, true);
    case 53: return rheostat(true, false).turned(T::top_bottom);
    case 54: return rheostat(false, true).turned(T::top_bottom);
    case 55: return rheostat(true, false).turned(T::transpose);
    case 56: return rheostat(false, true).turned(T::transpose);
    case 57: return rheostat(false, true).turned(T::anti_transpose);
    case 58: return rheostat(true, false).turned(T::anti_transpose);
    case 47: return diode();
    case 48: return diode().turned(T::left_right);
    case 49: return diode().turned(T::clockwise);
    case 50: return diode().turned(T::counter_clockwise);
    default: break;
  }
  // Motors (33, 34), meters (35..46) and their blank circles (59..64).
  const bool vertical = code == 34 || code == 60 || (code >= 35 && code <= 46 && (code - 35) % 4 >= 2) ||
                        code == 63 || code == 64;
  Sketch s = circle(vertical);
  s.signs(code);
  if (code == 33 || code == 34) s.letter("M");
  else if (code >= 35 && code <= 38) s.letter("G");
  else if (code >= 39 && code <= 42) s.letter("A");
  else if (code >= 43 && code <= 46) s.letter("V");
  return s;
}

}  // namespace

QImage draw_board_symbol(int code) { return symbol(code).picture(); }

QImage draw_board_part_box(int) {
  // As the lab's component box draws its buttons: a small icon, then the name.
  QImage im = layer(71, 23);
  QPainter p;
  begin(p, im);
  p.fillRect(QRectF(0, 0, 71, 23), QColor(240, 240, 240));
  const QColor ink(20, 20, 20);
  p.setPen(QPen(ink, 1.4));
  p.drawLine(QPointF(2, 11.5), QPointF(21, 11.5));
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawPolygon(QPolygonF() << QPointF(7, 5.5) << QPointF(7, 17.5) << QPointF(15, 11.5));
  p.drawRect(QRectF(15, 5, 1.8, 13));
  text_centred(p, {23 + 24, 11.5}, QString::fromUtf8("二极管"), hei(13), ink);
  p.end();
  return finish_opaque(im, QColor(240, 240, 240));
}

QImage draw_lab_toolbar_icon() {
  // Back to the lab: a glass flask with a little liquid.
  QImage im = layer(24, 24);
  QPainter p;
  begin(p, im);
  QPainterPath glass;
  glass.moveTo(9, 2.5);
  glass.lineTo(15, 2.5);
  glass.lineTo(15, 9);
  glass.lineTo(21, 20);
  glass.quadTo(21.5, 21.5, 19.5, 21.5);
  glass.lineTo(4.5, 21.5);
  glass.quadTo(2.5, 21.5, 3, 20);
  glass.lineTo(9, 9);
  glass.closeSubpath();
  p.setPen(QPen(QColor(40, 40, 50), 1.2));
  p.setBrush(QColor(235, 245, 250));
  p.drawPath(glass);
  QPainterPath liquid;
  liquid.moveTo(6.3, 15);
  liquid.lineTo(17.7, 15);
  liquid.lineTo(20.3, 20.5);
  liquid.lineTo(3.7, 20.5);
  liquid.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 160, 90));
  p.drawPath(liquid);
  p.setBrush(QColor(250, 250, 250));
  p.drawEllipse(QPointF(10, 18), 1.3, 1.3);
  p.drawEllipse(QPointF(14.5, 17), 0.9, 0.9);
  p.end();
  return finish_keyed(im);
}

}  // namespace ohm::gen
