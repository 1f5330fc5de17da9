/*
 * Sizes an annotation's box: the canvas takes the font, the margin is the width of "aaa" and the
 * line height that of "f", the text splits at each CR LF, and the box is that many lines tall plus
 * 8 px and as wide as the byte-longest line plus the margin.
 */
#include "labedit/annotation_measure.h"

#include "base/number.h"
#include "base/text.h"
#include "labview/primitives.h"

namespace ohm {

AnnotationMeasure measure_annotation_box(const std::string& text, Canvas& canvas, const FontRecord& font) {
  canvas.font = font_spec_of(font);
  AnnotationMeasure m;
  m.margin = canvas.text_extent("aaa").width;
  m.line_height = canvas.text_extent("f").height;
  if (text.empty()) {
    m.width = m.margin;
    m.height = m.line_height + 8;
    return m;
  }
  // Every CR LF starts a line, also a final one.
  std::vector<std::string> lines;
  size_t from = 0;
  for (;;) {
    const size_t at = gbk_find(text, "\r\n", from);
    if (at == std::string::npos) {
      lines.push_back(text.substr(from));
      break;
    }
    lines.push_back(text.substr(from, at - from));
    from = at + 2;
  }
  // With a line height of 16 and the text "a\r\nb\r\n", three lines give 16 × 3 + 8 = 56.
  m.height = to_int_saturating(static_cast<double>(m.line_height) * static_cast<double>(lines.size()) + 8);
  const std::string* longest = &lines.front();
  for (const std::string& line : lines)
    if (line.size() > longest->size()) longest = &line;
  m.width = longest->empty()
                ? m.margin
                : to_int_saturating(static_cast<double>(canvas.text_extent(*longest).width) + m.margin);
  return m;
}

}  // namespace ohm
