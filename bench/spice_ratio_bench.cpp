// The analysis against a general circuit simulator's operating point on the
// same resistor networks, in one process: ladders and random trees of 200
// and 800 resistors around one source. Rounds are interleaved (every
// measurement of a round runs once before the next round starts) and the
// medians are compared, so a loaded machine slows all sides alike.
//
// Four timings per network: the source solve alone on built node lists
// (as each pass of an analysis runs it), the whole analysis of the lab
// after a value edit (one resistance changed before every analysis, so no
// result can be reused as it stands, while the shape of the circuit stays),
// the simulator's "op" on the network loaded beforehand, and, for
// comparison, a first analysis (nothing kept from an earlier one, as after
// opening a file) and an analysis after an edit of the wiring (a resistor
// wired across the first one, and taken away again, in turns). Printed:
// each median, its ratio to the simulator's, and the growth exponents from
// 200 to 800 resistors, log(t800 / t200) / log 4.
//
// The simulator runs as a shared library in this thread: no background
// thread, its output callbacks swallowed.
#include <ngspice/sharedspice.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "circuit/analyse.h"
#include "circuit/nodes.h"
#include "circuit/solve.h"
#include "resistor_networks.h"

namespace ohm {
namespace {

using bench::Lab;
using Clock = std::chrono::steady_clock;

std::string last_output;  // the simulator's last line, for error reports

int swallow_output(char* text, int, void*) {
  if (text) last_output = text;
  return 0;
}
int swallow_status(char*, int, void*) { return 0; }
int refuse_exit(int, NG_BOOL, NG_BOOL, int, void*) { return 0; }
int no_background(NG_BOOL, int, void*) { return 0; }

void spice(const std::string& command) {
  std::string text = command;
  if (ngSpice_Command(text.data()) != 0) {
    std::fprintf(stderr, "simulator refused \"%s\": %s\n", command.c_str(), last_output.c_str());
    std::exit(1);
  }
}

// The network as a netlist: the terminals of each graph node are one
// simulator node, the source's "∨" node is ground, and the source's internal
// resistance is a resistor of its own in series.
std::vector<std::string> netlist(const Lab& lab) {
  std::vector<std::string> lines{"* resistor network"};
  auto node_of = [&](const std::string& terminal) {
    for (size_t k = 0; k < lab.at.size(); ++k)
      if (std::find(lab.at[k].begin(), lab.at[k].end(), terminal) != lab.at[k].end()) return k;
    std::fprintf(stderr, "terminal %s in no node\n", terminal.c_str());
    std::exit(1);
  };
  const size_t ground = node_of("电源1∨");
  auto name = [&](size_t node) {
    std::string text = "0";
    if (node != ground) {
      text = "n";
      text += std::to_string(node);
    }
    return text;
  };
  char line[200];
  for (const ComponentRecord& c : lab.components) {
    const std::string up = name(node_of(c.name + "∧")), down = name(node_of(c.name + "∨"));
    if (c.kind == "电源") {
      std::snprintf(line, sizeof line, "v1 inner %s dc %.17g", down.c_str(), c.value);
      lines.push_back(line);
      std::snprintf(line, sizeof line, "rint %s inner %.17g", up.c_str(), c.resistance);
    } else {
      std::snprintf(line, sizeof line, "r%zu %s %s %.17g", lines.size(), up.c_str(), down.c_str(), c.resistance);
    }
    lines.push_back(line);
  }
  lines.push_back(".end");
  return lines;
}

void load_circuit(const std::vector<std::string>& lines) {
  std::vector<std::string> copy = lines;
  std::vector<char*> cards;
  for (auto& l : copy) cards.push_back(l.data());
  cards.push_back(nullptr);
  if (ngSpice_Circ(cards.data()) != 0) {
    std::fprintf(stderr, "simulator refused the circuit: %s\n", last_output.c_str());
    std::exit(1);
  }
}

double simulator_source_current() {
  char vector[] = "v1#branch";
  const pvector_info info = ngGet_Vec_Info(vector);
  return info && info->v_length > 0 && info->v_realdata ? info->v_realdata[0] : NAN;
}

struct Network {
  std::string label;
  int size = 0;
  Lab lab;
  CircuitDocument doc;
  NodeList nodes;
  std::vector<std::string> cards;
  CircuitDocument bypassed;           // doc with one more resistor, across the first
  bool bypass = false;                // which of the two the next rewired analysis takes
  AnalysisState state;                // kept from analysis to analysis, as the program keeps it
  int batch[5] = {1, 1, 1, 1, 1};     // calls per timed batch
  std::vector<double> seconds[5];  // per call, one entry per round
};

enum Measure { solve_alone, whole_analysis, simulator_op, first_analysis, rewired_analysis, measure_count };

// The lab of the network, and the same with a resistor across the first one.
void make_labs(Network& n) {
  n.doc.components = n.lab.components;
  n.doc.wires = n.lab.wires;
  n.bypassed = n.doc;
  ComponentRecord across = n.doc.components[2];
  across.name = "电阻旁路";
  n.bypassed.components.push_back(across);
  for (const char* end : {"∧", "∨"}) {
    WireRecord w;
    w.end_a = n.doc.components[2].name + end;
    w.end_b = across.name + end;
    n.bypassed.wires.push_back(w);
  }
}

// One timed batch of calls of one measure; seconds per call.
double run_batch(Network& n, Measure m, int calls) {
  AnalysisState& state = n.state;
  state.source_emf = 6;
  state.source_resistance = 0.5;
  if (m == simulator_op) load_circuit(n.cards);
  const auto start = Clock::now();
  for (int k = 0; k < calls; ++k) {
    switch (m) {
      case solve_alone:
        solve_source_circuit(n.nodes, n.lab.components, state);
        break;
      case whole_analysis: {
        // An edit of one resistance, as the parameter dialog makes.
        ComponentRecord& edited = n.doc.components[2];
        edited.resistance = edited.resistance == 10 ? 10.5 : 10;
        analyse_circuit(n.doc, state);
        break;
      }
      case simulator_op:
        spice("op");
        break;
      case first_analysis: {
        AnalysisState fresh;
        analyse_circuit(n.doc, fresh);
        break;
      }
      case rewired_analysis:
        n.bypass = !n.bypass;
        analyse_circuit(n.bypass ? n.bypassed : n.doc, state);
        break;
      case measure_count:
        break;
    }
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  if (m == simulator_op) {
    spice("destroy all");
    spice("remcirc");
  }
  return elapsed / calls;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The analysis and the simulator agree on the source's current, so the two
// solve the same network.
void check_same_network(Network& n) {
  AnalysisState state;
  analyse_circuit(n.doc, state);
  double ours = NAN;
  for (const auto& r : state.analysis_results)
    if (r.name == "电源1") ours = r.current;
  load_circuit(n.cards);
  spice("op");
  const double theirs = simulator_source_current();
  spice("destroy all");
  spice("remcirc");
  if (!(std::fabs(ours - theirs) <= 1e-9 * std::fabs(theirs))) {
    std::fprintf(stderr, "%s: source current %.17g here, %.17g in the simulator\n", n.label.c_str(), ours, theirs);
    std::exit(1);
  }
}

// For a profiler: the whole analysis alone (after a value edit, or a first
// analysis) on the four networks (or the one whose label starts with
// `only`), no simulator, for about the given number of seconds.
int profile(double seconds, const std::string& only, Measure measure) {
  const RedrawHook previous = set_redraw_hook(nullptr);
  std::vector<Network> networks;
  for (int size : {200, 800})
    for (bool ladder : {true, false}) {
      Network n;
      n.label = std::string(ladder ? "ladder " : "tree ") + std::to_string(size);
      if (!n.label.starts_with(only)) continue;
      n.lab = ladder ? bench::ladder(size) : bench::tree(size);
      make_labs(n);
      networks.push_back(std::move(n));
    }
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end)
    for (Network& n : networks) run_batch(n, measure, 20);
  set_redraw_hook(previous);
  return 0;
}

int run(int rounds) {
  if (ngSpice_Init(swallow_output, swallow_status, refuse_exit, nullptr, nullptr, no_background, nullptr) != 0) {
    std::fprintf(stderr, "the simulator did not start\n");
    return 1;
  }
  const RedrawHook previous = set_redraw_hook(nullptr);
  std::vector<Network> networks;
  for (int size : {200, 800})
    for (const char* shape : {"ladder", "tree"}) {
      Network n;
      n.size = size;
      n.label = std::string(shape) + " " + std::to_string(size);
      n.lab = std::string(shape) == "ladder" ? bench::ladder(size) : bench::tree(size);
      make_labs(n);
      NodeList ammeter_nodes;
      build_nodes(n.lab.components, n.lab.wires, 0, ammeter_nodes, n.nodes);
      n.cards = netlist(n.lab);
      check_same_network(n);
      networks.push_back(std::move(n));
    }

  // Batches of about 5 ms, so that the clock's grain does not count.
  for (Network& n : networks)
    for (Measure m : {solve_alone, whole_analysis, simulator_op, first_analysis, rewired_analysis}) {
      const double once = run_batch(n, m, 3);
      n.batch[m] = std::clamp(static_cast<int>(0.005 / std::max(once, 1e-9)), 1, 1000);
    }
  for (int round = 0; round < rounds; ++round)
    for (size_t k = 0; k < networks.size(); ++k) {
      // The order of the measures turns with the round.
      Network& n = networks[(k + round) % networks.size()];
      for (int step = 0; step < measure_count; ++step) {
        const Measure m = static_cast<Measure>((step + round) % measure_count);
        n.seconds[m].push_back(run_batch(n, m, n.batch[m]));
      }
    }
  set_redraw_hook(previous);

  std::printf("medians of %d interleaved rounds, microseconds per call\n", rounds);
  std::printf("%-11s %8s %8s %8s %8s %8s %8s %8s %10s %19s\n", "network", "solve", "analysis", "spice op", "first",
              "rewired", "solve/op", "first/op", "rewired/op", "analysis/op (goal)");
  double med[4][measure_count];
  for (size_t k = 0; k < networks.size(); ++k) {
    const Network& n = networks[k];
    for (int m = 0; m < measure_count; ++m) med[k][m] = median(n.seconds[m]);
    const double goal = n.size == 200 ? 1.0 : 1.5;
    const double op = med[k][simulator_op];
    std::printf("%-11s %8.1f %8.1f %8.1f %8.1f %8.1f %7.2fx %7.2fx %9.2fx %9.2fx (<= %.1fx)\n", n.label.c_str(),
                med[k][solve_alone] * 1e6, med[k][whole_analysis] * 1e6, op * 1e6, med[k][first_analysis] * 1e6,
                med[k][rewired_analysis] * 1e6, med[k][solve_alone] / op, med[k][first_analysis] / op,
                med[k][rewired_analysis] / op, med[k][whole_analysis] / op, goal);
  }
  std::printf("growth exponents 200 -> 800, log(t800 / t200) / log 4\n");
  std::printf("%-8s %8s %9s %9s %9s %9s %27s\n", "shape", "solve", "analysis", "spice op", "first", "rewired",
              "goal: analysis <= op + 0.1");
  for (size_t k = 0; k < 2; ++k) {
    double e[measure_count];
    for (int m = 0; m < measure_count; ++m) e[m] = std::log(med[k + 2][m] / med[k][m]) / std::log(4.0);
    std::printf("%-8s %8.2f %9.2f %9.2f %9.2f %9.2f %27s\n", k == 0 ? "ladder" : "tree", e[solve_alone],
                e[whole_analysis], e[simulator_op], e[first_analysis], e[rewired_analysis],
                e[whole_analysis] <= e[simulator_op] + 0.1 ? "met" : "missed");
  }
  return 0;
}

}  // namespace
}  // namespace ohm

// Arguments: the number of rounds (31 when none), or "--profile",
// "--profile-first" or "--profile-rewired", a number of seconds and optionally the start of a
// network's label ("ladder 800").
int main(int argc, char** argv) {
  const std::string option = argc > 1 ? argv[1] : "";
  if (argc > 2 && (option == "--profile" || option == "--profile-first" || option == "--profile-rewired"))
    return ohm::profile(std::atof(argv[2]), argc > 3 ? argv[3] : "",
                        option == "--profile"         ? ohm::whole_analysis
                        : option == "--profile-first" ? ohm::first_analysis
                                                      : ohm::rewired_analysis);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;
  return ohm::run(rounds);
}
