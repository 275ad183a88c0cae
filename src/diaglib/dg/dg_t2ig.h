#pragma once
// File grids onto the internal grid: copied when the file grid is the
// internal grid, cut and thinned when it is the reference grid, and
// otherwise interpolated through the position grids "TG_IGRXIG" and
// "TG_IGRYIG" (every internal point's column and row on the file grid,
// made once per file navigation). The interpolators take a rule: 0 area
// average or bilinear by the spacing, 1 nearest point, 2 bilinear.
#include <span>

namespace broma {

inline constexpr int DG_NO_TRANSFER = -68;  // a bad rule, a grid that does not fit, a failed projection switch
inline constexpr int DG_TOO_COARSE = -69;   // neighbouring output points more than half a non-wrapping input apart

// tgrid (with room for one more column) on navigation tfnav, header ighd
// (word 1 the rule, word 2 equal to 1 for a direction in degrees), onto
// the internal grid: grid receives kxyd values, igx, igy what it holds.
// A copy or subset that does not fill the internal grid exactly is
// refused (DG_NO_TRANSFER). The grid projection is the internal grid's
// afterwards, also after a failure; position grids that could not be
// made are left unnamed.
void dg_t2ig(std::span<const float> tfnav, std::span<const int> ighd, std::span<float> tgrid, std::span<float> grid,
             int& igx, int& igy, int& iret);

// The rows (from 1) of a file grid on tfnav that dg_t2ig reads to fill the
// rows the operators compute on: every row when the grid is interpolated
// or its shape is not the one a copy or subset needs.
void dg_t2ig_rows(std::span<const float> tfnav, int& row0, int& row1);
// dg_t2ig for a file grid of which tgrid holds rows row0 .. row1 only,
// row after row (with room for one more column in each): those that
// dg_t2ig_rows gives. A copy or subset that needs other rows, and an
// interpolation of fewer than all, is refused (DG_NO_TRANSFER).
void dg_t2ig_from_rows(std::span<const float> tfnav, std::span<const int> ighd, std::span<float> tgrid, int row0,
                       int row1, std::span<float> grid, int& igx, int& igy, int& iret);

// Interpolates the kxi x kyi input grdi onto kxo x kyo output points whose
// input column and row are gixo, giyo (1 the first; missing where a point
// has none). glbwi 1: the input wraps around the globe, its last column
// repeating the first. Positions outside the input become missing in
// gixo, giyo themselves. Sizes that the spans do not hold: DG_NO_TRANSFER
// with nothing written.
void dg_g2gi(int inttyp, int glbwi, int kxi, int kyi, std::span<const float> grdi, int kxo, int kyo,
             std::span<float> gixo, std::span<float> giyo, std::span<float> grdo, int& iret);
// The sine and the cosine of the input angles (radians) interpolated the
// same way, without clipping the positions and without pole reflection.
void dg_g2gs(int inttyp, int glbwi, int kxi, int kyi, std::span<const float> grdi, int kxo, int kyo,
             std::span<float> gixo, std::span<float> giyo, std::span<float> grdo, int& iret);
void dg_g2gc(int inttyp, int glbwi, int kxi, int kyi, std::span<const float> grdi, int kxo, int kyo,
             std::span<float> gixo, std::span<float> giyo, std::span<float> grdo, int& iret);

}  // namespace broma
