// Number conventions shared by every subsystem: text forms, reading numbers
// typed or stored as text, rounding, integer conversion and the tolerance.
#pragma once
#include <string>
#include <string_view>

namespace ohm {

constexpr double tolerance = 1e-7;
// No reading / infinite value; negated, it stands for the current of an
// ideal source (no internal resistance) that is shorted.
constexpr double no_reading = 91929394959.0;

std::string number_text(double value);  // "%.13g"
std::string int_text(long long value);  // decimal
std::string bool_text(bool value);      // "真" / "假"

// The longest valid number at the text's start, read once full-width
// digits, signs and decimal point are folded; leading blanks are skipped; no
// number gives 0, and so does a number beyond the range of a finite double.
double text_to_number(std::string_view text);
// Full-width digits, signs, point and "ｅ"/"Ｅ" folded to their ASCII forms.
std::string fold_full_width(std::string_view text);

// Rounds halves away from zero; 1e-12 is added to the scaled magnitude first.
double round_half_away(double value, int decimals = 0);
// Truncation toward zero, except that a fractional part beyond
// 0.999999999999 in magnitude rounds outwards to the next integer.
double integer_part(double value);
// Truncation toward zero into an int, saturating at the int range; NaN is 0.
int to_int_saturating(double value);
// The reading of a text as an integer field: number, truncated, saturated.
int text_to_int(std::string_view text);

// Comparisons with the 1e-7 tolerance.
bool near_equal(double a, double b);
bool near_zero(double a);
bool exceeds(double value, double limit);  // passed by more than 1e-7

}  // namespace ohm
