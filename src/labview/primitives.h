// The lab view's drawing primitives: wires, arrows, labels, the thermometer
// call-out, annotations and the small meter faces. Each draws on the canvas
// it is given (the lab's back canvas, the schematic board's, a preview's) and
// sets the parts of the canvas's drawing state it uses, leaving them set
// unless it says otherwise.
//
// Records may come from damaged documents: every value that picks a picture,
// divides or feeds a tangent is guarded where it is drawn, never written
// back, and no coordinate is ever made from NaN or infinity.
#pragma once
#include <climits>
#include <string_view>
#include <vector>

#include "model/list.h"
#include "model/records.h"
#include "labview/needle_law.h"
#include "platform/qt/canvas.h"

namespace ohm {

// The one way any drawing routine picks a picture out of a set by a number
// from a record: the number is held to first..last and to the set's own
// range, so a damaged state draws the nearest picture instead of reading
// outside the set. Nothing when no picture is left or it is not loaded.
const Picture* pick_picture(const List<Picture>& pictures, int index, int first = 1, int last = INT_MAX);

FontSpec font_spec_of(const FontRecord& font);

// Sets the pen's width and colour (also for an empty list) and joins each
// point to the next with its own straight line, in the canvas's pen style;
// a wide pen's round ends close the joins, and a repeated point leaves a dot.
// A wide (solid) pen paints the pixels of all those lines in one go, each
// pixel once; a one-pixel pen draws the lines one by one, so that a styled
// pen starts its pattern afresh at every sample.
void draw_wire_polyline(Canvas& canvas, const List<PointRecord>& points, int pen_width, int colour);

// A wire's pixels under a wide pen, kept from one redraw to the next: while
// the wire's samples, the pen's width and the canvas's size stay the same
// they need not be worked out again.
struct WireStroke {
  std::vector<PointRecord> points;
  int pen_width = 0;
  int canvas_width = 0;
  int canvas_height = 0;
  std::vector<CanvasSpan> spans;
};

// How far every point of `now` lies from the same point of `before`, when
// that is one and the same step for all of them and it fits in an int;
// (0, 0) otherwise, which means the wire is worked out afresh.
PointRecord whole_shift(const std::vector<PointRecord>& before, const std::vector<PointRecord>& now);

// draw_wire_polyline, taking the pixels from `kept` when it holds this same
// wire (or the same wire moved as a whole), and keeping them there when it
// does not.
void draw_wire_polyline(Canvas& canvas, const List<PointRecord>& points, int pen_width, int colour, WireStroke& kept);

// A meter's red needle: leaves the pen solid, `pen_width` wide and red, and
// draws the visible part of the needle when there is one.
void draw_needle(Canvas& canvas, const NeedleLine& needle, int pen_width);

// An arrow from (x0, y0) along (dx, dy) with its head at the tip: style 0 a
// filled head (half angle 20 degrees) with the shaft up to the head's base,
// one line for a shaft narrower than 4 pixels, else a filled outline; style 1
// two open lines (30 degrees) with the shaft up to the tip, all at the shaft's
// width. Any other style draws nothing. Sets the pen's and the brush's colour
// and leaves the pen's width at 1 (style 0) or the shaft's width (style 1);
// the pen's and brush's styles are the canvas's own.
void draw_arrow(Canvas& canvas, int style, int colour, int head_length, int shaft_width, int x0, int y0, int dx,
                int dy);

// The heating flask's close-up thermometer: a pointer from (pointer_x,
// pointer_y) into a rounded box that shows the scale of the temperature's
// ten-degree band (thermometer_pictures 1 to 6) with the mercury strip
// (picture 7) stretched to the column's height. The pen's width and colour,
// the brush's colour and the text colour are restored before it returns.
void draw_thermometer(Canvas& canvas, const List<Picture>& thermometer_pictures, int pointer_x, int pointer_y,
                      int gap, int box_width, int box_height, int pen_width, int pen_colour, int fill_colour,
                      double temperature);

// One annotation, line by line from (left + dx, top + dy), line_height
// apart, with the canvas's text background; afterwards the canvas keeps the
// annotation's font and text colour. The schematic board passes its grid origin
// (and a pan) as the offset, since it stores positions relative to the grid.
void draw_annotation(Canvas& canvas, const AnnotationRecord& annotation, int dx = 0, int dy = 0);

// Writes a label in the canvas's face and text colour: its letters at (x, y)
// and its number part as a smaller, plain subscript (see lab_label_style).
// Changes the font's size and weight and leaves them as last set, which the
// rheostat's marks rely on; an ASCII flag or font flag other than 0 and 1
// writes nothing.
void draw_lab_label(Canvas& canvas, std::string_view label, int label_is_ascii, int x, int y, int large_font);

// A lab component's label at its place by kind, unless the label option hides
// it. The rheostat writes its own label with its picture.
void draw_component_label(Canvas& canvas, const ComponentRecord& component, std::string_view label_visibility,
                          bool large_label_font, bool source_flames);

// A small meter ("流计单", "流表单", "压表单", "流表双", "压表双"): its face
// (component_pictures 20 to 24) stretched to 149 x 180 at its position, its
// zero screw (zero_screw_pictures by aux_state) opaque, and its red needle by
// the needle law. Returns the needle's angle in radians for the caller to
// keep in the meter's extra_value; changes no record. Leaves the pen solid,
// 2 pixels wide and red.
double draw_meter_face(Canvas& canvas, const ComponentRecord& meter, const List<Picture>& component_pictures,
                       const List<Picture>& zero_screw_pictures);

}  // namespace ohm
