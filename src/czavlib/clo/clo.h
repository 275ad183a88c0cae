#pragma once
// Great circles on a spherical earth of radius 6371200 m: distance,
// direction and destination. Degrees and metres in 32 bits; the
// trigonometry in 64. A point is valid with its latitude in -90..90 and its
// longitude in -180..180 (bounds included); -9999 is simply out of range.
#include <span>

namespace broma {

inline constexpr int CLO_OK = 0;
inline constexpr int CLO_BAD_POINT = -1;  // the one reference point is not valid

// dist[i] = metres from point 1 to point i of lat2, lon2 (np of them, never
// more than the spans hold); -9999 for a point that is not valid. With
// point 1 not valid every distance is -9999 and iret -1.
void clo_dist_(float lat1, float lon1, int np, std::span<const float> lat2,
               std::span<const float> lon2, std::span<float> dist, int& iret);

// dir = the direction (degrees clockwise from north) in which point 1 lies
// as seen from point 2; -9999 and iret -1 when either is not valid.
void clo_direct_(float lat1, float lon1, float lat2, float lon2, float& dir, int& iret);

// blat, blon = the point dist metres from (alat, alon) in direction dir;
// -9999 and iret -1 when the start is not valid.
void clo_dltln_(float alat, float alon, float dist, float dir, float& blat, float& blon,
                int& iret);

}  // namespace broma
