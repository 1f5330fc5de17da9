/*
 * Gives a new component its starting fields. fill_new_component zeroes the record and looks its
 * kind up in the catalogue table, copying that row's values. It then applies the extras some kinds
 * need: a random needle rest for meters and the multimeter, the multimeter's probe positions, and
 * a test wire's resistance and clip place. Last it sets a label numbered after the list's existing
 * ones. kind_counter_slot maps a kind to its place in slot_kinds, and the test wire helpers turn a
 * wire's size into ohms and pixels.
 */
#include "model/catalogue.h"

#include <algorithm>
#include <array>

#include "base/number.h"
#include "base/text.h"
#include "platform/random.h"

namespace ohm {

namespace {

// Each field is copied into the record as it stands, except the pictures: the one for the record's
// place is used, and 0 leaves the record's picture unchanged.
struct CatalogueEntry {
  const char* kind;
  const char* name_prefix;
  const char* label_prefix;  // nullptr: the label is fixed (see make_label)
  int lab_picture;
  int board_picture;
  int state, aux_state;
  double value, resistance, current_rating, voltage_rating, extra_value;
};

constexpr std::array<CatalogueEntry, 18> catalogue{{
    {"电源", "电源", nullptr, 28, 1, 4, 0, 6.0, 0, 0, 0, 0},
    {"开关", "开关", "S", 3, 5, 0, 0, 0, 0, 0, 0, 0},
    {"双掷", "双掷开关", "S", 35, 9, 0, 0, 0, 0, 0, 0, 0},
    {"电灯", "电灯", "L", 5, 21, 0, 0, 0, 10, 0, 6, 0},
    {"温变电灯", "温变电灯", "L", 61, 21, 0, 0, 0, 10, 0, 6, 10},
    {"电铃", "电铃", "HA", 39, 23, 0, 0, 0, 5, 0, 3, 0},
    {"电阻", "电阻", "R", 13, 25, 0, 0, 0, 5, 0, 0, 0},
    {"电阻箱", "电阻箱", "R", 33, 27, 0, 0, 0, 10, 0, 0, 0},
    {"变阻器", "变阻器", "R", 14, 29, 50, 0, 0, 50, 0, 0, 0},
    {"电动机", "电动机", "M", 16, 33, 0, 0, 0, 18, 0, 6, 2},
    {"流计单", "理想电流计", "G", 20, 35, 0, 1, 0, 0, 0.003, 0, 0},
    {"流表双", "理想电流表", "A", 23, 39, 0, 1, 0, 0, 3, 0, 0},
    {"压表双", "理想电压表", "V", 24, 43, 0, 1, 0, 0, 0, 15, 0},
    {"多用表", "多用表", nullptr, 0, 0, 1, 1, 0, 90, 0, 0, 0},
    {"二极管", "二极管", "D", 40, 47, 0, 0, 0, 0, 0, 0, 0},
    {"接线柱", "接线柱", nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"电阻测试", "电阻测试", "R", 63, 0, 0, 0, 1, 0, 0.1, 50, 0},
    {"电热烧瓶", "电热烧瓶", "R", 70, 0, 0, 0, 0, 5, 0, 0, 20},
}};

// A linear search by kind; an unknown kind gives null.
const CatalogueEntry* find_entry(std::string_view kind) {
  for (const auto& e : catalogue)
    if (kind == e.kind) return &e;
  return nullptr;
}

// The prefix and the next free number: one past the largest number that
// follows the prefix in the list's labels.
std::string next_label(const std::string& prefix, const List<ComponentRecord>& list) {
  // Labels that don't start with the prefix are ignored. With R1, R3 and L2 in the list and prefix
  // R, highest becomes 3 and the result is R4. With an empty list the result is R1, and an empty
  // prefix counts every label.
  int highest = 0;
  for (const auto& c : list)
    if (starts_with_bytes(c.label, prefix))
      highest = std::max(highest, text_to_int(std::string_view(c.label).substr(prefix.size())));
  // The sum is taken as long long, so a highest of INT_MAX doesn't overflow.
  return prefix + int_text(static_cast<long long>(highest) + 1);
}

// Slot 0 is the empty kind, which kind_counter_slot also returns for any kind not found.
constexpr std::array<const char*, 19> slot_kinds{
    "",       "电源",   "开关",   "电灯",     "电阻",     "变阻器", "电动机", "流表双", "压表双", "流计单",
    "电阻箱", "多用表", "双掷",   "电铃",     "二极管",   "接线柱", "温变电灯", "电阻测试", "电热烧瓶"};

}  // namespace

int kind_counter_slot(std::string_view kind) {
  // The single meter kinds share the counter slots of the double meter kinds, 流表双 and 压表双.
  if (kind == "流表单") return 7;
  if (kind == "压表单") return 8;
  for (int slot = 1; slot <= kind_counter_slots; ++slot)
    if (kind == slot_kinds[slot]) return slot;
  return 0;
}

double new_meter_needle_rest(bool manual_zeroing) {
  static constexpr double offsets[] = {-4.2, -2.4, -3.0, 2.4, -1.2, 1.8, 3.0, 3.6};
  // Without manual zeroing every needle rests at 230.8. With it, one of eight offsets is added, so
  // offset 3 gives 233.2.
  if (!manual_zeroing) return 230.8;
  return 230.8 + offsets[random_int(0, 7)];
}

double new_multimeter_needle_rest() {
  static constexpr double offsets[] = {-2.4, -3.0, 2.4, -1.2, 1.8};
  // The rest falls between 222.0 and 227.4.
  return 225 + offsets[random_int(0, 4)];
}

void fill_new_component(const std::string& kind, const List<ComponentRecord>& list, int place, int serial,
                        int x, int y, ComponentRecord& record, bool manual_zeroing, int& temp_lamp_present) {
  record.state = record.aux_state = 0;
  record.value = record.resistance = record.current_rating = record.voltage_rating = record.extra_value = 0;
  record.params_hidden = 0;
  record.x = x;
  record.y = y;

  const CatalogueEntry* e = find_entry(kind);
  // An unknown kind keeps its name and kind as they were, and it gets a bare number as its label.
  if (!e) {
    record.label = next_label("", list);
    record.label_is_ascii = is_ascii_text(record.label);
    return;
  }
  record.name = e->name_prefix + int_text(serial);
  record.kind = kind;
  record.state = e->state;
  record.aux_state = e->aux_state;
  record.value = e->value;
  record.resistance = e->resistance;
  record.current_rating = e->current_rating;
  record.voltage_rating = e->voltage_rating;
  record.extra_value = e->extra_value;
  const int picture = place == lab_place ? e->lab_picture : e->board_picture;
  if (picture != 0) record.picture = picture;

  if (kind == "温变电灯") temp_lamp_present = 1;
  // These meters override the table's value of 0 with a needle rest.
  if (kind == "流计单" || kind == "流表双" || kind == "压表双") record.value = new_meter_needle_rest(manual_zeroing);
  if (kind == "多用表") {
    record.value = new_multimeter_needle_rest();
    record.measured_resistance = no_reading;
    // The probes are placed relative to the multimeter's own position.
    record.probe1_x = x - 1;
    record.probe1_y = y + 348;
    record.probe2_x = x + 77;
    record.probe2_y = y + 348;
  }
  if (kind == "电阻测试") {
    // The table's voltage_rating (50) serves as the length in cm and current_rating (0.1) as the
    // diameter in mm, giving about 63.66 Ω for metal 1. State 106 is the left clip offset, so
    // aux_state = 106 + 293 + 29 = 428.
    record.resistance = test_wire_resistance(1, record.voltage_rating, record.current_rating);
    record.state = 106;
    record.aux_state = test_wire_clip_x(to_int_saturating(record.voltage_rating), record.state);
    record.params_hidden = 1;
  }

  // The power supply's label is fixed. The other kinds without a label prefix take their name as
  // their label.
  if (kind == "电源") record.label = "电源";
  else if (!e->label_prefix) record.label = record.name;
  else record.label = next_label(e->label_prefix, list);
  record.label_is_ascii = is_ascii_text(record.label);
}

// R = ρL/A, with the length converted from cm to m and the diameter from mm to m. A metal outside
// 1..5 gives 0.
double test_wire_resistance(int metal, double length_cm, double diameter_mm) {
  static constexpr double resistivity[] = {0, 1e-6, 5e-7, 9.78e-8, 2.83e-8, 1.75e-8};
  if (metal < 1 || metal > 5) return 0;
  const double area = (diameter_mm / 1000) * (diameter_mm / 1000) * 3.1415926535 / 4;
  return length_cm * resistivity[metal] / 100 / area;
}

// 5.8625 pixels per cm, rounded half away from zero: 10 cm gives 58.625, which rounds to 59.
int test_wire_length_pixels(int length_cm) { return to_int_saturating(round_half_away(length_cm * 5.8625)); }

int test_wire_clip_x(int length_cm, int left_clip_offset) {
  return left_clip_offset + test_wire_length_pixels(length_cm) + 29;
}

}  // namespace ohm
