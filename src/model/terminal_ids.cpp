/*
 * Takes terminal ids apart by cutting their final two-byte mark, and scans a wire list for an end
 * that belongs to a given element or equals a given terminal.
 */
#include "model/terminal_ids.h"

#include "base/text.h"

namespace ohm {

// A view into the caller's text, so that text must outlive it: "R1" followed by a two-byte mark
// (four bytes) gives "R1".
std::string_view terminal_stem(std::string_view terminal) {
  return terminal.size() <= 2 ? std::string_view() : terminal.substr(0, terminal.size() - 2);
}

std::string strip_terminal_suffix(std::string_view terminal) { return std::string(terminal_stem(terminal)); }

std::string component_base_name(std::string_view terminal) {
  return gbk_remove_all(gbk_remove_all(strip_terminal_suffix(terminal), "左"), "右");
}

int is_component_wired(const List<WireRecord>& wires, std::string_view name) {
  for (const auto& w : wires)
    if (strip_terminal_suffix(w.end_a) == name || strip_terminal_suffix(w.end_b) == name) return 1;
  return 0;
}

int is_terminal_wired(const List<WireRecord>& wires, std::string_view terminal) {
  for (const auto& w : wires)
    if (w.end_a == terminal || w.end_b == terminal) return 1;
  return 0;
}

}  // namespace ohm
