#pragma once
// Terminated-text forms of the grid-file routines the engine uses: the
// level listing, every grid time of a file and the single-grid read.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace broma {

// Level pairs of the grids at the time pair on ivcord, at most maxlev (and
// what both spans hold).
void cgd_glev(int iacss, std::string_view gdattm1, std::string_view gdattm2, int ivcord, int maxlev,
              std::span<int> levarr1, std::span<int> levarr2, int& nlev, int& iret);

// Every grid time of the file, at most maxtim, each at most 20 characters.
void cgd_gtim(int iacss, int maxtim, std::vector<std::string>& timarr, int& ntimes, int& iret);

// One grid by identifier into grid, its size and header.
void cgd_rdat(int iacss, std::string_view gdattm1, std::string_view gdattm2, int level1, int level2, int ivcord,
              std::string_view parm, std::span<float> grid, int& igx, int& igy, std::span<int> ighdr, int& iret);

// Points first .. first + grid.size() - 1 of that grid, with the whole
// grid's size and its header.
void cgd_rdat_range(int iacss, std::string_view gdattm1, std::string_view gdattm2, int level1, int level2,
                    int ivcord, std::string_view parm, std::int64_t first, std::span<float> grid, int& igx, int& igy,
                    std::span<int> ighdr, int& iret);

}  // namespace broma
