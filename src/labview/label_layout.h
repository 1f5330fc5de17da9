// Component labels: a label is written as its letters followed by its number
// part as a smaller subscript (R1, HA12, 多用表1), beside the component's
// picture; where exactly depends on the kind, the power source's battery and
// flames, and the label font option.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "model/records.h"

namespace ohm {

// Splits a label before its first decimal digit: the letters, the number part
// (everything from that digit on, digits or not: A1b2 gives A and 1b2) and
// the digit's 1-based byte position. Returns 1 when there is a digit; with 0
// the three outputs are left as they were. A GBK trail byte is never a digit,
// so the scan may go byte by byte.
int split_label_number(std::string_view label, std::string& letter_part, std::string& number_part,
                       int& digit_position);

// How a label is written: its letters at (x, y) in one size and weight, its
// number part in a smaller plain size at an offset from (x, y).
struct LabelStyle {
  int letter_size = 0;
  bool letter_bold = false;
  int number_size = 0;
  int number_dx = 0;
  int number_dy = 0;
};

// The style for an ASCII or other label in the small or large font, with the
// number part starting at byte `digit_position`. Nothing for flags other than
// 0 and 1: such a label is not written.
std::optional<LabelStyle> lab_label_style(int label_is_ascii, int large_font, int digit_position);

// Where a lab component's label stands, by kind and font size; `source_flames`
// tells whether the shorted power source is drawn with flames. The rheostat
// places its own label and gets nothing here.
std::optional<PointRecord> lab_label_point(const ComponentRecord& component, bool large_font, bool source_flames);

// Whether the label of a component of this kind is written under the label
// option "全部显示", "隐藏电源" or "全部隐藏" (the rheostat's label, written
// with its picture, follows the same option).
bool lab_label_visible(std::string_view kind, std::string_view label_visibility);

}  // namespace ohm
