/*
 * Holds the program's single Program object and binds the hooks of the lab editor, the settings
 * panel and the parameter dialogs to the main window's controls. The object lives in a
 * function-local unique_ptr that init_global_variables replaces with a fresh one. Every hook looks
 * up program() and the window when it is called, not when it is bound. Through window_controls, a
 * hook that needs the window does nothing while there is none. Ending the program and opening
 * files go through replaceable hooks, which are empty by default and fall back to Qt and xdg-open.
 */
#include "app/program.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include "app/form_parts.h"
#include "app/lab_operations_now.h"
#include "app/lab_pages.h"
#include "app/main_window.h"
#include "app/shell.h"
#include "base/text.h"
#include "circuit/analyse.h"
#include "labedit/lab_editing.h"
#include "labview/windows/instrument_windows.h"
#include "model/settings.h"
#include "platform/dialogs.h"
#include "platform/qt/colour.h"
#include "platform/qt/qt_text.h"

namespace ohm {

namespace {

// Created on first use; program() dereferences it.
std::unique_ptr<Program>& program_instance() {
  static std::unique_ptr<Program> instance = std::make_unique<Program>();
  return instance;
}

// Empty until set_end_program fills it; end_program tests it before calling.
std::function<void()>& end_program_hook() {
  static std::function<void()> hook;
  return hook;
}

// Empty until set_desktop_opener fills it; open_with_desktop falls back to xdg-open while it is
// empty.
std::function<bool(const std::filesystem::path&)>& desktop_opener() {
  static std::function<bool(const std::filesystem::path&)> hook;
  return hook;
}

// Null until p.window is set, which makes the window hooks below do nothing until then.
MainControls* window_controls() {
  Program& p = program();
  return p.window ? &p.window->controls : nullptr;
}

// Which picture the √/？ box shows, kept on the control for the panel's reads.
const char* panel_picture_property = "ohm_picture";

// Both twins of a control of the settings panel.
template <class T, class F>
void for_twins(std::string_view stem, F&& f) {
  // Calls f on the small twin, then the large one; a twin that is missing or is not a T is
  // skipped.
  for (const char* suffix : twin_suffix)
    if (T* control = main_control_as<T>(std::string(stem) + suffix)) f(*control);
}

// Inside the program panel text breaks lines with CR LF, while in the Qt controls it uses LF:
// set_text converts one way and text the other, so "a\r\nb" is shown as "a\nb" and read back as
// "a\r\nb".
SettingsPanelView panel_view() {
  SettingsPanelView panel;
  panel.set_text = [](std::string_view stem, const std::string& text) {
    const QString shown = to_qstring(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for_twins<QWidget>(stem, [&](QWidget& w) {
      // A twin that is neither a QLineEdit nor a QLabel is left unchanged.
      if (auto* edit = qobject_cast<QLineEdit*>(&w))
        edit->setText(shown);
      else if (auto* label = qobject_cast<QLabel*>(&w))
        label->setText(shown);
    });
  };
  panel.set_enabled = [](std::string_view stem, bool enabled) {
    for_twins<QWidget>(stem, [&](QWidget& w) { w.setEnabled(enabled); });
  };
  panel.set_text_colour = [](std::string_view stem, int colour) {
    for_twins<QWidget>(stem, [&](QWidget& w) {
      // A disabled box keeps the system's grey, as on the form it copies.
      QPalette palette = w.palette();
      for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Text, colour_to_qcolor(colour));
      w.setPalette(palette);
    });
  };
  panel.set_picture = [](std::string_view stem, ValueBoxPicture picture) {
    for_twins<QLabel>(stem, [&](QLabel& label) {
      label.setPixmap(value_box_pixmap(picture));
      // The picture is also kept as an int property, because picture() reads it back from there
      // and not from the pixmap.
      label.setProperty(panel_picture_property, static_cast<int>(picture));
    });
  };
  panel.is_enabled = [](std::string_view stem, int twin) {
    const QWidget* w = main_control(std::string(stem) + twin_suffix[twin]);
    // A missing control counts as disabled.
    return w && w->isEnabled();
  };
  panel.text = [](std::string_view stem, int twin) {
    const QWidget* w = main_control(std::string(stem) + twin_suffix[twin]);
    QString text;
    if (auto* edit = qobject_cast<const QLineEdit*>(w))
      text = edit->text();
    else if (auto* label = qobject_cast<const QLabel*>(w))
      text = label->text();
    return from_qstring(text.replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
  };
  panel.picture = [](std::string_view stem, int twin) {
    const QWidget* w = main_control(std::string(stem) + twin_suffix[twin]);
    // A missing control reads as ValueBoxPicture::none.
    return w ? static_cast<ValueBoxPicture>(w->property(panel_picture_property).toInt()) : ValueBoxPicture::none;
  };
  return panel;
}

}  // namespace

// Declared here because lab_edit_controls, defined before it, calls it.
static LabEditControls make_lab_edit_controls();

Program& program() { return *program_instance(); }

void init_global_variables() {
  // The whole Program is replaced by a default-constructed one before the fields below are set.
  program_instance() = std::make_unique<Program>();
  Program& p = program();
  p.default_text_font = FontRecord{};
  // The text font takes the default font's face, with its size converted to double.
  p.text_font = FontSpec{p.default_text_font.face_name, static_cast<double>(p.default_text_font.size)};
  p.annotation.font = FontRecord{};
  p.hint.default_hint_text.clear();
  // The tool of a fresh lab; the component box confirms it once it is built.
  p.tools.current_tool = first_box_tool;
}

LabView lab_view(Program& p) {
  return LabView{p.lab, p.analysis, p.options, p.pictures, p.instruments, p.gesture, p.tools, p.hint, p.text_font};
}

// The canvas size is filled only once the window exists; before that it keeps its defaults.
LabEditState lab_edit_state(Program& p) {
  LabEditState state{p.lab, p.analysis, p.instruments, p.gesture, p.tools, p.hint, p.box, p.annotation};
  state.options = &p.options;
  state.target = &p.target;
  state.arrow_preview_small = &p.arrow_preview_small;
  state.arrow_preview_large = &p.arrow_preview_large;
  state.hooks = &lab_edit_hooks();
  state.annotation_page = &lab_annotation_page();
  state.arrow_settings.emplace(lab_arrow_settings());
  if (p.window) {
    state.canvas_width = p.window->controls.display->width();
    state.canvas_height = p.window->controls.display->height();
  }
  return state;
}

const LabEditControls& lab_edit_controls() {
  // Built once, on first call; the routines it binds find the window when they run, so a window
  // created later is still seen.
  static const LabEditControls controls = make_lab_edit_controls();
  return controls;
}

static LabEditControls make_lab_edit_controls() {
  LabEditControls c;
  c.redraw_lab = [](int rebuild) { redraw_lab_now(rebuild); };
  c.push_lab_undo = [] { push_lab_undo(); };
  c.stop_bell = [] { stop_bell_sound(program().instruments); };
  c.close_instrument_windows = [] { close_all_instrument_windows(); };
  c.show_settings_page = [](int page) {
    if (MainControls* m = window_controls()) {
      // Both tab widgets switch to the same page, so the twins stay in step.
      m->tabs_small->setCurrentIndex(page);
      m->tabs_large->setCurrentIndex(page);
    }
  };
  c.set_canvas_pointer = [](LabPointer pointer) {
    if (MainControls* m = window_controls()) m->display->setCursor(lab_cursor(pointer));
  };
  c.set_component_bars_pointer = [](LabPointer pointer) {
    if (MainControls* m = window_controls())
      for (QLabel* bar : {m->colour_bars[0][0], m->colour_bars[1][0]}) bar->setCursor(lab_cursor(pointer));
  };
  c.set_tool_radio = [](ToolRadio radio) {
    if (MainControls* m = window_controls()) {
      m->select_radio->setChecked(radio == ToolRadio::select);
      m->delete_radio->setChecked(radio == ToolRadio::erase);
      m->wire_radio->setChecked(radio == ToolRadio::wire);
    }
  };
  c.press_box_button = [](int button) {
    if (MainControls* m = window_controls())
      for (size_t k = 0; k < m->box_buttons.size(); ++k)
        m->box_buttons[k]->setChecked(static_cast<int>(k) + 1 == button);
  };
  c.fill_component_box = [] { fill_component_box(); };
  c.show_hint = [](const std::string& text) { show_hint(text); };
  c.focus_canvas = [] {
    if (MainControls* m = window_controls()) m->display->setFocus();
  };
  c.annotation_box = []() -> std::optional<AnnotationBox> {
    MainControls* m = window_controls();
    // A hidden box gives no annotation; a shown one gives its geometry and its text.
    if (!m || m->annotation_box->isHidden()) return std::nullopt;
    const QRect r = m->annotation_box->geometry();
    QString text = m->annotation_box->toPlainText();
    // Every line break the box can hold (Shift+Enter gives a line separator)
    // is CR LF inside the program.
    text.replace(QChar::LineSeparator, QChar('\n')).replace(QChar::ParagraphSeparator, QChar('\n'));
    // Separators are turned into LF first, so this single pass then turns every break into CR LF.
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return AnnotationBox{r.left(), r.top(), r.width(), r.height(), from_qstring(text)};
  };
  c.hide_annotation_box = [] {
    if (MainControls* m = window_controls()) {
      m->annotation_box->hide();
      // Hidden and then cleared, so the next time it is shown it starts empty.
      m->annotation_box->clear();
    }
  };
  c.panel = panel_view();
  c.analyse_circuit = [] { analyse_lab(); };
  c.clear_undo_history = [] { program().lab_undo.clear(); };
  c.close_dial_window = [](int n) { close_dial_window(n); };
  c.close_resistance_box_window = [] { close_resistance_box_window(); };
  c.close_multimeter_window = [] { close_multimeter_window(); };
  c.refresh_dial_window = [](int n) { refresh_dial_window(n); };
  c.set_page_bars_pointer = [](int page, LabPointer pointer) {
    if (MainControls* m = window_controls())
      for (QLabel* bar : {m->colour_bars[0][page], m->colour_bars[1][page]}) bar->setCursor(lab_cursor(pointer));
  };
  c.repaint_canvas = [] {
    if (MainControls* m = window_controls()) m->display->update();
  };
  c.repaint_arrow_previews = [] {
    for (const char* name : {"实物箭头画板小", "实物箭头画板大"})
      if (QWidget* w = main_control(name)) w->update();
  };
  c.select_radio_selected = [] {
    MainControls* m = window_controls();
    return m && m->select_radio->isChecked();
  };
  return c;
}

void redraw_lab_now(int rebuild) {
  Program& p = program();
  redraw_lab(lab_view(p), p.target, rebuild);
  // After redrawing into the target, the display widget is asked to repaint.
  if (MainControls* m = window_controls()) m->display->update();
}

void analyse_lab() {
  Program& p = program();
  // Only a change in the number of wires before and after the analysis calls after_wires_removed.
  const int wires = p.lab.wires.size();
  analyse_circuit(p.lab, p.analysis);
  // The analysis may lift the probes and remove their wires: no selection
  // or drag may go on naming a wire that moved or went.
  if (p.lab.wires.size() != wires) {
    LabEditState state = lab_edit_state(p);
    after_wires_removed(state);
  }
}

void push_lab_undo() {
  Program& p = program();
  // The snapshot holds the lab, the options, the selected component and the instruments.
  push_lab_snapshot(p.lab_undo, make_lab_snapshot(p.lab, p.options, p.tools.selected_component, p.instruments));
}

void show_hint(const std::string& text) { show_hint_box(program().target, text); }

void end_program() {
  // Options the store refused this run get their last chance; the user hears
  // of it, while the window is still there, when they are lost after all.
  save_unsaved_settings();
  // Settings are saved before the hook runs; without a hook the event loop is left, and without an
  // application std::exit ends the process.
  if (end_program_hook())
    end_program_hook()();
  else if (QCoreApplication::instance())
    QCoreApplication::exit(0);
  else
    std::exit(0);
}

void set_end_program(std::function<void()> replacement) { end_program_hook() = std::move(replacement); }

namespace {

// The desktop's opener, xdg-open, chooses the viewer and runs it until the
// viewer closes; it ends with a failure when no viewer took the file. It
// runs beside the program, which never waits for it: its end is watched,
// and a failure reported then. The process is not parented, so that closing
// the program leaves a viewer that is still open alone.
bool launch_desktop_opener(const std::filesystem::path& path) {
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  // Without xdg-open on the path no process starts, and open_with_desktop reports the failure.
  if (opener.isEmpty()) return false;
  auto* process = new QProcess;
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  // A crash or a non-zero exit is reported only when the process ends; the object deletes itself
  // later.
  QObject::connect(process, &QProcess::finished, [process, path](int code, QProcess::ExitStatus status) {
    process->deleteLater();
    if (status != QProcess::NormalExit || code != 0) report_no_viewer(path);
  });
  QObject::connect(process, &QProcess::errorOccurred, [process, path](QProcess::ProcessError error) {
    // finished is not emitted when the process fails to start, so that case is reported here;
    // other errors reach the finished handler.
    if (error != QProcess::FailedToStart) return;
    process->deleteLater();
    report_no_viewer(path);
  });
  process->start(opener, {QString::fromStdString(path.string())});
  return true;
}

}  // namespace

bool open_with_desktop(const std::filesystem::path& path) {
  // With xdg-open, true means only that the opener started: a viewer that fails is reported later,
  // from the finished handler.
  const bool started = desktop_opener() ? desktop_opener()(path) : launch_desktop_opener(path);
  if (!started) report_no_viewer(path);
  return started;
}

void report_no_viewer(const std::filesystem::path& path) {
  // The file name is converted from UTF-8 to GBK, the encoding of the message text.
  show_message("没有找到能打开此文件的程序：" + utf8_to_gbk(path.filename().string()), "提示");
}

void set_desktop_opener(std::function<bool(const std::filesystem::path&)> replacement) {
  desktop_opener() = std::move(replacement);
}

}  // namespace ohm
