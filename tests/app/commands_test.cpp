// The menus' option commands, the toolbar's document commands, the hint
// bar, About, picture export and the help document.
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>

#include "model/document_text.h"
#include "app/help_file.h"
#include "assets/assets.h"
#include "examples/examples.h"
#include "shell_fixture.h"

namespace ohm::test {
namespace {

using Commands = ShellTest;

TEST_F(Commands, EachOptionCommandStoresItsKeyAndTicksItsItem) {
  start();
  struct Case {
    const char* item;
    const char* key;
    const char* stored;
    const char* unticked;  // the item the command unticks
  };
  const Case cases[] = {
      // An option that is already current is stored again.
      {"中", "DXCX", "", "特粗"},
      {"特粗", "DXCX", "T", "中"},
      {"粗", "DXCX", "C", "特粗"},
      {"细", "DXCX", "X", "粗"},
      {"小面板", "XSDMB", "1", "大面板"},
      {"大面板", "XSDMB", "", "小面板"},
      {"灯泡外观无变化", "SHBBY", "Z", "灯泡发黑（默认）"},
      {"灯泡发黑（默认）", "SHBBY", "", "灯泡外观无变化"},
      {"需手动调零", "SDTL", "Z", "已调零免操作"},
      {"已调零免操作", "SDTL", "", "需手动调零"},
      {"仅文字提示", "BXSZH", "Z", "文字提示加着火效果"},
      {"文字提示加着火效果", "BXSZH", "", "仅文字提示"},
      {"只隐藏电源标签", "XSYJBQ", "隐藏电源", "显示所有元件标签"},
      {"隐藏所有元件标签", "XSYJBQ", "全部隐藏", "只隐藏电源标签"},
      {"显示所有元件标签", "XSYJBQ", "全部显示", "隐藏所有元件标签"},
      {"小字体", "SYJDZT", "X", "大字体"},
      {"大字体", "SYJDZT", "D", "小字体"},
      {"显示全部标识", "BZQBS", "2", "隐藏全部标识"},
      {"只显动触头标识", "BZQBS", "1", "显示全部标识"},
      {"隐藏全部标识", "BZQBS", "0", "只显动触头标识"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    ASSERT_NE(item(c.item), nullptr);
    item(c.item)->trigger();
    EXPECT_EQ(stored(c.key), c.stored);
    EXPECT_TRUE(item(c.item)->isChecked());
    EXPECT_FALSE(item(c.unticked)->isChecked());
  }
  EXPECT_EQ(p().options.wire_pen_width, 3);
  EXPECT_EQ(p().options.rheostat_marking_mode, 0);
}

// Only the two options a snapshot records push one, and only on a change.
TEST_F(Commands, RecordedOptionsPushOnlyOnAChange) {
  start();
  item("需手动调零")->trigger();
  item("需手动调零")->trigger();
  EXPECT_EQ(p().lab_undo.size(), 2);
  item("灯泡发黑（默认）")->trigger();
  EXPECT_EQ(p().lab_undo.size(), 2);
  item("灯泡外观无变化")->trigger();
  EXPECT_EQ(p().lab_undo.size(), 3);
  item("特粗")->trigger();
  EXPECT_EQ(p().lab_undo.size(), 3);
}

TEST_F(Commands, ZeroingOffPutsEveryAnalogueNeedleBack) {
  start();
  item("需手动调零")->trigger();
  for (const char* kind : {"流计单", "流表双", "压表双", "多用表"}) {
    ComponentRecord& c = add(kind);
    c.value = 226;
    c.aux_state = 7;
  }
  item("已调零免操作")->trigger();
  for (int i = 1; i <= 3; ++i) {
    EXPECT_DOUBLE_EQ(p().lab.components[i].value, 230.8);
    EXPECT_EQ(p().lab.components[i].aux_state, 1);
  }
  EXPECT_DOUBLE_EQ(p().lab.components[4].value, 226);
  EXPECT_EQ(p().lab.components[4].aux_state, 7);
}

// Start, a change, undo: the start-up state; further undos leave the lab empty.
TEST_F(Commands, UndoStepsBackToTheStartAndStops) {
  start();
  add("电阻");
  push_lab_undo();
  ASSERT_EQ(p().lab_undo.size(), 2);
  on_lab_toolbar(4);
  EXPECT_TRUE(p().lab.components.empty());
  EXPECT_EQ(p().lab_undo.size(), 1);
  on_lab_toolbar(4);
  EXPECT_TRUE(p().lab_undo.empty());
  on_lab_toolbar(4);
  EXPECT_TRUE(p().lab.components.empty());
}

TEST_F(Commands, UndoRestoresTheRecordedOptionsThroughTheirSetters) {
  start();
  item("需手动调零")->trigger();  // snapshot 2: manual zeroing
  add("电阻");
  push_lab_undo();
  item("已调零免操作")->trigger();  // snapshot 4
  ASSERT_EQ(stored("SDTL"), "");
  on_lab_toolbar(4);  // back to 3: manual zeroing on, with the resistor
  EXPECT_TRUE(p().options.manual_zeroing);
  EXPECT_EQ(stored("SDTL"), "Z");
  EXPECT_TRUE(item("需手动调零")->isChecked());
  EXPECT_EQ(p().lab.components.size(), 1);
}

TEST_F(Commands, NewExperimentEmptiesTheLabAndItsHistory) {
  start();
  add("电阻");
  p().tools.current_tool = "";
  push_lab_undo();
  push_lab_undo();
  on_lab_toolbar(1);
  EXPECT_TRUE(p().lab.components.empty());
  EXPECT_EQ(p().lab_undo.size(), 1);
  EXPECT_EQ(p().tools.current_tool, "电源");
  EXPECT_TRUE(m().box_buttons.front()->isChecked());
  EXPECT_EQ(hint_bar_text(), standard_hint_text);
}

TEST_F(Commands, OpenSaveAndAFailedOpen) {
  start();
  const std::filesystem::path file = folder.path / "saved.aie";
  p().lab = examples::all_examples().front().lab;  // the lamp circuit
  p().lab.components[3].resistance = 33;
  push_lab_undo();
  dialogs.files.push_back(folder.path / "saved");  // the extension comes by default
  on_lab_toolbar(3);
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(dialogs.file_requests.back().title, "保存实验文件：");

  // A file that is no experiment: the lab and its history stay as they were.
  ASSERT_TRUE(write_whole_file(folder.path / "broken.aie", "not an envelope"));
  add("开关");
  push_lab_undo();
  const std::string before = serialise_circuit_text(p().lab, lab_document);
  dialogs.files.push_back(folder.path / "broken.aie");
  on_lab_toolbar(2);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "提示");
  EXPECT_EQ(serialise_circuit_text(p().lab, lab_document), before);
  EXPECT_EQ(p().lab_undo.size(), 3);

  // A cancelled open changes nothing either.
  on_menu_open_experiment();
  EXPECT_EQ(p().lab_undo.size(), 3);
  EXPECT_EQ(serialise_circuit_text(p().lab, lab_document), before);

  // The saved file: the select tool, analysed, one snapshot.
  dialogs.files.push_back(file);
  on_menu_open_experiment();
  ASSERT_EQ(p().lab.components.size(), 3);
  EXPECT_EQ(p().lab.components[3].kind, "电灯");
  EXPECT_DOUBLE_EQ(p().lab.components[3].resistance, 33);
  EXPECT_EQ(p().lab_undo.size(), 1);
  EXPECT_EQ(p().tools.current_tool, "");
  EXPECT_EQ(p().analysis.analysis_message, "提示：电路畅通。");
}

// The document's needles switch the option on for this run, with its tick;
// the store keeps the user's own choice for the next start.
TEST_F(Commands, OpeningAnExperimentWithNeedlesOffZeroTurnsManualZeroingOn) {
  start();
  add("流表双").value = 228.4;
  const std::filesystem::path file = folder.path / "off_zero.aie";
  ASSERT_TRUE(write_whole_file(file, examples::experiment_file_bytes(p().lab)));
  on_lab_toolbar(1);
  dialogs.files.push_back(file);
  on_lab_toolbar(2);
  EXPECT_TRUE(p().options.manual_zeroing);
  EXPECT_TRUE(item("需手动调零")->isChecked());
  EXPECT_FALSE(item("已调零免操作")->isChecked());
  EXPECT_EQ(stored("SDTL"), "<none>");

  // The same from the command line.
  start({file.string()});
  EXPECT_TRUE(p().options.manual_zeroing);
  EXPECT_TRUE(item("需手动调零")->isChecked());
  EXPECT_EQ(stored("SDTL"), "<none>");

  // And from an undo step whose text holds such a needle, although the
  // snapshot itself recorded the option off.
  p().options.manual_zeroing = false;
  p().lab.components[1].value = 228.4;
  push_lab_undo();
  push_lab_undo();
  on_lab_toolbar(4);
  EXPECT_TRUE(p().options.manual_zeroing);
  EXPECT_TRUE(item("需手动调零")->isChecked());
}

TEST_F(Commands, HintBarToggle) {
  start();
  wire("电阻1∧", "电阻1∨");
  p().hint.hint_text = "提示：电路畅通。";
  show_hint(p().hint.hint_text);
  // A real double click on the hint bar.
  QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(m().hint_bar->viewport(), &click);
  EXPECT_EQ(p().hint.circuit_hints_hidden, 1);
  EXPECT_TRUE(m().status_dot->isVisibleTo(p().window));
  EXPECT_EQ(hint_bar_text(), "已隐藏电路提示，双击提示栏恢复显示。");
  toggle_circuit_hints();
  EXPECT_EQ(p().hint.circuit_hints_hidden, 0);
  EXPECT_FALSE(m().status_dot->isVisibleTo(p().window));
  EXPECT_EQ(hint_bar_text(), "提示：电路畅通。");

  // A hint that names no circuit stays; with no wire the way back is the
  // general text.
  on_panel_title_hover(false);
  toggle_circuit_hints();
  EXPECT_EQ(hint_bar_text(), "双击设置面板最上面的棕色标签可切换设置面板大小。");
  EXPECT_TRUE(m().status_dot->isVisibleTo(p().window));
  p().lab.wires.clear();
  toggle_circuit_hints();
  EXPECT_EQ(hint_bar_text(), standard_hint_text);
}

TEST_F(Commands, AboutWindow) {
  start();
  const std::unique_ptr<QDialog> about = make_about_window();
  EXPECT_EQ(from_qstring(about->windowTitle()), "关于");
  EXPECT_EQ(from_qstring(about->findChild<QLabel*>(to_qstring("软件标题标签"))->text()), "Ohmveld ");
  EXPECT_EQ(from_qstring(about->findChild<QLabel*>(to_qstring("标签1"))->text()), "当前版本：V5.8");
  auto* ok = about->findChild<QPushButton*>(to_qstring("按钮1"));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(from_qstring(ok->text()), "确定");
  EXPECT_EQ(about->size(), QSize(241, 136));
  about->show();
  ok->click();
  EXPECT_FALSE(about->isVisible());
}

TEST_F(Commands, MenuToolbarCommitsAnAnnotationFirst) {
  start();
  QTextEdit* box = m().annotation_box;
  box->setGeometry(100, 92, 60, 20);
  box->setPlainText(QStringLiteral("Note"));
  box->show();
  on_menu_toolbar(0);
  ASSERT_EQ(p().lab.annotations.size(), 1);
  EXPECT_EQ(p().lab.annotations[1].text, "Note");
  EXPECT_TRUE(box->isHidden());
  EXPECT_TRUE(m().file_menu->isVisible());
  m().file_menu->hide();
  EXPECT_EQ(p().lab_undo.size(), 2);
}

TEST_F(Commands, ExitEndsWithoutAsking) {
  start();
  on_lab_toolbar(11);
  EXPECT_EQ(ended, 1);
  p().window->close();
  EXPECT_EQ(ended, 2);
  EXPECT_TRUE(dialogs.questions.empty());
}

TEST_F(Commands, SavePictureWritesBmpWhateverTheName) {
  start();
  const std::filesystem::path jpg = folder.path / "lab.jpg";
  dialogs.files.push_back(jpg);
  dialogs.answers.push_back(false);
  on_lab_toolbar(6);
  const std::optional<std::string> bytes = read_whole_file(jpg);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(bytes->substr(0, 2), "BM");
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0].text, "成功保存图片，是否查看？");
  EXPECT_EQ(dialogs.file_requests.back().title, "保存当前图片：");
  EXPECT_TRUE(opened.empty());

  // A name without extension gets ".BMP"; Yes opens it.
  dialogs.files.push_back(folder.path / "lab");
  dialogs.answers.push_back(true);
  save_canvas_picture(p().target.display);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], folder.path / "lab.BMP");
}

TEST_F(Commands, FailedPictureWriteIsReportedAndNothingOpens) {
  start();
  dialogs.files.push_back(folder.path / "no_such_folder" / "lab.bmp");
  dialogs.answers.push_back(true);
  on_lab_toolbar(6);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "提示");
  EXPECT_EQ(dialogs.messages[0].text.rfind("图片保存失败：", 0), 0u);
  EXPECT_TRUE(dialogs.questions.empty());
  EXPECT_TRUE(opened.empty());
}

TEST_F(Commands, HelpIsWrittenBesideTheProgramAndOpened) {
  start();
  on_lab_toolbar(10);
  const std::filesystem::path help = folder.path / gbk_to_utf8(assets::help_file_name);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], help);
  EXPECT_EQ(md5_hex(*read_whole_file(help)), assets::help_document_md5());
  on_menu_usage_help();
  EXPECT_EQ(opened.size(), 2u);
}

}  // namespace
}  // namespace ohm::test
