// The schematic board's window through its real handlers: opened from the
// lab's toolbar, driven with synthetic mouse events on "前绘画板", its
// toolbar, menus and option items, with scripted dialogs.
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QDialog>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTest>
#include <QWindow>
#include <QToolButton>
#include <array>
#include <nettle/des.h>
#include "../platform/not_a_file.h"

#include "model/circuit_files.h"
#include "model/document_text.h"
#include "board/board_geometry.h"
#include "board/window/board_window.h"
#include "labedit/annotation_measure.h"
#include "params/window/param_dialog.h"
#include "labedit/hit_tests.h"
#include "platform/qt/fonts.h"
#include "shell_fixture.h"

namespace ohm::test {
namespace {

void send(QWidget* target, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPointF at) {
  QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// The drawing file's envelope read independently of the program: the
// password folded into eight bytes, each byte's bits mirrored, DES in ECB
// through nettle, then a little-endian length and the text.
std::string read_envelope_independently(const std::string& bytes) {
  const std::string password = "xgohgtc";
  std::uint8_t key[8] = {};
  for (size_t i = 0; i < password.size(); ++i) key[i % 8] ^= static_cast<std::uint8_t>(password[i]);
  for (std::uint8_t& k : key) {
    std::uint8_t m = 0;
    for (int bit = 0; bit < 8; ++bit)
      if (k & (1u << bit)) m |= static_cast<std::uint8_t>(0x80u >> bit);
    k = m;
  }
  des_ctx ctx;
  des_set_key(&ctx, key);
  std::string plain(bytes.size(), '\0');
  des_decrypt(&ctx, bytes.size(), reinterpret_cast<std::uint8_t*>(plain.data()),
              reinterpret_cast<const std::uint8_t*>(bytes.data()));
  std::uint32_t length = 0;
  for (int i = 0; i < 4; ++i) length |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(plain[i])) << (8 * i);
  return plain.substr(4, length);
}

class BoardTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    start();
    resize_client(1000, 700);
  }

  static BoardSession& b() { return board_session(); }
  static CircuitDocument& board() { return program().board; }
  static QWidget* front() { return b().window->controls.front; }

  // Opens the board through the lab's toolbar item "手绘板".
  static void open_board() { main_menu_action("手绘板")->trigger(); }
  static QAction* main_menu_action(std::string_view name) {
    return p().window->findChild<QAction*>(to_qstring(name));
  }
  static QAction* board_action(std::string_view name) {
    return b().window->controls.toolbar->findChild<QAction*>(to_qstring(name));
  }
  static void toolbar(std::string_view name) {
    for (QAction* a : b().window->controls.toolbar->actions())
      if (a->objectName() == to_qstring(name)) {
        a->trigger();
        return;
      }
    FAIL() << "no toolbar item";
  }

  static int nx(int column) { return board_node_pixel_x(b().grid, column); }
  static int ny(int row) { return board_node_pixel_y(b().grid, row); }

  static void press(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    send(front(), QEvent::MouseButtonPress, button, button, QPointF(x, y));
  }
  static void release(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    send(front(), QEvent::MouseButtonRelease, button, Qt::NoButton, QPointF(x, y));
  }
  static void move(int x, int y, bool held = true) {
    send(front(), QEvent::MouseMove, Qt::NoButton, held ? Qt::LeftButton : Qt::NoButton, QPointF(x, y));
  }
  static void click(int x, int y) {
    press(x, y);
    release(x, y);
  }
  static void click_node(int column, int row) { click(nx(column), ny(row)); }
  static void right_click() {
    press(5, 5, Qt::RightButton);
    release(5, 5, Qt::RightButton);
  }
  static void double_click(int x, int y) {
    press(x, y);
    release(x, y);
    send(front(), QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, QPointF(x, y));
    release(x, y);
  }
  static void drag(int x0, int y0, int x1, int y1) {
    press(x0, y0);
    move((x0 + x1) / 2, (y0 + y1) / 2);
    move(x1, y1);
    release(x1, y1);
  }
  // Places a kind with its centre on node (c, r) through the part box.
  static void place(const std::string& kind, int column, int row) {
    set_board_tool(kind);
    click_node(column, row);
  }
  static std::string board_text() { return serialise_circuit_text(board(), board_document); }
};

TEST_F(BoardTest, LabButtonOpensTheWindowAndTheFirstClickPlacesTheSource) {
  QAction* item = main_menu_action("手绘板");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  open_board();
  ASSERT_TRUE(board_window_is_open());
  BoardWindow* w = b().window;
  EXPECT_EQ(from_qstring(w->windowTitle()), "电路图手绘板");
  EXPECT_EQ(b().tools.board_tool, "电源");
  EXPECT_TRUE(w->controls.box_buttons.front()->isChecked());
  EXPECT_EQ(w->controls.tabs->currentIndex(), 0);
  EXPECT_EQ(b().options.board_grid_shown, 1);
  click_node(10, 6);
  ASSERT_EQ(board().components.size(), 1);
  EXPECT_EQ(board().components[1].name, "电源1");
  EXPECT_EQ(board().components[1].x, 9);
  EXPECT_EQ(board().components[1].y, 5);
  EXPECT_EQ(b().tools.board_tool, "电源");  // the tool stays
  EXPECT_EQ(b().undo.size(), 1);
  // A second press of the button brings the same window to the front.
  open_board();
  EXPECT_EQ(b().window, w);
}

TEST_F(BoardTest, PlacingClampsAtTheRightAndBottomAndRefusesASecondSource) {
  open_board();
  const int columns = b().grid.grid_columns, rows = b().grid.grid_rows;
  place("电阻", columns, rows);
  EXPECT_EQ(board().components.back().x, columns - 2);
  EXPECT_EQ(board().components.back().y, rows - 2);
  place("电灯", columns, 3);
  EXPECT_EQ(board().components.back().x, columns - 2);
  EXPECT_EQ(board().components.back().y, 2);
  place("电源", 4, 4);
  click_node(10, 10);
  EXPECT_EQ(board().components.size(), 3);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "手绘电路图目前只支持一个电源。");
  EXPECT_EQ(dialogs.messages[0].title, "提示：");
  EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::information);
  EXPECT_EQ(b().tools.board_tool, "");
  // Deleting the source allows a new one.
  set_board_tool("删除元件及导线");
  click_node(4, 4);
  EXPECT_EQ(board().components.size(), 2);
  place("电源", 10, 10);
  EXPECT_EQ(board().components.size(), 3);
  EXPECT_TRUE(dialogs.messages.size() == 1u);
}

