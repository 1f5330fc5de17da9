// The indexed reductions and the per-network ammeter walk against the plain
// routines they stand for: on random labs, after every single step, the
// same nodes in the same order and the same groups.
#include <gtest/gtest.h>

#include <unordered_set>

#include "circuit/ammeters.h"
#include "circuit/indexed_network.h"
#include "circuit/nodes.h"
#include "circuit/readings.h"
#include "circuit/reduction.h"
#include "circuit/solve.h"
#include "model/terminal_ids.h"
#include "random_circuits.h"

namespace ohm {
namespace {

using namespace ohm::testing;

// Runs every step on both networks and compares them after it.
class PairedNetwork {
 public:
  // Both networks start from the same node list and settings. A random lab must be indexable, so a
  // fallback is reported before the first comparison runs.
  PairedNetwork(const NodeList& nodes, int mode, int multimeter_on_current, const List<ComponentRecord>& components,
                std::string what)
      : list_(nodes, mode, multimeter_on_current, components),
        indexed_(nodes, mode, multimeter_on_current, components),
        what_(std::move(what)) {
    EXPECT_FALSE(indexed_.fell_back()) << what_;
    compare("prepared");
  }

  // Each network gets its own copy of changed, so neither sees the other's update. The two results
  // must match, and the list network's value goes back to the caller.
  int find_shorted(int& changed) {
    int list_changed = changed, indexed_changed = changed;
    const int a = list_.find_shorted(list_changed);
    const int b = indexed_.find_shorted(indexed_changed);
    EXPECT_EQ(a, b) << what_ << " find_shorted";
    EXPECT_EQ(list_changed, indexed_changed) << what_ << " find_shorted";
    changed = list_changed;
    compare("find_shorted");
    return a;
  }
  int reduce_series() { return step("reduce_series", list_.reduce_series(), indexed_.reduce_series()); }
  int reduce_parallel() { return step("reduce_parallel", list_.reduce_parallel(), indexed_.reduce_parallel()); }
  int reduce_bridge() { return step("reduce_bridge", list_.reduce_bridge(), indexed_.reduce_bridge()); }
  int drop_dangling() { return step("drop_dangling", list_.drop_dangling(), indexed_.drop_dangling()); }
  bool fixed_terminal_alone() {
    EXPECT_EQ(list_.fixed_terminal_alone(), indexed_.fixed_terminal_alone()) << what_;
    return list_.fixed_terminal_alone();
  }

  // Counts comparisons, including the one made at construction. Callers add it to Totals.
  int steps = 0;

 private:
  // Both arguments are evaluated before the call, so both networks have taken the step before
  // compare runs. The list network's result is returned.
  int step(const char* name, int a, int b) {
    EXPECT_EQ(a, b) << what_ << " " << name;
    compare(name);
    return a;
  }
  // Node count, every node's terminals in order, the groups and the group counter are compared
  // after each step. A divergence is therefore caught at the step that made it, not at the end of
  // a reduction.
  void compare(const char* step) {
    ++steps;
    EXPECT_EQ(list_.node_count(), indexed_.node_count()) << what_ << " after " << step;
    EXPECT_EQ(texts_of(list_.nodes()), texts_of(indexed_.nodes())) << what_ << " after " << step;
    EXPECT_EQ(list_.pseudo_components(), indexed_.pseudo_components()) << what_ << " after " << step;
    EXPECT_EQ(list_.pseudo_counter(), indexed_.pseudo_counter()) << what_ << " after " << step;
  }

