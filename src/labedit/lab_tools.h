// The lab's tools and the routines the rest of the program calls to put the
// lab editor in a known state: the select tool, the tool of a fresh lab, an
// abandoned gesture, an annotation ended, the whole lab cleared, and the
// component box's paging.
//
// These routines change the program-wide records they are given and reach
// the main window's controls only through LabEditControls, so that tests
// run them on plain records and watch what they ask of the window.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "model/component_box.h"
#include "model/document_text.h"
#include "model/lab_state.h"
#include "model/options.h"
#include "model/records.h"
#include "circuit/analysis_records.h"
#include "labview/lab_redraw.h"
#include "params/panel_view.h"
#include "params/settings_panel.h"

namespace ohm {

// Mouse pointers of the lab's controls: the system's hand, cross, I-beam and
// arrow, and the program's own paint brush and eraser.
enum class LabPointer { hand, cross, ibeam, arrow, paint_brush, eraser };

// The tool radios of the tool box.
enum class ToolRadio { none, select, erase, wire };

// The current tool's texts besides the component kinds.
inline constexpr const char* select_tool = "";
inline constexpr const char* wire_tool = "导线";
inline constexpr const char* delete_tool = "删除元件及导线";
inline constexpr const char* colouring_tool = "染色";
inline constexpr const char* annotation_tool = "注释";
inline constexpr const char* arrow_tool = "箭头";
inline constexpr const char* first_box_tool = "电源";

// The annotation being written: the font the next annotation takes, the
// measures of that font, and where the text starts inside the edit box.
struct LabAnnotationState {
  FontRecord font;  // the font of the edit box "实物注释编辑框"
  int annotation_margin = 0;       // width of "aaa" in that font
  int annotation_line_height = 0;  // height of "f"
  int annotation_box_width = 0;
  int annotation_box_height = 0;
  PointRecord lab_caret_point;  // the text's origin inside the edit box
};

// The edit box as it stands on the canvas, while it is shown.
struct AnnotationBox {
  int left = 0, top = 0, width = 0, height = 0;
  std::string text;  // lines separated by CR LF
};

struct LabEditHooks;
struct AnnotationPageView;

// The settings the next arrow takes (program-wide, persisted).
struct ArrowSettings {
  int& style;
  int& head_length;
  int& shaft_width;
};

// The records the editor works on.
struct LabEditState {
  CircuitDocument& lab;
  AnalysisState& analysis;
  InstrumentState& instruments;
  LabGestureState& gesture;
  LabToolState& tools;
  HintState& hint;
  ComponentBoxState& box;
  LabAnnotationState& annotation;
  // Options the editor reads (wire pen width, manual zeroing, arrow
  // settings) and the canvases it draws on outside a redraw: a pending
  // wire over the back canvas, the arrow page's two previews. Null in
  // tests that do not need them.
  const MainOptions* options = nullptr;
  LabViewTarget* target = nullptr;
  Canvas* arrow_preview_small = nullptr;  // "实物箭头画板小"
  Canvas* arrow_preview_large = nullptr;  // "实物箭头画板大"
  // What the select tool's operations, the sliders and clips, the colouring,
  // annotation and arrow tools reach besides the controls; without them
  // those branches of the canvas's events do nothing.
  const LabEditHooks* hooks = nullptr;
  const AnnotationPageView* annotation_page = nullptr;
  std::optional<ArrowSettings> arrow_settings{};
  int canvas_width = 0, canvas_height = 0;  // "显示画板"'s current size
};

// What the editor asks of the main window. Hooks left empty are not called.
struct LabEditControls {
  std::function<void(int rebuild)> redraw_lab;  // redraw_lab(rebuild, 0)
  std::function<void()> push_lab_undo;
  std::function<void()> stop_bell;
  std::function<void()> close_instrument_windows;  // every open close-up window, by its own closing
  std::function<void(int page)> show_settings_page;  // both twins of "实物选择夹"
  std::function<void(LabPointer)> set_canvas_pointer;          // "显示画板"
  std::function<void(LabPointer)> set_component_bars_pointer;  // "实物元件彩条框小"/"大"
  std::function<void(ToolRadio)> set_tool_radio;  // that radio pressed, the other two released
  std::function<void(int button)> press_box_button;  // button k pressed, every other released; 0 none
  std::function<void()> fill_component_box;  // pictures, pressed button and paging picture from the state
  std::function<void(const std::string&)> show_hint;  // "实物提示超级编辑框"
  std::function<void()> focus_canvas;
  std::function<std::optional<AnnotationBox>()> annotation_box;  // nothing while it is hidden
  std::function<void()> hide_annotation_box;  // hides the edit box and empties its text
  SettingsPanelView panel;
  // The schematic board's selection controls, for board mode of the panel.
  BoardPanelView board;

