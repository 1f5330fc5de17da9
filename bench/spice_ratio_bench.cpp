// The analysis against a general circuit simulator on the same resistor
// networks, in one process: ladders and random trees of 200 and 800
// resistors around one source. Rounds are interleaved (every measurement of
// a round runs once before the next round starts) and the medians are
// compared, so a loaded machine slows all sides alike.
//
// Each of the program's paths is set against the simulator's path that does
// the same work:
// - the whole analysis after a value edit (one resistance changed before
//   every analysis, so no result can be reused as it stands, while the shape
//   of the circuit stays) against the simulator's "op" on a circuit loaded
//   once, whose matrix it keeps from one "op" to the next: the steady state
//   of both. The set-up the simulator defers to the first "op" after a load
//   runs before any timing, and every "op" is followed, untimed, by freeing
//   its plot, as a user who reads the result and moves on would; a plot
//   left behind makes every later "op" slower.
// - a first analysis (nothing kept from an earlier one, as after opening a
//   file) and an analysis after an edit of the wiring (a resistor wired
//   across the first one, and taken away again, in turns) against loading
//   the netlist and running "op" on it from scratch; the circuit and its
//   plot are then removed, untimed. The simulator has no way to rewire a
//   loaded circuit, so a wiring edit means a new load there.
// - the source solve alone on built node lists (as each pass of an analysis
//   runs it), only a part of the analysis, against the same steady "op".
// Printed: each median, its ratio to the simulator's path, the growth
// exponents from 200 to 800 resistors, log(t800 / t200) / log 4, and the
// checks of the harness itself.
//
// The simulator runs as a shared library in this thread: no background
// thread, its output callbacks swallowed.
#include <ngspice/sharedspice.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The network as a netlist: the terminals of each graph node are one
// simulator node, the source's "∨" node is ground, and the source's internal
// resistance is a resistor of its own in series. With `bypass`, one more
// resistor lies across component 2 (the first resistor), as in the rewired
// lab.
std::vector<std::string> netlist(const Lab& lab, bool bypass) {
  std::vector<std::string> lines{"* resistor network"};
  auto node_of = [&](const std::string& terminal) {
    for (size_t k = 0; k < lab.at.size(); ++k)
      if (std::find(lab.at[k].begin(), lab.at[k].end(), terminal) != lab.at[k].end()) return k;
    std::fprintf(stderr, "terminal %s in no node\n", terminal.c_str());
    std::exit(1);
  };
  const size_t ground = node_of("电源1∨");
  auto name = [&](size_t node) { return node == ground ? std::string("0") : "n" + std::to_string(node); };
  char line[200];
  for (int k = 1; k <= lab.components.size(); ++k) {
    const ComponentRecord& c = lab.components[k];
    const std::string up = name(node_of(c.name + "∧")), down = name(node_of(c.name + "∨"));
    if (c.kind == "电源") {
      std::snprintf(line, sizeof line, "v1 inner %s dc %.17g", down.c_str(), c.value);
      lines.push_back(line);
      std::snprintf(line, sizeof line, "rint %s inner %.17g", up.c_str(), c.resistance);
    } else {
      std::snprintf(line, sizeof line, "r%d %s %s %.17g", k, up.c_str(), down.c_str(), c.resistance);
    }
    lines.push_back(line);
    if (bypass && k == 2) {
      std::snprintf(line, sizeof line, "rbypass %s %s %.17g", up.c_str(), down.c_str(), c.resistance);
      lines.push_back(line);
    }
  }
  lines.push_back(".end");
  return lines;
}

// The cards as the simulator takes them; built before any timing starts.
struct Cards {
  std::vector<std::string> text;
  std::vector<char*> pointers;
};

void load_circuit(Cards& cards) {
  cards.pointers.clear();
  for (auto& l : cards.text) cards.pointers.push_back(l.data());
  cards.pointers.push_back(nullptr);
  if (ngSpice_Circ(cards.pointers.data()) != 0) {
    std::fprintf(stderr, "simulator refused the circuit: %s\n", last_output.c_str());
    std::exit(1);
  }
}

double simulator_source_current() {
  char vector[] = "v1#branch";
  const pvector_info info = ngGet_Vec_Info(vector);
  return info && info->v_length > 0 && info->v_realdata ? info->v_realdata[0] : NAN;
}

enum Measure { solve_alone, value_edit, first_analysis, rewired_analysis, spice_op, spice_load_op, measure_count };

struct Network {
  std::string label;
  int size = 0;
  Lab lab;
  CircuitDocument doc;
  NodeList nodes;
  Cards cards[2];                     // the netlist as it is, and with the bypass
  double current[2] = {NAN, NAN};     // the program's source current of each
  int circuit = 0;                    // the simulator's number of the circuit loaded once
  CircuitDocument bypassed;           // doc with one more resistor, across the first
  bool bypass = false;                // which of the two the next rewired analysis takes
  bool fresh_bypass = false;          // the same for the simulator's loads from scratch
  AnalysisState state;                // kept from analysis to analysis, as the program keeps it
  int batch[measure_count] = {};      // calls per timed batch
  std::vector<double> seconds[measure_count];  // per call, one entry per round
};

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

