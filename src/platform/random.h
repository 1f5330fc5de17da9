// Random whole numbers for the needles' rest offsets and similar small
// choices; tests replace the source to make them repeatable.
#pragma once
#include <functional>

namespace ohm {

// A whole number from lo to hi, both included, each about equally likely.
int random_int(int lo, int hi);

// Replaces the source; an empty function restores the default generator.
void set_random_source(std::function<int(int lo, int hi)> source);

}  // namespace ohm
