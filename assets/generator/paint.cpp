/*
 * Implements the generator's drawing helpers. A caller makes a transparent layer, opens a painter
 * on it with begin, and draws with the colour, font, gradient and apparatus-part helpers. It then
 * ends the painter and hands the layer to finish_keyed or finish_opaque for the final RGB32
 * picture. shade is built on mix, and the part helpers draw with the gradient helpers. Of the
 * helpers that draw, only rounded_box leaves its pen and brush on the painter; the others save and
 * restore it.
 */
#include "paint.h"

#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <vector>

namespace ohm::gen {

// Untouched pixels stay at alpha 0, which finish_keyed turns into the white key.
QImage layer(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

void begin(QPainter& p, QImage& image) {
  // The painter stays active on the image until the caller ends it, so end it before finishing the
  // layer.
  p.begin(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QColor mix(QColor a, QColor b, double t) {
  // Each channel, alpha included, is interpolated, rounded and clamped, so t outside 0..1
  // saturates. For example, 0 to 200 at t = 0.25 gives 50.
  auto m = [t](int x, int y) { return std::clamp(static_cast<int>(std::lround(x + (y - x) * t)), 0, 255); };
  return QColor(m(a.red(), b.red()), m(a.green(), b.green()), m(a.blue(), b.blue()), m(a.alpha(), b.alpha()));
}

QColor shade(QColor c, double factor) {
  // Below 1 the colour is mixed up from black, so 0.62 on a channel of 200 gives 124. Above 1 it
  // is mixed towards white by factor − 1, capped at pure white, so 1.35 on 200 gives 219. A factor
  // of exactly 1 returns c unchanged, and alpha is kept in both cases.
  if (factor < 1) return mix(QColor(0, 0, 0, c.alpha()), c, factor);
  return mix(c, QColor(255, 255, 255, c.alpha()), std::min(1.0, factor - 1));
}

namespace {
QFont make_font(const char* family, double pixel_size, bool bold) {
  QFont f(QString::fromUtf8(family));
  // The pixel size is rounded and kept at least 1, so a tiny request still gives a usable font.
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixel_size))));
  f.setBold(bold);
  f.setHintingPreference(QFont::PreferFullHinting);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}
}  // namespace

QFont sans(double pixel_size, bool bold) { return make_font("Liberation Sans", pixel_size, bold); }
QFont hei(double pixel_size, bool bold) { return make_font("WenQuanYi Micro Hei", pixel_size, bold); }
QFont serif(double pixel_size, bool bold) { return make_font("Liberation Serif", pixel_size, bold); }

void text_centred(QPainter& p, QPointF centre, const QString& text, const QFont& font, QColor colour) {
  p.save();
  p.setFont(font);
  p.setPen(colour);
  QFontMetricsF m(font);
  double w = m.horizontalAdvance(text);
  // The text is centred horizontally by its advance. The baseline goes half of (ascent − descent)
  // below the point, so a band of that height above the baseline is centred on it.
  double h = m.ascent() - m.descent();
  p.drawText(QPointF(centre.x() - w / 2, centre.y() + h / 2), text);
  p.restore();
}

QLinearGradient linear_gradient(QPointF from, QPointF to, std::initializer_list<QGradientStop> stops) {
  QLinearGradient g(from, to);
  // Stops are applied in list order; a later stop at the same position replaces an earlier one.
  for (const QGradientStop& s : stops) g.setColorAt(s.first, s.second);
  return g;
}

QRadialGradient radial_gradient(QPointF centre, double radius, std::initializer_list<QGradientStop> stops) {
  QRadialGradient g(centre, radius);
  for (const QGradientStop& s : stops) g.setColorAt(s.first, s.second);
  return g;
}

void rounded_box(QPainter& p, const QRectF& r, double radius, const QPen& outline, const QBrush& fill) {
  p.setPen(outline);
  p.setBrush(fill);
  p.drawRoundedRect(r, radius, radius);
}

QLinearGradient cylinder_gradient(QPointF from, QPointF to, QColor base) {
  // Dark at the near edge, brightest at 0.22, then falling to the darkest tone at the far edge.
  return linear_gradient(from, to,
                         {{0.0, shade(base, 0.62)},
                          {0.22, shade(base, 1.35)},
                          {0.38, shade(base, 1.1)},
                          {0.75, shade(base, 0.8)},
                          {1.0, shade(base, 0.5)}});
}

void metal_box(QPainter& p, const QRectF& r, QColor base, bool vertical_cylinder) {
  p.save();
  // With vertical_cylinder the shading runs across the width, as on an upright cylinder; otherwise
  // it runs down the height.
  QLinearGradient g = vertical_cylinder ? cylinder_gradient(r.topLeft(), r.topRight(), base)
                                        : cylinder_gradient(r.topLeft(), r.bottomLeft(), base);
  p.setPen(QPen(shade(base, 0.45), 1));
  p.setBrush(g);
  p.drawRect(r);
  p.restore();
}

