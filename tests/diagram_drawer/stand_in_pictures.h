// Stand-ins for the 59 symbol pictures, 34 x 24 on white, drawn here so that
// the canvas tests need nothing from the window: the resistor, rheostat,
// cell, switch, lamp and meter pictures follow the real geometry (the
// rectangle with corners (7, 8) and (26, 16), the leads on row 12, the cell's
// plates, the circle); every other one is a box with its number.
#pragma once
#include <QImage>
#include <QString>
#include <algorithm>
#include <QPainter>
#include <vector>

#include "platform/qt/picture.h"

namespace ohm::test {

inline std::vector<Picture> stand_in_pictures() {
  std::vector<Picture> out;
  for (int n = 1; n <= 59; ++n) {
    QImage image(34, 24, QImage::Format_RGB32);
    image.fill(Qt::white);
    auto px = [&](int x, int y) { image.setPixel(x, y, qRgb(0, 0, 0)); };
    auto hrun = [&](int x1, int x2, int y) {
      for (int x = x1; x <= x2; ++x) px(x, y);
    };
    auto vrun = [&](int x, int y1, int y2) {
      for (int y = y1; y <= y2; ++y) px(x, y);
    };
    auto rectangle = [&] { hrun(7, 26, 8), hrun(7, 26, 16), vrun(7, 8, 16), vrun(26, 8, 16); };
    auto leads = [&] { hrun(2, 6, 12), hrun(27, 31, 12); };
    auto circle = [&] {
      QPainter p(&image);
      p.setPen(Qt::black);
      p.drawEllipse(7, 2, 19, 19);
    };
    if (n == 1)
      hrun(2, 12, 12), vrun(13, 2, 22), vrun(18, 7, 17), vrun(19, 6, 18), vrun(20, 7, 17), hrun(21, 31, 12);
    else if (n == 2)
      hrun(2, 13, 12), vrun(14, 7, 17), vrun(15, 6, 18), vrun(16, 7, 17), vrun(21, 1, 22), hrun(22, 31, 12);
    else if (n == 3 || n == 4) {
      hrun(1, 6, 12), hrun(24, 32, 12), vrun(7, 11, 12), vrun(12, 11, 12), hrun(8, 11, 9), hrun(8, 11, 14);
      if (n == 3)
        for (int i = 0; i < 10; ++i) px(12 + i, 10 - i);
      else
        hrun(12, 26, 11);
    } else if (n == 5 || (n >= 14 && n <= 23) || n == 9) {
      circle(), leads();
      if (n == 5)
        for (int i = 0; i < 13; ++i) px(11 + i, 6 + i), px(23 - i, 6 + i);
    } else if (n == 7 || n == 8 || (n >= 51 && n <= 59)) {
      rectangle(), leads();
      if (n == 51) vrun(17, 2, 7), px(16, 6), px(18, 6), px(15, 5), px(19, 5);
      if (n == 52) vrun(17, 17, 22), px(16, 18), px(18, 18), px(15, 19), px(19, 19);
    } else {
      QPainter p(&image);
      p.setPen(Qt::black);
      p.drawRect(4, 4, 25, 15);
      p.drawText(QRect(4, 4, 26, 16), Qt::AlignCenter, QString::number(n));
      hrun(2, 4, 12), hrun(29, 31, 12);
    }
    out.push_back(make_picture(image));
  }
  return out;
}

// A reference drawing for a person to look at, and a sheet of many.
struct Reference {
  QString file;
  QString title;
  QImage image;
};

// Every reference one under another, each with its file name and title.
inline bool save_contact_sheet(const std::vector<Reference>& refs, const QString& path) {
  int width = 0, height = 0;
  for (const Reference& r : refs) {
    width = std::max(width, r.image.width());
    height += r.image.height() + 24;
  }
  QImage sheet(width + 20, height + 10, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter p(&sheet);
  int y = 5;
  for (const Reference& r : refs) {
    p.setPen(Qt::darkBlue);
    p.drawText(10, y + 16, r.file + "  " + r.title);
    p.drawImage(10, y + 22, r.image);
    p.setPen(Qt::lightGray);
    p.drawRect(10, y + 22, r.image.width() - 1, r.image.height() - 1);
    y += r.image.height() + 24;
  }
  p.end();
  return sheet.save(path);
}

}  // namespace ohm::test
