// The BMP file a picture is saved as, made block by block, against the bytes
// Qt's own writer makes of the same image.
#include "platform/qt/bmp_file.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <string>
#include <vector>

#include "platform/qt/canvas.h"

namespace ohm {
namespace {

QByteArray qt_bmp(const QImage& image) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, "BMP"));
  return data;
}

struct Streamed {
  bool ok = false;
  std::string bytes;
  int puts = 0;
  size_t largest = 0;
};

Streamed streamed(const QImage& image) {
  Streamed s;
  s.ok = write_bmp(image, [&](const char* data, size_t size) {
    s.bytes.append(data, size);
    ++s.puts;
    s.largest = std::max(s.largest, size);
    return true;
  });
  return s;
}

// Every pixel different from its neighbours in all three colours, so that
// a row or a colour out of place shows.
QImage patterned(int width, int height, QImage::Format format) {
  QImage image(width, height, format);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x)
      row[x] = qRgba((x * 7 + y) & 0xFF, (x * 13 ^ y * 3) & 0xFF, (y * 11 + x * 5) & 0xFF, (x + y * 17) & 0xFF);
  }
  return image;
}

TEST(BmpFile, SameBytesAsQtWrites) {
  QImage other_resolution = patterned(5, 4, QImage::Format_RGB32);
  other_resolution.setDotsPerMeterX(1234);
  other_resolution.setDotsPerMeterY(5678);
  const struct {
    const char* name;
    QImage image;
  } cases[] = {
      // Rows of 3, 6, 9 and 12 bytes: padded by 1, 2, 3 and no bytes.
      {"1 x 1", patterned(1, 1, QImage::Format_RGB32)},
      {"2 x 3", patterned(2, 3, QImage::Format_RGB32)},
      {"3 x 2", patterned(3, 2, QImage::Format_RGB32)},
      {"4 x 5", patterned(4, 5, QImage::Format_RGB32)},
      {"odd width, many rows", patterned(347, 301, QImage::Format_RGB32)},
      {"alpha dropped", patterned(7, 3, QImage::Format_ARGB32)},
      {"its own resolution", other_resolution},
      // More rows than a block holds, and a row longer than a block, which
      // goes out in pieces and is padded after its last one.
      {"rows over several blocks", patterned(1001, 700, QImage::Format_RGB32)},
      {"row longer than a block", patterned(400001, 2, QImage::Format_RGB32)},
  };
  for (const auto& c : cases) {
    const QByteArray expected = qt_bmp(c.image);
    const Streamed s = streamed(c.image);
    EXPECT_TRUE(s.ok) << c.name;
    EXPECT_EQ(s.bytes.size(), bmp_file_bytes(c.image.width(), c.image.height())) << c.name;
    EXPECT_TRUE(s.bytes == expected.toStdString()) << c.name;
    EXPECT_LE(s.largest, bmp_block_bytes) << c.name;
  }
}

// A canvas at the drawing's pixel limit, 2^26 pixels, is 256 MB; its file
// some 200 MB. It goes out in blocks, and is compared against Qt's bytes as
// it comes, so that the test holds no third copy.
TEST(BmpFile, CanvasAtThePixelLimitInBoundedBlocks) {
  Canvas canvas(347, 193395);  // 67,108,065 pixels; rows of 1,041 bytes, padded by 3
  ASSERT_EQ(canvas.width(), 347);
  for (int band = 0; band < 1000; ++band)
    canvas.fill_rect(band % 300, band * 193, band % 300 + 47, band * 193 + 180, band * 0x10305 & 0xFFFFFF);
  canvas.pen = Pen{.width = 3, .colour = 0x0000FF};
  canvas.line(0, 0, 346, 193394);
  const QByteArray expected = qt_bmp(canvas.image());
  ASSERT_EQ(static_cast<std::uint64_t>(expected.size()), bmp_file_bytes(347, 193395));
  qsizetype at = 0;
  int puts = 0;
  size_t largest = 0;
  bool same = true;
  const bool ok = write_bmp(canvas.image(), [&](const char* data, size_t size) {
    ++puts;
    largest = std::max(largest, size);
    same = same && at + static_cast<qsizetype>(size) <= expected.size() &&
           std::equal(data, data + size, expected.constData() + at);
    at += static_cast<qsizetype>(size);
    return true;
  });
  EXPECT_TRUE(ok);
  EXPECT_TRUE(same);
  EXPECT_EQ(at, expected.size());
  EXPECT_LE(largest, bmp_block_bytes);
  EXPECT_GE(puts, expected.size() / static_cast<qsizetype>(bmp_block_bytes));
}

TEST(BmpFile, RefusedBeforeAnythingIsHandedOut) {
  // A picture whose size the header's 32 bits cannot hold (4.8 GB). Its
  // pixels are never read: a small buffer stands behind it.
  std::vector<uchar> small(16);
  const QImage too_large(small.data(), 40000, 40000, 40000 * 4, QImage::Format_RGB32);
  const struct {
    const char* name;
    QImage image;
  } cases[] = {
      {"empty", QImage()},
      {"24-bit", patterned(3, 3, QImage::Format_RGB32).convertToFormat(QImage::Format_RGB888)},
      {"premultiplied", patterned(3, 3, QImage::Format_ARGB32_Premultiplied)},
      {"palette", patterned(3, 3, QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8)},
      {"too large for the header", too_large},
  };
  for (const auto& c : cases) {
    // Refusing each piece keeps a writer that went on anyway from reading
    // the pixels the too-large picture does not have.
    int puts = 0;
    EXPECT_FALSE(write_bmp(c.image, [&](const char*, size_t) { return ++puts, false; })) << c.name;
    EXPECT_EQ(puts, 0) << c.name;
  }
}

// Once a piece could not be written, nothing more is made or handed out.
TEST(BmpFile, StopsAtTheFirstFailedPiece) {
  const QImage image = patterned(1001, 1500, QImage::Format_RGB32);  // header and 5 blocks
  for (int failing : {1, 2, 6}) {
    int puts = 0;
    EXPECT_FALSE(write_bmp(image, [&](const char*, size_t) { return ++puts < failing; })) << failing;
    EXPECT_EQ(puts, failing);
  }
}

}  // namespace
}  // namespace ohm
