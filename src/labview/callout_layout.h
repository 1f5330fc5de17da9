// The arithmetic behind the lab's thermometer call-out, its annotation texts
// and the hint line's filter.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ohm {

// The heating flask's close-up thermometer shows one ten-degree band at a
// time (20, 30, ... 70 degrees and up) with a mercury column over it that is
// 26 pixels at the band's start, grows 10 pixels a degree and stops at the
// scale's full 150 pixels.
struct ThermometerColumn {
  int band_start = 0;     // 20 to 70; 0 below 20 degrees
  int scale_picture = 0;  // 1 to 6; 0 (no scale) below 20 degrees
  int height = 0;         // pixels, at most 150
};
constexpr int thermometer_scale_width = 65;
constexpr int thermometer_scale_height = 150;
constexpr int thermometer_mercury_picture = 7;
constexpr int thermometer_mercury_width = 15;

// Band bounds hold with the 1e-7 tolerance: a temperature just below a bound
// already shows the next band. A temperature that is not a number shows
// neither scale nor column.
ThermometerColumn thermometer_column(double temperature);

// The lines of an annotation: every CR LF closes a line (two in a row give a
// blank line), whatever follows the final one counts only if non-empty, and
// an empty text has no lines. A double-byte character always stays whole.
std::vector<std::string> annotation_lines(std::string_view text);

// While circuit hints are hidden (hidden = 1), a hint about the circuit (one
// that mentions "回路", "畅通" or "短接") gives way to the notice that they
// are hidden; every other text passes unchanged.
std::string filter_circuit_hint(int hidden, std::string_view text);

}  // namespace ohm
