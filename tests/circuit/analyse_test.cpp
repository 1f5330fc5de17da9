// Whole labs through analyse_circuit: messages, states, readings and the
// hint line byte for byte.
#include "circuit/analyse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/number.h"
#include "circuit/ammeters.h"
#include "circuit/multimeter.h"
#include "circuit/nodes.h"
#include "circuit/reduction.h"
#include "circuit/solve.h"
#include "lab_fixtures.h"

namespace ohm {
namespace {

using namespace ohm::testing;

// A 6 V source, an ideal ammeter and a 5 Ω resistor in series, an ideal
// voltmeter across the resistor; both meters' "∧" towards the source's
// positive pole.
LabBuilder meters_loop(double voltmeter_range, int voltmeter_state) {
  LabBuilder b;
  b.add("电源");
  b.add("流表双");
  b.add("电阻");
  b.add("压表双");
  b["理想电流表1"].state = 2;
  b["理想电压表1"].state = voltmeter_state;
  b["理想电压表1"].voltage_rating = voltmeter_range;
  b.loop({"电源1∧", "理想电流表1∧"}).loop({"理想电流表1∨", "电阻1∧", "理想电压表1∧"});
  b.loop({"电阻1∨", "电源1∨"}).wire("电阻1∨", "理想电压表1∨");
  return b;
}

TEST(AnalyseCircuit, MetersInASimpleLoop) {
  struct Case {
    double range;
    int state;
    const char* hint;
  };
  const Case cases[] = {
      {15, 2, "提示：电路畅通。   V1两端实际电压为6伏特   A1实际电流为1.2安培"},
      {3, 1, "提示：电路畅通。   V1两端电压超出了测量范围！   A1实际电流为1.2安培"},
  };
  for (const auto& c : cases) {
    LabBuilder b = meters_loop(c.range, c.state);
    LabAnalysis state;
    EXPECT_EQ(analyse(b.lab, state), 1) << "one redraw ends the analysis";
    EXPECT_EQ(state.analysis_message, message_circuit_ok);
    EXPECT_EQ(state.hint_text, c.hint);
    EXPECT_EQ(state.analysis_running, 0);
    EXPECT_DOUBLE_EQ(b["理想电流表1"].current, 1.2);
    EXPECT_EQ(b["理想电流表1"].in_circuit, 1);
    EXPECT_DOUBLE_EQ(b["理想电压表1"].voltage, 6);
    EXPECT_EQ(b["电阻1"].in_circuit, 1);
  }
}

// Finite values that overflow in the solve: the circuit is beyond the
// program, and no reading shows an infinite or NaN value.
TEST(AnalyseCircuit, AnOverflowingSolveGivesNoReading) {
  struct Case {
    const char* what;
    double emf, resistance;
  };
  const Case cases[] = {
      {"1e308 V across a microohm", 1e308, 1e-6},
      {"the largest double across 1 ohm and back", std::numeric_limits<double>::max(), 0.5},
  };
  for (const auto& c : cases) {
    LabBuilder b = meters_loop(15, 2);
    b["电源1"].value = c.emf;
    b["电阻1"].resistance = c.resistance;
    LabAnalysis state;
    analyse(b.lab, state);
    EXPECT_EQ(state.analysis_message, message_too_complex) << c.what;
    // The wired meters say they are in no live circuit; none reads a value.
    EXPECT_EQ(state.hint_text.rfind(message_too_complex, 0), 0) << c.what;
    EXPECT_EQ(state.hint_text.find("实际"), std::string::npos) << c.what;
    EXPECT_TRUE(state.analysis_results.empty()) << c.what;
    for (const auto& m : b.lab.components) {
      EXPECT_EQ(m.in_circuit, 0) << c.what << " " << m.name;
      EXPECT_TRUE(std::isfinite(m.current) && std::isfinite(m.voltage)) << c.what << " " << m.name;
    }
  }
  // Large but in range: solved as usual.
  LabBuilder b = meters_loop(15, 2);
  b["电源1"].value = 1e300;
  LabAnalysis state;
  analyse(b.lab, state);
  EXPECT_EQ(state.analysis_message, message_circuit_ok);
  EXPECT_DOUBLE_EQ(b["理想电流表1"].current, 2e299);
}

TEST(AnalyseCircuit, ABurntLampStaysBurntAndOpensTheLoop) {
  LabBuilder b;
  b.add("电源");
  b.add("电灯");
  b["电灯1"].resistance = 8;
  b["电灯1"].voltage_rating = 2.5;
  b.loop({"电源1∧", "电灯1∧"}).loop({"电灯1∨", "电源1∨"});
  for (int round = 1; round <= 2; ++round) {
    LabAnalysis state;
    analyse(b.lab, state);
    EXPECT_EQ(b["电灯1"].state, 7) << round;
    EXPECT_EQ(b["电灯1"].in_circuit, 0) << round;
    EXPECT_EQ(state.analysis_message, message_open_loop) << round;
    EXPECT_EQ(state.hint_text, message_open_loop) << round;
  }
}

TEST(AnalyseCircuit, LampsBurnOnlyAboveOnePointTwoTimesTheirRating) {
  struct Case {
    const char* what;
    double emf;
    int lamps;  // equal lamps rated 6 V in series
    int state;
    const char* message;
  };
  const Case cases[] = {
      {"two lamps at 9 V each burn in the same pass", 18, 2, 7, message_open_loop},
      {"exactly 1.2 times the rating does not burn", 7.2, 1, 6, message_circuit_ok},
      {"just above it burns", 7.2000002, 1, 7, message_open_loop},
  };
  for (const auto& c : cases) {
    LabBuilder b;
    b.add("电源");
    b["电源1"].value = c.emf;
    std::string previous = "电源1∧";
    for (int k = 1; k <= c.lamps; ++k) {
      const std::string lamp = b.add("电灯", k);
      b.wire(previous, lamp + "∧");
      previous = lamp + "∨";
    }
    b.wire(previous, "电源1∨");
    LabAnalysis state;
    analyse(b.lab, state);
    EXPECT_EQ(state.analysis_message, c.message) << c.what;
    for (int k = 1; k <= c.lamps; ++k) EXPECT_EQ(b["电灯" + std::to_string(k)].state, c.state) << c.what;
  }
}

TEST(AnalyseCircuit, TemperatureDependentLamp) {
  struct Case {
    const char* what;
    double emf;
    double cold;
    bool closed;
    double hot;
    const char* hint;
  };
  const Case cases[] = {
      {"the default lamp with an ideal ammeter", 6, 10, true, 58,
       "提示：电路畅通。   A1实际电流为0.1034482758621安培"},
      {"0.5 A in the cold pass", 5, 10, true, 50, "提示：电路畅通。   A1实际电流为0.1安培"},
      {"outside every closed circuit", 6, 12, false, 12,
       "提示：电路畅通。   A1某端空接或者与无效电路连接。"},
  };
  for (const auto& c : cases) {
    LabBuilder b;
    b.add("电源");
    b.add("温变电灯");
    b.add("流表双");
    b["电源1"].value = c.emf;
    b["温变电灯1"].extra_value = c.cold;
    b["温变电灯1"].resistance = 30;  // a hot value left from an earlier analysis
    b.loop({"电源1∧", "理想电流表1∧"}).loop({"理想电流表1∨", "温变电灯1∧"});
    if (c.closed) {
      b.wire("温变电灯1∨", "电源1∨");
    } else {
      b.add("电阻");
      b.loop({"电源1∧", "电阻1∧"}).loop({"电阻1∨", "电源1∨"});
    }
    LabAnalysis state;
    analyse(b.lab, state);
    EXPECT_DOUBLE_EQ(b["温变电灯1"].resistance, c.hot) << c.what;
    EXPECT_EQ(state.hint_text, c.hint) << c.what;
  }
}

TEST(AnalyseCircuit, Diode) {
  struct Case {
    const char* what;
    bool forward;
    const char* lamp_kind;
    int diode_state;
    const char* message;
  };
  const Case cases[] = {
      {"forward with a lamp conducts", true, "电灯", 1, message_circuit_ok},
      {"reversed it blocks", false, "电灯", 0, message_open_loop},
      // The second hot-lamp pass starts with the diode off on nodes built
      // with it conducting; it must end conducting, as it was solved.
      {"forward with the temperature-dependent lamp", true, "温变电灯", 1, message_circuit_ok},
  };
  for (const auto& c : cases) {
    LabBuilder b;
    b.add("电源");
    b.add("二极管");
    const std::string lamp = b.add(c.lamp_kind);
    b.wire("电源1∧", c.forward ? "二极管1∧" : "二极管1∨");
    b.wire(c.forward ? "二极管1∨" : "二极管1∧", lamp + "∧");
    b.wire(lamp + "∨", "电源1∨");
    LabAnalysis state;
    analyse(b.lab, state);
    EXPECT_EQ(b["二极管1"].state, c.diode_state) << c.what;
    EXPECT_EQ(state.analysis_message, c.message) << c.what;
    EXPECT_EQ(b[lamp].in_circuit, c.diode_state) << c.what;
  }
  // With the hot lamp the readings come from the conducting diode and the
  // hot resistance: 6 V over 58 Ω.
  LabBuilder b;
  b.add("电源");
  b.add("二极管");
  b.add("温变电灯");
  b.add("流表双");
  b.loop({"电源1∧", "二极管1∧"}).loop({"二极管1∨", "理想电流表1∧"}).loop({"理想电流表1∨", "温变电灯1∧"});
  b.wire("温变电灯1∨", "电源1∨");
  LabAnalysis state;
  analyse(b.lab, state);
  EXPECT_DOUBLE_EQ(b["温变电灯1"].resistance, 58);
  EXPECT_DOUBLE_EQ(b["理想电流表1"].current, 6.0 / 58);
}

TEST(AnalyseCircuit, EveryDiodeEndsAsItWasSolved) {
  // A forward diode across a resistor, in series with a lamp, and a second
  // diode later in the list that the passes reset. When the first turns on
  // the nodes must be rebuilt with it as a contact that shorts the resistor,
  // not solved again with it as a zero-ohm element beside the resistor.
  LabBuilder b;
  b.add("电源");
  b.add("二极管", 1);
  b.add("电阻");
  b.add("电灯");
  b.add("二极管", 2);
  b.loop({"电源1∧", "二极管1∧", "电阻1∧"}).loop({"二极管1∨", "电阻1∨", "电灯1∧"}).loop({"电灯1∨", "电源1∨"});
  LabAnalysis state;
  analyse(b.lab, state);
  EXPECT_EQ(b["二极管1"].state, 1);
  EXPECT_EQ(b["二极管2"].state, 0);
  EXPECT_EQ(state.analysis_message, message_circuit_ok);
  EXPECT_EQ(b["电阻1"].in_circuit, 0) << "shorted by the conducting diode";
  EXPECT_EQ(b["电灯1"].state, 5) << "the lamp has the whole 6 V";
  for (const auto& r : state.analysis_results) {
    EXPECT_TRUE(std::isfinite(r.current)) << r.name;
    EXPECT_NE(r.name, "电阻1");
  }
}

// The multimeter on selector 5 (1.5 V, 200 Ω inside), its ohm-zero knob at
// the catalogue's 90.
LabBuilder ohmmeter() {
  LabBuilder b;
  b.add("多用表");
  b["多用表1"].state = 5;
  return b;
}

TEST(AnalyseCircuit, MultimeterMeasuresALoneResistor) {
  LabBuilder b = ohmmeter();
  b.add("电阻");
  b["电阻1"].resistance = 100;
  b.wire("多用表1∧", "电阻1∧").wire("多用表1∨", "电阻1∨");
  ASSERT_DOUBLE_EQ(b["多用表1"].resistance, 90);
  LabAnalysis state;
  analyse(b.lab, state);
  const auto& m = b["多用表1"];
  EXPECT_EQ(m.in_circuit, 1);
  EXPECT_DOUBLE_EQ(m.measured_resistance, 100);
  EXPECT_EQ(state.analysis_message, "");
  EXPECT_EQ(state.hint_text, "提示：   多用表1两表笔之间元件的实际电阻为100欧姆");
  ASSERT_EQ(state.analysis_results.size(), 2);
  const AnalysisResultRecord meter{"多用表1", 0, 0.5, 0.005, probe_circuit};
  const AnalysisResultRecord resistor{"电阻1", 0, 0.5, -0.005, probe_circuit};
  EXPECT_EQ(state.analysis_results[1], meter);
  EXPECT_EQ(state.analysis_results[2], resistor);
  EXPECT_EQ(b["电阻1"].in_circuit, 1);
}

TEST(AnalyseCircuit, ProbeWireWithAFreeEndMeasuresNothing) {
  // Without the check the reduction would go on with the closed loop that
  // lies elsewhere and measure it.
  LabBuilder b = ohmmeter();
  b.add("电阻", 1);
  b.add("电阻", 2);
  b.wire("多用表1∧", "电阻1∧").wire("多用表1∨", "");
  b.wire("电阻2∧", "电阻1∨").wire("电阻2∨", "电阻1∨");
  LabAnalysis state;
  analyse(b.lab, state);
  const auto& m = b["多用表1"];
  EXPECT_EQ(m.in_circuit, 1);
  EXPECT_EQ(m.measured_resistance, no_reading);
  EXPECT_EQ(state.analysis_message, "");
  EXPECT_TRUE(state.analysis_results.empty());
  EXPECT_EQ(state.hint_text, "提示：   多用表1两表笔之间元件的实际电阻为无穷大");
}

TEST(AnalyseCircuit, ProbesAcrossTheSourceAreLiftedOnce) {
  for (const char* load : {"", "温变电灯"}) {
    LabBuilder b = ohmmeter();
    b.add("电源");
    if (*load) {
      b.add(load);
      b.loop({"电源1∧", "温变电灯1∧"}).loop({"温变电灯1∨", "电源1∨"});
    }
    b.wire("多用表1∧", "电源1∧").wire("电源1∨", "多用表1∨");
    const int wires_before = b.lab.wires.size();
    const int y1 = b["多用表1"].probe1_y, y2 = b["多用表1"].probe2_y;
    LabAnalysis state;
    analyse(b.lab, state);
    const auto& m = b["多用表1"];
    EXPECT_EQ(m.probe1_y, y1 - probe_lift_pixels) << load;
    EXPECT_EQ(m.probe2_y, y2 - probe_lift_pixels) << load;
    EXPECT_EQ(b.lab.wires.size(), wires_before - 2) << load;
    EXPECT_EQ(m.in_circuit, 0) << load;
    EXPECT_EQ(m.measured_resistance, no_reading) << load;
    if (*load) {
      EXPECT_EQ(state.analysis_message, message_circuit_ok);
      EXPECT_DOUBLE_EQ(b["温变电灯1"].resistance, 58) << "the hot-lamp pass ran a second time";
    } else {
      EXPECT_EQ(state.analysis_message, message_open_loop);
    }
  }
}

// A bridge balanced as 1 : 2 = 13 : 26 (or 1 : 0.3 = 3 : 0.9) with a
// galvanometer across it: the currents that meet at the galvanometer cancel
// only up to rounding.
LabBuilder balanced_bridge(const std::string& galvanometer, double a, double k, double c) {
  LabBuilder b;
  b.add("电源");
  b["电源1"].value = 3;
  for (int i = 1; i <= 4; ++i) b.add("电阻", i);
  b["电阻1"].resistance = a;
  b["电阻2"].resistance = a * k;
  b["电阻3"].resistance = c;
  b["电阻4"].resistance = c * k;
  b.wire("电源1∧", "电阻1∧").wire("电源1∧", "电阻3∧");
  b.wire("电阻1∨", "电阻2∧").wire("电阻1∨", galvanometer + "∧");
  b.wire("电阻3∨", "电阻4∧").wire("电阻3∨", galvanometer + "∨");
  b.wire("电阻2∨", "电源1∨").wire("电阻4∨", "电源1∨");
  return b;
}

TEST(AnalyseCircuit, ABalancedBridgeGalvanometerReadsExactlyZero) {
  {
    LabBuilder b = balanced_bridge("理想电流计1", 1, 2, 13);
    b.add("流计单");
    // The fixture shows the fault: the plain sum at the meter is residue.
    NodeList ammeter_nodes, solve_nodes;
    build_nodes(b.lab.components, b.lab.wires, 1, ammeter_nodes, solve_nodes);
    AnalysisState solved;
    solved.source_emf = 3;
    solve_source_circuit(solve_nodes, b.lab.components, solved);
    drop_nonconducting(ammeter_mode, b.lab.components, ammeter_nodes);
    double residue = 0;
    ASSERT_EQ(network_current("理想电流计1", ammeter_nodes, solved.analysis_results, residue), 1);
    ASSERT_NE(residue, 0);

    LabAnalysis state;
    analyse(b.lab, state);
    EXPECT_EQ(b["理想电流计1"].current, 0);
    EXPECT_FALSE(std::signbit(b["理想电流计1"].current));
    EXPECT_EQ(state.hint_text, "提示：电路畅通。   G1实际电流为0安培");
  }
  {
    // With its own resistance the galvanometer is the bridge's middle
    // element; its potentials differ by residue of the other sign.
    LabBuilder b = balanced_bridge("电流计1", 1, 0.3, 3);
    b.add_resistive_meter("流计单", 1, 100);
    LabAnalysis state;
    analyse(b.lab, state);
    EXPECT_EQ(b["电流计1"].current, 0);
    EXPECT_FALSE(std::signbit(b["电流计1"].current));
    EXPECT_EQ(state.hint_text, "提示：电路畅通。   G1实际电流为0安培");
  }
}

TEST(AnalyseCircuit, TooComplexLeavesLampsAndFlasksAsTheyWere) {
  // Two bridges sharing their middle across the source, a lamp and a flask
  // in series with them.
  LabBuilder b;
  b.add("电源");
  for (int k = 1; k <= 6; ++k) b.add("电阻", k);
  b.add("电灯");
  b.add("电热烧瓶");
  b["电灯1"].state = 4;
  b["电热烧瓶1"].state = 1;
  b["电热烧瓶1"].extra_value = 55;
  b.loop({"电源1∧", "电灯1∧"}).loop({"电灯1∨", "电热烧瓶1∧"});
  b.wire("电热烧瓶1∨", "电阻1∧").wire("电热烧瓶1∨", "电阻2∧").wire("电热烧瓶1∨", "电阻3∧");
  b.wire("电阻1∨", "电阻4∧").wire("电阻2∨", "电阻5∧").wire("电阻3∨", "电阻6∧");
  b.wire("电阻1∨", "电阻5∨").wire("电阻2∨", "电阻6∨").wire("电阻3∨", "电阻4∨");
  b.wire("电源1∨", "电阻4∨");
  LabAnalysis state;
  analyse(b.lab, state);
  EXPECT_EQ(state.analysis_message, message_too_complex);
  EXPECT_TRUE(state.analysis_results.empty());
  EXPECT_EQ(b["电灯1"].state, 4);
  EXPECT_EQ(b["电热烧瓶1"].state, 1);
  EXPECT_EQ(b["电热烧瓶1"].extra_value, 55);
  for (const auto& c : b.lab.components) EXPECT_EQ(c.in_circuit, 0) << c.name;
}

TEST(AnalyseCircuit, AProbeTipJoinsTheWiresThatMeetAtIt) {
  // 4 Ω and 2 Ω in series across 6 V, joined only through the "∧" probe;
  // the multimeter reads 2 V on its 10 V range against the source's "∨".
  LabBuilder b;
  b.add("电源");
  b.add("电阻", 1);
  b.add("电阻", 2);
  b.add("多用表");
  b["多用表1"].state = 15;
  b["电阻1"].resistance = 4;
  b["电阻2"].resistance = 2;
  b.loop({"电源1∧", "电阻1∧"}).loop({"电阻1∨", "多用表1∧", "电阻2∧"}).loop({"电阻2∨", "电源1∨", "多用表1∨"});
  LabAnalysis state;
  analyse(b.lab, state);
  EXPECT_EQ(state.hint_text, "提示：电路畅通。   多用表1两端实际电压为2伏特");
  EXPECT_EQ(b["电阻1"].in_circuit, 1);
  EXPECT_EQ(b["电阻2"].in_circuit, 1);
}

TEST(AnalyseCircuit, IdleLabsKeepTheirResetValues) {
  struct Case {
    const char* what;
    bool source;
    std::vector<std::pair<std::string, std::string>> wires;
    int multimeter_position;
    const char* message;
    int multimeter_in_circuit;
    bool idle = true;  // else an empty result list changes nothing
  };
  const Case cases[] = {
      {"no wires", true, {}, 5, message_open_loop, 0},
      {"no wires and no source", false, {}, 5, "", 0},
      {"one pole wired", true, {{"电源1∧", "电阻1∧"}}, 1, message_open_loop, 0},
      {"a pole wire ends free", true, {{"电源1∧", "电阻1∧"}, {"电阻1∨", ""}, {"电源1∨", ""}}, 1, message_open_loop, 0},
      {"multimeter off, probes wired", false, {{"多用表1∧", "电阻1∧"}, {"多用表1∨", "电阻1∨"}}, 1, "", 0},
      {"multimeter on no function", false, {{"多用表1∧", "电阻1∧"}, {"多用表1∨", "电阻1∨"}}, 9, "", 0},
      {"ohms with nothing between the probes", false, {{"多用表1∧", ""}, {"多用表1∨", ""}}, 4, "", 1, false},
  };
  for (const auto& c : cases) {
    LabBuilder b = ohmmeter();
    b["多用表1"].state = c.multimeter_position;
    if (c.source) b.add("电源");
    b.add("电阻");
    b.add("电热烧瓶");
    b["电热烧瓶1"].state = 1;
    b["电热烧瓶1"].extra_value = 55;
    b["电阻1"].current = 3;
    for (const auto& [x, y] : c.wires) b.wire(x, y);
    LabAnalysis state;
    EXPECT_EQ(analyse(b.lab, state), 1) << c.what;
    EXPECT_EQ(state.analysis_message, c.message) << c.what;
    EXPECT_EQ(b["多用表1"].in_circuit, c.multimeter_in_circuit) << c.what;
    EXPECT_EQ(b["多用表1"].current, 0) << c.what;
    EXPECT_EQ(b["电阻1"].current, 0) << c.what;
    EXPECT_EQ(b["电阻1"].measured_resistance, no_reading) << c.what;
    EXPECT_EQ(b["电热烧瓶1"].state, c.idle ? 0 : 1) << c.what;
    EXPECT_EQ(b["电热烧瓶1"].extra_value, c.idle ? 20 : 55) << c.what;
  }
}

}  // namespace
}  // namespace ohm
