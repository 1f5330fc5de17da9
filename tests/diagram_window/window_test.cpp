// The simplified-diagram window through its handlers, offscreen: opening and
// rebuilding from either toolbar, refusals at creation and later, the power
// direction, minimise and restore, a resize by hand, saving, the focus on
// closing, the canvas bound, and the frame's pixels. Builds are injected; the
// dialogs are scripted.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/document_text.h"
#include "app/program.h"
#include "app/shell.h"
#include "diagram/builder/builder.h"
#include "diagram/window/diagram_window.h"
#include "platform/dialogs.h"
#include "platform/qt/bmp_file.h"
#include "platform/qt/qt_text.h"

namespace ohm {
namespace {

NodeRecord node(std::initializer_list<const char*> labels) {
  NodeRecord n;
  for (const char* l : labels) n.terminals.push_back(l);
  return n;
}

// A reduced circuit: the source and one main element, optionally floating
// circuits; the main element is "拟组件2" of the given size, or a plain
// resistor when no size is given.
DiagramBuildAnswer answer(double width = 0, double height = 0, List<FloatingCircuitRecord> floating = {}) {
  DiagramBuildAnswer a;
  a.pseudo_components.push_back({"拟电源1", "*", {}, {}, 0, 1, 1});
  const bool plain = width == 0;
  if (!plain) a.pseudo_components.push_back({"拟组件2", "|", {}, {}, 0, width, height});
  a.final_nodes.push_back(node({"拟电源1∧", plain ? "电阻1∧" : "拟组件2∧"}));
  a.final_nodes.push_back(node({plain ? "电阻1∨" : "拟组件2∨", "拟电源1∨"}));
  a.numbered_floating_circuits = std::move(floating);
  a.three_terminal_usage.push_back({"变阻器1", 2, 1, 0});
  return a;
}

DiagramBuildAnswer closed_source() {
  DiagramBuildAnswer a;
  a.pseudo_components.push_back({"拟电源1", "*", {}, {}, 0, 1, 1});
  a.final_nodes.push_back(node({"拟电源1∧", "拟电源1∨"}));
  return a;
}

DiagramBuildAnswer refusal(const char* text, const char* title) {
  DiagramBuildAnswer a;
  a.refused = true;
  a.refusal_text = text;
  a.refusal_title = title;
  return a;
}

constexpr const char* no_source_text = "没有元件与电源相连，与电源相连的电路，程序才画出电路图。";
constexpr int extra = 6;  // frame_height_extra of these tests

class DiagramWindowTest : public ::testing::Test {
 protected:
  CircuitDocument lab, board;
  ScriptedDialogs dialogs;
  DiagramBuildAnswer next = answer();
  struct Call {
    const CircuitDocument* document;
    int source;
  };
  std::vector<Call> builds;
  int lab_focus = 0, board_focus = 0;
  bool board_open = true;
  std::vector<const Canvas*> saved;

