/*
 * Records every surface call as a RecordedCall instead of drawing, so tests can inspect the calls
 * afterwards. The setters change the recorder's current pen, colour and font state. Each drawing
 * or hook call goes through add, which appends an entry stamped with that state, so an entry shows
 * the state in force when it was made. Only pen width changes are counted.
 */
#include "diagram/drawer/recorder.h"

namespace ohm {

// Returns a reference into calls, and a later add may reallocate the vector, so each caller fills
// its entry before the next add.
RecordedCall& DrawingRecorder::add(RecordedCall::Kind kind) {
  RecordedCall& r = calls.emplace_back();
  r.kind = kind;
  r.pen_width = pen_width;
  r.pen_colour = pen_colour;
  r.text_colour = text_colour;
  r.font_face = font_face;
  r.font_size = font_size;
  r.font_bold = font_bold;
  return r;
}

void DrawingRecorder::set_pen_width(int width) {
  pen_width = width;
  // The count goes up even when the width stays the same, so a dot run (5, then 0) always adds
  // two.
  ++pen_width_changes;
}
void DrawingRecorder::set_pen_colour(int colour) { pen_colour = colour; }
void DrawingRecorder::set_text_colour(int colour) { text_colour = colour; }
void DrawingRecorder::set_font_face(std::string_view face) { font_face = std::string(face); }
void DrawingRecorder::set_font_size(int points) { font_size = points; }
void DrawingRecorder::set_font_bold(bool bold) { font_bold = bold; }

void DrawingRecorder::line(int x1, int y1, int x2, int y2) {
  RecordedCall& r = add(RecordedCall::line);
  r.a = x1, r.b = y1, r.c = x2, r.d = y2;
}
void DrawingRecorder::ellipse(int left, int top, int right, int bottom) {
  RecordedCall& r = add(RecordedCall::ellipse);
  r.a = left, r.b = top, r.c = right, r.d = bottom;
}
void DrawingRecorder::text(int x, int y, std::string_view gbk) {
  RecordedCall& r = add(RecordedCall::write);
  r.a = x, r.b = y;
  r.text = std::string(gbk);
}
// The picture number goes in c, after the position in a and b.
void DrawingRecorder::picture(int n, int x, int y) {
  RecordedCall& r = add(RecordedCall::picture);
  r.a = x, r.b = y, r.c = n;
}
void DrawingRecorder::join(int x, int y) {
  RecordedCall& r = add(RecordedCall::join);
  r.a = x, r.b = y;
}
void DrawingRecorder::element_begin(const ElementCall& call) {
  RecordedCall& r = add(RecordedCall::begin_element);
  r.text = std::string(call.label);
  r.a = call.x, r.b = call.y;
  r.width = call.width, r.height = call.height;
  r.side = std::string(call.side);
  r.slider_lead_down = call.slider_lead_down;
  r.attachment_mark_layout = call.attachment_mark_layout;
}
void DrawingRecorder::element_end(const ElementCall& call) {
  RecordedCall& r = add(RecordedCall::end_element);
  r.text = std::string(call.label);
  r.a = call.x, r.b = call.y;
  r.width = call.width, r.height = call.height;
  r.side = std::string(call.side);
  r.slider_lead_down = call.slider_lead_down;
}
void DrawingRecorder::component_drawn(std::string_view label, std::string_view side, int slider_lead_down, int cx,
                                      int cy) {
  RecordedCall& r = add(RecordedCall::component);
  r.text = std::string(label);
  r.side = std::string(side);
  r.slider_lead_down = slider_lead_down;
  r.a = cx, r.b = cy;
}
// The mark number goes in c, like a picture's number.
void DrawingRecorder::mark_drawn(int number, int x, int y) {
  RecordedCall& r = add(RecordedCall::mark);
  r.c = number;
  r.a = x, r.b = y;
}

}  // namespace ohm
