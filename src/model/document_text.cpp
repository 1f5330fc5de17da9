#include "model/document_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <vector>

#include "base/number.h"
#include "base/text.h"
#include "platform/dialogs.h"

namespace ohm {

namespace {

constexpr std::string_view record_end = "‖";
constexpr std::string_view component_sep = "■";
constexpr std::string_view wire_sep = "⊙";
constexpr std::string_view old_wire_sep = "◎";
constexpr std::string_view junction_sep = "▲";
constexpr std::string_view annotation_sep = "★";
constexpr std::string_view arrow_sep = "●";
constexpr std::string_view item_end = "┇";
constexpr std::string_view point_sep = "|";
constexpr std::string_view version_tag = "5.7";

constexpr std::string_view flask_kind = "电热烧瓶";

// ---------------------------------------------------------------- writing

// Every number written must read back as the value it stands for. The dialogs
// and the analysis keep the stored fields finite; should an infinite value
// still reach the writer, it goes out as the largest finite value of its sign
// ("%.13g" gives 1.797693134862e+308), which reads back as a value just as
// far out of reach, where an infinite text would read back as no number, 0,
// and turn an open part into a short. A NaN, which means nothing, is 0.
double storable_real(double value) {
  if (std::isnan(value)) return 0.0;
  if (std::isinf(value)) return std::copysign(1.797693134862e308, value);
  return value;
}

struct RecordWriter {
  std::string& out;
  std::string_view sep;
  void field(std::string_view text) {
    out += text;
    out += sep;
  }
  void integer(long long value) { field(int_text(value)); }
  void real(double value) { field(number_text(storable_real(value))); }
  void flag(int value) { field(bool_text(value != 0)); }
  void end() { out += record_end; }
};

void write_component(std::string& out, const ComponentRecord& c) {
  // A stored flask is cold and idle, so that opening a file or undoing never
  // brings back a half-heated flask.
  const bool flask = c.kind == flask_kind;
  RecordWriter w{out, component_sep};
  w.field(c.name);
  w.field(c.kind);
  w.integer(flask ? 0 : c.state);
  w.integer(c.aux_state);
  w.integer(c.x);
  w.integer(c.y);
  w.real(c.value);
  w.real(c.resistance);
  w.real(c.current_rating);
  w.real(c.voltage_rating);
  w.real(flask ? 20.0 : c.extra_value);
  w.flag(c.params_hidden);
  w.integer(c.probe1_x);
  w.integer(c.probe1_y);
  w.integer(c.probe2_x);
  w.integer(c.probe2_y);
  w.field(c.label);
  w.integer(c.picture);
  w.field(version_tag);
  w.end();
}

void write_wire(std::string& out, const WireRecord& wire) {
  std::string points;
  for (const auto& p : wire.points) {
    points += int_text(p.x);
    points += point_sep;
    points += int_text(p.y);
    points += item_end;
  }
  RecordWriter w{out, wire_sep};
  w.field(wire.end_a);
  w.field(wire.end_b);
  w.field(points);
  w.integer(wire.colour);
  w.integer(wire.number);
  w.end();
}

template <class T>
std::string item_list(const List<T>& items) {
  std::string text;
  for (const auto& item : items) {
    if constexpr (std::is_same_v<T, std::string>) text += item;
    else text += int_text(item);
    text += item_end;
  }
  return text;
}

void write_junction(std::string& out, const JunctionRecord& j) {
  RecordWriter w{out, junction_sep};
  w.field(int_text(j.position.x) + std::string(item_end) + int_text(j.position.y));
  w.flag(j.dot);
  w.field(item_list(j.wires_a));
  w.field(item_list(j.wires_b));
  w.field(item_list(j.terminals));
  w.end();
}

void write_annotation(std::string& out, const AnnotationRecord& a) {
  RecordWriter w{out, annotation_sep};
  w.integer(a.left);
  w.integer(a.top);
  w.integer(a.width);
  w.integer(a.height);
  w.integer(a.margin);
  w.integer(a.line_height);
  w.field(a.font.face_name);
  w.integer(a.font.size);
  w.flag(a.font.bold);
  w.flag(a.font.italic);
  w.flag(a.font.strikeout);
  w.flag(a.font.underline);
  w.integer(a.colour);
  w.field(a.text);
  w.end();
}

void write_arrow(std::string& out, const ArrowRecord& a) {
  RecordWriter w{out, arrow_sep};
  w.integer(a.colour);
  w.integer(a.head_length);
  w.integer(a.shaft_width);
  w.integer(a.x0);
  w.integer(a.y0);
  w.integer(a.dx);
  w.integer(a.dy);
  // The style came last so that texts written before it still read.
  w.integer(a.style);
  w.end();
}

// ---------------------------------------------------------------- reading

using Fields = std::vector<std::string>;

struct OldKindName {
  std::string_view old_name, kind;
};
constexpr std::array<OldKindName, 5> old_kind_names{{
    {"单流计", "流计单"},
    {"单流表", "流表单"},
    {"双流表", "流表双"},
    {"单压表", "压表单"},
    {"双压表", "压表双"},
}};

// How a name gives its kind-counter slot and serial number. The first rule
// that matches wins, so the longer prefixes of the resistor family come
// before "电阻". `serial_after` empty: the serial is the rest after the
// prefix; otherwise it follows the first occurrence of that text.
struct NameRule {
  std::string_view text;
  bool prefix;  // false: the name only has to contain the text
  int slot;
  std::string_view serial_after;
};
constexpr std::array<NameRule, 18> name_rules{{
    {"电源", true, 1, ""},
    {"开关", true, 2, ""},
    {"电灯", true, 3, ""},
    {"电阻测试", true, 17, ""},
    {"电阻箱", true, 10, ""},
    {"电阻", true, 4, ""},
    {"变阻器", true, 5, ""},
    {"电动机", true, 6, ""},
    {"电流表", false, 7, "表"},
    {"电压表", false, 8, "表"},
    {"电流计", false, 9, "计"},
    {"多用表", true, 11, ""},
    {"双掷", true, 12, "关"},
    {"电铃", true, 13, ""},
    {"二极管", true, 14, ""},
    {"接线柱", true, 15, ""},
    {"温变电灯", true, 16, ""},
    {"电热烧瓶", true, 18, ""},
}};
constexpr int motor_slot = 6;
constexpr int temp_lamp_slot = 16;
constexpr int motor_lab_picture = 16;

const NameRule* find_name_rule(std::string_view name) {
  for (const auto& rule : name_rules)
    if (rule.prefix ? starts_with_bytes(name, rule.text) : gbk_contains(name, rule.text)) return &rule;
  return nullptr;
}

int name_serial(std::string_view name, const NameRule& rule) {
  if (rule.serial_after.empty()) return text_to_int(name.substr(rule.text.size()));
  const size_t at = gbk_find(name, rule.serial_after);
  if (at == std::string::npos) return 0;
  return text_to_int(name.substr(at + rule.serial_after.size()));
}

constexpr double meter_rest_angle = 230.8;

// Meters written before needles could be zeroed by hand carry no rest angle
// or zero screw; single-range meters always rest at the mark.
void settle_meter_needle(ComponentRecord& c, bool& manually_zeroed) {
  if (c.kind == "流计单" || c.kind == "流表双" || c.kind == "压表双") {
    if (c.aux_state == 0) c.aux_state = 1;
    if (near_zero(c.value)) c.value = meter_rest_angle;
    else if (!near_equal(c.value, meter_rest_angle)) manually_zeroed = true;
  } else if (c.kind == "流表单" || c.kind == "压表单") {
    c.aux_state = 1;
    c.value = meter_rest_angle;
  }
}

struct Reader {
  int document;
  CircuitDocument& doc;
  ParseReport report;

