#pragma once
// Lines and polygons across the seam of a cylindrical map: the points
// carried into an output system while every crossing of the seam moves the
// points after it one turn east or west, so that no stroke runs across the
// whole map, and a polygon around a pole is closed along the pole line.
#include <span>
#include <string_view>

namespace broma {

inline constexpr int CGR_REFUSED = -1;  // outputs too small, or no memory for the work

// Converts npts points from syspts to sysout (one letter each, compared
// whole, so lower case takes no unrolling). On a "CED", "MER" or "MCD" map
// (the grid's projection when sysout is "I" or "G") the line is unrolled in
// the plane of its projection and rollout is the number of turns it spans
// beyond the first; on other projections it is converted as it is and
// rollout is 0. A missing point stays missing: it takes no turn, no
// segment touching it crosses, and it is not in the box xll..yur of the
// output. With sysout "M" the longitudes of later turns grow by 360 each.
//
// qpoly 1: the points form a closed polygon (the closing segment may cross
// too), and one that surrounds a pole is closed along it (range_pole), so
// nout may reach npts + 8. xout, yout must hold npts points, npts + 8 for a
// polygon (else -1, nothing written). Otherwise iret is the projection
// query's or the conversion's status.
void cgr_range_(std::string_view syspts, int npts, std::span<const float> x,
                std::span<const float> y, int qpoly, std::string_view sysout, int& rollout,
                int& nout, std::span<float> xout, std::span<float> yout, float& xll, float& yll,
                float& xur, float& yur, int& iret);

// Closes an unrolled polygon around the north and then the south pole: the
// crossing segment reaching farthest toward the pole, when its neighbouring
// crossings run the same way, gets four points inserted (up the seam to the
// pole line y = +-1.570796325, along it one turn, and back down), and the
// points after them move that turn back. lx, ly, r (points and turns in the
// work plane) are rewritten with nout points; c holds each segment's seam
// crossing (x in the unrolled plane, -9999 for none). minroll, maxroll are
// the smallest and largest turn of the result. Missing points are not
// moved. lx, ly, r must hold npts + 8 points and c npts (else -1, nout 0);
// no memory for the ring also gives -1 with nout 0.
void range_pole(int npts, std::span<float> lx, std::span<float> ly, std::span<int> r,
                std::span<const float> c, int& nout, int& minroll, int& maxroll, int& iret);

}  // namespace broma
