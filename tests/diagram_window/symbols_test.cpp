// The 59 symbol pictures of the simplified diagram: their format and size,
// black on pure white with only the named exceptions, the leads on row 12,
// the mirrored pairs, and a numbered contact sheet for a person to look at.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <set>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "platform/qt/picture.h"

namespace {

using namespace ohm::assets;

QImage symbol(int k) {
  std::optional<ohm::Picture> p = ohm::decode_picture(picture_bytes(Set::diagram_symbol, k));
  return p ? p->image.convertToFormat(QImage::Format_RGB32) : QImage();
}

QRgb at(const QImage& im, int x, int y) { return im.pixel(x, y) & 0xFFFFFF; }
bool black(const QImage& im, int x, int y) { return at(im, x, y) == 0; }
bool white(const QImage& im, int x, int y) { return at(im, x, y) == 0xFFFFFF; }

QImage mirrored_x(const QImage& im) { return im.mirrored(true, false); }
// About row 12: row y becomes row 24 - y (row 0 has nothing to move).
QImage mirrored_row12(const QImage& im) {
  QImage out(im.size(), QImage::Format_RGB32);
  out.fill(0xFFFFFFFF);
  for (int y = 1; y < im.height(); ++y)
    for (int x = 0; x < im.width(); ++x) out.setPixel(x, 24 - y, im.pixel(x, y));
  return out;
}

bool in_letter_box(int x, int y) { return x >= 12 && x <= 21 && y >= 7 && y <= 16; }
bool soft_lettered(int k) { return k == 14 || k == 15 || k == 20 || k == 21; }

TEST(DiagramSymbols, EachIsA24BitBmpOf34By24) {
  ASSERT_EQ(set_size(Set::diagram_symbol), 59);
  for (int k = 1; k <= 59; ++k) {
    SCOPED_TRACE(k);
    const std::string_view b = picture_bytes(Set::diagram_symbol, k);
    ASSERT_GT(b.size(), 54u);
    EXPECT_EQ(b.substr(0, 2), "BM");
    auto u16 = [&b](size_t i) { return static_cast<unsigned char>(b[i]) | static_cast<unsigned char>(b[i + 1]) << 8; };
    EXPECT_EQ(u16(18), 34);  // width
    EXPECT_EQ(u16(22), 24);  // height
    EXPECT_EQ(u16(28), 24);  // bits per pixel
    EXPECT_EQ(u16(30), 0);   // uncompressed
    const QImage im = symbol(k);
    ASSERT_EQ(im.size(), QSize(34, 24));
  }
}

// Black strokes on pure white; picture 3's two greys and the soft edges of
// the letters G and Ω are the only other colours, the letters' tints light
// and inside the letter's box.
TEST(DiagramSymbols, BlackOnPureWhiteWithTheNamedExceptions) {
  for (int k = 1; k <= 59; ++k) {
    SCOPED_TRACE(k);
    const QImage im = symbol(k);
    int strokes = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 34; ++x) {
        const QRgb c = at(im, x, y);
        if (c == 0xFFFFFF) continue;
        if (c == 0) {
          ++strokes;
          continue;
        }
        if (k == 3 && x == 21 && y == 1) {
          EXPECT_EQ(c, 0x252525u);
        } else if (k == 3 && x == 23 && y == 3) {
          EXPECT_EQ(c, 0x636363u);
        } else {
          EXPECT_TRUE(soft_lettered(k) && in_letter_box(x, y)) << "colour at " << x << "," << y;
          EXPECT_GT(qGray(c), 180) << "a tint that is not light at " << x << "," << y;
        }
      }
    EXPECT_GT(strokes, 20);
    // Nothing in the corners: the background reaches every edge.
    EXPECT_TRUE(white(im, 0, 0) && white(im, 33, 23));
  }
}

// Where each symbol's leads run on row 12 (inclusive column ranges).
TEST(DiagramSymbols, LeadsOnRow12) {
  struct Leads {
    std::vector<int> pictures;
    std::vector<std::pair<int, int>> runs;
  };
  const std::vector<Leads> table = {
      {{5, 7, 8, 9, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 51, 52, 53, 54, 55}, {{2, 6}, {27, 31}}},
      {{1}, {{2, 12}, {21, 31}}},
      {{2}, {{2, 13}, {22, 31}}},
      {{3}, {{1, 6}, {24, 32}}},
      {{4}, {{1, 6}, {24, 32}}},
      {{6}, {{2, 12}, {21, 31}}},
      {{10, 12}, {{2, 9}, {23, 31}}},
      {{11, 13}, {{0, 11}, {25, 33}}},
      {{24, 25, 27, 28, 30, 31}, {{0, 6}, {28, 33}}},
      {{26, 29, 32}, {{0, 5}, {27, 33}}},
      {{33, 34, 35}, {{0, 5}, {27, 33}}},
      {{36, 37, 38}, {{0, 6}, {28, 33}}},
      {{39, 40, 43, 44, 45}, {{0, 1}, {28, 33}}},
      {{41, 42, 46, 47, 48}, {{0, 5}, {32, 33}}},
      {{49, 50}, {{7, 12}, {32, 33}}},
      {{56}, {{21, 31}}},
      {{57}, {{2, 12}}},
      {{58}, {{2, 6}}},
      {{59}, {{27, 31}}},
  };
  std::set<int> seen;
  for (const Leads& row : table)
    for (int k : row.pictures) {
      SCOPED_TRACE(k);
      seen.insert(k);
      const QImage im = symbol(k);
      for (auto [a, b] : row.runs)
        for (int x = a; x <= b; ++x) EXPECT_TRUE(black(im, x, 12)) << "column " << x;
    }
  EXPECT_EQ(seen.size(), 59u);
}

