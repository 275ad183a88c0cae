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

// Clips a polygon to the current clip window and has the driver fill it.
// Fewer than 3 or more than 80,000 points fill nothing; a polygon that
// holds the whole window without touching it fills the window.
void ifill(int np, std::span<const int> ix, std::span<const int> iy, int& iret);

// An arc of the ellipse centred at (ix, iy) from ang1 to ang2 degrees
// (counter-clockwise as seen on the device) in np segments (1 to 79,998);
// iends = its first and last points. fill non-zero fills it, iclose
// non-zero closes it back to its first point.
void iarc(int ix, int iy, float xrad, float yrad, int np, float ang1, float ang2,
          std::span<int, 4> iends, int fill, int iclose, int& iret);

// A full circle of at least 8 segments.
void icirc(int ix, int iy, float rad, int np, int& iret);

// One marker (1 to 22) at (ix, iy), size device units per marker unit;
// nothing when the point is outside the clip window.
void imark(int ix, int iy, int marker, float size, int& iret);

// One tick mark (1 to 12), size device units per tick unit.
void iticmk(int ix, int iy, int itick, float size, int& iret);

// The box of the active border code around a text block of nlines lines
// of at most maxlen characters placed at (x, y) with the offsets.
void itxbox(float x, float y, int ixoff, int iyoff, int maxlen, int nlines, float rotat, int& iret);

// A line of text in the built-in stroke fonts 1 and 2 at (ix, iy), offsets
// in half characters, rotat degrees counter-clockwise, size device units
// per font unit.
void itext1(int ix, int iy, std::string_view text, int ixoff, int iyoff, float rotat, float size,
            int& iret);
void itext2(int ix, int iy, std::string_view text, int ixoff, int iyoff, float rotat, float size,
            int& iret);

inline constexpr int DEV_NO_FONT = -68;  // itext3: the Hershey font is not loaded

// The same in the loaded Hershey font mfont (3, 23, 4, 14, 24, 34).
void itext3(int mfont, int ix, int iy, std::string_view text, int ixoff, int iyoff, float rotat,
            float size, int& iret);

}  // namespace broma
