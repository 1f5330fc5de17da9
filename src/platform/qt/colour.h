// Colours are held the Windows way, 0x00BBGGRR (red in the low byte); Qt
// wants 0xAARRGGBB. These are the only conversions between the two.
#pragma once
#include <QColor>
#include <QRgb>

namespace ohm {

constexpr QRgb colour_to_rgb(int colour) {
  return 0xFF000000u | (static_cast<QRgb>(colour & 0xFF) << 16) | (static_cast<QRgb>(colour) & 0xFF00u) |
         ((static_cast<QRgb>(colour) >> 16) & 0xFFu);
}

constexpr int rgb_to_colour(QRgb rgb) {
  return static_cast<int>(((rgb >> 16) & 0xFFu) | (rgb & 0xFF00u) | ((rgb & 0xFFu) << 16));
}

inline QColor colour_to_qcolor(int colour) { return QColor::fromRgb(colour_to_rgb(colour)); }

}  // namespace ohm
