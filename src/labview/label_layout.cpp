#include "labview/label_layout.h"

#include "base/number.h"

namespace ohm {

int split_label_number(std::string_view label, std::string& letter_part, std::string& number_part,
                       int& digit_position) {
  for (size_t i = 0; i < label.size(); ++i) {
    if (label[i] >= '0' && label[i] <= '9') {
      letter_part.assign(label.substr(0, i));
      number_part.assign(label.substr(i));
      digit_position = static_cast<int>(i) + 1;
      return 1;
    }
  }
  return 0;
}

std::optional<LabelStyle> lab_label_style(int label_is_ascii, int large_font, int digit_position) {
  struct Row {
    int letter_size;
    bool letter_bold;
    int number_size;
    double pitch;  // pixels per letter byte before the number
    int number_dx;
    int number_dy;
  };
  // [label_is_ascii][large_font]
  static constexpr Row rows[2][2] = {
      {{11, false, 10, 7.7, 2, 3}, {19, true, 18, 12.5, 1, 1}},
      {{14, true, 10, 10, 2, 5}, {24, true, 18, 16, 2, 6}},
  };
  if ((label_is_ascii != 0 && label_is_ascii != 1) || (large_font != 0 && large_font != 1)) return std::nullopt;
  const Row& row = rows[label_is_ascii][large_font];
  const double offset = round_half_away(row.pitch * (static_cast<double>(digit_position) - 1));
  return LabelStyle{row.letter_size, row.letter_bold, row.number_size, to_int_saturating(offset + row.number_dx),
                    row.number_dy};
}

namespace {

struct Offsets {
  int large_dx, large_dy, small_dx, small_dy;
};

struct KindPlace {
  const char* kind;
  Offsets offsets;
};

const KindPlace kind_places[] = {
    {"开关", {50, 90, 55, 90}},       {"双掷", {50, 90, 55, 90}},       {"电灯", {65, 123, 70, 123}},
    {"温变电灯", {65, 123, 70, 123}}, {"电阻", {55, -29, 60, -19}},     {"电动机", {45, 120, 50, 120}},
    {"流计单", {8, -34, 8, -24}},     {"流表单", {8, -34, 8, -24}},     {"压表单", {8, -34, 8, -24}},
    {"流表双", {8, -34, 8, -24}},     {"压表双", {8, -34, 8, -24}},     {"多用表", {0, -26, 0, -16}},
    {"电阻测试", {275, 50, 280, 52}}, {"二极管", {77, 85, 77, 85}},     {"接线柱", {45, -38, 50, -28}},
    {"电热烧瓶", {50, 420, 55, 420}},
};
constexpr Offsets other_kind_place{0, -23, 0, -13};

// The power source by battery (its state), with and without flames. The
// high-energy battery (state 0) also moves a short label (two bytes at most)
// to the right, so that it stays centred over the battery.
struct SourcePlace {
  Offsets flames;
  Offsets plain;
};
const SourcePlace source_places[] = {
    {{10, -65, 20, -50}, {10, -50, 20, -45}},  // 0, a label of more than two bytes
    {{30, -55, 30, -45}, {30, -55, 30, -45}},  // 1 to 4: dry cells
    {{30, -55, 30, -45}, {30, -55, 30, -45}},  //
    {{30, -55, 30, -45}, {30, -55, 30, -45}},  //
    {{30, -55, 30, -45}, {30, -55, 30, -45}},  //
    {{70, -19, 75, -10}, {70, -10, 75, -10}},  // 5 to 7: lead accumulators
    {{50, -30, 55, -30}, {50, -30, 55, -30}},  //
    {{45, -55, 50, -45}, {45, -45, 50, -45}},  //
};
constexpr SourcePlace short_label_battery{{15, -65, 29, -50}, {15, -50, 29, -45}};

PointRecord place(const ComponentRecord& c, const Offsets& o, bool large_font) {
  const double dx = large_font ? o.large_dx : o.small_dx;
  const double dy = large_font ? o.large_dy : o.small_dy;
  return {to_int_saturating(c.x + dx), to_int_saturating(c.y + dy)};
}

}  // namespace

std::optional<PointRecord> lab_label_point(const ComponentRecord& c, bool large_font, bool source_flames) {
  if (c.kind == "变阻器") return std::nullopt;
  if (c.kind == "电源") {
    // A battery category outside the table (a damaged document) keeps the
    // label where any other kind has it.
    if (c.state < 0 || c.state > 7) return place(c, other_kind_place, large_font);
    const SourcePlace& p = c.state == 0 && c.label.size() <= 2 ? short_label_battery : source_places[c.state];
    return place(c, source_flames ? p.flames : p.plain, large_font);
  }
  for (const KindPlace& k : kind_places)
    if (c.kind == k.kind) return place(c, k.offsets, large_font);
  return place(c, other_kind_place, large_font);
}

bool lab_label_visible(std::string_view kind, std::string_view label_visibility) {
  if (label_visibility == "全部隐藏") return false;
  return !(kind == "电源" && label_visibility == "隐藏电源");
}

}  // namespace ohm
