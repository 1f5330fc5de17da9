#include "labview/callout_layout.h"

#include <cmath>

#include "base/number.h"
#include "base/text.h"

namespace ohm {

ThermometerColumn thermometer_column(double temperature) {
  ThermometerColumn column;
  for (int band = 6; band >= 1; --band) {
    const int start = 10 + 10 * band;
    if (temperature - start >= -tolerance) {
      column.band_start = start;
      column.scale_picture = band;
      break;
    }
  }
  // Summed in doubles: an infinite temperature must stop at the full column,
  // not wrap around the int range; NaN saturates to a column of 0.
  const double height = integer_part((temperature - column.band_start) * 10) + 26;
  column.height = height >= thermometer_scale_height ? thermometer_scale_height : to_int_saturating(height);
  return column;
}

std::vector<std::string> annotation_lines(std::string_view text) { return gbk_split(text, "\r\n"); }

std::string filter_circuit_hint(int hidden, std::string_view text) {
  if (hidden == 1) {
    for (const char* word : {"回路", "畅通", "短接"})
      if (gbk_contains(text, word)) return "已隐藏电路提示，双击提示栏恢复显示。";
  }
  return std::string(text);
}

}  // namespace ohm
