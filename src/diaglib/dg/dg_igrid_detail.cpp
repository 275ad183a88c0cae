#include "diaglib/dg/dg_igrid_detail.h"

#include <cstring>

#include "common/chars.h"
#include "common/field.h"
#include "diaglib/dg/dg_geom.h"
#include "plot/grid/grid.h"
#include "plot/transform/gtrans.h"
#include "zavlib/er/er.h"

namespace broma::dg_detail {

void vudere(int status) {
  int ier = 0;
  er_wmsg_("VUDERE", status, " ", ier);
}

int convert_point(std::string_view from, std::string_view to, float x, float y, float& ox, float& oy) {
  std::array<float, 1> xi{x}, yi{y}, xo{RMISSD}, yo{RMISSD};
  int ier = 0;
  gtrans(from, to, 1, xi, yi, xo, yo, ier);
  ox = xo[0];
  oy = yo[0];
  return ier;
}

std::string nav_name(std::span<const float> blk) {
  const float w = nav_word(blk, 2);
  char c[4];
  std::memcpy(c, &w, 4);
  // A NUL ends the name as it ends every text of the records.
  const std::string_view chars(c, strnlen(c, 4));
  return without_blanks(chars);
}

SavedGridProjection::SavedGridProjection() {
  int ier = 0;
  gqgprj(name_, a1_, a2_, a3_, kx_, ky_, lat1_, lon1_, lat2_, lon2_, ier);
  held_ = ier == 0;
}

int SavedGridProjection::restore() const {
  if (!held_) return 0;
  int ier = 0;
  gsgprj(fsig(name_), a1_, a2_, a3_, kx_, ky_, lat1_, lon1_, lat2_, lon2_, ier);
  return ier;
}

void set_internal_state(std::string_view name, int kx, int ky, float a1, float a2, float a3) {
  DgFile& f = _dgfile;
  f.cprj = name;
  f.kxd = kx;
  f.kyd = ky;
  f.kxyd = kx * ky;
  f.anglr1 = a1 * kDegToRad;
  f.anglr2 = a2 * kDegToRad;
  f.anglr3 = a3 * kDegToRad;
  int ier = 0;
  dg_cone(f.cprj.view(), f.anglr1, f.anglr3, f.concon, ier);
  f.idglat = f.idglon = 0;
  _mapscl.ixmscl = _mapscl.iymscl = _mapscl.ixmsdy = _mapscl.iymsdx = 0;
  _dgrtwd.irtcos = _dgrtwd.irtsin = 0;
  _dglndc.lndsea = 0;
  _dgovec.ornang = RMISSD;
  _dgorig = DgOrig{};
}

}  // namespace broma::dg_detail
