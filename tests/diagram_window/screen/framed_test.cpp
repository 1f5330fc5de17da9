// The diagram window framed the way a window manager frames it: with
// framed_screen.json the offscreen platform gives every window that is not
// frameless a frame from the moment it is made. The window is placed
// first with a frame it can only count, then again, by its own frame
// handling, with the frame it was given; no test here hands that frame in.
// Pictures of what a person sees land in this folder of the build.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <memory>
#include <string>

#include "chain_labs.h"
#include "diagram/window/diagram_window.h"
#include "labview/windows/canvas_view.h"
#include "../lone_diagram_window.h"
#include "platform/dialogs.h"
#include "platform/qt/qt_text.h"

namespace ohm {
namespace {

using testing::around_view;
using testing::parallel_lab;
using testing::series_lab;

constexpr int extra = 6;  // frame_height_extra of the lone diagram window
// What the offscreen platform draws around a framed window: 2 pixels on
// every side, far less than the 8 x 34 the program counts.
constexpr QMargins drawn_frame(2, 2, 2, 2);

class FramedDiagramWindowTest : public ::testing::Test {
 protected:
  CircuitDocument lab, board;
  ScriptedDialogs dialogs;
  // The lab editor's window, frameless: the diagram window, shown for the
  // first time, has no frame of its own yet and none of its owner to go by,
  // so its first placement counts the program's frame.
  std::unique_ptr<QWidget> editor;

  void SetUp() override {
    ASSERT_EQ(QGuiApplication::screens().size(), 1) << "run with the offscreen screen of framed_screen.json";
    editor = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    editor->setGeometry(QRect(area().center() - QPoint(150, 100), QSize(300, 200)));
    editor->show();
    QApplication::processEvents();
    ASSERT_TRUE(frame_margins(*editor).isNull());
    testing::init_lone_diagram_windows(lab, board, [this](int) { return editor.get(); });
  }
  void TearDown() override {
    close_diagram_window();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  static QRect area() { return QGuiApplication::primaryScreen()->availableGeometry(); }
  static QWidget* window() { return diagram_window(); }
  static QScrollArea* view() { return window()->findChild<QScrollArea*>(to_qstring("电路图视区")); }
  static QSize canvas_size() { return {diagram_canvas()->width(), diagram_canvas()->height()}; }
  static QSize bar_breadth() {
    return {view()->verticalScrollBar()->sizeHint().width(), view()->horizontalScrollBar()->sizeHint().height()};
  }
};

// The largest lab of a kind whose window, with the drawn frame around it,
// fits the screen in one direction (true: across).
template <class Make>
int largest_fitting(Make make, bool across) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const auto fits = [&](int n) {
    const QSize outer = testing::diagram_size(make(n), 1, 0, extra) + around_view +
                        QSize(drawn_frame.left() + drawn_frame.right(), drawn_frame.top() + drawn_frame.bottom());
    return across ? outer.width() <= area.width() : outer.height() <= area.height();
  };
  int n = 1;
  while (fits(n + 1)) ++n;
  return n;
}

// A window is placed again by the frame the platform drew, through nothing
// but the window's own frame handling: a diagram the counted title bar left
// too tall gets its whole size back, scroll bar gone; one too large even
// with the drawn frame fills the screen to the frame's edge in that
// direction, with exactly one scroll bar (the other direction widened by
// its breadth); the canvas stays the diagram's size.
TEST_F(FramedDiagramWindowTest, PlacedAgainByTheFrameDrawn) {
  const int tall = largest_fitting(parallel_lab, false), wide = largest_fitting(series_lab, true);
  const struct {
    const char* name;
    CircuitDocument lab;
    bool horizontal, vertical;  // the bars the framed window shows
  } cases[] = {
      {"tall_fits_once_framed", parallel_lab(tall), false, false},
      {"tall", parallel_lab(tall + 1), false, true},
      {"wide", series_lab(wide + 1), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lab = c.lab;
    const QSize diagram = testing::diagram_size(lab, 1, 0, extra), client = diagram + around_view;
    open_simplified_diagram(1);
    ASSERT_NE(window(), nullptr);
    // Placed so far by the counted frame; the platform's frame is there
    // already, and the framed placement waits for the event loop.
    const QRect counted = window()->geometry();
    ASSERT_EQ(frame_margins(*window()), drawn_frame);
    if (!c.horizontal && !c.vertical) {
      ASSERT_LT(counted.height(), client.height()) << "the counted frame should have cut this diagram";
    }
    // The framed placement is queued by the first event after the frame
    // appears, and the view sets its scroll bars in events that the resize
    // of that placement posts: the loop runs until both have come.
    for (int round = 0; round < 10 && window()->geometry() == counted; ++round) QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_NE(window()->geometry(), counted) << "not placed again once framed";
    const QRect framed = window()->frameGeometry();
    EXPECT_TRUE(area().contains(framed)) << framed.x() << "," << framed.y() << " " << framed.width() << "x"
                                         << framed.height();
    EXPECT_EQ(view()->horizontalScrollBar()->isVisible(), c.horizontal);
    EXPECT_EQ(view()->verticalScrollBar()->isVisible(), c.vertical);
    if (c.vertical && !c.horizontal) {
      EXPECT_EQ(framed.height(), area().height());
      EXPECT_EQ(window()->width(), client.width() + bar_breadth().width());
    } else if (c.horizontal && !c.vertical) {
      EXPECT_EQ(framed.width(), area().width());
      EXPECT_EQ(window()->height(), client.height() + bar_breadth().height());
    } else {
      EXPECT_EQ(window()->size(), client);
    }
    EXPECT_EQ(canvas_size(), diagram);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(window()->grab().save(QString::fromStdString(std::string(OHM_REVIEW_DIR "/framed_") + c.name + ".png")));
    close_diagram_window();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
}  // namespace ohm
