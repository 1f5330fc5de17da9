// Drawing helpers of the asset generator: layers, shading, the parts that
// recur on school apparatus (binding posts, screws, wooden bases, knobs) and
// the last step that turns a layer into a white-keyed or opaque picture.
#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <initializer_list>

namespace ohm::gen {

constexpr double pi = 3.14159265358979323846;
inline double rad(double degrees) { return degrees * pi / 180.0; }
// A point at a screen angle (clockwise degrees) and radius from a centre.
inline QPointF polar(QPointF centre, double degrees, double radius) {
  return {centre.x() + std::cos(rad(degrees)) * radius, centre.y() + std::sin(rad(degrees)) * radius};
}

// A transparent layer to draw an object on.
QImage layer(int w, int h);
// A painter with antialiasing on.
void begin(QPainter& p, QImage& image);

// Deterministic noise for grain and speckle (the same for every run).
struct Noise {
  std::uint32_t state;
  explicit Noise(std::uint32_t seed) : state(seed * 2654435761u + 12345u) {}
  std::uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  double unit() { return (next() & 0xFFFF) / 65535.0; }  // 0..1
};

QColor mix(QColor a, QColor b, double t);  // t = 0 gives a
QColor shade(QColor c, double factor);     // < 1 darker, > 1 lighter

QFont sans(double pixel_size, bool bold = false);  // Latin text and numbers
QFont hei(double pixel_size, bool bold = false);   // Chinese text
QFont serif(double pixel_size, bool bold = false);

// Text centred on a point.
void text_centred(QPainter& p, QPointF centre, const QString& text, const QFont& font, QColor colour);

// Gradients through the given (position, colour) stops.
QLinearGradient linear_gradient(QPointF from, QPointF to, std::initializer_list<QGradientStop> stops);
QRadialGradient radial_gradient(QPointF centre, double radius, std::initializer_list<QGradientStop> stops);

// An outlined and filled rectangle with round corners. The pen and brush stay
// set, as if set by hand, for the shapes drawn after it.
void rounded_box(QPainter& p, const QRectF& r, double radius, const QPen& outline, const QBrush& fill);

// A brushed-metal fill across a rectangle, light along the upper third.
QLinearGradient cylinder_gradient(QPointF from, QPointF to, QColor base);
void metal_box(QPainter& p, const QRectF& r, QColor base, bool vertical_cylinder = false);

// A wooden base board seen slightly from above: top face and a darker front
// edge of the given depth.
void wooden_base(QPainter& p, const QRectF& top, double front, std::uint32_t seed);

// Cap colours of the posts and sockets: red for the positive terminal, black
// for the negative, the same on every apparatus.
inline const QColor red_cap(200, 30, 30);
inline const QColor black_cap(45, 45, 48);

// A binding post seen from above and in front: hexagonal brass nut on the
// board, a knurled cap in the given colour with a hole across it. The centre
// of the cap is where a wire end goes.
void binding_post(QPainter& p, QPointF centre, double radius, QColor cap);
// A slotted screw head; the slot at the given screen angle.
void screw_head(QPainter& p, QPointF centre, double radius, double slot_degrees, QColor metal = QColor(176, 176, 170));

// An arrow head at `tip`, pointing along the direction from `from`.
void arrow_head(QPainter& p, QPointF from, QPointF tip, double length, double half_angle_degrees, QColor colour);

// Final pictures. A keyed picture is the layer over white where the layer is
// transparent keeps pure white, and every pixel the object covers is kept
// off pure white (also white that the object encloses), so that drawing with
// the white key shows the whole object and nothing around it.
QImage finish_keyed(const QImage& layer);
// An opaque picture: the layer over a background colour.
QImage finish_opaque(const QImage& layer, QColor background);

}  // namespace ohm::gen
