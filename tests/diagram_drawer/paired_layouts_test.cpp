// The layouts of two linked anchors and the members around them:
// one row per kind, the forms their rows use, and the drawn netlist of each
// row's ∧ drawing against its ∨ drawing with members of random sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "diagram/drawer/layout_table.h"
#include "diagram/drawer/layouts/layout_table_files.h"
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
      // Nothing is left open: both ends of the kind and every terminal of
      // every member meet another terminal.
      std::set<std::string> joined;
      for (const auto& node : p_up) joined.insert(node.begin(), node.end());
      std::vector<std::string> terminals = {"电阻98∨", "电阻99∧"};
      for (int k = 1; k <= row.member_count; ++k) {
        const std::string n = std::to_string(k);
        if (three_terminal(row, k)) {
          for (const char* t : {"○", "◎", "●"}) terminals.push_back("变阻器" + n + t);
        } else {
          terminals.push_back("电阻" + n + "∧");
          terminals.push_back("电阻" + n + "∨");
        }
      }
      for (const std::string& t : terminals) EXPECT_TRUE(joined.count(t)) << gbk_to_utf8(s) << " " << gbk_to_utf8(t);
      ++drawings;
      if (::testing::Test::HasFailure()) return;
    }
  }
  EXPECT_EQ(drawings, 139 * 12);
}

// Plain rheostats (usage 0) and resistors, and a group of them.
void plain(DrawerWorld& w, int rheostats, int resistors) {
  for (int k = 1; k <= rheostats; ++k) {
    w.component("变阻器" + std::to_string(k), "P" + std::to_string(k));
    w.uses("变阻器" + std::to_string(k), 0);
  }
  for (int k = 1; k <= resistors; ++k) w.component("电阻" + std::to_string(k), "R" + std::to_string(k));
}

std::vector<std::string> labels(const std::vector<DrawerWorld::Placed>& placed) {
  std::vector<std::string> out;
  for (const auto& p : placed) out.push_back(p.label);
  return out;
}

// θ at uW 96 and uH 56, computed by hand: two anchors side by side in
// (30, 30, 192, 63), their sliders joined along row 33; no pen width and no
// lead of its own. ∨ is the mirror; any other mark draws nothing.
TEST(PairedLayouts, ThetaByHand) {
  for (std::string mark : {"∧", "∨", "○"}) {
    DrawerWorld w;
    plain(w, 2, 0);
    const std::string g = w.group("θ", {"变阻器1○", "变阻器2●"}, 2, 1.125, {"左", "右"});
    w.draw(g + mark, 30, 30, 192, 63);
    const auto placed = w.placed();
    const auto lines = w.own(RecordedCall::line);
    if (mark == "○") {
      EXPECT_TRUE(placed.empty());
      EXPECT_TRUE(lines.empty());
      continue;
    }
    ASSERT_EQ(placed.size(), 2u) << mark;
    ASSERT_EQ(lines.size(), 1u) << mark;
    if (mark == "∧") {
      EXPECT_EQ(placed[0].label, "变阻器1○");
      EXPECT_EQ(placed[0].x, 30);
      EXPECT_EQ(placed[0].y, 33);  // y + uH/16 = 33.5
      EXPECT_EQ(placed[0].side, "左");
      EXPECT_EQ(placed[1].label, "变阻器2●");
      EXPECT_EQ(placed[1].x, 126);
      EXPECT_EQ(placed[1].side, "右");
      EXPECT_TRUE(w.has_line(78, 33, 174, 33));
    } else {
      // Drawn from the left: m2 at 2x+W−X−w = 30 with opp(右), m1 at 126 with opp(左).
      EXPECT_EQ(placed[0].label, "变阻器2●");
      EXPECT_EQ(placed[0].x, 30);
      EXPECT_EQ(placed[0].side, "左");
      EXPECT_EQ(placed[1].label, "变阻器1○");
      EXPECT_EQ(placed[1].x, 126);
      EXPECT_EQ(placed[1].side, "右");
      EXPECT_TRUE(w.has_line(174, 33, 78, 33));
    }
    EXPECT_DOUBLE_EQ(placed[0].h, 56);
  }
}

