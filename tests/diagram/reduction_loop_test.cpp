#include "diagram/reduction/reduction_loop.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "diagram/drawn_size.h"

namespace ohm {
namespace {

// Scripted rules: each answers the next value of its script (0 once it
// runs out) and logs its call.
std::map<std::string, std::vector<int>> scripts;
std::vector<std::string> calls;

template <const char* name>
int scripted(DiagramReduction&) {
  calls.push_back(name);
  auto& s = scripts[name];
  if (s.empty()) return 0;
  const int answer = s.front();
  s.erase(s.begin());
  return answer;
}

constexpr char first[] = "first", second[] = "second", dangling[] = "dangling", middle[] = "middle", bridge[] = "bridge";

const DiagramRuleEntry table[] = {
    {1, first, scripted<first>},         {2, second, scripted<second>}, {10, dangling, scripted<dangling>},
    {11, middle, scripted<middle>},      {12, bridge, scripted<bridge>},
};

TEST(ReductionLoop, LadderRungsOnlyWhileNothingChangedAndOnlyOneCounts) {
  struct Case {
    const char* what;
    std::map<std::string, std::vector<int>> scripts;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"nothing changes", {}, {"first", "second", "dangling", "middle", "bridge"}},
      {"a change skips the ladder but not the other rules",
       {{"first", {1}}},
       {"first", "second", "first", "second", "dangling", "middle", "bridge"}},
      {"a rung that changes ends the cycle",
       {{"dangling", {1}}},
       {"first", "second", "dangling", "first", "second", "dangling", "middle", "bridge"}},
      {"the last rung, twice",
       {{"bridge", {1, 1}}},
       {"first", "second", "dangling", "middle", "bridge", "first", "second", "dangling", "middle", "bridge", "first",
        "second", "dangling", "middle", "bridge"}},
      {"an answer other than 1 is no change", {{"first", {2, 7}}}, {"first", "second", "dangling", "middle", "bridge"}},
  };
  for (const auto& c : cases) {
    scripts = c.scripts;
    calls.clear();
    DiagramReduction state;
    state.nodes.push_back(NodeRecord{{{"电阻1∧", "电阻2∧"}}});  // room for five cycles
    int observed = 0;
    EXPECT_TRUE(
        run_reduction_loop(state, [&](const DiagramRuleEntry&, int, const DiagramReduction&) { ++observed; }, table));
    EXPECT_EQ(calls, c.calls) << c.what;
    EXPECT_EQ(observed, static_cast<int>(c.calls.size())) << c.what;
  }
}

// A rule that answers 1 for ever without shrinking anything (what a damaged
// document did to one rule) stops at nodes + labels + 2 cycles; a rule whose
// own repeats ran away stops the loop at once.
TEST(ReductionLoop, RunawaysEnd) {
  struct Case {
    const char* what;
    std::map<std::string, std::vector<int>> scripts;
    size_t calls;
  };
  const std::vector<Case> cases = {
      {"a change that is no change", {{"second", std::vector<int>(100, 1)}}, 5 * 2},
      {"a rung for ever", {{"bridge", std::vector<int>(100, 1)}}, 5 * 5},
      {"a rule past its own bound", {{"second", {rule_ran_away}}}, 2},
  };
  for (const auto& c : cases) {
    scripts = c.scripts;
    calls.clear();
    DiagramReduction state;
    state.nodes.push_back(NodeRecord{{{"电阻1∧", "电阻2∧"}}});  // 1 node + 2 labels: 5 cycles
    EXPECT_FALSE(run_reduction_loop(state, {}, table)) << c.what;
    EXPECT_EQ(calls.size(), c.calls) << c.what;
  }
}

// A record too large to draw ends the loop at once, whether a rule made it
// or was about to; records up to the limit do not.
TEST(ReductionLoop, ARecordTooLargeToDrawEndsIt) {
  struct Case {
    const char* what;
    double width, height;
    bool thrown;
    bool ends;
  };
  const Case cases[] = {
      {"drawable", 100, 100, false, true},
      {"too large", 200, 200, false, false},
      {"about to be made too large", 200, 200, true, false},
  };
  for (const Case& c : cases) {
    static const Case* now = nullptr;
    now = &c;
    static int made = 0;
    made = 0;
    const DiagramRuleEntry grows[] = {{1, "grows", [](DiagramReduction& s) {
                                         if (made++ == 3) return 0;
                                         if (now->thrown) throw TooLargeToDraw{};
                                         s.pseudo_components.push_back({"", "-", {}, {}, 0, now->width, now->height});
                                         return 1;
                                       }}};
    DiagramReduction state;
    state.nodes.push_back(NodeRecord{{{"电阻1∧", "电阻2∧"}}});
    EXPECT_EQ(run_reduction_loop(state, {}, grows), c.ends) << c.what;
    EXPECT_EQ(made, c.ends ? 4 : 1) << c.what;
  }
}

TEST(ReductionLoop, TheTableIsInPlaceOrderWithItsLadderLast) {
  int last = 0;
  for (const auto& e : diagram_rule_table()) {
    EXPECT_GT(e.place, last) << e.name;
    last = e.place;
  }
  ASSERT_GE(diagram_rule_table().size(), 4u);
  EXPECT_STREQ(diagram_rule_table()[0].name, "reduce_series");
  EXPECT_STREQ(diagram_rule_table()[1].name, "reduce_parallel");
}

}  // namespace
}  // namespace ohm
