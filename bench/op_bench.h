#pragma once
// The engine state an operator benchmark runs in: a square internal grid
// of side points taken as set up, file entry 1, the default time, level
// and coordinate, and the request's nesting level open.
#include <array>
#include <cstdlib>

#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_igrid.h"
#include "diaglib/dg/dgcmn.h"
#include "diaglib/grc/grc_nav.h"
#include "plot_bench.h"

namespace broma::bench {

inline void operator_engine(int side) {
  int iret = 0;
  _dgfile.kxd = side;
  _dgfile.kyd = side;
  _dgfile.kxyd = side * side;
  _dgfile.dgset = 1;
  _dgfile.idlun = 1;
  _dgfile.idflnm[0] = 1;
  _dgarea = DgArea{1, side, 1, side, 0, 1, side, 1, side, 1, side * side};
  _dggrid.maxdgg = kDgMaxGrids;
  _nfile.nucode = 1;
  dg_stlv("230101/0000", "500", "PRES", "", "A", iret);
  _dginpt.ddttim1 = "230101/0000";  // the time of operands pushed without a token
  _dggrid.isubid = 0;
  dg_ssub(iret);
}

// The same on a fresh engine whose internal grid is a side x side Lambert
// conic grid over North America; false when its navigation is refused.
inline bool lambert_engine(int side) {
  setenv("ZAVTBL", BROMA_SOURCE_DIR "/data/tables", 1);
  setenv("ZAVERR", BROMA_SOURCE_DIR "/data/messages", 1);
  start_map_device();
  reset_dg_state();
  int ir = 0;
  dg_intl_(ir);
  std::array<float, kDgNavWords> nav{};
  grc_mnav("LCC", side, side, 12.19f, -133.459f, 57.29f, -49.385f, 25, -95, 25, 1, nav, ir);
  grc_snav(kDgNavWords, nav, ir);
  if (ir != 0) return false;
  _dgfile.snav = nav;
  dg_snav(nav, ir);
  operator_engine(side);
  return true;
}

}  // namespace broma::bench
