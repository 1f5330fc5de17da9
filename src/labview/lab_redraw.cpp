/*
 * Paints the whole lab onto the back canvas in a fixed order of passes, each drawn over the ones
 * before it: components with their meter faces and labels, stored wires, the multimeter, flask
 * thermometers, annotations, arrows, the gesture preview and the zeroing marker. It then copies
 * the back canvas to the display. The component and multimeter passes write needle angles into
 * extra_value, and meters outside a live circuit get their readings cleared. A rebuilding redraw
 * also refreshes the open dial and multimeter windows and recomposes the hint text. Every hint
 * goes through show_hint_box, which skips text the box already shows.
 */
#include "labview/lab_redraw.h"

#include "base/number.h"
#include "circuit/hint_text.h"
#include "labview/callout_layout.h"
#include "labview/lab_drawing.h"
#include "labview/needle_law.h"
#include "labview/primitives.h"

namespace ohm {

namespace {

// These thermometer settings go unchanged to draw_thermometer for every flask that shows one.
constexpr int thermometer_gap = 30;
constexpr int thermometer_box_width = 100;
constexpr int thermometer_box_height = 154;
constexpr int thermometer_pen_width = 2;
constexpr int thermometer_pen_colour = 0x808080;
constexpr int thermometer_fill_colour = 0xFFFFFF;
// The marker is drawn 5 x 5 with its corner at (2, 2), the lab's top-left.
constexpr int zeroing_marker_size = 5;

// Both voltmeter kinds keep their reading in voltage; every other meter kind keeps it in current,
// which is the field cleared for them.
bool is_voltmeter(MeterKind kind) { return kind == MeterKind::voltmeter || kind == MeterKind::dual_voltmeter; }

// The dial windows that show this meter are redrawn with its new needle; a
// meter shown in both refreshes both, so that neither keeps a stale needle.
void refresh_dials_of(const ComponentRecord& meter, const InstrumentState& instruments, LabViewTarget& target) {
  if (!target.refresh_dial_window) return;
  if (instruments.dial1_open == 1 && instruments.dial1_meter_name == meter.name) target.refresh_dial_window(1);
  if (instruments.dial2_open == 1 && instruments.dial2_meter_name == meter.name) target.refresh_dial_window(2);
}

// After the face is drawn: a meter outside a live circuit reads nothing from
// now on (its needle above still shows what it held), and a rebuilding
// redraw refreshes its close-up dial either way.
void meter_reading_step(ComponentRecord& meter, MeterKind kind, bool rebuild, const InstrumentState& instruments,
                        LabViewTarget& target) {
  // The clearing happens after draw_meter_face has used the reading, so this frame's needle still
  // shows it; the next redraw computes the needle from zero.
  if (meter.in_circuit != 1) {
    if (is_voltmeter(kind))
      meter.voltage = 0.0;
    else
      meter.current = 0.0;
  }
  if (rebuild) refresh_dials_of(meter, instruments, target);
}

void component_pass(const LabView& view, LabViewTarget& target, bool rebuild) {
  Canvas& canvas = target.back;
  const MainOptions& options = view.options;
  // Built once per redraw; show_lamp_contact is passed through so the kind drawing can report the
  // selected lamp's contact row.
  const KindDrawing drawing{view.pictures, options, view.analysis.source_shorted, target.show_lamp_contact};
  // Flames change where the source's label stands (lab_label_point), so the label pass must know
  // whether they are drawn: a short shown as text only draws none.
  const bool flames = view.analysis.source_shorted == 1 && !options.short_hint_text_only;
  List<ComponentRecord>& components = view.lab.components;
  // Components are 1-based, so i compares directly with tools.selected_component.
  for (int i = 1; i <= components.size(); ++i) {
    ComponentRecord& c = components[i];
    draw_component_kind(canvas, c, drawing, view.tools.selected_component == i);
    if (const MeterKind kind = meter_kind(c.kind); kind != MeterKind::none) {
      c.extra_value = draw_meter_face(canvas, c, view.pictures.component_pictures, view.pictures.zero_screw_pictures);
      meter_reading_step(c, kind, rebuild, view.instruments, target);
    }
    // Each label is written in the same loop as its picture, so a later component's picture can
    // cover an earlier component's label.
    draw_component_label(canvas, c, options.label_visibility, options.large_label_font, flames);
  }
}

void thermometer_pass(const LabView& view, Canvas& canvas) {
  for (const ComponentRecord& c : view.lab.components) {
    // Only a heating flask with aux_state 1 gets a thermometer, placed 75 pixels right of the
    // flask, with its column top read from voltage_rating, which draw_component_kind wrote earlier
    // in this same redraw.
    if (c.kind != "电热烧瓶" || c.aux_state != 1) continue;
    draw_thermometer(canvas, view.pictures.thermometer_pictures, to_int_saturating(static_cast<double>(c.x) + 75),
                     to_int_saturating(c.voltage_rating), thermometer_gap, thermometer_box_width,
                     thermometer_box_height, thermometer_pen_width, thermometer_pen_colour, thermometer_fill_colour,
                     c.extra_value);
  }
}

// The wire being drawn, or else the arrow being dragged out.
void gesture_preview(const LabView& view, Canvas& canvas) {
  const LabGestureState& g = view.gesture;
  const MainOptions& options = view.options;
  // A wire in progress takes precedence; the arrow preview shows only when no wire is being drawn.
  if (g.wire_drawing == 1) {
    draw_wire_polyline(canvas, g.pending_wire_points, options.wire_pen_width, view.tools.current_colour);
  } else if (g.arrow_dragging == 1) {
    // The drag becomes (dx, dy) from the press point, the same form stored arrows keep; the
    // difference is taken in doubles so it saturates.
    draw_arrow(canvas, options.lab_arrow_style, view.tools.current_colour, options.lab_arrow_head_length,
               options.lab_arrow_shaft_width, g.press_x, g.press_y,
               to_int_saturating(static_cast<double>(g.drag_x) - g.press_x),
               to_int_saturating(static_cast<double>(g.drag_y) - g.press_y));
  }
}

}  // namespace

void show_hint_box(LabViewTarget& target, const std::string& text) {
  // An unset hint_box_text means nothing has gone through here yet, so the first call always
  // reaches the control.
  if (target.hint_box_text && *target.hint_box_text == text) return;
  target.hint_box_text = text;
  if (target.show_hint) target.show_hint(text);
}

void redraw_lab(const LabView& view, LabViewTarget& target, int rebuild_hint, int) {
  const bool rebuild = rebuild_hint == 1;
  CircuitDocument& lab = view.lab;
  Canvas& canvas = target.back;

  // Text colour and font are reset on every redraw because draw_lab_label leaves the canvas font
  // at a label's size and weight.
  canvas.clear();
  canvas.text_colour = 0;
  canvas.font = view.text_font;

  component_pass(view, target, rebuild);

  // Resizing keeps slot i - 1 matched to wire i even when wires were added or removed.
  target.wire_strokes.resize(static_cast<size_t>(lab.wires.size()));
  for (int i = 1; i <= lab.wires.size(); ++i) {
    const WireRecord& wire = lab.wires[i];
    if (!wire.points.empty())
      draw_wire_polyline(canvas, wire.points, view.options.wire_pen_width, wire.colour,
                         target.wire_strokes[static_cast<size_t>(i - 1)]);
  }

  // The multimeter is drawn after the wires, so its leads and probes lie over them; an invalid
  // index skips it.
  if (lab.components.valid(lab.multimeter_index)) {
    ComponentRecord& multimeter = lab.components[lab.multimeter_index];
    multimeter.extra_value = draw_multimeter(canvas, multimeter, view.pictures, view.options.wire_pen_width);
    if (rebuild && view.instruments.multimeter_window_open == 1 && target.refresh_multimeter_window)
      target.refresh_multimeter_window();
  }

  thermometer_pass(view, canvas);
  for (const AnnotationRecord& annotation : lab.annotations) draw_annotation(canvas, annotation);
  for (const ArrowRecord& a : lab.arrows)
    draw_arrow(canvas, a.style, a.colour, a.head_length, a.shaft_width, a.x0, a.y0, a.dx, a.dy);
  gesture_preview(view, canvas);
  if (view.options.manual_zeroing)
    canvas.draw_picture(view.pictures.zeroing_marker, 2, 2, zeroing_marker_size, zeroing_marker_size);

  // The annotation box hook runs only after the copy, once the display holds the finished lab.
  canvas.copy_to(target.display);
  if (target.repaint_annotation_box) target.repaint_annotation_box();

  // Without a rebuild the standing hint_text is shown again; with no wires at all the default hint
  // is shown regardless of the analysis.
  if (rebuild) view.hint.hint_text = compose_hint_text(lab, view.analysis.analysis_message);
  show_hint_box(target, lab.wires.empty() ? view.hint.default_hint_text
                                          : filter_circuit_hint(view.hint.circuit_hints_hidden, view.hint.hint_text));
}

}  // namespace ohm