// What the rows state for ∨ wins over what the mirror would derive: σ draws
// flip(m3) before flip(m2); ρ keeps flip(m3) at x+uW/2 and places its upper
// row from the right edge; и's lower-left member as wide as the rule makes
// it, so that the row after it still ends on the right bus.
TEST(PairedLayouts, StatedOrderPlacesAndTheWidenedLowerMember) {
  {
    DrawerWorld w;
    plain(w, 4, 0);
    w.component("电阻2", "R2");
    w.component("电阻3", "R3");
    const std::string g = w.group("σ", {"变阻器1●", "电阻2∧", "电阻3∧", "变阻器4●"}, 3.5, 2, {"右", "左"});
    w.draw(g + "∨", 30, 30, 336, 112);
    EXPECT_EQ(labels(w.placed()), (std::vector<std::string>{"变阻器4●", "电阻3∨", "电阻2∨", "变阻器1●"}));
  }
  {
    DrawerWorld w;
    plain(w, 4, 0);
    w.component("电阻2", "R2");
    w.component("电阻3", "R3");
    const std::string wide = w.group("|", {"电阻3∧"}, 4, 1);
    const std::string g = w.group("ρ", {"变阻器1◎", "电阻2∧", wide + "∧", "变阻器4◎"}, 5, 2.125, {"左", "右"});
    w.draw(g + "∨", 30, 30, 480, 119);
    const auto placed = w.placed();
    ASSERT_EQ(placed.size(), 4u);
    for (const auto& p : placed) {
      if (p.label == wide + "∨") {
        EXPECT_EQ(p.x, 78);  // x+uW/2
      }
      if (p.label == "变阻器1◎") {
        EXPECT_EQ(p.x, 30 + 480 - 48 - 96);  // x+W−uW/2−W1
      }
      if (p.label == "变阻器4◎") {
        EXPECT_EQ(p.x, 30 + 480 - 48 - 288);  // x+W−uW/2−W1−W2−W4
      }
    }
  }
  for (std::string mark : {"∧", "∨"}) {
    DrawerWorld w;
    plain(w, 5, 4);
    const std::string wide = w.group("|", {"电阻4∧"}, 3, 1);
    // m4 three units wide under m3 and m1, two units together.
    const std::string g =
        w.group("и", {"变阻器1○", "电阻2∧", "电阻3∧", wide + "∧", "变阻器5○"}, 5.5, 3, {"左", "右"});
    w.draw(g + mark, 30, 30, 528, 168);
    const auto placed = w.placed();
    ASSERT_EQ(placed.size(), 5u);
    for (const auto& p : placed) {
      if (p.label.compare(0, wide.size(), wide) == 0) {
        EXPECT_DOUBLE_EQ(p.w, 288) << mark;
      }
      if (p.label == "变阻器5○") {
        // Its far end on the bus: x+W−uW/4 in ∧, x+uW/4 in ∨.
        if (mark == "∧") {
          EXPECT_EQ(p.x + 96, 30 + 528 - 24);
        } else {
          EXPECT_EQ(p.x, 30 + 24);
        }
      }
    }
  }
}

