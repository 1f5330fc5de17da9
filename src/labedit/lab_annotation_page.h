// Writing annotations: the annotation tool's press opens the edit box at the
// press point, the box grows with its text, and the annotation page sets the
// font (face, size, bold, italic, underline) before or during typing. The
// routines reach the page and the edit box through AnnotationPageView, so
// that the schematic board's page runs them on its own controls and its own
// LabAnnotationState.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "labedit/lab_tools.h"
#include "platform/qt/canvas.h"

namespace ohm {

struct AnnotationPageView {
  // Control stems; the page writes both twins of each.
  const char* face_label_stem = "实物字体名标签";
  const char* size_label_stem = "实物字体大小标签";
  const char* bold_label_stem = "粗体标签";
  const char* italic_label_stem = "倾斜标签";
  const char* underline_label_stem = "下划线标签";
  const char* face_list_stem = "实物字体名列表框";
  const char* size_list_stem = "实物字体大小列表框";

  std::function<void(std::string_view stem, const std::string& text)> set_text;  // both twins

  // The edit box.
  std::function<std::optional<AnnotationBox>()> box;  // nothing while it is hidden
  std::function<void(int colour)> show_empty_box;     // text emptied, shown, in that text colour
  std::function<void(int left, int top, int width, int height)> place_box;
  std::function<void(const FontRecord&)> set_box_font;  // the font the canvas measures with
  std::function<void()> focus_box;
  // The caret moved to the start: where the first character's top-left
  // corner lies relative to the box's; then back to the end of the text.
  std::function<PointRecord()> caret_at_start;
  std::function<void()> caret_to_end;

  // The drop-down lists, by their full names.
  std::function<bool(const std::string& list)> list_shown;
  std::function<void(const std::string& list)> focus_list;
  // Shown at the label's left - 10 and top + 20.
  std::function<void(const std::string& list, const std::string& label)> show_list_under;
  std::function<void(const std::string& list)> hide_list;
};

enum class AnnotationStyle { bold, italic, underline };

// The annotation tool's press at (x, y) on the canvas (the press's common
// steps have committed any open box): the edit box opens empty there.
void open_lab_annotation(LabEditState& state, const LabEditControls& controls, const AnnotationPageView& page, int x,
                         int y);

// The edit box's text changed: it is measured again and resized, its left
// and top kept.
void on_annotation_text_changed(LabAnnotationState& a, Canvas& canvas, const AnnotationPageView& page);

// A style's value label or caption pressed; `caption` is the pressed twin's
// value caption ("是" or "否").
void toggle_annotation_style(LabAnnotationState& a, Canvas& canvas, const AnnotationPageView& page,
                             AnnotationStyle style, const std::string& caption);

// A face or size label or its drop mark pressed: the list of that twin
// opens under the label with the focus, or closes.
void toggle_annotation_list(const AnnotationPageView& page, const std::string& list, const std::string& label);

// An item of a face or size list chosen.
void apply_annotation_font_name(LabAnnotationState& a, Canvas& canvas, const AnnotationPageView& page,
                                const std::string& face);
void apply_annotation_font_size(LabAnnotationState& a, Canvas& canvas, const AnnotationPageView& page,
                                const std::string& size_text);

}  // namespace ohm
