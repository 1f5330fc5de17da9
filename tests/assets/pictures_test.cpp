// Every picture of the identifier table decodes to its declared size and
// format; white-keyed pictures are white only around the object; terminals,
// scales and overlays sit where the drawing routines and hit tests expect.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "labview/needle_law.h"
#include "platform/qt/picture.h"

namespace {

using namespace ohm::assets;

QImage decode(int id) {
  std::string_view bytes = picture_bytes(id);
  if (picture_info(id).format == Format::cursor)
    return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "CUR")
        .convertToFormat(QImage::Format_ARGB32);
  std::optional<ohm::Picture> picture = ohm::decode_picture(bytes);
  return picture ? picture->image.convertToFormat(QImage::Format_RGB32) : QImage();
}

QImage decode(Set set, int index) { return decode(picture_id(set, index)); }

std::string describe(int id) {
  return std::string(set_name(picture_info(id).set)) + " " + std::to_string(picture_info(id).index);
}

bool is_white(const QImage& im, int x, int y) { return (im.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF; }

// A point on a thin antialiased stroke: the pixel or one of its neighbours is
// clearly darker than a light scale.
bool dark(const QImage& im, QPointF p) {
  int x0 = static_cast<int>(std::lround(p.x())), y0 = static_cast<int>(std::lround(p.y()));
  for (int y = y0 - 1; y <= y0 + 1; ++y)
    for (int x = x0 - 1; x <= x0 + 1; ++x)
      if (x >= 0 && y >= 0 && x < im.width() && y < im.height() && qGray(im.pixel(x, y)) < 150) return true;
  return false;
}

Format format_of_bytes(std::string_view b) {
  if (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a") return Format::gif;
  if (b.substr(0, 2) == "BM") return Format::bmp;
  if (b.size() > 2 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8)
    return Format::jpeg;
  return Format::cursor;
}

TEST(Pictures, EveryIdentifierDecodesAtItsSizeAndFormat) {
  EXPECT_EQ(picture_count, 343);
  for (int id = 1; id <= picture_count; ++id) {
    const PictureInfo& info = picture_info(id);
    SCOPED_TRACE(describe(id));
    EXPECT_EQ(picture_id(info.set, info.index), id);
    std::string_view bytes = picture_bytes(id);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(format_of_bytes(bytes), info.format);
    QImage im = decode(id);
    ASSERT_FALSE(im.isNull());
    EXPECT_EQ(im.width(), info.width);
    EXPECT_EQ(im.height(), info.height);
    // A keyed picture must never be JPEG: its noise would break the key.
    if (info.white_keyed) {
      EXPECT_NE(info.format, Format::jpeg);
    }
  }
}

// Pure white only outside the object: every white pixel is reachable from the
// border through white pixels, and the picture is not all white.
TEST(Pictures, KeyedPicturesAreWhiteOnlyAroundTheObject) {
  for (int id = 1; id <= picture_count; ++id) {
    // The diagram's symbols are line art: the white inside a lamp's circle
    // is meant to let the diagram show through.
    if (!picture_info(id).white_keyed || picture_info(id).set == Set::diagram_symbol) continue;
    SCOPED_TRACE(describe(id));
    QImage im = decode(id);
    const int w = im.width(), h = im.height();
    std::vector<char> reached(static_cast<size_t>(w) * h, 0);
    std::vector<int> stack;
    auto push = [&](int x, int y) {
      size_t k = static_cast<size_t>(y) * w + x;
      if (!reached[k] && is_white(im, x, y)) reached[k] = 1, stack.push_back(static_cast<int>(k));
    };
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
    int enclosed = 0, object = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (!is_white(im, x, y)) ++object;
        else if (!reached[static_cast<size_t>(y) * w + x]) ++enclosed;
      }
    EXPECT_EQ(enclosed, 0);
    EXPECT_GT(object, 0);
  }
}

// The terminal rows of the lab's hit test: each anchor lands on a non-white
// pixel (its post) in every picture of that kind. Anchors on the picture's
// edge line (the dry cells' far end, the diode's long leg) are taken at the
// nearest pixel inside.
struct TerminalRow {
  std::vector<int> pictures;
  std::vector<QPoint> anchors;
};

TEST(Pictures, TerminalAnchorsLandOnPosts) {
  const std::vector<TerminalRow> rows = {
      {{1, 2}, {{21, 5}, {54, 5}}},
      {{25, 29}, {{0, 17}, {72, 17}}},
      {{26, 30}, {{0, 17}, {144, 17}}},
      {{27, 31}, {{0, 17}, {216, 17}}},
      {{28, 32}, {{0, 17}, {288, 17}}},
      {{52}, {{115, 60}, {38, 48}}},
      {{55}, {{39, 51}, {116, 63}}},
      {{53}, {{116, 60}, {138, 47}}},
      {{56}, {{137, 49}, {116, 64}}},
      {{54}, {{115, 60}, {84, 21}}},
      {{57}, {{85, 23}, {115, 63}}},
      {{40, 41, 44, 45, 48, 49}, {{42, 158}, {58, 143}}},
      {{42, 43, 46, 47, 50, 51}, {{43, 143}, {60, 158}}},
      {{3, 4}, {{23, 62}, {129, 62}}},
      {{35, 36, 37, 38}, {{23, 62}, {94, 67}, {182, 62}}},
      {{5, 6, 7, 8, 9, 10, 11, 12, 59, 60, 61, 62, 63, 64, 65, 66}, {{22, 96}, {128, 96}}},
      {{39}, {{62, 105}, {89, 105}}},
      {{13}, {{26, 22}, {123, 22}}},
      {{33}, {{20, 48}, {154, 48}}},
      {{14}, {{48, 56}, {9, 12}, {200, 12}, {160, 56}}},
      {{16, 17, 18, 19}, {{28, 89}, {104, 103}}},
      {{20, 21, 22}, {{29, 139}, {121, 139}}},
      {{23, 24}, {{29, 139}, {74, 139}, {121, 139}}},
      {{58}, {{49, 23}}},
      {{68}, {{17, 17}}},  // left clip: anchor at state + 17
      {{69}, {{26, 17}}},  // right clip: anchor at aux_state + 26
      {{70}, {{40, 225}, {80, 225}}},
  };
  for (const TerminalRow& row : rows)
    for (int picture : row.pictures) {
      QImage im = decode(Set::component, picture);
      for (QPoint a : row.anchors) {
        SCOPED_TRACE("component " + std::to_string(picture) + " anchor " + std::to_string(a.x()) + "," +
                     std::to_string(a.y()));
        int x = std::min(a.x(), im.width() - 1), y = std::min(a.y(), im.height() - 1);
        EXPECT_FALSE(is_white(im, x, y));
      }
    }
}

// The full-scale tick lies on the needle's ray at the full-scale angle, and
// the ray two degrees beside it is not a tick.
double dark_fraction(const QImage& im, QPointF pivot, double angle, double r0, double r1) {
  int hits = 0, n = 0;
  for (double r = r0; r <= r1; r += 0.5, ++n) {
    QPointF p(pivot.x() + std::cos(angle * 3.14159265358979 / 180) * r,
              pivot.y() + std::sin(angle * 3.14159265358979 / 180) * r);
    if (dark(im, p)) ++hits;
  }
  return static_cast<double>(hits) / n;
}

TEST(Pictures, FullScaleTicksLieOnTheNeedleRay) {
  struct Case {
    Set set;
    int index;
    ohm::NeedleGeometry dial;
    double full_scale_angle;
    double r0, r1;  // the tick's extent from the pivot
  };
  using ohm::MeterKind;
  const double meter_full = ohm::needle_angle(ohm::meter_rest_angle, 1);
  const double galvanometer_full =
      ohm::needle_angle(ohm::meter_rest_angle, ohm::meter_fraction(MeterKind::galvanometer, 0.003, 0.003, 0, 0));
  // Full scale of the 2.5 V range (position 16) and a short on the ohm ranges.
  const double multimeter_full =
      ohm::multimeter_needle_angle(ohm::multimeter_rest_angle, ohm::multimeter_deflection(16, 90, 2.5, 0, 0));
  const double ohm_zero =
      ohm::multimeter_needle_angle(ohm::multimeter_rest_angle, ohm::multimeter_deflection(6, 90, 0, 0, 0));
  const ohm::NeedleGeometry small = ohm::small_meter_needle, window = ohm::meter_window_needle,
                            multimeter_window = ohm::multimeter_window_needle;
  const Case cases[] = {
      {Set::component, 20, small, galvanometer_full, 64, 70},
      {Set::component, 21, small, meter_full, 64, 70},
      {Set::component, 22, small, meter_full, 64, 70},
      {Set::component, 23, small, meter_full, 64, 70},
      {Set::component, 24, small, meter_full, 64, 70},
      {Set::dial_face, 1, window, galvanometer_full, 192, 208},
      {Set::dial_face, 2, window, meter_full, 192, 208},
      {Set::dial_face, 3, window, meter_full, 192, 208},
      {Set::dial_face, 4, window, meter_full, 192, 208},
      {Set::dial_face, 5, window, meter_full, 192, 208},
      {Set::multimeter_face, 1, multimeter_window, multimeter_full, 148, 157},
      {Set::multimeter_face, 1, multimeter_window, ohm_zero, 179, 189},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(set_name(c.set)) + " " + std::to_string(c.index));
    QImage im = decode(c.set, c.index);
    QPointF pivot(c.dial.pivot_x, c.dial.pivot_y);
    EXPECT_GE(dark_fraction(im, pivot, c.full_scale_angle, c.r0, c.r1), 0.8);
    EXPECT_LE(dark_fraction(im, pivot, c.full_scale_angle + 2.5, c.r0, c.r1), 0.3);
  }
  EXPECT_NEAR(meter_full, 308.5, 1e-9);
  EXPECT_NEAR(multimeter_full, 315, 1e-9);
}