// 〓: the side and the slider direction choose one of four drawings; an
// unknown side or direction leaves the two leads.
TEST(PairedLayouts, ColumnPairChoosesByDirectionAndSide) {
  struct Case {
    int lead;
    std::string side;
    size_t members;
    std::string first;  // the member drawn first
    int first_x;
  };
  const std::vector<Case> cases = {
      {0, "左", 2, "变阻器1○", 54}, {0, "右", 2, "变阻器1○", 78}, {1, "左", 2, "变阻器2●", 54},
      {1, "右", 2, "变阻器2●", 78}, {0, "", 0, "", 0},           {2, "左", 0, "", 0},
  };
  for (const Case& c : cases) {
    DrawerWorld w;
    plain(w, 2, 0);
    const std::string g = w.group("〓", {"变阻器1○", "变阻器2●"}, 1.75, 2.375, {"左", "右"});
    w.draw(g + "○", 30, 30, 168, 133, 0, c.lead, c.side);
    const auto placed = w.placed();
    ASSERT_EQ(placed.size(), c.members) << c.lead << " " << c.side;
    // The two leads come first in every case.
    const auto lines = w.own(RecordedCall::line);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(w.has_line(30, 96, 54, 96));
    EXPECT_TRUE(w.has_line(198, 96, 174, 96));
    if (c.members == 0) {
      EXPECT_EQ(lines.size(), 2u);
      continue;
    }
    EXPECT_EQ(placed[0].label, c.first);
    EXPECT_EQ(placed[0].x, c.first_x);
    // The element's slider lead at the middle of the top or the bottom edge.
    if (c.lead == 0) {
      EXPECT_TRUE(w.has_line(114, 30, 114, 44));
    } else {
      EXPECT_TRUE(w.has_line(114, 163, 114, 149));
    }
  }
}

// ---- a listed ∨ against the mirror it stands for ----------------------------

bool any_mirrored(const std::vector<LayoutStep>& steps) {
  for (const LayoutStep& s : steps)
    if (s.mirrored || any_mirrored(s.then_steps) || any_mirrored(s.else_steps)) return true;
  return false;
}

// The row read again from its file with its ∨ branch replaced by "mirror".
LayoutRow derived_mirror_row(const std::string& symbol_utf8) {
  for (const LayoutTableFile& f : layout_table_files()) {
    const std::string text(f.text);
    const std::string heading = "**" + symbol_utf8 + "**";
    const size_t at = text.find(heading);
    if (at == std::string::npos) continue;
    const std::string header = text.substr(0, text.find("**"));
    size_t end = text.find("\n\n", at);
    if (end == std::string::npos) end = text.size();
    std::string block = text.substr(at, end - at);
    if (block.find("(not the mirror") != std::string::npos) return {};  // a ∨ of its own
    const size_t down = block.find("\n\xE2\x88\xA8");  // the file is UTF-8
    block = block.substr(0, down) + "\n\xE2\x88\xA8: mirror.\n";
    const LayoutTable t = read_layout_table(header + block, "derived");
    for (const std::string& e : t.errors) ADD_FAILURE() << e;
    if (!t.rows.empty()) return t.rows[0];
  }
  return {};
}

struct Drawn {
  std::set<std::array<int, 4>> lines;  // unordered: the smaller end first
  std::set<std::tuple<std::string, int, int, int, int, std::string, int>> members;
};

Drawn draw_row(DrawerWorld& w, const LayoutRow& row, const PseudoComponentRecord& record, double wU, double hU) {
  w.recorder.calls.clear();
  LayoutCall call{w.recorder, w.context, w.attachments, "g∨", "∨", 30, 30, 96 * wU, 56 * hU,
                  0,          0,         "",           row.symbol, record.members, record.sides, wU, hU};
  compute_frame(call);
  run_layout_row(call, row);
  Drawn d;
  int level = 0;
  for (const auto& c : w.recorder.calls) {
    if (c.kind == RecordedCall::begin_element) {
      if (level == 0)
        d.members.insert({c.text, c.a, c.b, static_cast<int>(c.width), static_cast<int>(c.height), c.side,
                          c.slider_lead_down});
      ++level;
    } else if (c.kind == RecordedCall::end_element) {
      --level;
    } else if (level == 0 && c.kind == RecordedCall::line) {
      std::array<int, 4> l{c.a, c.b, c.c, c.d};
      if (std::make_pair(l[2], l[3]) < std::make_pair(l[0], l[1])) l = {c.c, c.d, c.a, c.b};
      d.lines.insert(l);
    }
  }
  return d;
}

