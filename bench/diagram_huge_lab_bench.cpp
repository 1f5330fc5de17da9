// The simplified diagram on labs far larger than any class builds (a file
// may still hold one): 8,000 to 32,000 components in parallel, in one
// series chain, as a random series-parallel tree, as random resistors
// between a handful of points (which the reduction refuses), as a tree
// decorated with parts of every kind, and as a lab wired as a classroom wires
// it, every part with its label, so that the refresh writes the texts a real
// lab's diagram carries. Times the headless build and the
// window's whole refresh (build, frame, drawing), then prints each shape's
// growth exponent from the smallest to the largest size: the build must
// stay close to linear so that the window never freezes on such a file.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "diagram/builder.h"
#include "diagram/window/diagram_window.h"
#include "circuit_fixtures.h"
#include "classroom_lab.h"
#include "lone_diagram_window.h"
#include "random_circuits.h"

namespace ohm {
namespace {

using testing::Graph;

// Every resistor straight across the source.
Graph parallel_graph(int elements) {
  Graph g;
  g.s = g.add_node();
  g.t = g.add_node();
  g.emf = 6;
  for (int k = 0; k < elements; ++k) g.edges.push_back({g.s, g.t, 10});
  return g;
}

// One chain of resistors from pole to pole.
Graph series_graph(int elements) {
  Graph g;
  g.s = g.add_node();
  g.t = g.add_node();
  g.emf = 6;
  int from = g.s;
  for (int k = 0; k < elements; ++k) {
    const int to = k + 1 == elements ? g.t : g.add_node();
    g.edges.push_back({from, to, 10});
    from = to;
  }
  return g;
}

Graph tree_graph(int elements) { return testing::Generator(elements).series_parallel_circuit(elements); }
Graph random_graph(int elements) { return testing::Generator(elements).any_circuit(elements); }

CircuitDocument plain_lab(Graph (*shape)(int), int elements) {
  testing::Generator gen(1);
  CircuitDocument doc;
  gen.to_lab(shape(elements), doc.components, doc.wires);
  return doc;
}

// About a fifth more parts come with the decoration.
CircuitDocument mixed_lab(int elements) {
  testing::Generator gen(1);
  testing::LabMaker maker(gen);
  return maker.make(tree_graph(elements * 5 / 6), testing::Extras::all).lab;
}

// Terminals gathered at points, then each point wired as a classroom wires
// it: a chain or a star of its terminals, in a shuffled order, each wire
// either way round.
struct PointLab {
  CircuitDocument doc;
  std::vector<std::vector<std::string>> at;
  std::mt19937 random{1};
  std::map<std::string, int> serials;

