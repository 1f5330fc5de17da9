// What a person sees of the main window's own controls: the menu
// toolbar's mnemonics, the pressed tool button, the wire colour strip
// beside its caption, and an About window with the frame's buttons.
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "shell_fixture.h"

namespace ohm::test {
namespace {

using WindowLook = ShellTest;

TEST_F(WindowLook, AltWithTheUnderlinedLetterOpensEachMenu) {
  start();
  QWidget* window = p().window;
  window->show();
  QApplication::setActiveWindow(window);
  // Given as long as the waits below: the toolkit's own give-up is a few
  // seconds, which a loaded machine can pass.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window, 20000));
  struct Case {
    const char* caption;
    Qt::Key key;
    QMenu* menu;
  };
  const Case cases[] = {{"文件&F", Qt::Key_F, m().file_menu}, {"帮助&H", Qt::Key_H, m().help_menu}};
  for (const Case& c : cases) {
    auto* button = m().menu_toolbar->findChild<QToolButton*>(to_qstring(c.caption));
    ASSERT_NE(button, nullptr) << c.caption;
    // The caption keeps its "&": the letter after it is underlined.
    EXPECT_EQ(from_qstring(button->text()), c.caption);
    EXPECT_EQ(button->shortcut(), QKeySequence(Qt::ALT | c.key));
    QTest::keyClick(window, c.key, Qt::AltModifier);
    // A mnemonic presses its button the way a click does, a moment later:
    // as many moments as a loaded machine needs.
    for (int wait = 0; wait < 1000 && !c.menu->isVisible(); ++wait) QTest::qWait(20);
    EXPECT_TRUE(c.menu->isVisible()) << c.caption;
    c.menu->hide();
  }
}

// The mean brightness of a control as drawn.
double brightness(QWidget* w) {
  const QImage image = w->grab().toImage();
  double sum = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) sum += qGray(image.pixel(x, y));
  return sum / (image.width() * image.height());
}

TEST_F(WindowLook, APressedToolButtonStandsOutFromTheOthers) {
  start();
  resize_client(1200, 800);
  p().window->show();
  QCoreApplication::processEvents();
  ASSERT_GE(m().box_buttons.size(), 2u);
  QToolButton* pressed = m().box_buttons[0];
  QToolButton* released = m().box_buttons[1];
  ASSERT_TRUE(pressed->isChecked());
  ASSERT_FALSE(released->isChecked());
  // Their pictures differ; the difference that counts is the face, plain
  // at a glance: compare one button with itself pressed and released.
  const double down = brightness(pressed);
  pressed->setChecked(false);
  const double up = brightness(pressed);
  EXPECT_GT(up - down, 20) << "pressed " << down << ", released " << up;
  m().select_radio->setChecked(true);
  const double radio_down = brightness(m().select_radio);
  m().select_radio->setChecked(false);
  EXPECT_GT(brightness(m().select_radio) - radio_down, 20);
}

TEST_F(WindowLook, WireColourStripRunsUnderItsCaption) {
  start();
  QToolButton* radio = m().wire_radio;
  const QRect strip = m().wire_strip->geometry();
  const QFontMetrics metrics(radio->font());
  const QRect caption = metrics.boundingRect(radio->text());
  // The caption stands in the middle of the button.
  const int caption_bottom = radio->y() + (radio->height() + caption.height()) / 2;
  const int caption_left = radio->x() + (radio->width() - caption.width()) / 2;
  EXPECT_GE(strip.top(), caption_bottom);
  EXPECT_LE(strip.bottom(), radio->geometry().bottom() - 2);  // above the button's frame
  EXPECT_LE(strip.left(), caption_left + caption.width());
  EXPECT_GE(strip.right(), caption_left);
  EXPECT_EQ(strip.size(), QSize(30, 2));
}

TEST_F(WindowLook, AboutWindowHasMinimiseAndMaximise) {
  start();
  const std::unique_ptr<QDialog> about = make_about_window();
  const Qt::WindowFlags flags = about->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  // Fixed: a resizable window would get the window manager's resize handle
  // along its bottom edge, just under "确定".
  EXPECT_EQ(about->minimumSize(), about->maximumSize());
  EXPECT_EQ(from_qstring(about->windowTitle()), "关于");
}

}  // namespace
}  // namespace ohm::test
