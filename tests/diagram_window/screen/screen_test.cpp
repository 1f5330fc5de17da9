// The diagram window on screens smaller than its diagram: three offscreen
// screens (800 x 600, 1366 x 768 beside it, and a 1366 x 768 one at twice the
// pixel density), given by screens.json. The window of the editor that
// opened the diagram stands on one of them; the diagram window, its frame as
// the program counts it and its controls must lie within that screen, the
// canvas must hold the whole diagram, and scrolling must reach all of it.
// Pictures of what a person sees land in this folder of the build.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../app/shell_fixture.h"
#include "app/shell.h"
#include "diagram/builder/builder.h"
#include "diagram/window/diagram_window.h"
#include "platform/dialogs.h"
#include "platform/qt/qt_text.h"
#include "chain_labs.h"
#include "school_labs.h"

namespace ohm {
namespace {

using testing::around_view;
using testing::lab_as_board;
using testing::parallel_lab;
using testing::series_lab;

constexpr int extra = 6;  // frame_height_extra of these tests
constexpr QMargins counted_frame(4, 30, 4, 4);

bool black(const QImage& im, int x, int y) { return (im.pixel(x, y) & 0xFFFFFF) == 0; }

// The centres of the resistor symbols on a diagram: a 20 x 9 outline, white
// inside, its top corners free of leads (the leads meet its middle row).
std::vector<QPoint> resistors_on(const QImage& im) {
  std::vector<QPoint> found;
  for (int y = 1; y + 9 < im.height(); ++y)
    for (int x = 1; x + 20 < im.width(); ++x) {
      if (!black(im, x, y) || black(im, x - 1, y) || black(im, x, y - 1)) continue;
      bool outline = true;
      for (int i = 0; i < 20 && outline; ++i) outline = black(im, x + i, y) && black(im, x + i, y + 8);
      for (int j = 0; j < 9 && outline; ++j) outline = black(im, x, y + j) && black(im, x + 19, y + j);
      for (int j = 1; j < 8 && outline; ++j)
        for (int i = 1; i < 19 && outline; ++i) outline = !black(im, x + i, y + j);
      if (outline) found.push_back({x + 10, y + 4});
    }
  return found;
}

// The diagram's size for a circuit of the build, with these tests' extra height.
QSize diagram_size(const CircuitDocument& doc, int source, int direction) {
  return testing::diagram_size(doc, source, direction, extra);
}

// Shrunk first where too large, then moved only as far as an edge is
// crossed; a window that fits stays exactly where and as large as it was.
TEST(KeepOnScreen, ShrinksThenMovesOnlyAsFarAsNeeded) {
  const QRect second(800, 0, 1366, 768);
  const struct {
    QRect client, area, placed;
  } cases[] = {
      {{50, 50, 355, 249}, {0, 0, 800, 600}, {50, 50, 355, 249}},        // fits
      {{4, 30, 792, 566}, {0, 0, 800, 600}, {4, 30, 792, 566}},          // fits exactly
      {{50, 50, 2171, 249}, {0, 0, 800, 600}, {4, 50, 792, 249}},        // too wide: full width
      {{50, 50, 355, 1000}, {0, 0, 800, 600}, {50, 30, 355, 566}},       // too tall: full height
      {{600, 500, 355, 249}, {0, 0, 800, 600}, {441, 347, 355, 249}},    // crosses the right and bottom
      {{50, 50, 355, 249}, second, {804, 50, 355, 249}},                 // on another screen: moved onto it
      {{-900, -50, 3000, 2000}, second, {804, 30, 1358, 734}},           // both
  };
  for (const auto& c : cases)
    EXPECT_EQ(keep_on_screen(c.client, counted_frame, c.area), c.placed) << c.client.x() << "," << c.client.y();
}

// The scroll bars a view of `view` shows of a diagram of `diagram`, as the
// window's own kind of view decides them: horizontal, vertical.
std::pair<bool, bool> scroll_bars_shown(QSize view, QSize diagram) {
  QScrollArea area;
  area.setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  content->resize(diagram);
  area.setWidget(content);
  area.resize(view);
  area.show();
  QApplication::processEvents();
  return {area.horizontalScrollBar()->isVisible(), area.verticalScrollBar()->isVisible()};
}

// The breadth of the view's scroll bars: the vertical one's width, the
// horizontal one's height.
QSize scroll_bar_breadth() {
  QScrollArea area;
  return {area.verticalScrollBar()->sizeHint().width(), area.horizontalScrollBar()->sizeHint().height()};
}

// The window is first placed with a frame it can only estimate (the
// owner's), then placed again with the one the window manager drew. Where
// that is larger by d and the diagram overflows by less than d in one
// direction, the first placement saw no overflow at all: the second must
// still widen the other direction by the bar's breadth, or a second scroll
// bar scrolls over a margin of white. Among the rows, what was measured
// under a desktop whose maximised main window has a smaller frame than its
// other windows: 14 lamps in parallel (348 x 920) on screens 985 and 983
// high, 13 in series (1308 x 200) on a screen 1,316 wide.
TEST(PlaceDiagramClient, OnceFramedOneScrollBarWhereOneDirectionOverflows) {
  const QMargins estimated(0, 19, 0, 0), framed(1, 24, 1, 1);  // d: 2 across, 6 down
  const QSize bars = scroll_bar_breadth();
  const struct {
    const char* name;
    QSize diagram;
    QRect area;
    bool horizontal, vertical;  // the bars the framed window shows
  } cases[] = {
      {"14 parallel, 3 too tall", {348, 920}, {0, 0, 1366, 985}, false, true},
      {"14 parallel, 5 too tall", {348, 920}, {0, 0, 1366, 983}, false, true},
      {"14 parallel, 6 too tall: the estimate just fits", {348, 920}, {0, 0, 1366, 982}, false, true},
      {"14 parallel, 7 too tall: the estimate overflows too", {348, 920}, {0, 0, 1366, 981}, false, true},
      {"14 parallel, fits with the frame drawn", {348, 920}, {0, 0, 1366, 988}, false, false},
      {"13 series, 1 too wide", {1308, 200}, {0, 0, 1316, 768}, true, false},
      {"13 series, fits with the frame drawn", {1308, 200}, {0, 0, 1317, 768}, false, false},
      {"too wide, and too tall by less than d", {1500, 700}, {0, 0, 1366, 768}, true, true},
      {"too tall, the bar's breadth more than the screen's width", {1345, 920}, {0, 0, 1366, 768}, true, true},
      {"larger than the screen both ways", {3000, 3000}, {0, 0, 1366, 768}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QSize client = c.diagram + around_view;
    const QRect first = place_diagram_client(c.area.topLeft() + QPoint(50, 50), client, bars, estimated, c.area);
    const QRect placed = place_diagram_client(first.topLeft(), client, bars, framed, c.area);
    EXPECT_TRUE(c.area.contains(placed.marginsAdded(framed)));
    // A window that fits as asked is left as asked.
    if (!c.horizontal && !c.vertical) {
      EXPECT_EQ(placed.size(), client);
    }
    const auto [horizontal, vertical] = scroll_bars_shown(placed.size() - around_view, c.diagram);
    EXPECT_EQ(horizontal, c.horizontal);
    EXPECT_EQ(vertical, c.vertical);
  }
}

class DiagramScreenTest : public ::testing::Test {
 protected:
  CircuitDocument lab, board;
  ScriptedDialogs dialogs;
  // The two editors' windows, each on a screen of the test's choosing.
  std::unique_ptr<QWidget> lab_window, board_window;

  void SetUp() override {
    ASSERT_EQ(QGuiApplication::screens().size(), 3) << "run with the offscreen screens of screens.json";
    lab_window = std::make_unique<QWidget>();
    board_window = std::make_unique<QWidget>();
    init_diagram_windows(DiagramWindowContext{
        .lab = lab,
        .board = board,
        .frame_height_extra = extra,
        .build = build_diagram_answer,
        .save_canvas_picture = [](const Canvas& c) { save_canvas_picture(c); },
        .focus_lab_canvas = [] {},
        .focus_board_canvas = [] { return false; },
        .owner = [this](int source) { return source == 2 ? board_window.get() : lab_window.get(); },
    });
  }
  void TearDown() override {
    close_diagram_window();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  static QScreen* screen(const char* name) {
    for (QScreen* s : QGuiApplication::screens())
      if (s->name() == name) return s;
    return nullptr;
  }
  // The editor's window shown in the middle of a screen.
  static void stand_on(QWidget& editor, QScreen* on) {
    editor.setScreen(on);
    editor.setGeometry(QRect(on->geometry().center() - QPoint(150, 100), QSize(300, 200)));
    editor.show();
    QApplication::processEvents();
  }
  static QWidget* window() { return diagram_window(); }
  template <class T>
  static T* control(const char* name) {
    return window() ? window()->findChild<T*>(to_qstring(name)) : nullptr;
  }
  static QScrollArea* view() { return control<QScrollArea>("电路图视区"); }
  static Canvas& canvas() { return *diagram_canvas(); }
  static QRect global_rect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }
  static void scroll_to(int x, int y) {
    view()->horizontalScrollBar()->setValue(x);
    view()->verticalScrollBar()->setValue(y);
    QApplication::processEvents();
  }
  static QPoint scrolled() { return {view()->horizontalScrollBar()->value(), view()->verticalScrollBar()->value()}; }
  // What the person sees in the view, against the canvas at the scroll
  // position: the same pixels (at a pixel density of 1).
  static void expect_view_shows_canvas() {
    // As the window shows it: the view's part of the whole window's picture.
  const QWidget* port = view()->viewport();
  const QImage seen = window()->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(
      QRect(port->mapTo(window(), QPoint(0, 0)), port->size()));
    const QRect shown(scrolled(), view()->viewport()->size());
    ASSERT_TRUE(canvas().image().rect().contains(shown)) << "scrolled past the canvas";
    EXPECT_EQ(seen, canvas().image().copy(shown));
  }
  static void save_screenshot(const std::string& name) {
    QApplication::processEvents();
    EXPECT_TRUE(window()->grab().save(QString::fromStdString(std::string(OHM_REVIEW_DIR "/") + name + ".png")));
  }
  static void expect_on_screen(const QRect& area) {
    EXPECT_TRUE(area.contains(window()->geometry().marginsAdded(counted_frame)))
        << "window " << window()->geometry().x() << "," << window()->geometry().y() << " "
        << window()->width() << "x" << window()->height();
    for (const char* name : {"电路图视区", "电源方向标签", "电源方向组合框", "刷新按钮", "保存按钮"}) {
      const QWidget* c = control<QWidget>(name);
      ASSERT_NE(c, nullptr) << name;
      EXPECT_TRUE(c->isVisible()) << name;
      EXPECT_TRUE(area.contains(global_rect(c))) << name;
    }
    // Of the canvas, only what the view shows is on the screen.
    EXPECT_TRUE(area.contains(global_rect(view()->viewport())));
  }
};

// Each screen, each editor as the opener, both power directions, a long
// chain and a wide parallel: the window within the screen, the canvas the
// whole diagram, every corner and every resistor reachable by scrolling,
// and the saved picture the whole diagram.
TEST_F(DiagramScreenTest, LargeDiagramsStayOnTheOpenersScreenAndScrollToEveryPart) {
  struct Lab {
    const char* name;
    CircuitDocument doc;
    int parts;
  };
  const Lab labs[] = {{"series25", series_lab(25), 25}, {"parallel15", parallel_lab(15), 15}};
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("ohm_screen_" + std::to_string(::getpid()) + ".bmp");
  for (const char* screen_name : {"small", "classroom"})
    for (const Lab& l : labs)
      for (int source : {1, 2})
        for (int direction : {0, 1}) {
          const std::string name = std::string(screen_name) + "_" + l.name + (source == 1 ? "_lab" : "_board") +
                                   (direction == 0 ? "_left" : "_right");
          SCOPED_TRACE(name);
          QScreen* on = screen(screen_name);
          const QRect area = on->availableGeometry();
          stand_on(source == 1 ? *lab_window : *board_window, on);
          lab = source == 1 ? l.doc : CircuitDocument{};
          board = source == 2 ? lab_as_board(l.doc) : CircuitDocument{};
          const QSize whole = diagram_size(source == 1 ? lab : board, source, direction);
          open_simplified_diagram(source);
          ASSERT_NE(window(), nullptr);
          if (direction == 1) on_power_direction_selected(1);
          QApplication::processEvents();
          expect_on_screen(area);
          // The diagram does not fit, so the window fills the screen in
          // that direction.
          EXPECT_TRUE(whole.width() + 15 + 8 > area.width() || whole.height() + 77 + 34 > area.height());
          ASSERT_EQ(QSize(canvas().width(), canvas().height()), whole);
          EXPECT_EQ(diagram_state().diagram_picture.image.constBits(), canvas().image().constBits());
          EXPECT_EQ(resistors_on(canvas().image()).size(), static_cast<size_t>(l.parts));

          // A rebuild starts at the top left; the ends show the canvas's
          // first and last rows and columns.
          EXPECT_EQ(scrolled(), QPoint(0, 0));
          expect_view_shows_canvas();
          const QPoint end(view()->horizontalScrollBar()->maximum(), view()->verticalScrollBar()->maximum());
          scroll_to(end.x(), end.y());
          EXPECT_EQ(end.x() + view()->viewport()->width(), canvas().width());
          EXPECT_EQ(end.y() + view()->viewport()->height(), canvas().height());
          expect_view_shows_canvas();
          save_screenshot("screen_" + name + "_end");
          scroll_to(0, end.y());
          expect_view_shows_canvas();
          scroll_to(end.x(), 0);
          expect_view_shows_canvas();

          // Every resistor, its label above it included, comes whole into view.
          for (const QPoint c : resistors_on(canvas().image())) {
            const QRect part(c.x() - 17, c.y() - 28, 34, 40);
            view()->ensureVisible(part.center().x(), part.center().y(), part.width() / 2 + 1, part.height() / 2 + 1);
            QApplication::processEvents();
            EXPECT_TRUE(QRect(scrolled(), view()->viewport()->size()).contains(part)) << c.x() << "," << c.y();
          }
          expect_view_shows_canvas();

          dialogs.files.push_back(file);
          dialogs.answers.push_back(false);
          control<QPushButton>("保存按钮")->click();
          std::ifstream in(file, std::ios::binary);
          std::stringstream bytes;
          bytes << in.rdbuf();
          const std::optional<Picture> read = decode_picture(bytes.str());
          ASSERT_TRUE(read);
          EXPECT_EQ(read->image.convertToFormat(QImage::Format_RGB32), canvas().image());
          std::filesystem::remove(file);

          // A rebuild from the other direction's combo item starts again at
          // the top left, on the same screen.
          scroll_to(end.x(), end.y());
          control<QPushButton>("刷新按钮")->click();
          QApplication::processEvents();
          EXPECT_EQ(scrolled(), QPoint(0, 0));
          expect_on_screen(area);
          if (l.parts == 25 && source == 1 && direction == 0) save_screenshot("screen_" + name + "_start");
          close_diagram_window();
          QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
          (source == 1 ? lab_window : board_window)->hide();
        }
}

// The window on the classroom screen, placed first with the frame the
// program counts (8 x 34), then framed by a stand-in for the window manager
// 2 pixels wider and 6 taller than that, the diagram too large by 3 pixels
// for it in one direction: one scroll bar, the other direction widened by
// its breadth, and the window with its frame within the screen. The frame is
// handed in: the offscreen platform draws none larger than the counted one.
// framed_test.cpp has the platform frame the window and the window's own
// frame handling place it again.
TEST_F(DiagramScreenTest, OnceFramedOneScrollBarWhereTheFrameCutsOneDirection) {
  QScreen* on = screen("classroom");
  const QRect area = on->availableGeometry();
  stand_on(*lab_window, on);
  // The largest lab of each kind whose window fits with the counted frame.
  const auto largest_fitting = [&](auto make, int width, int height) {
    int n = 1;
    while (true) {
      const QSize next = diagram_size(make(n + 1), 1, 0) + around_view;
      if ((width && next.width() + 8 > width) || (height && next.height() + 34 > height)) return n;
      ++n;
    }
  };
  const int tall = largest_fitting(parallel_lab, 0, area.height());
  const int wide = largest_fitting(series_lab, area.width(), 0);
  const struct {
    const char* name;
    CircuitDocument lab;
    bool horizontal, vertical;
  } cases[] = {
      {"tall", parallel_lab(tall), false, true},
      {"wide", series_lab(wide), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lab = c.lab;
    const QSize diagram = diagram_size(lab, 1, 0), client = diagram + around_view;
    // 3 pixels too large with the frame drawn, in the direction that scrolls.
    const QSize outer_framed = c.vertical ? QSize(client.width() + 10, area.height() + 3)
                                          : QSize(area.width() + 3, client.height() + 40);
    const QMargins framed(5, outer_framed.height() - client.height() - 5, outer_framed.width() - client.width() - 5, 5);
    ASSERT_GT(framed.top() + framed.bottom(), 34);
    ASSERT_GT(framed.left() + framed.right(), 8);
    open_simplified_diagram(1);
    ASSERT_NE(window(), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(window()->size(), client);  // the counted frame fits
    place_framed_diagram_window(framed);
    QApplication::processEvents();
    EXPECT_TRUE(area.contains(window()->geometry().marginsAdded(framed)));
    EXPECT_EQ(view()->horizontalScrollBar()->isVisible(), c.horizontal);
    EXPECT_EQ(view()->verticalScrollBar()->isVisible(), c.vertical);
    EXPECT_EQ(QSize(canvas().width(), canvas().height()), diagram);
    save_screenshot(std::string("screen_framed_") + c.name);
    close_diagram_window();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A lab that fits the screen: the size the diagram asks for, at the design
// place, the canvas exactly the view, no scroll bar.
TEST_F(DiagramScreenTest, DiagramThatFitsKeepsItsSizeAndPlace) {
  stand_on(*lab_window, screen("small"));
  lab = series_lab(2);
  open_simplified_diagram(1);
  QApplication::processEvents();
  ASSERT_NE(window(), nullptr);
  EXPECT_EQ(window()->geometry(), QRect(50, 50, 363 - 8, 277 + extra - 34));
  EXPECT_EQ(view()->geometry(), QRect(4, 4, 348, 200 + extra));
  EXPECT_EQ(canvas().width(), 348);
  EXPECT_EQ(canvas().height(), 200 + extra);
  EXPECT_FALSE(view()->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(view()->verticalScrollBar()->isVisible());
  expect_view_shows_canvas();
  save_screenshot("screen_small_fits");
}

// On a rebuild from the other editor, the window goes to that editor's
// screen: shrunk to fit there, then moved within it.
TEST_F(DiagramScreenTest, RebuildFromTheOtherEditorMovesToItsScreen) {
  stand_on(*lab_window, screen("classroom"));
  stand_on(*board_window, screen("small"));
  lab = series_lab(12);
  board = lab_as_board(series_lab(25));
  open_simplified_diagram(1);
  QApplication::processEvents();
  const QRect classroom = screen("classroom")->availableGeometry();
  expect_on_screen(classroom);
  EXPECT_EQ(window()->width() + 8, diagram_size(lab, 1, 0).width() + 15);  // 12 in series fit at 1366
  open_simplified_diagram(2);
  QApplication::processEvents();
  expect_on_screen(screen("small")->availableGeometry());
  EXPECT_EQ(window()->width() + 8, 800);
}

// The scroll position is kept through minimise and restore and through a
// resize by hand; a diagram wider than the screen keeps its canvas, its very
// buffer, however tall the view is made, and the view is white below it.
TEST_F(DiagramScreenTest, ScrollPositionIsKeptAndTheCanvasFollowsTheView) {
  stand_on(*lab_window, screen("small"));
  lab = series_lab(25);
  open_simplified_diagram(1);
  QApplication::processEvents();
  const QSize whole(canvas().width(), canvas().height());
  scroll_to(700, 0);
  window()->setWindowState(Qt::WindowMinimized);
  QApplication::processEvents();
  window()->setWindowState(Qt::WindowNoState);
  QApplication::processEvents();
  EXPECT_EQ(scrolled(), QPoint(700, 0));
  window()->resize(window()->width() - 100, window()->height() - 40);
  QApplication::processEvents();
  EXPECT_EQ(scrolled(), QPoint(700, 0));
  EXPECT_EQ(QSize(canvas().width(), canvas().height()), whole);
  EXPECT_EQ(view()->size(), QSize(window()->width() + 8 - 15, window()->height() + 34 - 77));
  expect_view_shows_canvas();
  // Taller than the diagram by hand: the canvas stays the diagram, and the
  // picture is still the canvas.
  const uchar* buffer = canvas().image().constBits();
  window()->resize(window()->width(), whole.height() + 200);
  QApplication::processEvents();
  EXPECT_EQ(QSize(canvas().width(), canvas().height()), whole);
  EXPECT_EQ(canvas().image().constBits(), buffer);
  EXPECT_EQ(diagram_state().diagram_picture.image.constBits(), buffer);
  EXPECT_EQ(scrolled(), QPoint(700, 0));
  // As the window shows it: the view's part of the whole window's picture.
  const QWidget* port = view()->viewport();
  const QImage seen = window()->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(
      QRect(port->mapTo(window(), QPoint(0, 0)), port->size()));
  ASSERT_GT(seen.height(), whole.height() + 100);
  for (int x = 0; x < seen.width(); x += 7)
    for (int y = whole.height(); y < seen.height(); y += 5) ASSERT_EQ(seen.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
}

// A maximised window stays maximised through a rebuild; a diagram wider
// than it gets a canvas of its own size, not the view's height.
TEST_F(DiagramScreenTest, MaximisedWindowStaysMaximisedOnARebuild) {
  stand_on(*lab_window, screen("classroom"));
  lab = series_lab(3);
  open_simplified_diagram(1);
  window()->setWindowState(Qt::WindowMaximized);
  QApplication::processEvents();
  const QSize maximised = window()->size();
  lab = series_lab(25);
  control<QPushButton>("刷新按钮")->click();
  QApplication::processEvents();
  EXPECT_TRUE(window()->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(window()->size(), maximised);
  const QSize whole = diagram_size(lab, 1, 0);
  ASSERT_GT(whole.width(), view()->width());
  EXPECT_EQ(QSize(canvas().width(), canvas().height()), whole);
  EXPECT_EQ(resistors_on(canvas().image()).size(), 25u);
}

// At twice the pixel density the window keeps to the screen's logical size,
// and the canvas and the saved picture keep the diagram's pixel size.
TEST_F(DiagramScreenTest, HighDensityScreenCountsLogicalPixels) {
  QScreen* sharp = screen("sharp");
  ASSERT_EQ(sharp->devicePixelRatio(), 2.0);
  stand_on(*lab_window, sharp);
  lab = series_lab(25);
  open_simplified_diagram(1);
  QApplication::processEvents();
  expect_on_screen(sharp->availableGeometry());
  EXPECT_EQ(window()->width() + 8, sharp->availableGeometry().width());
  EXPECT_EQ(QSize(canvas().width(), canvas().height()), diagram_size(lab, 1, 0));
  EXPECT_EQ(canvas().image().devicePixelRatio(), 1.0);
  save_screenshot("screen_sharp_series25");
}

// The window's paint buffer is the window's size, within the screen, never
// the canvas's, however large the diagram.
TEST_F(DiagramScreenTest, PaintBufferIsBoundedByTheWindow) {
  for (const char* name : {"small", "sharp"}) {
    QScreen* on = screen(name);
    stand_on(*lab_window, on);
    lab = series_lab(60);
    open_simplified_diagram(1);
    QApplication::processEvents();
    window()->repaint();
    ASSERT_NE(window()->backingStore(), nullptr);
    const QSize buffer = window()->backingStore()->size();
    EXPECT_LE(buffer.width(), on->availableGeometry().width()) << name;
    EXPECT_LE(buffer.height(), on->availableGeometry().height()) << name;
    EXPECT_EQ(buffer, window()->size()) << name;
    EXPECT_GT(canvas().width(), 4 * on->availableGeometry().width()) << name;
    close_diagram_window();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The running program: its main window on the second screen, 25 resistors
// in series on the lab, the lab toolbar's "电路图". The diagram window goes
// to that screen and stays within it.
class ProgramDiagramScreenTest : public test::ShellTest {
 protected:
  void TearDown() override {
    close_diagram_window();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    test::ShellTest::TearDown();
  }
};

TEST_F(ProgramDiagramScreenTest, LabToolbarOpensTheWindowOnTheMainWindowsScreen) {
  start();
  QScreen* classroom = nullptr;
  for (QScreen* s : QGuiApplication::screens())
    if (s->name() == "classroom") classroom = s;
  ASSERT_NE(classroom, nullptr);
  QWidget& main = *program().window;
  main.setScreen(classroom);
  main.move(classroom->geometry().topLeft() + QPoint(20, 20));
  main.show();
  add("电源");
  std::string previous = "电源1∧";
  for (int k = 1; k <= 25; ++k) {
    const std::string name = add("电阻").name;
    wire(previous, name + "∧");
    previous = name + "∨";
  }
  wire(previous, "电源1∨");
  QAction* item = nullptr;
  for (QAction* a : m().lab_toolbar->actions())
    if (a->objectName() == to_qstring("电路图")) item = a;
  ASSERT_NE(item, nullptr);
  item->trigger();
  QApplication::processEvents();
  QWidget* window = diagram_window();
  ASSERT_NE(window, nullptr);
  const QRect area = classroom->availableGeometry();
  EXPECT_TRUE(area.contains(window->geometry().marginsAdded(counted_frame)));
  EXPECT_EQ(window->width() + 8, area.width());
  for (const char* name : {"电路图视区", "电源方向标签", "电源方向组合框", "刷新按钮", "保存按钮"}) {
    const QWidget* c = window->findChild<QWidget*>(to_qstring(name));
    ASSERT_NE(c, nullptr) << name;
    EXPECT_TRUE(area.contains(QRect(c->mapToGlobal(QPoint(0, 0)), c->size()))) << name;
  }
  EXPECT_EQ(resistors_on(diagram_canvas()->image()).size(), 25u);
}

}  // namespace
}  // namespace ohm
