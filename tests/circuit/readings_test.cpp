// Readings that are rounding residue become exactly 0, and only those: a
// residue is bounded by the values the reading is computed from, not by the
// largest value anywhere in the circuit.
#include <gtest/gtest.h>

#include <cmath>

#include "lab_fixtures.h"

namespace ohm {
namespace {

using namespace ohm::testing;

// 6 V without internal resistance; two 0.01 Ω resistors straight across it
// (1200 A between them) and a third branch, 6 Ω in series with 0.01 Ω; an
// ammeter in series with 9.9 MΩ across that 0.01 Ω. The ammeter's
// nanoamperes are far below 1e-12 of the largest current, yet real: ideal,
// or with a resistance of its own.
TEST(Readings, TinyCurrentBesideAHugeOneIsKept) {
  for (const double meter_resistance : {0.0, 0.1}) {
    SCOPED_TRACE(meter_resistance);
    LabBuilder b;
    b.add("电源");
    for (int k = 1; k <= 5; ++k) b.add("电阻", k);
    const std::string meter =
        meter_resistance == 0 ? b.add("流表双") : b.add_resistive_meter("流表双", 1, meter_resistance);
    b["电源1"].resistance = 0;
    b["电源1"].value = 6;
    b["电阻1"].resistance = b["电阻2"].resistance = 0.01;
    b["电阻3"].resistance = 6;
    b["电阻4"].resistance = 0.01;
    b["电阻5"].resistance = 9.9e6;
    b.wire("电源1∧", "电阻1∧").wire("电阻1∨", "电源1∨");
    b.wire("电源1∧", "电阻2∧").wire("电阻2∨", "电源1∨");
    b.wire("电源1∧", "电阻3∧").wire("电阻3∨", "电阻4∧").wire("电阻4∨", "电源1∨");
    b.wire("电阻4∧", meter + "∧").wire(meter + "∨", "电阻5∧").wire("电阻5∨", "电阻4∨");
    LabAnalysis state;
    analyse(b.lab, state);
    // The branch current, solved by hand.
    const double far = 9.9e6 + meter_resistance;
    const double across = 0.01 * far / (0.01 + far);
    const double exact = 6 * across / (6 + across) / far;
    if (meter_resistance == 0) {
      EXPECT_NEAR(exact, 1.0084203085681e-9, 1e-21);
    }
    EXPECT_EQ(b[meter].in_circuit, 1);
    // A resistive meter's current is the difference of its two potentials,
    // 1e-10 V apart on 0.01 V, over its 0.1 Ω: good to about 1e-8.
    EXPECT_NEAR(b[meter].current, exact, (meter_resistance == 0 ? 1e-9 : 1e-7) * exact);
    for (const auto& r : state.analysis_results) {
      if (r.name == "电阻5") {
        EXPECT_NEAR(r.current, exact, 1e-9 * exact);
      }
    }
    EXPECT_NE(state.hint_text.find("A1实际电流为1.008"), std::string::npos) << state.hint_text;
  }
}

// Two dividers of the same ratio, 1 Ω over 3 Ω and 0.1 Ω over 0.3 Ω, on a
// 4.5 V source with 0.5 Ω inside; an ideal voltmeter across their
// midpoints. The midpoints' potentials, each computed along its own divider,
// differ by rounding only: the reading is exactly 0.
TEST(Readings, RoundingOnlyVoltageIsExactlyZero) {
  LabBuilder b;
  b.add("电源");
  for (int k = 1; k <= 4; ++k) b.add("电阻", k);
  b.add("压表双");
  b["电源1"].value = 4.5;
  b["电源1"].resistance = 0.5;
  b["电阻1"].resistance = 1;
  b["电阻2"].resistance = 3;
  b["电阻3"].resistance = 0.1;
  b["电阻4"].resistance = 0.3;
  b.loop({"电源1∧", "电阻1∧"}).loop({"电阻1∨", "电阻2∧"}).loop({"电阻2∨", "电源1∨"});
  b.loop({"电源1∧", "电阻3∧"}).loop({"电阻3∨", "电阻4∧"}).loop({"电阻4∨", "电源1∨"});
  b.wire("电阻1∨", "理想电压表1∧").wire("理想电压表1∨", "电阻3∨");
  LabAnalysis state;
  analyse(b.lab, state);
  double midpoint[2] = {};
  for (const auto& r : state.analysis_results) {
    if (r.name == "电阻1") midpoint[0] = r.potential_b;
    if (r.name == "电阻3") midpoint[1] = r.potential_b;
  }
  // The fixture shows the fault: the plain difference is residue.
  ASSERT_NE(midpoint[0] - midpoint[1], 0);
  EXPECT_EQ(b["理想电压表1"].in_circuit, 1);
  EXPECT_EQ(b["理想电压表1"].voltage, 0);
  EXPECT_FALSE(std::signbit(b["理想电压表1"].voltage));
}

}  // namespace
}  // namespace ohm
