#include "labview/windows/canvas_view.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWindow>
#include <algorithm>

#include "platform/qt/qt_text.h"

namespace ohm {

CanvasView::CanvasView(QWidget* parent, std::string_view name, int x, int y, int width, int height, int background)
    : QWidget(parent), canvas_(width, height, background) {
  setObjectName(to_qstring(name));
  setGeometry(x, y, width, height);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

bool CanvasView::set_canvas_size(int width, int height) {
  if (!canvas_.resize(width, height)) return false;
  resize(width, height);
  update();
  return true;
}

void CanvasView::paintEvent(QPaintEvent* event) {
  // Only the exposed part of the image is handed to the painter: a scrolled
  // diagram's canvas can be many times its window, and no paint should lean
  // on the painter to clip (or convert) the rest of it away.
  const QImage& image = canvas_.image();
  const QRect exposed = event->rect() & image.rect();
  if (exposed.isEmpty()) return;
  QPainter painter(this);
  painter.drawImage(exposed.topLeft(), image, exposed);
}

void CanvasView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && on_left_press) {
    const QPoint at = event->position().toPoint();
    on_left_press(at.x(), at.y());
  }
}

void CanvasView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && on_left_release) {
    const QPoint at = event->position().toPoint();
    on_left_release(at.x(), at.y());
  }
}

void CanvasView::mouseMoveEvent(QMouseEvent* event) {
  if (on_mouse_move) {
    const QPoint at = event->position().toPoint();
    on_mouse_move(at.x(), at.y());
  }
}

InstrumentWindow::InstrumentWindow(QWidget* owner) : QWidget(nullptr, owner ? owned_window_type : Qt::Window) {
  setAttribute(Qt::WA_DeleteOnClose);
  // The lab's main window alone decides when the program ends.
  setAttribute(Qt::WA_QuitOnClose, false);
  set_window_owner(*this, owner);
}

bool InstrumentWindow::event(QEvent* event) {
  // The base may free the window: a closed window deletes itself when its
  // pending delete arrives, and a handler run from a close may delete it too.
  // Past that point nothing of the window may be read.
  const QPointer<InstrumentWindow> alive(this);
  const bool handled = QWidget::event(event);
  if (!alive) return handled;
  // The frame arrives with no event of its own: any event after it will do.
  if (awaiting_frame_ && isVisible() && frameGeometry() != geometry()) {
    awaiting_frame_ = false;
    // Not from inside this event (it may be a paint).
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (on_framed) on_framed();
        },
        Qt::QueuedConnection);
  }
  return handled;
}

void InstrumentWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  if (closed_) return;
  closed_ = true;
  if (on_closed) on_closed();
}

void set_window_owner(QWidget& window, QWidget* owner) {
  if (!owner) return;
  // Owned, not parented: the window keeps its own lifetime and is no child
  // widget of the owner. Both need their native windows for the link.
  owner->winId();
  window.winId();
  QWindow* mine = window.windowHandle();
  QWindow* theirs = owner->window()->windowHandle();
  if (!mine || !theirs || mine->transientParent() == theirs) return;
  const bool shown = window.isVisible();
  if (shown) window.hide();
  mine->setTransientParent(theirs);
  if (shown) window.show();
}

QMargins frame_margins(const QWidget& window) {
  const QRect outer = window.frameGeometry(), inner = window.geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

void set_client_size(QWidget& window, int width, int height) {
  window.setFixedSize(std::max(width, 1), std::max(height, 1));
}

}  // namespace ohm
