// Figures a benchmark reports beside its times.
#pragma once
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "base/number.h"

namespace ohm {

// Google Benchmark's CSV output takes its columns from the first runs it
// prints and stops the program at a counter outside them; with repetitions
// or random interleaving any benchmark may come first. Figures that only
// some benchmarks of a program have therefore go into the run's label.
inline void label_figures(benchmark::State& state, std::initializer_list<std::pair<const char*, double>> figures) {
  std::string label;
  for (const auto& [name, value] : figures) {
    if (!label.empty()) label += ' ';
    label += name;
    label += '=';
    label += number_text(value);
  }
  state.SetLabel(label);
}

}  // namespace ohm
