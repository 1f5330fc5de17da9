/*
 * Tests the multimeter's ohm measurement. measure_between_probes runs on labs built around a
 * multimeter at a chosen selector, and network_contains_source runs on hand-made groups. Each
 * probe case wires the lab, builds the node lists, seeds the results with a stale row, and then
 * checks the outcome, message, measured resistance, in_circuit, the wires left and every result
 * row. The stale row must be gone afterwards, and every row must be tagged probe_circuit. A lifted
 * outcome leaves the meter out of circuit and removes each wire with an end on it.
 */
#include "circuit/multimeter.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/number.h"
#include "circuit/nodes.h"
#include "circuit_fixtures.h"
#include "lab_fixtures.h"

namespace ohm {
namespace {

using namespace ohm::testing;

// results lists the expected rows in order. message stays empty unless the case expects one.
struct ProbeCase {
  const char* what;
  int selector;
  std::function<void(LabBuilder&)> wire_up;
  ProbeOutcome outcome;
  double measured;
  std::vector<AnalysisResultRecord> results;
  const char* message = "";
};

TEST(MultimeterOhms, MeasureBetweenProbes) {
  const ProbeCase cases[] = {
      {"10 and 20 Ω in series on the 20 Ω range", 6,
       [](LabBuilder& b) {
         b.add("电阻", 1);
         b.add("电阻", 2);
         b["电阻1"].resistance = 10;
         b["电阻2"].resistance = 20;
         b.loop({"多用表1∨", "电阻1∧"}).loop({"电阻1∨", "电阻2∧"}).loop({"电阻2∨", "多用表1∧"});
       },
       ProbeOutcome::measured, 30,
       {{"多用表1", 0, 0.9, 0.03, 1}, {"电阻1", 0.9, 0.6, 0.03, 1}, {"电阻2", 0.6, 0, 0.03, 1}}},
      {"the probes wired together", 3, [](LabBuilder& b) { b.wire("多用表1∧", "多用表1∨"); },
       ProbeOutcome::shorted, 0, {{"多用表1", 0, 0, 1.5 / 20000, 1}}},
      {"an open switch", 2,
       [](LabBuilder& b) {
         b.add("开关");
         b.wire("多用表1∧", "开关1∧").wire("开关1∨", "多用表1∨");
       },
       ProbeOutcome::open, no_reading, {{"多用表1", 0, 9, 0, 1}}},
      {"a free wire at a probe", 5,
       [](LabBuilder& b) {
         b.add("电阻");
         b.wire("多用表1∧", "电阻1∧").wire("多用表1∨", "");
       },
       ProbeOutcome::not_touching, no_reading, {}},
      {"a rheostat's left half is a real element", 4,
       [](LabBuilder& b) {
         b.add("变阻器");
         // A rheostat state of 30 makes the left half read 15 Ω between the probes.
         b["变阻器1"].state = 30;
         b.wire("多用表1∧", "变阻器1左∧").wire("多用表1∨", "变阻器1左∨");
       },
       ProbeOutcome::measured, 15,
       {{"多用表1", 0, 1.5 - 2000 * 1.5 / 2015, 1.5 / 2015, 1},
        {"变阻器1左", 0, 1.5 - 2000 * 1.5 / 2015, -(1.5 - 2000 * 1.5 / 2015) / 15, 1}}},
      {"the source in series with a resistor", 5,
       [](LabBuilder& b) {
         b.add("电源");
         b.add("电阻");
         b.loop({"多用表1∧", "电源1∧"}).loop({"电源1∨", "电阻1∧"}).loop({"电阻1∨", "多用表1∨"});
       },
       ProbeOutcome::lifted, no_reading, {}},
      {"the source inside a bridge", 5,
       [](LabBuilder& b) {
         b.add("电源");
         for (int k = 1; k <= 4; ++k) b.add("电阻", k);
         b.wire("多用表1∧", "电阻1∧").wire("多用表1∧", "电阻3∧");
         b.wire("电阻1∨", "电阻2∧").wire("电阻1∨", "电源1∧");
         b.wire("电阻3∨", "电阻4∧").wire("电阻3∨", "电源1∨");
         b.wire("电阻2∨", "多用表1∨").wire("电阻4∨", "多用表1∨");
       },
       ProbeOutcome::lifted, no_reading, {}},
      {"a network beyond the reductions", 5,
       [](LabBuilder& b) {
         // Two bridges sharing their middle: every node holds four terminals.
         for (int k = 1; k <= 6; ++k) b.add("电阻", k);
         b.wire("多用表1∧", "电阻1∧").wire("多用表1∧", "电阻2∧").wire("多用表1∧", "电阻3∧");
         b.wire("电阻1∨", "电阻4∧").wire("电阻2∨", "电阻5∧").wire("电阻3∨", "电阻6∧");
         b.wire("电阻1∨", "电阻5∨").wire("电阻2∨", "电阻6∨").wire("电阻3∨", "电阻4∨");
         b.wire("多用表1∨", "电阻4∨");
       },
       ProbeOutcome::too_complex, no_reading, {}, message_probes_too_complex},
  };
  for (const auto& c : cases) {
    LabBuilder b;
    b.add("多用表");
    b["多用表1"].state = c.selector;
    c.wire_up(b);
    NodeList ammeter_nodes, solve_nodes;
    build_nodes(b.lab.components, b.lab.wires, 0, ammeter_nodes, solve_nodes);
    List<AnalysisResultRecord> results;
    // A stale row, so the test can prove the call replaces the results rather than appending to
    // them.
    results.push_back({"stale", 1, 1, 1, 1});
    std::string message;
    int probe_wires = 0;
    // Counted before the call, because a lifted measurement removes exactly these wires.
    for (const auto& w : b.lab.wires)
      if (w.end_a.starts_with("多用表1") || w.end_b.starts_with("多用表1")) ++probe_wires;
    const int wires_before = b.lab.wires.size();
    EXPECT_EQ(measure_between_probes(solve_nodes, b.lab, results, message), c.outcome) << c.what;
    EXPECT_EQ(message, c.message) << c.what;
    const auto& m = b["多用表1"];
    EXPECT_DOUBLE_EQ(m.measured_resistance, c.measured) << c.what;
    const bool lifted = c.outcome == ProbeOutcome::lifted;
    EXPECT_EQ(m.in_circuit, lifted ? 0 : 1) << c.what;
    EXPECT_EQ(b.lab.wires.size(), lifted ? wires_before - probe_wires : wires_before) << c.what;
    // ASSERT stops the case here, so the loop below never indexes past the shorter list.
    ASSERT_EQ(results.size(), static_cast<int>(c.results.size())) << c.what;
    for (int k = 1; k <= results.size(); ++k) {
      const auto& got = results[k];
      const auto& want = c.results[k - 1];
      EXPECT_EQ(got.name, want.name) << c.what;
      EXPECT_NEAR(got.potential_a, want.potential_a, 1e-12) << c.what << " " << got.name;
      EXPECT_NEAR(got.potential_b, want.potential_b, 1e-12) << c.what << " " << got.name;
      EXPECT_NEAR(got.current, want.current, 1e-12) << c.what << " " << got.name;
      EXPECT_EQ(got.circuit, probe_circuit) << c.what;
    }
  }
}

TEST(MultimeterOhms, NetworkContainsSource) {
  // A rheostat named 电源1右 makes 电源1右左 a half's name that begins with the source's name; the case
  // below expects it not to be found.
  const auto lab = parts({part("电源", "电源1"), part("电阻", "电阻1"), part("变阻器", "电源1右")});
  List<PseudoComponentRecord> groups;
  // 拟组件1 holds 电源1∨ directly, 拟组件2 holds the source only through 拟组件1, and 拟组件3 holds only 电阻1. An
  // unknown name leaves found at 0.
  groups.push_back({"拟组件1", "-", text_list({"电阻1∧", "电源1∨"}), {}, 0, 0, 0});
  groups.push_back({"拟组件2", "|", text_list({"电阻1∧", "拟组件1∨"}), {}, 0, 0, 0});
  groups.push_back({"拟组件3", "|", text_list({"电阻1∧", "电阻1∨"}), {}, 0, 0, 0});
  struct Case {
    const char* name;
    int found;
  };
  const Case cases[] = {{"电源1", 1}, {"电阻1", 0}, {"拟组件2", 1}, {"拟组件3", 0}, {"电源1右左", 0}, {"nothing", 0}};
  for (const auto& c : cases) {
    int found = 0;
    network_contains_source(c.name, lab, groups, found);
    EXPECT_EQ(found, c.found) << c.name;
  }
}

}  // namespace
}  // namespace ohm
