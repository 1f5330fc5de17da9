// Meter faces, dials, the multimeter and its window, screws, probes and the
// thermometer scales. Every scale tick is placed with the needle laws the
// program's own needles follow (labview/needle_law.h), so a reading and its
// tick agree.
#include <QPolygonF>
#include <cmath>
#include <stdexcept>

#include "labview/needle_law.h"
#include "paint.h"
#include "pictures.h"

namespace ohm::gen {

namespace {

// Dark ink for every tick, arc and label of the scales.
const QColor ink(25, 25, 28);
const QColor face_cream(250, 248, 238);

// fraction runs from 0 to 1 and the scale's law turns it into an angle. length is in pixels from
// the inner radius, and a negative length draws inward. An empty label draws no text.
struct Tick {
  double fraction;  // of the scale's travel
  double length;
  QString label;
};

// Ticks along an arc: angle = law(fraction) (degrees), from radius r0 outward.
void draw_scale(QPainter& p, QPointF pivot, const std::vector<Tick>& ticks, double r0, double (*law)(double),
                const QFont& font, double label_radius, double width = 1.0) {
  // save and restore keep the per-tick pens out of the caller's painter state.
  p.save();
  for (const Tick& t : ticks) {
    double a = law(t.fraction);
    // A tick longer than 60 percent of the gap between r0 and the label radius gets a pen 1.4
    // times wider. On the multimeter ohm scale the gap is 65 - 58 = 7, so 4.5-pixel majors (above
    // 4.2) are thickened and 2.5-pixel minors are not.
    p.setPen(QPen(ink, t.length > 0.6 * (label_radius - r0) ? width * 1.4 : width, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(polar(pivot, a, r0), polar(pivot, a, r0 + t.length));
    if (!t.label.isEmpty()) text_centred(p, polar(pivot, a, label_radius), t.label, font, ink);
  }
  p.restore();
}

// Arc from screen angle a0 to a1 on radius r round the pivot, with no fill.
void draw_arc(QPainter& p, QPointF pivot, double r, double a0, double a1, QPen pen) {
  p.save();
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  QRectF box(pivot.x() - r, pivot.y() - r, 2 * r, 2 * r);
  // Qt angles are counter-clockwise; screen angles here are clockwise.
  p.drawArc(box, static_cast<int>(std::lround(-a0 * 16)), static_cast<int>(std::lround(-(a1 - a0) * 16)));
  p.restore();
}

// The zero screws' slot angle (screen degrees): -60 at position 1, turning
// 36 degrees clockwise each position further.
double zero_screw_slot(int position) { return -60 + 36.0 * (position - 1); }

// Small faces and dial windows pass fractions through needle_angle with meter_rest_angle, so ticks
// land on the angle that law gives for the same fraction.
double meter_law(double f) { return needle_angle(meter_rest_angle, f); }
double multimeter_law(double f) { return multimeter_rest_angle + multimeter_swing * f; }  // f = deflection / swing

// Linear ticks: `divisions` minor steps, a long tick every `major`, a label
// every `label_every` with the values of `labels`.
std::vector<Tick> linear_ticks(int divisions, int major, double minor_len, double major_len,
                               const std::vector<QString>& labels, int label_every) {
  // Fractions are k / divisions. linear_ticks(50, 5, ..., six labels, 10) gives 51 ticks, 11 of
  // them long, labelled at k = 0, 10, ..., 50. Labels stop when the list runs out, and lengths of
  // 0 give rows of labels only.
  std::vector<Tick> ticks;
  for (int k = 0; k <= divisions; ++k) {
    Tick t{static_cast<double>(k) / divisions, (k % major == 0) ? major_len : minor_len, {}};
    if (k % label_every == 0 && k / label_every < static_cast<int>(labels.size())) t.label = labels[k / label_every];
    ticks.push_back(t);
  }
  return ticks;
}

// Turns UTF-8 literals into QStrings for label lists.
std::vector<QString> numbers(std::initializer_list<const char*> list) {
  std::vector<QString> v;
  for (const char* s : list) v.push_back(QString::fromUtf8(s));
  return v;
}

// ---- small meter faces -----------------------------------------------------------

struct FaceKind {
  // Letter printed large under the scale, and an optional unit; an empty unit prints nothing,
  // checked through *unit.
  const char* letter;
  const char* unit;
  // galvanometer gives a centre-zero scale; dual gives two ranges sharing one set of ticks.
  bool galvanometer;
  bool dual;
  std::vector<QString> small_labels;  // inner row (dual) or the only row
  std::vector<QString> large_labels;  // outer row (dual)
  // Labels of the three terminal posts, left to right; the middle one is drawn only on dual faces.
  const char* terminal_labels[3];
};

// picture must lie in 20..24 and selects kinds[picture - 20]; picture 23, for example, is the dual
// ammeter.
const FaceKind& face_kind(int picture) {
  static const FaceKind kinds[5] = {
      {"G", "mA", true, false, numbers({"3", "2", "1", "0", "1", "2", "3"}), {}, {"-", "", "+"}},
      {"A", "", false, false, numbers({"0", "0.2", "0.4", "0.6", "0.8", "1"}), {}, {"-", "", "+"}},
      {"V", "", false, false, numbers({"0", "2", "4", "6", "8", "10"}), {}, {"-", "", "+"}},
      {"A", "", false, true, numbers({"0", "0.2", "0.4", "0.6"}), numbers({"0", "1", "2", "3"}), {"-", "0.6", "3"}},
      {"V", "", false, true, numbers({"0", "1", "2", "3"}), numbers({"0", "5", "10", "15"}), {"-", "3", "15"}},
  };
  return kinds[picture - 20];
}

// big scales tick lengths, fonts and label offsets; the small face passes 1.
void small_face_scale(QPainter& p, const FaceKind& k, QPointF pivot, double r0, double big) {
  QFont f = sans(8 * big, true);
  if (k.galvanometer) {
    std::vector<Tick> ticks;
    // j / 5 runs from -3 to 3 in fifths; every fifth tick is long and labelled, and (j + 15) / 5
    // maps j = -15, 0 and 15 to labels 0, 3 and 6.
    for (int j = -15; j <= 15; ++j) {
      // Positions come from meter_fraction over a range of 3, not from a plain linear fraction.
      Tick t{meter_fraction(MeterKind::galvanometer, j / 5.0, 3.0, 0, 0), j % 5 == 0 ? 8 * big : 4 * big, {}};
      if (j % 5 == 0) t.label = k.small_labels[(j + 15) / 5];
      ticks.push_back(t);
    }
    draw_scale(p, pivot, ticks, r0, meter_law, f, r0 + 16 * big, 1.2);
  } else if (!k.dual) {
    draw_scale(p, pivot, linear_ticks(50, 5, 4 * big, 8 * big, k.small_labels, 10), r0, meter_law, f, r0 + 16 * big, 1.2);
  } else {
    // Outer row for the large range, inner row for the small one, one set of ticks.
    draw_scale(p, pivot, linear_ticks(30, 5, 4 * big, 8 * big, k.large_labels, 10), r0, meter_law, f, r0 + 16 * big, 1.2);
    // Inner row: zero-length ticks every 10 of the 30 divisions, so only the small-range labels
    // show, 8 pixels inside r0.
    draw_scale(p, pivot, linear_ticks(30, 10, 0, 0, k.small_labels, 10), r0, meter_law, sans(7 * big), r0 - 8 * big);
  }
  // The base arc runs half a degree past both ends of the travel.
  draw_arc(p, pivot, r0, meter_law(0) - 0.5, meter_law(1) + 0.5, QPen(ink, big));
}

// The small face with the zero screw in a given position.
QImage small_face_layer(int picture, int screw_position) {
  const FaceKind& k = face_kind(picture);
  QImage im = layer(149, 180);
  QPainter p;
  begin(p, im);
  // Black bakelite case.
  QRectF body(2, 2, 145, 176);
  rounded_box(p, body, 9, QPen(QColor(5, 5, 5), 1),
              linear_gradient(body.topLeft(), body.topRight(),
                              {{0, QColor(30, 30, 34)}, {0.25, QColor(78, 80, 88)}, {1, QColor(22, 22, 26)}}));
  // Dial window.
  QRectF window(9, 9, 131, 72);
  rounded_box(p, window, 6, QPen(QColor(120, 120, 120), 1.5), face_cream);
  // The pivot comes from small_meter_needle, so the printed scale is centred where that geometry
  // puts the needle's pivot.
  const NeedleGeometry& d = small_meter_needle;
  QPointF pivot(d.pivot_x, d.pivot_y);
  // Clipping keeps scale text and the sheen inside the dial window; it is lifted before the case
  // parts are drawn.
  p.setClipRect(window.adjusted(1, 1, -1, -1));
  small_face_scale(p, k, pivot, 63, 1.0);
  text_centred(p, {pivot.x(), 60}, k.letter, serif(17, true), ink);
  if (*k.unit) text_centred(p, {pivot.x() + 20, 62}, k.unit, sans(7), ink);
  // Glass sheen over the window.
  p.setPen(Qt::NoPen);
  p.setBrush(linear_gradient(window.topLeft(), window.bottomRight(),
                             {{0, QColor(255, 255, 255, 0)},
                              {0.45, QColor(255, 255, 255, 0)},
                              {0.5, QColor(210, 225, 240, 60)},
                              {0.6, QColor(255, 255, 255, 0)}}));
  p.drawRect(window);
  p.setClipping(false);
  // Zero screw well below the pivot: the screw picture is cut from here.
  QPointF screw(71.5, 101.5);
  p.setPen(QPen(QColor(10, 10, 10), 1));
  p.setBrush(QColor(15, 15, 17));
  p.drawEllipse(screw, 6.2, 6.2);
  screw_head(p, screw, 4.8, zero_screw_slot(screw_position));
  // Terminal posts and their marks.
  const double xs[3] = {29, 74, 121};
  for (int t = 0; t < 3; ++t) {
    // Single-range faces have no middle post.
    if (t == 1 && !k.dual) continue;
    QColor cap = t == 0 ? black_cap : red_cap;
    binding_post(p, QPointF(xs[t], 139), 10, cap);
    text_centred(p, {xs[t], 163}, QString::fromUtf8(k.terminal_labels[t]), sans(t == 0 ? 14 : 11, true),
                 t == 0 ? QColor(235, 235, 235) : QColor(240, 80, 70));
  }
  p.end();
  return im;
}

// ---- dial windows --------------------------------------------------------------

QImage dial_face_image(int index) {
  // Order of the dial faces: "流计单", "流表双", "压表双", "流表单", "压表单".
  static const int picture_of[5] = {20, 23, 24, 21, 22};
  // index 1..5 picks a face kind through picture_of; index 2 gives picture 23, the dual ammeter.
  const FaceKind& k = face_kind(picture_of[index - 1]);
  QImage im = layer(441, 232);
  QPainter p;
  begin(p, im);
  // Cream plate in a dark bezel, lit from the top left like a photograph.
  p.fillRect(QRectF(0, 0, 441, 232),
             linear_gradient(QPointF(0, 0), QPointF(0, 232), {{0, QColor(70, 72, 78)}, {1, QColor(30, 30, 34)}}));
  // The plate is drawn 20 pixels past the image's bottom edge, so only its top corners show
  // rounded.
  QRectF plate(8, 8, 425, 224);
  rounded_box(p, plate.adjusted(0, 0, 0, 20), 12, QPen(QColor(140, 140, 140), 1),
              radial_gradient(QPointF(150, 40), 420, {{0, QColor(255, 253, 245)}, {1, QColor(232, 228, 212)}}));
  const NeedleGeometry& d = meter_window_needle;
  QPointF pivot(d.pivot_x, d.pivot_y);
  // Only the base arc's pen uses this factor; tick sizes here are written out directly.
  const double big = 2.6;
  double r0 = 190;
  // Mirror band under the scale to read without parallax.
  draw_arc(p, pivot, r0 - 12, meter_law(0) - 1, meter_law(1) + 1, QPen(QColor(185, 195, 205), 9, Qt::SolidLine, Qt::FlatCap));
  // A thinner, lighter arc over the first gives the band its highlight.
  draw_arc(p, pivot, r0 - 12, meter_law(0) - 1, meter_law(1) + 1, QPen(QColor(235, 240, 245), 3, Qt::SolidLine, Qt::FlatCap));
  QFont f = sans(20, true);
  if (k.galvanometer) {
    std::vector<Tick> ticks;
    for (int j = -30; j <= 30; ++j) {
      // Tenths from -3 to 3: whole units get 20-pixel ticks and labels, halves get 15, the rest 9.
      Tick t{meter_fraction(MeterKind::galvanometer, j / 10.0, 3.0, 0, 0), j % 10 == 0 ? 20.0 : j % 5 == 0 ? 15.0 : 9.0, {}};
      if (j % 10 == 0) t.label = k.small_labels[(j + 30) / 10];
      ticks.push_back(t);
    }
    draw_scale(p, pivot, ticks, r0, meter_law, f, r0 + 36, 1.6);
  } else if (!k.dual) {
    draw_scale(p, pivot, linear_ticks(50, 5, 9, 20, k.small_labels, 10), r0, meter_law, f, r0 + 36, 1.6);
  } else {
    draw_scale(p, pivot, linear_ticks(30, 5, 9, 20, k.large_labels, 10), r0, meter_law, f, r0 + 36, 1.6);
    draw_scale(p, pivot, linear_ticks(30, 10, 0, 0, k.small_labels, 10), r0, meter_law, sans(16, true), r0 - 26, 1.6);
  }
  draw_arc(p, pivot, r0, meter_law(0) - 0.3, meter_law(1) + 0.3, QPen(ink, big * 0.6));
  text_centred(p, {pivot.x(), 172}, k.letter, serif(40, true), ink);
  if (*k.unit) text_centred(p, {pivot.x() + 44, 178}, k.unit, sans(16), ink);
  // Class and position marks printed on real dials.
  text_centred(p, {60, 206}, "2.5", sans(13), ink);
  p.setPen(QPen(ink, 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(60, 206), 13, 13);
  p.drawRect(QRectF(368, 196, 22, 14));
  p.drawLine(QPointF(370, 212), QPointF(388, 212));
  p.end();
  return finish_opaque(im, QColor(40, 40, 44));
}

// A 47 x 47 screw centred at (23, 23), slot turned by position as on the small faces.
QImage dial_screw_layer(int position) {
  QImage im = layer(47, 47);
  QPainter p;
  begin(p, im);
  QPointF c(23, 23);
  p.setPen(Qt::NoPen);
  p.setBrush(radial_gradient(c, 23, {{0.7, QColor(20, 20, 22)}, {1, QColor(90, 90, 95)}}));
  p.drawEllipse(c, 22.5, 22.5);
  screw_head(p, c, 17, zero_screw_slot(position));
  p.end();
  return im;
}

// Unpacks a value with red in the low byte and blue in bits 16..23; 0x332211 gives red 0x11, green
// 0x22, blue 0x33.
QColor from_bgr(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// ---- lab multimeter ---------------------------------------------------------------

// Position p of the selector points at this screen angle: position 1 (off)
// straight up, the positions following clockwise, 18 degrees apart.
double selector_angle(int position) { return 270.0 + 18.0 * (position - 1); }

// The ohm scale: marks of the x1 range, a mid-scale of 20.
std::vector<Tick> ohm_ticks(double minor, double major, bool labels) {
  std::vector<Tick> ticks;
  const double marks[] = {0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 20, 25, 30, 40, 50, 70, 100, 150, 200, 300, 500, 1000, 2000};
  for (double r : marks) {
    // Each mark's fraction is its x1-range ohm deflection over the full swing, using
    // multimeter_knob_angle and a mid-scale of 20.
    double f = multimeter_ohm_deflection(multimeter_knob_angle, r, 20) / multimeter_swing;
    // Only these marks get long ticks; a label also needs r <= 200.
    bool big = r == 0 || r == 5 || r == 10 || r == 20 || r == 50 || r == 100 || r == 200 || r == 500 || r == 2000;
    Tick t{f, big ? major : minor, {}};
    // The marks crowd toward infinity; 500 and 2k keep their long ticks only.
    if (labels && big && r <= 200) t.label = QString::number(r);
    ticks.push_back(t);
  }
  // Infinity sits at fraction 0, the rest end of the scale.
  Tick inf{0, major, labels ? QString::fromUtf8("∞") : QString()};
  ticks.push_back(inf);
  return ticks;
}

// Defaults are selector 1 (off) and screw 1. Full pictures are drawn with these, so a crop for one
// part shows the other part at its default.
struct MultimeterState {
  int selector = 1;
  int screw = 1;
};

QImage multimeter_layer(MultimeterState s) {
  QImage im = layer(140, 251);
  QPainter p;
  begin(p, im);
  QRectF body(3, 2, 134, 247);
  rounded_box(p, body, 10, QPen(QColor(8, 8, 8), 1),
              linear_gradient(body.topLeft(), body.topRight(),
                              {{0, QColor(38, 40, 46)}, {0.2, QColor(85, 88, 98)}, {1, QColor(28, 28, 32)}}));
  // Scale window.
  QRectF window(9, 8, 122, 70);
  rounded_box(p, window, 5, QPen(QColor(120, 120, 120), 1.2), face_cream);
  const NeedleGeometry& d = multimeter_needle;
  QPointF pivot(d.pivot_x, d.pivot_y);
  p.setClipRect(window.adjusted(1, 1, -1, -1));
  draw_scale(p, pivot, ohm_ticks(2.5, 4.5, false), 58, multimeter_law, sans(6), 65, 0.8);
  // Border arcs between 224.5 and 315.5 degrees, fixed numbers rather than values taken from
  // multimeter_law.
  draw_arc(p, pivot, 58, 224.5, 315.5, QPen(ink, 0.8));
  // Labels come on every tick from a six-entry list, so "0" lands on k = 0 and "5" on k = 5, the
  // middle of the ten divisions; ticks 6..10 carry none.
  draw_scale(p, pivot, linear_ticks(10, 5, 2.5, 4.5, numbers({"0", "", "", "", "", "5"}), 1), 47, multimeter_law,
             sans(6), 42, 0.8);
  draw_arc(p, pivot, 52, 224.5, 315.5, QPen(ink, 0.8));
  text_centred(p, {30, 30}, QString::fromUtf8("Ω"), sans(8, true), QColor(30, 90, 30));
  text_centred(p, {pivot.x(), 62}, "A-V-Ω", sans(7, true), ink);
  p.setClipping(false);
  // Zero screw under the pivot and the ohm-zero knob on the right.
  QPointF screw(69.5, 96);
  p.setPen(QPen(QColor(5, 5, 5), 1));
  p.setBrush(QColor(15, 15, 17));
  p.drawEllipse(screw, 7.8, 7.5);
  screw_head(p, screw, 6, zero_screw_slot(s.screw));
  QPointF knob(116, 104);
  p.setBrush(radial_gradient(knob + QPointF(-3, -3), 12, {{0, QColor(120, 120, 125)}, {1, QColor(15, 15, 18)}}));
  p.drawEllipse(knob, 9, 9);
  p.setPen(QPen(QColor(230, 230, 230), 1.5));
  p.drawLine(knob, knob + QPointF(0, -7));
  text_centred(p, {116, 119}, QString::fromUtf8("Ω"), sans(7, true), QColor(230, 230, 230));
  // Selector: dots of the twenty positions and the knob's pointer.
  QPointF sel(69.5, 158);
  for (int k = 1; k <= 20; ++k) {
    // Dot colours group the positions as 1, 2..6, 7..11, 12..16 and 17..20, the same grouping the
    // window's range ring uses.
    QColor dot = k == 1 ? QColor(240, 240, 240) : k <= 6 ? QColor(120, 220, 120) : k <= 11 ? QColor(110, 110, 110)
                                                 : k <= 16 ? QColor(250, 120, 110) : QColor(120, 170, 250);
    p.setPen(Qt::NoPen);
    p.setBrush(dot);
    p.drawEllipse(polar(sel, selector_angle(k), 29), 1.6, 1.6);
  }
  text_centred(p, {18, 132}, "mA", sans(7, true), QColor(120, 170, 250));
  text_centred(p, {122, 140}, QString::fromUtf8("Ω"), sans(8, true), QColor(120, 220, 120));
  text_centred(p, {18, 190}, "V", sans(8, true), QColor(250, 120, 110));
  text_centred(p, {69.5, 122.5}, "OFF", sans(6, true), QColor(240, 240, 240));
  p.setPen(QPen(QColor(0, 0, 0), 1));
  p.setBrush(radial_gradient(sel + QPointF(-7, -7), 32, {{0, QColor(110, 112, 120)}, {1, QColor(12, 12, 14)}}));
  p.drawEllipse(sel, 23, 23);
  // The dark bar crosses the knob from tail to tip; the white line from the centre to the tip
  // marks which end points.
  QPointF tip = polar(sel, selector_angle(s.selector), 18);
  QPointF tail = polar(sel, selector_angle(s.selector) + 180, 18);
  p.setPen(QPen(QColor(60, 62, 68), 9, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(tail, tip);
  p.setPen(QPen(QColor(250, 250, 250), 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(sel, tip);
  // Sockets of the leads: black COM on the left, red on the right.
  for (auto [c, colour, label] : {std::tuple{QPointF(41, 211), black_cap, "COM"}, std::tuple{QPointF(98, 211), red_cap, "+"}}) {
    p.setPen(QPen(QColor(5, 5, 5), 1));
    p.setBrush(colour);
    p.drawEllipse(c, 8, 8);
    p.setBrush(QColor(10, 10, 10));
    p.drawEllipse(c, 3, 3);
    text_centred(p, c + QPointF(0, 17), label, sans(7, true), QColor(230, 230, 230));
  }
  p.end();
  return im;
}

// ---- multimeter window -----------------------------------------------------------

QImage multimeter_window_layer(MultimeterState s) {
  QImage im = layer(420, 612);
  QPainter p;
  begin(p, im);
  p.fillRect(QRectF(0, 0, 420, 612),
             linear_gradient(QPointF(0, 0), QPointF(420, 0),
                             {{0, QColor(40, 42, 48)}, {0.2, QColor(78, 82, 92)}, {1, QColor(30, 30, 34)}}));
  QRectF window(16, 16, 388, 206);
  rounded_box(p, window, 12, QPen(QColor(120, 120, 120), 2), face_cream);
  const NeedleGeometry& d = multimeter_window_needle;
  QPointF pivot(d.pivot_x, d.pivot_y);
  p.setClipRect(window.adjusted(2, 2, -2, -2));
  // Ohm scale (outer), mirror band, volt and current scale with three rows.
  draw_scale(p, pivot, ohm_ticks(6, 12, true), 178, multimeter_law, sans(13, true), 200, 1.2);
  draw_arc(p, pivot, 178, 224.3, 315.7, QPen(QColor(20, 110, 40), 1.5));
  draw_arc(p, pivot, 168, 224, 316, QPen(QColor(185, 195, 205), 8, Qt::SolidLine, Qt::FlatCap));
  draw_arc(p, pivot, 168, 224, 316, QPen(QColor(235, 240, 245), 3, Qt::SolidLine, Qt::FlatCap));
  draw_arc(p, pivot, 158, 224.3, 315.7, QPen(ink, 1.5));
  // Negative lengths draw inward from radius 158; with a label radius of 0, every tick passes the
  // thickening test and gets the wider pen.
  draw_scale(p, pivot, linear_ticks(50, 5, -5, -11, {}, 1), 158, multimeter_law, sans(12), 0, 1.2);
  // Three label-only rows share those ticks, at radii 138, 121 and 104.
  draw_scale(p, pivot, linear_ticks(50, 10, 0, 0, numbers({"0", "50", "100", "150", "200", "250"}), 10), 158,
             multimeter_law, sans(12), 138, 1.2);
  draw_scale(p, pivot, linear_ticks(50, 10, 0, 0, numbers({"0", "10", "20", "30", "40", "50"}), 10), 158,
             multimeter_law, sans(12), 121, 1.2);
  draw_scale(p, pivot, linear_ticks(50, 10, 0, 0, numbers({"0", "2", "4", "6", "8", "10"}), 10), 158,
             multimeter_law, sans(12), 104, 1.2);
  text_centred(p, {60, 42}, QString::fromUtf8("Ω"), sans(20, true), QColor(20, 110, 40));
  text_centred(p, {365, 150}, "V", sans(16, true), ink);
  text_centred(p, {365, 172}, "mA", sans(13, true), ink);
  text_centred(p, {pivot.x(), 200}, "A-V-Ω", sans(16, true), ink);
  p.setClipping(false);
  // Zero screw.
  QPointF screw(207, 287);
  p.setPen(QPen(QColor(5, 5, 5), 1));
  p.setBrush(QColor(12, 12, 14));
  p.drawEllipse(screw, 22, 22);
  screw_head(p, screw, 17, zero_screw_slot(s.screw));
  // Ohm-zero knob.
  QPointF knob(335, 371);
  p.setBrush(radial_gradient(knob + QPointF(-10, -10), 40, {{0, QColor(130, 132, 140)}, {1, QColor(12, 12, 14)}}));
  p.drawEllipse(knob, 30, 30);
  p.setPen(QPen(QColor(60, 60, 66), 1));
  // Knurling: 36 short radial lines, one every 10 degrees.
  for (int k = 0; k < 36; ++k) p.drawLine(polar(knob, k * 10, 26), polar(knob, k * 10, 30));
  p.setPen(QPen(QColor(240, 240, 240), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(knob + QPointF(0, -8), knob + QPointF(0, -24));
  text_centred(p, {335, 323}, QString::fromUtf8("欧姆调零"), hei(12), QColor(230, 230, 230));
  // Range ring round the selector.
  QPointF sel(210, 477);
  // Indexed by position, entry 0 unused: 2..6 are ohm multipliers, 7..11 unlabelled dots, 12..16
  // volt ranges and 17..20 current ranges.
  static const char* labels[21] = {"",     "OFF",   "×10k", "×1k", "×100", "×10",  "×1",  "·",  "·",  "·",  "·",
                                   "·",    "500",   "250",  "50",  "10",   "2.5",  "1mA", "10mA", "100mA", "1A"};
  for (int k = 1; k <= 20; ++k) {
    QColor c = k == 1 ? QColor(240, 240, 240) : k <= 6 ? QColor(130, 230, 130) : k <= 11 ? QColor(150, 150, 150)
                                               : k <= 16 ? QColor(255, 130, 120) : QColor(130, 180, 255);
    p.setPen(QPen(c, 2));
    p.drawLine(polar(sel, selector_angle(k), 95), polar(sel, selector_angle(k), 100));
    text_centred(p, polar(sel, selector_angle(k), 114), QString::fromUtf8(labels[k]), sans(11, true), c);
  }
  text_centred(p, polar(sel, 338, 146), QString::fromUtf8("Ω"), sans(16, true), QColor(130, 230, 130));
  text_centred(p, polar(sel, 150, 140), "V", sans(16, true), QColor(255, 130, 120));
  text_centred(p, polar(sel, 224, 150), "mA", sans(15, true), QColor(130, 180, 255));
  // The selector knob with its pointer bar.
  p.setPen(QPen(QColor(0, 0, 0), 1.5));
  p.setBrush(radial_gradient(sel + QPointF(-25, -25), 110, {{0, QColor(120, 122, 130)}, {1, QColor(10, 10, 12)}}));
  p.drawEllipse(sel, 78, 78);
  p.setPen(QPen(QColor(50, 52, 58), 1));
  for (int k = 0; k < 60; ++k) p.drawLine(polar(sel, k * 6, 72), polar(sel, k * 6, 78));
  double a = selector_angle(s.selector);
  QPointF tip = polar(sel, a, 76), tail = polar(sel, a + 180, 76);
  QPolygonF bar;
  // A quadrilateral across the knob, 24 pixels wide at the tip end and 28 at the tail.
  bar << polar(tip, a + 90, 12) << polar(tip, a - 90, 12) << polar(tail, a - 90, 14) << polar(tail, a + 90, 14);
  p.setBrush(linear_gradient(polar(sel, a + 90, 14), polar(sel, a - 90, 14),
                             {{0, QColor(95, 98, 106)}, {1, QColor(28, 28, 32)}}));
  p.setPen(QPen(QColor(5, 5, 5), 1));
  p.drawPolygon(bar);
  p.setPen(QPen(QColor(250, 250, 250), 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(polar(sel, a, 30), polar(sel, a, 72));
  arrow_head(p, polar(sel, a, 50), polar(sel, a, 77), 10, 28, QColor(250, 250, 250));
  // Lead sockets.
  for (auto [c, colour, label] : {std::tuple{QPointF(60, 578), black_cap, "COM"}, std::tuple{QPointF(360, 578), red_cap, "+"}}) {
    p.setPen(QPen(QColor(5, 5, 5), 1));
    p.setBrush(colour);
    p.drawEllipse(c, 16, 16);
    p.setBrush(QColor(10, 10, 10));
    p.drawEllipse(c, 6, 6);
    text_centred(p, c + QPointF(0, -26), label, sans(12, true), QColor(230, 230, 230));
  }
  p.end();
  return im;
}

QImage crop(const QImage& im, int x, int y, int w, int h) { return im.copy(x, y, w, h); }

// ---- probes ----------------------------------------------------------------------

// Probe 1 (red) has its tip at the lower-left corner and slants up to the
// right along x + y = 80; probe 2 (black) is its mirror image.
QImage probe(int index) {
  QImage im = layer(81, 81);
  QPainter p;
  begin(p, im);
  QColor handle = index == 1 ? QColor(200, 30, 30) : QColor(35, 35, 38);
  // Probe 2 mirrors x about 40, so both probes share one set of coordinates.
  auto pt = [index](double x, double y) { return index == 1 ? QPointF(x, y) : QPointF(80 - x, y); };
  // Metal tip from the very corner to the finger guard.
  p.setPen(QPen(QColor(90, 90, 95), 3.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(pt(0.5, 79.5), pt(13, 67));
  p.setPen(QPen(QColor(220, 220, 225), 1.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(pt(1.5, 78), pt(12, 67.5));
  // Finger guard ring.
  p.setPen(QPen(shade(handle, 0.5), 9, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(pt(13, 67), pt(17, 63));
  // Handle.
  p.setPen(QPen(linear_gradient(pt(17, 57), pt(23, 63), {{0, shade(handle, 1.4)}, {1, shade(handle, 0.6)}}), 7.5,
                Qt::SolidLine, Qt::RoundCap));
  p.drawLine(pt(17, 63), pt(72, 8));
  p.setPen(QPen(shade(handle, 1.6), 1.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(pt(20, 58.5), pt(68, 10.5));
  // Strain relief where the lead enters (the lead ends 4 px inside the corner).
  p.setPen(QPen(shade(handle, 0.7), 5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(pt(70, 10), pt(76, 4));
  p.end();
  return finish_keyed(im);
}

// ---- coiled leads ------------------------------------------------------------------

struct CoilSpec {
  std::vector<int> head;  // the fixed first points, flat
  int count;              // all points
  QPointF end;
  QPointF control;  // of the cord's sag
  double turns;
  // The box the finished points must exactly reach on all four sides.
  double xmin, xmax, ymin, ymax;
  // Largest allowed distance between consecutive points.
  double step_limit;
};

// Returns x,y pairs flat, head first, 2 * count ints in all. Loop radii from 14 down to 1.25 are
// tried in quarter steps, and the first radius whose resampled points keep the step limit and span
// exactly the box wins.
std::vector<int> coil(const CoilSpec& s) {
  const int fixed = static_cast<int>(s.head.size() / 2);
  const QPointF start(s.head[s.head.size() - 2], s.head.back());
  for (double radius = 14; radius > 1; radius -= 0.25) {
    // Dense samples of the sagging cord with loops wound round it.
    std::vector<QPointF> dense;
    const int m = 6000;
    for (int k = 0; k <= m; ++k) {
      double t = static_cast<double>(k) / m;
      // Quadratic Bézier from the last head point, pulled toward control, to end.
      QPointF base = (1 - t) * (1 - t) * start + 2 * (1 - t) * t * s.control + t * t * s.end;
      // Loops fade in and out at both ends, where the cord is held.
      double env = std::sqrt(std::sin(pi * t));
      double a = 2 * pi * s.turns * t;
      // The offset traces a circle that starts on the cord and rises above it (negative y), so the
      // loops hang off one side.
      dense.push_back(base + QPointF(std::sin(a) * radius * env, -(1 - std::cos(a)) * radius * env));
    }
    // Running arc length of the dense curve, used to space the output points evenly along it.
    std::vector<double> arc(dense.size(), 0);
    for (size_t k = 1; k < dense.size(); ++k)
      arc[k] = arc[k - 1] + std::hypot(dense[k].x() - dense[k - 1].x(), dense[k].y() - dense[k - 1].y());
    // lead_table_a has 6 head points and a count of 295, so n = 290 and points 1..289 are added,
    // 295 points in all.
    const int n = s.count - fixed + 1;  // the last fixed point is the first sample
    std::vector<int> out(s.head.begin(), s.head.end());
    size_t j = 0;
    for (int k = 1; k < n; ++k) {
      double target = arc.back() * k / (n - 1);
      while (j + 1 < arc.size() && arc[j + 1] < target) ++j;
      QPointF q = dense[std::min(j + 1, dense.size() - 1)];
      out.push_back(static_cast<int>(std::lround(std::clamp(q.x(), s.xmin, s.xmax))));
      out.push_back(static_cast<int>(std::lround(std::clamp(q.y(), s.ymin, s.ymax))));
    }
    // After rounding and clamping, the last point is set to end exactly.
    out[out.size() - 2] = static_cast<int>(s.end.x());
    out.back() = static_cast<int>(s.end.y());
    bool ok = true;
    // Checking starts at the second head point, so the head's own steps and the join to the first
    // sample count too.
    for (size_t k = 2; k + 1 < out.size() && ok; k += 2)
      ok = std::hypot(out[k] - out[k - 2], out[k + 1] - out[k - 1]) <= s.step_limit;
    int lo_x = 1 << 20, hi_x = -(1 << 20), lo_y = 1 << 20, hi_y = -(1 << 20);
    for (size_t k = 0; k < out.size(); k += 2) {
      lo_x = std::min(lo_x, out[k]);
      hi_x = std::max(hi_x, out[k]);
      lo_y = std::min(lo_y, out[k + 1]);
      hi_y = std::max(hi_y, out[k + 1]);
    }
    // Clamping must actually touch every limit: the extremes of the rounded points have to equal
    // xmin, xmax, ymin and ymax.
    ok = ok && lo_x == s.xmin && hi_x == s.xmax && lo_y == s.ymin && hi_y == s.ymax;
    if (ok) return out;
  }
  throw std::runtime_error("no coil fits the lead's limits");
}

// ---- thermometer call-out -----------------------------------------------------------

QImage thermometer_scale(int band) {
  const int start = 10 + 10 * band;  // 20, 30, ... 70
  QImage im = layer(65, 150);
  QPainter p;
  begin(p, im);
  // Glass tube round the column (x 25..39); the band's start sits at y 124,
  // ten pixels a degree upward, as the column grows.
  QRectF tube(21, 0, 23, 150);
  p.setPen(QPen(QColor(110, 120, 130), 1));
  p.setBrush(linear_gradient(tube.topLeft(), tube.topRight(),
                             {{0, QColor(175, 190, 205)}, {0.3, QColor(240, 246, 250)}, {1, QColor(160, 175, 190)}}));
  p.drawRect(tube);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(214, 222, 230));
  p.drawRect(QRectF(25, 0, 15, 150));
  // A tick every 5 pixels, half a degree each, 25 over 12 degrees; k = 24 lands at y 4.5 and is
  // still drawn. The +0.5 puts one-pixel lines on pixel centres.
  for (int k = 0; k <= 12 * 2; ++k) {
    double y = 124 - 5.0 * k + 0.5;
    if (y < 1) break;
    bool whole = k % 2 == 0;
    p.setPen(QPen(ink, whole ? 1.3 : 0.9));
    // Whole degrees get longer ticks on both sides of the tube.
    p.drawLine(QPointF(whole ? 8 : 13, y), QPointF(21, y));
    p.drawLine(QPointF(44, y), QPointF(whole ? 51 : 48, y));
    // Every second whole degree is labelled unless it is too near the top; band 1 prints 20, 22,
    // ..., 30 and leaves 32 at y 4.5 bare.
    if (whole && (k / 2) % 2 == 0 && y > 6) {
      p.setFont(sans(9, true));
      p.setPen(ink);
      p.drawText(QRectF(44, y - 6, 21, 12), Qt::AlignRight | Qt::AlignVCenter, QString::number(start + k / 2));
    }
  }
  text_centred(p, {10, 142}, QString::fromUtf8("℃"), hei(10), ink);
  p.end();
  return finish_keyed(im);
}

// One 15-pixel row of shading for the column's width.
QImage mercury_strip() {
  QImage im(15, 1, QImage::Format_RGB32);
  for (int x = 0; x < 15; ++x) {
    double t = x / 14.0;
    // A Gaussian highlight 30 percent across: light falls from 1 to 0.55 at the far edge, so v
    // runs from 240 down to 186, and x = 14 gives rgb(186, 188, 192).
    double light = 0.55 + 0.45 * std::exp(-std::pow((t - 0.3) / 0.18, 2));
    int v = static_cast<int>(std::lround(120 + 120 * light));
    im.setPixel(x, 0, qRgb(std::min(v, 250), std::min(v + 2, 250), std::min(v + 6, 252)));
  }
  return im;
}

}  // namespace

// ---- entry points ----------------------------------------------------------------------

QImage draw_meter_face(int index) { return finish_keyed(small_face_layer(index, 1)); }

QImage draw_zero_screw(int position) {
  // Cut from a face with this screw position; the well is the same on all
  // five faces, so the picture repeats whichever face it is drawn over.
  return crop(finish_keyed(small_face_layer(20, position)), 65, 95, 13, 13);
}

QImage draw_dial_face(int index) { return dial_face_image(index); }

QImage draw_dial_screw(int position) {
  // The screw is flattened onto the dial window background from assets, unpacked in from_bgr's
  // byte order.
  return finish_opaque(dial_screw_layer(position), from_bgr(assets::dial_window_background));
}

QImage draw_screw_hover(int half) {
  // The screw's centre lies at (43, 38) of this picture; a lit half-ring and a
  // turning arrow on the side that a click turns.
  QImage im = layer(87, 77);
  QPainter p;
  begin(p, im);
  QPointF c(43, 38);
  const QColor lit(255, 150, 20);
  // The ring covers 170 screen degrees from a0: 95..265 on half 1, -85..85 otherwise. Qt's
  // counter-clockwise angles are negated, as in draw_arc.
  double a0 = half == 1 ? 95 : -85;
  QPainterPath ring;
  QRectF outer(c.x() - 28, c.y() - 28, 56, 56), inner(c.x() - 23.5, c.y() - 23.5, 47, 47);
  // The outer arc and then the inner arc back close a band 4.5 pixels thick.
  ring.arcMoveTo(outer, -a0);
  ring.arcTo(outer, -a0, -170);
  ring.arcTo(inner, -(a0 + 170), 170);
  ring.closeSubpath();
  p.setPen(QPen(shade(lit, 0.7), 1));
  p.setBrush(QColor(255, 190, 60));
  p.drawPath(ring);
  // Arrow along the ring: anticlockwise on the left half, clockwise on the right.
  double r = 33;
  double from = half == 1 ? 120 : 60, to = half == 1 ? 235 : -55;
  QPainterPath arc;
  QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
  arc.arcMoveTo(box, -from);
  arc.arcTo(box, -from, -(to - from));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(lit, 3, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(arc);
  // The arrowhead points from a spot 12 degrees back along the arc to the arc's end.
  QPointF tip = polar(c, to, r), back = polar(c, to + (half == 1 ? -12 : 12), r);
  arrow_head(p, back, tip, 9, 30, lit);
  text_centred(p, half == 1 ? QPointF(7, 70) : QPointF(80, 70), half == 1 ? "-" : "+", sans(14, true), shade(lit, 0.8));
  p.end();
  return finish_keyed(im);
}

// The argument is ignored; the full multimeter is drawn off, with screw 1.
QImage draw_multimeter(int) { return finish_keyed(multimeter_layer({})); }

QImage draw_multimeter_selector(int position) {
  // The screw stays at 1, so the crop repeats the full picture's pixels round the selector.
  return crop(finish_keyed(multimeter_layer({position, 1})), 37, 126, 65, 64);
}

QImage draw_multimeter_screw(int position) {
  return crop(finish_keyed(multimeter_layer({1, position})), 61, 88, 17, 16);
}

QImage draw_multimeter_window_face() { return finish_opaque(multimeter_window_layer({}), QColor(30, 30, 34)); }

QImage draw_multimeter_window_selector(int position) {
  // Uses the same background as draw_multimeter_window_face, so the crop's pixels repeat the
  // face's.
  return crop(finish_opaque(multimeter_window_layer({position, 1}), QColor(30, 30, 34)), 117, 384, 186, 186);
}

QImage draw_multimeter_window_screw(int position) {
  return crop(finish_opaque(multimeter_window_layer({1, position}), QColor(30, 30, 34)), 182, 262, 50, 50);
}

QImage draw_probe_tip(int index) { return probe(index); }

// Indices 1..6 are thermometer bands; any higher index gives the mercury strip.
QImage draw_thermometer(int index) { return index <= 6 ? thermometer_scale(index) : mercury_strip(); }

std::vector<int> lead_table_a() {
  // Six head points and 295 in all, ending at (-40, 83) with the sag pulled toward (-110, 0). It
  // has 9 turns, a box of x -74..0 and y -3..83, and steps of at most 3.
  return coil({{0, 0, -1, -1, -1, -1, -2, -1, -3, -1, -5, -1}, 295, QPointF(-40, 83), QPointF(-110, 0), 9, -74, 0, -3, 83, 3});
}

std::vector<int> lead_table_b() {
  // Second lead: 285 points to (-23, 86), sag toward (100, 40), box x -23..45 and y -1..86, steps
  // of at most 2.
  return coil({{0, 0, 0, -1, 1, -1, 2, -1, 3, -1, 4, -1}, 285, QPointF(-23, 86), QPointF(100, 40), 9, -23, 45, -1, 86, 2});
}

}  // namespace ohm::gen
