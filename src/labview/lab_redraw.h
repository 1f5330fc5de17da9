// The lab redraw: the whole lab painted anew into the main window's back
// canvas "后台画板", then copied at once onto the display canvas "显示画板",
// so a half-finished lab never shows. When asked, it also rebuilds
// the hint line from the last analysis and refreshes the close-up windows
// that show a meter.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/lab_state.h"
#include "model/options.h"
#include "model/records.h"
#include "circuit/analysis_records.h"
#include "labview/lab_pictures.h"
#include "labview/primitives.h"
#include "platform/qt/canvas.h"
#include "platform/qt/fonts.h"

namespace ohm {

// Where a redraw goes. The main window supplies its canvases and controls;
// tests supply their own. Hooks left empty are not called.
struct LabViewTarget {
  Canvas back;     // "后台画板", never shown
  Canvas display;  // "显示画板"
  std::function<void(const std::string&)> show_hint;      // "实物提示超级编辑框"
  std::function<void(int)> refresh_dial_window;           // 1 or 2
  std::function<void()> refresh_multimeter_window;
  std::function<void()> repaint_annotation_box;           // "实物注释编辑框", only when it is visible
  std::function<void(const std::string&)> show_lamp_contact;  // "触点位编辑框小" and "触点位编辑框大"
  // What the hint box shows now, when it was set through show_hint_box.
  std::optional<std::string> hint_box_text;
  // The stored wires' pixels from the last redraw, by place in the list:
  // while something else moves, the wires that stay put are painted from
  // here, still in list order.
  std::vector<WireStroke> wire_strokes;
};

// Shows a text in the hint box, reaching the control only when the text
// differs from what the box shows: the redraw runs ten times a second while
// something moves, and a rich edit box re-lays out its text on every set.
// Every writer of the hint box goes through here so that the kept text stays
// true.
void show_hint_box(LabViewTarget& target, const std::string& text);

// Everything a redraw reads, and the records it writes back into.
struct LabView {
  CircuitDocument& lab;  // components get needle angles, cleared readings, lamp states, flask column tops
  const AnalysisState& analysis;
  const MainOptions& options;
  const LabPictures& pictures;
  const InstrumentState& instruments;
  const LabGestureState& gesture;
  const LabToolState& tools;
  HintState& hint;  // hint_text is recomposed when rebuilding
  const FontSpec& text_font;  // default_text_font
};

// Paints the lab in its passes: components (with meter faces and labels),
// wires, the multimeter, the flasks' thermometers, annotations, arrows, the
// wire or arrow being drawn, the zeroing marker; copies the picture to the
// display canvas; then shows the hint line. With rebuild_hint 1 the meters'
// reading texts and the hint line are recomposed and the open close-up
// windows that show a meter are refreshed; any other value repaints and
// shows the standing hint line again. The second argument is not read.
void redraw_lab(const LabView& view, LabViewTarget& target, int rebuild_hint, int unused = 0);

}  // namespace ohm