// Where a row lists its ∨ because a filler wire keeps a row at the left of
// its column, the listed steps are the mirror whenever every column is as
// wide as its row. Members of whole-unit sizes keep every sum exact; among
// random sets some fill every column, and there the two drawings agree.
TEST(PairedLayouts, ListedDownIsTheMirrorWhenEveryColumnIsFilled) {
  std::mt19937 random(5);
  int rows = 0;
  for (const std::string& s : paired_symbols()) {
    const LayoutRow& row = *find_layout_row(s);
    if (!row.variants.empty() || !row.groups.empty() || any_mirrored(row.down)) continue;
    const LayoutRow mirror = derived_mirror_row(gbk_to_utf8(s));
    if (mirror.member_count == 0) continue;
    ++rows;
    ASSERT_EQ(mirror.member_count, row.member_count) << gbk_to_utf8(s);
    int equal = 0;
    for (int trial = 0; trial < 300 && equal < 3; ++trial) {
      DrawerWorld w;
      PseudoComponentRecord record;
      for (int k = 1; k <= row.member_count; ++k) {
        const std::string n = std::to_string(k);
        if (three_terminal(row, k)) {
          w.component("变阻器" + n, "P" + n);
          w.uses("变阻器" + n, 0);
          record.members.push_back("变阻器" + n + "○");
        } else {
          w.component("电阻" + n, "R" + n);
          record.members.push_back(w.group("|", {"电阻" + n + "∧"}, 1 + random() % 3, 1 + random() % 2) + "∧");
        }
      }
      record.sides.push_back("左");
      record.sides.push_back("右");
      LayoutCall probe{w.recorder, w.context, w.attachments, "", "", 0, 0, 0, 0, 0, 0, "", {}, record.members,
                       record.sides};
      probe.uW = 96;
      probe.uH = 56;
      const double wU = layout_row_value(probe, row, row.fit_width);
      const double hU = layout_row_value(probe, row, row.fit_height);
      const Drawn listed = draw_row(w, row, record, wU, hU);
      const Drawn derived = draw_row(w, mirror, record, wU, hU);
      if (listed.lines == derived.lines && listed.members == derived.members) ++equal;
    }
    EXPECT_GT(equal, 0) << gbk_to_utf8(s) << ": the listed branch never equals the mirror";
  }
  std::printf("listed branches compared with the mirror: %d\n", rows);
  EXPECT_GE(rows, 20);
}

// а, ┐ and ㄞ at uW 96 and uH 56, members plain, computed by hand: every line
// the layout draws itself (dots are zero-length lines at pen width 5) and
// every member's rectangle, side and slider lead, in drawing order.
struct ByHand {
  std::string symbol, mark;
  std::vector<std::string> members;
  double W, H;
  std::vector<std::array<int, 4>> lines;
  std::vector<std::tuple<std::string, int, int, std::string, int>> placed;  // label, x, y, side, lead
};

