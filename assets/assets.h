// The program's embedded assets: every picture the lab, its instruments and
// its close-up windows draw, the two mouse pointers, the probe lead tables,
// the bell's sound and the help document. All of it is drawn or written by
// our own generator (assets/generator) at build time; this header is the
// identifier table that both the generator and the program read, so that a
// picture's size, format and transparency are declared in one place.
#pragma once
#include <array>
#include <span>
#include <string_view>

namespace ohm::assets {

enum class Format { gif, bmp, jpeg, cursor };

// Picture sets, in the order the program loads them. Pictures inside a set are
// numbered from 1, as the drawing routines index them.
enum class Set {
  colour_bar,                  // 1 small 130x24, 2 large 195x36 (their pixels are the palette)
  component_box,               // 20 button pictures, box order
  box_page,                    // 1 triangle down, 2 triangle up
  zeroing_marker,              // red dot
  screw_hover,                 // dial window's zero screw lit: 1 left half, 2 right half
  component,                   // the 71 lab component pictures
  multimeter_selector,         // lab multimeter's selector, positions 1..20
  multimeter_screw,            // lab multimeter's zero screw, positions 1..10
  zero_screw,                  // small meter faces' zero screw, positions 1..10
  dial_screw,                  // dial windows' zero screw, positions 1..10
  thermometer,                 // 1..6 scales from 20, 30, ... 70 degrees; 7 the mercury strip
  probe_tip,                   // 1 red probe (upper right of its tip), 2 black probe (upper left)
  fire,                        // flames of a shorted source
  dial_face,                   // "流计单", "流表双", "压表双", "流表单", "压表单"
  multimeter_face,             // the multimeter window's face
  multimeter_window_selector,  // the window's selector, positions 1..20
  multimeter_window_screw,     // the window's zero screw, positions 1..10
  resistance_box_photo,        // the resistance box window's background
  resistance_box_knob,         // digit rings, picture d + 1 has digit d at the bottom
  value_box,                   // settings panel's box: 1 tick, 2 question mark
  toolbar,                     // lab toolbar icons, in the order of toolbar_icon_names
  cursor,                      // 1 paint brush, 2 eraser (32x32 cursor files)
  diagram_symbol,              // the simplified diagram's 59 symbols, 34x24, in the drawer's numbering
  board_symbol,                // the schematic board's 64 symbols, by shape code
  board_part_box,              // the board's part-box button of "二极管"
};
constexpr int set_count = 25;

struct PictureInfo {
  Set set;
  int index;  // 1-based within its set
  int width;
  int height;
  Format format;
  bool white_keyed;  // pure white pixels are transparent when drawn
};

constexpr std::array<std::string_view, set_count> set_names = {
    "colour_bar",      "component_box",
    "box_page",        "zeroing_marker",
    "screw_hover",     "component",
    "multimeter_selector", "multimeter_screw",
    "zero_screw",      "dial_screw",
    "thermometer",     "probe_tip",
    "fire",            "dial_face",
    "multimeter_face", "multimeter_window_selector",
    "multimeter_window_screw", "resistance_box_photo",
    "resistance_box_knob", "value_box",
    "toolbar",         "cursor",
    "diagram_symbol",
    "board_symbol",    "board_part_box",
};

constexpr std::string_view set_name(Set set) { return set_names[static_cast<int>(set)]; }

// Toolbar icons by command; "退出" is inserted at run time, the rest come
// with the toolbar. "实验室" is the schematic board's way back to the lab.
constexpr std::array<std::string_view, 10> toolbar_icon_names = {
    "开始", "打开", "保存", "后退", "存图片", "电路图", "手绘板", "帮助", "退出", "实验室"};

namespace detail {

struct Size {
  int w, h;
};

// Sizes of the lab component pictures, in their numbering.
constexpr Size component_size(int i) {
  if (i <= 2) return {75, 110};
  if (i <= 4) return {153, 80};
  if (i <= 12) return {153, 113};
  if (i == 13) return {150, 45};
  if (i == 14) return {210, 74};
  if (i == 15) return {28, 33};
  if (i <= 19) return {165, 118};
  if (i <= 24) return {149, 180};
  if (i <= 32) return {72 * ((i - 25) % 4 + 1), 34};
  if (i == 33) return {175, 112};
  if (i == 34) return {140, 251};
  if (i <= 38) return {206, 80};
  if (i == 39) return {154, 121};
  if (i <= 51) return {100, 158};
  if (i <= 57) return {200, 200};
  if (i == 58) return {99, 44};
  if (i <= 66) return {153, 113};
  if (i == 67) return {578, 48};
  if (i == 68) return {36, 48};
  if (i == 69) return {40, 48};
  if (i == 70) return {120, 416};
  return {4, 2};
}

struct SetSpec {
  Set set;
  int count;
};

constexpr std::array<SetSpec, set_count> set_specs = {{
    {Set::colour_bar, 2},
    {Set::component_box, 20},
    {Set::box_page, 2},
    {Set::zeroing_marker, 1},
    {Set::screw_hover, 2},
    {Set::component, 71},
    {Set::multimeter_selector, 20},
    {Set::multimeter_screw, 10},
    {Set::zero_screw, 10},
    {Set::dial_screw, 10},
    {Set::thermometer, 7},
    {Set::probe_tip, 2},
    {Set::fire, 1},
    {Set::dial_face, 5},
    {Set::multimeter_face, 1},
    {Set::multimeter_window_selector, 20},
    {Set::multimeter_window_screw, 10},
    {Set::resistance_box_photo, 1},
    {Set::resistance_box_knob, 10},
    {Set::value_box, 2},
    {Set::toolbar, 10},
    {Set::cursor, 2},
    {Set::diagram_symbol, 59},
    {Set::board_symbol, 64},
    {Set::board_part_box, 1},
}};

constexpr PictureInfo describe(Set set, int i) {
  using F = Format;
  switch (set) {
    case Set::colour_bar:
      return i == 1 ? PictureInfo{set, i, 130, 24, F::bmp, false} : PictureInfo{set, i, 195, 36, F::bmp, false};
    case Set::component_box: return {set, i, 71, 23, F::gif, false};
    case Set::box_page: return {set, i, 23, 24, F::gif, false};
    case Set::zeroing_marker: return {set, i, 5, 5, F::bmp, true};
    case Set::screw_hover: return {set, i, 87, 77, F::gif, true};
    case Set::component: {
      Size s = component_size(i);
      F f = (i == 34 || i == 68 || i == 69) ? F::bmp : F::gif;
      return {set, i, s.w, s.h, f, i != 71};
    }
    case Set::multimeter_selector: return {set, i, 65, 64, F::gif, false};
    case Set::multimeter_screw: return {set, i, 17, 16, F::gif, false};
    case Set::zero_screw: return {set, i, 13, 13, F::bmp, false};
    case Set::dial_screw: return {set, i, 47, 47, F::gif, false};
    case Set::thermometer:
      return i <= 6 ? PictureInfo{set, i, 65, 150, F::gif, true} : PictureInfo{set, i, 15, 1, F::bmp, true};
    case Set::probe_tip: return {set, i, 81, 81, F::gif, true};
    case Set::fire: return {set, i, 35, 57, F::bmp, true};
    case Set::dial_face: return {set, i, 441, 232, i <= 3 ? F::jpeg : F::gif, false};
    case Set::multimeter_face: return {set, i, 420, 612, F::gif, false};
    case Set::multimeter_window_selector: return {set, i, 186, 186, F::gif, false};
    case Set::multimeter_window_screw: return {set, i, 50, 50, F::gif, false};
    case Set::resistance_box_photo: return {set, i, 500, 330, F::jpeg, false};
    case Set::resistance_box_knob: return {set, i, 100, 100, F::gif, false};
    case Set::value_box: return {set, i, 12, 12, F::bmp, false};
    case Set::toolbar: return {set, i, 24, 24, F::gif, true};
    case Set::cursor: return {set, i, 32, 32, F::cursor, false};
    case Set::diagram_symbol: return {set, i, 34, 24, F::bmp, true};
    case Set::board_symbol: return {set, i, 58, 58, F::gif, true};
    case Set::board_part_box: return {set, i, 71, 23, F::gif, false};
  }
  return {set, i, 0, 0, F::gif, false};
}

constexpr int count_pictures() {
  int n = 0;
  for (const SetSpec& s : set_specs) n += s.count;
  return n;
}

}  // namespace detail

constexpr int picture_count = detail::count_pictures();

// The whole table, identifier k (1-based) at entry k - 1.
constexpr std::array<PictureInfo, picture_count> picture_table = [] {
  std::array<PictureInfo, picture_count> table{};
  int k = 0;
  for (const detail::SetSpec& s : detail::set_specs)
    for (int i = 1; i <= s.count; ++i) table[k++] = detail::describe(s.set, i);
  return table;
}();

constexpr int set_size(Set set) { return detail::set_specs[static_cast<int>(set)].count; }

// The identifier (1 .. picture_count) of picture `index` of a set, 0 when the
// set has no such picture.
constexpr int picture_id(Set set, int index) {
  int id = 1;
  for (const detail::SetSpec& s : detail::set_specs) {
    if (s.set == set) return (index >= 1 && index <= s.count) ? id + index - 1 : 0;
    id += s.count;
  }
  return 0;
}

constexpr const PictureInfo& picture_info(int id) { return picture_table[id - 1]; }

// The encoded bytes of a picture (GIF, BMP, JPEG or cursor file); empty for an
// identifier outside the table.
std::string_view picture_bytes(int id);
inline std::string_view picture_bytes(Set set, int index) { return picture_bytes(picture_id(set, index)); }

// The two coiled probe leads of the lab multimeter, as (dx, dy) pairs relative
// to each lead's socket: table a the black lead to the second probe, table b
// the red lead to the first probe. The number of points is half the length.
std::span<const int> multimeter_table_a();
std::span<const int> multimeter_table_b();

// The bell's ringing: a RIFF wave that loops without a click.
std::string_view bell_sound();

// The compiled help document and its MD5 digest (32 lower-case hex digits),
// computed when the program was built.
std::string_view help_document();
std::string_view help_document_md5();
constexpr std::string_view help_file_name = "Ohmveld使用帮助.chm";

// Hot spots of the two cursors, matching what their files declare.
struct HotSpot {
  int x, y;
};
constexpr HotSpot paint_brush_hot_spot{11, 26};
constexpr HotSpot eraser_hot_spot{6, 13};

// The dial windows clear their back canvas to this colour (0x00BBGGRR) before
// they draw: the zero-screw pictures below the face are drawn opaque on it and
// carry it as their background.
constexpr int dial_window_background = 0x00D8D8D8;

}  // namespace ohm::assets