// Pictures drawn opaque over another repeat the pixels beneath them.
TEST(Pictures, OpaqueOverlaysRepeatThePixelsBeneath) {
  // Pixels farther than `radius` from the upper picture's centre (where the
  // knob or screw turns) must be the lower picture's own.
  auto region_equal = [](const QImage& lower, const QImage& upper, int x0, int y0, double radius) {
    int differing = 0;
    const double cx = (upper.width() - 1) / 2.0, cy = (upper.height() - 1) / 2.0;
    for (int y = 0; y < upper.height(); ++y)
      for (int x = 0; x < upper.width(); ++x) {
        if (std::hypot(x - cx, y - cy) <= radius) continue;
        if ((upper.pixel(x, y) & 0xFFFFFF) != (lower.pixel(x0 + x, y0 + y) & 0xFFFFFF)) ++differing;
      }
    return differing;
  };
  struct Overlay {
    Set lower_set;
    int lower;
    Set upper_set;
    int count;
    int x, y;
    double radius;
  };
  const Overlay overlays[] = {
      {Set::component, 34, Set::multimeter_selector, 20, 37, 126, 25},
      {Set::component, 34, Set::multimeter_screw, 10, 61, 88, 7.8},
      {Set::multimeter_face, 1, Set::multimeter_window_selector, 20, 117, 384, 80},
      {Set::multimeter_face, 1, Set::multimeter_window_screw, 10, 182, 262, 19},
      {Set::component, 20, Set::zero_screw, 10, 65, 95, 6.2},
      {Set::component, 21, Set::zero_screw, 10, 65, 95, 6.2},
      {Set::component, 22, Set::zero_screw, 10, 65, 95, 6.2},
      {Set::component, 23, Set::zero_screw, 10, 65, 95, 6.2},
      {Set::component, 24, Set::zero_screw, 10, 65, 95, 6.2},
  };
  for (const Overlay& o : overlays) {
    QImage lower = decode(o.lower_set, o.lower);
    for (int k = 1; k <= o.count; ++k) {
      SCOPED_TRACE(std::string(set_name(o.upper_set)) + " " + std::to_string(k) + " over " +
                   std::string(set_name(o.lower_set)) + " " + std::to_string(o.lower));
      QImage upper = decode(o.upper_set, k);
      // Position 1 is the one the lower picture shows; the others differ only
      // inside, where the knob or screw turns.
      EXPECT_EQ(region_equal(lower, upper, o.x, o.y, k == 1 ? -1.0 : o.radius), 0);
    }
  }
  // The dial windows' zero screws sit on the cleared back canvas.
  for (int k = 1; k <= 10; ++k) {
    QImage screw = decode(Set::dial_screw, k);
    QRgb corner = screw.pixel(0, 0) & 0xFFFFFF;
    EXPECT_EQ(corner, static_cast<QRgb>(((dial_window_background & 0xFF) << 16) | (dial_window_background & 0xFF00) |
                                        ((dial_window_background >> 16) & 0xFF)));
  }
}

