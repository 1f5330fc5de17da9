/*
 * Checks the diagram builder's floating-circuit helpers against worked tables. It resolves a
 * pseudo-component's terminal label down to the original element terminal it stands for, renumbers
 * a cut list of floating circuits, attaches each one to a prepared node, and tells whether a
 * pseudo-source pole sits alone in its node. Records are made with record() and listed after the
 * pseudo-source by records_of(). An empty expected string means the label resolves to no terminal.
 */
#include "diagram/builder/floating.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "diagram/reduction/reduction_rules.h"
#include "diagram_fixtures.h"

namespace ohm {
namespace {

using testing::nodes_of;
using testing::text_list;
using testing::texts_of;
using testing::Texts;

// Sides default to a single empty side, which the "! down, no side" case relies on to resolve to
// nothing; width and height are set so each record is complete.
PseudoComponentRecord record(const std::string& name, const std::string& topology, const Texts& members,
                             const Texts& sides = {""}) {
  PseudoComponentRecord r;
  r.name = name;
  r.topology = topology;
  r.members = text_list(members);
  r.sides = text_list(sides);
  r.width = r.height = 1.0;
  return r;
}

// A list whose record k is named with k, the pseudo-source first.
List<PseudoComponentRecord> records_of(std::vector<PseudoComponentRecord> rs) {
  List<PseudoComponentRecord> list;
  list.push_back(record("拟电源1", "*", {"", "电源1∧", ""}));
  for (auto& r : rs) list.push_back(std::move(r));
  return list;
}

// Each case resolves one label against the pseudo-source plus its own records. In "series down",
// 拟组件2 is a "-" of 电阻1∧ then 电阻2∧, so its "∨" comes from the last member: 电阻2∧ becomes 电阻2∨. In
// "through two records", 拟组件3∧ resolves to its first member, 拟组件2∧, and that in turn to 电阻3∧.
TEST(ResolveOriginalTerminal, WorkedCases) {
  struct Case {
    const char* what;
    std::vector<PseudoComponentRecord> records;
    const char* label;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"a plain label", {}, "电阻1∧", "电阻1∧"},
      {"the pseudo-source", {}, "拟电源1∨", "拟电源1∨"},
      {"series up", {record("拟组件2", "-", {"电阻1∧", "电阻2∧"})}, "拟组件2∧", "电阻1∧"},
      {"series down", {record("拟组件2", "-", {"电阻1∧", "电阻2∧"})}, "拟组件2∨", "电阻2∨"},
      {"$ up", {record("拟组件2", "$", {"变阻器1○", "电阻1∧"})}, "拟组件2∧", "变阻器1○"},
      {"$ down", {record("拟组件2", "$", {"变阻器1○", "电阻1∧"})}, "拟组件2∨", "变阻器1●"},
      {"! down, right", {record("拟组件2", "!", {"变阻器1◎", "电阻1∧"}, {"右"})}, "拟组件2∨", "变阻器1○"},
      {"! down, no side", {record("拟组件2", "!", {"变阻器1◎", "电阻1∧"})}, "拟组件2∨", ""},
      {"α down, right", {record("拟组件2", "α", {"变阻器1◎", "电阻2∧"}, {"右"})}, "拟组件2∨", "变阻器1●"},
      {"no such record", {}, "拟组件7∧", ""},
      {"@ hangs by its up label alone", {record("拟组件2", "@", {"电阻1∧"})}, "拟组件2∨", ""},
      {"an unknown topology", {record("拟组件2", "?", {"电阻1∧"})}, "拟组件2∧", ""},
      {"a member the record lacks", {record("拟组件2", "┯", {"变阻器1○", "a∧"})}, "拟组件2∨", ""},
      {"through two records",
       {record("拟组件2", "|", {"电阻3∧", "电阻4∧"}), record("拟组件3", "-", {"拟组件2∧", "电阻5∧"})},
       "拟组件3∧", "电阻3∧"},
      {"three-terminal ◎", {record("拟组件2", "┿", {"变阻器1○", "电阻1∧"}, {"左"})}, "拟组件2◎", "变阻器1◎"},
      {"three-terminal ●", {record("拟组件2", "┿", {"变阻器1○", "电阻1∧"}, {"左"})}, "拟组件2●", "变阻器1●"},
      {"≡ ● by mflip", {record("拟组件2", "≡", {"变阻器1○", "电阻1∧"})}, "拟组件2●", "变阻器1●"},
      {"β down through m2", {record("拟组件2", "β", {"变阻器1◎", "电阻2∨", "电阻3∨"}, {"左"})}, "拟组件2∨", "电阻2∨"},
      {"\\ up", {record("拟组件2", "\\", {"变阻器1○", "电阻1∧"})}, "拟组件2∧", "变阻器1○"},
      {"\\ down", {record("拟组件2", "\\", {"变阻器1○", "电阻1∧"})}, "拟组件2∨", "变阻器1●"},
      {"/ up", {record("拟组件2", "/", {"变阻器1○", "电阻1∧"}, {"左"})}, "拟组件2∧", "变阻器1◎"},
      {"/ down, left", {record("拟组件2", "/", {"变阻器1○", "电阻1∧"}, {"左"})}, "拟组件2∨", "变阻器1●"},
      {"/ down, right", {record("拟组件2", "/", {"变阻器1○", "电阻1∧"}, {"右"})}, "拟组件2∨", "变阻器1○"},
      {"┢ up", {record("拟组件2", "┢", {"变阻器1○", "t∧", "a∨", "b∨", "c∨", "变阻器2●"}, {"左", "左"})}, "拟组件2∧",
       "变阻器1◎"},
      {"┢ down", {record("拟组件2", "┢", {"变阻器1○", "t∧", "a∨", "b∨", "c∨", "变阻器2●"}, {"左", "左"})},
       "拟组件2∨", "变阻器2●"},
      {"mid and flip", {record("拟组件2", "┙", {"变阻器1●", "a∧", "b∧", "变阻器2○"})}, "拟组件2∨", "变阻器2◎"},
      {"elem with a marker", {record("拟组件2", "γ", {"变阻器1●", "电阻2∧"}, {"右"})}, "拟组件2∨", "变阻器1◎"},
  };
  // Every case builds a fresh list, so a record from one case never answers another case's label.
  for (const auto& c : cases) EXPECT_EQ(resolve_original_terminal(c.label, records_of(c.records)), c.expected) << c.what;
}

// Every case of the table resolves a record that holds seven members and a
// side; "┢" is among them, the paired table adding nothing here.
TEST(ResolveOriginalTerminal, EveryCaseOfTheTableResolvesAFullRecord) {
  bool mended = false;
  for (const auto& row : resolution_rows()) {
    mended = mended || row.topology == "┢";
    for (const char* side : {"左", "右"}) {
      const Texts members{"变阻器1○", "a∧", "b∧", "c∧", "d∧", "e∧", "f∧"};
      const auto list = records_of({record("拟组件2", row.topology, members, {side, side})});
      for (const auto& [suffix, present] : row.terminals) {
        const std::string found = resolve_original_terminal("拟组件2" + suffix, list);
        // A row's present flag must match whether resolution found anything; a terminal the row
        // marks absent must come back empty.
        EXPECT_EQ(!found.empty(), present) << row.topology << suffix;
        // A result starting with 拟组件 would be a record's own label left unresolved instead of an
        // original element's terminal.
        EXPECT_FALSE(starts_with_bytes(found, "拟组件")) << row.topology << suffix;
      }
    }
  }
  EXPECT_TRUE(mended);
  EXPECT_GT(resolution_rows().size(), 150u);
}

TEST(ResolveOriginalTerminal, ARecordNamingItselfEnds) {
  // Not a list any rule leaves, but the walk must still end.
  auto list = records_of({record("拟组件2", "-", {"拟组件2∧"})});
  // The walk must give up with an empty result instead of following 拟组件2∧ back into itself.
  EXPECT_EQ(resolve_original_terminal("拟组件2∧", list), "");
}

TEST(FloatingList, NumberedInReverseAndAttachedByPosition) {
  List<FloatingCircuitRecord> cut;
  cut.push_back({"电灯1∧", 1.0, 1.0});
  cut.push_back({"拟组件2∨", 3.0, 1.0});
  cut.push_back({"拟组件9∧", 1.0, 1.0});  // no record: resolves to nothing
  List<FloatingCircuitRecord> numbered;
  // copy_floating_list numbers the cut in reverse, indexed from 1: the first of the three entries
  // becomes entry 3, and the last, 拟组件9∧, becomes entry 1.
  copy_floating_list(cut, numbered);
  ASSERT_EQ(numbered.size(), 3);
  EXPECT_EQ(numbered[1].label, "拟组件9∧");
  EXPECT_EQ(numbered[3].label, "电灯1∧");

  const auto records = records_of({record("拟组件2", "-", {"电阻1∧", "电阻2∧", "电阻3∧"})});
  const NodeList prepared = nodes_of({{"电源1∧", "电灯1∧", "电阻1∧"}, {"电阻3∨", "电阻5∧"}});
  NodeList attachments;
  // Attachments follow the numbered order. 拟组件9∧ resolves to nothing and gets an empty node. 拟组件2∨
  // resolves through the series record to its last member's down end, 电阻3∨, and gets that node.
  // 电灯1∧ is found as it stands.
  collect_floating_attachments(numbered, prepared, records, attachments);
  EXPECT_EQ(texts_of(attachments), (std::vector<Texts>{{}, {"电阻3∨", "电阻5∧"}, {"电源1∧", "电灯1∧", "电阻1∧"}}));
}

TEST(SourceTerminalOpen, LoneSourceLabel) {
  struct Case {
    std::vector<Texts> nodes;
    int open;
  };
  const std::vector<Case> cases = {
      {{{"拟电源1∧"}}, 1},
      {{{"拟电源1∧", "a∧"}}, 0},
      {{{}, {"拟电源1∨"}}, 1},
      {{{"a∧"}, {"拟电源1∨", "a∨"}}, 0},
      {{}, 0},
  };
  // The answer is 1 only when a pseudo-source pole is the sole label of its node; an empty node
  // ahead of it is passed over, and a list with no nodes answers 0.
  for (const auto& c : cases) EXPECT_EQ(source_terminal_open(nodes_of(c.nodes)), c.open);
}

}  // namespace
}  // namespace ohm
