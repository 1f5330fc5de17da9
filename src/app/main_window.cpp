#include "app/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <unordered_map>

#include "app/form_parts.h"
#include "app/lab_operations_now.h"
#include "app/lab_pages.h"
#include "app/param_panel.h"
#include "app/program.h"
#include "app/shell.h"
#include "labedit/lab_editing.h"
#include "labedit/lab_tools.h"
#include "platform/qt/colour.h"
#include "platform/qt/qt_text.h"

namespace ohm {

namespace {

// What a control's mouse events mean to the main window (its "ohm_role").
enum Role {
  role_none = 0,
  role_cancel_on_move,      // a move over it abandons a gesture on the lab canvas
  role_component_title,     // "元件设置标签": cancels, panel hint, double click switches the panel
  role_other_title,         // the annotation and arrow titles: panel hint, double click switches
  role_resistance_caption,  // "电阻标签": a right-button release cancels
  role_hint_bar,            // the hint bar's viewport
  role_page_label,          // "实物上下标签"
  role_lab_canvas,          // "显示画板": the lab editor's mouse work
  role_wire_strip,          // "实物导线标签": a left press picks the wire tool
  role_panel_row,           // a value box or the √/？ box: its row's events (param_panel.cpp)
};

const char* role_property = "ohm_role";

// A move counts for the control it is over, not for a parent it bubbles up
// to from a control that takes no part.
bool over_own_area(QObject* watched, QEvent* event) {
  auto* w = qobject_cast<QWidget*>(watched);
  return w && !w->childAt(static_cast<QMouseEvent*>(event)->position().toPoint());
}

QString q(std::string_view gbk) { return to_qstring(gbk); }


QLineEdit* make_value_box(QWidget* parent, std::string_view name, QRect place) {
  QLineEdit* box = make<QLineEdit>(parent, name, place);
  // Pressing a row opens its editor; typing does nothing.
  box->setReadOnly(true);
  return box;
}

// The brown title labels at the top of each page: a double click switches
// the panel's size, which is why they stand out.
void style_title(QLabel* label) {
  label->setAlignment(Qt::AlignCenter);
  label->setAutoFillBackground(true);
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, QColor(128, 64, 0));
  palette.setColor(QPalette::WindowText, Qt::white);
  label->setPalette(palette);
}

void set_background(QWidget* w, int colour) {
  w->setAutoFillBackground(true);
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window, colour_to_qcolor(colour));
  w->setPalette(palette);
}

// A tool button that stays pressed while its tool is chosen: sunken and
// tinted, so that the tool in use is plain at a glance in a column of
// buttons that look alike.
void style_pressable(QToolButton* button) {
  button->setStyleSheet(QStringLiteral(
      "QToolButton:checked { background-color: #8eaedb; border: 2px inset #3b5a88; border-radius: 2px; }"));
}

void set_role(QWidget* w, Role role) {
  w->setProperty(role_property, static_cast<int>(role));
  w->setMouseTracking(true);
}

// Rows of the component page: caption and box per twin (small, large).
struct Row {
  const char* caption_stem;
  const char* box_stem;  // nullptr: the row has no box
  const char* caption;
  QRect caption_place[2];
  QRect box_place[2];
};

const Row component_rows[] = {
    {"名称标签", "名称编辑框", "名称：", {{4, 32, 36, 20}, {4, 44, 49, 30}}, {{40, 32, 88, 20}, {53, 44, 139, 30}}},
    {"类别标签", "类别编辑框", "类别：", {{4, 52, 36, 20}, {4, 74, 49, 30}}, {{40, 52, 88, 20}, {53, 74, 139, 30}}},
    {"电压标签", "电压编辑框", "电压(Ⅴ)：", {{4, 72, 56, 20}, {4, 104, 85, 30}}, {{60, 72, 68, 20}, {85, 104, 107, 30}}},
    {"电阻标签", "电阻值编辑框", "电阻(Ω)：", {{4, 92, 56, 20}, {4, 134, 85, 30}}, {{60, 92, 68, 20}, {85, 134, 107, 30}}},
    {"触点位标签", "触点位编辑框", "触点位置(%)：", {{4, 112, 77, 20}, {4, 164, 105, 30}},
     {{81, 112, 47, 20}, {109, 164, 83, 30}}},
    {"额压标签", "额压编辑框", "额定电压(V)：", {{4, 132, 76, 20}, {4, 194, 105, 30}},
     {{80, 132, 48, 20}, {109, 194, 83, 30}}},
    {"额流标签", "额流编辑框", "额定电流(A)：", {{4, 152, 76, 20}, {4, 224, 102, 30}},
     {{80, 152, 48, 20}, {106, 224, 86, 30}}},
};

