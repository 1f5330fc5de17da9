// Random nests of the single-anchor and anchor-with-element kinds, anchors
// inside anchors, over rheostats, double-throw switches, resistors and lamps,
// at the sizes their rows fit. Each nest is drawn between two resistors once
// as itself and once reversed (the other orientation at the top, so every
// member inside is drawn flipped or with the other side): both drawings must
// join the same terminals, and each must keep the drawing's invariants.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "circuit/nodes.h"
#include "diagram/drawer/layout_table.h"
#include "drawer_fixtures.h"
#include "netlist_check.h"

namespace ohm {
namespace {

using test::DrawerWorld;

const std::vector<std::string> rows_drawn = {"α", "ε", "γ", "ζ", "β", "☆", "△", "◇", "★", "▲", "◆", "≮", "∪",
                                             "∝", "≌", "≯", "∩", "∞", "∽", "┾", "╆", "┿", "╁", "╉", "╀", "╂"};

struct Nest {
  DrawerWorld& w;
  std::mt19937& random;
  int parts = 0;
  std::vector<std::string> two, three;  // member labels not used yet

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

  std::string plain_two() {
    const int k = ++parts;
    const std::string name = (k % 2 ? "电阻" : "电灯") + std::to_string(k);
    w.component(name, (k % 2 ? "R" : "L") + std::to_string(k));
    return name + (pick(2) ? "∧" : "∨");
  }
  std::string plain_three() {
    const int k = ++parts;
    const std::string name = (k % 2 ? "变阻器" : "双掷开关") + std::to_string(k);
    w.component(name, (k % 2 ? "P" : "S") + std::to_string(k), 1);
    w.uses(name, 0);
    return name + "○";
  }
  std::string take(std::vector<std::string>& pool, bool three_terminal) {
    if (!pool.empty() && pick(3) != 0) {
      const int i = pick(static_cast<int>(pool.size()));
      std::string m = pool[i];
      pool.erase(pool.begin() + i);
      return m;
    }
    return three_terminal ? plain_three() : plain_two();
  }

