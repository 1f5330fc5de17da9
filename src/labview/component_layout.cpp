/*
 * Pure functions that turn a component record's fields into picture numbers and pixel positions;
 * none of them paints. A constant table gives each battery its two pictures and its flame offsets
 * for each polarity. The other helpers each compute one kind's look from the values passed in.
 */
#include "labview/component_layout.h"

#include <algorithm>
#include <cmath>

#include "base/number.h"

namespace ohm {

namespace {

int at(double v) { return to_int_saturating(v); }

// A point (dx, dy) from the component's corner, saturated.
PointRecord offset(const ComponentRecord& c, int dx, int dy) {
  return {at(static_cast<double>(c.x) + dx), at(static_cast<double>(c.y) + dy)};
}

struct Offset {
  int dx, dy;
};

// One battery's pictures and flame offsets, chosen by polarity.
struct SourceRow {
  int picture_0, picture_1;  // by polarity 0 and any other
  Offset fire_0[2];
  Offset fire_1[2];
  bool fire_before;
};

// By battery: 0 high-energy, 1..4 dry cells in a row, 5..7 lead cells.
constexpr SourceRow source_rows[] = {
    {1, 2, {{4, -52}, {37, -52}}, {{4, -52}, {37, -52}}, false},
    {25, 29, {{-17, -38}, {55, -38}}, {{-17, -38}, {55, -38}}, true},
    {26, 30, {{-17, -38}, {127, -38}}, {{-17, -38}, {127, -38}}, true},
    {27, 31, {{-17, -38}, {199, -38}}, {{-17, -38}, {199, -38}}, true},
    {28, 32, {{-17, -38}, {272, -38}}, {{-17, -38}, {272, -38}}, true},
    {52, 55, {{98, 3}, {21, -9}}, {{22, -6}, {99, 6}}, false},
    {53, 56, {{99, 3}, {121, -10}}, {{120, -8}, {99, 7}}, false},
    {54, 57, {{98, 3}, {67, -36}}, {{68, -34}, {98, 6}}, false},
};

}  // namespace

SourceLook source_look(const ComponentRecord& source) {
  SourceLook look;
  // A battery outside the table keeps the default look, whose picture 0 means nothing is drawn.
  if (source.state < 0 || source.state > 7) return look;
  const SourceRow& row = source_rows[source.state];
  const bool polarity_0 = source.aux_state == 0;
  look.picture = polarity_0 ? row.picture_0 : row.picture_1;
  const Offset* fire = polarity_0 ? row.fire_0 : row.fire_1;
  // The battery in row 2 at (100, 200) puts its flames at (83, 162) and (227, 162).
  look.fire = {offset(source, fire[0].dx, fire[0].dy), offset(source, fire[1].dx, fire[1].dy)};
  look.fire_before = row.fire_before;
  return look;
}

int lamp_base_picture(std::string_view kind) {
  if (kind == "电灯") return 5;
  if (kind == "温变电灯") return 59;
  return 0;
}

LampLook lamp_look(int base_picture, int state, int in_circuit, bool bulb_effect_off) {
  // The state passes through unchanged unless a branch below clears it.
  LampLook look{0, state};
  if (in_circuit != 0 && in_circuit != 1) return look;
  look.picture = base_picture;
  // A burnt lamp shows base + 7, or the plain base picture with the effect off, whether or not it
  // is in the circuit.
  if (state == 7) {
    if (!bulb_effect_off) look.picture = base_picture + 7;
  } else if (state >= 1 && state <= 6) {
    if (in_circuit == 1)
      look.picture = base_picture + state;
    else
      look.state = 0;
  }
  return look;
}

const char* lamp_contact_text(int state) {
  if (state == 7) return "断路";
  if (state == -1) return "短路";
  return "正常";
}

int diode_picture(double colour, int polarity, int state) {
  int colour_index = 0;
  // Values within tolerance of 0, 1 or 2 take that colour directly; any other value is rounded and
  // clamped, so 1.6 gives 2 and -3 gives 0.
  if (near_equal(colour, 1))
    colour_index = 1;
  else if (near_equal(colour, 2))
    colour_index = 2;
  else if (!near_equal(colour, 0))
    colour_index = std::clamp(to_int_saturating(round_half_away(colour)), 0, 2);
  // Yellow (1), polarity 1, conducting: 40 + 4 + 2 + 1 = 47.
  return 40 + 4 * colour_index + (polarity == 0 ? 0 : 2) + (state == 0 ? 0 : 1);
}

int test_wire_pen_width(double d) {
  // The thresholds are upper bounds, so 0.5 gives 1 and 2.5 gives 3; NaN fails every comparison
  // and gives 0.
  if (d - 1 <= tolerance) return 1;
  if (d - 2 <= tolerance) return 2;
  if (d - 3 <= tolerance) return 3;
  return 0;
}

int test_wire_colour(double metal) {
  static constexpr int colours[] = {0x6E6260, 0x7D8B9D, 0x9C928B, 0xD0CCCB, 0x6C8DBE};
  // The metal must be within tolerance of a whole number from 1 to 5.
  for (int m = 1; m <= 5; ++m)
    if (near_equal(metal, m)) return colours[m - 1];
  return -1;
}

FlaskColumn flask_column(int y, double temperature) {
  // The cap is 86 degrees, and NaN fails the comparison and takes it too: at 30 degrees h is 62
  // and the top is y + 147; at the cap h is 174.
  const double t = temperature - 86 < -tolerance ? temperature : 86.0;
  double h = integer_part(2 * t) + 2;
  if (!(h >= 0)) h = 0;  // also -inf; NaN never gets here, it compares as the stop
  FlaskColumn column;
  // h lies between 0 and 174 here, so the cast cannot overflow.
  column.height = static_cast<int>(h);
  column.top = at(static_cast<double>(y) + 209 - h);
  return column;
}

// With x 100 and percent 50 the slider sits at 191.
int rheostat_slider_x(int x, int percent) { return at(static_cast<double>(x) + percent + 41); }

std::vector<RheostatMark> rheostat_marks(const ComponentRecord& r, int marking_mode, bool large_font) {
  std::vector<RheostatMark> marks;
  if (marking_mode <= 0) return marks;
  marks.push_back({"P", offset(r, 0, large_font ? -23 : -20)});
  // The "P" is moved to x + state + 50, 9 pixels right of the slider picture's left edge, so it
  // follows the slider.
  marks.back().at.x = at(static_cast<double>(r.x) + r.state + 50);
  if (marking_mode == 1) return marks;
  // The large font raises the end marks C and D further above the body.
  const int end_dy = large_font ? -15 : -10;
  marks.push_back({"A", offset(r, 47, 66)});
  marks.push_back({"B", offset(r, 158, 66)});
  marks.push_back({"C", offset(r, 1, end_dy)});
  marks.push_back({"D", offset(r, 203, end_dy)});
  return marks;
}

PointRecord multimeter_lead_point(std::span<const int> table, int k, int socket_x, int socket_y, double stretch_x,
                                  double stretch_y) {
  // The table holds n (x, y) pairs, and k indexes them without a check, so k must lie in 0 to n -
  // 1.
  const int n = static_cast<int>(table.size() / 2);
  // Scaled as stretch * k / (n - 1), product first, then cut to whole pixels.
  const double dx = n > 1 ? integer_part(stretch_x * k / (n - 1)) : 0.0;
  const double dy = n > 1 ? integer_part(stretch_y * k / (n - 1)) : 0.0;
  return {at(static_cast<double>(socket_x) + table[2 * k] + dx), at(static_cast<double>(socket_y) + table[2 * k + 1] + dy)};
}

}  // namespace ohm
