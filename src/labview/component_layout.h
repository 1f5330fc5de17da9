// The arithmetic of the lab's component pictures: which picture each kind
// shows in its state, where a shorted source's flames go, how the rheostat's
// marks, the test bench's wire, the heating flask's column and the
// multimeter's coiled leads are placed. The drawing (component_drawing.h)
// only paints what these say.
//
// Positions are summed in doubles and saturated to the int range, so a
// damaged record far out on the canvas cannot wrap around.
#pragma once
#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "model/records.h"

namespace ohm {

// Power source "电源" by its battery (state) and polarity (aux_state): the
// picture (0 for a state outside 0..7: nothing is drawn) and the two points
// of its flames, painted after the other batteries but before the dry cells,
// which partly hide them.
struct SourceLook {
  int picture = 0;
  std::array<PointRecord, 2> fire{};
  bool fire_before = false;
};
SourceLook source_look(const ComponentRecord& source);

// Lamps "电灯" (base picture 5) and "温变电灯" (59). Inside a live circuit a
// lamp shows its brightness 1..6, burnt (7) as the blackened picture unless
// the burnt look is switched off; outside one it is dark and forgets its
// brightness (1..6 become 0; burnt and shorted stay). Values outside -1..7
// come only from damaged documents: they draw the dark lamp and are kept.
// An in_circuit other than 0 and 1 draws nothing (picture 0).
struct LampLook {
  int picture = 0;
  int state = 0;  // the lamp's state after the drawing
};
int lamp_base_picture(std::string_view kind);  // 0 when not a lamp
LampLook lamp_look(int base_picture, int state, int in_circuit, bool bulb_effect_off);
// The settings panel's contact row for the selected lamp.
const char* lamp_contact_text(int state);

// Diode "二极管": colour (value 0 red, 1 yellow, 2 blue), polarity
// (aux_state) and conduction (state other than 0). A damaged colour draws
// the nearest of the three, a polarity other than 0 the second.
int diode_picture(double colour, int polarity, int state);

// The resistance-test bench's wire: pen width by the diameter in mm (0 when
// above 3 mm or not a number: the pen is left as it is) and colour by the
// metal 1..5 (-1 for any other: the pen is left as it is).
int test_wire_pen_width(double diameter_mm);
int test_wire_colour(double metal);

// The heating flask's thermometer: its column rises 2 pixels a degree from
// y + 209 and stops at 86 degrees. A temperature that is not a number counts
// as the stop; one so low that the column would have no height shows none.
struct FlaskColumn {
  int height = 0;
  int top = 0;  // what the redraw keeps in the flask's voltage_rating
};
FlaskColumn flask_column(int y, double temperature);

// The rheostat's slider picture at x + percent + 41, and its letter marks:
// mode 1 the slider's "P" only, 2 (or more) all five; the "P" travels with
// the slider.
int rheostat_slider_x(int x, int percent);
struct RheostatMark {
  const char* text;
  PointRecord at;
};
std::vector<RheostatMark> rheostat_marks(const ComponentRecord& rheostat, int marking_mode, bool large_font);

// Point k (0-based) of a multimeter lead: the socket, plus point k of the
// lead's table, plus the share k / (n - 1) of the stretch: point 0 never
// leaves the socket, the final point moves with the probe all the way.
PointRecord multimeter_lead_point(std::span<const int> table, int k, int socket_x, int socket_y, double stretch_x,
                                  double stretch_y);

}  // namespace ohm
