/*
 * Redraws the board through a fixed chain: redraw_board recomputes the grid, then turns every
 * stored node into a canvas pixel with sum(), adding the pan offset. Each item being dragged is
 * skipped in its own list and drawn again last, at its drop pixels, so it lies on top of
 * everything. draw_board_element picks either the full symbol or the blank circle, then adds the
 * label, the slider mark, the sign erasing and the leads. The pictures come from
 * load_board_pictures, indexed by shape code.
 */
#include "board/board_redraw.h"

#include <optional>

#include "assets/assets.h"
#include "base/number.h"
#include "board/board_geometry.h"
#include "board/shape_codes.h"
#include "labview/primitives.h"

namespace ohm {

namespace {

constexpr int black = 0x000000;
constexpr int white = 0xFFFFFF;
// Even-numbered grid lines take the darker grey and odd ones the lighter, so every second line
// stands out.
constexpr int grid_even_colour = 0xC0C0C0;
constexpr int grid_odd_colour = 0xECECEC;

// The symbol picture of a code, nothing for a code outside the set.
const Picture* symbol_picture(const BoardPictures& pictures, int code) {
  if (code < first_shape_code || code > last_shape_code) return nullptr;
  return pick_picture(pictures.board_symbol_pictures, code, code, code);
}

// The addition is done in long long, so node pixel plus pan, or three such values, cannot overflow
// before to_int_saturating turns the result back into an int.
int sum(long long a, long long b, long long c = 0) { return to_int_saturating(static_cast<double>(a + b + c)); }

// length counts bytes, so only one- or two-byte ASCII labels qualify; an empty label never does.
bool label_fits_circle(const BoardDisplayOptions& options, const ComponentRecord& element) {
  const size_t length = element.label.size();
  return options.board_names_in_circle == 1 && element.label_is_ascii == 1 && (length == 1 || length == 2);
}

}  // namespace

// One entry is pushed for every asset code, even when decoding fails, so list position keeps
// matching the shape code for all later codes.
BoardPictures load_board_pictures() {
  BoardPictures p;
  for (int code = 1; code <= assets::set_size(assets::Set::board_symbol); ++code) {
    std::optional<Picture> picture = decode_picture(assets::picture_bytes(assets::Set::board_symbol, code));
    p.board_symbol_pictures.push_back(picture ? std::move(*picture) : Picture{});
  }
  return p;
}

void draw_board_element_label(Canvas& canvas, const BoardDisplayOptions& options, const ComponentRecord& element,
                              int x, int y) {
  PointRecord offset;
  // The in-circle flag is passed so the offset can differ for short labels; when the code has no
  // label place, nothing is drawn and the font is left untouched.
  if (!shape_code_label_offset(element.picture, label_fits_circle(options, element), offset)) return;
  // Only the face and style flags are set; size and bold stay as the canvas holds them.
  canvas.font.face = "宋体";
  canvas.font.italic = false;
  canvas.font.underline = false;
  canvas.font.strikeout = false;
  canvas.text_colour = black;
  draw_lab_label(canvas, element.label, element.label_is_ascii, x + offset.x, y + offset.y, 0);
}

void draw_board_element_leads(Canvas& canvas, int code, int x, int y) {
  canvas.pen = Pen{PenStyle::solid, 2, black};
  const auto sides = shape_code_leads(code);
  for (int side = 0; side < board_side_count; ++side) {
    if (!sides[side]) continue;
    // Side indices pick both the lead flag and its segment, whose coordinates are offsets from the
    // element's top-left pixel.
    const board_marks::Segment& s = board_marks::lead_segments[side];
    canvas.line(x + s.x1, y + s.y1, x + s.x2, y + s.y2);
  }
}

void draw_board_element(Canvas& canvas, const BoardView& view, const ComponentRecord& element, int x, int y) {
  const int code = element.picture;
  // A code without a picture (a damaged file) draws nothing at all.
  if (code < first_shape_code || code > last_shape_code) return;
  const Picture* picture = symbol_picture(view.pictures, code);
  const BoardDisplayOptions& options = view.options;

  // Motors and meters with a short ASCII name may carry it inside their circle.
  const bool in_circle = options.board_show_names == 1 && label_fits_circle(options, element) &&
                         shape_code_has_circle(code);
  // May be null when the blank-circle code is outside the range; the in-circle branches then draw
  // no circle.
  const Picture* blank = symbol_picture(view.pictures, shape_code_blank_circle(code));
  bool label_drawn = false;
  if (!in_circle) {
    if (picture) canvas.draw_picture(*picture, x + 1, y + 1);
  } else if (element.label.size() == 2) {
    if (blank) canvas.draw_picture(*blank, x + 1, y + 1);
  } else if (element.label == shape_code_letter(code)) {
    // The picture already carries the kind's own letter.
    if (picture) canvas.draw_picture(*picture, x + 1, y + 1);
    label_drawn = true;
  } else {
    if (blank) canvas.draw_picture(*blank, x + 1, y + 1);
    // This replaces the whole font, and the following items inherit it until something sets the
    // font again.
    canvas.font = FontSpec{"华文中宋", 17, false, false, false, false};
    canvas.text_colour = black;
    // Example: the one-character label "X" on a kind whose letter differs is written at (x + 22, y
    // + 17) inside the blank circle.
    canvas.text(x + 22, y + 17, element.label);
    label_drawn = true;
  }

  if (options.board_show_names == 1 && !label_drawn) draw_board_element_label(canvas, options, element, x, y);

  PointRecord mark;
  if (options.board_show_slider_p == 1 && shape_code_slider_mark(code, mark)) {
    canvas.pen.colour = black;
    // Only size and bold change here; the later labels keep both until the font is set whole
    // again.
    canvas.font.size = 12;
    canvas.font.bold = true;
    canvas.text(x + mark.x, y + mark.y, "P");
  }

  if (options.board_show_meter_signs == 0) {
    const auto lines = shape_code_sign_lines(code);
    if (!lines.empty()) {
      // With meter signs hidden, the code's sign lines are painted over in white, 1 pixel wide;
      // with the option on, the picture's own signs stay.
      canvas.pen = Pen{PenStyle::solid, 1, white};
      for (const board_marks::Segment& s : lines) canvas.line(x + s.x1, y + s.y1, x + s.x2, y + s.y2);
    }
  }

  // Leads come last so every element leaves the same known pen behind.
  draw_board_element_leads(canvas, code, x, y);
}

void draw_board_wire_segment(Canvas& canvas, const BoardGrid& grid, PointRecord p, PointRecord q, int pan_dx,
                             int pan_dy) {
  const int px = sum(board_node_pixel_x(grid, p.x), pan_dx), py = sum(board_node_pixel_y(grid, p.y), pan_dy);
  const int qx = sum(board_node_pixel_x(grid, q.x), pan_dx), qy = sum(board_node_pixel_y(grid, q.y), pan_dy);
  // One pixel more at the end of smaller coordinate: a wide pen's line covers
  // the pixel before its point, so both directions then cover the same pixels.
  if (p.x == q.x && p.y < q.y) canvas.line(px, py - 1, qx, qy);
  else if (p.x == q.x && p.y > q.y) canvas.line(px, py, qx, qy - 1);
  else if (p.y == q.y && p.x < q.x) canvas.line(px - 1, py, qx, qy);
  else if (p.y == q.y && p.x > q.x) canvas.line(px, py, qx - 1, qy);
  else canvas.line(px, py, qx, qy);
}

void draw_board_annotation(Canvas& canvas, const BoardGrid& grid, const AnnotationRecord& annotation, bool preview,
                           int x, int y, int pan_dx, int pan_dy) {
  // Stored positions are offsets from the grid origin and already the
  // text's origin: the margins are not added.
  if (preview)
    draw_annotation(canvas, annotation, sum(x, -static_cast<long long>(annotation.left)),
                    sum(y, -static_cast<long long>(annotation.top)));
  else
    draw_annotation(canvas, annotation, sum(grid.grid_origin_x, pan_dx), sum(grid.grid_origin_y, pan_dy));
}

void redraw_board(const BoardView& view, BoardTarget& target) {
  Canvas& canvas = target.back;
  const BoardGestureState& g = view.gesture;
  // view is const, but grid is a reference member, so compute_board_grid can still write through
  // it.
  BoardGrid& grid = view.grid;
  const CircuitDocument& board = view.board;

  canvas.clear();
  canvas.text_colour = black;
  canvas.font = view.text_font;
  canvas.pen.style = PenStyle::dot;
  canvas.pen.width = 1;

  // Recomputed even with the grid hidden: snapping and hit tests read it.
  compute_board_grid(grid, canvas.width(), canvas.height());

  if (view.options.board_grid_shown == 1) {
    // Lines run between the outer nodes, not to the canvas edge.
    const int left = board_node_pixel_x(grid, 0), right = board_node_pixel_x(grid, grid.grid_columns);
    const int top = board_node_pixel_y(grid, 0), bottom = board_node_pixel_y(grid, grid.grid_rows);
    // Inclusive bounds draw grid_rows + 1 lines; with an even count, both outer lines are even and
    // darker (e.g. rows 0 and 10 of 10).
    for (int r = 0; r <= grid.grid_rows; ++r) {
      canvas.pen.colour = r % 2 == 0 ? grid_even_colour : grid_odd_colour;
      const int y = board_node_pixel_y(grid, r);
      canvas.line(left, y, right, y);
    }
    for (int c = 0; c <= grid.grid_columns; ++c) {
      canvas.pen.colour = c % 2 == 0 ? grid_even_colour : grid_odd_colour;
      const int x = board_node_pixel_x(grid, c);
      canvas.line(x, top, x, bottom);
    }
  }

  canvas.pen = Pen{PenStyle::solid, 2, black};

  // Checking the index keeps a stale selection from skipping an element or indexing out of the
  // list.
  const bool part_dragged = g.board_part_dragging == 1 && board.components.valid(view.tools.selected_board_element);
  for (int i = 1; i <= board.components.size(); ++i) {
    if (part_dragged && i == view.tools.selected_board_element) continue;
    const ComponentRecord& e = board.components[i];
    draw_board_element(canvas, view, e, sum(board_node_pixel_x(grid, e.x), g.board_pan_dx),
                       sum(board_node_pixel_y(grid, e.y), g.board_pan_dy));
  }

  const auto draw_wire = [&](const WireRecord& wire) {
    canvas.pen.colour = wire.colour;
    // Segments join consecutive 1-based points, so a wire with fewer than two points draws
    // nothing, the empty pending wire included.
    for (int k = 2; k <= wire.points.size(); ++k)
      draw_board_wire_segment(canvas, grid, wire.points[k - 1], wire.points[k], g.board_pan_dx, g.board_pan_dy);
  };
  for (const WireRecord& wire : board.wires) draw_wire(wire);
  draw_wire(g.board_pending_wire);

  canvas.pen.colour = black;
  canvas.brush.colour = black;
  for (const JunctionRecord& j : board.junctions) {
    if (j.dot != 1) continue;
    const int x = sum(board_node_pixel_x(grid, j.position.x), g.board_pan_dx);
    const int y = sum(board_node_pixel_y(grid, j.position.y), g.board_pan_dy);
    // A filled dot 7 pixels across, centred on the node, only for junctions flagged with a dot.
    canvas.ellipse(x - 3, y - 3, x + 3, y + 3);
  }

  const bool annotation_dragged =
      g.board_annotation_dragging == 1 && board.annotations.valid(g.board_hit_annotation);
  for (int i = 1; i <= board.annotations.size(); ++i) {
    if (annotation_dragged && i == g.board_hit_annotation) continue;
    draw_board_annotation(canvas, grid, board.annotations[i], false, 0, 0, g.board_pan_dx, g.board_pan_dy);
  }

  const bool arrow_moved = g.board_arrow_moving == 1 && board.arrows.valid(g.board_hit_arrow);
  for (int i = 1; i <= board.arrows.size(); ++i) {
    if (arrow_moved && i == g.board_hit_arrow) continue;
    const ArrowRecord& a = board.arrows[i];
    // Arrow starts are stored relative to the grid origin, so they follow the grid when the canvas
    // is resized; dx and dy form a vector and take no pan.
    draw_arrow(canvas, a.style, a.colour, a.head_length, a.shaft_width, sum(grid.grid_origin_x, a.x0, g.board_pan_dx),
               sum(grid.grid_origin_y, a.y0, g.board_pan_dy), a.dx, a.dy);
  }

  // The new arrow is drawn in plain canvas pixels from the press point, its vector being drag
  // minus press, without the pan.
  if (g.board_arrow_dragging == 1) {
    const BoardToolState& t = view.tools;
    draw_arrow(canvas, t.board_arrow_style, t.board_colour, t.board_arrow_head_length, t.board_arrow_shaft_width,
               g.board_press_x, g.board_press_y, sum(g.board_drag_x, -static_cast<long long>(g.board_press_x)),
               sum(g.board_drag_y, -static_cast<long long>(g.board_press_y)));
  }

  // The preview of what is being dragged, at plain canvas pixels.
  if (arrow_moved) {
    // Only the start moves to the drop pixel; the arrow keeps its own vector.
    const ArrowRecord& a = board.arrows[g.board_hit_arrow];
    draw_arrow(canvas, a.style, a.colour, a.head_length, a.shaft_width, g.board_drop_x, g.board_drop_y, a.dx, a.dy);
  } else if (annotation_dragged) {
    draw_board_annotation(canvas, grid, board.annotations[g.board_hit_annotation], true, g.board_drop_x,
                          g.board_drop_y, 0, 0);
  } else if (part_dragged) {
    draw_board_element(canvas, view, board.components[view.tools.selected_board_element], g.board_drop_x,
                       g.board_drop_y);
  }

  canvas.copy_to(target.front);
  // An empty std::function tests false, so targets without the hook skip it.
  if (target.repaint_annotation_box) target.repaint_annotation_box();
}

}  // namespace ohm
