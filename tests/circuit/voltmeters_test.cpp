/*
 * Tests how terminals are merged into equipotential groups, and the pass that uses those groups
 * and the analysis results to set voltmeter readings and diode states. Table cases fix the
 * grouping rules and the diode threshold. Built labs run the whole analysis to check readings
 * across idle parts, readings between the source and probe circuits, and the multimeter's volt
 * ranges. A plain reference loop is then compared with the real pass on random layouts.
 */
#include "circuit/voltmeters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "base/number.h"
#include "circuit/nodes.h"
#include "circuit_fixtures.h"
#include "lab_fixtures.h"

namespace ohm {
namespace {

using namespace ohm::testing;

// Copies the braced records into a List, so that cases can write their results inline.
List<AnalysisResultRecord> results_of(std::initializer_list<AnalysisResultRecord> records) {
  List<AnalysisResultRecord> out;
  for (const auto& r : records) out.push_back(r);
  return out;
}

TEST(EquipotentialGroups, IdleElementsJoinTheirSides) {
  struct Case {
    const char* what;
    List<ComponentRecord> lab;
    std::vector<Texts> nodes;
    List<AnalysisResultRecord> results;
    std::vector<Texts> groups;
  };
  const Case cases[] = {
      {"the higher group joins the lower, in its order",
       parts({part("电阻", "R1", 5), part("电阻", "R2", 5)}),
       {{"A∧", "R1∨"}, {"B∧"}, {"R1∧", "C∧", "R2∨"}},
       results_of({{"R2", 1, 0, 0, 0}}),
       {{"A∧", "R1∨", "R1∧", "C∧", "R2∨"}, {"B∧"}}},
      {"a side in no group joins the other's group; neither makes a new one",
       parts({part("电阻", "R1", 5), part("电铃", "R2", 5)}),
       {{"A∧", "R1∧"}},
       {},
       {{"A∧", "R1∧", "R1∨"}, {"R2∧", "R2∨"}}},
      {"switches, the diode, ideal meters, open or shorted parts stay apart",
       parts({part("开关", "S1", 0, 1), part("二极管", "D1"), part("压表双", "理想电压表1"), part("电阻", "R1", 5, 1),
              part("电灯", "L1", 5, -1), part("电阻箱", "B1", 0), part("电源", "电源1")}),
       {{"S1∧", "D1∧", "理想电压表1∧", "R1∧", "L1∧", "B1∧", "电源1∧"}},
       {},
       {{"S1∧", "D1∧", "理想电压表1∧", "R1∧", "L1∧", "B1∧", "电源1∧"}}},
      {"a rheostat at slider 0 joins only across its right half",
       parts({part("变阻器", "P1", 50, 0)}),
       {{"P1左∧", "P1左∨", "P1右∧"}, {"P1右∨", "X∧"}},
       {},
       {{"P1左∧", "P1左∨", "P1右∧", "P1右∨", "X∧"}}},
      {"a rheostat's half with a result stays apart",
       parts({part("变阻器", "P1", 50, 40)}),
       {{"P1左∧"}, {"P1左∨", "P1右∧"}, {"P1右∨"}},
       results_of({{"P1左", 1, 0, 0, 0}}),
       {{"P1左∧"}, {"P1左∨", "P1右∧", "P1右∨"}}},
  };
  for (const auto& c : cases) {
    // The stale group goes in first, so this test also shows that the call replaces the output
    // rather than appending to it.
    NodeList groups = nodes_of({{"stale"}});
    equipotential_groups(c.results, c.lab, nodes_of(c.nodes), groups);
    EXPECT_EQ(texts_of(groups), c.groups) << c.what;
  }
}

TEST(VoltmetersAndDiodes, DiodeDecision) {
  struct Case {
    const char* what;
    std::vector<Texts> groups;
    double forward;
    int answer;
  };
  const Case cases[] = {
      {"exactly the tolerance stays off", {{"二极管1∧", "R1∧"}, {"二极管1∨", "R1∨"}}, 1e-7, 0},
      {"just above it turns on", {{"二极管1∧", "R1∧"}, {"二极管1∨", "R1∨"}}, 1.1e-7, 1},
      {"reversed stays off", {{"二极管1∧", "R1∨"}, {"二极管1∨", "R1∧"}}, 5, 0},
      {"one side in no circuit is not decided", {{"二极管1∧", "R1∧"}, {"二极管1∨"}}, 5, 0},
  };
  for (const auto& c : cases) {
    auto lab = parts({part("二极管", "二极管1"), part("压表双", "理想电压表1")});
    // Only R1 has a result: its ∧ side is at the case's forward value and its ∨ side is at 0, so
    // the diode's ∧ side takes the forward value when it shares R1∧'s group.
    const auto results = results_of({{"R1", c.forward, 0, 0, 0}});
    EXPECT_EQ(voltmeters_and_diodes(nodes_of(c.groups), lab, results, diode_mode), c.answer) << c.what;
    // List counts from 1 (the random test fills three meters and reads them at 1 to 3), so lab[1]
    // is the diode.
    EXPECT_EQ(lab[1].state, c.answer) << c.what;
  }
}

// A 6 V loop through a 10 Ω resistor R1; R2 hangs from the positive pole.
LabBuilder loop_with_hanging_resistor() {
  LabBuilder b;
  b.add("电源");
  b.add("电阻", 1);
  b.add("电阻", 2);
  b.add("压表双");
  b["电阻1"].resistance = 10;
  // R2's ∨ side is left free, so R2 carries no current; its ∧ side sits at the source's positive 6
  // V.
  b.loop({"电源1∧", "电阻1∧"}).loop({"电阻1∨", "电源1∨"}).wire("电源1∧", "电阻2∧");
  return b;
}

TEST(VoltmetersAndDiodes, ReadingsAcrossIdleParts) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> wires;
    int in_circuit;
    double voltage;
  };
  const Case cases[] = {
      {"through a resistor that carries no current",
       {{"电阻2∨", "理想电压表1∧"}, {"理想电压表1∨", "电源1∨"}},
       1,
       6},
      {"the other way round", {{"电阻2∨", "理想电压表1∨"}, {"理想电压表1∧", "电源1∨"}}, 1, -6},
      {"a side that reaches only idle parts", {{"电阻2∨", "理想电压表1∧"}, {"理想电压表1∨", "电阻3∧"}}, 0, 0},
  };
  for (const auto& c : cases) {
    LabBuilder b = loop_with_hanging_resistor();
    // R3 is only wired when a case wires it, and it always stays outside the loop, so it never
    // gets a result of its own.
    b.add("电阻", 3);
    for (const auto& [x, y] : c.wires) b.wire(x, y);
    LabAnalysis state;
    analyse(b.lab, state);
    EXPECT_EQ(b["理想电压表1"].in_circuit, c.in_circuit) << c.what;
    EXPECT_DOUBLE_EQ(b["理想电压表1"].voltage, c.voltage) << c.what;
  }
}