constexpr const char* annotation_usage =
    "  单击实验区可在相应位置输入注释文字。\r\n  注释文字字体可在注释字体设置面板中可预先设置或在输入过程中设置。\r\n"
    "  注释文字颜色可通过点击彩条设置，可预先设置也可在输入过程中设置。\r\n"
    "  右击实验区可停止文字输入，再次右击实验区可结束注释并切换到选择工具。";
constexpr const char* arrow_usage =
    "  画箭头：单击箭头按钮，在实验区按下并拖动鼠标即可画箭头。\r\n  结束画箭头：右击实验区可停止画箭头，并切换到选择工具。\r\n"
    "  画箭头前，可在箭头设置面板中预设箭头类型、箭刃长、箭柄粗细，点击彩条可预设箭头颜色。\r\n  ";
constexpr const char* annotation_sizes[] = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                            "20", "22", "24", "26", "28", "36", "42", "48"};

// The lab editor's handlers on the program's records.
template <class F>
void with_lab_editor(F&& f) {
  LabEditState state = lab_edit_state(program());
  f(state, lab_edit_controls());
}

// A box button clicked: its tag says which entry it shows.
void connect_box_button(QToolButton* button) {
  QObject::connect(button, &QToolButton::clicked, button, [button] {
    const int tag = button->property("tag").toString().toInt();
    with_lab_editor([&](LabEditState& s, const LabEditControls& c) { on_lab_box_button_clicked(s, c, tag); });
  });
}

// Whether the pointer at `global`, during a move with a button held, is over
// a control beside the canvas whose moves abandon a canvas gesture. While a
// button is held the canvas has the mouse and gets every move, so the
// control never sees one: what counts is the topmost widget under the
// pointer, at this move only (a control crossed between two moves does not).
bool held_move_over_cancelling_control(QPointF global) {
  MainWindow* window = program().window;
  if (!window) return false;
  const QPoint at_screen = global.toPoint();
  // Another of the program's windows over the lab hides the controls.
  if (QWidget* top = QApplication::topLevelAt(at_screen); top && top != window) return false;
  const QPoint at = window->mapFromGlobal(at_screen);
  if (!window->rect().contains(at)) return false;
  const QWidget* over = window->childAt(at);
  if (!over) return true;  // the window's bare client area
  const int role = over->property(role_property).toInt();
  return role == role_cancel_on_move || role == role_component_title || role == role_hint_bar;
}

