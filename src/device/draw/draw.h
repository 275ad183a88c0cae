#pragma once
// The layer's own drawing in integer device coordinates, inside the current
// clip window: clipping, the dash walk, the last step before the driver
// (point compression and software widths), fills, arcs, markers, ticks,
// text boxes and the stroke fonts. Every routine reads at most
// min(np, size of each span) points.
#include <span>
#include <string_view>

namespace broma {

// Clips the segment (ix1, iy1)-(ix2, iy2) against the current clip window
// (Cohen and Sutherland on integers); the visible part comes back in the
// same direction, ivis 1 when any part is visible.
void iclip(int ix1, int iy1, int ix2, int iy2, int& jx1, int& jy1, int& jx2, int& jy2, int& ivis);

// Cuts a polyline into the runs inside the current clip window and draws
// each with idash, so every run starts its dash pattern afresh.
void iline(int np, std::span<const int> ix, std::span<const int> iy, int& iret);

// Draws a polyline in the active line type: solid and hardware types go
// straight to idraw, software types are walked through the dash state.
void idash(int np, std::span<const int> ix, std::span<const int> iy, int& iret);

// Drops points that add nothing, hands the line to the driver and adds a
// software width (parallel strokes with rounded ends, a disc for a dot).
void idraw(int np, std::span<const int> ix, std::span<const int> iy);

}  // namespace broma
