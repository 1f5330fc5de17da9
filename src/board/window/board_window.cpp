/*
 * Builds the hand-drawing board's Qt window and turns its events into calls to the board editing
 * routines. All state lives in one function-local BoardSession and an optional BoardWindowContext
 * that init_board_windows must fill before anything calls ctx() or doc(). The BoardWindow
 * constructor lays out toolbars, tool buttons, the part box, the canvases, three tab pages and the
 * hint bar; BoardCanvas and eventFilter route presses to on_board_* handlers, each of which pairs
 * a fresh BoardEdit with the shared BoardEditControls callbacks. open_board_window stores the new
 * window in the session before start_board_session resets tools, fonts and settings.
 */
#include "board/window/board_window.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <optional>

#include "base/call_hook.h"
#include "model/circuit_files.h"
#include "model/component_box.h"
#include "model/document_text.h"
#include "model/settings.h"
#include "assets/assets.h"
#include "diagram/window/diagram_window.h"
#include "labedit/annotation_measure.h"
#include "labedit/lab_annotation_page.h"
#include "labedit/lab_arrow_page.h"
#include "labedit/lab_colouring.h"
#include "labview/primitives.h"
#include "labview/windows/form_widgets.h"
#include "params/settings_panel.h"
#include "platform/qt/colour.h"
#include "platform/qt/fonts.h"
#include "platform/qt/qt_text.h"

namespace ohm {

namespace {

// Every widget name and caption here goes through q, so lookups by objectName compare against the
// same converted text.
QString q(std::string_view gbk) { return to_qstring(gbk); }
// Turns "\r\n" breaks into "\n" for labels and the hint bar; line edits get plain q.
QString q_lines(std::string_view gbk) { return q(gbk).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// The design frame the outer size adds to the client, as on the main window.
constexpr int design_frame_width = 8;
constexpr int design_frame_height = 34;

constexpr const char* board_help_text =
    "  翻转、旋转元件：用选择工具单击绘图区某元件，再点击当前元件设置栏中相应操作项。\r\n"
    "  移动元件：用选择工具拖动绘图区某元件到目标位置即可。如果目标位置已有元件，此元件将被替代删除。\r\n"
    "  元件放置、移动、翻转、旋转后，如果此元件接头与导线或其他元件接头重合，则自动与之连接。\r\n"
    "  （右击绘图区可快速切换到选择工具）";

constexpr const char* board_annotation_usage =
    "  单击绘图区可在相应位置输入注释文字。\r\n  注释文字字体可在注释字体设置面板中可预先设置或在输入过程中设置。\r\n"
    "  注释文字颜色可通过点击彩条设置，可预先设置也可在输入过程中设置。\r\n"
    "  右击绘图区可停止文字输入，再次右击绘图区可结束注释并切换到选择工具。";
constexpr const char* board_arrow_usage =
    "  画箭头：单击箭头按钮，在绘图区按下并拖动鼠标即可画箭头。\r\n  结束画箭头：右击绘图区可停止画箭头，并切换到选择工具。\r\n"
    "  画箭头前，可在箭头设置面板中预设箭头类型、箭刃长、箭柄粗细，点击彩条可预设箭头颜色。\r\n  ";

constexpr const char* grid_hint =
    "√图标代表显示虚线网格，双击可隐藏虚线网格并切换成？图标\r\n？图标代表隐藏虚线网格，双击可显示虚线网格并切换成√图标";

// The four operation labels with the operation each gives (in this order).
struct OperationRow {
  // name is the label's object name, text its caption and y its top on page 0; a row's position
  // plus one is the operation number passed to on_board_operation, 1 to 4.
  const char* name;
  const char* text;
  int y;
};
const OperationRow operation_rows[] = {
    {"左右翻标签", "左右翻转", 72},
    {"上下翻标签", "上下翻转", 92},
    {"顺时针标签", "顺时针旋转90度", 112},
    {"逆时针标签", "逆时针旋转90度", 132},
};

// Dynamic property carrying a part-box button's 1-based tag, the same number its click handler
// passes on.
const char* tag_property = "ohm_board_tag";

BoardSession& s() { return board_session(); }

// Empty until init_board_windows; ctx() dereferences it unchecked, so no window code may run
// before the context is set.
std::optional<BoardWindowContext>& context_slot() {
  static std::optional<BoardWindowContext> context;
  return context;
}
BoardWindowContext& ctx() { return *context_slot(); }
CircuitDocument& doc() { return ctx().board; }

// Assembled afresh on every redraw from the current document and session.
BoardView board_view() {
  BoardSession& b = s();
  return BoardView{doc(), b.grid, b.options, b.tools, b.gesture, b.pictures, ctx().text_font};
}

BoardEdit edit() { return board_edit(); }

// Only line edits and labels take text, labels with their breaks converted; a null pointer or any
// other widget is ignored.
void set_text(QWidget* w, const std::string& text) {
  if (auto* e = qobject_cast<QLineEdit*>(w))
    e->setText(q(text));
  else if (auto* l = qobject_cast<QLabel*>(w))
    l->setText(q_lines(text));
}

// Lets the shared settings panel write into the board's controls and set the board's selected
// element through these callbacks.
SettingsPanelTarget board_panel_target() {
  SettingsPanelTarget t;
  t.board.elements = &doc().components;
  t.board.set_text = [](std::string_view control, const std::string& text) { set_text(board_control(control), text); };
  t.board.select = [](int index) { s().tools.selected_board_element = index; };
  t.board.help_text = [] { return std::string(board_help_text); };
  return t;
}

void show_board_element(int index) { fill_settings_panel(board_panel_target(), 2, index); }

// Does nothing while no window exists.
void empty_selection_boxes() {
  if (!s().window) return;
  BoardControls& c = s().window->controls;
  c.name_box->clear();
  c.kind_box->clear();
}

// A negative page leaves the current tab, as does a missing window.
void show_page(int page) {
  if (s().window && page >= 0) s().window->controls.tabs->setCurrentIndex(page);
}

void show_board_hint(const std::string& text) {
  if (s().window) s().window->controls.hint->setPlainText(q_lines(text));
}

// Each option row ticks exactly one of its two menu items, the on item when the option field is
// nonzero; items that cannot be found are skipped.
void apply_board_option_ticks() {
  for (const BoardOptionRow& row : board_option_rows) {
    const int on = s().options.*row.field;
    if (QAction* a = board_menu_item(row.on_item)) a->setChecked(on != 0);
    if (QAction* a = board_menu_item(row.off_item)) a->setChecked(on == 0);
  }
}

// The canvas: shows the front canvas and routes its mouse to the handlers.
class BoardCanvas : public CanvasControl {
 public:
  // Mouse tracking delivers moves with no button held to on_board_mouse_move; the strong focus
  // policy lets the canvas hold focus, so that losing it reaches on_board_focus_lost.
  BoardCanvas(QWidget* parent, const Canvas* canvas) : CanvasControl(parent, "前绘画板", canvas) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  // Takes focus first, before the handler runs; only left and right presses are passed on.
  void mousePressEvent(QMouseEvent* e) override {
    setFocus();
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::LeftButton)
      on_board_mouse_down(p.x(), p.y());
    else if (e->button() == Qt::RightButton)
      on_board_right_press();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    const QPoint p = e->position().toPoint();
    on_board_mouse_move(p.x(), p.y());
  }
  // Only a left release is reported, matching the left press that on_board_mouse_down handles.
  void mouseReleaseEvent(QMouseEvent* e) override {
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::LeftButton) on_board_mouse_up(p.x(), p.y());
  }
  // The second press of a double click never acts as a press.
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::LeftButton) on_board_double_click(p.x(), p.y());
  }
  // The base handler runs first, then the board's own reaction.
  void focusOutEvent(QFocusEvent* e) override {
    CanvasControl::focusOutEvent(e);
    on_board_focus_lost();
  }
};