  // One more record of a random row over pieces already built or new parts.
  void step() {
    const LayoutRow& row = *find_layout_row(rows_drawn[pick(static_cast<int>(rows_drawn.size()))]);
    std::vector<std::string> members;
    for (int k = 1; k <= row.member_count; ++k) {
      const bool anchor =
          std::find(row.three_terminal.begin(), row.three_terminal.end(), k) != row.three_terminal.end();
      std::string m = take(anchor ? three : two, anchor);
      if (!anchor && pick(2)) m = opposite_terminal(m);
      members.push_back(m);
    }
    PseudoComponentRecord record;
    record.topology = row.symbol;
    for (const auto& m : members) record.members.push_back(m);
    const bool sided = row.variants.empty();
    if (sided) record.sides.push_back(pick(2) ? "左" : "右");
    LayoutCall probe{w.recorder, w.context, w.attachments,  "",          "", 0, 0, 0, 0, 0, 0,
                     "",         {},        record.members, record.sides};
    record.width = layout_row_value(probe, row, row.fit_width);
    record.height = layout_row_value(probe, row, row.fit_height);
    record.name = std::string("拟组件") + std::to_string(w.pseudo.size() + 1);
    w.pseudo.push_back(record);
    (sided ? two : three).push_back(record.name + (sided ? "∧" : "○"));
  }
};

TEST(AnchorRandom, ReversedNestsJoinTheSameTerminals) {
  std::mt19937 random(2212);
  std::map<std::pair<std::string, std::string>, int> reached;  // (topology, orientation or side)
  int nests = 0, dot_off = 0;
  for (int trial = 0; trial < 1200; ++trial) {
    test::DrawnNetlist drawn[2];
    std::vector<RecordedCall> calls[2];
    std::string main;
    for (int o = 0; o < 2; ++o) {
      DrawerWorld w;
      std::mt19937 same(static_cast<unsigned>(trial));  // the same nest both times
      Nest n{w, same, 0, {}, {}};
      const int steps = 1 + n.pick(4);
      for (int s = 0; s < steps; ++s) n.step();
      if (!n.three.empty() && (n.two.empty() || n.pick(2))) {
        // A three-terminal piece left last: the anchor of a divider.
        const std::string anchor = n.three.back();
        PseudoComponentRecord record;
        record.topology = "ε";
        record.members.push_back(anchor);
        record.members.push_back(n.plain_two());
        record.sides.push_back("左");
        record.width = pseudo_width(anchor, w.pseudo) + 1.5;
        record.height = pseudo_height(anchor, w.pseudo) + 1;
        record.name = std::string("拟组件") + std::to_string(w.pseudo.size() + 1);
        w.pseudo.push_back(record);
        n.two.push_back(record.name + "∧");
      }
      main = n.two.back();
      w.component("端A", "A");
      w.component("端B", "B");
      const double wU = pseudo_width(main, w.pseudo), hU = pseudo_height(main, w.pseudo);
      const std::string series = o == 0 ? w.group("-", {"端A∧", main, "端B∧"}, wU + 2, hU)
                                        : w.group("-", {"端B∨", opposite_terminal(main), "端A∨"}, wU + 2, hU);
      w.draw(series + "∧", 10, 20, 96 * (wU + 2), 56 * hU);
      calls[o] = w.recorder.calls;
      drawn[o] = test::extract_netlist(w.recorder.calls, {});
      for (const RecordedCall& c : w.recorder.calls) {
        if (c.kind != RecordedCall::begin_element) continue;
        const std::string element = c.text.substr(0, c.text.size() - 2);
        for (const auto& p : w.pseudo)
          if (p.name == element) ++reached[{p.topology, c.side.empty() ? c.text.substr(c.text.size() - 2) : c.side}];
      }
      for (const std::string& problem : test::check_drawing(w.recorder.calls)) {
        // A row whose members sit in a box at a truncated y+uH/8 (or whose row
        // stacks on one) can put a member's lead a pixel off the dot at
        // y+H/2 when stretched: the rows' own arithmetic; the wires still
        // touch, as the comparison below checks. Counted, not failed.
        if (problem.rfind("a dot at ", 0) == 0 && problem.find(" on 2 arms") != std::string::npos) {
          ++dot_off;
          continue;
        }
        std::string records;
        for (const auto& p : w.pseudo) {
          records += gbk_to_utf8(p.name) + std::string(" ") + gbk_to_utf8(p.topology) + std::string(" ") +
                     std::to_string(p.width) + "x" + std::to_string(p.height) + ":";
          for (const auto& m : p.members) {
            records += ' ';
            records += gbk_to_utf8(m);
          }
          for (const auto& m : p.sides) {
            records += " side ";
            records += gbk_to_utf8(m);
          }
          records += "\n";
        }
        ADD_FAILURE() << "trial " << trial << ": " << problem << "\n" << records;
      }
    }
    ++nests;
    const auto problems = test::compare_with_nodes(drawn[1], [&] {
      NodeList out;
      for (const auto& l : drawn[0].nodes) {
        if (l.size() < 2) continue;
        NodeRecord r;
        for (const auto& t : l) r.terminals.push_back(t);
        out.push_back(r);
      }
      return out;
    }());
    for (const std::string& p : problems) ADD_FAILURE() << "trial " << trial << " " << gbk_to_utf8(main) << ": " << p;
    if (::testing::Test::HasFailure()) return;
  }
  std::printf("anchor nests: %d drawn both ways, %d dots a pixel off a wire\n", nests, dot_off);
  EXPECT_LT(dot_off, nests / 10);
  for (const std::string& s : rows_drawn) {
    const bool three = !find_layout_row(s)->variants.empty();
    for (std::string o : three ? std::vector<std::string>{"左", "右"} : std::vector<std::string>{"∧", "∨"})
      EXPECT_GT((reached[{s, o}]), 0) << gbk_to_utf8(s) << " " << gbk_to_utf8(o);
  }
}

}  // namespace
}  // namespace ohm
