/*
 * Wires the annotation and arrow pages of the main window's lab panel. bind_lab_pages tags each
 * named control of both twin panels with a role and a twin index, stored as Qt properties, and
 * installs one shared PageEvents filter on each. That filter dispatches by the tags: style
 * toggles, font list drop-downs, colour bar picks and the right click that ends an annotation. The
 * three view tables are built once, and their lambdas look up controls by name or through
 * program() when called, so a missing control is skipped. Spinners, list clicks and the box's text
 * changes are connected directly.
 */
#include "app/lab_pages.h"

#include <QEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QTextEdit>

#include "model/settings.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/shell.h"
#include "labedit/lab_editing.h"
#include "labview/primitives.h"
#include "platform/qt/colour.h"
#include "platform/qt/fonts.h"
#include "platform/qt/qt_text.h"

namespace ohm {

namespace {

QString q(std::string_view gbk) { return to_qstring(gbk); }

// Null when there is no main window; every caller here checks for it.
QTextEdit* annotation_edit() {
  Program& p = program();
  return p.window ? p.window->controls.annotation_box : nullptr;
}

// Callers treat a null result as no list and do nothing.
QListWidget* list_named(const std::string& name) { return main_control_as<QListWidget>(name); }

// What each watched control does with its mouse and focus events.
enum class PageRole {
  none,
  bold,
  italic,
  underline,
  face_list_toggle,
  size_list_toggle,
  drop_list,        // a list: hidden when it loses the focus
  colour_bar,       // a left press picks
  component_bar,    // also a hover hint
  annotation_edit,  // a right press ends the text
};

// The property names under which set_page_role stores the role and the twin index on each watched
// widget.
const char* page_role_property = "ohm_page_role";
const char* twin_property = "ohm_twin";

void set_page_role(QWidget* w, PageRole role, int twin) {
  w->setProperty(page_role_property, static_cast<int>(role));
  w->setProperty(twin_property, twin);
}

// twin indexes twin_suffix, and bind_lab_pages uses only 0 and 1.
std::string twin_name(const char* stem, int twin) { return std::string(stem) + twin_suffix[twin]; }

// Picks this twin's label for the style and passes its current text to toggle_annotation_style; a
// missing label does nothing.
void on_style_pressed(AnnotationStyle style, int twin) {
  const char* stem = style == AnnotationStyle::bold     ? "粗体标签"
                     : style == AnnotationStyle::italic ? "倾斜标签"
                                                        : "下划线标签";
  QLabel* label = main_control_as<QLabel>(twin_name(stem, twin));
  if (!label) return;
  Program& p = program();
  toggle_annotation_style(p.annotation, p.target.display, lab_annotation_page(), style,
                          from_qstring(label->text()));
}

// Both colour bar canvases and the panel-size option go along, so the pick can read the bar that
// is showing.
void on_colour_bar_pressed(int x, int y) {
  Program& p = program();
  LabEditState state = lab_edit_state(p);
  pick_lab_bar_colour(state, lab_edit_controls(), lab_colour_pick_view(), p.colour_bar_small, p.colour_bar_large,
                      p.options.large_panel_shown, x, y);
}

class PageEvents : public QObject {
 public:
  using QObject::QObject;