TEST(PairedLayouts, ColumnBankAndFillerByHand) {
  const std::vector<ByHand> cases = {
      {"а",
       "∧",
       {"变阻器1○", "电阻2∧", "变阻器3●"},
       240,
       112,
       {{30, 86, 54, 86}, {270, 86, 246, 86}, {54, 58, 54, 114}, {246, 58, 246, 114}, {54, 114, 150, 114},
        {54, 86, 54, 86}, {246, 86, 246, 86}},
       {{"电阻2∧", 54, 30, "", 0}, {"变阻器1○", 150, 30, "左", 1}, {"变阻器3●", 150, 86, "右", 0}}},
      {"а",
       "∨",
       {"变阻器1○", "电阻2∧", "变阻器3●"},
       240,
       112,
       {{30, 86, 54, 86}, {270, 86, 246, 86}, {246, 58, 246, 114}, {54, 58, 54, 114}, {246, 114, 150, 114},
        {246, 86, 246, 86}, {54, 86, 54, 86}},
       {{"变阻器1○", 54, 30, "右", 1}, {"变阻器3●", 54, 86, "左", 0}, {"电阻2∨", 150, 30, "", 0}}},
      {"┐",
       "∧",
       {"变阻器1○", "电阻2∧", "变阻器3●"},
       192,
       182,
       {{30, 121, 54, 121}, {222, 121, 198, 121}, {54, 37, 54, 121}, {198, 205, 198, 121}, {54, 37, 126, 37},
        {198, 205, 126, 205}, {78, 65, 78, 177}, {174, 65, 174, 177}, {78, 121, 78, 121}, {174, 121, 174, 121}},
       {{"变阻器1○", 78, 37, "左", 0}, {"电阻2∧", 78, 93, "", 0}, {"变阻器3●", 78, 149, "右", 1}}},
      {"┐",
       "∨",
       {"变阻器1○", "电阻2∧", "变阻器3●"},
       192,
       182,
       {{30, 121, 54, 121}, {222, 121, 198, 121}, {54, 205, 54, 121}, {198, 37, 198, 121}, {198, 37, 126, 37},
        {54, 205, 126, 205}, {78, 65, 78, 177}, {174, 65, 174, 177}, {78, 121, 78, 121}, {174, 121, 174, 121}},
       {{"变阻器1○", 78, 37, "左", 0}, {"电阻2∧", 78, 93, "", 0}, {"变阻器3●", 78, 149, "右", 1}}},
      // ㄞ with m4 wider than m2, m6 and m5 together: the filler wire of step
      // 11 in ∧; in ∨ the upper row stays at the left bus and step 8's wire
      // runs on to m1's slider.
      {"ㄞ",
       "∧",
       {"变阻器1○", "电阻2∧", "电阻3∧", "宽∧", "电阻5∧", "变阻器6●"},
       624,
       119,
       {{30, 89, 54, 89}, {654, 89, 630, 89}, {54, 37, 54, 121}, {630, 65, 630, 121}, {198, 65, 198, 93},
        {198, 65, 246, 65}, {534, 65, 630, 65}, {54, 37, 390, 37}, {54, 89, 54, 89}, {630, 89, 630, 89}},
       {{"电阻3∧", 54, 93, "", 0},
        {"变阻器1○", 150, 93, "左", 0},
        {"宽∧", 246, 93, "", 0},
        {"电阻2∧", 246, 37, "", 0},
        {"变阻器6●", 342, 37, "右", 0},
        {"电阻5∧", 438, 37, "", 0}}},
      {"ㄞ",
       "∨",
       {"变阻器1○", "电阻2∧", "电阻3∧", "宽∧", "电阻5∧", "变阻器6●"},
       624,
       119,
       {{30, 89, 54, 89}, {654, 89, 630, 89}, {54, 65, 54, 121}, {630, 37, 630, 121}, {198, 37, 630, 37},
        {342, 65, 486, 65}, {486, 65, 486, 93}, {54, 89, 54, 89}, {630, 89, 630, 89}},
       {{"宽∨", 54, 93, "", 0},
        {"电阻5∨", 54, 37, "", 0},
        {"变阻器6●", 150, 37, "左", 0},
        {"电阻2∨", 246, 37, "", 0},
        {"变阻器1○", 438, 93, "右", 0},
        {"电阻3∨", 534, 93, "", 0}}},
  };
  for (const ByHand& c : cases) {
    DrawerWorld w;
    plain(w, 6, 6);
    // "宽" stands for resistor 4 in a parallel group four units wide.
    const std::string wide = w.group("|", {"电阻4∧"}, 4, 1);
    std::vector<std::string> members = c.members;
    for (auto& m : members)
      if (m.compare(0, 2, "宽") == 0) m = wide + m.substr(2);
    auto expected = c.placed;
    for (auto& p : expected)
      if (std::get<0>(p).compare(0, 2, "宽") == 0) std::get<0>(p) = wide + std::get<0>(p).substr(2);
    const std::string g = w.group(c.symbol, members, c.W / 96, c.H / 56, {"左", "右"});
    w.draw(g + c.mark, 30, 30, c.W, c.H);
    SCOPED_TRACE(gbk_to_utf8(c.symbol) + gbk_to_utf8(c.mark));
    std::vector<std::array<int, 4>> lines;
    for (const auto& l : w.own(RecordedCall::line)) lines.push_back({l.a, l.b, l.c, l.d});
    EXPECT_EQ(lines, c.lines);
    const auto placed = w.placed();
    ASSERT_EQ(placed.size(), expected.size());
    for (size_t i = 0; i < placed.size(); ++i) {
      const auto& [label, x, y, side, lead] = expected[i];
      EXPECT_EQ(placed[i].label, label) << i;
      EXPECT_EQ(placed[i].x, x) << i;
      EXPECT_EQ(placed[i].y, y) << i;
      EXPECT_EQ(placed[i].side, side) << i;
      EXPECT_EQ(placed[i].lead, lead) << i;
    }
  }
}