// The lab canvas's mouse events, as the handlers take them. Qt reports a
// double click as press, release, double click, release: the double click
// runs its own handler and never the press's. Moves and releases after a
// press come with points outside the canvas too, and are passed on as they
// come.
bool route_lab_canvas_event(QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::Wheel) {
    on_lab_canvas_wheel_now(static_cast<QWheelEvent*>(event)->angleDelta().y());
    return true;
  }
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonDblClick)
    return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  // A drag over such a control stops where the last move left it; the move
  // still reaches the canvas's handler (drags the stop leaves alone, a
  // slider's or an arrow's, go on), and so does the release.
  if (type == QEvent::MouseMove && mouse->buttons() != Qt::NoButton &&
      held_move_over_cancelling_control(mouse->globalPosition()))
    cancel_canvas_gesture_now();
  const QPoint at = mouse->position().toPoint();
  const Qt::MouseButton button = mouse->button();
  with_lab_editor([&](LabEditState& s, const LabEditControls& c) {
    switch (type) {
      case QEvent::MouseButtonPress:
        if (button == Qt::LeftButton) on_lab_canvas_left_press(s, c, at.x(), at.y());
        if (button == Qt::RightButton) on_lab_right_press(s, c);
        break;
      case QEvent::MouseButtonDblClick:
        if (button == Qt::LeftButton) on_lab_canvas_double_click(s, c, at.x(), at.y());
        if (button == Qt::RightButton) on_lab_right_press(s, c);
        break;
      case QEvent::MouseButtonRelease:
        if (button == Qt::LeftButton) on_lab_canvas_left_release(s, c, at.x(), at.y());
        if (button == Qt::RightButton) on_lab_right_release(s, c, at.x(), at.y());
        break;
      default: on_lab_canvas_mouse_move(s, c, at.x(), at.y()); break;
    }
  });
  return true;
}

}  // namespace

// ---- the form -----------------------------------------------------------------

MainWindow::MainWindow() {
  setObjectName(QStringLiteral("main_window"));
  setWindowTitle(q("Ohmveld V5.8"));
  resize(design_client_width, design_client_height);
  // A tiling window manager may not shrink the window below what the layout
  // can lay out.
  setMinimumSize(minimum_window_width - (design_window_width - design_client_width),
                 minimum_window_height - (design_window_height - design_client_height));
  set_role(this, role_none);

  build_toolbars();
  build_tool_box();

  Program& p = program();
  controls.back = make<QWidget>(this, "后台画板", {84, 68, 621, 502});
  controls.back->hide();
  controls.display = new CanvasControl(this, "显示画板", &p.target.display);
  controls.display->setGeometry(84, 69, 621, 502);
  controls.display->setFocusPolicy(Qt::StrongFocus);
  controls.display->setMouseTracking(true);
  controls.display->setContextMenuPolicy(Qt::PreventContextMenu);
  set_role(controls.display, role_lab_canvas);
  controls.annotation_box = make<QTextEdit>(controls.display, "实物注释编辑框", {0, 0, 40, 20});
  controls.annotation_box->setAcceptRichText(false);
  controls.annotation_box->setFrameStyle(QFrame::NoFrame);
  controls.annotation_box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  controls.annotation_box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  controls.annotation_box->document()->setDocumentMargin(0);
  controls.annotation_box->hide();

  build_panel(1);
  build_panel(0);
  build_hint_bar();
  build_menus();

  controls.animation_timer = new QTimer(this);
  controls.animation_timer->setObjectName(q("电机时钟"));
  controls.animation_timer->setInterval(100);
  bind_lab_pages(*this);
}

