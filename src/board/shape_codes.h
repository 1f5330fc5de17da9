// The board's shape codes: what each of the 64 codes shows, the switch
// `state` it stands for, where its terminals lie and what they are called,
// its leads, where its label, slider mark and meter signs go, and the code
// after a quarter turn or a mirroring. The rows are data (shape_codes.cpp),
// transcribed as the symbol tables give them, and read by the functions
// below; a code outside 1..64 has no row and answers as "nothing".
#pragma once
#include <array>
#include <span>
#include <string_view>

#include "model/records.h"
#include "board/symbol_marks.h"

namespace ohm {

constexpr int first_shape_code = 1;
constexpr int last_element_code = 58;  // codes an element can hold
constexpr int last_shape_code = 64;    // 59..64: the blank circles only the redraw uses

// The four side nodes of an element's two-by-two square, in the order the
// terminal lookups report them.
enum BoardSide { side_left = 0, side_right = 1, side_top = 2, side_bottom = 3 };
constexpr int board_side_count = 4;

// The code after a clockwise or counter-clockwise quarter turn, a
// top-to-bottom or a left-to-right mirroring; 0 for a code outside 1..64.
int rotate_code_cw(int code);
int rotate_code_ccw(int code);
int flip_code_vertical(int code);
int flip_code_horizontal(int code);

// The `state` a code shows: 1 a closed switch or a double-throw blade on its
// "左∧" contact, 3 a blade on its "右∨" contact, 0 otherwise (also outside
// 1..64).
int shape_code_state(int code);
// The kind text of a code; empty for 59..64 and outside the table.
std::string_view shape_code_kind(int code);
// What the code's picture shows, in words (for the reference sheets).
std::string_view shape_code_picture(int code);

// The terminal mark at each side (by BoardSide), "" where there is none: a
// TerminalId is the element's name followed by its mark.
const std::array<std::string_view, board_side_count>& shape_code_terminal_marks(int code);
// Whether the redraw draws a lead at each side (by BoardSide).
inline std::array<bool, board_side_count> shape_code_leads(int code) { return board_marks::lead_sides(code); }

// Where the label goes, as an offset from the element's top-left node pixel;
// `in_circle` asks for the place inside a meter's or motor's circle. False
// for codes without a label (the source, 59..64, outside the table).
bool shape_code_label_offset(int code, bool in_circle, PointRecord& offset);
// Whether a motor or meter code (33..46) may show its label in its circle.
bool shape_code_has_circle(int code);
// The blank circle (59..64) drawn instead of a motor or meter (33..46)
// whose name is written inside; 0 for any other code.
int shape_code_blank_circle(int code);
// The kind's own letter a motor or meter picture carries ("M", "G", "A",
// "V"); empty for other codes.
std::string_view shape_code_letter(int code);

// The slider mark "P" of a rheostat code; false for other codes.
bool shape_code_slider_mark(int code, PointRecord& offset);

// The three lines that paint a meter's plus and minus signs over in white;
// empty for codes without signs. The meter pictures (and the blank meter
// circles, by the meter they stand for) draw their signs on exactly these
// pixels.
inline std::span<const board_marks::Segment> shape_code_sign_lines(int code) { return board_marks::sign_lines(code); }

}  // namespace ohm
