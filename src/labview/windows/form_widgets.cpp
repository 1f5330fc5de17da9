/*
 * Turns the program's packed pictures into the icons, cursors and pixmaps that Qt widgets take,
 * and defines two custom controls. Each picture is looked up in the assets by set and 1-based
 * index and decoded by QImage. The cursors and the √/？ pixmaps are decoded once and kept in
 * function-local statics. CanvasControl paints a canvas it does not own and fills any part the
 * canvas leaves uncovered with white. Spinner turns its two auto-repeating buttons into signed
 * steps through a callback.
 */
#include "labview/windows/form_widgets.h"

#include <QImage>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "assets/assets.h"

namespace ohm {

namespace {

// With no format given, QImage guesses the format from the bytes' header; bytes that do not decode
// give a null image.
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
  // Asset indices start at 1, so the caption at names entry i maps to picture i + 1; a caption
  // that is not in the list gives an empty icon.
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
      // Decoded on the first request only; every later call returns the same cursor.
      static const QCursor brush = cursor_from_asset(1, assets::paint_brush_hot_spot);
      return brush;
    }
    case LabPointer::eraser: {
      static const QCursor eraser = cursor_from_asset(2, assets::eraser_hot_spot);
      return eraser;
    }
  }
  // Reached only with a value outside the listed enumerators.
  return QCursor(Qt::ArrowCursor);
}

QPixmap value_box_pixmap(ValueBoxPicture picture) {
  if (picture == ValueBoxPicture::none) return QPixmap();
  static const QPixmap tick = QPixmap::fromImage(decode_asset(assets::Set::value_box, 1));
  static const QPixmap question = QPixmap::fromImage(decode_asset(assets::Set::value_box, 2));
  // Any picture other than none and tick gets the question picture.
  return picture == ValueBoxPicture::tick ? tick : question;
}

QPixmap picture_pixmap(const Picture& picture) {
  return picture.loaded() ? QPixmap::fromImage(picture.image) : QPixmap();
}

// ---- CanvasControl ------------------------------------------------------------

CanvasControl::CanvasControl(QWidget* parent, std::string_view name, const Canvas* canvas)
    : QWidget(parent), canvas_(canvas) {
  setObjectName(to_qstring(name));
  // The widget promises to paint every pixel, so Qt skips erasing the background first; the white
  // fills in paintEvent keep that promise.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CanvasControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (canvas_ && canvas_->width() > 0) painter.drawImage(0, 0, canvas_->image());
  // With no canvas, shown is an invalid size of -1 by -1, so both fills cover the whole control.
  const QSize shown = canvas_ ? QSize(canvas_->width(), canvas_->height()) : QSize();
  // Beyond the canvas (a control larger than its picture for a moment): the
  // canvas's own white, never garbage.
  if (shown.width() < width()) painter.fillRect(shown.width(), 0, width() - shown.width(), height(), Qt::white);
  if (shown.height() < height()) painter.fillRect(0, shown.height(), width(), height() - shown.height(), Qt::white);
  painter.end();
  // The painter is ended first, and the callback is cleared before it is called, so it runs once
  // per setting even if it repaints or sets a new callback.
  if (on_first_paint) std::exchange(on_first_paint, nullptr)();
}

// ---- Spinner ----------------------------------------------------------------

Spinner::Spinner(QWidget* parent, std::string_view name) : QWidget(parent) {
  setObjectName(to_qstring(name));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (int step : {1, -1}) {
    auto* button = new QToolButton(this);
    button->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
    // While a button is held down it keeps emitting clicked, so each repeat counts as one more
    // step.
    button->setAutoRepeat(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(button);
    QObject::connect(button, &QToolButton::clicked, this, [this, step] {
      // Checked on each click, so on_step may be set after construction.
      if (on_step) on_step(step);
    });
  }
}

}  // namespace ohm
