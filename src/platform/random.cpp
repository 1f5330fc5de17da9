/*
 * Draws whole numbers from the installed source when one is set, and otherwise from a Mersenne
 * Twister seeded once from the random device on first use.
 */
#include "platform/random.h"

#include <random>

namespace ohm {

namespace {

std::function<int(int, int)>& source() {
  static std::function<int(int, int)> current;
  return current;
}

}  // namespace

int random_int(int lo, int hi) {
  if (source()) return source()(lo, hi);
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<int>(lo, hi)(engine);
}

void set_random_source(std::function<int(int lo, int hi)> replacement) { source() = std::move(replacement); }

}  // namespace ohm
