// The precipitation type of a model column: wet-bulb temperatures by
// evaporative cooling, then the warm and cold areas of the layers that
// decide between snow, ice pellets, freezing rain and rain.
#include "app/core/ptype_model.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "common/fmath.h"
#include "common/missing.h"

namespace broma {

namespace {

// The evaporative-cooling iteration normally meets within a few dozen steps.
constexpr int kMaxWetBulbSteps = 200;

bool positive_number(float x) { return std::isfinite(x) && x > 0.0f; }

// Wet-bulb temperature (C) of air at t and d (C) and p (hPa, above 500).
float wet_bulb(float t, float d, float p) {
  const float dt = 0.1f * (t - d);
  const float c1 = 3.8f / p;
  const float c2 = static_cast<float>(7.5 * std::log(10.0));
  float w = smix_(vap_(d), p);
  float tnew = t, tdnew = d;
  int halvings = 0;
  auto step_size = [&] {
    const float x = (tnew + tdnew) / 2.0f;
    const float b = x / (237.0f + x);
    return c1 * c2 * fexp(c2 * b) * 237.0f * dt / ((237.0f + x) * (237.0f + x));
  };
  float dw = step_size();
  for (int k = 0; k < kMaxWetBulbSteps; ++k) {
    const float wlast = w, tlast = tnew, tdlast = tdnew;
    w = w + dw;
    const float e = p * w / 0.622f;
    const float a = flog(e / 6.1078f) / 17.2694f;
    tdnew = a * 237.3f / (1.0f - a);
    tnew = tnew - dw * 2500000.0f / (wlast * 1952.0f + 1004.0f);
    if (std::fabs(tnew - tdnew) < 0.05f) break;
    if (tdnew > tnew) {
      // Overshot saturation: go back and take half the step.
      ++halvings;
      dw = dw * 0.5f;
      w = wlast;
      tnew = tlast;
      tdnew = tdlast;
    } else if (halvings > 0) {
      dw = dw * 0.5f;
    } else {
      dw = step_size();
    }
  }
  // Without convergence the last estimate stands.
  return (tnew + tdnew) / 2.0f;
}

// Depth (m) of a layer between two pressures at temperature t and humidity q.
float layer_depth(float q, float t, float pbottom, float ptop) {
  return 29.289797f * (1.0f + 0.608f * q) * t * flog(pbottom / ptop);
}

}  // namespace

float vap_(float td) { return 6.1078f * fexp(17.2694f * td / (237.3f + td)); }

float smix_(float ew, float press) { return 0.622f * ew / press; }

void wetblb_(std::span<const float> temp1, std::span<const float> td1, std::span<const float> press1, int lvl,
             std::span<float> tempw) {
  if (lvl <= 0) return;
  const std::size_t n =
      std::min({static_cast<std::size_t>(lvl), temp1.size(), td1.size(), press1.size(), tempw.size()});
  // Working copies in C and hPa, as many as the column has.
  std::vector<float> temp(n), td(n), press(n);
  for (std::size_t l = 0; l < n; ++l) {
    temp[l] = temp1[l] - 273.15f;
    td[l] = td1[l] - 273.15f;
    press[l] = 0.01f * press1[l];
  }
  for (std::size_t l = 0; l < n; ++l) {
    float result = temp[l];
    if (press[l] > 500.0f) result = wet_bulb(temp[l], td[l], press[l]);
    tempw[l] = std::isfinite(result) ? result + 273.15f : RMISSD;
  }
}

void calwxt_(std::span<const float> t, std::span<const float> q, std::span<const float> p,
             std::span<const float> pint, std::span<float> td, std::span<float> twet, int lmh, int lm, float& ppt,
             int& iwx) {
  ppt = 0.2f;
  iwx = kWxNone;
  const auto n = static_cast<std::size_t>(lmh < 1 ? 0 : lmh);
  if (lmh < 1 || lm < lmh || t.size() < n || q.size() < n || p.size() < n || pint.size() < n + 1 ||
      td.size() < n || twet.size() < n) {
    iwx = IMISSD;
    return;
  }
  for (std::size_t l = 0; l < n; ++l)
    if (!positive_number(t[l]) || !positive_number(p[l]) || !std::isfinite(q[l]) || !positive_number(pint[l])) {
      iwx = IMISSD;
      return;
    }
  if (!positive_number(pint[n])) {
    iwx = IMISSD;
    return;
  }

  const std::size_t low = n - 1;  // the lowest layer
  const float psfck = pint[n];
  float areap4 = 0.0f, areas8 = 0.0f, surfw = 0.0f, surfc = 0.0f;

  // Dew points, and the highest, warmest and coldest saturated layers between
  // 500 hPa and 70 hPa above the ground, with a looser test when none is found.
  std::vector<float> dew(n);
  std::size_t lice = low;
  float twarm = t[low], tcold = t[low];
  for (float tdchk = 2.0f;; tdchk += 2.0f) {
    tcold = twarm = t[low];
    lice = low;
    for (std::size_t l = 0; l < n; ++l) {
      const float qkl = std::max(q[l], 1.0e-12f);
      float tdpre;
      if (q[l] < 3.0e-12f) {
        // A dry layer is far from saturation.
        dew[l] = t[l] - 40.0f;
        tdpre = 40.0f;
      } else {
        const float a = flog(qkl * p[l] / (610.78f * (0.378f * qkl + 0.622f)));
        const float tdkl = 273.15f + 237.3f * a / (17.269f - a);
        dew[l] = std::min(tdkl, t[l]);
        tdpre = t[l] - tdkl;
      }
      if (p[l] >= 50000.0f && p[l] <= psfck - 7000.0f && tdpre < tdchk) {
        if (p[l] < p[lice]) lice = l;
        if (t[l] > twarm) twarm = t[l];
        if (t[l] < tcold) tcold = t[l];
      }
    }
    if (!(t[low] == tcold && tdchk < 6.0f)) break;
  }

  std::vector<float> wet(n);
  wetblb_(t, dew, p, lmh, wet);

  // Warm area above -4 C from the ground up to the highest saturated layer.
  float pintk1 = psfck;
  for (std::size_t l = low + 1; l-- > lice;) {
    const float pintk2 = pint[l];
    const float dzkl = layer_depth(q[l], t[l], pintk1, pintk2);
    if (wet[l] >= 269.15f) areap4 = areap4 + (wet[l] - 269.15f) * dzkl;
    pintk1 = pintk2;
  }

  // Area about 0 C of the lowest 150 hPa.
  const float pm150 = psfck - 15000.0f;
  pintk1 = psfck;
  for (std::size_t l = low + 1; l-- > 0;) {
    const float pintk2 = pint[l];
    if (pintk1 >= pm150) {
      const float dzkl = layer_depth(q[l], t[l], pintk1, pintk2 < pm150 ? pm150 : pintk2);
      areas8 = areas8 + (wet[l] - 273.15f) * dzkl;
    }
    pintk1 = pintk2;
  }

  // Warm area under the first freezing layer and cold area under the warmest
  // saturated temperature, from the ground up.
  bool freezing = false, warm = false;
  pintk1 = psfck;
  for (std::size_t l = low + 1; l-- > 0;) {
    const float pintk2 = pint[l];
    if (t[l] <= 273.15f) freezing = true;
    if (t[l] >= twarm) warm = true;
    const float e = (wet[l] - 273.15f) * layer_depth(q[l], t[l], pintk1, pintk2);
    if (!freezing && wet[l] >= 273.15f) surfw = surfw + e;
    if (!warm && wet[l] <= 273.15f) surfc = surfc + e;
    pintk1 = pintk2;
  }

  for (std::size_t l = 0; l < n; ++l)
    if (!std::isfinite(dew[l]) || !std::isfinite(wet[l]) || wet[l] == RMISSD) {
      iwx = IMISSD;
      return;
    }
  if (!std::isfinite(areap4) || !std::isfinite(areas8) || !std::isfinite(surfw) || !std::isfinite(surfc)) {
    iwx = IMISSD;
    return;
  }
  std::copy(dew.begin(), dew.end(), td.begin());
  std::copy(wet.begin(), wet.end(), twet.begin());

  const float tlmhk = t[low];
  if (tcold > 269.15f)
    iwx = tlmhk <= 273.15f ? kWxFreezingRain : kWxRain;
  else if (areap4 < 3000.0f)
    iwx = kWxSnow;
  else if (surfc <= -3000.0f || (areas8 <= -3000.0f && surfw < 50.0f))
    iwx = kWxIcePellets;
  else
    iwx = tlmhk < 273.15f ? kWxFreezingRain : kWxRain;
}

}  // namespace broma

void calwxt_(float* t, float* q, float* p, float* pint, float* td, float* twet, int* lmh, int* lm, float* ppt,
             int* iwx) {
  float ppt_out = 0.2f;
  int iwx_out = broma::IMISSD;
  if (t && q && p && pint && td && twet && lmh && lm && *lm >= 1) {
    const auto n = static_cast<std::size_t>(*lm);
    broma::calwxt_({t, n}, {q, n}, {p, n}, {pint, n + 1}, {td, n}, {twet, n}, *lmh, *lm, ppt_out, iwx_out);
  }
  if (ppt) *ppt = ppt_out;
  if (iwx) *iwx = iwx_out;
}
