// What happens to a document after it is read, without a window: a lab is
// analysed, its readings and hint line composed, and its diagram built, laid
// out and drawn; a drawing goes through the board's geometry, its wiring and
// the turning of its symbols, then its diagram. Each stage checks that no
// number it gives is NaN or infinite and that no text it shows spells one.
// Shared by the fuzz targets and by the test of the inputs that once broke
// these stages.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/records.h"
#include "base/number.h"
#include "board/board_geometry.h"
#include "board/board_wiring.h"
#include "board/shape_codes.h"
#include "circuit/analyse.h"
#include "circuit/hint_text.h"
#include "diagram/builder/builder.h"
#include "diagram/drawer/drawing.h"
#include "diagram/layout/diagram_layout.h"

namespace ohm::fuzz {

// A finding: says what broke and stops, so that the fuzzer keeps the input.
// The test of known inputs replaces it to report and carry on.
using FindingHook = void (*)(const char* what);
inline FindingHook& finding_hook() {
  static FindingHook hook = nullptr;
  return hook;
}

inline void require(bool ok, const char* what) {
  if (ok) return;
  if (finding_hook()) return finding_hook()(what);
  std::fprintf(stderr, "finding: %s\n", what);
  std::abort();
}

inline bool finite(double v) { return std::isfinite(v); }

// A text that spells a NaN or an infinity the way printf writes them.
inline bool spells_non_number(std::string_view text) {
  for (size_t i = 0; i + 3 <= text.size(); ++i) {
    const auto lower = [&](size_t k) { return static_cast<char>(text[i + k] | 0x20); };
    if ((lower(0) == 'n' && lower(1) == 'a' && lower(2) == 'n') ||
        (lower(0) == 'i' && lower(1) == 'n' && lower(2) == 'f'))
      return true;
  }
  return false;
}

// Whether the texts drawn for this document can be checked: a label or a
// note that the user wrote "inf" into is drawn as written.
inline bool texts_checkable(const CircuitDocument& doc) {
  for (const auto& c : doc.components)
    if (spells_non_number(c.name) || spells_non_number(c.label) || spells_non_number(c.kind)) return false;
  for (const auto& a : doc.annotations)
    if (spells_non_number(a.text) || spells_non_number(a.font.face_name)) return false;
  return true;
}

inline void check_stored_numbers(const CircuitDocument& doc) {
  for (const auto& c : doc.components)
    for (double v : {c.value, c.resistance, c.current_rating, c.voltage_rating, c.extra_value})
      require(finite(v), "a stored number is not finite");
}

// A diagram surface that draws nothing and checks what it is given.
struct CheckingSurface : DiagramSurface {
  bool check_texts = true;
  long long calls = 0;
  void set_pen_width(int) override { ++calls; }
  void set_pen_colour(int) override { ++calls; }
  void set_text_colour(int) override { ++calls; }
  void set_font_face(std::string_view) override { ++calls; }
  void set_font_size(int) override { ++calls; }
  void set_font_bold(bool) override { ++calls; }
  void line(int, int, int, int) override { ++calls; }
  void ellipse(int, int, int, int) override { ++calls; }
  void text(int, int, std::string_view gbk) override {
    ++calls;
    if (check_texts) require(!spells_non_number(gbk), "the diagram draws a text that spells a non-number");
  }
  void picture(int, int, int) override { ++calls; }
  void join(int, int) override { ++calls; }
};

inline int lab_multimeter_position(const List<ComponentRecord>& components) {
  for (const ComponentRecord& c : components)
    if (c.kind == "多用表") return c.state;
  return 0;
}

// The diagram as the window builds and draws it, both power directions.
// Answers whether it was drawn.
inline bool run_diagram(const CircuitDocument& doc, int source) {
  const DiagramBuild build = build_diagram(doc, source);
  if (build.result == diagram_refused) {
    require(!build.refusal_text.empty(), "a refusal without a message");
    return false;
  }
  for (const auto& p : build.pseudo_components)
    require(finite(p.width) && finite(p.height) && finite(p.resistance), "a group's size is not finite");
  for (const auto& f : build.floating_circuits) require(finite(f.width) && finite(f.height), "a floating size");
  const bool check_texts = texts_checkable(doc);
  for (int direction = 0; direction <= 1; ++direction) {
    const DiagramLayout layout = layout_diagram({.final_nodes = build.final_nodes,
                                                 .pseudo_components = build.pseudo_components,
                                                 .numbered_floating_circuits = build.numbered_floating_circuits,
                                                 .source_direction = direction});
    if (layout.kind == DiagramCase::too_large) continue;
    List<ThreeTerminalUsageRecord> usage = build.three_terminal_usage;
    const DrawerContext context{.components = &build.component_copies,
                                .pseudo_components = &build.pseudo_components,
                                .three_terminal_usage = &usage,
                                .source_direction = direction,
                                .diagram_source = source,
                                .multimeter_position = source == 1 ? lab_multimeter_position(doc.components) : 0};
    List<NodeRecord> attachments = build.floating_attachments;
    CheckingSurface surface;
    surface.check_texts = check_texts;
    for (const DiagramStep& step : layout.steps) {
      require(finite(step.x) && finite(step.y) && finite(step.width) && finite(step.height),
              "a layout coordinate is not finite");
      if (step.kind == DiagramStepKind::element)
        draw_diagram_element(surface, context, attachments, step.label, to_int_saturating(step.x),
                             to_int_saturating(step.y), step.width, step.height,
                             step.attachment_mark_layout < 0 ? 0 : step.attachment_mark_layout);
      else if (step.kind == DiagramStepKind::text && check_texts)
        require(!spells_non_number(step.label), "the diagram frame writes a text that spells a non-number");
    }
  }
  return true;
}

// The analysis with a redraw hook that composes the hint line, as the lab
// view does; then every reading and the hint line are checked.
struct LabRun {
  AnalysisState state;
  std::string hint;
};

inline void check_readings(const CircuitDocument& lab, const LabRun& run) {
  for (const auto& c : lab.components)
    require(finite(c.current) && finite(c.voltage) && finite(c.measured_resistance), "a reading is not finite");
  for (const auto& r : run.state.analysis_results)
    require(finite(r.potential_a) && finite(r.potential_b) && finite(r.current), "a result is not finite");
  if (texts_checkable(lab)) require(!spells_non_number(run.hint), "the hint line spells a non-number");
}

// `redraw`, when given, runs where the lab view's redraw would; it leaves the
// hint line in the run.
template <class Redraw>
LabRun run_analysis(CircuitDocument& lab, Redraw redraw) {
  LabRun run;
  const RedrawHook previous = set_redraw_hook([&] { redraw(lab, run); });
  analyse_circuit(lab, run.state);
  set_redraw_hook(previous);
  check_stored_numbers(lab);
  check_readings(lab, run);
  return run;
}

inline LabRun run_analysis(CircuitDocument& lab) {
  return run_analysis(lab, [](const CircuitDocument& l, LabRun& r) {
    r.hint = compose_hint_text(l, r.state.analysis_message);
  });
}

// The board's own handling of a drawing as the window applies it: the grid
// for a canvas, every element's nodes and terminals, a hit test at each
// element, each element joined to what meets it, and every symbol turned
// through the four operations (each a detach, the new code and a rejoin).
// `limit` bounds the elements worked on, so that a large drawing stays
// quick.
inline void run_board_edits(CircuitDocument& board, BoardGrid& grid, int width, int height, int limit) {
  compute_board_grid(grid, width, height);
  const int count = std::min(board.components.size(), limit);
  for (int i = 1; i <= count; ++i) {
    const ComponentRecord& e = board.components[i];
    const BoardPartNodes nodes = board_part_nodes(e);
    (void)board_part_terminal_ids(board.components, i);
    (void)board_terminal_at_node(board.components, nodes.left);
    const int x = board_node_pixel_x(grid, e.x) + 30, y = board_node_pixel_y(grid, e.y) + 30;
    (void)hit_test_board_part(board.components, grid, x, y, 0);
    PointRecord node;
    (void)snap_to_grid_node(grid, x, y, node);
  }
  for (int i = 1; i <= count; ++i) reconnect_board_part(board, i);
  int (*const turns[])(int) = {flip_code_horizontal, flip_code_vertical, rotate_code_cw, rotate_code_ccw};
  for (int i = 1; i <= count; ++i)
    for (auto turn : turns) {
      const int code = turn(board.components[i].picture);
      if (!code) continue;
      detach_board_part(board, i);
      board.components[i].picture = code;
      board.components[i].state = shape_code_state(code);
      reconnect_board_part(board, i);
    }
}

}  // namespace ohm::fuzz
