// The example experiments through the real build and the real drawer: each
// is drawn with symbols, and a picture of it lands in the build folder for a
// person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <filesystem>

#include "app/circuit_files.h"
#include "diagram/builder.h"
#include "diagram/window/diagram_window.h"
#include "platform/dialogs.h"

namespace ohm {
namespace {

DiagramBuildAnswer real_build(const CircuitDocument& document, int source) {
  DiagramBuild b = build_diagram(document, source);
  DiagramBuildAnswer a;
  a.refused = b.result == diagram_refused;
  a.refusal_text = b.refusal_text;
  a.refusal_title = b.refusal_title;
  a.component_copies = b.component_copies;
  a.final_nodes = b.final_nodes;
  a.pseudo_components = b.pseudo_components;
  a.numbered_floating_circuits = b.numbered_floating_circuits;
  a.floating_attachments = b.floating_attachments;
  a.three_terminal_usage = b.three_terminal_usage;
  return a;
}

TEST(DiagramOfExamples, EachExampleIsDrawnWithSymbols) {
  for (const char* name : {"lamp", "series_parallel", "bridge", "multimeter_resistor", "rheostat_lamp"}) {
    SCOPED_TRACE(name);
    CircuitDocument lab, board;
    ScriptedDialogs dialogs;
    const std::filesystem::path file = std::filesystem::path(OHM_EXAMPLES_DIR) / (std::string(name) + ".aie");
    ASSERT_EQ(load_circuit_file(file, lab, 1).result, FileResult::done);
    init_diagram_windows(DiagramWindowContext{.lab = lab,
                                              .board = board,
                                              .frame_height_extra = 6,
                                              .build = real_build,
                                              .save_canvas_picture = [](const Canvas&) {},
                                              .focus_lab_canvas = [] {},
                                              .focus_board_canvas = [] { return false; }});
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
