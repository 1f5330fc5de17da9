// The fixed geometry that the board's symbol pictures and its redraw share:
// which sides of a shape code carry a lead, where a rheostat's "P" goes, and
// the lines that paint a meter's plus and minus signs over. Offsets are
// pixels from the element's top-left node pixel; a symbol picture sits one
// pixel right of and below that pixel.
//
// Header-only and free of texts, so that the asset generator (built with
// another execution character set) draws its pictures from these same rows.
#pragma once
#include <array>
#include <initializer_list>
#include <span>

namespace ohm::board_marks {

// Sides in the order the terminal lookups report them.
enum Side { left = 0, right = 1, top = 2, bottom = 3 };
constexpr int side_count = 4;

struct SideSet {
  bool left, right, top, bottom;
};

// The leads, by code; no lead for any other code.
struct LeadRow {
  std::initializer_list<int> codes;
  SideSet sides;
};
constexpr bool L = true, o = false;
inline constexpr LeadRow lead_rows[] = {
    {{1, 2, 5, 6, 21, 23, 25, 27, 33, 35, 36, 39, 40, 43, 44, 47, 48}, {L, L, o, o}},
    {{3, 4, 7, 8, 22, 24, 26, 28, 34, 37, 38, 41, 42, 45, 46, 49, 50}, {o, o, L, L}},
    {{9, 10, 11, 29}, {L, L, L, o}},
    {{51}, {L, o, L, o}},
    {{52}, {o, L, L, o}},
    {{12, 13, 14, 30}, {L, L, o, L}},
    {{53}, {L, o, o, L}},
    {{54}, {o, L, o, L}},
    {{15, 16, 17, 31}, {L, o, L, L}},
    {{55}, {L, o, L, o}},
    {{56}, {L, o, o, L}},
    {{18, 19, 20, 32}, {o, L, L, L}},
    {{57}, {o, L, L, o}},
    {{58}, {o, L, o, L}},
};

// One lead: a two-pixel line of a solid black pen two pixels wide, joining
// the wire end on the node to the picture.
struct Segment {
  int x1, y1, x2, y2;
};
inline constexpr std::array<Segment, side_count> lead_segments = {{
    {-1, 30, 1, 30},   // left
    {58, 30, 60, 30},  // right
    {30, -1, 30, 1},   // top
    {30, 58, 30, 60},  // bottom
}};

inline constexpr std::array<bool, side_count> lead_sides(int code) {
  for (const LeadRow& row : lead_rows)
    for (int c : row.codes)
      if (c == code) return {row.sides.left, row.sides.right, row.sides.top, row.sides.bottom};
  return {false, false, false, false};
}

// The rheostat's slider mark "P": the top-left point of the letter.
struct MarkRow {
  std::initializer_list<int> codes;
  int x, y;
};
inline constexpr MarkRow slider_mark_rows[] = {
    {{29, 51, 52}, 38, 0},
    {{30, 53, 54}, 38, 44},
    {{31, 55, 56}, 5, 10},
    {{32, 57, 58}, 49, 10},
};

// The sign-erasing lines: one-pixel lines of a white pen, each from its
// first point up to, not including, its last. The blank meter circles 61 to
// 64 carry the signs of the meters they stand for (61 as 35, 39, 43, and so
// on), so they have rows here too.
struct SignRow {
  std::initializer_list<int> codes;
  std::array<Segment, 3> lines;
};
inline constexpr SignRow sign_rows[] = {
    {{35, 39, 43, 61}, {{{7, 23, 12, 23}, {47, 23, 53, 23}, {9, 21, 9, 26}}}},
    {{36, 40, 44, 62}, {{{7, 23, 12, 23}, {47, 23, 53, 23}, {50, 21, 50, 26}}}},
    {{37, 41, 45, 63}, {{{36, 7, 36, 12}, {36, 48, 36, 53}, {34, 9, 39, 9}}}},
    {{38, 42, 46, 64}, {{{36, 7, 36, 12}, {36, 48, 36, 53}, {34, 50, 39, 50}}}},
};

inline constexpr std::span<const Segment> sign_lines(int code) {
  for (const SignRow& row : sign_rows)
    for (int c : row.codes)
      if (c == code) return row.lines;
  return {};
}

}  // namespace ohm::board_marks
