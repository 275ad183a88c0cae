#pragma once
// A 4 x 3 internal grid whose file read serves a few grids by name (one of
// them of the wrong size) and misses every other: the engine the
// expression targets drive.
#include <algorithm>
#include <string_view>

#include "common/missing.h"
#include "diaglib/df/df.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_reads.h"
#include "diaglib/dv/dv.h"

namespace broma::fuzz {

inline void set_up_engine() {
  reset_dg_state();
  int iret = 0;
  dg_intl_(iret);
  _dgfile.kxd = 4;
  _dgfile.kyd = 3;
  _dgfile.kxyd = 12;
  _dgfile.dgset = 1;
  _dgfile.idlun = 1;
  _dgfile.idflnm[0] = 1;
  _dgfile.idflnm[1] = 2;
  _dgfile.tfirst[0] = _dgfile.tfirst[1] = "230101/0000";
  _dgfile.tlast[0] = _dgfile.tlast[1] = "230102/0000";
  _dgarea = DgArea{1, 4, 1, 3, 0, 1, 4, 1, 3, 1, 12};
  _dggrid.maxdgg = kDgMaxGrids;
  _nfile.nucode = 1;
  dgc_nrdt_hook = [](int, std::string_view, std::string_view, int, int level1, int, std::string_view parm,
                     std::span<float> grid, int& igx, int& igy, std::span<int>, int& iret) {
    static const char* const kNames[] = {"TMPK", "DWPC", "PRES", "UVEC", "VVEC", "UWND", "VWND", "MIXS", "PSYM"};
    if (std::find(std::begin(kNames), std::end(kNames), parm) == std::end(kNames)) {
      iret = -7;
      return;
    }
    for (std::size_t k = 0; k < grid.size(); ++k) grid[k] = k == 5 ? RMISSD : static_cast<float>(level1) / 3.0f + k;
    igx = parm == "PSYM" ? 3 : 4;  // one grid of the wrong size
    igy = 3;
    iret = 0;
  };
}

}  // namespace broma::fuzz
