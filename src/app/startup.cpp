// Start-up and shutdown of the program: the global set-up, the main window's
// created handler in its fixed order, opening a document given as an
// argument, and the end.
#include <QApplication>
#include <future>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

#include "model/circuit_files.h"
#include "model/document_text.h"
#include "app/form_parts.h"
#include "app/main_window.h"
#include "app/param_panel.h"
#include "app/program.h"
#include "app/shell.h"
#include "assets/assets.h"
#include "base/number.h"
#include "board/window/board_window.h"
#include "circuit/analyse.h"
#include "diagram/window/diagram_window.h"
#include "labedit/annotation_measure.h"
#include "labview/primitives.h"
#include "labview/windows/instrument_windows.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/qt/fonts.h"
#include "platform/qt/qt_text.h"

namespace ohm {

namespace {

// The face of the hint bar's text, which the annotations start with.
constexpr const char* hint_bar_face = "宋体";
constexpr int annotation_font_size = 9;

// The lab's pictures are decoded beside the building of the main window,
// which needs none of them; the window takes them when it loads its
// resources, as if it had decoded them there.
std::future<LabPictures> lab_pictures_decoding;

LabPictures take_lab_pictures() {
  if (!lab_pictures_decoding.valid()) return load_lab_pictures();
  return lab_pictures_decoding.get();
}

Picture asset_picture(assets::Set set, int index) {
  return decode_picture(assets::picture_bytes(set, index)).value_or(Picture{});
}

void connect_target(Program& p, MainWindow& window) {
  QTextEdit* hint_bar = window.controls.hint_bar;
  p.target.show_hint = [hint_bar](const std::string& text) {
    hint_bar->setPlainText(to_qstring(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  };
  p.target.refresh_dial_window = [](int n) { refresh_dial_window(n); };
  p.target.refresh_multimeter_window = [] { refresh_multimeter_window(); };
  QTextEdit* box = window.controls.annotation_box;
  p.target.repaint_annotation_box = [box] {
    if (box->isVisible()) box->update();
  };
  p.target.show_lamp_contact = [](const std::string& text) {
    const LabEditControls& c = lab_edit_controls();
    if (c.panel.set_text) c.panel.set_text("触点位编辑框", text);
  };
}

void connect_instrument_windows(Program& p, MainWindow& window) {
  CanvasControl* display = window.controls.display;
  QWidget* main = &window;
  init_instrument_windows(InstrumentWindowsContext{
      .lab = p.lab,
      .instruments = p.instruments,
      .options = p.options,
      .pictures = p.pictures,
      .tools = p.tools,
      .frame_height_extra = p.frame.height_extra,
      .redraw_lab = [] { redraw_lab_now(0); },
      .analyse_circuit = [] { analyse_lab(); },
      .write_resistance_fields =
          [](double ohms) {
            const LabEditControls& c = lab_edit_controls();
            if (c.panel.set_text) c.panel.set_text("电阻值编辑框", number_text(ohms));
            if (c.panel.set_text_colour) c.panel.set_text_colour("电阻值编辑框", 0);
          },
      .display_canvas_screen_rect = [display] { return QRect(display->mapToGlobal(QPoint(0, 0)), display->size()); },
      .main_window_screen_rect = [main] { return main->frameGeometry(); },
      .focus_display_canvas = [display] { display->setFocus(); },
      .owner = main,
  });
}

// The simplified diagram builds from the two documents and hands the focus
// back to the editor it came from; the board's canvas takes it only while
// the board window is open.
void connect_diagram_window(Program& p, MainWindow& window) {
  CanvasControl* display = window.controls.display;
  init_diagram_windows(DiagramWindowContext{
      .lab = p.lab,
      .board = p.board,
      .frame_height_extra = p.frame.height_extra,
      .build = build_diagram_answer,
      .save_canvas_picture = [](const Canvas& canvas) { save_canvas_picture(canvas); },
      .focus_lab_canvas = [display] { display->setFocus(); },
      .focus_board_canvas =
          [] {
            if (!board_window_is_open()) return false;
            board_session().window->controls.front->setFocus();
            return true;
          },
      .owner = [main = &window](int source) -> QWidget* {
        if (source == 2 && board_window_is_open()) return board_session().window;
        return main;
      },
  });
}

// The board window takes the board's document, the lab's pictures it shows
// and the shell's services it offers besides the lab's.
void connect_board_window(Program& p) {
  init_board_windows(BoardWindowContext{
      .board = p.board,
      .text_font = p.text_font,
      .colour_bar = p.colour_bar_small,
      .lab_box_pictures = p.component_box_pictures,
      .frame = p.frame,
      .focus_lab_canvas =
          [] {
            if (Program& q = program(); q.window) q.window->controls.display->setFocus();
          },
      .show_lab =
          [] {
            if (Program& q = program(); q.window) {
              if (q.window->isMinimized()) q.window->showNormal();
              q.window->raise();
              q.window->activateWindow();
            }
          },
      .save_canvas_picture = [](const Canvas& canvas) { save_canvas_picture(canvas); },
      .open_help_file = [] { open_help_file(); },
      .open_label_dialog = [](const BoardLabelTarget& target, QWidget* owner) { open_board_label_dialog(target, owner); },
  });
}

void connect_animation_timer(MainWindow& window) {
  QObject::connect(window.controls.animation_timer, &QTimer::timeout, &window, [] {
    Program& q = program();
    AnimationHooks hooks;
    hooks.redraw_lab = [] { redraw_lab_now(0); };
    hooks.raise_board = [] { raise_board_window(); };
    on_animation_timer(q.lab, q.analysis, q.instruments, q.timer, hooks);
  });
}

// Both annotation font lists get every installed family, as it comes.
void enum_lab_fonts(MainWindow& window) {
  const std::vector<std::string> families = installed_font_families();
  for (const char* suffix : twin_suffix) {
    auto* list = window.findChild<QListWidget*>(to_qstring(std::string("实物字体名列表框") + suffix));
    if (!list) continue;
    for (const std::string& face : families) list->addItem(to_qstring(face));
  }
}

void init_annotation_font(Program& p, MainWindow& window) {
  const std::string face = hint_bar_face;
  p.annotation.font = FontRecord{};
  p.annotation.font.face_name = face;
  p.annotation.font.size = annotation_font_size;
  window.controls.annotation_box->setFont(qt_font(font_spec_of(p.annotation.font)));
  p.default_text_font.face_name = face;
  p.default_text_font.bold = p.default_text_font.italic = p.default_text_font.strikeout =
      p.default_text_font.underline = 0;
  p.text_font = font_spec_of(p.default_text_font);

  for (const char* suffix : twin_suffix) {
    const std::string s = suffix;
    if (auto* label = window.findChild<QLabel*>(to_qstring("实物字体名标签" + s))) label->setText(to_qstring(face));
    if (auto* label = window.findChild<QLabel*>(to_qstring("实物字体大小标签" + s)))
      label->setText(QString::number(p.annotation.font.size));
  }
  // With several equal names the last one stays selected, in both lists.
  auto* small = window.findChild<QListWidget*>(to_qstring("实物字体名列表框小"));
  auto* large = window.findChild<QListWidget*>(to_qstring("实物字体名列表框大"));
  if (small && large)
    for (int i = 0; i < small->count(); ++i)
      if (from_qstring(small->item(i)->text()) == face) {
        small->setCurrentRow(i);
        large->setCurrentRow(i);
      }

  const AnnotationMeasure m = measure_annotation_box("", p.target.display, p.annotation.font);
  p.annotation.annotation_margin = m.margin;
  p.annotation.annotation_line_height = m.line_height;
}

void load_lab_resources(Program& p, MainWindow& window) {
  p.colour_bar_small = asset_picture(assets::Set::colour_bar, 1);
  p.colour_bar_large = asset_picture(assets::Set::colour_bar, 2);
  for (int twin = 0; twin < 2; ++twin)
    for (QLabel* bar : window.controls.colour_bars[twin])
      bar->setPixmap(picture_pixmap(twin == 0 ? p.colour_bar_small : p.colour_bar_large));

  p.box = initial_component_box();
  for (int i = 1; i <= p.box.count; ++i) p.component_box_pictures.push_back(asset_picture(assets::Set::component_box, i));
  p.box_page_down = asset_picture(assets::Set::box_page, 1);
  p.box_page_up = asset_picture(assets::Set::box_page, 2);
  window.controls.box_buttons.front()->setChecked(true);
  p.tools.current_tool = first_box_tool;
  window.controls.box_page_label->setPixmap(picture_pixmap(p.box_page_down));

  p.pictures = take_lab_pictures();
}

void insert_exit_item(MainWindow& window) {
  QToolBar* bar = window.controls.lab_toolbar;
  QAction* exit = bar->addAction(toolbar_icon("退出"), to_qstring("退出"));
  exit->setObjectName(to_qstring("退出"));
  exit->setToolTip(to_qstring("退出实验室"));
  QObject::connect(exit, &QAction::triggered, &window, [] { on_lab_toolbar(11); });
  watch_controls(window);
}

// The arrow page shows the head length and shaft width read at start-up.
void show_arrow_settings(const MainOptions& o) {
  const LabEditControls& c = lab_edit_controls();
  if (!c.panel.set_text) return;
  c.panel.set_text("实物箭刃编辑框", int_text(o.lab_arrow_head_length));
  c.panel.set_text("实物箭柄编辑框", int_text(o.lab_arrow_shaft_width));
}

// The toolkit's catalogue files the file dialog's type names ("Folder",
// "Drive", ...) under the file dialog, while the toolkit asks for them under
// the icon provider: those requests are answered from the file dialog's.
class FileTypeTranslator : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
    return QCoreApplication::translate("QFileDialog", source, disambiguation, n);
  }
};

// The toolkit's own texts (the buttons of message boxes, the file dialogs,
// the context menus of edit boxes) in Simplified Chinese, like every text of
// ours, whatever the user's locale. Without the translations installed they
// stay in English. The default locale names the file types (the desktop's
// type descriptions are read in it).
void install_toolkit_translations() {
  static QTranslator* translator = nullptr;
  if (translator) return;
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  QCoreApplication::installTranslator(new FileTypeTranslator(QCoreApplication::instance()));
}

}  // namespace

void start_program(const StartUpOptions& options) {
  close_program_windows();
  lab_pictures_decoding = std::async(std::launch::async, load_lab_pictures);
  init_global_variables();
  install_font_substitutions();
  install_toolkit_translations();
  QApplication::setFont(qt_font(FontSpec{"宋体", 9}));

  Program& p = program();
  p.target.back = Canvas(621, 502);
  p.target.display = Canvas(621, 502);
  p.arrow_preview_small = Canvas(57, 32);
  p.arrow_preview_large = Canvas(101, 32);

  auto* window = new MainWindow();
  p.window = window;
  connect_target(p, *window);
  connect_animation_timer(*window);
  set_redraw_hook([] { redraw_lab_now(1); });
  watch_controls(*window);
  init_main_window(options);
}

void init_main_window(const StartUpOptions& options) {
  Program& p = program();
  MainWindow& window = *p.window;
  MainControls& m = window.controls;

  // 1. The frame corrections: the window was made at its design client size.
  p.frame.height_extra = design_client_height - window.height();
  p.frame.width_extra = design_client_width - window.width();
  connect_instrument_windows(p, window);
  connect_diagram_window(p, window);
  connect_board_window(p);
  // 2. Nothing is seen and nothing is laid out until the window is maximised.
  p.main_window_not_minimised = 0;
  // 3. Where the options live.
  p.program_dir = program_dir();
  if (options.settings)
    set_settings_file(options.settings->file, options.settings->portable_mode == 1);
  else
    init_settings_location();
  p.portable_mode = settings_place().portable_mode;
  // 4. "退出" joins the lab toolbar.
  insert_exit_item(window);
  // 5. The annotation fonts.
  enum_lab_fonts(window);
  init_annotation_font(p, window);
  // 6. Component settings in both panels.
  m.tabs_small->setCurrentIndex(0);
  m.tabs_large->setCurrentIndex(0);
  // 7. The options, their arrow boxes, the panel shown and every tick.
  read_main_options(p.options);
  show_arrow_settings(p.options);
  m.tabs_large->setVisible(p.options.large_panel_shown);
  m.tabs_small->setVisible(!p.options.large_panel_shown);
  apply_option_ticks();
  // 8. Colour and pointers.
  p.tools.current_colour = 0;
  for (QLabel* bar : {m.colour_bars[0][0], m.colour_bars[1][0]}) bar->setCursor(lab_cursor(LabPointer::paint_brush));
  m.display->setCursor(lab_cursor(LabPointer::cross));
  // 9. Caption.
  window.setWindowTitle(to_qstring("Ohmveld V5.8"));
  // 10. The hint bar and its general text.
  QPalette palette = m.hint_bar->palette();
  palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
  m.hint_bar->setPalette(palette);
  p.hint.default_hint_text = standard_hint_text;
  show_hint(p.hint.default_hint_text);
  // 11. Pictures and the component box.
  load_lab_resources(p, window);
  // 12. Maximised: from now on the layout follows the window.
  p.main_window_not_minimised = 1;
  m.display->on_first_paint = options.on_first_frame;
  // The window keeps its design size until the desktop has maximised it:
  // only then are the canvases sized for the screen, once (a guess of the
  // maximised size would be off by the frame and size them twice).
  if (options.show) window.showMaximized();
  on_main_window_resized();
  // 13. A document named on the command line.
  open_command_line_document(options.arguments);
  // 14. The first snapshot, taken with or without an opened document.
  push_lab_undo();
  m.animation_timer->start();
}

void open_command_line_document(const std::vector<std::string>& arguments) {
  set_document_folder({});
  if (arguments.empty()) return;
  const std::string& argument = arguments.front();
  // Named on the command line counts as opened: the file dialogs start
  // beside it. The start script has made the name absolute.
  std::error_code ec;
  set_document_folder(std::filesystem::absolute(argument, ec).parent_path());
  const int document = command_line_document(argument);
  // A drawing opens in the board, raised once the lab is up; the lab stays
  // empty and is not analysed.
  if (document == board_document) {
    open_board_with_file(argument);
    program().timer.raise_board_pending = 1;
    return;
  }
  if (document != lab_document) return;
  Program& p = program();
  // A missing or unreadable file opens as an empty document, silently.
  const std::string text = read_document_file(std::filesystem::path(argument)).value_or(std::string());
  const ParseReport report = parse_circuit_text(text, lab_document, p.lab);
  if (report.manual_zeroing_found) note_document_manual_zeroing();
  analyse_lab();
  LabEditState state = lab_edit_state(p);
  switch_to_select_tool(state, lab_edit_controls());
}

void close_program_windows() {
  Program& p = program();
  close_all_instrument_windows();
  close_diagram_window();
  close_board_window();
  if (p.window) {
    p.window->controls.animation_timer->stop();
    delete p.window.data();
  }
  p.window.clear();
  set_redraw_hook(nullptr);
}

void on_main_window_position_changed() {
  Program& p = program();
  if (!p.window || !p.window->isVisible()) return;
  p.main_window_not_minimised = p.window->isMinimized() ? 0 : 1;
}

void on_main_window_closing() { end_program(); }

}  // namespace ohm