 protected:
  // A handled press returns true, so the widget never sees it. Every other event goes to the base
  // filter, which lets it through.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto role = static_cast<PageRole>(watched->property(page_role_property).toInt());
    const int twin = watched->property(twin_property).toInt();
    const QEvent::Type type = event->type();
    // The event is cast to QMouseEvent only after its type shows it is a press.
    const bool left_press = type == QEvent::MouseButtonPress &&
                            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    switch (role) {
      case PageRole::bold:
      case PageRole::italic:
      case PageRole::underline:
        if (left_press) {
          on_style_pressed(role == PageRole::bold     ? AnnotationStyle::bold
                           : role == PageRole::italic ? AnnotationStyle::italic
                                                      : AnnotationStyle::underline,
                           twin);
          return true;
        }
        break;
      case PageRole::face_list_toggle:
        if (left_press) {
          toggle_annotation_list(lab_annotation_page(), twin_name("实物字体名列表框", twin),
                                 twin_name("实物字体名标签", twin));
          return true;
        }
        break;
      case PageRole::size_list_toggle:
        if (left_press) {
          toggle_annotation_list(lab_annotation_page(), twin_name("实物字体大小列表框", twin),
                                 twin_name("实物字体大小标签", twin));
          return true;
        }
        break;
      case PageRole::drop_list:
        // Hiding on focus loss closes a drop-down list once the user clicks elsewhere. The event
        // is not consumed, so the list still gets it.
        if (type == QEvent::FocusOut) static_cast<QWidget*>(watched)->hide();
        break;
      case PageRole::component_bar:
        // Moves arrive without a pressed button only because bind_lab_pages turns on mouse
        // tracking for this bar. After the hint, the event falls through to the same press
        // handling as the other bars.
        if (type == QEvent::MouseMove) show_hint(lab_colour_bar_hint(program().tools.current_tool));
        [[fallthrough]];
      case PageRole::colour_bar:
        if (left_press) {
          // A position in the bar's own coordinates, which is what the pick expects.
          const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
          on_colour_bar_pressed(at.x(), at.y());
          return true;
        }
        break;
      case PageRole::annotation_edit:
        // The box's context menu is turned off in bind_lab_pages, so a right press does only this.
        if (type == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
          commit_lab_annotation_now();
          return true;
        }
        break;
      case PageRole::none: break;
    }
    return QObject::eventFilter(watched, event);
  }
};

// A missing control is ignored, so one absent widget does not stop the rest of the binding.
void watch(QWidget* w, PageRole role, int twin, QObject* filter) {
  if (!w) return;
  set_page_role(w, role, twin);
  w->installEventFilter(filter);
}

// Each lambda looks up the box or list when it is called, so the table stays usable if the window
// is rebuilt.
AnnotationPageView make_annotation_page() {
  AnnotationPageView v;
  v.set_text = [](std::string_view stem, const std::string& text) {
    // The same text goes to the labels of both twins.
    for (const char* suffix : twin_suffix)
      if (QLabel* label = main_control_as<QLabel>(std::string(stem) + suffix)) label->setText(q(text));
  };
  v.box = [] { return lab_edit_controls().annotation_box(); };
  // Clears the box, sets its text colour, then shows it and raises it above the canvas.
  v.show_empty_box = [](int colour) {
    QTextEdit* box = annotation_edit();
    if (!box) return;
    box->clear();
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, colour_to_qcolor(colour));
    box->setPalette(palette);
    box->show();
    box->raise();
  };
  v.place_box = [](int left, int top, int width, int height) {
    if (QTextEdit* box = annotation_edit()) box->setGeometry(left, top, width, height);
  };
  // The box writes in the very font the canvas measures with, or it would
  // clip its own text.
  v.set_box_font = [](const FontRecord& font) {
    if (QTextEdit* box = annotation_edit()) {
      const QFont f = cached_font(font_spec_of(font)).font;
      box->setFont(f);
      box->document()->setDefaultFont(f);
      QTextCharFormat format;
      format.setFont(f);
      // Reformats text already in the box as well as the default and typing formats, so old and
      // new text share one font.
      QTextCursor all(box->document());
      all.select(QTextCursor::Document);
      all.setCharFormat(format);
      box->setCurrentCharFormat(format);
    }
  };
  v.focus_box = [] {
    if (QTextEdit* box = annotation_edit()) box->setFocus();
  };
  // Moves the caret to the start and returns its top-left corner in box coordinates, mapped from
  // the viewport. Without a box it returns a default PointRecord.
  v.caret_at_start = [] {
    QTextEdit* box = annotation_edit();
    if (!box) return PointRecord{};
    QTextCursor cursor = box->textCursor();
    cursor.movePosition(QTextCursor::Start);
    box->setTextCursor(cursor);
    const QRect r = box->cursorRect();
    const QPoint origin = box->viewport()->mapTo(box, r.topLeft());
    return PointRecord{origin.x(), origin.y()};
  };
  v.caret_to_end = [] {
    if (QTextEdit* box = annotation_edit()) box->moveCursor(QTextCursor::End);
  };
  v.list_shown = [](const std::string& name) {
    QListWidget* list = list_named(name);
    return list && !list->isHidden();
  };
  v.focus_list = [](const std::string& name) {
    if (QListWidget* list = list_named(name)) list->setFocus();
  };
  v.show_list_under = [](const std::string& name, const std::string& label_name) {
    QListWidget* list = list_named(name);
    QWidget* label = main_control(label_name);
    if (!list || !label) return;
    // The list goes 10 px left of the label and 20 px below its top: a label at (100, 40) puts the
    // list at (90, 60). It takes the focus so that losing the focus later hides it.
    list->move(label->x() - 10, label->y() + 20);
    list->show();
    list->raise();
    list->setFocus();
  };
  v.hide_list = [](const std::string& name) {
    if (QListWidget* list = list_named(name)) list->hide();
  };
  return v;
}

