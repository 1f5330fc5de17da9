// The running program's state: the two documents, the options, the results
// of the last analysis, the instruments, the gesture and tools of the lab
// editor, the hint bar, the undo history, the pictures and the main window.
// One instance lives for the program's life; handlers reach it through
// program(), and build the records the other subsystems take from it.
#pragma once
#include <QPointer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "model/component_box.h"
#include "model/lab_state.h"
#include "model/main_layout.h"
#include "model/options.h"
#include "model/records.h"
#include "model/undo.h"
#include "circuit/analysis_records.h"
#include "labedit/lab_tools.h"
#include "labview/animation.h"
#include "labview/lab_pictures.h"
#include "labview/lab_redraw.h"
#include "platform/qt/fonts.h"
#include "platform/qt/picture.h"

namespace ohm {

class MainWindow;

struct Program {
  CircuitDocument lab;
  CircuitDocument board;
  MainOptions options;
  AnalysisState analysis;
  InstrumentState instruments;
  LabGestureState gesture;
  LabToolState tools;
  HintState hint;
  AnimationTimerState timer;
  LabUndoHistory lab_undo;
  LabAnnotationState annotation;

  // Pictures, decoded once at start-up.
  LabPictures pictures;
  Picture colour_bar_small;  // colour_bar_bitmap_small, 130 x 24
  Picture colour_bar_large;  // colour_bar_bitmap_large, 195 x 36
  List<Picture> component_box_pictures;
  Picture box_page_down;  // the paging label's triangles
  Picture box_page_up;
  ComponentBoxState box;

  FontRecord default_text_font;  // the lab canvas's text font
  FontSpec text_font;            // the same, as the canvas takes it

  FrameCorrections frame;
  std::filesystem::path program_dir;
  int portable_mode = 0;
  int main_window_not_minimised = 0;

  // The lab canvases and what a redraw reaches besides them.
  LabViewTarget target;
  // The arrow page's previews, "实物箭头画板小" and "实物箭头画板大".
  Canvas arrow_preview_small;
  Canvas arrow_preview_large;
  QPointer<MainWindow> window;
};

Program& program();

// The program-wide state as before the main window exists: empty lists and
// histories, the default text font, no pictures, no window.
void init_global_variables();

// The records a redraw, the lab editor and the close-up windows work on.
LabView lab_view(Program& p);
LabEditState lab_edit_state(Program& p);
// The main window's controls as the lab editor reaches them (made once: they
// look the window up when called).
const LabEditControls& lab_edit_controls();

// The lab redrawn into the back canvas and shown; rebuild 1 also recomposes
// the hint line and refreshes the close-up windows that show a meter.
void redraw_lab_now(int rebuild);
// The whole lab analysed anew; it ends by redrawing.
void analyse_lab();
// A snapshot of the lab as it stands on top of the undo history.
void push_lab_undo();
// The hint bar "实物提示超级编辑框".
void show_hint(const std::string& text);

// Ends the program with exit status 0, asking nothing. Tests replace it.
void end_program();
void set_end_program(std::function<void()> replacement);

// Opens a file with the viewer the desktop associates with it. When the
// desktop has no opener, or its opener later ends without a viewer for the
// file, report_no_viewer says so; false when it could not even start. Tests
// replace the opener (it answers whether it started).
bool open_with_desktop(const std::filesystem::path& path);
void set_desktop_opener(std::function<bool(const std::filesystem::path&)> replacement);
// The message box "提示" naming a file that no viewer opened.
void report_no_viewer(const std::filesystem::path& path);

}  // namespace ohm