QWidget* board_child(QWidget* window, const char* name) { return window->findChild<QWidget*>(q(name)); }

// A page's group box fills the page the tab control gives it, and its colour
// bar, 130 x 24, sits whole at the page's bottom, above the help text.
void fit_page_to_tab(BoardControls& c, int page) {
  const int height = c.page_groups[page]->parentWidget()->height();
  c.page_groups[page]->resize(c.page_groups[page]->width(), height);
  // The bar's top is the page height less the bar's own: a 506-pixel page with a 24-pixel bar puts
  // it at 482, the constructor's place.
  c.colour_bars[page]->move(c.colour_bars[page]->x(), height - c.colour_bars[page]->height());
  c.colour_bars[page]->raise();
}

// The integer holds red in its low byte, green in the next and blue in the third: 0xC08000 gives
// red 0x00, green 0x80, blue 0xC0.
void set_background(QWidget* w, int bgr) {
  w->setAutoFillBackground(true);
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window, QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
  w->setPalette(palette);
}

}  // namespace

namespace {

// Null while no window exists, which every caller checks.
QTextEdit* board_annotation_edit() { return s().window ? s().window->controls.annotation_box : nullptr; }

// Nothing while the box is hidden. The geometry is in canvas pixels, the box being a child of the
// front canvas; Qt's line and paragraph separators become "\n" and then every "\n" becomes "\r\n",
// so "a", separator, "b" yields "a\r\nb".
std::optional<AnnotationBox> board_annotation_box() {
  QTextEdit* box = board_annotation_edit();
  if (!box || box->isHidden()) return std::nullopt;
  const QRect r = box->geometry();
  QString text = box->toPlainText();
  text.replace(QChar::LineSeparator, QChar('\n')).replace(QChar::ParagraphSeparator, QChar('\n'));
  text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return AnnotationBox{r.left(), r.top(), r.width(), r.height(), from_qstring(text)};
}

// The font goes to the widget and to the document's default so new text takes it; the zero
// document margin starts the text at the box's edge.
void set_board_box_font(const FontRecord& font) {
  QTextEdit* box = board_annotation_edit();
  if (!box) return;
  const QFont f = cached_font(font_spec_of(font)).font;
  box->setFont(f);
  box->document()->setDefaultFont(f);
  box->document()->setDocumentMargin(0);
}

}  // namespace

// Built once; no callback captures anything, each looks its controls up through the session when
// called, so the same view serves every window opened later.
const AnnotationPageView& board_annotation_page() {
  static const AnnotationPageView page = [] {
    AnnotationPageView v;
    v.face_label_stem = "手绘字体名标签";
    v.size_label_stem = "手绘字体大小标签";
    v.face_list_stem = "手绘字体名列表框";
    v.size_list_stem = "手绘字体大小列表框";
    v.set_text = [](std::string_view control, const std::string& text) { set_text(board_control(control), text); };
    v.box = [] { return board_annotation_box(); };
    v.place_box = [](int left, int top, int width, int height) {
      if (QTextEdit* box = board_annotation_edit()) box->setGeometry(left, top, width, height);
    };
    v.set_box_font = [](const FontRecord& font) { set_board_box_font(font); };
    v.focus_box = [] {
      if (QTextEdit* box = board_annotation_edit()) box->setFocus();
    };
    // Moves the caret to the text's start and reports its top-left in box coordinates; (0, 0) when
    // there is no box.
    v.caret_at_start = [] {
      QTextEdit* box = board_annotation_edit();
      if (!box) return PointRecord{};
      QTextCursor cursor = box->textCursor();
      cursor.movePosition(QTextCursor::Start);
      box->setTextCursor(cursor);
      const QPoint origin = box->viewport()->mapTo(box, box->cursorRect().topLeft());
      return PointRecord{origin.x(), origin.y()};
    };
    v.caret_to_end = [] {
      if (QTextEdit* box = board_annotation_edit()) box->moveCursor(QTextCursor::End);
    };
    v.list_shown = [](const std::string& list) {
      QWidget* w = board_control(list);
      return w && w->isVisible();
    };
    v.focus_list = [](const std::string& list) {
      if (QWidget* w = board_control(list)) w->setFocus();
    };
    // The list opens 10 pixels left of and 20 below its label, in front, and takes focus; nothing
    // happens if either control is missing.
    v.show_list_under = [](const std::string& list, const std::string& label) {
      QWidget* l = board_control(list);
      QWidget* under = board_control(label);
      if (!l || !under) return;
      l->move(under->x() - 10, under->y() + 20);
      l->show();
      l->raise();
      l->setFocus();
    };
    // The lab's routines name both of its twins; the board has one list.
    v.hide_list = [](const std::string& list) {
      QWidget* w = board_control(list);
      // When no control bears the full name, tries it without its last two chars of the
      // std::string; the size check keeps at least one.
      if (!w && list.size() > 2) w = board_control(std::string_view(list).substr(0, list.size() - 2));
      if (w) w->hide();
    };
    return v;
  }();
  return page;
}

void open_board_annotation(int x, int y) { open_board_text(edit(), board_edit_controls(), x, y); }

void commit_board_annotation() { commit_board_text(edit(), board_edit_controls()); }

// Draws the arrow in the session's style, colour, head length and shaft width into the preview
// canvas at fixed coordinates, then asks its control to repaint.
void draw_board_arrow_preview() {
  BoardSession& b = s();
  const BoardToolState& t = b.tools;
  draw_arrow(b.arrow_preview, t.board_arrow_style, t.board_colour, t.board_arrow_head_length, t.board_arrow_shaft_width,
             0, 16, 48, 0);
  if (QWidget* preview = board_control("手绘箭头画板")) preview->update();
}

namespace {

// The three setting keys are the ones start_board_session reads back with read_setting.
const ArrowPageView& board_arrow_page() {
  static const ArrowPageView page = [] {
    ArrowPageView v;
    v.head_box_stem = "手绘箭刃编辑框";
    v.shaft_box_stem = "手绘箭柄编辑框";
    v.style_key = "SHJLX";
    v.head_key = "SHJRC";
    v.shaft_key = "SHJBC";
    v.set_text = [](std::string_view control, const std::string& text) { set_text(board_control(control), text); };
    v.store_option = [](const char* key, const std::string& text) { write_setting(key, text); };
    v.show_hint = [](const std::string& text) { show_board_hint(text); };
    v.clear_previews = [] { s().arrow_preview.clear(); };
    v.draw_previews = [] { draw_board_arrow_preview(); };
    return v;
  }();
  return page;
}

// Empty when the control is missing or is no line edit.
std::string line_text(std::string_view name) {
  auto* edit = qobject_cast<QLineEdit*>(board_control(name));
  return edit ? from_qstring(edit->text()) : std::string();
}

}  // namespace

