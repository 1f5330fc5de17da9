// Writing annotations: the edit box's opening, growth and commit, and the
// font page with and without an open box.
#include <gtest/gtest.h>

#include "edit_world.h"
#include "labedit/annotation_measure.h"
#include "labedit/lab_annotation_page.h"

namespace ohm {
namespace {

using Calls = std::vector<std::string>;

// The edit box and the page's controls as plain state.
struct AnnotationWorld : test::EditWorld {
  // Passed to every measuring call, so the measures the tests expect are all taken on this same
  // canvas.
  Canvas canvas{200, 200};
  // Empty while no edit box is open. show_empty_box fills it, hide_annotation_box resets it and
  // place_box writes through it, so the box can be placed only after it has been shown.
  std::optional<AnnotationBox> box;
  FontRecord box_font;
  int box_colour = -1;
  bool focused = false;
  bool caret_at_end = false;
  std::map<std::string, std::string> labels;
  std::map<std::string, bool> lists;
  std::map<std::string, std::pair<std::string, bool>> list_under;  // list -> label, focused
  AnnotationPageView page;

  // The margin and line height come from measuring the empty text in this font. A box opened with
  // no further setup therefore gets its font's measures.
  AnnotationWorld() {
    tools.current_tool = annotation_tool;
    annotation.font.face_name = "宋体";
    annotation.font.size = 9;
    const AnnotationMeasure m = measure_annotation_box("", canvas, annotation.font);
    annotation.annotation_margin = m.margin;
    annotation.annotation_line_height = m.line_height;

    // Captions are stored under the stem they were written to, and the page tests read what the
    // page shows from here.
    page.set_text = [this](std::string_view stem, const std::string& t) { labels[std::string(stem)] = t; };
    // The page and the commit controls read the same optional. The box opened through the page is
    // the one the commit sees and resets.
    page.box = [this] { return box; };
    page.show_empty_box = [this](int colour) {
      box = AnnotationBox{};
      box_colour = colour;
    };
    page.place_box = [this](int l, int t, int w, int h) {
      box->left = l;
      box->top = t;
      box->width = w;
      box->height = h;
    };
    page.set_box_font = [this](const FontRecord& f) { box_font = f; };
    page.focus_box = [this] { focused = true; };
    // Always returns {1, 2} and marks the caret as not at the end; the open test checks that this
    // point is kept as lab_caret_point.
    page.caret_at_start = [this] {
      caret_at_end = false;
      return PointRecord{1, 2};
    };
    page.caret_to_end = [this] { caret_at_end = true; };
    // A list never mentioned reads as hidden, since operator[] inserts false.
    page.list_shown = [this](const std::string& l) { return lists[l]; };
    page.focus_list = [this](const std::string& l) { list_under[l].second = true; };
    page.show_list_under = [this](const std::string& l, const std::string& label) {
      lists[l] = true;
      list_under[l].first = label;
    };
    page.hide_list = [this](const std::string& l) { lists[l] = false; };

    controls.annotation_box = [this] { return box; };
    controls.hide_annotation_box = [this] { box.reset(); };
  }

