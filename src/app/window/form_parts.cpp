/*
 * Turns the program's embedded asset pictures into the toolkit's icons, cursors and pixmaps.
 * decode_asset reads a picture's bytes from an asset set and lets QImage decode them, guided by an
 * optional format. The cursor and value-box pictures are decoded once, on first use, and kept in
 * function-local statics.
 */
#include "app/window/form_parts.h"

#include <QImage>
#include <map>

#include "assets/assets.h"

namespace ohm {

namespace {

QImage decode_asset(assets::Set set, int index, const char* format = nullptr) {
  const std::string_view bytes = assets::picture_bytes(set, index);
  return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), format);
}

// The program's own cursor files; the system's arrow when one does not decode.
QCursor cursor_from_asset(int index, assets::HotSpot hot) {
  const QImage image = decode_asset(assets::Set::cursor, index, "CUR");
  if (image.isNull()) return QCursor(Qt::ArrowCursor);
  return QCursor(QPixmap::fromImage(image), hot.x, hot.y);
}

}  // namespace

QIcon toolbar_icon(std::string_view caption) {
  // Captions match by position: the caption at place i in toolbar_icon_names takes picture i + 1
  // of the toolbar set. A caption that is not listed gives an empty icon.
  for (size_t i = 0; i < assets::toolbar_icon_names.size(); ++i)
    if (assets::toolbar_icon_names[i] == caption)
      return QIcon(QPixmap::fromImage(decode_asset(assets::Set::toolbar, static_cast<int>(i) + 1)));
  return QIcon();
}

QCursor lab_cursor(LabPointer pointer) {
  switch (pointer) {
    case LabPointer::hand: return QCursor(Qt::PointingHandCursor);
    case LabPointer::cross: return QCursor(Qt::CrossCursor);
    case LabPointer::ibeam: return QCursor(Qt::IBeamCursor);
    case LabPointer::arrow: return QCursor(Qt::ArrowCursor);
    case LabPointer::paint_brush: {
      static const QCursor brush = cursor_from_asset(1, assets::paint_brush_hot_spot);
      return brush;
    }
    case LabPointer::eraser: {
      static const QCursor eraser = cursor_from_asset(2, assets::eraser_hot_spot);
      return eraser;
    }
  }
  return QCursor(Qt::ArrowCursor);
}

QPixmap value_box_pixmap(ValueBoxPicture picture) {
  if (picture == ValueBoxPicture::none) return QPixmap();
  // Both pictures are decoded on the first call that asks for either. Once none is ruled out, any
  // picture other than tick shows the question picture.
  static const QPixmap tick = QPixmap::fromImage(decode_asset(assets::Set::value_box, 1));
  static const QPixmap question = QPixmap::fromImage(decode_asset(assets::Set::value_box, 2));
  return picture == ValueBoxPicture::tick ? tick : question;
}

QPixmap picture_pixmap(const Picture& picture) {
  return picture.loaded() ? QPixmap::fromImage(picture.image) : QPixmap();
}

}  // namespace ohm
