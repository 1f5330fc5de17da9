// Reduction of a node list into pseudo-components, shared by the source
// solve (mode 1), the probe measurement (mode 2), the ammeter readings
// (mode 3) and the simplified diagram (mode 4). The caller owns the node
// list, the pseudo-component list and its counter; the list's record N is
// called "拟组件" + N.
#pragma once
#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>

#include "model/records.h"
#include "circuit/analysis_records.h"
#include "circuit/nodes.h"

namespace ohm {

// The element that survives every reduction of a mode: "电源1", "多用表1",
// none (""), "拟电源1".
std::string_view fixed_element(int mode);

// 1 when a label (terminal id or member) may be merged into a group in the
// mode. multimeter_on_current is 1 only in mode 3 with the multimeter's
// selector on a current range.
int is_reducible(std::string_view label, int mode, int multimeter_on_current);

// The terminal ids of every part that does not conduct in the mode.
std::unordered_set<std::string> nonconducting_terminals(int mode, const List<ComponentRecord>& components);

// Takes out the terminals of each part that carries no current in the mode
// (open switches, broken lamps and resistors, ideal voltmeters, the
// multimeter where it is not part of the network, a blocking diode, the open
// sides of a double-throw switch). Modes 1 to 3.
void drop_nonconducting(int mode, const List<ComponentRecord>& components, NodeList& nodes);

// Keeps only the nodes that the fixed element reaches, through its own
// terminals and through elements (two terminals of one element or half link
// their nodes): a network elsewhere on the bench, with no path to the source
// or the probes, must not decide the outcome. 1 when a node was removed.
int drop_unconnected_parts(NodeList& nodes, std::string_view fixed);

// Replaces every chain of two-terminal elements joined through two-terminal
// nodes by a series group "-". 1 when a group was made.
int reduce_series(NodeList& nodes, int mode, int multimeter_on_current, const List<ComponentRecord>& components,
                  List<PseudoComponentRecord>& pseudo_components, int& pseudo_counter);

// Grows one series chain (the far ends of its members, from its "∧" end to
// its "∨" end, the last by its own terminal) as a pass down the list finds
// it: `next(label, after)` answers the first node after position `after`
// that holds the open label beside one element that can join (0: none),
// `labels(k)` the two labels of node k, `take(k)` takes node k into the
// chain, and `joined(terminal)` hears of each member as it joins. Each node
// sees the chain as the nodes before it left it, and a node holding both
// open ends extends the front.
template <class Next, class Labels, class Take, class Joined, class Reducible>
void grow_series_chain(std::deque<std::string>& chain, Next&& next, Labels&& labels, Take&& take, Joined&& joined,
                       Reducible&& reducible) {
  std::string back_open = opposite_terminal(chain.back());
  for (int at = 0;;) {
    const std::string front = chain.front();
    const int f = next(front, at);
    const int b = next(back_open, at);
    if (f == 0 && b == 0) break;
    at = f != 0 && (b == 0 || f <= b) ? f : b;
    const auto [x, y] = labels(at);
    if (at == f && front == x && reducible(y)) {
      joined(y);
      chain.push_front(opposite_terminal(y));
    } else if (at == f) {
      joined(x);
      chain.push_front(opposite_terminal(x));
    } else if (back_open == x && reducible(y)) {
      joined(y);
      chain.push_back(y);
    } else {
      joined(x);
      chain.push_back(x);
    }
    back_open = opposite_terminal(chain.back());
    take(at);
  }
}

// The series group "-" of a grown chain, named with the counter raised,
// with the chain's two end labels and the group's labels that replace them
// (the up end first when both are one label).
struct SeriesGroup {
  PseudoComponentRecord record;
  std::string up_end, down_end, up, down;
};
SeriesGroup series_group(std::deque<std::string>& chain, int& pseudo_counter, double width, double height);

// Replaces two or more elements between the same two nodes (each holding
// more than two terminals) by a parallel group "|". 1 when a group was made.
int reduce_parallel(NodeList& nodes, int mode, int multimeter_on_current, const List<ComponentRecord>& components,
                    List<PseudoComponentRecord>& pseudo_components, int& pseudo_counter);

// Drops elements whose two terminals lie in one node (modes 1 to 3) and
// raises `changed`; answers 1 at once when that element is the fixed
// element of mode 1 or 2. Mode 4 changes nothing.
int find_shorted(NodeList& nodes, int mode, int& changed);

// Removes lone terminals with their element (modes 1 to 3; the fixed
// element's stay), elements with one terminal in no node (all modes; in
// mode 4 recorded as floating circuits) and empty nodes. 1 when anything
// was removed.
int drop_dangling(NodeList& nodes, int mode, int multimeter_on_current,
                  const List<PseudoComponentRecord>& pseudo_components, int pseudo_counter,
                  List<FloatingCircuitRecord>& floating_circuits);

// Replaces a five-element bridge whose four nodes each hold three terminals
// by a bridge group "#". 1 when a group was made.
int reduce_bridge(NodeList& nodes, int mode, int multimeter_on_current, const List<ComponentRecord>& components,
                  List<PseudoComponentRecord>& pseudo_components, int& pseudo_counter);

// The bridge group of element A between B and C (whose terminals k and l
// stand with A's "∧") and D and E (m and h, with A's "∨"): the record a
// firing appends, the counter raised, and the two rename passes that
// follow it, each of five pairs taken as one replace_node_labels call.
struct BridgeFiring {
  PseudoComponentRecord group;
  std::array<std::string, 5> olds1, news1, olds2;
};
BridgeFiring bridge_firing(int mode, const List<ComponentRecord>& components,
                           const List<PseudoComponentRecord>& pseudo_components, int& pseudo_counter,
                           const std::array<std::string, 5>& elements, const std::string& k, const std::string& l,
                           const std::string& m, const std::string& h);

}  // namespace ohm