// Row 0 steps the style, row 1 the head length, which also gets the shaft box's text, and any
// other row the shaft width; each starts from the tools' current values.
void on_board_arrow_spinner(int row, int step) {
  BoardToolState& t = s().tools;
  const ArrowSettings settings{t.board_arrow_style, t.board_arrow_head_length, t.board_arrow_shaft_width};
  if (row == 0)
    step_arrow_style(settings, board_arrow_page(), step);
  else if (row == 1)
    step_arrow_head_length(settings, board_arrow_page(), step, line_text("手绘箭刃编辑框"), line_text("手绘箭柄编辑框"));
  else
    step_arrow_shaft_width(settings, board_arrow_page(), step, line_text("手绘箭柄编辑框"));
}

void build_board_arrow(int x, int y) { add_board_arrow(edit(), x, y); }

void pick_board_bar_colour(int x, int y) {
  BoardSession& b = s();
  // Always the small bar's bitmap, whatever the main window's panel shows.
  const std::optional<int> colour = bar_colour_at(ctx().colour_bar, ctx().colour_bar, false, x, y);
  // A press on no colour leaves everything unchanged.
  if (!colour) return;
  // The colour is handed on first; then the wire strip, the edit box's text and the arrow preview
  // take it, the preview last.
  take_board_colour(edit(), board_edit_controls(), *colour);
  if (!b.window) return;
  BoardControls& c = b.window->controls;
  if (QWidget* strip = board_control("手绘导线标签")) set_background(strip, *colour);
  if (c.annotation_box) {
    QPalette palette = c.annotation_box->palette();
    palette.setColor(QPalette::Text, colour_to_qcolor(*colour));
    c.annotation_box->setPalette(palette);
  }
  draw_board_arrow_preview();
}

void show_board_colour_bar_hint() { show_board_hint(board_colour_bar_hint(s().tools.board_tool)); }

// One session for the program's life; it outlives every window and keeps its pictures between
// them.
BoardSession& board_session() {
  static BoardSession session;
  return session;
}

namespace {

// The edit box shown for a new text, empty, in the annotation font and the
// board's colour, its first line's middle at (x, y).
void show_board_annotation_box(int x, int y) {
  BoardSession& b = s();
  QTextEdit* box = board_annotation_edit();
  if (!box) return;
  const LabAnnotationState& a = b.annotation;
  set_board_box_font(a.font);
  // Clearing with signals blocked keeps textChanged, and so on_annotation_text_changed, from
  // firing for the reset.
  box->blockSignals(true);
  box->clear();
  box->blockSignals(false);
  QPalette palette = box->palette();
  palette.setColor(QPalette::Text, colour_to_qcolor(b.tools.board_colour));
  box->setPalette(palette);
  // The top is half a line above y: with y at 100 and a line height of 20 the box starts at 90, so
  // the first line's middle lies on y.
  box->setGeometry(x, y - a.annotation_line_height / 2, a.annotation_box_width, a.annotation_box_height);
  box->show();
  box->raise();
  box->setFocus();
  // The caret's top-left, mapped from the viewport into box coordinates, becomes the lab caret
  // point.
  const QPoint origin = box->viewport()->mapTo(box, box->cursorRect().topLeft());
  b.annotation.lab_caret_point = PointRecord{origin.x(), origin.y()};
}

// An empty tool ticks select, "删除元件及导线" delete and "导线" wire; a part kind ticks none of the three
// and shows through the box buttons instead. A page below 0 leaves the colour bars' cursors as
// they are.
void show_board_tool_controls(const std::string& tool, const BoardToolLook& look) {
  if (!s().window) return;
  BoardControls& c = s().window->controls;
  c.front->setCursor(lab_cursor(look.pointer));
  if (look.page >= 0) c.colour_bars[look.page]->setCursor(lab_cursor(look.bar_pointer));
  c.select_radio->setChecked(tool.empty());
  c.delete_radio->setChecked(tool == "删除元件及导线");
  c.wire_radio->setChecked(tool == "导线");
  sync_board_box_buttons();
}

}  // namespace

// A new value on each call, built from the current document and session.
BoardEdit board_edit() { return BoardEdit{doc(), s()}; }

// Built once; the callbacks reach the window through the session at call time, so they stay valid
// across windows.
const BoardEditControls& board_edit_controls() {
  static const BoardEditControls controls = [] {
    BoardEditControls c;
    c.redraw = [] { redraw_board_now(); };
    c.repaint_canvas = [] {
      if (s().window) s().window->controls.front->update();
    };
    c.show_page = [](int page) { show_page(page); };
    c.show_hint = [](const std::string& text) { show_board_hint(text); };
    c.show_element = [](int index) { show_board_element(index); };
    c.empty_selection_boxes = [] { empty_selection_boxes(); };
    c.show_tool = show_board_tool_controls;
    c.annotation_box = [] { return board_annotation_box(); };
    c.hide_annotation_box = [] {
      if (QTextEdit* box = board_annotation_edit()) {
        box->hide();
        box->clear();
      }
    };
    c.open_annotation_box = show_board_annotation_box;
    c.draw_arrow_preview = [] { draw_board_arrow_preview(); };
    c.show_option_ticks = [] { apply_board_option_ticks(); };
    return c;
  }();
  return controls;
}

// Closing comes first because the window's destructor still calls a hook of the old context; only
// then is the context replaced.
void init_board_windows(BoardWindowContext context) {
  close_board_window();
  context_slot().reset();
  context_slot().emplace(std::move(context));
}

// The window itself answers to its own object name; otherwise the first descendant with that name,
// or null with no window.
QWidget* board_control(std::string_view name) {
  BoardSession& b = s();
  if (!b.window) return nullptr;
  if (b.window->objectName() == q(name)) return b.window;
  return b.window->findChild<QWidget*>(q(name));
}

// Matches by visible text, the first action among all of the window's descendants.
QAction* board_menu_item(std::string_view text) {
  BoardSession& b = s();
  if (!b.window) return nullptr;
  for (QAction* a : b.window->findChildren<QAction*>())
    if (a->text() == q(text)) return a;
  return nullptr;
}

// ---- the window's form -------------------------------------------------------------

