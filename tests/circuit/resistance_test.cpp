/*
 * Checks the resistance helpers against hand-worked values. resistance_of looks up one named
 * element, rheostat half or group, and reports a kind code. equivalent_resistance combines members
 * by a topology mark. solve_bridge splits a voltage over the five elements of a bridge. Each case
 * fixes a result and also the rule for zero, shorted or unknown input.
 */
#include "circuit/resistance.h"

#include <gtest/gtest.h>

#include <cmath>

#include "circuit_fixtures.h"

namespace ohm {
namespace {

using namespace ohm::testing;

// Makes groups 拟组件1 to 拟组件3 with resistances 100, 200 and 300, so a lookup of 拟组件4 finds no group.
List<PseudoComponentRecord> three_groups() {
  List<PseudoComponentRecord> groups;
  for (int n = 1; n <= 3; ++n) {
    PseudoComponentRecord g;
    g.name = "拟组件" + std::to_string(n);
    g.resistance = 100.0 * n;
    groups.push_back(g);
  }
  return groups;
}

TEST(Resistance, ResistanceOfNames) {
  const auto lab = parts({part("电阻", "电阻1", 5), part("变阻器", "变阻器1", 50, 30), part("变阻器", "变阻器2", 50, 0),
                          part("双掷", "双掷开关1", 0, 1)});
  const auto groups = three_groups();
  struct Case {
    std::string name;
    int answer;
    double resistance;
  };
  // A slider at state 30 on a 50 ohm rheostat gives 15 ohms on the left half and 35 on the right.
  // A left half at state 0 yields code -3 instead of -2. An unknown name returns 0 and overwrites
  // r with 0, which the start value of -1 would reveal if it were skipped.
  const Case cases[] = {
      {"拟组件3", 3, 300},  {"电阻1", -1, 5},      {"变阻器1", -2, 50},    {"变阻器1左", -2, 15}, {"变阻器1右", -2, 35},
      {"变阻器2左", -3, 0}, {"变阻器2右", -3, 50}, {"双掷开关1右", -4, 0}, {"电灯9", 0, 0},       {"拟组件4", 0, 0},
  };
  for (const auto& c : cases) {
    double r = -1;
    EXPECT_EQ(resistance_of(lab, groups, c.name, r), c.answer) << c.name;
    EXPECT_DOUBLE_EQ(r, c.resistance) << c.name;
  }
}

TEST(Resistance, EquivalentResistanceByTopology) {
  const auto lab = parts({part("电阻", "R10", 10), part("电阻", "R5", 5), part("电阻", "R0", 0), part("电阻", "R6", 6),
                          part("电阻", "R3", 3), part("电阻", "R2", 2), part("电阻", "R1", 1), part("电阻", "R4", 4),
                          part("电阻", "S10", 10)});
  struct Case {
    Texts members;
    std::string topology;
    double resistance;
  };
  // "-" adds and "|" combines reciprocally, so 6, 3 and 2 give 1. "#" treats five members as a
  // bridge, and 159/71 here equals solve_bridge(1, 2, 3, 4, 5). An unknown mark gives -1. The ∧ or
  // ∨ suffix never changes a resistance.
  const Case cases[] = {
      {{"R10∧", "R5∨"}, "-", 15},
      {{"R10∧", "R0∧"}, "-", 10},
      {{"R10∧", "S10∨"}, "|", 5},
      {{"R6∧", "R3∧", "R2∨"}, "|", 1},
      {{"R10∧", "R0∧"}, "|", 10},  // the member without resistance takes no part
      {{"R0∧"}, "|", 0},           // nothing conducts: counted as no resistance, not infinity
      {{"R1∧", "R2∧", "R3∧", "R4∧", "R5∧"}, "#", 2.23943661971831},
      {{"R10∧"}, "?", -1},
      {{"电灯9∧", "R5∧"}, "-", 5},  // a name that is no element adds nothing
  };
  for (const auto& c : cases)
    EXPECT_NEAR(equivalent_resistance(lab, {}, text_list(c.members), c.topology), c.resistance, 1e-12)
        << c.topology << " " << c.members[0];
}

TEST(Resistance, SolveBridge) {
  double v[5];
  // At 10 V, v[0] plus v[1] and v[3] plus v[4] each make up the 10 V. The bridge element takes
  // v[3] - v[0] = 90/159 = 30/53. A zero voltage keeps the equivalent resistance but zeroes every
  // output.
  EXPECT_NEAR(solve_bridge(1, 2, 3, 4, 5, 10, &v[0], &v[1], &v[2], &v[3], &v[4]), 159.0 / 71, 1e-12);
  EXPECT_NEAR(v[0], 550.0 / 159, 1e-12);
  EXPECT_NEAR(v[1], 10 - 550.0 / 159, 1e-12);
  EXPECT_NEAR(v[2], 30.0 / 53, 1e-12);
  EXPECT_NEAR(v[3], 640.0 / 159, 1e-12);
  EXPECT_NEAR(v[4], 10 - 640.0 / 159, 1e-12);

  EXPECT_NEAR(solve_bridge(1, 2, 3, 4, 5, 0, &v[0], &v[1], &v[2], &v[3], &v[4]), 159.0 / 71, 1e-12);
  for (double x : v) EXPECT_EQ(x, 0);

  // Balanced (R1 : R2 = R4 : R5): nothing flows through the bridge element.
  solve_bridge(1, 2, 5, 1, 2, 3, &v[0], nullptr, &v[2], &v[3]);
  // Output pointers may be null or left out. 3 V over 1 + 2 ohms leaves 1 V on the first element
  // of each path.
  EXPECT_NEAR(v[0], 1, 1e-12);
  EXPECT_NEAR(v[3], 1, 1e-12);
  EXPECT_NEAR(v[2], 0, 1e-12);
}

TEST(Resistance, SolveBridgeShortedByMembersWithoutResistance) {
  // R4 and R5 both 0 (or R1 and R2) zero a denominator.
  for (const auto& r : {std::array<double, 5>{1, 2, 3, 0, 0}, std::array<double, 5>{0, 0, 3, 4, 5},
                        std::array<double, 5>{0, 0, 0, 0, 0}}) {
    // Starting at 9 shows that each output is written even when the bridge is shorted.
    double v[5] = {9, 9, 9, 9, 9};
    const double eq = solve_bridge(r[0], r[1], r[2], r[3], r[4], 6, &v[0], &v[1], &v[2], &v[3], &v[4]);
    EXPECT_EQ(eq, 0);
    for (double x : v) EXPECT_EQ(x, 0);
  }
}

}  // namespace
}  // namespace ohm
