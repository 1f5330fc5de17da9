// A whole lab world for the redraw tests: the document and every program-wide
// record the redraw reads, the pictures (the program's own, or plain
// rectangles of the real sizes in one colour each, to read geometry off the
// canvas), and a target that records what the redraw asked of the windows.
#pragma once
#include <string>
#include <vector>

#include "model/lab_state.h"
#include "model/options.h"
#include "assets/assets.h"
#include "base/number.h"
#include "drawing_fixtures.h"
#include "labview/lab_pictures.h"
#include "labview/lab_redraw.h"

namespace ohm::test {

inline const LabPictures& program_pictures() {
  // Decoded once, on the first call, into a function-local static; every later call returns the
  // same object, so the reference stays valid for any test.
  static const LabPictures pictures = load_lab_pictures();
  return pictures;
}

// Component picture i as one colour, never white and never red.
constexpr int component_colour(int i) { return 0x400020 | (i << 8); }
constexpr int fire_colour = 0x0080F0;
constexpr int marker_colour = 0x00C000;

// Every lab picture at its real size in a plain colour; the leads' tables are
// left empty so that nothing but the needle is red.
inline LabPictures plain_pictures() {
  using assets::Set;
  // Looks up the real width and height of picture index in set and returns a solid picture of that
  // size.
  const auto plain = [](Set set, int index, int colour) {
    const assets::PictureInfo& info = assets::picture_info(assets::picture_id(set, index));
    return solid_picture(info.width, info.height, colour);
  };
  // Makes pictures 1 to set_size, with picture i coloured base_colour + i, so a read pixel names
  // the index drawn: selector position 14 shows as 0x101000 + 14.
  const auto plain_set = [&](Set set, int base_colour) {
    List<Picture> pictures;
    for (int i = 1; i <= assets::set_size(set); ++i) pictures.push_back(plain(set, i, base_colour + i));
    return pictures;
  };
  // Fields not set below, such as the dial and hover pictures and both multimeter tables, keep
  // their defaults.
  LabPictures p;
  for (int i = 1; i <= assets::set_size(Set::component); ++i)
    p.component_pictures.push_back(plain(Set::component, i, component_colour(i)));
  p.zeroing_marker = plain(Set::zeroing_marker, 1, marker_colour);
  p.multimeter_pictures_20 = plain_set(Set::multimeter_selector, 0x101000);
  p.multimeter_pictures_10 = plain_set(Set::multimeter_screw, 0x102000);
  p.zero_screw_pictures = plain_set(Set::zero_screw, 0x103000);
  p.thermometer_pictures = plain_set(Set::thermometer, 0x104000);
  p.probe_tip_1 = plain(Set::probe_tip, 1, 0x105000);
  p.probe_tip_2 = plain(Set::probe_tip, 2, 0x106000);
  p.fire = plain(Set::fire, 1, fire_colour);
  return p;
}

// Builds a bare record at (x, y): its name is the kind followed by 1, and its label is flagged as
// ASCII.
inline ComponentRecord part(const char* kind, int x, int y, const char* label = "X1") {
  ComponentRecord c;
  c.kind = kind;
  c.name = std::string(kind) + "1";
  c.label = label;
  c.label_is_ascii = 1;
  c.x = x;
  c.y = y;
  return c;
}

inline ComponentRecord meter(const char* kind, int x, int y, const char* label = "A1") {
  ComponentRecord m = part(kind, x, y, label);
  // 230.8 is the rest angle in degrees that the needle tests start from; the ratings are the
  // ranges a reading is divided by.
  m.aux_state = 1;
  m.value = 230.8;
  m.current_rating = 3;
  m.voltage_rating = 15;
  return m;
}

inline ComponentRecord multimeter(int x, int y, int selector) {
  // The selector position goes in state and the ohms knob in resistance, with no ohms reading yet;
  // the probes start 348 pixels below, at x - 1 and x + 77.
  ComponentRecord m = part("多用表", x, y, "多用表1");
  m.name = "多用表1";
  m.label_is_ascii = 0;
  m.state = selector;
  m.aux_state = 1;
  m.value = 225;
  m.resistance = 90;
  m.measured_resistance = no_reading;
  m.probe1_x = x - 1;
  m.probe1_y = y + 348;
  m.probe2_x = x + 77;
  m.probe2_y = y + 348;
  return m;
}

inline WireRecord wire(std::initializer_list<PointRecord> points, const char* end_a = "", const char* end_b = "",
                       int colour = 0x0000C0) {
  WireRecord w;
  for (const PointRecord& p : points) w.points.push_back(p);
  w.end_a = end_a;
  w.end_b = end_b;
  w.colour = colour;
  return w;
}

struct LabWorld {
  // Sets fixed options and two canvases of one size. Each target callback appends to this object
  // through this, so a copy of a LabWorld still records into the original.
  explicit LabWorld(const LabPictures& pictures, int width = 900, int height = 700) : pictures(pictures) {
    options.wire_pen_width = 4;
    options.large_label_font = true;
    options.label_visibility = "全部显示";
    options.lab_arrow_style = 0;
    options.lab_arrow_head_length = 15;
    options.lab_arrow_shaft_width = 3;
    hint.default_hint_text = standard_hint_text;
    target.back = Canvas(width, height);
    target.display = Canvas(width, height);
    target.show_hint = [this](const std::string& text) { shown_hints.push_back(text); };
    target.refresh_dial_window = [this](int window) { dial_refreshes.push_back(window); };
    target.refresh_multimeter_window = [this] { ++multimeter_refreshes; };
    target.show_lamp_contact = [this](const std::string& text) { lamp_contacts.push_back(text); };
  }

  // Held by reference: the caller keeps the pictures alive, as program_pictures() or a test's own
  // member does.
  const LabPictures& pictures;
  CircuitDocument lab;
  AnalysisState analysis;
  MainOptions options;
  InstrumentState instruments;
  LabGestureState gesture;
  LabToolState tools;
  HintState hint;
  FontSpec font;
  LabViewTarget target;
  std::vector<std::string> shown_hints;
  std::vector<int> dial_refreshes;
  int multimeter_refreshes = 0;
  std::vector<std::string> lamp_contacts;

  int add(const ComponentRecord& c) {
    // Returns the new size, which is the appended record's index as at() takes it, since List
    // counts from 1 here. A second record of the multimeter kind moves multimeter_index to itself.
    lab.components.push_back(c);
    if (c.kind == "多用表") lab.multimeter_index = lab.components.size();
    return lab.components.size();
  }
  ComponentRecord& at(int index) { return lab.components[index]; }
  void redraw(int rebuild) {
    // A fresh view of references to the world's state is built on each call, and the one rebuild
    // value is passed for both of redraw_lab's flags.
    const LabView view{lab, analysis, options, pictures, instruments, gesture, tools, hint, font};
    redraw_lab(view, target, rebuild, rebuild);
  }
  // Tests read the display canvas, not the back one.
  const Canvas& canvas() const { return target.display; }
};

}  // namespace ohm::test
