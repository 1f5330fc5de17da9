// The board redraw: the whole drawing painted anew into the board window's
// back canvas "后绘画板" and copied in one step onto the visible canvas
// "前绘画板", so that nobody ever sees a half-drawn board. Painting order,
// each over the ones before: grid, elements, wires, the wire in progress,
// junction dots, annotations, arrows, the arrow in progress, the drag preview.
//
// The canvas keeps its pen, brush, font and text colour from one item to the
// next: every element ends with its leads, so the pen is solid, 2 pixels
// wide and black when the wires begin, and the slider mark "P" takes the face
// and text colour the canvas holds at that moment.
//
// A drawing file can hold anything: an element whose code has no picture
// draws no symbol, no leads and no label, and the redraw goes on.
#pragma once
#include <functional>

#include "model/records.h"
#include "board/board_state.h"
#include "platform/qt/canvas.h"
#include "platform/qt/fonts.h"
#include "platform/qt/picture.h"

namespace ohm {

// The symbol of each shape code, 58 x 58, white transparent; decoded once
// from the embedded assets (a picture that does not decode stays unloaded
// and draws nothing).
struct BoardPictures {
  List<Picture> board_symbol_pictures;  // 1..64, by shape code
};
BoardPictures load_board_pictures();

// Where a redraw goes. The board window supplies its canvases; tests their
// own. The hook, when set, runs when the annotation edit box is visible, so
// that it stays on top of the new picture.
struct BoardTarget {
  Canvas back;   // "后绘画板", never shown
  Canvas front;  // "前绘画板"
  std::function<void()> repaint_annotation_box;
};

// Everything a redraw reads; the grid is recomputed from the back canvas.
struct BoardView {
  const CircuitDocument& board;
  BoardGrid& grid;
  const BoardDisplayOptions& options;
  const BoardToolState& tools;
  const BoardGestureState& gesture;
  const BoardPictures& pictures;
  const FontSpec& text_font;  // default_text_font
};

void redraw_board(const BoardView& view, BoardTarget& target);

// One element with its top-left node at canvas pixel (x, y): its symbol (or
// its in-circle form), label, slider mark, sign erasing and leads.
void draw_board_element(Canvas& canvas, const BoardView& view, const ComponentRecord& element, int x, int y);
// The element's label at its code's place, in "宋体", black.
void draw_board_element_label(Canvas& canvas, const BoardDisplayOptions& options, const ComponentRecord& element,
                              int x, int y);
// The short leads at the sides of the code that carry one; sets the pen
// solid, 2 pixels wide and black whatever the code.
void draw_board_element_leads(Canvas& canvas, int code, int x, int y);
// One segment of a wire between grid nodes p and q with the canvas's pen,
// lengthened by one pixel at its end of smaller coordinate, so that a
// segment gives the same pixels whichever way it was drawn.
void draw_board_wire_segment(Canvas& canvas, const BoardGrid& grid, PointRecord p, PointRecord q, int pan_dx,
                             int pan_dy);
// An annotation at its place (grid origin + its left and top + the pan), or
// in preview with its first line at (x, y).
void draw_board_annotation(Canvas& canvas, const BoardGrid& grid, const AnnotationRecord& annotation, bool preview,
                           int x, int y, int pan_dx, int pan_dy);

}  // namespace ohm