  void SetUp() override {
    init_diagram_windows(DiagramWindowContext{
        .lab = lab,
        .board = board,
        .frame_height_extra = extra,
        .build =
            [this](const CircuitDocument& document, int source) {
              builds.push_back({&document, source});
              return next;
            },
        .save_canvas_picture = [this](const Canvas& canvas) { saved.push_back(&canvas); },
        .focus_lab_canvas = [this] { ++lab_focus; },
        .focus_board_canvas =
            [this] {
              if (!board_open) return false;
              ++board_focus;
              return true;
            },
        .owner = {},
    });
  }
  void TearDown() override {
    close_diagram_window();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  static DiagramState& s() { return diagram_state(); }
  static QWidget* window() { return diagram_window(); }
  template <class T>
  static T* control(const char* name) {
    return window() ? window()->findChild<T*>(to_qstring(name)) : nullptr;
  }
  static std::string caption() { return from_qstring(window()->windowTitle()); }
  static Canvas& canvas() { return *diagram_canvas(); }
  static void flush() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The user picks an item of the combo box with the keyboard.
  static void choose_direction(bool down) {
    QKeyEvent key(QEvent::KeyPress, down ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(control<QComboBox>("电源方向组合框"), &key);
  }
  static void minimise() { window()->setWindowState(Qt::WindowMinimized); }
  static void restore() { window()->setWindowState(Qt::WindowNoState); }
  // The main structure (30, 30, 288, 56) and the source (30, 106, 288, 56) of
  // the smallest diagram, the right lead reaching x + W + 1.
  static bool in_drawer_rectangles(int x, int y) {
    return x >= 30 && x <= 319 && ((y >= 30 && y < 87) || (y >= 106 && y < 163));
  }
  static int dark_pixels(int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += canvas().pixel(x, y) != 0xFFFFFF;
    return n;
  }
  static void screenshot(const char* name) {
    QApplication::processEvents();
    EXPECT_TRUE(window()->grab().save(QString(OHM_REVIEW_DIR "/") + name));
  }
};

TEST_F(DiagramWindowTest, OpensWithItsFormAndBuildsOnce) {
  open_simplified_diagram(1);
  ASSERT_NE(window(), nullptr);
  EXPECT_TRUE(window()->isVisible());
  EXPECT_FALSE(window()->isModal());
  EXPECT_EQ(caption(), "实物图生成简化电路图");
  EXPECT_EQ(builds.size(), 1u);
  EXPECT_EQ(builds[0].document, &lab);
  EXPECT_EQ(builds[0].source, 1);
  EXPECT_EQ(s().diagram_shown, 1);
  EXPECT_EQ(s().source_direction, 0);
  EXPECT_EQ(s().diagram_cell_width, 96);
  EXPECT_EQ(s().diagram_cell_height, 56);
  EXPECT_EQ(s().three_terminal_usage, next.three_terminal_usage);
  EXPECT_EQ(s().diagram_symbol_pictures.size(), 59);
  for (const Picture& p : s().diagram_symbol_pictures) EXPECT_EQ(p.image.size(), QSize(34, 24));
  EXPECT_EQ(from_qstring(control<QLabel>("电源方向标签")->text()), "电源正极指向：");
  QComboBox* combo = control<QComboBox>("电源方向组合框");
  ASSERT_EQ(combo->count(), 2);
  EXPECT_EQ(from_qstring(combo->itemText(0)), "左侧");
  EXPECT_EQ(from_qstring(combo->itemText(1)), "右侧");
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_EQ(from_qstring(control<QPushButton>("刷新按钮")->text()), "刷 新");
  EXPECT_EQ(from_qstring(control<QPushButton>("保存按钮")->text()), "保 存");
  // Sized to the smallest diagram: the outer size less the frame.
  EXPECT_EQ(window()->size(), QSize(363 - 8, 277 + extra - 34));
  EXPECT_EQ(canvas().width(), 348);
  EXPECT_EQ(canvas().height(), 200 + extra);
  EXPECT_EQ(s().diagram_picture.image, canvas().image());
}

TEST_F(DiagramWindowTest, SecondClickRebuildsTheOpenWindowAndRestoresIt) {
  open_simplified_diagram(1);
  QWidget* first = window();
  minimise();
  EXPECT_EQ(s().diagram_window_minimised, 1);
  next = answer(3, 2);
  open_simplified_diagram(1);
  EXPECT_EQ(window(), first);
  EXPECT_EQ(builds.size(), 2u);
  EXPECT_FALSE(window()->windowState() & Qt::WindowMinimized);
  EXPECT_EQ(s().diagram_window_minimised, 0);
  EXPECT_EQ(canvas().height(), (2 + 1) * 56 + 80 + extra);
}

TEST_F(DiagramWindowTest, BoardButtonRebuildsUnderTheLabsCaption) {
  open_simplified_diagram(1);
  open_simplified_diagram(2);
  ASSERT_EQ(builds.size(), 2u);
  EXPECT_EQ(builds[1].document, &board);
  EXPECT_EQ(builds[1].source, 2);
  EXPECT_EQ(caption(), "实物图生成简化电路图");
  EXPECT_EQ(s().diagram_source, 2);
  close_diagram_window();
  open_simplified_diagram(2);
  EXPECT_EQ(caption(), "手绘图生成简化电路图");
}

TEST_F(DiagramWindowTest, RefusalWhileTheWindowIsCreated) {
  QPointer<QWidget> during;
  next = refusal(no_source_text, "提示：");
  init_diagram_windows(DiagramWindowContext{.lab = lab,
                                            .board = board,
                                            .frame_height_extra = extra,
                                            .build =
                                                [&](const CircuitDocument&, int) {
                                                  during = diagram_window();
                                                  return next;
                                                },
                                            .save_canvas_picture = nullptr,
                                            .focus_lab_canvas = [this] { ++lab_focus; },
                                            .focus_board_canvas = nullptr,
                                            .owner = {}});
  open_simplified_diagram(1);
  EXPECT_EQ(window(), nullptr);
  EXPECT_EQ(s().diagram_shown, 0);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, no_source_text);
  EXPECT_EQ(dialogs.messages[0].title, "提示：");
  // The window object lingers until the event loop frees it: hidden, its
  // caption never set.
  ASSERT_TRUE(during);
  EXPECT_FALSE(during->isVisible());
  EXPECT_EQ(from_qstring(during->windowTitle()), "简化电路图");
  EXPECT_EQ(lab_focus, 1);
  EXPECT_TRUE(s().diagram_symbol_pictures.empty());
  flush();
  EXPECT_FALSE(during);
}

TEST_F(DiagramWindowTest, RefusalOnRefreshThenAFreshWindow) {
  open_simplified_diagram(1);
  choose_direction(true);
  EXPECT_EQ(s().source_direction, 1);
  next = refusal(refusal_too_complex_text, refusal_too_complex_title);
  control<QPushButton>("刷新按钮")->click();
  EXPECT_EQ(window(), nullptr);
  EXPECT_EQ(s().diagram_shown, 0);
  EXPECT_FALSE(s().diagram_picture.loaded());
  EXPECT_TRUE(s().three_terminal_usage.empty());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "提示");
  flush();
  next = answer();
  open_simplified_diagram(1);
  ASSERT_NE(window(), nullptr);
  EXPECT_EQ(control<QComboBox>("电源方向组合框")->currentIndex(), 0);
  EXPECT_EQ(s().source_direction, 0);
  EXPECT_EQ(s().diagram_shown, 1);
}

TEST_F(DiagramWindowTest, DirectionIsTheUsersChoiceAndNotKept) {
  open_simplified_diagram(1);
  choose_direction(true);
  EXPECT_EQ(s().source_direction, 1);
  EXPECT_EQ(builds.size(), 2u);
  choose_direction(false);
  EXPECT_EQ(s().source_direction, 0);
  EXPECT_EQ(builds.size(), 3u);
  choose_direction(true);
  window()->close();
  EXPECT_EQ(s().diagram_shown, 0);
  flush();
  open_simplified_diagram(1);
  EXPECT_EQ(control<QComboBox>("电源方向组合框")->currentIndex(), 0);
  EXPECT_EQ(s().source_direction, 0);
  EXPECT_EQ(builds.size(), 5u);  // the reopening built once
}

TEST_F(DiagramWindowTest, MinimiseAndRestoreShowTheLastPicture) {
  next = answer(3, 2, {});
  open_simplified_diagram(1);
  const QImage drawn = canvas().image().copy();
  minimise();
  restore();
  EXPECT_EQ(s().diagram_window_minimised, 0);
  EXPECT_EQ(canvas().image(), drawn);
  EXPECT_EQ(s().diagram_picture.image, drawn);
}

// After a restore, a smaller diagram leaves nothing of the larger one.
TEST_F(DiagramWindowTest, SmallerDiagramAfterARestoreIsWhiteAroundIt) {
  next = answer(6, 3, {});
  open_simplified_diagram(1);
  minimise();
  restore();
  next = answer();
  control<QPushButton>("刷新按钮")->click();
  ASSERT_EQ(canvas().width(), 348);
  ASSERT_EQ(canvas().height(), 200 + extra);
  for (int y = 0; y < canvas().height(); ++y)
    for (int x = 0; x < canvas().width(); ++x) {
      if (in_drawer_rectangles(x, y)) continue;
      const bool bus = (x == 30 || x == 318) && y >= 58 && y < 134;
      ASSERT_EQ(canvas().pixel(x, y), bus ? 0 : 0xFFFFFF) << x << "," << y;
    }
}

// A canvas that grows keeps the old picture in its corner until the window
// wipes it: a larger diagram drawn after a smaller one, in either order of
// width and height, is exactly what a fresh window draws.
TEST_F(DiagramWindowTest, GrownCanvasHoldsNothingOfTheDiagramBefore) {
  struct Case {
    DiagramBuildAnswer before, after;
  };
  for (const Case& c : {Case{answer(), answer(6, 3)}, Case{answer(3, 1), answer(6, 1)}, Case{answer(3, 1), answer(2, 4)},
                        Case{answer(2, 4), answer(6, 2)}}) {
    next = c.after;
    open_simplified_diagram(1);
    const QImage fresh = canvas().image().copy();
    close_diagram_window();
    flush();
    next = c.before;
    open_simplified_diagram(1);
    next = c.after;
    control<QPushButton>("刷新按钮")->click();
    EXPECT_EQ(canvas().image(), fresh);
    close_diagram_window();
    flush();
  }
}

// The canvas's area of the form is the view onto it; a canvas no larger
// than the view fills it.
TEST_F(DiagramWindowTest, ResizeByHandMovesTheControls) {
  open_simplified_diagram(1);
  for (QSize client : {QSize(600, 500), QSize(420, 330)}) {
    window()->resize(client);
    QApplication::processEvents();
    const int w = client.width() + 8, h = client.height() + 34;
    EXPECT_EQ(canvas().width(), w - 15);
    EXPECT_EQ(canvas().height(), h - 77);
    EXPECT_EQ(control<QWidget>("电路图视区")->geometry(), QRect(4, 4, w - 15, h - 77));
    EXPECT_EQ(control<QWidget>("电路图画板")->size(), QSize(w - 15, h - 77));
    EXPECT_EQ(control<QPushButton>("刷新按钮")->pos(), QPoint(w - 179, h - 65));
    EXPECT_EQ(control<QPushButton>("保存按钮")->pos(), QPoint(w - 97, h - 65));
    EXPECT_EQ(control<QLabel>("电源方向标签")->pos(), QPoint(8, h - 63));
    EXPECT_EQ(control<QComboBox>("电源方向组合框")->pos(), QPoint(88, h - 61));
  }
}

// A window made smaller by hand keeps the whole diagram on its canvas, to
// be scrolled; larger again, it shows the diagram, and white beyond it.
TEST_F(DiagramWindowTest, ShrinkAndGrowShowTheDiagramAgain) {
  next = answer(3, 2, {});
  open_simplified_diagram(1);
  const QImage drawn = canvas().image().copy();
  const QSize full = window()->size();
  window()->resize(150, 120);
  QApplication::processEvents();
  EXPECT_EQ(control<QWidget>("电路图视区")->width(), 150 + 8 - 15);
  EXPECT_EQ(canvas().image(), drawn);
  EXPECT_EQ(s().diagram_picture.image, drawn);
  window()->resize(full + QSize(20, 10));
  QApplication::processEvents();
  EXPECT_EQ(canvas().image().copy(0, 0, drawn.width(), drawn.height()), drawn);
  EXPECT_EQ(dark_pixels(drawn.width(), 0, canvas().width(), canvas().height()), 0);
  EXPECT_EQ(dark_pixels(0, drawn.height(), canvas().width(), canvas().height()), 0);
}

TEST_F(DiagramWindowTest, SaveWritesTheCanvasAsBmp) {
  next = answer(3, 2, {});
  diagram_window_context()->save_canvas_picture = [](const Canvas& c) { save_canvas_picture(c); };
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("ohm_diagram_" + std::to_string(::getpid()) + ".bmp");
  dialogs.files.push_back(file);
  open_simplified_diagram(1);
  control<QPushButton>("保存按钮")->click();
  ASSERT_EQ(dialogs.file_requests.size(), 1u);
  EXPECT_EQ(dialogs.file_requests[0].title, "保存当前图片：");
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0].text, "成功保存图片，是否查看？");
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string data = bytes.str();
  ASSERT_GT(data.size(), 54u);
  EXPECT_EQ(data.substr(0, 2), "BM");
  const std::optional<Picture> read = decode_picture(data);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->image.convertToFormat(QImage::Format_RGB32), canvas().image());
  std::filesystem::remove(file);
}