TEST_F(BoardTest, WireToolLocksAxesAndEndsOnTerminalsOrByRightPress) {
  open_board();
  place("电阻", 6, 5);  // terminals at (5, 5) and (7, 5)
  set_board_tool("导线");
  click_node(5, 5);
  ASSERT_EQ(b().gesture.board_wire_drawing, 1);
  click_node(5 - 4, 7);  // column distance 4, row 2: horizontal
  EXPECT_EQ(b().gesture.board_wire_last_node, (PointRecord{1, 5}));
  click_node(2, 10);  // column 1, row 5: vertical
  EXPECT_EQ(b().gesture.board_wire_last_node, (PointRecord{1, 10}));
  click_node(3, 12);  // 2 and 2: a tie gives horizontal
  EXPECT_EQ(b().gesture.board_wire_last_node, (PointRecord{3, 10}));
  right_click();
  EXPECT_EQ(b().gesture.board_wire_drawing, 0);
  ASSERT_EQ(board().wires.size(), 1);
  EXPECT_EQ(board().wires[1].points.size(), 4);
  // Ending a wire right after its first point adds neither a wire nor an entry.
  click_node(7, 5);
  right_click();
  EXPECT_EQ(board().wires.size(), 1);
  for (const JunctionRecord& j : board().junctions)
    for (int n : j.wires_a) EXPECT_EQ(n, board().wires[1].number);
  // A wire from terminal to terminal.
  place("电灯", 12, 5);  // left terminal at (11, 5)
  set_board_tool("导线");
  click_node(7, 5);
  click_node(11, 5);
  EXPECT_EQ(b().gesture.board_wire_drawing, 0);
  EXPECT_EQ(board().wires.size(), 2);
}

TEST_F(BoardTest, DeleteToolTakesTheWireInsideABoxFirstThenTheElement) {
  open_board();
  place("电阻", 6, 5);
  place("电灯", 12, 5);
  set_board_tool("导线");
  click_node(7, 5);
  click_node(11, 5);
  ASSERT_EQ(board().wires.size(), 1);
  set_board_tool("删除元件及导线");
  // Node (7, 5) is the resistor's right terminal, inside its box.
  click(nx(7) - 3, ny(5));
  EXPECT_EQ(board().wires.size(), 0);
  EXPECT_EQ(board().components.size(), 2);
  click(nx(7) - 3, ny(5));
  EXPECT_EQ(board().components.size(), 1);
  click_node(12, 5);
  EXPECT_TRUE(is_board_empty(board()));
  EXPECT_TRUE(b().undo.empty());
}

TEST_F(BoardTest, PansMoveByWholeCellsRoundedHalfAway) {
  open_board();
  place("电阻", 10, 8);
  reset_board_tools();
  const int x0 = nx(2), y0 = ny(2);
  struct Case {
    int dx, dy, columns, rows;
  };
  const Case cases[] = {{44, 14, 1, 0}, {45, 0, 2, 0}, {-45, -14, -2, 0}, {14, 44, 0, 1}};
  for (const Case& c : cases) {
    const int before_x = board().components[1].x, before_y = board().components[1].y;
    const int snapshots = b().undo.size();
    drag(x0, y0, x0 + c.dx, y0 + c.dy);
    EXPECT_EQ(board().components[1].x - before_x, c.columns) << c.dx;
    EXPECT_EQ(board().components[1].y - before_y, c.rows) << c.dy;
    EXPECT_EQ(b().undo.size(), snapshots + 1);
  }
  const int snapshots = b().undo.size();
  drag(x0, y0, x0 + 10, y0 + 10);
  EXPECT_EQ(b().undo.size(), snapshots);
}

TEST_F(BoardTest, DragDropsOntoANodeAndADropAtThePressPushesNothing) {
  open_board();
  place("变阻器", 6, 6);
  board().components[1].picture = 53;  // two leads
  reset_board_tools();
  const int snapshots = b().undo.size();
  drag(nx(6), ny(6), nx(6), ny(6));
  EXPECT_EQ(b().undo.size(), snapshots);
  drag(nx(6), ny(6), nx(10), ny(8));
  EXPECT_EQ(board().components[1].x, 9);
  EXPECT_EQ(board().components[1].y, 7);
  EXPECT_EQ(board().components[1].picture, 30);
  EXPECT_EQ(b().undo.size(), snapshots + 1);
  EXPECT_EQ(b().gesture.board_pressed_element, 0);
  // Dropped onto the source, the source goes and a new one may come.
  place("电源", 14, 8);
  reset_board_tools();
  drag(nx(10), ny(8), nx(14), ny(8));
  EXPECT_EQ(board().components.size(), 1);
  EXPECT_EQ(board().kind_counters[1], 0);
}

TEST_F(BoardTest, TurnsReconnectAndPushOneSnapshotDoubleClicksPushNone) {
  open_board();
  place("开关", 6, 6);
  const int code = board().components[1].picture;
  const int snapshots = b().undo.size();
  QWidget* label = board_control("顺时针标签");
  ASSERT_NE(label, nullptr);
  send(label, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(3, 3));
  EXPECT_EQ(board().components[1].picture, rotate_code_cw(code));
  EXPECT_EQ(b().undo.size(), snapshots + 1);
  EXPECT_EQ(b().tools.board_tool, "");
  const int turned = board().components[1].picture;
  double_click(nx(6), ny(6));
  EXPECT_NE(board().components[1].picture, turned);
  EXPECT_EQ(b().undo.size(), snapshots + 1);
  // The toggle pushed nothing: the undo drops the turn's snapshot and
  // restores the symbol as placed.
  toolbar("后退");
  EXPECT_EQ(board().components[1].picture, code);
  EXPECT_EQ(b().undo.size(), snapshots);
}

TEST_F(BoardTest, DeleteToolDoubleClickEmptiesWiresOnlyWhenItsPressHitNothing) {
  open_board();
  place("电阻", 6, 5);
  place("电灯", 12, 5);
  set_board_tool("导线");
  click_node(7, 5);
  click_node(9, 5);
  click_node(9, 9);
  right_click();  // the tool stays: the right press ended the wire
  click_node(11, 5);
  click_node(9, 5);
  ASSERT_EQ(board().wires.size(), 3);  // the first wire split at (9, 5)
  set_board_tool("删除元件及导线");
  // The press deleted a wire: the double click does nothing more.
  double_click(nx(9), ny(8));
  EXPECT_EQ(board().wires.size(), 2);
  double_click(nx(3), ny(12));
  EXPECT_EQ(board().wires.size(), 0);
  EXPECT_EQ(board().junctions.size(), 0);
  EXPECT_EQ(board().components.size(), 2);
}

