/*
 * Checks how ideal ammeter readings are derived. `run` builds a lab with LabBuilder: a source, a
 * 10 Ω resistor and the given number of meters. Each case adds its own wires, runs `analyse` and
 * compares each named meter's `in_circuit` flag and current. Other tests build larger labs, feed
 * the multimeter different selector positions, or call `split_ammeter_current` and
 * `ammeter_readings` directly. Currents are checked to 1e-15, because shares such as a third come
 * from division.
 */
#include "circuit/ammeters.h"

#include <gtest/gtest.h>

#include <map>

#include "base/number.h"
#include "circuit_fixtures.h"
#include "lab_fixtures.h"

namespace ohm {
namespace {

using namespace ohm::testing;

using Readings = std::map<std::string, std::pair<int, double>>;  // meter -> in_circuit, current

// A 6 V source and a 10 Ω resistor; the wires put ideal ammeters between
// the source's "∧" (node P) and the resistor's "∧" (node R).
struct MeterCase {
  const char* what;
  int meters;
  std::vector<std::pair<std::string, std::string>> wires;
  Readings readings;
};

// The resistor's "∨" is always wired back to the source's "∨". So the meters in `c.wires` sit on
// the only path between P and R, and the loop carries 6 V / 10 Ω = 0.6 A.
void run(const MeterCase& c) {
  LabBuilder b;
  b.add("电源");
  b.add("电阻");
  b["电阻1"].resistance = 10;
  for (int k = 1; k <= c.meters; ++k) b.add("流表双", k);
  b.wire("电阻1∨", "电源1∨");
  for (const auto& [x, y] : c.wires) b.wire(x, y);
  LabAnalysis state;
  analyse(b.lab, state);
  for (const auto& [name, reading] : c.readings) {
    EXPECT_EQ(b[name].in_circuit, reading.first) << c.what << " " << name;
    // Only meters named in `readings` are checked. A meter absent from the map is not compared at
    // all.
    EXPECT_NEAR(b[name].current, reading.second, 1e-15) << c.what << " " << name;
  }
}

TEST(AmmeterReadings, SeriesAndParallelMeters) {
  const std::string a1 = "理想电流表1", a2 = "理想电流表2", a3 = "理想电流表3";
  // A meter wired "∨" towards the source reads -0.6. Parallel meters split the current equally. A
  // single meter beside a series pair takes half, as does each meter in the pair. A wire straight
  // from P to R shorts every meter, and the free-terminal meter reads 0 with `in_circuit` 0.
  const MeterCase cases[] = {
      {"one meter", 1, {{"电源1∧", a1 + "∧"}, {a1 + "∨", "电阻1∧"}}, {{a1, {1, 0.6}}}},
      {"one meter reversed", 1, {{"电源1∧", a1 + "∨"}, {a1 + "∧", "电阻1∧"}}, {{a1, {1, -0.6}}}},
      {"two in parallel share equally",
       2,
       {{"电源1∧", a1 + "∧"}, {"电源1∧", a2 + "∧"}, {a1 + "∨", "电阻1∧"}, {a2 + "∨", "电阻1∧"}},
       {{a1, {1, 0.3}}, {a2, {1, 0.3}}}},
      {"three in parallel get a third each",
       3,
       {{"电源1∧", a1 + "∧"}, {"电源1∧", a2 + "∧"}, {"电源1∧", a3 + "∧"}, {a1 + "∨", "电阻1∧"},
        {a2 + "∨", "电阻1∧"}, {a3 + "∨", "电阻1∧"}},
       {{a1, {1, 0.2}}, {a2, {1, 0.2}}, {a3, {1, 0.2}}}},
      {"one in parallel with a series pair: half each way",
       3,
       {{"电源1∧", a1 + "∧"}, {a1 + "∨", "电阻1∧"}, {"电源1∧", a2 + "∧"}, {a2 + "∨", a3 + "∧"},
        {a3 + "∨", "电阻1∧"}},
       {{a1, {1, 0.3}}, {a2, {1, 0.3}}, {a3, {1, 0.3}}}},
      {"shorted by a wire, and with a free terminal",
       2,
       {{"电源1∧", "电阻1∧"}, {a1 + "∧", "电阻1∧"}, {a1 + "∨", "电阻1∧"}, {a2 + "∧", "电阻1∧"}},
       {{a1, {0, 0}}, {a2, {0, 0}}}},
  };
  for (const auto& c : cases) run(c);
}

// The load is 10 Ω plus 20 Ω in parallel with 20 Ω, which is 20 Ω. So A1 reads 6 / 20 = 0.3 A, and
// A2 and A3 each read 0.15 A.
TEST(AmmeterReadings, ThreeMetersMeetingAtABareNodeReadTheirOwnBranches) {
  // A1 feeds a node that holds nothing but the three meters; A2 and A3 lead
  // on through 20 Ω each.
  LabBuilder b;
  b.add("电源");
  for (int k = 1; k <= 3; ++k) b.add("电阻", k);
  for (int k = 1; k <= 3; ++k) b.add("流表双", k);
  b["电阻1"].resistance = 10;
  b["电阻2"].resistance = b["电阻3"].resistance = 20;
  b.loop({"电源1∧", "电阻1∧"}).loop({"电阻1∨", "理想电流表1∧"});
  b.loop({"理想电流表1∨", "理想电流表2∧"}).wire("理想电流表1∨", "理想电流表3∧");
  b.loop({"理想电流表2∨", "电阻2∧"}).loop({"理想电流表3∨", "电阻3∧"});
  b.loop({"电阻2∨", "电源1∨"}).loop({"电阻3∨", "电源1∨"});
  LabAnalysis state;
  analyse(b.lab, state);
  EXPECT_DOUBLE_EQ(b["理想电流表1"].current, 0.3);
  EXPECT_DOUBLE_EQ(b["理想电流表2"].current, 0.15);
  EXPECT_DOUBLE_EQ(b["理想电流表3"].current, 0.15);
}

// Without internal resistance the current is unbounded. Each meter is set to `no_reading` rather
// than half of it, and the hint reports the short and then each meter in turn.
TEST(AmmeterReadings, AnInfiniteCurrentIsNotDivided) {
  // Two meters in parallel straight across a source without internal
  // resistance.
  LabBuilder b;
  b.add("电源");
  b.add("流表双", 1);
  b.add("流表双", 2);
  b.wire("电源1∧", "理想电流表1∧").wire("电源1∧", "理想电流表2∧");
  b.wire("理想电流表1∨", "电源1∨").wire("理想电流表2∨", "电源1∨");
  LabAnalysis state;
  analyse(b.lab, state);
  EXPECT_EQ(b["理想电流表1"].current, no_reading);
  EXPECT_EQ(b["理想电流表2"].current, no_reading);
  EXPECT_EQ(state.hint_text, "错误：电源正负极短接！   A1实际电流超出了测量范围！   A2实际电流超出了测量范围！");
}

TEST(AmmeterReadings, TheMultimeterOnlyOnItsCurrentRanges) {
  // Only selectors 17 and above measure current here. They read 6 V / 600 Ω = 0.01 A. Every other
  // position leaves the loop open and the current at 0.
  for (int selector : {1, 5, 9, 14, 17, 20}) {
    LabBuilder b;
    b.add("电源");
    b.add("电阻");
    b.add("多用表");
    b["多用表1"].state = selector;
    b["电阻1"].resistance = 600;
    b.loop({"电源1∧", "多用表1∧"}).loop({"多用表1∨", "电阻1∧"}).loop({"电阻1∨", "电源1∨"});
    LabAnalysis state;
    analyse(b.lab, state);
    const bool amperes = selector >= 17;
    EXPECT_DOUBLE_EQ(b["多用表1"].current, amperes ? 0.01 : 0) << selector;
    EXPECT_EQ(state.analysis_message, amperes ? message_circuit_ok : message_open_loop) << selector;
  }
}

TEST(AmmeterReadings, SplitByTopology) {
  // "拟组件2" puts "拟组件1" in series ("-") with meter 4. "拟组件1" holds meters 1 to 3 in parallel ("|").
  List<PseudoComponentRecord> groups;
  groups.push_back({"拟组件1", "|", text_list({"理想电流表1∧", "理想电流表2∨", "理想电流表3∧"}), {}, 0, 0, 0});
  groups.push_back({"拟组件2", "-", text_list({"拟组件1∨", "理想电流表4∧"}), {}, 0, 0, 0});
  struct Case {
    double current;
    std::vector<double> shares;  // meters 1, 2, 3, 4
  };
  // For 0.6 A, meter 4 takes all of it and each parallel meter takes a third. Meters 1 and 3,
  // listed by "∧", get -0.2, and meter 2, listed by "∨", gets +0.2. `no_reading` is passed on
  // undivided, with the same signs.
  const Case cases[] = {
      {0.6, {-0.2, 0.2, -0.2, 0.6}},
      {no_reading, {-no_reading, no_reading, -no_reading, no_reading}},
  };
  for (const auto& c : cases) {
    List<MeterCurrentRecord> currents;
    split_ammeter_current("拟组件2", c.current, groups, currents);
    ASSERT_EQ(currents.size(), 4);
    for (int k = 0; k < 4; ++k) {
      // The list is read from index 1, and the expected order is meters 1 to 4.
      EXPECT_EQ(currents[k + 1].name, k < 3 ? "理想电流表" + std::to_string(k + 1) : "理想电流表4");
      EXPECT_NEAR(currents[k + 1].current, c.shares[k], 1e-15) << k;
    }
  }
}

TEST(AmmeterReadings, NoResultsNoReadings) {
  // With an empty result list the meter gets no reading. It stays out of circuit with current 0.
  auto lab = parts({part("流表双", "理想电流表1")});
  ammeter_readings(nodes_of({{"理想电流表1∧", "X∧"}, {"理想电流表1∨", "X∨"}}), lab, {});
  EXPECT_EQ(lab[1].in_circuit, 0);
  EXPECT_EQ(lab[1].current, 0);
}

}  // namespace
}  // namespace ohm