BoardWindow::BoardWindow() : QWidget(nullptr, Qt::Window) {
  setObjectName(q("电路图手绘板"));
  setWindowTitle(q("电路图手绘板"));
  setAttribute(Qt::WA_DeleteOnClose);
  // The client starts at the design size; the minimum is the outer minimum less the frame.
  resize(board_design_client.width, board_design_client.height);
  setMinimumSize(board_minimum_size.width - design_frame_width, board_minimum_size.height - design_frame_height);
  BoardSession& b = s();
  BoardControls& c = controls;

  // Two text-only actions; each runs on_board_menu_toolbar with its index, which pops up the
  // matching menu below the bar.
  c.menu_toolbar = make<QToolBar>(this, "菜单工具条", {0, 0, 784, 20});
  c.menu_toolbar->setMovable(false);
  c.menu_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  const char* menu_names[2] = {"文件&F", "帮助&H"};
  for (int i = 0; i < 2; ++i) {
    QAction* a = c.menu_toolbar->addAction(q(menu_names[i]));
    a->setObjectName(q(menu_names[i]));
    QObject::connect(a, &QAction::triggered, this, [i] { on_board_menu_toolbar(i); });
  }
  c.file_menu = new QMenu(this);
  c.file_menu->setObjectName(q("文件&F"));
  // Each action's object name equals its text, so board_menu_item and name lookups both find it;
  // only the option items are checkable.
  auto add_item = [this](QMenu* menu, const char* text, auto handler, bool checkable = false) {
    QAction* a = menu->addAction(q(text));
    a->setObjectName(q(text));
    a->setCheckable(checkable);
    QObject::connect(a, &QAction::triggered, this, handler);
    return a;
  };
  // The file items reuse the toolbar's indices 1, 2 and 3, and the help item 10, so a menu choice
  // and a toolbar button behave alike.
  add_item(c.file_menu, "开始新的手绘", [] { on_board_toolbar(1); });
  add_item(c.file_menu, "打开手绘文件", [] { on_board_toolbar(2); });
  add_item(c.file_menu, "保存手绘文件", [] { on_board_toolbar(3); });
  c.file_menu->addSeparator();
  QMenu* habits = c.file_menu->addMenu(q("手绘习惯设置"));
  const char* submenus[4] = {"电表电动机画法", "电表正负极显隐", "元件名标签显隐", "动触头标识显隐"};
  for (int i = 0; i < 4; ++i) {
    QMenu* sub = habits->addMenu(q(submenus[i]));
    // "动触头标识显隐" lists its off item first.
    const bool off_first = i == 3;
    for (int k = 0; k < 2; ++k) {
      // For options 0..2 this gives on 1 for k 0 and on 0 for k 1; for option 3 the comparison is
      // inverted, giving 0 then 1.
      const int on = (k == 0) != off_first ? 1 : 0;
      add_item(sub, on ? board_option_rows[i].on_item : board_option_rows[i].off_item,
               [i, on] { set_board_display_option(i, on); }, true);
    }
  }
  add_item(habits, "一键恢复默认值", [] { restore_board_display_defaults(); });
  c.help_menu = new QMenu(this);
  c.help_menu->setObjectName(q("帮助&H"));
  add_item(c.help_menu, "使用帮助", [] { on_board_toolbar(10); });

  c.toolbar = make<QToolBar>(this, "手绘工具条", {0, 20, 556, 48});
  c.toolbar->setMovable(false);
  c.toolbar->setIconSize(QSize(24, 24));
  c.toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  struct Item {
    const char* caption;
    const char* tooltip;
  };
  // Null captions become separators at indices 0, 5 and 9, so each button's index i is exactly the
  // case on_board_toolbar handles, from 1 for start to 11 for exit.
  const Item items[] = {{nullptr, nullptr},         {"开始", "清空并开始新的手绘"}, {"打开", "打开手绘文件"},
                        {"保存", "保存手绘文件"},   {"后退", "后退一步"},             {nullptr, nullptr},
                        {"存图片", "保存当前图片"}, {"电路图", "生成简化电路图"},     {"实验室", "转回实验室"},
                        {nullptr, nullptr},         {"帮助", "详细使用帮助"},         {"退出", "退出手绘板"}};
  for (int i = 0; i < static_cast<int>(std::size(items)); ++i) {
    if (!items[i].caption) {
      c.toolbar->addSeparator();
      continue;
    }
    QAction* a = c.toolbar->addAction(toolbar_icon(items[i].caption), q(items[i].caption));
    a->setObjectName(q(items[i].caption));
    a->setToolTip(q(items[i].tooltip));
    QObject::connect(a, &QAction::triggered, this, [i] { on_board_toolbar(i); });
  }

  QLabel* bottom = make_label(this, "工具箱底标签", {0, 69, 85, 109}, "");
  bottom->setFrameStyle(QFrame::Panel | QFrame::Raised);
  make_label(this, "工具箱顶标签", {8, 70, 72, 24}, "工具箱")->setAlignment(Qt::AlignCenter);
  // Checkable tool buttons with no exclusive group: which one shows checked is decided by
  // show_board_tool_controls, not by Qt.
  auto radio = [this](const char* name, const char* text, int y) {
    auto* r = make<QToolButton>(this, name, {5, y, 77, 24});
    r->setText(q(text));
    r->setCheckable(true);
    r->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return r;
  };
  c.select_radio = radio("手绘_选择", "选择", 98);
  c.delete_radio = radio("手绘_删除", "删除", 122);
  c.wire_radio = radio("手绘_导线", "导线", 146);
  // The empty tool name stands for the select tool.
  QObject::connect(c.select_radio, &QToolButton::clicked, this, [] { set_board_tool(""); });
  QObject::connect(c.delete_radio, &QToolButton::clicked, this, [] { set_board_tool("删除元件及导线"); });
  QObject::connect(c.wire_radio, &QToolButton::clicked, this, [] { set_board_tool("导线"); });
  // A 30 × 2 strip showing the wire colour, black at first; a left press on it picks the wire tool
  // through the event filter.
  QLabel* strip = make_label(this, "手绘导线标签", {14, 156, 30, 2}, "");
  set_background(strip, 0);
  strip->installEventFilter(this);

  c.box_background = make_label(this, "元件箱底标签", {0, 192, 87, 371}, "");
  c.box_background->setFrameStyle(QFrame::Panel | QFrame::Raised);
  set_background(c.box_background, 0xC08000);
  QLabel* box_top = make_label(this, "元件箱顶标签", {4, 193, 75, 24}, "\r\n元件箱");
  set_background(box_top, 0xC08000);
  c.page_label = make_label(this, "手绘上下标签", {62, 194, 23, 24}, "▼");
  c.page_label->installEventFilter(this);
  // Tag 1; layout_board_part_box clones it for tags 2 and up, so it must exist before any layout.
  auto* parent_button = make<QToolButton>(this, "手绘父按钮", {5, 220, 77, 24});
  parent_button->setCheckable(true);
  parent_button->setIconSize(QSize(71, 23));
  parent_button->setProperty(tag_property, 1);
  QObject::connect(parent_button, &QToolButton::clicked, this, [] { on_board_box_button_clicked(1); });
  c.box_buttons.push_back(parent_button);

  // Both canvases match the 621 × 502 controls until layout_board_window resizes all four
  // together; the back control stays hidden.
  b.target.back = Canvas(621, 502);
  b.target.front = Canvas(621, 502);
  c.back = make<QWidget>(this, "后绘画板", {84, 68, 621, 502});
  c.back->hide();
  c.front = new BoardCanvas(this, &b.target.front);
  c.front->setGeometry(84, 68, 621, 502);

  // A child of the front canvas, so the geometry it is given and reports is in canvas pixels.
  c.annotation_box = make<QTextEdit>(c.front, "手绘注释编辑框", {0, 0, 10, 10});
  c.annotation_box->setFrameStyle(QFrame::NoFrame);
  c.annotation_box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  c.annotation_box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A right press in the box ends the text; an edit menu would swallow the
  // next right press, which ends the tool.
  c.annotation_box->setContextMenuPolicy(Qt::NoContextMenu);
  c.annotation_box->hide();
  // Every text change goes to on_annotation_text_changed with the front canvas and the board's
  // page view.
  QObject::connect(c.annotation_box, &QTextEdit::textChanged, this, [] {
    BoardSession& b = s();
    on_annotation_text_changed(b.annotation, b.target.front, board_annotation_page());
  });
  c.tabs = make<QTabWidget>(this, "手绘选择夹", {710, 62, 135, 528});
  // All three tabs within the panel's 135 pixels, never behind scroll arrows.
  c.tabs->tabBar()->setUsesScrollButtons(false);
  c.tabs->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 2px 7px; }"));
  const char* page_names[3] = {"手绘元件分组框", "手绘注释分组框", "手绘箭头分组框"};
  const char* tab_texts[3] = {"元件", "注释", "箭头"};
  const char* bar_names[3] = {"手绘元件彩条框", "手绘注释彩条框", "手绘箭头彩条框"};
  // Each tab page holds a group box with its own colour bar at its bottom; the page's resize event
  // refits the box, and mouse tracking on the bar lets moves show its hint.
  for (int i = 0; i < 3; ++i) {
    auto* page = new QWidget;
    auto* box = make<QGroupBox>(page, page_names[i], {0, 0, 132, 506});
    c.page_groups[i] = box;
    c.colour_bars[i] = make<QLabel>(box, bar_names[i], {0, 482, 130, 24});
    c.colour_bars[i]->setPixmap(picture_pixmap(ctx().colour_bar));
    c.colour_bars[i]->setMouseTracking(true);
    c.colour_bars[i]->installEventFilter(this);
    page->installEventFilter(this);
    c.tabs->addTab(page, q(tab_texts[i]));
  }
  QWidget* page0 = c.page_groups[0];
  make_label(page0, "标签_设置", {4, 12, 124, 18}, "当前元件设置");
  make_label(page0, "名称标签", {4, 34, 36, 18}, "名称：");
  c.name_box = make<QLineEdit>(page0, "名称编辑框", {40, 32, 88, 20});
  c.name_box->setReadOnly(true);
  c.name_box->installEventFilter(this);
  make_label(page0, "类别标签", {4, 54, 36, 18}, "类别：");
  c.kind_box = make<QLineEdit>(page0, "类别编辑框", {40, 52, 88, 20});
  c.kind_box->setReadOnly(true);
  c.grid_box = make<QLabel>(page0, "手绘问对框", {113, 36, 12, 12});
  // The tick picture matches the grid shown at start; toggle_board_grid swaps it for the question
  // picture.
  c.grid_box->setPixmap(value_box_pixmap(ValueBoxPicture::tick));
  c.grid_box->setMouseTracking(true);
  c.grid_box->installEventFilter(this);
  for (const OperationRow& row : operation_rows) {
    QLabel* l = make_label(page0, row.name, {4, row.y, 124, 20}, row.text);
    l->setCursor(Qt::PointingHandCursor);
    l->installEventFilter(this);
  }
  QWidget* page1 = c.page_groups[1];
  make_label(page1, "注释设置标签", {4, 8, 124, 18}, "注释字体设置");
  make_label(page1, "手绘字体名项目标签", {4, 34, 56, 20}, "字体：");
  make_label(page1, "手绘字体名标签", {60, 34, 54, 20}, "")->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  make_label(page1, "手绘字体名下拉标签", {114, 34, 14, 20}, "▼")->setAlignment(Qt::AlignCenter);
  make_label(page1, "手绘字体大小项目标签", {4, 58, 56, 20}, "字号：");
  make_label(page1, "手绘字体大小标签", {60, 58, 54, 20}, "")->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  make_label(page1, "手绘字大小下拉标签", {114, 58, 14, 20}, "▼")->setAlignment(Qt::AlignCenter);
  const struct {
    const char* item;
    const char* caption;
    const char* value;
  } styles[] = {{"粗体项标签", "是否粗体：", "粗体标签"},
                {"倾斜项标签", "是否倾斜：", "倾斜标签"},
                {"下划线项标签", "是否下划线：", "下划线标签"}};
  int style_y = 82;
  for (const auto& st : styles) {
    // Both the caption and the value label are filtered, so a press on either toggles the style.
    make_label(page1, st.item, {4, style_y, 84, 20}, st.caption)->installEventFilter(this);
    QLabel* value = make_label(page1, st.value, {90, style_y, 38, 20}, "否");
    value->setAlignment(Qt::AlignCenter);
    value->installEventFilter(this);
    style_y += 24;
  }
  for (const char* name : {"手绘字体名标签", "手绘字体名下拉标签", "手绘字体大小标签", "手绘字大小下拉标签"})
    board_child(this, name)->installEventFilter(this);
  QLabel* annotation_help = make_label(page1, "注释说明标签", {6, style_y + 8, 120, 300}, board_annotation_usage);
  annotation_help->setWordWrap(true);
  annotation_help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The font lists stay hidden until a press on their label or arrow; a click on an item applies
  // it.
  auto* faces = make<QListWidget>(page1, "手绘字体名列表框", {50, 54, 64, 200});
  for (const std::string& face : installed_font_families()) faces->addItem(q(face));
  faces->hide();
  auto* sizes = make<QListWidget>(page1, "手绘字体大小列表框", {50, 78, 64, 200});
  for (const char* size : {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "42", "48"})
    sizes->addItem(q(size));
  sizes->hide();
  QObject::connect(faces, &QListWidget::itemClicked, this, [](QListWidgetItem* item) {
    BoardSession& b = s();
    apply_annotation_font_name(b.annotation, b.target.front, board_annotation_page(), from_qstring(item->text()));
  });
  QObject::connect(sizes, &QListWidget::itemClicked, this, [](QListWidgetItem* item) {
    BoardSession& b = s();
    apply_annotation_font_size(b.annotation, b.target.front, board_annotation_page(), from_qstring(item->text()));
  });
  QWidget* page2 = c.page_groups[2];
  make_label(page2, "画箭头设置标签", {4, 8, 124, 18}, "画箭头设置");
  const struct {
    const char* caption_name;
    const char* caption;
    const char* edit;
    const char* spinner;
  } arrow_rows[] = {{"箭类型标签", "箭类型：", nullptr, "手绘箭头调节器"},
                    {"箭刃长标签", "箭刃长：", "手绘箭刃编辑框", "手绘箭刃调节器"},
                    {"箭柄粗标签", "箭柄粗：", "手绘箭柄编辑框", "手绘箭粗调节器"}};
  int row_y = 34;
  // Three rows 24 pixels apart; the style row has no edit box, and each spinner step calls
  // on_board_arrow_spinner with its row.
  for (int r = 0; r < 3; ++r) {
    make_label(page2, arrow_rows[r].caption_name, {4, row_y, 56, 20}, arrow_rows[r].caption);
    if (arrow_rows[r].edit) make<QLineEdit>(page2, arrow_rows[r].edit, {60, row_y, 36, 20})->setReadOnly(true);
    auto* spinner = new Spinner(page2, arrow_rows[r].spinner);
    spinner->setGeometry(98, row_y, 16, 20);
    spinner->on_step = [r](int step) { on_board_arrow_spinner(r, step); };
    row_y += 24;
  }
  auto* preview = new CanvasControl(page2, "手绘箭头画板", &b.arrow_preview);
  preview->setGeometry(4, row_y + 4, 57, 32);
  QLabel* arrow_help = make_label(page2, "箭头说明标签", {6, row_y + 48, 120, 300}, board_arrow_usage);
  arrow_help->setWordWrap(true);
  arrow_help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  make_label(page0, "标签_说明", {4, 160, 124, 18}, "元件操作说明");
  c.help_label = make_label(page0, "手绘元说明标签", {6, 182, 120, 287}, board_help_text);
  c.help_label->setWordWrap(true);
  c.help_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  c.hint = make<QTextEdit>(this, "手绘提示超级编辑框", {4, 576, 825, 40});
  c.hint->setReadOnly(true);
  c.hint->setFont(qt_font(FontSpec{"宋体", 9}));
  QPalette palette = c.hint->palette();
  // The read-only hint bar's base takes the button colour so it reads as part of the panel.
  palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
  c.hint->setPalette(palette);
  // Pressing the hint bar, or right-pressing the edit box, finishes the text.
  c.hint->viewport()->installEventFilter(this);
  c.annotation_box->viewport()->installEventFilter(this);
}

