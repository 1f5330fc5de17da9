// The largest diagram a canvas can hold, which the build weighs its
// records against as the layout weighs the whole.
#pragma once

namespace ohm {

// A canvas of more pixels than this is refused as a circuit beyond the
// drawing (256 MB at 32 bits a pixel).
constexpr long long diagram_pixel_limit = 1LL << 26;

// True when a record of this size (layout units) can never be drawn. Drawn
// as the main element or as a floating circuit, at 96 x 56 pixels a unit,
// it makes the canvas at least its width and the two side margins (less
// the rounding) wide, and its height and the source's row high: together
// past the limit. No rule makes a record smaller than a record it holds,
// so nothing that holds it can be drawn either.
constexpr bool too_large_to_draw(double width, double height) {
  return (width * 96 + 58) * ((height + 1) * 56) > static_cast<double>(diagram_pixel_limit);
}

// Thrown where a record too large to draw is about to be made or rewritten:
// going on to the end of the rule's call could cost more than the whole
// build otherwise does. The loop takes it as such a record made.
struct TooLargeToDraw {};

}  // namespace ohm
