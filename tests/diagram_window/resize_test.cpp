// The diagram window as the user resizes, maximises, minimises and rebuilds
// it: its canvas's buffer is the diagram's own size wherever the diagram
// overflows the view, and the view's size only where the diagram fits it;
// no step but a rebuild moves a pixel of the diagram or the scroll position;
// a buffer the memory cannot hold never costs the diagram. One table of
// steps by labs (tall, wide, one that fits), driven offscreen through the
// window's handlers with injected builds on a 1920 x 1200 screen.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QCryptographicHash>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "diagram/builder/builder.h"
#include "diagram/layout/diagram_layout.h"
#include "diagram/window/diagram_window.h"
#include "lone_diagram_window.h"
#include "platform/dialogs.h"
#include "platform/qt/qt_text.h"
#include "resident_memory.h"
#include "school_labs.h"

namespace ohm {
namespace {

constexpr int extra = 6;  // frame_height_extra of these tests

// n parts of a kind from the source's "∧" pole to its "∨" pole, one after
// another or each across the two poles.
CircuitDocument chain_lab(const char* kind, int n, bool parallel) {
  std::vector<std::string> names, labels, ends;
  for (int k = 1; k <= n; ++k) {
    names.push_back(std::string(kind) + std::to_string(k));
    labels.push_back("X" + std::to_string(k));
  }
  std::vector<testing::SchoolPart> parts;
  for (int k = 0; k < n; ++k) parts.push_back({kind, names[k].c_str(), labels[k].c_str()});
  // Wired in pairs of ends: each part between the poles, or each after the one before.
  for (int k = 0; k < n; ++k) {
    if (parallel || k == 0) ends.push_back("电源1∧");
    ends.push_back(names[k] + "∧");
    ends.push_back(names[k] + "∨");
    if (parallel || k == n - 1) ends.push_back("电源1∨");
  }
  testing::SchoolWires wires;
  for (size_t k = 0; k + 1 < ends.size(); k += 2) wires.push_back({ends[k].c_str(), ends[k + 1].c_str()});
  return testing::school_lab(parts, wires);
}

struct Lab {
  const char* name;
  CircuitDocument first, other;
};

// Taller than a 4000 x 3000 window (348 x 3,502), wider than it
// (4,380 x 206), and one that fits the window it opens in (348 x 310).
const Lab& tall() {
  static const Lab l{"tall", chain_lab("电阻", 60, true), chain_lab("电灯", 55, true)};
  return l;
}
const Lab& wide() {
  static const Lab l{"wide", chain_lab("电阻", 45, false), chain_lab("电灯", 40, false)};
  return l;
}
const Lab& fits() {
  static const Lab l{"fits", chain_lab("电灯", 3, true), chain_lab("电阻", 3, false)};
  return l;
}

enum class Move { maximise, widen_past, to_4000x3000, to_1x1, refresh, other_direction, other_lab, minimise, restore };

const char* move_name(Move m) {
  switch (m) {
    case Move::maximise: return "maximise";
    case Move::widen_past: return "widen past the diagram";
    case Move::to_4000x3000: return "4000 x 3000";
    case Move::to_1x1: return "1 x 1";
    case Move::refresh: return "refresh";
    case Move::other_direction: return "other direction";
    case Move::other_lab: return "other lab";
    case Move::minimise: return "minimise";
    case Move::restore: return "restore";
  }
  return "";
}

bool rebuilds(Move m) { return m == Move::refresh || m == Move::other_direction || m == Move::other_lab; }

// The rows: what the user does, step by step, to a freshly opened window.
struct Steps {
  const char* name;
  std::vector<Move> moves;
};
const Steps steps[] = {
    {"maximise", {Move::maximise}},
    {"widen by hand", {Move::widen_past}},
    {"huge then tiny", {Move::to_4000x3000, Move::to_1x1}},
    {"maximise then refresh", {Move::maximise, Move::refresh}},
    {"maximise then the other direction", {Move::maximise, Move::other_direction}},
    {"maximise then another lab", {Move::maximise, Move::other_lab}},
    {"minimise and restore", {Move::minimise, Move::restore}},
};

// The BMP the save writes of the fitting lab's canvas after each move, as
// the window wrote it before its buffer was bounded by the diagram: a
// diagram that fits must save exactly as it did. One line per row of
// `steps`, one digest per move.
const std::vector<std::vector<std::string>> fitting_digests = {
    {"171834442e0d2991"},
    {"299ad5e2db11a849"},
    {"0def60ef794dcbd9", "8edb6155fa22bcff"},
    {"171834442e0d2991", "171834442e0d2991"},
    {"171834442e0d2991", "dd3a3f5dd6e36d28"},
    {"171834442e0d2991", "0d2f3c3378a7ba88"},
    {"8edb6155fa22bcff", "8edb6155fa22bcff"},
};

std::string bmp_digest(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16).toStdString();
}

class DiagramResizeTest : public ::testing::Test {
 protected:
  CircuitDocument lab, board;
  ScriptedDialogs dialogs;

