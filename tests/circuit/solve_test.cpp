/*
 * Tests solve_source_circuit, which takes the node list that build_nodes makes from a lab and its
 * wires. It writes a message and one result per current-carrying element of the source circuit
 * into an AnalysisState, with the source first. solve_lab takes the EMF and internal resistance
 * from 电源1, and expect_results compares potentials and currents to 1e-12. The Distribution tests
 * check distribute_to_members, which splits a group's potentials over its members and follows
 * nested groups.
 */
#include "circuit/solve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "base/number.h"
#include "circuit/nodes.h"
#include "circuit_fixtures.h"

namespace ohm {
namespace {

using namespace ohm::testing;

// Potentials at the ∧ and ∨ terminals, and the current from ∧ to ∨, which reads negative for a
// turned element.
struct Expected {
  double potential_a, potential_b, current;
};

// Builds the nodes of a lab and solves its source circuit with the source's
// own EMF and internal resistance.
AnalysisState solve_lab(const List<ComponentRecord>& lab, const List<WireRecord>& lab_wires) {
  NodeList ammeter, nodes;
  // Circuit 0 is the source circuit, which every result checked here must carry.
  build_nodes(lab, lab_wires, 0, ammeter, nodes);
  AnalysisState state;
  // Without a part named 电源1, the state keeps its default EMF and internal resistance.
  for (const auto& c : lab)
    if (c.name == "电源1") {
      state.source_emf = c.value;
      state.source_resistance = c.resistance;
    }
  solve_source_circuit(nodes, lab, state);
  return state;
}

void expect_results(const AnalysisState& state, const std::map<std::string, Expected>& expected,
                    const std::string& what) {
  // Counts results per name, so a second result for the same element fails the one-result check
  // even when its values match.
  std::map<std::string, int> seen;
  for (const auto& r : state.analysis_results) {
    EXPECT_TRUE(std::isfinite(r.potential_a) && std::isfinite(r.potential_b) && std::isfinite(r.current)) << what;
    EXPECT_EQ(r.circuit, 0) << what;
    ++seen[r.name];
    const auto it = expected.find(r.name);
    if (it == expected.end()) {
      ADD_FAILURE() << what << ": unexpected result for " << r.name;
      continue;
    }
    EXPECT_NEAR(r.potential_a, it->second.potential_a, 1e-12) << what << " " << r.name;
    EXPECT_NEAR(r.potential_b, it->second.potential_b, 1e-12) << what << " " << r.name;
    EXPECT_NEAR(r.current, it->second.current, 1e-12) << what << " " << r.name;
  }
  for (const auto& [name, e] : expected) EXPECT_EQ(seen[name], 1) << what << ": one result for " << name;
  // This is checked only when something is expected, because the too-complex case expects no
  // results and gets none.
  if (!expected.empty() && !state.analysis_results.empty()) {
    EXPECT_EQ(state.analysis_results[1].name, "电源1") << what << ": the source's result comes first";
  }
}

struct SolveCase {
  std::string what;
  List<ComponentRecord> lab;
  List<WireRecord> wires;
  const char* message;
  std::map<std::string, Expected> results;
};

void run(const SolveCase& c) {
  const auto state = solve_lab(c.lab, c.wires);
  EXPECT_EQ(state.analysis_message, c.message) << c.what;
  // source_shorted must be 1 for the shorted message and 0 for every other outcome.
  EXPECT_EQ(state.source_shorted, std::string(c.message) == message_source_shorted ? 1 : 0) << c.what;
  expect_results(state, c.results, c.what);
}

ComponentRecord lamp(const char* name, double resistance) { return part("电灯", name, resistance); }
ComponentRecord resistor(const char* name, double resistance) { return part("电阻", name, resistance); }

TEST(SourceSolve, Outcomes) {
  // A 6 V source with 2 ohms inside and a 10 ohm lamp gives 0.5 A and 5 V at the terminals, and
  // the source's own current reads negative. A short reports 0 V and a current of -E/r: 6/2 gives
  // -3, and a switch across a 4 ohm load with 1 ohm inside gives -6. With no internal resistance
  // the current is -no_reading. An open loop keeps the EMF across the terminals with no current.
  // The bridge with F joined across the supply gives message_too_complex and no results.
  const SolveCase cases[] = {
      {"a lamp across the source",
       parts({source(6, 2), lamp("电灯1", 10)}),
       wires({{"电源1∧", "电灯1∧"}, {"电灯1∨", "电源1∨"}}),
       message_circuit_ok,
       {{"电源1", {5, 0, -0.5}}, {"电灯1", {5, 0, 0.5}}}},
      {"the lamp wired the other way",
       parts({source(6, 2), lamp("电灯1", 10)}),
       wires({{"电源1∧", "电灯1∨"}, {"电灯1∧", "电源1∨"}}),
       message_circuit_ok,
       {{"电源1", {5, 0, -0.5}}, {"电灯1", {0, 5, -0.5}}}},
      {"a closed switch across a source without internal resistance",
       parts({source(6, 0), part("开关", "开关1", 0, 1)}),
       wires({{"电源1∧", "开关1∧"}, {"开关1∨", "电源1∨"}}),
       message_source_shorted,
       {{"电源1", {0, 0, -no_reading}}}},
      {"a closed switch across a source of 2 ohms",
       parts({source(6, 2), part("开关", "开关1", 0, 1)}),
       wires({{"电源1∧", "开关1∧"}, {"开关1∨", "电源1∨"}}),
       message_source_shorted,
       {{"电源1", {0, 0, -3}}}},
      {"a closed switch across the load",
       parts({source(6, 1), resistor("电阻1", 4), part("开关", "开关1", 0, 1)}),
       wires({{"电源1∧", "电阻1∧"}, {"电阻1∨", "电源1∨"}, {"电阻1∧", "开关1∧"}, {"开关1∨", "电阻1∨"}}),
       message_source_shorted,
       {{"电源1", {0, 0, -6}}}},
      {"an open switch in series with a lamp",
       parts({source(6, 2), lamp("电灯1", 10), part("开关", "开关1", 0, 0)}),
       wires({{"电源1∧", "开关1∧"}, {"开关1∨", "电灯1∧"}, {"电灯1∨", "电源1∨"}}),
       message_open_loop,
       {{"电源1", {6, 0, 0}}}},
      {"a bridge with a resistor across it",
       parts({source(6, 0), resistor("B", 1), resistor("C", 2), resistor("A", 3), resistor("D", 4), resistor("E", 5),
              resistor("F", 6)}),
       wires({{"电源1∧", "B∧"},
              {"B∧", "D∧"},
              {"B∨", "A∧"},
              {"A∧", "C∧"},
              {"D∨", "A∨"},
              {"A∨", "E∧"},
              {"C∨", "E∨"},
              {"E∨", "电源1∨"},
              {"F∧", "电源1∧"},
              {"F∨", "电源1∨"}}),
       message_too_complex,
       {}},
      {"two in series, the second turned",
       parts({source(10, 0), resistor("电阻1", 2), resistor("电阻2", 3)}),
       wires({{"电源1∧", "电阻1∧"}, {"电阻1∨", "电阻2∨"}, {"电阻2∧", "电源1∨"}}),
       message_circuit_ok,
       {{"电源1", {10, 0, -2}}, {"电阻1", {10, 6, 2}}, {"电阻2", {0, 6, -2}}}},
      {"two in parallel",
       parts({source(6, 0), resistor("电阻1", 6), resistor("电阻2", 3)}),
       wires({{"电源1∧", "电阻1∧"}, {"电阻1∧", "电阻2∧"}, {"电阻1∨", "电阻2∨"}, {"电阻2∨", "电源1∨"}}),
       message_circuit_ok,
       {{"电源1", {6, 0, -3}}, {"电阻1", {6, 0, 1}}, {"电阻2", {6, 0, 2}}}},
      {"a balanced bridge: its middle element carries nothing",
       parts({source(3, 0), resistor("B", 1), resistor("C", 2), resistor("A", 5), resistor("D", 1), resistor("E", 2)}),
       wires({{"电源1∧", "B∧"},
              {"B∧", "D∧"},
              {"B∨", "A∧"},
              {"A∧", "C∧"},
              {"D∨", "A∨"},
              {"A∨", "E∧"},
              {"C∨", "E∨"},
              {"E∨", "电源1∨"}}),
       message_circuit_ok,
       {{"电源1", {3, 0, -2}},
        {"B", {3, 2, 1}},
        {"C", {2, 0, 1}},
        {"A", {2, 2, 0}},
        {"D", {3, 2, 1}},
        {"E", {2, 0, 1}}}},
      {"a rheostat's left half; the right half hangs from one node",
       parts({source(6, 0), part("变阻器", "变阻器1", 50, 30)}),
       wires({{"电源1∧", "变阻器1左∧"}, {"变阻器1右∧", "电源1∨"}}),
       message_circuit_ok,
       {{"电源1", {6, 0, -0.4}}, {"变阻器1左", {6, 0, 0.4}}}},
      {"a lamp hanging from one node of the loop",
       parts({source(6, 0), resistor("电阻1", 3), lamp("电灯1", 10)}),
       wires({{"电源1∧", "电阻1∧"}, {"电阻1∨", "电源1∨"}, {"电灯1∧", "电阻1∧"}}),
       message_circuit_ok,
       {{"电源1", {6, 0, -2}}, {"电阻1", {6, 0, 2}}}},
      {"the multimeter on a current range is a contact",
       parts({source(6, 0), resistor("电阻1", 3), part("多用表", "多用表1", 90, 18)}),
       wires({{"电源1∧", "多用表1∧"}, {"多用表1∨", "电阻1∧"}, {"电阻1∨", "电源1∨"}}),
       message_circuit_ok,
       {{"电源1", {6, 0, -2}}, {"电阻1", {6, 0, 2}}}},
      {"the multimeter on an ohm range is open in the source circuit",
       parts({source(6, 0), resistor("电阻1", 3), part("多用表", "多用表1", 90, 5)}),
       wires({{"电源1∧", "多用表1∧"}, {"多用表1∨", "电阻1∧"}, {"电阻1∨", "电源1∨"}}),
       message_open_loop,
       {{"电源1", {6, 0, 0}}}},
  };
  // 2 and 3 ohms in series on 10 V carry 2 A, with the joint at 6 V. 6 and 3 ohms in parallel
  // carry 1 A and 2 A. In the balanced bridge, paths B-C and D-E are 3 ohms each, so each carries
  // 1 A, both midpoints sit at 2 V and A carries nothing. The rheostat's left half at state 30 is
  // 15 ohms and carries 0.4 A. Elements hanging from one node, and a multimeter on a current
  // range, get no result of their own.
  for (const auto& c : cases) run(c);
}

TEST(SourceSolve, DoubleThrowSwitchFeedsOneSide) {
  struct Case {
    int state;
    const char* message;
    std::map<std::string, Expected> results;
  };
  // State 1 feeds 电灯1 with 6/10 = 0.6 A and state 3 feeds 电灯2 with 6/5 = 1.2 A. States 0 and 2
  // leave an open loop.
  const Case cases[] = {
      {1, message_circuit_ok, {{"电源1", {6, 0, -0.6}}, {"电灯1", {6, 0, 0.6}}}},
      {3, message_circuit_ok, {{"电源1", {6, 0, -1.2}}, {"电灯2", {6, 0, 1.2}}}},
      {0, message_open_loop, {{"电源1", {6, 0, 0}}}},
      {2, message_open_loop, {{"电源1", {6, 0, 0}}}},
  };
  for (const auto& c : cases) {
    const auto lab = parts({source(6, 0), part("双掷", "双掷开关1", 0, c.state), lamp("电灯1", 10), lamp("电灯2", 5)});
    // The source meets only 双掷开关1左∨, while 电灯1 hangs from 左∧ and 电灯2 from 右∨. So which lamp lights
    // depends on the switch state alone.
    const auto lab_wires = wires({{"电源1∧", "双掷开关1左∨"},
                                  {"双掷开关1左∧", "电灯1∧"},
                                  {"双掷开关1右∨", "电灯2∧"},
                                  {"电灯1∨", "电源1∨"},
                                  {"电灯2∨", "电源1∨"}});
    run({"double throw " + std::to_string(c.state), lab, lab_wires, c.message, c.results});
  }
}

// Circuits that once stalled the reduction, divided by zero, or let an idle
// network decide the outcome.
TEST(SourceSolve, MendedFaults) {
  // The wire from a terminal to itself must still leave 10 || 10 = 5 ohms and 0.6 A in each
  // resistor. The K network touches no source terminal, so it gets no results and cannot make the
  // outcome too complex. With 0 ohms beside 10, the 5 ohm load and 1 ohm inside give 6/6 = 1 A and
  // 5 V, and the shorted pair gets no results. Minus 10 ohms inside plus a 10 ohm load sums to
  // zero and is reported as a short.
  const SolveCase cases[] = {
      {"a wire from a terminal to itself does not count its element twice",
       parts({source(6, 0), resistor("电阻1", 10), resistor("电阻2", 10)}),
       wires({{"电源1∧", "电阻1∧"},
              {"电阻1∧", "电阻2∧"},
              {"电阻1∨", "电阻2∨"},
              {"电阻2∨", "电源1∨"},
              {"电阻1∧", "电阻1∧"}}),
       message_circuit_ok,
       {{"电源1", {6, 0, -1.2}}, {"电阻1", {6, 0, 0.6}}, {"电阻2", {6, 0, 0.6}}}},
      {"an unpowered network elsewhere on the bench is left alone",
       parts({source(6, 0), resistor("电阻1", 10), resistor("K1", 1), resistor("K2", 2), resistor("K3", 3),
              resistor("K4", 4), resistor("K5", 5), resistor("K6", 6)}),
       // K1..K6 join four points each to each: beyond series and parallel.
       wires({{"电源1∧", "电阻1∧"},
              {"电阻1∨", "电源1∨"},
              {"K1∧", "K2∧"},
              {"K2∧", "K3∧"},
              {"K1∨", "K4∧"},
              {"K4∧", "K5∧"},
              {"K2∨", "K4∨"},
              {"K4∨", "K6∧"},
              {"K3∨", "K5∨"},
              {"K5∨", "K6∨"}}),
       message_circuit_ok,
       {{"电源1", {6, 0, -0.6}}, {"电阻1", {6, 0, 0.6}}}},
      {"10 ohms in parallel with 0 ohms is a short across the 10 ohms",
       parts({source(6, 1), resistor("电阻1", 5), resistor("电阻2", 10), resistor("电阻3", 0)}),
       wires({{"电源1∧", "电阻1∧"},
              {"电阻1∨", "电阻2∧"},
              {"电阻2∧", "电阻3∧"},
              {"电阻2∨", "电阻3∨"},
              {"电阻3∨", "电源1∨"}}),
       message_circuit_ok,
       {{"电源1", {5, 0, -1}}, {"电阻1", {5, 0, 1}}}},
      {"a load that only a 0 ohm element makes is a short",
       parts({source(6, 0), lamp("电灯1", 0)}),
       wires({{"电源1∧", "电灯1∧"}, {"电灯1∨", "电源1∨"}}),
       message_source_shorted,
       {{"电源1", {0, 0, -no_reading}}}},
      {"internal and load resistance that cancel are a short, not a division by zero",
       parts({source(6, -10), resistor("电阻1", 10)}),
       wires({{"电源1∧", "电阻1∧"}, {"电阻1∨", "电源1∨"}}),
       message_source_shorted,
       {{"电源1", {0, 0, 0.6}}}},  // −E / r
  };
  for (const auto& c : cases) run(c);
}

TEST(SourceSolve, LeavesTheNodeListAndStartsEachCallAfresh) {
  // 3 + 3 ohms in series on 6 V carry 1 A with the joint at 3 V. Only 电阻1's ∨ terminal reads 3, so
  // results[2] is 电阻1, right after the source.
  const auto lab = parts({source(6, 0), resistor("电阻1", 3), resistor("电阻2", 3)});
  NodeList ammeter, nodes;
  build_nodes(lab, wires({{"电源1∧", "电阻1∧"}, {"电阻1∨", "电阻2∧"}, {"电阻2∨", "电源1∨"}}), 0, ammeter, nodes);
  const NodeList before = nodes;
  AnalysisState state;
  state.source_emf = 6;
  // This stale entry must be cleared: three results afterwards means the source and the two
  // resistors only.
  state.analysis_results.push_back({"stale", 1, 2, 3, 0});
  solve_source_circuit(nodes, lab, state);
  // The solve leaves the node list as it found it, so one list can serve repeated solves.
  EXPECT_EQ(nodes, before);
  ASSERT_EQ(state.analysis_results.size(), 3);
  // A second call on the same state still gives three results, so results are replaced, not
  // appended.
  solve_source_circuit(nodes, lab, state);
  EXPECT_EQ(state.analysis_results.size(), 3);
  EXPECT_NEAR(state.analysis_results[2].potential_b, 3, 1e-12);
}

// ---- Distribution ----------------------------------------------------------

TEST(Distribution, MemberTextsTurnTheirElements) {
  const auto lab = parts(
      {resistor("R2", 2), resistor("R3", 3), resistor("R6", 6), resistor("Q3", 3), part("变阻器", "变阻器1", 50, 30)});
  List<PseudoComponentRecord> groups;
  // Each group record holds a name, topology mark, member texts, an empty list and a total
  // resistance. 拟组件3 lists 拟组件2 as a member, so distribution recurses into it.
  groups.push_back({"拟组件1", "-", text_list({"R2∧", "R3∨"}), {}, 5, 0, 0});
  groups.push_back({"拟组件2", "|", text_list({"R6∧", "Q3∨"}), {}, 2, 0, 0});
  groups.push_back({"拟组件3", "-", text_list({"变阻器1右∧", "拟组件2∧"}), {}, 37, 0, 0});
  struct Case {
    std::string name;
    double pa, pb;
    std::vector<AnalysisResultRecord> results;
  };
  // 拟组件1 on 10 V carries 10/5 = 2 A, so R2 drops to 6 V and the turned R3 reads 0 to 6 at -2 A.
  // 拟组件3 on 37 V carries 1 A, and the rheostat's right half, 35 ohms at slider state 30, drops to
  // 2 V. 拟组件2 then splits those 2 V as 1/3 A and -2/3 A, and gets no result itself. A plain
  // element gets one result, (1 - 5)/2 = -2 A.
  const Case cases[] = {
      {"拟组件1", 10, 0, {{"R2", 10, 6, 2, 0}, {"R3", 0, 6, -2, 0}}},
      {"拟组件2", 6, 0, {{"R6", 6, 0, 1, 0}, {"Q3", 0, 6, -2, 0}}},
      {"拟组件3", 37, 0, {{"变阻器1右", 37, 2, 1, 0}, {"R6", 2, 0, 1.0 / 3, 0}, {"Q3", 0, 2, -2.0 / 3, 0}}},
      {"R2", 1, 5, {{"R2", 1, 5, -2, 0}}},
  };
  for (const auto& c : cases) {
    List<AnalysisResultRecord> results;
    distribute_to_members(lab, groups, c.name, c.pa, c.pb, 0, results);
    ASSERT_EQ(results.size(), static_cast<int>(c.results.size())) << c.name;
    for (int i = 1; i <= results.size(); ++i) {
      const auto& got = results[i];
      const auto& want = c.results[i - 1];
      EXPECT_EQ(got.name, want.name) << c.name;
      EXPECT_NEAR(got.potential_a, want.potential_a, 1e-12) << c.name << " " << want.name;
      EXPECT_NEAR(got.potential_b, want.potential_b, 1e-12) << c.name << " " << want.name;
      EXPECT_NEAR(got.current, want.current, 1e-12) << c.name << " " << want.name;
    }
  }
}

TEST(Distribution, ProbeCircuitAndUnknownNames) {
  List<AnalysisResultRecord> results;
  // With an empty lab and no groups, the name still gets one result carrying the given circuit, 1
  // here.
  distribute_to_members({}, {}, "电灯9", 3, 1, 1, results);
  ASSERT_EQ(results.size(), 1);
  EXPECT_EQ(results[1], (AnalysisResultRecord{"电灯9", 3, 1, 0, 1}));  // no resistance: no current, no infinity
}

}  // namespace
}  // namespace ohm
