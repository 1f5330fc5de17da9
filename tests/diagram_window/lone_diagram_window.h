// The diagram window set up as the program sets it up, with the real build,
// but without a main window, a board window or anyone to save a picture for:
// what the tests of whole diagrams and the refresh benchmarks need. A test
// may give the window an owner of its own.
#pragma once
#include <functional>
#include <utility>

#include "diagram/builder/builder.h"
#include "diagram/window/diagram_window.h"

namespace ohm::testing {

// The documents are held by reference, as the window holds them.
inline void init_lone_diagram_windows(const CircuitDocument& lab, const CircuitDocument& board,
                                      std::function<QWidget*(int source)> owner = {}) {
  init_diagram_windows(DiagramWindowContext{.lab = lab,
                                            .board = board,
                                            .frame_height_extra = 6,
                                            .build = build_diagram_answer,
                                            .save_canvas_picture = [](const Canvas&) {},
                                            .focus_lab_canvas = [] {},
                                            .focus_board_canvas = [] { return false; },
                                            .owner = std::move(owner)});
}

}  // namespace ohm::testing
