/*
 * Builds the vocabularies of the two rule notations and pairs each embedded table file with the
 * function that builds its vocabulary. Each vocabulary fixes, by position, the ids that read
 * expressions carry and that NotationFacts::term, indexed and flag are asked with, so moving an
 * entry changes which context answer a cell gets.
 */
#include "diagram/reduction/rule_tables.h"

#include "diagram/reduction/reduction_rules.h"

namespace ohm {

namespace {

// The three terminal markers, in the order that labels_of and the flag arguments use.
const char* const markers[] = {"○", "◎", "●"};

// Three labels of one name, one per marker: "nA" gives "nA○", "nA◎", "nA●".
std::vector<std::string> labels_of(const std::string& name) {
  std::vector<std::string> out;
  for (const char* m : markers) out.push_back(name + m);
  return out;
}

void append(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

}  // namespace

NotationVocabulary single_anchor_vocabulary() {
  NotationVocabulary v;
  v.columns = {RuleColumn::number, RuleColumn::kind,   RuleColumn::guard,  RuleColumn::members,
               RuleColumn::sides,  RuleColumn::width,  RuleColumn::height, RuleColumn::renames};
  // Term ids follow this order: A 0, X 1, Y 2, then A○ 3 to A● 5 and nA○ 6 to nA● 8.
  v.terms = {"A", "X", "Y"};
  append(v.terms, labels_of("A"));
  append(v.terms, labels_of("nA"));
  v.element_terms = {"A"};
  v.functions = {{"flip", TextFunction::flip}, {"mflip", TextFunction::mflip}, {"elem", TextFunction::elem}};
  v.constants = {0.125, 0.25, 0.375, 0.5, 0.75, 1.0};
  return v;
}

NotationVocabulary paired_vocabulary() {
  NotationVocabulary v;
  v.columns = {RuleColumn::number, RuleColumn::kind,   RuleColumn::guard,  RuleColumn::members,   RuleColumn::sides,
               RuleColumn::width,  RuleColumn::height, RuleColumn::relabelled, RuleColumn::dropped};
  v.terms = {"A", "B"};
  for (const char* x : {"A", "B", "nA", "nB", "fA", "fB"}) append(v.terms, labels_of(x));
  v.element_terms = {"A", "B"};
  v.functions = {{"f", TextFunction::flip}};
  v.indexed_terms = {"t"};
  v.flags = {"meet", "alone", "jNN", "jTN", "jNT"};
  // All nine ordered marker pairs, row by row: "○○", "○◎", "○●", "◎○" and so on to "●●", so
  // argument 1 is "○◎".
  for (const char* a : markers)
    for (const char* b : markers) v.flag_arguments.push_back(std::string(a) + b);
  v.constants = {0.125, 0.25, 0.375, 0.5, 0.75, 1.0};
  return v;
}

std::vector<RuleTableFile> rule_table_files() {
  return {
      {"single_anchor.table", single_anchor_table_vocabulary},
      {"anchor_with_element.table", anchor_with_element_vocabulary},
      {"dead_end_anchor.table", dead_end_anchor_vocabulary},
      {"dead_end_extension.table", dead_end_extension_vocabulary},
      {"pair_rules.table", paired_vocabulary},
  };
}

}  // namespace ohm