// 〓's four drawings join the same terminals, named by its own ○, ◎ and ●:
// its leads meet two resistors and its slider lead a third one's left end.
TEST(PairedLayouts, ColumnPairDrawingsJoinTheSameTerminals) {
  std::mt19937 random(11);
  for (int trial = 0; trial < 30; ++trial) {
    const unsigned seed = random();
    std::set<std::vector<std::string>> first;
    for (int lead : {0, 1})
      for (std::string side : {"左", "右"}) {
        std::mt19937 r(seed);
        DrawerWorld w;
        plain(w, 0, 0);
        std::vector<std::string> members;
        for (int k = 1; k <= 2; ++k) {
          w.component("变阻器" + std::to_string(k), "P" + std::to_string(k));
          w.uses("变阻器" + std::to_string(k), 0);
          members.push_back("变阻器" + std::to_string(k) + (r() % 2 ? "○" : "●"));
        }
        const std::vector<std::string> sides = {r() % 2 ? "左" : "右", r() % 2 ? "左" : "右"};
        w.component("电阻97", "R97");
        w.component("电阻98", "R98");
        w.component("电阻99", "R99");
        const std::string g = w.group("〓", members, 1.75, 2.375, sides);
        const int x = 126, y = 100, W = 168, H = 133;
        w.draw("电阻98∧", x - 96, y + 38, 96, 56);
        w.draw(g + "○", x, y, W, H, 0, lead, side);
        w.draw("电阻99∧", x + W, y + 38, 96, 56);
        // The slider lead ends at the middle of the top or the bottom edge.
        w.draw("电阻97∧", x + W / 2, (lead == 0 ? y : y + H) - 28, 96, 56);
        // Name the ends by the element's own terminals: side "左" puts ○ left.
        const std::string left = side == "左" ? "○" : "●", right = side == "左" ? "●" : "○";
        std::set<std::vector<std::string>> nodes;
        for (auto node : test::extract_netlist(w.recorder.calls, {}).nodes) {
          for (auto& t : node) {
            if (t == "电阻98∨") t = left;
            if (t == "电阻99∧") t = right;
            if (t == "电阻97∧") t = "◎";
          }
          std::sort(node.begin(), node.end());
          if (node.size() > 1) nodes.insert(node);
        }
        if (first.empty()) {
          first = nodes;
          // Each of the element's three ends joins one end of each anchor.
          EXPECT_EQ(nodes.size(), 3u);
          for (const auto& n : nodes) EXPECT_EQ(n.size(), 3u);
        } else {
          EXPECT_EQ(nodes, first) << "lead " << lead << " " << gbk_to_utf8(side) << " trial " << trial;
        }
        if (::testing::Test::HasFailure()) return;
      }
  }
}

