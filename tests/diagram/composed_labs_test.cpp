// The shaped labs the huge-lab benchmark times, small: each must still work
// the rule it was made for, the board's drawing of any lab must build as
// the lab does, and on labs composed of every shape at random, as labs and
// as drawings, the build with its kept index must take every step the plain
// rules take.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "diagram/builder/builder.h"
#include "diagram/reduction/rule_helpers.h"
#include "classroom_lab.h"
#include "huge_labs.h"
#include "plain_rules_oracle.h"
#include "random_circuits.h"

namespace ohm {
namespace {

using namespace testing::huge;

// Everything a build answers that does not depend on whether it read a lab
// or a drawing.
void expect_same_build(const DiagramBuild& lab, const DiagramBuild& drawing) {
  EXPECT_EQ(lab.result, drawing.result);
  EXPECT_EQ(lab.refusal_text, drawing.refusal_text);
  EXPECT_EQ(lab.prepared_nodes, drawing.prepared_nodes);
  EXPECT_EQ(lab.final_nodes, drawing.final_nodes);
  EXPECT_EQ(lab.pseudo_components, drawing.pseudo_components);
  EXPECT_EQ(lab.pseudo_counter, drawing.pseudo_counter);
  EXPECT_EQ(lab.floating_circuits, drawing.floating_circuits);
  EXPECT_EQ(lab.floating_attachments, drawing.floating_attachments);
  EXPECT_EQ(lab.three_terminal_usage, drawing.three_terminal_usage);
  EXPECT_EQ(lab.source_open, drawing.source_open);
}

// Each terminal at a junction of its own, every wire from one junction's
// wires_a to another's wires_b, and the dot where three entries meet: the
// drawing is one the board's editor could have left.
void expect_drawn_as_the_board_records(const CircuitDocument& board) {
  std::vector<std::string> terminals;
  std::vector<int> starts(board.wires.size() + 1, 0), ends(board.wires.size() + 1, 0);
  for (const auto& j : board.junctions) {
    ASSERT_EQ(j.terminals.size(), 1);
    terminals.push_back(j.terminals[1]);
    for (int w : j.wires_a) ++starts.at(w);
    for (int w : j.wires_b) ++ends.at(w);
    EXPECT_EQ(j.dot, j.wires_a.size() + j.wires_b.size() + j.terminals.size() >= 3 ? 1 : 0);
  }
  std::sort(terminals.begin(), terminals.end());
  EXPECT_EQ(std::adjacent_find(terminals.begin(), terminals.end()), terminals.end());
  for (int w = 1; w <= board.wires.size(); ++w) {
    EXPECT_EQ(board.wires[w].number, w);
    EXPECT_EQ(starts[w], 1);
    EXPECT_EQ(ends[w], 1);
  }
  EXPECT_EQ(board.last_wire_number, board.wires.size());
}

TEST(ComposedLabs, DrawingsBuildAsTheirLabs) {
  struct Case {
    std::string what;
    CircuitDocument lab;
  };
  std::vector<Case> cases = {
      {"extension ladder", extension_ladder_lab(40)},
      {"nested bridges", nested_bridges_lab(40)},
      {"pairs across branches", pairs_across_branches_lab(60)},
      {"random three-terminal", random_three_terminal_lab(60)},
      {"hanging tree", hanging_tree_lab(40)},
      {"open pole", open_pole_lab(40)},
      // Terminal posts and meters of every kind, and the wires a class
      // leaves.
      {"classroom", testing::classroom_lab(60)},
  };
  for (unsigned seed = 1; seed <= 12; ++seed) {
    cases.push_back({"composed " + std::to_string(seed), composed_lab(30 + 10 * static_cast<int>(seed), seed)});
    cases.push_back({"mixed chain " + std::to_string(seed), mixed_chain_lab(seed, 40)});
  }
  // Dozens of terminals at one point: a long run of junctions on the board.
  for (const HubShape& shape : hub_shapes()) cases.push_back({shape.name, hub_lab(shape, 60)});
  for (const NamedShape& shape : crowding_shapes()) cases.push_back({shape.name, shape.make(90)});
  cases.push_back({"composed with hubs", composed_lab(200, 5, true)});
  // Random labs with terminal posts, both ends of a rheostat's slider bar
  // wired, at one point or two, and wires from one end to the other.
  for (unsigned seed = 1; seed <= 60; ++seed) {
    testing::Generator gen(seed);
    cases.push_back({"random " + std::to_string(seed), testing::DiagramMaker(gen).make(false)});
  }
  int drawn = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CircuitDocument board = drawing_of(c.lab);
    expect_drawn_as_the_board_records(board);
    const DiagramBuild from_lab = build_diagram(c.lab, lab_document);
    expect_same_build(from_lab, build_diagram(board, board_document));
    drawn += from_lab.result == diagram_drawn ? 1 : 0;
  }
  // Both outcomes are compared, the drawn ones with all their records.
  EXPECT_GT(drawn, static_cast<int>(cases.size()) / 3);
  EXPECT_LT(drawn, static_cast<int>(cases.size()));
}

// What each shape is for, at a size the test can afford: the benchmark
// times them large, and a shape that no longer works its rule would time
// nothing.
TEST(ComposedLabs, ShapesWorkTheRulesTheyAreMadeFor) {
  struct Calls {
    int cycles = 0;
    std::vector<std::vector<std::string>> changed;  // per cycle, the rules that changed the circuit
    int count(const std::string& rule) const {
      int n = 0;
      for (const auto& cycle : changed) n += static_cast<int>(std::count(cycle.begin(), cycle.end(), rule));
      return n;
    }
  };
  auto calls_of = [](const CircuitDocument& doc, DiagramBuild& b) {
    Calls calls;
    b = build_diagram(doc, lab_document, [&](const DiagramRuleEntry& e, int result, const DiagramReduction&) {
      if (e.place == 1) calls.changed.emplace_back();
      if (result == 1) calls.changed.back().push_back(e.name);
    });
    return calls;
  };
  DiagramBuild b;
  {
    // The "$" comes in the first cycle, and grows only once its far end's
    // ladder is one element, in the cycle the ladder's last rung goes.
    SCOPED_TRACE("extension ladder");
    const Calls calls = calls_of(extension_ladder_lab(60), b);
    EXPECT_EQ(b.result, diagram_drawn);
    ASSERT_GE(calls.changed.size(), 25);
    EXPECT_EQ(calls.changed[0], (std::vector<std::string>{"reduce_parallel", "reduce_dead_end_anchor"}));
    EXPECT_EQ(calls.count("extend_dead_end_anchor"), 1);
    const auto grown = std::find_if(calls.changed.begin(), calls.changed.end(), [](const auto& cycle) {
      return std::count(cycle.begin(), cycle.end(), "extend_dead_end_anchor") > 0;
    });
    EXPECT_GE(grown - calls.changed.begin(), 25);
  }
  {
    // Ten levels: each a cycle in which the bridge rule alone finds
    // something, and one in which its element joins the resistors beside it.
    SCOPED_TRACE("nested bridges");
    const Calls calls = calls_of(nested_bridges_lab(59), b);
    EXPECT_EQ(b.result, diagram_drawn);
    int alone = 0;
    for (const auto& cycle : calls.changed) alone += cycle == std::vector<std::string>{"reduce_bridge"} ? 1 : 0;
    EXPECT_EQ(alone, 10);
    EXPECT_EQ(calls.count("reduce_bridge"), 10);
  }
  {
    SCOPED_TRACE("pairs across branches");
    const CircuitDocument doc = pairs_across_branches_lab(120);
    const Calls calls = calls_of(doc, b);
    EXPECT_EQ(b.result, diagram_drawn);
    EXPECT_LE(calls.changed.size(), 4);
    // Every part is drawn: the records nest all of them.
    EXPECT_GE(b.pseudo_counter, static_cast<int>(doc.components.size()) / 2);
  }
  {
    SCOPED_TRACE("random three-terminal");
    const Calls calls = calls_of(random_three_terminal_lab(120), b);
    EXPECT_EQ(b.result, diagram_refused);
    EXPECT_GT(calls.count("reduce_three_terminal_groups") + calls.count("reduce_pair_patterns") +
                  calls.count("reduce_anchor_with_element"),
              0);
  }
}

// The hubs that stand for a rule: that rule takes their three-terminal
// parts, each (or each pair) into a record of its own, or, for the rule
// that fires only where nothing else does, a good share of them. The rest
// of the family works the same rules on other posts and the other kind.
TEST(ComposedLabs, HubsWorkTheRulesTheyAreMadeFor) {
  struct Case {
    const char* shape;
    const char* rule;
    double share;  // of the three-terminal parts, the least the rule's records reach
  };
  const Case cases[] = {
      // Left end on the "∧" pole, slider on the "∨" pole, the right end
      // through its own resistor to "∨".
      {"HubRheostatLeftSliderRail", "reduce_single_anchor_patterns", 1.0},
      {"HubSwitchLeftSliderRail", "reduce_single_anchor_patterns", 1.0},
      {"HubRheostatSliderRailAcross", "reduce_single_anchor_patterns", 1.0},
      {"HubSwitchRightDeadEnd", "reduce_dead_end_anchor", 1.0},
      {"HubRheostatLeftRightDeadEnd", "reduce_dead_end_anchor", 1.0},
      {"HubRheostatRightPaired", "reduce_pair_patterns", 0.5},
      {"HubSwitchLeftPaired", "reduce_pair_patterns", 0.5},
      {"HubRheostatSliderPaired", "reduce_three_terminal_groups", 0.5},
      {"HubRheostatLeftSliderScattered", "reduce_three_terminal_groups", 0.5},
      // Every part into the group, each group holding the one before.
      {"HubSwitchLeftSliderRight", "reduce_three_terminal_groups", 0.99},
      {"HubRheostatLeftScatteredElement", "reduce_anchor_with_element", 0.3},
      {"HubSwitchSliderScatteredElement", "reduce_anchor_with_element", 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    const HubShape* shape = hub_shape(c.shape);
    ASSERT_NE(shape, nullptr);
    // A group of more than some 110 parts is too large to draw, and the
    // build stops there.
    const CircuitDocument doc = hub_lab(*shape, shape->output_squares() ? 100 : 300);
    const auto three_terminal = std::count_if(doc.components.begin(), doc.components.end(),
                                              [&](const ComponentRecord& part) { return part.kind == shape->kind; });
    int made = 0, counter = 1;
    build_diagram(doc, lab_document, [&](const DiagramRuleEntry& e, int, const DiagramReduction& s) {
      made += e.name == std::string(c.rule) ? s.pseudo_counter - counter : 0;
      counter = s.pseudo_counter;
    });
    EXPECT_GE(made, static_cast<int>(c.share * static_cast<double>(three_terminal)));
  }
}

// The hubs of resistors alone and the parts on crowded triples, likewise:
// a shape whose rule no longer fires would leave the work test nothing to
// hold. (Lone parts on their triples fire nothing: each is weighed only.)
TEST(ComposedLabs, CrowdingShapesWorkTheRulesTheyAreMadeFor) {
  struct Case {
    const char* shape;
    const char* rule;
    int least;  // records the rule makes of 600 parts
  };
  // A bundle for every spoke of three parts, a series for every spoke of
  // two, a group for every pair, and an anchor with its element for most
  // pairs of crowded points (the resistors across one pair join first).
  const Case cases[] = {
      {"AnchorFreeHubForks", "reduce_dangling_bundle", 200},
      {"AnchorFreeHubSeries", "reduce_series", 300},
      {"CrowdedTriplesPairs", "reduce_three_terminal_groups", 300},
      {"CrowdedTriplesAcross", "reduce_anchor_with_element", 80},
  };
  for (const auto& [name, rule, least] : cases) {
    SCOPED_TRACE(name);
    const auto shape = std::find_if(crowding_shapes().begin(), crowding_shapes().end(),
                                    [&](const NamedShape& s) { return s.name == std::string_view(name); });
    ASSERT_NE(shape, crowding_shapes().end());
    const CircuitDocument doc = shape->make(600);
    int made = 0, counter = 1;
    build_diagram(doc, lab_document, [&](const DiagramRuleEntry& e, int, const DiagramReduction& s) {
      made += e.name == std::string(rule) ? s.pseudo_counter - counter : 0;
      counter = s.pseudo_counter;
    });
    EXPECT_GE(made, least);
  }
}

// Composed labs of a few dozen to a few hundred parts, every other one as
// its drawing, every hub as a lab or as a drawing, and the hubs with no
// three-terminal part and the crowded triples each way: the loop with its
// kept index against the plain rules, call by call.
TEST(ComposedLabs, EveryCallAsThePlainRules) {
  int lists = 0, indexed = 0;
  std::map<std::string, int> changed;
  for (unsigned seed = 1; seed <= 120; ++seed) {
    const int parts = 20 + static_cast<int>(seed * 97 % 280);
    const CircuitDocument lab = composed_lab(parts, seed);
    const bool drawn = seed % 2 == 0;
    const std::string what = (drawn ? "drawing of composed " : "composed ") + std::to_string(seed);
    ++lists;
    if (testing::plain_rules::expect_alike(drawn ? drawing_of(lab) : lab, drawn ? board_document : lab_document,
                                           what, &changed))
      ++indexed;
    if (::testing::Test::HasFailure()) break;
  }
  // Composed labs with hub fragments among the rest.
  for (unsigned seed = 1; seed <= 20 && !::testing::Test::HasFailure(); ++seed) {
    const CircuitDocument lab = composed_lab(100 + static_cast<int>(seed * 37 % 200), seed, true);
    const bool drawn = seed % 2 == 0;
    ++lists;
    if (testing::plain_rules::expect_alike(drawn ? drawing_of(lab) : lab, drawn ? board_document : lab_document,
                                           "composed with hubs " + std::to_string(seed), &changed))
      ++indexed;
  }
  // Every hub: the rheostats' as labs, the double-throw switches' (the same
  // shapes, which the reduction takes the same way) as drawings; those whose
  // records each hold the one before are kept small.
  for (const HubShape& shape : hub_shapes()) {
    if (::testing::Test::HasFailure()) break;
    const CircuitDocument lab = hub_lab(shape, shape.output_squares() ? 60 : 120, 3);
    const bool drawn = shape.kind != std::string_view("变阻器");
    ++lists;
    if (testing::plain_rules::expect_alike(drawn ? drawing_of(lab) : lab, drawn ? board_document : lab_document,
                                           (drawn ? "drawing of " : "") + shape.name, &changed))
      ++indexed;
  }
  // Three-terminal parts knotted on a few points: an anchor meets several
  // partners that a paired rule fits, so the order it tries them in shows.
  for (int parts = 16; parts <= 40 && !::testing::Test::HasFailure(); parts += 4) {
    ++lists;
    if (testing::plain_rules::expect_alike(random_three_terminal_lab(parts), lab_document,
                                           "random three-terminal " + std::to_string(parts), &changed))
      ++indexed;
  }
  // Hubs with no three-terminal part, and parts on many triples of crowded
  // points, each way.
  for (const NamedShape& shape : crowding_shapes())
    for (const bool drawn : {false, true}) {
      if (::testing::Test::HasFailure()) break;
      const CircuitDocument lab = shape.make(150);
      ++lists;
      if (testing::plain_rules::expect_alike(drawn ? drawing_of(lab) : lab, drawn ? board_document : lab_document,
                                             (drawn ? "drawing of " : "") + std::string(shape.name), &changed))
        ++indexed;
    }
  EXPECT_GT(indexed, lists * 9 / 10) << indexed << " of " << lists;
  // Not vacuous: every rule of the loop changed these lists many times.
  for (const DiagramRuleEntry& e : diagram_rule_table()) EXPECT_GE(changed[e.name], 20) << e.name;
}

// The work of a build (labels indexed and looked up, labels the rules read
// from nodes, nodes read by the loop's index) grows with the lab, whatever
// its shape, as a lab and as a drawing: four times the parts take little
// more than four times the work. A rule that walked the whole list, or a
// node shared by thousands of parts, or built an index of its own, in
// every cycle would make the work grow with the square of the lab (some
// sixteen times). A composed lab draws its mix of shapes at random, so its
// larger size may hold a larger share of the costlier ones.
TEST(ComposedLabs, WorkGrowsNoFasterThanTheLab) {
  using Make = CircuitDocument (*)(int);
  const std::pair<const char*, Make> shapes[] = {
      {"group chain", [](int n) { return chain_lab(n, group_link); }},
      {"single-anchor chain", [](int n) { return chain_lab(n, single_anchor_link); }},
      {"pair chain", [](int n) { return chain_lab(n, pair_link); }},
      {"self-loop chain", [](int n) { return chain_lab(n, self_loop_link); }},
      {"dead-end chain", [](int n) { return chain_lab(n, dead_end_link); }},
      {"extension chain", [](int n) { return chain_lab(n, extension_link); }},
      {"anchor-with-element chain", [](int n) { return chain_lab(n, anchor_element_link, true); }},
      {"bridge chain", [](int n) { return chain_lab(n, bridge_link); }},
      {"ladder", [](int n) { return chain_lab(n, ladder_link); }},
      {"rheostat ladder", [](int n) { return chain_lab(n, anchor_ladder_link); }},
      {"hanging tree", [](int n) { return hanging_tree_lab(n); }},
      {"across the source", [](int n) { return across_source_lab(n); }},
      {"open pole", [](int n) { return open_pole_lab(n); }},
      {"ladder beside a growing record", [](int n) { return extension_ladder_lab(n); }},
      {"nested bridges", [](int n) { return nested_bridges_lab(n); }},
      {"pairs across branches", [](int n) { return pairs_across_branches_lab(n); }},
      {"random three-terminal parts", [](int n) { return random_three_terminal_lab(n); }},
      {"composed 1", [](int n) { return composed_lab(n, 1); }},
      {"composed 2", [](int n) { return composed_lab(n, 2); }},
      {"composed 3", [](int n) { return composed_lab(n, 3); }},
      {"composed with hubs 1", [](int n) { return composed_lab(n, 1, true); }},
      {"composed with hubs 2", [](int n) { return composed_lab(n, 2, true); }},
  };
  // The work of a build.
  auto work = [](const CircuitDocument& doc, int source) {
    const long long before = diagram_work();
    build_diagram(doc, source);
    return static_cast<double>(diagram_work() - before);
  };
  // Four times the parts: little more than four times the work, whatever
  // the output (a build too large to draw stops before the output grows);
  // and, where the shape makes the build walk every part, at least `least`
  // times the work.
  auto expect_linear = [&](const std::string& what, const CircuitDocument& small, const CircuitDocument& large,
                           double least = 0) {
    for (const bool drawn : {false, true}) {
      const int source = drawn ? board_document : lab_document;
      const double s = work(drawn ? drawing_of(small) : small, source);
      const double l = work(drawn ? drawing_of(large) : large, source);
      EXPECT_LE(l, 5.0 * s) << what << (drawn ? " as a drawing" : "") << ": " << l / s;
      EXPECT_GE(l, least * s) << what << (drawn ? " as a drawing" : "") << " grows slower than the lab: " << l / s;
    }
  };
  for (const auto& [what, make] : shapes) expect_linear(what, make(500), make(2000));
  // Hubs with no three-terminal part, and parts on many triples of crowded
  // points, whose output stays linear: held to the lab, not to the output.
  for (const NamedShape& shape : crowding_shapes()) expect_linear(shape.name, shape.make(500), shape.make(2000));
  // Hubs. The reduction never tells a double-throw switch from a rheostat,
  // and their work agrees count for count: one shape of the switches stands
  // for the rest. Those sharing all three posts make groups that each hold
  // the one before; the build stops once a group is too large to draw, after
  // the same number of groups at any size, so their work grows no faster
  // than the lab. Yet the groups rule finds each group's partner among every
  // part still on the hub's three points, so on one such hub the work must
  // still grow with the lab: a count missing from that walk would leave a
  // walk of the whole hub unseen, and shows here as work growing slower.
  // (Five such hubs as the arms of a bridge are each taken apart whole at
  // the smaller size, and stop the build at the first at the larger.)
  for (const HubShape& shape : hub_shapes()) {
    if (shape.kind != std::string_view("变阻器") && shape.name != "HubSwitchLeftSliderRail") continue;
    expect_linear(shape.name, hub_lab(shape, 500), hub_lab(shape, 2000), shape.output_squares() ? 3.0 : 0.0);
  }
  for (const std::string& shape : square_hub_shapes())
    expect_linear(shape, square_hub_lab(shape, 500), square_hub_lab(shape, 2000), shape == "HubBridgeArms" ? 0.0 : 3.0);
}

// Parts whose groups each hold the one before would make records of the
// square of the parts, far beyond what any canvas can show: the build is
// refused as beyond the drawing once a group is too large to draw, having
// kept records and done work that grow only with the lab.
TEST(ComposedLabs, GroupsTooLargeToDrawEndTheBuild) {
  std::vector<std::pair<std::string, CircuitDocument>> labs;
  for (const HubShape& shape : hub_shapes())
    if (shape.output_squares()) labs.emplace_back(shape.name, hub_lab(shape, 3000));
  for (const std::string& shape : square_hub_shapes()) labs.emplace_back(shape, square_hub_lab(shape, 3000));
  for (const auto& [what, lab] : labs) {
    SCOPED_TRACE(what);
    const long long before = diagram_work();
    const DiagramBuild b = build_diagram(lab, lab_document);
    EXPECT_EQ(b.result, diagram_refused);
    EXPECT_EQ(b.refusal_text, refusal_too_complex_text);
    // Built whole, these labs hold some 4.5 million members and take some
    // 1,600 units of work a part, both growing with the square of the parts.
    const double parts = static_cast<double>(lab.components.size());
    double members = 0;
    for (const auto& record : b.pseudo_components) members += static_cast<double>(record.members.size());
    EXPECT_LT(members, 10 * parts);
    EXPECT_LT(static_cast<double>(diagram_work() - before), 500 * parts);
  }
}

}  // namespace
}  // namespace ohm
