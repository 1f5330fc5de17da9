// The undo history keeps each snapshot's document text compressed: every
// snapshot comes back byte for byte, with its other values, and a lab's
// history takes a fraction of the texts' size.
#include <random>

#include "app/document_text.h"
#include "app/undo.h"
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

// A hundred moves of one component of a lab of two hundred: the history
// holds far less than the texts it keeps.
TEST(PackedUndoHistory, ALabsHistoryIsAFractionOfItsTexts) {
  CircuitDocument lab;
  const CircuitDocument example = examples::all_examples().back().lab;
  while (lab.components.size() < 200)
    for (const ComponentRecord& c : example.components) lab.components.push_back(c);
  for (const WireRecord& w : example.wires) lab.wires.push_back(w);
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

}  // namespace
}  // namespace ohm::test