BoardWindow::~BoardWindow() {
  // Destruction: the history, the drawing and the counters go.
  BoardSession& b = s();
  // The children still live while this runs: nothing may reach the window.
  b.window = nullptr;
  // The undo history, counters, selection, part-box offset and gesture go back to their start
  // values.
  b.undo.clear();
  b.window_open = 0;
  b.tools.selected_board_element = 0;
  b.box_offset = 0;
  b.gesture = BoardGestureState{};
  // The drawing itself is emptied, so reopening starts blank unless a file is loaded after.
  doc() = CircuitDocument{};
  call_hook(ctx().focus_lab_canvas);
}

void BoardWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Every resize lays the whole window out again.
  layout_board_window();
}

void BoardWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) {
    // Tracks minimisation so layout_board_window skips work while minimised and runs again on
    // restoring.
    s().not_minimised = isMinimized() ? 0 : 1;
    if (s().not_minimised) layout_board_window();
  }
}

// Order matters: finishing a text is checked first, before any named control. Checks that consume
// return true; a resize of a tab page and moves over the grid box or a colour bar are only
// observed and passed on; everything else reaches the base filter.
bool BoardWindow::eventFilter(QObject* watched, QEvent* event) {
  const QString name = watched->objectName();
  const QEvent::Type type = event->type();
  const bool left_press = type == QEvent::MouseButtonPress &&
                          static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
  const bool right_press = type == QEvent::MouseButtonPress &&
                           static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
  if ((controls.hint && watched == controls.hint->viewport() && left_press) ||
      (controls.annotation_box && watched == controls.annotation_box->viewport() && right_press)) {
    // The editing flag drops before the commit so the commit runs as a final one.
    s().annotation_editing = 0;
    commit_board_annotation();
    // A right press in the edit box is swallowed; a left press on the hint bar still reaches the
    // bar.
    return right_press;  // the hint bar still takes its own press
  }
  if (name == q("手绘导线标签") && left_press) {
    set_board_tool("导线");
    return true;
  }
  if (name == q("手绘上下标签") && left_press) {
    on_board_box_page_label();
    return true;
  }
  if (name == q("名称编辑框") && left_press) {
    on_board_name_box_click();
    return true;
  }
  // A double click toggles the grid and a move shows its hint; nothing else on the box is
  // consumed.
  if (name == q("手绘问对框")) {
    if (type == QEvent::MouseButtonDblClick) {
      toggle_board_grid();
      return true;
    }
    if (type == QEvent::MouseMove) show_board_hint(grid_hint);
    return false;
  }
  if (left_press) {
    const struct {
      const char* item;
      const char* value;
      AnnotationStyle style;
    } styles[] = {{"粗体项标签", "粗体标签", AnnotationStyle::bold},
                  {"倾斜项标签", "倾斜标签", AnnotationStyle::italic},
                  {"下划线项标签", "下划线标签", AnnotationStyle::underline}};
    for (const auto& st : styles)
      if (name == q(st.item) || name == q(st.value)) {
        auto* value = qobject_cast<QLabel*>(board_control(st.value));
        BoardSession& b = s();
        toggle_annotation_style(b.annotation, b.target.front, board_annotation_page(), st.style,
                                value ? from_qstring(value->text()) : std::string("否"));
        return true;
      }
    if (name == q("手绘字体名标签") || name == q("手绘字体名下拉标签")) {
      toggle_annotation_list(board_annotation_page(), "手绘字体名列表框", "手绘字体名标签");
      return true;
    }
    if (name == q("手绘字体大小标签") || name == q("手绘字大小下拉标签")) {
      toggle_annotation_list(board_annotation_page(), "手绘字体大小列表框", "手绘字体大小标签");
      return true;
    }
  }
  for (int i = 0; i < 3; ++i)
    if (type == QEvent::Resize && controls.page_groups[i] && watched == controls.page_groups[i]->parentWidget()) {
      fit_page_to_tab(controls, i);
      return false;
    }
  for (QLabel* bar : controls.colour_bars)
    if (watched == bar) {
      if (left_press) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        pick_board_bar_colour(at.x(), at.y());
        return true;
      }
      if (type == QEvent::MouseMove) show_board_colour_bar_hint();
      return false;
    }
  for (int i = 0; i < static_cast<int>(std::size(operation_rows)); ++i)
    if (name == q(operation_rows[i].name) && left_press) {
      // The first operation row gives 1, the last 4.
      on_board_operation(i + 1);
      return true;
    }
  return QWidget::eventFilter(watched, event);
}

