#pragma once
// Grid navigation and grid utilities. A navigation block is 256 reals:
// word 1 the grid type (1 map with default angles, 2 map with explicit
// angles, 3 graph), word 2 the projection's four characters (a bit pattern,
// never a number), 5 and 6 the columns and rows, 7 to 10 the corners (or
// the graph's axis values), 11 to 13 the angles. Grids are reals stored row
// after row, point (i, j) at (j - 1) * kx + i - 1; the routines take spans
// and never reach outside them. Failures of the plotting package are
// reported under "VUDERE" before the routine's own status.
#include <span>
#include <string_view>

namespace broma {

inline constexpr int kNavWords = 256;
inline constexpr int kAnlWords = 128;

// Statuses (reported by the callers under "GR").
inline constexpr int GR_BAD_TIME = -1;       // a grid time does not complete
inline constexpr int GR_BAD_LEVEL = -2;      // a level text does not read
inline constexpr int GR_BAD_NAV = -6;        // a navigation block or grid type that cannot be used
inline constexpr int GR_PLOT_FAILED = -7;    // the plotting package refused the grid projection
inline constexpr int GR_NO_VALUES = -8;      // no usable point for the statistics
inline constexpr int GR_BAD_AREA = -9;       // a sub-area outside the grid
inline constexpr int GR_BAD_POINT = -12;     // the point cannot be located or lies off the grid
inline constexpr int GR_NO_GRID_PROJ = -13;  // the grid projection cannot be read
inline constexpr int GR_BAD_GRID = -21;      // grid projection unreadable, of another size or refused
inline constexpr int GR_NO_MAP_PROJ = -22;   // the map projection cannot be read
inline constexpr int GR_BAD_SHAPE = -23;     // a shift or grid size the array cannot take

// ---- Navigation blocks -------------------------------------------------

// Projection name (word 2, filled to proj's size), kx and ky (words 5 and
// 6 truncated). -6 when the block is shorter than 6 words, the name is not
// four printable characters, or kx or ky is below 3.
void gr_rnav_(std::span<const float> rnvblk, std::span<char> proj, int& kx, int& ky, int& iret);

// gsflag = words 1 to 13 of the blocks agree: word 2 as the same four
// characters, the others within 0.005. A block shorter than 13 words
// differs. navsz is not used. iret 0.
void gr_cnav_(std::span<const float> rnvblk, std::span<const float> gsnvbk, int navsz, bool& gsflag,
              int& iret);

// Installs the block as the plotting package's grid projection: type 1 by
// its simple name (at least 10 words), type 2 with its angles (at least
// 13), type 3 on the graph ("LIN", "LOG", "KAP", "POL"; at least 10).
// -6 anything else; -7 when the package refuses it.
void gr_snav_(int navsz, std::span<const float> rnvblk, int& iret);

// Latitude (into rlat) and longitude (into rlon) of every point of the
// current grid projection, in storage order, converted in place. -23 when
// a span holds fewer than kx * ky points; -6 when the conversion fails.
void gr_ltln_(int kx, int ky, std::span<float> rlat, std::span<float> rlon, int& iret);

// ---- Global grids across the plot area --------------------------------

// The column shift that puts a global cylindrical grid of kxin by kyin
// points (last column repeating the first) across the plot area, and the
// grid projection redefined to start there. ishft 0: no shift. -22 the map
// projection cannot be read; -21 the grid projection cannot be read, is of
// another size, or the shifted one is refused.
void gr_setr_(int kxin, int kyin, int& ishft, int& iret);

// Rotates every row so that old column ishft becomes column 1, the last
// column again repeating the first; ishft 0 changes nothing. -23 for a
// shift outside 0..kxin-1 or a grid span shorter than kxin * kyin
// (nothing changed).
void gr_dorg_(int kxin, int kyin, int ishft, std::span<float> grid, int& iret);

// Appends to every row a copy of its first point, in place: kxout =
// kxin + 1, kyout = kyin. -23 when the span holds fewer than
// (kxin + 1) * kyin values or a size is below 1 (nothing changed).
void gr_acol_(int kxin, int kyin, std::span<float> grid, int& kxout, int& kyout, int& iret);

// ---- Texts -------------------------------------------------------------

// Splits a grid-time text at its first ":" and completes each part against
// the first and last times (tg_full_); without ":" gdtim2 stays blank.
// Both outputs start blank. -1 when a part does not complete (the other
// part is still done).
void gr_gtim_(std::string_view gdattm, std::string_view firstm, std::string_view lasttm,
              std::span<char> gdtim1, std::span<char> gdtim2, int& iret);

// Level text "l1" or "l1:l2" to two integers (-1 for an absent one). -2
// for a bad or missing first level or a bad second level.
void gr_levl_(std::string_view glevel, int& level1, int& level2, int& iret);

// Grid position (rgx, rgy) and latitude and longitude of a point of the
// current grid projection: "@i;j" or "@i/j" grid indices, otherwise a
// station or "lat;lon" / "lat/lon". Coordinates within 0.005 of an edge
// are put on it. -13 the grid projection cannot be read; -12 the point
// cannot be located or lies off the grid.
void gr_ploc_(std::string_view gpoint, float& rgx, float& rgy, float& rlat, float& rlon, int& iret);

// ---- Values ------------------------------------------------------------

// Bilinear values of the kx by ky grid at npts fractional positions
// (gx, gy); -9999 off the grid or with a missing corner. inttyp is not
// used. Never more points than every span holds. iret 0.
void gr_intp_(int inttyp, std::span<const float> gx, std::span<const float> gy, int npts, int kx,
              int ky, std::span<const float> grid, std::span<float> sdint, int& iret);

// Minimum, maximum, mean and standard deviation of the non-missing points
// of columns imin..imax and rows jmin..jmax. 1 to 3 values or a constant
// field give their mean with deviation 0. -9 a sub-area outside the grid
// (or the span); -8 no usable point (every output -9999 then).
void gr_stat_(std::span<const float> z, int kx, int ky, int imin, int jmin, int imax, int jmax,
              float& rmin, float& rmax, float& ravg, float& rdev, int& iret);

}  // namespace broma
