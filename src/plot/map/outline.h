#pragma once
// Map outlines: the current map-outline file and drawing its polylines
// inside the current map.
//
// An outline file is read as records of 128 big-endian 32-bit words.
// Record 1 holds 16-bit integers: the number of the last data block, then
// for each 1-degree latitude band from the north the first block with
// segments reaching into it (below 1: none). Block b is records 2b - 1 and
// 2b: the number of segments, one unused word, then each segment: its
// point count (only the low 16 bits count when it is above 16000), its
// minimum latitude and longitude, maximum latitude and longitude, one
// unused word, and its points as latitude, longitude pairs (degrees).
// Segments run from north to south.
#include <span>
#include <string_view>

namespace broma {

// Makes mapfil (at most 72 characters count) the current file when it
// differs from the current one: found as named or under "$ZAVMAPS/", it is
// kept as named; else -5 and the default file becomes current.
void gsmfil(std::string_view mapfil, int& iret);

// The current file's name, filled to mapnam's size. iret 0.
void gqmfil(std::span<char> mapnam, int& iret);

// Draws the outlines of the current file inside the current map with the
// current attributes (a map wholly in one quadrant of the globe reads the
// quadrant's file). Segments are densified to steps of at most 2 degrees
// of longitude (and latitude on a satellite map) and cut at a conic map's
// gap. -15 no map; -5 the file does not open; -33 no block for the map's
// northern band or no segment inside the map; -35 a record that does not
// read, or counts that run past their block (what was drawn stays);
// otherwise the last line's status. Nothing for the devices "UTF", "VG"
// and "RBK".
void gdrmap(int& iret);

// A line in M on a conic map whose central longitude is angle2, cut where
// it crosses the meridian opposite (the map's gap): each piece of at least
// two points, without ends on that meridian, is drawn with gline. iret is
// the last piece's status (left when nothing is drawn).
void gline_conic(std::span<const float> lat, std::span<const float> lon, float angle2, int& iret);

}  // namespace broma
