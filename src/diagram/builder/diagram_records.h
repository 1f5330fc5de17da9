// Records of the simplified diagram that its builder writes and its drawer
// reads.
#pragma once
#include <string>

namespace ohm {

// How the three terminals of a rheostat or a double-throw switch are wired:
// 0 apart, 1 all joined, 2 the middle joined with one end (usage_a 1 with
// "○", 0 with "●"), 3 both ends joined, 4 the middle unwired or one end
// alone (usage_a 1 when "○" is wired), 5 one end unwired (usage_b 1 when
// "○" is the wired end), 6 only the middle wired. The refining fields are 0
// where they carry no meaning.
struct ThreeTerminalUsageRecord {
  std::string name;
  int usage = 0;
  int usage_a = 0;
  int usage_b = 0;
  bool operator==(const ThreeTerminalUsageRecord&) const = default;
};

}  // namespace ohm
