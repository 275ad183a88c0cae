// What describes a layer: its mass per unit of the vertical coordinate,
// the change of a quantity with height across it, the Brunt-Vaisala
// frequency; and the wind-gust index and the analytic temperature field.
#include <algorithm>
#include <cmath>

#include "common/missing.h"
#include "diaglib/df/df.h"
#include "diaglib/df/df_detail.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_geom.h"
#include "diaglib/dg/dg_named.h"

namespace broma {

using namespace df_detail;

namespace {

constexpr float kGravity = 9.80616f;
constexpr float kOneOverG = 0.101976715f;
constexpr float kMinusRd = -29.271399f;  // -R/g, m/K
constexpr float kKappa = 0.2857143f;
constexpr float kTiny = 0.000001f;


// z(level1) - z(level2) from the heights; the LDF result stays in its slot.
int from_heights(Thickness& dz, TopEntry& last) {
  const int iret = rename_and_run("HGHT", df_ldf, last);
  if (iret == 0) dz.grid = slot_grid(last.num);
  return iret;
}

// -R/g * mean T * dp / mean p, written into the pressure difference's slot.
int hypsometric(Thickness& dz, TopEntry& last) {
  // The pressure difference runs last, so last describes it and its slot takes the result. With
  // means of 750 and 260 K and a difference of -500, the thickness is -29.271399 * 260 * -500 /
  // 750, about 5074 m: positive when level1 is the higher level.
  TopEntry p, t;
  int iret = rename_and_run("PRES", df_lav, p);
  if (iret == 0) iret = rename_and_run("TMPK", df_lav, t);
  if (iret == 0) iret = rename_and_run("PRES", df_ldf, last);
  if (iret != 0) return iret;
  const std::span<float> pbar = slot_grid(p.num), tbar = slot_grid(t.num), d = slot_grid(last.num);
  for_subset(d, [&](std::size_t k) {
    d[k] = ermiss(pbar[k]) || ermiss(tbar[k]) || ermiss(d[k]) ? RMISSD : kMinusRd * tbar[k] * d[k] / pbar[k];
  });
  dz.grid = d;
  return 0;
}

// On potential-temperature levels: the mean of the two levels stands for
// the temperature of the layer.
int from_theta_levels(Thickness& dz, TopEntry& last) {
  // The levels are read from last before it is overwritten, so the caller must pass it filled.
  // Levels 310 and 300 give 305.
  const float theta = static_cast<float>(last.level1 + last.level2) / 2.0f;
  const float c = kMinusRd * theta;
  TopEntry p;
  int iret = rename_and_run("PRES", df_lav, p);
  if (iret == 0) iret = rename_and_run("PRES", df_ldf, last);
  if (iret != 0) return iret;
  const std::span<float> pbar = slot_grid(p.num), d = slot_grid(last.num);
  for_subset(d, [&](std::size_t k) {
    const float pb = pbar[k];
    if (ermiss(pb) || ermiss(d[k]) || std::fabs(pb) < kTiny) {
      d[k] = RMISSD;
      return;
    }
    // Theta times (p/1000)^kappa is the temperature: 305 at a mean pressure of 500 gives about
    // 250.2 K, and a pressure difference of -50 then makes the layer about 732 m thick.
    d[k] = static_cast<float>(d[k] / pb * c * std::pow(static_cast<double>(pb / 1000.0f), kKappa));
  });
  dz.grid = d;
  return 0;
}

Thickness from_height_levels(const TopEntry& last) {
  return {{}, static_cast<float>(last.level1 - last.level2)};
}

// Guards the divisions by dz; the sign is not tested, so a negative thickness passes.
bool unusable(float dz) { return ermiss(dz) || std::fabs(dz) < kTiny; }

}  // namespace

namespace df_detail {

// Puts num in place of the top stack entry, then closes the nesting level, handing num to the
// caller's level. The level is closed even when dg_rpls fails, and an error in closing replaces
// the earlier status.
void stand_in_place(int num, int& iret) {
  dg_rpls("", num, iret);
  int ier = 0;
  dg_esub(num, 0, 0, 0, ier);
  if (ier != 0) iret = ier;
}

int layer_thickness(int ivcord, bool sigma, Thickness& dz, TopEntry& last) {
  if (ivcord == kVcordPres || (sigma && ivcord == kVcordSgma)) {
    // A failed fetch can leave nesting levels open, so the mark is taken before the heights are
    // tried and used before the hypsometric attempt.
    const NestingMark mark;
    if (from_heights(dz, last) == 0) return 0;
    mark.close_down();
    return hypsometric(dz, last);
  }
  if (ivcord == kVcordThta) return from_theta_levels(dz, last);
  if (ivcord == kVcordHght) {
    dz = from_height_levels(last);
    return 0;
  }
  coordinate_error(ivcord);
  return DG_BAD_VCORD;
}

}  // namespace df_detail

void df_mass(int& iret) {
  dg_ssub(iret);
  TopEntry dp;
  if ((iret = rename_and_run("", df_ldf, dp)) != 0) return;
  // On height levels 1000 and 0, a difference of -110 gives 0.101976715 * 11000 / 1000 = 1.12. On
  // pressure levels dlev takes the same factor of 100 as the difference, so the two cancel.
  float dlev = static_cast<float>(dp.level1 - dp.level2);
  if (dp.ivcord == kVcordPres) dlev *= 100.0f;
  const std::span<float> g = slot_grid(dp.num);
  for_subset(g, [&](std::size_t k) {
    if (!ermiss(g[k])) g[k] = std::fabs(-kOneOverG * (100.0f * g[k]) / dlev);
  });
  int ier = 0;
  dg_upsg(dp.time1, dp.time2, dp.level1, dp.level2, dp.ivcord, 0, "MASS", dp.num, ier);
  dg_esub(dp.num, 0, 0, 0, iret);
}

void df_stab(int& iret) {
  dg_ssub(iret);
  TopEntry ds;
  if ((iret = rename_and_run("", df_ldf, ds)) != 0) return;
  // The slot of the operand's difference is kept apart because the thickness helpers overwrite
  // last. Starting last as a copy gives from_theta_levels its levels and the height case its
  // header.
  const int dnum = ds.num;
  TopEntry last = ds;
  Thickness dz;
  switch (ds.ivcord) {
    // Unlike layer_thickness, this has no hypsometric fallback: without heights the operator
    // fails.
    case kVcordPres: iret = from_heights(dz, last); break;
    case kVcordThta: iret = from_theta_levels(dz, last); break;
    case kVcordHght: dz = from_height_levels(last); break;
    default:
      coordinate_error(ds.ivcord);
      iret = DF_STAB_VCORD;
  }
  if (iret != 0) return;
  int num = 0;
  dg_nxts(num, iret);
  if (iret != 0) return;
  const std::span<float> r = slot_grid(num), s = slot_grid(dnum);
  for_subset(r, [&](std::size_t k) {
    const float z = dz.at(k);
    // The change is per 1000 units of height: -33 over 5000 gives -6.6.
    r[k] = ermiss(s[k]) || unusable(z) ? RMISSD : s[k] / (z / 1000.0f);
  });
  int ier = 0;
  dg_upsg(last.time1, last.time2, last.level1, last.level2, last.ivcord, 0, "STAB", num, ier);
  stand_in_place(num, iret);
}

void df_bvsq(int& iret) {
  dg_ssub(iret);
  TopEntry op;
  // The entry is read before dg_getl pops it, since its coordinate, levels and parameter name are
  // needed later.
  if ((iret = read_top(op)) != 0) return;
  int t1 = 0, t2 = 0;
  dg_getl(t1, t2, iret);
  if (iret != 0) return;
  // dg_getl has popped the operand, so one of its grids goes back as the entry that the thickness
  // helpers rename and stand_in_place replaces.
  dg_puts(t1, iret);
  if (iret != 0) return;

  TopEntry last = op;
  Thickness dz;
  if ((iret = layer_thickness(op.ivcord, true, dz, last)) != 0) return;

  int num = 0;
  dg_nxts(num, iret);
  if (iret != 0) return;
  const std::span<float> r = slot_grid(num), a = slot_grid(t1), b = slot_grid(t2);
  // On theta levels the level values themselves serve as the potential temperatures, so missing
  // points in the operand's grids do not matter there.
  const bool levels = op.ivcord == kVcordThta;
  const float level_diff = static_cast<float>(op.level1 - op.level2);
  const float level_mean = static_cast<float>(op.level1 + op.level2) / 2.0f;
  for_subset(r, [&](std::size_t k) {
    const bool gone = !levels && (ermiss(a[k]) || ermiss(b[k]));
    const float dth = levels ? level_diff : a[k] - b[k];
    const float mean = levels ? level_mean : (a[k] + b[k]) / 2.0f;
    const float z = dz.at(k);
    // Levels 310 and 300 lying 1000 m apart give 9.80616 / 1000 / 305 * 10, about 0.00032 per
    // second squared.
    r[k] = gone || std::fabs(mean) < kTiny || unusable(z) ? RMISSD : kGravity / z / mean * dth;
  });
  std::string name;
  int ier = 0;
  dg_mnam("BVSQ", op.parm, "", name, ier);
  dg_upsg(last.time1, last.time2, last.level1, last.level2, last.ivcord, current_file(), name, num, ier);
  stand_in_place(num, iret);
}

void df_wndx(int& iret) {
  dg_ssub(iret);
  int s[4] = {0, 0, 0, 0};
  for (int& n : s) {
    dg_gets(n, iret);
    if (iret != 0) return;
  }
  int num = 0;
  dg_nxts(num, iret);
  if (iret != 0) return;
  const std::span<float> r = slot_grid(num), drop = slot_grid(s[0]), height = slot_grid(s[1]),
                         low = slot_grid(s[2]), frz = slot_grid(s[3]);
  for_subset(r, [&](std::size_t k) {
    if (ermiss(drop[k]) || ermiss(height[k]) || ermiss(low[k]) || ermiss(frz[k])) {
      r[k] = RMISSD;
      return;
    }
    // This also keeps hm, a divisor below, from being zero.
    if (height[k] <= 0.0f) {
      r[k] = 0.0f;
      return;
    }
    const float hm = height[k] / 1000.0f, ql = 1000.0f * low[k], qm = 1000.0f * frz[k];
    const float gamma = drop[k] / hm, rq = std::min(ql / 12.0f, 1.0f);
    // For drop 32, height 4000, low 0.012 and frz 0.005, gamma is 8, rq 1, the bracket 64 - 30 +
    // 12 - 10 = 36, a 144 and the result 30. A negative a becomes 0 before the root is taken.
    const double bracket = static_cast<double>(gamma) * gamma - 30.0 + ql - 2.0 * qm;
    const float a = static_cast<float>(bracket * static_cast<double>(hm * rq));
    r[k] = a < 0.0f ? 0.0f : static_cast<float>(2.5 * std::sqrt(static_cast<double>(a)));
  });
  finish_scalar("WNDX", num, s[0], s[1], iret);
}

// Builds a plane that is 270 at the grid centre and slopes by 0.1 per km, in a direction set at
// each point by the operand, an angle in degrees. The grid spacing is measured once, at the
// centre, and used everywhere.
void df_than(int& iret) {
  dg_ssub(iret);
  int ns = 0, num = 0;
  dg_gets(ns, iret);
  if (iret != 0) return;
  dg_ltln(iret);
  if (iret != 0) return;
  int ilat = 0, ilon = 0, ier = 0;
  dg_iget("IDGLAT", 1, ilat, ier);
  dg_iget("IDGLON", 1, ilon, ier);
  dg_nxts(num, iret);
  if (iret != 0) return;
  const int kx = _dgfile.kxd, ky = _dgfile.kyd;
  const float x0 = static_cast<float>(kx + 1) / 2.0f, y0 = static_cast<float>(ky + 1) / 2.0f;
  // An even size puts the centre between two points and lround takes the upper one: kx = 4 gives
  // 2.5, then 3. With fewer than three points in either direction there is no neighbour beyond it,
  // and the result is missing throughout.
  const int i0 = static_cast<int>(std::lround(x0)), j0 = static_cast<int>(std::lround(y0));
  const std::span<float> r = slot_grid(num), s = slot_grid(ns), lat = slot_grid(ilat), lon = slot_grid(ilon);
  const auto at = [kx](int i, int j) { return static_cast<std::size_t>((j - 1) * kx + i - 1); };
  const std::size_t n = std::min({r.size(), s.size(), static_cast<std::size_t>(kx * ky)});
  // The spacing needs a neighbour beyond the centre in both directions.
  const bool spaced = i0 + 1 <= kx && j0 + 1 <= ky && lat.size() >= n && lon.size() >= n;
  const std::size_t c = at(i0, j0);
  const bool placed = spaced && !ermiss(lat[c]) && !ermiss(lon[c]) && !ermiss(lon[at(i0 + 1, j0)]) &&
                      !ermiss(lat[at(i0, j0 + 1)]);
  double dx = 0.0, dy = 0.0;
  if (placed) {
    const double d = 57.29577957855229;
    // Radians become degrees, then km at 111 per degree; the cosine of the latitude narrows the
    // east-west spacing.
    dx = (static_cast<double>(lon[at(i0 + 1, j0)]) - lon[c]) * d * 111.0 * std::cos(static_cast<double>(lat[c]));
    dy = (static_cast<double>(lat[at(i0, j0 + 1)]) - lat[c]) * d * 111.0;
  }
  for (std::size_t k = 0; k < n; ++k) {
    if (!placed || ermiss(s[k])) {
      r[k] = RMISSD;
      continue;
    }
    const int i = static_cast<int>(k) % kx + 1, j = static_cast<int>(k) / kx + 1;
    const double a = static_cast<double>(s[k]) * 0.0174532925;
    const double x = (i - static_cast<double>(x0)) * dx, y = (j - static_cast<double>(y0)) * dy;
    // At 90 degrees a point 100 km along x gets 280; at 0 degrees a point 100 km along y gets 260.
    r[k] = static_cast<float>((x * std::sin(a) - std::cos(a) * y) * 0.1 + 270.0);
  }
  finish_scalar("TA", num, ns, 0, iret);
}

}  // namespace broma