void MainWindow::build_toolbars() {
  controls.menu_toolbar = make<QToolBar>(this, "菜单工具条", {0, 0, 784, 20});
  controls.menu_toolbar->setMovable(false);
  controls.menu_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  controls.menu_toolbar->setContentsMargins(0, 0, 0, 0);
  controls.menu_toolbar->layout()->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < 2; ++i) {
    // A button, not an action: an action's button drops the "&", while a
    // button's own text keeps it, underlines the letter after it and makes
    // Alt with that letter press the button.
    auto* button = new QToolButton(controls.menu_toolbar);
    button->setObjectName(q(i == 0 ? "文件&F" : "帮助&H"));
    button->setText(q(i == 0 ? "文件&F" : "帮助&H"));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    // The band is 20 pixels high: the caption fills it, with room for the
    // underline below the letters.
    button->setFixedHeight(20);
    controls.menu_toolbar->addWidget(button);
    QObject::connect(button, &QToolButton::clicked, this, [i] { on_menu_toolbar(i); });
  }

  controls.lab_toolbar = make<QToolBar>(this, "实物工具条", {0, 20, 556, 48});
  controls.lab_toolbar->setMovable(false);
  controls.lab_toolbar->setIconSize(QSize(24, 24));
  controls.lab_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  set_role(controls.lab_toolbar, role_cancel_on_move);
  // Indexes as the toolbar reports them; 0, 5 and 9 are separators.
  struct Item {
    const char* caption;
    const char* tooltip;
  };
  const Item items[] = {{nullptr, nullptr},       {"开始", "清空并开始新的试验"}, {"打开", "打开试验文件"},
                        {"保存", "保存试验文件"}, {"后退", "后退一步"},           {nullptr, nullptr},
                        {"存图片", "保存当前图片"}, {"电路图", "生成简化电路图"}, {"手绘板", "电路图手绘板"},
                        {nullptr, nullptr},       {"帮助", "详细使用帮助"}};
  for (int i = 0; i < static_cast<int>(std::size(items)); ++i) {
    if (!items[i].caption) {
      controls.lab_toolbar->addSeparator();
      continue;
    }
    QAction* a = controls.lab_toolbar->addAction(toolbar_icon(items[i].caption), q(items[i].caption));
    a->setObjectName(q(items[i].caption));
    a->setToolTip(q(items[i].tooltip));
    QObject::connect(a, &QAction::triggered, this, [i] { on_lab_toolbar(i); });
  }
}

void MainWindow::build_tool_box() {
  QLabel* bottom = make_label(this, "工具箱底标签", {0, 69, 85, 109}, "");
  bottom->setFrameStyle(QFrame::Panel | QFrame::Raised);
  set_role(bottom, role_cancel_on_move);
  QLabel* top = make_label(this, "工具箱顶标签", {8, 70, 72, 24}, "工具箱");
  top->setAlignment(Qt::AlignCenter);
  set_role(top, role_cancel_on_move);

  const struct {
    const char* name;
    const char* caption;
    int y;
    QToolButton** slot;
  } radios[] = {{"实物_选择", "选择", 98, &controls.select_radio},
                {"实物_删除", "删除", 122, &controls.delete_radio},
                {"实物_导线", "导线", 146, &controls.wire_radio}};
  for (const auto& r : radios) {
    QToolButton* b = make<QToolButton>(this, r.name, {5, r.y, 77, 24});
    b->setText(q(r.caption));
    b->setCheckable(true);
    style_pressable(b);
    set_role(b, role_cancel_on_move);
    *r.slot = b;
  }
  // The three radios and the box buttons act as one group: each handler
  // presses its own button and releases the others, a button clicked while
  // pressed included.
  const auto radio = [this](QToolButton* b, void (*handler)(LabEditState&, const LabEditControls&)) {
    QObject::connect(b, &QToolButton::clicked, this, [handler] { with_lab_editor(handler); });
  };
  radio(controls.select_radio, on_lab_select_radio);
  radio(controls.delete_radio, on_lab_delete_radio);
  radio(controls.wire_radio, on_lab_wire_radio);
  // The strip under the caption "导线", like an underline in the colour.
  controls.wire_strip = make_label(this, "实物导线标签", {29, 165, 30, 2}, "");
  set_background(controls.wire_strip, 0);
  set_role(controls.wire_strip, role_wire_strip);

  controls.box_background = make_label(this, "元件箱底标签", {0, 192, 87, 371}, "");
  set_background(controls.box_background, 0xC08000);
  set_role(controls.box_background, role_cancel_on_move);
  QLabel* box_top = make_label(this, "元件箱顶标签", {4, 193, 75, 24}, "\r\n元件箱");
  set_background(box_top, 0xC08000);
  box_top->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  set_role(box_top, role_cancel_on_move);
  controls.box_page_label = make_label(this, "实物上下标签", {62, 194, 23, 24}, "");
  set_role(controls.box_page_label, role_page_label);
  controls.box_page_label->hide();

  QToolButton* first = make<QToolButton>(this, "实物父按钮", {5, 220, 77, 24});
  first->setCheckable(true);
  style_pressable(first);
  first->setIconSize(QSize(71, 23));
  first->setProperty("tag", QStringLiteral("1"));
  set_role(first, role_cancel_on_move);
  connect_box_button(first);
  controls.box_buttons.push_back(first);
}

