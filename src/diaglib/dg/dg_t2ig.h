#pragma once
// File grids onto the internal grid.
#include <span>

namespace broma {

// tgrid (with room for one more column) on navigation tfnav, header ighd,
// onto the internal grid: copied when tfnav is the internal grid's, cut to
// the subset when it is the reference grid's. igx, igy: what grid holds.
// Grids of another navigation answer DG_NOT_AVAILABLE (errst "DG_T2IG")
// in this build.
void dg_t2ig(std::span<const float> tfnav, std::span<const int> ighd, std::span<float> tgrid, std::span<float> grid,
             int& igx, int& igy, int& iret);

}  // namespace broma
