/*
 * Paints each lab component from its record and the pictures in KindDrawing, letting the
 * component_layout helpers decide picture numbers and positions. draw_component_kind picks one
 * routine by the kind string. Two routines write back into the record: draw_lamp stores the state
 * that lamp_look returns, and draw_heating_flask stores the column's top in voltage_rating. The
 * record is therefore passed by reference. When pick_picture finds no picture, that part is
 * skipped. Several routines leave pen or font changes on the canvas for whatever is drawn next.
 */
#include <string>

#include "base/number.h"
#include "labview/component_layout.h"
#include "labview/lab_drawing.h"
#include "labview/primitives.h"

namespace ohm {

namespace {

// Saturating conversion for coordinates summed in doubles.
int at(double v) { return to_int_saturating(v); }

// A component picture by its number, held to first..last so that a damaged
// state draws the nearest picture of its kind.
void draw_numbered(Canvas& canvas, const List<Picture>& pictures, int index, int x, int y, int first, int last) {
  if (const Picture* picture = pick_picture(pictures, index, first, last)) canvas.draw_picture(*picture, x, y);
}

void draw_fixed(Canvas& canvas, const List<Picture>& pictures, int index, int x, int y) {
  // A range of one index, so only that exact picture can be drawn.
  draw_numbered(canvas, pictures, index, x, y, index, index);
}

void draw_source(Canvas& canvas, const ComponentRecord& c, const KindDrawing& d) {
  const SourceLook look = source_look(c);
  // A battery outside 0 to 7 draws neither the source nor its flames.
  if (look.picture == 0) return;
  // Flames appear only for a shorted source, when the text-only short hint is off and the fire
  // picture has loaded.
  const bool flames = d.source_shorted == 1 && !d.options.short_hint_text_only && d.pictures.fire.loaded();
  const auto fire = [&] {
    for (const PointRecord& p : look.fire) canvas.draw_picture(d.pictures.fire, p.x, p.y);
  };
  // Rows with fire_before set paint the flames first, so the battery picture drawn next covers
  // part of them; the other rows paint the flames on top.
  if (flames && look.fire_before) fire();
  draw_fixed(canvas, d.pictures.component_pictures, look.picture, c.x, c.y);
  if (flames && !look.fire_before) fire();
}

void draw_lamp(Canvas& canvas, ComponentRecord& c, const KindDrawing& d, bool selected) {
  // The contact text is shown only for the selected lamp whose parameters are visible, and only
  // when a hook is set.
  if (selected && c.params_hidden == 0 && d.show_lamp_contact) d.show_lamp_contact(lamp_contact_text(c.state));
  const int base = lamp_base_picture(c.kind);
  const LampLook look = lamp_look(base, c.state, c.in_circuit, d.options.bulb_effect_off);
  // The state is written back before painting, so a lamp outside the circuit loses its brightness
  // 1 to 6 on this very redraw.
  c.state = look.state;
  if (look.picture != 0) draw_fixed(canvas, d.pictures.component_pictures, look.picture, c.x, c.y);
}

void draw_rheostat_with_marks(Canvas& canvas, const ComponentRecord& c, const KindDrawing& d) {
  draw_rheostat(canvas, d.pictures.component_pictures, c.x, c.y, c.state);
  const bool large = d.options.large_label_font;
  // The label sits at x + 98, y + 56 and is drawn unless all labels are hidden; the marks below do
  // not depend on it.
  if (d.options.label_visibility != "全部隐藏")
    draw_lab_label(canvas, c.label, c.label_is_ascii, at(static_cast<double>(c.x) + 98),
                   at(static_cast<double>(c.y) + 56), large ? 1 : 0);
  if (d.options.rheostat_marking_mode <= 0) return;
  // The marks keep the canvas's face, colour and the weight the label left.
  canvas.font.size = large ? 12 : 10;
  for (const RheostatMark& mark : rheostat_marks(c, d.options.rheostat_marking_mode, large))
    canvas.text(mark.at.x, mark.at.y, mark.text);
}

void draw_test_bench(Canvas& canvas, const ComponentRecord& c, const KindDrawing& d) {
  const List<Picture>& pictures = d.pictures.component_pictures;
  // state and aux_state are the clips' offsets from x: with x 100, state 20 and aux_state 150 the
  // clips sit at 120 and 250, and the wire runs from 155 to 258 at y + 17.
  const int left_clip = at(static_cast<double>(c.x) + c.state);
  const int right_clip = at(static_cast<double>(c.x) + c.aux_state);
  draw_fixed(canvas, pictures, 67, c.x, c.y);
  draw_fixed(canvas, pictures, 69, right_clip, c.y);
  // A width of 0 or a colour of -1 leaves the pen as the previous drawing left it.
  if (const int width = test_wire_pen_width(c.current_rating); width > 0) canvas.pen.width = width;
  if (const int colour = test_wire_colour(c.value); colour >= 0) canvas.pen.colour = colour;
  const int wire_y = at(static_cast<double>(c.y) + 17);
  canvas.line(at(static_cast<double>(left_clip) + 35), wire_y, at(static_cast<double>(right_clip) + 8), wire_y);
  // The left clip is painted last, over the wire's left end.
  draw_fixed(canvas, pictures, 68, left_clip, c.y);
}

void draw_heating_flask(Canvas& canvas, ComponentRecord& c, const KindDrawing& d) {
  const FlaskColumn column = flask_column(c.y, c.extra_value);
  // The column top is kept in voltage_rating on every redraw.
  c.voltage_rating = column.top;
  const List<Picture>& pictures = d.pictures.component_pictures;
  draw_fixed(canvas, pictures, 70, c.x, c.y);
  // The liquid is drawn opaque, 4 pixels wide at x + 58, from the column top down by its height.
  if (const Picture* liquid = pick_picture(pictures, 71, 71, 71))
    canvas.draw_picture(*liquid, at(static_cast<double>(c.x) + 58), column.top, 4, column.height,
                        PictureMode::opaque);

  // The resistance and its unit, centred together under the flask.
  canvas.pen.colour = 0;
  canvas.font.size = 15;
  canvas.font.bold = true;
  const std::string number = number_text(c.resistance);
  const double w = canvas.text_extent(number).width;
  // Number and unit together are w + 22 wide and centred on x + 62: with w 30 the number starts at
  // x + 36, and the unit at x + 66, right where the number ends.
  canvas.text(at(static_cast<double>(c.x) + 62 - (w + 22) / 2), at(static_cast<double>(c.y) + 385), number);
  // The unit is one size larger and one pixel lower than the number.
  canvas.font.size = 16;
  canvas.text(at(static_cast<double>(c.x) + w / 2 + 62 - 11), at(static_cast<double>(c.y) + 386), "Ω");
  // Only bold is undone; the size stays 16 and the pen colour stays 0.
  canvas.font.bold = false;
}

}  // namespace

void draw_rheostat(Canvas& canvas, const List<Picture>& component_pictures, int x, int y, int slider_percent) {
  // Picture 14 is the body; the slider, picture 15, is placed by its percent.
  draw_fixed(canvas, component_pictures, 14, x, y);
  draw_fixed(canvas, component_pictures, 15, rheostat_slider_x(x, slider_percent), y);
}

void draw_component_kind(Canvas& canvas, ComponentRecord& c, const KindDrawing& d, bool selected) {
  const List<Picture>& pictures = d.pictures.component_pictures;
  const std::string& kind = c.kind;
  if (kind == "电源") {
    draw_source(canvas, c, d);
  } else if (kind == "开关") {
    // State 0 shows picture 3; any other state shows 4.
    draw_numbered(canvas, pictures, c.state == 0 ? 3 : 4, c.x, c.y, 3, 4);
  } else if (kind == "双掷") {
    // The throw position adds to 35, held to pictures 35 to 38.
    draw_numbered(canvas, pictures, at(35.0 + c.state), c.x, c.y, 35, 38);
  } else if (kind == "电灯" || kind == "温变电灯") {
    draw_lamp(canvas, c, d, selected);
  } else if (kind == "电铃") {
    draw_fixed(canvas, pictures, 39, c.x, c.y);
  } else if (kind == "电阻") {
    draw_fixed(canvas, pictures, 13, c.x, c.y);
  } else if (kind == "电阻箱") {
    draw_fixed(canvas, pictures, 33, c.x, c.y);
  } else if (kind == "变阻器") {
    draw_rheostat_with_marks(canvas, c, d);
  } else if (kind == "电动机") {
    // c.picture is the frame that turn_motor advances on each timer tick.
    draw_numbered(canvas, pictures, c.picture, c.x, c.y, 16, 19);
  } else if (kind == "二极管") {
    draw_fixed(canvas, pictures, diode_picture(c.value, c.aux_state, c.state), c.x, c.y);
  } else if (kind == "接线柱") {
    draw_fixed(canvas, pictures, 58, c.x, c.y);
  } else if (kind == "电阻测试") {
    draw_test_bench(canvas, c, d);
  } else if (kind == "电热烧瓶") {
    draw_heating_flask(canvas, c, d);
  }
  // The meters and the multimeter have their own routines; any other kind
  // has no picture.
}

}  // namespace ohm
