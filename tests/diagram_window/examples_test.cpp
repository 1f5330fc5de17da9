// The example experiments through the real build and the real drawer: each
// is drawn with symbols, and a picture of it lands in the build folder for a
// person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <filesystem>

#include "model/circuit_files.h"
#include "diagram/builder/builder.h"
#include "diagram/window/diagram_window.h"
#include "lone_diagram_window.h"
#include "platform/dialogs.h"

namespace ohm {
namespace {

TEST(DiagramOfExamples, EachExampleIsDrawnWithSymbols) {
  for (const char* name : {"lamp", "series_parallel", "bridge", "multimeter_resistor", "rheostat_lamp"}) {
    SCOPED_TRACE(name);
    CircuitDocument lab, board;
    ScriptedDialogs dialogs;
    const std::filesystem::path file = std::filesystem::path(OHM_EXAMPLES_DIR) / (std::string(name) + ".aie");
    ASSERT_EQ(load_circuit_file(file, lab, 1).result, FileResult::done);
    testing::init_lone_diagram_windows(lab, board);
    open_simplified_diagram(1);
    if (diagram_window() == nullptr) {
      // A lab without a power source (the multimeter measuring a resistor) and a
      // circuit beyond the rules are refused, never half drawn.
      ASSERT_FALSE(dialogs.messages.empty());
      const std::string& text = dialogs.messages.back().text;
      EXPECT_TRUE(text == refusal_no_source_text || text == refusal_too_complex_text) << name;
      continue;
    }
    const Canvas& canvas = *diagram_canvas();
    int ink = 0;
    for (int y = 0; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x) ink += canvas.pixel(x, y) != 0xFFFFFF;
    EXPECT_GT(ink, 400);  // buses, leads, symbols and labels
    QApplication::processEvents();
    diagram_window()->grab().save(QString(OHM_REVIEW_DIR "/example_") + name + ".png");
    close_diagram_window();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
}  // namespace ohm
