// The arithmetic of the close-up windows' controls, free of any window: where
// the mouse is over a zero screw, a selector, a knob or a digit ring, and how
// one click or one drag turns each of them. The windows call these and only
// paint; tests check the turns without opening anything.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace ohm {

// ---- meter dial windows ----------------------------------------------------

// The large face picture (dial_face_pictures entry 1..5) for a meter kind;
// 0 for anything that is not an analogue meter.
int dial_face_index(std::string_view kind);

// The half of a dial window's zero screw under the canvas point (mx, my):
// 0 none, 1 left half, 2 right half.
int zero_screw_half_at(int mx, int my);

// One click on half 1 (left) or 2 (right) of the zero screw of a meter whose
// rest angle is `value` and screw picture `screw_position`. The rest moves
// 0.6 degrees per click within 224.8..236.8 while the screw steps through its
// ten pictures; a click that would pass an end only clamps the rest there and
// leaves the screw where it was. True when the screw stepped (the needle and
// the window must be drawn again), false when it only clamped.
bool turn_dial_zero_screw(double& value, int& screw_position, int half);

constexpr double dial_screw_step = 0.6;
constexpr double dial_rest_lowest = 224.8;
constexpr double dial_rest_highest = 236.8;

// Where the dial windows stand on a screen `screen_width` pixels wide: one
// alone is centred; a pair stands side by side, 12 pixels apart about the
// centre, the newer window on the left.
constexpr int dial_left_alone(int screen_width) { return screen_width / 2 - 228; }
constexpr int dial_left_of_pair(int screen_width) { return screen_width / 2 - 462; }
constexpr int dial_right_of_pair(int screen_width) { return screen_width / 2 + 6; }

// ---- multimeter window -----------------------------------------------------

enum class MultimeterControl { none, selector, knob, screw };

struct MultimeterControlHit {
  MultimeterControl control = MultimeterControl::none;
  bool upper = false;  // the control's upper half
};

// The first of selector, ohm-zero knob and zero screw whose circle holds the
// point on the window's face.
MultimeterControlHit multimeter_control_at(int mx, int my);

// One position up (upper half) or down through the twenty, wrapping 20 -> 1
// and 1 -> 20.
int turn_multimeter_selector(int position, bool upper);

// The ohm-zero knob's angle after a click: 0.6 degrees up or down within
// 84..96, wrapping past either end to the other.
double turn_ohm_zero_knob(double angle, bool upper);

// The multimeter window's zero screw: the picture steps through its ten
// positions and the rest angle 0.6 degrees within 219..231, each wrapping
// past its ends.
void turn_multimeter_zero_screw(int& position, double& angle, bool upper);

// The offsets from 90 degrees that a turn onto an ohm range gives the knob,
// one drawn at random: the user must zero the ohm scale before reading it.
constexpr std::array<double, 8> ohm_zero_offsets = {1.8, -3.0, 1.2, -2.4, 2.4, -1.8, -1.2, 0.6};

// ---- resistance box window -------------------------------------------------

// The five knob digits in the order tenths, units, tens, hundreds, thousands.
using ResistanceBoxDigits = std::array<int, 5>;

// The digits that a value shows: its magnitude written in plain decimal
// notation to the 13 significant digits that the value's text carries, the
// units and the three digits before them and the first decimal. Digits beyond
// those do not show; a value that is not a finite number shows zeros.
ResistanceBoxDigits resistance_box_digits(double ohms);

// The value the knobs stand for: 1000 x thousands + 100 x hundreds + 10 x
// tens + units + tenths / 10.
double resistance_box_value(const ResistanceBoxDigits& digits);

// "当前阻值为：" + the value's text + the how-to.
std::string resistance_box_status_text(double ohms);

struct ResistanceBoxKnob {
  const char* name;        // the knob's name text
  int left, top;           // where its 100 x 100 digit ring is drawn
  int centre_x, centre_y;  // the centre the hit test measures from
};

// Knobs 1..5 in the order they are searched, which is also the order of the
// digits: tenths, units, tens, hundreds, thousands (entry k holds digit k of
// ResistanceBoxDigits).
extern const std::array<ResistanceBoxKnob, 5> resistance_box_knobs;

// The knob whose digit ring (33 to 56 pixels from its centre) holds the
// point, and the ring position 0..9 there (0 straight below, counting
// counter-clockwise on the screen in 36 degree sectors); the empty name and
// -1 for a point on no ring.
struct KnobHit {
  std::string name;
  int position = -1;
};
KnobHit hit_test_resistance_box(int x, int y);

// A knob showing digit d, dragged from ring position p to r: the digit that
// was at p now stands at r, so the knob's digit becomes (d + p - r) mod 10.
int rotate_digit_wheel(int d, int p, int r);

}  // namespace ohm
