// Random labs and boards through the whole build, watched after every rule
// call, and an electrical check of every series, parallel and bridge record
// against the prepared circuit, by a nodal solve written here.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>

#include "base/text.h"
#include "circuit/nodes.h"
#include "diagram/builder.h"
#include "diagram/floating.h"
#include "diagram/three_terminal.h"
#include "labedit/terminal_ids.h"
#include "random_circuits.h"

namespace ohm {
namespace {

using testing::DiagramMaker;
using testing::Generator;

struct Edge {
  int a, b;
  double resistance;
};

// Resistance between u and v of a network of resistors, by nodal analysis
// with Gaussian elimination: 1 A into u, v grounded. Infinite when no path
// joins them.
double network_resistance(const std::vector<Edge>& edges, int u, int v) {
  if (u == v) return 0;
  // Only the part connected to u takes part.
  std::map<int, std::vector<int>> next;
  for (const auto& e : edges) {
    next[e.a].push_back(e.b);
    next[e.b].push_back(e.a);
  }
  std::map<int, int> index;
  std::vector<int> stack{u};
  std::set<int> seen{u};
  while (!stack.empty()) {
    const int x = stack.back();
    stack.pop_back();
    for (int y : next[x])
      if (seen.insert(y).second) stack.push_back(y);
  }
  if (!seen.count(v)) return std::numeric_limits<double>::infinity();
  for (int x : seen)
    if (x != v) index.emplace(x, static_cast<int>(index.size()));
  const int n = static_cast<int>(index.size());
  std::vector<std::vector<double>> m(n, std::vector<double>(n + 1, 0.0));
  for (const auto& e : edges) {
    if (!seen.count(e.a) || e.a == e.b) continue;
    const double g = 1.0 / e.resistance;
    const int a = e.a == v ? -1 : index[e.a], b = e.b == v ? -1 : index[e.b];
    if (a >= 0) m[a][a] += g;
    if (b >= 0) m[b][b] += g;
    if (a >= 0 && b >= 0) {
      m[a][b] -= g;
      m[b][a] -= g;
    }
  }
  m[index[u]][n] = 1.0;
  for (int c = 0; c < n; ++c) {
    int pivot = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(m[r][c]) > std::fabs(m[pivot][c])) pivot = r;
    std::swap(m[c], m[pivot]);
    for (int r = 0; r < n; ++r) {
      if (r == c || m[r][c] == 0) continue;
      const double f = m[r][c] / m[c][c];
      for (int k = c; k <= n; ++k) m[r][k] -= f * m[c][k];
    }
  }
  return m[index[u]][n] / m[index[u]][index[u]];
}

int record_number(const std::string& element) {
  if (!starts_with_bytes(element, "拟组件") && !starts_with_bytes(element, "拟电源")) return 0;
  return std::atoi(element.substr(6).c_str());
}

// The circuit a record stands for, as the shapes are described: series
// members one after another from the "∧" end, parallel members all between
// the ends, the bridge's five as ∧–P, P–∨, P–Q, ∧–Q, Q–∨. Members that are
// records are laid out in turn. False for a shape not checked here.
struct Expander {
  const List<PseudoComponentRecord>& records;
  const std::map<std::string, double>& resistance;
  std::vector<Edge> edges;
  std::vector<std::string> elements;
  int next_node = 2;

