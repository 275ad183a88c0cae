#pragma once
// The drawing calls: a polyline, markers and a text, each given in any of
// the twelve coordinate systems (one letter, either case), converted to
// device coordinates and clipped to the window of their system (S, D, N:
// the device; V: the view; P and beyond: the plot area). Each sends the
// colour set first when the device's differs.
//
// Statuses: 0; -8 no device; -6 not a system letter; otherwise the first
// failing conversion's, the edge splitter's or the device layer's.
#include <span>
#include <string_view>

namespace broma {

// A polyline, broken wherever a point is missing. On a map, a line in L or
// any system beyond is first unrolled across the map's seam and drawn once
// per turn it spans, so nothing strokes across the map. Long lines go in
// passes of 80000 points sharing their end points. np <= 1 draws nothing.
void gline(std::string_view sys, int np, std::span<const float> x, std::span<const float> y,
           int& iret);

// The current marker at each point; missing points reach the device
// outside every window. iret is the last pass's.
void gmark(std::string_view sys, int np, std::span<const float> x, std::span<const float> y,
           int& iret);

// The text (trailing blanks dropped) at one point, rotated by rotat degrees
// (turned to follow the map's north when the rotation is north-relative and
// the point is in M or G) and offset by ixoff, iyoff characters. A point
// without an image draws nothing with iret 0. gtextc centres the text.
void gtext(std::string_view sys, float x, float y, std::string_view cchar, float rotat, int ixoff,
           int iyoff, int& iret);
void gtextc(std::string_view sys, float x, float y, std::string_view cchar, float rotat,
            int ixoff, int iyoff, int& iret);

// The circle around (xpt, ypt) through (xcrm, ycrm), both in the system
// named by the first letter of sys, with np points. On a map, a circle in
// L or beyond whose points lie farther apart than the map's largest
// continuous step crosses the seam and is drawn once on each side.
void gcircl(std::string_view sys, float xpt, float ypt, float xcrm, float ycrm, int np,
            int& iret);

// Clip window of the system of a point: 1 device, 2 view, 3 plot area.
int clip_window_of(int system_index);

// Sends the colour set to the device layer when its active one differs.
void send_set_colour();

}  // namespace broma