void MainWindow::build_panel(int twin) {
  const bool large = twin == 1;
  const std::string s = twin_suffix[twin];
  const auto n = [&](const char* stem) { return std::string(stem) + s; };
  QTabWidget* tabs = make<QTabWidget>(this, n("实物选择夹"), large ? QRect(464, 40, 200, 528) : QRect(707, 62, 135, 528));
  (large ? controls.tabs_large : controls.tabs_small) = tabs;
  // The pages are chosen by the tools, never by tabs: each page fills the
  // whole control, its colour bar at the very foot.
  tabs->tabBar()->hide();
  tabs->setDocumentMode(true);
  const int group_width = large ? 197 : 132;
  const int bar_top = large ? 470 : 482;
  const QSize bar_size = large ? QSize(195, 36) : QSize(130, 24);
  const int row = large ? 30 : 20;  // a row's height
  const int title_height = large ? 36 : 24;
  const int inner = group_width - 8;

  const char* group_stems[] = {"元件设置分组框", "实物注释分组框", "实物箭头分组框"};
  const char* bar_stems[] = {"实物元件彩条框", "实物注释彩条框", "实物箭头彩条框"};
  const char* tab_captions[] = {"元件", "注释", "箭头"};
  QWidget* groups[3];
  for (int page = 0; page < 3; ++page) {
    auto* holder = new QWidget;
    tabs->addTab(holder, q(tab_captions[page]));
    groups[page] = make<QWidget>(holder, n(group_stems[page]), {0, 0, group_width, 506});
    controls.page_groups[twin][page] = groups[page];
    QLabel* bar = make_label(groups[page], n(bar_stems[page]), {0, bar_top, bar_size.width(), bar_size.height()}, "");
    controls.colour_bars[twin][page] = bar;
  }
  set_role(groups[0], role_cancel_on_move);

  // Component page.
  QWidget* g = groups[0];
  QLabel* title = make_label(g, n("元件设置标签"), {4, 8, inner, title_height}, "当前元件设置");
  style_title(title);
  set_role(title, role_component_title);
  for (const Row& r : component_rows) {
    QLabel* caption = make_label(g, n(r.caption_stem), r.caption_place[twin], r.caption);
    set_role(caption, std::string_view(r.caption_stem) == "电阻标签" ? role_resistance_caption : role_cancel_on_move);
    make_value_box(g, n(r.box_stem), r.box_place[twin])->setProperty(role_property, role_panel_row);
  }
  QLabel* value_box = make_label(g, n("实物问对框"), large ? QRect(173, 50, 19, 20) : QRect(113, 36, 12, 12), "");
  value_box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  set_role(value_box, role_panel_row);
  QLabel* description_title =
      make_label(g, n("元件说明标签"), large ? QRect(4, 258, 189, 36) : QRect(4, 176, 124, 24), "当前元件说明");
  style_title(description_title);
  set_role(description_title, role_cancel_on_move);
  QLabel* description = make_label(g, n("说明标签"), large ? QRect(6, 302, 186, 176) : QRect(6, 208, 120, 272), "");
  description->setWordWrap(true);
  description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  set_role(description, role_cancel_on_move);
  controls.description[twin] = description;

  // Annotation font page.
  g = groups[1];
  QLabel* a_title = make_label(g, n("注释设置标签"), {4, 8, inner, title_height}, "注释字体设置");
  style_title(a_title);
  set_role(a_title, role_other_title);
  const int caption_width = large ? 85 : 56;
  const int value_left = 4 + caption_width;
  const int drop_width = large ? 20 : 14;
  const int value_width = inner - caption_width - drop_width;
  int y = title_height + 16;
  make_label(g, n("实物字体名项目标签"), {4, y, caption_width, row}, "字体：");
  make_label(g, n("实物字体名标签"), {value_left, y, value_width, row}, "")->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  make_label(g, n("实物字体名下拉标签"), {value_left + value_width, y, drop_width, row}, "▼")
      ->setAlignment(Qt::AlignCenter);
  y += row + 4;
  make_label(g, n("实物字体大小项目标签"), {4, y, caption_width, row}, "字号：");
  make_label(g, n("实物字体大小标签"), {value_left, y, value_width, row}, "")->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  make_label(g, n("实物字大小下拉标签"), {value_left + value_width, y, drop_width, row}, "▼")
      ->setAlignment(Qt::AlignCenter);
  y += row + 4;
  const struct {
    const char* item;
    const char* item_caption;
    const char* value;
  } styles[] = {{"粗体项目标签", "是否粗体：", "粗体标签"},
                {"倾斜项目标签", "是否倾斜：", "倾斜标签"},
                {"下划线项目标签", "是否下划线：\r\n", "下划线标签"}};
  for (const auto& st : styles) {
    make_label(g, n(st.item), {4, y, inner - drop_width - 24, row}, st.item_caption);
    make_label(g, n(st.value), {inner - drop_width - 20, y, drop_width + 24, row}, "否")->setAlignment(Qt::AlignCenter);
    y += row + 4;
  }
  make_label(g, n("注释说明标签"), {6, y + 8, inner - 2, bar_top - y - 16}, annotation_usage)->setWordWrap(true);
  // The lists open under their labels; they stay hidden until then.
  QListWidget* faces = make<QListWidget>(g, n("实物字体名列表框"), {value_left - 10, title_height + 36, value_width + 10, 200});
  faces->hide();
  QListWidget* sizes = make<QListWidget>(g, n("实物字体大小列表框"), {value_left - 10, title_height + 60, value_width + 10, 200});
  for (const char* size : annotation_sizes) sizes->addItem(q(size));
  sizes->hide();

  // Arrow page.
  g = groups[2];
  QLabel* r_title = make_label(g, n("画箭头设置标签"), {4, 8, inner, title_height}, "画箭头设置");
  style_title(r_title);
  set_role(r_title, role_other_title);
  y = title_height + 16;
  const int spin_width = large ? 20 : 16;
  const int edit_width = large ? 60 : 36;
  const struct {
    const char* caption_name;
    const char* caption;
    const char* edit;  // nullptr: no edit box
    const char* spinner;
  } arrow_rows[] = {{"箭类型标签", "箭类型：", nullptr, "实物箭类调节器"},
                    {"箭刃长标签", "箭刃长：", "实物箭刃编辑框", "实物箭刃调节器"},
                    {"箭柄粗标签", "箭柄粗：", "实物箭柄编辑框", "实物箭粗调节器"}};
  for (const auto& ar : arrow_rows) {
    make_label(g, n(ar.caption_name), {4, y, caption_width, row}, ar.caption);
    if (ar.edit) make_value_box(g, n(ar.edit), {value_left, y, edit_width, row});
    auto* spinner = new Spinner(g, n(ar.spinner));
    spinner->setGeometry(value_left + edit_width + 2, y, spin_width, row);
    y += row + 4;
  }
  auto* preview = new CanvasControl(g, n("实物箭头画板"), large ? &program().arrow_preview_large : &program().arrow_preview_small);
  preview->setGeometry(4, y + 4, large ? 101 : 57, 32);
  y += 44;
  make_label(g, n("箭头说明标签"), {6, y, inner - 2, bar_top - y - 8}, arrow_usage)->setWordWrap(true);
}

