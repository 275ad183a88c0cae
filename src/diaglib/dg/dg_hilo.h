#pragma once
// Relative maxima and minima of a grid inside the display subarea, one
// per cluster, as grid coordinates (columns and rows from 1) and values.
#include <span>

namespace broma {

// Statuses of dg_hilo_: the candidate table (kDgHiloTable entries per
// pass) overflowed while minima, maxima or both were wanted; the first
// entries in scan order are kept and the results are valid.
inline constexpr int DG_HILO_MINIMA_FULL = 1;
inline constexpr int DG_HILO_MAXIMA_FULL = 2;
inline constexpr int DG_HILO_BOTH_FULL = 3;
inline constexpr int DG_HILO_NO_PROBE = -1;  // the grid projection cannot be asked about wrap-around

inline constexpr int kDgHiloTable = 256;

// Searches grid (kx by ky, row after row) with the window half-width
// nsrch (3 below 1; held to the grids when larger) for at most nmax
// maxima and nmin minima, strongest first. A kind's values must lie in
// its bounds [lo, hi] unless the bounds are equal. intflg 1 refines each
// extremum by a parabola through its four direct neighbours. Outputs hold
// at most their spans' sizes.
void dg_hilo_(std::span<const float> grid, int kx, int ky, int nsrch, int intflg, int nmax, int nmin,
              float rlomax, float rhimax, float rlomin, float rhimin, int& nummax, std::span<float> xmax,
              std::span<float> ymax, std::span<float> vmax, int& nummin, std::span<float> xmin,
              std::span<float> ymin, std::span<float> vmin, int& iret);

// Whether the internal grid (kx by ky, "MER" or "CED" only) reaches the
// poles and wraps around the globe: wrapa when the column after the last
// is the first, wrapc when the last column repeats the first.
void dg_pwts(int kx, int ky, int& polen, int& poles, int& wrapa, int& wrapc, int& iret);

// The candidate table of the search: columns, rows, values and a keep
// flag per entry, count of them in use. Indices handed in and out count
// from 1.
//
// Drops the entries whose keep flag is 0, keeping the order.
void dg_cola(int& count, std::span<float> x, std::span<float> y, std::span<float> v, std::span<int> keep,
             int& iret);
// Replaces every cluster (entries chained within radius in both
// coordinates) by its member nearest the cluster's centroid, in table
// order; idofcl is the work list of a cluster.
void dg_clmp(int radius, int& count, std::span<float> x, std::span<float> y, std::span<float> v,
             std::span<int> idofcl, std::span<int> keep, int& iret);
// The cluster of entry seed (its keep flag already 0) into idofcl, seed
// first; every member's keep flag becomes 0.
void dg_fclp(int radius, int seed, int count, std::span<const float> x, std::span<const float> y,
             std::span<int> keep, std::span<int> idofcl, int& size, int& iret);
// The member of the cluster nearest its centroid, the first on a tie.
void dg_clcn(int size, std::span<const int> idofcl, std::span<const float> x, std::span<const float> y,
             int& chosen, int& iret);

}  // namespace broma