// Edge cases of single rows: the conditional right bus of └ on both sides of
// its test and on equality (equality takes the "otherwise"); ρ's wire of step
// 9, zero long when the upper row is the wider and bridging the gap when the
// lower member is; ┣ with all seven members plain, whose ∨ is the exact mirror.
TEST(PairedLayouts, ConditionalBusZeroWireAndExactMirror) {
  struct Bus {
    double h3;  // m3's height in units
    std::array<int, 4> bus;
    std::array<int, 2> dot;
  };
  for (const Bus& b : {Bus{1, {342, 114, 342, 170}, {342, 117}}, Bus{2, {342, 145, 342, 226}, {342, 170}},
                       Bus{1.125, {342, 121, 342, 177}, {342, 121}}}) {
    DrawerWorld w;
    plain(w, 4, 3);
    const std::string m3 = w.group("|", {"电阻3∧"}, 1, b.h3);
    const double hU = b.h3 + 2.125;
    const std::string g = w.group("└", {"变阻器1○", "电阻2∧", m3 + "∧", "变阻器4●"}, 3.5, hU, {"左", "右"});
    w.draw(g + "∧", 30, 30, 336, 56 * hU);
    EXPECT_TRUE(w.has_line(b.bus[0], b.bus[1], b.bus[2], b.bus[3])) << b.h3;
    EXPECT_TRUE(w.has_line(b.dot[0], b.dot[1], b.dot[0], b.dot[1])) << b.h3;
  }
  for (double w3 : {1.0, 5.0}) {
    DrawerWorld w;
    plain(w, 4, 3);
    const std::string m3 = w.group("|", {"电阻3∧"}, w3, 1);
    const double wU = std::max(3.0, w3) + 1;
    const std::string g = w.group("ρ", {"变阻器1◎", "电阻2∧", m3 + "∧", "变阻器4◎"}, wU, 2.125, {"左", "右"});
    w.draw(g + "∧", 30, 30, 96 * wU, 119);
    EXPECT_TRUE(w.has_line(30 + static_cast<int>(96 * wU) - 48, 65, 366, 65)) << w3;
  }
  std::map<std::string, Drawn> drawn;
  for (std::string mark : {"∧", "∨"}) {
    DrawerWorld w;
    plain(w, 7, 7);
    const LayoutRow& row = *find_layout_row("┣");
    PseudoComponentRecord record;
    for (int k = 1; k <= 7; ++k)
      record.members.push_back(three_terminal(row, k) ? "变阻器" + std::to_string(k) + "○"
                                                      : "电阻" + std::to_string(k) + "∧");
    record.sides.push_back("左");
    record.sides.push_back("右");
    LayoutCall probe{w.recorder, w.context, w.attachments, "", "", 0, 0, 0, 0, 0, 0, "", {}, record.members,
                     record.sides};
    probe.uW = 96;
    probe.uH = 56;
    EXPECT_DOUBLE_EQ(layout_row_value(probe, row, row.fit_width), 5.75);
    EXPECT_DOUBLE_EQ(layout_row_value(probe, row, row.fit_height), 3.125);
    LayoutCall call{w.recorder, w.context, w.attachments, "g" + mark, mark, 30, 30, 552, 175,
                    0,          0,         "",           row.symbol,   record.members, record.sides, 5.75, 3.125};
    compute_frame(call);
    run_layout_row(call, row);
    int level = 0;
    Drawn& d = drawn[mark];
    for (const auto& c : w.recorder.calls) {
      if (c.kind == RecordedCall::begin_element) {
        // ∧ mirrored about x+W/2 (2x+W = 612): the member rectangles.
        if (level == 0) {
          const int x = mark == "∧" ? 612 - c.a - static_cast<int>(c.width) : c.a;
          d.members.insert({"", x, c.b, static_cast<int>(c.width), static_cast<int>(c.height), "", 0});
        }
        ++level;
      } else if (c.kind == RecordedCall::end_element) {
        --level;
      } else if (level == 0 && c.kind == RecordedCall::line) {
        std::array<int, 4> l{c.a, c.b, c.c, c.d};
        if (mark == "∧") l = {612 - c.a, c.b, 612 - c.c, c.d};
        if (std::make_pair(l[2], l[3]) < std::make_pair(l[0], l[1])) l = {l[2], l[3], l[0], l[1]};
        d.lines.insert(l);
      }
    }
  }
  EXPECT_EQ(drawn["∧"].members.size(), 7u);
  EXPECT_GT(drawn["∧"].lines.size(), 10u);
  EXPECT_EQ(drawn["∧"].lines, drawn["∨"].lines);
  EXPECT_EQ(drawn["∧"].members, drawn["∨"].members);
}

}  // namespace
}  // namespace ohm
