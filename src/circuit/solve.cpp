/*
 * Solves the loop around the single source. reduce_source_circuit reduces the node list to an
 * AnalysisNetwork, reusing the reduction cached in state.source_reduction while its ReductionKey
 * still serves the circuit. solve_source_circuit then turns the reduction's ending and node count
 * into a short, an open loop, too complex or a solved loop. A solved loop applies Ohm's law to the
 * source and the one remaining load, records the source first and hands the terminal voltage to
 * the network to distribute over the load's members. NamedTree lets distribute_over walk groups by
 * name through a NameResolver.
 */
#include "circuit/solve.h"

#include <array>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/number.h"
#include "base/text.h"
#include "circuit/analysis_network.h"
#include "circuit/distribution.h"
#include "circuit/nodes.h"
#include "circuit/reduction.h"
#include "circuit/reduction_cycles.h"
#include "circuit/resistance.h"
#include "model/terminal_ids.h"

namespace ohm {

namespace {

// A reduced circuit held by names.
class NamedTree {
 public:
  using Ref = std::string;
  explicit NamedTree(const NameResolver& resolver) : resolver_(resolver) {}
  int resistance_of(const Ref& name, double& r) const { return resolver_.resistance_of(name, r); }
  std::string name_of(const Ref& name) const { return name; }
  std::string_view topology(int group) const { return resolver_.pseudo_components()[group].topology; }
  int member_count(int group) const { return resolver_.pseudo_components()[group].members.size(); }
  // k counts from 0 while member lists count from 1. The bare name goes into element, and the
  // answer is 0 for a "∧" suffix, 1 for "∨" and -1 for any other.
  int member(int group, int k, Ref& element) const {
    const std::string& text = resolver_.pseudo_components()[group].members[k + 1];
    element = strip_terminal_suffix(text);
    const std::string suffix = terminal_suffix(text);
    return suffix == "∧" ? 0 : suffix == "∨" ? 1 : -1;
  }