TEST_F(BoardTest, UndoRestoresStepByStepAndNewClearsTheHistory) {
  open_board();
  place("电阻", 6, 5);
  place("电灯", 12, 5);
  // The older snapshot is kept packed and comes back whole.
  CircuitDocument first;
  parse_circuit_text(b().undo.at(1).document_text, board_document, first);
  EXPECT_EQ(first.components.size(), 1);
  EXPECT_EQ(b().undo.at(1).selected_element, 1);
  toolbar("后退");
  EXPECT_EQ(board().components.size(), 1);
  toolbar("后退");
  EXPECT_TRUE(is_board_empty(board()));
  EXPECT_TRUE(b().undo.empty());
  place("电阻", 6, 5);
  toolbar("开始");
  EXPECT_TRUE(is_board_empty(board()));
  EXPECT_TRUE(b().undo.empty());
}

TEST_F(BoardTest, OpenAndSaveRoundTripAndACancelledOpenKeepsTheHistory) {
  open_board();
  place("电阻", 6, 5);
  place("电灯", 12, 5);
  set_board_tool("导线");
  click_node(7, 5);
  click_node(11, 5);
  const std::string text = board_text();
  const auto file = folder.path / "a.aip";
  dialogs.files.push_back(file);
  toolbar("保存");
  ASSERT_TRUE(std::filesystem::exists(file));
  const int snapshots = b().undo.size();
  dialogs.files.push_back(std::nullopt);
  toolbar("打开");
  EXPECT_EQ(board_text(), text);
  EXPECT_EQ(b().undo.size(), snapshots);
  toolbar("开始");
  dialogs.files.push_back(file);
  toolbar("打开");
  EXPECT_EQ(board_text(), text);
  EXPECT_EQ(b().undo.size(), 1);
  // Saved again, the bytes are the same.
  const auto again = folder.path / "b.aip";
  dialogs.files.push_back(again);
  toolbar("保存");
  EXPECT_EQ(read_document_file(file), read_document_file(again));
  EXPECT_EQ(read_whole_file(file), read_whole_file(again));
  const std::optional<std::string> bytes = read_whole_file(file);
  ASSERT_TRUE(bytes.has_value());
  ASSERT_EQ(bytes->size() % 8, 0u);
  EXPECT_EQ(read_envelope_independently(*bytes), text);
}

// The board's "打开" of a name that is no plain file: refused at once with
// the message, the drawing and its history kept.
TEST_F(BoardTest, OpeningWhatIsNoFileKeepsTheDrawing) {
  open_board();
  place("电阻", 6, 5);
  const std::string text = board_text();
  const int snapshots = b().undo.size();
  for (const not_a_file::Case& c : not_a_file::make(folder.path, ".aip")) {
    SCOPED_TRACE(c.name);
    const not_a_file::Watchdog watchdog("the board's 打开 " + c.name);
    dialogs.messages.clear();
    dialogs.files.push_back(c.path);
    toolbar("打开");
    EXPECT_LT(watchdog.seconds(), 1.0);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "无法打开文件：" + utf8_to_gbk(c.path.string()));
    EXPECT_EQ(board_text(), text);
    EXPECT_EQ(b().undo.size(), snapshots);
  }
}

// Every list of two drawings equal record by record, each difference named.
template <class T>
void expect_equal_records(const List<T>& read, const List<T>& drawn, const char* list) {
  ASSERT_EQ(read.size(), drawn.size()) << list;
  for (int i = 1; i <= drawn.size(); ++i) EXPECT_EQ(read[i], drawn[i]) << list << " " << i;
}

TEST_F(BoardTest, AFullDrawingRoundTripsRecordByRecordAndByteForByte) {
  open_board();
  place("电铃", 6, 5);     // terminals (5, 5) and (7, 5)
  place("电阻", 12, 5);    // (11, 5) and (13, 5)
  place("电阻箱", 6, 10);
  place("流计单", 12, 10);
  place("二极管", 18, 10);
  set_board_tool("导线");
  click_node(7, 5);
  click_node(11, 5);
  ASSERT_EQ(b().gesture.board_wire_drawing, 0);
  click_node(13, 5);  // a wire left with a free end
  click_node(16, 5);
  click_node(16, 7);
  right_click();
  ASSERT_EQ(board().wires.size(), 2);
  EXPECT_EQ(board().wires[2].points.size(), 3);
  set_board_tool("注释");
  click(300, 400);
  b().window->controls.annotation_box->insertPlainText(to_qstring("电路 1"));
  set_board_tool("箭头");
  drag(100, 420, 160, 420);
  ASSERT_EQ(board().annotations.size(), 1);
  ASSERT_EQ(board().arrows.size(), 1);
  const CircuitDocument drawn = board();
  const std::string text = board_text();

  const auto file = folder.path / "full.aip";
  dialogs.files.push_back(file);
  toolbar("保存");
  toolbar("开始");
  ASSERT_EQ(board().components.size(), 0);
  dialogs.files.push_back(file);
  toolbar("打开");
  ASSERT_EQ(board().components.size(), 5);
  const CircuitDocument& read = board();
  std::vector<std::string> kinds;
  for (const ComponentRecord& c : read.components) kinds.push_back(c.kind);
  EXPECT_EQ(kinds, (std::vector<std::string>{"电铃", "电阻", "电阻箱", "流计单", "二极管"}));
  expect_equal_records(read.components, drawn.components, "components");
  expect_equal_records(read.wires, drawn.wires, "wires");
  expect_equal_records(read.junctions, drawn.junctions, "junctions");
  expect_equal_records(read.annotations, drawn.annotations, "annotations");
  expect_equal_records(read.arrows, drawn.arrows, "arrows");
  EXPECT_EQ(board_text(), text);

  const auto again = folder.path / "full_again.aip";
  dialogs.files.push_back(again);
  toolbar("保存");
  const std::optional<std::string> first = read_whole_file(file);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first, read_whole_file(again));
  EXPECT_EQ(read_envelope_independently(*first), text);
}

