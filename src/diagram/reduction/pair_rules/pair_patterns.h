// The paired three-terminal rules: every ordered pair of anchors is tried
// against one ordered table of rules, and the first that holds replaces the
// pair, with the elements it names, by one new record.
#pragma once
#include <vector>

#include "circuit/analysis_records.h"
#include "diagram/reduction/pair_rules/pair_features.h"
#include "diagram/reduction/reduction_rules.h"
#include "diagram/reduction/rule_notation.h"

namespace ohm {

// Repeats until nothing fits: each success restarts with fresh anchors from
// the first pair. Answers 1 when anything fired, rule_ran_away when the
// repeats pass their bound. Over a run, as the rules of reduction_rules.h.
namespace kept {
int reduce_pair_patterns(AnchorRun& run, List<PseudoComponentRecord>& records, int& counter, RuleFirings* fired);
}  // namespace kept

// The first rule that holds for anchor `a` with one of its partners, in
// their order, fired through the run's index; rule 0 when none holds, and
// nothing changed.
struct PairFiring {
  int rule = 0;  // its number in the table
  std::string a, b;
};
PairFiring fire_pair_at(AnchorRun& run, const std::string& a, List<PseudoComponentRecord>& records, int& counter);

// The table, read once on first use.
const NotationTable& pair_rule_table();

// What the table's notation answers for one ordered pair. Each text is
// worked out on the first question for it, since most pairs are answered
// from their features alone (see first_pair_rule).
class PairFacts : public NotationFacts {
 public:
  PairFacts(const NotationVocabulary& v, std::string_view a, std::string_view b, const PairFeatures& f);
  // The same A with another B, whose features the caller has filled in
  // where the old ones were: nothing worked out before still counts.
  void set_partner(std::string_view b);
  std::string term(int id) const override;
  std::string indexed(int id, const std::vector<std::string>& args) const override;
  bool flag(int id, int argument) const override;

 private:
  // The three terminals of A, or of B, by marker.
  const std::string* ends(bool of_b) const;
  const NotationVocabulary& v_;
  std::string a_, b_;
  const PairFeatures& f_;
  mutable std::vector<std::string> terms_;
  mutable std::vector<char> known_;
  mutable std::string at_a_[3], at_b_[3];
};

// The table's guards over the distinct literals of all its rules, each
// literal evaluated at most once per pair and only when a guard reaches it:
// a guard holds when, for one of its conjunctions, every literal it needs
// true is true and every negated one false.
struct CompiledPairTable {
  std::vector<Conjunction> literals;  // positive forms, one literal each
  // How a literal reads straight from the pair's features, where it can:
  // a flag, an anchor's neighbour being there, or a third label being there.
  struct Direct {
    enum Kind { none, flag, neighbour, third } kind = none;
    int slot = 0;  // flag: meet 0-8, alone 9-17, jNN 18-26, jTN 27-35, jNT 36-44
  };
  std::vector<Direct> direct;  // per literal
  std::vector<int> bit;        // per literal: its bit of PairBits, -1 for none
  // Every conjunction of every guard in table order (an empty guard as one
  // empty conjunction), its literals uses[begin, end) in the guard's order.
  struct Conj {
    int rule = 0;  // 1-based
    int begin = 0, end = 0;
    // What it cannot hold without: the bits its literals that read one need
    // set, or the neighbours its other literals need there (an equality
    // holds between texts that are there), and whether it needs some third
    // label there (a third label's literal may read another slot than its
    // own while the neighbours are not plain).
    PairBits needs;
    bool needs_third = false;
    unsigned meets = 0;  // the markers of A (bit by Mark) where it needs B to meet A
  };
  using Use = std::pair<int, bool>;  // literal id, negated
  std::vector<Use> uses;
  std::vector<Conj> conjunctions;
  // The conjunctions by the literal each opens with: most pairs fail every
  // opening literal, and then no conjunction need be looked at.
  std::vector<std::pair<Use, std::vector<int>>> openers;
  std::vector<int> unopened;  // the empty ones
  // The openers whose literal reads a bit, by the bit and whether they need
  // it set or clear: their places in `openers` (-1 for none), and the bits
  // as masks. A third label's bit is read so only while the neighbours are
  // plain.
  std::vector<int> opener_when_set, opener_when_clear;
  PairBits open_when_set, open_when_clear;
  std::vector<int> unread_openers;  // the places of the others
};
CompiledPairTable compile_pair_guards(const NotationTable& table);

// The conjunctions that may hold for a pair none of whose bits outside
// `may` is set, in table order: every pair whose bits stay within `may`
// holds no other.
void conjunctions_within(const CompiledPairTable& compiled, const PairBits& may, std::vector<int>& out);
// Whether one of the conjunctions may hold within `may`.
bool any_within(const CompiledPairTable& compiled, const std::vector<int>& conjunctions, const PairBits& may);

// The 1-based number of the first rule whose guard holds, 0 when none.
// Given the features the facts were made of, literals that read from them
// are answered from them directly (from their bits, when given), and a pair
// whose every opening literal fails so is answered before any other.
int first_pair_rule(const CompiledPairTable& compiled, const NotationTable& table, const RuleEnvironment& env,
                    const PairFeatures* features = nullptr, const PairBits* bits = nullptr);

}  // namespace ohm
