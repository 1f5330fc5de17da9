// The smaller pictures: colour bars, the component box, paging triangles, the
// zeroing marker, flames, the tick and question boxes, toolbar icons, the
// two mouse pointers, and the resistance box window's photo and knob rings.
#include <QPolygonF>
#include <cmath>

#include "paint.h"
#include "pictures.h"

namespace ohm::gen {

namespace {

// Adding 360 before fmod folds hues from -360 upward into [0, 360), and 360 itself becomes 0. In
// the colour bars the hue always stays between 0 and 360.
QColor hsv(double hue, double sat, double val) {
  hue = std::fmod(hue + 360.0, 360.0);
  return QColor::fromHsvF(static_cast<float>(hue / 360.0), static_cast<float>(sat), static_cast<float>(val));
}

}  // namespace

// The colour bars: a grey ramp (white fading to black downwards) in
// the first tenth, then the hues red, magenta, blue, cyan, green, yellow and
// red again, light at the top edge and dark at the bottom. The large bar is
// this picture scaled by 1.5.
QImage draw_colour_bar(int index) {
  // Index 1 gives the small bar (130×24 with 10 grey columns). Any other index gives 195×36 with
  // 15 grey columns, which is exactly 1.5 times each measure.
  const int w = index == 1 ? 130 : 195, h = index == 1 ? 24 : 36, grey_columns = index == 1 ? 10 : 15;
  QImage im(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    // Dividing by h - 1 makes the bottom row reach exactly 1. With h = 24, row 23 gives v = 1 and
    // row 12 gives about 0.52.
    double v = static_cast<double>(y) / (h - 1);  // 0 top, 1 bottom
    for (int x = 0; x < w; ++x) {
      QColor c;
      if (x < grey_columns) {
        // The grey runs from 250 on the top row down to 0 on the bottom row. For example, v = 0.5
        // gives lround(125) = 125.
        int g = static_cast<int>(std::lround(250 * (1 - v)));
        c = QColor(g, g, g);
      } else {
        // The + 0.5 samples each column at its centre. In the small bar, x = 10 gives u = 0.5/120
        // and x = 129 gives 119.5/120. The hue 360 - 360u then falls from about 358.5 to about
        // 1.5, so the strip starts and ends near red.
        double u = (x - grey_columns + 0.5) / (w - grey_columns);
        QColor pure = hsv(360.0 - 360.0 * u, 1, 1);
        // The upper-half factor runs from 0.25 at the top to 1 at v = 0.5, and the lower-half
        // factor runs from 0 at v = 0.5 to 0.8 at the bottom. Both branches therefore give the
        // pure hue where they meet.
        c = v < 0.5 ? mix(QColor(250, 250, 250), pure, 0.25 + 1.5 * v) : mix(pure, QColor(0, 0, 0), (v - 0.5) * 1.6);
      }
      im.setPixel(x, y, c.rgb());
    }
  }
  return im;
}

// Index is 1-based into both tables. A zero in pictures means there is no component picture: index
// 19 draws a letter and index 20 draws an arrow instead.
QImage draw_component_box(int index) {
  // Icon from the component's own picture, then the entry's name.
  static const int pictures[20] = {1, 4, 36, 9, 39, 13, 33, 14, 16, 20, 23, 24, 34, 41, 58, 63, 67, 70, 0, 0};
  static const char* names[20] = {"电源",   "开关",   "单刀双掷", "小灯泡",   "电铃",     "定值电阻", "电阻箱",
                                  "变阻器", "电动机", "电流计",   "电流表",   "电压表",   "多用电表", "二极管",
                                  "接线柱", "温变灯", "电阻测试", "电热烧瓶", "注释文字", "箭头"};
  QImage im = layer(71, 23);
  QPainter p;
  begin(p, im);
  p.fillRect(QRectF(0, 0, 71, 23), QColor(240, 240, 240));
  QRectF icon(1, 1, 21, 21);
  int pic = pictures[index - 1];
  if (pic) {
    QImage src = draw_component(pic);
    // Every pixel of picture 15 that is not pure white is copied onto picture 14, shifted 91
    // columns right. Both images are ARGB32, so setPixel takes the full ARGB value.
    if (pic == 14) {
      // The slider belongs on the rheostat's bar.
      QImage body = src.convertToFormat(QImage::Format_ARGB32);
      QImage keyed = draw_component(15).convertToFormat(QImage::Format_ARGB32);
      for (int y = 0; y < keyed.height(); ++y)
        for (int x = 0; x < keyed.width(); ++x)
          if ((keyed.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) body.setPixel(91 + x, y, keyed.pixel(x, y));
      src = body;
    }
    // Pure white pixels, compared on RGB with alpha ignored, become fully transparent before
    // scaling. Otherwise the smooth scaling would blend the white background into the icon's
    // edges.
    QImage argb = src.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
      for (int x = 0; x < argb.width(); ++x)
        if ((argb.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) argb.setPixel(x, y, 0);
    // KeepAspectRatio fits the picture inside 21×21, so one side may be shorter. A 21×10 result is
    // drawn at y = 11.5 - 5 = 6.5, centred in the icon cell.
    QImage small = argb.scaled(21, 21, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p.drawImage(QPointF(icon.center().x() - small.width() / 2.0, icon.center().y() - small.height() / 2.0), small);
  } else if (index == 19) {
    text_centred(p, icon.center(), "A", serif(19, true), QColor(30, 60, 160));
  } else {
    p.setPen(QPen(QColor(200, 30, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3, 18), QPointF(15, 6));
    arrow_head(p, QPointF(3, 18), QPointF(19, 2), 9, 25, QColor(200, 30, 30));
  }
  QString name = QString::fromUtf8(names[index - 1]);
  // Names of four or more characters, such as 单刀双掷, get the smaller size 11.5. Two- and
  // three-character names use 13.
  double size = name.size() >= 4 ? 11.5 : 13;
  // The text is centred at x 47, the middle of the strip from the icon's right edge at 23 to the
  // box's edge at 71.
  text_centred(p, {23 + 24, 11.5}, name, hei(size), QColor(20, 20, 20));
  p.end();
  return finish_opaque(im, QColor(240, 240, 240));
}

// Index 1 draws a triangle with its apex at the bottom (y 17). Any other index mirrors it with the
// apex at the top (y 7).
QImage draw_box_page(int index) {
  QImage im = layer(23, 24);
  QPainter p;
  begin(p, im);
  p.fillRect(QRectF(0, 0, 23, 24), QColor(128, 128, 128));
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.setBrush(QColor(255, 255, 255));
  QPolygonF t;
  if (index == 1)
    t << QPointF(4, 8) << QPointF(19, 8) << QPointF(11.5, 17);
  else
    t << QPointF(4, 16) << QPointF(19, 16) << QPointF(11.5, 7);
  p.drawPolygon(t);
  p.end();
  return finish_opaque(im, QColor(128, 128, 128));
}

QImage draw_zeroing_marker() {
  QImage im(5, 5, QImage::Format_RGB32);
  im.fill(qRgb(255, 255, 255));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) {
      // The four corner pixels stay white and the other 21 are filled. (1, 1) gets the lighter red
      // and the remaining 20 get the dark red.
      bool corner = (x == 0 || x == 4) && (y == 0 || y == 4);
      if (!corner) im.setPixel(x, y, (x == 1 && y == 1) ? qRgb(255, 110, 100) : qRgb(225, 20, 20));
    }
  return im;
}

QImage draw_fire() {
  // Four flames are painted back to front, from the widest and tallest to the smallest. Each later
  // one covers the middle of those before it. All bases sit on y 56, the bottom row of the 57-high
  // layer.
  QImage im = layer(35, 57);
  QPainter p;
  begin(p, im);
  auto flame = [&p](QPointF base, double w, double h, double lean, QColor outer, QColor inner) {
    QPainterPath f;
    f.moveTo(base + QPointF(-w / 2, 0));
    // The first curve climbs the left side to the tip, which is offset by lean; the second comes
    // down the right side. The side control points lie 2 and 3 pixels outside the base width, so
    // the flame bulges past its base.
    f.cubicTo(base + QPointF(-w / 2 - 2, -h * 0.45), base + QPointF(lean - w * 0.2, -h * 0.7), base + QPointF(lean, -h));
    f.cubicTo(base + QPointF(lean + w * 0.15, -h * 0.65), base + QPointF(w / 2 + 3, -h * 0.4), base + QPointF(w / 2, 0));
    f.closeSubpath();
    p.setPen(Qt::NoPen);
    // The gradient puts inner at the base and outer at the tip, so each flame darkens towards its
    // top.
    p.setBrush(linear_gradient(base, base + QPointF(0, -h), {{0, inner}, {1, outer}}));
    p.drawPath(f);
  };
  flame({17.5, 56}, 33, 55, 2, QColor(200, 40, 10), QColor(240, 110, 20));
  flame({11, 56}, 14, 36, -5, QColor(230, 80, 20), QColor(250, 170, 40));
  flame({22, 56}, 18, 42, 4, QColor(240, 120, 20), QColor(255, 200, 60));
  flame({17, 56}, 14, 26, 1, QColor(250, 190, 40), QColor(255, 245, 170));
  p.end();
  return finish_keyed(im);
}

QImage draw_value_box(int index) {
  QImage im = layer(12, 12);
  QPainter p;
  begin(p, im);
  p.fillRect(QRectF(0, 0, 12, 12), QColor(255, 255, 255));
  p.setPen(QPen(QColor(128, 128, 128), 1));
  p.setBrush(Qt::NoBrush);
  // The half-pixel offset puts the 1-pixel outline on pixel centres, so it covers exactly the
  // outermost ring of the 12×12 image.
  p.drawRect(QRectF(0.5, 0.5, 11, 11));
  if (index == 1) {
    p.setPen(QPen(QColor(0, 150, 40), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF() << QPointF(2.5, 6) << QPointF(5, 8.5) << QPointF(9.5, 3));
  } else {
    // The yellow fill starts at 1 and is 10 wide, leaving the grey border ring intact.
    p.fillRect(QRectF(1, 1, 10, 10), QColor(255, 210, 0));
    p.setFont(sans(11, true));
    p.setPen(QColor(60, 40, 0));
    p.drawText(QRectF(0, 0, 12, 12), Qt::AlignCenter, "?");
  }
  p.end();
  return finish_opaque(im, QColor(255, 255, 255));
}

QImage draw_toolbar_icon(int index) {
  // Only 10 is handed off. Cases 1 to 8 are drawn below, and every other index, including 9, falls
  // to the door icon in default.
  if (index == 10) return draw_lab_toolbar_icon();
  QImage im = layer(24, 24);
  QPainter p;
  begin(p, im);
  const QColor outline(40, 40, 50);
  auto page = [&p, &outline]() {
    QPolygonF s;
    s << QPointF(5, 2) << QPointF(15, 2) << QPointF(20, 7) << QPointF(20, 22) << QPointF(5, 22);
    p.setPen(QPen(outline, 1));
    p.setBrush(QColor(250, 250, 245));
    p.drawPolygon(s);
    p.setBrush(QColor(210, 210, 205));
    p.drawPolygon(QPolygonF() << QPointF(15, 2) << QPointF(15, 7) << QPointF(20, 7));
  };
  switch (index) {
    case 1:  // 开始: a fresh page with a star
      page();
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(250, 190, 0));
      {
        QPolygonF star;
        // Ten vertices 36 degrees apart, starting at -90, alternate radius 6 (even k) and 2.5 (odd
        // k). This gives a five-pointed star centred at (9, 8) on the page.
        for (int k = 0; k < 10; ++k) star << polar({9, 8}, -90 + 36 * k, k % 2 ? 2.5 : 6);
        p.drawPolygon(star);
      }
      break;
    case 2:  // 打开: a folder
      p.setPen(QPen(QColor(140, 100, 20), 1));
      p.setBrush(QColor(230, 180, 60));
      p.drawRect(QRectF(2, 6, 18, 14));
      p.setBrush(QColor(250, 210, 100));
      p.drawPolygon(QPolygonF() << QPointF(5, 10) << QPointF(23, 10) << QPointF(20, 20) << QPointF(2, 20));
      break;
    case 3:  // 保存: a diskette
      rounded_box(p, QRectF(2.5, 2.5, 19, 19), 2, QPen(outline, 1), QColor(40, 80, 170));
      p.setBrush(QColor(235, 235, 235));
      p.drawRect(QRectF(6, 3, 12, 7));
      p.setBrush(QColor(200, 200, 200));
      p.drawRect(QRectF(6, 14, 12, 7));
      break;
    case 4:  // 后退: a curved arrow back
      p.setPen(QPen(QColor(30, 120, 40), 3, Qt::SolidLine, Qt::RoundCap));
      p.setBrush(Qt::NoBrush);
      // Qt arc angles are in sixteenths of a degree. The arc starts at 90 degrees and sweeps -230
      // degrees, which is clockwise in Qt's counter-clockwise-positive convention.
      p.drawArc(QRectF(5, 5, 15, 14), 90 * 16, -230 * 16);
      arrow_head(p, QPointF(14, 5.5), QPointF(4, 6), 8, 32, QColor(30, 120, 40));
      break;
    case 5:  // 存图片: a picture
      p.setPen(QPen(outline, 1));
      p.setBrush(QColor(170, 215, 250));
      p.drawRect(QRectF(2.5, 4.5, 19, 15));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(50, 150, 60));
      p.drawPolygon(QPolygonF() << QPointF(3, 19) << QPointF(10, 10) << QPointF(15, 16) << QPointF(18, 13)
                                << QPointF(21, 19));
      p.setBrush(QColor(250, 200, 0));
      p.drawEllipse(QPointF(17, 9), 2.5, 2.5);
      break;
    case 6:  // 电路图: a little circuit
      p.setPen(QPen(outline, 1.5));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(3, 5, 18, 14));
      // This thick near-white line over-paints the rectangle's top edge between x 9 and 15. The
      // two upright strokes drawn next, a long one at x 10 and a short one at x 14, then stand in
      // a break in the loop.
      p.setPen(QPen(QColor(250, 250, 250), 3));
      p.drawLine(QPointF(9, 5), QPointF(15, 5));
      p.setPen(QPen(outline, 1.5));
      p.drawLine(QPointF(10, 2), QPointF(10, 8));
      p.drawLine(QPointF(14, 3.5), QPointF(14, 6.5));
      p.setBrush(QColor(255, 240, 150));
      p.drawEllipse(QPointF(12, 19), 3.5, 3.5);
      break;
    case 7:  // 手绘板: a pencil on a board
      p.setPen(QPen(outline, 1));
      p.setBrush(QColor(245, 245, 235));
      p.drawRect(QRectF(2.5, 2.5, 17, 19));
      p.setPen(QPen(QColor(230, 150, 30), 4, Qt::SolidLine, Qt::FlatCap));
      // FlatCap keeps the pencil body ending squarely at (10, 16), where the round-capped dark tip
      // continues it.
      p.drawLine(QPointF(21, 4), QPointF(10, 16));
      p.setPen(QPen(QColor(60, 60, 60), 2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(10, 16), QPointF(8, 19));
      break;
    case 8:  // 帮助
      p.setPen(QPen(QColor(20, 60, 140), 1));
      p.setBrush(QColor(50, 110, 210));
      p.drawEllipse(QPointF(12, 12), 10, 10);
      text_centred(p, {12, 12.5}, "?", sans(15, true), QColor(250, 250, 250));
      break;
    default:  // 退出: a door with an arrow out
      p.setPen(QPen(outline, 1));
      p.setBrush(QColor(170, 110, 60));
      p.drawRect(QRectF(4.5, 2.5, 11, 19));
      p.setBrush(QColor(250, 220, 90));
      p.drawEllipse(QPointF(13, 12), 1.2, 1.2);
      p.setPen(QPen(QColor(200, 30, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(13, 12), QPointF(20, 12));
      arrow_head(p, QPointF(13, 12), QPointF(23, 12), 6, 35, QColor(200, 30, 30));
      break;
  }
  p.end();
  return finish_keyed(im);
}

// Index 1 draws the brush and any other index draws the eraser. Unlike the other pictures here,
// the layer is returned without a finish step.
QImage draw_cursor(int index) {
  QImage im = layer(32, 32);
  QPainter p;
  begin(p, im);
  if (index == 1) {
    // Paint brush: the bristles' tip at (11, 26), handle up to the right.
    p.setPen(QPen(QColor(20, 20, 20), 1));
    QPolygonF handle;
    handle << QPointF(17, 15) << QPointF(29, 3) << QPointF(31, 5) << QPointF(19, 17);
    p.setBrush(QColor(200, 130, 50));
    p.drawPolygon(handle);
    QPolygonF ferrule;
    ferrule << QPointF(14, 16) << QPointF(17, 13) << QPointF(21, 17) << QPointF(18, 20);
    p.setBrush(QColor(190, 190, 200));
    p.drawPolygon(ferrule);
    QPainterPath bristles;
    bristles.moveTo(14, 16);
    bristles.cubicTo(QPointF(11, 18), QPointF(10, 23), QPointF(11, 26));
    bristles.cubicTo(QPointF(14, 25), QPointF(17, 23), QPointF(18, 20));
    bristles.closeSubpath();
    p.setBrush(QColor(60, 60, 200));
    p.drawPath(bristles);
  } else {
    // Eraser: a tilted block, its working corner at (6, 13).
    QPolygonF top;
    top << QPointF(6, 13) << QPointF(17, 2) << QPointF(28, 13) << QPointF(17, 24);
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(QColor(240, 150, 170));
    p.drawPolygon(top);
    p.setBrush(QColor(80, 120, 210));
    // The blue band joins the top and right vertices of the diamond to the midpoints of the two
    // opposite edges. (22.5, 18.5) is the midpoint of (28, 13)–(17, 24), and (11.5, 7.5) is the
    // midpoint of (6, 13)–(17, 2).
    p.drawPolygon(QPolygonF() << QPointF(17, 2) << QPointF(28, 13) << QPointF(22.5, 18.5) << QPointF(11.5, 7.5));
  }
  p.end();
  return im;
}

// The resistance box window's background: five dark knob wells (tens,
// hundreds, thousands in the top row, tenths and units below), a pointer mark
// under each, and the terminal posts in the lower corners.
QImage draw_resistance_box_photo() {
  QImage im = layer(500, 330);
  QPainter p;
  begin(p, im);
  // A diagonal brown gradient fills the whole picture. Only the 8-pixel rim outside the rounded
  // panel stays visible.
  p.fillRect(QRectF(0, 0, 500, 330),
             linear_gradient(QPointF(0, 0), QPointF(500, 330), {{0, QColor(170, 105, 55)}, {1, QColor(120, 70, 35)}}));
  QRectF panel(8, 8, 484, 314);
  rounded_box(p, panel, 6, QPen(QColor(10, 10, 10), 2),
              linear_gradient(panel.topLeft(), panel.bottomRight(),
                              {{0, QColor(58, 58, 62)}, {1, QColor(30, 30, 33)}}));
  // The fixed seed 77 gives the speckle the same layout on every run. Each dot takes two draws, x
  // then y, scaled over the panel's 484×314 area from (8, 8).
  Noise n(77);
  for (int k = 0; k < 2500; ++k) {
    QPointF q(8 + n.unit() * 484, 8 + n.unit() * 314);
    p.setPen(QPen(QColor(90, 90, 95, 40), 1));
    p.drawPoint(q);
  }
  // The four screw heads sit 12 pixels in from each corner of the panel.
  for (QPointF c : {QPointF(20, 20), QPointF(480, 20), QPointF(20, 310), QPointF(480, 310)}) screw_head(p, c, 6, 45);
  struct Well {
    QPointF centre;
    const char* label;
  };
  // Centres between the two hit-test rows (y 74 and 238) and the pictures'.
  const Well wells[5] = {{{165, 237.5}, "×0.1"}, {{331, 237.5}, "×1"}, {{82, 74.5}, "×10"},
                         {{248, 74.5}, "×100"},  {{416, 74.5}, "×1000"}};
  for (const Well& w : wells) {
    p.setPen(Qt::NoPen);
    p.setBrush(
        radial_gradient(w.centre, 60, {{0, QColor(6, 6, 7)}, {0.93, QColor(10, 10, 11)}, {1, QColor(70, 70, 75)}}));
    // Each well is 60 in radius. Its gradient stays near black up to 0.93 and brightens only in
    // the outer rim, giving it a lit edge.
    p.drawEllipse(w.centre, 60, 60);
    // The knob in the middle.
    p.setBrush(radial_gradient(w.centre + QPointF(-8, -8), 34, {{0, QColor(55, 55, 58)}, {1, QColor(8, 8, 9)}}));
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.drawEllipse(w.centre, 27, 27);
    p.setPen(QPen(QColor(40, 40, 44), 3));
    p.drawLine(w.centre + QPointF(-18, 0), w.centre + QPointF(18, 0));
    // Pointer mark at the bottom, pointing up at position 0.
    QPointF tip = w.centre + QPointF(0, 59);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 40, 30));
    p.drawPolygon(QPolygonF() << tip << tip + QPointF(-5, 8) << tip + QPointF(5, 8));
    // Top-row wells (y < 150) place their label to the lower right and bottom-row wells place it
    // to the upper right. For example, the ×10 well at (82, 74.5) gets its label at (144, 126.5).
    text_centred(p, w.centre + (w.centre.y() < 150 ? QPointF(62, 52) : QPointF(68, -50)), QString::fromUtf8(w.label),
                 sans(13, true), QColor(230, 220, 190));
  }
  text_centred(p, {445, 215}, QString::fromUtf8("电阻箱"), hei(20, true), QColor(235, 225, 195));
  text_centred(p, {445, 242}, QString::fromUtf8("0~9999.9Ω"), sans(13, true), QColor(235, 225, 195));
  binding_post(p, QPointF(40, 290), 16, red_cap);
  binding_post(p, QPointF(460, 290), 16, black_cap);
  p.end();
  return finish_opaque(im, QColor(120, 70, 35));
}

// Picture d + 1: the ten digits round the knob centre, d at the bottom and
// the following digits counter-clockwise, white on pure black; the pictures
// are drawn with source-or, so only the digits show over the photo.
QImage draw_resistance_box_knob(int index) {
  // d is the digit drawn at the bottom of the ring.
  const int d = index - 1;
  QImage im(100, 100, QImage::Format_RGB32);
  // The image stays opaque black rather than using a layer, because black contributes nothing
  // under source-or. Only the white digits change the photo.
  im.fill(qRgb(0, 0, 0));
  QPainter p;
  p.begin(&im);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QPointF centre(49, 51.5);
  for (int k = 0; k < 10; ++k) {
    // k = 0 at angle 90 is the digit at the bottom, and each step moves 36 degrees. The modulo
    // wraps the sequence: for index 3, d = 2, so k = 8 writes 0 and k = 9 writes 1.
    QPointF at = polar(centre, 90 - 36.0 * k, 44.5);
    text_centred(p, at, QString::number((d + k) % 10), sans(15, true), QColor(255, 255, 255));
  }
  p.end();
  return im;
}

}  // namespace ohm::gen