TEST_F(BoardTest, RenamingThroughTheParameterDialogsOk) {
  open_board();
  place("电阻", 6, 6);
  place("电灯", 12, 6);
  const std::string lamp = board().components[2].label;
  select_board_tool();
  click_node(6, 6);
  ASSERT_EQ(b().tools.selected_board_element, 1);
  const int snapshots = b().undo.size();
  std::vector<std::string> captions;
  set_param_dialog_driver([&](QDialog& d) {
    captions.push_back(from_qstring(d.windowTitle()));
    auto* edit = d.findChild<QLineEdit*>(to_qstring("参数编辑框"));
    auto* ok = d.findChild<QPushButton*>(to_qstring("确定修改按钮"));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(ok, nullptr);
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("R9"));
    ok->click();
  });
  send(b().window->controls.name_box, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(3, 3));
  set_param_dialog_driver(nullptr);
  ASSERT_EQ(captions.size(), 1u);
  EXPECT_EQ(board().components[1].label, "R9");
  EXPECT_EQ(board().components[2].label, lamp);
  EXPECT_EQ(from_qstring(b().window->controls.name_box->text()), "R9");
  EXPECT_EQ(b().undo.size(), snapshots + 1);
  toolbar("后退");
  EXPECT_NE(board().components[1].label, "R9");
}

