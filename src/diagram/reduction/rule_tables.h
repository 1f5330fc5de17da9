// Every rule table file with the vocabulary of its notation, so that one
// place knows how each embedded table reads. A table that fills rules adds
// its line here.
#pragma once
#include <vector>

#include "diagram/reduction/rule_notation.h"

namespace ohm {

struct RuleTableFile {
  const char* name;  // the embedded file
  NotationVocabulary (*vocabulary)();
};

std::vector<RuleTableFile> rule_table_files();

// The notation of the single-anchor rules and the rule Parts written like
// them: terms of the anchor, its neighbours and the junction's X and Y.
NotationVocabulary single_anchor_vocabulary();

// The notation of the paired rules: the anchors A and B, their neighbours,
// the far ends fA○ … fB●, third labels t[p,q] and the pair's flags.
NotationVocabulary paired_vocabulary();

}  // namespace ohm