// 保 存 shows the wait cursor while the file is written, piece by piece,
// and takes it away before anything is asked or told, be the save done or
// failed (into a folder that does not exist).
TEST_F(DiagramWindowTest, SaveShowsTheWaitCursorWhileItWrites) {
  next = answer(10, 10, {});  // some 1,000 x 700 pixels: the file comes in pieces
  diagram_window_context()->save_canvas_picture = [](const Canvas& c) { save_canvas_picture(c); };
  const auto cursor = [] {
    const QCursor* c = QGuiApplication::overrideCursor();
    return c ? static_cast<int>(c->shape()) : -1;
  };
  std::vector<int> while_writing, when_asked, when_told;
  set_picture_piece_watcher([&](size_t) { while_writing.push_back(cursor()); });
  const auto scripted = ohm::dialogs();
  ohm::dialogs().question = [&](const std::string& text, const std::string& title) {
    when_asked.push_back(cursor());
    return scripted.question(text, title);
  };
  ohm::dialogs().message = [&](const std::string& text, const std::string& title, MessageIcon icon) {
    when_told.push_back(cursor());
    scripted.message(text, title, icon);
  };
  open_simplified_diagram(1);
  ASSERT_GT(bmp_file_bytes(canvas().width(), canvas().height()), 2 * bmp_block_bytes);
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  const std::string file = "ohm_wait_cursor_" + std::to_string(::getpid()) + ".bmp";
  const struct {
    const char* name;
    std::filesystem::path path;
    size_t asked, told;
  } cases[] = {
      {"written", folder / file, 1, 0},
      {"failed", folder / "ohm_no_such_folder" / file, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    while_writing.clear();
    when_asked.clear();
    when_told.clear();
    dialogs.files.push_back(c.path);
    control<QPushButton>("保存按钮")->click();
    if (c.told == 0) {
      EXPECT_GE(while_writing.size(), 3u);  // the header and at least two blocks
    }
    for (const int shape : while_writing) EXPECT_EQ(shape, Qt::WaitCursor);
    EXPECT_EQ(when_asked, std::vector<int>(c.asked, -1));
    EXPECT_EQ(when_told, std::vector<int>(c.told, -1));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    std::filesystem::remove(c.path);
  }
  set_picture_piece_watcher(nullptr);
  ohm::dialogs() = scripted;
}

TEST_F(DiagramWindowTest, ClosingHandsTheFocusBack) {
  const struct {
    int source;
    bool board_open;
    int lab_focus, board_focus;
  } cases[] = {{1, true, 1, 0}, {2, true, 0, 1}, {2, false, 1, 0}};
  for (const auto& c : cases) {
    lab_focus = board_focus = 0;
    board_open = c.board_open;
    open_simplified_diagram(c.source);
    window()->close();
    flush();
    EXPECT_EQ(lab_focus, c.lab_focus) << c.source << c.board_open;
    EXPECT_EQ(board_focus, c.board_focus) << c.source << c.board_open;
    EXPECT_EQ(s().diagram_shown, 0);
    EXPECT_TRUE(s().diagram_symbol_pictures.empty());
  }
}

// 400 resistors in one chain reduce to 400 x 1 units; a ladder of 399 to a
// "|" of 299.5 x 200, refused before a canvas is made; so is 1,000 x 1,000.
TEST_F(DiagramWindowTest, CanvasBound) {
  next = answer(400, 1);
  open_simplified_diagram(1);
  ASSERT_NE(window(), nullptr);
  EXPECT_EQ(canvas().width(), 38460);
  EXPECT_EQ(canvas().height(), 200 + extra);
  for (auto [w, h] : {std::pair{299.5, 200.0}, {1000.0, 1000.0}}) {
    next = answer(w, h);
    if (!window()) open_simplified_diagram(1);
    else control<QPushButton>("刷新按钮")->click();
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(s().diagram_shown, 0);
    EXPECT_FALSE(s().diagram_picture.loaded());
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back().text, refusal_too_complex_text);
    EXPECT_EQ(dialogs.messages.back().title, refusal_too_complex_title);
    flush();
  }
  EXPECT_EQ(dialogs.messages.size(), 2u);
}