// ---- creation, layout, the part box ---------------------------------------------------

namespace {

// The face of the hint bar's current character format, named as the face
// lists name it (a program face stands for the installed family serving it).
std::string board_hint_face(const QTextEdit& hint) {
  // Unset attributes resolve from the document's default font; the first of several families
  // counts.
  const QFont font = hint.currentCharFormat().font().resolve(hint.document()->defaultFont());
  const QString family = font.families().isEmpty() ? font.family() : font.families().first();
  // Returns the installed face whose first family is the one in use, else the raw family name.
  for (const std::string& face : installed_font_families())
    if (font_families_for(face).first() == family) return face;
  return from_qstring(family);
}

// Needs the session's window already set, because the settings it shows are written through
// board_control.
void start_board_session(BoardWindow& w) {
  BoardSession& b = s();
  QScreen* screen = QGuiApplication::primaryScreen();
  const int screen_width = screen ? screen->geometry().width() : 1024;
  const int outer_width = w.width() + design_frame_width;
  // Centres the outer frame 50 pixels right of the screen's middle at the top: a 1024-wide screen
  // and an 800-wide frame give x 162. Without a screen 1024 is assumed.
  w.move(static_cast<int>(screen_width / 2.0 - outer_width / 2.0 + 50), 0);
  b.window_open = 1;
  b.not_minimised = 1;
  b.options.board_grid_shown = 1;
  b.box_offset = 0;
  b.tools = BoardToolState{};
  // Every session starts with "电源", the first box entry, as the tool.
  b.tools.board_tool = "电源";
  b.gesture = BoardGestureState{};
  // Grid cells 30 pixels apart with a 20-pixel margin.
  b.grid.grid_margin = 20;
  b.grid.grid_row_spacing = 30;
  b.grid.grid_column_spacing = 30;
  // The symbol pictures are loaded once and kept for later sessions.
  if (b.pictures.board_symbol_pictures.empty()) b.pictures = load_board_pictures();
  // The lab's box pictures of the same kinds; the diode has its own.
  b.box_pictures.clear();
  const List<std::string> lab_entries = component_box_entries();
  const List<Picture>& lab_pictures = ctx().lab_box_pictures;
  for (const char* kind : board_box_kinds) {
    Picture picture;
    if (std::string_view(kind) == "二极管") {
      picture = decode_picture(assets::picture_bytes(assets::Set::board_part_box, 1)).value_or(Picture{});
    } else {
      // Matches lab entries by kind name, 1-based; the last match wins, and a kind without one
      // gets an empty picture.
      for (int i = 1; i <= lab_entries.size(); ++i)
        if (lab_entries[i] == kind && lab_pictures.valid(i)) picture = lab_pictures[i];
    }
    b.box_pictures.push_back(std::move(picture));
  }
  read_board_options(b.options);
  // atoi gives 0 for text that is not a number; the defaults are style 0, head length 15 and shaft
  // width 3.
  b.tools.board_arrow_style = std::atoi(read_setting("SHJLX", "0").c_str());
  b.tools.board_arrow_head_length = std::atoi(read_setting("SHJRC", "15").c_str());
  b.tools.board_arrow_shaft_width = std::atoi(read_setting("SHJBC", "3").c_str());
  set_text(board_control("手绘箭刃编辑框"), std::to_string(b.tools.board_arrow_head_length));
  set_text(board_control("手绘箭柄编辑框"), std::to_string(b.tools.board_arrow_shaft_width));
  b.arrow_preview.clear();
  // The annotations start in the hint bar's face, at the edit box's size.
  b.annotation = LabAnnotationState{};
  b.annotation.font.face_name = board_hint_face(*w.controls.hint);
  set_board_box_font(b.annotation.font);
  set_text(board_control("手绘字体名标签"), b.annotation.font.face_name);
  set_text(board_control("手绘字体大小标签"), std::to_string(b.annotation.font.size));
  // With several equal names the last one stays current.
  if (auto* faces = qobject_cast<QListWidget*>(board_control("手绘字体名列表框")))
    for (int i = 0; i < faces->count(); ++i)
      if (faces->item(i)->text() == q(b.annotation.font.face_name)) faces->setCurrentRow(i);
  // Measuring an empty text gives the margin and line height that placing the edit box uses.
  const AnnotationMeasure empty = measure_annotation_box("", b.target.front, b.annotation.font);
  b.annotation.annotation_margin = empty.margin;
  b.annotation.annotation_line_height = empty.line_height;
  b.annotation_editing = 0;
  apply_board_option_ticks();
  w.controls.tabs->setCurrentIndex(0);
  w.controls.front->setCursor(lab_cursor(LabPointer::arrow));
  for (QLabel* bar : w.controls.colour_bars) bar->setCursor(lab_cursor(LabPointer::paint_brush));
  show_board_hint(board_tool_look("电源").hint);
}

}  // namespace

