// The schematic board's window "电路图手绘板": its form, the binding of its
// controls to the board editor's routines (the mouse work on "前绘画板", the
// tools, the part box, the toolbar and menus, the display options, the undo
// history) and what the lab's side calls to open, raise and close it. The
// drawing is the program's board document; the rest of the board's state
// lives in one BoardSession that the window's life bounds.
#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "model/main_layout.h"
#include "board/board_editor.h"
#include "params/param_context.h"
#include "platform/qt/fonts.h"

class QMenu;
class QTabWidget;
class QTextEdit;
class QToolBar;
class QToolButton;
class QLabel;
class QLineEdit;

namespace ohm {

class CanvasControl;
class BoardWindow;

// The board's design: the client size its form was drawn at and the
// smallest outer size its layout accepts.
inline constexpr WindowSize board_design_client = {850, 655};
inline constexpr WindowSize board_minimum_size = {840, 648};

struct BoardSession : BoardEditorState {
  QPointer<BoardWindow> window;
};

BoardSession& board_session();

// What the board window takes from the rest of the program, handed over once
// at start-up. Hooks left empty are not called.
struct BoardWindowContext {
  CircuitDocument& board;       // the drawing
  const FontSpec& text_font;    // the canvas font the element names take
  const Picture& colour_bar;    // the small colour bar, whatever the lab's panel shows
  const List<Picture>& lab_box_pictures;  // the lab's component box pictures, by entry
  const FrameCorrections& frame;
  std::function<void()> focus_lab_canvas;  // "显示画板", when the board window goes
  std::function<void()> show_lab;          // the main window brought to the front
  std::function<void(const Canvas&)> save_canvas_picture;
  std::function<void()> open_help_file;
  // The name dialog for the selected element, owned by `owner`.
  std::function<void(const BoardLabelTarget&, QWidget* owner)> open_label_dialog;
};

// Takes the context for every routine below; closes a board left open.
void init_board_windows(BoardWindowContext context);

// The editor's view of the board and its bindings to the window's controls.
BoardEdit board_edit();
const BoardEditControls& board_edit_controls();

// ---- the lab's side ----------------------------------------------------------

// Opens the board window, or brings it to the front when it is open.
void open_board_window();
// Brings the open board to the front (the start-up's one-time raise).
void raise_board_window();
// Destroys the window (nothing asked); its drawing and history are gone.
void close_board_window();
bool board_window_is_open();
// The command line's drawing: read into the board, the window opened with
// it, one snapshot pushed. A missing or unreadable file opens an empty board.
void open_board_with_file(const std::string& path);

// ---- the editor's routines on the program's board and this window's controls ----

void redraw_board_now();
void push_board_undo();
void undo_board();
void clear_board();
void reset_board_tools();
void select_board_tool();
void set_board_tool(const std::string& tool);
void on_board_toolbar(int index);
void on_board_menu_toolbar(int index);
void layout_board_window();
void layout_board_part_box();
void sync_board_box_buttons();
void on_board_box_page_label();
void on_board_box_button_clicked(int tag);
void toggle_board_grid();
void restore_board_display_defaults();
// Sets one of the four display options (0..3: names in circle, meter signs,
// names, slider "P") on or off, stores it, ticks its items and redraws.
void set_board_display_option(int option, int on);
void on_board_name_box_click();
// Opens the annotation edit box "手绘注释编辑框" at a press of the
// annotation tool; commit_board_annotation turns what was typed into an
// annotation stored against the grid origin (nothing for a blank text).
void open_board_annotation(int x, int y);
void commit_board_annotation();
// A new arrow from the press point to (x, y), stored against the grid
// origin; pushes a snapshot and does not redraw.
void build_board_arrow(int x, int y);
// A left press at (x, y) of a colour bar: the small bar's colour.
void pick_board_bar_colour(int x, int y);
void show_board_colour_bar_hint();
// The arrow page's spinners: 0 style, 1 head length, 2 shaft width.
void on_board_arrow_spinner(int row, int step);
// The preview drawn over what it shows (clear first to start afresh).
void draw_board_arrow_preview();
// Ends a wire being drawn with a free end (before any command acts).
void end_board_wire_now();

// ---- the canvas's handlers -------------------------------------------------------

void on_board_mouse_down(int x, int y);
void on_board_mouse_move(int x, int y);
void on_board_mouse_up(int x, int y);
void on_board_right_press();
void on_board_focus_lost();
void on_board_double_click(int x, int y);
// The four operation labels: 1 left-right, 2 up-down, 3 clockwise, 4 counter-clockwise.
void on_board_operation(int operation);

// The controls the handlers use.
struct BoardControls {
  QToolBar* menu_toolbar = nullptr;   // "菜单工具条"
  QToolBar* toolbar = nullptr;        // "手绘工具条"
  CanvasControl* front = nullptr;     // "前绘画板"
  QWidget* back = nullptr;            // "后绘画板"
  QTabWidget* tabs = nullptr;         // "手绘选择夹"
  QTextEdit* hint = nullptr;          // "手绘提示超级编辑框"
  QToolButton* select_radio = nullptr;
  QToolButton* delete_radio = nullptr;
  QToolButton* wire_radio = nullptr;
  QLabel* box_background = nullptr;  // "元件箱底标签"
  QLabel* page_label = nullptr;      // "手绘上下标签"
  QLabel* grid_box = nullptr;        // "手绘问对框"
  QLineEdit* name_box = nullptr;     // "名称编辑框"
  QLineEdit* kind_box = nullptr;     // "类别编辑框"
  QLabel* help_label = nullptr;      // "手绘元说明标签"
  QTextEdit* annotation_box = nullptr;  // "手绘注释编辑框"
  std::vector<QToolButton*> box_buttons;  // "手绘父按钮", then its copies
  QMenu* file_menu = nullptr;
  QMenu* help_menu = nullptr;
  QWidget* page_groups[3] = {};
  QLabel* colour_bars[3] = {};
};

class BoardWindow : public QWidget {
 public:
  BoardWindow();
  ~BoardWindow() override;
  BoardControls controls;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// A control of the board window by its name (GBK); null when none.
QWidget* board_control(std::string_view name);
// A menu item of the board window by its text (GBK).
QAction* board_menu_item(std::string_view text);

}  // namespace ohm
