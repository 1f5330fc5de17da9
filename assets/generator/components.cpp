// The lab component pictures. Each is drawn the way the apparatus looks on a
// school bench, with its binding posts centred on the points where wires
// attach (the terminal anchors of the lab's hit test).
#include <QPolygonF>
#include <cmath>

#include "paint.h"
#include "pictures.h"

namespace ohm::gen {

namespace {

const QColor blue_cap(40, 70, 190);
const QColor brass(205, 170, 85);
const QColor copper(190, 110, 60);
const QColor steel(170, 172, 176);

// A metal strip between two points, as a flat bar on the board.
void strip(QPainter& p, QPointF a, QPointF b, double width, QColor metal = brass) {
  p.save();
  p.setPen(QPen(shade(metal, 0.5), width + 1.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(a, b);
  p.setPen(QPen(metal, width, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(a, b);
  p.setPen(QPen(shade(metal, 1.4), std::max(0.6, width / 4), Qt::SolidLine, Qt::RoundCap));
  p.drawLine(a + QPointF(0, -width / 4), b + QPointF(0, -width / 4));
  p.restore();
}

// A round wire of metal between points (leads, springs).
void wire(QPainter& p, const QPolygonF& path, double width, QColor metal = steel) {
  p.save();
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(shade(metal, 0.55), width + 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(path);
  p.setPen(QPen(shade(metal, 1.3), std::max(0.7, width * 0.45), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(path.translated(-width * 0.15, -width * 0.15));
  p.restore();
}

void small_text(QPainter& p, QPointF centre, const QString& s, double size, QColor c = QColor(30, 30, 30),
                bool bold = true) {
  text_centred(p, centre, s, sans(size, bold), c);
}

// ---- power sources ---------------------------------------------------------

// A large "high-energy" battery standing upright, posts on its top.
QImage battery(bool swapped) {
  QImage im = layer(75, 110);
  QPainter p;
  begin(p, im);
  QRectF body(5, 12, 65, 96);
  rounded_box(p, body, 5, QPen(QColor(10, 30, 70), 1),
              linear_gradient(body.topLeft(), body.topRight(),
                              {{0, QColor(20, 70, 140)}, {0.3, QColor(70, 130, 210)}, {1, QColor(15, 45, 100)}}));
  // Top plate, outlined like the body.
  p.setBrush(QColor(60, 60, 64));
  p.drawRoundedRect(QRectF(5, 9, 65, 9), 3, 3);
  // Label band.
  QRectF band(9, 40, 57, 44);
  p.setBrush(linear_gradient(band.topLeft(), band.topRight(),
                             {{0, QColor(230, 190, 40)}, {0.3, QColor(255, 225, 90)}, {1, QColor(200, 150, 20)}}));
  p.setPen(Qt::NoPen);
  p.drawRect(band);
  text_centred(p, {37.5, 52}, QString::fromUtf8("高能"), hei(12, true), QColor(150, 20, 20));
  text_centred(p, {37.5, 68}, QString::fromUtf8("电池"), hei(12, true), QColor(150, 20, 20));
  small_text(p, {37.5, 96}, "6V", 12, QColor(240, 240, 240));
  QPointF left(21, 5), right(54, 5);
  binding_post(p, left, 7, swapped ? black_cap : red_cap);
  binding_post(p, right, 7, swapped ? red_cap : black_cap);
  small_text(p, {swapped ? 54.0 : 21.0, 27}, "+", 14, QColor(230, 40, 40));
  small_text(p, {swapped ? 21.0 : 54.0, 27}, "-", 16, QColor(235, 235, 235));
  p.end();
  return finish_keyed(im);
}

// A row of round dry cells lying end to end; each cell points its positive
// cap to the left (polarity 0) or to the right.
QImage dry_cells(int count, bool swapped) {
  QImage im = layer(72 * count, 34);
  QPainter p;
  begin(p, im);
  for (int k = 0; k < count; ++k) {
    double x0 = 72.0 * k;
    // The positive cap is a small nub; the rest of the cell body fills 72 px.
    QRectF body(x0 + (swapped ? 0 : 5), 4, 67, 26);
    rounded_box(p, body, 3, QPen(QColor(70, 10, 10), 1),
                linear_gradient(body.topLeft(), body.bottomLeft(),
                                {{0, QColor(120, 20, 20)},
                                 {0.25, QColor(230, 70, 60)},
                                 {0.45, QColor(200, 40, 35)},
                                 {1, QColor(90, 10, 10)}}));
    // Wrapper band and text.
    QRectF band(body.left() + 14, body.top() + 1, 36, body.height() - 2);
    p.setPen(Qt::NoPen);
    p.setBrush(linear_gradient(
        band.topLeft(), band.bottomLeft(),
        {{0, QColor(120, 120, 125)}, {0.25, QColor(245, 245, 245)}, {1, QColor(110, 110, 115)}}));
    p.drawRect(band);
    text_centred(p, band.center() + QPointF(0, 0.5), "1.5V", sans(10, true), QColor(30, 30, 30));
    // Flat negative end (zinc) and the positive nub.
    double flat_x = swapped ? x0 + 1 : x0 + 67;
    p.setBrush(cylinder_gradient({0, 5}, {0, 29}, steel));
    p.setPen(QPen(shade(steel, 0.5), 1));
    p.drawRect(QRectF(flat_x, 5, 4, 24));
    double nub_x = swapped ? x0 + 67 : x0;
    p.setBrush(cylinder_gradient({0, 11}, {0, 23}, QColor(200, 200, 190)));
    p.drawRoundedRect(QRectF(nub_x, 11, 5, 12), 1.5, 1.5);
    small_text(p, {swapped ? x0 + 60 : x0 + 12, 17}, "+", 11, QColor(255, 235, 200));
  }
  p.end();
  return finish_keyed(im);
}

// A storage battery seen from the front left and above: a block with posts on
// its lid. The block's corners are given on the picture; posts go to anchors.
struct Accumulator {
  QPolygonF lid;          // four corners, back-left first, clockwise
  double height;          // of the front faces
  std::vector<QPointF> positive, negative;  // post centres
  std::vector<std::pair<QPointF, QPointF>> straps;
  std::vector<QPointF> caps;  // filler caps
};

void accumulator_body(QPainter& p, const Accumulator& a) {
  const QPolygonF& lid = a.lid;
  QPointF down(0, a.height);
  // Front-left face (corner 3 to corner 0 through the front) and front-right.
  QPolygonF left_face, right_face;
  left_face << lid[3] << lid[2] << lid[2] + down << lid[3] + down;
  right_face << lid[2] << lid[1] << lid[1] + down << lid[2] + down;
  QColor case_colour(32, 34, 38);
  p.setPen(QPen(QColor(10, 10, 12), 1));
  p.setBrush(linear_gradient(lid[3], lid[2], {{0, shade(case_colour, 1.6)}, {1, shade(case_colour, 1.25)}}));
  p.drawPolygon(left_face);
  p.setBrush(linear_gradient(lid[2], lid[1], {{0, shade(case_colour, 0.9)}, {1, shade(case_colour, 0.7)}}));
  p.drawPolygon(right_face);
  // Lid.
  p.setBrush(linear_gradient(lid[0], lid[2], {{0, QColor(95, 98, 104)}, {1, QColor(60, 62, 68)}}));
  p.drawPolygon(lid);
  // A label on the front face.
  QPointF l0 = lid[3] + QPointF(0, a.height * 0.3), l1 = lid[2] + QPointF(0, a.height * 0.3);
  QPolygonF label;
  QPointF dl = (l1 - l0) * 0.12;
  label << l0 + dl << l1 - dl << l1 - dl + QPointF(0, a.height * 0.35) << l0 + dl + QPointF(0, a.height * 0.35);
  p.setBrush(QColor(200, 170, 40));
  p.setPen(Qt::NoPen);
  p.drawPolygon(label);
  QPointF lc = (label[0] + label[2]) / 2;
  text_centred(p, lc, QString::fromUtf8("蓄电池"), hei(13, true), QColor(40, 30, 10));
  for (QPointF c : a.caps) {
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(QColor(190, 150, 40));
    p.drawEllipse(c, 6, 4);
    p.setBrush(QColor(120, 90, 20));
    p.drawEllipse(c, 2.5, 1.6);
  }
  for (auto [s, e] : a.straps) strip(p, s, e, 5, QColor(150, 150, 150));
  for (QPointF c : a.positive) {
    binding_post(p, c, 10, red_cap);
    small_text(p, c + QPointF(-15, 2), "+", 14, QColor(240, 60, 60));
  }
  for (QPointF c : a.negative) {
    binding_post(p, c, 10, black_cap);
    small_text(p, c + QPointF(-15, 2), "-", 16, QColor(230, 230, 230));
  }
}

QImage accumulator(int cells, bool swapped) {
  QImage im = layer(200, 200);
  QPainter p;
  begin(p, im);
  Accumulator a;
  // Post centres lie between the anchors of both polarities, so one picture
  // shape serves both and only the caps' colours change.
  QPointF pos, neg;
  if (cells == 1) {
    a.lid << QPointF(30, 30) << QPointF(150, 40) << QPointF(128, 86) << QPointF(6, 74);
    a.height = 112;
    pos = swapped ? QPointF(39, 50) : QPointF(115.5, 61);
    neg = swapped ? QPointF(115.5, 62) : QPointF(38, 49);
    a.caps.push_back(QPointF(78, 55));
  } else if (cells == 2) {
    a.lid << QPointF(56, 22) << QPointF(171, 30) << QPointF(140, 90) << QPointF(20, 80);
    a.height = 108;
    pos = swapped ? QPointF(137, 48) : QPointF(116, 61);
    neg = swapped ? QPointF(116, 63) : QPointF(138, 47);
    a.caps = {QPointF(60, 45), QPointF(86, 70)};
    a.straps.push_back({QPointF(52, 66), QPointF(72, 40)});
    a.positive.push_back(QPointF(50, 68));
    a.negative.push_back(QPointF(74, 38));
  } else {
    a.lid << QPointF(62, 4) << QPointF(198, 14) << QPointF(160, 92) << QPointF(14, 80);
    a.height = 104;
    pos = swapped ? QPointF(85, 22) : QPointF(115, 61);
    neg = swapped ? QPointF(115, 62) : QPointF(84, 21);
    a.caps = {QPointF(150, 40), QPointF(64, 58), QPointF(40, 40)};
    a.straps.push_back({QPointF(150, 24), QPointF(140, 62)});
    a.straps.push_back({QPointF(48, 62), QPointF(60, 30)});
    a.positive.push_back(QPointF(152, 22));
    a.negative.push_back(QPointF(140, 64));
    a.positive.push_back(QPointF(46, 64));
    a.negative.push_back(QPointF(62, 28));
  }
  // The two outer posts: where the wires go.
  a.positive.push_back(pos);
  a.negative.push_back(neg);
  accumulator_body(p, a);
  p.end();
  return finish_keyed(im);
}

// ---- switches --------------------------------------------------------------

void knife_blade(QPainter& p, QPointF pivot, QPointF end) {
  // Two copper blades side by side, a black insulating handle at the end.
  strip(p, pivot, end, 5, copper);
  QPointF d = end - pivot;
  double len = std::hypot(d.x(), d.y());
  QPointF u = d / len;
  QPointF n(u.y(), -u.x());
  if (n.y() > 0) n = -n;
  QPointF h0 = end - u * 4, h1 = h0 + n * 16;
  p.save();
  p.setPen(QPen(QColor(10, 10, 10), 7, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(h0, h1);
  p.setPen(QPen(QColor(90, 90, 95), 2.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(h0 + QPointF(-1, -1), h1 + QPointF(-1, -1));
  p.restore();
}

void jaw(QPainter& p, QPointF c) {
  p.save();
  p.setPen(QPen(shade(brass, 0.45), 1));
  p.setBrush(cylinder_gradient(c + QPointF(-6, 0), c + QPointF(6, 0), brass));
  p.drawRect(QRectF(c.x() - 5, c.y() - 14, 4, 16));
  p.drawRect(QRectF(c.x() + 1, c.y() - 14, 4, 16));
  p.restore();
}

void hinge(QPainter& p, QPointF c) {
  p.save();
  p.setPen(QPen(shade(brass, 0.45), 1));
  p.setBrush(cylinder_gradient(c + QPointF(-6, 0), c + QPointF(6, 0), brass));
  p.drawRect(QRectF(c.x() - 5, c.y() - 2, 10, 14));
  screw_head(p, c, 3.5, 30);
  p.restore();
}

QImage knife_switch(bool closed) {
  QImage im = layer(153, 80);
  QPainter p;
  begin(p, im);
  wooden_base(p, QRectF(1, 32, 151, 38), 9, 3);
  QPointF a(23, 62), b(129, 62);
  QPointF jaw_c(50, 50), pivot(106, 48);
  strip(p, a + QPointF(6, -2), jaw_c + QPointF(0, 2), 5);
  strip(p, b + QPointF(-6, -2), pivot + QPointF(0, 4), 5);
  jaw(p, jaw_c);
  hinge(p, pivot);
  knife_blade(p, pivot, closed ? QPointF(48, 44) : QPointF(70, 6));
  binding_post(p, a, 9, red_cap);
  binding_post(p, b, 9, black_cap);
  p.end();
  return finish_keyed(im);
}

// Double-throw: states 0 and 2 leave the blade up (leaning left, right),
// 1 and 3 close it on the left or the right contact.
QImage double_throw(int state) {
  QImage im = layer(206, 80);
  QPainter p;
  begin(p, im);
  wooden_base(p, QRectF(1, 32, 204, 40), 7, 5);
  QPointF left(23, 62), common(94, 67), right(182, 62);
  QPointF pivot(103, 46), left_jaw(50, 48), right_jaw(156, 48);
  strip(p, left + QPointF(6, -2), left_jaw + QPointF(0, 2), 5);
  strip(p, right + QPointF(-6, -2), right_jaw + QPointF(0, 2), 5);
  strip(p, common + QPointF(2, -4), pivot + QPointF(0, 4), 5);
  jaw(p, left_jaw);
  jaw(p, right_jaw);
  hinge(p, pivot);
  QPointF end;
  switch (state) {
    case 0: end = QPointF(80, 6); break;
    case 1: end = QPointF(48, 42); break;
    case 2: end = QPointF(126, 6); break;
    default: end = QPointF(158, 42); break;
  }
  knife_blade(p, pivot, end);
  binding_post(p, left, 9, red_cap);
  binding_post(p, common, 9, brass);
  binding_post(p, right, 9, black_cap);
  p.end();
  return finish_keyed(im);
}

// ---- lamps -----------------------------------------------------------------

// A small bulb in a socket on a wooden stand. Level 0 is dark, 1..6 glow
// brighter with a halo, burnt is a blackened bulb with a broken filament.
// The temperature-dependent lamp is a larger pear bulb on a white socket.
QImage lamp(int level, bool burnt, bool pear) {
  QImage im = layer(153, 113);
  QPainter p;
  begin(p, im);
  wooden_base(p, QRectF(1, 76, 151, 26), 9, pear ? 11 : 7);
  QPointF a(22, 96), b(128, 96);
  // Socket.
  QRectF socket(58, 64, 36, 20);
  QColor socket_colour = pear ? QColor(235, 232, 220) : QColor(40, 40, 44);
  rounded_box(p, socket, 4, QPen(shade(socket_colour, 0.5), 1),
              cylinder_gradient(socket.topLeft(), socket.topRight(), socket_colour));
  strip(p, a + QPointF(6, -2), QPointF(62, 84), 4);
  strip(p, b + QPointF(-6, -2), QPointF(90, 84), 4);
  // Metal screw base of the bulb.
  QRectF cap(66, 52, 20, 14);
  p.setBrush(cylinder_gradient(cap.topLeft(), cap.topRight(), QColor(200, 195, 170)));
  p.setPen(QPen(QColor(110, 105, 90), 1));
  p.drawRect(cap);
  p.setPen(QPen(QColor(130, 125, 100), 1));
  for (int k = 0; k < 3; ++k) p.drawLine(QPointF(66, 55 + k * 4), QPointF(86, 57 + k * 4));
  // Glass.
  QPointF centre(76, pear ? 30 : 34);
  double rx = pear ? 20 : 17, ry = pear ? 22 : 18;
  double t = level / 6.0;
  if (level > 0 && !burnt) {
    // Halo: stronger and wider with the level.
    double halo = 22 + 26 * t;
    p.setPen(Qt::NoPen);
    p.setBrush(radial_gradient(centre, halo,
                               {{0, QColor(255, 250, 170, static_cast<int>(200 * t + 40))},
                                {0.55, QColor(255, 230, 90, static_cast<int>(110 * t))},
                                {1, QColor(255, 220, 60, 0)}}));
    p.drawEllipse(centre, halo, std::min(halo, centre.y() + 2));
  }
  QPainterPath glass;
  glass.addEllipse(centre, rx, ry);
  QPainterPath neck;
  neck.addRect(QRectF(68, centre.y() + ry * 0.55, 16, 54 - (centre.y() + ry * 0.55)));
  glass = glass.united(neck);
  const QPointF light = centre + QPointF(-rx * 0.35, -ry * 0.4);
  const double spread = rx * 1.6;
  p.setPen(QPen(burnt ? QColor(20, 20, 20) : QColor(120, 130, 140), 1));
  if (burnt)
    p.setBrush(radial_gradient(light, spread,
                               {{0, QColor(110, 100, 95, 240)},
                                {0.5, QColor(55, 48, 45, 245)},
                                {1, QColor(25, 22, 20, 250)}}));
  else if (level == 0)
    p.setBrush(radial_gradient(light, spread,
                               {{0, QColor(250, 252, 255, 200)},
                                {0.6, QColor(215, 225, 235, 170)},
                                {1, QColor(150, 165, 180, 200)}}));
  else
    p.setBrush(radial_gradient(light, spread,
                               {{0, QColor(255, 255, 235, 255)},
                                {0.5, mix(QColor(245, 225, 150), QColor(255, 250, 200), t)},
                                {1, mix(QColor(220, 170, 60), QColor(255, 215, 80), t)}}));
  p.drawPath(glass);
  // Filament on two support wires.
  QPointF s0(70, 52), s1(82, 52);
  QPointF f0(centre.x() - 8, centre.y() + 2), f1(centre.x() + 8, centre.y() + 2);
  p.setPen(QPen(burnt ? QColor(70, 70, 70) : QColor(120, 120, 120), 1));
  p.drawLine(s0, f0);
  p.drawLine(s1, f1);
  QColor glow = level == 0 ? QColor(90, 70, 60) : mix(QColor(230, 90, 20), QColor(255, 255, 220), t);
  QPainterPath coil;
  coil.moveTo(f0);
  for (int k = 1; k <= 8; ++k) {
    double x = f0.x() + (f1.x() - f0.x()) * k / 8.0;
    coil.lineTo(x, f0.y() + ((k % 2) ? -3 : 0));
  }
  p.setBrush(Qt::NoBrush);
  if (burnt) {
    p.setPen(QPen(QColor(80, 70, 60), 1.2));
    p.drawLine(f0, f0 + QPointF(5, 3));
    p.drawLine(f1, f1 + QPointF(-4, 4));
  } else {
    p.setPen(QPen(glow, level >= 4 ? 2.2 : 1.4));
    p.drawPath(coil);
  }
  // Highlight on the glass.
  p.setPen(QPen(QColor(255, 255, 255, burnt ? 60 : 170), 2, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(QRectF(centre.x() - rx + 4, centre.y() - ry + 4, rx * 1.2, ry * 1.2), 100 * 16, 60 * 16);
  binding_post(p, a, 9, red_cap);
  binding_post(p, b, 9, black_cap);
  p.end();
  return finish_keyed(im);
}

// ---- resistor, rheostat ----------------------------------------------------

QImage resistor() {
  QImage im = layer(150, 45);
  QPainter p;
  begin(p, im);
  wooden_base(p, QRectF(1, 8, 148, 28), 7, 13);
  QPointF a(26, 22), b(123, 22);
  wire(p, QPolygonF() << a << QPointF(123, 22), 2, QColor(190, 190, 195));
  QRectF body(44, 13, 62, 18);
  rounded_box(p, body, 8, QPen(QColor(120, 90, 50), 1),
              cylinder_gradient(body.topLeft(), body.bottomLeft(), QColor(222, 196, 150)));
  const QColor bands[] = {QColor(140, 80, 30), QColor(20, 20, 20), QColor(200, 30, 30), QColor(212, 175, 55)};
  const double bx[] = {54, 63, 72, 92};
  for (int k = 0; k < 4; ++k) {
    p.setPen(Qt::NoPen);
    p.setBrush(cylinder_gradient({0, body.top()}, {0, body.bottom()}, bands[k]));
    p.drawRect(QRectF(bx[k], body.top() + 0.5, 4, body.height() - 1));
  }
  binding_post(p, a, 9, red_cap);
  binding_post(p, b, 9, black_cap);
  p.end();
  return finish_keyed(im);
}

QImage rheostat_body() {
  QImage im = layer(210, 74);
  QPainter p;
  begin(p, im);
  // End brackets.
  for (double x : {22.0, 176.0}) {
    QRectF plate(x, 6, 12, 66);
    rounded_box(p, plate, 2, QPen(QColor(50, 50, 50), 1),
                cylinder_gradient(plate.topLeft(), plate.topRight(), QColor(70, 90, 110)));
  }
  // Ceramic tube with the resistance wire wound on it.
  QRectF tube(32, 34, 146, 32);
  p.setPen(QPen(QColor(120, 110, 95), 1));
  p.setBrush(cylinder_gradient(tube.topLeft(), tube.bottomLeft(), QColor(230, 220, 200)));
  p.drawRect(tube);
  for (double x = 47; x <= 162; x += 2.2) {
    p.setPen(QPen(QColor(110, 70, 40), 1.1));
    p.drawLine(QPointF(x, 34.5), QPointF(x + 1.2, 65.5));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(linear_gradient(QPointF(0, 34), QPointF(0, 66),
                             {{0, QColor(255, 255, 255, 0)},
                              {0.25, QColor(255, 240, 220, 110)},
                              {0.5, QColor(255, 255, 255, 0)},
                              {1, QColor(0, 0, 0, 70)}}));
  p.drawRect(QRectF(46, 34, 118, 32));
  // The slider's bar over the tube, its ends on the brackets.
  QRectF bar(4, 8, 202, 8);
  metal_box(p, bar, QColor(150, 152, 158));
  binding_post(p, QPointF(9, 12), 6.5, brass);
  binding_post(p, QPointF(200, 12), 6.5, brass);
  // Coil end posts, low on the brackets.
  binding_post(p, QPointF(48, 56), 9, red_cap);
  binding_post(p, QPointF(160, 56), 9, black_cap);
  p.end();
  return finish_keyed(im);
}

QImage rheostat_slider() {
  QImage im = layer(28, 33);
  QPainter p;
  begin(p, im);
  // Spring contact reaching down to the coil.
  p.setPen(QPen(QColor(90, 60, 30), 1));
  p.setBrush(cylinder_gradient({9, 0}, {19, 0}, copper));
  p.drawRect(QRectF(11, 18, 6, 14));
  // Block riding on the bar.
  QRectF block(2, 3, 24, 17);
  rounded_box(p, block, 3, QPen(QColor(25, 25, 25), 1),
              cylinder_gradient(block.topLeft(), block.topRight(), QColor(60, 62, 70)));
  p.setBrush(QColor(20, 20, 22));
  p.drawRect(QRectF(5, 9, 18, 4));  // where the bar passes through
  // Knob on top.
  p.setBrush(cylinder_gradient({8, 0}, {20, 0}, QColor(170, 30, 30)));
  p.drawRoundedRect(QRectF(8, 0, 12, 6), 2, 2);
  p.end();
  return finish_keyed(im);
}

// ---- motor -------------------------------------------------------------------

QImage motor(int frame) {
  QImage im = layer(165, 118);
  QPainter p;
  begin(p, im);
  wooden_base(p, QRectF(1, 74, 163, 34), 9, 17);
  // Housing: a horizontal cylinder on two feet.
  QRectF housing(28, 22, 82, 50);
  rounded_box(p, housing, 8, QPen(QColor(20, 40, 30), 1),
              cylinder_gradient(housing.topLeft(), housing.bottomLeft(), QColor(40, 120, 80)));
  for (double x : {44.0, 94.0}) {
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(QRectF(x - 5, 70, 10, 10));
  }
  p.setPen(QPen(QColor(20, 60, 40), 1));
  for (double x = 40; x < 100; x += 7) p.drawLine(QPointF(x, 28), QPointF(x, 66));
  text_centred(p, {69, 47}, "M", sans(16, true), QColor(240, 240, 230));
  // Brush holders and leads to the posts.
  QPointF neg(28, 89), pos(104, 103);
  wire(p, QPolygonF() << neg << QPointF(30, 76) << QPointF(40, 66), 1.6, copper);
  wire(p, QPolygonF() << pos << QPointF(100, 80) << QPointF(96, 66), 1.6, copper);
  // Shaft and the wheel seen face on; its spokes turn 30 degrees a frame.
  metal_box(p, QRectF(108, 44, 16, 6), steel);
  QPointF hub(134, 47);
  p.setPen(QPen(QColor(100, 70, 10), 1.2));
  p.setBrush(radial_gradient(hub + QPointF(-6, -6), 30,
                             {{0, QColor(250, 220, 120)}, {0.7, QColor(210, 160, 50)}, {1, QColor(140, 100, 20)}}));
  p.drawEllipse(hub, 27, 27);
  p.setBrush(QColor(255, 255, 255, 0));
  p.setPen(QPen(QColor(120, 85, 20), 1));
  p.drawEllipse(hub, 22, 22);
  for (int k = 0; k < 3; ++k) {
    double a = frame * 30.0 + k * 120.0;
    QPointF tip = polar(hub, a, 21);
    p.setPen(QPen(QColor(90, 60, 10), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(hub, tip);
    p.setPen(QPen(QColor(240, 210, 120), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(hub, tip);
  }
  // A red mark on the rim makes the turning easy to follow.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(210, 30, 30));
  p.drawEllipse(polar(hub, frame * 30.0 + 60, 24.5), 3, 3);
  screw_head(p, hub, 5, frame * 30.0);
  binding_post(p, neg, 9, black_cap);
  binding_post(p, pos, 9, red_cap);
  p.end();
  return finish_keyed(im);
}

// ---- resistance box ------------------------------------------------------------

QImage resistance_box() {
  QImage im = layer(175, 112);
  QPainter p;
  begin(p, im);
  // Wooden case: lid panel in perspective, front face below.
  QPolygonF lid;
  lid << QPointF(10, 8) << QPointF(165, 8) << QPointF(174, 72) << QPointF(1, 72);
  QRectF front(1, 72, 173, 38);
  p.setPen(QPen(QColor(70, 40, 20), 1));
  p.setBrush(
      linear_gradient(front.topLeft(), front.bottomLeft(), {{0, QColor(150, 90, 45)}, {1, QColor(100, 55, 25)}}));
  p.drawRect(front);
  p.setBrush(QColor(28, 28, 30));
  p.drawPolygon(lid);
  text_centred(p, {87.5, 96}, QString::fromUtf8("电阻箱"), hei(14, true), QColor(250, 230, 180));
  // Five dials: three behind, two in front, as in the close-up window.
  const QPointF dials[] = {{55, 24}, {88, 24}, {121, 24}, {71, 54}, {105, 54}};
  const char* marks[] = {"×10", "×100", "×1000", "×0.1", "×1"};
  for (int k = 0; k < 5; ++k) {
    QPointF c = dials[k];
    p.setPen(QPen(QColor(10, 10, 10), 1));
    p.setBrush(QColor(230, 225, 215));
    p.drawEllipse(c, 12, 9);
    p.setBrush(radial_gradient(c + QPointF(-3, -3), 10, {{0, QColor(90, 90, 95)}, {1, QColor(15, 15, 18)}}));
    p.drawEllipse(c, 7.5, 6);
    p.setPen(QPen(QColor(240, 240, 240), 1.2));
    p.drawLine(c, c + QPointF(0, -5));
    text_centred(p, c + QPointF(0, 12.5), QString::fromUtf8(marks[k]), sans(7), QColor(230, 230, 230));
  }
  binding_post(p, QPointF(20, 48), 9, red_cap);
  binding_post(p, QPointF(154, 48), 9, black_cap);
  p.end();
  return finish_keyed(im);
}

// ---- bell --------------------------------------------------------------------

QImage bell() {
  QImage im = layer(154, 121);
  QPainter p;
  begin(p, im);
  // Upright board on a foot.
  QRectF board(22, 2, 110, 94);
  rounded_box(p, board, 5, QPen(QColor(110, 70, 35), 1),
              linear_gradient(board.topLeft(), board.topRight(),
                              {{0, QColor(175, 120, 65)}, {0.5, QColor(205, 150, 90)}, {1, QColor(160, 105, 55)}}));
  wooden_base(p, QRectF(6, 90, 142, 22), 8, 23);
  // Gong.
  QPointF g(77, 26);
  p.setPen(QPen(QColor(90, 90, 85), 1));
  p.setBrush(radial_gradient(g + QPointF(-8, -8), 30,
                             {{0, QColor(255, 255, 240)}, {0.3, QColor(225, 225, 215)}, {1, QColor(120, 120, 115)}}));
  p.drawEllipse(g, 24, 22);
  screw_head(p, g, 4, 0);
  // Two electromagnet coils and the armature with its hammer.
  for (double x : {60.0, 94.0}) {
    QRectF coil(x - 9, 52, 18, 30);
    rounded_box(p, coil, 3, QPen(QColor(90, 40, 10), 1),
                cylinder_gradient(coil.topLeft(), coil.topRight(), QColor(190, 100, 40)));
    p.setPen(QPen(QColor(120, 60, 20), 0.8));
    for (double y = 55; y < 81; y += 2.5) p.drawLine(QPointF(x - 9, y), QPointF(x + 9, y + 1));
  }
  metal_box(p, QRectF(46, 48, 62, 6), steel);
  QPointF hammer(77, 50);
  p.setPen(QPen(QColor(60, 60, 60), 2.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(118, 84), QPointF(110, 50));
  p.drawLine(QPointF(110, 50), hammer + QPointF(8, -6));
  p.setBrush(QColor(40, 40, 42));
  p.setPen(QPen(QColor(10, 10, 10), 1));
  p.drawEllipse(hammer + QPointF(6, -8), 5, 5);
  wire(p, QPolygonF() << QPointF(62, 105) << QPointF(58, 88) << QPointF(60, 82), 1.5, copper);
  wire(p, QPolygonF() << QPointF(89, 105) << QPointF(96, 90) << QPointF(94, 82), 1.5, copper);
  binding_post(p, QPointF(62, 105), 8.5, red_cap);
  binding_post(p, QPointF(89, 105), 8.5, black_cap);
  p.end();
  return finish_keyed(im);
}

// ---- light-emitting diode -----------------------------------------------------

QImage diode(int colour, bool swapped, bool lit) {
  QImage im = layer(100, 158);
  QPainter p;
  begin(p, im);
  const QColor hues[] = {QColor(230, 30, 30), QColor(245, 200, 20), QColor(40, 90, 240)};
  QColor hue = hues[colour];
  // Legs: the longer one is the anode (+), bent out to its terminal.
  double anode_x = swapped ? 60 : 42, cathode_x = swapped ? 43 : 58;
  double anode_top_x = swapped ? 56 : 44, cathode_top_x = swapped ? 44 : 56;
  wire(p, QPolygonF() << QPointF(anode_top_x, 88) << QPointF(anode_top_x, 120) << QPointF(anode_x, 132)
                      << QPointF(anode_x, 157.5),
       2.4, QColor(200, 200, 205));
  wire(p, QPolygonF() << QPointF(cathode_top_x, 88) << QPointF(cathode_top_x, 118) << QPointF(cathode_x, 128)
                      << QPointF(cathode_x, 147),
       2.4, QColor(200, 200, 205));
  // Small solder pads where the wires attach.
  for (QPointF c : {QPointF(anode_x, 153), QPointF(cathode_x, 143)}) {
    p.setPen(QPen(QColor(110, 110, 110), 1));
    p.setBrush(QColor(190, 190, 195));
    p.drawEllipse(c, 3.5, 4.5);
  }
  text_centred(p, {anode_x + (swapped ? 11 : -11), 140}, "+", sans(14, true), QColor(200, 30, 30));
  if (lit) {
    p.setPen(Qt::NoPen);
    p.setBrush(radial_gradient(QPointF(50, 45), 50,
                               {{0, QColor(hue.red(), hue.green(), hue.blue(), 230)},
                                {0.45, QColor(hue.red(), hue.green(), hue.blue(), 120)},
                                {1, QColor(hue.red(), hue.green(), hue.blue(), 0)}}));
    p.drawEllipse(QPointF(50, 46), 49, 45);
  }
  // Epoxy dome with its flange.
  QPainterPath dome;
  dome.moveTo(33, 86);
  dome.lineTo(33, 44);
  dome.arcTo(QRectF(33, 27, 34, 34), 180, -180);
  dome.lineTo(67, 86);
  dome.closeSubpath();
  QColor body = lit ? mix(hue, QColor(255, 255, 230), 0.45) : mix(hue, QColor(90, 90, 90), 0.2);
  p.setPen(QPen(shade(hue, 0.45), 1));
  p.setBrush(linear_gradient(QPointF(33, 0), QPointF(67, 0),
                             {{0, shade(body, 0.7)}, {0.3, shade(body, 1.35)}, {1, shade(body, 0.6)}}));
  p.drawPath(dome);
  p.drawRoundedRect(QRectF(30, 82, 40, 7), 2, 2);
  // The leadframe inside: the cathode's anvil is the larger.
  p.setPen(QPen(QColor(80, 80, 80, 200), 1));
  p.setBrush(QColor(150, 150, 150, 170));
  p.drawRect(QRectF(cathode_top_x - (swapped ? 2 : 4), 58, 6, 26));
  p.drawRect(QRectF(anode_top_x - 1.5, 64, 3, 20));
  p.setPen(QPen(QColor(255, 255, 255, 190), 2.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(38, 44), QPointF(38, 70));
  p.end();
  return finish_keyed(im);
}

// ---- terminal post -------------------------------------------------------------

QImage terminal_post() {
  QImage im = layer(99, 44);
  QPainter p;
  begin(p, im);
  wooden_base(p, QRectF(8, 14, 83, 20), 8, 29);
  binding_post(p, QPointF(49, 23), 12, brass);
  p.end();
  return finish_keyed(im);
}

// ---- resistance test bench -----------------------------------------------------

QImage test_bench() {
  QImage im = layer(578, 48);
  QPainter p;
  begin(p, im);
  // A long wooden bar with a metre rule along its front, zero where the left
  // clip's jaw stands at its stop (x 49), 5.8625 pixels to the centimetre.
  QRectF bar(1, 6, 576, 38);
  rounded_box(p, bar, 4, QPen(QColor(100, 60, 30), 1),
              linear_gradient(bar.topLeft(), bar.bottomLeft(), {{0, QColor(205, 155, 95)}, {1, QColor(150, 100, 50)}}));
  QRectF rule(44, 26, 494, 16);
  p.setBrush(QColor(245, 235, 200));
  p.setPen(QPen(QColor(120, 100, 60), 1));
  p.drawRect(rule);
  const double zero = 49, per_cm = 5.8625;
  for (int cm = 0; cm <= 82; ++cm) {
    double x = zero + cm * per_cm;
    double len = cm % 10 == 0 ? 8 : cm % 5 == 0 ? 6 : 3.5;
    p.setPen(QPen(QColor(30, 30, 30), 1));
    p.drawLine(QPointF(x, 26.5), QPointF(x, 26.5 + len));
    if (cm % 10 == 0) text_centred(p, {x, 38}, QString::number(cm), sans(8), QColor(20, 20, 20));
  }
  text_centred(p, {555, 34}, "cm", sans(8), QColor(20, 20, 20));
  // End blocks where the wire is anchored when not clipped.
  for (double x : {8.0, 556.0}) metal_box(p, QRectF(x, 10, 14, 14), QColor(120, 120, 128));
  p.end();
  return finish_keyed(im);
}

QImage bench_clip(bool left) {
  const int w = left ? 36 : 40;
  QImage im = layer(w, 48);
  QPainter p;
  begin(p, im);
  // A sliding saddle over the bar, its jaw toward the measured wire.
  QRectF saddle = left ? QRectF(3, 4, 30, 42) : QRectF(7, 4, 30, 42);
  metal_box(p, saddle, QColor(110, 112, 120), true);
  // The jaw edge that touches the wire.
  QRectF jawr = left ? QRectF(30, 10, 5.5, 14) : QRectF(4.5, 10, 5.5, 14);
  metal_box(p, jawr, QColor(200, 170, 90), true);
  // Pointer mark down to the rule.
  double mark = left ? 35.5 : 7.5;
  p.setPen(QPen(QColor(200, 20, 20), 1.2));
  p.drawLine(QPointF(mark, 24), QPointF(mark, 45));
  binding_post(p, QPointF(left ? 17 : 26, 17), 9, left ? red_cap : blue_cap);
  p.end();
  return finish_keyed(im);
}

// ---- heating flask -------------------------------------------------------------

QImage heating_flask() {
  QImage im = layer(120, 416);
  QPainter p;
  begin(p, im);
  const double column_x = 58;
  // The flask: a round bowl with a neck; liquid up to the shoulder.
  QPainterPath flask;
  flask.moveTo(44, 236);
  flask.lineTo(44, 270);
  flask.cubicTo(QPointF(8, 282), QPointF(2, 330), QPointF(20, 356));
  flask.cubicTo(QPointF(38, 382), QPointF(82, 382), QPointF(100, 356));
  flask.cubicTo(QPointF(118, 330), QPointF(112, 282), QPointF(76, 270));
  flask.lineTo(76, 236);
  QPainterPath liquid;
  liquid.addRect(QRectF(0, 292, 120, 120));
  liquid = liquid.intersected(flask);
  p.setPen(Qt::NoPen);
  p.setBrush(linear_gradient(
      QPointF(0, 0), QPointF(120, 0),
      {{0, QColor(200, 215, 225, 170)}, {0.3, QColor(245, 250, 252, 120)}, {1, QColor(185, 200, 215, 170)}}));
  p.drawPath(flask);
  p.setBrush(linear_gradient(
      QPointF(0, 0), QPointF(120, 0),
      {{0, QColor(150, 190, 225, 230)}, {0.35, QColor(200, 225, 245, 230)}, {1, QColor(120, 160, 205, 230)}}));
  p.drawPath(liquid);
  // Heating coil in the liquid, on the two electrode wires.
  wire(p, QPolygonF() << QPointF(40, 232) << QPointF(46, 300) << QPointF(46, 330), 1.5, copper);
  wire(p, QPolygonF() << QPointF(80, 232) << QPointF(74, 300) << QPointF(74, 330), 1.5, copper);
  QPainterPath coil;
  coil.moveTo(46, 330);
  for (int k = 0; k <= 12; ++k) coil.lineTo(46 + k * 28 / 12.0, 330 + ((k % 2) ? -7 : 7));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(160, 70, 30), 1.8));
  p.drawPath(coil);
  p.setPen(QPen(QColor(90, 110, 130), 1.5));
  p.drawPath(flask);
  // Rubber stopper with the electrodes.
  QPolygonF stopper;
  stopper << QPointF(38, 214) << QPointF(82, 214) << QPointF(78, 244) << QPointF(42, 244);
  p.setPen(QPen(QColor(60, 20, 15), 1));
  p.setBrush(linear_gradient(QPointF(38, 0), QPointF(82, 0),
                             {{0, QColor(110, 40, 30)}, {0.35, QColor(170, 70, 55)}, {1, QColor(90, 30, 22)}}));
  p.drawPolygon(stopper);
  // The thermometer: its stem stands up out of the stopper, its bulb in the
  // liquid. The column above y 209 is drawn by the program (2 px a degree,
  // 0 degrees at y 207); below it the liquid is part of the picture.
  QRectF stem(53, 4, 14, 300);
  rounded_box(p, stem, 6, QPen(QColor(120, 130, 140), 1),
              linear_gradient(stem.topLeft(), stem.topRight(),
                              {{0, QColor(190, 200, 210, 220)},
                               {0.3, QColor(250, 252, 253, 230)},
                               {1, QColor(175, 185, 195, 220)}}));
  p.setBrush(QColor(200, 30, 30));
  p.setPen(QPen(QColor(130, 10, 10), 1));
  p.drawEllipse(QPointF(60, 306), 6, 9);
  p.setPen(Qt::NoPen);
  p.drawRect(QRectF(column_x, 209, 4, 96));
  // Capillary above the column (empty glass, not white).
  p.setBrush(QColor(225, 232, 238));
  p.drawRect(QRectF(column_x, 8, 4, 201));
  // Scale: 2 pixels a degree, 0 at y 207.
  for (int t = 0; t <= 100; ++t) {
    double y = 207 - 2 * t + 0.5;
    if (t % 2) continue;
    double len = t % 10 == 0 ? 6 : 3;
    p.setPen(QPen(QColor(20, 20, 20), 0.8));
    p.drawLine(QPointF(53.5, y), QPointF(53.5 + len, y));
    if (t % 20 == 0) {
      p.setFont(sans(8));
      p.setPen(QColor(20, 20, 20));
      p.drawText(QRectF(26, y - 6, 25, 12), Qt::AlignRight | Qt::AlignVCenter, QString::number(t));
    }
  }
  text_centred(p, {84, 14}, QString::fromUtf8("℃"), hei(10), QColor(20, 20, 20));
  binding_post(p, QPointF(40, 225), 9, red_cap);
  binding_post(p, QPointF(80, 225), 9, black_cap);
  // A white name plate under the flask for the resistance value.
  rounded_box(p, QRectF(14, 383, 92, 24), 4, QPen(QColor(150, 150, 150), 1), QColor(248, 248, 244));
  p.end();
  return finish_keyed(im);
}

QImage flask_column() {
  QImage im(4, 2, QImage::Format_RGB32);
  const QRgb row[4] = {qRgb(170, 20, 20), qRgb(235, 60, 50), qRgb(215, 35, 30), qRgb(150, 15, 15)};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) im.setPixel(x, y, row[x]);
  return im;
}

}  // namespace

QImage draw_component(int i) {
  if (i == 1 || i == 2) return battery(i == 2);
  if (i == 3 || i == 4) return knife_switch(i == 4);
  if (i >= 5 && i <= 11) return lamp(i - 5, false, false);
  if (i == 12) return lamp(0, true, false);
  if (i == 13) return resistor();
  if (i == 14) return rheostat_body();
  if (i == 15) return rheostat_slider();
  if (i >= 16 && i <= 19) return motor(i - 16);
  if (i >= 20 && i <= 24) return draw_meter_face(i);
  if (i >= 25 && i <= 32) return dry_cells((i - 25) % 4 + 1, i >= 29);
  if (i == 33) return resistance_box();
  if (i == 34) return draw_multimeter(i);
  if (i >= 35 && i <= 38) return double_throw(i - 35);
  if (i == 39) return bell();
  if (i >= 40 && i <= 51) {
    int k = i - 40;
    return diode(k / 4, (k / 2) % 2 == 1, k % 2 == 1);
  }
  if (i >= 52 && i <= 57) return accumulator((i - 52) % 3 + 1, i >= 55);
  if (i == 58) return terminal_post();
  if (i >= 59 && i <= 65) return lamp(i - 59, false, true);
  if (i == 66) return lamp(0, true, true);
  if (i == 67) return test_bench();
  if (i == 68) return bench_clip(true);
  if (i == 69) return bench_clip(false);
  if (i == 70) return heating_flask();
  return flask_column();
}

}  // namespace ohm::gen
