#pragma once
// What the operand fetch asks of the grid files, the derived parameters
// and the wind rotation: one stored grid read onto the internal grid, a
// parameter derived into a slot, and winds turned to grid-relative
// components. The read is dgc_nrdt_ of the file side (dg_files.h); while
// dgc_nrdt_hook is set it serves the grids instead (the fetch's tests
// serve them by identifier). The others answer DG_NOT_AVAILABLE unless
// their hook stands in.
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

// Derives parm into slot num (which it may replace) and writes its header.
void dg_chck(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             std::string_view parm, int& num, int& iret);
using DgChckHook = std::function<void(std::string_view time1, std::string_view time2, int level1, int level2,
                                      int ivcord, std::string_view parm, int& num, int& iret)>;
extern DgChckHook dg_chck_hook;

// Turns the wind pair in slots igu, igv from the file grid's orientation
// to the internal grid's.
void dg_trig(int igu, int igv, int& iret);
extern std::function<void(int igu, int igv, int& iret)> dg_trig_hook;

// North-relative to grid-relative components over the subset range; the
// outputs may be the inputs.
void dg_grel_(std::span<const float> unor, std::span<const float> vnor, std::span<float> urel, std::span<float> vrel,
              int& iret);
extern std::function<void(std::span<const float>, std::span<const float>, std::span<float>, std::span<float>,
                          int& iret)>
    dg_grel_hook;

// Clears the four hooks.
void reset_dg_reads();

}  // namespace broma
