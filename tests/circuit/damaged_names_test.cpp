// Names that only a damaged file holds: repeated, or readable as the
// reductions' own names or as part of a terminal id. The node lists know an
// element by its name alone, so such a lab must end as a circuit beyond the
// analysis, never in a crash or in readings of another circuit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/number.h"
#include "circuit/nodes.h"
#include "lab_fixtures.h"
#include "random_circuits.h"

namespace ohm::testing {
namespace {

// Gives the component a new name, and its wires with it.
void rename(CircuitDocument& lab, int position, const std::string& name) {
  const std::string old = lab.components[position].name;
  lab.components[position].name = name;
  for (auto& w : lab.wires)
    for (std::string* end : {&w.end_a, &w.end_b})
      for (const char* rest : {"∧", "∨", "左∧", "左∨", "右∧", "右∨"})
        if (*end == old + rest) *end = name + rest;
}

int position_of(const CircuitDocument& lab, const std::string& name) {
  for (int i = 1; i <= lab.components.size(); ++i)
    if (lab.components[i].name == name) return i;
  return 0;
}

void expect_beyond(const CircuitDocument& lab, const LabAnalysis& state, const std::string& what) {
  EXPECT_EQ(state.analysis_message, message_too_complex) << what;
  // The meters then read as out of the circuit, as in any circuit beyond it.
  EXPECT_TRUE(state.hint_text.starts_with(message_too_complex)) << what;
  EXPECT_TRUE(state.analysis_results.empty()) << what;
  for (const auto& c : lab.components) {
    EXPECT_EQ(c.current, 0) << what << " " << c.name;
    EXPECT_EQ(c.voltage, 0) << what << " " << c.name;
  }
}

TEST(DamagedNames, ALabWithNamesItCannotTellApartIsBeyondTheAnalysis) {
  // 6 V over 电阻1 in series with 电阻2 ∥ 电阻3, an ideal ammeter in the
  // loop. Each case damages one name; the sound lab is analysed between
  // them with the same state, so nothing kept from it may answer for them.
  auto sound_lab = [] {
    LabBuilder b;
    b.add("电源");
    for (int k = 1; k <= 3; ++k) b.add("电阻", k);
    b.add("流表双");
    b.loop({"电源1∧", "理想电流表1∧"}).loop({"理想电流表1∨", "电阻1∧"});
    b.wire("电阻1∨", "电阻2∧").wire("电阻1∨", "电阻3∧").wire("电阻2∨", "电源1∨").wire("电阻3∨", "电源1∨");
    return b;
  };
  struct Case {
    const char* what;
    const char* component;  // renamed, with its wires
    const char* name;
  };
  const Case cases[] = {
      {"a group's name, the one whose member it would be", "电阻1", "拟组件2"},
      {"the first group's name", "电阻1", "拟组件1"},
      {"a group's name inside the parallel pair", "电阻3", "拟组件1"},
      {"the diagram's source", "电阻1", "拟电源1"},
      {"a group's prefix alone", "电阻2", "拟组件"},
      {"a repeated name", "电阻1", "电阻2"},
      {"the source's name twice", "电阻1", "电源1"},
      {"a meter's name twice", "电阻3", "理想电流表1"},
      {"a terminal mark inside", "电阻1", "电阻∧1"},
      {"a terminal mark at the end", "电阻2", "电阻2∨"},
      {"a diagram mark", "电阻1", "电阻○1"},
      {"a half's name of another", "电阻1", "电阻2左"},
      {"a half's ending", "电阻3", "电阻3右"},
      {"an empty name", "电阻1", ""},
  };
  LabAnalysis state;
  for (const auto& c : cases) {
    LabBuilder sound = sound_lab();
    analyse(sound.lab, state);
    ASSERT_EQ(state.analysis_message, message_circuit_ok) << c.what;
    EXPECT_NE(sound["理想电流表1"].current, 0) << c.what;

    LabBuilder damaged = sound_lab();
    rename(damaged.lab, position_of(damaged.lab, c.component), c.name);
    analyse(damaged.lab, state);
    expect_beyond(damaged.lab, state, c.what);
  }

  // A wire end that names a group is as bad as a component that does.
  LabBuilder b = sound_lab();
  b.wire("电阻1∨", "拟组件1∧");
  analyse(b.lab, state);
  expect_beyond(b.lab, state, "a wire to a group's terminal");
}

TEST(DamagedNames, AnyRenameEndsWithFiniteReadingsOrBeyond) {
  // Random labs of every kind of part, one component renamed (its wires
  // following it or not), analysed with one state throughout.
  Generator gen(91);
  LabMaker maker(gen);
  AnalysisState state;
  int beyond = 0, solved = 0;
  for (int round = 0; round < 300; ++round) {
    GeneratedLab g = maker.make(gen.any_circuit(2 + gen.below(15)), Extras::all);
    CircuitDocument& lab = g.lab;
    const int victim = 1 + gen.below(lab.components.size());
    const std::string other = lab.components[1 + gen.below(lab.components.size())].name;
    const std::string pool[] = {"拟组件" + std::to_string(1 + gen.below(6)),
                                "拟电源1",
                                other,
                                other + (gen.below(2) ? "左" : "右"),
                                other + (gen.below(2) ? "∧" : "∨"),
                                "元" + std::string(gen.below(2) ? "●" : "◎") + "件",
                                "改名" + std::to_string(round)};
    const std::string name = pool[gen.below(std::size(pool))];
    const bool sound = component_name_sound(name) && (name != other || other == lab.components[victim].name);
    if (gen.below(4) == 0)
      lab.components[victim].name = name;  // the wires still name the old one
    else
      rename(lab, victim, name);
    const std::string what = "round " + std::to_string(round) + " renamed to " + name;

    analyse_circuit(lab, state);
    if (!sound) {
      ++beyond;
      EXPECT_EQ(state.analysis_message, message_too_complex) << what;
      EXPECT_TRUE(state.analysis_results.empty()) << what;
    } else {
      solved += state.analysis_message == message_circuit_ok;
    }
    for (const auto& r : state.analysis_results)
      EXPECT_TRUE(std::isfinite(r.potential_a) && std::isfinite(r.potential_b) && std::isfinite(r.current))
          << what << " " << r.name;
    for (const auto& c : lab.components)
      EXPECT_TRUE(std::isfinite(c.current) && std::isfinite(c.voltage) && std::isfinite(c.measured_resistance))
          << what << " " << c.name;
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(beyond, 100);
  EXPECT_GT(solved, 20);
}

}  // namespace
}  // namespace ohm::testing
