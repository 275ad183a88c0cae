#pragma once
// The internal grid: the part of the reference grid under the plotting
// package's plot area, thinned by a skip, widened by margins and given its
// own projection and navigation block; the wrap-around column of global
// grids; the internal grid from a navigation block; internal-grid points
// on the reference grid.
//
// The plotting package's grid projection is the internal grid's after a
// successful set-up. A failing set-up leaves the previous internal grid as
// it was (records and grid projection).
#include <span>
#include <string_view>

#include "diaglib/dg/dgcmn.h"

namespace broma {

inline constexpr int DG_WIDEN_FAILED = -7;      // dg_adcl, dg_tadc: the widened projection was refused
inline constexpr int DG_NO_REFERENCE = -37;     // the reference grid projection cannot be set
inline constexpr int DG_BAD_WRAP = -38;         // a wrapping grid whose edges are no meridian apart
inline constexpr int DG_SHIFT_NO_MAP = -39;     // the column shift found no map projection
inline constexpr int DG_BAD_AREA = -40;         // no plot area, a bad skip, a bound off the grid, no points
inline constexpr int DG_TOO_MANY_POINTS = -41;  // the internal grid would exceed maxgrid
inline constexpr int DG_SHIFT_FAILED = -43;     // any other failure of the column shift
inline constexpr int DG_NO_INTERNAL = -44;      // the internal grid projection cannot be set
inline constexpr int DG_ONE_X_BOUND = -48;      // one x bound on a grid shifted across the date line
inline constexpr int DG_OUTPUT_ENTRY = -63;     // a grid-file entry is the output file
inline constexpr int DG_BAD_NAV_SIZE = -80;     // dg_snav: a size that makes no grid (nothing set)

// Informational "DG" messages of the set-up.
inline constexpr int DG_MSG_BOUNDS_MOVED = 4;   // user bounds moved to fit the skip ("I" or "J")
inline constexpr int DG_MSG_NO_SHIFT = 5;       // the date-line shift dropped for user bounds
inline constexpr int DG_MSG_FEW_POINTS = 6;     // at most four skips across the area ("I" or "J")
inline constexpr int DG_MSG_AUTO_SKIP = 7;      // the automatic skip chosen
inline constexpr int DG_MSG_BOUND_BEYOND = -49; // a user end bound beyond the grid ("I" or "J")

inline constexpr int kDgAutoSkipPoints = 15000;
inline constexpr int kDgMarginPasses = 5;
inline constexpr int kDgSubgMaxGrid = kDgMaxGridPoints;  // the size limit of dg_subg_
inline constexpr int kDgNoLimit = -9999;        // maxgrid without a limit

// Sets the internal grid from the reference navigation and the plot area:
// ijskip "N" (or blank), "Y" (automatic) or "skip;start;end[/skip;start;end]";
// maxgrid the largest number of points (kDgNoLimit: none but the
// kDgMaxGridPoints no internal grid may exceed). imll..jmur the
// plot area inside the internal grid.
void dgc_subg_(std::string_view ijskip, int maxgrid, int& imll, int& jmll, int& imur, int& jmur,
               int& iret);
// The same with a blank-padded skip text and maxgrid 1,000,000.
void dg_subg_(std::string_view ijskip, int& imll, int& jmll, int& imur, int& jmur, int& iret);

// The internal-grid state from a navigation block: name, size, angles,
// cone constant; the cached grids and the cross-section values forgotten
// (no slot is freed). DG_BAD_NAV_SIZE for a size below 1 or beyond an int.
void dg_snav(std::span<const float> rnav, int& iret);

// Whether the reference grid (refnav, installed as the grid projection)
// lacks its closing column (addcol, the column added to kxd and to the
// grid projection) and whether it wraps around the globe (gwrapg).
void dg_adcl(int& iret);
// The same for the transfer grid tfrnav (adcltg, gwrptg), within 0.005
// degrees; the caller has installed tfrnav as the grid projection.
void dg_tadc(int& iret);

// Internal-grid coordinates (ri, rj) to reference-grid coordinates (rir,
// rjr), np points (never more than every span holds). The internal grid
// projection is current again afterwards, also after a failure; iret is
// the failing step's status.
void dg_igrg_(int np, std::span<const float> ri, std::span<const float> rj, std::span<float> rir,
              std::span<float> rjr, int& iret);

}  // namespace broma
