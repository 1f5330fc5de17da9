/*
 * Checks how a terminal id, an element name followed by one terminal mark, splits into its element
 * name and its component name, and how a wire list is searched for a wired component or a single
 * wired terminal.
 */
#include "model/terminal_ids.h"

#include <gtest/gtest.h>

#include "circuit_fixtures.h"

namespace ohm {
namespace {

using namespace ohm::testing;

TEST(TerminalIds, ElementAndComponentOfATerminal) {
  struct Case {
    std::string terminal, element, component;
  };
  // A rheostat or double-throw switch half keeps its side in the element name but drops it in the
  // component name. A bare mark, a string with no mark, or an empty string gives empty names.
  const Case cases[] = {
      {"电阻1∧", "电阻1", "电阻1"},
      {"多用表1∨", "多用表1", "多用表1"},
      {"变阻器1左∨", "变阻器1左", "变阻器1"},
      {"双掷开关2右∨", "双掷开关2右", "双掷开关2"},
      {"拟组件3◎", "拟组件3", "拟组件3"},
      {"∧", "", ""},
      {"ab", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(strip_terminal_suffix(c.terminal), c.element) << c.terminal;
    EXPECT_EQ(component_base_name(c.terminal), c.component) << c.terminal;
  }
}

TEST(TerminalIds, WiredTestsCompareElementsAndIds) {
  const auto lab = wires({{"电阻1∧", "变阻器1左∨"}, {"电灯1∨", ""}});
  EXPECT_EQ(is_component_wired(lab, "电阻1"), 1);
  EXPECT_EQ(is_component_wired(lab, "电灯1"), 1);  // a free far end still counts
  // A half's terminal names the half, never the whole rheostat.
  EXPECT_EQ(is_component_wired(lab, "变阻器1"), 0);
  EXPECT_EQ(is_component_wired(lab, "变阻器1左"), 1);
  // An empty wire list reports 0.
  EXPECT_EQ(is_component_wired({}, "电阻1"), 0);
  EXPECT_EQ(is_terminal_wired(lab, "电阻1∧"), 1);
  // Only that exact terminal id counts, so the resistor's other terminal is not wired.
  EXPECT_EQ(is_terminal_wired(lab, "电阻1∨"), 0);
}

}  // namespace
}  // namespace ohm
