#pragma once
// Bounds of the coordinate systems and of the visible part of the grid.
#include <string_view>

namespace broma {

// The float bounds of the system named by its letter (either case): S, D,
// N, V, P from their records; L the map's (map mode) or the graph's (graph
// mode) plane extent; M the map's latitude/longitude bounds (xl, xr
// latitudes; yb, yt longitudes) or the graph's data bounds; G the visible
// grid points (updgxy). -6 for any other letter (U, W, Q, I included), -34
// when the mode has no such definition: the outputs are left then.
void gqbnd(std::string_view sys, float& xl, float& yb, float& xr, float& yt, int& iret);

// The grid points, widened by one point and held to the grid, of the part of
// the current grid that is visible on the map or graph. -15 without a grid
// for the mode; -34 with all four results 0 when no point is visible.
void updgxy(float& xl, float& yb, float& xr, float& yt, int& iret);

}  // namespace broma
