// A surface that draws nothing and keeps every call, with the drawing state
// in force at the time, for tests and the benchmark.
#pragma once
#include <string>
#include <vector>

#include "diagram/drawer/drawing.h"

namespace ohm {

struct RecordedCall {
  enum Kind { line, ellipse, write, picture, begin_element, end_element, component, mark, join } kind = line;
  int a = 0, b = 0, c = 0, d = 0;  // line x1 y1 x2 y2; ellipse box; text/picture/join x y (picture c = n)
  std::string text;                // text; a hook's label
  std::string side;                // hooks
  double width = 0, height = 0;    // begin/end of an element
  int slider_lead_down = 0;
  int attachment_mark_layout = 0;
  // The state the call was made in.
  int pen_width = 0;
  int pen_colour = 0;
  int text_colour = 0;
  std::string font_face;
  int font_size = 0;
  bool font_bold = false;
};

struct DrawingRecorder : DiagramSurface {
  std::vector<RecordedCall> calls;
  int pen_width = 0;
  int pen_colour = 0;
  int text_colour = 0;
  std::string font_face = "Arial";
  int font_size = 10;  // 13 pixels, the canvas's font at creation
  bool font_bold = false;
  // Counts of state changes, for the tests of dot runs and colour resets.
  int pen_width_changes = 0;

  void set_pen_width(int width) override;
  void set_pen_colour(int colour) override;
  void set_text_colour(int colour) override;
  void set_font_face(std::string_view face) override;
  void set_font_size(int points) override;
  void set_font_bold(bool bold) override;
  void line(int x1, int y1, int x2, int y2) override;
  void ellipse(int left, int top, int right, int bottom) override;
  void text(int x, int y, std::string_view gbk) override;
  void picture(int n, int x, int y) override;
  void join(int x, int y) override;
  void element_begin(const ElementCall& call) override;
  void element_end(const ElementCall& call) override;
  void component_drawn(std::string_view label, std::string_view side, int slider_lead_down, int cx, int cy) override;
  void mark_drawn(int number, int x, int y) override;

 private:
  RecordedCall& add(RecordedCall::Kind kind);
};

}  // namespace ohm