// The name box's dialog belongs to the board: owned by the board window,
// centred on it, and closing it, by OK or by Escape, leaves the board the
// active window with its canvas focused.
TEST_F(BoardTest, TheNameDialogIsTheBoardsAndLeavesTheBoardActive) {
  open_board();
  place("电阻", 6, 6);
  select_board_tool();
  b().window->activateWindow();
  for (const bool by_ok : {true, false}) {
    SCOPED_TRACE(by_ok ? "OK" : "Escape");
    QWidget* owner = nullptr;
    QPoint centre, board_centre;
    set_param_dialog_driver([&](QDialog& d) {
      owner = d.parentWidget();
      centre = d.geometry().center();
      board_centre = b().window->geometry().center();
      if (by_ok)
        d.findChild<QPushButton*>(to_qstring("确定修改按钮"))->click();
      else
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    send(b().window->controls.name_box, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(3, 3));
    set_param_dialog_driver(nullptr);
    EXPECT_EQ(owner, b().window.data());
    EXPECT_LE((centre - board_centre).manhattanLength(), 2);
    EXPECT_EQ(QApplication::activeWindow(), b().window.data());
    EXPECT_EQ(QApplication::focusWidget(), front());
  }
}

// Every printable ASCII character and every separator typed into the
// board's texts comes back from the saved drawing as typed, less only what
// would break its record: an annotation (its text and its face) loses "‖",
// "■", "⊙", "◎", "★" and "▲"; an element's label "‖" and "■", besides its
// blanks, with a..z made A..Z.
TEST_F(BoardTest, TypedTextsComeBackFromTheDrawingLessOnlyWhatBreaksTheirRecord) {
  std::string typed;
  for (char ch = 0x20; ch < 0x7F; ++ch) typed += ch;
  const std::vector<std::string> separators = {"‖", "■", "⊙", "◎", "▲", "★", "●", "┇", "|"};
  for (const std::string& separator : separators) typed += "a" + separator;
  // The expectation, built apart from the program's own routine.
  auto without = [&typed](const std::vector<std::string>& breakers, bool as_label) {
    std::string out;
    for (size_t i = 0; i < typed.size();) {
      const size_t length = static_cast<unsigned char>(typed[i]) >= 0x80 ? 2 : 1;
      const std::string ch = typed.substr(i, length);
      i += length;
      if (std::find(breakers.begin(), breakers.end(), ch) != breakers.end()) continue;
      if (as_label && ch == " ") continue;
      out += as_label && ch[0] >= 'a' && ch[0] <= 'z' ? std::string(1, static_cast<char>(ch[0] - 'a' + 'A')) : ch;
    }
    return out;
  };
  const std::string annotation = without({"‖", "■", "⊙", "◎", "★", "▲"}, false);
  const std::string label = without({"‖", "■"}, true);

  open_board();
  place("电阻", 6, 6);
  select_board_tool();
  click_node(6, 6);
  set_param_dialog_driver([&](QDialog& d) {
    auto* edit = d.findChild<QLineEdit*>(to_qstring("参数编辑框"));
    edit->clear();
    edit->insert(to_qstring(typed));
    d.findChild<QPushButton*>(to_qstring("确定修改按钮"))->click();
  });
  send(b().window->controls.name_box, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(3, 3));
  set_param_dialog_driver(nullptr);
  set_board_tool("注释");
  b().annotation.font.face_name = typed;  // a face of any name, as a drawing may bring
  click(200, 300);
  b().window->controls.annotation_box->insertPlainText(to_qstring(typed));
  reset_board_tools();

  const auto file = folder.path / "texts.aip";
  dialogs.files.push_back(file);
  toolbar("保存");
  toolbar("开始");
  dialogs.files.push_back(file);
  toolbar("打开");
  ASSERT_EQ(board().components.size(), 1);
  ASSERT_EQ(board().annotations.size(), 1);
  EXPECT_EQ(board().components[1].label, label);
  EXPECT_EQ(board().annotations[1].text, annotation);
  EXPECT_EQ(board().annotations[1].font.face_name, annotation);
}

TEST_F(BoardTest, ADrawingSavedWhileAWireIsDrawnNamesOnlyItsWires) {
  open_board();
  place("电阻", 6, 5);
  set_board_tool("导线");
  click_node(7, 5);
  click_node(9, 5);
  const auto file = folder.path / "c.aip";
  dialogs.files.push_back(file);
  toolbar("保存");
  CircuitDocument read;
  parse_circuit_text(read_document_file(file).value_or(""), board_document, read);
  for (const JunctionRecord& j : read.junctions) {
    for (int n : j.wires_a) {
      bool found = false;
      for (const WireRecord& w : read.wires) found = found || w.number == n;
      EXPECT_TRUE(found) << n;
    }
  }
}

TEST_F(BoardTest, DisplayOptionsAreStoredTickedAndRestored) {
  write_setting("XSPBS", "Z");
  open_board();
  EXPECT_EQ(b().options.board_show_slider_p, 1);
  EXPECT_TRUE(board_menu_item("显示标识P")->isChecked());
  EXPECT_FALSE(board_menu_item("隐藏标识P")->isChecked());
  board_menu_item("元件名写在圆圈外")->trigger();
  EXPECT_EQ(b().options.board_names_in_circle, 0);
  EXPECT_EQ(stored("XSDBDJ"), "");
  EXPECT_TRUE(board_menu_item("元件名写在圆圈外")->isChecked());
  EXPECT_FALSE(board_menu_item("元件名写在圆圈内")->isChecked());
  board_menu_item("隐藏正负极")->trigger();
  EXPECT_EQ(stored("XSZFJ"), "");
  board_menu_item("一键恢复默认值")->trigger();
  EXPECT_EQ(stored("XSDBDJ"), "Z");
  EXPECT_EQ(stored("XSZFJ"), "Z");
  EXPECT_EQ(stored("XSSHM"), "Z");
  EXPECT_EQ(stored("XSPBS"), "");
  EXPECT_EQ(b().options.board_show_slider_p, 0);
  EXPECT_TRUE(board_menu_item("隐藏标识P")->isChecked());
  // The grid toggle is never stored.
  QWidget* grid_box = board_control("手绘问对框");
  send(grid_box, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, QPointF(3, 3));
  EXPECT_EQ(b().options.board_grid_shown, 0);
  close_board_window();
  open_board();
  EXPECT_EQ(b().options.board_grid_shown, 1);
}

// Each page's colour bar is a target for picking a colour: all of its 130 x
// 24 pixels show, inside the window, at the design size and maximised on a
// 1920 x 1080 screen. The pictures are written for a person to look at.
TEST_F(BoardTest, TheColourBarsShowWholeAtTheDesignSizeAndMaximised) {
  open_board();
  const struct {
    const char* name;
    int width, height;
  } sizes[] = {{"design", board_design_client.width, board_design_client.height}, {"maximised", 1920, 1050}};
  BoardControls& c = b().window->controls;
  for (const auto& size : sizes) {
    SCOPED_TRACE(size.name);
    b().window->resize(size.width, size.height);
    QCoreApplication::processEvents();
    for (int page = 0; page < 3; ++page) {
      SCOPED_TRACE(page);
      c.tabs->setCurrentIndex(page);
      QCoreApplication::processEvents();
      QLabel* bar = c.colour_bars[page];
      EXPECT_EQ(bar->size(), QSize(130, 24));
      EXPECT_EQ(bar->visibleRegion(), QRegion(bar->rect()));
      const QRect in_window(bar->mapTo(b().window, QPoint(0, 0)), bar->size());
      EXPECT_TRUE(b().window->rect().contains(in_window)) << in_window.x() << "," << in_window.y();
    }
    EXPECT_LE(c.tabs->geometry().right(), b().window->rect().right());
    c.tabs->setCurrentIndex(0);
    const std::filesystem::path out = std::filesystem::current_path() / ("board_window_" + std::string(size.name) + ".png");
    EXPECT_TRUE(b().window->grab().save(QString::fromStdString(out.string())));
  }
}

TEST_F(BoardTest, PartBoxPagesAndTheSmallestWindow) {
  open_board();
  b().window->resize(100, 100);  // corrected up to the minimum
  QCoreApplication::processEvents();
  layout_board_window();
  BoardControls& c = b().window->controls;
  EXPECT_EQ(c.front->height(), 648 - 148 - program().frame.height_extra);
  EXPECT_EQ(c.front->width(), 840 - 226 - program().frame.width_extra);
  EXPECT_EQ(c.box_buttons.size(), 14u);
  EXPECT_TRUE(c.page_label->isVisibleTo(b().window));
  on_board_box_page_label();
  EXPECT_EQ(b().box_offset, 1);
  EXPECT_EQ(c.box_buttons.front()->text(), to_qstring("开关"));
  c.box_buttons.front()->click();
  EXPECT_EQ(b().tools.board_tool, "开关");
  on_board_box_page_label();
  EXPECT_EQ(b().box_offset, 0);
}

TEST_F(BoardTest, ArrowsAreStoredAgainstTheGridOriginAndMovedAtTheRelease) {
  open_board();
  b().grid.grid_origin_x = 20;
  b().grid.grid_origin_y = 26;
  b().gesture.board_press_x = 100;
  b().gesture.board_press_y = 100;
  build_board_arrow(160, 100);
  ASSERT_EQ(board().arrows.size(), 1);
  const ArrowRecord& a = board().arrows[1];
  EXPECT_EQ((std::array<int, 4>{a.x0, a.y0, a.dx, a.dy}), (std::array<int, 4>{80, 74, 60, 0}));
  board().arrows.clear();
  // Through the arrow tool: a drag from (100, 100) to (160, 130).
  redraw_board_now();
  const int ox = b().grid.grid_origin_x, oy = b().grid.grid_origin_y;
  set_board_tool("箭头");
  EXPECT_EQ(b().window->controls.tabs->currentIndex(), 2);
  drag(100, 100, 160, 130);
  ASSERT_EQ(board().arrows.size(), 1);
  EXPECT_EQ(board().arrows[1].x0, 100 - ox);
  EXPECT_EQ(board().arrows[1].y0, 100 - oy);
  EXPECT_EQ(board().arrows[1].dx, 60);
  EXPECT_EQ(board().arrows[1].dy, 30);
  // Moved with the select tool, written at the release; a drop at the
  // press point writes nothing.
  reset_board_tools();
  const int snapshots = b().undo.size();
  drag(130, 115, 130, 115);
  EXPECT_EQ(b().undo.size(), snapshots);
  drag(130, 115, 150, 125);
  EXPECT_EQ(board().arrows[1].x0, 120 - ox);
  EXPECT_EQ(board().arrows[1].y0, 110 - oy);
  EXPECT_EQ(b().undo.size(), snapshots + 1);
  // A right press with the arrow tool returns to select; with select it does nothing.
  set_board_tool("箭头");
  right_click();
  EXPECT_EQ(b().tools.board_tool, "");
  right_click();
  EXPECT_EQ(b().tools.board_tool, "");
}

TEST_F(BoardTest, ColourPickAndTheBrushColourWiresThroughTheSnappedNode) {
  open_board();
  place("电阻", 6, 5);
  place("电灯", 12, 9);
  set_board_tool("导线");
  click_node(7, 5);
  click_node(11, 5);  // a bend
  click_node(11, 9);
  ASSERT_EQ(board().wires.size(), 1);
  reset_board_tools();
  // The small bar's pixel, whatever the main window's panel shows.
  on_menu_large_panel();
  QLabel* bar = b().window->controls.colour_bars[0];
  send(bar, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(100, 12));
  const int colour = picture_pixel(p().colour_bar_small, 100, 12);
  EXPECT_EQ(b().tools.board_colour, colour);
  EXPECT_EQ(b().tools.board_tool, "染色");
  EXPECT_FALSE(b().window->controls.select_radio->isChecked());
  send(bar, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPointF(5, 5));
  const std::string brush_hint = from_qstring(b().window->controls.hint->toPlainText());
  EXPECT_EQ(brush_hint.substr(0, 15), "颜料刷子用法： ");
  // Beside the bend at (11, 5): (X + 15, Y + 15) snaps to (11, 6), which the
  // wire passes (its segment runs down from the bend).
  click(nx(11) + 15, ny(5) + 15);
  EXPECT_EQ(board().wires[1].colour, colour);
  // Beyond 15 pixels outside the outermost lines nothing is coloured.
  board().wires[1].colour = 0;
  click(nx(0) - 16, ny(5));
  EXPECT_EQ(board().wires[1].colour, 0);
  click(nx(9) + 10, ny(5) - 10);
  EXPECT_EQ(board().wires[1].colour, colour);
}

TEST_F(BoardTest, AnnotationsAreCommittedAgainstTheGridOriginAndUndoneWhileTyped) {
  open_board();
  place("电阻", 6, 6);
  const int ox = b().grid.grid_origin_x, oy = b().grid.grid_origin_y;
  set_board_tool("注释");
  EXPECT_EQ(b().window->controls.tabs->currentIndex(), 1);
  click(200, 150);
  QTextEdit* box = b().window->controls.annotation_box;
  ASSERT_TRUE(box->isVisibleTo(b().window));
  box->insertPlainText(to_qstring("注释 A"));
  EXPECT_GT(box->width(), b().annotation.annotation_margin);
  const PointRecord caret = b().annotation.lab_caret_point;
  const int box_top = box->y();
  click(400, 300);  // commits, and opens a new box there
  ASSERT_EQ(board().annotations.size(), 1);
  const AnnotationRecord& a = board().annotations[1];
  EXPECT_EQ(a.text, "注释 A");
  EXPECT_EQ(a.left, 200 - ox + caret.x);
  EXPECT_EQ(a.top, box_top - oy + caret.y);
  EXPECT_EQ(hit_annotation(board().annotations, ox + a.left + 2, oy + a.top + 2, ox, oy), 1);
  // "后退" while a second one is typed: committed, then exactly that undone.
  box->insertPlainText(to_qstring("second"));
  toolbar("后退");
  EXPECT_EQ(board().annotations.size(), 1);
  EXPECT_FALSE(box->isVisibleTo(b().window));
  // A right press with the box open commits; the next returns to select.
  click(300, 100);
  box->insertPlainText(to_qstring("third"));
  right_click();
  EXPECT_EQ(board().annotations.size(), 2);
  EXPECT_EQ(b().tools.board_tool, "注释");
  right_click();
  EXPECT_EQ(b().tools.board_tool, "");
}

TEST_F(BoardTest, AHintBarPressAndAnEditBoxRightPressCommitTheText) {
  open_board();
  set_board_tool("注释");
  QTextEdit* box = b().window->controls.annotation_box;
  QWidget* hint = b().window->controls.hint->viewport();
  const struct {
    QWidget* target;
    Qt::MouseButton button;
    const char* text;
    int committed;  // annotations after the press
  } cases[] = {{hint, Qt::LeftButton, "from the hint bar", 1},
               {box->viewport(), Qt::RightButton, "from the box", 2},
               {hint, Qt::RightButton, "kept", 2},       // only a left press on the hint bar
               {box->viewport(), Qt::LeftButton, "kept", 2}};  // a left press in the box places the caret
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (!box->isVisibleTo(b().window)) click(150, 100 + 40 * board().annotations.size());
    box->selectAll();
    box->insertPlainText(to_qstring(c.text));
    send(c.target, QEvent::MouseButtonPress, c.button, c.button, QPointF(4, 4));
    send(c.target, QEvent::MouseButtonRelease, c.button, Qt::NoButton, QPointF(4, 4));
    ASSERT_EQ(board().annotations.size(), c.committed);
    EXPECT_EQ(board().annotations[c.committed].text, c.committed == 1 ? "from the hint bar" : "from the box");
    EXPECT_EQ(b().annotation_editing, std::string_view(c.text) == "kept" ? 1 : 0);
  }
  EXPECT_TRUE(box->isVisibleTo(b().window));
  EXPECT_EQ(b().tools.board_tool, "注释");  // the box's right press ends the text, not the tool
  // Each commit pushed its own snapshot: "后退" commits the open text and
  // undoes exactly it, the next step takes the box's commit away.
  toolbar("后退");
  EXPECT_EQ(board().annotations.size(), 2);
  toolbar("后退");
  ASSERT_EQ(board().annotations.size(), 1);
  EXPECT_EQ(board().annotations[1].text, "from the hint bar");
}

// Through the window system, as a real mouse delivers it: the right press in
// the edit box commits the text and opens no menu, so that the next right
// press reaches the canvas and ends the annotation tool.
TEST_F(BoardTest, TheAnnotationBoxHasNoMenuAndTwoRightPressesEndTheTool) {
  open_board();
  set_board_tool("注释");
  click(200, 150);
  QTextEdit* box = b().window->controls.annotation_box;
  ASSERT_TRUE(box->isVisible());
  box->insertPlainText(to_qstring("R1"));
  QWindow* window = b().window->windowHandle();
  QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, box->viewport()->mapTo(b().window, QPoint(3, 3)));
  QWidget* menu = QApplication::activePopupWidget();
  EXPECT_EQ(menu, nullptr);
  ASSERT_EQ(board().annotations.size(), 1);
  EXPECT_EQ(board().annotations[1].text, "R1");
  EXPECT_EQ(b().tools.board_tool, "注释");
  QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, front()->mapTo(b().window, QPoint(5, 5)));
  EXPECT_EQ(b().tools.board_tool, "");
  if (QWidget* open = QApplication::activePopupWidget()) open->close();
}

