// The settings panel's rows on the real main window: what a press on each row
// opens for each family, in both twins; disabled rows; the contact row's
// press and release; the resistance box's window; the √/？ box.
#include "param_gui_fixture.h"

namespace ohm::test {
namespace {

using PanelRows = ParamGuiTest;

// One family's expectations: the kind and state given to the selected component, the panel state
// shown, and per row the title of the dialog it must open.
struct RowsCase {
  const char* kind;
  int state;
  // Passed to show_panel: the set of disabled boxes, then the rated-voltage and rated-current
  // captions, the contact box text and, when given, the √/？ picture.
  PanelState panel;
  // What name, category, voltage, resistance, contact, rated voltage and
  // rated current open ("" nothing).
  const char* opens[7];
};

// Families whose only live row is the name disable every other box.
const std::set<std::string> all_but_name = {"类别编辑框", "电压编辑框", "电阻值编辑框", "触点位编辑框", "额压编辑框",
                                            "额流编辑框"};

// Source states 0, 3 and 6 choose which voltage request the row opens (voltage, dry-cell count,
// accumulator count) and the contact text. The bench's own captions turn its rated rows into
// length and diameter requests.
const RowsCase rows_cases[] = {
    {"电源", 0, {{"额压编辑框", "额流编辑框"}, "额定电压(V)：", "额定电流(A)：", "┼"},
     {"修改元件名称", "修改元件类别", "修改电源电压", "修改电源内阻", "", "", ""}},
    {"电源", 3, {{"额压编辑框", "额流编辑框"}, "额定电压(V)：", "额定电流(A)：", "┼"},
     {"修改元件名称", "修改元件类别", "修改干电池数", "修改电源内阻", "", "", ""}},
    {"电源", 6, {{"额压编辑框", "额流编辑框"}, "额定电压(V)：", "额定电流(A)：", "─"},
     {"修改元件名称", "修改元件类别", "修改蓄电池数", "修改电源内阻", "", "", ""}},
    {"开关", 0, {all_but_name}, {"修改元件名称", "", "", "", "", "", ""}},
    {"双掷", 0, {all_but_name}, {"修改元件名称", "", "", "", "", "", ""}},
    {"多用表", 1, {all_but_name}, {"修改元件名称", "", "", "", "", "", ""}},
    {"接线柱", 0, {all_but_name}, {"修改元件名称", "", "", "", "", "", ""}},
    {"电灯", 0, {{"电压编辑框", "额流编辑框"}, "额定电压(V)：", "额定电流(A)：", "正常"},
     {"修改元件名称", "修改元件类别", "", "修改电灯阻值", "修改元件状态", "修改电灯额定电压", ""}},
    {"温变电灯", 0, {{"电压编辑框", "额流编辑框"}, "额定电压(V)：", "额定电流(A)：", "正常"},
     {"修改元件名称", "修改元件类别", "", "修改常温阻值", "修改元件状态", "修改电灯额定电压", ""}},
    {"电铃", 0, {{"类别编辑框", "电压编辑框", "触点位编辑框", "额流编辑框"}},
     {"修改元件名称", "", "", "修改电阻值", "", "修改额定电压", ""}},
    {"电阻", 0, {{"类别编辑框", "电压编辑框", "额压编辑框", "额流编辑框"}, "额定电压(V)：", "额定电流(A)：", "正常"},
     {"修改元件名称", "", "", "修改电阻值", "修改元件状态", "", ""}},
    {"变阻器", 40, {{"类别编辑框", "电压编辑框", "触点位编辑框", "额压编辑框", "额流编辑框"}, "额定电压(V)：", "额定电流(A)：", "40"},
     {"修改元件名称", "", "", "修改电阻值", "", "", ""}},
    {"电热烧瓶", 0, {{"类别编辑框", "电压编辑框", "触点位编辑框", "额压编辑框", "额流编辑框"}},
     {"修改元件名称", "", "", "修改电阻值", "", "", ""}},
    {"电动机", 0, {{"类别编辑框", "电压编辑框", "电阻值编辑框", "触点位编辑框"}, "额定电压(V)：", "额定功率(W)："},
     {"修改元件名称", "", "", "", "", "修改额定电压", "修改额定功率"}},
    {"流计单", 0, {{"类别编辑框", "电压编辑框", "触点位编辑框", "额压编辑框"}},
     {"修改元件名称", "", "", "修改电流计内阻", "", "", "修改额定电流"}},
    {"流表单", 0, {{"电压编辑框", "触点位编辑框", "额压编辑框"}},
     {"修改元件名称", "修改元件类别", "", "修改电流表内阻", "", "", "修改额定电流"}},
    {"流表双", 0, {{"电压编辑框", "触点位编辑框", "额压编辑框", "额流编辑框"}},
     {"修改元件名称", "修改元件类别", "", "修改电流表内阻", "", "", ""}},
    {"压表单", 0, {{"电压编辑框", "触点位编辑框", "额流编辑框"}},
     {"修改元件名称", "修改元件类别", "", "修改电压表内阻", "", "修改额定电压", ""}},
    {"压表双", 0, {{"电压编辑框", "触点位编辑框", "额压编辑框", "额流编辑框"}},
     {"修改元件名称", "修改元件类别", "", "修改电压表内阻", "", "", ""}},
    {"二极管", 0, {{"类别编辑框", "电阻值编辑框", "额压编辑框", "额流编辑框"}, "额定电压(V)：", "额定电流(A)：", "┼"},
     {"修改元件名称", "", "修改二极管颜色", "", "", "", ""}},
    {"电阻测试", 106,
     {{"类别编辑框", "电阻值编辑框", "触点位编辑框"}, "长度（cm)：", "直径（mm)：", "", ValueBoxPicture::question},
     {"修改元件名称", "", "修改金属丝类别", "", "", "修改金属丝长度", "修改金属丝直径"}},
};

// Per row: its box and the caption that also opens it (none for the name and
// category rows).
const std::pair<const char*, const char*> row_controls[7] = {
    {"名称编辑框", nullptr},     {"类别编辑框", nullptr},     {"电压编辑框", "电压标签"}, {"电阻值编辑框", "电阻标签"},
    {"触点位编辑框", "触点位标签"}, {"额压编辑框", "额压标签"}, {"额流编辑框", "额流标签"},
};

TEST_F(PanelRows, EachRowOfEachFamilyOpensItsRequestInBothTwins) {
  for (const RowsCase& rc : rows_cases) {
    // Only components are cleared, so kind counters carry over between cases; the checks read
    // dialog titles, not names.
    p().lab.components.clear();
    ComponentRecord& c = select(rc.kind);
    c.state = rc.state;
    show_panel(rc.panel);
    for (int row = 0; row < 7; ++row)
      for (const char* suffix : twin_suffix)
        for (const char* stem : {row_controls[row].first, row_controls[row].second}) {
          // The name and category rows have no caption, so their nullptr is skipped.
          if (!stem) continue;
          SCOPED_TRACE(std::string(rc.kind) + " " + stem + suffix);
          // captions is cleared for each control, so a title left by an earlier row cannot pass or
          // fail this one.
          captions.clear();
          // A press and a release are both sent. Some rows act on the press (the lamp's contact
          // row) and others on the release (the source's polarity).
          press(std::string(stem) + suffix);
          release(std::string(stem) + suffix);
          // A row with an expected title must open exactly that one dialog. An empty title means
          // neither the press nor the release opened anything.
          if (*rc.opens[row])
            EXPECT_EQ(captions, std::vector<std::string>{rc.opens[row]});
          else
            EXPECT_TRUE(captions.empty());
        }
  }
  // None of these families is a resistance box, so its window was never opened.
  EXPECT_EQ(resistance_box_window(), nullptr);
}

TEST_F(PanelRows, DisabledBoxesAndTheirCaptionsDoNothing) {
  ComponentRecord& lamp = select("电灯");
  show_panel({{"电阻值编辑框", "触点位编辑框", "额压编辑框"}});
  // The names mix twins and captions, so a disabled box stays dead through either twin and through
  // its own caption.
  for (const char* name : {"电阻值编辑框小", "电阻标签大", "电阻值编辑框大", "电阻标签小", "触点位编辑框大", "触点位标签小",
                           "额压编辑框小", "额压标签大"})
    click(name);
  EXPECT_TRUE(captions.empty());

  // Values hidden: the resistance caption does nothing though its box is
  // enabled (the √/？ box shows the question mark).
  show_panel({{}, "额定电压(V)：", "额定电流(A)：", "正常", ValueBoxPicture::question});
  click("电阻标签小");
  click("电阻值编辑框大");
  EXPECT_TRUE(captions.empty());
  (void)lamp;

  // The voltage caption of one twin judges the box of its own twin.
  ComponentRecord& source = select("电源");
  source.state = 0;
  show_panel({{}, "额定电压(V)：", "额定电流(A)：", "┼"});
  // Only the large box is disabled. The large caption must then do nothing, while the small
  // caption, judging the small box, still opens.
  main_control("电压编辑框大")->setEnabled(false);
  click("电压标签大");
  EXPECT_TRUE(captions.empty());
  click("电压标签小");
  EXPECT_EQ(captions, std::vector<std::string>{"修改电源电压"});
}

TEST_F(PanelRows, ContactRowPressForLampsReleaseForSources) {
  select("电灯");
  show_panel({{"电压编辑框", "额流编辑框"}, "额定电压(V)：", "额定电流(A)：", "正常"});
  // For a lamp the press alone opens the state dialog, and the release adds nothing.
  press("触点位编辑框小");
  EXPECT_EQ(captions, std::vector<std::string>{"修改元件状态"});
  release("触点位编辑框小");
  EXPECT_EQ(captions.size(), 1u);

  ComponentRecord& source = select("电源");
  // The undo count is read before the polarity flips so each flip can be counted.
  const int undo_before = p().lab_undo.size();
  show_panel({{"额压编辑框", "额流编辑框"}, "额定电压(V)：", "额定电流(A)：", "┼"});
  press("触点位标签大");
  EXPECT_EQ(captions.size(), 1u);
  // The release flips aux_state from 0 to 1, and both twins redraw the contact text from ┼ to ─.
  release("触点位标签大");
  EXPECT_EQ(source.aux_state, 1);
  EXPECT_EQ(panel_text(panel(), "触点位编辑框", small_twin), "─");
  EXPECT_EQ(panel_text(panel(), "触点位编辑框", large_twin), "─");
  // A release on the other twin's box flips it back, so the box and caption of either twin act
  // alike.
  release("触点位编辑框小");
  EXPECT_EQ(source.aux_state, 0);
  EXPECT_EQ(panel_text(panel(), "触点位编辑框", large_twin), "┼");
  // Each flip pushes one undo snapshot, two in all, and the focus goes back to the lab display.
  EXPECT_EQ(p().lab_undo.size(), undo_before + 2);
  EXPECT_EQ(p().window->focusWidget(), m().display);

  // Wired: the row is disabled and the release does nothing.
  show_panel({{"额压编辑框", "额流编辑框", "触点位编辑框"}, "额定电压(V)：", "额定电流(A)：", "┼"});
  release("触点位标签小");
  EXPECT_EQ(source.aux_state, 0);
}

TEST_F(PanelRows, ResistanceBoxRowOpensThenRefreshesOneWindow) {
  ComponentRecord& first = select("电阻箱", 50, 50);
  first.resistance = 12.5;
  show_panel({{"类别编辑框", "电压编辑框", "触点位编辑框", "额压编辑框", "额流编辑框"}});
  const int undo_before = p().lab_undo.size();
  click("电阻值编辑框小");
  // The resistance row opens a tool window rather than a request dialog, and records which
  // component the window belongs to.
  QWidget* window = resistance_box_window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(from_qstring(window->windowTitle()), first.label + "设置面板");
  EXPECT_EQ(p().instruments.resistance_box_name, first.name);
  // Bottom right on the lab canvas, never off the screen's top left.
  const QRect canvas(m().display->mapToGlobal(QPoint(0, 0)), m().display->size());
  const QRect frame = window->frameGeometry();
  // The window's left edge is the canvas's right edge minus the frame width, clamped at 0 when the
  // frame is wider than that; the top edge works the same way.
  EXPECT_EQ(frame.left(), std::max(0, canvas.x() + canvas.width() - frame.width()));
  EXPECT_EQ(frame.top(), std::max(0, canvas.y() + canvas.height() - frame.height()));

  ComponentRecord& second = select("电阻箱", 300, 50);
  second.resistance = 470;
  second.label = "R7";
  click("电阻标签大");
  // Selecting a second box reuses the same window and refreshes it: the title comes from the new
  // label, the knobs from 470, and the component name is switched.
  EXPECT_EQ(resistance_box_window(), window);
  EXPECT_EQ(p().instruments.resistance_box_name, second.name);
  EXPECT_EQ(from_qstring(window->windowTitle()), "R7设置面板");
  EXPECT_EQ(resistance_box_window_state().digits[3], 4);  // the hundreds knob of 470
  // Opening and refreshing the window push no undo snapshot and open no request dialog.
  EXPECT_EQ(p().lab_undo.size(), undo_before);
  EXPECT_TRUE(captions.empty());
}

TEST_F(PanelRows, HideBoxDoubleClick) {
  const int undo_before = p().lab_undo.size();
  ComponentRecord& sw = select("开关");
  sw.params_hidden = 1;
  // A switch with hidden values shows the question picture.
  show_panel({all_but_name, "额定电压(V)：", "额定电流(A)：", "", ValueBoxPicture::question});
  // mark_panel lets panel_refilled tell whether the double click ran a full refill.
  mark_panel();
  mouse(control("实物问对框大"), QEvent::MouseButtonDblClick);
  EXPECT_EQ(sw.params_hidden, 0);
  EXPECT_EQ(panel_picture(panel(), "实物问对框", small_twin), ValueBoxPicture::tick);
  EXPECT_EQ(panel_picture(panel(), "实物问对框", large_twin), ValueBoxPicture::tick);
  // Showing a switch's values only swaps the picture in both twins; the panel is not refilled.
  EXPECT_FALSE(panel_refilled());

  // For a box and a source, hiding the values refills the panel while the name box keeps the
  // label. A second double click shows the values again.
  for (const char* kind : {"电阻箱", "电源"}) {
    ComponentRecord& c = select(kind);
    c.state = 0;
    mark_panel();
    mouse(control("实物问对框小"), QEvent::MouseButtonDblClick);
    EXPECT_EQ(c.params_hidden, 1) << kind;
    EXPECT_TRUE(panel_refilled()) << kind;
    EXPECT_EQ(panel_text(panel(), "名称编辑框"), c.label) << kind;
    mouse(control("实物问对框小"), QEvent::MouseButtonDblClick);
    EXPECT_EQ(c.params_hidden, 0) << kind;
  }
  // Hiding and showing values push no undo snapshot.
  EXPECT_EQ(p().lab_undo.size(), undo_before);
}

TEST_F(PanelRows, HideBoxHoverShowsItsHintAndKeepsAPendingWire) {
  select("电阻");
  show_panel({{}});
  // A wire is being drawn, with one pending point.
  p().gesture.wire_drawing = 1;
  p().gesture.pending_wire_points.push_back({10, 10});
  mouse(control("实物问对框小"), QEvent::MouseMove, Qt::NoButton);
  // Moving over the √/？ box shows the hide hint but leaves the wire gesture and its point as they
  // were.
  EXPECT_EQ(hint_bar_text(), hide_box_hint);
  EXPECT_EQ(p().gesture.wire_drawing, 1);
  EXPECT_EQ(p().gesture.pending_wire_points.size(), 1);

  // Pressing a box with no picture does not touch the hint bar.
  show_hint("x");
  // With no picture the box writes no hint, so the marker text "x" stays.
  panel().set_picture("实物问对框", ValueBoxPicture::none);
  mouse(control("实物问对框大"), QEvent::MouseMove, Qt::NoButton);
  EXPECT_EQ(hint_bar_text(), "x");

  // The description label still abandons the wire.
  mouse(control("说明标签小"), QEvent::MouseMove, Qt::NoButton);
  EXPECT_EQ(p().gesture.wire_drawing, 0);
}

}  // namespace
}  // namespace ohm::test
