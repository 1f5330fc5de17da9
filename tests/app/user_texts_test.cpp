// Every printable ASCII character and every separator of the document text,
// typed into each kind of user text, saved and read back: only the
// characters that would break the record the text goes into are gone, and a
// label loses its blanks and has a to z made A to Z; the rest stays as typed.
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QTextEdit>

#include "model/document_text.h"
#include "params/kind_change.h"
#include "params/param_request.h"
#include "params/window/param_dialog.h"
#include "canvas_events.h"
#include "shell_fixture.h"

namespace ohm::test {
namespace {

const char* const separators[] = {"‖", "■", "⊙", "◎", "▲", "★", "●", "┇", "|"};

std::string every_printable_and_separator() {
  std::string text;
  for (char c = 0x20; c <= 0x7E; ++c) text += c;
  for (const char* s : separators) text += s;
  return text;
}

// What the reader would misread in each record, written out here rather than
// taken from the program: a label is a field of a component record; an
// annotation is classified after the component and wire tests, and in a
// drawing after the junction test too.
enum class Where { label, lab_annotation, board_annotation };

std::string expected(const std::string& typed, Where where) {
  std::vector<std::string> gone = {"‖", "■"};
  if (where != Where::label) gone.insert(gone.end(), {"⊙", "◎", "★"});
  if (where == Where::board_annotation) gone.push_back("▲");
  std::string out;
  for (size_t pos = 0; pos < typed.size();) {
    const std::string ch = typed.substr(pos, static_cast<unsigned char>(typed[pos]) >= 0x81 ? 2 : 1);
    pos += ch.size();
    if (std::find(gone.begin(), gone.end(), ch) != gone.end()) continue;
    if (where == Where::label && ch == " ") continue;
    out += where == Where::label && ch.size() == 1 && ch[0] >= 'a' && ch[0] <= 'z' ? std::string(1, ch[0] - 'a' + 'A') : ch;
  }
  return out;
}

const std::string typed_texts[] = {every_printable_and_separator(), "|x|=2", "a●b■c★d|e┇f", "|", "★■"};

// Key by key, as a keyboard or an input method delivers the characters.
void type_into(QWidget* edit, const QString& text) {
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(edit, &release);
  }
}

using UserTexts = ShellTest;

// The lab: an annotation typed into its box with the page's face, and a
// component's label typed into the parameter dialog; saved to a file and
// opened again.
TEST_F(UserTexts, LabTextsKeepWhatCannotBreakTheirRecord) {
  start();
  for (const std::string& typed : typed_texts) {
    SCOPED_TRACE(typed);
    new_experiment();
    const ComponentRecord& r = add("电阻", 200, 200);
    click_button(main_control("实物_选择"));
    click(r.x + 20, r.y + 10);  // selects it: the panel's name box takes presses
    ASSERT_EQ(p().tools.selected_component, 1);
    p().annotation.font.face_name = typed;
    QTextEdit* box = m().annotation_box;
    box->setGeometry(100, 92, 60, 20);
    box->clear();
    box->show();
    type_into(box, to_qstring(typed));
    on_menu_toolbar(0);  // commits the open annotation
    m().file_menu->hide();

    set_param_dialog_driver([&](QDialog& d) {
      auto* edit = d.findChild<QLineEdit*>(to_qstring("参数编辑框"));
      auto* ok = d.findChild<QPushButton*>(to_qstring("确定修改按钮"));
      ASSERT_TRUE(edit && ok);
      edit->clear();
      type_into(edit, to_qstring(typed));
      ok->click();
    });
    for (const char* box : {"名称编辑框小", "名称编辑框大"})
      if (main_control(box)->isVisibleTo(p().window)) click_button(main_control(box));
    set_param_dialog_driver(nullptr);

    const std::filesystem::path file = folder.path / "texts.aie";
    dialogs.files.push_back(file);
    on_menu_save_experiment();
    new_experiment();
    dialogs.files.push_back(file);
    on_menu_open_experiment();

    ASSERT_EQ(p().lab.components.size(), 1);
    EXPECT_EQ(p().lab.components[1].label, expected(typed, Where::label));
    const std::string note = expected(typed, Where::lab_annotation);
    ASSERT_EQ(p().lab.annotations.size(), note.empty() ? 0 : 1);
    if (note.empty()) continue;
    EXPECT_EQ(p().lab.annotations[1].text, note);
    EXPECT_EQ(p().lab.annotations[1].font.face_name, note);
  }
}

// The board's texts through the routines its editor calls, written as a
// drawing and read back.
TEST(BoardUserTexts, KeepWhatCannotBreakTheirRecord) {
  for (const std::string& typed : typed_texts) {
    SCOPED_TRACE(typed);
    CircuitDocument board;
    ComponentRecord element;
    element.name = "电阻1";
    element.kind = "电阻";
    element.label = prepare_label(remove_blanks(typed));
    board.components.push_back(element);
    AnnotationRecord note;
    note.text = remove_separator_chars(typed, TextRecord::board_annotation);
    note.font.face_name = remove_separator_chars(typed, TextRecord::board_annotation);
    board.annotations.push_back(note);
    CircuitDocument read;
    parse_circuit_text(serialise_circuit_text(board, board_document), board_document, read);
    ASSERT_EQ(read.components.size(), 1);
    EXPECT_EQ(read.components[1].label, expected(typed, Where::label));
    ASSERT_EQ(read.annotations.size(), 1);
    EXPECT_EQ(read.annotations[1].text, expected(typed, Where::board_annotation));
    EXPECT_EQ(read.annotations[1].font.face_name, expected(typed, Where::board_annotation));
    EXPECT_TRUE(read.junctions.empty());
  }
}

}  // namespace
}  // namespace ohm::test