// Clears the small and the large preview canvas alike.
void clear_previews() {
  Program& p = program();
  for (Canvas* c : {&p.arrow_preview_small, &p.arrow_preview_large}) c->clear();
}

// Does nothing while the repaint control is unbound.
void update_previews() {
  if (const auto& repaint = lab_edit_controls().repaint_arrow_previews) repaint();
}

ArrowPageView make_arrow_page() {
  ArrowPageView v;
  v.set_text = [](std::string_view stem, const std::string& text) {
    const LabEditControls& c = lab_edit_controls();
    if (c.panel.set_text) c.panel.set_text(stem, text);
  };
  // Writes the setting directly; no menu ticks are refreshed here.
  v.store_option = [](const char* key, const std::string& text) { write_setting(key, text); };
  v.show_hint = [](const std::string& text) { show_hint(text); };
  // The repaint after clearing makes the blank previews appear on screen.
  v.clear_previews = [] {
    clear_previews();
    update_previews();
  };
  v.draw_previews = [] { draw_lab_arrow_previews(); };
  return v;
}

ColourPickView make_colour_pick_view() {
  ColourPickView v;
  // Colours the wire strip through its palette's Window role.
  v.show_current_colour = [](int colour) {
    Program& p = program();
    if (!p.window) return;
    QLabel* strip = p.window->controls.wire_strip;
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, colour_to_qcolor(colour));
    strip->setPalette(palette);
  };
  v.set_annotation_colour = [](int colour) {
    if (QTextEdit* box = annotation_edit()) {
      QPalette palette = box->palette();
      palette.setColor(QPalette::Text, colour_to_qcolor(colour));
      box->setPalette(palette);
    }
  };
  v.draw_arrow_previews = [] { draw_lab_arrow_previews(); };
  return v;
}

// Row 0 steps the style, and row 1 steps the head length using both edit texts. Any other row
// steps the shaft width. A missing edit supplies an empty string.
void on_spinner(int row, int twin, int step) {
  const auto text_of = [twin](const char* stem) {
    QLineEdit* edit = main_control_as<QLineEdit>(twin_name(stem, twin));
    return edit ? from_qstring(edit->text()) : std::string();
  };
  switch (row) {
    case 0: step_arrow_style(lab_arrow_settings(), lab_arrow_page(), step); break;
    case 1:
      step_arrow_head_length(lab_arrow_settings(), lab_arrow_page(), step, text_of("实物箭刃编辑框"),
                             text_of("实物箭柄编辑框"));
      break;
    default: step_arrow_shaft_width(lab_arrow_settings(), lab_arrow_page(), step, text_of("实物箭柄编辑框")); break;
  }
}

}  // namespace

// Built once, on first use.
const AnnotationPageView& lab_annotation_page() {
  static const AnnotationPageView view = make_annotation_page();
  return view;
}

