// The handlers of the main window and the routines of the shell: start-up
// and shutdown, layout and the panel switch, the component box, the lab
// toolbar, the menus and their options, undo, files, picture export, help,
// About and the hint bar. Each works on program() and the main window.
#pragma once
#include <QDialog>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/main_layout.h"
#include "model/settings.h"
#include "platform/qt/canvas.h"

namespace ohm {

// ---- start-up and shutdown -------------------------------------------------

struct StartUpOptions {
  std::vector<std::string> arguments;  // the command line after the program's name
  bool show = true;                    // tests start without showing the window
  // Where the options live, instead of what the program's folder decides
  // (tests, tools).
  std::optional<SettingsPlace> settings;
  // Called once, after the lab canvas was first painted on the screen.
  std::function<void()> on_first_frame;
};

// The whole start-up: global set-up, the main window created, then its
// created handler. The window is shown only once it is maximised.
void start_program(const StartUpOptions& options);
// Handler of the main window's created event: the fourteen steps.
void init_main_window(const StartUpOptions& options);
// The document named on the command line, if any.
void open_command_line_document(const std::vector<std::string>& arguments);
// Closes the main window and every close-up window without ending the
// program (tests start the program again and again).
void close_program_windows();

void on_main_window_position_changed();
void on_main_window_closing();

// ---- layout ----------------------------------------------------------------

void on_main_window_resized();
void layout_large_panel();
void layout_small_panel();
void set_panel_size(int small);
void toggle_panel_size();
void on_panel_title_double_click();
void on_panel_title_hover(bool component_page);

// The window's outer size as the layout reads it: its client plus the
// frame it was designed with.
WindowSize main_window_outer_size();

// ---- component box ---------------------------------------------------------

void layout_component_box();
int fill_component_box();

// ---- toolbar, menus, hint bar ----------------------------------------------

void on_lab_toolbar(int index);
void on_menu_toolbar(int index);
void on_menu_usage_help();
void on_menu_new_experiment();
void on_menu_open_experiment();
void on_menu_save_experiment();
void on_menu_about();
void toggle_circuit_hints();
void on_lab_hint_box_click();

// The About window, created and set up but not shown; on_menu_about shows
// it modally.
std::unique_ptr<QDialog> make_about_window();

// ---- option setters and their menu commands ----------------------------------

void set_bulb_failure_effect(int unchanged);
void set_manual_zeroing(int manual);
// A document read with a needle resting off its zero mark switches manual
// zeroing on, with its tick. The store is left as the user last chose: the
// finding belongs to that document, not to the next run.
void note_document_manual_zeroing();
void set_short_circuit_hint_mode(int text_only);
void set_wire_thickness(int width);
void set_rheostat_marking_mode(int mode);
void set_label_visibility(const std::string& visibility);
void set_label_font_size(int large);
// Ticks every option item of the file menu from the options.
void apply_option_ticks();

void on_menu_small_panel();
void on_menu_large_panel();
void on_menu_bulb_blackens();
void on_menu_bulb_unchanged();
void on_menu_wire_extra_thick();
void on_menu_wire_thick();
void on_menu_wire_medium();
void on_menu_wire_thin();
void on_menu_short_hint_text_only();
void on_menu_short_hint_with_fire();
void on_menu_needles_zeroed();
void on_menu_manual_zeroing();
void on_menu_show_all_labels();
void on_menu_hide_source_label();
void on_menu_hide_all_labels();
void on_menu_small_label_font();
void on_menu_large_label_font();
void on_menu_show_rheostat_marks();
void on_menu_slider_mark_only();
void on_menu_hide_rheostat_marks();

// ---- documents -------------------------------------------------------------

void new_experiment();
void open_experiment();
void undo_lab();

// ---- picture export and help -----------------------------------------------

// Saves the canvas's picture to a BMP file the user names, then offers to
// open it.
void save_canvas_picture(const Canvas& canvas);
// Called with the size of each piece of a picture as it goes to the file:
// tests look at the program while the file is being written. Empty: none.
void set_picture_piece_watcher(std::function<void(size_t bytes)> watcher);
// Opens the help document, restoring the copy beside the program first.
void open_help_file();

// ---- the lab editor's routines on the main window ----------------------------

void cancel_canvas_gesture_now();
void commit_lab_annotation_now();

}  // namespace ohm
