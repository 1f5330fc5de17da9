// An analysis keeps the last node lists and the last reduction of the source
// circuit for as long as the lab keeps its shape. After every kind of edit,
// an analysis with what was kept must write exactly what an analysis from
// nothing writes: new values taken up, a changed shape never served stale.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "circuit/analyse.h"
#include "random_circuits.h"

namespace ohm {
namespace {

using namespace ohm::testing;

// What an analysis writes, compared with == (a stale value differs by far
// more than a last bit; the recorded readings hold the bits).
void expect_same(const CircuitDocument& kept, const AnalysisState& kept_state, const CircuitDocument& fresh,
                 const AnalysisState& fresh_state, const std::string& what) {
  EXPECT_EQ(kept_state.analysis_message, fresh_state.analysis_message) << what;
  EXPECT_TRUE(kept_state.analysis_results == fresh_state.analysis_results) << what;
  ASSERT_EQ(kept.components.size(), fresh.components.size()) << what;
  for (int i = 1; i <= kept.components.size(); ++i)
    EXPECT_TRUE(kept.components[i] == fresh.components[i]) << what << ": " << kept.components[i].name;
  EXPECT_TRUE(kept.wires == fresh.wires) << what;
}

int pick(Generator& gen, const CircuitDocument& lab, const char* kind) {
  std::vector<int> at;
  for (int i = 1; i <= lab.components.size(); ++i)
    if (lab.components[i].kind == kind) at.push_back(i);
  return at.empty() ? 0 : at[gen.below(static_cast<int>(at.size()))];
}

// Edits, each of which keeps or changes the circuit's shape.
using Edit = std::function<void(Generator&, CircuitDocument&)>;
const std::vector<std::pair<const char*, Edit>> edits = {
    {"a resistance",
     [](Generator& gen, CircuitDocument& lab) {
       lab.components[1 + gen.below(lab.components.size())].resistance = std::pow(10.0, gen.uniform(0, 5));
     }},
    {"a slider inside the coil",
     [](Generator& gen, CircuitDocument& lab) {
       if (const int i = pick(gen, lab, "变阻器")) lab.components[i].state = 1 + gen.below(99);
     }},
    {"a slider to an end",
     [](Generator& gen, CircuitDocument& lab) {
       if (const int i = pick(gen, lab, "变阻器")) lab.components[i].state = gen.below(2) ? 0 : 100;
     }},
    {"a switch",
     [](Generator& gen, CircuitDocument& lab) {
       if (const int i = pick(gen, lab, "开关")) lab.components[i].state ^= 1;
     }},
    {"a lamp shorted",
     [](Generator& gen, CircuitDocument& lab) {
       if (const int i = pick(gen, lab, "电灯")) lab.components[i].state = -1;
     }},
    {"a wire taken away",
     [](Generator& gen, CircuitDocument& lab) {
       if (!lab.wires.empty()) lab.wires.remove(1 + gen.below(lab.wires.size()));
     }},
    {"two components swapped in the list",
     [](Generator& gen, CircuitDocument& lab) {
       std::swap(lab.components[1 + gen.below(lab.components.size())],
                 lab.components[1 + gen.below(lab.components.size())]);
     }},
    {"the source's EMF",
     [](Generator& gen, CircuitDocument& lab) { lab.components[1].value = gen.uniform(1, 24); }},
};

TEST(AnalysisReuse, EveryEditGivesWhatAFreshAnalysisGives) {
  const RedrawHook previous = set_redraw_hook(nullptr);
  Generator gen(41);
  LabMaker maker(gen);
  for (int round = 0; round < 150; ++round) {
    const Graph graph = round % 2 ? gen.series_parallel_circuit(2 + gen.below(20)) : gen.single_bridge(2 + gen.below(20));
    CircuitDocument lab = maker.make(graph, Extras::all, false).lab;
    // A temperature-dependent lamp changes its resistance between the passes
    // of one analysis.
    if (const int lamp = pick(gen, lab, "电灯"); lamp != 0 && gen.below(2)) {
      lab.components[lamp].kind = "温变电灯";
      lab.components[lamp].extra_value = lab.components[lamp].resistance;
      lab.temp_lamp_present = 1;
    }
    AnalysisState kept;
    analyse_circuit(lab, kept);
    for (int step = 0; step < 6; ++step) {
      const auto& [name, edit] = edits[gen.below(static_cast<int>(edits.size()))];
      edit(gen, lab);
      CircuitDocument fresh_lab = lab;
      AnalysisState fresh;
      analyse_circuit(lab, kept);
      analyse_circuit(fresh_lab, fresh);
      expect_same(lab, kept, fresh_lab, fresh, "round " + std::to_string(round) + " after " + name);
      if (::testing::Test::HasFailure()) break;
    }
    if (::testing::Test::HasFailure()) break;
  }
  set_redraw_hook(previous);
}

}  // namespace
}  // namespace ohm
