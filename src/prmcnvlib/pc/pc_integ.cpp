// Integrated outputs: dry and moist hydrostatic heights, precipitable water
// and the Montgomery stream function, integrated upward from the surface.
// The running values live in columns 9 to 12 of the vertical table, and each
// level of a station is integrated once.
#include <algorithm>
#include <array>
#include <cmath>

#include "common/missing.h"
#include "prmcnvlib/pc/pc.h"
#include "prmcnvlib/pc/pc_detail.h"
#include "prmcnvlib/pr/pr.h"
#include "prmcnvlib/pr/pr_detail.h"

namespace broma {

using pc_detail::set_vd;
using pc_detail::vd;

namespace {

constexpr int kFirstSlot = 9;  // DHGT, MHGT, PWTR, PSYM in slots 9..12
constexpr int kSlots = 4;

bool wanted(int s) { return pcing.qing[static_cast<std::size_t>(kFirstSlot + s - 1)]; }

// One end of an integration step.
struct Point {
  float p = RMISSD, t = RMISSD, td = RMISSD, z = RMISSD;
  std::array<float, kSlots> run{RMISSD, RMISSD, RMISSD, RMISSD};
};

Point table_point(int l) {
  Point pt;
  pt.p = vd(1, l);
  pt.t = vd(5, l);
  pt.td = vd(6, l);
  pt.z = vd(3, l);
  for (int s = 0; s < kSlots; ++s) pt.run[static_cast<std::size_t>(s)] = vd(kFirstSlot + s, l);
  return pt;
}

// The running values at top from those at base.
std::array<float, kSlots> step(const Point& base, const Point& top) {
  std::array<float, kSlots> out{RMISSD, RMISSD, RMISSD, RMISSD};
  float delh = ermiss(base.z) || ermiss(top.z) ? RMISSD : top.z - base.z;
  const float tkb = pr_tmck_(base.t), tkt = pr_tmck_(top.t);
  if (wanted(0)) out[0] = pc_dhgt_(tkb, tkt, base.p, top.p, base.run[0], delh);
  if (wanted(1)) out[1] = pc_mhgt_(base.t, top.t, base.td, top.td, base.p, top.p, base.run[1]);
  if (wanted(2)) out[2] = pc_pwtr_(base.td, top.td, base.p, top.p, base.run[2]);
  if (wanted(3)) out[3] = pc_psym_(tkb, tkt, delh, base.run[3]);
  return out;
}

}  // namespace

float pc_dhgt_(float tkb, float tkt, float pb, float pt, float hb, float& delh) {
  if (ermiss(tkb) || ermiss(tkt) || ermiss(pb) || ermiss(pt) || ermiss(hb) || pt == 0.0f) {
    delh = RMISSD;
    return RMISSD;
  }
  const float d = pr_detail::flog(pb / pt) * (tkb + tkt) * 14.635699f;
  if (!std::isfinite(d)) {
    delh = RMISSD;
    return RMISSD;
  }
  delh = d;
  return hb + d;
}

float pc_pwtr_(float tdb, float tdt, float pb, float pt, float pwb) {
  if (ermiss(tdb) || ermiss(tdt) || ermiss(pb) || ermiss(pt)) return pwb;
  const float rb = pr_mixr_(tdb, pb), rt = pr_mixr_(tdt, pt);
  if (ermiss(rb) || ermiss(rt)) return pwb;  // no moisture known: the layer adds nothing
  if (ermiss(pwb)) return RMISSD;
  return ((rb + rt) / 2.0f / 1000.0f) * 100.0f * (pb - pt) / 9.80616f + pwb;
}

float pc_psym_(float tb, float tt, float delh, float psb) {
  if (ermiss(tb) || ermiss(tt) || ermiss(delh) || ermiss(psb)) return RMISSD;
  return psb + (tt - tb) * 10.0464f + delh * 0.0980616f;
}

void pc_cing_(std::span<const float> datain, int level1, int level2, float pres, int /*nparm*/,
              std::span<float> outdta, int& iret) {
  iret = 0;
  if (pcing.king <= 0) return;
  int ier = 0;
  if (!pcvert.vtbflg) pc_mvrt_(datain, ier);

  const int top = std::min({std::max(level1, level2), pcsstn.jnumlv, kPcMaxLevels});
  const int minl = std::min(level1, level2);
  if (top < 1) return;

  if (pcing.kpnt < 1) {
    float z = 0.0f;
    pc_sfcz_(datain, z, ier);
    const float tk = pr_tmck_(vd(5, 1));
    const std::array<float, kSlots> start{z, z, 0.0f, ermiss(tk) ? RMISSD : tk * 10.0464f + z * 0.0980616f};
    for (int s = 0; s < kSlots; ++s)
      if (wanted(s)) set_vd(kFirstSlot + s, 1, start[static_cast<std::size_t>(s)]);
    pcing.kpnt = 1;
  }

  if (pcing.kpnt < top) {
    const float psfc = vd(1, 1);
    Point base = table_point(pcing.kpnt);
    for (int i = pcing.kpnt + 1; i <= top; ++i) {
      Point p = table_point(i);
      if (p.p > psfc) {  // below the surface
        for (int s = 0; s < kSlots; ++s) set_vd(kFirstSlot + s, i, RMISSD);
        continue;
      }
      p.run = step(base, p);
      for (int s = 0; s < kSlots; ++s)
        if (wanted(s)) set_vd(kFirstSlot + s, i, p.run[static_cast<std::size_t>(s)]);
      base = p;
      pcing.kpnt = i;
    }
  }

  std::array<float, kSlots> value{RMISSD, RMISSD, RMISSD, RMISSD};
  if (minl <= 0) {
    for (int s = 0; s < kSlots; ++s) value[static_cast<std::size_t>(s)] = vd(kFirstSlot + s, top);
  } else {
    // Between two levels: one step from the lower level to the point,
    // written to the outputs only.
    std::array<float, 8> a, b, rec;
    for (int k = 0; k < 8; ++k) {
      a[static_cast<std::size_t>(k)] = vd(k + 1, level2);
      b[static_cast<std::size_t>(k)] = vd(k + 1, level1);
    }
    rec.fill(RMISSD);
    const std::array<bool, 8> yes{true, true, true, true, true, true, true, true};
    const std::array<bool, 8> no{};
    pc_intp_(pres, a, b, 8, yes, no, rec, ier);
    // A point that cannot be interpolated has no values, not those of the level below.
    if (ier == 0) {
      Point p;
      p.p = pres;
      p.t = rec[4];
      p.td = rec[5];
      p.z = rec[2];
      value = step(table_point(minl), p);
    }
  }
  for (int s = 0; s < kSlots; ++s) {
    if (!wanted(s)) continue;
    const int pos = pcing.kinpos[static_cast<std::size_t>(kFirstSlot + s - 1)];
    if (pos >= 1 && static_cast<std::size_t>(pos) <= outdta.size())
      outdta[static_cast<std::size_t>(pos - 1)] = value[static_cast<std::size_t>(s)];
  }
}

}  // namespace broma
