// Whole builds drawn: real labs and boards through the builder, the window's
// frame layout and the drawer, onto the recorder. What the drawing joins must
// be the prepared nodes the build started from, in both source directions,
// with the floating circuits joined by their numbers; the drawing keeps its
// own invariants, every member of a "≡" group ends in "○" or "●", and every
// record the reduction sized has the size its layout row's "Fits" line gives.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "model/circuit_files.h"
#include "base/number.h"
#include "base/text.h"
#include "diagram/builder/builder.h"
#include "diagram/drawer/layout_table.h"
#include "diagram/layout/diagram_layout.h"
#include "build_frame.h"
#include "netlist_check.h"
#include "platform/dialogs.h"
#include "random_circuits.h"
#include "random_diagrams.h"
#include "school_labs.h"

namespace ohm {
namespace {

using testing::Generator;

struct Totals {
  int builds = 0;
  int drawn = 0;
  int refused = 0;
  int with_floating = 0;
  std::map<std::string, int> kinds;  // topology → records drawn
  std::map<std::string, int> sized;  // topology → records whose size was checked against the row's "Fits"
};

// Draws one build as the window would, onto a recorder, and returns what is
// wrong with the drawing.
std::vector<std::string> drawing_faults(const DiagramBuild& b, int source, int direction, Totals& totals) {
  const DiagramLayout layout = test::window_layout(b, direction);
  if (!test::draws_diagram(layout)) return {};
  DrawingRecorder recorder;
  const DrawerContext context = test::drawer_context(b, source, direction);
  List<NodeRecord> attachments = b.floating_attachments;
  std::vector<test::FloatingPlace> floating;
  bool under_caption = false;
  for (const DiagramStep& step : layout.steps) {
    switch (step.kind) {
      case DiagramStepKind::element:
        if (under_caption) floating.push_back({to_int_saturating(step.x), to_int_saturating(step.y), step.width, step.height});
        draw_diagram_element(recorder, context, attachments, step.label, to_int_saturating(step.x),
                             to_int_saturating(step.y), step.width, step.height,
                             step.attachment_mark_layout < 0 ? 0 : step.attachment_mark_layout);
        break;
      case DiagramStepKind::pen_width: recorder.set_pen_width(step.value); break;
      case DiagramStepKind::text_colour: recorder.set_text_colour(step.value); break;
      case DiagramStepKind::line: recorder.line(step.x1, step.y1, step.x2, step.y2); break;
      case DiagramStepKind::ellipse: recorder.ellipse(step.x1, step.y1, step.x2, step.y2); break;
      case DiagramStepKind::text:
        if (step.label == "相关编号游离电路：") under_caption = true;
        recorder.text(step.x1, step.y1, step.label);
        break;
    }
  }
  std::vector<std::string> faults;
  if (static_cast<int>(floating.size()) != b.numbered_floating_circuits.size())
    faults.push_back("floating circuits drawn: " + std::to_string(floating.size()));
  const test::DrawnNetlist drawn = test::extract_netlist(recorder.calls, floating);
  for (std::string& p : test::compare_with_nodes(drawn, b.prepared_nodes)) faults.push_back(std::move(p));
  for (std::string& p : test::check_drawing(recorder.calls)) {
    // Dots on fewer than three arms are counted apart (see DotsOnlyWhereWiresMeet).
    if (p.rfind("a dot at ", 0) != 0) faults.push_back(std::move(p));
  }
  for (const PseudoComponentRecord& p : b.pseudo_components) {
    ++totals.kinds[p.topology];
    // The size the reduction gave the record is the size its layout row fits.
    const LayoutRow* row = find_layout_row(p.topology);
    if (row != nullptr && row->fit_width >= 0 && row->fit_height >= 0 && row->member_count == p.members.size()) {
      List<NodeRecord> no_marks;
      LayoutCall probe{recorder, context, no_marks, "", "", 0, 0, 0, 0, 0, 0, "", {}, p.members, p.sides};
      const double w = layout_row_value(probe, *row, row->fit_width), h = layout_row_value(probe, *row, row->fit_height);
      if (std::abs(w - p.width) > 1e-9 || std::abs(h - p.height) > 1e-9)
        faults.push_back("\"" + gbk_to_utf8(p.topology) + "\" " + gbk_to_utf8(p.name) + " sized " +
                         std::to_string(p.width) + " x " + std::to_string(p.height) + ", its row fits " +
                         std::to_string(w) + " x " + std::to_string(h));
      ++totals.sized[p.topology];
    }
    if (p.topology != "≡") continue;
    for (const std::string& m : p.members)
      if (!m.ends_with("○") && !m.ends_with("●")) faults.push_back("a \"≡\" member " + gbk_to_utf8(m));
  }
  return faults;
}

// Builds a document and draws it in both source directions; true when it was
// drawn without a fault.
bool check_document(const CircuitDocument& doc, int source, Totals& totals) {
  ++totals.builds;
  const DiagramBuild b = build_diagram(doc, source);
  if (b.result != diagram_drawn) {
    ++totals.refused;
    return true;
  }
  ++totals.drawn;
  totals.with_floating += !b.numbered_floating_circuits.empty();
  bool clean = true;
  for (int direction : {0, 1}) {
    Totals discard;
    for (const std::string& f : drawing_faults(b, source, direction, direction == 0 ? totals : discard)) {
      ADD_FAILURE() << "direction " << direction << ": " << f;
      clean = false;
    }
  }
  return clean;
}

void report(const char* what, const Totals& t) {
  std::string kinds;
  for (const auto& [kind, n] : t.kinds) {
    kinds += ' ';
    kinds += gbk_to_utf8(kind);
    kinds += ' ';
    kinds += std::to_string(n);
  }
  std::string sized;
  for (const auto& [kind, n] : t.sized) {
    sized += ' ';
    sized += gbk_to_utf8(kind);
    sized += ' ';
    sized += std::to_string(n);
  }
  std::printf("%s: %d builds, %d drawn, %d refused, %d with floating circuits, %zu kinds:%s\n"
              "  %zu kinds sized by their rows' \"Fits\":%s\n",
              what, t.builds, t.drawn, t.refused, t.with_floating, t.kinds.size(), kinds.c_str(), t.sized.size(),
              sized.c_str());
}

TEST(DrawnBuilds, ExampleExperiments) {
  Totals totals;
  for (const char* name : {"lamp", "series_parallel", "bridge", "multimeter_resistor", "rheostat_lamp"}) {
    SCOPED_TRACE(name);
    CircuitDocument lab;
    ScriptedDialogs dialogs;
    ASSERT_EQ(load_circuit_file(std::filesystem::path(OHM_EXAMPLES_DIR) / (std::string(name) + ".aie"), lab, 1).result,
              FileResult::done);
    check_document(lab, lab_document, totals);
  }
  report("examples", totals);
  EXPECT_GE(totals.drawn, 3);
}

TEST(DrawnBuilds, SchoolLabs) {
  Totals totals;
  for (const testing::SchoolLab& s : testing::school_labs()) {
    SCOPED_TRACE(s.file);
    EXPECT_TRUE(check_document(testing::school_lab(s.parts, s.wires), lab_document, totals));
  }
  report("school labs", totals);
  EXPECT_EQ(totals.drawn, static_cast<int>(testing::school_labs().size()));
}

TEST(DrawnBuilds, RandomLabsAndBoards) {
  Totals totals;
  for (unsigned seed = 1; seed <= 1500; ++seed) {
    Generator gen(seed);
    testing::DiagramMaker maker(gen);
    const bool board = seed % 2 == 0;
    SCOPED_TRACE(seed);
    if (!check_document(maker.make(board), board ? board_document : lab_document, totals)) break;
  }
  report("random labs and boards", totals);
  EXPECT_GT(totals.drawn, 500);
  EXPECT_GT(totals.with_floating, 20);
}

TEST(DrawnBuilds, FewAnchorBoards) {
  Totals totals;
  for (unsigned seed = 1; seed <= 1500; ++seed) {
    Generator gen(seed);
    SCOPED_TRACE(seed);
    if (!check_document(testing::few_anchor_board(gen), board_document, totals)) break;
  }
  report("few-anchor boards", totals);
  EXPECT_GT(totals.drawn, 500);
}

}  // namespace
}  // namespace ohm