  void SetUp() override {
    testing::init_lone_diagram_windows(lab, board);
  }
  void TearDown() override {
    close_diagram_window();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  static QWidget* window() { return diagram_window(); }
  static Canvas& canvas() { return *diagram_canvas(); }
  static QScrollArea* view() { return window()->findChild<QScrollArea*>(to_qstring("电路图视区")); }
  static QSize buffer() { return {canvas().width(), canvas().height()}; }
  static QPoint scrolled() { return {view()->horizontalScrollBar()->value(), view()->verticalScrollBar()->value()}; }
  static QPoint scroll_end() {
    return {view()->horizontalScrollBar()->maximum(), view()->verticalScrollBar()->maximum()};
  }
  static void settle() {
    QApplication::processEvents();
    QApplication::processEvents();
  }
  // The diagram's size as the layout gives it for a build.
  static QSize diagram_of(const CircuitDocument& doc) {
    const DiagramBuildAnswer a = build_diagram_answer(doc, 1);
    const DiagramLayout l = layout_diagram({.final_nodes = a.final_nodes,
                                            .pseudo_components = a.pseudo_components,
                                            .numbered_floating_circuits = a.numbered_floating_circuits,
                                            .source_direction = diagram_state().source_direction,
                                            .frame_height_extra = extra});
    return {l.canvas_width, l.canvas_height};
  }
  // The buffer the canvas should have: the diagram's size where it
  // overflows the view in either direction, the view's where it fits.
  static QSize expected_buffer(QSize diagram) {
    const QSize v = view()->size();
    return diagram.width() <= v.width() && diagram.height() <= v.height() ? v : diagram;
  }
  static void screenshot(const std::string& name) {
    QApplication::processEvents();
    EXPECT_TRUE(window()->grab().save(QString::fromStdString(std::string(OHM_REVIEW_DIR "/") + name + ".png")));
  }

  void apply(Move m, const Lab& l) {
    switch (m) {
      case Move::maximise: window()->setWindowState(Qt::WindowMaximized); break;
      case Move::widen_past: window()->resize(diagram_of(l.first).width() + 200, window()->height()); break;
      case Move::to_4000x3000: window()->resize(4000, 3000); break;
      case Move::to_1x1: window()->resize(1, 1); break;
      case Move::refresh: window()->findChild<QPushButton*>(to_qstring("刷新按钮"))->click(); break;
      case Move::other_direction: on_power_direction_selected(1); break;
      case Move::other_lab:
        lab = l.other;
        window()->findChild<QPushButton*>(to_qstring("刷新按钮"))->click();
        break;
      case Move::minimise: window()->setWindowState(Qt::WindowMinimized); break;
      case Move::restore: window()->setWindowState(Qt::WindowNoState); break;
    }
    settle();
  }
};

// Every row of steps on every lab: after each move the buffer follows the
// rule, the picture is the canvas's own pixels, a move that is no rebuild
// keeps the diagram's pixels, the scroll position (as far as the new view
// still reaches) and, where the diagram overflows before and after, the
// very buffer; the fitting lab saves what it always saved.
TEST_F(DiagramResizeTest, StepsByLabs) {
  const bool record = qEnvironmentVariableIsSet("OHM_RECORD_DIGESTS");
  for (size_t row = 0; row < std::size(steps); ++row) {
    const Steps& st = steps[row];
    std::string digests_line;
    for (const Lab* l : {&tall(), &wide(), &fits()}) {
      SCOPED_TRACE(std::string(l->name) + ": " + st.name);
      lab = l->first;
      open_simplified_diagram(1);
      settle();
      ASSERT_NE(window(), nullptr);
      QSize diagram = diagram_of(lab);
      ASSERT_EQ(buffer(), expected_buffer(diagram));
      QImage drawn = canvas().image().copy(0, 0, diagram.width(), diagram.height());
      // Cut to the screen one way only, the window has room for that way's
      // scroll bar: no second bar scrolls over a margin.
      if (l != &fits()) {
        EXPECT_EQ(std::min(scroll_end().x(), scroll_end().y()), 0);
      }
      view()->horizontalScrollBar()->setValue(100);
      view()->verticalScrollBar()->setValue(100);
      for (size_t k = 0; k < st.moves.size(); ++k) {
        const Move m = st.moves[k];
        SCOPED_TRACE(move_name(m));
        const QPoint before = scrolled();
        const QSize old_diagram = diagram;
        const QSize old_view = view()->size();
        const uchar* old_bits = canvas().image().constBits();
        apply(m, *l);
        ASSERT_NE(window(), nullptr);
        if (rebuilds(m)) {
          diagram = diagram_of(lab);
          drawn = canvas().image().copy(0, 0, diagram.width(), diagram.height());
        }
        // Minimised, the window has no view to speak of: its canvas stays.
        if (m != Move::minimise) {
          EXPECT_EQ(buffer(), expected_buffer(diagram));
        }
        EXPECT_EQ(diagram_state().diagram_picture.image.constBits(), canvas().image().constBits());
        if (!rebuilds(m)) {
          EXPECT_EQ(canvas().image().copy(0, 0, diagram.width(), diagram.height()), drawn);
          const QPoint end = scroll_end();
          EXPECT_EQ(scrolled(), QPoint(std::min(before.x(), end.x()), std::min(before.y(), end.y())));
          const bool overflowed = old_diagram.width() > old_view.width() || old_diagram.height() > old_view.height();
          if (overflowed && buffer() == diagram) {
            EXPECT_EQ(canvas().image().constBits(), old_bits);
          }
        }
        if (l == &fits()) {
          const std::string digest = bmp_digest(canvas().image());
          digests_line += "\"" + digest + "\", ";
          if (!record && row < fitting_digests.size() && k < fitting_digests[row].size()) {
            EXPECT_EQ(digest, fitting_digests[row][k]);
          }
        }
        if (m == Move::maximise && k == 0) screenshot(std::string("diagram_maximised_") + l->name);
        // The view is white wherever it reaches past the canvas.
        if (m == Move::widen_past) {
          // As the window shows it: the view's part of the whole window's picture.
          const QWidget* port = view()->viewport();
          const QImage seen = window()->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(
              QRect(port->mapTo(window(), QPoint(0, 0)), port->size()));
          int beyond = 0;
          for (int y = 0; y < seen.height(); y += 3)
            for (int x = canvas().width(); x < seen.width(); x += 3) {
              ++beyond;
              ASSERT_EQ(seen.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
            }
          if (l == &tall()) {
            EXPECT_GT(beyond, 0);
          }
        }
      }
      close_diagram_window();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      diagram_state().source_direction = 0;
    }
    if (record) std::printf("    {%s},\n", digests_line.c_str());
  }
}

// The address space capped for a moment at what the process holds now and
// `room` more bytes; false when a cap already in force is tighter.
class CappedMemory {
 public:
  explicit CappedMemory(long long room) {
    if (getrlimit(RLIMIT_AS, &saved_) != 0) return;
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    rlimit capped = saved_;
    capped.rlim_cur = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + static_cast<rlim_t>(room);
    if (saved_.rlim_cur != RLIM_INFINITY && capped.rlim_cur > saved_.rlim_cur) return;
    capped_ = setrlimit(RLIMIT_AS, &capped) == 0;
  }
  ~CappedMemory() { lift(); }
  void lift() {
    if (capped_) setrlimit(RLIMIT_AS, &saved_);
    capped_ = false;
  }
  bool capped() const { return capped_; }

 private:
  rlimit saved_{};
  bool capped_ = false;
};

int dark_pixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  return n;
}

// A resize whose new buffer the memory cannot hold keeps the canvas as it
// was, the diagram on it and the picture its pixels, so that a save still
// writes the diagram; the next resize with the memory back makes the
// buffer the view asks for. Called as the window's size event calls it,
// with no paint in between while the memory is capped.
TEST_F(DiagramResizeTest, BufferThatCannotBeAllocatedKeepsTheDiagram) {
  const struct {
    const Lab* lab;
    QSize outer;  // the window's new outer size: a buffer of 47 MB or 63 MB
  } cases[] = {{&fits(), {4008, 3034}}, {&tall(), {4008, 4034}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lab->name);
    lab = c.lab->first;
    open_simplified_diagram(1);
    settle();
    ASSERT_NE(window(), nullptr);
    const QImage before = canvas().image().copy();
    const int drawn = dark_pixels(before);
    ASSERT_GT(drawn, 1000);
    CappedMemory cap(16 << 20);
    if (!cap.capped()) GTEST_SKIP() << "the address space is already capped";
    layout_diagram_window(c.outer.width(), c.outer.height());
    const bool alive = window() != nullptr;
    const QImage after = alive ? canvas().image() : QImage();
    const bool shares = alive && diagram_state().diagram_picture.image.constBits() == after.constBits();
    cap.lift();
    ASSERT_TRUE(alive);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(shares);
    EXPECT_TRUE(dialogs.messages.empty());
    layout_diagram_window(c.outer.width(), c.outer.height());
    EXPECT_EQ(buffer(), view()->size());
    EXPECT_EQ(canvas().image().copy(before.rect()), before);
    EXPECT_EQ(dark_pixels(canvas().image()), drawn);
    close_diagram_window();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A large diagram (2,500 resistors in parallel, 348 x 140,086 pixels, 195
// MB) costs no second buffer: a rebuild at another size lets go of the old
// one before it makes the new one, even while the window settles on its
// new size, and a maximised window keeps the very buffer.
TEST_F(DiagramResizeTest, LargeDiagramIsNeverHeldTwice) {
  lab = chain_lab("电阻", 2500, true);
  open_simplified_diagram(1);
  settle();
  ASSERT_NE(window(), nullptr);
  const long long bytes = 4LL * canvas().width() * canvas().height();
  ASSERT_GT(bytes, 180000000LL);
  const struct {
    const char* name;
    std::function<void()> step;
  } steps[] = {
      {"rebuild at another size",
       [this] {
         lab = chain_lab("电阻", 2400, true);
         on_diagram_refresh();
       }},
      {"maximise", [] { window()->setWindowState(Qt::WindowMaximized); }},
      {"rebuild at another size, maximised",
       [this] {
         lab = chain_lab("电阻", 2500, true);
         on_diagram_refresh();
       }},
  };
  for (const auto& st : steps) {
    SCOPED_TRACE(st.name);
    settle();
    if (!testing::reset_peak()) GTEST_SKIP() << "the resident peak cannot be reset here";
    const long long resident = testing::resident_bytes("VmRSS");
    st.step();
    settle();
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(buffer().width(), 348);
    EXPECT_LT(testing::resident_bytes("VmHWM") - resident, bytes / 2);
  }
}

}  // namespace
}  // namespace ohm
