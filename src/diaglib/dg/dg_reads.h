#pragma once
// What the operand fetch asks of the grid files: one stored grid read onto
// the internal grid. The read is dgc_nrdt_ of the file side (dg_files.h);
// while dgc_nrdt_hook is set it serves the grids instead (the fetch's tests
// serve them by identifier). The derived parameters are in dg_derive.h,
// the wind rotation in dg_rotate.h.
#include <functional>
#include <span>
#include <string_view>

namespace broma {

// Reads parm at the given times, levels and coordinate from file entry
// ifpn into grid (the internal grid's kxyd values), with the grid size in
// igx, igy and the grid header in ighd. DG_NO_FILE_TIMES: the entry's
// file does not open; DG_NOT_FOUND: no such grid, a navigation size
// that makes no grid, no memory for it, or no transfer.
void dgc_nrdt_(int ifpn, std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
               std::string_view parm, std::span<float> grid, int& igx, int& igy, std::span<int> ighd, int& iret);
using DgReadHook = std::function<void(int ifpn, std::string_view time1, std::string_view time2, int level1,
                                      int level2, int ivcord, std::string_view parm, std::span<float> grid, int& igx,
                                      int& igy, std::span<int> ighd, int& iret)>;
extern DgReadHook dgc_nrdt_hook;

// Clears the hook.
void reset_dg_reads();

}  // namespace broma
