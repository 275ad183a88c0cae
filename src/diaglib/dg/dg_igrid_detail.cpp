/*
 * Holds the internal grid's state changes and the one kept geometry that the cached grids read in
 * place. set_internal_state drops that geometry before it rewrites the records, and kept_geometry
 * starts it afresh whenever its key no longer matches the grid, the projection in force or the row
 * band. The remaining helpers convert points, work out map factors and claim or release store
 * slots, so that a failed computation leaves no slot that looks computed.
 */
#include "diaglib/dg/dg_igrid_detail.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "common/chars.h"
#include "common/field.h"
#include "common/fmath.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_detail.h"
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
  // The results start as missing, so a conversion that writes nothing hands back RMISSD rather
  // than a stale number.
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
  // The word carries four characters in the bytes of a float, so the bytes are copied and the
  // number is not converted.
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
  drop_kept_geometry();
  DgFile& f = _dgfile;
  f.cprj = name;
  f.kxd = kx;
  f.kyd = ky;
  f.kxyd = kx * ky;
  f.anglr1 = a1 * kDegToRad;
  f.anglr2 = a2 * kDegToRad;
  f.anglr3 = a3 * kDegToRad;
  int ier = 0;
  // Runs after the angles are stored, because it takes them in radians from the record.
  dg_cone(f.cprj.view(), f.anglr1, f.anglr3, f.concon, ier);
  f.idglat = f.idglon = 0;
  _mapscl.ixmscl = _mapscl.iymscl = _mapscl.ixmsdy = _mapscl.iymsdx = 0;
  _dgrtwd.irtcos = _dgrtwd.irtsin = 0;
  _dglndc.lndsea = 0;
  _dgovec.ornang = RMISSD;
  _dgorig = DgOrig{};
}

MapKind map_kind(std::string_view p) {
  if (p == "CED") return MapKind::ced;
  if (p == "MER") return MapKind::mer;
  if (p == "STR") return MapKind::str;
  if (p == "LCC" || p == "SCC") return MapKind::conic;
  return MapKind::none;
}

bool rotated_frame(std::string_view proj, float a1, float a3) {
  // The unrotated frame has both angles zero here, while the other projections need a first angle
  // of plus or minus 90 degrees. The negated test makes a NaN angle count as rotated.
  if (proj == "CED" || proj == "MER" || proj == "MCD") return !(std::fabs(a1) < 1.0e-6f && std::fabs(a3) < 1.0e-6f);
  return std::fabs(std::fabs(a1) - kHalfPi) > 1.0e-5f || std::fabs(a3) >= 1.0e-6f;
}

float map_factor(MapKind kind, float q, float a1, float cone) {
  switch (kind) {
    // Without the limit the factor would grow without bound at the pole; at 89.5 degrees it stays
    // at 1/cos(89 degrees), about 57.3.
    case MapKind::ced: return 1.0f / fcos(std::fabs(q) >= kPoleLimit ? kPoleFactorLatitude : q);
    case MapKind::mer: return 1.0f / fcos(q);
    case MapKind::str: return 1.0f / (1.0f + fsin(a1 > 0.0f ? q : -q));
    case MapKind::conic: {
      // psi is the angular distance from the pole on the side given by the sign of a1.
      const float psi = a1 > 0.0f ? kHalfPi - q : q + kHalfPi;
      return fpow(ftan(psi / 2.0f), cone) / fsin(psi);
    }
    case MapKind::none: break;
  }
  return RMISSD;
}

bool plane_extent(int kx, int ky, float& dix, float& diy) {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (convert_point("G", "I", 1.0f, 1.0f, x1, y1) != 0 ||
      convert_point("G", "I", static_cast<float>(kx), static_cast<float>(ky), x2, y2) != 0 || ermiss(x1) ||
      ermiss(x2) || ermiss(y1) || ermiss(y2))
    return false;
  dix = x2 - x1;
  diy = y2 - y1;
  return true;
}

