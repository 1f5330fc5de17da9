/*
 * Writes a component's label as two text runs: the letters at the label point, then the number
 * part in a smaller plain font, offset by lab_label_style. draw_component_label first checks the
 * visibility option and the kind's place.
 */
#include "base/number.h"
#include "labview/label_layout.h"
#include "labview/primitives.h"

namespace ohm {

void draw_lab_label(Canvas& canvas, std::string_view label, int label_is_ascii, int x, int y, int large_font) {
  std::string letters(label);
  std::string number;
  int digit_position = 0;
  // letters starts as the whole label, so a label without a digit is written whole. For an ASCII
  // "R12" in the small font, the split gives "R", "12" and position 2, so the number goes
  // round(7.7 * 1) + 2 = 10 right and 3 down.
  split_label_number(label, letters, number, digit_position);
  const std::optional<LabelStyle> style = lab_label_style(label_is_ascii, large_font, digit_position);
  if (!style) return;
  canvas.font.size = style->letter_size;
  canvas.font.bold = style->letter_bold;
  canvas.text(x, y, letters);
  if (digit_position == 0) return;
  // The canvas font is left at the number's size for whatever draws next.
  canvas.font.bold = false;
  canvas.font.size = style->number_size;
  canvas.text(to_int_saturating(static_cast<double>(x) + style->number_dx),
              to_int_saturating(static_cast<double>(y) + style->number_dy), number);
}

void draw_component_label(Canvas& canvas, const ComponentRecord& component, std::string_view label_visibility,
                          bool large_label_font, bool source_flames) {
  if (!lab_label_visible(component.kind, label_visibility)) return;
  const std::optional<PointRecord> at = lab_label_point(component, large_label_font, source_flames);
  if (!at) return;
  draw_lab_label(canvas, component.label, component.label_is_ascii, at->x, at->y, large_label_font ? 1 : 0);
}

}  // namespace ohm
