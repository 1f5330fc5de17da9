// The lab editor's shared routines on plain records, with controls that
// record what the window was asked to do.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "edit_world.h"
#include "labedit/annotation_measure.h"
#include "labedit/lab_tools.h"


namespace ohm {
namespace {

// Controls with window effects append a line to calls, so tests compare both which effects ran and
// in what order; the other controls keep their last argument in a field.
struct World : test::EditRecords {

  // The window as the routines see it.
  std::vector<std::string> calls;
  std::optional<AnnotationBox> open_box;
  std::string hint_shown;
  int page = -1;
  LabPointer canvas_pointer = LabPointer::arrow;
  ToolRadio radio = ToolRadio::wire;
  int pressed_button = -1;
  std::map<std::string, std::string> panel_texts;
  LabEditControls controls;

  World() {
    controls.redraw_lab = [this](int rebuild) { calls.push_back("redraw " + std::to_string(rebuild)); };
    controls.push_lab_undo = [this] { calls.push_back("push"); };
    controls.stop_bell = [this] { calls.push_back("bell"); };
    controls.close_instrument_windows = [this] { calls.push_back("close windows"); };
    controls.show_settings_page = [this](int p) { page = p; };
    controls.set_canvas_pointer = [this](LabPointer p) { canvas_pointer = p; };
    controls.set_tool_radio = [this](ToolRadio r) { radio = r; };
    controls.press_box_button = [this](int k) { pressed_button = k; };
    controls.fill_component_box = [this] { calls.push_back("fill box"); };
    controls.show_hint = [this](const std::string& text) { hint_shown = text; };
    controls.focus_canvas = [this] { calls.push_back("focus"); };
    // Reading the box is itself recorded, so a commit with no box open still leaves one line.
    controls.annotation_box = [this] {
      calls.push_back("read box");
      return open_box;
    };
    controls.hide_annotation_box = [this] {
      calls.push_back("hide box");
      open_box.reset();
    };
    controls.panel.set_text = [this](std::string_view stem, const std::string& text) {
      panel_texts[std::string(stem)] = text;
    };
  }
};

TEST(LabTools, SelectToolCommitsTheAnnotationAndShowsTheCircuitHint) {
  World w;
  // Box at 100,92, 60 wide; with the caret at 2,1 the annotation lands at 102,93, its width is 60
  // minus the margin 18 plus 2, 44, and one line gives height 15.
  w.open_box = AnnotationBox{100, 92, 60, 23, "Hi"};
  w.annotation.lab_caret_point = {2, 1};
  w.annotation.annotation_margin = 18;
  w.annotation.annotation_line_height = 15;
  w.annotation.font.bold = 1;
  w.tools.current_colour = 0x0000FF;
  w.gesture.annotation_editing = 1;
  w.hint.hint_text = "提示：电路畅通。";
  w.hint.circuit_hints_hidden = 1;
  switch_to_select_tool(w.state, w.controls);

  ASSERT_EQ(w.lab.annotations.size(), 1);
  const AnnotationRecord& a = w.lab.annotations[1];
  EXPECT_EQ(a.left, 102);
  EXPECT_EQ(a.top, 93);
  EXPECT_EQ(a.width, 60 - 18 + 2);
  EXPECT_EQ(a.height, 15);
  EXPECT_EQ(a.margin, 18);
  EXPECT_EQ(a.line_height, 15);
  EXPECT_EQ(a.font.bold, 1);
  EXPECT_EQ(a.colour, 0x0000FF);
  EXPECT_EQ(w.gesture.annotation_editing, 0);
  // The box is read, hidden, the canvas redrawn, and only then the undo snapshot taken.
  EXPECT_EQ((std::vector<std::string>{"read box", "hide box", "redraw 0", "push"}), w.calls);

  EXPECT_EQ(w.tools.current_tool, "");
  EXPECT_EQ(w.canvas_pointer, LabPointer::hand);
  EXPECT_EQ(w.page, 0);
  EXPECT_EQ(w.radio, ToolRadio::select);
  EXPECT_EQ(w.pressed_button, 0);
  // With circuit hints hidden, the notice about hidden hints is shown instead of hint_text.
  EXPECT_EQ(w.hint_shown, "已隐藏电路提示，双击提示栏恢复显示。");
}

TEST(LabTools, BlankAnnotationsAreDroppedSilently) {
  // Empty text, ASCII spaces, and full-width spaces mixed with ASCII all count as blank.
  for (const char* text : {"", "   ", "　 　"}) {
    World w;
    w.open_box = AnnotationBox{0, 0, 10, 10, text};
    commit_lab_annotation(w.state, w.controls);
    EXPECT_TRUE(w.lab.annotations.empty()) << text;
    // A dropped annotation causes no redraw and no undo snapshot.
    EXPECT_EQ((std::vector<std::string>{"read box", "hide box"}), w.calls) << text;
  }
  // A lone line break is no blank: it is kept, though it draws nothing.
  World w;
  w.open_box = AnnotationBox{0, 0, 10, 10, "\r\n"};
  commit_lab_annotation(w.state, w.controls);
  EXPECT_EQ(w.lab.annotations.size(), 1);
  // A hidden box commits nothing.
  World idle;
  commit_lab_annotation(idle.state, idle.controls);
  // With no box open, the box is read and nothing else happens.
  EXPECT_EQ((std::vector<std::string>{"read box"}), idle.calls);
}

TEST(LabTools, ResetToolsLeavesAnAnnotationBeingWrittenAlone) {
  World w;
  w.open_box = AnnotationBox{0, 0, 10, 10, "typed"};
  w.tools.current_tool = "导线";
  w.hint.default_hint_text = "general";
  reset_tools(w.state, w.controls);
  // reset_tools chooses 电源, the cross pointer, no radio and box button 1, and calls no recording
  // control, so the open box is neither hidden nor committed.
  EXPECT_EQ(w.tools.current_tool, "电源");
  EXPECT_EQ(w.canvas_pointer, LabPointer::cross);
  EXPECT_EQ(w.radio, ToolRadio::none);
  EXPECT_EQ(w.pressed_button, 1);
  EXPECT_EQ(w.hint_shown, "general");
  EXPECT_TRUE(w.calls.empty());
  EXPECT_TRUE(w.lab.annotations.empty());
}

TEST(LabTools, CancelGestureDropsThePendingWireAndResetsItsMeter) {
  World w;
  ComponentRecord meter;
  meter.kind = "流表双";
  meter.name = "理想电流表1";
  meter.state = 1;
  meter.current_rating = 0.6;
  w.lab.components.push_back(meter);
  w.gesture.wire_drawing = 1;
  // A wire is being drawn from the meter's ∧ terminal; cancelling drops it and returns the meter
  // to state 0 with current_rating 3.0.
  w.gesture.pending_wire_start = "理想电流表1∧";
  w.gesture.pending_wire_points.push_back({1, 2});
  w.gesture.component_dragging = 1;
  w.gesture.wire_end_dragging = 1;
  w.gesture.dragged_probe = 2;
  w.gesture.lab_select_pressed = 1;
  w.gesture.slider_dragging = 1;
  cancel_canvas_gesture(w.state, w.controls);
  EXPECT_EQ(w.gesture.wire_drawing, 0);
  EXPECT_EQ(w.gesture.pending_wire_start, "");
  EXPECT_TRUE(w.gesture.pending_wire_points.empty());
  EXPECT_EQ(w.lab.components[1].state, 0);
  EXPECT_DOUBLE_EQ(w.lab.components[1].current_rating, 3.0);
  EXPECT_EQ(w.gesture.component_dragging, 0);
  EXPECT_EQ(w.gesture.wire_end_dragging, 0);
  EXPECT_EQ(w.gesture.dragged_probe, 0);
  EXPECT_EQ(w.gesture.lab_select_pressed, 0);
  EXPECT_EQ(w.gesture.slider_dragging, 1);  // not this routine's
  // The redraw happens only because something was pending; no undo snapshot is taken.
  EXPECT_EQ((std::vector<std::string>{"redraw 0"}), w.calls);

  // Nothing pending: no redraw.
  World idle;
  cancel_canvas_gesture(idle.state, idle.controls);
  EXPECT_TRUE(idle.calls.empty());
}

TEST(LabTools, CancelGestureForgetsTheWireOnlyWhenItsBendMoved) {
  for (int moved : {0, 1}) {
    World w;
    w.gesture.selected_wire = 3;
    w.gesture.wire_bend_dragging = 2;
    w.gesture.wire_bend_moved = moved;
    w.gesture.wire_drag_points.push_back({5, 5});
    cancel_canvas_gesture(w.state, w.controls);
    // A bend drag that moved the wire clears the selection, one that did not keeps wire 3; both
    // clear the bend state and its points.
    EXPECT_EQ(w.gesture.selected_wire, moved ? 0 : 3);
    EXPECT_EQ(w.gesture.wire_bend_dragging, 0);
    EXPECT_EQ(w.gesture.wire_bend_moved, 0);
    EXPECT_TRUE(w.gesture.wire_drag_points.empty());
  }
}

TEST(LabTools, ClearLabEmptiesEverythingButTheToolAndOptions) {
  World w;
  w.lab.components.push_back(ComponentRecord{});
  w.lab.wires.push_back(WireRecord{});
  w.lab.annotations.push_back(AnnotationRecord{});
  w.lab.arrows.push_back(ArrowRecord{});
  w.lab.kind_counters.fill(3);
  w.lab.multimeter_index = 1;
  w.lab.temp_lamp_present = 1;
  w.tools.selected_component = 1;
  w.tools.current_tool = "导线";
  w.instruments = {1, "理想电流表1", 1, 1, "电压表1", 0, 2, 1, "电阻箱1", 1, 1};
  w.gesture.selected_wire = 1;
  w.gesture.wire_drawing = 1;
  w.gesture.wire_bend_dragging = 1;
  w.analysis.source_shorted = 1;
  w.hint.hint_text = "提示：电路畅通。";
  w.box.offset = 8;
  w.box.page_up = true;
  w.open_box = AnnotationBox{0, 0, 10, 10, "typed"};
  clear_lab(w.state, w.controls);

  EXPECT_TRUE(w.lab.components.empty() && w.lab.wires.empty() && w.lab.annotations.empty() && w.lab.arrows.empty());
  for (int counter : w.lab.kind_counters) EXPECT_EQ(counter, 0);
  EXPECT_EQ(w.lab.multimeter_index, 0);
  EXPECT_EQ(w.lab.temp_lamp_present, 0);
  EXPECT_EQ(w.tools.selected_component, 0);
  // The current tool survives clear_lab.
  EXPECT_EQ(w.tools.current_tool, "导线");
  EXPECT_EQ(w.instruments.dial1_open + w.instruments.dial2_open + w.instruments.multimeter_window_open +
                w.instruments.resistance_box_window_open + w.instruments.last_dial_window +
                w.instruments.bell_sound_playing,
            0);
  EXPECT_EQ(w.instruments.dial1_meter_name + w.instruments.dial2_meter_name + w.instruments.resistance_box_name, "");
  EXPECT_EQ(w.gesture.selected_wire + w.gesture.wire_drawing + w.gesture.wire_bend_dragging, 0);
  EXPECT_EQ(w.analysis.source_shorted, 0);
  EXPECT_EQ(w.hint.hint_text, "");
  EXPECT_EQ(w.box.offset, 0);
  EXPECT_FALSE(w.box.page_up);
  EXPECT_EQ(w.page, 0);
  // The typed text is not committed: it goes with the lab.
  EXPECT_TRUE(w.lab.annotations.empty());
  // Panel labels return to their defaults: the voltage label text and an empty name box.
  EXPECT_EQ(w.panel_texts["电压标签"], "电压(Ⅴ)：");
  EXPECT_EQ(w.panel_texts["名称编辑框"], "");
  // Bell stopped, instrument windows closed, annotation box hidden without being read, then focus,
  // box refill and redraw; no undo snapshot.
  EXPECT_EQ((std::vector<std::string>{"bell", "close windows", "hide box", "focus", "fill box", "redraw 0"}), w.calls);
}

TEST(LabTools, PagingLabelFlipsTheBox) {
  World w;
  // With this box height one flip sets the offset to 8 and page_up; a second flip returns to 0,
  // and each flip focuses the canvas and refills the box.
  layout_component_box(w.box, 160 + 12 * 24);
  on_lab_box_page_label(w.state, w.controls);
  EXPECT_EQ(w.box.offset, 8);
  EXPECT_TRUE(w.box.page_up);
  on_lab_box_page_label(w.state, w.controls);
  EXPECT_EQ(w.box.offset, 0);
  EXPECT_EQ((std::vector<std::string>{"focus", "fill box", "focus", "fill box"}), w.calls);
}

TEST(AnnotationMeasure, LinesAndTheLongestByBytes) {
  Canvas canvas(10, 10);
  FontRecord font;
  // The margin is the canvas width of "aaa" and the line height that of "f"; empty text counts as
  // one line, height line plus 8, width the margin alone.
  const AnnotationMeasure empty = measure_annotation_box("", canvas, font);
  const int margin = canvas.text_extent("aaa").width;
  const int line = canvas.text_extent("f").height;
  EXPECT_EQ(empty.margin, margin);
  EXPECT_EQ(empty.line_height, line);
  EXPECT_EQ(empty.width, margin);
  EXPECT_EQ(empty.height, line + 8);

  struct Case {
    const char* text;
    const char* measured;  // the line whose width counts; nullptr: the margin alone
    int lines;
  };
  // Lines are counted by CRLF, a trailing CRLF adding an empty last line, so "ab\r\ncdef\r\n" has
  // 3; height is lines times line height plus 8.
  const Case cases[] = {
      {"abc", "abc", 1},
      {"ab\r\ncdef\r\n", "cdef", 3},
      {"\r\n", nullptr, 2},
      // Eight bytes beat seven, however wide the seven are.
      {"WWWWWWW\r\n注释文字", "注释文字", 2},
      {"注释文字\r\nWWWWWWWW", "注释文字", 2},
  };
  // In UTF-8 each of the four Chinese characters takes 3 bytes, 12 in all, so that line is the one
  // measured over seven or eight W's.
  for (const Case& c : cases) {
    const AnnotationMeasure m = measure_annotation_box(c.text, canvas, font);
    // Width is the measured line's pixel width plus the margin; when every line is empty only the
    // margin remains.
    const int width = c.measured ? canvas.text_extent(c.measured).width + margin : margin;
    EXPECT_EQ(m.width, width) << c.text;
    EXPECT_EQ(m.height, c.lines * line + 8) << c.text;
  }
}

}  // namespace
}  // namespace ohm