void operator_rows(int& r0, int& r1) {
  const DgArea& a = _dgarea;
  const int kx = _dgfile.kxd, ky = _dgfile.kyd;
  r0 = 1;
  r1 = ky;
  if (kx < 1 || ky < 1) return;
  const std::int64_t n = static_cast<std::int64_t>(kx) * ky;
  const int j0 = std::max(a.jgymin, 1), j1 = std::min(a.jgymax, ky);
  const std::int64_t k1 = std::max(a.ksub1, 1), k2 = std::min<std::int64_t>(a.ksub2, n);
  if (j0 > j1 || k1 > k2) return;
  // Point numbers become rows and the two ranges are joined: with kx 10, points 25 to 47 lie in
  // rows 3 to 5, and with subgrid rows 4 to 6 the band is 3 to 6.
  r0 = std::min(j0, static_cast<int>((k1 - 1) / kx) + 1);
  r1 = std::max(j1, static_cast<int>((k2 - 1) / kx) + 1);
}

namespace {

KeptGeometry kept;

KeptGeometry::Key current_key(int r0, int r1) {
  KeptGeometry::Key k;
  const DgFile& f = _dgfile;
  std::string name(8, ' ');
  float a1 = 0, a2 = 0, a3 = 0, lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
  int gkx = 0, gky = 0, ier = 0;
  gqgprj(name, a1, a2, a3, gkx, gky, lat1, lon1, lat2, lon2, ier);
  k.cprj = f.cprj.str();
  k.gprj = name;
  const float reals[] = {f.anglr1, f.anglr2, f.anglr3, f.concon, a1, a2, a3, lat1, lon1, lat2, lon2};
  // Comparing bits lets a NaN equal itself, so such a grid does not restart the geometry on every
  // request.
  for (std::size_t i = 0; i < k.bits.size(); ++i) k.bits[i] = std::bit_cast<std::uint32_t>(reals[i]);
  k.sizes = {f.kxd, f.kyd, gkx, gky, ier, r0, r1};
  return k;
}

}  // namespace

KeptGeometry& kept_geometry() {
  const int kx = _dgfile.kxd, ky = _dgfile.kyd;
  int r0 = 1, r1 = ky;
  operator_rows(r0, r1);
  KeptGeometry::Key key = current_key(r0, r1);
  if (key == kept.key) return kept;
  drop_kept_geometry();
  // Set after the drop, which would otherwise clear the new key as well.
  kept.key = std::move(key);
  kept.kx = kx;
  kept.ky = ky;
  // One row is added each way for differences between rows: a band of 3 to 6 on 8 rows holds 2 to
  // 7 with inner rows 3 to 6. At the grid's edge the edge row itself counts as inner.
  kept.first = std::max(1, r0 - 1);
  kept.last = std::min(ky, r1 + 1);
  kept.inner_first = kept.first == 1 ? 1 : kept.first + 1;
  kept.inner_last = kept.last == ky ? ky : kept.last - 1;
  return kept;
}

void drop_kept_geometry() {
  // Must come first: the assignment below releases the arrays that lent slots still read.
  own_lent_arrays();
  kept = KeptGeometry{};
}

void held_points(std::size_t& p0, std::size_t& p1) {
  const std::size_t n = static_cast<std::size_t>(std::max(_dgfile.kxyd, 0));
  p0 = 0;
  p1 = n;
  if (!kept.ltln || kept.kx != _dgfile.kxd || kept.lat.size() != n) return;
  p0 = kept.row(kept.first);
  // The start of the row after the last is one past the end: with kx 10 and rows 2 to 7 the range
  // is 10 to 70.
  p1 = kept.row(kept.last + 1);
}

void forget_cached(int& slot) {
  int ier = 0;
  if (slot >= 1 && slot <= _dggrid.maxdgg) dg_frig(slot, ier);
  slot = 0;
}

int cached_pair(std::string_view a, int& slot_a, std::string_view b, int& slot_b, int (*compute)()) {
  int ca = 0, cb = 0, ir = 0;
  dg_cndg(a, slot_a, ca, ir);
  if (ir != 0) return ir;
  dg_cndg(b, slot_b, cb, ir);
  if (ir != 0) {
    // A first slot that was not yet computed would hold no values, so it is released; one already
    // computed stays.
    if (ca == 0) forget_cached(slot_a);
    return ir;
  }
  if (ca == 1 && cb == 1) return 0;
  ir = compute();
  if (ir != 0) {
    forget_cached(slot_a);
    forget_cached(slot_b);
  }
  return ir;
}

ScratchSlot::~ScratchSlot() {
  int ier = 0;
  if (num_ != 0) dg_frig(num_, ier);
}

// Call it once per object, since the destructor frees only the number held last.
int ScratchSlot::claim() {
  int ier = 0;
  dg_nxts(num_, ier);
  return ier;
}

}  // namespace broma::dg_detail
