/*
 * Turns drawn QImages into file bytes, and reduces pictures to at most 256 colours for GIF.
 * build_palette counts colours over one or more images in an ordered histogram and puts pure white
 * first as a reserved entry. It then either keeps every colour or runs a count-weighted median
 * cut. map_to_palette replaces each pixel with its nearest palette entry, and encode_gif runs both
 * steps before it writes colour indices through giflib into a string. The BMP, cursor and wave
 * encoders write little-endian headers by hand through u16 and u32. encode_jpeg drives libjpeg
 * with a memory destination and an error exit that unwinds through longjmp.
 */
#include "encode.h"

#include <gif_lib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <unordered_map>

extern "C" {
#include <jpeglib.h>
}

namespace ohm::gen {

namespace {

// Opaque white in QRgb form; histogram keys and palette entries all carry alpha 0xFF, so comparing
// with this constant is exact.
constexpr QRgb white = 0xFFFFFFFFu;

// One distinct colour and the number of pixels having it, summed over every image given to
// build_palette.
struct Entry {
  QRgb colour;
  long long count;
};

// A median-cut cell: a set of histogram entries that ends up as one palette colour, their
// count-weighted mean.
struct Box {
  std::vector<Entry> entries;
  // Pixel count of the box, used both to weight its split score and to find the halfway point of a
  // split.
  long long total() const {
    long long n = 0;
    for (const Entry& e : entries) n += e.count;
    return n;
  }
  // Spread of channel c (0 red, 1 green, 2 blue) among the box's colours, ignoring counts; only
  // boxes with two or more entries are measured.
  int channel_range(int c) const {
    int lo = 255, hi = 0;
    for (const Entry& e : entries) {
      int v = c == 0 ? qRed(e.colour) : c == 1 ? qGreen(e.colour) : qBlue(e.colour);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    return hi - lo;
  }
};

// Same channel numbering as Box::channel_range, used as the sort key when a box is split.
int channel(QRgb c, int k) { return k == 0 ? qRed(c) : k == 1 ? qGreen(c) : qBlue(c); }

// Appends the low 16 bits least significant byte first, the order BMP, RIFF and cursor headers
// use.
void u16(std::string& out, unsigned v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// Two u16 halves, low half first; 0x12345678 becomes the bytes 78 56 34 12.
void u32(std::string& out, unsigned v) {
  u16(out, v & 0xFFFF);
  u16(out, v >> 16);
}

}  // namespace

// Collects every pixel with alpha forced to 0xFF, sorts them and measures the unique prefix; a 0 x
// 0 image gives 0.
int colour_count(const QImage& image) {
  QImage im = image.convertToFormat(QImage::Format_RGB32);
  std::vector<QRgb> all;
  all.reserve(static_cast<size_t>(im.width()) * im.height());
  for (int y = 0; y < im.height(); ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(im.constScanLine(y));
    for (int x = 0; x < im.width(); ++x) all.push_back(s[x] | 0xFF000000u);
  }
  std::sort(all.begin(), all.end());
  return static_cast<int>(std::unique(all.begin(), all.end()) - all.begin());
}

Palette build_palette(const std::vector<const QImage*>& images) {
  std::map<QRgb, long long> histogram;  // ordered: the result must not depend on hashing
  for (const QImage* source : images) {
    QImage im = source->convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < im.height(); ++y) {
      const QRgb* s = reinterpret_cast<const QRgb*>(im.constScanLine(y));
      for (int x = 0; x < im.width(); ++x) ++histogram[s[x] | 0xFF000000u];
    }
  }
  Palette palette;
  // White leaves the histogram before counting, so it takes palette index 0 and never merges into
  // a median-cut box; room is then 255 for the rest.
  bool has_white = histogram.erase(white) > 0;
  int room = 256 - (has_white ? 1 : 0);
  if (has_white) palette.colours.push_back(white);
  // When the non-white colours fit, they are kept exactly in ascending QRgb order, and
  // map_to_palette later maps each pixel to itself.
  if (static_cast<int>(histogram.size()) <= room) {
    for (const auto& [c, n] : histogram) palette.colours.push_back(c);
    return palette;
  }
  // Median cut, splitting the box with the most pixels times widest channel.
  std::vector<Box> boxes(1);
  for (const auto& [c, n] : histogram) boxes[0].entries.push_back({c, n});
  // Splits go on until the boxes plus the optional white fill 256 entries; box 0 starts with more
  // entries than room, so the first split always exists.
  while (static_cast<int>(boxes.size()) < room) {
    int best = -1;
    long long best_score = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      // A one-colour box cannot be divided; when every box is like that, the loop stops with fewer
      // colours.
      if (boxes[i].entries.size() < 2) continue;
      int range = std::max({boxes[i].channel_range(0), boxes[i].channel_range(1), boxes[i].channel_range(2)});
      long long score = boxes[i].total() * range;
      // The comparison is strict, so equal scores keep the earlier box.
      if (best < 0 || score > best_score) best = static_cast<int>(i), best_score = score;
    }
    if (best < 0) break;
    Box& b = boxes[best];
    int k = 0;
    // Widest channel of the chosen box; ties go to the lower channel, red before green before
    // blue.
    for (int c = 1; c < 3; ++c)
      if (b.channel_range(c) > b.channel_range(k)) k = c;
    // The stable sort keeps entries with equal channel values in histogram order, so the cut is
    // reproducible.
    std::stable_sort(b.entries.begin(), b.entries.end(),
                     [k](const Entry& a, const Entry& e) { return channel(a.colour, k) < channel(e.colour, k); });
    // Cut after the first entry where the running count reaches half the total. Counts 5,1,1,1
    // give half 4 and a run of 5 at the first entry, so cut is 1 and the heavy colour gets a box
    // of its own. cut stays between 1 and size-1, so both halves are non-empty.
    long long half = b.total() / 2, run = 0;
    size_t cut = 1;
    for (size_t i = 0; i + 1 < b.entries.size(); ++i) {
      run += b.entries[i].count;
      cut = i + 1;
      if (run >= half) break;
    }
    Box upper;
    // upper is filled and b trimmed before push_back, which may reallocate boxes and leave the
    // reference b dangling.
    upper.entries.assign(b.entries.begin() + static_cast<long>(cut), b.entries.end());
    b.entries.resize(cut);
    boxes.push_back(std::move(upper));
  }
  for (const Box& b : boxes) {
    long long n = 0, r = 0, g = 0, bl = 0;
    for (const Entry& e : b.entries) {
      n += e.count;
      r += qRed(e.colour) * e.count;
      g += qGreen(e.colour) * e.count;
      bl += qBlue(e.colour) * e.count;
    }
    // Count-weighted mean per channel, rounded to nearest by adding n/2; red 10 three times and 11
    // once gives (41 + 2) / 4 = 10.
    QRgb c = qRgb(static_cast<int>((r + n / 2) / n), static_cast<int>((g + n / 2) / n), static_cast<int>((bl + n / 2) / n));
    // A mean that lands exactly on white moves one step down, so white stays reserved for real
    // white pixels.
    if (c == white) c = qRgb(254, 254, 254);
    palette.colours.push_back(c);
  }
  return palette;
}

QImage map_to_palette(const QImage& image, const Palette& palette) {
  QImage im = image.convertToFormat(QImage::Format_RGB32);
  // The nearest colour is searched once for each distinct input colour and then reused.
  std::unordered_map<QRgb, QRgb> cache;
  for (int y = 0; y < im.height(); ++y) {
    QRgb* s = reinterpret_cast<QRgb*>(im.scanLine(y));
    for (int x = 0; x < im.width(); ++x) {
      QRgb c = s[x] | 0xFF000000u;
      auto it = cache.find(c);
      if (it == cache.end()) {
        QRgb best = 0;
        long long best_d = -1;
        for (QRgb e : palette.colours) {
          // The white entry is offered only to white pixels, so no near-white colour is ever
          // mapped onto the white key.
          if (e == white && c != white) continue;
          long long dr = qRed(e) - qRed(c), dg = qGreen(e) - qGreen(c), db = qBlue(e) - qBlue(c);
          // Squared distance weighted 3, 4 and 2 for red, green and blue; pixel (250,250,250)
          // against (254,254,254) scores 16 * 9 = 144. An exact match scores 0, and strict < keeps
          // the first of equally near entries.
          long long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
          if (best_d < 0 || d < best_d) best = e, best_d = d;
        }
        it = cache.emplace(c, best).first;
      }
      s[x] = it->second;
    }
  }
  return im;
}

std::string encode_gif(const QImage& source) {
  QImage im = source.convertToFormat(QImage::Format_RGB32);
  // Mapping leaves only palette colours. An image that already has no more than 256 colours takes
  // the exact branch of build_palette and keeps its pixels.
  Palette palette = build_palette({&im});
  im = map_to_palette(im, palette);
  std::vector<QRgb> colours = palette.colours;
  std::unordered_map<QRgb, int> index;
  for (size_t i = 0; i < colours.size(); ++i) index[colours[i]] = static_cast<int>(i);
  // bits is the smallest exponent, at least 1, whose table holds every colour: 3 colours give bits
  // 2 and a 4-entry map, 200 colours give 8 and 256 entries.
  int bits = 1;
  while ((1 << bits) < static_cast<int>(colours.size())) ++bits;
  ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
  for (int i = 0; i < (1 << bits); ++i) {
    // Unused map slots are filled with black.
    QRgb c = i < static_cast<int>(colours.size()) ? colours[i] : 0xFF000000u;
    map->Colors[i] = GifColorType{static_cast<GifByteType>(qRed(c)), static_cast<GifByteType>(qGreen(c)),
                                  static_cast<GifByteType>(qBlue(c))};
  }
  std::string out;
  int error = 0;
  // The write callback appends each block to out through UserData, so the whole file is built in
  // memory.
  GifFileType* gif = EGifOpen(&out,
                              [](GifFileType* g, const GifByteType* data, int n) {
                                static_cast<std::string*>(g->UserData)->append(reinterpret_cast<const char*>(data), n);
                                return n;
                              },
                              &error);
  if (!gif) throw std::runtime_error("EGifOpen failed");
  // false requests the GIF87a signature.
  EGifSetGifVersion(gif, false);
  if (EGifPutScreenDesc(gif, im.width(), im.height(), bits, 0, map) == GIF_ERROR ||
      EGifPutImageDesc(gif, 0, 0, im.width(), im.height(), false, nullptr) == GIF_ERROR)
    throw std::runtime_error("GIF header failed");
  std::vector<GifPixelType> row(static_cast<size_t>(im.width()));
  for (int y = 0; y < im.height(); ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(im.constScanLine(y));
    // index.at finds every pixel because map_to_palette wrote only palette colours with alpha
    // 0xFF.
    for (int x = 0; x < im.width(); ++x) row[x] = static_cast<GifPixelType>(index.at(s[x] | 0xFF000000u));
    if (EGifPutLine(gif, row.data(), im.width()) == GIF_ERROR) throw std::runtime_error("GIF line failed");
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

std::string encode_bmp(const QImage& source) {
  QImage im = source.convertToFormat(QImage::Format_RGB32);
  const int w = im.width(), h = im.height();
  // Each BMP row is padded to a multiple of 4 bytes; width 5 gives 15 bytes, rounded up to 16.
  const int stride = (w * 3 + 3) & ~3;
  std::string out;
  // A 14-byte file header and a 40-byte info header, so pixel data starts at offset 54 and the
  // file is 54 + stride * h bytes.
  out += "BM";
  u32(out, 54 + stride * h);
  u32(out, 0);
  u32(out, 54);
  u32(out, 40);
  u32(out, w);
  // A positive height marks the rows as stored bottom-up, the order the loop below writes them in.
  u32(out, h);
  u16(out, 1);
  u16(out, 24);
  u32(out, 0);
  u32(out, stride * h);
  u32(out, 2835);
  u32(out, 2835);
  u32(out, 0);
  u32(out, 0);
  for (int y = h - 1; y >= 0; --y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(im.constScanLine(y));
    std::string row;
    for (int x = 0; x < w; ++x) {
      // Pixels go out as blue, green, red; alpha is dropped.
      row.push_back(static_cast<char>(qBlue(s[x])));
      row.push_back(static_cast<char>(qGreen(s[x])));
      row.push_back(static_cast<char>(qRed(s[x])));
    }
    row.resize(stride, '\0');
    out += row;
  }
  return out;
}

namespace {
// mgr must stay the first member so that the jpeg_error_mgr pointer libjpeg hands back can be cast
// to JpegError.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};
}  // namespace

std::string encode_jpeg(const QImage& source, int quality) {
  // RGB888 rows hold 3 bytes per pixel, matching input_components and JCS_RGB, so scan lines go to
  // libjpeg unchanged.
  QImage im = source.convertToFormat(QImage::Format_RGB888);
  jpeg_compress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.mgr);
  // libjpeg's default error_exit ends the process; this one jumps back to the setjmp below
  // instead.
  error.mgr.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); };
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // setjmp returns nonzero only when error_exit jumps here; the handler frees the compressor and
  // any output buffer, then throws. It is armed before jpeg_create_compress, so errors from every
  // later call land here.
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    throw std::runtime_error("JPEG encoding failed");
  }
  jpeg_create_compress(&info);
  // jpeg_mem_dest allocates and grows buffer itself with malloc, hence std::free; size receives
  // the final length by jpeg_finish_compress.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(im.width());
  info.image_height = static_cast<JDIMENSION>(im.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // jpeg_set_defaults reads the colour space and component count, so they are set first.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  // jpeg_write_scanlines advances next_scanline, which also picks the next source row.
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(im.constScanLine(static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

std::string encode_cursor(const QImage& source, QPoint hot) {
  QImage im = source.convertToFormat(QImage::Format_ARGB32);
  std::string out;
  // A 6-byte header (reserved 0, type 2, one image) and one 16-byte directory entry, so the image
  // data starts at offset 22.
  u16(out, 0);
  u16(out, 2);  // cursor
  u16(out, 1);
  out.push_back(32);
  out.push_back(32);
  out.push_back(0);
  out.push_back(0);
  // In a cursor directory entry the hot spot takes the fields icons use for planes and bit count;
  // values are truncated to 16 bits.
  u16(out, static_cast<unsigned>(hot.x()));
  u16(out, static_cast<unsigned>(hot.y()));
  // Info header, 32 x 32 BGRA pixels and 32 mask rows of 4 bytes: 40 + 4096 + 128 = 4264 bytes.
  const unsigned body = 40 + 32 * 32 * 4 + 32 * 4;
  u32(out, body);
  u32(out, 22);
  u32(out, 40);
  u32(out, 32);
  u32(out, 64);  // colour and mask halves
  u16(out, 1);
  u16(out, 32);
  u32(out, 0);
  u32(out, 32 * 32 * 4 + 32 * 4);
  u32(out, 0);
  u32(out, 0);
  u32(out, 0);
  u32(out, 0);
  // Only the top-left 32 x 32 pixels are read, so the source must be at least that large. Rows go
  // bottom-up; a fully transparent pixel is written as all zero, and any other keeps its
  // unpremultiplied colour and alpha.
  for (int y = 31; y >= 0; --y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(im.constScanLine(y));
    for (int x = 0; x < 32; ++x) {
      QRgb c = qAlpha(s[x]) ? s[x] : 0;
      out.push_back(static_cast<char>(qBlue(c)));
      out.push_back(static_cast<char>(qGreen(c)));
      out.push_back(static_cast<char>(qRed(c)));
      out.push_back(static_cast<char>(qAlpha(c)));
    }
  }
  for (int y = 31; y >= 0; --y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(im.constScanLine(y));
    unsigned bits = 0;
    for (int x = 0; x < 32; ++x)
      if (qAlpha(s[x]) < 128) bits |= 1u << (31 - x);
    out.push_back(static_cast<char>((bits >> 24) & 0xFF));
    out.push_back(static_cast<char>((bits >> 16) & 0xFF));
    out.push_back(static_cast<char>((bits >> 8) & 0xFF));
    out.push_back(static_cast<char>(bits & 0xFF));
  }
  return out;
}

std::string encode_wav(const std::vector<short>& samples, int rate) {
  std::string out;
  // Two bytes per mono 16-bit sample; 22050 samples give 44100 data bytes and a RIFF size of
  // 44136.
  const unsigned data = static_cast<unsigned>(samples.size() * 2);
  out += "RIFF";
  u32(out, 36 + data);
  out += "WAVEfmt ";
  u32(out, 16);
  // Format 1 (PCM) and one channel, then a byte rate of rate * 2 and a block alignment of 2 for
  // 16-bit mono.
  u16(out, 1);
  u16(out, 1);
  u32(out, static_cast<unsigned>(rate));
  u32(out, static_cast<unsigned>(rate * 2));
  u16(out, 2);
  u16(out, 16);
  out += "data";
  u32(out, data);
  // The unsigned cast writes each sample's two's-complement bits, low byte first.
  for (short s : samples) u16(out, static_cast<unsigned short>(s));
  return out;
}

}  // namespace ohm::gen
