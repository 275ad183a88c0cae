// Flight rules, forecast choices, wave and swell groups, precipitation,
// pressure tendency, daily extremes and comfort, fire and icing indices.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "common/missing.h"
#include "prmcnvlib/pr/pr.h"
#include "prmcnvlib/pr/pr_detail.h"

namespace broma {

using namespace pr_detail;

// Derives reported and forecast values from plain float arguments, giving the missing marker for
// what cannot be formed. The routines share no state and need no call order; they are linked only
// where one result feeds another, as pr_tpwn_ feeds pr_awnm_ and pr_wvph_ packs the digits for
// pr_wphf_, pr_wphm_ and pr_wvsw_. Unit changes go through converters such as pr_tmfc_ and
// pr_knmh_, which pass a missing value on. Here pr_xvfr_ grades ceiling and visibility from 0, the
// lowest class, to 3 and returns the lower grade.
float pr_xvfr_(float ceil, float vsby) {
  if (ermiss(ceil) && ermiss(vsby)) return RMISSD;
  float c = RMISSD;
  if (!ermiss(ceil) && ceil >= 0.0f) {
    if (ceil < 5.0f)
      c = 0.0f;
    else if (ceil < 10.0f)
      c = 1.0f;
    else if (ceil <= 30.0f)
      c = 2.0f;
    else if (vsby > 5.0f || vsby < 0.0f || ermiss(vsby))
      return 3.0f;  // a high ceiling with good or unknown visibility
  }
  float v = RMISSD;
  if (!ermiss(vsby) && vsby >= 0.0f) {
    if (vsby < 1.0f)
      v = 0.0f;
    else if (vsby < 3.0f)
      v = 1.0f;
    else if (vsby <= 5.0f)
      v = 2.0f;
    else
      v = 3.0f;
  }
  // A ceiling above 30 with visibility from 0 to 5 leaves c missing, so visibility decides alone:
  // 50 and 2 give 1.
  if (ermiss(c)) return v;
  if (ermiss(v)) return c;
  return std::min(c, v);
}

float pr_wxvf_(float xvfr, float txvf) {
  if (ermiss(xvfr)) return ermiss(txvf) ? RMISSD : fin(txvf);
  if (ermiss(txvf)) return fin(xvfr);
  return fin(std::min(xvfr, txvf));
}

// Takes the weather that belongs to the lower flight category. On a tie or a missing category the
// larger code wins.
float pr_wcfr_(float xvfr, float txvf, float cfrt, float tcfr) {
  if (!ermiss(xvfr) && !ermiss(txvf)) {
    if (txvf < xvfr) return fin(tcfr);
    if (txvf > xvfr) return fin(cfrt);
  }
  return fin(std::max(cfrt, tcfr));
}

float pr_wcms_(float cmsl, float tcms) { return fin(ermiss(tcms) ? cmsl : tcms); }

float pr_tpwn_(float twnm, float vwnm, float pprb) {
  // A probability that rounds to 30 puts twnm first; otherwise vwnm leads and twnm is only the
  // fallback.
  if (rnd(pprb) == 30.0f && !ermiss(twnm)) return fin(twnm);
  if (!ermiss(vwnm)) return fin(vwnm);
  return fin(twnm);
}

float pr_awnm_(float wnum, float twnm, float vwnm, float pprb) {
  const float w = pr_tpwn_(twnm, vwnm, pprb);
  return ermiss(w) ? fin(wnum) : w;
}

float pr_vskn_(float vsbk) { return ermiss(vsbk) ? RMISSD : fin(0.54f * vsbk); }

float pr_wvph_(float powv, float howv, float group) {
  if (ermiss(powv) || ermiss(howv) || ermiss(group)) return RMISSD;
  const float p = rnd(powv), h = rnd(howv), g = rnd(group);
  // The limits keep each number inside its own digits, and the negated form also rejects NaN.
  if (!(p >= 0.0f && p <= 99.0f) || !(h >= 0.0f && h <= 99.0f) || !(g >= 0.0f && g <= 9.0f))
    return RMISSD;
  // Group 1, period 8 and height 5 give 10805.
  return g * 10000.0f + p * 100.0f + h;
}

float pr_wphf_(float powv, float howv, float group) {
  // pr_hgmf_ turns metres into whole feet before packing, so 2 m is stored as 7.
  return pr_wvph_(powv, pr_hgmf_(howv), group);
}

float pr_wphm_(float wper, float whgt, float poww, float howw) {
  // Heights are packed in half metres. An out-of-range first pair gives missing; group 2 is tried
  // only when that pair is incomplete.
  if (!ermiss(wper) && !ermiss(whgt)) return pr_wvph_(wper, 2.0f * whgt, 1.0f);
  if (!ermiss(poww) && !ermiss(howw)) return pr_wvph_(poww, 2.0f * howw, 2.0f);
  return RMISSD;
}

float pr_wvsw_(float dosw, float posw, float hosw) {
  if (ermiss(dosw) || ermiss(posw) || ermiss(hosw)) return RMISSD;
  const float w = pr_wvph_(posw, 2.0f * hosw, 0.0f);
  if (ermiss(w)) return RMISSD;
  // Group 0 leaves just period and height in w. Direction 270, period 12 and height 1.5 give 27 *
  // 10000 + 1203 = 271203.
  return fin(static_cast<float>(double{rnd(dosw / 10.0f)} * 10000.0 + rnd(w)));
}

float pr_wvdd_(float dosw, float dos2) {
  if (ermiss(dosw)) return RMISSD;
  // 99 marks an absent second direction: 270 alone gives 30000 + 2700 + 99 = 32799.
  const float y = ermiss(dos2) ? 99.0f : rnd(dos2 / 10.0f);
  const float x = rnd(dosw / 10.0f);
  if (!(x >= 0.0f && x <= 99.0f) || !(y >= 0.0f && y <= 99.0f)) return RMISSD;
  return 30000.0f + x * 100.0f + y;
}

float pr_pr24_(float p01, float p02, float p03, float p04) {
  const std::array<float, 4> p = {p01, p02, p03, p04};
  const float m = *std::max_element(p.begin(), p.end());
  // A zero maximum means at least one period reported no rain, which must stay distinct from no
  // report at all.
  if (m == 0.0f) return 0.0f;
  if (!(m > 0.0f)) return RMISSD;  // every amount missing or negative
  float sum = 0.0f;
  for (float v : p)
    if (v > 0.0f) sum += v;
  return fin(sum);
}

float pr_pr6x_(float p01, float p02, float p03, float p04) {
  return fin(std::max({p01, p02, p03, p04}));
}

float pr_p03c_(float p03d) {
  // Sign of the change for each tendency characteristic.
  constexpr std::array<int, 9> kSign = {1, 1, 1, 1, 0, -1, -1, -1, -1};
  if (ermiss(p03d)) return RMISSD;
  // The thousands digit is the characteristic; limiting it to 0..8 also keeps the table index in
  // bounds.
  const int a = index_of(itrunc(p03d / 1000.0f), 8);
  if (a < 0) return RMISSD;  // no such characteristic
  // The last three digits are the change in tenths: 7021 has sign -1 and 21, so the result is
  // -2.1.
  const double ppp = imod(itrunc(p03d), 1000.0);
  return static_cast<float>(kSign[static_cast<std::size_t>(a)] * ppp) / 10.0f;
}

float pr_ptsy_(float p03d) {
  if (ermiss(p03d)) return RMISSD;
  // Keeps the characteristic and overwrites the amount with 999, so 7021 becomes 7999.
  return fin(static_cast<float>(itrunc(p03d / 1000.0f) * 1000.0 + 999.0));
}

float pr_quot_(float x, float y) {
  if (ermiss(x) || ermiss(y) || y == 0.0f) return RMISSD;
  return fin(x / y);
}

float pr_dmax_(float t00x, float t06x, float tdxc) {
  // Both six-hour values are required, while tdxc can only raise the result. The Celsius maximum
  // leaves in Fahrenheit.
  if (ermiss(t00x) || ermiss(t06x)) return RMISSD;
  float t = std::max(t00x, t06x);
  if (!ermiss(tdxc)) t = std::max(t, tdxc);
  return pr_tmcf_(t);
}

float pr_dmin_(float t12n, float t18n) {
  if (ermiss(t12n) || ermiss(t18n)) return RMISSD;
  return pr_tmcf_(std::min(t12n, t18n));
}

// Packs three rounded values into one integer, three digits apart. The offset of 200 keeps
// moderate negatives positive and leaves 0 for an absent field. Values 50, 70 and 30 give
// 230270250.
float pr_tpfr_(float tmin, float tmax, float pp24) {
  bool any = false;
  double v = 0.0;
  if (!ermiss(tmin)) {
    v += double{rnd(tmin)} + 200.0;
    any = true;
  }
  if (!ermiss(tmax)) {
    v += double{rnd(tmax)} * 1000.0 + 200000.0;
    any = true;
  }
  if (!ermiss(pp24)) {
    v += double{rnd(pp24)} * 1000000.0 + 200000000.0;
    any = true;
  }
  int packed = 0;
  // A packed value that leaves 32 bits would come back as other numbers.
  if (!any || !to_int(v, packed)) return RMISSD;
  // The float carries the integer's bits, not its value, so a reader must cast the bits back
  // before splitting the digits.
  return std::bit_cast<float>(packed);
}

float pr_heat_(float tmpf, float relh) {
  if (ermiss(tmpf) || ermiss(relh)) return RMISSD;
  const float t = tmpf, r = relh;
  if (t <= 40.0f) return fin(t);
  float h = 0.5f * (t + 61.0f + (t - 68.0f) * 1.2f + r * 0.094f);
  // The simple estimate stands while it is below 80; the regression that follows is meant for
  // hotter conditions.
  if (h < 80.0f) return fin(h);
  const float t2 = t * t, r2 = r * r;
  h = -42.379f + 2.04901523f * t + 10.14333127f * r - 0.22475541f * t * r - 0.00683783f * t2 -
      0.05481717f * r2 + 0.00122874f * t2 * r + 0.00085282f * t * r2 - 0.00000199f * t2 * r2;
  // The temperature limits keep the root's argument from going negative. At 95 degrees and 9
  // percent the dry correction subtracts 1.
  if (r <= 13.0f && t >= 80.0f && t <= 112.0f)
    h = h - ((13.0f - r) / 4.0f) * fsqrt((17.0f - std::fabs(t - 95.0f)) / 17.0f);
  else if (r > 85.0f && t >= 80.0f && t <= 87.0f)
    h = h + ((r - 85.0f) / 10.0f) * ((87.0f - t) / 5.0f);
  return fin(h);
}

float pr_hmtr_(float tmpf, float dwpf) {
  if (ermiss(tmpf)) return RMISSD;
  const float e = pr_vapr_(pr_tmfc_(dwpf));
  if (ermiss(e)) return RMISSD;
  // Vapour pressure above 21 mb raises the temperature and a lower one reduces it.
  return fin(tmpf + (e - 21.0f));
}

float pr_wceq_(float tmpf, float sknt) {
  const float t = pr_tmfc_(tmpf);
  const float v = pr_knms_(sknt);
  if (ermiss(t) || ermiss(v)) return RMISSD;
  const auto w = [](float s) { return 10.0f * fsqrt(s) + 10.45f - s; };
  // Heat loss is scaled against that at 1.34 m/s, where the ratio is 1 and chill meets t without a
  // jump. At 0 C and 10 m/s the result is about -18 C.
  const float chill = v <= 1.34f ? t : 33.0f - (33.0f - t) * w(v) / w(1.34f);
  return pr_tmcf_(fin(chill));
}

float pr_wcht_(float tmpf, float sknt) {
  const float v = pr_knmh_(sknt);
  if (ermiss(tmpf) || ermiss(v)) return RMISSD;
  if (v <= 3.0f) return fin(tmpf);
  const float p = fpow(v, 0.16f);
  const float c = 35.74f + 0.6215f * tmpf - 35.75f * p + 0.4275f * tmpf * p;
  // The minimum stops the formula from reporting a chill warmer than the air.
  return fin(std::min(c, tmpf));
}

float pr_fosb_(float tmpc, float relh, float sped) {
  if (ermiss(tmpc) || ermiss(relh) || ermiss(sped)) return RMISSD;
  const float t = pr_tmcf_(tmpc);
  const float u = pr_knmh_(pr_mskn_(sped));
  if (ermiss(t) || ermiss(u)) return RMISSD;
  const float r = relh;
  // m is the fuel moisture, with one fit for each humidity band; t must be in Fahrenheit here.
  float m;
  if (r <= 10.0f)
    m = 0.03229f + 0.281073f * r - 0.000578f * r * t;
  else if (r <= 50.0f)
    m = 2.22749f + 0.160107f * r - 0.014784f * t;
  else
    m = 21.0606f + 0.005565f * (r * r) - 0.00035f * r * t - 0.483199f * r;
  const float d = m / 30.0f;
  const float eta = 1.0f - 2.0f * d + 1.5f * (d * d) - 0.5f * (d * d * d);
  // Moisture 0 makes eta 1 and moisture 30 makes it 0. The divisor scales a 30 mph wind at zero
  // moisture to about 100.
  return fin(eta * fsqrt(1.0f + u * u) / 0.3002f);
}

float pr_igro_(float tmpc, float sstc, float sped) {
  if (ermiss(tmpc) || ermiss(sstc) || ermiss(sped)) return RMISSD;
  if (!(sped >= 0.0f && sped <= 50.0f) || !(tmpc >= -20.0f && tmpc <= 0.0f) ||
      !(sstc >= -1.7f && sstc <= 12.0f))
    return RMISSD;
  const float p = (-1.7f - tmpc) * sped / (1.0f + 0.4f * (sstc + 1.7f));
  const float r = 1.1811f * (0.0273f * p + 0.000291f * (p * p) + 0.00000184f * (p * p * p));
  // p, and with it r, turns negative when moving air is warmer than -1.7 C, which counts as no
  // value rather than zero growth.
  if (r < 0.0f) return RMISSD;
  return fin(r);
}

}  // namespace broma