// A refresh at the same size draws into the same pixels, and the kept
// picture is those pixels, not a copy: a large diagram is held once.
TEST_F(DiagramWindowTest, RefreshKeepsTheCanvasAndThePictureSharesIt) {
  next = answer(3, 2, {});
  open_simplified_diagram(1);
  const uchar* pixels = canvas().image().constBits();
  EXPECT_EQ(s().diagram_picture.image.constBits(), pixels);
  control<QPushButton>("刷新按钮")->click();
  EXPECT_EQ(canvas().image().constBits(), pixels);
  EXPECT_EQ(s().diagram_picture.image.constBits(), pixels);
}

// A canvas within the bound that the memory cannot hold (the address space
// is capped for the moment) is refused like one beyond it, and the window
// goes; with the memory back the same diagram opens.
TEST_F(DiagramWindowTest, CanvasThatCannotBeAllocatedIsRefused) {
  const DiagramBuildAnswer big = answer(300, 38);  // 28,860 x 2,270 pixels: 262 MB
  next = answer();
  open_simplified_diagram(1);
  ASSERT_NE(window(), nullptr);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
  long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  rlimit capped = saved;
  capped.rlim_cur = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (rlim_t{64} << 20);
  if (saved.rlim_cur != RLIM_INFINITY && capped.rlim_cur > saved.rlim_cur) GTEST_SKIP() << "already capped";
  ASSERT_EQ(setrlimit(RLIMIT_AS, &capped), 0);
  next = big;
  control<QPushButton>("刷新按钮")->click();
  const bool gone = window() == nullptr;
  setrlimit(RLIMIT_AS, &saved);
  EXPECT_TRUE(gone);
  EXPECT_EQ(s().diagram_shown, 0);
  EXPECT_FALSE(s().diagram_picture.loaded());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, refusal_too_complex_text);
  EXPECT_EQ(dialogs.messages[0].title, refusal_too_complex_title);
  flush();
  open_simplified_diagram(1);
  ASSERT_NE(window(), nullptr);
  EXPECT_EQ(canvas().width(), 28860);
  EXPECT_EQ(canvas().height(), 2264 + extra);
}

