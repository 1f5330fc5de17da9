// Every reading, state and hint line of a fixed set of labs, against values
// recorded from an earlier build, compared bit for bit: a faster analysis
// must make the very same reductions in the very same order, and any change
// in summation order shows up here as a changed last bit. The set: the
// shipped examples, the random circuits and labs of the property tests,
// random diagram labs with random values, and ladders and trees of a few
// hundred parts.
//
// The examples are kept value by value; the thousands of random cases as one
// 64-bit digest of each case's lines (the full text would be megabytes), so
// a changed bit anywhere changes the digest. To see the values of a case,
// set OHM_DUMP_READINGS to a path and diff the dumps of two builds. To record
// anew (only after a change that is meant to move a value), run the test
// with OHM_RECORD_READINGS set to the fixture's path.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "model/circuit_files.h"
#include "circuit/analyse.h"
#include "circuit/hint_text.h"
#include "circuit/nodes.h"
#include "circuit/solve.h"
#include "random_circuits.h"

namespace ohm {
namespace {

using namespace ohm::testing;

const std::filesystem::path fixture = std::filesystem::path(OHM_CIRCUIT_TEST_DIR) / "recorded_readings.txt";
const std::filesystem::path examples_dir = OHM_EXAMPLES_DIR;

// Bytes outside printable ASCII (GBK texts) as %XX, so the fixture is plain
// ASCII and a difference is readable in a diff.
std::string escaped(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c > 32 && c < 127 && c != '%') {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

// The 64-bit pattern; positive zero, the common case, as "0".
std::string bits(double value) {
  const uint64_t b = std::bit_cast<uint64_t>(value);
  if (b == 0) return "0";
  char hex[20];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(b));
  return hex;
}

void record_results(std::ostream& out, const List<AnalysisResultRecord>& results) {
  for (const auto& r : results)
    out << " r " << escaped(r.name) << ' ' << bits(r.potential_a) << ' ' << bits(r.potential_b) << ' '
        << bits(r.current) << ' ' << r.circuit << '\n';
}

// What an analysis writes into a lab, and the hint line the redraw shows.
void record_lab(std::ostream& out, const std::string& what, const CircuitDocument& lab, const AnalysisState& state) {
  out << what << '\n';
  out << " m " << escaped(state.analysis_message) << '\n';
  out << " h " << escaped(compose_hint_text(lab, state.analysis_message)) << '\n';
  out << " w " << lab.wires.size() << '\n';
  for (const auto& c : lab.components)
    out << " c " << escaped(c.name) << ' ' << c.in_circuit << ' ' << c.state << ' ' << bits(c.current) << ' '
        << bits(c.voltage) << ' ' << bits(c.measured_resistance) << ' ' << bits(c.resistance) << ' '
        << bits(c.extra_value) << ' ' << bits(c.voltage_rating) << ' ' << c.probe1_y << ' ' << c.probe2_y << '\n';
  record_results(out, state.analysis_results);
}

void analyse_and_record(std::ostream& out, const std::string& what, CircuitDocument& lab) {
  AnalysisState state;
  analyse_circuit(lab, state);
  record_lab(out, what, lab, state);
  // A second analysis of the analysed lab: what every edit after the first
  // does, with the states the first one left.
  analyse_circuit(lab, state);
  record_lab(out, what + " again", lab, state);
}

void record_examples(std::ostream& out) {
  for (const char* name :
       {"bridge.aie", "lamp.aie", "multimeter_resistor.aie", "rheostat_lamp.aie", "series_parallel.aie"}) {
    CircuitDocument lab;
    const OpenOutcome outcome = load_circuit_file(examples_dir / name, lab, lab_document);
    ASSERT_EQ(outcome.result, FileResult::done) << name;
    analyse_and_record(out, std::string("example ") + name, lab);
  }
}

// The source solve of the property tests' graphs, in their order of draws.
void record_solves(std::ostream& out, unsigned seed, int rounds, Graph (Generator::*shape)(int)) {
  Generator gen(seed);
  for (int round = 0; round < rounds; ++round) {
    const Graph g = (gen.*shape)(2 + gen.below(29));
    const AnalysisState state = solve_graph(gen, g);
    out << "solve " << seed << ' ' << round << '\n';
    out << " m " << escaped(state.analysis_message) << '\n';
    record_results(out, state.analysis_results);
  }
}

// The whole labs of the property tests, in their order of draws.
void record_labs(std::ostream& out, unsigned seed, int rounds, Graph (Generator::*shape)(int), Extras extras,
                 bool shorts) {
  Generator gen(seed);
  LabMaker maker(gen);
  for (int round = 0; round < rounds; ++round) {
    const Graph graph = (gen.*shape)(2 + gen.below(29));
    GeneratedLab g = maker.make(graph, extras, shorts);
    analyse_and_record(out, "lab " + std::to_string(seed) + ' ' + std::to_string(round), g.lab);
  }
}

// Diagram labs (every wiring of rheostats and double-throw switches, loops
// away from the source, self-wires, free ends) with random values and
// states, so that lamps burn and switches open.
void record_diagram_labs(std::ostream& out, unsigned seed, int rounds) {
  Generator gen(seed);
  DiagramMaker maker(gen);
  for (int round = 0; round < rounds; ++round) {
    CircuitDocument lab = maker.make(false);
    for (auto& c : lab.components) {
      c.resistance = gen.below(10) == 0 ? 0.0 : std::pow(10.0, gen.uniform(0, 4));
      c.voltage_rating = gen.uniform(0.5, 12);
      if (c.kind == "电源") c.value = gen.uniform(1, 24);
      if (c.kind == "开关") c.state = gen.below(2);
      if (c.kind == "双掷") c.state = gen.below(4);
      if (c.kind == "变阻器") c.state = gen.below(101);
      if (c.kind == "电灯") c.state = gen.below(5) == 0 ? -1 : 0;
    }
    analyse_and_record(out, "diagram lab " + std::to_string(round), lab);
  }
}


void record_large_labs(std::ostream& out) {
  for (int size : {200, 800}) {
    Generator gen(static_cast<unsigned>(size));
    LabMaker maker(gen);
    GeneratedLab ladder = maker.make(ladder_graph(size, 1.0), Extras::all, false);
    analyse_and_record(out, "ladder lab " + std::to_string(size), ladder.lab);
    GeneratedLab tree = maker.make(gen.series_parallel_circuit(size), Extras::open_only, false);
    analyse_and_record(out, "tree lab " + std::to_string(size), tree.lab);
  }
}

// The record of every case, each case's lines starting with its unindented
// name line.
std::string record_all() {
  const RedrawHook previous = set_redraw_hook(nullptr);
  std::ostringstream out;
  record_examples(out);
  record_solves(out, 2024, 300, &Generator::series_parallel_circuit);
  record_solves(out, 77, 300, &Generator::single_bridge);
  record_solves(out, 5, 600, &Generator::any_circuit);
  record_labs(out, 31, 200, &Generator::series_parallel_circuit, Extras::open_only, true);
  record_labs(out, 32, 200, &Generator::single_bridge, Extras::open_only, false);
  record_labs(out, 33, 400, &Generator::any_circuit, Extras::all, true);
  record_diagram_labs(out, 34, 400);
  record_large_labs(out);
  set_redraw_hook(previous);
  return out.str();
}

uint64_t digest(std::string_view text) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

// The examples' lines as they are; every other case as its name line and
// "#" with the digest of its lines.
std::string fixture_text(const std::string& record) {
  std::string out, case_lines;
  bool example = false;
  auto close_case = [&]() {
    if (case_lines.empty()) return;
    if (example) {
      out += case_lines;
    } else {
      char hex[24];
      std::snprintf(hex, sizeof hex, " # %016llx\n", static_cast<unsigned long long>(digest(case_lines)));
      out += case_lines.substr(0, case_lines.find('\n') + 1);
      out += hex;
    }
    case_lines.clear();
  };
  std::istringstream in(record);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != ' ') {
      close_case();
      example = line.starts_with("example ");
    }
    case_lines += line + '\n';
  }
  close_case();
  return out;
}

