// Looking controls and menu items up by name gives what a search of the
// window gives, also after controls were renamed, deleted or added and after
// a new main window.
#include <QAction>
#include <QLabel>

#include "shell_fixture.h"

namespace ohm::test {
namespace {

class ControlLookup : public ShellTest {
 protected:
  // Every name in the window, shared ones too, twice over.
  static void expect_lookups_match_a_search() {
    for (int pass = 0; pass < 2; ++pass) {
      for (QWidget* w : p().window->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty()) continue;
        EXPECT_EQ(main_control(from_qstring(w->objectName())), p().window->findChild<QWidget*>(w->objectName()))
            << from_qstring(w->objectName());
      }
      for (QAction* a : p().window->findChildren<QAction*>()) {
        if (a->objectName().isEmpty()) continue;
        EXPECT_EQ(main_menu_item(from_qstring(a->objectName())), p().window->findChild<QAction*>(a->objectName()));
      }
    }
  }
};

TEST_F(ControlLookup, GivesWhatASearchOfTheWindowGives) {
  start();
  resize_client(1024, 700);  // the box buttons' copies share the template's name
  expect_lookups_match_a_search();

  const std::string name = "实物箭刃编辑框小";
  QWidget* edit = main_control(name);
  ASSERT_NE(edit, nullptr);
  edit->setObjectName(QStringLiteral("renamed"));
  EXPECT_EQ(main_control(name), nullptr);
  EXPECT_EQ(main_control("renamed"), edit);
  edit->setObjectName(to_qstring(name));
  EXPECT_EQ(main_control(name), edit);

  // Moved out of the window, deleted, then a new control by a name that was
  // looked up in vain before.
  edit->setParent(nullptr);
  EXPECT_EQ(main_control(name), nullptr);
  delete edit;
  EXPECT_EQ(main_control(name), nullptr);
  EXPECT_EQ(main_control("后来的标签"), nullptr);
  auto* later = new QLabel(p().window);
  later->setObjectName(to_qstring("后来的标签"));
  EXPECT_EQ(main_control("后来的标签"), later);

  // A new main window: its own controls.
  ASSERT_NE(main_control("实物箭柄编辑框小"), nullptr);
  start();
  QWidget* after = main_control("实物箭柄编辑框小");
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after, p().window->findChild<QWidget*>(to_qstring("实物箭柄编辑框小")));
  expect_lookups_match_a_search();
}

}  // namespace
}  // namespace ohm::test