// Knob pictures are drawn with source-or over the photo: only the digit ring
// (33 to 56 pixels from the knob centre) may differ from pure black, and
// picture d + 1 shows d at the bottom.
TEST(Pictures, ResistanceBoxDigitsStayOnTheirRing) {
  for (int d = 0; d <= 9; ++d) {
    SCOPED_TRACE("digit " + std::to_string(d));
    QImage im = decode(Set::resistance_box_knob, d + 1);
    int off_ring = 0, bottom = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) {
        if ((im.pixel(x, y) & 0xFFFFFF) == 0) continue;
        for (double cy : {51.0, 52.0}) {
          double s = (x - 49.0) * (x - 49.0) + (y - cy) * (y - cy);
          if (s < 33 * 33 || s > 56 * 56) ++off_ring;
        }
        if (y > 85 && std::abs(x - 49) < 8) ++bottom;
      }
    EXPECT_EQ(off_ring, 0);
    EXPECT_GT(bottom, 10);
    if (d > 0) {
      EXPECT_NE(im, decode(Set::resistance_box_knob, d));
    }
  }
}

// Probe shafts lie in the slanting body band of the probe hit test, the
// leads end 4 pixels inside the corner, and the tip is the corner itself.
TEST(Pictures, ProbesFollowTheirBodyBand) {
  for (int probe = 1; probe <= 2; ++probe) {
    SCOPED_TRACE("probe " + std::to_string(probe));
    QImage im = decode(Set::probe_tip, probe);
    auto mirror = [probe](int x) { return probe == 1 ? x : 80 - x; };
    int outside = 0;
    for (int y = 0; y < 81; ++y)
      for (int x = 0; x < 81; ++x) {
        if (is_white(im, x, y)) continue;
        int u = mirror(x);
        if (u + y < 70 || u + y > 90) ++outside;
      }
    EXPECT_EQ(outside, 0);
    EXPECT_FALSE(is_white(im, mirror(76), 4));   // lead end
    EXPECT_FALSE(is_white(im, mirror(28), 52));  // a press on the body (tip + 28, tip - 28)
    EXPECT_FALSE(is_white(im, mirror(0), 80));   // the tip
  }
}

