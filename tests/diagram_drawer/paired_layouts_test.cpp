// The layouts of two anchors wired to each other and to their neighbours:
// one row per kind, the forms their rows use, and the drawn netlist of each
// row's ∧ drawing against its ∨ drawing with members of random sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "diagram/drawer/layout_table.h"
#include "drawer_fixtures.h"
#include "netlist_check.h"

namespace ohm {
namespace {

using test::DrawerWorld;

// The paired kinds in dispatch order: θ up to the last of the pairs, and 〓.
std::vector<std::string> paired_symbols() {
  const auto& all = topology_symbols();
  const auto first = std::find(all.begin(), all.end(), std::string("θ"));
  const auto last = std::find(all.begin(), all.end(), std::string("┽"));
  std::vector<std::string> out(first, last + 1);
  out.push_back("〓");
  return out;
}

bool three_terminal(const LayoutRow& row, int k) {
  return std::find(row.three_terminal.begin(), row.three_terminal.end(), k) != row.three_terminal.end();
}

TEST(PairedLayouts, EveryPairedKindHasItsRow) {
  const auto symbols = paired_symbols();
  ASSERT_EQ(symbols.size(), 140u);
  for (const std::string& s : symbols) {
    const LayoutRow* row = find_layout_row(s);
    ASSERT_NE(row, nullptr) << gbk_to_utf8(s);
    EXPECT_GE(row->member_count, 2) << gbk_to_utf8(s);
    EXPECT_GE(row->sides_needed, 2) << gbk_to_utf8(s);
    if (s == std::string("〓")) {
      EXPECT_EQ(row->variants.size(), 4u);
    } else {
      EXPECT_TRUE(row->has_up && row->has_down) << gbk_to_utf8(s);
    }
  }
}

// A pseudo-component of the row's kind: two-terminal members are parallel
// groups of one resistor with a random size (its leads and buses reach every
// edge of the group's rectangle), anchors plain rheostats; the
// record's size from the row's own formula. Returns its name.
struct Built {
  std::string name;
  double width = 0, height = 0;
};

Built build_kind(DrawerWorld& w, const LayoutRow& row, std::mt19937& random) {
  std::uniform_int_distribution<int> eighths(8, 32);
  PseudoComponentRecord record;
  for (int k = 1; k <= row.member_count; ++k) {
    const std::string n = std::to_string(k);
    if (three_terminal(row, k)) {
      w.component("变阻器" + n, "P" + n);
      w.uses("变阻器" + n, 0);
      record.members.push_back("变阻器" + n + (random() % 2 ? "○" : "●"));
    } else {
      w.component("电阻" + n, "R" + n);
      const std::string g = w.group("|", {"电阻" + n + "∧"}, eighths(random) / 8.0, eighths(random) / 8.0);
      record.members.push_back(g + (random() % 2 ? "∧" : "∨"));
    }
  }
  for (int s = 1; s <= row.sides_needed; ++s) record.sides.push_back(random() % 2 ? "左" : "右");
  LayoutCall probe{w.recorder, w.context, w.attachments, "", "", 0, 0, 0, 0, 0, 0, "", {}, record.members,
                   record.sides};
  probe.uW = 96;
  probe.uH = 56;
  Built b;
  b.width = layout_row_value(probe, row, row.fit_width);
  b.height = layout_row_value(probe, row, row.fit_height);
  std::vector<std::string> members(record.members.begin(), record.members.end());
  std::vector<std::string> sides(record.sides.begin(), record.sides.end());
  b.name = w.group(row.symbol, members, b.width, b.height, sides);
  return b;
}

// The drawn partition, each node sorted, with two terminals' names swapped.
std::set<std::vector<std::string>> partition(const test::DrawnNetlist& d, const std::string& a = {},
                                             const std::string& b = {}) {
  std::set<std::vector<std::string>> out;
  for (auto node : d.nodes) {
    for (auto& t : node) {
      if (t == a)
        t = b;
      else if (t == b)
        t = a;
    }
    std::sort(node.begin(), node.end());
    if (node.size() > 1) out.insert(node);
  }
  return out;
}

// Drawn between two resistors, so that the kind's own ends are on the netlist
// too: 电阻98's right end meets the left lead, 电阻99's left end the right one.
test::DrawnNetlist draw_between(DrawerWorld& w, const Built& b, const std::string& mark) {
  w.component("电阻98", "R98");
  w.component("电阻99", "R99");
  const std::string outer = w.group("-", {"电阻98∧", b.name + mark, "电阻99∧"}, b.width + 2, b.height);
  w.draw(outer + "∧", 30, 30, 96 * (b.width + 2), 56 * b.height);
  return test::extract_netlist(w.recorder.calls, {});
}

TEST(PairedLayouts, UpAndDownJoinTheSameTerminals) {
  std::mt19937 random(23);
  int drawings = 0;
  for (const std::string& s : paired_symbols()) {
    const LayoutRow& row = *find_layout_row(s);
    if (!row.variants.empty()) continue;
    for (int trial = 0; trial < 12; ++trial) {
      const unsigned seed = random();
      std::mt19937 r1(seed), r2(seed);
      DrawerWorld up, down;
      const Built b_up = build_kind(up, row, r1);
      const Built b_down = build_kind(down, row, r2);
      const auto p_up = partition(draw_between(up, b_up, "∧"));
      // In ∨ the kind's ∨ end is on the left: 电阻98's right end meets it.
      const auto p_down = partition(draw_between(down, b_down, "∨"), "电阻98∨", "电阻99∧");
      EXPECT_EQ(p_up, p_down) << gbk_to_utf8(s) << " trial " << trial;
      ++drawings;
      if (::testing::Test::HasFailure()) return;
    }
  }
  EXPECT_EQ(drawings, 139 * 12);
}

}  // namespace
}  // namespace ohm