TEST(RecordedReadings, EveryValueIsTheRecordedDouble) {
  const std::string record = record_all();
  if (const char* path = std::getenv("OHM_DUMP_READINGS")) std::ofstream(path, std::ios::binary) << record;
  const std::string now = fixture_text(record);
  if (const char* path = std::getenv("OHM_RECORD_READINGS")) {
    std::ofstream(path, std::ios::binary) << now;
    GTEST_SKIP() << "recorded into " << path;
  }
  std::ifstream in(fixture, std::ios::binary);
  ASSERT_TRUE(in) << fixture;
  std::stringstream recorded;
  recorded << in.rdbuf();
  const std::string then = recorded.str();
  if (now == then) return;
  // Report the first line that differs, with its case.
  std::istringstream a(then), b(now);
  std::string line_then, line_now, case_name;
  for (int line = 1;; ++line) {
    const bool more_then = static_cast<bool>(std::getline(a, line_then));
    const bool more_now = static_cast<bool>(std::getline(b, line_now));
    if (!more_then && !more_now) break;
    if (!line_now.empty() && line_now[0] != ' ') case_name = line_now;
    if (line_then != line_now || more_then != more_now) {
      ADD_FAILURE() << "line " << line << " (" << case_name << ")\nrecorded: " << line_then
                    << "\nnow:      " << line_now;
      return;
    }
  }
}

}  // namespace
}  // namespace ohm