TEST(Pictures, RulersMatchTheirLaws) {
  // Test bench: 5.8625 pixels a centimetre from the left clip's stop.
  QImage bench = decode(Set::component, 67);
  for (int cm = 0; cm <= 80; cm += 10) {
    SCOPED_TRACE("cm " + std::to_string(cm));
    EXPECT_TRUE(dark(bench, QPointF(49 + cm * 5.8625, 28)));
  }
  // The flask's own thermometer: 0 degrees at y 207, 2 pixels a degree, and
  // the column's track (x 58..61 above y 209) is glass, never white.
  QImage flask = decode(Set::component, 70);
  for (int t = 0; t <= 100; t += 10) EXPECT_TRUE(dark(flask, QPointF(55, 207 - 2 * t))) << t;
  for (int y = 35; y <= 209; ++y)
    for (int x = 58; x <= 61; ++x) EXPECT_FALSE(is_white(flask, x, y));
  // Call-out scales: the band's start 26 pixels above the bottom, then ten
  // pixels a degree.
  for (int k = 1; k <= 6; ++k) {
    QImage scale = decode(Set::thermometer, k);
    EXPECT_TRUE(dark(scale, QPointF(12, 124))) << k;
    EXPECT_TRUE(dark(scale, QPointF(12, 24))) << k;
  }
}