// A rebuild of a large diagram at a new size lets go of the old canvas
// before it makes the new one: with room in the address space for the new
// canvas but not for both, it draws instead of refusing.
TEST_F(DiagramWindowTest, RebuildLetsGoOfTheOldCanvasFirst) {
  next = answer(300, 20);  // 28,860 x 1,262 pixels: 146 MB
  open_simplified_diagram(1);
  ASSERT_NE(window(), nullptr);
  const long long old_bytes = 4LL * canvas().width() * canvas().height();
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
  long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  next = answer(290, 20);  // 27,900 x 1,262 pixels: 141 MB
  const long long new_bytes = 4LL * 27900 * 1262;
  rlimit capped = saved;
  capped.rlim_cur = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + new_bytes - old_bytes / 2;
  if (saved.rlim_cur != RLIM_INFINITY && capped.rlim_cur > saved.rlim_cur) GTEST_SKIP() << "already capped";
  ASSERT_EQ(setrlimit(RLIMIT_AS, &capped), 0);
  control<QPushButton>("刷新按钮")->click();
  const bool drawn = window() != nullptr && canvas().width() == 27900;
  setrlimit(RLIMIT_AS, &saved);
  EXPECT_TRUE(drawn);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(DiagramWindowTest, FramePixelsOfTheSmallestDiagram) {
  open_simplified_diagram(1);
  // Outside the drawer's two rectangles: the buses between them and nothing else.
  int outside = 0;
  for (int y = 0; y < 206; ++y)
    for (int x = 0; x < 348; ++x) outside += !in_drawer_rectangles(x, y) && canvas().pixel(x, y) != 0xFFFFFF;
  EXPECT_EQ(outside, 2 * (106 - 87));
  for (int y = 58; y < 134; ++y) EXPECT_TRUE(canvas().pixel(30, y) == 0 && canvas().pixel(318, y) == 0) << y;
  EXPECT_EQ(canvas().pixel(30, 134), 0xFFFFFF);
  screenshot("diagram_smallest.png");
}

TEST_F(DiagramWindowTest, FramePixelsWithTwoFloatingCircuits) {
  next = answer(3, 2, {});
  next.numbered_floating_circuits.push_back({"电灯1∧", 1, 1});
  next.numbered_floating_circuits.push_back({"拟组件3∨", 2, 1});
  open_simplified_diagram(1);
  EXPECT_EQ(canvas().height(), 390 + extra);
  for (int y = 86; y < 190; ++y) EXPECT_TRUE(canvas().pixel(30, y) == 0 && canvas().pixel(318, y) == 0) << y;
  // The caption, each number left of its circle, each circle 5 pixels wide.
  EXPECT_GT(dark_pixels(30, 207, 200, 225), 30);
  for (int m : {255, 326}) {
    EXPECT_GT(dark_pixels(30, m - 6, 36, m + 8), 3) << m;
    EXPECT_GT(dark_pixels(36, m - 2, 41, m + 3), 8) << m;
    EXPECT_GT(dark_pixels(41, m - 3, 60, m + 4), 0) << m;  // the drawer's lead of the circuit
  }
  EXPECT_EQ(canvas().pixel(38, 253), 0);
  EXPECT_EQ(canvas().pixel(36, 255), 0);
  screenshot("diagram_floating.png");
}

TEST_F(DiagramWindowTest, FramePixelsOfTheClosedSource) {
  next = closed_source();
  open_simplified_diagram(1);
  // The right post runs upwards and fills the corner the bottom line leaves
  // out; its top row is the source's own lead.
  for (int y = 58; y < 78; ++y) EXPECT_TRUE(canvas().pixel(30, y) == 0 && canvas().pixel(318, y + 1) == 0) << y;
  for (int x = 30; x <= 318; ++x) EXPECT_EQ(canvas().pixel(x, 78), 0) << x;
  EXPECT_EQ(dark_pixels(0, 0, 348, 206), 2 * 20 + 288);
  screenshot("diagram_closed_source.png");
}

TEST_F(DiagramWindowTest, BlankDiagramKeepsTheWindowSize) {
  open_simplified_diagram(1);
  const QSize size = window()->size();
  next = answer();
  next.final_nodes[1].terminals.push_back("电灯1∧");
  control<QPushButton>("刷新按钮")->click();
  EXPECT_EQ(s().diagram_shown, 1);
  EXPECT_EQ(window()->size(), size);
  EXPECT_EQ(dark_pixels(0, 0, canvas().width(), canvas().height()), 0);
}

}  // namespace
}  // namespace ohm