void layout_board_window() {
  BoardSession& b = s();
  BoardWindow* w = b.window;
  // Nothing while there is no window or it is minimised.
  if (!w || !b.not_minimised) return;
  const int dw = ctx().frame.width_extra, dh = ctx().frame.height_extra;
  const WindowSize outer{w->width() + design_frame_width, w->height() + design_frame_height};
  // A window below its minimum is resized and left unlaid; the resize comes back through
  // resizeEvent.
  if (auto fix = minimum_size_correction(outer, board_minimum_size)) {
    w->resize(fix->width - design_frame_width, fix->height - design_frame_height);
    return;
  }
  const int W = outer.width, H = outer.height;
  BoardControls& c = w->controls;
  c.menu_toolbar->resize(W, c.menu_toolbar->height());
  c.toolbar->resize(W, c.toolbar->height());
  // The tabs fill the outer height less 143 and the frame extra, at least 1: an outer height of
  // 650 with no extra gives 507.
  const int tab_height = std::max(H - 143 - dh, 1);
  // Never past the window's right edge, which would cut the pages' colour
  // bars; the pages fit their bars to their own height as they are resized.
  const int tab_left = std::min(W - 140 - dw, w->width() - c.tabs->width());
  c.tabs->setGeometry(tab_left, c.tabs->y(), c.tabs->width(), tab_height);
  // The canvases take the width less 226 and the height less 148, at least 1 each; all four canvas
  // objects get this size.
  const int cw = std::max(W - 226 - dw, 1), ch = std::max(H - 148 - dh, 1);
  b.target.back.resize(cw, ch);
  b.target.front.resize(cw, ch);
  c.back->resize(cw, ch);
  c.front->resize(cw, ch);
  c.hint->setGeometry(c.hint->x(), H - 77 - dh, std::max(W - 15 - dw, 1), c.hint->height());
  // The part box and the drawing follow the new canvas size.
  layout_board_part_box();
  redraw_board_now();
}

// layout_component_box decides how many buttons fit, the offset and the page label from the canvas
// height; surplus buttons are deleted from the back and missing ones cloned from the first.
void layout_board_part_box() {
  BoardSession& b = s();
  if (!b.window) return;
  BoardControls& c = b.window->controls;
  ComponentBoxState box;
  for (const char* kind : board_box_kinds) box.kinds.push_back(kind);
  box.count = board_box_count;
  box.offset = b.box_offset;
  box.buttons = static_cast<int>(c.box_buttons.size());
  box.page_label_visible = c.page_label->isVisibleTo(b.window);
  box.page_up = c.page_label->text() == QStringLiteral("▲");
  ohm::layout_component_box(box, c.front->height());
  while (static_cast<int>(c.box_buttons.size()) > box.buttons) {
    delete c.box_buttons.back();
    c.box_buttons.pop_back();
  }
  c.box_background->resize(c.box_background->width(), component_box_background_height(box.buttons));
  QToolButton* parent_button = c.box_buttons.front();
  // Clones take tags from one past the present count, 24 pixels apart from y 220: growing from 3
  // to 5 adds tags 4 and 5 at 292 and 316.
  for (int k = static_cast<int>(c.box_buttons.size()) + 1; k <= box.buttons; ++k) {
    auto* copy = new QToolButton(b.window);
    copy->setObjectName(parent_button->objectName());
    copy->setCheckable(true);
    copy->setIconSize(QSize(71, 23));
    copy->setGeometry(5, 220 + 24 * (k - 1), 77, 24);
    copy->setProperty(tag_property, k);
    QObject::connect(copy, &QToolButton::clicked, b.window, [k] { on_board_box_button_clicked(k); });
    copy->show();
    c.box_buttons.push_back(copy);
  }
  c.page_label->setVisible(box.page_label_visible);
  c.page_label->setText(box.page_up ? QStringLiteral("▲") : QStringLiteral("▼"));
  b.box_offset = box.offset;
  sync_board_box_buttons();
}

