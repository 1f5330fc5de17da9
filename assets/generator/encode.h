// Encoders of the asset generator: palettes for GIF pictures, and the file
// formats the program decodes (GIF, 24-bit BMP, baseline JPEG, cursor files)
// plus the bell's RIFF wave. Every encoder is deterministic.
#pragma once
#include <QImage>
#include <QPoint>
#include <string>
#include <vector>

namespace ohm::gen {

// At most 256 colours. Pure white, when it occurs, is kept exactly and no
// other colour is ever mapped to it, so a white key survives quantising.
struct Palette {
  std::vector<QRgb> colours;
};

// One palette for a group of pictures that must agree pixel for pixel where
// one is drawn opaquely over another.
Palette build_palette(const std::vector<const QImage*>& images);
// Every pixel replaced by its palette colour (exact colours stay).
QImage map_to_palette(const QImage& image, const Palette& palette);
// Number of distinct colours of an RGB32 image.
int colour_count(const QImage& image);

std::string encode_gif(const QImage& image);  // quantised first when needed
std::string encode_bmp(const QImage& image);  // 24 bits per pixel, bottom-up
std::string encode_jpeg(const QImage& image, int quality);
// A 32 x 32 cursor file (32-bit colour with alpha and an AND mask).
std::string encode_cursor(const QImage& argb, QPoint hot_spot);
// 16-bit mono PCM.
std::string encode_wav(const std::vector<short>& samples, int rate);

}  // namespace ohm::gen
