// Layer parameters: stability, lapse rate, shear and isentrope separation of
// a layer around a level. Without a default depth the layer runs between the
// data levels that bracket the level, unless a "!" condition sets a depth.
#include <array>
#include <cmath>

#include "common/missing.h"
#include "prmcnvlib/pc/pc.h"
#include "prmcnvlib/pc/pc_detail.h"
#include "prmcnvlib/pr/pr.h"
#include "prmcnvlib/pr/pr_detail.h"
#include "prmcnvlib/ps/ps.h"
#include "prmcnvlib/ps/ps_detail.h"

namespace broma {

using namespace pc_detail;

namespace {

constexpr float kDtr = 0.017453292f;

struct Layer {
  Basics b, t;
};

// The layer around clev with the given defaults; false when it cannot be formed.
bool form(std::span<const float> datain, int nparm, float clev, int ivcord, float dfdpth, int idfcrd,
          Layer& ly) {
  float depth = RMISSD;
  int idcord = 0, ier = 0;
  Basics l;
  ly.b = missing_basics();
  ly.t = missing_basics();
  pc_dpth_(datain, nparm, clev, ivcord, dfdpth, idfcrd, 1, depth, idcord, l, ly.b, ly.t, ier);
  return ier == 0;
}

bool valid(const Layer& ly, std::initializer_list<BasicIndex> need) {
  for (BasicIndex k : need)
    if (ermiss(ly.b[k]) || ermiss(ly.t[k])) return false;
  return true;
}

// The output's "$" direction, when it has one that is a number.
bool direction(float& d) {
  std::array<char, 8> text{};
  int ier = 0;
  pc_gcnd_("$", 1, d, text, ier);
  return ier == 0 && !ermiss(d);
}

// N squared of the layer (may be negative); missing when it has no depth.
float nsquared(const Layer& ly) {
  const float thb = pr_thta_(ly.b[kT], ly.b[kP]), tht = pr_thta_(ly.t[kT], ly.t[kP]);
  const float dz = ly.t[kZ] - ly.b[kZ];
  if (ermiss(thb) || ermiss(tht) || dz == 0.0f) return RMISSD;
  return (tht - thb) * (ps_detail::kGravity / ((tht + thb) / 2.0f)) / dz;
}

// The shear of the layer: its magnitude (or, with a direction, its signed
// component along it) and its square. False when the layer has no depth.
bool shear(const Layer& ly, float& along, float& s2, float& dir, bool& has_dir) {
  const float dz = ly.t[kZ] - ly.b[kZ];
  if (dz == 0.0f) return false;
  float d = RMISSD;
  has_dir = direction(d);
  if (has_dir) {
    const float a = (270.0f - d) * kDtr;
    const float sa = pr_detail::fsin(a);
    const float ca = pr_detail::fcos(a);
    along = ((sa * ly.t[kV] + ca * ly.t[kU]) - (sa * ly.b[kV] + ca * ly.b[kU])) / dz;
    s2 = along * along;
    dir = d;
  } else {
    const float du = (ly.t[kU] - ly.b[kU]) / dz, dv = (ly.t[kV] - ly.b[kV]) / dz;
    s2 = du * du + dv * dv;
    along = std::sqrt(s2);
    dir = pr_drct_(du, dv);
  }
  return true;
}

}  // namespace

float ps_bvsq_(std::span<const float> datain, int nparm, float clev, int ivcord) {
  Layer ly;
  if (!form(datain, nparm, clev, ivcord, RMISSD, 3, ly) || !valid(ly, {kP, kT, kZ})) return RMISSD;
  const float n2 = nsquared(ly);
  return ermiss(n2) || n2 < 0.0f ? RMISSD : n2;
}

float ps_bvfq_(std::span<const float> datain, int nparm, float clev, int ivcord) {
  const float n2 = ps_bvsq_(datain, nparm, clev, ivcord);
  return ermiss(n2) ? RMISSD : std::sqrt(n2);
}

float ps_bvpd_(std::span<const float> datain, int nparm, float clev, int ivcord) {
  Layer ly;
  if (!form(datain, nparm, clev, ivcord, RMISSD, 3, ly) || !valid(ly, {kP, kT, kZ})) return RMISSD;
  const float n2 = nsquared(ly);
  return ermiss(n2) || n2 <= 0.0f ? RMISSD : 6.2831855f / std::sqrt(n2);
}

float ps_laps_(std::span<const float> datain, int nparm, float clev, int ivcord) {
  Layer ly;
  if (!form(datain, nparm, clev, ivcord, RMISSD, 3, ly) || !valid(ly, {kT, kZ})) return RMISSD;
  const float dz = ly.t[kZ] - ly.b[kZ];
  return dz == 0.0f ? RMISSD : (ly.t[kT] - ly.b[kT]) / dz;
}

float ps_stab_(std::span<const float> datain, int nparm, float clev, int ivcord) {
  Layer ly;
  if (!form(datain, nparm, clev, ivcord, RMISSD, 3, ly) || !valid(ly, {kT, kZ})) return RMISSD;
  const float thb = pr_thta_(ly.b[kT], ly.b[kP]), tht = pr_thta_(ly.t[kT], ly.t[kP]);
  const float dz = ly.t[kZ] - ly.b[kZ];
  return ermiss(thb) || ermiss(tht) || dz == 0.0f ? RMISSD : (tht - thb) / dz;
}

float ps_stap_(std::span<const float> datain, int nparm, float clev, int ivcord) {
  Layer ly;
  if (!form(datain, nparm, clev, ivcord, RMISSD, 1, ly) || !valid(ly, {kT})) return RMISSD;
  const float thb = pr_thta_(ly.b[kT], ly.b[kP]), tht = pr_thta_(ly.t[kT], ly.t[kP]);
  const float dp = ly.t[kP] - ly.b[kP];
  return ermiss(thb) || ermiss(tht) || dp == 0.0f ? RMISSD : (tht - thb) / (dp * -100.0f);
}

float ps_rich_(std::span<const float> datain, int nparm, float clev, int ivcord) {
  Layer ly;
  if (!form(datain, nparm, clev, ivcord, RMISSD, 3, ly) || !valid(ly, {kP, kT, kU, kV, kZ})) return RMISSD;
  const float n2 = nsquared(ly);
  float along = 0.0f, s2 = 0.0f, dir = 0.0f;
  bool has_dir = false;
  if (ermiss(n2) || !shear(ly, along, s2, dir, has_dir) || s2 == 0.0f) return RMISSD;
  return n2 / s2;
}

float ps_shrm_(std::span<const float> datain, int nparm, float clev, int ivcord) {
  Layer ly;
  if (!form(datain, nparm, clev, ivcord, RMISSD, 3, ly) || !valid(ly, {kU, kV, kZ})) return RMISSD;
  float along = 0.0f, s2 = 0.0f, dir = 0.0f;
  bool has_dir = false;
  return shear(ly, along, s2, dir, has_dir) ? along : RMISSD;
}

float ps_shrd_(std::span<const float> datain, int nparm, float clev, int ivcord) {
  Layer ly;
  if (!form(datain, nparm, clev, ivcord, RMISSD, 3, ly) || !valid(ly, {kU, kV, kZ})) return RMISSD;
  float along = 0.0f, s2 = 0.0f, dir = RMISSD;
  bool has_dir = false;
  return shear(ly, along, s2, dir, has_dir) ? dir : RMISSD;
}

float ps_sepa_(std::span<const float> datain, int nparm, float clev, int ivcord) {
  Layer ly;
  if (!form(datain, nparm, clev, ivcord, 5.0f, 2, ly) || !valid(ly, {kP})) return RMISSD;
  const float d = ly.t[kP] - ly.b[kP];
  return d == 0.0f ? RMISSD : d;
}

}  // namespace broma