  bool lab() const { return document == lab_document; }

  // False when the record comes from a version before 3.7.
  bool component(const std::string& chunk) {
    const Fields f = gbk_split(chunk, component_sep);
    const size_t n = f.size();
    if (n < 16) return false;
    ComponentRecord c;
    c.name = f[0];
    c.kind = f[1];
    for (const auto& old : old_kind_names)
      if (c.kind == old.old_name) c.kind = old.kind;
    c.state = text_to_int(f[2]);
    c.aux_state = text_to_int(f[3]);
    c.x = text_to_int(f[4]);
    c.y = text_to_int(f[5]);
    c.value = text_to_number(f[6]);
    c.resistance = text_to_number(f[7]);
    c.current_rating = text_to_number(f[8]);
    c.voltage_rating = text_to_number(f[9]);
    c.extra_value = text_to_number(f[10]);
    c.params_hidden = f[11] == bool_text(true) ? 1 : 0;
    c.probe1_x = text_to_int(f[12]);
    c.probe1_y = text_to_int(f[13]);
    c.probe2_x = text_to_int(f[14]);
    c.probe2_y = text_to_int(f[15]);
    c.label = n >= 17 ? f[16] : c.name;
    c.label_is_ascii = is_ascii_text(c.label);
    // Lab pictures were numbered 2 lower before the version tag came in.
    if (n == 18 && lab()) c.picture = to_int_saturating(text_to_number(f[17]) + 2);
    else if (n >= 18) c.picture = text_to_int(f[17]);

    if (const NameRule* rule = find_name_rule(c.name)) {
      int& counter = doc.kind_counters[rule->slot];
      counter = std::max(counter, name_serial(c.name, *rule));
      if (rule->slot == motor_slot && lab() && c.picture == 0) c.picture = motor_lab_picture;
      if (rule->slot == temp_lamp_slot) doc.temp_lamp_present = 1;
    }

    if (lab()) {
      settle_meter_needle(c, report.manual_zeroing_found);
      doc.components.push_back(std::move(c));
      if (f[1] == "多用表") doc.multimeter_index = doc.components.size();
    } else {
      doc.components.push_back(std::move(c));
    }
    return true;
  }