  // The whole lab analysed anew; it ends by redrawing with rebuild 1.
  std::function<void()> analyse_circuit;
  std::function<void()> clear_undo_history;  // the lab's
  // Each runs that window's own closing.
  std::function<void(int n)> close_dial_window;
  std::function<void()> close_resistance_box_window;
  std::function<void()> close_multimeter_window;
  std::function<void(int n)> refresh_dial_window;
  // The colour bars of page 1 or 2 ("实物注释彩条框", "实物箭头彩条框").
  std::function<void(int page, LabPointer)> set_page_bars_pointer;
  // The display canvas or the arrow previews changed outside a redraw.
  std::function<void()> repaint_canvas;
  std::function<void()> repaint_arrow_previews;
  // "实物_选择" is the selected radio.
  std::function<bool()> select_radio_selected;
};

// The select tool: ends an annotation, hand pointer, page 0, "实物_选择"
// pressed and every other tool button released, the circuit hint shown.
// A tool of the tool box's radios taken: the annotation being written ends,
// then the pointers, the component page, the radio (every box button
// released) and the hint.
void take_radio_tool(LabEditState& state, const LabEditControls& controls, const char* tool, ToolRadio radio,
                     LabPointer canvas_pointer, LabPointer bars_pointer, const std::string& hint);
void switch_to_select_tool(LabEditState& state, const LabEditControls& controls);

// The tool of a fresh lab, placing the power source; leaves an annotation
// being written alone.
void reset_tools(LabEditState& state, const LabEditControls& controls);

// Drops a wire in progress and any drag of a component, wire end, bend or
// probe; a component keeps the place it was dragged to.
void cancel_canvas_gesture(LabEditState& state, const LabEditControls& controls);

// The record of the text typed into an open annotation box: its place is the
// box's less the origin (the board stores it against its grid), its font the
// page's, the face without the characters that would break `record`.
AnnotationRecord annotation_record(const LabAnnotationState& a, const AnnotationBox& box, int origin_x, int origin_y,
                                   int colour, std::string text,
                                   TextRecord record = TextRecord::board_annotation);
// Ends the annotation edit box: a text that is more than spaces becomes an
// annotation (redrawn and recorded for undo); the box is hidden and emptied.
// The text and the font's face lose the characters that would break the
// record first, so a text of such characters only is blank.
// Callers clear annotation_editing first.
void commit_lab_annotation(LabEditState& state, const LabEditControls& controls);
// The annotation being written ends (a press, a tool change): committed.
void end_annotation_editing(LabEditState& state, const LabEditControls& controls);

// True when nothing but ASCII and full-width spaces is in the text.
bool is_blank_annotation(const std::string& text);

// Empties the lab and everything that shows it: bell, close-up windows,
// lists, counters, selection, gesture, the settings panel's component page,
// the annotation box, the component box's paging. Tool, options and undo
// history are for the caller to handle.
void clear_lab(LabEditState& state, const LabEditControls& controls);

// The paging label "实物上下标签" pressed: the other screenful of entries.
void on_lab_box_page_label(LabEditState& state, const LabEditControls& controls);

}  // namespace ohm
