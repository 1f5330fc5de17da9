/*
 * Prepares a private copy of a node list for reduction and runs each step on it through the shared
 * routines. The pseudo-components, their counter and the floating circuits persist across calls,
 * so one object must carry a whole cycle. ReductionKey packs a node list into one length-prefixed
 * byte string, plus the nonconducting terminals, the component names and the mode flags. serves
 * walks another list against that string in place, so an earlier reduction's groups can be reused
 * without copying the list.
 */
#include "circuit/reduction_cycles.h"

#include <cstdint>
#include <cstring>

#include "circuit/reduction.h"

namespace ohm {

ListNetwork::ListNetwork(const NodeList& nodes, int mode, int multimeter_on_current,
                         const List<ComponentRecord>& components)
    : nodes_(nodes), mode_(mode), multimeter_on_current_(multimeter_on_current), components_(components) {
  // Nonconducting parts go first, so that their terminals no longer link nodes when reachability
  // from the fixed element is judged next.
  drop_nonconducting(mode, components, nodes_);
  // A network that no path joins to the source or the probes carries no
  // current of theirs and must not make their circuit look too complex.
  if (mode == source_mode || mode == probe_mode) drop_unconnected_parts(nodes_, fixed_element(mode));
}

namespace {

void append_count(std::string& text, size_t count) {
  // The count is stored as four raw bytes in the machine's byte order, and serves reads it back
  // with memcpy the same way.
  const uint32_t n = static_cast<uint32_t>(count);
  text.append(reinterpret_cast<const char*>(&n), sizeof n);
}

}  // namespace

ReductionKey ReductionKey::of(const NodeList& nodes, int mode, int multimeter_on_current,
                              const List<ComponentRecord>& components) {
  ReductionKey key;
  size_t length = 0;
  for (const auto& node : nodes) {
    // This is the exact text length: four bytes per node count plus, per terminal, four length
    // bytes and its own bytes; a node with terminals of 5 and 6 bytes takes 4+9+10 = 23.
    length += 4;
    for (const auto& t : node.terminals) length += 4 + t.size();
  }
  key.nodes.reserve(length);
  for (const auto& node : nodes) {
    append_count(key.nodes, node.terminals.items.size());
    for (const auto& t : node.terminals) {
      append_count(key.nodes, t.size());
      key.nodes += t;
    }
  }
  key.gone = nonconducting_terminals(mode, components);
  key.names.reserve(components.items.size());
  for (const auto& c : components) key.names.push_back(c.name);
  key.mode = mode;
  key.multimeter_on_current = multimeter_on_current;
  return key;
}

bool ReductionKey::serves(const NodeList& other_nodes, int other_mode, int other_multimeter_on_current,
                          const List<ComponentRecord>& components) const {
  if (mode != other_mode || multimeter_on_current != other_multimeter_on_current ||
      names.size() != components.items.size())
    return false;
  for (size_t k = 0; k < names.size(); ++k)
    if (names[k] != components.items[k].name) return false;
  // The other list read against the text as `of` would have written it.
  const char* at = nodes.data();
  const char* const stop = at + nodes.size();
  auto count_is = [&](size_t count) {
    uint32_t n = 0;
    // Each read is bounds-checked, so a list with more nodes or terminals than the key text
    // answers false instead of reading past the end.
    if (stop - at < static_cast<std::ptrdiff_t>(sizeof n)) return false;
    std::memcpy(&n, at, sizeof n);
    at += sizeof n;
    return n == count;
  };
  for (const auto& node : other_nodes) {
    if (!count_is(node.terminals.items.size())) return false;
    for (const auto& t : node.terminals) {
      if (!count_is(t.size()) || stop - at < static_cast<std::ptrdiff_t>(t.size()) ||
          std::memcmp(at, t.data(), t.size()) != 0)
        return false;
      at += t.size();
    }
  }
  // The text must be used up exactly, so a list shorter than the keyed one fails too; gone is
  // recomputed because it depends on the components, not only on their names.
  return at == stop && gone == nonconducting_terminals(mode, components);
}

int ListNetwork::find_shorted(int& changed) { return ohm::find_shorted(nodes_, mode_, changed); }

int ListNetwork::reduce_series() {
  return ohm::reduce_series(nodes_, mode_, multimeter_on_current_, components_, pseudo_components_, pseudo_counter_);
}

int ListNetwork::reduce_parallel() {
  return ohm::reduce_parallel(nodes_, mode_, multimeter_on_current_, components_, pseudo_components_,
                              pseudo_counter_);
}

int ListNetwork::reduce_bridge() {
  return ohm::reduce_bridge(nodes_, mode_, multimeter_on_current_, components_, pseudo_components_, pseudo_counter_);
}

int ListNetwork::drop_dangling() {
  const int removed =
      ohm::drop_dangling(nodes_, mode_, multimeter_on_current_, pseudo_components_, pseudo_counter_, floating_);
  // Emptied after each call, so floating records found in one cycle do not pile up over the next.
  floating_.clear();
  return removed;
}

bool ListNetwork::fixed_terminal_alone() const {
  const std::string fixed(fixed_element(mode_));
  // Mode 3 has no fixed element, so it never ends alone.
  if (fixed.empty()) return false;
  const std::string up = fixed + "∧", down = fixed + "∨";
  for (const auto& node : nodes_)
    if (node.terminals.size() == 1 && (node.terminals[1] == up || node.terminals[1] == down)) return true;
  return false;
}

bool ListNetwork::contains(std::string_view terminal) const {
  for (const auto& node : nodes_)
    for (const auto& t : node.terminals)
      if (t == terminal) return true;
  return false;
}

}  // namespace ohm
