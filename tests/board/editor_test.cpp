// The board editor's routines on plain records, with no window: the
// controls they ask of the window are recorded or faked here.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "model/document_text.h"
#include "board/board_editor.h"
#include "board/board_geometry.h"

namespace ohm::test {
namespace {

struct EditorWorld {
  CircuitDocument board;
  BoardEditorState state;
  BoardEditControls controls;
  std::optional<AnnotationBox> box;  // the edit box while it is shown
  std::string shown_tool = "?";
  int tool_shows = 0;
  int redraws = 0;

  EditorWorld() {
    state.target.back = Canvas(621, 502);
    state.target.front = Canvas(621, 502);
    compute_board_grid(state.grid, 621, 502);
    controls.redraw = [this] { ++redraws; };
    controls.show_tool = [this](const std::string& tool, const BoardToolLook&) {
      shown_tool = tool;
      ++tool_shows;
    };
    controls.annotation_box = [this] { return box; };
    controls.hide_annotation_box = [this] { box.reset(); };
    controls.open_annotation_box = [this](int x, int y) { box = AnnotationBox{x, y, 10, 20, ""}; };
  }
  BoardEdit edit() { return BoardEdit{board, state}; }
  int nx(int column) const { return board_node_pixel_x(state.grid, column); }
  int ny(int row) const { return board_node_pixel_y(state.grid, row); }
  void press_node(int column, int row) { board_mouse_down(edit(), controls, nx(column), ny(row)); }
  void click_node(int column, int row) {
    press_node(column, row);
    board_mouse_up(edit(), controls, nx(column), ny(row));
  }
  void tool(const std::string& name) { take_board_tool(edit(), controls, name); }
  void right_press() { board_right_press(edit(), controls); }
  // A resistor with its terminals at (5, 5) and (7, 5), and a wire from its
  // right terminal along row 5 to a free end in `end_column`.
  void resistor_with_wire(int end_column) {
    tool("电阻");
    click_node(6, 5);
    tool("导线");
    click_node(7, 5);
    click_node(end_column, 5);
    right_press();
  }
};

TEST(BoardEditor, PlacesWiresAndStepsBackWithoutAWindow) {
  EditorWorld w;
  w.tool("电阻");
  w.click_node(6, 5);  // terminals at (5, 5) and (7, 5)
  w.tool("电灯");
  w.click_node(12, 5);  // left terminal at (11, 5)
  ASSERT_EQ(w.board.components.size(), 2);
  EXPECT_EQ(w.state.tools.selected_board_element, 2);
  w.tool("导线");
  EXPECT_EQ(w.shown_tool, "导线");
  w.click_node(7, 5);
  EXPECT_EQ(w.state.gesture.board_wire_drawing, 1);
  w.click_node(11, 5);
  EXPECT_EQ(w.state.gesture.board_wire_drawing, 0);
  ASSERT_EQ(w.board.wires.size(), 1);
  EXPECT_EQ(w.board.wires[1].points.size(), 2);
  EXPECT_EQ(w.state.undo.size(), 3);
  step_board_back(w.edit(), w.controls);
  EXPECT_EQ(w.board.wires.size(), 0);
  EXPECT_EQ(w.board.components.size(), 2);
  // A wire ended after a free bend stays; one ended at its first point goes.
  w.click_node(7, 5);
  w.click_node(9, 5);
  w.right_press();
  EXPECT_EQ(w.board.wires.size(), 1);
  EXPECT_EQ(w.state.tools.board_tool, "导线");  // the press ended the wire, not the tool
  w.right_press();
  EXPECT_EQ(w.state.tools.board_tool, "");
  EXPECT_EQ(w.shown_tool, "");
}

TEST(BoardEditor, ARightPressEndsTheTextAndTheNextEndsTheTool) {
  EditorWorld w;
  w.tool("注释");
  w.press_node(4, 4);
  ASSERT_TRUE(w.box.has_value());
  EXPECT_EQ(w.state.annotation_editing, 1);
  w.box->text = "U=2V";
  w.right_press();
  ASSERT_EQ(w.board.annotations.size(), 1);
  EXPECT_EQ(w.board.annotations[1].text, "U=2V");
  EXPECT_FALSE(w.box.has_value());
  EXPECT_EQ(w.state.tools.board_tool, "注释");
  EXPECT_EQ(w.state.undo.size(), 1);
  w.right_press();
  EXPECT_EQ(w.state.tools.board_tool, "");
  // A blank text leaves nothing and pushes nothing.
  w.tool("注释");
  w.press_node(6, 6);
  w.box->text = "   ";
  w.right_press();
  EXPECT_EQ(w.board.annotations.size(), 1);
  EXPECT_EQ(w.state.undo.size(), 1);
}

// A picked colour goes to new items; it takes the brush unless a tool that
// draws in it is on, and the brush colours what lies under its press.
TEST(BoardEditor, APickedColourTakesTheBrushUnlessAToolDrawsInIt) {
  const struct {
    const char* tool;
    const char* after;
  } cases[] = {{"", "染色"}, {"电阻", "染色"}, {"删除元件及导线", "染色"},
               {"导线", "导线"}, {"注释", "注释"}, {"箭头", "箭头"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    EditorWorld w;
    w.tool(c.tool);
    const int shows = w.tool_shows;
    take_board_colour(w.edit(), w.controls, 0x0000FF);
    EXPECT_EQ(w.state.tools.board_colour, 0x0000FF);
    EXPECT_EQ(w.state.tools.board_tool, c.after);
    const bool switched = std::string_view(c.after) != c.tool;
    EXPECT_EQ(w.tool_shows, shows + (switched ? 1 : 0));
    EXPECT_EQ(w.shown_tool, switched ? c.after : c.tool);
  }
  EditorWorld w;
  w.resistor_with_wire(11);
  ASSERT_EQ(w.board.wires.size(), 1);
  w.tool("");
  take_board_colour(w.edit(), w.controls, 0x00FF00);
  const int snapshots = w.state.undo.size();
  w.click_node(9, 5);
  EXPECT_EQ(w.board.wires[1].colour, 0x00FF00);
  EXPECT_EQ(w.state.undo.size(), snapshots + 1);
  w.click_node(9, 9);  // nothing there: nothing coloured, nothing pushed
  EXPECT_EQ(w.state.undo.size(), snapshots + 1);
}

// A damaged drawing may hold the largest wire number: a new wire would have
// no number left, so a press that would start one, on a terminal or on a
// wire, starts none and changes nothing.
TEST(BoardEditor, NoWireStartsWhenTheWireNumbersAreUsedUp) {
  EditorWorld w;
  w.resistor_with_wire(9);
  ASSERT_EQ(w.board.wires.size(), 1);
  w.board.last_wire_number = INT_MAX;
  const std::string before = serialise_circuit_text(w.board, board_document);
  const int snapshots = w.state.undo.size();
  for (const int column : {5, 7, 8}) {  // a free terminal, a wire's end, a wire's middle
    SCOPED_TRACE(column);
    w.click_node(column, 5);
    EXPECT_EQ(w.state.gesture.board_wire_drawing, 0);
    EXPECT_EQ(serialise_circuit_text(w.board, board_document), before);
    EXPECT_EQ(w.state.undo.size(), snapshots);
  }
}

}  // namespace
}  // namespace ohm::test
