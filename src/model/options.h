// The main window's persisted options: what start-up reads from the settings
// store, and which item of each radio group in the file menu shows the
// current value with a tick.
#pragma once
#include <string>
#include <vector>

namespace ohm {

struct MainOptions {
  bool large_panel_shown = false;     // XSDMB
  bool bulb_effect_off = false;       // SHBBY: a burnt bulb keeps its look
  bool manual_zeroing = false;        // SDTL: needles must be zeroed by hand
  int wire_pen_width = 0;             // DXCX: 3 to 6, 0 for a text no setter writes
  bool short_hint_text_only = false;  // BXSZH: no fire picture on a short circuit
  bool large_label_font = false;      // SYJDZT
  int rheostat_marking_mode = 0;      // BZQBS: 0 none, 1 slider only, 2 all
  std::string label_visibility;       // XSYJBQ: "全部显示", "隐藏电源" or "全部隐藏"
  int lab_arrow_style = 0;            // SWJLX
  int lab_arrow_head_length = 0;      // SWJRC
  int lab_arrow_shaft_width = 0;      // SWJBC
};

// Reads every option from the store (its defaults when absent). A label
// visibility text other than the three is replaced by "全部显示", in the
// store too. Numbers are taken as read: no range is enforced here.
void read_main_options(MainOptions& options);

struct MenuTick {
  std::string menu_text;
  bool ticked = false;
};

struct OptionMenuGroup {
  std::string key;              // the option's store key
  std::vector<MenuTick> items;  // in menu order
};

// The file menu's option groups, in the order of applying them: how large
// the panel is, how a burnt bulb looks, needle zeroing, the short-circuit
// hint, wire thickness, rheostat marks, label visibility and label font. A
// value that matches no item ticks none of its group.
std::vector<OptionMenuGroup> main_option_ticks(const MainOptions& options);

}  // namespace ohm
