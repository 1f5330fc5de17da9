#include "platform/qt/picture.h"

#include <QBuffer>
#include <QImageReader>
#include <cstdlib>

#include "platform/qt/colour.h"

namespace ohm {

namespace {

// Transparent and half-transparent pixels are laid over white, which the
// white key then leaves out when the picture is drawn transparent.
QImage opaque_rgb32(const QImage& image) {
  if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB32);
  QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  QImage out(argb.size(), QImage::Format_RGB32);
  for (int y = 0; y < argb.height(); ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < argb.width(); ++x) {
      const int a = qAlpha(src[x]);
      const auto over_white = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
      dst[x] = qRgb(over_white(qRed(src[x])), over_white(qGreen(src[x])), over_white(qBlue(src[x])));
    }
  }
  return out;
}

QImage read_with_qt(std::string_view data, const char* format) {
  QByteArray bytes = QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size()));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  reader.setAutoTransform(false);
  QImage image;
  if (!reader.read(&image)) return {};
  return image;
}

bool starts_with(std::string_view data, std::string_view magic) { return data.substr(0, magic.size()) == magic; }

unsigned little_endian(std::string_view data, size_t at, int size) {
  unsigned value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(data[at + i]);
  return value;
}

// Qt's readers hand back whatever part of a cut-short picture they got, so
// the structure is checked first: a damaged picture is refused, not drawn
// half empty.

// An uncompressed BMP must hold all its rows; compressed ones are left to Qt.
bool bmp_complete(std::string_view data) {
  if (data.size() < 30) return false;
  const size_t offset = little_endian(data, 10, 4);
  const unsigned header = little_endian(data, 14, 4);
  if (header < 40) return true;  // the old OS/2 header: Qt checks it
  if (data.size() < 34) return false;
  const long long width = static_cast<int>(little_endian(data, 18, 4));
  const long long height = static_cast<int>(little_endian(data, 22, 4));
  const long long bits = little_endian(data, 28, 2);
  const unsigned compression = little_endian(data, 30, 4);
  if (compression != 0 && compression != 3) return true;
  const long long row = (std::llabs(width) * bits + 31) / 32 * 4;
  return static_cast<long long>(data.size()) >= static_cast<long long>(offset) + row * std::llabs(height);
}

// A GIF must carry its first image's data up to the block that ends it.
bool gif_complete(std::string_view data) {
  const auto table_size = [](unsigned flags) { return flags & 0x80 ? 3u << ((flags & 7) + 1) : 0u; };
  // Steps over data sub-blocks; false when the data ends before their end.
  const auto skip_blocks = [&](size_t& at) {
    while (at < data.size()) {
      const size_t n = static_cast<unsigned char>(data[at]);
      at += n + 1;
      if (n == 0) return true;
    }
    return false;
  };
  if (data.size() < 13) return false;
  size_t at = 13 + table_size(static_cast<unsigned char>(data[10]));
  while (at < data.size()) {
    const auto kind = static_cast<unsigned char>(data[at]);
    if (kind == 0x21) {
      at += 2;
      if (!skip_blocks(at)) return false;
    } else if (kind == 0x2C) {
      if (at + 10 > data.size()) return false;
      at += 10 + table_size(static_cast<unsigned char>(data[at + 9])) + 1;  // and the minimum code size
      return skip_blocks(at);
    } else {
      return false;
    }
  }
  return false;
}

}  // namespace

Picture make_picture(const QImage& image) {
  Picture picture;
  if (image.isNull()) return picture;
  picture.image = opaque_rgb32(image);
  const int w = picture.image.width();
  const int h = picture.image.height();
  picture.row_runs.reserve(static_cast<size_t>(h) + 1);
  for (int y = 0; y < h; ++y) {
    picture.row_runs.push_back(static_cast<int>(picture.runs.size()));
    const auto* row = reinterpret_cast<const QRgb*>(picture.image.constScanLine(y));
    int x = 0;
    while (x < w) {
      while (x < w && (row[x] & 0xFFFFFF) == 0xFFFFFF) ++x;
      const int start = x;
      while (x < w && (row[x] & 0xFFFFFF) != 0xFFFFFF) ++x;
      if (x > start) picture.runs.push_back({start, x - start});
    }
  }
  picture.row_runs.push_back(static_cast<int>(picture.runs.size()));
  return picture;
}

std::optional<Picture> decode_picture(std::string_view data) {
  QImage image;
  if (starts_with(data, "BM")) {
    if (bmp_complete(data)) image = read_with_qt(data, "BMP");
  } else if (starts_with(data, "GIF87a") || starts_with(data, "GIF89a")) {
    if (gif_complete(data)) image = read_with_qt(data, "GIF");
  } else if (starts_with(data, "\xFF\xD8")) {
    image = decode_jpeg(data);
  }
  if (image.isNull()) return std::nullopt;
  return make_picture(image);
}

int picture_pixel(const Picture& picture, int x, int y) {
  if (!picture.loaded() || x < 0 || y < 0 || x >= picture.width() || y >= picture.height()) return -1;
  return rgb_to_colour(reinterpret_cast<const QRgb*>(picture.image.constScanLine(y))[x]);
}

}  // namespace ohm
