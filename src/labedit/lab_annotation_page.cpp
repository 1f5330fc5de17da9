/*
 * Drives the annotation edit box and the annotation settings page through AnnotationPageView's
 * hooks, keeping LabAnnotationState's font and box size in step. Opening a box sizes it from the
 * stored margin and line height. Each text change measures the box again and resizes it at its
 * corner. A font change stores the new font's margin and line height as well, then reapplies the
 * font, size, focus and caret to the open box.
 */
#include "labedit/lab_annotation_page.h"

#include "base/call_hook.h"
#include "base/number.h"
#include "labedit/annotation_measure.h"

namespace ohm {

namespace {

std::string box_text(const AnnotationPageView& page) {
  // Gives empty text when the view has no box hook or the box is hidden, so the measure gives the
  // one-line empty size.
  if (!page.box) return {};
  const std::optional<AnnotationBox> box = page.box();
  return box ? box->text : std::string();
}

// A measure that also sets the margin and line height the next box and the
// next annotation take.
void full_measure(LabAnnotationState& a, Canvas& canvas, const AnnotationPageView& page) {
  const AnnotationMeasure m = measure_annotation_box(box_text(page), canvas, a.font);
  a.annotation_box_width = m.width;
  a.annotation_box_height = m.height;
  a.annotation_margin = m.margin;
  a.annotation_line_height = m.line_height;
}

// The open box takes the new size and font, keeps its corner, and the caret
// tells again where the text starts.
void refresh_box(LabAnnotationState& a, const AnnotationPageView& page) {
  // The font goes to the box even when no box is open.
  call_hook(page.set_box_font, a.font);
  if (!page.box) return;
  const std::optional<AnnotationBox> box = page.box();
  if (!box) return;
  call_hook(page.place_box, box->left, box->top, a.annotation_box_width, a.annotation_box_height);
  call_hook(page.focus_box);
  // The start point is read before caret_to_end moves the caret back, so these two calls keep this
  // order.
  if (page.caret_at_start) a.lab_caret_point = page.caret_at_start();
  call_hook(page.caret_to_end);
}

void set_both_lists_hidden(const AnnotationPageView& page, const char* stem) {
  for (const char* suffix : {"小", "大"}) call_hook(page.hide_list, std::string(stem) + suffix);
}

}  // namespace

void open_lab_annotation(LabEditState& state, const LabEditControls& controls, const AnnotationPageView& page, int x,
                         int y) {
  LabAnnotationState& a = state.annotation;
  state.gesture.annotation_editing = 1;
  // These are the sizes measure_annotation_box gives empty text, taken from the margin and line
  // height the last full measure stored.
  a.annotation_box_width = a.annotation_margin;
  a.annotation_box_height = a.annotation_line_height + 8;
  call_hook(controls.show_settings_page, 1);
  call_hook(page.set_box_font, a.font);
  call_hook(page.show_empty_box, state.tools.current_colour);
  // The press point is the first line's left end, at mid-height of the line.
  const int top = to_int_saturating(static_cast<double>(y) - a.annotation_line_height / 2.0);
  call_hook(page.place_box, x, top, a.annotation_box_width, a.annotation_box_height);
  call_hook(page.focus_box);
  if (page.caret_at_start) a.lab_caret_point = page.caret_at_start();
}

void on_annotation_text_changed(LabAnnotationState& a, Canvas& canvas, const AnnotationPageView& page) {
  if (!page.box) return;
  const std::optional<AnnotationBox> box = page.box();
  if (!box) return;
  const AnnotationMeasure m = measure_annotation_box(box->text, canvas, a.font);
  a.annotation_box_width = m.width;
  a.annotation_box_height = m.height;
  call_hook(page.place_box, box->left, box->top, m.width, m.height);
}

void toggle_annotation_style(LabAnnotationState& a, Canvas& canvas, const AnnotationPageView& page,
                             AnnotationStyle style, const std::string& caption) {
  // A caption of "否" switches the style on and the labels then read "是". Any other caption
  // switches it off and they read "否".
  const bool turn_on = caption == "否";
  const char* stem = style == AnnotationStyle::bold     ? page.bold_label_stem
                     : style == AnnotationStyle::italic ? page.italic_label_stem
                                                        : page.underline_label_stem;
  call_hook(page.set_text, stem, std::string(turn_on ? "是" : "否"));
  int& flag = style == AnnotationStyle::bold ? a.font.bold : style == AnnotationStyle::italic ? a.font.italic
                                                                                              : a.font.underline;
  flag = turn_on ? 1 : 0;
  // The measure runs before refresh_box, so the box takes the size for the new font.
  full_measure(a, canvas, page);
  refresh_box(a, page);
}

void toggle_annotation_list(const AnnotationPageView& page, const std::string& list, const std::string& label) {
  call_hook(page.focus_list, list);
  // Without a list_shown hook the list counts as hidden and is shown.
  if (page.list_shown && page.list_shown(list))
    call_hook(page.hide_list, list);
  else
    call_hook(page.show_list_under, list, label);
}

void apply_annotation_font_name(LabAnnotationState& a, Canvas& canvas, const AnnotationPageView& page,
                                const std::string& face) {
  a.font.face_name = face;
  call_hook(page.set_text, page.face_label_stem, face);
  full_measure(a, canvas, page);
  // Both twins of the list are closed after a choice.
  set_both_lists_hidden(page, page.face_list_stem);
  refresh_box(a, page);
}

void apply_annotation_font_size(LabAnnotationState& a, Canvas& canvas, const AnnotationPageView& page,
                                const std::string& size_text) {
  a.font.size = text_to_int(size_text);
  // The label is written from the parsed number, not the chosen text.
  call_hook(page.set_text, page.size_label_stem, int_text(a.font.size));
  full_measure(a, canvas, page);
  set_both_lists_hidden(page, page.size_list_stem);
  refresh_box(a, page);
}

}  // namespace ohm
