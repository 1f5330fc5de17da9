// The board's mouse work, tools, display options, undo history, annotations
// and arrows, as routines over the board's records. They reach the board
// window only through BoardEditControls, so that tests run them on plain
// records and watch what they ask of the window; the window binds each
// control to its widgets.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "model/list.h"
#include "model/records.h"
#include "model/undo.h"
#include "board/board_redraw.h"
#include "board/board_state.h"
#include "labedit/lab_tools.h"
#include "platform/qt/canvas.h"
#include "platform/qt/picture.h"

namespace ohm {

// The part box's entries, in box order.
inline constexpr int board_box_count = 15;
extern const char* const board_box_kinds[board_box_count];

// The board's undo snapshot: "操作文本" and "当前手绘元件号".
struct BoardUndoSnapshot {
  std::string document_text;
  int selected_element = 0;
};

// The board's state besides its drawing, for the life of its window.
struct BoardEditorState {
  BoardGrid grid;
  BoardDisplayOptions options;
  BoardToolState tools;
  BoardGestureState gesture;
  BoardPictures pictures;
  BoardTarget target;
  UndoHistory<BoardUndoSnapshot> undo;  // board_undo_stack
  Canvas arrow_preview{57, 32};         // "手绘箭头画板"
  List<Picture> box_pictures;           // board_box_pictures, 71 x 23, box order
  LabAnnotationState annotation;        // the edit box's font and measures
  int annotation_editing = 0;           // board_annotation_editing
  int box_offset = 0;                   // board_box_offset
  int window_open = 0;                  // board_window_open
  int not_minimised = 1;                // board_not_minimised
};

// What the routines work on: the drawing and the rest of the board's state.
struct BoardEdit {
  CircuitDocument& board;
  BoardEditorState& state;
};

// How a tool shows itself: its settings page (-1 leaves the page), the
// canvas's pointer and that page's colour bar pointer, and its hint
// (nullptr leaves the hint).
struct BoardToolLook {
  int page;
  LabPointer pointer;
  LabPointer bar_pointer;
  const char* hint;
};
const BoardToolLook& board_tool_look(const std::string& tool);

// What the routines ask of the board window. Hooks left empty are not called.
struct BoardEditControls {
  std::function<void()> redraw;          // the whole drawing anew onto "前绘画板"
  std::function<void()> repaint_canvas;  // "前绘画板" drawn on outside a redraw
  std::function<void(int page)> show_page;  // "手绘选择夹"
  std::function<void(const std::string&)> show_hint;  // "手绘提示超级编辑框"
  std::function<void(int element)> show_element;  // the selection boxes show that element
  std::function<void()> empty_selection_boxes;
  // The tool's pointers, the radio of the tool pressed and the box button
  // of its kind pressed, every other released.
  std::function<void(const std::string& tool, const BoardToolLook&)> show_tool;
  std::function<std::optional<AnnotationBox>()> annotation_box;  // nothing while it is hidden
  std::function<void()> hide_annotation_box;  // hides the edit box and empties its text
  // Shows the edit box for a new text with its first line's middle at (x, y).
  std::function<void(int x, int y)> open_annotation_box;
  std::function<void()> draw_arrow_preview;
  std::function<void()> show_option_ticks;  // the display options' menu items ticked from the state
};

// ---- tools -------------------------------------------------------------------

// A tool taken: a wire being drawn ends, the text being written is
// committed, then the tool shows itself.
void take_board_tool(const BoardEdit& e, const BoardEditControls& c, const std::string& tool);
// Shows the current tool (committing the text being written first).
void show_board_tool(const BoardEdit& e, const BoardEditControls& c);
// The select tool.
void reset_board_tool(const BoardEdit& e, const BoardEditControls& c);
// Ends a wire being drawn with a free end (before any command acts).
void end_board_wire(const BoardEdit& e, const BoardEditControls& c);
// A colour picked from a bar: the wire being drawn ends, new items take the
// colour, and unless the wire, annotation or arrow tool is on, the colouring
// tool takes over.
void take_board_colour(const BoardEdit& e, const BoardEditControls& c, int colour);
// The hint a colour bar shows for the current tool.
std::string board_colour_bar_hint(const std::string& tool);

// ---- the canvas "前绘画板" ------------------------------------------------------

void board_mouse_down(const BoardEdit& e, const BoardEditControls& c, int x, int y);
void board_mouse_move(const BoardEdit& e, const BoardEditControls& c, int x, int y);
void board_mouse_up(const BoardEdit& e, const BoardEditControls& c, int x, int y);
void board_right_press(const BoardEdit& e, const BoardEditControls& c);
void board_focus_lost(const BoardEdit& e, const BoardEditControls& c);
void board_double_click(const BoardEdit& e, const BoardEditControls& c, int x, int y);
// The four operation labels: 1 left-right, 2 up-down, 3 clockwise, 4
// counter-clockwise, on the selected element.
void board_operation(const BoardEdit& e, const BoardEditControls& c, int operation);

// ---- annotations and arrows -------------------------------------------------------

// The annotation tool's press: the edit box opens there for a new text.
void open_board_text(const BoardEdit& e, const BoardEditControls& c, int x, int y);
// What was typed becomes an annotation stored against the grid origin
// (nothing for a blank text); the edit box is hidden and emptied.
void commit_board_text(const BoardEdit& e, const BoardEditControls& c);
// A new arrow from the press point to (x, y), stored against the grid
// origin; pushes a snapshot and does not redraw.
void add_board_arrow(const BoardEdit& e, int x, int y);

// ---- undo and clearing ----------------------------------------------------------

void push_board_snapshot(const BoardEdit& e);
// The drawing emptied, the selection and the gesture dropped.
void clear_board_drawing(const BoardEdit& e, const BoardEditControls& c);
// The drawing of the snapshot under the newest; an empty board when none.
void step_board_back(const BoardEdit& e, const BoardEditControls& c);

// ---- display options ------------------------------------------------------------

// The four stored options: settings key, default, field, and the menu items
// that show it on and off.
struct BoardOptionRow {
  const char* key;
  const char* default_text;
  int BoardDisplayOptions::*field;
  const char* on_item;
  const char* off_item;
};
inline constexpr int board_option_count = 4;
extern const BoardOptionRow board_option_rows[board_option_count];

// Reads the four options from the settings store.
void read_board_options(BoardDisplayOptions& options);
// Option 0..3 (names in circle, meter signs, names, slider "P") on or off,
// stored, ticked and drawn.
void set_board_option(const BoardEdit& e, const BoardEditControls& c, int option, int on);
void restore_board_options(const BoardEdit& e, const BoardEditControls& c);
void toggle_board_grid_option(const BoardEdit& e, const BoardEditControls& c);

}  // namespace ohm