const ArrowPageView& lab_arrow_page() {
  static const ArrowPageView view = make_arrow_page();
  return view;
}

const ColourPickView& lab_colour_pick_view() {
  static const ColourPickView view = make_colour_pick_view();
  return view;
}

// A copy of the three arrow options, so changing the result does not change the options.
ArrowSettings lab_arrow_settings() {
  MainOptions& o = program().options;
  return ArrowSettings{o.lab_arrow_style, o.lab_arrow_head_length, o.lab_arrow_shaft_width};
}

void draw_lab_arrow_previews() {
  LabEditState state = lab_edit_state(program());
  draw_arrow_previews(state, lab_edit_controls());
}

// The filter is parented to the window and is deleted with it. Each role is bound to a pair of
// controls, and this is done for both twins.
void bind_lab_pages(MainWindow& window) {
  auto* filter = new PageEvents(&window);
  const auto find = [&window](const std::string& name) { return window.findChild<QWidget*>(q(name)); };
  for (int twin = 0; twin < 2; ++twin) {
    for (const char* stem : {"粗体标签", "粗体项目标签"}) watch(find(twin_name(stem, twin)), PageRole::bold, twin, filter);
    for (const char* stem : {"倾斜标签", "倾斜项目标签"}) watch(find(twin_name(stem, twin)), PageRole::italic, twin, filter);
    for (const char* stem : {"下划线标签", "下划线项目标签"})
      watch(find(twin_name(stem, twin)), PageRole::underline, twin, filter);
    for (const char* stem : {"实物字体名标签", "实物字体名下拉标签"})
      watch(find(twin_name(stem, twin)), PageRole::face_list_toggle, twin, filter);
    for (const char* stem : {"实物字体大小标签", "实物字大小下拉标签"})
      watch(find(twin_name(stem, twin)), PageRole::size_list_toggle, twin, filter);
    // Whether a list holds font names or sizes is decided by its stem and captured in the click
    // handler.
    for (const char* stem : {"实物字体名列表框", "实物字体大小列表框"}) {
      auto* list = window.findChild<QListWidget*>(q(twin_name(stem, twin)));
      if (!list) continue;
      watch(list, PageRole::drop_list, twin, filter);
      const bool faces = std::string_view(stem) == "实物字体名列表框";
      QObject::connect(list, &QListWidget::itemClicked, &window, [faces](QListWidgetItem* item) {
        if (!item) return;
        Program& p = program();
        const std::string text = from_qstring(item->text());
        if (faces)
          apply_annotation_font_name(p.annotation, p.target.display, lab_annotation_page(), text);
        else
          apply_annotation_font_size(p.annotation, p.target.display, lab_annotation_page(), text);
      });
    }
    // Three colour bars for each twin; only the first is the component bar and gets mouse
    // tracking.
    for (int page = 0; page < 3; ++page) {
      QLabel* bar = window.controls.colour_bars[twin][page];
      watch(bar, page == 0 ? PageRole::component_bar : PageRole::colour_bar, twin, filter);
      if (page == 0) bar->setMouseTracking(true);
    }
    const char* spinners[] = {"实物箭类调节器", "实物箭刃调节器", "实物箭粗调节器"};
    // A missing control, or one that is not a Spinner, is skipped. The captured row and twin
    // choose what on_spinner steps.
    for (int row = 0; row < 3; ++row)
      if (auto* spinner = dynamic_cast<Spinner*>(find(twin_name(spinners[row], twin))))
        spinner->on_step = [row, twin](int step) { on_spinner(row, twin, step); };
  }
  // The filter goes on the viewport because a QTextEdit receives its mouse events there.
  QTextEdit* box = window.controls.annotation_box;
  box->setContextMenuPolicy(Qt::NoContextMenu);
  watch(box->viewport(), PageRole::annotation_edit, 0, filter);
  QObject::connect(box, &QTextEdit::textChanged, &window, [] {
    Program& p = program();
    on_annotation_text_changed(p.annotation, p.target.display, lab_annotation_page());
  });
}

}  // namespace ohm
