#include "diagram/builder/builder.h"

#include <gtest/gtest.h>

#include <set>

#include "circuit/nodes.h"
#include "diagram_fixtures.h"
#include "model/terminal_ids.h"

namespace ohm {
namespace {

using testing::lab_of;
using testing::part;
using testing::texts_of;
using testing::Texts;

using Wires = std::initializer_list<std::pair<const char*, const char*>>;

TEST(Builder, SeriesLabReducesToTwoNodes) {
  const auto doc = lab_of({{"电源1∧", "电阻1∧"}, {"电阻1∨", "电阻2∧"}, {"电阻2∨", "电源1∨"}});
  const DiagramBuild b = build_diagram(doc, lab_document);
  EXPECT_EQ(b.result, diagram_drawn);
  EXPECT_EQ(texts_of(b.final_nodes), (std::vector<Texts>{{"拟电源1∧", "拟组件2∧"}, {"拟组件2∨", "拟电源1∨"}}));
  EXPECT_EQ(b.pseudo_counter, 2);
  EXPECT_EQ(b.component_copies, doc.components);
}

TEST(Builder, RefusesWithoutAPowerSource) {
  const auto no_source = lab_of({{"电阻1∧", "电阻2∧"}}, {part("电阻", "电阻1")}, false);
  const auto with_source = lab_of({{"电源1∧", "电阻1∧"}});
  struct Case {
    const CircuitDocument* doc;
    int source;
  };
  for (const auto& c : {Case{&no_source, lab_document}, Case{&no_source, board_document}, Case{&with_source, 3},
                        Case{&with_source, 0}}) {
    const DiagramBuild b = build_diagram(*c.doc, c.source);
    EXPECT_EQ(b.result, diagram_refused);
    EXPECT_EQ(b.refusal_text, "没有元件与电源相连，与电源相连的电路，程序才画出电路图。");
    EXPECT_EQ(b.refusal_title, "提示：");
    EXPECT_TRUE(b.three_terminal_usage.empty());
  }
  // The kind must be exactly the source's.
  CircuitDocument near = no_source;
  near.components.push_back(part("电源箱", "电源箱1"));
  EXPECT_EQ(build_diagram(near, lab_document).result, diagram_refused);
}

TEST(Builder, LoneUnwiredSourceDrawsThePseudoSourceAlone) {
  const DiagramBuild b = build_diagram(lab_of({{"电阻1∧", "电阻2∧"}}), lab_document);
  EXPECT_EQ(b.result, diagram_drawn);
  EXPECT_TRUE(b.prepared_nodes.empty());
  EXPECT_TRUE(b.final_nodes.empty());
  ASSERT_EQ(b.pseudo_components.size(), 1);
  EXPECT_EQ(b.pseudo_components[1].name, "拟电源1");
}

TEST(Builder, TerminalPostsVanishInTheLabOnly) {
  const DiagramBuild direct =
      build_diagram(lab_of({{"电源1∧", "电阻1∧"}, {"电阻1∨", "电阻2∧"}, {"电阻2∨", "电源1∨"}}), lab_document);
  const DiagramBuild post = build_diagram(
      lab_of({{"电源1∧", "电阻1∧"}, {"电阻1∨", "接线柱1∧"}, {"接线柱1∧", "电阻2∧"}, {"电阻2∨", "电源1∨"}}),
      lab_document);
  EXPECT_EQ(post.final_nodes, direct.final_nodes);
  EXPECT_EQ(post.pseudo_components, direct.pseudo_components);
  for (const auto& node : post.prepared_nodes)
    for (const auto& t : node.terminals) EXPECT_EQ(t.find("接线柱"), std::string::npos);

  // On the board the post's label stays.
  const auto board = testing::board_of(
      0, {{{}, {"电源1∧", "电阻1∧"}}, {{}, {"电阻1∨", "接线柱1∧", "电阻2∧"}}, {{}, {"电阻2∨", "电源1∨"}}});
  const DiagramBuild b = build_diagram(board, board_document);
  EXPECT_EQ(texts_of(b.prepared_nodes)[1], (Texts{"电阻1∨", "接线柱1∧", "电阻2∧"}));
}

TEST(Builder, RefusesWhenMoreThanTwoNodesRemain) {
  // Five nodes, every one of degree four: no rule takes any of it.
  const char* s = "电源1∧";
  const char* t = "电源1∨";
  const auto doc = lab_of({{s, "电阻1∧"}, {s, "电阻2∧"}, {s, "电阻3∧"}, {t, "电阻4∧"}, {t, "电阻5∧"}, {t, "电阻6∧"},
                           {"电阻1∨", "电阻4∨"}, {"电阻1∨", "电阻7∧"}, {"电阻1∨", "电阻8∧"},
                           {"电阻2∨", "电阻5∨"}, {"电阻2∨", "电阻7∨"}, {"电阻2∨", "电阻9∧"},
                           {"电阻3∨", "电阻6∨"}, {"电阻3∨", "电阻8∨"}, {"电阻3∨", "电阻9∨"}});
  const DiagramBuild b = build_diagram(doc, lab_document);
  EXPECT_EQ(b.result, diagram_refused);
  EXPECT_EQ(b.refusal_text, "您设计的电路超出了程序的绘图能力，如有必要请联系软件作者。");
  EXPECT_EQ(b.refusal_title, "提示");
  EXPECT_EQ(b.final_nodes.size(), 5);
}

// A terminal whose wire leads nowhere holds a node alone, which no rule
// takes and which keeps its element from dangling: the loop ends with
// three nodes. Without such ends the element is cut off and drawn as a
// floating circuit.
TEST(Builder, EndsLeadingNowhereFloatInsteadOfRefusing) {
  struct Case {
    const char* what;
    CircuitDocument doc;
    int source;
    const char* hung_at;  // a label of the prepared node the floating circuit hung from
    std::set<std::string> floating;  // the elements drawn in floating circuit 1
  };
  const std::vector<Case> cases = {
      {"a resistor on a wire to nowhere, on the board",
       testing::board_of(0, {{{}, {"电源1∧", "电阻1∧", "电阻2∧"}}, {{}, {"电阻1∨", "电源1∨"}}, {{}, {"电阻2∨"}}}),
       board_document, "电阻2∧", {"电阻2"}},
      {"a rheostat hanging by its end, a resistor across its other half",
       lab_of({{"电源1∧", "电阻1∧"}, {"电阻1∨", "电源1∨"}, {"电源1∧", "变阻器1右∨"}, {"变阻器1左∧", "电阻2∧"},
               {"变阻器1左∨", "电阻2∨"}}),
       lab_document, "电源1∧", {"变阻器1", "电阻2"}},
  };
  for (const auto& c : cases) {
    const DiagramBuild b = build_diagram(c.doc, c.source);
    ASSERT_EQ(b.result, diagram_drawn) << c.what;
    EXPECT_EQ(b.final_nodes.size(), 2) << c.what;
    ASSERT_EQ(b.numbered_floating_circuits.size(), 1) << c.what;
    // What the floating circuit holds, its records opened down to elements.
    std::set<std::string> elements;
    std::vector<std::string> open = {strip_terminal_suffix(b.numbered_floating_circuits[1].label)};
    while (!open.empty()) {
      const std::string e = open.back();
      open.pop_back();
      if (e.rfind("拟组件", 0) != 0) {
        elements.insert(e);
        continue;
      }
      for (const auto& r : b.pseudo_components)
        if (r.name == e)
          for (const auto& m : r.members) open.push_back(strip_terminal_suffix(m));
    }
    EXPECT_EQ(elements, c.floating) << c.what;
    ASSERT_EQ(b.floating_attachments.size(), 1) << c.what;
    EXPECT_TRUE(list_contains(b.floating_attachments[1].terminals, c.hung_at)) << c.what;
  }

  // A stray end on a circuit that no rule takes: still refused.
  const char* s = "电源1∧";
  const char* t = "电源1∨";
  const auto five = lab_of({{s, "电阻1∧"}, {s, "电阻2∧"}, {s, "电阻3∧"}, {t, "电阻4∧"}, {t, "电阻5∧"}, {t, "电阻6∧"},
                            {"电阻1∨", "电阻4∨"}, {"电阻1∨", "电阻7∧"}, {"电阻1∨", "电阻8∧"}, {"电阻2∨", "电阻5∨"},
                            {"电阻2∨", "电阻7∨"}, {"电阻2∨", "电阻9∧"}, {"电阻3∨", "电阻6∨"}, {"电阻3∨", "电阻8∨"},
                            {"电阻3∨", "电阻9∨"}, {s, "电灯1∧"}, {"电灯1∨", "接线柱1∧"}});
  const DiagramBuild refused = build_diagram(five, lab_document);
  EXPECT_EQ(refused.result, diagram_refused);
  EXPECT_EQ(refused.refusal_text, "您设计的电路超出了程序的绘图能力，如有必要请联系软件作者。");
  EXPECT_EQ(refused.final_nodes.size(), 5);
}

TEST(Builder, TwoBuildsNumberAlike) {
  const auto doc = lab_of({{"电源1∧", "电阻1∧"}, {"电阻1∧", "电阻2∧"}, {"电阻1∨", "电阻2∨"}, {"电阻2∨", "电阻3∧"},
                           {"电阻3∨", "电源1∨"}, {"电阻3∨", "电灯1∧"}});
  const DiagramBuild a = build_diagram(doc, lab_document);
  const DiagramBuild b = build_diagram(doc, lab_document);
  EXPECT_EQ(a.pseudo_components, b.pseudo_components);
  EXPECT_EQ(a.final_nodes, b.final_nodes);
  EXPECT_EQ(a.numbered_floating_circuits, b.numbered_floating_circuits);
}

// The calls of a build as (name, result), and a check of the ladder: within
// a cycle a rung runs only when every call before it in the cycle answered 0.
struct CallLog {
  std::vector<std::pair<std::string, int>> calls;
  RuleObserver observer() {
    return [this](const DiagramRuleEntry& e, int result, const DiagramReduction&) { calls.emplace_back(e.name, result); };
  }
  void check_ladder() const {
    bool changed = false;
    for (const auto& [name, result] : calls) {
      if (name == "reduce_series") changed = false;  // a cycle starts
      if (name == "drop_dangling" || name == "reduce_bridge") {
        EXPECT_FALSE(changed) << name << " after a change in its cycle";
      }
      if (result == 1) changed = true;
    }
  }
};

TEST(Builder, LadderRunsOnlyInACycleWithoutChange) {
  // A bridge of five resistors behind a series resistor: series first,
  // then, in a cycle of its own, the bridge.
  const auto doc = lab_of({{"电源1∧", "电阻9∧"}, {"电阻9∨", "电阻1∧"}, {"电阻1∧", "电阻4∧"}, {"电阻1∨", "电阻2∧"},
                           {"电阻1∨", "电阻3∧"}, {"电阻4∨", "电阻3∨"}, {"电阻4∨", "电阻5∧"}, {"电阻2∨", "电阻5∨"},
                           {"电阻2∨", "电源1∨"}});
  CallLog log;
  const DiagramBuild b = build_diagram(doc, lab_document, log.observer());
  log.check_ladder();
  EXPECT_EQ(b.result, diagram_drawn);
  // Every rule of the cycle in the loop's table runs; the ladder only in a
  // cycle without change, each rung only while the ones before found
  // nothing.
  const std::vector<std::string> nine = {"reduce_series",          "reduce_parallel",
                                         "reduce_three_terminal_groups", "reduce_single_anchor_patterns",
                                         "reduce_pair_patterns",   "reduce_self_loop",       "reduce_dangling_bundle",
                                         "reduce_dead_end_anchor", "extend_dead_end_anchor"};
  std::vector<std::pair<std::string, int>> expected;
  auto cycle = [&](int series) {
    for (const auto& name : nine) expected.emplace_back(name, name == "reduce_series" ? series : 0);
  };
  cycle(0);
  expected.insert(expected.end(), {{"drop_dangling", 0}, {"reduce_anchor_with_element", 0}, {"reduce_bridge", 1}});
  cycle(1);  // only series changed: no ladder in this cycle
  cycle(0);
  expected.insert(expected.end(), {{"drop_dangling", 0}, {"reduce_anchor_with_element", 0}, {"reduce_bridge", 0}});
  EXPECT_EQ(log.calls, expected);
  bool bridge = false;
  for (const auto& r : b.pseudo_components) bridge = bridge || r.topology == "#";
  EXPECT_TRUE(bridge);
}

TEST(Builder, DanglingElementsBecomeNumberedFloatingCircuits) {
  // A lamp on one wire, and two resistors in series hanging off a node (one
  // pseudo-component 2.0 wide): both dangle at once and are cut in order of
  // first occurrence.
  const auto doc = lab_of({{"电源1∧", "电阻1∧"}, {"电阻1∨", "电源1∨"}, {"电阻1∨", "电灯1∧"},
                           {"电源1∧", "电阻2∧"}, {"电阻2∨", "电阻3∧"}});
  const DiagramBuild b = build_diagram(doc, lab_document);
  ASSERT_EQ(b.result, diagram_drawn);
  ASSERT_EQ(b.floating_circuits.size(), 2);
  // Order of first occurrence in the node list: the lamp's node comes later.
  EXPECT_EQ(b.numbered_floating_circuits[1].label, b.floating_circuits[2].label);
  std::set<std::pair<std::string, double>> cut;
  for (const auto& f : b.floating_circuits) cut.emplace(f.label, f.width);
  EXPECT_TRUE(cut.count({"电灯1∧", 1.0}));
  const auto& chain = b.floating_circuits[1].label == "电灯1∧" ? b.floating_circuits[2] : b.floating_circuits[1];
  EXPECT_EQ(chain.width, 2.0);
  ASSERT_EQ(b.floating_attachments.size(), 2);
  for (int k = 1; k <= 2; ++k) EXPECT_FALSE(b.floating_attachments[k].terminals.empty()) << k;
  EXPECT_EQ(b.final_nodes.size(), 2);
}

// The mend: a label twice in one node, with the offending wire or junction
// listed first.
TEST(Builder, ALabelTwiceInANodeIsKeptOnce) {
  const std::vector<ComponentRecord> rheostat = {part("变阻器", "变阻器1", 10, 50)};
  struct Case {
    const char* what;
    CircuitDocument doc;
    int source;
    int usage, usage_a, usage_b;
  };
  std::vector<Case> cases = {
      {"six wires", lab_of({{"变阻器1左∨", "变阻器1右∧"}, {"变阻器1右∧", "电源1∧"}, {"变阻器1右∧", "电阻1∧"},
                            {"变阻器1右∨", "电源1∨"}, {"变阻器1右∨", "电阻1∨"}, {"变阻器1右∨", "电阻2∨"}},
                           rheostat),
       lab_document, 5, 0, 0},
      {"five wires", lab_of({{"变阻器1左∨", "变阻器1右∧"}, {"变阻器1右∧", "电源1∧"}, {"变阻器1右∧", "电阻1∧"},
                             {"变阻器1右∨", "电源1∨"}, {"变阻器1右∨", "电阻1∨"}},
                            rheostat),
       lab_document, 5, 0, 0},
      {"the slider-bar wire alone", lab_of({{"变阻器1左∨", "变阻器1右∧"}, {"变阻器1左∧", "电源1∧"},
                                            {"变阻器1右∨", "电源1∨"}}, rheostat),
       lab_document, 4, 1, 0},
      {"a self-wire", lab_of({{"电阻1∧", "电阻1∧"}, {"电源1∧", "电阻1∧"}, {"电阻1∨", "电源1∨"}}), lab_document, -1, 0,
       0},
      {"a junction listing a terminal twice",
       testing::board_of(0, {{{}, {"电阻1∧", "电阻1∧", "电源1∧"}}, {{}, {"电阻1∨", "电源1∨"}}}), board_document, -1,
       0, 0},
  };
  for (const auto& c : cases) {
    const DiagramBuild b = build_diagram(c.doc, c.source);
    ASSERT_EQ(b.result, diagram_drawn) << c.what;
    for (const NodeList* list : {&b.prepared_nodes, &b.final_nodes})
      for (const auto& node : *list) {
        std::set<std::string> seen(node.terminals.begin(), node.terminals.end());
        EXPECT_EQ(seen.size(), static_cast<size_t>(node.terminals.size())) << c.what;
      }
    if (c.usage >= 0) {
      ASSERT_EQ(b.three_terminal_usage.size(), 1) << c.what;
      EXPECT_EQ(b.three_terminal_usage[1], (ThreeTerminalUsageRecord{"变阻器1", c.usage, c.usage_a, c.usage_b}))
          << c.what;
    }
  }
  // The six-wire lab: a "|" of the rheostat and 电阻1 between two nodes of
  // two labels, and 电阻2 floating by its "∨".
  const DiagramBuild six = build_diagram(cases[0].doc, lab_document);
  ASSERT_EQ(six.pseudo_components.size(), 2);
  EXPECT_EQ(six.pseudo_components[2].topology, "|");
  EXPECT_EQ(texts_of(six.pseudo_components[2].members), (Texts{"电阻1∧", "变阻器1∧"}));
  EXPECT_EQ(texts_of(six.final_nodes), (std::vector<Texts>{{"拟组件2∧", "拟电源1∧"}, {"拟组件2∨", "拟电源1∨"}}));
  ASSERT_EQ(six.numbered_floating_circuits.size(), 1);
  EXPECT_EQ(six.numbered_floating_circuits[1].label, "电阻2∨");
  // Without its last wire: the same group, nothing floating.
  const DiagramBuild five = build_diagram(cases[1].doc, lab_document);
  EXPECT_EQ(five.pseudo_components, six.pseudo_components);
  EXPECT_EQ(five.final_nodes, six.final_nodes);
  EXPECT_TRUE(five.floating_circuits.empty());
  // The slider-bar wire alone: the slider counts as unwired.
  const DiagramBuild bar = build_diagram(cases[2].doc, lab_document);
  EXPECT_EQ(texts_of(bar.final_nodes), (std::vector<Texts>{{"变阻器1∧", "拟电源1∧"}, {"变阻器1∨", "拟电源1∨"}}));
}

TEST(Builder, ADocumentIsNeverChanged) {
  const auto doc = testing::board_of(2, {{{1}, {"电源1∧"}}, {{1, 2}, {"电阻1∧"}}, {{2}, {"电阻2∧"}},
                                         {{}, {"电阻1∨", "电阻2∨", "电源1∨"}}});
  const CircuitDocument before = doc;
  const DiagramBuild b = build_diagram(doc, board_document);
  EXPECT_EQ(doc, before);
  EXPECT_EQ(b.result, diagram_drawn);
  EXPECT_EQ(b.final_nodes.size(), 2);
}

}  // namespace
}  // namespace ohm