TEST(DiagramSymbols, MirroredPicturesAreExactMirrors) {
  const struct {
    int picture, of;
    bool about_row12;
  } pairs[] = {{26, 25, false}, {27, 24, true},  {28, 25, true},  {29, 26, true},  {36, 33, false},
               {37, 35, false}, {38, 34, false}, {41, 39, false}, {42, 40, false}, {46, 43, false},
               {47, 44, false}, {48, 45, false}, {52, 51, true}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(p.picture);
    const QImage expected = p.about_row12 ? mirrored_row12(symbol(p.of)) : mirrored_x(symbol(p.of));
    EXPECT_EQ(symbol(p.picture), expected);
  }
  // 2, 11 and 13 are near mirrors only, with their own places.
  for (auto [a, b] : {std::pair{2, 1}, {11, 10}, {13, 12}}) EXPECT_NE(symbol(a), mirrored_x(symbol(b))) << a;
}

// A meter pair differs only in its plus and minus signs; no two pictures
// are the same.
TEST(DiagramSymbols, MeterPairsDifferInTheirSignsAndAllAreDistinct) {
  for (int k : {14, 16, 18, 20, 22}) {
    SCOPED_TRACE(k);
    const QImage a = symbol(k), b = symbol(k + 1);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 34; ++x)
        if (a.pixel(x, y) != b.pixel(x, y)) {
          EXPECT_TRUE(y >= 5 && y <= 9 && (x <= 4 || x >= 29)) << x << "," << y;
        }
    EXPECT_TRUE(black(a, 2, 5) && black(a, 33, 7) && white(a, 32, 5));  // plus left, minus right
    EXPECT_TRUE(black(b, 32, 5) && black(b, 0, 7) && white(b, 2, 5));   // minus left, plus right
  }
  for (int i = 1; i <= 59; ++i)
    for (int j = i + 1; j <= 59; ++j) EXPECT_NE(symbol(i), symbol(j)) << i << " and " << j;
}

// Spot checks of the shared parts and centres, against the pixel table.
TEST(DiagramSymbols, SharedPartsSitWhereTheTableSaysSo) {
  const struct {
    int picture, x, y;
    bool dark;
  } spots[] = {
      {5, 17, 12, true},  {5, 15, 2, true},   {5, 18, 21, true},  {5, 7, 10, true},   {5, 26, 13, true},
      {5, 14, 2, false},  {7, 7, 8, true},    {7, 26, 16, true},  {7, 17, 12, false}, {8, 25, 4, true},
      {8, 17, 12, true},  {8, 9, 20, true},   {3, 9, 9, true},    {3, 7, 11, true},   {3, 12, 12, true},
      {3, 9, 11, false},  {24, 17, 18, true}, {24, 16, 19, false}, {27, 17, 6, true}, {49, 1, 4, true},
      {51, 17, 2, true},  {51, 15, 5, true},  {52, 17, 22, true}, {52, 15, 19, true}, {56, 2, 22, true},
      {1, 13, 2, true},   {1, 13, 1, false},  {2, 21, 1, true},   {6, 13, 9, true},   {30, 33, 12, true},
      {43, 1, 11, false}, {43, 1, 1, true},   {39, 1, 11, true},  {9, 17, 11, true},  {10, 21, 11, true},
  };
  for (const auto& s : spots) EXPECT_EQ(black(symbol(s.picture), s.x, s.y), s.dark) << s.picture << " at " << s.x << "," << s.y;
}

TEST(DiagramSymbols, ContactSheetForReview) {
  const int scale = 4, cols = 10, cell_w = 34 * scale + 16, cell_h = 24 * scale + 22;
  QImage sheet(cols * cell_w, 6 * cell_h, QImage::Format_RGB32);
  sheet.fill(QColor(210, 218, 230));
  QPainter p(&sheet);
  QFont font("Liberation Sans");
  font.setPixelSize(13);
  p.setFont(font);
  for (int k = 1; k <= 59; ++k) {
    const int x = (k - 1) % cols * cell_w + 8, y = (k - 1) / cols * cell_h + 18;
    p.setPen(Qt::black);
    p.drawText(x, y - 4, QString::number(k));
    p.drawImage(QRect(x, y, 34 * scale, 24 * scale), symbol(k));
  }
  p.end();
  EXPECT_TRUE(sheet.save(OHM_REVIEW_DIR "/diagram_symbols.png"));
}

}  // namespace
