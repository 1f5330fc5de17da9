// Pictures as the canvas draws them: decoded once from the embedded data,
// with the layout of their non-white pixels worked out at the same time so
// that a white-keyed draw copies whole runs and never tests a pixel.
#pragma once
#include <QImage>
#include <optional>
#include <string_view>
#include <vector>

namespace ohm {

// A stretch of pixels of one row that are not pure white.
struct PictureRun {
  int x = 0;
  int length = 0;
};

struct Picture {
  QImage image;  // Format_RGB32; null when no picture is loaded
  std::vector<PictureRun> runs;
  std::vector<int> row_runs;  // runs of row y: [row_runs[y], row_runs[y + 1])

  bool loaded() const { return !image.isNull(); }
  int width() const { return image.width(); }
  int height() const { return image.height(); }
};

// Takes any image; pixels that are transparent in it count as white.
Picture make_picture(const QImage& image);

// BMP, GIF (the first frame) or JPEG, told apart by their first bytes.
// Anything else, and any damaged data, gives nothing.
std::optional<Picture> decode_picture(std::string_view data);

// JPEG through libjpeg; a null image for damaged data.
QImage decode_jpeg(std::string_view data);

// The colour (0x00BBGGRR) of one pixel of a picture; -1 outside it.
int picture_pixel(const Picture& picture, int x, int y);

}  // namespace ohm
