/*
 * Checks that every built-in layout table parsed cleanly and that a "#" row exists.
 */
#include <gtest/gtest.h>

#include "diagram/drawer/layout_table.h"

namespace ohm {
namespace {

TEST(LayoutTables, EveryBuiltInRowParses) {
  for (const LayoutTable* t : built_in_layout_tables()) {
    // Each stored error is reported separately, so one run lists every bad row.
    for (const std::string& e : t->errors) ADD_FAILURE() << e;
  }
  EXPECT_NE(find_layout_row("#"), nullptr);
}

}  // namespace
}  // namespace ohm
