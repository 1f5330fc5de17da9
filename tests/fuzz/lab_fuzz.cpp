// libFuzzer target for labs after the reader: damaged and random labs go
// through the analysis, the readings and the hint line, the lab's redraw and
// the simplified diagram. It stops on any NaN or infinity in a reading, the
// hint line, a layout coordinate or a drawn text; tools/fuzz.sh bounds the
// time of each input. Built and run by tools/fuzz.sh.
#include <cstdint>
#include <string>

#include "app/document_text.h"
#include "app/lab_state.h"
#include "app/options.h"
#include "drawn_texts.h"
#include "labview/lab_pictures.h"
#include "labview/lab_redraw.h"
#include "pipeline.h"
#include "platform/dialogs.h"
#include "random_documents.h"

namespace {

using namespace ohm;

constexpr int canvas_width = 1000;
constexpr int canvas_height = 700;

// The program-wide records the redraw reads, as the main window starts them.
struct LabScene {
  MainOptions options;
  InstrumentState instruments;
  LabGestureState gesture;
  LabToolState tools;
  HintState hint;
  FontSpec font;
  LabViewTarget target;
  LabScene() {
    options.wire_pen_width = 4;
    options.large_label_font = true;
    options.label_visibility = "全部显示";
    options.lab_arrow_head_length = 15;
    options.lab_arrow_shaft_width = 3;
    hint.default_hint_text = standard_hint_text;
    target.back = Canvas(canvas_width, canvas_height);
    target.display = Canvas(canvas_width, canvas_height);
  }
};

const LabPictures& pictures() {
  static const LabPictures loaded = load_lab_pictures();
  return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::start_window_system(argc, argv);
  (void)pictures();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ScriptedDialogs quiet;
  CircuitDocument lab;
  if (parse_circuit_text(fuzz::document_text(data, size, lab_document), lab_document, lab).refused) return 0;
  fuzz::check_stored_numbers(lab);
  fuzz::drawn_texts_checked() = fuzz::texts_checkable(lab);

  static LabScene scene;
  scene.target.hint_box_text.reset();
  fuzz::run_analysis(lab, [&](CircuitDocument& l, fuzz::LabRun& run) {
    const LabView view{l, run.state, scene.options, pictures(), scene.instruments, scene.gesture, scene.tools,
                       scene.hint, scene.font};
    redraw_lab(view, scene.target, 1);
    run.hint = scene.hint.hint_text;
  });
  if (fuzz::diagram_wanted()) fuzz::run_diagram(lab, 1);
  return 0;
}
