// The loop keeps one index of the list from its first cycle to its last,
// and every rule reads and changes the list through it. Here the whole
// reduction is run twice on the same list, once as it is and once with
// every rule in its plain form over the whole list, and every call must
// leave the same list, records, counter, firings and floating circuits.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "diagram/builder/builder.h"
#include "diagram/reduction/reduction_loop.h"
#include "huge_labs.h"
#include "plain_rules_oracle.h"
#include "random_circuits.h"
#include "random_diagrams.h"

namespace ohm {
namespace {

using namespace testing::plain_rules;

TEST(ListKeeper, EveryCallAsThePlainRules) {
  int lists = 0, indexed = 0;
  std::map<std::string, int> changed;
  auto check = [&](const CircuitDocument& doc, int source, const std::string& what) {
    ++lists;
    if (expect_alike(doc, source, what, &changed)) ++indexed;
  };
  for (unsigned seed = 1; seed <= 400; ++seed) {
    testing::Generator gen(seed);
    testing::DiagramMaker maker(gen);
    const bool board = seed % 2 == 0;
    check(maker.make(board), board ? board_document : lab_document, "random " + std::to_string(seed));
    testing::Generator few(seed + 5000);
    check(testing::few_anchor_board(few), board_document, "few anchors " + std::to_string(seed));
  }
  for (unsigned seed = 1; seed <= 150; ++seed)
    check(testing::huge::mixed_chain_lab(seed, 20 + static_cast<int>(seed % 60)), lab_document,
          "mixed chain " + std::to_string(seed));
  // Ladders wired in many orders, plain and with a rheostat a rung, and
  // the shapes that hang off the source.
  for (unsigned seed = 1; seed <= 30; ++seed) {
    using namespace testing::huge;
    const int n = 10 + static_cast<int>(seed) * 3;
    check(chain_lab(n, ladder_link, false, seed), lab_document, "ladder " + std::to_string(seed));
    check(chain_lab(n, ladder_link, true, seed), lab_document, "ladder back " + std::to_string(seed));
    check(chain_lab(n, anchor_ladder_link, false, seed), lab_document, "anchor ladder " + std::to_string(seed));
  }
  for (int n : {20, 45, 90}) {
    using namespace testing::huge;
    check(hanging_tree_lab(n), lab_document, "hanging tree " + std::to_string(n));
    check(across_source_lab(n), lab_document, "across the source " + std::to_string(n));
    check(open_pole_lab(n), lab_document, "open pole " + std::to_string(n));
  }
  // Not vacuous: nearly every list is one the index stands for, and some
  // take rounds of stray ends.
  EXPECT_GT(indexed, lists * 9 / 10) << indexed << " of " << lists;
  EXPECT_GT(changed["drop_stray_ends"], 0);
}

// A list the index cannot stand for (a label held twice, a label of a
// record not yet made) runs the plain rules, with the same calls, until a
// rule over the whole list has changed it.
TEST(ListKeeper, ListsItCannotStandForRunPlain) {
  const std::vector<std::vector<std::string>> lists[] = {
      {{"拟电源1∧", "电阻1∧"}, {"电阻1∨", "电阻2∧"}, {"电阻2∨", "电阻1∨", "拟电源1∨"}},
      {{"拟电源1∧", "电阻1∧", "拟组件9∧"}, {"电阻1∨", "电阻2∧"}, {"电阻2∨", "拟组件9∨", "拟电源1∨"}},
  };
  for (const auto& texts : lists) {
    NodeList prepared;
    for (const auto& t : texts) {
      NodeRecord node;
      for (const auto& label : t) node.terminals.push_back(label);
      prepared.push_back(std::move(node));
    }
    DiagramReduction state;
    state.nodes = prepared;
    PseudoComponentRecord source;
    source.name = "拟电源1";
    source.topology = "*";
    state.pseudo_components.push_back(source);
    state.pseudo_counter = 1;
    DiagramReduction plain = state;
    int calls = 0;
    bool indexed = false;
    EXPECT_EQ(run_reduction_loop(state, [&](const DiagramRuleEntry&, int, const DiagramReduction& s) {
                if (++calls == 1) indexed = s.keeper != nullptr;
              }),
              run_reduction_loop(plain, {}, plain_table));
    EXPECT_FALSE(indexed);
    EXPECT_EQ(state.nodes, plain.nodes);
    EXPECT_EQ(state.pseudo_components, plain.pseudo_components);
  }
}

}  // namespace
}  // namespace ohm