TEST(Pictures, ColourBarsShareOnePicture) {
  QImage small = decode(Set::colour_bar, 1), large = decode(Set::colour_bar, 2);
  EXPECT_EQ(small.pixel(0, 0) & 0xFFFFFF, qRgb(250, 250, 250) & 0xFFFFFF);
  EXPECT_EQ(large.pixel(0, 0) & 0xFFFFFF, qRgb(250, 250, 250) & 0xFFFFFF);
  int far = 0;
  for (int y = 0; y < 36; ++y)
    for (int x = 0; x < 195; ++x) {
      QRgb a = large.pixel(x, y), b = small.pixel(std::min(129, x * 2 / 3), std::min(23, y * 2 / 3));
      if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 90) ++far;
    }
  EXPECT_LT(far, 195 * 36 / 50);
}

TEST(Pictures, CursorsAreStandardCursorFiles) {
  const HotSpot spots[] = {paint_brush_hot_spot, eraser_hot_spot};
  for (int k = 1; k <= 2; ++k) {
    std::string_view bytes = picture_bytes(Set::cursor, k);
    EXPECT_EQ(bytes.size(), 4286u);
    auto u16 = [&bytes](size_t at) {
      return static_cast<int>(static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8));
    };
    EXPECT_EQ(u16(2), 2);  // a cursor, not an icon
    EXPECT_EQ(u16(10), spots[k - 1].x);
    EXPECT_EQ(u16(12), spots[k - 1].y);
    QImage im = decode(Set::cursor, k);
    EXPECT_GT(qAlpha(im.pixel(spots[k - 1].x, spots[k - 1].y)), 0) << k;
  }
}

TEST(Pictures, ContactSheetForReview) {
  const int cell_w = 230, label_h = 14;
  std::vector<int> order(picture_count);
  for (int k = 0; k < picture_count; ++k) order[k] = k + 1;
  // Lay the pictures out in rows; wide ones take as many cells as they need.
  const int sheet_w = 1900;
  int x = 0, y = 0, row_h = 0;
  struct Place {
    int id, x, y;
  };
  std::vector<Place> places;
  for (int id : order) {
    const PictureInfo& info = picture_info(id);
    int w = std::max(cell_w, info.width + 10), h = info.height + label_h + 8;
    if (x + w > sheet_w) x = 0, y += row_h, row_h = 0;
    places.push_back({id, x, y});
    x += w;
    row_h = std::max(row_h, h);
  }
  QImage sheet(sheet_w, y + row_h, QImage::Format_RGB32);
  sheet.fill(QColor(225, 232, 240));
  QPainter p(&sheet);
  QFont font("Liberation Sans");
  font.setPixelSize(11);
  p.setFont(font);
  for (const Place& pl : places) {
    QImage im = decode(pl.id);
    const PictureInfo& info = picture_info(pl.id);
    // Keyed pictures are shown as the lab draws them: white left out.
    if (info.white_keyed) {
      im = im.convertToFormat(QImage::Format_ARGB32);
      for (int yy = 0; yy < im.height(); ++yy)
        for (int xx = 0; xx < im.width(); ++xx)
          if ((im.pixel(xx, yy) & 0xFFFFFF) == 0xFFFFFF) im.setPixel(xx, yy, 0);
    }
    p.setPen(QColor(30, 30, 30));
    p.drawText(pl.x + 2, pl.y + 11, QString::fromStdString(describe(pl.id)));
    p.drawImage(pl.x + 2, pl.y + label_h, im);
    // Each picture also on its own, twice its size, to look at closely.
    if (!qEnvironmentVariableIsEmpty("OHM_PICTURE_DUMP"))
      im.scaled(im.width() * 2, im.height() * 2)
          .save(qEnvironmentVariable("OHM_PICTURE_DUMP") + "/" + QString::fromStdString(describe(pl.id)).replace(' ', '_') + ".png");
  }
  p.end();
  EXPECT_TRUE(sheet.save(OHM_CONTACT_SHEET));
}

}  // namespace