void wooden_base(QPainter& p, const QRectF& top, double front, std::uint32_t seed) {
  p.save();
  QColor wood(196, 140, 82);
  QColor dark(150, 98, 52);
  // Front edge.
  QRectF edge(top.left(), top.bottom(), top.width(), front);
  // The edge strip hangs below the top face and reaches 3 px up under it. The top face drawn next
  // then covers the edge's rounded upper corners, so the edge must be drawn first.
  rounded_box(p, edge.adjusted(0, -3, 0, 0), 3, QPen(shade(dark, 0.55), 1),
              linear_gradient(edge.topLeft(), edge.bottomLeft(), {{0, shade(dark, 0.95)}, {1, shade(dark, 0.7)}}));
  // Top face with grain, outlined like the edge.
  p.setBrush(linear_gradient(top.topLeft(), top.bottomLeft(), {{0, shade(wood, 1.12)}, {1, wood}}));
  // The pen is still the one rounded_box set, so the top face gets the edge's outline.
  p.drawRoundedRect(top, 4, 4);
  Noise n(seed);
  // Grain is clipped 2 px inside the face so it never crosses the rounded outline.
  p.setClipRect(top.adjusted(2, 2, -2, -2));
  // One grain line per 3 px of height plus two, each jittered down by up to 2 px. A 30 px face
  // gets 12 lines.
  for (int i = 0; i < static_cast<int>(top.height() / 3) + 2; ++i) {
    double y = top.top() + 2 + i * 3 + n.unit() * 2;
    QPainterPath grain;
    grain.moveTo(top.left(), y);
    // A random phase of 0..6 radians shifts each wave. The sine has amplitude 1.2 px and is
    // sampled every 8 px, running past the right edge so the clip cuts it cleanly.
    double phase = n.unit() * 6;
    for (double x = top.left(); x <= top.right() + 8; x += 8)
      grain.lineTo(x, y + std::sin(x / 23.0 + phase) * 1.2);
    // Grain alpha varies from 60 to 110 per line.
    p.setPen(QPen(QColor(150, 100, 55, 60 + static_cast<int>(n.unit() * 50)), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(grain);
  }
  p.restore();
}

void binding_post(QPainter& p, QPointF c, double r, QColor cap) {
  p.save();
  // Hexagonal nut, a little below and wider than the cap.
  QPolygonF hex;
  // Vertices at 30°, 90°, … put corners straight up and down. The nut is centred 0.35 r below the
  // cap with circumradius 1.2 r, so it shows around and below the cap.
  for (int k = 0; k < 6; ++k) hex << polar(c + QPointF(0, r * 0.35), 30 + 60 * k, r * 1.2);
  QColor brass(200, 168, 80);
  p.setPen(QPen(shade(brass, 0.4), 1));
  p.setBrush(linear_gradient(c + QPointF(-r, 0), c + QPointF(r, 0),
                             {{0, shade(brass, 0.6)}, {0.35, shade(brass, 1.3)}, {1, shade(brass, 0.55)}}));
  p.drawPolygon(hex);
  // Cap: knurled ring and a domed top.
  p.setPen(QPen(shade(cap, 0.35), 1));
  // The highlight sits up and to the left of the cap centre.
  p.setBrush(radial_gradient(c + QPointF(-r * 0.35, -r * 0.4), r * 1.2,
                             {{0, shade(cap, 1.45)}, {0.5, cap}, {1, shade(cap, 0.45)}}));
  p.drawEllipse(c, r * 0.85, r * 0.8);
  p.setPen(QPen(shade(cap, 0.55), 0.8));
  // Sixteen radial strokes, 22.5° apart between 0.62 r and 0.82 r, form the knurled ring.
  for (int k = 0; k < 16; ++k) {
    QPointF a = polar(c, k * 22.5, r * 0.62);
    QPointF b = polar(c, k * 22.5, r * 0.82);
    p.drawLine(a, b);
  }
  // Cross hole where the wire goes through.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 30, 25));
  p.drawEllipse(c, r * 0.2, r * 0.2);
  p.restore();
}

void screw_head(QPainter& p, QPointF c, double r, double slot, QColor metal) {
  p.save();
  // Outline width follows the radius but never drops below 0.8 px.
  p.setPen(QPen(shade(metal, 0.4), std::max(0.8, r / 10)));
  p.setBrush(radial_gradient(c + QPointF(-r * 0.35, -r * 0.35), r * 1.3,
                             {{0, shade(metal, 1.4)}, {0.6, metal}, {1, shade(metal, 0.5)}}));
  p.drawEllipse(c, r, r);
  // d is the slot's half-length vector, 0.9 r each way from the centre.
  QPointF d(std::cos(rad(slot)) * r * 0.9, std::sin(rad(slot)) * r * 0.9);
  p.setPen(QPen(shade(metal, 0.3), std::max(1.2, r * 0.22), Qt::SolidLine, Qt::FlatCap));
  p.drawLine(c - d, c + d);
  p.setPen(QPen(shade(metal, 1.5), std::max(0.6, r * 0.06)));
  // n is perpendicular to the slot at 0.14 of d's length. The light line drawn along it forms a
  // highlight on one side of the dark slot.
  QPointF n(-d.y() * 0.14, d.x() * 0.14);
  p.drawLine(c - d + n, c + d + n);
  p.restore();
}

void arrow_head(QPainter& p, QPointF from, QPointF tip, double length, double half_angle, QColor colour) {
  // d points from the tip back towards from, and the two barbs lie at ± half_angle around it.
  // Coincident points give no direction, so nothing is drawn.
  QPointF d = from - tip;
  double len = std::hypot(d.x(), d.y());
  if (len <= 0) return;
  double a = std::atan2(d.y(), d.x());
  QPolygonF head;
  head << tip << tip + QPointF(std::cos(a - rad(half_angle)) * length, std::sin(a - rad(half_angle)) * length)
       << tip + QPointF(std::cos(a + rad(half_angle)) * length, std::sin(a + rad(half_angle)) * length);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPolygon(head);
  p.restore();
}

QImage finish_keyed(const QImage& in) {
  // Non-premultiplied pixels let qRed and the others read straight colour for the blend over
  // white.
  QImage src = in.convertToFormat(QImage::Format_ARGB32);
  const int w = src.width(), h = src.height();
  QImage out(w, h, QImage::Format_RGB32);
  std::vector<std::uint8_t> object(static_cast<size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      int a = qAlpha(s[x]);
      // Faint antialiasing at the object's rim is dropped: over white it would
      // be indistinguishable from the background anyway.
      if (a < 24) {
        d[x] = qRgb(255, 255, 255);
        continue;
      }
      // Pixels kept here form the object mask that the flood fill below cannot cross.
      object[static_cast<size_t>(y) * w + x] = 1;
      // Rounded blend over white: c = 100, a = 128 gives (12800 + 32385 + 127) / 255 = 177.
      auto over = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
      int r = over(qRed(s[x])), g = over(qGreen(s[x])), b = over(qBlue(s[x]));
      // Object pixels that blend to pure white are nudged to 254 so they never read as the key.
      if (r == 255 && g == 255 && b == 255) r = g = b = 254;
      d[x] = qRgb(r, g, b);
    }
  }
  // White enclosed by the object is part of the object: flood the outside from
  // the border and lift every unreached white pixel off pure white.
  std::vector<std::uint8_t> outside(static_cast<size_t>(w) * h, 0);
  // The flood uses an explicit stack of pixel indices, so large regions need no recursion.
  std::vector<int> stack;
  auto push = [&](int x, int y) {
    size_t k = static_cast<size_t>(y) * w + x;
    if (!object[k] && !outside[k]) {
      outside[k] = 1;
      stack.push_back(static_cast<int>(k));
    }
  };
  // Every border pixel seeds the flood. Through push, the fill spreads 4-connected through
  // non-object pixels only, so a diagonal-only gap in the object still closes a region.
  for (int x = 0; x < w; ++x) push(x, 0), push(x, h - 1);
  for (int y = 0; y < h; ++y) push(0, y), push(w - 1, y);
  while (!stack.empty()) {
    int k = stack.back();
    stack.pop_back();
    int x = k % w, y = k / w;
    if (x > 0) push(x - 1, y);
    if (x + 1 < w) push(x + 1, y);
    if (y > 0) push(x, y - 1);
    if (y + 1 < h) push(x, y + 1);
  }
  // Pure-white pixels not reached from the border are enclosed by the object, such as dropped
  // faint rim pixels inside a ring, and are lifted to 254.
  for (int y = 0; y < h; ++y) {
    QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w; ++x)
      if (!outside[static_cast<size_t>(y) * w + x] && d[x] == qRgb(255, 255, 255)) d[x] = qRgb(254, 254, 254);
  }
  return out;
}

QImage finish_opaque(const QImage& in, QColor background) {
  // The layer is drawn over the filled background with the painter's default source-over blending.
  QImage out(in.width(), in.height(), QImage::Format_RGB32);
  out.fill(background);
  QPainter p(&out);
  p.drawImage(0, 0, in);
  p.end();
  return out;
}

}  // namespace ohm::gen