// Button k shows entry k plus the offset; past the last entry it gets no caption or icon, and it
// shows checked only when the tool equals its kind.
void sync_board_box_buttons() {
  BoardSession& b = s();
  if (!b.window) return;
  BoardControls& c = b.window->controls;
  for (int k = 1; k <= static_cast<int>(c.box_buttons.size()); ++k) {
    const int entry = k + b.box_offset;
    QToolButton* button = c.box_buttons[k - 1];
    // The caption names the entry for tests and screen readers; the picture shows it.
    button->setText(entry <= board_box_count ? q(board_box_kinds[entry - 1]) : QString());
    button->setToolButtonStyle(b.box_pictures.valid(entry) ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
    button->setIcon(b.box_pictures.valid(entry) ? QIcon(picture_pixmap(b.box_pictures[entry])) : QIcon());
    button->setChecked(entry <= board_box_count && b.tools.board_tool == board_box_kinds[entry - 1]);
  }
}

// Toggles the offset between 0 and the count less the buttons shown: 12 entries on 8 buttons give
// offset 4, showing entries 5 to 12. The canvas takes focus back from the label.
void on_board_box_page_label() {
  BoardSession& b = s();
  if (!b.window) return;
  BoardControls& c = b.window->controls;
  c.front->setFocus();
  if (b.box_offset != 0) {
    b.box_offset = 0;
    c.page_label->setText(QStringLiteral("▼"));
  } else {
    b.box_offset = board_box_count - static_cast<int>(c.box_buttons.size());
    c.page_label->setText(QStringLiteral("▲"));
  }
  sync_board_box_buttons();
}

void on_board_box_button_clicked(int tag) {
  const int entry = tag + s().box_offset;
  // Tags that would reach past either end of the box are ignored.
  if (entry < 1 || entry > board_box_count) return;
  set_board_tool(board_box_kinds[entry - 1]);
}

// ---- tools -------------------------------------------------------------------------

void set_board_tool(const std::string& tool) { take_board_tool(edit(), board_edit_controls(), tool); }

void select_board_tool() {
  if (!s().window) return;
  show_board_tool(edit(), board_edit_controls());
}

// The empty tool name is the select tool, then shown on the controls.
void reset_board_tools() {
  s().tools.board_tool = "";
  select_board_tool();
}

void end_board_wire_now() { end_board_wire(edit(), board_edit_controls()); }

// ---- redraw, undo, clearing ---------------------------------------------------------

void redraw_board_now() {
  BoardSession& b = s();
  if (!b.window) return;
  // Draws into the session's canvases, then schedules a repaint of the front control.
  redraw_board(board_view(), b.target);
  b.window->controls.front->update();
}

void push_board_undo() { push_board_snapshot(edit()); }
void clear_board() { clear_board_drawing(edit(), board_edit_controls()); }
void undo_board() { step_board_back(edit(), board_edit_controls()); }

// ---- toolbar and menus ----------------------------------------------------------------

void on_board_toolbar(int index) {
  BoardSession& b = s();
  // Every toolbar action first ends any wire in progress and commits any open text.
  end_board_wire_now();
  b.annotation_editing = 0;
  commit_board_annotation();
  switch (index) {
    case 1:
      clear_board();
      // Starting over also empties the history, so undo cannot bring the old drawing back.
      b.undo.clear();
      break;
    case 2: {
      CircuitDocument loaded;
      // A cancelled or failed open leaves the drawing and its history alone.
      if (open_circuit_file(loaded, board_document).result != FileResult::done) break;
      // The old drawing is cleared and the tools reset before the loaded one takes its place; the
      // history then holds the loaded drawing as its first step.
      clear_board();
      reset_board_tools();
      doc() = std::move(loaded);
      redraw_board_now();
      b.undo.clear();
      push_board_undo();
      break;
    }
    case 3: save_circuit_file(doc(), board_document); break;
    case 4: undo_board(); break;
    case 6: call_hook(ctx().save_canvas_picture, b.target.front); break;
    case 8: call_hook(ctx().show_lab); break;
    case 10: call_hook(ctx().open_help_file); break;
    case 11: close_board_window(); break;
    case 7: open_simplified_diagram(2); break;
    default: break;
  }
}

void on_board_menu_toolbar(int index) {
  BoardSession& b = s();
  if (!b.window) return;
  end_board_wire_now();
  b.annotation_editing = 0;
  commit_board_annotation();
  BoardControls& c = b.window->controls;
  const QPoint top_left = c.menu_toolbar->mapToGlobal(QPoint(0, 0));
  QMenu* menu = index == 0 ? c.file_menu : c.help_menu;
  // The file menu opens under the bar's left end, the help menu 45 pixels further right, both 34
  // pixels below its top.
  menu->popup(QPoint(top_left.x() + (index == 0 ? 0 : 45), top_left.y() + 34));
}

// ---- options ------------------------------------------------------------------------

void set_board_display_option(int option, int on) { set_board_option(edit(), board_edit_controls(), option, on); }

void restore_board_display_defaults() { restore_board_options(edit(), board_edit_controls()); }

void toggle_board_grid() {
  BoardSession& b = s();
  // The grid box's picture follows the grid option after it changes.
  toggle_board_grid_option(edit(), board_edit_controls());
  if (b.window)
    b.window->controls.grid_box->setPixmap(
        value_box_pixmap(b.options.board_grid_shown ? ValueBoxPicture::tick : ValueBoxPicture::question));
}

void on_board_name_box_click() {
  BoardSession& b = s();
  end_board_wire_now();
  // Without a selected element the click does nothing.
  if (b.tools.selected_board_element <= 0) return;
  BoardLabelTarget target;
  target.elements = &doc().components;
  target.selected_element = b.tools.selected_board_element;
  target.set_name_box = [](const std::string& text) {
    if (s().window) s().window->controls.name_box->setText(q(text));
  };
  target.push_board_undo = [] { push_board_undo(); };
  target.redraw_board = [] { redraw_board_now(); };
  call_hook(ctx().open_label_dialog, target, b.window.data());
  // The dialog may close the window, so the window is checked again before focus returns to the
  // canvas.
  if (s().window) s().window->controls.front->setFocus();
}

// ---- the canvas's handlers ----------------------------------------------------------

void on_board_mouse_down(int x, int y) { board_mouse_down(edit(), board_edit_controls(), x, y); }
void on_board_mouse_move(int x, int y) { board_mouse_move(edit(), board_edit_controls(), x, y); }
void on_board_mouse_up(int x, int y) { board_mouse_up(edit(), board_edit_controls(), x, y); }
void on_board_right_press() { board_right_press(edit(), board_edit_controls()); }
void on_board_focus_lost() { board_focus_lost(edit(), board_edit_controls()); }
void on_board_double_click(int x, int y) { board_double_click(edit(), board_edit_controls(), x, y); }
void on_board_operation(int operation) { board_operation(edit(), board_edit_controls(), operation); }

// ---- the lab's side --------------------------------------------------------------------

bool board_window_is_open() { return s().window != nullptr; }

void open_board_window() {
  BoardSession& b = s();
  // An open window is only restored, raised and activated.
  if (b.window) {
    if (b.window->isMinimized()) b.window->showNormal();
    b.window->raise();
    b.window->activateWindow();
    return;
  }
  auto* w = new BoardWindow;
  // Stored before start_board_session, which reaches the controls through the session; layout
  // follows show, after not_minimised is set.
  b.window = w;
  start_board_session(*w);
  w->show();
  layout_board_window();
  select_board_tool();
  // "电源" is the first box button, selected from the start.
  w->controls.front->setFocus();
}

void raise_board_window() {
  BoardSession& b = s();
  if (!b.window) return;
  b.window->raise();
  b.window->activateWindow();
}

void close_board_window() {
  BoardSession& b = s();
  // Deleting runs the destructor, which empties the drawing and history; the pointer is cleared
  // again after.
  if (b.window) delete b.window.data();
  b.window.clear();
}

void open_board_with_file(const std::string& path) {
  BoardSession& b = s();
  close_board_window();
  CircuitDocument loaded;
  // An unreadable file gives an empty text.
  const std::string text = read_document_file(std::filesystem::path(path)).value_or(std::string());
  parse_circuit_text(text, board_document, loaded);
  open_board_window();
  // The document is set after open_board_window because closing the old window emptied the
  // drawing.
  doc() = std::move(loaded);
  redraw_board_now();
  reset_board_tools();
  b.undo.clear();
  // The opened drawing is the first step back, so that an edit's undo keeps it.
  push_board_undo();
}

}  // namespace ohm
