// libFuzzer target for drawings after the reader: damaged and random
// drawings go through the board's geometry, its wiring, the turning of every
// symbol and its redraw, then the simplified diagram. It stops on any NaN or
// infinity in a layout coordinate or a drawn text; tools/fuzz.sh bounds the
// time of each input. Built and run by tools/fuzz.sh.
#include <cstdint>

#include "board/board_redraw.h"
#include "drawn_texts.h"
#include "platform/dialogs.h"

using namespace ohm;

namespace {

constexpr int canvas_width = 900;
constexpr int canvas_height = 650;
// Elements worked on one by one; the rest are still drawn and built.
constexpr int edited_elements = 48;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::start_window_system(argc, argv);
  (void)fuzz::pictures_once<load_board_pictures>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ScriptedDialogs quiet;
  std::optional<CircuitDocument> board = fuzz::read_input(data, size, board_document);
  if (!board) return 0;
  // The diagram of the drawing as it was read, then of what the edits left.
  if (fuzz::diagram_wanted()) fuzz::run_diagram(*board, 2);
  BoardGrid grid;
  fuzz::run_board_edits(*board, grid, canvas_width, canvas_height, edited_elements);
  fuzz::check_stored_numbers(*board);

  static BoardDisplayOptions options;
  static BoardToolState tools;
  static BoardGestureState gesture;
  static FontSpec font;
  static BoardTarget target{Canvas(canvas_width, canvas_height), Canvas(canvas_width, canvas_height), {}};
  redraw_board({*board, grid, options, tools, gesture, fuzz::pictures_once<load_board_pictures>(), font}, target);
  if (fuzz::diagram_wanted()) fuzz::run_diagram(*board, 2);
  return 0;
}
