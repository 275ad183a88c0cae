#pragma once
// The engine state an operator benchmark runs in: a square internal grid
// of side points taken as set up, file entry 1, the default time, level
// and coordinate, and the request's nesting level open.
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dgcmn.h"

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

}  // namespace broma::bench
