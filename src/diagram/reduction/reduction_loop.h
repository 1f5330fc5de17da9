// The diagram's reduction loop: each cycle runs nine rules in a set order,
// then a ladder of last resorts tried only in a cycle in which nothing has
// changed yet. The rules are one ordered table; a rule that is not built
// yet is simply absent from it.
#pragma once
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "circuit/analysis_records.h"
#include "diagram/reduction/rule_helpers.h"

namespace ohm {

class ListKeeper;

// What every rule works on: one node list, one record list and one counter
// per build, and the floating circuits that drop_dangling cuts off.
struct DiagramReduction {
  NodeList nodes;
  List<PseudoComponentRecord> pseudo_components;
  int pseudo_counter = 0;
  List<FloatingCircuitRecord> floating_circuits;
  // Which blocks or cases the last rule call fired, for the observer.
  std::vector<std::string> fired;
  // Once no label carries a marker, none ever will again (a marked label is
  // only ever renamed into another), and the rules over anchors are
  // skipped.
  bool anchors_gone = false;
  // What the loop keeps of the list from its first cycle to its last (see
  // list_keeper.h): null for a list it cannot stand for, which the rules
  // take as it is. While it is held, nodes taken away and labels dropped
  // may leave empty places in the list (see nodes_as_left).
  std::shared_ptr<ListKeeper> keeper;
  bool unkeepable = false;  // the list is one the keeper cannot stand for
  // The keeper pays for its building only over many cycles: a shallow
  // circuit is taken apart in a cycle or two of rules over the whole list.
  // So it is built in this cycle, counted over the whole reduction, or in
  // the first for a list with anchors (without it each of the five rules
  // over anchors would index the whole list for itself in every cycle),
  // and kept from then on.
  int keep_from_cycle = 3;
  int cycle = 0;
  bool keep_allowed = false;
  int records_weighed = 0;  // the records already held against the canvas
};

// The nodes as the rules have left them, without the empty places the
// loop leaves while it runs: what an observer compares from call to call.
NodeList nodes_as_left(const DiagramReduction& state);

// One entry of the loop's table. Places 1 to 9 run once each in every
// cycle; places 10 to 12 form the ladder. A rule answers 1 when it changed
// the circuit and 0, with nothing changed, otherwise.
struct DiagramRuleEntry {
  int place;
  const char* name;
  int (*run)(DiagramReduction& state);
};

constexpr int ladder_first_place = 10;

// The table in place order.
std::span<const DiagramRuleEntry> diagram_rule_table();

// Called after every rule call with the entry, its answer and the state it
// left (whose nodes may include removed ones: see nodes_as_left).
using RuleObserver = std::function<void(const DiagramRuleEntry& entry, int result, const DiagramReduction& state)>;

// Runs cycles until one changes nothing. Only an answer of exactly 1 counts.
// False when the loop ran away instead: a rule answered rule_ran_away, or
// the cycles went past their bound (see RepeatBound); and false as soon as
// a rule makes a record too large to draw, since no rule makes a record
// smaller than one it holds: the build is then refused.
bool run_reduction_loop(DiagramReduction& state, const RuleObserver& observer = {},
                        std::span<const DiagramRuleEntry> table = diagram_rule_table());

// The whole reduction of a build: the loop, and while it leaves more than
// two nodes, or two of which one is a lone end while the source is not
// left open, the loop again after drop_stray_ends (reported to the
// observer as "drop_stray_ends") has taken away the ends that lead
// nowhere. False when a loop ran away.
bool reduce_diagram(DiagramReduction& state, const RuleObserver& observer = {},
                    std::span<const DiagramRuleEntry> table = diagram_rule_table());

}  // namespace ohm