void MainWindow::build_hint_bar() {
  controls.hint_bar = make<QTextEdit>(this, "实物提示超级编辑框", {4, 576, 825, 40});
  controls.hint_bar->setReadOnly(true);
  controls.hint_bar->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  controls.hint_bar->setFont(qt_font(FontSpec{"宋体", 9}));
  controls.hint_bar->document()->setDocumentMargin(2);
  set_role(controls.hint_bar, role_cancel_on_move);
  set_role(controls.hint_bar->viewport(), role_hint_bar);
  controls.hint_bar->viewport()->installEventFilter(this);

  controls.status_dot = make_label(this, "提示状态标签", {4, 569, 6, 5}, "●");
  controls.status_dot->setAlignment(Qt::AlignCenter);
  QFont dot_font = controls.status_dot->font();
  dot_font.setPixelSize(6);
  controls.status_dot->setFont(dot_font);
  QPalette palette = controls.status_dot->palette();
  palette.setColor(QPalette::WindowText, Qt::red);
  controls.status_dot->setPalette(palette);
  controls.status_dot->hide();
}

void MainWindow::build_menus() {
  const auto item = [this](QMenu* menu, const char* text, void (*handler)(), bool tick) {
    QAction* a = menu->addAction(q(text));
    a->setObjectName(q(text));
    a->setCheckable(tick);
    QObject::connect(a, &QAction::triggered, this, [handler] { handler(); });
    return a;
  };
  // Each option submenu is one radio group; the setters tick its items.
  const auto submenu = [](QMenu* menu, const char* text) {
    QMenu* sub = menu->addMenu(q(text));
    sub->setObjectName(q(text));
    return sub;
  };
  const auto group = [this](QMenu* sub) {
    auto* g = new QActionGroup(this);
    g->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (QAction* a : sub->actions()) g->addAction(a);
  };

  controls.file_menu = new QMenu(this);
  controls.file_menu->setObjectName(q("文件&F"));
  controls.file_menu->setTitle(q("文件&F"));
  QMenu* f = controls.file_menu;
  item(f, "开始新的实验", on_menu_new_experiment, false);
  item(f, "打开实验文件", on_menu_open_experiment, false);
  item(f, "保存实验文件", on_menu_save_experiment, false);
  f->addSeparator();
  QMenu* m = submenu(f, "设置面板大小");
  item(m, "小面板", on_menu_small_panel, true);
  item(m, "大面板", on_menu_large_panel, true);
  group(m);
  m = submenu(f, "电灯丝烧断效果");
  item(m, "灯泡发黑（默认）", on_menu_bulb_blackens, true);
  item(m, "灯泡外观无变化", on_menu_bulb_unchanged, true);
  group(m);
  m = submenu(f, "导线粗细设置");
  item(m, "特粗", on_menu_wire_extra_thick, true);
  item(m, "粗", on_menu_wire_thick, true);
  item(m, "中", on_menu_wire_medium, true);
  item(m, "细", on_menu_wire_thin, true);
  group(m);
  m = submenu(f, "短路提示设置");
  item(m, "仅文字提示", on_menu_short_hint_text_only, true);
  item(m, "文字提示加着火效果", on_menu_short_hint_with_fire, true);
  group(m);
  m = submenu(f, "指针调零与否");
  item(m, "已调零免操作", on_menu_needles_zeroed, true);
  item(m, "需手动调零", on_menu_manual_zeroing, true);
  group(m);
  m = submenu(f, "元件标签显隐");
  item(m, "显示所有元件标签", on_menu_show_all_labels, true);
  item(m, "只隐藏电源标签", on_menu_hide_source_label, true);
  item(m, "隐藏所有元件标签", on_menu_hide_all_labels, true);
  group(m);
  m = submenu(f, "标签字体大小");
  item(m, "小字体", on_menu_small_label_font, true);
  item(m, "大字体", on_menu_large_label_font, true);
  group(m);
  m = submenu(f, "变阻器标识");
  item(m, "显示全部标识", on_menu_show_rheostat_marks, true);
  item(m, "只显动触头标识", on_menu_slider_mark_only, true);
  item(m, "隐藏全部标识", on_menu_hide_rheostat_marks, true);
  group(m);

  controls.help_menu = new QMenu(this);
  controls.help_menu->setObjectName(q("帮助&H"));
  controls.help_menu->setTitle(q("帮助&H"));
  item(controls.help_menu, "使用帮助", on_menu_usage_help, false);
  item(controls.help_menu, "关于", on_menu_about, false);
}

