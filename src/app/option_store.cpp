/*
 * Turns the main window's options back into the text the settings store keeps under each key, and
 * puts the needles of a lab's analogue meters back to rest.
 */
#include "app/option_store.h"

#include "base/number.h"

namespace ohm {

namespace {

// A flag is stored as "Z" when on and as empty text when off.
const char* flag_text(bool on) { return on ? "Z" : ""; }

// Only pen widths 6, 5 and 3 have a letter; any other width stores empty text, the same as an
// unknown key.
const char* wire_text(int width) {
  switch (width) {
    case 6: return "T";
    case 5: return "C";
    case 3: return "X";
    default: return "";
  }
}

constexpr const char* zeroed_kinds[] = {"流计单", "流表单", "压表单", "流表双", "压表双"};
constexpr double zeroed_rest_angle = 230.8;

}  // namespace

std::string stored_option_text(std::string_view key, const MainOptions& o) {
  // The stored flag is inverted: a shown large panel stores empty text and a hidden one stores
  // "1".
  if (key == "XSDMB") return o.large_panel_shown ? "" : "1";
  if (key == "SHBBY") return flag_text(o.bulb_effect_off);
  if (key == "SDTL") return flag_text(o.manual_zeroing);
  if (key == "DXCX") return wire_text(o.wire_pen_width);
  if (key == "BXSZH") return flag_text(o.short_hint_text_only);
  if (key == "SYJDZT") return o.large_label_font ? "D" : "X";
  if (key == "BZQBS") return int_text(o.rheostat_marking_mode);
  if (key == "XSYJBQ") return o.label_visibility;
  if (key == "SWJLX") return int_text(o.lab_arrow_style);
  if (key == "SWJRC") return int_text(o.lab_arrow_head_length);
  if (key == "SWJBC") return int_text(o.lab_arrow_shaft_width);
  return "";
}

// Each component's kind is compared with the five listed kinds; on a match both value and
// aux_state are overwritten, and other components are left untouched.
void zero_meter_needles(CircuitDocument& lab) {
  for (ComponentRecord& c : lab.components)
    for (const char* kind : zeroed_kinds)
      if (c.kind == kind) {
        c.value = zeroed_rest_angle;
        c.aux_state = 1;
      }
}

}  // namespace ohm
