/*
 * Reads and writes the program's numbers as text, and rounds and converts them. text_to_number
 * first folds full-width characters to ASCII. It then scans the longest sign, digits, point and
 * exponent prefix by hand and passes only that prefix to strtod. text_to_int adds truncation and
 * saturation on top of that reading.
 */
#include "base/number.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace ohm {

std::string number_text(double value) {
  char buffer[64];
  // Thirteen significant digits hide binary noise: 0.1 + 0.2 prints as "0.3", and 1e20 prints as
  // "1e+20".
  std::snprintf(buffer, sizeof buffer, "%.13g", value);
  return buffer;
}

std::string int_text(long long value) { return std::to_string(value); }

std::string bool_text(bool value) { return value ? "真" : "假"; }

std::string fold_full_width(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // A two-byte character is handled as a unit, so its trail byte is never taken for an ASCII
    // character; a lead byte in the last position is copied as one byte. For example, lead 0xA3
    // with trail 0xB5 gives '0' + 5, which is '5'.
    if (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) {
      const auto t = static_cast<unsigned char>(text[i + 1]);
      if (c == 0xA3 && t >= 0xB0 && t <= 0xB9) out += static_cast<char>('0' + (t - 0xB0));
      else if (c == 0xA3 && t == 0xAB) out += '+';
      else if (c == 0xA3 && t == 0xAD) out += '-';
      else if (c == 0xA3 && t == 0xAE) out += '.';
      else if (c == 0xA3 && (t == 0xE5 || t == 0xC5)) out += 'e';
      else out.append(text.substr(i, 2));
      i += 2;
    } else {
      out += static_cast<char>(c);
      ++i;
    }
  }
  return out;
}

double text_to_number(std::string_view raw) {
  const std::string text = fold_full_width(raw);
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  const size_t start = i;
  auto digit = [&](size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (digit(i)) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (digit(i)) ++i, ++digits;
  }
  // Text such as "-." or "abc" has no digit and reads as 0.
  if (digits == 0) return 0.0;
  size_t end = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t k = i + 1;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    // An exponent counts only with a digit after it: "1e" and "1e+" read as 1, while "12.5e3x"
    // reads as 12500.
    if (digit(k)) {
      while (digit(k)) ++k;
      end = k;
    }
  }
  const std::string number = text.substr(start, end - start);
  // Beyond the range of a double the digits say nothing the program can hold:
  // the text counts as no number rather than as an infinite value, which no
  // reading, document or drawing could carry.
  const double value = std::strtod(number.c_str(), nullptr);
  return std::isfinite(value) ? value : 0.0;
}

double round_half_away(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  // For example, -2.5 with no decimals gives floor(2.5 + 0.5) = 3, so the result is -3. The added
  // 1e-12 lifts a scaled value that lies a hair below .5 through binary error.
  const double magnitude = std::floor(std::fabs(value) * scale + 1e-12 + 0.5);
  return std::copysign(magnitude / scale, value);
}

double integer_part(double value) {
  const double whole = std::trunc(value);
  // For example, 2.9999999999995 gives 3 and -1.9999999999995 gives -2, while 2.7 stays 2.
  if (std::fabs(value - whole) > 0.999999999999) return whole + (value < 0 ? -1.0 : 1.0);
  return whole;
}

int to_int_saturating(double value) {
  if (std::isnan(value)) return 0;
  const double t = std::trunc(value);
  // For example, 3e10 gives INT_MAX and -2.7 gives -2.
  if (t >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (t <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(t);
}

int text_to_int(std::string_view text) { return to_int_saturating(text_to_number(text)); }

bool near_equal(double a, double b) { return std::fabs(a - b) <= tolerance; }
bool near_zero(double a) { return std::fabs(a) <= tolerance; }
bool exceeds(double value, double limit) { return value > limit + tolerance; }

}  // namespace ohm
