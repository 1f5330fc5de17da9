// Tests over the rows of the anchor rule tables themselves, to catch a slip
// in a row: the mirror blocks, the X-and-Y twins, and what every block's
// renames and members must say.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "base/text.h"
#include "diagram/reduction/reduction_rules.h"
#include "diagram/table_rows.h"

namespace ohm {
namespace {

// Cells are UTF-8, as in the files; the literals here are program texts
// (GBK), so they are compared through u().
std::string u(const char* gbk) { return gbk_to_utf8(gbk); }

// Column positions of a single-anchor row, used as indices into row.cells; every row is read as
// carrying its cells in this order.
enum Cell { number, kind, guard, members, sides, width, height, renames };

// Keys each parsed row by its number cell. std::stoi throws on a cell that is not a number, and a
// repeated number keeps only the later row, which the 57-row count then catches.
std::map<int, std::vector<std::string>> single_anchor_rows() {
  std::map<int, std::vector<std::string>> rows;
  for (const auto& row : table_rows("single_anchor.table", embedded_table("single_anchor.table")))
    rows[std::stoi(row.cells[number])] = row.cells;
  return rows;
}

// Each search resumes after the text just inserted, so a replacement that contains `from` is not
// rescanned: replace_all("aa", "a", "ab") gives "aba", then "abab", then stops.
std::string replace_all(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
  return s;
}

// Swaps a and b through a "\x01" placeholder so the second replacement cannot undo the first:
// exchange("○●", "○", "●") goes "\x01●", "\x01○", "●○".
std::string exchange(std::string s, const std::string& a, const std::string& b) {
  s = replace_all(s, a, "\x01");
  s = replace_all(s, b, a);
  return replace_all(s, "\x01", b);
}

// Renames as passes of (old, new) entries, "dropped" for an empty new text.
using Entry = std::pair<std::string, std::string>;
// Splits the cell at top-level " then " into passes and drops one trailing comma or semicolon.
// Each comma-separated entry is read as "old -> new", and a parenthesised old side such as "(p, q)
// -> r" gives one entry per member with the same new text.
std::vector<std::vector<Entry>> passes_of(const std::string& cell) {
  std::vector<std::vector<Entry>> passes;
  for (std::string p : split_top_level(cell, " then ")) {
    if (!p.empty() && (p.back() == ',' || p.back() == ';')) p.pop_back();
    std::vector<Entry> pass;
    for (const auto& e : split_top_level(p, ",")) {
      const size_t arrow = e.find(" -> ");
      const std::string from = e.substr(0, arrow);
      const std::string to = e.substr(arrow + 4);
      if (from.front() == '(') {
        for (const auto& x : split_top_level(from.substr(1, from.size() - 2), ",")) pass.emplace_back(x, to);
      } else {
        pass.emplace_back(from, to);
      }
    }
    passes.push_back(pass);
  }
  return passes;
}

// Pools every pass into one multiset, so pass boundaries and entry order are ignored but a
// repeated entry still counts twice.
std::multiset<Entry> all_entries(const std::string& cell) {
  std::multiset<Entry> out;
  for (const auto& p : passes_of(cell)) out.insert(p.begin(), p.end());
  return out;
}

// Keeps the passes in order but makes each one a set, so entries may be listed in any order within
// their pass.
std::vector<std::set<Entry>> pass_sets(const std::string& cell) {
  std::vector<std::set<Entry>> out;
  for (const auto& p : passes_of(cell)) out.emplace_back(p.begin(), p.end());
  return out;
}

// A size formula with the terms of every sum and the arguments of every max
// in a fixed order.
std::string canonical_size(const std::string& formula) {
  // Only a term beginning with "max(" is reordered: its arguments are canonicalised recursively,
  // sorted and joined with ";". All terms are then sorted and each followed by "+", so
  // "b+max(y,x)" and "max(x,y)+b" both give "b+max(x;y;)+".
  const auto terms = split_top_level(formula, "+");
  std::vector<std::string> out;
  for (const auto& t : terms) {
    if (t.rfind("max(", 0) == 0) {
      std::vector<std::string> args;
      for (const auto& a : split_top_level(t.substr(4, t.size() - 5), ",")) args.push_back(canonical_size(a));
      std::sort(args.begin(), args.end());
      std::string joined = "max(";
      for (const auto& a : args) joined += a + ";";
      out.push_back(joined + ")");
    } else {
      out.push_back(t);
    }
  }
  std::sort(out.begin(), out.end());
  std::string joined;
  for (const auto& t : out) joined += t + "+";
  return joined;
}

// In a set, the order and repeats of the " and "-joined conjuncts stop mattering.
std::set<std::string> conjuncts(const std::string& guard_cell) {
  const auto pieces = split_top_level(guard_cell, " and ");
  return {pieces.begin(), pieces.end()};
}

TEST(SingleAnchorRows, FiftySevenBlocksInTrialOrder) {
  const auto rows = single_anchor_rows();
  ASSERT_EQ(rows.size(), 57u);
  EXPECT_EQ(rows.begin()->first, 1);
  EXPECT_EQ(rows.rbegin()->first, 57);
  // The files are read in the order of their lines.
  const auto& table = single_anchor_table();
  // Rule k, counted from zero, must carry number k + 1, so scanning table.rules goes in row-number
  // order. single_anchors_walked_from_the_top keeps the first rule it meets at a node, which makes
  // that the lowest row.
  for (size_t k = 0; k < table.rules.size(); ++k) EXPECT_EQ(table.rules[k].number, std::to_string(k + 1));
}

TEST(SingleAnchorRows, TheRightEndBlocksMirrorTheLeftEndBlocks) {
  const auto rows = single_anchor_rows();
  // Rows 26 to 41 are the blocks at and beyond ○, and rows 42 to 57 those at and beyond ●. So row
  // k pairs with k + 16 (26 with 42, 41 with 57) once ○ and ● are swapped, and the renames are
  // pooled so the mirror may regroup its passes.
  for (int k = 26; k <= 41; ++k) {
    SCOPED_TRACE(k);
    const auto& a = rows.at(k);
    const auto& b = rows.at(k + 16);
    auto swap = [](const std::string& s) { return exchange(s, u("○"), u("●")); };
    EXPECT_EQ(b[kind], a[kind]);
    EXPECT_EQ(b[guard], swap(a[guard]));
    EXPECT_EQ(b[members], swap(a[members]));
    EXPECT_EQ(b[width], swap(a[width]));
    EXPECT_EQ(b[height], swap(a[height]));
    EXPECT_EQ(a[sides], u("右"));
    EXPECT_EQ(b[sides], u("左"));
    EXPECT_EQ(all_entries(b[renames]), all_entries(swap(a[renames])));
  }
}

// In every row, no pass has more than five entries and each anchor terminal is renamed away
// exactly once. The only surviving new texts are N∧ and N∨, once each, and no label, old or new,
// occurs in two passes.
TEST(SingleAnchorRows, EveryBlockRenamesTheAnchorAwayAndLeavesTwoTerminals) {
  for (const auto& [k, row] : single_anchor_rows()) {
    SCOPED_TRACE(k);
    const auto passes = passes_of(row[renames]);
    std::multiset<std::string> named_old, news;
    std::map<std::string, int> pass_of;
    int p = 0;
    for (const auto& pass : passes) {
      ++p;
      EXPECT_LE(pass.size(), 5u);
      for (const auto& [from, to] : pass) {
        named_old.insert(from);
        if (to != "dropped") news.insert(to);
        for (const auto& label : {from, to}) {
          if (label == "dropped") continue;
          // emplace keeps the pass where a label was first seen; a later sighting passes only if
          // it is in that same pass.
          const auto [it, fresh] = pass_of.emplace(label, p);
          EXPECT_TRUE(fresh || it->second == p) << label << " named in two passes";
        }
      }
    }
    for (const char* a : {"A○", "A◎", "A●"}) EXPECT_EQ(named_old.count(u(a)), 1u) << a;
    EXPECT_EQ(news, (std::multiset<std::string>{u("N∧"), u("N∨")}));
    // The members cell is bracketed, so its first and last characters are cut before the first
    // member is taken.
    const auto first = split_top_level(row[members].substr(1, row[members].size() - 2), ",").front();
    EXPECT_TRUE(first == u("A○") || first == u("A◎") || first == u("A●")) << first;
  }
}

TEST(SingleAnchorRows, EachPairOfJunctionBlocksIsTheOtherWithXAndYExchanged) {
  const auto rows = single_anchor_rows();
  // Junction blocks pair as (10, 11) up to (56, 57), 24 pairs in all. Guards are compared as
  // conjunct sets, sizes in canonical form and renames as per-pass sets, while kind, sides and
  // members must match text for text.
  for (int k = 10; k <= 56; k += 2) {
    SCOPED_TRACE(k);
    const auto& a = rows.at(k);
    auto swap = [](const std::string& s) { return exchange(s, "X", "Y"); };
    const auto b = rows.at(k + 1);
    EXPECT_EQ(b[kind], a[kind]);
    EXPECT_EQ(b[sides], a[sides]);
    EXPECT_EQ(conjuncts(swap(b[guard])), conjuncts(a[guard]));
    EXPECT_EQ(swap(b[members]), a[members]);
    EXPECT_EQ(canonical_size(swap(b[width])), canonical_size(a[width]));
    EXPECT_EQ(canonical_size(swap(b[height])), canonical_size(a[height]));
    EXPECT_EQ(pass_sets(swap(b[renames])), pass_sets(a[renames]));
  }
}

TEST(AnchorRuleRows, TheOtherTablesHaveTheirRows) {
  EXPECT_EQ(anchor_with_element_table().rules.size(), 7u);
  EXPECT_EQ(dead_end_anchor_table().rules.size(), 6u);
  EXPECT_EQ(dead_end_extension_table().rules.size(), 6u);
  // The occupied positions of the anchor-with-element rows are the seven
  // non-empty sets, each once.
  std::set<std::string> occupied;
  for (const auto& r : anchor_with_element_table().rules) occupied.insert(r.texts.at(0));
  EXPECT_EQ(occupied, (std::set<std::string>{"t", "l", "r", "l, r", "t, l", "t, r", "t, l, r"}));
}

}  // namespace
}  // namespace ohm