  ListNetwork list_;
  IndexedNetwork indexed_;
  std::string what_;
};

// The lab with its source made the multimeter on an ohm range, so that the
// same circuits are reduced between probes.
void source_to_probes(CircuitDocument& lab) {
  // Keeps the terminal suffix after the source's name. For example, "电源1∧" becomes "多用表1∧", so the
  // wires follow the component that replaces the source.
  auto rename = [](std::string& t) {
    if (t.starts_with("电源1")) t = "多用表1" + t.substr(std::string("电源1").size());
  };
  for (auto& w : lab.wires) rename(w.end_a), rename(w.end_b);
  // The source record is replaced by a multimeter with resistance 90 at selector 5, the selector
  // that the hint tests read as a resistance reading.
  for (auto& c : lab.components)
    if (c.name == "电源1") c = part("多用表", "多用表1", 90, 5);
}

struct Totals {
  int steps = 0, groups = 0;
};

// Each round makes one random lab and runs three paired reductions. The first two use the source
// mode and the ammeter mode, both on the lab as generated. The third runs in probe mode after the
// source has become the multimeter. Rounds stop after the first failure.
void compare_reductions(unsigned seed, int rounds, Graph (Generator::*shape)(int), Extras extras, Totals& totals) {
  Generator gen(seed);
  LabMaker maker(gen);
  for (int round = 0; round < rounds && !::testing::Test::HasFailure(); ++round) {
    GeneratedLab g = maker.make((gen.*shape)(2 + gen.below(40)), extras, true);
    const std::string what = "seed " + std::to_string(seed) + " round " + std::to_string(round);
    NodeList ammeter_nodes, solve_nodes;
    build_nodes(g.lab.components, g.lab.wires, 1, ammeter_nodes, solve_nodes);
    {
      PairedNetwork net(solve_nodes, source_mode, 0, g.lab.components, what + " source");
      reduce_around_fixed(net);
      totals.steps += net.steps;
    }
    {
      PairedNetwork net(ammeter_nodes, ammeter_mode, 0, g.lab.components, what + " meters");
      reduce_meter_networks(net);
      totals.steps += net.steps;
    }
    // This changes g.lab itself, so it must come after the two passes that need the original
    // source.
    source_to_probes(g.lab);
    // Rebuilds both node lists from the changed lab. The lists from the first build are
    // overwritten.
    build_nodes(g.lab.components, g.lab.wires, 0, ammeter_nodes, solve_nodes);
    PairedNetwork net(solve_nodes, probe_mode, 0, g.lab.components, what + " probes");
    reduce_around_fixed(net);
    totals.steps += net.steps;
  }
}

TEST(IndexedNetwork, EveryStepAsTheSharedRoutines) {
  Totals totals;
  compare_reductions(41, 120, &Generator::series_parallel_circuit, Extras::all, totals);
  compare_reductions(42, 120, &Generator::single_bridge, Extras::open_only, totals);
  compare_reductions(43, 250, &Generator::any_circuit, Extras::all, totals);
  // Requires a large total, so the random labs must drive many steps and cannot pass with almost
  // nothing compared.
  EXPECT_GT(totals.steps, 10000);
}

// Each case holds something the indexed network cannot index: a terminal with no terminal mark, a
// terminal repeated in one node, a group name already present in the input, and diagram marks.
// Each must fall back and give the same result and nodes as the list network.
TEST(IndexedNetwork, NodeListsItCannotIndexGoToTheSharedRoutines) {
  const auto lab = parts({source(6, 0), part("电阻", "R1", 5)});
  const std::vector<std::vector<Texts>> cases = {
      {{"电源1∧", "R1∧"}, {"R1∨", "电源1∨", "odd"}},
      {{"电源1∧", "R1∧", "R1∧"}, {"R1∨", "电源1∨"}},
      {{"电源1∧", "拟组件1∧"}, {"拟组件1∨", "电源1∨"}},
      {{"电源1∧", "R○"}, {"R◎", "电源1∨"}},
  };
  for (const auto& nodes : cases) {
    IndexedNetwork indexed(nodes_of(nodes), source_mode, 0, lab);
    ListNetwork list(nodes_of(nodes), source_mode, 0, lab);
    EXPECT_TRUE(indexed.fell_back());
    EXPECT_EQ(reduce_around_fixed(indexed), reduce_around_fixed(list));
    EXPECT_EQ(texts_of(indexed.nodes()), texts_of(list.nodes()));
  }
}

// ammeter_readings as the routines of its Part spell it out: a whole node
// list per network.
void plain_ammeter_readings(const NodeList& ammeter_nodes, List<ComponentRecord>& components,
                            const List<AnalysisResultRecord>& results) {
  // With no results there is nothing to read, and the components are left as they were.
  if (results.empty()) return;
  int on_current = 0;
  for (const auto& c : components)
    if (c.kind == "多用表" && c.state >= 17 && c.state <= 20) on_current = 1;
  ListNetwork net(ammeter_nodes, ammeter_mode, on_current, components);
  reduce_meter_networks(net);
  List<std::string> networks;
  // A meter element in a node of at least two terminals names a network. The name is stripped of
  // its terminal suffix and kept once, in the order first seen.
  for (const auto& node : net.nodes())
    if (node.terminals.size() >= 2)
      for (const auto& t : node.terminals)
        if (is_meter_element(t, on_current) && !list_contains(networks, strip_terminal_suffix(t)))
          networks.push_back(strip_terminal_suffix(t));
  List<MeterCurrentRecord> currents;
  for (const auto& n : networks) {
    NodeList network_nodes;
    ammeter_network(n, networks, net.nodes(), network_nodes);
    double current = 0, bound = 0;
    // Only networks whose current can be found get a reading. The current is snapped against the
    // bound before it is split among the meters.
    if (network_current(n, network_nodes, results, current, &bound))
      split_ammeter_current(n, snap_residue(current, bound), net.pseudo_components(), currents);
  }
  for (const auto& m : currents)
    for (auto& c : components)
      if (c.name == m.name) {
        // Writes 0.0 in place of a negative zero, so a reading of zero is stored the same way
        // whatever its sign.
        c.current = m.current == 0 ? 0.0 : m.current;
        c.in_circuit = 1;
        break;
      }
}

TEST(AmmeterWalk, ReadsAsAWholeNodeListPerNetwork) {
  Generator gen(44);
  LabMaker maker(gen);
  int readings = 0;
  for (int round = 0; round < 300 && !HasFailure(); ++round) {
    GeneratedLab g = maker.make(gen.any_circuit(2 + gen.below(30)), Extras::all, true);
    // Meters anywhere, also side by side and across contacts.
    for (int k = gen.below(4); k > 0; --k) {
      const std::string name = "理想电流表" + std::to_string(100 + k);
      g.lab.components.push_back(part("流表双", name));
      // Copies: the first new wire may move the list.
      const std::string a = g.lab.wires[1 + gen.below(g.lab.wires.size())].end_a;
      const std::string b = g.lab.wires[1 + gen.below(g.lab.wires.size())].end_b;
      g.lab.wires.push_back(wire(name + "∧", a));
      g.lab.wires.push_back(wire(name + "∨", b));
    }
    NodeList ammeter_nodes, solve_nodes;
    build_nodes(g.lab.components, g.lab.wires, 1, ammeter_nodes, solve_nodes);
    AnalysisState state;
    state.source_emf = g.graph.emf;
    state.source_resistance = g.graph.internal;
    solve_source_circuit(solve_nodes, g.lab.components, state);
    // Both copies start from the same solved components. One is read by ammeter_readings and the
    // other by the plain routine, then both are compared index by index, with the current compared
    // exactly.
    auto walked = g.lab.components, plain = g.lab.components;
    ammeter_readings(ammeter_nodes, walked, state.analysis_results);
    plain_ammeter_readings(ammeter_nodes, plain, state.analysis_results);
    for (int i = 1; i <= walked.size(); ++i) {
      EXPECT_EQ(walked[i].in_circuit, plain[i].in_circuit) << "round " << round << " " << i;
      EXPECT_EQ(walked[i].current, plain[i].current) << "round " << round << " " << i;
      readings += walked[i].in_circuit;
    }
  }
  // Requires that many meters actually read, so the comparison is not mostly between components
  // left out of the circuit.
  EXPECT_GT(readings, 300);
}

}  // namespace
}  // namespace ohm
