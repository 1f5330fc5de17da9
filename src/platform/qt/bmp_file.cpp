/*
 * Writes an RGB32 or ARGB32 image as an uncompressed 24-bit BMP, streaming it through a caller's
 * WritePiece. bmp_file_bytes sizes the file from row_bytes. write_bmp builds the 54-byte header
 * with put_u16 and put_u32 and hands it out first. It then packs the rows bottom-up into one
 * reused block, handed to `put` whenever the next pixel or padding would not fit.
 */
#include "platform/qt/bmp_file.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

namespace ohm {

namespace {

// What Qt writes when an image knows no resolution: 72 dots per inch.
constexpr int default_dots_per_metre = 2834;
constexpr int header_bytes = 14 + 40;

// Rounds 24 bits a pixel up to whole 32-bit words: width 5 needs 15 bytes, (120 + 31) / 32 = 4
// words, so 16 bytes with one byte of padding.
size_t row_bytes(int width) { return ((static_cast<size_t>(width) * 24 + 31) / 32) * 4; }

// Writes little-endian, low byte first, and advances `at`.
void put_u16(char*& at, std::uint32_t value) {
  *at++ = static_cast<char>(value & 0xFF);
  *at++ = static_cast<char>((value >> 8) & 0xFF);
}
void put_u32(char*& at, std::uint32_t value) {
  put_u16(at, value & 0xFFFF);
  put_u16(at, value >> 16);
}

}  // namespace

std::uint64_t bmp_file_bytes(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  // Computed in 64 bits, which is wide enough for any int width and height; write_bmp rejects
  // anything whose size does not fit the header's 32 bits.
  return header_bytes + static_cast<std::uint64_t>(row_bytes(width)) * static_cast<std::uint64_t>(height);
}

bool write_bmp(const QImage& image, const WritePiece& put) {
  if (image.isNull() || (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32))
    return false;
  const int width = image.width(), height = image.height();
  const std::uint64_t file_bytes = bmp_file_bytes(width, height);
  if (file_bytes == 0 || file_bytes > std::numeric_limits<std::uint32_t>::max()) return false;
  const size_t row = row_bytes(width);

  std::array<char, header_bytes> header{};
  char* at = header.data();
  *at++ = 'B';
  *at++ = 'M';
  put_u32(at, static_cast<std::uint32_t>(file_bytes));
  put_u32(at, 0);  // two reserved words
  put_u32(at, header_bytes);
  put_u32(at, 40);
  put_u32(at, static_cast<std::uint32_t>(width));
  put_u32(at, static_cast<std::uint32_t>(height));  // positive: the rows run bottom-up
  put_u16(at, 1);                                   // planes
  put_u16(at, 24);                                  // bits a pixel
  put_u32(at, 0);                                   // no compression
  put_u32(at, static_cast<std::uint32_t>(file_bytes - header_bytes));
  const int x_dpm = image.dotsPerMeterX(), y_dpm = image.dotsPerMeterY();
  put_u32(at, static_cast<std::uint32_t>(x_dpm != 0 ? x_dpm : default_dots_per_metre));
  put_u32(at, static_cast<std::uint32_t>(y_dpm != 0 ? y_dpm : default_dots_per_metre));
  put_u32(at, 0);  // no palette
  put_u32(at, 0);
  if (!put(header.data(), header.size())) return false;

  // Rows are gathered into one block and handed out when the next would
  // not fit; a row longer than a block goes out in pieces.
  const size_t block_size = std::min(bmp_block_bytes, static_cast<size_t>(file_bytes - header_bytes));
  const std::unique_ptr<char[]> block(new char[block_size]);
  size_t used = 0;
  // Calls `put` only for a non-empty block, and clears the block even when `put` fails, since the
  // caller returns at once then.
  const auto flush = [&] {
    const bool ok = used == 0 || put(block.get(), used);
    used = 0;
    return ok;
  };
  const size_t padding = row - static_cast<size_t>(width) * 3;
  for (int y = height - 1; y >= 0; --y) {
    const QRgb* pixel = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    const QRgb* const end = pixel + width;
    while (pixel < end) {
      // The block holds at least the 4 bytes of one padded row, so after a flush a pixel always
      // fits and the loop moves on.
      if (block_size - used < 3 && !flush()) return false;
      const size_t fit = (block_size - used) / 3;
      const QRgb* const stop = pixel + std::min<size_t>(fit, static_cast<size_t>(end - pixel));
      char* out = block.get() + used;
      for (; pixel < stop; ++pixel) {
        *out++ = static_cast<char>(qBlue(*pixel));
        *out++ = static_cast<char>(qGreen(*pixel));
        *out++ = static_cast<char>(qRed(*pixel));
      }
      used = static_cast<size_t>(out - block.get());
    }
    // Padding is at most 3 bytes, fewer than any block holds, so one flush always makes room for
    // it.
    if (block_size - used < padding && !flush()) return false;
    std::fill_n(block.get() + used, padding, '\0');
    used += padding;
  }
  return flush();
}

}  // namespace ohm
