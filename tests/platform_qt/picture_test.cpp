/*
 * Checks that pictures decode from memory and what a decoded picture holds. One 16 x 8 sample
 * image is written as BMP by Qt, as GIF by a small encoder in the test, and as JPEG through
 * libjpeg, and each byte string goes through decode_picture. The decoded size, format and colours
 * are checked, with exact colours only for the lossless formats. Cut-short, noisy or unknown data
 * must give no picture. Transparent pixels must read as white and stay out of the picture's runs.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/qt/canvas.h"
#include "platform/qt/picture.h"

namespace ohm {
namespace {

constexpr int white = 0xFFFFFF;
constexpr int red = 0x0000FF;
constexpr int blue = 0xFF0000;

// 16 x 8: the left half red, the right half blue, one white pixel at (3, 3).
QImage sample_image() {
  QImage image(16, 8, QImage::Format_RGB32);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) image.setPixel(x, y, colour_to_rgb(x < 8 ? red : blue));
  image.setPixel(3, 3, colour_to_rgb(white));
  return image;
}

std::string encode_bmp(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes.toStdString();
}

// Qt reads GIF but does not write it, so the test writes its own: a 256-entry
// palette and 9-bit LZW codes, cleared often enough that they never widen.
std::string encode_gif(const QImage& image) {
  std::vector<QRgb> palette;
  std::vector<int> indices;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      // A linear search that gives each distinct colour the index of its first appearance; the
      // sample needs three entries.
      size_t i = 0;
      while (i < palette.size() && palette[i] != p) ++i;
      if (i == palette.size()) palette.push_back(p);
      indices.push_back(static_cast<int>(i));
    }
  std::string out = "GIF89a";
  const auto put16 = [&](int v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
  };
  put16(image.width());
  put16(image.height());
  out += static_cast<char>(0xF7);  // a global table of 256 colours
  out += '\0';
  out += '\0';
  for (int i = 0; i < 256; ++i) {
    // Entries past the colours found are written as zero, so the table always has the 256 entries
    // the header announces.
    const QRgb c = i < static_cast<int>(palette.size()) ? palette[i] : 0;
    out += static_cast<char>(qRed(c));
    out += static_cast<char>(qGreen(c));
    out += static_cast<char>(qBlue(c));
  }
  out += ',';
  put16(0);
  put16(0);
  put16(image.width());
  put16(image.height());
  out += '\0';
  out += static_cast<char>(8);  // minimum code size
  std::string data;
  unsigned accumulator = 0;
  int bits = 0;
  const auto put_code = [&](int code) {
    // Codes are packed least significant bit first; each full byte is moved to data and leaves the
    // accumulator, so at most 7 bits are left over.
    accumulator |= static_cast<unsigned>(code) << bits;
    for (bits += 9; bits >= 8; bits -= 8, accumulator >>= 8) data += static_cast<char>(accumulator & 0xFF);
  };
  put_code(256);
  int since_clear = 0;
  for (int index : indices) {
    // The table is cleared before every 200 codes after the first clear. After a clear the table
    // starts at 258, and 200 codes add at most 199 entries, reaching 457, which stays below the
    // 512 where codes would need 10 bits.
    if (since_clear++ == 200) {
      put_code(256);
      since_clear = 1;
    }
    put_code(index);
  }
  put_code(257);
  // Sends the last partial byte, whose high bits are zero.
  if (bits > 0) data += static_cast<char>(accumulator & 0xFF);
  // Image data goes out in sub-blocks of at most 255 bytes, each led by its length. A 600-byte
  // stream becomes blocks of 255, 255 and 90.
  for (size_t i = 0; i < data.size(); i += 255) {
    const size_t n = std::min<size_t>(255, data.size() - i);
    out += static_cast<char>(n);
    out += data.substr(i, n);
  }
  // A zero-length sub-block ends the image data, and ';' ends the file.
  out += '\0';
  out += ';';
  return out;
}

std::string encode_jpeg(const QImage& image) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output buffer and sets buffer and size when compression finishes; the
  // bytes are copied into a string and the buffer is freed with free.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(image.width());
  info.image_height = static_cast<JDIMENSION>(image.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  // JPEG is lossy, so colours are checked only against the tolerance in close_to.
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(image.width()) * 3);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      row[3 * x] = static_cast<unsigned char>(qRed(p));
      row[3 * x + 1] = static_cast<unsigned char>(qGreen(p));
      row[3 * x + 2] = static_cast<unsigned char>(qBlue(p));
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  std::string out(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  jpeg_destroy_compress(&info);
  return out;
}

bool close_to(int colour, int expected) {
  // Each of the three colour bytes must lie within 24 of the expected one.
  for (int shift : {0, 8, 16})
    if (std::abs(((colour >> shift) & 0xFF) - ((expected >> shift) & 0xFF)) > 24) return false;
  return true;
}

TEST(Pictures, EachFormatDecodesFromMemory) {
  const QImage image = sample_image();
  struct Case {
    const char* format;
    std::string data;
    bool exact;
  };
  const Case cases[] = {
      {"BMP", encode_bmp(image), true},
      {"GIF", encode_gif(image), true},
      {"JPEG", encode_jpeg(image), false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.format);
    const std::optional<Picture> picture = decode_picture(k.data);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width(), 16);
    EXPECT_EQ(picture->height(), 8);
    EXPECT_EQ(picture->image.format(), QImage::Format_RGB32);
    EXPECT_TRUE(close_to(picture_pixel(*picture, 1, 6), red));
    EXPECT_TRUE(close_to(picture_pixel(*picture, 14, 1), blue));
    if (k.exact) {
      EXPECT_EQ(picture_pixel(*picture, 3, 3), white);
      // The white pixel is keyed out when the picture is drawn.
      Canvas c(20, 10, 0);
      c.draw_picture(*picture, 0, 0);
      EXPECT_EQ(c.pixel(3, 3), 0);
      EXPECT_EQ(c.pixel(4, 3), red);
    }
  }
}

TEST(Pictures, DamagedOrUnknownDataGivesNothing) {
  const QImage image = sample_image();
  const std::string bmp = encode_bmp(image), gif = encode_gif(image), jpeg = encode_jpeg(image);
  struct Case {
    const char* what;
    std::string data;
  };
  const Case cases[] = {
      {"BMP cut short", bmp.substr(0, bmp.size() / 2)},
      {"BMP header only", bmp.substr(0, 20)},
      {"GIF cut short", gif.substr(0, gif.size() - 40)},
      {"GIF header and noise", "GIF89a" + std::string(40, '\x5A')},
      {"JPEG cut short", jpeg.substr(0, jpeg.size() / 2)},
      {"JPEG marker and noise", "\xFF\xD8" + std::string(300, '\x33')},
      {"JPEG start of image only", std::string("\xFF\xD8", 2)},
      {"unknown", "not a picture"},
      {"empty", ""},
  };
  for (const Case& k : cases) EXPECT_FALSE(decode_picture(k.data).has_value()) << k.what;
}

TEST(Pictures, TransparentPixelsCountAsWhite) {
  QImage image(2, 1, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgba(0, 0, 0, 0));
  image.setPixel(1, 0, qRgba(255, 0, 0, 255));
  const Picture picture = make_picture(image);
  EXPECT_EQ(picture_pixel(picture, 0, 0), white);
  EXPECT_EQ(picture_pixel(picture, 1, 0), red);
  // A point outside the picture, one past its last column, gives -1.
  EXPECT_EQ(picture_pixel(picture, 2, 0), -1);
  // Only the red pixel forms a run; the transparent pixel, read as white, is left out.
  ASSERT_EQ(picture.runs.size(), 1u);
  EXPECT_EQ(picture.runs[0].x, 1);
}

}  // namespace
}  // namespace ohm
