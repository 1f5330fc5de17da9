// What a drawing joins, read back from the recorder alone: the wires as the
// canvas would cover them, merged into strokes and joined where they touch
// (a crossing joins only under a dot), the terminals of every plain component
// found on the strokes through its lead ends, and the floating circuits
// joined by their numbers. Compared with the node list the diagram was built
// from, and checked for the drawing's own invariants.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "circuit/analysis_records.h"
#include "diagram/drawer/recorder.h"

namespace ohm::test {

struct FloatingPlace {
  int x = 0;
  int y = 0;
  double width = 0;
  double height = 0;
};

struct DrawnNetlist {
  std::vector<std::vector<std::string>> nodes;  // terminals the drawing joins
  std::vector<std::string> drawn;               // every plain component drawn, in order
  std::vector<std::string> problems;
};

// `frame_lines` are lines drawn outside the drawer (the builder's buses),
// each x1, y1, x2, y2 with the canvas's rule for their pixels. Strokes are
// joined where they share a pixel or are 8-neighbours.
DrawnNetlist extract_netlist(const std::vector<RecordedCall>& calls, const std::vector<FloatingPlace>& floating,
                             const std::vector<std::array<int, 4>>& frame_lines = {});

// Disagreements between the two partitions, on every terminal that shares a
// node in either; elements of the node list not drawn exactly once.
std::vector<std::string> compare_with_nodes(const DrawnNetlist& drawn, const NodeList& nodes);

// Picture boxes that overlap, foreign lines in a picture box, anything drawn
// outside the rectangle of the call that drew it, dots where fewer than three
// wire arms meet.
std::vector<std::string> check_drawing(const std::vector<RecordedCall>& calls,
                                       const std::vector<std::array<int, 4>>& frame_lines = {});

}  // namespace ohm::test
