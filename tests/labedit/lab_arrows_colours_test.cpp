// The arrow tool and page, the colour bars and the colouring tool.
#include <gtest/gtest.h>

#include "model/document_text.h"
#include "edit_world.h"
#include "labedit/lab_arrow_page.h"
#include "labedit/lab_colouring.h"

namespace ohm {
namespace {

using test::EditWorld;
using Calls = std::vector<std::string>;

// Runs arrow gestures through press, move and release, giving every move a canvas of 621 by 502.
struct ArrowWorld : EditWorld {
  int style = 1, head = 20, shaft = 4;
  // The tests read and write style, head and shaft directly and see the changes made through
  // settings, so settings refers to these members. They are declared first so that they exist when
  // it is built.
  ArrowSettings settings{style, head, shaft};
  ArrowWorld() { tools.current_tool = arrow_tool; }
  // The press sets lab_select_pressed and switches to page 2. The flag is cleared here so the test
  // sees the press set it.
  void press(int x, int y) {
    gesture.press_x = x;
    gesture.press_y = y;
    gesture.lab_select_pressed = 0;
    press_lab_arrow_tool(state, controls);
  }
  bool move(int x, int y) { return move_lab_arrow_tool(state, controls, settings, x, y, 621, 502); }
  void release(int x, int y) {
    gesture.lab_select_pressed = 0;
    release_lab_arrow_tool(state, controls, settings, x, y);
  }
};

// A move of 1 px each way starts no drag, and the release then adds nothing. A move of 2 px starts
// one. Once dragging, even a release back at the press point adds an arrow, with a zero offset,
// and resets the press and drag state.
TEST(ArrowTool, StartsAfterTwoPixelsAndIsAddedAtTheRelease) {
  ArrowWorld w;
  w.tools.current_colour = 0x123456;
  w.press(100, 100);
  EXPECT_EQ(w.page, 2);
  EXPECT_EQ(w.gesture.lab_select_pressed, 1);
  EXPECT_TRUE(w.move(101, 99));
  EXPECT_EQ(w.gesture.arrow_dragging, 0);
  EXPECT_TRUE(w.calls.empty());
  w.release(101, 99);
  EXPECT_EQ(w.lab.arrows.size(), 0);

  w.press(100, 100);
  w.move(100, 102);
  EXPECT_EQ(w.gesture.arrow_dragging, 1);
  EXPECT_EQ(w.gesture.drag_y, 102);
  w.move(100, 100);
  EXPECT_EQ(w.calls, (Calls{"redraw 0", "redraw 0"}));
  w.release(100, 100);
  ASSERT_EQ(w.lab.arrows.size(), 1);
  // Fields in order: style, colour, head, shaft, the press x and y, then the offset dx and dy.
  EXPECT_EQ(w.lab.arrows[1], (ArrowRecord{1, 0x123456, 20, 4, 100, 100, 0, 0}));
  EXPECT_EQ(w.calls.back(), "push");
  EXPECT_EQ(w.gesture.press_x, 0);
  EXPECT_EQ(w.gesture.drag_x, 0);
  EXPECT_EQ(w.gesture.arrow_dragging, 0);
}

// A move ending within 14 px of an edge, inclusive, fixes the arrow at once. In x, 621 − 14 = 607
// fixes and 606 does not, 14 fixes and 15 does not; in y, 502 − 14 = 488 fixes and 487 does not.
// The gesture then ends, so later moves return false and draw nothing.
TEST(ArrowTool, FixedAtOnceNearTheCanvasEdge) {
  struct Case {
    int x, y;
    bool fixed;
  } cases[] = {{607, 200, true}, {606, 200, false}, {14, 200, true}, {15, 200, false},
               {300, 14, true},  {300, 488, true},  {300, 487, false}};
  for (const Case& c : cases) {
    ArrowWorld w;
    w.press(300, 200);
    w.move(c.x, c.y);
    EXPECT_EQ(w.lab.arrows.size(), c.fixed ? 1 : 0) << c.x << "," << c.y;
    if (!c.fixed) continue;
    EXPECT_EQ(w.lab.arrows[1].dx, c.x - 300);
    EXPECT_EQ(w.gesture.lab_select_pressed, 0);
    // Later moves draw nothing and the release adds nothing more.
    w.calls.clear();
    EXPECT_FALSE(w.move(c.x - 50, c.y));
    w.release(c.x - 50, c.y);
    EXPECT_TRUE(w.calls.empty());
    EXPECT_EQ(w.lab.arrows.size(), 1);
  }
}

// The move checks the current tool and does nothing under another one, even in the middle of a
// gesture.
TEST(ArrowTool, OtherToolsDoNotDraw) {
  ArrowWorld w;
  w.press(100, 100);
  w.tools.current_tool = select_tool;
  EXPECT_FALSE(w.move(150, 150));
}

// An arrow record written as lab document text and parsed back compares equal, field by field.
TEST(ArrowStyle, SurvivesTheDocumentText) {
  CircuitDocument lab;
  lab.arrows.push_back(ArrowRecord{1, 0xFF, 20, 4, 10, 20, 30, 40});
  CircuitDocument back;
  parse_circuit_text(serialise_circuit_text(lab, lab_document), lab_document, back);
  ASSERT_EQ(back.arrows.size(), 1);
  EXPECT_EQ(back.arrows[1], lab.arrows[1]);
}

struct PageWorld {
  int style = 0, head = 30, shaft = 12;
  // Bound the same way as in ArrowWorld; the edit texts below start at the same 30 and 12.
  ArrowSettings settings{style, head, shaft};
  std::map<std::string, std::string> texts, stored;
  std::string hint;
  Calls previews;
  ArrowPageView page;
  PageWorld() {
    page.set_text = [this](std::string_view stem, const std::string& t) { texts[std::string(stem)] = t; };
    page.store_option = [this](const char* key, const std::string& t) { stored[key] = t; };
    page.show_hint = [this](const std::string& t) { hint = t; };
    page.clear_previews = [this] { previews.push_back("clear"); };
    page.draw_previews = [this] { previews.push_back("draw"); };
    texts["实物箭刃编辑框"] = "30";
    texts["实物箭柄编辑框"] = "12";
  }
  // The head step reads both edit texts, since a new head can lower the shaft limit.
  void head_step(int s) {
    step_arrow_head_length(settings, page, s, texts["实物箭刃编辑框"], texts["实物箭柄编辑框"]);
  }
  void shaft_step(int s) { step_arrow_shaft_width(settings, page, s, texts["实物箭柄编辑框"]); }
};

// The expected limits fit (head − 6) / 2 rounded down: 30 gives 12, 29 gives 11, 10 gives 2 and 6
// gives 0. The head is kept within 10 to 30. The shaft is kept within 1 to the limit, and the
// floor of 1 wins when the limit is 0. A step applies to the number in the edit text, where no
// number counts as 0, so an empty head text stepped up gives 1 and is raised to 10.
TEST(ArrowPage, HeadAndShaftClampsKeysAndHint) {
  PageWorld w;
  w.head_step(-1);
  EXPECT_EQ(w.head, 29);
  EXPECT_EQ(w.shaft, 11);
  EXPECT_EQ(w.texts["实物箭柄编辑框"], "11");
  EXPECT_EQ(w.stored, (std::map<std::string, std::string>{{"SWJRC", "29"}}));
  EXPECT_EQ(w.hint, "当前箭刃长对应的箭柄粗上限值为11。");
  EXPECT_EQ(w.previews, (Calls{"clear", "draw"}));
  w.head_step(1);
  EXPECT_EQ(w.head, 30);
  EXPECT_EQ(w.shaft, 11);
  EXPECT_EQ(w.hint, "当前箭刃长对应的箭柄粗上限值为12。");
  w.stored.clear();
  w.head_step(1);  // at the top: kept, and stored again
  EXPECT_EQ(w.head, 30);
  EXPECT_EQ(w.stored["SWJRC"], "30");

  // Down to 10: limit 2.
  w.texts["实物箭刃编辑框"] = "11";
  w.head_step(-1);
  w.head_step(-1);
  EXPECT_EQ(w.head, 10);
  EXPECT_EQ(w.texts["实物箭刃编辑框"], "10");
  EXPECT_EQ(w.shaft, 2);
  // A head step that lowers the shaft stores only the head. The shaft key is written by a shaft
  // step, even one that changes nothing.
  EXPECT_TRUE(w.stored.count("SWJBC") == 0);
  w.shaft_step(1);
  EXPECT_EQ(w.shaft, 2);
  EXPECT_EQ(w.stored["SWJBC"], "2");
  w.texts["实物箭柄编辑框"] = "1";
  w.shaft_step(-1);
  EXPECT_EQ(w.shaft, 1);
  EXPECT_EQ(w.texts["实物箭柄编辑框"], "1");
  w.texts["实物箭柄编辑框"] = "abc";  // no number counts 0
  w.shaft_step(1);
  EXPECT_EQ(w.shaft, 1);

  // A head of 7 or less read at start-up: the limit is below 1, the shaft 1.
  w.head = 6;
  w.texts["实物箭柄编辑框"] = "3";
  w.shaft_step(1);
  EXPECT_EQ(w.shaft, 1);
  EXPECT_EQ(w.hint, "当前箭刃长对应的箭柄粗上限值为0。");
  w.texts["实物箭刃编辑框"] = "";
  w.head_step(1);
  EXPECT_EQ(w.head, 10);
}

// There are only two styles, so a step either way flips between 0 and 1. Each step stores the
// style and redraws the previews.
TEST(ArrowPage, StyleWraps) {
  PageWorld w;
  struct Step {
    int step, style;
  } steps[] = {{1, 1}, {1, 0}, {-1, 1}, {-1, 0}};
  for (const Step& s : steps) {
    w.previews.clear();
    step_arrow_style(w.settings, w.page, s.step);
    EXPECT_EQ(w.style, s.style);
    EXPECT_EQ(w.stored["SWJLX"], std::to_string(s.style));
    EXPECT_EQ(w.previews, (Calls{"clear", "draw"}));
  }
}

// Bars whose top-left pixels tell the small and large pictures apart.
struct Bars {
  Picture small, large;
  Bars() {
    QImage s(130, 24, QImage::Format_RGB32), l(195, 36, QImage::Format_RGB32);
    s.fill(QColor(250, 250, 250));
    l.fill(QColor(1, 2, 3));
    // Read back as 0x302010, because the picked colour keeps red in the low byte. Likewise (250,
    // 250, 250) gives 0xFAFAFA and (1, 2, 3) gives 0x030201.
    s.setPixel(129, 23, qRgb(0x10, 0x20, 0x30));
    small = make_picture(s);
    large = make_picture(l);
  }
};

struct ColourWorld : EditWorld {
  Bars bars;
  int strip = -1, box_colour = -1;
  int previews = 0;
  ColourPickView view;
  ColourWorld() {
    view.show_current_colour = [this](int c) { strip = c; };
    view.set_annotation_colour = [this](int c) { box_colour = c; };
    view.draw_arrow_previews = [this] { ++previews; };
  }
  // large says which panel is shown, and x and y are read in that panel's picture.
  void pick(bool large, int x, int y) {
    pick_lab_bar_colour(state, controls, view, bars.small, bars.large, large, x, y);
  }
};

TEST(ColourBars, ThePixelComesFromThePanelShown) {
  ColourWorld w;
  w.pick(false, 0, 0);
  EXPECT_EQ(w.tools.current_colour, 0xFAFAFA);
  EXPECT_EQ(w.strip, 0xFAFAFA);
  EXPECT_EQ(w.box_colour, 0xFAFAFA);
  EXPECT_EQ(w.previews, 1);
  w.pick(false, 129, 23);
  EXPECT_EQ(w.tools.current_colour, 0x302010);
  w.pick(true, 0, 0);
  EXPECT_EQ(w.tools.current_colour, 0x030201);
  // Outside the picture of the panel shown: nothing is picked.
  w.pick(false, 150, 30);
  EXPECT_EQ(w.tools.current_colour, 0x030201);
  // Still 3: the pick outside the small picture ran none of the view's updates.
  EXPECT_EQ(w.previews, 3);
  w.pick(true, 150, 30);
  EXPECT_EQ(w.tools.current_colour, 0x030201);
}

// The tools in the first three cases stay selected. Any other tool, the empty one included,
// becomes 染色. A tool that was not already 染色 also gets the brush pointer, no radio and button 0.
// The page index is left alone.
TEST(ColourBars, TheWireAnnotationAndArrowToolsStayOthersTurnIntoTheBrush) {
  struct Case {
    const char* tool;
    const char* after;
  } cases[] = {{"导线", "导线"}, {"注释", "注释"},     {"箭头", "箭头"}, {"", "染色"},
               {"删除元件及导线", "染色"}, {"电源", "染色"}, {"染色", "染色"}};
  for (const Case& c : cases) {
    ColourWorld w;
    w.tools.current_tool = c.tool;
    w.page = 1;
    w.pick(false, 5, 5);
    EXPECT_EQ(w.tools.current_tool, c.after);
    const bool brush = std::string(c.tool) != c.after || std::string(c.tool) == "染色";
    if (brush && std::string(c.tool) != "染色") {
      EXPECT_EQ(w.canvas_pointer, LabPointer::paint_brush);
      EXPECT_EQ(w.radio, ToolRadio::none);
      EXPECT_EQ(w.pressed_button, 0);
    }
    if (!brush) {
      EXPECT_EQ(w.radio, ToolRadio::select);
      EXPECT_EQ(w.pressed_button, -1);
    }
    EXPECT_EQ(w.page, 1);  // the pages stay
  }
}

// Each of the three drawing tools gets its own hint; every other tool gets the brush usage text.
TEST(ColourBars, HintByTool) {
  EXPECT_STREQ(lab_colour_bar_hint("导线"), "当导线按钮处于按下状态时，点击右下角彩条可画相应色彩导线。");
  EXPECT_STREQ(lab_colour_bar_hint("注释"), "当注释按钮处于按下状态时，点击右下角彩条可输入相应色彩文字注释。");
  EXPECT_STREQ(lab_colour_bar_hint("箭头"), "当箭头按钮处于按下状态时，点击右下角彩条可画相应色彩箭头。");
  for (const char* tool : {"", "染色", "电源", "删除元件及导线"})
    EXPECT_STREQ(lab_colour_bar_hint(tool),
                 "颜料刷子用法：导线按钮、注释按钮、箭头按钮均未按下时用刷子尖点击彩条取色，再用刷子点击现有的导线、"
                 "注释、箭头可更改其颜色。\r\n取消颜料刷子：在实验区右击鼠标可切换到选择工具。");
}

// One press colours one thing, in this order: an arrow hit, else an annotation hit, else the first
// wire with a vertex near the press. At (5, 5) both fakes hit and only the arrow changes. The
// press also sets page 0.
TEST(ColouringTool, ArrowThenAnnotationThenTheFirstWireNear) {
  ColourWorld w;
  w.tools.current_colour = 0x00FF00;
  w.lab.arrows.push_back(ArrowRecord{0, 0, 15, 3, 0, 0, 10, 0});
  w.lab.annotations.push_back(AnnotationRecord{});
  w.add_wire("", "", {{100, 100}, {200, 100}});
  w.add_wire("", "", {{115, 115}});
  // The fakes: the arrow at (5, 5), the annotation there and at (50, 50).
  w.hooks.hit_arrow = [](int x, int y) { return x == 5 && y == 5 ? 1 : 0; };
  w.hooks.hit_annotation = [](int x, int y) { return (x == 5 && y == 5) || (x == 50 && y == 50) ? 1 : 0; };

  colour_lab_press(w.state, w.controls, w.hooks, 5, 5);
  EXPECT_EQ(w.page, 0);
  EXPECT_EQ(w.lab.arrows[1].colour, 0x00FF00);
  EXPECT_EQ(w.lab.annotations[1].colour, 0);
  EXPECT_EQ(w.calls, (Calls{"redraw 0", "push"}));

  w.calls.clear();
  colour_lab_press(w.state, w.controls, w.hooks, 50, 50);
  EXPECT_EQ(w.lab.annotations[1].colour, 0x00FF00);
  EXPECT_EQ(w.calls, (Calls{"redraw 0", "push"}));

  // A wire is reached only through its vertices, within 15 px in x and in y, inclusive. (215, 115)
  // is 15 and 15 from (200, 100) and hits; (216, 100) misses; (150, 100), on the segment between
  // vertices, misses. At (110, 110) both wires are near and the first wins; at (130, 130) only
  // wire 2's vertex is.
  struct Case {
    int x, y;
    int first, second;
  } cases[] = {{215, 115, 0xFF, 0}, {216, 100, 0, 0}, {85, 100, 0xFF, 0}, {84, 100, 0, 0}, {130, 130, 0, 0xFF}, {110, 110, 0xFF, 0},
               {150, 100, 0, 0}};
  for (const Case& c : cases) {
    w.calls.clear();
    // Both wires are reset for each case, so only this press's colouring shows.
    w.lab.wires[1].colour = w.lab.wires[2].colour = 0;
    w.tools.current_colour = 0xFF;
    colour_lab_press(w.state, w.controls, w.hooks, c.x, c.y);
    EXPECT_EQ(w.lab.wires[1].colour, c.first) << c.x << "," << c.y;
    EXPECT_EQ(w.lab.wires[2].colour, c.second) << c.x << "," << c.y;
    EXPECT_EQ(w.calls, ((c.first || c.second) ? Calls{"redraw 0", "push"} : Calls{}));
  }

  // An equal colour is still written and still recorded.
  w.calls.clear();
  colour_lab_press(w.state, w.controls, w.hooks, 110, 110);
  colour_lab_press(w.state, w.controls, w.hooks, 110, 110);
  EXPECT_EQ(w.calls, (Calls{"redraw 0", "push", "redraw 0", "push"}));
}

}  // namespace
}  // namespace ohm
