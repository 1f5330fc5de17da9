/*
 * Checks how fill_new_component builds a fresh record from a kind, the records already placed, a
 * place, a serial number and a position. It also checks the test-wire and counter-slot arithmetic
 * beside it. The make helper fixes the position at (100, 200) and drops the lamp flag, which only
 * the lamp case reads back. Where a needle offset is checked, the random source is replaced and
 * then restored, so later tests draw from the default again.
 */
#include <gtest/gtest.h>

#include "model/catalogue.h"
#include "base/number.h"
#include "base/text.h"
#include "platform/random.h"

namespace ohm {
namespace {

ComponentRecord make(const std::string& kind, const List<ComponentRecord>& list = {}, int place = lab_place,
                     int serial = 1, bool manual_zeroing = false) {
  ComponentRecord r;
  int temp_lamp = 0;
  // temp_lamp is an out-parameter that this helper discards.
  fill_new_component(kind, list, place, serial, 100, 200, r, manual_zeroing, temp_lamp);
  return r;
}

TEST(Catalogue, NamesLabelsAndPictures) {
  struct Case {
    std::string kind, name, label;
    int lab_picture, board_picture;
  };
  // Names join the kind's prefix with the serial, and labels start at 1 on an empty list. The
  // picture depends on the place: lab_place gives the first number, place 0 the second. 多用表 and
  // 接线柱 keep their name as their label and get picture 0 in both places.
  const Case cases[] = {
      {"电源", "电源3", "电源", 28, 1},         {"开关", "开关3", "S1", 3, 5},
      {"双掷", "双掷开关3", "S1", 35, 9},       {"电灯", "电灯3", "L1", 5, 21},
      {"温变电灯", "温变电灯3", "L1", 61, 21},  {"电铃", "电铃3", "HA1", 39, 23},
      {"电阻", "电阻3", "R1", 13, 25},          {"电阻箱", "电阻箱3", "R1", 33, 27},
      {"变阻器", "变阻器3", "R1", 14, 29},      {"电动机", "电动机3", "M1", 16, 33},
      {"流计单", "理想电流计3", "G1", 20, 35},  {"流表双", "理想电流表3", "A1", 23, 39},
      {"压表双", "理想电压表3", "V1", 24, 43},  {"多用表", "多用表3", "多用表3", 0, 0},
      {"二极管", "二极管3", "D1", 40, 47},      {"接线柱", "接线柱3", "接线柱3", 0, 0},
      {"电阻测试", "电阻测试3", "R1", 63, 0},   {"电热烧瓶", "电热烧瓶3", "R1", 70, 0},
  };
  for (const auto& c : cases) {
    const auto lab = make(c.kind, {}, lab_place, 3);
    EXPECT_EQ(lab.name, c.name);
    EXPECT_EQ(lab.kind, c.kind);
    EXPECT_EQ(lab.label, c.label);
    // The ASCII flag follows the label, so the Chinese labels are the false cases.
    EXPECT_EQ(lab.label_is_ascii, is_ascii_text(c.label));
    EXPECT_EQ(lab.picture, c.lab_picture) << c.kind;
    EXPECT_EQ(make(c.kind, {}, 0, 3).picture, c.board_picture) << c.kind;
  }
}

TEST(Catalogue, LabelsNumberByPrefixAcrossKinds) {
  // A new label is one above the highest number among labels with the same prefix, whichever kind
  // owns them. Here R1 and R4 give R5, and Rx counts as 0.
  List<ComponentRecord> list;
  list.push_back(make("电阻"));  // R1
  auto rheostat = make("变阻器");
  rheostat.label = "R4";
  list.push_back(rheostat);
  auto odd = make("电阻");
  odd.label = "Rx";  // counts as 0
  list.push_back(odd);
  // The serial 3 changes only the name, not the label. 电阻测试 shares the R prefix.
  EXPECT_EQ(make("电阻", list, lab_place, 3).label, "R5");
  EXPECT_EQ(make("电阻测试", list).label, "R5");
  EXPECT_EQ(make("开关", list).label, "S1");
  // Outside the catalogue: only the position and a label of the empty prefix.
  const auto unknown = make("外星", {});
  // An unknown kind has an empty prefix, so its label is the bare number. Its position is still
  // set.
  EXPECT_EQ(unknown.label, "1");
  EXPECT_EQ(unknown.name, "");
  EXPECT_EQ(unknown.x, 100);
  EXPECT_EQ(unknown.y, 200);
}

TEST(Catalogue, DefaultsOfSpecialKinds) {
  const auto source = make("电源");
  EXPECT_EQ(source.state, 4);
  EXPECT_EQ(source.value, 6.0);

  const auto bench = make("电阻测试");
  // The value is compared through number_text, which fixes the printed digits rather than
  // demanding an exact double.
  EXPECT_EQ(number_text(bench.resistance), "63.66197723858");
  EXPECT_EQ(bench.state, 106);
  EXPECT_EQ(bench.aux_state, 428);
  EXPECT_EQ(bench.params_hidden, 1);
  EXPECT_EQ(bench.value, 1);

  const auto meter = make("多用表");
  EXPECT_EQ(meter.state, 1);
  EXPECT_EQ(meter.resistance, 90);
  EXPECT_EQ(meter.measured_resistance, 91929394959.0);
  EXPECT_EQ(meter.probe1_x, 99);
  EXPECT_EQ(meter.probe1_y, 548);
  EXPECT_EQ(meter.probe2_x, 177);
  EXPECT_EQ(meter.probe2_y, 548);

  ComponentRecord lamp;
  int temp_lamp = 0;
  fill_new_component("温变电灯", {}, lab_place, 1, 0, 0, lamp, false, temp_lamp);
  // Only the 温变电灯 kind raises the caller's lamp flag.
  EXPECT_EQ(temp_lamp, 1);
  EXPECT_EQ(lamp.extra_value, 10);
}

TEST(Catalogue, NeedleRests) {
  // Without manual zeroing, a meter's needle rests at 230.8 every time, while the multimeter's
  // rest always moves off 225.
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(make("流表双").value, 230.8);
    EXPECT_NE(make("多用表").value, 225);
  }
  int pick = 0;
  // The source returns the low bound plus pick, so each case fixes the offset the draw yields.
  // Pick 7 gives +3.6 and pick 0 gives −4.2 for a zeroed meter, and pick 0 gives −2.4 for the
  // multimeter.
  set_random_source([&](int lo, int) { return lo + pick; });
  pick = 7;
  EXPECT_DOUBLE_EQ(make("压表双", {}, lab_place, 1, true).value, 230.8 + 3.6);
  pick = 0;
  EXPECT_DOUBLE_EQ(make("流计单", {}, lab_place, 1, true).value, 230.8 - 4.2);
  EXPECT_DOUBLE_EQ(make("多用表").value, 225 - 2.4);
  set_random_source({});
}

TEST(Catalogue, TestWireArithmeticAndSlots) {
  EXPECT_EQ(test_wire_length_pixels(82), 481);
  EXPECT_EQ(test_wire_length_pixels(0), 0);
  // 428 for 50 and 106 is the same pair the bench record gets by default as aux_state and state.
  EXPECT_EQ(test_wire_clip_x(50, 106), 428);
  // The resistance is 0 at positions 0 and 6, and it is greater at 2 than at 5.
  EXPECT_EQ(test_wire_resistance(6, 50, 0.1), 0);
  EXPECT_EQ(test_wire_resistance(0, 50, 0.1), 0);
  EXPECT_GT(test_wire_resistance(2, 50, 0.1), test_wire_resistance(5, 50, 0.1));
  EXPECT_EQ(kind_counter_slot("电源"), 1);
  EXPECT_EQ(kind_counter_slot("流表单"), 7);
  EXPECT_EQ(kind_counter_slot("压表单"), 8);
  EXPECT_EQ(kind_counter_slot("电热烧瓶"), 18);
  // A kind without a counter gets slot 0.
  EXPECT_EQ(kind_counter_slot("注释"), 0);
}

}  // namespace
}  // namespace ohm
