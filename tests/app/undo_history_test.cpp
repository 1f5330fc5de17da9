// The undo history keeps each snapshot's document text compressed: every
// snapshot comes back byte for byte, with its other values, and a lab's
// history takes a fraction of the texts' size.
#include <malloc.h>

#include <random>

#include "model/document_text.h"
#include "model/settings.h"
#include "model/undo.h"
#include "examples/examples.h"
#include "shell_fixture.h"

namespace ohm::test {
namespace {

TEST(PackedUndoHistory, EverySnapshotComesBackByteForByte) {
  std::string bytes;
  std::mt19937 random(7);
  for (int i = 0; i < 5000; ++i) bytes += static_cast<char>(random() % 256);
  const std::string example = serialise_circuit_text(examples::all_examples().front().lab, lab_document);
  const std::string texts[] = {"", "a", "电源1■电源■", std::string("a\0b\0", 4), bytes, example};

  LabUndoHistory history;
  for (const std::string& text : texts) {
    LabUndoSnapshot s;
    s.document_text = text;
    s.selected_component = static_cast<int>(text.size());
    s.dial1_meter_name = "理想电流表1";
    s.multimeter_window_open = true;
    push_lab_snapshot(history, s);
  }
  ASSERT_EQ(history.size(), static_cast<int>(std::size(texts)));
  for (int place = 1; place <= history.size(); ++place) {
    const LabUndoSnapshot s = history.at(place);
    EXPECT_EQ(s.document_text, texts[place - 1]) << place;
    EXPECT_EQ(s.selected_component, static_cast<int>(texts[place - 1].size()));
    EXPECT_EQ(s.dial1_meter_name, "理想电流表1");
    EXPECT_TRUE(s.multimeter_window_open);
  }
  // Undo unpacks the one below the top, and only that one.
  for (int place = history.size() - 1; place >= 1; --place) {
    const LabUndoSnapshot* top = step_back(history);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->document_text, texts[place - 1]);
  }
  EXPECT_EQ(step_back(history), nullptr);
}

// The last example's components repeated up to two hundred, with its wires.
CircuitDocument two_hundred_components() {
  CircuitDocument lab;
  const CircuitDocument example = examples::all_examples().back().lab;
  while (lab.components.size() < 200)
    for (const ComponentRecord& c : example.components) lab.components.push_back(c);
  for (const WireRecord& w : example.wires) lab.wires.push_back(w);
  return lab;
}

// A hundred moves of one component of a lab of two hundred: the history
// holds far less than the texts it keeps.
TEST(PackedUndoHistory, ALabsHistoryIsAFractionOfItsTexts) {
  CircuitDocument lab = two_hundred_components();
  LabUndoHistory history;
  size_t texts = 0;
  for (int move = 0; move < 100; ++move) {
    lab.components[1 + move % lab.components.size()].x += 7;
    LabUndoSnapshot s;
    s.document_text = serialise_circuit_text(lab, lab_document);
    texts += s.document_text.size();
    push_lab_snapshot(history, s);
  }
  EXPECT_LT(history.packed_bytes() * 4, texts) << history.packed_bytes() << " of " << texts;
  EXPECT_EQ(history.at(100).document_text, serialise_circuit_text(lab, lab_document));
}

// What the heap has handed out, as glibc counts it (mapped blocks included).
size_t heap_in_use() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// A lab of two hundred components, moved one component a push as drags
// end, with the texts serialised as the program serialises them (their
// buffers grown by doubling, so most hold spare capacity). The history's own
// count must be what the heap says it holds, and stay well under 10 KB a
// push: a history that kept a buffer per snapshot (an empty one left behind
// by a move, say) holds hundreds of kilobytes a push.
TEST(PackedUndoHistory, ItsCountIsWhatTheHeapHoldsAndStaysSmallPerPush) {
  CircuitDocument lab = two_hundred_components();
  const MainOptions options;
  InstrumentState instruments;
  instruments.dial1_meter_name = "理想电流表1 of a longer name";  // on the heap, in every snapshot
  {
    LabUndoHistory warm_up;  // the packer's contexts are made at their first use
    push_lab_snapshot(warm_up, make_lab_snapshot(lab, options, 1, instruments));
    push_lab_snapshot(warm_up, make_lab_snapshot(lab, options, 1, instruments));
    step_back(warm_up);
  }
  constexpr int pushes = 300;
  // Per allocation glibc adds a header and rounds up to 16 bytes.
  const auto overhead = [](const LabUndoHistory& h) { return 48 * (3 * static_cast<size_t>(h.size()) + 8); };

  const size_t before = heap_in_use();
  auto history = std::make_unique<LabUndoHistory>();
  for (int move = 0; move < pushes; ++move) {
    lab.components[1 + move * 37 % lab.components.size()].x += 5;
    push_lab_snapshot(*history, make_lab_snapshot(lab, options, 1, instruments));
  }
  const auto check = [&](const char* when) {
    const size_t held = heap_in_use() - before - sizeof(LabUndoHistory);
    EXPECT_LE(history->packed_bytes(), held) << when;
    EXPECT_LE(held, history->packed_bytes() + overhead(*history)) << when;
  };
  check("after the pushes");
  EXPECT_LT(history->packed_bytes() / pushes, 10'000u) << history->packed_bytes();
  // An undo step keeps a copy of the restored snapshot, which counts too.
  for (int step = 0; step < 10; ++step) ASSERT_NE(step_back(*history), nullptr);
  check("after ten steps back");
  // Emptied, it gives back all but a few odd bytes (the packer's own).
  history->clear();
  EXPECT_LT(heap_in_use() - before, 4096u);
}

// An undo step restores the two recorded options; it writes to the settings
// store (each write synced to the disk) only for an option it changes.
class UndoOptions : public ShellTest {};

TEST_F(UndoOptions, AStepStoresOnlyTheOptionsItChanges) {
  start();
  const int writes = settings_write_count();
  add("电阻");
  push_lab_undo();
  push_lab_undo();
  on_lab_toolbar(4);
  EXPECT_EQ(settings_write_count(), writes);
  EXPECT_EQ(stored("SDTL"), "<none>");
  EXPECT_EQ(stored("SHBBY"), "<none>");
  ASSERT_EQ(p().lab.components.size(), 1);

  item("需手动调零")->trigger();      // stored, and a snapshot
  item("灯泡外观无变化")->trigger();  // the same
  ASSERT_EQ(settings_write_count(), writes + 2);
  push_lab_undo();
  on_lab_toolbar(4);  // both options as they are
  EXPECT_EQ(settings_write_count(), writes + 2);

  on_lab_toolbar(4);  // before the bulb choice
  EXPECT_EQ(settings_write_count(), writes + 3);
  EXPECT_EQ(stored("SHBBY"), "");
  EXPECT_TRUE(item("灯泡发黑（默认）")->isChecked());
  on_lab_toolbar(4);  // before the zeroing choice: off again, and stored off
  EXPECT_EQ(settings_write_count(), writes + 4);
  EXPECT_EQ(stored("SDTL"), "");
  EXPECT_FALSE(p().options.manual_zeroing);
  EXPECT_TRUE(item("已调零免操作")->isChecked());
  EXPECT_EQ(p().lab.components.size(), 1);

  // A document with a needle off its zero switches manual zeroing on for
  // this run only; stepping back within it leaves the user's choice stored.
  add("流表双").value = 228.4;
  const std::filesystem::path file = folder.path / "off_zero.aie";
  ASSERT_TRUE(write_whole_file(file, examples::experiment_file_bytes(p().lab)));
  on_lab_toolbar(1);
  dialogs.files.push_back(file);
  on_lab_toolbar(2);
  ASSERT_TRUE(p().options.manual_zeroing);
  push_lab_undo();
  const int opened = settings_write_count();
  on_lab_toolbar(4);
  EXPECT_TRUE(p().options.manual_zeroing);
  EXPECT_TRUE(item("需手动调零")->isChecked());
  EXPECT_EQ(settings_write_count(), opened);
  EXPECT_EQ(stored("SDTL"), "");
}

}  // namespace
}  // namespace ohm::test
