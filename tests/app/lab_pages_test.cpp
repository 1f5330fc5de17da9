// The annotation and arrow pages and the colour bars of the main window,
// driven through their controls with synthetic events.
#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QTextEdit>
#include <QToolButton>

#include "app/lab_pages.h"
#include "canvas_events.h"
#include "shell_fixture.h"

namespace ohm::test {
namespace {

// Sends the press and then the release straight to the widget, so its handlers have run by the
// time this returns; the release reports no buttons held. The ASSERT only leaves this helper, not
// the calling test.
void press_control(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  ASSERT_NE(w, nullptr);
  QMouseEvent e(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
  QMouseEvent r(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &r);
}

// A move with no button held, like a pointer passing over the widget, so the widget's hover
// handling runs without a click.
void hover(QWidget* w, QPoint at) {
  QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

QWidget* control(const std::string& name) { return main_control(name); }

std::string text_of(const std::string& name) {
  if (auto* label = main_control_as<QLabel>(name)) return from_qstring(label->text());
  if (auto* edit = main_control_as<QLineEdit>(name)) return from_qstring(edit->text());
  return "<none>";
}

// Steps a spinner as its upper (+1) or lower (-1) button does.
void spin(const std::string& name, int step) {
  QWidget* spinner = control(name);
  ASSERT_NE(spinner, nullptr) << name;
  // Exactly two buttons are required, and the first one found is taken as the upper one.
  const QList<QToolButton*> buttons = spinner->findChildren<QToolButton*>();
  ASSERT_EQ(buttons.size(), 2);
  buttons[step > 0 ? 0 : 1]->click();
}

class LabPagesTest : public ShellTest {
 protected:
  // The same client size as the other shell tests, so the offsets used below land on the same
  // controls.
  void SetUp() override {
    ShellTest::SetUp();
    start();
    resize_client(842, 621);
  }
};

// Both panel sizes and every twin and page are checked: in each case the bar's top-left pixel
// picks 0xFAFAFA. Here 0 selects the large panel and 1 the small one.
TEST_F(LabPagesTest, AColourBarPicksFromTheBitmapOfThePanelShown) {
  for (bool large : {false, true}) {
    set_panel_size(large ? 0 : 1);
    p().tools.current_tool = "";
    for (int twin = 0; twin < 2; ++twin)
      for (int page = 0; page < 3; ++page) {
        p().tools.current_colour = 0;
        press_control(m().colour_bars[twin][page], {0, 0});
        // The streamed flags name the size, twin and page of a failing case.
        EXPECT_EQ(p().tools.current_colour, 0xFAFAFA) << large << twin << page;
      }
    // The far corner of the small bitmap is no pixel of the large one and
    // the other way round.
    press_control(m().colour_bars[1][0], {150, 30});
    // On the small panel (150, 30) lies outside the bitmap, so nothing is picked and the 0xFAFAFA
    // from the loop's last pick remains.
    EXPECT_EQ(p().tools.current_colour, large ? picture_pixel(p().colour_bar_large, 150, 30) : 0xFAFAFA);
  }
}

TEST_F(LabPagesTest, APickTurnsTheSelectToolIntoTheBrushAndKeepsTheWireTool) {
  set_panel_size(1);
  m().select_radio->setChecked(true);
  p().tools.current_tool = "";
  // With the select tool active, a pick switches to the brush "染色". The select radio, the wire
  // radio and every box button end up unchecked.
  press_control(m().colour_bars[0][0], {60, 12});
  const int picked = picture_pixel(p().colour_bar_small, 60, 12);
  EXPECT_EQ(p().tools.current_colour, picked);
  EXPECT_EQ(p().tools.current_tool, "染色");
  EXPECT_FALSE(m().select_radio->isChecked());
  EXPECT_FALSE(m().wire_radio->isChecked());
  for (QToolButton* b : m().box_buttons) EXPECT_FALSE(b->isChecked());
  // Colours are stored as 0xBBGGRR, with red in the low byte. For example, 0x0000FF is pure red,
  // (255, 0, 0).
  EXPECT_EQ(m().wire_strip->palette().color(QPalette::Window), QColor(picked & 0xFF, (picked >> 8) & 0xFF, picked >> 16));

  // With the wire tool active, a pick only changes the colour and leaves the tool unchanged.
  p().tools.current_tool = "导线";
  press_control(m().colour_bars[0][2], {100, 20});
  EXPECT_EQ(p().tools.current_tool, "导线");

  // The hover hint of the component page's bars follows the tool.
  hover(m().colour_bars[0][0], {5, 5});
  EXPECT_EQ(hint_bar_text(), "当导线按钮处于按下状态时，点击右下角彩条可画相应色彩导线。");
  p().tools.current_tool = "";
  hover(m().colour_bars[1][0], {5, 5});
  // Only the first 14 bytes are compared, so just the opening of the brush hint is checked.
  EXPECT_EQ(hint_bar_text().substr(0, 14), std::string("颜料刷子用法：").substr(0, 14));
}

TEST_F(LabPagesTest, ArrowSpinnersClampStoreAndRedrawThePreviews) {
  p().options.lab_arrow_head_length = 30;
  p().options.lab_arrow_shaft_width = 12;
  lab_edit_controls().panel.set_text("实物箭刃编辑框", "30");
  lab_edit_controls().panel.set_text("实物箭柄编辑框", "12");
  // Lowering the head length from 30 to 29 also clamps the shaft from 12 to 11, the limit the hint
  // reports. The small twin's edit boxes follow a spin on the large spinner.
  spin("实物箭刃调节器大", -1);
  EXPECT_EQ(p().options.lab_arrow_head_length, 29);
  EXPECT_EQ(p().options.lab_arrow_shaft_width, 11);
  EXPECT_EQ(text_of("实物箭刃编辑框小"), "29");
  EXPECT_EQ(text_of("实物箭柄编辑框小"), "11");
  EXPECT_EQ(stored("SWJRC"), "29");
  // Only the value that was spun is stored; the shaft width lowered by the clamp is not.
  EXPECT_EQ(stored("SWJBC"), "<none>");
  EXPECT_EQ(hint_bar_text(), "当前箭刃长对应的箭柄粗上限值为11。");
  spin("实物箭刃调节器小", 1);
  // Raising the head length again does not restore the clamped shaft width.
  EXPECT_EQ(p().options.lab_arrow_head_length, 30);
  EXPECT_EQ(p().options.lab_arrow_shaft_width, 11);
  spin("实物箭粗调节器小", 1);
  EXPECT_EQ(p().options.lab_arrow_shaft_width, 12);
  EXPECT_EQ(stored("SWJBC"), "12");
  spin("实物箭类调节器大", 1);
  EXPECT_EQ(p().options.lab_arrow_style, 1);
  EXPECT_EQ(stored("SWJLX"), "1");

  // The previews: cleared, then the arrow along y = 16 to x = 48 and 90.
  spin("实物箭类调节器大", -1);
  const Canvas& small = p().arrow_preview_small;
  const Canvas& large = p().arrow_preview_large;
  // Masking with 0xFFFFFF drops the alpha byte. Black at (20, 16) lies on the arrow, white at x =
  // 52 and 94 lies past its tips at 48 and 90, and white at (20, 2) lies above the shaft.
  EXPECT_EQ(small.image().pixel(20, 16) & 0xFFFFFF, 0u);
  EXPECT_EQ(large.image().pixel(60, 16) & 0xFFFFFF, 0u);
  EXPECT_EQ(small.image().pixel(52, 16) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(large.image().pixel(94, 16) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(small.image().pixel(20, 2) & 0xFFFFFF, 0xFFFFFFu);
  small.image().save("arrow_preview_small.png");
  large.image().save("arrow_preview_large.png");
}

TEST_F(LabPagesTest, TheAnnotationPageSetsTheFontWithAndWithoutABox) {
  // No box: bold for the next annotation.
  press_control(control("粗体标签小"), {5, 5});
  EXPECT_EQ(text_of("粗体标签小"), "是");
  EXPECT_EQ(text_of("粗体标签大"), "是");
  EXPECT_EQ(p().annotation.font.bold, 1);
  // The item label on the large panel toggles the same bold flag back off and updates the small
  // twin's text.
  press_control(control("粗体项目标签大"), {5, 5});
  EXPECT_EQ(text_of("粗体标签小"), "否");
  EXPECT_EQ(p().annotation.font.bold, 0);
  press_control(control("倾斜项目标签小"), {5, 5});
  EXPECT_EQ(p().annotation.font.italic, 1);

  // A box opened by the annotation tool's press on the canvas.
  pick_from_box("注释");
  press(100, 100);
  release(100, 100);
  QTextEdit* box = m().annotation_box;
  ASSERT_FALSE(box->isHidden());
  // The box is raised by half a line height, so the first line is centred on the press.
  EXPECT_EQ(box->pos(), QPoint(100, 100 - p().annotation.annotation_line_height / 2));
  const QPoint corner = box->pos();
  box->insertPlainText(QStringLiteral("Hello"));
  const QSize typed = box->size();
  EXPECT_GT(typed.width(), p().annotation.annotation_margin);

  // The size list opens under its label, and "48" enlarges the box at its corner.
  press_control(control("实物字大小下拉标签小"), {3, 3});
  auto* sizes = main_control_as<QListWidget>("实物字体大小列表框小");
  ASSERT_FALSE(sizes->isHidden());
  EXPECT_EQ(sizes->pos(), control("实物字体大小标签小")->pos() + QPoint(-10, 20));
  QListWidgetItem* item48 = sizes->findItems(QStringLiteral("48"), Qt::MatchExactly).value(0);
  ASSERT_NE(item48, nullptr);
  // Emitting itemClicked runs the same slot as a real click on the item.
  emit sizes->itemClicked(item48);
  EXPECT_TRUE(sizes->isHidden());
  EXPECT_EQ(text_of("实物字体大小标签大"), "48");
  // The box grows for size 48 but keeps its top-left corner, and the cursor stays at the end of
  // the text.
  EXPECT_EQ(box->pos(), corner);
  EXPECT_GT(box->width(), typed.width());
  EXPECT_GT(box->height(), typed.height());
  EXPECT_TRUE(box->textCursor().atEnd());

  // The text fits its box in the box's own font.
  const QFontMetrics metrics(box->font());
  EXPECT_LE(metrics.horizontalAdvance(QStringLiteral("Hello")), box->width());

  // A colour picked while typing recolours the text at once.
  p().tools.current_tool = "注释";
  press_control(m().colour_bars[0][1], {60, 12});
  EXPECT_EQ(p().tools.current_tool, "注释");
  const int colour = p().tools.current_colour;
  EXPECT_EQ(box->palette().color(QPalette::Text), QColor(colour & 0xFF, (colour >> 8) & 0xFF, colour >> 16));

  box->insertPlainText(to_qstring("■‖\n"));
  // The expected text at 416 shows this line separator saved as a CRLF, like the plain newline.
  box->textCursor().insertText(QString(QChar::LineSeparator) + QStringLiteral("X"));  // Shift+Enter
  // The grabs are only written out for inspection; nothing checks them.
  m().page_groups[0][1]->grab().save("annotation_page_small.png");
  m().page_groups[1][1]->grab().save("annotation_page_large.png");
  m().page_groups[0][2]->grab().save("arrow_page_small.png");
  m().page_groups[1][2]->grab().save("arrow_page_large.png");

  // A right press on the box ends the text.
  press_control(box->viewport(), {2, 2}, Qt::RightButton);
  EXPECT_TRUE(box->isHidden());
  ASSERT_EQ(p().lab.annotations.size(), 1);
  // Annotations are indexed from 1: the single record is [1].
  const AnnotationRecord& a = p().lab.annotations[1];
  EXPECT_EQ(a.text, "Hello\r\n\r\nX");
  EXPECT_EQ(a.font.size, 48);
  EXPECT_EQ(a.font.italic, 1);
  EXPECT_EQ(a.colour, colour);
  // Three lines of text give a height of three line heights.
  EXPECT_EQ(a.height, 3 * a.line_height);
}

TEST_F(LabPagesTest, ADropListHidesWhenItLosesTheFocus) {
  press_control(control("实物字体名标签大"), {3, 3});
  auto* faces = main_control_as<QListWidget>("实物字体名列表框大");
  ASSERT_FALSE(faces->isHidden());
  QFocusEvent out(QEvent::FocusOut);
  // Losing the focus hides the list; the drop label then opens it and a second press closes it
  // again.
  QApplication::sendEvent(faces, &out);
  EXPECT_TRUE(faces->isHidden());
  press_control(control("实物字体名下拉标签大"), {3, 3});
  EXPECT_FALSE(faces->isHidden());
  press_control(control("实物字体名下拉标签大"), {3, 3});
  EXPECT_TRUE(faces->isHidden());
}

}  // namespace
}  // namespace ohm::test

namespace ohm::test {
namespace {

TEST_F(LabPagesTest, AnArrowsStyleSurvivesAnUndoStep) {
  p().options.lab_arrow_style = 1;
  pick_from_box("箭头");
  EXPECT_EQ(p().tools.current_tool, "箭头");
  press(100, 100);
  // Pressing with the arrow tool shows the small panel's arrow page, index 2.
  EXPECT_EQ(m().tabs_small->currentIndex(), 2);
  move(140, 120, true);
  release(140, 120);
  ASSERT_EQ(p().lab.arrows.size(), 1);
  // A second arrow is drawn so that the undo restores a snapshot holding only the first one, which
  // must keep style 1.
  drag(300, 300, 340, 320);
  ASSERT_EQ(p().lab.arrows.size(), 2);
  undo_lab();
  ASSERT_EQ(p().lab.arrows.size(), 1);
  // The first field is the style set before drawing; 40 and 20 are the drag's offsets from (100,
  // 100) to (140, 120).
  EXPECT_EQ(p().lab.arrows[1], (ArrowRecord{1, 0, p().options.lab_arrow_head_length,
                                            p().options.lab_arrow_shaft_width, 100, 100, 40, 20}));
}

}  // namespace
}  // namespace ohm::test
