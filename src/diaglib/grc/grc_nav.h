#pragma once
// Terminated-text forms of the grid navigation utilities for the engine:
// making, reading, comparing and installing a navigation block, the
// column shift and rotation of global grids, the wrap-around column and
// the latitude and longitude of every point. Each passes its arguments on
// and returns the wrapped routine's status (the gridlib GR_ statuses).
#include <span>
#include <string>
#include <string_view>

namespace broma {

// Appends the wrap-around column to every row, in place.
void grc_acol(int kxin, int kyin, std::span<float> grid, int& kxout, int& kyout, int& iret);

// gsflag 1 when words 1 to 13 of the blocks agree, else 0.
void grc_cnav(std::span<const float> rnvblk, std::span<const float> gsnvbk, int navsz, int& gsflag,
              int& iret);

// Rotates the columns so that column ishft becomes the first.
void grc_dorg(int kxin, int kyin, int ishft, std::span<float> grid, int& iret);

// Latitude and longitude of every point of the current grid projection
// (the kept geometry reads its band of rows through a range form of its own).
void grc_ltln(int kx, int ky, std::span<float> rlat, std::span<float> rlon, int& iret);

// Builds a navigation block (angflg 1: explicit angles).
void grc_mnav(std::string_view proj, int kx, int ky, float rlat1, float rlon1, float rlat2, float rlon2,
              float angl1, float angl2, float angl3, int angflg, std::span<float> rnvblk, int& iret);

// Projection name (at most 4 characters, trailing blanks removed) and size.
void grc_rnav(std::span<const float> rnvblk, std::string& proj, int& kx, int& ky, int& iret);

// Column shift of a global cylindrical grid across the plot area.
void grc_setr(int kxin, int kyin, int& ishft, int& iret);

// Installs the block as the plotting package's grid projection.
void grc_snav(int navsz, std::span<const float> rnvblk, int& iret);

}  // namespace broma