double program_source_current(CircuitDocument doc) {
  AnalysisState state;
  analyse_circuit(doc, state);
  for (const auto& r : state.analysis_results)
    if (r.name == "电源1") return r.current;
  return NAN;
}

// Every result the simulator gives must be the program's source current for
// the same network, so both sides are known to solve the same circuit (and
// the simulator the circuit it was meant to).
void check_current(const Network& n, bool bypass) {
  const double ours = n.current[bypass], theirs = simulator_source_current();
  if (!(std::fabs(ours - theirs) <= 1e-9 * std::fabs(ours))) {
    std::fprintf(stderr, "%s%s: source current %.17g here, %.17g in the simulator\n", n.label.c_str(),
                 bypass ? " bypassed" : "", ours, theirs);
    std::exit(1);
  }
}

void select_circuit(const Network& n) { spice("setcirc " + std::to_string(n.circuit)); }

// One "op" on the circuit loaded once, its plot freed afterwards; seconds of
// the "op" alone. Without `free_plot` the plot stays, for the check that
// shows what plots left behind cost.
double steady_op(const Network& n, bool free_plot = true) {
  const auto start = Clock::now();
  spice("op");
  const double elapsed = seconds_since(start);
  check_current(n, false);
  if (free_plot) spice("destroy all");
  return elapsed;
}

// Loading the netlist and one "op" from scratch; the circuit and its plot
// removed afterwards, untimed.
double load_and_op(Network& n) {
  n.fresh_bypass = !n.fresh_bypass;
  Cards& cards = n.cards[n.fresh_bypass];
  const auto start = Clock::now();
  load_circuit(cards);
  spice("op");
  const double elapsed = seconds_since(start);
  check_current(n, n.fresh_bypass);
  spice("destroy all");
  spice("remcirc");
  return elapsed;
}