TEST(VoltmetersAndDiodes, AcrossTheSourceAndTheProbeCircuits) {
  // The probes (selector 5: 1.5 V behind 200 Ω) on a 100 Ω resistor R3, its
  // "∨" side at 0.5 V in the probe circuit; the voltmeter from the source
  // circuit's 6 V to R3's side at 0 V in the probe circuit.
  for (bool joined : {false, true}) {
    LabBuilder b = loop_with_hanging_resistor();
    b.add("多用表");
    b["多用表1"].state = 5;
    b.add("电阻", 3);
    b["电阻3"].resistance = 100;
    b.wire("多用表1∧", "电阻3∧").wire("多用表1∨", "电阻3∨");
    b.wire("电阻1∧", "理想电压表1∧").wire("理想电压表1∨", "电阻3∧");
    if (joined) b.wire("电阻3∨", "电源1∨");  // 0 V of the source is 0.5 V of the probes
    LabAnalysis state;
    analyse(b.lab, state);
    EXPECT_DOUBLE_EQ(b["多用表1"].measured_resistance, 100) << joined;
    EXPECT_EQ(b["理想电压表1"].in_circuit, joined ? 1 : 0);
    // When joined, R3∨'s group holds the source's 0 V and the probe circuit's 0.5 V. The meter's ∧
    // side is at 6 V in the source circuit and its ∨ side is at 0 V in the probe circuit, so it
    // reads (6 − 0 + 0.5) − 0 = 6.5.
    EXPECT_DOUBLE_EQ(b["理想电压表1"].voltage, joined ? 6.5 : 0);
  }
}

TEST(VoltmetersAndDiodes, MultimeterOnlyOnItsVoltRanges) {
  // The selectors fall on both sides of each edge of the volt range 12 to 16 (11 and 12, 16 and
  // 17), plus values further out.
  for (int selector : {1, 7, 11, 12, 16, 17, 20}) {
    LabBuilder b;
    b.add("电源");
    b.add("电阻");
    b.add("多用表");
    b["多用表1"].state = selector;
    b.loop({"电源1∧", "电阻1∧"}).loop({"电阻1∨", "电源1∨"});
    b.wire("多用表1∧", "电阻1∧").wire("多用表1∨", "电阻1∨");
    LabAnalysis state;
    analyse(b.lab, state);
    const bool volts = selector >= 12 && selector <= 16;
    EXPECT_DOUBLE_EQ(b["多用表1"].voltage, volts ? 6 : 0) << selector;
  }
}