TEST_F(BoardTest, AStoredAnnotationIsDrawnAtTheOriginPlusItsPlace) {
  open_board();
  AnnotationRecord a;
  a.left = 283;
  a.top = 175;
  a.width = 40;
  a.height = 20;
  a.text = "X";
  a.font = p().default_text_font;
  board().annotations.push_back(a);
  b().grid.grid_origin_x = 35;
  b().grid.grid_origin_y = 41;
  // The hit box follows the origin: (318, 216) is its top-left corner.
  EXPECT_EQ(hit_annotation(board().annotations, 319, 217, 35, 41), 1);
  EXPECT_EQ(hit_annotation(board().annotations, 317, 217, 35, 41), 0);
}

TEST_F(BoardTest, ArrowPageSpinnersStoreTheBoardsKeys) {
  write_setting("SHJRC", "20");
  open_board();
  EXPECT_EQ(b().tools.board_arrow_head_length, 20);
  auto* head = qobject_cast<QLineEdit*>(board_control("手绘箭刃编辑框"));
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(from_qstring(head->text()), "20");
  on_board_arrow_spinner(1, 1);
  EXPECT_EQ(b().tools.board_arrow_head_length, 21);
  EXPECT_EQ(stored("SHJRC"), "21");
  EXPECT_EQ(stored("SWJRC"), "<none>");
  on_board_arrow_spinner(0, 1);
  EXPECT_EQ(b().tools.board_arrow_style, 1);
  EXPECT_EQ(stored("SHJLX"), "1");
  on_board_arrow_spinner(2, 50);
  EXPECT_EQ(b().tools.board_arrow_shaft_width, 21 / 2 - 3);
  EXPECT_EQ(from_qstring(b().window->controls.hint->toPlainText()), "当前箭刃长对应的箭柄粗上限值为7。");
  // The preview shows an arrow in the board's colour.
  set_board_tool("箭头");
  bool drawn = false;
  for (int x = 0; x < 57; ++x) drawn = drawn || b().arrow_preview.image().pixel(x, 16) != QColor(Qt::white).rgb();
  EXPECT_TRUE(drawn);
}