  void wire(const std::string& chunk, std::string_view sep) {
    const Fields f = gbk_split(chunk, sep);
    if (f.size() < 4) return;
    WireRecord w;
    w.end_a = f[0];
    w.end_b = f[1];
    for (const auto& item : gbk_split(f[2], item_end)) {
      if (!gbk_contains(item, point_sep)) continue;
      const Fields xy = gbk_split(item, point_sep);
      w.points.push_back({text_to_int(xy[0]), xy.size() > 1 ? text_to_int(xy[1]) : 0});
    }
    w.colour = text_to_int(f[3]);
    w.number = f.size() == 5 ? text_to_int(f[4]) : 0;
    if (!lab()) doc.last_wire_number = std::max(doc.last_wire_number, w.number);
    doc.wires.push_back(std::move(w));
  }

  static void read_ints(const std::string& field, List<int>& into) {
    for (const auto& item : gbk_split(field, item_end))
      if (!item.empty()) into.push_back(text_to_int(item));
  }

  void junction(const std::string& chunk) {
    const Fields f = gbk_split(chunk, junction_sep);
    if (f.size() < 5) return;
    JunctionRecord j;
    const Fields position = gbk_split(f[0], item_end);
    if (position.size() > 0) j.position.x = text_to_int(position[0]);
    if (position.size() > 1) j.position.y = text_to_int(position[1]);
    j.dot = f[1] == bool_text(true) ? 1 : 0;
    read_ints(f[2], j.wires_a);
    read_ints(f[3], j.wires_b);
    for (const auto& item : gbk_split(f[4], item_end))
      if (!item.empty()) j.terminals.push_back(item);
    doc.junctions.push_back(std::move(j));
  }

  void annotation(const std::string& chunk) {
    const Fields f = gbk_split(chunk, annotation_sep);
    if (f.size() < 14) return;
    AnnotationRecord a;
    a.left = text_to_int(f[0]);
    a.top = text_to_int(f[1]);
    a.width = text_to_int(f[2]);
    a.height = text_to_int(f[3]);
    a.margin = text_to_int(f[4]);
    a.line_height = text_to_int(f[5]);
    a.font.face_name = f[6];
    a.font.size = text_to_int(f[7]);
    const std::string yes = bool_text(true);
    a.font.bold = f[8] == yes;
    a.font.italic = f[9] == yes;
    a.font.strikeout = f[10] == yes;
    a.font.underline = f[11] == yes;
    a.font.angle = 0;
    a.colour = text_to_int(f[12]);
    a.text = f[13];
    doc.annotations.push_back(std::move(a));
  }

