// A plain component's symbol picture and label. The kind comes from the
// label's first bytes in one fixed order; each kind's pictures are a small
// table read by one routine.
#include <optional>

#include "base/number.h"
#include "base/text.h"
#include "diagram/drawer/drawing.h"
#include "model/terminal_ids.h"
#include "labview/label_layout.h"

namespace ohm {

namespace {

// One kind per symbol family that kind_of can tell apart; none makes draw_component_symbol return
// without drawing anything.
enum class Kind {
  none,
  source,
  switch_,
  double_throw,
  lamp,
  bell,
  resistor,
  resistance_box,
  rheostat,
  motor,
  galvanometer,
  ammeter,
  voltmeter,
  multimeter,
  diode
};

// A test on the first n bytes: a label shorter than the prefix never matches.
bool begins(std::string_view label, std::string_view prefix) { return starts_with_bytes(label, prefix); }

// The first prefix that matches wins. "电阻箱" also begins with "电阻", so the resistor test must
// exclude it explicitly, or every resistance box would draw as a resistor.
Kind kind_of(std::string_view label) {
  if (begins(label, "电源")) return Kind::source;
  if (begins(label, "开关")) return Kind::switch_;
  if (begins(label, "双掷")) return Kind::double_throw;
  if (begins(label, "电灯") || begins(label, "温变")) return Kind::lamp;
  if (begins(label, "电铃")) return Kind::bell;
  if ((begins(label, "电阻") && !begins(label, "电阻箱")) || begins(label, "电热烧瓶")) return Kind::resistor;
  if (begins(label, "电阻箱")) return Kind::resistance_box;
  if (begins(label, "变阻器")) return Kind::rheostat;
  if (begins(label, "电动机")) return Kind::motor;
  if (begins(label, "电流计") || begins(label, "理想电流计")) return Kind::galvanometer;
  if (begins(label, "电流表") || begins(label, "理想电流表")) return Kind::ammeter;
  if (begins(label, "电压表") || begins(label, "理想电压表")) return Kind::voltmeter;
  if (begins(label, "多用表")) return Kind::multimeter;
  if (begins(label, "二极管")) return Kind::diode;
  return Kind::none;
}

// The picture of a pair by the orientation mark: "∧" the first, "∨" the second.
int by_mark(std::string_view mark, int up, int down) {
  // Any other suffix gives 0, and picture 0 is never drawn by draw_component_symbol.
  if (mark == "∧") return up;
  if (mark == "∨") return down;
  return 0;
}

// A double-throw switch's picture by state: open (0 or 2), closed on one
// throw (1), closed on the other (3), and for usages 3 and 6 every other
// state counted as closed.
int by_state(int state, int open, int one, int three, int other = 0) {
  // The `other` argument defaults to 0, so a state above 3 draws nothing unless the caller passes
  // a closed picture.
  if (state == 0 || state == 2) return open;
  if (state == 1) return one;
  if (state == 3) return three;
  return other;
}

// Usage 0 takes its open picture from the slider lead (0 gives 24, 1 gives 27, anything else
// nothing). Side "左" maps state 1 to open + 1 and state 3 to open + 2, and "右" swaps them. For
// example, slider 1, side "右", state 1 gives 27 + 2 = 29. Any other side shows only the open
// state.
int double_throw_picture(int usage, int usage_a, int usage_b, int slider_lead_down, std::string_view side,
                         std::string_view mark, int state) {
  switch (usage) {
    case 0: {
      const int open = slider_lead_down == 0 ? 24 : slider_lead_down == 1 ? 27 : 0;
      if (!open) return 0;
      if (side == "左") return by_state(state, open, open + 1, open + 2);
      if (side == "右") return by_state(state, open, open + 2, open + 1);
      return by_state(state, open, 0, 0);
    }
    case 1:
      return by_state(state, 30, 31, 32);
    case 2:
      // usage_a decides which closed picture state 1 shows. For example, mark "∧", usage_a 0,
      // state 1 gives 35; usage_a 1 gives 34.
      if (mark == "∧")
        return usage_a == 1   ? by_state(state, 33, 34, 35)
               : usage_a == 0 ? by_state(state, 33, 35, 34)
                              : by_state(state, 33, 0, 0);
      if (mark == "∨")
        return usage_a == 1   ? by_state(state, 36, 38, 37)
               : usage_a == 0 ? by_state(state, 36, 37, 38)
                              : by_state(state, 36, 0, 0);
      return 0;
    case 3:
      // Usages 3 and 6 pass the closed picture as `other`, so every state other than 0 and 2 draws
      // closed.
      if (mark == "∧") return by_state(state, 39, 40, 40, 40);
      if (mark == "∨") return by_state(state, 41, 42, 42, 42);
      return 0;
    case 4:
      // Usage 4 shares pictures 24 to 26 with usage 0 on slider lead 0.
      if (usage_a == 1) return by_state(state, 24, 25, 26);
      if (usage_a == 0) return by_state(state, 24, 26, 25);
      return by_state(state, 24, 0, 0);
    case 5:
      // Usage 5 swaps its closed pictures by usage_b, not usage_a.
      if (mark == "∧")
        return usage_b == 1   ? by_state(state, 46, 48, 47)
               : usage_b == 0 ? by_state(state, 46, 47, 48)
                              : by_state(state, 46, 0, 0);
      if (mark == "∨")
        return usage_b == 1   ? by_state(state, 43, 45, 44)
               : usage_b == 0 ? by_state(state, 43, 44, 45)
                              : by_state(state, 43, 0, 0);
      return 0;
    case 6:
      return by_state(state, 49, 50, 50, 50);
    default:
      return 0;
  }
}

// Usage 0 follows the slider lead like the double-throw switch. Usages 5 and 6 reverse the pair,
// so "∧" gives 59.
int rheostat_picture(int usage, int slider_lead_down, std::string_view mark) {
  switch (usage) {
    case 0:
      return slider_lead_down == 0 ? 51 : slider_lead_down == 1 ? 52 : 0;
    case 1:
      return 53;
    case 2:
      return by_mark(mark, 54, 55);
    case 3:
      return by_mark(mark, 56, 57);
    case 4:
      return 51;
    case 5:
    case 6:
      return by_mark(mark, 59, 58);
    default:
      return 0;
  }
}

// Each range of selector positions draws its own pair of pictures. Positions outside 1..20,
// including 0 when the lab holds no multimeter, give no picture. Pairs 16/17 and 18/19 are the
// same pictures the ammeter and voltmeter use.
int multimeter_picture(int p, std::string_view mark) {
  if (p == 1) return by_mark(mark, 22, 23);
  if (p >= 2 && p <= 6) return by_mark(mark, 20, 21);
  if (p >= 7 && p <= 16) return by_mark(mark, 18, 19);
  if (p >= 17 && p <= 20) return by_mark(mark, 16, 17);
  return 0;
}

}  // namespace

// When split_label_number answers 1, the number part is drawn smaller after the letters; otherwise
// the whole label is drawn as one. The offset counts bytes in the main part. For an ASCII label
// "R", the subscript sits at x + 8 + 2, 3 pixels lower. For a non-ASCII main part of 4 bytes, it
// sits at x + 24, 2 pixels lower.
void draw_subscript_label(DiagramSurface& s, std::string_view label, int label_is_ascii, int x, int y) {
  std::string main_part;
  std::string subscript;
  int position = 0;
  const bool split = split_label_number(label, main_part, subscript, position) == 1;
  if (!split) main_part = std::string(label);
  const int n = static_cast<int>(main_part.size());
  s.set_font_bold(false);
  if (label_is_ascii == 1) {
    s.set_font_size(11);
    s.text(x, y, main_part);
    if (split) {
      s.set_font_size(8);
      // After a main part ending in 'L', the subscript moves 2 pixels closer.
      const bool ends_in_l = !main_part.empty() && main_part.back() == 'L';
      s.text(ends_in_l ? x + 8 * n : x + 8 * n + 2, y + 3, subscript);
    }
  } else {
    s.set_font_size(9);
    s.text(x, y, main_part);
    if (split) {
      s.set_font_size(8);
      s.text(x + 6 * n, y + 2, subscript);
    }
  }
}

void draw_component_symbol(DiagramSurface& s, const DrawerContext& context, std::string_view element_label, int cx,
                           int cy, int slider_lead_down, std::string_view side) {
  const std::string element_name = strip_terminal_suffix(element_label);
  // A symbol drawn on its own indexes the lists for itself.
  std::optional<DrawerLookup> own;
  // The context's lookup is reused only when it was built from these same lists. Otherwise one is
  // built in `own`, which lives until return, so the reference stays valid.
  const DrawerLookup& lookup =
      context.lookup && context.lookup->fits(context) ? *context.lookup : own.emplace(context);
  std::string label;
  int label_is_ascii = 0;
  int state = 0;
  // An unknown name leaves the label empty and the state 0, so w is 0 and a switch draws open.
  if (const ComponentRecord* c = lookup.component(element_name)) {
    label = c->label;
    label_is_ascii = c->label_is_ascii;
    state = c->state;
  }
  const std::string mark = terminal_suffix(element_label);
  s.set_pen_colour(0);
  s.set_text_colour(0);
  s.set_font_face("Arial");
  s.set_font_size(label_is_ascii != 0 ? 11 : 9);

  // w is half an estimated label width of 7 pixels per byte, so cx - w roughly centres the label.
  // For example, a 5-byte label gives integer_part(17.5) = 17.
  const int w = to_int_saturating(integer_part(3.5 * static_cast<double>(label.size())));
  auto write_label = [&](int x) { draw_subscript_label(s, label, label_is_ascii, x, cy - 26); };
  auto usage_of = [&](int& usage, int& usage_a, int& usage_b) {
    usage = usage_a = usage_b = 0;
    // With no usage record, every usage is 0, so the element draws with the usage-0 pictures
    // chosen by the slider lead.
    if (const ThreeTerminalUsageRecord* u = lookup.usage(element_name)) {
      usage = u->usage;
      usage_a = u->usage_a;
      usage_b = u->usage_b;
    }
  };

  int picture = 0;
  switch (kind_of(element_label)) {
    case Kind::none:
      return;
    case Kind::source:
      picture = by_mark(mark, 1, 2);
      break;
    case Kind::switch_:
      write_label(cx - w);
      // States other than 0 and 1 leave picture 0, so only the label is drawn.
      picture = state == 0 ? 3 : state == 1 ? 4 : 0;
      break;
    case Kind::double_throw: {
      int usage, usage_a, usage_b;
      usage_of(usage, usage_a, usage_b);
      // Usage 0 places the label by slider lead, and any other lead writes no label. Usage 4
      // shifts it 10 pixels further left. Usages outside 0..6 write no label.
      if (usage == 0) {
        if (slider_lead_down == 0)
          write_label(cx + 4);
        else if (slider_lead_down == 1)
          write_label(cx - 10 - w);
      } else if (usage == 4) {
        write_label(cx - 10 - w);
      } else if (usage >= 1 && usage <= 6) {
        write_label(cx - w);
      }
      picture = double_throw_picture(usage, usage_a, usage_b, slider_lead_down, side, mark, state);
      break;
    }
    case Kind::lamp:
      write_label(cx - w);
      picture = 5;
      break;
    case Kind::bell:
      write_label(cx - w);
      picture = 6;
      break;
    case Kind::resistor:
      write_label(cx - w);
      picture = 7;
      break;
    case Kind::resistance_box:
      write_label(cx - w);
      picture = 8;
      break;
    case Kind::rheostat: {
      int usage, usage_a, usage_b;
      usage_of(usage, usage_a, usage_b);
      // Only usage 0 moves the label by slider lead: 14 pixels left for lead 0, 2 for lead 1.
      if (usage != 0)
        write_label(cx - w);
      else if (slider_lead_down == 0)
        write_label(cx - 14 - w);
      else if (slider_lead_down == 1)
        write_label(cx - 2 - w);
      picture = rheostat_picture(usage, slider_lead_down, mark);
      break;
    }
    case Kind::motor:
      write_label(cx - w);
      picture = 9;
      break;
    case Kind::galvanometer:
      write_label(cx - w);
      picture = by_mark(mark, 14, 15);
      break;
    case Kind::ammeter:
      write_label(cx - w);
      picture = by_mark(mark, 16, 17);
      break;
    case Kind::voltmeter:
      write_label(cx - w);
      picture = by_mark(mark, 18, 19);
      break;
    case Kind::multimeter:
      // No multimeter in the lab: no selector to read, so only the label.
      write_label(cx - w);
      picture = multimeter_picture(context.multimeter_position, mark);
      break;
    case Kind::diode:
      write_label(cx - w);
      // The diode picture differs between the lab (1) and the schematic board (2). Any other
      // diagram_source leaves only the label.
      if (context.diagram_source == 1)
        picture = by_mark(mark, 10, 11);
      else if (context.diagram_source == 2)
        picture = by_mark(mark, 12, 13);
      break;
  }
  // The offset of 17 and 12 is half the 34-by-24 size CanvasSurface draws, which centres the
  // picture on (cx, cy). Picture 0 draws nothing.
  if (picture) s.picture(picture, cx - 17, cy - 12);
}

}  // namespace ohm
