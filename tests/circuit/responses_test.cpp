/*
 * Pins the visible response of each element to its solved potentials. lamp_level maps a lamp's
 * voltage against its rating to a brightness level. bell_state and motor_state set a part's state
 * and aux_state. apply_results writes a list of analysis results into the lab, and parts named in
 * no result fall back to rest.
 */
#include "circuit/responses.h"

#include <gtest/gtest.h>

#include "circuit_fixtures.h"

namespace ohm {
namespace {

using namespace ohm::testing;

TEST(Responses, LampLevels) {
  struct Case {
    double volts;
    int state, level;
  };
  // With a 6 V rating, anything just above 1.5 V gives level 1, 6.6 V gives 5, 7.2 V gives 6 and
  // 7.3 V gives 7. A state of -1 or 7 stays put whatever the voltage. Only the difference counts,
  // so swapping the two potentials gives the same level.
  const Case cases[] = {
      {1.5, 0, 0}, {1.5000001, 0, 0}, {1.51, 0, 1}, {2.3, 3, 2}, {6.6, 0, 5},
      {7.2, 0, 6}, {7.3, 0, 7},       {7.3, -1, -1}, {1, 7, 7},   {0, 4, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lamp_level(6, c.volts, 0, c.state), c.level) << c.volts;
    EXPECT_EQ(lamp_level(6, 0, c.volts, c.state), c.level) << "either way round " << c.volts;
  }
}

TEST(Responses, BellAndMotor) {
  struct Case {
    const char* kind;
    double pa, pb;
    int state, aux_state;
  };
  // A 3 V bell rings from 2 V, within a tolerance of about 1e-7. For a 6 V motor the state falls
  // from 6 through 3 to 1 as the voltage rises. aux_state records the direction: 1 when potential
  // a is higher, 2 when b is. A trace voltage of 1e-8 leaves both at 0.
  const Case cases[] = {
      {"电铃", 2.0, 0, 1, 0},         {"电铃", 0, 1.99999995, 1, 0}, {"电铃", 1.9, 0, 0, 0},
      {"电动机", 1.5, 0, 6, 1},       {"电动机", 2.0, 0, 6, 1},     {"电动机", 3.0, 0, 3, 1},
      {"电动机", 4.5, 0, 1, 1},       {"电动机", 0, 4.5, 1, 2},     {"电动机", 1e-8, 0, 0, 0},
  };
  for (const auto& c : cases) {
    auto lab = parts({part(c.kind, "X", 10, 9)});
    // Parts are indexed from 1, so lab[1] is the only part.
    lab[1].voltage_rating = std::string(c.kind) == "电铃" ? 3 : 6;
    lab[1].aux_state = 0;
    if (std::string(c.kind) == "电铃")
      bell_state(1, lab, c.pa, c.pb);
    else
      motor_state(1, lab, c.pa, c.pb);
    EXPECT_EQ(lab[1].state, c.state) << c.kind << " " << c.pa << " " << c.pb;
    EXPECT_EQ(lab[1].aux_state, c.aux_state) << c.kind << " " << c.pa << " " << c.pb;
  }
}

TEST(Responses, ApplyResults) {
  auto lab = parts({
      part("电灯", "电灯1", 10, 0),      part("电灯", "电灯2", 10, -1),     part("温变电灯", "温变电灯1", 50, 0),
      part("流表双", "电流表1", 1),     part("流表双", "理想电流表1"),     part("压表双", "电压表1", 1000),
      part("电热烧瓶", "电热烧瓶1", 5), part("电热烧瓶", "电热烧瓶2", 5),  part("电铃", "电铃1", 5, 1),
      part("电灯", "电灯3", 10, 5),     part("流表单", "电流表2", 1),      part("多用表", "多用表1", 90, 5),
  });
  for (auto& c : lab) c.voltage_rating = 6;
  lab[3].extra_value = 10;  // cold resistance
  lab[8].state = 1;
  lab[8].extra_value = 60;
  lab[11].current = 0.7;
  // Each record holds name, potential_a, potential_b, current and circuit. The voltmeter's reading
  // 2 - 5 = -3 shows the order of the two potentials.
  const List<AnalysisResultRecord> results = [] {
    List<AnalysisResultRecord> r;
    r.push_back({"电灯1", 6, 0, 0.6, 0});
    r.push_back({"电灯1", 3, 0, 0.3, 1});  // the last result decides
    r.push_back({"电灯2", 6, 0, 0.6, 0});
    r.push_back({"温变电灯1", 9, 0, 0.18, 0});  // burns: back to its cold resistance
    r.push_back({"电流表1", 0, 1, -1, 0});
    r.push_back({"理想电流表1", 0, 1, -1, 0});
    r.push_back({"电压表1", 2, 5, -0.003, 0});
    r.push_back({"电热烧瓶1", 5, 0, 1, 0});
    r.push_back({"多用表1", 0, 0.5, 0.005, 1});
    return r;
  }();
  apply_results(results, lab);

  // Index map: 1 to 3 are lamps, 4 and 5 ammeters, 6 the voltmeter, 7 and 8 flasks, 9 the bell, 10
  // a lamp, 11 an ammeter and 12 the multimeter.
  EXPECT_EQ(lab[1].state, 2);  // 3 V of a 6 V lamp
  EXPECT_EQ(lab[2].state, -1);
  // The temperature lamp at 9 V on a 6 V rating burns to state 7, and its resistance returns to
  // its extra_value of 10. The two-way ammeter keeps the sign of its current.
  EXPECT_EQ(lab[3].state, 7);
  EXPECT_EQ(lab[3].resistance, 10);
  EXPECT_EQ(lab[4].current, -1);
  EXPECT_EQ(lab[5].current, 0) << "ideal meters read elsewhere";
  EXPECT_EQ(lab[6].voltage, -3);
  EXPECT_EQ(lab[7].state, 1);
  EXPECT_EQ(lab[7].current, 1);
  EXPECT_EQ(lab[12].current, 0) << "the multimeter reads elsewhere";
  for (int i : {1, 2, 3, 4, 5, 6, 7, 12}) EXPECT_EQ(lab[i].in_circuit, 1) << i;
  // Without a result: back to rest, a shorted or burnt lamp aside.
  EXPECT_EQ(lab[8].state, 0);
  // Only the first flask is named in the results, so the second drops from state 1 and its
  // extra_value from 60 to 20.
  EXPECT_EQ(lab[8].extra_value, 20);
  EXPECT_EQ(lab[9].state, 0);
  EXPECT_EQ(lab[10].state, 0);
  EXPECT_EQ(lab[11].current, 0);
  for (int i : {8, 9, 10, 11}) EXPECT_EQ(lab[i].in_circuit, 0) << i;

  // A circuit too complex to solve leaves no result and changes nothing.
  auto before = lab;
  apply_results({}, lab);
  EXPECT_EQ(lab, before);
}

}  // namespace
}  // namespace ohm