  void arrow(const std::string& chunk) {
    const Fields f = gbk_split(chunk, arrow_sep);
    if (f.size() < 7) return;
    ArrowRecord a;
    a.colour = text_to_int(f[0]);
    a.head_length = text_to_int(f[1]);
    a.shaft_width = text_to_int(f[2]);
    a.x0 = text_to_int(f[3]);
    a.y0 = text_to_int(f[4]);
    a.dx = text_to_int(f[5]);
    a.dy = text_to_int(f[6]);
    a.style = f.size() > 7 ? text_to_int(f[7]) : 0;
    doc.arrows.push_back(std::move(a));
  }

  // False when the text was refused.
  bool record(const std::string& p) {
    if (gbk_contains(p, component_sep)) return component(p);
    if (gbk_contains(p, wire_sep)) wire(p, wire_sep);
    else if (gbk_contains(p, old_wire_sep)) wire(p, old_wire_sep);
    else if (!lab() && gbk_contains(p, junction_sep)) junction(p);
    else if (gbk_contains(p, annotation_sep)) annotation(p);
    else if (gbk_contains(p, arrow_sep)) arrow(p);
    return true;
  }
};

// A text cut short in the middle of a double-byte character (a truncated
// file) ends with a lone lead byte. It is dropped: kept, it would join the
// separator the writer puts after it and the text would read differently
// once written again.
std::string_view without_broken_tail(std::string_view text) {
  size_t pos = 0, last = 0;
  while (pos < text.size()) {
    last = pos;
    pos += gbk_char_length(text, pos);
  }
  const auto tail = text.empty() ? 0 : static_cast<unsigned char>(text[last]);
  if (last + 1 == text.size() && tail >= 0x81 && tail <= 0xFE) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string serialise_circuit_text(const CircuitDocument& doc, int document) {
  if (document != lab_document && document != board_document) return {};
  std::string out;
  for (const auto& c : doc.components) write_component(out, c);
  for (const auto& w : doc.wires) write_wire(out, w);
  if (document == board_document)
    for (const auto& j : doc.junctions) write_junction(out, j);
  for (const auto& a : doc.annotations) write_annotation(out, a);
  for (const auto& a : doc.arrows) write_arrow(out, a);
  return out;
}

ParseReport parse_circuit_text(const std::string& text, int document, CircuitDocument& doc) {
  if (document != lab_document && document != board_document) return {};
  // Read into a copy so that a refused text leaves nothing behind.
  CircuitDocument work = doc;
  work.kind_counters.fill(0);
  Reader reader{document, work, {}};
  for (const auto& p : gbk_split(without_broken_tail(text), record_end)) {
    if (!reader.record(p)) {
      show_message("这是以前版本的实验文件，3.7版后不再兼容。", "提示");
      return {.refused = true, .manual_zeroing_found = false};
    }
  }
  doc = std::move(work);
  return reader.report;
}

std::string remove_separator_chars(std::string_view user_text, TextRecord record) {
  // Each set is the one before it plus what the reader tests before reaching
  // that record's own separator: a label lives in a component record, found
  // first; an annotation is found only after the wire (and, in a drawing,
  // junction) tests have failed.
  static constexpr std::array<std::string_view, 6> breakers{record_end,   component_sep,  wire_sep,
                                                            old_wire_sep, annotation_sep, junction_sep};
  const size_t count = record == TextRecord::component ? 2 : record == TextRecord::lab_annotation ? 5 : 6;
  const auto end = breakers.begin() + static_cast<std::ptrdiff_t>(count);
  std::string out;
  out.reserve(user_text.size());
  for (size_t pos = 0; pos < user_text.size();) {
    const std::string_view ch = user_text.substr(pos, gbk_char_length(user_text, pos));
    if (std::find(breakers.begin(), end, ch) == end) out += ch;
    pos += ch.size();
  }
  return out;
}

}  // namespace ohm
