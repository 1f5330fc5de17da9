// The frame of a simplified diagram, worked out without a window: which case
// the reduced circuit falls into, how large the window and its canvas
// become, and the drawing steps in the order the window runs them (the
// drawer's calls with their rectangles, the buses, the floating circuits'
// caption, numbers and circles). Every coordinate of a line, ellipse or text
// is already truncated toward zero; the drawer's rectangles stay doubles.
#pragma once
#include <string>

#include "model/list.h"
#include "circuit/analysis_records.h"
#include "diagram/drawn_size.h"

namespace ohm {

enum class DiagramCase {
  main,           // the main structure over the source, joined by two buses
  blank,          // two nodes, one of them not of two labels: nothing drawn
  source_closed,  // the source alone, its two terminals in one node
  source_open,    // the source alone, one terminal hanging or no node at all
  too_large,      // the canvas would not fit in memory: refused
};

enum class DiagramStepKind {
  element,     // the drawer: label into (x, y, width, height)
  pen_width,   // value
  text_colour, // value
  line,        // (x1, y1) to (x2, y2)
  ellipse,     // corners (x1, y1) and (x2, y2)
  text,        // text at (x1, y1), its top-left corner
};

// `attachment_mark_layout` -1 where the step does not pass it.
struct DiagramStep {
  DiagramStepKind kind = DiagramStepKind::element;
  std::string label;  // element: the drawer's label; text: the text
  double x = 0, y = 0, width = 0, height = 0;
  int attachment_mark_layout = -1;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int value = 0;
  bool operator==(const DiagramStep&) const = default;
};

struct DiagramLayoutInput {
  const NodeList& final_nodes;
  const List<PseudoComponentRecord>& pseudo_components;
  const List<FloatingCircuitRecord>& numbered_floating_circuits;
  int source_direction = 0;  // 0 "左侧", 1 "右侧"
  int cell_width = 96;
  int cell_height = 56;
  int frame_height_extra = 0;
};

// Outer window sizes (the client plus the frame) and the canvas size; the
// blank and refused cases resize nothing.
struct DiagramLayout {
  DiagramCase kind = DiagramCase::blank;
  bool resize = false;
  int canvas_width = 0;   // Wp
  int canvas_height = 0;  // Hp + frame_height_extra
  int window_width = 0;   // Wp + 15
  int window_height = 0;  // Hp + frame_height_extra + 77
  List<DiagramStep> steps;
};

// The pseudo-source's label for a power direction: "拟电源1∧" for 0,
// "拟电源1∨" for 1, empty for any other.
std::string diagram_source_label(int source_direction);

DiagramLayout layout_diagram(const DiagramLayoutInput& input);

}  // namespace ohm
