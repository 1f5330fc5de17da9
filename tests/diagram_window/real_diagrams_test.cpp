// School circuits built from labs through the real build and drawn by the
// window on its real canvas with the 59 real symbol pictures: pixel checks of
// the smallest diagram and of two resistors in parallel, and pictures of
// whole diagrams written into the build folder for a person to look at.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPushButton>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

#include "diagram/builder/builder.h"
#include "diagram/window/diagram_window.h"
#include "lone_diagram_window.h"
#include "platform/dialogs.h"
#include "platform/qt/qt_text.h"
#include "classroom_lab.h"
#include "school_labs.h"

namespace ohm {
namespace {

using testing::school_lab;
using testing::school_labs;

// Opens the window on the lab (source 1) or the drawing (2) as the toolbar's
// "电路图" button does, through the real build.
void open_window(const CircuitDocument& doc, int source) {
  static const CircuitDocument none;
  testing::init_lone_diagram_windows(source == 1 ? doc : none, source == 2 ? doc : none);
  open_simplified_diagram(source);
}

// The window opened on the circuit, and a copy of its canvas (null image
// when the window refused the circuit).
QImage drawn(const CircuitDocument& doc, int direction = 0, int source = 1) {
  ScriptedDialogs dialogs;
  open_window(doc, source);
  QImage image;
  if (diagram_window() != nullptr) {
    if (direction != 0) on_power_direction_selected(direction);
    EXPECT_EQ(diagram_state().diagram_symbol_pictures.size(), 59);
    image = diagram_canvas()->image().copy();
  }
  close_diagram_window();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return image;
}

bool black(const QImage& im, int x, int y) { return (im.pixel(x, y) & 0xFFFFFF) == 0; }

int ink(const QImage& im, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += black(im, x, y) ? 1 : 0;
  return n;
}

// A resistor centred at (cx, cy): its leads up to the picture, the
// rectangle with corners (cx−10, cy−4) and (cx+9, cy+4) and white inside,
// and ink of its label above the symbol.
void expect_resistor(const QImage& im, int cx, int cy) {
  SCOPED_TRACE(std::to_string(cx) + ", " + std::to_string(cy));
  for (int x = cx - 15; x <= cx - 11; ++x) EXPECT_TRUE(black(im, x, cy)) << x;
  for (int x = cx + 10; x <= cx + 15; ++x) EXPECT_TRUE(black(im, x, cy)) << x;
  for (int x = cx - 10; x <= cx + 9; ++x) {
    EXPECT_TRUE(black(im, x, cy - 4)) << x;
    EXPECT_TRUE(black(im, x, cy + 4)) << x;
  }
  for (int y = cy - 4; y <= cy + 4; ++y) {
    EXPECT_TRUE(black(im, cx - 10, y)) << y;
    EXPECT_TRUE(black(im, cx + 9, y)) << y;
  }
  EXPECT_FALSE(black(im, cx - 11, cy - 4));
  EXPECT_FALSE(black(im, cx + 10, cy + 4));
  EXPECT_EQ(ink(im, cx - 9, cy - 3, cx + 8, cy + 3), 0);
  EXPECT_GT(ink(im, cx - 10, cy - 27, cx + 12, cy - 13), 10);  // the label
}

// The source drawn at (cx, cy): the long plate on column cx−4, the short
// thick plate on columns cx+1 … cx+3, nothing between them.
void expect_source(const QImage& im, int cx, int cy) {
  for (int y = cy - 10; y <= cy + 10; ++y) EXPECT_TRUE(black(im, cx - 4, y)) << y;
  for (int y = cy - 5; y <= cy + 5; ++y)
    for (int x = cx + 1; x <= cx + 3; ++x) EXPECT_TRUE(black(im, x, y)) << x << ", " << y;
  for (int x = cx - 3; x <= cx; ++x) EXPECT_FALSE(black(im, x, cy - 5)) << x;
  EXPECT_FALSE(black(im, cx + 2, cy - 9));  // the short plate is short
}

void save(const QImage& im, const std::string& file) {
  EXPECT_TRUE(im.save(QString::fromStdString(std::string(OHM_REVIEW_DIR "/") + file + ".png")));
}

TEST(RealDiagrams, SmallestDiagramWithOneResistor) {
  const QImage im = drawn(school_lab({{"电阻", "电阻1", "R1"}}, {{"电源1∧", "电阻1∧"}, {"电阻1∨", "电源1∨"}}));
  ASSERT_FALSE(im.isNull());
  save(im, "real_smallest_resistor");
  // The resistor in (30, 30, 288, 56): its lead row 58 from 30 to 318,
  // broken only by the picture.
  for (int x = 30; x <= 318; ++x)
    if (x < 164 || x > 183) {
      EXPECT_TRUE(black(im, x, 58)) << x;
    }
  EXPECT_FALSE(black(im, 29, 58));
  expect_resistor(im, 174, 58);
  expect_source(im, 174, 134);
}

TEST(RealDiagrams, TwoResistorsInParallel) {
  const QImage im = drawn(school_lab({{"电阻", "电阻1", "R1"}, {"电阻", "电阻2", "R2"}},
                              {{"电源1∧", "电阻1∧"}, {"电源1∧", "电阻2∧"}, {"电阻1∨", "电源1∨"}, {"电阻2∨", "电源1∨"}}));
  ASSERT_FALSE(im.isNull());
  save(im, "real_parallel_pair");
  // Members at (78, 30, 192, 56) and (78, 86, 192, 56), leads on row 86.
  for (int x = 30; x <= 77; ++x) EXPECT_TRUE(black(im, x, 86)) << x;
  for (int x = 271; x <= 318; ++x) EXPECT_TRUE(black(im, x, 86)) << x;
  for (int y = 58; y <= 114; ++y) {
    EXPECT_TRUE(black(im, 78, y)) << y;
    EXPECT_TRUE(black(im, 270, y)) << y;
  }
  // Each resistor's leads reach both buses.
  for (int cy : {58, 114}) {
    for (int x = 78; x <= 159; ++x) EXPECT_TRUE(black(im, x, cy)) << x;
    for (int x = 189; x <= 270; ++x) EXPECT_TRUE(black(im, x, cy)) << x;
    expect_resistor(im, 174, cy);
  }
  // The 5-pixel dots: a disc of radius 2 on each junction, no more.
  for (int dx : {78, 270}) {
    for (int d = -2; d <= 2; ++d) {
      EXPECT_TRUE(black(im, dx + d, 86)) << dx << " " << d;
      EXPECT_TRUE(black(im, dx - 1, 86 + d)) << dx << " " << d;
      EXPECT_TRUE(black(im, dx + 1, 86 + d)) << dx << " " << d;
    }
    EXPECT_FALSE(black(im, dx - 3, 85));
    EXPECT_FALSE(black(im, dx + 3, 87));
  }
  const int source_y = im.height() > 220 ? 190 : 0;
  ASSERT_NE(source_y, 0) << im.height();
  expect_source(im, 174, source_y);
}

// Whole school diagrams, in both source directions, for a person to look at.
TEST(RealDiagrams, SchoolDiagrams) {
  for (const testing::SchoolLab& s : school_labs()) {
    SCOPED_TRACE(s.file);
    for (int direction : {0, 1}) {
      const QImage im = drawn(school_lab(s.parts, s.wires), direction);
      ASSERT_FALSE(im.isNull()) << "refused";
      EXPECT_GT(ink(im, 0, 0, im.width() - 1, im.height() - 1), 400);
      save(im, std::string("school_") + s.file + (direction ? "_right" : "_left"));
    }
  }
}

// Circuits that were refused for an end leading nowhere now draw, with the
// part that hung from it as floating circuit 1 under the main diagram.
TEST(RealDiagrams, EndsLeadingNowhereDrawTheirFloatingCircuit) {
  // A resistor with one end on a wire to nowhere, on the board.
  CircuitDocument board = school_lab({{"电阻", "电阻1", "R1"}, {"电阻", "电阻2", "R2"}}, {});
  for (const std::vector<std::string>& terminals :
       {std::vector<std::string>{"电源1∧", "电阻1∧", "电阻2∧"}, {"电阻1∨", "电源1∨"}, {"电阻2∨"}}) {
    JunctionRecord j;
    for (const auto& t : terminals) j.terminals.push_back(t);
    board.junctions.push_back(j);
  }
  struct Case {
    const char* file;
    CircuitDocument doc;
    int source;
  };
  const std::vector<Case> cases = {
      {"stray_resistor_board", board, 2},
      // A rheostat hanging from the source's "+" by its right end, a resistor
      // across its other half.
      {"stray_rheostat",
       school_lab({{"电阻", "电阻1", "R1"}, {"变阻器", "变阻器1", "R2"}, {"电阻", "电阻2", "R3"}},
                  {{"电源1∧", "电阻1∧"}, {"电阻1∨", "电源1∨"}, {"电源1∧", "变阻器1右∨"}, {"变阻器1左∧", "电阻2∧"},
                   {"变阻器1左∨", "电阻2∨"}}),
       1},
      // A lamp whose other end goes to a terminal post and no further.
      {"stray_lamp",
       school_lab({{"电阻", "电阻1", "R1"}, {"电灯", "电灯1", "L1"}, {"接线柱", "接线柱1", ""}},
                  {{"电源1∧", "电阻1∧"}, {"电阻1∨", "电源1∨"}, {"电源1∧", "电灯1∧"}, {"电灯1∨", "接线柱1∧"}}),
       1},
      // The source's "−" left unwired, a lamp and a rheostat used as a
      // variable resistor hanging from its "+": an open source with its
      // floating circuit.
      {"hanging_lamp_and_variable_resistor",
       school_lab({{"电灯", "电灯1", "L1"}, {"变阻器", "变阻器1", "R1"}},
                  {{"电源1∧", "电灯1∧"}, {"电灯1∨", "变阻器1左∧"}, {"变阻器1左∨", "变阻器1右∨"}}),
       1},
  };
  for (const Case& c : cases)
    for (int direction : {0, 1}) {
      SCOPED_TRACE(std::string(c.file) + (direction ? " right" : " left"));
      const QImage im = drawn(c.doc, direction, c.source);
      ASSERT_FALSE(im.isNull()) << "refused";
      // The floating circuit stands under the main diagram: the lower part
      // of the canvas holds ink too.
      EXPECT_GT(ink(im, 0, im.height() / 2, im.width() - 1, im.height() - 1), 100);
      save(im, std::string(c.file) + (direction ? "_right" : "_left"));
    }
}

// A three-terminal element's spare end on a wire that goes nowhere (a
// terminal post holding nothing else in the lab, a wire to nowhere on the
// board) changes nothing of the diagram: each circuit is drawn pixel for
// pixel as the same circuit without that wire, in both source directions.
TEST(RealDiagrams, SpareEndsOnStrayWiresDrawAsWithout) {
  struct Case {
    const char* file;
    std::vector<testing::SchoolPart> parts;
    testing::SchoolWires wires;  // the stray wire last
  };
  const std::vector<Case> cases = {
      {"spare_end_variable_resistor",
       {{"开关", "开关1", "S"}, {"电灯", "电灯1", "L"}, {"变阻器", "变阻器1", "P"}, {"接线柱", "接线柱1", ""}},
       {{"电源1∧", "开关1∧"}, {"开关1∨", "电灯1∧"}, {"电灯1∨", "变阻器1左∧"}, {"变阻器1左∨", "电源1∨"},
        {"变阻器1右∨", "接线柱1∧"}}},
      {"spare_end_slider",
       {{"电灯", "电灯1", "L"}, {"变阻器", "变阻器1", "P"}, {"接线柱", "接线柱1", ""}},
       {{"电源1∧", "电灯1∧"}, {"电灯1∨", "变阻器1左∧"}, {"变阻器1右∨", "电源1∨"}, {"变阻器1右∧", "接线柱1∧"}}},
      {"spare_throw",
       {{"电灯", "电灯1", "L"}, {"双掷", "双掷开关1", "S"}, {"接线柱", "接线柱1", ""}},
       {{"电源1∧", "双掷开关1左∨"}, {"双掷开关1左∧", "电灯1∧"}, {"电灯1∨", "电源1∨"}, {"双掷开关1右∨", "接线柱1∧"}}},
  };
  for (const Case& c : cases) {
    testing::SchoolWires without = c.wires;
    without.pop_back();
    const CircuitDocument lab = school_lab(c.parts, c.wires), plain_lab = school_lab(c.parts, without);
    // On the board the stray wire's junction holds the spare end alone.
    CircuitDocument board = testing::lab_as_board(lab), plain_board = testing::lab_as_board(plain_lab);
    board.junctions.back().terminals.items.pop_back();
    for (int source : {1, 2})
      for (int direction : {0, 1}) {
        SCOPED_TRACE(std::string(c.file) + (source == 1 ? " lab" : " board") + (direction ? " right" : " left"));
        const QImage with_stray = drawn(source == 1 ? lab : board, direction, source);
        const QImage plain = drawn(source == 1 ? plain_lab : plain_board, direction, source);
        ASSERT_FALSE(with_stray.isNull()) << "refused";
        EXPECT_GT(ink(with_stray, 0, 0, with_stray.width() - 1, with_stray.height() - 1), 400);
        EXPECT_TRUE(with_stray == plain);
        if (source == 1) save(with_stray, std::string(c.file) + (direction ? "_right" : "_left"));
      }
  }
}

// The kept picture is the canvas's own buffer, not a copy, from the opening
// through refreshes, resizes and a minimise, on diagrams that write labels
// and floating-circuit numbers: a copy would double what a large diagram
// holds, and would make every resize redraw the whole picture. The windows
// are written into the build folder as they open (`window_*.png`).
TEST(RealDiagrams, ThePictureIsTheCanvasThroughRefreshResizeAndRestore) {
  struct Case {
    std::string name;
    CircuitDocument doc;
    int source;
  };
  std::vector<Case> cases;
  for (const testing::SchoolLab& s : school_labs()) cases.push_back({s.file, school_lab(s.parts, s.wires), 1});
  const testing::SchoolLab& floating = school_labs()[3];
  ASSERT_EQ(std::string(floating.file), "two_floating_branches");
  cases.push_back({"floating_on_the_board", testing::lab_as_board(school_lab(floating.parts, floating.wires)), 2});
  cases.push_back({"classroom_40", testing::classroom_lab(40), 1});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedDialogs dialogs;
    open_window(c.doc, c.source);
    QWidget* window = diagram_window();
    ASSERT_NE(window, nullptr) << "refused";
    const Canvas& canvas = *diagram_canvas();
    const QImage& picture = diagram_state().diagram_picture.image;
    const auto expect_shared = [&](const char* after) {
      EXPECT_EQ(picture.cacheKey(), canvas.image().cacheKey()) << after;
      EXPECT_EQ(picture.constBits(), canvas.image().constBits()) << after;
    };
    expect_shared("opening");
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QString::fromStdString(std::string(OHM_REVIEW_DIR "/window_") + c.name + ".png")));
    expect_shared("painting");
    const QImage drawn = canvas.image().copy();
    window->findChild<QPushButton*>(to_qstring("刷新按钮"))->click();
    expect_shared("a refresh");
    EXPECT_EQ(canvas.image(), drawn);

    // A size event that leaves the canvas as it is touches no pixel.
    const qint64 before = canvas.image().cacheKey();
    const QSize client = window->size();
    layout_diagram_window(client.width() + window_frame_width, client.height() + window_frame_height);
    EXPECT_EQ(canvas.image().cacheKey(), before);
    expect_shared("a resize to the same size");

    window->resize(client + QSize(30, 20));
    QCoreApplication::processEvents();
    expect_shared("growing");
    EXPECT_EQ(canvas.image().copy(0, 0, drawn.width(), drawn.height()), drawn);
    // Smaller, the canvas cannot hold the diagram; back at its size it is
    // the whole diagram, held once again.
    window->resize(150, 120);
    QCoreApplication::processEvents();
    window->resize(client);
    QCoreApplication::processEvents();
    expect_shared("shrinking and growing back");
    EXPECT_EQ(canvas.image(), drawn);

    window->setWindowState(Qt::WindowMinimized);
    window->setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    expect_shared("a restore");
    EXPECT_EQ(canvas.image(), drawn);

    close_diagram_window();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
}  // namespace ohm
