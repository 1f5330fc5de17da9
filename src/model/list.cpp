/*
 * Linear membership scans over string and int lists, comparing each entry in order by exact
 * equality.
 */
#include "model/list.h"

namespace ohm {

int list_contains(const List<std::string>& list, std::string_view text) {
  for (const auto& t : list)
    if (t == text) return 1;
  // An empty list reaches here at once and gives 0.
  return 0;
}

int int_list_contains(const List<int>& list, int value) {
  for (int v : list)
    if (v == value) return 1;
  return 0;
}

}  // namespace ohm
