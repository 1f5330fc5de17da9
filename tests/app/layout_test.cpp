// The main window following its size, the panel switch and the component
// box's paging.
#include <QApplication>
#include <QMouseEvent>

#include "model/component_box.h"
#include "model/main_layout.h"
#include "shell_fixture.h"

namespace ohm::test {
namespace {

using Layout = ShellTest;

// A 1000 x 700 window is a client of 992 x 666 with the design frame.
constexpr int client_w = 992;
constexpr int client_h = 666;

TEST_F(Layout, LargePanelAtThousandBySevenHundred) {
  start();
  resize_client(client_w, client_h);
  EXPECT_EQ(main_window_outer_size(), (WindowSize{1000, 700}));
  EXPECT_EQ(m().tabs_large->geometry(), QRect(795, 62, 200, 557));
  for (int page = 0; page < 3; ++page) {
    EXPECT_EQ(m().page_groups[1][page]->height(), 557);
    EXPECT_EQ(m().colour_bars[1][page]->y(), 521);
  }
  EXPECT_EQ(m().description[1]->height(), 246);
  EXPECT_EQ(m().display->geometry(), QRect(84, 69, 709, 552));
  EXPECT_EQ(m().back->size(), QSize(709, 552));
  EXPECT_EQ(p().target.display.width(), 709);
  EXPECT_EQ(p().target.back.height(), 552);
  EXPECT_EQ(m().hint_bar->geometry(), QRect(4, 623, 985, 40));
  EXPECT_EQ(m().status_dot->y(), 618);
  EXPECT_EQ(m().lab_toolbar->width(), 1000);
  // A 2-pixel gap separates the display canvas from the panel and the hint bar.
  EXPECT_EQ(m().display->geometry().right() + 1 + 2, m().tabs_large->x());
  EXPECT_EQ(m().display->geometry().bottom() + 1 + 2, m().hint_bar->y());
}

TEST_F(Layout, SmallPanelWidensTheCanvasAndIsStored) {
  start();
  resize_client(client_w, client_h);
  on_panel_title_double_click();
  EXPECT_FALSE(p().options.large_panel_shown);
  EXPECT_TRUE(m().tabs_small->isVisibleTo(p().window));
  EXPECT_FALSE(m().tabs_large->isVisibleTo(p().window));
  EXPECT_EQ(m().tabs_small->geometry(), QRect(860, 62, 135, 557));
  EXPECT_EQ(m().colour_bars[0][2]->y(), 533);
  EXPECT_EQ(m().description[0]->height(), 322);
  EXPECT_EQ(m().display->size(), QSize(774, 552));
  EXPECT_EQ(stored("XSDMB"), "1");
  EXPECT_TRUE(item("小面板")->isChecked());
  EXPECT_FALSE(item("大面板")->isChecked());

  // A real double click on a title label switches back.
  QLabel* title = main_control_as<QLabel>("画箭头设置标签小");
  ASSERT_NE(title, nullptr);
  QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(title, &click);
  EXPECT_TRUE(p().options.large_panel_shown);
  EXPECT_EQ(stored("XSDMB"), "");
  EXPECT_EQ(m().display->width(), 709);
}

TEST_F(Layout, PanelHintOverTheTitles) {
  start();
  // Over the component page's title a pending wire is abandoned first.
  p().gesture.wire_drawing = 1;
  p().gesture.pending_wire_points.push_back({1, 1});
  on_panel_title_hover(true);
  EXPECT_EQ(p().gesture.wire_drawing, 0);
  EXPECT_TRUE(p().gesture.pending_wire_points.empty());
  EXPECT_EQ(hint_bar_text(), "双击设置面板最上面的棕色标签可切换设置面板大小。");
  // Not over the other titles; and the hint shows even with circuit hints hidden.
  p().gesture.wire_drawing = 1;
  p().hint.circuit_hints_hidden = 1;
  show_hint("x");
  on_panel_title_hover(false);
  EXPECT_EQ(p().gesture.wire_drawing, 1);
  EXPECT_EQ(hint_bar_text(), "双击设置面板最上面的棕色标签可切换设置面板大小。");
}

TEST_F(Layout, NothingIsLaidOutWhileMinimised) {
  start();
  resize_client(client_w, client_h);
  p().main_window_not_minimised = 0;
  resize_client(1200, 800);
  EXPECT_EQ(m().display->size(), QSize(709, 552));
  p().main_window_not_minimised = 1;
  on_main_window_resized();
  EXPECT_EQ(m().display->size(), QSize(1200 + 8 - 291, 800 + 34 - 148));
}

TEST_F(Layout, QtKeepsTheLayoutsMinimum) {
  start();
  resize_client(300, 200);
  EXPECT_EQ(main_window_outer_size(), (WindowSize{850, 650}));
}

// The title labels keep their form places in every size: the layout moves
// the panels, never what is inside their pages' tops.
TEST_F(Layout, PageTitlesKeepTheirFormPlaces) {
  start();
  resize_client(client_w, client_h);
  for (const char* stem : {"元件设置标签", "注释设置标签", "画箭头设置标签"}) {
    SCOPED_TRACE(stem);
    QLabel* large = main_control_as<QLabel>(std::string(stem) + "大");
    QLabel* small = main_control_as<QLabel>(std::string(stem) + "小");
    ASSERT_NE(large, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(large->geometry(), QRect(4, 8, 189, 36));
    EXPECT_EQ(small->geometry(), QRect(4, 8, 124, 24));
  }
}

TEST(MainLayout, MinimumSizeIsCorrectedHeightFirst) {
  EXPECT_EQ(minimum_size_correction({700, 600}), (WindowSize{700, 650}));
  EXPECT_EQ(minimum_size_correction({700, 650}), (WindowSize{850, 650}));
  EXPECT_EQ(minimum_size_correction({850, 650}), std::nullopt);
}

TEST(MainLayout, FrameCorrectionsShrinkEveryPlace) {
  const PanelLayout plain = main_window_layout({1000, 700}, {}, true);
  const PanelLayout framed = main_window_layout({1000, 700}, {10, 20}, true);
  EXPECT_EQ(framed.tab_left, plain.tab_left - 10);
  EXPECT_EQ(framed.canvas_width, plain.canvas_width - 10);
  EXPECT_EQ(framed.canvas_height, plain.canvas_height - 20);
  EXPECT_EQ(framed.hint_top, plain.hint_top - 20);
  EXPECT_EQ(framed.status_dot_top, plain.status_dot_top - 20);
}

// Canvas height 552 (a 700 high window) and 640.
TEST_F(Layout, ComponentBoxPagesAtTwoHeights) {
  start();
  resize_client(client_w, client_h);
  ASSERT_EQ(m().display->height(), 552);
  EXPECT_EQ(m().box_buttons.size(), 16u);
  EXPECT_EQ(m().box_background->height(), 420);
  EXPECT_TRUE(m().box_page_label->isVisibleTo(p().window));
  EXPECT_EQ(m().box_buttons[15]->geometry(), QRect(5, 220 + 15 * 24, 77, 24));
  EXPECT_EQ(m().box_buttons[15]->property("tag").toString(), QStringLiteral("16"));
  EXPECT_EQ(component_box_entry(p().box, 1), "电源");

  QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(m().box_page_label, &press);
  EXPECT_EQ(p().box.offset, 4);
  EXPECT_TRUE(p().box.page_up);
  EXPECT_EQ(component_box_entry(p().box, 1), "电铃");
  EXPECT_EQ(component_box_entry(p().box, 16), "箭头");
  // "电源" scrolled out of view: no button is pressed.
  for (QToolButton* b : m().box_buttons) EXPECT_FALSE(b->isChecked());

  // Growing by two buttons keeps the last entry at the bottom.
  resize_client(client_w, client_h + 48);
  EXPECT_EQ(m().box_buttons.size(), 18u);
  EXPECT_EQ(p().box.offset, 2);
  EXPECT_EQ(component_box_entry(p().box, 18), "箭头");

  // At 640 every entry fits: the label goes, with its downward triangle.
  resize_client(client_w, 640 + 148 - 34);
  EXPECT_EQ(m().box_buttons.size(), 20u);
  EXPECT_FALSE(m().box_page_label->isVisibleTo(p().window));
  EXPECT_EQ(p().box.offset, 0);
  EXPECT_FALSE(p().box.page_up);
  EXPECT_TRUE(m().box_buttons.front()->isChecked());

  // Shrinking destroys copies from the last, never the template.
  QToolButton* first = m().box_buttons.front();
  resize_client(client_w, client_h);
  EXPECT_EQ(m().box_buttons.size(), 16u);
  EXPECT_EQ(m().box_buttons.front(), first);
}

TEST(ComponentBox, ButtonsForCanvasHeight) {
  struct Case {
    int height, buttons;
  };
  const Case cases[] = {{552, 16}, {640, 20}, {1000, 20}, {183, 1}, {100, 1}, {-5, 1}, {208, 2}};
  for (const Case& c : cases) EXPECT_EQ(component_box_buttons_for(c.height, 20), c.buttons) << c.height;
}

TEST(ComponentBox, PagingFlipsBetweenTheTwoScreenfuls) {
  ComponentBoxState box = initial_component_box();
  layout_component_box(box, 160 + 12 * 24);
  ASSERT_EQ(box.buttons, 12);
  page_component_box(box);
  EXPECT_EQ(box.offset, 8);
  page_component_box(box);
  EXPECT_EQ(box.offset, 0);
  // Pressed follows the tool through the offset.
  EXPECT_TRUE(component_box_pressed(box, 1, "电源"));
  EXPECT_FALSE(component_box_pressed(box, 1, ""));
  page_component_box(box);
  EXPECT_TRUE(component_box_pressed(box, 11, "注释"));
  EXPECT_FALSE(component_box_pressed(box, 1, "导线"));
}

}  // namespace
}  // namespace ohm::test
