// Small pictures and pixel readers for the drawing tests.
#pragma once
#include <QImage>
#include <set>
#include <string>
#include <utility>

#include "model/list.h"
#include "platform/qt/canvas.h"
#include "platform/qt/colour.h"

namespace ohm::test {

constexpr int white = 0xFFFFFF;
constexpr int black = 0x000000;
constexpr int red = 0x0000FF;  // 0x00BBGGRR
constexpr int green = 0x00FF00;
constexpr int blue = 0xFF0000;
constexpr int grey = 0x808080;
constexpr int yellow = 0x00FFFF;

using Pixels = std::set<std::pair<int, int>>;

// Every pixel gets the one colour, passed through colour_to_rgb first, so tests can tell pictures
// apart by reading a single pixel back off a canvas.
inline Picture solid_picture(int width, int height, int colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour_to_rgb(colour));
  return make_picture(image);
}

// Gives one picture per colour, in the list's order and all of one size; the default 1 x 1 suits
// sets where only the colour matters.
inline List<Picture> solid_pictures(std::initializer_list<int> colours, int width = 1, int height = 1) {
  List<Picture> pictures;
  for (int colour : colours) pictures.push_back(solid_picture(width, height, colour));
  return pictures;
}

inline Pixels painted(const Canvas& c, int background = white) {
  Pixels p;
  // Scans row by row and keeps each pixel whose value differs from the background, so an empty set
  // means nothing was drawn.
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      if (c.pixel(x, y) != background) p.insert({x, y});
  return p;
}

// Whether any pixel of the rows top..bottom-1 differs from the background.
inline bool rows_painted(const Canvas& c, int top, int bottom, int background = white) {
  // Returns at the first differing pixel; with top at or below bottom no row is read and the
  // result is false.
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < c.width(); ++x)
      if (c.pixel(x, y) != background) return true;
  return false;
}

// One row as text: '#' where the pixel differs from the background.
inline std::string row_text(const Canvas& c, int y, int x0, int x1, int background = white) {
  std::string s;
  // Both ends are inclusive: x0 = 3 and x1 = 5 give three characters.
  for (int x = x0; x <= x1; ++x) s += c.pixel(x, y) == background ? '.' : '#';
  return s;
}

inline std::string column_text(const Canvas& c, int x, int y0, int y1, int background = white) {
  std::string s;
  for (int y = y0; y <= y1; ++y) s += c.pixel(x, y) == background ? '.' : '#';
  return s;
}

}  // namespace ohm::test