  void open(int x, int y) { open_lab_annotation(state, controls, page, x, y); }
  // Sets the text the way typing would, then sends the change notice that remeasures and resizes
  // the box.
  void type(const std::string& text) {
    box->text = text;
    on_annotation_text_changed(annotation, canvas, page);
  }
  // The editing flag is cleared first, so the commit runs with no edit in progress.
  void commit() {
    gesture.annotation_editing = 0;
    commit_lab_annotation(state, controls);
  }
};

// The expected tops are the press y less half the line height, with the half cut toward zero. With
// a line of 15, 100 − 7.5 gives 92, 3 − 7.5 gives −4 and 0 − 7.5 gives −7; with a line of 14, 100
// − 7 gives 93. The width is the margin and the height is the line height plus 8.
TEST(AnnotationBox, OpensAtThePressWithTheEmptyTextsSize) {
  struct Case {
    int y, line_height, top;
  } cases[] = {{100, 15, 92}, {3, 15, -4}, {100, 14, 93}, {0, 15, -7}, {-3, 15, -10}};
  for (const Case& c : cases) {
    AnnotationWorld w;
    w.annotation.annotation_line_height = c.line_height;
    w.annotation.annotation_margin = 18;
    w.tools.current_colour = 0x0000FF;
    w.open(100, c.y);
    ASSERT_TRUE(w.box);
    EXPECT_EQ(w.box->left, 100);
    EXPECT_EQ(w.box->top, c.top) << c.y;
    EXPECT_EQ(w.box->width, 18);
    EXPECT_EQ(w.box->height, c.line_height + 8);
    EXPECT_EQ(w.box_colour, 0x0000FF);
    // Qualified because AnnotationWorld's own page member hides the base's page index.
    EXPECT_EQ(w.EditWorld::page, 1);
    EXPECT_TRUE(w.focused);
    EXPECT_EQ(w.gesture.annotation_editing, 1);
    EXPECT_EQ(w.annotation.lab_caret_point, (PointRecord{1, 2}));
  }
}

// Two CRLFs make three lines, the empty last one included, so the height is three line heights
// plus 8. The left and top stay where the box opened.
TEST(AnnotationBox, GrowsWithTheTextKeepingItsCornerAndTheMeasures) {
  AnnotationWorld w;
  w.open(50, 60);
  const int margin = w.annotation.annotation_margin, line = w.annotation.annotation_line_height;
  const AnnotationBox opened = *w.box;
  w.type("abc\r\ndefgh\r\n");
  const AnnotationMeasure m = measure_annotation_box("abc\r\ndefgh\r\n", w.canvas, w.annotation.font);
  EXPECT_EQ(w.box->left, opened.left);
  EXPECT_EQ(w.box->top, opened.top);
  EXPECT_EQ(w.box->width, m.width);
  EXPECT_EQ(w.box->height, 3 * line + 8);
  EXPECT_EQ(w.annotation.annotation_box_width, m.width);
  EXPECT_EQ(w.annotation.annotation_margin, margin);
}

// A text left empty once spaces, full-width spaces and the separator marks are removed is dropped
// with no call at all. Other texts lose only those marks. The face name is cleaned the same way,
// so 宋‖体 becomes 宋体.
TEST(AnnotationCommit, BlankAndSeparatorTextsAreDroppedOthersCleaned) {
  struct Case {
    const char* typed;
    const char* stored;  // nullptr: nothing added
  } cases[] = {{"  　 ", nullptr},
               {"■‖★", nullptr},
               {" ‖ ", nullptr},
               {"\r\n", "\r\n"},
               {"电■流‖表★", "电流表"},
               {"a|b┇c", "a|b┇c"},  // harmless in an annotation record
               {"|", "|"},
               {"a●b▲c", "a●b▲c"},
               {"Hi", "Hi"}};
  for (const Case& c : cases) {
    AnnotationWorld w;
    w.annotation.font.face_name = "宋‖体";
    w.open(10, 10);
    w.box->text = c.typed;
    // Cleared so that only the commit's own calls are compared below.
    w.calls.clear();
    w.commit();
    EXPECT_FALSE(w.box);
    if (!c.stored) {
      EXPECT_EQ(w.lab.annotations.size(), 0) << c.typed;
      EXPECT_TRUE(w.calls.empty());
      continue;
    }
    ASSERT_EQ(w.lab.annotations.size(), 1) << c.typed;
    // The records are indexed from 1, so [1] is the only record.
    EXPECT_EQ(w.lab.annotations[1].text, c.stored);
    EXPECT_EQ(w.lab.annotations[1].font.face_name, "宋体");
    EXPECT_EQ(w.calls, (Calls{"redraw 0", "push"}));
  }
}

// With no box open, the toggle changes only the stored font and its caption: no box appears and
// nothing takes the focus. The margin is remeasured and is never narrower than before, so the next
// box opens bold at the new margin.
TEST(AnnotationPage, BoldWithNoBoxSetsTheNextBoxsFont) {
  AnnotationWorld w;
  const int margin = w.annotation.annotation_margin;
  toggle_annotation_style(w.annotation, w.canvas, w.page, AnnotationStyle::bold, "否");
  EXPECT_EQ(w.labels["粗体标签"], "是");
  EXPECT_EQ(w.annotation.font.bold, 1);
  EXPECT_FALSE(w.box);
  EXPECT_FALSE(w.focused);
  EXPECT_GE(w.annotation.annotation_margin, margin);
  w.open(10, 10);
  EXPECT_EQ(w.box_font.bold, 1);
  EXPECT_EQ(w.box->width, w.annotation.annotation_margin);

  struct Case {
    AnnotationStyle style;
    const char* caption;
    const char* shown;
    int value;
  } cases[] = {{AnnotationStyle::italic, "否", "是", 1}, {AnnotationStyle::italic, "是", "否", 0},
               {AnnotationStyle::underline, "否", "是", 1}, {AnnotationStyle::bold, "是", "否", 0},
               {AnnotationStyle::underline, "x", "否", 0}};
  // Caption 否 turns the style on and shows 是. Any other caption, 是 or the stray x, turns it off
  // and shows 否.
  for (const Case& c : cases) {
    toggle_annotation_style(w.annotation, w.canvas, w.page, c.style, c.caption);
    const char* stem = c.style == AnnotationStyle::bold ? "粗体标签" : c.style == AnnotationStyle::italic ? "倾斜标签" : "下划线标签";
    EXPECT_EQ(w.labels[stem], c.shown);
    const FontRecord& f = w.annotation.font;
    EXPECT_EQ(c.style == AnnotationStyle::bold ? f.bold : c.style == AnnotationStyle::italic ? f.italic : f.underline,
              c.value);
  }
}

// With a box open, a new size refonts the box, remeasures it and grows it from its fixed top-left
// corner. Both size lists close, and the box takes the focus back with the caret at its end.
TEST(AnnotationPage, SizeChosenWhileTypingEnlargesTheBoxAtItsCorner) {
  AnnotationWorld w;
  w.open(100, 100);
  w.type("Hello");
  const AnnotationBox before = *w.box;
  w.lists["实物字体大小列表框小"] = w.lists["实物字体大小列表框大"] = true;
  w.focused = false;
  apply_annotation_font_size(w.annotation, w.canvas, w.page, "48");
  EXPECT_EQ(w.annotation.font.size, 48);
  EXPECT_EQ(w.box_font.size, 48);
  EXPECT_EQ(w.labels["实物字体大小标签"], "48");
  EXPECT_EQ(w.box->left, before.left);
  EXPECT_EQ(w.box->top, before.top);
  EXPECT_GT(w.box->width, before.width);
  EXPECT_GT(w.box->height, before.height);
  EXPECT_GT(w.annotation.annotation_line_height, 20);
  EXPECT_TRUE(w.focused);
  EXPECT_TRUE(w.caret_at_end);
  EXPECT_FALSE(w.lists["实物字体大小列表框小"]);
  EXPECT_FALSE(w.lists["实物字体大小列表框大"]);
  // The committed annotation keeps the big font's measures.
  w.commit();
  ASSERT_EQ(w.lab.annotations.size(), 1);
  // The committed record keeps the line height measured for size 48.
  EXPECT_EQ(w.lab.annotations[1].line_height, w.annotation.annotation_line_height);
  EXPECT_EQ(w.lab.annotations[1].font.size, 48);

  // After the commit no box is open, so the name sets only the font and its caption.
  apply_annotation_font_name(w.annotation, w.canvas, w.page, "Arial");
  EXPECT_EQ(w.labels["实物字体名标签"], "Arial");
  EXPECT_EQ(w.annotation.font.face_name, "Arial");
}

// The first call finds the list hidden, shows it under the label and focuses it; the second finds
// it shown and hides it.
TEST(AnnotationPage, ListsOpenUnderTheirLabelAndClose) {
  AnnotationWorld w;
  toggle_annotation_list(w.page, "实物字体名列表框大", "实物字体名标签大");
  EXPECT_TRUE(w.lists["实物字体名列表框大"]);
  EXPECT_EQ(w.list_under["实物字体名列表框大"], (std::pair<std::string, bool>{"实物字体名标签大", true}));
  toggle_annotation_list(w.page, "实物字体名列表框大", "实物字体名标签大");
  EXPECT_FALSE(w.lists["实物字体名列表框大"]);
}

}  // namespace
}  // namespace ohm
