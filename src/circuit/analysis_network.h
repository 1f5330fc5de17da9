// The network type that the analysis reduces on.
#pragma once
#include "circuit/indexed_network.h"

namespace ohm {

using AnalysisNetwork = IndexedNetwork;

}  // namespace ohm
