#pragma once
// Grids of kx by ky points: on a map projection of their own (map mode, the
// G, I and Q systems) or on a graph (graph mode). Names count by their
// first 4 characters, compared upper-cased; angles and corners in degrees,
// the corners those of the first and the last grid point.
//
// Statuses: -12 not the mode needed; -13 graph-grid axis types or bounds
// refused; -15 a name outside the tables or a projection with no grid form
// ("TVM", "UTM"), or no grid (query); -16 fewer than 2 points a side, or
// corners or a plane extent that cannot be used.
#include <span>
#include <string_view>

namespace broma {

// The general grid projection. Angles below 0.001 in size are stored as 0.
// Every failure, -12 and -16 included, leaves no map-mode grid.
void gsgprj(std::string_view proj, float angl1, float angl2, float angl3, int kx, int ky,
            float dlatll, float dlonll, float dlatur, float dlonur, int& iret);

// A grid by simple name ("CED", "MCD", "MER", "NPS", "SPS", "LCC", "SCC",
// "NOR", "SOR") with the central longitude taken from the corners. A call
// refused before the set-up (-12, -16 for the size, -15 for the name) keeps
// the previous grid.
void gsgmap(std::string_view proj, int kx, int ky, float dlatll, float dlonll, float dlatur,
            float dlonur, int& iret);

// What the last gsgprj stored (proj filled to its size; kx, ky the point
// bounds truncated).
void gqgprj(std::span<char> proj, float& angl1, float& angl2, float& angl3, int& kx, int& ky,
            float& dlatll, float& dlonll, float& dlatur, float& dlonur, int& iret);

// A grid on the graph: axis types 1 linear, 2 logarithmic, 3 kappa, or
// both 5 (polar radius and angle); the data values at the first and the
// last point. Any call first drops the graph-mode grid; fewer than 2 points
// a side give -16.
void gsggrf(int ixtyp, int iytyp, int kx, int ky, float xll, float yll, float xur, float yur,
            int& iret);

// The class set-up of the map-mode grid and its point-to-plane
// coefficients; a failure leaves no grid.
void updgdm(int& iret);
// The graph-mode grid's coefficients; 0.
void updgdg(int& iret);

}  // namespace broma
