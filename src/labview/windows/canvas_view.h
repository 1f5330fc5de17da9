// The widgets of the close-up windows: a canvas control that shows a Canvas's
// picture and hands its left-button and mouse-move events to handlers, and
// the top-level window that runs its closing handler exactly once however it
// is closed (its close box, or the program closing it).
#pragma once
#include <QWidget>
#include <functional>
#include <string_view>

#include "platform/qt/canvas.h"

namespace ohm {

class CanvasView : public QWidget {
 public:
  // A named control of `width` x `height` at (x, y) of its window, its
  // canvas cleared to `background`.
  CanvasView(QWidget* parent, std::string_view name, int x, int y, int width, int height, int background);

  Canvas& canvas() { return canvas_; }
  // Resizes the control and its canvas together, keeping what fits. A
  // canvas that cannot be allocated leaves both as they were: false.
  bool set_canvas_size(int width, int height);

  // Canvas coordinates; left button only. An empty handler ignores the event.
  std::function<void(int x, int y)> on_left_press;
  std::function<void(int x, int y)> on_left_release;
  // Set to receive moves without a button held too.
  std::function<void(int x, int y)> on_mouse_move;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  Canvas canvas_;
};

class InstrumentWindow : public QWidget {
 public:
  // A top-level window owned by `owner` (see set_window_owner); none when null.
  explicit InstrumentWindow(QWidget* owner);
  // The window's destroyed handler: runs once, when the window closes.
  std::function<void()> on_closed;
  // Runs once, soon after the window manager has framed the window, when
  // place_when_framed was called before: a window placed by its frame before
  // the frame was known is placed again with the real one.
  std::function<void()> on_framed;
  void place_when_framed() { awaiting_frame_ = true; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  bool closed_ = false;
  bool awaiting_frame_ = false;
};

// Makes `owner` the window's owner: the window manager keeps an owned window
// above its owner, so a press on the owner does not bury it. The window must
// be of owned_window_type: the desktop learns the owner only of such windows,
// and only when one is shown, so a shown window whose owner changes is shown
// again. A null owner leaves the window as it is.
void set_window_owner(QWidget& window, QWidget* owner);
inline constexpr Qt::WindowType owned_window_type = Qt::Dialog;

// The frame the window manager drew around a top-level window: none (all
// zero) before it is framed, or where nothing frames windows.
QMargins frame_margins(const QWidget& window);

// Sets a window's client size and keeps the user from changing it: the
// controls stand at fixed places.
void set_client_size(QWidget& window, int width, int height);

}  // namespace ohm