// The voltmeter readings spelt out as loops over every result, probe
// result and group, the last matching triple standing for the junction.
void plain_voltmeters(const NodeList& groups, List<ComponentRecord>& lab, const List<AnalysisResultRecord>& results) {
  auto holds = [](const NodeRecord& g, const std::string& t) { return list_contains(g.terminals, t) == 1; };
  bool source = false, probe = false;
  // These flags record whether any result lies in the source circuit (0) and whether any lies in
  // the probe circuit (1). A junction is only looked for when both are present.
  for (const auto& r : results) source = source || r.circuit == 0, probe = probe || r.circuit == 1;
  bool junction = false;
  double sj = 0, pj = 0;
  // Each group is tested for four side pairings, in a fixed order. The last group to match, over
  // all source and probe result pairs, sets the offsets sj and pj.
  if (source && probe)
    for (const auto& j : results) {
      if (j.circuit == 1) continue;
      for (const auto& k : results) {
        if (k.circuit == 0) continue;
        for (const auto& g : groups) {
          const std::string ju = j.name + "∧", jd = j.name + "∨", ku = k.name + "∧", kd = k.name + "∨";
          if (holds(g, ju) && holds(g, ku)) sj = j.potential_a, pj = k.potential_a, junction = true;
          else if (holds(g, jd) && holds(g, kd)) sj = j.potential_b, pj = k.potential_b, junction = true;
          else if (holds(g, ju) && holds(g, kd)) sj = j.potential_a, pj = k.potential_b, junction = true;
          else if (holds(g, jd) && holds(g, ku)) sj = j.potential_b, pj = k.potential_a, junction = true;
        }
      }
    }
  // Finds the first group that holds terminal t. Within that group it takes the first result, in
  // results order, that has a side there. If that group holds no result side, it fails without
  // trying later groups.
  auto side = [&](const std::string& t, double& v, int& circuit) {
    for (const auto& g : groups) {
      if (!holds(g, t)) continue;
      for (const auto& r : results) {
        if (holds(g, r.name + "∧")) return v = r.potential_a, circuit = r.circuit, true;
        if (holds(g, r.name + "∨")) return v = r.potential_b, circuit = r.circuit, true;
      }
      return false;
    }
    return false;
  };
  for (auto& c : lab) {
    double up = 0, down = 0;
    int cu = 0, cd = 0;
    // A meter with an unresolved side is skipped and keeps its earlier reading. This is why both
    // sides of the comparison below start from the same copy.
    if (!side(c.name + "∧", up, cu) || !side(c.name + "∨", down, cd)) continue;
    if (cu == cd) {
      c.voltage = up - down, c.in_circuit = 1;
    } else if (junction) {
      c.in_circuit = 1;
      // Moves the probe-side potential into source-circuit terms through the junction. For
      // example, a meter from 6 V (source) to 0 V (probe) with sj 0 and pj 0.5 reads 6.5.
      c.voltage = cu == 0 ? (up - sj + pj) - down : (up - pj + sj) - down;
    } else {
      // The two sides are in different circuits and nothing joins them, so the meter is out of
      // circuit and reads 0.
      c.voltage = 0, c.in_circuit = 0;
    }
  }
}

TEST(VoltmetersAndDiodes, ReadsAsTheLoopsOverEveryTriple) {
  // A fixed seed makes every round repeatable, so a reported round and meter number can be
  // replayed.
  std::mt19937 random(45);
  auto below = [&](int n) { return static_cast<int>(random() % n); };
  for (int round = 0; round < 400; ++round) {
    // Results and meters with their terminals scattered over a few groups.
    const int group_count = 1 + below(6);
    std::vector<Texts> groups(group_count);
    List<AnalysisResultRecord> results;
    for (int r = 1, n = 1 + below(8); r <= n; ++r) {
      const std::string name = std::string("R").append(int_text(r));
      // Potentials are whole numbers from 0 to 8, so the sums are exact and the readings can be
      // compared with exact equality. About one record in three gets the mark 1.
      results.push_back({name, double(below(9)), double(below(9)), 0, below(3) == 0 ? 1 : 0});
      for (const char* mark : {"∧", "∨"})
        if (below(4) != 0) groups[below(group_count)].push_back(name + mark);
    }
    List<ComponentRecord> lab;
    for (int m = 1; m <= 3; ++m) {
      const std::string name = "理想电压表" + std::to_string(m);
      lab.push_back(part("压表双", name));
      for (const char* mark : {"∧", "∨"})
        if (below(5) != 0) groups[below(group_count)].push_back(name + mark);
    }
    // Terminal order within a group is shuffled. The reference ignores that order, so the real
    // pass must not depend on it either.
    for (auto& g : groups) std::shuffle(g.begin(), g.end(), random);
    // Both passes start from the same copy, so that meters skipped by both keep equal values.
    auto plain = lab;
    voltmeters_and_diodes(nodes_of(groups), lab, results, voltmeter_mode);
    plain_voltmeters(nodes_of(groups), plain, results);
    for (int m = 1; m <= 3; ++m) {
      EXPECT_EQ(lab[m].in_circuit, plain[m].in_circuit) << "round " << round << " meter " << m;
      EXPECT_EQ(lab[m].voltage, plain[m].voltage) << "round " << round << " meter " << m;
    }
  }
}

}  // namespace
}  // namespace ohm