  PointLab() { doc.components.push_back(testing::source(6, 0.5)); }
  int below(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }
  int point() {
    at.emplace_back();
    return static_cast<int>(at.size()) - 1;
  }
  std::string add(const char* kind, const char* prefix) {
    const std::string name = prefix + std::to_string(++serials[prefix]);
    doc.components.push_back(testing::part(kind, name, 10));
    return name;
  }
  // A random part of the mix with two of its posts, the first on x and the
  // second on y: either way round for two terminals, a random pair of the
  // three posts of a rheostat or a double-throw switch.
  void random_part(int x, int y) {
    static const char* const three_posts[] = {"左∧", "右∨", "左∨"};
    const int roll = below(6);
    if (roll >= 4) {
      const std::string name = roll == 4 ? add("变阻器", "变阻器") : add("双掷", "双掷开关");
      const int first = below(3), second = (first + 1 + below(2)) % 3;
      at[x].push_back(name + three_posts[first]);
      at[y].push_back(name + three_posts[second]);
      return;
    }
    static const char* const kinds[][2] = {{"电阻", "电阻"}, {"电阻", "电阻"}, {"电灯", "电灯"}, {"开关", "开关"}};
    const std::string name = add(kinds[roll][0], kinds[roll][1]);
    const bool up_first = below(2) == 0;
    at[x].push_back(name + (up_first ? "∧" : "∨"));
    at[y].push_back(name + (up_first ? "∨" : "∧"));
  }
  CircuitDocument wired() {
    std::vector<WireRecord> all;
    for (auto& terminals : at) {
      std::shuffle(terminals.begin(), terminals.end(), random);
      const bool star = below(2) == 0;
      for (size_t k = 1; k < terminals.size(); ++k) {
        const std::string& from = star ? terminals[0] : terminals[k - 1];
        all.push_back(below(2) ? testing::wire(from, terminals[k]) : testing::wire(terminals[k], from));
      }
    }
    std::shuffle(all.begin(), all.end(), random);
    for (auto& w : all) doc.wires.push_back(std::move(w));
    return std::move(doc);
  }
};

// Each part hangs from a random earlier end (a pole, or the free end of an
// earlier part) by one post and leaves its other post free.
CircuitDocument hanging_tree_lab(int elements) {
  PointLab lab;
  std::vector<int> ends{lab.point(), lab.point()};
  lab.at[ends[0]].push_back("电源1∧");
  lab.at[ends[1]].push_back("电源1∨");
  for (int k = 0; k < elements; ++k) {
    const int from = ends[lab.below(static_cast<int>(ends.size()))];
    const int free_end = lab.point();
    lab.random_part(from, free_end);
    ends.push_back(free_end);
  }
  return lab.wired();
}

// Every part straight across the source on two random posts.
CircuitDocument across_source_lab(int elements) {
  PointLab lab;
  const int up = lab.point(), down = lab.point();
  lab.at[up].push_back("电源1∧");
  lab.at[down].push_back("电源1∨");
  for (int k = 0; k < elements; ++k) lab.random_part(up, down);
  return lab.wired();
}

// Resistors between a few points, the source's "∨" pole on one of them and
// its "∧" pole wired to nothing.
CircuitDocument open_pole_lab(int elements) {
  PointLab lab;
  const int points = 5;
  for (int k = 0; k < points; ++k) lab.point();
  lab.at[0].push_back("电源1∨");
  for (int k = 0; k < elements; ++k) {
    const std::string name = lab.add("电阻", "电阻");
    lab.at[lab.below(points)].push_back(name + "∧");
    lab.at[lab.below(points)].push_back(name + "∨");
  }
  return lab.wired();
}

// Shapes on which one rule of the reduction fires thousands of times: a
// chain of links from pole to pole, each link a small structure that only
// that rule takes apart. `link` adds one link between two chain points and
// answers how many parts it placed.
// The chain's last point joins the source's "∨" pole; with `ladder` it
// does not, but returns to the pole through one resistor and to the chain's
// first point through another, so that every point of the chain is a
// junction of four and the pole a rail the links may reach on their own.
template <class Link>
CircuitDocument chain_lab(int elements, Link link, bool ladder = false) {
  PointLab lab;
  const int rail = lab.point();
  lab.at[rail].push_back("电源1∨");
  const int first = lab.point();
  lab.at[first].push_back("电源1∧");
  int from = first;
  for (int placed = 0; placed < elements;) {
    const int to = lab.point();
    placed += link(lab, from, to);
    from = to;
  }
  if (ladder) {
    const std::string down = lab.add("电阻", "电阻"), back = lab.add("电阻", "电阻");
    lab.at[from].push_back(down + "∧");
    lab.at[rail].push_back(down + "∨");
    lab.at[from].push_back(back + "∧");
    lab.at[first].push_back(back + "∨");
  } else {
    lab.at[from].insert(lab.at[from].end(), lab.at[rail].begin(), lab.at[rail].end());
    lab.at[rail].clear();
  }
  return lab.wired();
}

// The point of the source's "∨" pole while a chain is laid.
int rail(const PointLab&) { return 0; }

// The posts of a rheostat as the diagram marks them: "○", "◎", "●".
const char* const left_post = "左∧";
const char* const middle_post = "左∨";
const char* const right_post = "右∨";

// Two rheostats joined at all three terminals (straight or crossed), their
// middles alone at a point of their own: a "≡" group each.
int group_link(PointLab& lab, int x, int y) {
  const std::string a = lab.add("变阻器", "变阻器"), b = lab.add("变阻器", "变阻器");
  const int middle = lab.point();
  const bool crossed = lab.below(2) == 0;
  lab.at[x].push_back(a + left_post);
  lab.at[y].push_back(a + right_post);
  lab.at[x].push_back(b + (crossed ? right_post : left_post));
  lab.at[y].push_back(b + (crossed ? left_post : right_post));
  lab.at[middle].push_back(a + middle_post);
  lab.at[middle].push_back(b + middle_post);
  return 2;
}

// A rheostat with a resistor from its left end across to its right end's
// point, its slider on the chain: the first single-anchor block.
int single_anchor_link(PointLab& lab, int x, int y) {
  const std::string a = lab.add("变阻器", "变阻器"), r = lab.add("电阻", "电阻");
  const int inner = lab.point();
  lab.at[x].push_back(a + middle_post);
  lab.at[inner].push_back(a + left_post);
  lab.at[inner].push_back(r + "∧");
  lab.at[y].push_back(r + "∨");
  lab.at[y].push_back(a + right_post);
  return 2;
}

// Two rheostats whose ends meet alone, end to end, their sliders on the
// chain: a paired rule.
int pair_link(PointLab& lab, int x, int y) {
  const std::string a = lab.add("变阻器", "变阻器"), b = lab.add("变阻器", "变阻器");
  const int left = lab.point(), right = lab.point();
  lab.at[x].push_back(a + middle_post);
  lab.at[y].push_back(b + middle_post);
  lab.at[left].push_back(a + left_post);
  lab.at[left].push_back(b + left_post);
  lab.at[right].push_back(a + right_post);
  lab.at[right].push_back(b + right_post);
  return 2;
}

// A resistor on the chain with a lamp whose two ends both sit on its far
// point: a self-loop each.
int self_loop_link(PointLab& lab, int x, int y) {
  const std::string r = lab.add("电阻", "电阻"), l = lab.add("电灯", "电灯");
  lab.at[x].push_back(r + "∧");
  lab.at[y].push_back(r + "∨");
  lab.at[y].push_back(l + "∧");
  lab.at[y].push_back(l + "∨");
  return 2;
}

// A rheostat on the chain by its ends whose slider leads into a resistor
// that ends nowhere: a dead-end anchor.
int dead_end_link(PointLab& lab, int x, int y) {
  const std::string a = lab.add("变阻器", "变阻器"), r = lab.add("电阻", "电阻");
  const int inner = lab.point(), nowhere = lab.point();
  lab.at[x].push_back(a + left_post);
  lab.at[y].push_back(a + right_post);
  lab.at[inner].push_back(a + middle_post);
  lab.at[inner].push_back(r + "∧");
  lab.at[nowhere].push_back(r + "∨");
  return 2;
}

// A rheostat hanging from the chain by its slider, its left end into a
// resistor that ends nowhere, its right end alone with a second rheostat
// whose other two posts lead into such resistors: the first becomes a
// dead-end anchor "!", then the second one, which leaves the first a dead
// end to grow by.
int extension_link(PointLab& lab, int x, int y) {
  const std::string r = lab.add("电阻", "电阻"), a = lab.add("变阻器", "变阻器");
  const std::string b = lab.add("变阻器", "变阻器");
  const int between = lab.point();
  lab.at[x].push_back(r + "∧");
  lab.at[y].push_back(r + "∨");
  lab.at[x].push_back(a + middle_post);
  lab.at[between].push_back(a + right_post);
  lab.at[between].push_back(b + left_post);
  for (const std::string& post : {a + left_post, b + middle_post, b + right_post}) {
    const std::string dead = lab.add("电阻", "电阻");
    const int inner = lab.point(), nowhere = lab.point();
    lab.at[inner].push_back(post);
    lab.at[inner].push_back(dead + "∧");
    lab.at[nowhere].push_back(dead + "∨");
  }
  return 6;
}

// A rheostat with a resistor straight across its two ends on the chain,
// its slider through a resistor of its own to the source's "∨" pole: the
// anchor with an element, a rung of a ladder.
int anchor_element_link(PointLab& lab, int x, int y) {
  const std::string a = lab.add("变阻器", "变阻器"), across = lab.add("电阻", "电阻");
  const std::string rung = lab.add("电阻", "电阻");
  const int slider = lab.point();
  lab.at[x].push_back(a + left_post);
  lab.at[x].push_back(across + "∧");
  lab.at[y].push_back(a + right_post);
  lab.at[y].push_back(across + "∨");
  lab.at[slider].push_back(a + middle_post);
  lab.at[slider].push_back(rung + "∧");
  lab.at[rail(lab)].push_back(rung + "∨");
  return 3;
}

// A resistor along the chain and one from its far point down to the
// source's "∨" pole: a ladder, taken apart one rung a cycle from its far
// end, series then parallel.
int ladder_link(PointLab& lab, int x, int y) {
  const std::string along = lab.add("电阻", "电阻"), rung = lab.add("电阻", "电阻");
  lab.at[x].push_back(along + "∧");
  lab.at[y].push_back(along + "∨");
  lab.at[y].push_back(rung + "∧");
  lab.at[rail(lab)].push_back(rung + "∨");
  return 2;
}

// A Wheatstone bridge of five resistors and one more after it, so that
// each bridge's corners are junctions of three.
int bridge_link(PointLab& lab, int x, int y) {
  const int c = lab.point(), d = lab.point(), m = lab.point();
  const std::pair<int, int> arms[] = {{x, c}, {c, m}, {c, d}, {x, d}, {d, m}, {m, y}};
  for (const auto& [from, to] : arms) {
    const std::string r = lab.add("电阻", "电阻");
    lab.at[from].push_back(r + "∧");
    lab.at[to].push_back(r + "∨");
  }
  return 6;
}

CircuitDocument lab_of(const std::string& shape, int elements) {
  if (shape == "GroupChain") return chain_lab(elements, group_link);
  if (shape == "SingleAnchorChain") return chain_lab(elements, single_anchor_link);
  if (shape == "PairChain") return chain_lab(elements, pair_link);
  if (shape == "SelfLoopChain") return chain_lab(elements, self_loop_link);
  if (shape == "DeadEndChain") return chain_lab(elements, dead_end_link);
  if (shape == "ExtensionChain") return chain_lab(elements, extension_link);
  if (shape == "AnchorElementChain") return chain_lab(elements, anchor_element_link, true);
  if (shape == "BridgeChain") return chain_lab(elements, bridge_link);
  if (shape == "Ladder") return chain_lab(elements, ladder_link);
  if (shape == "HangingTree") return hanging_tree_lab(elements);
  if (shape == "AcrossSource") return across_source_lab(elements);
  if (shape == "OpenPole") return open_pole_lab(elements);
  if (shape == "Parallel") return plain_lab(parallel_graph, elements);
  if (shape == "Series") return plain_lab(series_graph, elements);
  if (shape == "Tree") return plain_lab(tree_graph, elements);
  if (shape == "Random") return plain_lab(random_graph, elements);
  if (shape == "Classroom") return testing::classroom_lab(elements);
  return mixed_lab(elements);
}

void build(benchmark::State& state, const std::string& shape) {
  const CircuitDocument doc = lab_of(shape, static_cast<int>(state.range(0)));
  DiagramBuild b;
  for (auto _ : state) {
    b = build_diagram(doc, lab_document);
    benchmark::DoNotOptimize(b);
  }
  // The loop's cycles, outside the timing: each runs every rule once. And
  // how often each rule changed the circuit (the records it made or the
  // firings it noted, or its changing calls where it does neither), so
  // that a shape shows which rules it works hard.
  int cycles = 0;
  int counter = 1;  // the pseudo-source's record comes before any rule
  std::map<int, std::pair<std::string, int>> changes;
  build_diagram(doc, lab_document, [&](const DiagramRuleEntry& entry, int result, const DiagramReduction& s) {
    if (entry.place == 1) ++cycles;
    const int made = s.pseudo_counter - counter;
    counter = s.pseudo_counter;
    auto& [name, count] = changes[entry.place];
    name = entry.name;
    // A rule that rewrites records in place makes none: its firings count.
    const int firings = std::max(made, static_cast<int>(s.fired.size()));
    count += firings > 0 ? firings : result == 1 ? 1 : 0;
    if (std::getenv("OHM_HUGE_FIRED") != nullptr)
      for (const auto& f : s.fired) std::fprintf(stderr, "%s\n", f.c_str());
  });
  std::string label;
  for (const auto& [place, change] : changes)
    if (change.second > 0) label += (label.empty() ? "" : " ") + change.first + "=" + std::to_string(change.second);
  state.SetLabel(label);
  state.counters["components"] = static_cast<double>(doc.components.size());
  state.counters["records"] = b.pseudo_counter;
  state.counters["cycles"] = cycles;
  state.counters["drawn"] = b.result == diagram_drawn ? 1 : 0;
}

// The window's refresh as a teacher waits for it; a refused build answers
// with the message and leaves the window closed, which is timed as well.
void refresh(benchmark::State& state, const std::string& shape) {
  const CircuitDocument lab = lab_of(shape, static_cast<int>(state.range(0)));
  const CircuitDocument board;
  testing::init_lone_diagram_windows(lab, board);
  bool drawn = false;
  for (auto _ : state) {
    close_diagram_window();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    open_simplified_diagram(1);
    drawn = diagram_window() != nullptr;
  }
  state.counters["components"] = static_cast<double>(lab.components.size());
  state.counters["drawn"] = drawn ? 1 : 0;
  close_diagram_window();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

const char* const shapes[] = {"Parallel",    "Series",       "Tree",    "Random",   "Mixed",
                              "Classroom",   "HangingTree", "AcrossSource", "OpenPole", "GroupChain",
                              "SingleAnchorChain", "PairChain", "SelfLoopChain", "DeadEndChain",
                              "ExtensionChain", "AnchorElementChain", "BridgeChain", "Ladder"};
// The sizes; OHM_HUGE_SIZES="500,1000" tries a shape small first.
std::vector<int> sizes() {
  std::vector<int> out;
  if (const char* given = std::getenv("OHM_HUGE_SIZES"))
    for (const char* p = given; *p != 0;) {
      char* end = nullptr;
      const long n = std::strtol(p, &end, 10);
      if (end == p) break;
      if (n > 0) out.push_back(static_cast<int>(n));
      p = *end == ',' ? end + 1 : end;
    }
  if (out.empty()) out = {8000, 16000, 32000};
  return out;
}

// Keeps every run's time per family, to print the growth exponents.
class ExponentReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      const std::string name = run.benchmark_name();
      const auto slash = name.find('/');
      times_[name.substr(0, slash)].push_back(
          {std::stod(name.substr(slash + 1)), run.GetAdjustedRealTime()});
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-28s", "growth exponent");
    for (int n : sizes()) std::printf(" %10s", (std::to_string(n) + " ms").c_str());
    std::printf(" %9s\n", "exponent");
    for (const auto& [family, points] : times_) {
      if (points.size() < 2) continue;
      const auto& first = points.front();
      const auto& last = points.back();
      std::printf("%-28s", family.c_str());
      for (const auto& p : points) std::printf(" %10.1f", p.second);
      std::printf(" %9.2f\n", std::log(last.second / first.second) / std::log(last.first / first.first));
    }
  }

 private:
  std::map<std::string, std::vector<std::pair<double, double>>> times_;
};

}  // namespace
}  // namespace ohm

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  for (const char* shape : ohm::shapes) {
    const std::string s = shape;
    auto* b = benchmark::RegisterBenchmark(("BM_Build" + s).c_str(),
                                           [s](benchmark::State& st) { ohm::build(st, s); });
    auto* r = benchmark::RegisterBenchmark(("BM_Refresh" + s).c_str(),
                                           [s](benchmark::State& st) { ohm::refresh(st, s); });
    for (auto* bench : {b, r}) {
      for (int n : ohm::sizes()) bench->Arg(n);
      bench->Unit(benchmark::kMillisecond)->MinTime(0.5);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ohm::ExponentReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
