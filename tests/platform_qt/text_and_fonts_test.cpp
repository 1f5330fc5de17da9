#include <gtest/gtest.h>

#include <QFontInfo>
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "base/text.h"
#include "platform/qt/canvas.h"
#include "platform/qt/fonts.h"
#include "platform/qt/qt_text.h"

namespace ohm {
namespace {

TEST(QtText, GbkAndQStringMeetOnlyHere) {
  EXPECT_EQ(to_qstring("电源1"), QString::fromUtf8("\xE7\x94\xB5\xE6\xBA\x90" "1"));
  EXPECT_EQ(from_qstring(to_qstring("多用表1")), "多用表1");
  EXPECT_EQ(from_qstring(QStringLiteral("R1")), "R1");
  EXPECT_TRUE(to_qstring("").isEmpty());
  // U+1F600 has no GBK form: dropped, the rest kept.
  EXPECT_EQ(from_qstring(QString::fromUtf8("A\xF0\x9F\x98\x80\xE7\x94\xB5")), "A电");
}

TEST(Fonts, ProgramFacesResolveToInstalledFamilies) {
  struct Case {
    const char* face;
    const char* family;
  };
  const Case cases[] = {
      {"宋体", "AR PL UMing CN"},
      {"华文中宋", "AR PL UMing CN"},
      {"Arial", "Liberation Sans"},
      {"No Such Face", "WenQuanYi Micro Hei"},
      {"", "WenQuanYi Micro Hei"},
      {"Liberation Serif", "Liberation Serif"},  // an installed family is used as it is
  };
  for (const Case& k : cases) {
    FontSpec wanted;
    wanted.face = k.face;
    EXPECT_EQ(QFontInfo(qt_font(wanted)).family(), QString::fromLatin1(k.family)) << gbk_to_utf8(k.face);
  }
  // Widgets that name a face directly find it through the substitutions.
  install_font_substitutions();
  EXPECT_EQ(QFontInfo(QFont(to_qstring("宋体"))).family(), QStringLiteral("AR PL UMing CN"));
  const std::vector<std::string> choices = installed_font_families();
  ASSERT_GE(choices.size(), 4u);
  EXPECT_EQ(choices[0], "宋体");
  EXPECT_NE(std::find(choices.begin(), choices.end(), "WenQuanYi Micro Hei"), choices.end());
  EXPECT_EQ(font_pixel_size(9), 12);
  EXPECT_EQ(font_pixel_size(10), 13);
  EXPECT_EQ(font_pixel_size(15), 20);
}

// A document may name any font size; the em asked of the font engine stays
// between one pixel and the largest a canvas is drawn with.
TEST(Fonts, PixelSizeOfAnySizeADocumentNames) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double points;
    int pixels;
  };
  const Case cases[] = {
      {0, 1},        {1, 1},          {-1, 1},          {-9, 12},         {6144, 8192},     {6145, 8192},
      {1.6e9, 8192}, {-1.6e9, 8192},  {INT_MAX, 8192},  {-INT_MAX, 8192}, {INT_MIN, 8192},  {inf, 8192},
      {-inf, 8192},  {std::nan(""), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(font_pixel_size(c.points), c.pixels) << c.points;

  // Text in such a font is drawn and measured without a fault.
  Canvas canvas(60, 40);
  canvas.font.size = INT_MAX;
  canvas.text(0, 0, "电路");
  const TextExtent extent = canvas.text_extent("电路");
  EXPECT_GT(extent.width, 0);
  EXPECT_LE(extent.height, 4 * 8192);
}

QImage rendered(const char* face, const char* text) {
  Canvas c(40, 30);
  c.font.face = face;
  c.font.size = 12;
  c.text(2, 2, text);
  return c.image().copy();
}

int ink(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) != qRgb(255, 255, 255);
  return n;
}

TEST(Fonts, ChineseGlyphsRenderInEveryProgramFace) {
  for (const char* face : {"宋体", "华文中宋", "Arial"}) {
    SCOPED_TRACE(gbk_to_utf8(face));
    const QImage dian = rendered(face, "电");
    const QImage yuan = rendered(face, "源");
    const QImage missing = rendered(face, "\xAA\xA1");  // user-defined area: no font has it
    EXPECT_GT(ink(dian), 20);
    EXPECT_GT(ink(yuan), 20);
    EXPECT_NE(dian, yuan);
    EXPECT_NE(dian, missing);
    EXPECT_NE(yuan, missing);
  }
}

}  // namespace
}  // namespace ohm
