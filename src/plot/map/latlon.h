#pragma once
// Latitude/longitude lines of the current map.
#include <span>

namespace broma {

// Parallels every dellat and meridians every dellon degrees, traced in M
// in steps of 0.25 degree (at most 1441 points a line) with the current
// line attributes; meridians stop at 80 degrees where a pole is a point.
// lblfrq[0] labels every n-th parallel, lblfrq[1] every n-th meridian (0
// or less: none); blat, blon fix where meridian and parallel labels go
// (-9999: at the map's southern and western edges); ifrmat 2 writes
// unsigned values with a hemisphere letter. Nothing for "UTF", "VG" and
// "RBK". iret 0; -12 outside map mode; otherwise the failing projection,
// bounds or visibility query's status, with nothing drawn.
void gdrgrd(float dellat, float dellon, std::span<const int> lblfrq, float blat, float blon,
            int ifrmat, int& iret);

}  // namespace broma