  bool member(const std::string& label, int u, int v) {
    const std::string element = strip_terminal_suffix(label);
    if (const int k = record_number(element)) return record(k, u, v);
    edges.push_back({u, v, resistance.at(element)});
    elements.push_back(element);
    return true;
  }
  bool record(int k, int u, int v) {
    const auto& r = records[k];
    const auto& m = r.members;
    if (r.topology == "-") {
      int from = u;
      for (int i = 1; i <= m.size(); ++i) {
        const int to = i == m.size() ? v : next_node++;
        if (!member(m[i], from, to)) return false;
        from = to;
      }
      return true;
    }
    if (r.topology == "|") {
      for (const auto& x : m)
        if (!member(x, u, v)) return false;
      return true;
    }
    if (r.topology == "#" && m.size() == 5) {
      const int p = next_node++, q = next_node++;
      return member(m[1], u, p) && member(m[2], p, v) && member(m[3], p, q) && member(m[4], u, q) &&
             member(m[5], q, v);
    }
    return false;
  }
};

bool labels_unique(const NodeList& nodes, std::string& bad) {
  std::set<std::string> seen;
  for (const auto& node : nodes)
    for (const auto& t : node.terminals)
      if (t.empty() || !seen.insert(t).second) {
        bad = t;
        return false;
      }
  return true;
}

int size_of(const NodeList& nodes) {
  int n = nodes.size();
  for (const auto& node : nodes) n += node.terminals.size();
  return n;
}

struct Totals {
  int builds = 0, refused_source = 0, refused_nodes = 0, checked_records = 0, calls = 0;
};

void check_build(const CircuitDocument& doc, int source, Generator& gen, Totals& totals) {
  const DiagramBuild first = build_diagram(doc, source);
  ++totals.builds;
  const bool known = first.result == diagram_drawn
                         ? first.refusal_text.empty()
                         : (first.refusal_text == refusal_no_source_text && first.refusal_title == refusal_no_source_title) ||
                               (first.refusal_text == refusal_too_complex_text &&
                                first.refusal_title == refusal_too_complex_title && first.final_nodes.size() > 2);
  EXPECT_TRUE(known) << first.result << " " << first.refusal_text;
  if (first.result == diagram_drawn) EXPECT_LE(first.final_nodes.size(), 2);
  if (first.result == diagram_refused && first.refusal_title == refusal_no_source_title) {
    ++totals.refused_source;
    return;
  }
  if (first.result == diagram_refused) ++totals.refused_nodes;

  // The state before the loop, then every call against the one before it.
  DiagramReduction previous;
  previous.nodes = first.prepared_nodes;
  build_pseudo_source(previous.nodes, previous.pseudo_components, previous.pseudo_counter);
  std::vector<int> measurable;
  auto observer = [&](const DiagramRuleEntry& entry, int result, const DiagramReduction& now) {
    ++totals.calls;
    std::string bad;
    EXPECT_TRUE(labels_unique(now.nodes, bad)) << entry.name << " left " << bad;
    EXPECT_EQ(now.pseudo_counter, now.pseudo_components.size()) << entry.name;
    for (int k = 1; k <= now.pseudo_components.size(); ++k)
      EXPECT_EQ(now.pseudo_components[k].name, k == 1 ? std::string("拟电源1") : "拟组件" + std::to_string(k));
    if (result == 0) {
      EXPECT_EQ(now.nodes, previous.nodes) << entry.name << " answered 0";
      EXPECT_EQ(now.pseudo_components, previous.pseudo_components) << entry.name;
      EXPECT_EQ(now.pseudo_counter, previous.pseudo_counter) << entry.name;
      EXPECT_EQ(now.floating_circuits, previous.floating_circuits) << entry.name;
    } else {
      EXPECT_EQ(result, 1) << entry.name;
      EXPECT_LT(size_of(now.nodes), size_of(previous.nodes)) << entry.name;
      // Records whose two ends stand in two different nodes after the call.
      for (int k = previous.pseudo_counter + 1; k <= now.pseudo_counter; ++k) {
        const std::string& name = now.pseudo_components[k].name;
        int up = 0, down = 0;
        for (int i = 1; i <= now.nodes.size(); ++i) {
          if (list_contains(now.nodes[i].terminals, name + "∧")) up = i;
          if (list_contains(now.nodes[i].terminals, name + "∨")) down = i;
        }
        if (up && down && up != down) measurable.push_back(k);
      }
    }
    previous = now;
  };
  const DiagramBuild b = build_diagram(doc, source, observer);
  EXPECT_EQ(b.pseudo_components, first.pseudo_components);

  // Every element of the prepared list, once, below the final nodes and
  // the floating circuits.
  List<std::string> prepared_names, final_names;
  collect_component_names(b.prepared_nodes, prepared_names);
  collect_component_names(b.final_nodes, final_names);
  for (const auto& f : b.floating_circuits) final_names.push_back(strip_terminal_suffix(f.label));
  std::map<std::string, int> count;
  std::function<void(const std::string&, int)> expand = [&](const std::string& element, int depth) {
    ASSERT_LT(depth, 1000);
    if (const int k = record_number(element)) {
      ASSERT_TRUE(b.pseudo_components.valid(k)) << element;
      for (const auto& m : b.pseudo_components[k].members)
        if (!m.empty()) expand(strip_terminal_suffix(m), depth + 1);
      return;
    }
    ++count[element];
  };
  // The pseudo-source is drawn even when its ends went nowhere.
  if (!list_contains(final_names, "拟电源1")) final_names.push_back("拟电源1");
  for (const auto& name : final_names) expand(name, 0);
  std::map<std::string, int> expected;
  for (const auto& name : prepared_names) expected[name] = 1;
  for (const auto& m : b.pseudo_components[1].members)
    if (!m.empty()) expected[strip_terminal_suffix(m)] = 1;
  EXPECT_EQ(count, expected);

  // The electrical check.
  std::map<std::string, double> resistance;
  for (const auto& name : prepared_names) resistance[name] = std::pow(10.0, gen.uniform(0, 6));
  for (int k : measurable) {
    const auto& r = b.pseudo_components[k];
    Expander shape{b.pseudo_components, resistance, {}, {}};
    if (!shape.record(k, 0, 1)) continue;
    const std::string up = resolve_original_terminal(r.name + "∧", b.pseudo_components);
    const std::string down = resolve_original_terminal(r.name + "∨", b.pseudo_components);
    int u = 0, v = 0;
    for (int i = 1; i <= b.prepared_nodes.size(); ++i) {
      if (!u && list_contains(b.prepared_nodes[i].terminals, up)) u = i;
      if (!v && list_contains(b.prepared_nodes[i].terminals, down)) v = i;
    }
    ASSERT_TRUE(u && v) << r.name << " resolves to " << up << " and " << down;
    std::vector<Edge> real;
    for (const auto& element : shape.elements) {
      int a = 0, z = 0;
      for (int i = 1; i <= b.prepared_nodes.size(); ++i) {
        if (!a && list_contains(b.prepared_nodes[i].terminals, element + "∧")) a = i;
        if (!z && list_contains(b.prepared_nodes[i].terminals, element + "∨")) z = i;
      }
      ASSERT_TRUE(a && z) << element;
      real.push_back({a, z, resistance[element]});
    }
    const double expected_r = network_resistance(shape.edges, 0, 1);
    const double found_r = network_resistance(real, u, v);
    EXPECT_NEAR(found_r / expected_r, 1.0, 1e-9) << r.name << " " << r.topology;
    ++totals.checked_records;
  }
}

TEST(DiagramProperties, RandomLabsAndBoards) {
  Totals totals;
  for (unsigned seed = 1; seed <= 1200; ++seed) {
    Generator gen(seed);
    DiagramMaker maker(gen);
    const bool board = seed % 2 == 0;
    const CircuitDocument doc = maker.make(board);
    SCOPED_TRACE(seed);
    check_build(doc, board ? board_document : lab_document, gen, totals);
    if (::testing::Test::HasFailure()) break;
  }
  // The checks must not be vacuous.
  EXPECT_GT(totals.builds - totals.refused_source - totals.refused_nodes, 300);
  EXPECT_GT(totals.refused_source, 0);
  EXPECT_GT(totals.checked_records, 1000);
  std::printf("builds %d, refused for no source %d, for nodes %d, records checked %d, rule calls %d\n", totals.builds,
              totals.refused_source, totals.refused_nodes, totals.checked_records, totals.calls);
}

}  // namespace
}  // namespace ohm
