#pragma once
// The grid navigation block: 256 single-precision words telling how the
// points of a grid lie on the earth or on a graph.
//   1 grid type (1 map with its default angles, 2 map with explicit
//     angles, 3 graph), 2 the projection name packed as four characters
//     (a bit pattern, not a number), 3 and 4 one, 5 and 6 the columns and
//     rows, 7 to 10 the first and last corner (latitude, longitude; a
//     graph's first and last axis values), 11 to 13 the angles; the rest 0.
#include <span>
#include <string_view>

namespace broma {

inline constexpr int kGridNavWords = 256;

// Builds the block into rnvblk (at most its first 256 words; the span must
// hold them all for a complete block). proj counts by its first 4
// characters, a shorter name padded with blanks. "LIN", "LOG", "KAP" and
// "POL" are graphs (type 3, angflg or not). iret 0.
void gr_mnav_(std::string_view proj, int kx, int ky, float rlat1, float rlon1, float rlat2,
              float rlon2, float angl1, float angl2, float angl3, bool angflg,
              std::span<float> rnvblk, int& iret);

}  // namespace broma
