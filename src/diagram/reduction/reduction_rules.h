// The diagram's own reduction rules around three-terminal elements, beside
// the analysis's series, parallel, bridge and dangling reductions. Each is
// a rule of the loop: it rewrites the node list in place, appends records
// (record k named with k), adds one to the counter for each record, and
// answers 1 when it changed the circuit, else 0 with nothing changed; a
// rule that repeats answers rule_ran_away once its repeats pass their
// bound (a damaged document), and the build is refused.
//
// The guards and recipes of the single-anchor blocks, the anchor-with-
// element rows and both dead-end tables are rows of table files read by the
// notation reader; here are only their frames: the scan, the features and
// the restart.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "circuit/analysis_records.h"
#include "diagram/reduction/rule_helpers.h"
#include "diagram/reduction/rule_notation.h"

namespace ohm {

struct AnchorRun;
struct GrowthRun;

// The pseudo-source, whose labels no rule takes apart.
inline constexpr const char* source_name = "拟电源1";
bool is_source_label(std::string_view label);

// 1 when some node holds nothing but "拟电源1∧" or "拟电源1∨" (a source
// end left alone), else 0.
int source_terminal_open(const NodeList& nodes);
// What a node holding nothing but this label is: an end of the pseudo-source
// (the source drawn open), or a stray end (see drop_stray_ends).
bool is_source_end(std::string_view label);
bool is_stray_label(std::string_view label);

// Removes every node that holds exactly one label ending in "∧" or "∨",
// not of "拟电源1": a terminal whose wire leads nowhere. Such an end carries
// no current, yet it keeps its element from dangling, so the loop cannot
// cut that element off. The rules use these ends while they reduce; only
// a loop that ended with too many nodes, or with two that the frame could
// not draw, loses them. Answers how many nodes went.
int drop_stray_ends(NodeList& nodes);
// Whether drop_stray_ends would remove a node.
bool holds_stray_end(const NodeList& nodes);

// Which block, case or row fired in a rule call, in firing order, e.g.
// "single_anchor 12"; rules append to it when one is given.
using RuleFirings = std::vector<std::string>;

// A two-terminal element with both ends in one node hangs from it as "@".
int reduce_self_loop(NodeList& nodes, List<PseudoComponentRecord>& records, int& counter,
                     RuleFirings* fired = nullptr);

// At a node of more than two labels, the branches whose far ends lead
// nowhere hang from it as one "&".
int reduce_dangling_bundle(NodeList& nodes, List<PseudoComponentRecord>& records, int& counter,
                           RuleFirings* fired = nullptr);

// The "&" record of a bundle of branches at one node, and its renames: the
// first branch's label takes the record's "∧", every other branch label and
// every far end goes.
struct BundleRecipe {
  RecordRecipe record;
  RenamePass renames;
};
BundleRecipe dangling_bundle_recipe(const std::vector<std::string>& branches,
                                    const List<PseudoComponentRecord>& records, int counter);

// A "!" or "$" record that gained a dead-end branch grows in place.
int extend_dead_end_anchor(NodeList& nodes, List<PseudoComponentRecord>& records, int& counter,
                           RuleFirings* fired = nullptr);

// The rules over anchors (three-terminal elements), and the growth, over a
// run (see anchor_queue.h) whose index is all they have of the list.
namespace kept {
// Two three-terminal elements joined at all three terminals become one
// "≡" group; groups built in the call with terminals alone in their nodes
// are re-coded.
int reduce_three_terminal_groups(AnchorRun& run, List<PseudoComponentRecord>& records, int& counter,
                                 RuleFirings* fired);
// One anchor with the elements on its terminals becomes a two-terminal
// record, by the first of the 57 blocks that holds.
int reduce_single_anchor_patterns(AnchorRun& run, List<PseudoComponentRecord>& records, int& counter,
                                  RuleFirings* fired);
// An anchor with elements across its own terminals becomes a three-terminal
// record "┿" … "╂".
int reduce_anchor_with_element(AnchorRun& run, List<PseudoComponentRecord>& records, int& counter,
                               RuleFirings* fired);
// An anchor whose one or two terminals lead only into dead ends becomes "!",
// "$", "^" or "~".
int reduce_dead_end_anchor(AnchorRun& run, List<PseudoComponentRecord>& records, int& counter, RuleFirings* fired);
int extend_dead_end_anchor(GrowthRun& run, List<PseudoComponentRecord>& records, int& counter, RuleFirings* fired);
}  // namespace kept

// The neighbour labels at an anchor's three terminals: the other label of a
// two-label node, unmarked and not of "拟电源1"; empty where there is none.
struct AnchorNeighbours {
  std::string left;    // at "○"
  std::string middle;  // at "◎"
  std::string right;   // at "●"
};
AnchorNeighbours anchor_neighbours(const LabelIndex& index, std::string_view anchor);
// The neighbour at one terminal, from the nodes that hold it (ascending):
// for a caller that has looked the terminal up already.
std::string series_neighbour(const LabelIndex& index, std::string_view terminal, const std::vector<int>& holders);

// The dead-end neighbour at a terminal: the other label of its two-label
// node, not a label of the pseudo-source, whose far end is free; else empty.
std::string dead_end_neighbour(const LabelIndex& index, std::string_view terminal);

// The vocabularies of the tables these rules read.
NotationVocabulary single_anchor_table_vocabulary();
NotationVocabulary anchor_with_element_vocabulary();
NotationVocabulary dead_end_anchor_vocabulary();
NotationVocabulary dead_end_extension_vocabulary();

// The tables, read once on first use.
const NotationTable& single_anchor_table();
const NotationTable& anchor_with_element_table();
const NotationTable& dead_end_anchor_table();
const NotationTable& dead_end_extension_table();

}  // namespace ohm
