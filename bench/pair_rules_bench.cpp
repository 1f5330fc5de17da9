// The paired rules: one ordered pair (features and every guard, none
// holding) on node lists of growing size, whole calls with several anchors
// and no match, and a chain of anchors that reduces pair by pair.
#include <benchmark/benchmark.h>

#include <string>

#include "diagram/reduction/pair_rules/pair_patterns.h"
#include "diagram/reduction/rule_tables.h"

#include "rules_on_a_list.h"

namespace ohm {
namespace {

NodeRecord node(std::initializer_list<std::string> labels) {
  NodeRecord n;
  for (const auto& l : labels) n.terminals.push_back(l);
  return n;
}

// `anchors` rheostats, each terminal in a node of its own with two ends of
// resistors, so that no two anchors meet; resistors in a ring fill the
// list up to `labels` labels.
NodeList apart(int anchors, int labels) {
  NodeList nodes;
  int r = 0;
  auto next = [&] { return "电阻" + std::to_string(++r); };
  for (int k = 1; k <= anchors; ++k)
    for (const char* m : {"○", "◎", "●"}) {
      const std::string x = next(), y = next();
      nodes.push_back(node({"变阻器" + std::to_string(k) + m, x + "∧", y + "∧"}));
      nodes.push_back(node({x + "∨", y + "∨"}));
    }
  int count = anchors * 3 * 5;
  const std::string first = next();
  std::string last = first;
  while (count + 2 < labels) {
    const std::string e = next();
    nodes.push_back(node({last + "∨", e + "∧"}));
    last = e;
    count += 2;
  }
  nodes.push_back(node({last + "∨", first + "∧"}));
  return nodes;
}

List<PseudoComponentRecord> source_only() {
  List<PseudoComponentRecord> list;
  list.push_back(PseudoComponentRecord{"拟电源1", "*", {}, {}, 0, 1, 1});
  return list;
}

void BM_PairOnePair(benchmark::State& state) {
  const NodeList nodes = apart(2, static_cast<int>(state.range(0)));
  const NotationTable& table = pair_rule_table();
  const CompiledPairTable compiled = compile_pair_guards(table);
  const auto records = source_only();
  const LabelIndex index(nodes);
  const AnchorNeighbours na = anchor_neighbours(index, "变阻器1"), nb = anchor_neighbours(index, "变阻器2");
  for (auto _ : state) {
    const PairFeatures f = compute_pair_features(index, "变阻器1", "变阻器2", na, nb);
    const PairFacts facts(table.vocabulary, "变阻器1", "变阻器2", f);
    const RuleEnvironment env{facts, index, records, next_record_name(1)};
    const int rule = first_pair_rule(compiled, table, env);
    if (rule != 0) state.SkipWithError("a rule held");
    benchmark::DoNotOptimize(rule);
  }
  state.SetComplexityN(state.range(0));
}

void BM_PairCallNoMatch(benchmark::State& state) {
  const NodeList nodes = apart(static_cast<int>(state.range(0)), 200);
  for (auto _ : state) {
    NodeList n = nodes;
    auto records = source_only();
    int counter = 1;
    if (reduce_pair_patterns(n, records, counter) != 0) state.SkipWithError("fired");
  }
}

// Ten rheostats, paired 1 with 2, 3 with 4 …: each pair closes an η.
void BM_PairChain(benchmark::State& state) {
  NodeList nodes;
  for (int k = 1; k <= 10; k += 2) {
    const std::string a = "变阻器" + std::to_string(k), b = "变阻器" + std::to_string(k + 1);
    nodes.push_back(node({a + "○", b + "○"}));
    nodes.push_back(node({a + "●", b + "●"}));
    nodes.push_back(node({a + "◎", "电阻" + std::to_string(k) + "∨", "电阻" + std::to_string(k + 1) + "∧"}));
    nodes.push_back(node({b + "◎", "电阻" + std::to_string(k + 1) + "∨", "电阻" + std::to_string(k + 2) + "∧"}));
  }
  for (auto _ : state) {
    NodeList n = nodes;
    auto records = source_only();
    int counter = 1;
    reduce_pair_patterns(n, records, counter);
    if (counter != 6) state.SkipWithError("not five firings");
  }
}

BENCHMARK(BM_PairOnePair)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PairCallNoMatch)->Arg(2)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PairChain)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ohm
