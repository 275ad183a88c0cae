#pragma once
// Lines across the seam of a cylindrical map: the points carried into an
// output system while every crossing of the seam moves the points after it
// one turn east or west, so that no stroke runs across the whole map.
#include <span>
#include <string_view>

namespace broma {

inline constexpr int CGR_REFUSED = -1;  // a polygon on a cylindrical map, or outputs too small

// Converts npts points from syspts to sysout (one letter each, compared
// whole, so lower case takes no unrolling). On a "CED", "MER" or "MCD" map
// (the grid's projection when sysout is "I" or "G") the line is unrolled in
// the plane of its projection and rollout is the number of turns it spans
// beyond the first; on other projections it is converted as it is and
// rollout is 0. A missing point stays missing: it takes no turn, no
// segment touching it crosses, and it is not in the box xll..yur of the
// output. With sysout "M" the longitudes of later turns grow by 360 each.
// xout, yout must hold npts points (else -1, nothing written); qpoly 1 (a
// polygon) on a cylindrical map answers -1 with no points. Otherwise iret
// is the projection query's or the conversion's status.
void cgr_range_(std::string_view syspts, int npts, std::span<const float> x,
                std::span<const float> y, int qpoly, std::string_view sysout, int& rollout,
                int& nout, std::span<float> xout, std::span<float> yout, float& xll, float& yll,
                float& xur, float& yur, int& iret);

}  // namespace broma