TEST_F(BoardTest, ExampleDrawingsOpenFromTheCommandLine) {
  int found = 0;
  for (const auto& entry : std::filesystem::directory_iterator(OHM_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".aip") continue;
    ++found;
    close_program_windows();
    start({entry.path().string()});
    SCOPED_TRACE(entry.path().string());
    ASSERT_TRUE(board_window_is_open());
    EXPECT_FALSE(board().components.empty());
    EXPECT_TRUE(p().lab.components.empty());
    EXPECT_EQ(b().undo.size(), 1);
  }
  EXPECT_GE(found, 1);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(BoardTest, AnnotationFontPageSetsTheNextAnnotationsFont) {
  open_board();
  EXPECT_EQ(from_qstring(qobject_cast<QLabel*>(board_control("手绘字体名标签"))->text()),
            p().default_text_font.face_name);
  set_board_tool("注释");
  click(200, 150);
  QTextEdit* box = b().window->controls.annotation_box;
  box->insertPlainText(to_qstring("Big"));
  const int small_height = box->height();
  send(board_control("粗体标签"), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(3, 3));
  EXPECT_EQ(from_qstring(qobject_cast<QLabel*>(board_control("粗体标签"))->text()), "是");
  send(board_control("手绘字大小下拉标签"), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(3, 3));
  auto* sizes = qobject_cast<QListWidget*>(board_control("手绘字体大小列表框"));
  ASSERT_TRUE(sizes->isVisibleTo(b().window));
  QListWidgetItem* item = sizes->findItems(QStringLiteral("24"), Qt::MatchExactly).front();
  emit sizes->itemClicked(item);
  EXPECT_FALSE(sizes->isVisibleTo(b().window));
  EXPECT_GT(box->height(), small_height);
  reset_board_tools();
  ASSERT_EQ(board().annotations.size(), 1);
  EXPECT_EQ(board().annotations[1].font.size, 24);
  EXPECT_EQ(board().annotations[1].font.bold, 1);
  EXPECT_EQ(board().annotations[1].text, "Big");
}

TEST_F(BoardTest, TheAnnotationFontStartsInTheHintBarsFace) {
  // The lab's canvas font is not the board's start: the hint bar's face is.
  p().default_text_font.face_name = "Arial";
  p().default_text_font.size = 20;
  open_board();
  const std::string face = "宋体";
  EXPECT_EQ(b().annotation.font.face_name, face);
  EXPECT_EQ(b().annotation.font.size, 9);
  EXPECT_EQ(from_qstring(qobject_cast<QLabel*>(board_control("手绘字体名标签"))->text()), face);
  EXPECT_EQ(from_qstring(qobject_cast<QLabel*>(board_control("手绘字体大小标签"))->text()), "9");
  auto* faces = qobject_cast<QListWidget*>(board_control("手绘字体名列表框"));
  ASSERT_NE(faces->currentItem(), nullptr);
  EXPECT_EQ(from_qstring(faces->currentItem()->text()), face);
  const QList<QListWidgetItem*> equal = faces->findItems(to_qstring(face), Qt::MatchExactly);
  EXPECT_EQ(faces->currentItem(), equal.back());
  EXPECT_EQ(b().window->controls.annotation_box->font(), cached_font(FontSpec{face, 9}).font);
  // The empty text's measures are there before the first box opens.
  const AnnotationMeasure m = measure_annotation_box("", b().target.front, FontRecord{});
  EXPECT_GT(m.margin, 0);
  EXPECT_EQ(b().annotation.annotation_margin, m.margin);
  EXPECT_EQ(b().annotation.annotation_line_height, m.line_height);
}

TEST_F(BoardTest, FocusLossAndToolChangesEndAWireWithAFreeEnd) {
  open_board();
  place("电阻", 6, 5);
  set_board_tool("导线");
  click_node(7, 5);
  click_node(10, 5);
  QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
  QApplication::sendEvent(front(), &out);
  EXPECT_EQ(b().gesture.board_wire_drawing, 0);
  ASSERT_EQ(board().wires.size(), 1);
  // A wire being drawn when an operation label acts ends first, so that
  // the snapshot names only wires it holds.
  click_node(5, 5);
  click_node(3, 5);
  b().tools.selected_board_element = 1;
  send(board_control("左右翻标签"), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(3, 3));
  EXPECT_EQ(b().gesture.board_wire_drawing, 0);
  EXPECT_EQ(board().wires.size(), 2);
  // Closing the board discards it; reopened, it is empty with the grid shown.
  close_board_window();
  EXPECT_TRUE(is_board_empty(board()));
  open_board();
  EXPECT_TRUE(is_board_empty(board()));
  EXPECT_TRUE(b().undo.empty());
}

TEST(BoardLayoutTable, MinimumCorrectionAndBoxArithmetic) {
  EXPECT_EQ(minimum_size_correction({700, 500}, board_minimum_size), (WindowSize{700, 648}));
  EXPECT_EQ(minimum_size_correction({700, 648}, board_minimum_size), (WindowSize{840, 648}));
  EXPECT_EQ(minimum_size_correction({840, 648}, board_minimum_size), std::nullopt);
  struct Case {
    int height, buttons;
    bool label;
  };
  for (const Case& c : {Case{490, 13, true}, Case{500, 14, true}, Case{520, 15, false}}) {
    ComponentBoxState box;
    for (const char* kind : board_box_kinds) box.kinds.push_back(kind);
    box.count = board_box_count;
    layout_component_box(box, c.height);
    EXPECT_EQ(box.buttons, c.buttons);
    EXPECT_EQ(box.page_label_visible, c.label);
    if (c.height == 490) {
      page_component_box(box);
      EXPECT_EQ(component_box_entry(box, 1), "双掷");
      EXPECT_EQ(component_box_entry(box, 13), "箭头");
      page_component_box(box);
      EXPECT_EQ(component_box_entry(box, 1), "电源");
    }
  }
}

TEST_F(BoardTest, CommandLineDrawingOpensTheBoardAndSurvivesAnEditsUndo) {
  // A drawing written by the program's own writer.
  CircuitDocument d;
  ComponentRecord r;
  int temp = 0;
  fill_new_component("电阻", d.components, 0, 1, 4, 4, r, false, temp);
  r.picture = 1;
  d.components.push_back(r);
  d.kind_counters[kind_counter_slot("电阻")] = 1;
  close_program_windows();
  const auto file = folder.path / "d.aip";
  dialogs.files.push_back(file);
  ASSERT_EQ(save_circuit_file(d, board_document), FileResult::done);
  start({file.string()});
  ASSERT_TRUE(board_window_is_open());
  EXPECT_EQ(board().components.size(), 1);
  EXPECT_TRUE(p().lab.components.empty());
  EXPECT_EQ(p().timer.raise_board_pending, 1);
  EXPECT_EQ(b().tools.board_tool, "");
  // The timer raises the board on its second tick, once. Its ticks are
  // counted as they come: a loaded machine may give fewer of them in a
  // given time, never a raise on another tick.
  for (int ticks = 0; ticks < 200 && p().timer.raise_board_pending == 1; ++ticks) QTest::qWait(100);
  EXPECT_EQ(p().timer.raise_board_pending, 0);
  EXPECT_EQ(p().timer.raise_board_ticks, 2);
  EXPECT_TRUE(p().analysis.analysis_message.empty());
  place("电灯", 12, 12);
  toolbar("后退");
  EXPECT_EQ(board().components.size(), 1);
  // A missing file opens an empty board without a message.
  close_program_windows();
  start({(folder.path / "none.aip").string()});
  EXPECT_TRUE(board_window_is_open());
  EXPECT_TRUE(is_board_empty(board()));
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(BoardTest, RenamingThroughTheNameBox) {
  open_board();
  QLineEdit* name_box = b().window->controls.name_box;
  send(name_box, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(3, 3));  // no selection
  place("电阻", 6, 6);
  EXPECT_EQ(from_qstring(name_box->text()), board().components[1].label);
  EXPECT_EQ(from_qstring(b().window->controls.kind_box->text()), "电阻");
}

TEST_F(BoardTest, ScriptedDrawingPictures) {
  open_board();
  place("电源", 4, 4);
  place("开关", 8, 4);
  place("电灯", 12, 4);
  place("变阻器", 12, 8);
  place("流表双", 8, 8);
  place("压表双", 4, 8);
  place("双掷", 16, 12);
  place("电动机", 12, 12);
  // Turned and mirrored through the labels, the blade moved by double click.
  send(board_control("顺时针标签"), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(3, 3));
  send(board_control("上下翻标签"), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(3, 3));
  double_click(nx(16) - 20, ny(12));
  set_board_tool("导线");
  click_node(5, 4);
  click_node(7, 4);
  click_node(9, 4);
  click_node(11, 4);
  click_node(13, 4);
  click_node(14, 4);
  click_node(14, 8);
  click_node(13, 8);
  // A red arrow and a blue annotation.
  b().tools.board_colour = 0x0000FF;
  set_board_tool("箭头");
  drag(nx(4), ny(12), nx(8), ny(11));
  b().tools.board_colour = 0xFF0000;
  set_board_tool("注释");
  click(nx(9), ny(11));
  b().window->controls.annotation_box->insertPlainText(to_qstring("Ohm 电路"));
  reset_board_tools();
  EXPECT_EQ(board().arrows.size(), 1);
  EXPECT_EQ(board().annotations.size(), 1);
  const std::filesystem::path out = std::filesystem::current_path();
  b().window->grab().save(QString::fromStdString((out / "board_window.png").string()));
  b().target.front.image().save(QString::fromStdString((out / "board_front.png").string()));
  // The drawing as the board's "保存" writes it (examples/ holds a copy).
  dialogs.files.push_back(out / "board_drawing.aip");
  toolbar("保存");
  // Reopened with "打开" and saved again: the same bytes and the same records.
  const CircuitDocument built = board();
  toolbar("开始");
  dialogs.files.push_back(out / "board_drawing.aip");
  toolbar("打开");
  EXPECT_EQ(board().components, built.components);
  EXPECT_EQ(board().wires, built.wires);
  EXPECT_EQ(board().junctions, built.junctions);
  EXPECT_EQ(board().annotations, built.annotations);
  EXPECT_EQ(board().arrows, built.arrows);
  dialogs.files.push_back(out / "board_drawing_again.aip");
  toolbar("保存");
  EXPECT_EQ(read_whole_file(out / "board_drawing.aip"), read_whole_file(out / "board_drawing_again.aip"));
  board_menu_item("元件名写在圆圈外")->trigger();
  board_menu_item("隐藏正负极")->trigger();
  board_menu_item("显示标识P")->trigger();
  toggle_board_grid();
  b().window->grab().save(QString::fromStdString((out / "board_window_options.png").string()));
  EXPECT_GE(board().wires.size(), 2);
}

}  // namespace
}  // namespace ohm::test