// One timed batch of calls of one measure; seconds per call.
double run_batch(Network& n, Measure m, int calls) {
  AnalysisState& state = n.state;
  state.source_emf = 6;
  state.source_resistance = 0.5;
  if (m == spice_op || m == spice_load_op) {
    // Each call timed alone, so that freeing plots and circuits and the
    // checks stay outside.
    if (m == spice_op) select_circuit(n);
    double total = 0;
    for (int k = 0; k < calls; ++k) total += m == spice_op ? steady_op(n) : load_and_op(n);
    return total / calls;
  }
  const auto start = Clock::now();
  for (int k = 0; k < calls; ++k) {
    switch (m) {
      case solve_alone:
        solve_source_circuit(n.nodes, n.lab.components, state);
        break;
      case value_edit: {
        // An edit of one resistance, as the parameter dialog makes.
        ComponentRecord& edited = n.doc.components[2];
        edited.resistance = edited.resistance == 10 ? 10.5 : 10;
        analyse_circuit(n.doc, state);
        break;
      }
      case first_analysis: {
        AnalysisState fresh;
        analyse_circuit(n.doc, fresh);
        break;
      }
      case rewired_analysis:
        n.bypass = !n.bypass;
        analyse_circuit(n.bypass ? n.bypassed : n.doc, state);
        break;
      default:
        break;
    }
  }
  return seconds_since(start) / calls;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double median_of(const std::vector<double>& v, size_t from, size_t to) {
  return median(std::vector<double>(v.begin() + from, v.begin() + std::min(to, v.size())));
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

// The harness's own checks, printed before the table: what the first "op"
// after a load costs (kept out of the steady figure), that the steady "op"
// does not grow with the number of earlier ones once each plot is freed
// (and what it does when plots are left behind), and that switching between
// the loaded circuits costs nothing.
void check_harness(std::vector<Network>& networks) {
  constexpr int count = 60;
  std::printf("harness checks, microseconds per op (medians of ops 1-5 and 56-60 in a row)\n");
  std::printf("%-11s %12s %10s %10s %8s %10s %10s %8s %11s\n", "network", "first after", "freed 1-5", "56-60",
              "growth", "kept 1-5", "56-60", "growth", "after switch");
  std::printf("%-11s %12s\n", "", "load");
  for (Network& n : networks) {
    select_circuit(n);
    const double first = steady_op(n);
    std::vector<double> freed, kept, switched;
    for (int k = 0; k < count; ++k) freed.push_back(steady_op(n));
    for (int k = 0; k < count; ++k) kept.push_back(steady_op(n, false));
    spice("destroy all");
    // The first "op" after each switch from another loaded circuit.
    for (int k = 0; k < 15; ++k) {
      select_circuit(networks[&n == &networks.front() ? 1 : 0]);
      select_circuit(n);
      switched.push_back(steady_op(n));
    }
    const double f1 = median_of(freed, 0, 5), f60 = median_of(freed, count - 5, count);
    const double k1 = median_of(kept, 0, 5), k60 = median_of(kept, count - 5, count);
    std::printf("%-11s %12.1f %10.1f %10.1f %7.2fx %10.1f %10.1f %7.2fx %11.1f\n", n.label.c_str(), first * 1e6,
                f1 * 1e6, f60 * 1e6, f60 / f1, k1 * 1e6, k60 * 1e6, k60 / k1, median(switched) * 1e6);
  }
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
      for (bool bypass : {false, true}) {
        n.cards[bypass].text = netlist(n.lab, bypass);
        n.current[bypass] = program_source_current(bypass ? n.bypassed : n.doc);
      }
      networks.push_back(std::move(n));
    }
  // Each network loaded once. The simulator puts a new circuit at the head
  // of its list, so the one loaded first ends with the highest number; the
  // loads from scratch are removed again at once and leave the numbers be.
  // The check of every result catches a wrong one.
  for (size_t k = 0; k < networks.size(); ++k) {
    load_circuit(networks[k].cards[0]);
    networks[k].circuit = static_cast<int>(networks.size() - k);
  }
  check_harness(networks);

  // Batches of about 5 ms, so that the clock's grain does not count.
  for (Network& n : networks)
    for (int m = 0; m < measure_count; ++m) {
      const double once = run_batch(n, static_cast<Measure>(m), 3);
      n.batch[m] = std::clamp(static_cast<int>(0.005 / std::max(once, 1e-9)), 1, 1000);
    }
  for (int round = 0; round < rounds; ++round)
    for (size_t k = 0; k < networks.size(); ++k) {
      // The order of the networks and of the measures turns with the round.
      Network& n = networks[(k + round) % networks.size()];
      for (int step = 0; step < measure_count; ++step) {
        const Measure m = static_cast<Measure>((step + round) % measure_count);
        n.seconds[m].push_back(run_batch(n, m, n.batch[m]));
      }
    }
  set_redraw_hook(previous);

  const int early = std::min(5, rounds);
  std::printf("\nsimulator per round: medians of the first and the last %d rounds, microseconds per op\n", early);
  std::printf("%-11s %10s %10s %16s %10s\n", "network", "op first", "op last", "load + op first", "last");
  for (const Network& n : networks) {
    const auto& op = n.seconds[spice_op];
    const auto& fresh = n.seconds[spice_load_op];
    std::printf("%-11s %10.1f %10.1f %16.1f %10.1f\n", n.label.c_str(), median_of(op, 0, early) * 1e6,
                median_of(op, op.size() - early, op.size()) * 1e6, median_of(fresh, 0, early) * 1e6,
                median_of(fresh, fresh.size() - early, fresh.size()) * 1e6);
  }

  std::printf("\nmedians of %d interleaved rounds, microseconds per call\n", rounds);
  std::printf("steady state: the program's source solve and analysis after a value edit, the simulator's op\n");
  std::printf("with its matrix kept; from scratch: the program's first analysis and analysis after a wiring\n");
  std::printf("edit, the simulator's load + op\n");
  std::printf("%-11s %8s %8s %8s %8s %8s %8s %8s %8s %9s %11s\n", "network", "solve", "edit", "op", "first",
              "rewired", "load+op", "solve/op", "edit/op", "first/", "rewired/");
  std::printf("%-11s %8s %8s %8s %8s %8s %8s %8s %8s %9s %11s\n", "", "", "", "kept", "", "", "", "", "", "load+op",
              "load+op");
  double med[4][measure_count];
  for (size_t k = 0; k < networks.size(); ++k) {
    const Network& n = networks[k];
    for (int m = 0; m < measure_count; ++m) med[k][m] = median(n.seconds[m]);
    const double op = med[k][spice_op], fresh = med[k][spice_load_op];
    std::printf("%-11s %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %7.2fx %7.2fx %8.2fx %10.2fx\n", n.label.c_str(),
                med[k][solve_alone] * 1e6, med[k][value_edit] * 1e6, op * 1e6, med[k][first_analysis] * 1e6,
                med[k][rewired_analysis] * 1e6, fresh * 1e6, med[k][solve_alone] / op, med[k][value_edit] / op,
                med[k][first_analysis] / fresh, med[k][rewired_analysis] / fresh);
  }
  std::printf("growth exponents 200 -> 800, log(t800 / t200) / log 4\n");
  std::printf("%-11s %8s %8s %8s %8s %8s %8s\n", "shape", "solve", "edit", "op", "first", "rewired", "load+op");
  for (size_t k = 0; k < 2; ++k) {
    double e[measure_count];
    for (int m = 0; m < measure_count; ++m) e[m] = std::log(med[k + 2][m] / med[k][m]) / std::log(4.0);
    std::printf("%-11s %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f\n", k == 0 ? "ladder" : "tree", e[solve_alone],
                e[value_edit], e[spice_op], e[first_analysis], e[rewired_analysis], e[spice_load_op]);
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
                        option == "--profile"         ? ohm::value_edit
                        : option == "--profile-first" ? ohm::first_analysis
                                                      : ohm::rewired_analysis);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;
  return ohm::run(rounds);
}
