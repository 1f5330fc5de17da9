// The example experiments in examples/: what is committed is what the
// writer makes, and each opens as a working circuit that shows what its note
// says.
#include <cmath>

#include "model/circuit_files.h"
#include "model/document_text.h"
#include "circuit/analyse.h"
#include "examples/examples.h"
#include "shell_fixture.h"

namespace ohm::test {
namespace {

// Every example file named in the tests below is looked up in this one folder.
const std::filesystem::path examples_dir = OHM_EXAMPLES_DIR;

// Opens an example into a fresh document. A failed open, or an open that finds manual zeroing, is
// logged against the file name without stopping the test, so the checks after it still run.
CircuitDocument load(const std::string& name) {
  CircuitDocument lab;
  const OpenOutcome outcome = load_circuit_file(examples_dir / name, lab, lab_document);
  EXPECT_EQ(outcome.result, FileResult::done) << name;
  EXPECT_FALSE(outcome.manual_zeroing_found) << name;
  return lab;
}

// Returns the first component of the given kind. If there is none, it logs a failure and returns a
// shared default record, so callers can still read its fields.
const ComponentRecord& by_kind(const CircuitDocument& lab, const char* kind) {
  for (const ComponentRecord& c : lab.components)
    if (c.kind == kind) return c;
  ADD_FAILURE() << "no " << kind;
  static const ComponentRecord none;
  return none;
}

TEST(Examples, CommittedFilesAreTheWritersOwn) {
  for (const examples::Example& e : examples::all_examples()) {
    const std::optional<std::string> bytes = read_whole_file(examples_dir / e.file_name);
    ASSERT_TRUE(bytes.has_value()) << e.file_name;
    // Byte-for-byte equality: any change to the writer leaves the committed files out of date
    // until they are regenerated.
    EXPECT_TRUE(*bytes == examples::experiment_file_bytes(e.lab))
        << e.file_name << " is out of date: build ohm_make_examples and run it on examples/";
  }
}

TEST(Examples, EachOpensAsAWorkingCircuit) {
  AnalysisState state;
  // Analysis runs without a redraw hook; the previous hook is put back at the end.
  const RedrawHook previous = set_redraw_hook(nullptr);

  CircuitDocument lab = load("lamp.aie");
  analyse_circuit(lab, state);
  EXPECT_EQ(state.analysis_message, "提示：电路畅通。");
  const int brightness = by_kind(lab, "电灯").state;
  EXPECT_TRUE(brightness >= 4 && brightness <= 5) << brightness;  // bright at its rated voltage

  lab = load("series_parallel.aie");
  analyse_circuit(lab, state);
  EXPECT_EQ(state.analysis_message, "提示：电路畅通。");
  EXPECT_NEAR(by_kind(lab, "流表双").current, 0.4, 1e-9);
  EXPECT_NEAR(by_kind(lab, "压表双").voltage, 4.0, 1e-9);

  lab = load("bridge.aie");
  analyse_circuit(lab, state);
  EXPECT_EQ(state.analysis_message, "提示：电路畅通。");
  const double g = std::abs(by_kind(lab, "流计单").current);
  // Worked through: 6 × (0.5455 − 0.5) ≈ 0.2727, over 54.55 + 100 = 154.55, gives about 1.765 mA
  // through the galvanometer, either sign.
  EXPECT_NEAR(g, 6.0 * (120.0 / 220 - 0.5) / (100.0 * 120 / 220 + 50 + 50), 1e-9);

  lab = load("multimeter_resistor.aie");
  analyse_circuit(lab, state);
  EXPECT_NEAR(by_kind(lab, "多用表").measured_resistance, 150, 1e-6);

  lab = load("rheostat_lamp.aie");
  analyse_circuit(lab, state);
  EXPECT_EQ(state.analysis_message, "提示：电路畅通。");
  const int dim = by_kind(lab, "电灯").state;
  // This compares with the lamp's brightness from lamp.aie, so that file must be loaded and read
  // first.
  EXPECT_TRUE(dim >= 1 && dim < brightness) << dim;

  set_redraw_hook(previous);
}

}  // namespace
}  // namespace ohm::test