// ---- events -------------------------------------------------------------------

void MainWindow::resizeEvent(QResizeEvent*) { on_main_window_resized(); }
void MainWindow::moveEvent(QMoveEvent*) { on_main_window_position_changed(); }

void MainWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) on_main_window_position_changed();
  QWidget::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  on_main_window_closing();
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
  if (over_own_area(this, event)) cancel_canvas_gesture_now();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  const int role = watched->property(role_property).toInt();
  if (role == role_none) return QWidget::eventFilter(watched, event);
  if (route_panel_row_event(watched, event)) return true;
  const QEvent::Type type = event->type();
  switch (role) {
    case role_cancel_on_move:
      if (type == QEvent::MouseMove && over_own_area(watched, event)) cancel_canvas_gesture_now();
      break;
    case role_component_title:
    case role_other_title:
      if (type == QEvent::MouseMove) on_panel_title_hover(role == role_component_title);
      if (type == QEvent::MouseButtonDblClick) {
        on_panel_title_double_click();
        return true;
      }
      break;
    case role_resistance_caption:
      if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        cancel_canvas_gesture_now();
      break;
    case role_hint_bar:
      if (type == QEvent::MouseMove) cancel_canvas_gesture_now();
      if (type == QEvent::MouseButtonDblClick) {
        toggle_circuit_hints();
        return true;
      }
      if (type == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        on_lab_hint_box_click();
      break;
    case role_lab_canvas: return route_lab_canvas_event(event);
    case role_wire_strip:
      if (type == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        with_lab_editor(on_lab_wire_label_click);
        return true;
      }
      break;
    case role_page_label:
      if (type == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        LabEditState state = lab_edit_state(program());
        on_lab_box_page_label(state, lab_edit_controls());
        return true;
      }
      break;
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

void watch_control(QWidget* w) {
  if (Program& p = program(); p.window && w->property(role_property).toInt() != role_none) w->installEventFilter(p.window);
}

void watch_controls(MainWindow& window) {
  for (QWidget* w : window.findChildren<QWidget*>())
    if (w->property(role_property).toInt() != role_none) w->installEventFilter(&window);
  // The toolbar's buttons carry the moves over the toolbar.
  for (QWidget* w : window.controls.lab_toolbar->findChildren<QToolButton*>()) {
    set_role(w, role_cancel_on_move);
    w->installEventFilter(&window);
  }
}

namespace {

// Controls and menu items are looked up by name many times per event, and
// walking the window's two hundred objects costs microseconds each time. A
// name that one object alone bears is remembered while that object lives,
// keeps its name and stays in the window; a name that several share is
// searched every time, so that the first in the window's order is returned.
template <class T>
T* find_named(std::string_view name) {
  Program& p = program();
  if (!p.window) return nullptr;
  struct Found {
    QString name;
    QPointer<T> object;
  };
  static QPointer<MainWindow> window;
  static std::unordered_map<std::string, Found> found;
  if (window != p.window) {
    found.clear();
    window = p.window;
  }
  const std::string key(name);
  if (auto it = found.find(key); it != found.end()) {
    T* object = it->second.object;
    bool inside = false;
    if (object && object->objectName() == it->second.name)
      for (const QObject* up = object->parent(); up && !inside; up = up->parent()) inside = up == p.window;
    if (inside) return object;
    found.erase(it);
  }
  const QString text = q(name);
  const QList<T*> all = p.window->template findChildren<T*>(text);
  if (all.size() != 1) return p.window->template findChild<T*>(text);
  found[key] = {text, all.front()};
  return all.front();
}

}  // namespace

QWidget* main_control(std::string_view name) { return find_named<QWidget>(name); }

QAction* main_menu_item(std::string_view text) { return find_named<QAction>(text); }

void copy_box_button_role(QToolButton* copy) {
  style_pressable(copy);
  set_role(copy, role_cancel_on_move);
  connect_box_button(copy);
}

}  // namespace ohm
