// libFuzzer target for labs after the reader: damaged and random labs go
// through the analysis, the readings and the hint line, the lab's redraw and
// the simplified diagram. It stops on any NaN or infinity in a reading, the
// hint line, a layout coordinate or a drawn text; tools/fuzz.sh bounds the
// time of each input. Built and run by tools/fuzz.sh.
#include <cstdint>

#include "../labview/lab_fixtures.h"
#include "drawn_texts.h"
#include "platform/dialogs.h"

using namespace ohm;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::start_window_system(argc, argv);
  (void)fuzz::pictures_once<load_lab_pictures>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ScriptedDialogs quiet;
  std::optional<CircuitDocument> lab = fuzz::read_input(data, size, lab_document);
  if (!lab) return 0;
  // The records the redraw reads, as the main window starts them.
  static test::LabWorld world(fuzz::pictures_once<load_lab_pictures>(), 1000, 700);
  world.shown_hints.clear();
  world.dial_refreshes.clear();
  world.lamp_contacts.clear();
  world.target.hint_box_text.reset();
  fuzz::run_analysis(*lab, [&](CircuitDocument& l, fuzz::LabRun& run) {
    const LabView view{l, run.state, world.options, world.pictures, world.instruments, world.gesture, world.tools,
                       world.hint, world.font};
    redraw_lab(view, world.target, 1);
    run.hint = world.hint.hint_text;
  });
  if (fuzz::diagram_wanted()) fuzz::run_diagram(*lab, 1);
  return 0;
}
