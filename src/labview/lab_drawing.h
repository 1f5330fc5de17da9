// The lab's component pictures by kind and the lab multimeter: one component
// drawn in its state on the lab's back canvas, as the redraw's component and
// multimeter passes call them. The small meter faces are draw_meter_face
// (primitives.h); labels other than the rheostat's are the redraw's label pass.
#pragma once
#include <functional>
#include <string>

#include "model/options.h"
#include "model/records.h"
#include "labview/lab_pictures.h"
#include "platform/qt/canvas.h"

namespace ohm {

// The rheostat's body (component picture 14) at (x, y) and its slider
// (picture 15) slider_percent + 41 pixels to the right, so that the slider
// travels 100 pixels from 0 to 100 %.
void draw_rheostat(Canvas& canvas, const List<Picture>& component_pictures, int x, int y, int slider_percent);

// What the kind drawing reads besides the component.
struct KindDrawing {
  const LabPictures& pictures;
  const MainOptions& options;
  int source_shorted = 0;  // the last analysis found the source's poles joined
  // The lamp that is the selected component (its parameters shown) reports
  // its contact row here: "断路", "短路" or "正常". Empty: nobody listens.
  std::function<void(const std::string&)> show_lamp_contact;
};

// Draws one component by its kind, with its overlays: the flames of a
// shorted source (unless the option shows the short as text only), the
// rheostat's label and marks, the test bench's clips and wire, the heating
// flask's column and resistance. Meters and the multimeter draw nothing
// here. Two fields are written back: a lamp not in a live circuit drops its
// brightness level, and a heating flask keeps the top of its column in
// voltage_rating. `selected` tells whether this is the selected component.
void draw_component_kind(Canvas& canvas, ComponentRecord& component, const KindDrawing& drawing, bool selected);

// The lab multimeter: its picture, its selector and zero screw (opaque), its
// red needle, the black lead to the second probe and the red lead to the
// first, each probe's picture at its tip. The leads are wire_pen_width wide.
// Returns the needle's angle in radians for the caller to keep in the
// multimeter's extra_value; changes no record. Leaves the pen solid,
// wire_pen_width wide and red.
double draw_multimeter(Canvas& canvas, const ComponentRecord& multimeter, const LabPictures& pictures,
                       int wire_pen_width);

}  // namespace ohm
