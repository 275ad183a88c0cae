#pragma once
// Drawing entries of the device layer, in real device coordinates, each
// clipped to the window it names (1 device, 2 view, 3 plot region; any
// other number keeps the current window).
#include <span>

namespace broma {

// A polyline in the active line attributes: reduced when the filter is on,
// smoothed when a smoothing density is set, rounded and clipped. A line of
// more than 80,000 points is drawn in consecutive pieces of at most 80,000
// points that share their end points. iret is always 0.
void dline(int iwndw, int np, std::span<const float> x, std::span<const float> y, int& iret);

}  // namespace broma
