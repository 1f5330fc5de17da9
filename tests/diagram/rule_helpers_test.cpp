#include "diagram/reduction/rule_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <stdexcept>
#include <unordered_map>

#include "circuit/nodes.h"
#include "diagram/reduction/node_rewrite.h"
#include "diagram_fixtures.h"

namespace ohm {
namespace {

using testing::nodes_of;
using testing::text_list;
using testing::texts_of;
using testing::Texts;

TEST(RuleHelpers, SharedOperations) {
  EXPECT_EQ(opposite_terminal(""), "※§※");
  EXPECT_EQ(opposite_terminal("变阻器1○"), "※§※");
  EXPECT_EQ(flip_marker("变阻器1◎"), "变阻器1◎");
  EXPECT_EQ(flip_marker("拟组件3∧"), "拟组件3∧");
  EXPECT_EQ(flip_marker("拟组件3○"), "拟组件3●");
  EXPECT_EQ(flip_marker("拟组件3●"), "拟组件3○");
  List<std::string> group = text_list({"A○", "B●", "C◎"});
  flip_markers(group);
  EXPECT_EQ(texts_of(group), (Texts{"A●", "B○", "C◎"}));

  EXPECT_EQ(third_label_at_junction("p", "q", text_list({"p", "x", "q", "z"})), "z");
  EXPECT_EQ(third_label_at_junction("p", "q", text_list({"p", "q"})), "");
  EXPECT_EQ(third_label_at_junction("p", "q", text_list({"p", "x"})), "");
  EXPECT_EQ(third_label_at_junction("p", "p", text_list({"p", "x"})), "x");

  EXPECT_EQ(max_of_five(1.0, 1.00000005), 1.0);
  EXPECT_EQ(max_of_five(1.0, 1.0000002), 1.0000002);
  EXPECT_EQ(max_of_five(0.5, 2.0, 1.5), 2.0);
  EXPECT_EQ(max_of_five(2.0, 2.00000005, 2.0000001, 3.0, 3.00000009), 3.0);

  EXPECT_EQ(other_label_in_pair_node("x", text_list({"x", "y"})), "y");
  EXPECT_EQ(other_label_in_pair_node("y", text_list({"x", "y"})), "x");
}

// The far end's state read by walking the list, to hold the index's
// answer against: 3 for a marked label; else 1 when the far end is in no
// node, or alone in the first node that holds it, 2 when it is joined.
int far_end_state(const NodeList& nodes, std::string_view label) {
  if (has_marker(label)) return 3;
  const std::string y = opposite_terminal(label);
  for (const auto& node : nodes) {
    if (node.terminals.size() == 1 && node.terminals[1] == y) return 1;
    if (node.terminals.size() >= 2 && list_contains(node.terminals, y)) return 2;
  }
  return 1;
}

TEST(RuleHelpers, FarEndState) {
  struct Case {
    std::vector<Texts> nodes;
    const char* label;
    int state;
  };
  const std::vector<Case> cases = {
      {{{"电阻1∨", "a∧"}}, "电阻1∧", 2},
      {{{"电阻1∨"}}, "电阻1∧", 1},
      {{{"a∧"}}, "电阻1∧", 1},
      {{{"电阻1∨"}, {"电阻1∨", "b∧"}}, "电阻1∧", 1},  // the first node walked decides
      {{{"a∧", "b∧"}}, "变阻器1◎", 3},
      {{{"a∧"}}, "变阻器1", 1},
  };
  for (const auto& c : cases) {
    const NodeList nodes = nodes_of(c.nodes);
    EXPECT_EQ(far_end_state(nodes, c.label), c.state) << c.label;
    EXPECT_EQ(LabelIndex(nodes).far_end_state(c.label), c.state) << c.label;
  }
}

// Every answer of the index equals that of scanning the list, labels
// twice in a list included.
TEST(LabelIndex, AnswersAsAScanWould) {
  std::mt19937 random(7);
  const Texts pool{"a∧", "a∨", "b∧", "b∨", "c∧", "c∨", "X○", "X◎", ""};
  for (int round = 0; round < 300; ++round) {
    NodeList nodes;
    for (int n = random() % 5; n >= 0; --n) {
      NodeRecord node;
      for (int k = random() % 4; k > 0; --k) node.terminals.push_back(pool[random() % (pool.size() - 1)]);
      nodes.push_back(node);
    }
    const LabelIndex index(nodes);
    for (const auto& x : pool) {
      int first = 0;
      for (int i = nodes.size(); i >= 1; --i)
        if (list_contains(nodes[i].terminals, x)) first = i;
      EXPECT_EQ(index.node(x), x.empty() ? 0 : first);
      const bool free_scan = !x.empty() && (first == 0 || nodes[first].terminals.size() == 1);
      EXPECT_EQ(index.free(x), free_scan);
      for (const auto& y : pool) {
        bool joined = false, alone = false;
        for (const auto& node : nodes) {
          const bool hx = !x.empty() && list_contains(node.terminals, x), hy = !y.empty() && list_contains(node.terminals, y);
          joined = joined || (hx && hy);
          const auto& t = node.terminals;
          alone = alone || (hx && hy && t.size() == 2 && ((t[1] == x && t[2] == y) || (t[1] == y && t[2] == x)));
        }
        EXPECT_EQ(index.joined(x, y), joined);
        EXPECT_EQ(index.alone(x, y), alone);
      }
    }
  }
}

// A rule keeps one index through many firings: after any run of renames
// the kept index must answer as one built afresh, the list must be what the
// plain passes over every node make of it, and the change list must name
// every node that changed and every label whose answers may have.
// The index through random rewrites: small nodes, nodes of many labels
// renamed a few at a time (each label read from its place, some held
// twice), and the same with dropped labels leaving empty slots.
TEST(LabelIndex, KeptThroughRenamesAsBuiltAfresh) {
  struct Shape {
    const char* what;
    int pool, most_nodes, least_labels, most_labels, most_pairs;
    bool gaps;
  };
  const Shape shapes[] = {
      {"small nodes", 12, 6, 0, 6, 7, false},
      {"many labels", 90, 4, 17, 60, 3, false},
      {"many labels with empty slots", 90, 4, 17, 60, 3, true},
  };
  for (const Shape& shape : shapes) {
    std::mt19937 random(11);
    Texts pool{"a∧", "a∨", "b∧", "b∨", "c∧", "c∨", "X○", "X◎", "X●", "Y○", "d∧", "e∨"};
    for (int k = 0; static_cast<int>(pool.size()) < shape.pool; ++k) pool.push_back("n" + std::to_string(k) + "∧");
    auto any = [&] { return pool[random() % pool.size()]; };
    // The list as it reads, empty slots left out.
    auto held = [](const NodeList& nodes) {
      NodeList out = nodes;
      for (auto& node : out) std::erase(node.terminals.items, std::string());
      return out;
    };
    for (int round = 0; round < 300; ++round) {
      NodeList nodes;
      for (int n = 1 + random() % shape.most_nodes; n > 0; --n) {
        NodeRecord node;
        const int labels = shape.least_labels + random() % (shape.most_labels - shape.least_labels + 1);
        for (int k = labels; k > 0; --k) node.terminals.push_back(any());
        nodes.push_back(node);
      }
      NodeList plain = nodes;
      LabelIndex index(nodes);
      if (shape.gaps) index.allow_gaps();
      for (int step = 0; step < 4; ++step) {
        RecordRecipe recipe;
        for (int pass = random() % 3; pass >= 0; --pass) {
          RenamePass renames;
          for (int k = 1 + random() % shape.most_pairs; k > 0; --k)
            renames.emplace_back(any(), random() % 3 == 0 ? "" : any());
          recipe.passes.push_back(renames);
        }
        const NodeList before = held(nodes);
        List<PseudoComponentRecord> records, plain_records;
        int counter = 0, plain_counter = 0;
        std::vector<int> changed_nodes;
        std::vector<std::string> changed_labels;
        index.on_change = [&](int k, const LabelIndex::Swaps&, const std::vector<int>&, ListChanges& c) {
          changed_nodes.push_back(k);
          changed_labels.insert(changed_labels.end(), c.labels.begin(), c.labels.end());
        };
        build_record(recipe, index, records, counter);
        build_record(recipe, plain, plain_records, plain_counter);
        const NodeList now = held(nodes);
        ASSERT_EQ(texts_of(now), texts_of(plain)) << shape.what << " " << round;
        const LabelIndex fresh(now);
        for (int k = 1; k <= nodes.size(); ++k) {
          const bool changed = now[k] != before[k];
          const bool noted = std::find(changed_nodes.begin(), changed_nodes.end(), k) != changed_nodes.end();
          EXPECT_TRUE(!changed || noted) << shape.what << " " << round << " node " << k;
          int marked = 0;
          for (const auto& t : now[k].terminals) marked += has_marker(t);
          EXPECT_EQ(index.marked_in(k), marked);
          EXPECT_EQ(index.live(k), now[k].terminals.size());
          // Places keep the order the labels stand in.
          const auto& slots = nodes[k].terminals.items;
          for (size_t p = 1; p < slots.size(); ++p) EXPECT_LT(index.place(k, p - 1), index.place(k, p));
        }
        for (const auto& x : pool) {
          EXPECT_EQ(index.holding(x), fresh.holding(x)) << shape.what << " " << round << " " << x;
          // Any label whose answers may have changed is in the change list:
          // its holders changed, or a holder of at most three labels (read
          // whole by the rules) changed at all.
          const LabelIndex old(before);
          bool differs = old.holding(x) != fresh.holding(x);
          for (int k : fresh.holding(x))
            differs = differs || (now[k] != before[k] && (now[k].terminals.size() <= 3 || before[k].terminals.size() <= 3));
          const bool listed = std::find(changed_labels.begin(), changed_labels.end(), x) != changed_labels.end();
          EXPECT_TRUE(!differs || listed) << shape.what << " " << round << " " << x;
        }
      }
    }
  }
}

TEST(BuildRecord, NamesByPositionAndRenamesEveryNode) {
  NodeList nodes = nodes_of({{"X○", "a∧"}, {"X●", "b∧", "X◎"}});
  List<PseudoComponentRecord> records;
  records.push_back(PseudoComponentRecord{"拟电源1", "*", text_list({"", "电源1∧", ""}), text_list({""}), 0, 1, 1});
  int counter = 1;
  RecordRecipe recipe;
  recipe.topology = "α";
  recipe.members = {"X◎", "a∧", "", "b∧"};
  recipe.width = 2.75;
  recipe.height = 1.25;
  // One pass exchanges two labels; the next sees the result.
  recipe.passes = {{{"X○", "X●"}, {"X●", "X○"}}, {{"X○", "拟组件2∨"}, {"X◎", ""}}};
  build_record(recipe, nodes, records, counter);
  EXPECT_EQ(counter, 2);
  ASSERT_EQ(records.size(), 2);
  EXPECT_EQ(records[2].name, "拟组件2");
  EXPECT_EQ(texts_of(records[2].members), (Texts{"X◎", "a∧"}));
  EXPECT_EQ(texts_of(records[2].sides), Texts{""});
  EXPECT_EQ(texts_of(nodes), (std::vector<Texts>{{"X●", "a∧"}, {"拟组件2∨", "b∧"}}));

  // In place: no counter, name and position kept, sides written.
  recipe.topology = "/";
  recipe.sides = std::vector<std::string>{"左"};
  recipe.passes.clear();
  LabelIndex index(nodes);
  rewrite_record(recipe, index, records[2]);
  EXPECT_EQ(counter, 2);
  EXPECT_EQ(records[2].name, "拟组件2");
  EXPECT_EQ(records[2].topology, "/");
  EXPECT_EQ(texts_of(records[2].sides), Texts{"左"});
}

TEST(BuildRecord, MoreThanFivePairsGoFiveToACall) {
  NodeList nodes = nodes_of({{"a", "b", "c", "d", "e", "f", "g"}});
  RenamePass pass;
  for (const char* t : {"a", "b", "c", "d", "e", "f"}) pass.emplace_back(t, "");
  pass.emplace_back("", "x");  // an empty old text changes nothing
  List<PseudoComponentRecord> records;
  int counter = 1;
  build_record(RecordRecipe{"-", {}, {}, 0, 0, {pass}}, nodes, records, counter);
  EXPECT_EQ(texts_of(nodes), (std::vector<Texts>{{"g"}}));
}

// Renames in one go over the nodes that hold them end as one-pair passes
// over every node end, whether or not the pairs meet (then the one-pair
// passes are what runs).
TEST(BuildRecord, RenamesInOneGoAsPassAfterPass) {
  struct Case {
    const char* what;
    RenamePass renames;
  };
  const std::vector<Case> cases = {
      {"apart", {{"a", "x"}, {"b", ""}, {"d", "y"}}},
      {"a new label renamed again", {{"a", "b"}, {"b", "c"}}},
      {"one old label twice", {{"a", "x"}, {"a", "y"}}},  // the first pair wins
  };
  for (const Case& c : cases) {
    const NodeList before = nodes_of({{"a", "c"}, {"b", "d", "a"}, {"e"}, {"b"}});
    NodeList one_go = before, passes = before;
    const std::vector<int> holders = {1, 2, 4};  // every node that holds an old label
    apply_renames(c.renames, one_go, holders);
    for (const auto& [old_label, new_label] : c.renames)
      for (auto& node : passes) replace_node_labels(node, old_label, new_label);
    EXPECT_EQ(texts_of(one_go), texts_of(passes)) << c.what;
  }
}

// A node of many labels rewritten by the places the index keeps for its old
// labels, and the same node rewritten label by label: the same labels in the
// same slots, the same places, holders and counts, and the same change told
// to the keeper; and the labels it keeps are those of the plain list
// rewritten without an index.
TEST(NodeRewrite, ByPlacesAsLabelByLabel) {
  struct Case {
    const char* what;
    RenamePass renames;
    bool gaps;
  };
  const Case cases[] = {
      {"one renamed", {{"n3∧", "x∧"}}, false},
      {"one dropped", {{"n3∧", ""}}, false},
      {"dropped, slots left empty", {{"n3∧", ""}, {"n10∧", ""}}, true},
      {"renamed and dropped out of order", {{"n19∧", "y∧"}, {"n0∧", ""}, {"n7∧", "z○"}}, false},
      {"the first and the last", {{"n0∧", "a∧"}, {"n19∧", ""}}, false},
      {"an old label the node does not hold", {{"m∧", "x∧"}, {"n5∧", ""}}, false},
      {"a label held by another node too", {{"s∧", "t∧"}, {"n6∧", "u∨"}}, false},
      {"marked labels come and go", {{"X○", "拟组件2○"}, {"n4∧", "Y●"}, {"n8∧", ""}}, true},
      {"nothing the node holds", {{"m∧", "x∧"}}, false},
  };
  Texts crowded{"X○"};
  for (int k = 0; k < 20; ++k) crowded.push_back("n" + std::to_string(k) + "∧");
  crowded.insert(crowded.begin() + 9, "s∧");
  const std::vector<Texts> start = {{"a∨", "s∧"}, crowded, {"X◎", "X●"}};
  // What the keeper is told of one rewrite.
  struct Told {
    std::vector<int> nodes;
    LabelIndex::Swaps swaps;
    std::vector<int> places;
    std::vector<std::string> labels;
    bool operator==(const Told&) const = default;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unordered_map<std::string, std::string> map;
    std::vector<const std::string*> olds;
    for (const auto& [old_label, new_label] : c.renames) {
      map.emplace(old_label, new_label);
      olds.push_back(&old_label);
    }
    const auto to = [&](const std::string& label) -> const std::string* {
      const auto it = map.find(label);
      return it == map.end() ? nullptr : &it->second;
    };
    NodeList by_places_list = nodes_of(start), whole_list = nodes_of(start), plain = nodes_of(start);
    LabelIndex by_places(by_places_list), whole(whole_list);
    Told told_by_places, told_whole;
    for (auto [index, told] : {std::pair{&by_places, &told_by_places}, {&whole, &told_whole}}) {
      if (c.gaps) index->allow_gaps();
      index->on_change = [told](int k, const LabelIndex::Swaps& swaps, const std::vector<int>& places,
                                ListChanges& noted) {
        told->nodes.push_back(k);
        told->swaps.insert(told->swaps.end(), swaps.begin(), swaps.end());
        told->places.insert(told->places.end(), places.begin(), places.end());
        told->labels.insert(told->labels.end(), noted.labels.begin(), noted.labels.end());
      };
    }
    NodeRewrite::by_places(by_places, 2, to, olds);
    NodeRewrite::whole_node(whole, 2, to);
    NodeRewrite::plain(plain, 2, to);
    EXPECT_EQ(by_places_list[2].terminals.items, whole_list[2].terminals.items);
    EXPECT_EQ(told_by_places, told_whole);
    EXPECT_EQ(by_places.live(2), whole.live(2));
    EXPECT_EQ(by_places.marked_in(2), whole.marked_in(2));
    EXPECT_EQ(by_places.marked_total(), whole.marked_total());
    for (int p = 0; p < static_cast<int>(whole_list[2].terminals.items.size()); ++p)
      EXPECT_EQ(by_places.place(2, p), whole.place(2, p)) << p;
    Texts labels = crowded;
    for (const auto& [old_label, new_label] : c.renames) labels.push_back(new_label);
    for (const auto& x : labels) {
      EXPECT_EQ(by_places.holding(x), whole.holding(x)) << x;
      EXPECT_EQ(by_places.place_of(x, 2), whole.place_of(x, 2)) << x;
    }
    Texts held;
    for (const auto& t : whole_list[2].terminals)
      if (!t.empty()) held.push_back(t);
    EXPECT_EQ(held, texts_of(plain)[1]);
    // Not vacuous: the case changes the node, or says it changes nothing.
    EXPECT_EQ(told_whole.nodes.empty(), std::string(c.what) == "nothing the node holds");
  }
}

// The elements between two nodes are kept only by an index over a list
// that holds every label once, and only of nodes the list has; asked
// otherwise, the index refuses rather than read what it never kept.
TEST(LabelIndex, ElementsBetweenOnlyWhileHeldOnce) {
  const NodeList nodes = nodes_of({{"e1∧", "e2∧"}, {"e1∨", "e2∨"}});
  const LabelIndex index(nodes);
  EXPECT_THROW(index.elements_between(1, 2), std::logic_error);
  LabelIndex held(nodes);
  held.hold_once();
  EXPECT_EQ(held.elements_between(1, 2).size(), 2u);
  // Nor does it answer for a node the list does not have.
  EXPECT_THROW(held.elements_between(0, 2), std::logic_error);
  EXPECT_THROW(held.elements_between(1, 3), std::logic_error);
}

// Over a list holding every label once, the elements between two nodes
// answer as a scan of the list would, whether both nodes are crowded or
// one is read whole, while renames and drops take crowded nodes down to a
// few labels and bring elements' ends back; and whatever an answer was
// read from is told of every later change that turns it, so a weighing
// that relied on it is woken (a pair read while both its nodes were
// crowded included, after one of them no longer is).
TEST(LabelIndex, ElementsBetweenAsAScanWhileHeldOnce) {
  std::mt19937 random(7);
  for (int round = 0; round < 150; ++round) {
    const int n = 2 + static_cast<int>(random() % 4);
    NodeList nodes;
    for (int k = 0; k < n; ++k) nodes.push_back(NodeRecord{});
    for (int e = static_cast<int>(random() % 24); e >= 0; --e)
      for (const char* end : {"∧", "∨"})
        if (random() % 8 != 0) nodes[1 + random() % n].terminals.push_back("e" + std::to_string(e) + end);
    LabelIndex index(nodes);
    index.hold_once();
    ListChanges told;
    index.on_change = [&](int, const LabelIndex::Swaps&, const std::vector<int>&, ListChanges& c) { told = c; };
    auto scan = [&](int i, int j) {
      Texts out;
      for (const auto& t : nodes[i].terminals) {
        if (!two_terminal_end(t) || (i == j && !t.ends_with("∧"))) continue;
        const std::string far = opposite_terminal(t);
        if (std::any_of(nodes[j].terminals.begin(), nodes[j].terminals.end(), [&](const auto& x) { return x == far; }))
          out.push_back(t.substr(0, t.size() - 2));
      }
      std::sort(out.begin(), out.end());
      return out;
    };
    // Per pair, the answer a reader relies on and what it read, until told.
    struct Reader {
      Texts answer;
      IndexReads reads;
    };
    std::map<std::pair<int, int>, Reader> waiting;
    int fresh = 0;
    for (int step = 0; step < 40; ++step) {
      for (int i = 1; i <= n; ++i)
        for (int j = i; j <= n; ++j) {
          Reader r;
          {
            const NotingReads noting(index, r.reads);
            const auto& between = index.elements_between(i, j);
            r.answer.assign(between.begin(), between.end());
          }
          std::sort(r.answer.begin(), r.answer.end());
          ASSERT_EQ(r.answer, scan(i, j)) << round << " " << step << " " << i << "-" << j;
          waiting.try_emplace({i, j}, std::move(r));
        }
      // One label renamed or dropped: to a new element, to the missing end
      // of one that lost it, or taken out.
      std::vector<std::pair<int, int>> spots;
      Texts missing;
      for (int k = 1; k <= n; ++k)
        for (int p = 0; p < nodes[k].terminals.size(); ++p) {
          spots.emplace_back(k, p);
          const std::string far = opposite_terminal(nodes[k].terminals.items[p]);
          if (index.node(far) == 0) missing.push_back(far);
        }
      if (spots.empty()) break;
      const auto [k, p] = spots[random() % spots.size()];
      auto& t = nodes[k].terminals.items;
      const std::string old_label = t[p];
      const int pick = static_cast<int>(random() % 3);
      std::string new_label;
      if (pick == 1) new_label = "f" + std::to_string(fresh++) + (random() % 2 == 0 ? "∧" : "∨");
      if (pick == 2 && !missing.empty()) new_label = missing[random() % missing.size()];
      if (new_label == old_label) continue;
      if (new_label.empty())
        t.erase(t.begin() + p);
      else
        t[p] = new_label;
      told.clear();
      index.relabelled(k, p, old_label, new_label);
      for (auto it = waiting.begin(); it != waiting.end();) {
        const IndexReads& r = it->second.reads;
        auto has = [](const auto& v, const auto& x) { return std::find(v.begin(), v.end(), x) != v.end(); };
        bool woken = has(told.spans, it->first) && has(r.spans, it->first);
        for (int m : told.nodes) woken = woken || has(r.nodes, m);
        for (const auto& label : told.labels) woken = woken || has(r.labels, index.entry(label));
        if (woken) {
          it = waiting.erase(it);
          continue;
        }
        EXPECT_EQ(it->second.answer, scan(it->first.first, it->first.second))
            << "not told: " << round << " " << step << " " << it->first.first << "-" << it->first.second;
        ++it;
      }
    }
  }
}

}  // namespace
}  // namespace ohm
