// Records of the simplified diagram that its builder writes and its drawer
// reads.
#pragma once
#include <string>

namespace ohm {

// How the three terminals of a rheostat or a double-throw switch are wired:
// 0 apart, 1 all joined, 2 the middle joined with one end (usage_a 1 with
// "○", 0 with "●"), 3 both ends joined, 4 the middle unwired or one end
// alone (usage_a 1 when "○" is wired), 5 one end unwired (usage_b 1 when
// "○" is the wired end), 6 only the middle wired. The refining fields are 0
// where they carry no meaning.
struct ThreeTerminalUsageRecord {
  std::string name;
  int usage = 0;
  int usage_a = 0;
  int usage_b = 0;
  bool operator==(const ThreeTerminalUsageRecord&) const = default;
};

// A canvas of more pixels than this is refused as a circuit beyond the
// drawing (512 MB at 32 bits a pixel).
constexpr long long diagram_pixel_limit = 1LL << 27;

// True when a record of this size (layout units) can never be drawn. Drawn
// as the main element or as a floating circuit, at 96 x 56 pixels a unit,
// it makes the canvas at least its width and the two side margins (less
// the rounding) wide, and its height and the source's row high: together
// past the limit. No rule makes a record smaller than a record it holds,
// so nothing that holds it can be drawn either.
constexpr bool too_large_to_draw(double width, double height) {
  return (width * 96 + 58) * ((height + 1) * 56) > static_cast<double>(diagram_pixel_limit);
}

// Thrown by a rule that is about to make a record too large to draw, where
// going on to the end of its call would cost more than the whole build
// otherwise does; the loop takes it as a record that was made.
struct TooLargeToDraw {};

}  // namespace ohm