 private:
  const NameResolver& resolver_;
};

}  // namespace

void distribute_to_members(const NameResolver& resolver, std::string_view name, double potential_a,
                           double potential_b, int circuit, List<AnalysisResultRecord>& results) {
  distribute_over(NamedTree(resolver), std::string(name), potential_a, potential_b, circuit, results);
}

void distribute_to_members(const List<ComponentRecord>& components,
                           const List<PseudoComponentRecord>& pseudo_components, std::string_view name,
                           double potential_a, double potential_b, int circuit, List<AnalysisResultRecord>& results) {
  const ListResolver resolver(components, pseudo_components);
  distribute_to_members(resolver, name, potential_a, potential_b, circuit, results);
}

namespace {

const std::string source_name = "电源1";
const std::string source_up = "电源1∧";
const std::string source_down = "电源1∨";

bool is_source_terminal(const std::string& t) { return t == source_up || t == source_down; }

void record_source(AnalysisState& state, double potential_a, double current) {
  // The source's result keeps potential_b at 0; callers pass its current already negated.
  state.analysis_results.push_back(AnalysisResultRecord{source_name, potential_a, 0.0, current, source_circuit});
}

void report_short(AnalysisState& state) {
  const double r = state.source_resistance;
  state.source_shorted = 1;
  state.analysis_message = message_source_shorted;
  // A short with no internal resistance has no finite current, so -no_reading is recorded instead
  // of dividing by zero.
  record_source(state, 0.0, near_zero(r) ? -no_reading : -state.source_emf / r);
}

void report_open(AnalysisState& state) {
  state.analysis_message = message_open_loop;
  record_source(state, state.source_emf, 0.0);
}

const std::string* terminal_at(const NodeRecord& node, int position) {
  return node.terminals.valid(position) ? &node.terminals[position] : nullptr;
}

}  // namespace

// Edits that change only values (a resistance, a slider within its coil, a
// lamp heating up) keep the circuit's shape, and the source circuit is then
// reduced as the last time: its groups are taken over and only their
// resistances computed again, in the same order, so every value comes out
// the same to the last bit.
struct SourceReduction {
  ReductionKey key;
  std::unique_ptr<AnalysisNetwork> net;
  CycleEnd end = CycleEnd::reduced;
};

namespace {

std::shared_ptr<SourceReduction> reduce_source_circuit(const NodeList& nodes, const List<ComponentRecord>& components,
                                                       std::shared_ptr<SourceReduction>& last) {
  if (last && last->key.serves(nodes, source_mode, 0, components)) {
    last->net->refresh_values(components);
    return last;
  }
  auto fresh = std::make_shared<SourceReduction>();
  fresh->net = std::make_unique<AnalysisNetwork>(nodes, source_mode, 0, components);
  fresh->end = reduce_around_fixed(*fresh->net);
  // Node lists the index does not take are rare; they are reduced afresh
  // every time.
  if (fresh->net->fell_back()) {
    // A network that fell back is not cached, and any earlier cache is dropped, so the next call
    // reduces afresh.
    last = nullptr;
    return fresh;
  }
  fresh->key = ReductionKey::of(nodes, source_mode, 0, components);
  last = fresh;
  return fresh;
}

}  // namespace

void solve_source_circuit(const NodeList& nodes, const List<ComponentRecord>& components, AnalysisState& state) {
  state.analysis_results.clear();
  const std::shared_ptr<SourceReduction> reduction = reduce_source_circuit(nodes, components, state.source_reduction);
  const AnalysisNetwork& net = *reduction->net;
  switch (reduction->end) {
    case CycleEnd::fixed_shorted:
      report_short(state);
      return;
    case CycleEnd::fixed_alone:
      report_open(state);
      return;
    case CycleEnd::reduced:
      break;
  }
  // Ohm's law below needs exactly the two poles left; more nodes end as too complex with no result
  // recorded.
  if (net.node_count() > 2) {
    state.analysis_message = message_too_complex;
    return;
  }
  if (net.node_count() < 2) {
    // Nothing left on either pole: the source reaches no closed path.
    report_open(state);
    return;
  }

  const auto& work = net.nodes();
  const NodeRecord& first = work[1];
  const NodeRecord& second = work[2];
  const std::string* load_terminal = terminal_at(first, 1);
  // The load is the non-source terminal on the first node: terminal 1 is tried first, and terminal
  // 2 when 1 belongs to the source.
  if (load_terminal && is_source_terminal(*load_terminal)) load_terminal = terminal_at(first, 2);
  if (!load_terminal) {
    report_open(state);
    return;
  }
  const std::string load = strip_terminal_suffix(*load_terminal);
  const NameResolver& resolver = net.resolver();
  double load_resistance = 0;
  // A name that resolves to nothing leaves load_resistance at 0, which with no internal resistance
  // is caught as a short below.
  resolver.resistance_of(load, load_resistance);
  const double emf = state.source_emf, r = state.source_resistance;
  // A load and source without any resistance between them is a short, not a
  // division by zero.
  if (!exceeds(load_resistance + r, 0)) {
    report_short(state);
    return;
  }

  state.analysis_message = message_circuit_ok;
  // With EMF 6 V, r 1 Ω and a 5 Ω load, the current is 1 A and the terminal voltage 5 V. These are
  // recorded as the source's potential_a, with current -1.
  const double current = emf / (r + load_resistance);
  const double terminal_voltage = emf - current * r;
  record_source(state, terminal_voltage, -current);

  // The load's terminal at the positive pole.
  const std::string* at_positive = nullptr;
  // The node holding "电源1∧" also holds the load's terminal at the positive pole. The search stops
  // at that node even when it has no partner terminal, and a missing partner ends the solve after
  // the source result.
  for (const NodeRecord* node : {&first, &second}) {
    const std::string* t1 = terminal_at(*node, 1);
    const std::string* t2 = terminal_at(*node, 2);
    if (t1 && *t1 == source_up)
      at_positive = t2;
    else if (t2 && *t2 == source_up)
      at_positive = t1;
    if (at_positive || (t1 && *t1 == source_up) || (t2 && *t2 == source_up)) break;
  }
  if (!at_positive) return;
  const std::string suffix = terminal_suffix(*at_positive);
  // Potentials are passed for the load's "∧" and "∨" in that order, so they swap when "∨" faces
  // the positive pole; any other suffix distributes nothing.
  if (suffix == "∧")
    net.distribute(load, terminal_voltage, 0.0, source_circuit, state.analysis_results);
  else if (suffix == "∨")
    net.distribute(load, 0.0, terminal_voltage, source_circuit, state.analysis_results);
}

}  // namespace ohm
