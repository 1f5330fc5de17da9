// The size of an annotation's text in a font: what the edit box grows to
// while the user types, what a committed annotation's hit box is, and the
// margin and line height every annotation keeps.
#pragma once
#include <string>

#include "model/records.h"
#include "platform/qt/canvas.h"

namespace ohm {

struct AnnotationMeasure {
  int width = 0;
  int height = 0;
  int margin = 0;       // width of "aaa"
  int line_height = 0;  // height of "f"
};

// Measures on the canvas in the font, and leaves the canvas in that font.
// The widest line is the one with the most bytes (the first of equals), not
// the one widest on screen; a final line break counts one more line.
AnnotationMeasure measure_annotation_box(const std::string& text, Canvas& canvas, const FontRecord& font);

}  // namespace ohm
