// The documents that once broke what follows the reader, through the same
// stages the fuzz targets run (without the painting): each must finish
// quickly, be refused with its message where the diagram cannot draw it, and
// leave every reading, layout coordinate and drawn text a finite number.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "known_inputs.h"
#include "pipeline.h"
#include "platform/dialogs.h"
#include "random_documents.h"
#include "../work_time.h"

namespace ohm::fuzz {
namespace {

void report_finding(const char* what) { ADD_FAILURE() << what; }

struct FindingsReported {
  FindingHook previous = std::exchange(finding_hook(), report_finding);
  ~FindingsReported() { finding_hook() = previous; }
};

// Every stage after the reader for one document; answers whether its
// diagram was drawn.
bool run_stages(CircuitDocument& doc, int document) {
  if (document == lab_document) {
    run_analysis(doc);
  } else {
    run_diagram(doc, document);
    BoardGrid grid;
    run_board_edits(doc, grid, 900, 650, 48);
  }
  return run_diagram(doc, document);
}

CircuitDocument read(const std::string& text, int document) {
  CircuitDocument doc;
  EXPECT_FALSE(parse_circuit_text(text, document, doc).refused);
  return doc;
}

struct Expectation {
  const char* name;
  const char* message;  // the analysis message of a lab; null for a drawing
  bool diagram_drawn;
};
const Expectation expectations[] = {
    {"board-half-id-on-a-meter.txt", nullptr, false},
    {"lab-half-id-on-a-meter.txt", message_open_loop, false},
    {"board-duplicate-names.txt", nullptr, false},
    {"lab-duplicate-names.txt", message_too_complex, false},
    {"lab-emf-of-400-digits.txt", message_circuit_ok, true},
    {"lab-emf-overflows.txt", message_too_complex, true},
    {"lab-motor-of-huge-rating.txt", message_circuit_ok, true},
};

TEST(KnownInputs, FinishWithFiniteReadings) {
  FindingsReported findings;
  ScriptedDialogs quiet;
  for (const Expectation& e : expectations) {
    SCOPED_TRACE(e.name);
    const auto inputs = known_inputs();
    const auto known = std::find_if(inputs.begin(), inputs.end(), [&](const KnownInput& k) {
      return std::string_view(k.name) == e.name;
    });
    ASSERT_NE(known, inputs.end());
    CircuitDocument doc = read(known->text, known->document);
    const test_support::CpuStopwatch cpu;
    if (known->document == lab_document) {
      const LabRun run = run_analysis(doc);
      EXPECT_EQ(run.state.analysis_message, e.message);
    }
    EXPECT_EQ(run_diagram(doc, known->document), e.diagram_drawn);
    EXPECT_LT(cpu.seconds(), test_support::noticeable_pause_seconds);
    if (!e.diagram_drawn) {
      // Refused as a circuit beyond the drawing.
      const DiagramBuild build = build_diagram(doc, known->document);
      EXPECT_EQ(build.refusal_text, refusal_too_complex_text);
      EXPECT_EQ(build.refusal_title, refusal_too_complex_title);
    }
  }
}

// An EMF beyond a double reads as no EMF at all: the loop is whole and its
// meter reads 0, where it once read "-nan".
TEST(KnownInputs, AnEmfBeyondADoubleReadsAsNone) {
  ScriptedDialogs quiet;
  for (const KnownInput& k : known_inputs()) {
    if (std::string_view(k.name) != "lab-emf-of-400-digits.txt") continue;
    CircuitDocument lab = read(k.text, lab_document);
    EXPECT_EQ(lab.components[1].value, 0);
    const LabRun run = run_analysis(lab);
    EXPECT_EQ(run.hint, "提示：电路畅通。   A1实际电流为0安培");
  }
}

// The motor's huge rating and resistance are written as numbers that read
// back as themselves, so the lab reopens exactly as it was saved and runs
// the same.
TEST(KnownInputs, AMotorOfHugeRatingReopensAsSaved) {
  ScriptedDialogs quiet;
  for (const KnownInput& k : known_inputs()) {
    if (std::string_view(k.name) != "lab-motor-of-huge-rating.txt") continue;
    CircuitDocument lab = read(k.text, lab_document);
    const LabRun first = run_analysis(lab);
    const std::string saved = serialise_circuit_text(lab, lab_document);
    CircuitDocument reopened = read(saved, lab_document);
    EXPECT_EQ(serialise_circuit_text(reopened, lab_document), saved);
    const LabRun again = run_analysis(reopened);
    EXPECT_EQ(again.hint, first.hint);
    EXPECT_EQ(again.state.analysis_message, message_circuit_ok);
  }
}

// The inputs kept as files: each finishes as a lab and as a drawing within a
// second, without a finding.
TEST(KnownInputs, KeptInputsFinish) {
  FindingsReported findings;
  ScriptedDialogs quiet;
  std::error_code ec;
  int files = 0, runs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(OHM_FUZZ_SEEDS, ec)) {
    ++files;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string text = stored_text(bytes.str());
    for (int document : {lab_document, board_document}) {
      SCOPED_TRACE(entry.path().filename().string() + " as document " + std::to_string(document));
      CircuitDocument doc;
      if (parse_circuit_text(text, document, doc).refused) continue;
      const test_support::CpuStopwatch cpu;
      run_stages(doc, document);
      EXPECT_LT(cpu.seconds(), test_support::noticeable_pause_seconds);
      ++runs;
    }
  }
  EXPECT_GE(runs, files) << "every kept file reads as a lab or a drawing";
}

}  // namespace
}  // namespace ohm::fuzz
