// A whole build as the window draws it: laid out in the window's cells with
// its frame, and the drawer's view of the build's records.
#pragma once
#include "diagram/builder/builder.h"
#include "diagram/drawer/drawing.h"
#include "diagram/layout/diagram_layout.h"

namespace ohm::test {

inline DiagramLayout window_layout(const DiagramBuild& b, int direction) {
  return layout_diagram({.final_nodes = b.final_nodes,
                         .pseudo_components = b.pseudo_components,
                         .numbered_floating_circuits = b.numbered_floating_circuits,
                         .source_direction = direction,
                         .cell_width = 96,
                         .cell_height = 56,
                         .frame_height_extra = 6});
}

// The cases in which the frame draws a diagram at all.
inline bool draws_diagram(const DiagramLayout& layout) {
  return layout.kind == DiagramCase::main || layout.kind == DiagramCase::source_closed ||
         layout.kind == DiagramCase::source_open;
}

// source 1 the lab, whose multimeter's selector the drawer reads; 2 the board.
inline DrawerContext drawer_context(const DiagramBuild& b, int source, int direction) {
  int multimeter = 0;
  if (source == lab_document)
    for (const ComponentRecord& c : b.component_copies)
      if (c.kind == "多用表") {
        multimeter = c.state;
        break;
      }
  return {.components = &b.component_copies,
          .pseudo_components = &b.pseudo_components,
          .three_terminal_usage = &b.three_terminal_usage,
          .source_direction = direction,
          .diagram_source = source,
          .multimeter_position = multimeter};
}

}  // namespace ohm::test
