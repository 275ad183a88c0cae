// Heights of the levels known by pressure.
#include <cmath>

#include "prmcnvlib/pc/pc.h"
#include "prmcnvlib/pr/pr.h"
#include "zavlib/mr/mr.h"
#include "zavlib/mr/mr_detail.h"

namespace broma {

using namespace mr_detail;

namespace {

// Pressure, temperature, dew point and height a layer starts from.
struct Base {
  float p, t, td, h;
};

Base base_of(const Row& r) { return {r[MR_PRES], r[MR_TEMP], r[MR_DWPT], r[MR_HGHT]}; }

bool complete(const Row& r) { return present(r[MR_PRES]) && present(r[MR_TEMP]) && present(r[MR_HGHT]); }

// First position from `from` (up to `last`) with pressure, temperature and
// height; 0 when none.
int first_complete(MrSounding& s, int from, int last) {
  for (int k = from; k <= last; ++k)
    if (complete(level(s, k))) return k;
  return 0;
}

// One stretch of method 3 from the base at position b: integrates scale
// heights up to the next level reported with temperature and height and
// returns its position (0 when the top was passed), with the height
// integrated there in zk.
int integrate_stretch(MrSounding& s, int b, float& zk) {
  Base run = base_of(level(s, b));
  for (int j = b + 1; j <= s.nlev; ++j) {
    const Row& r = level(s, j);
    const float sc = pr_sclh_(run.t, r[MR_TEMP], run.td, r[MR_DWPT], run.p, r[MR_PRES]);
    sclhgt_at(s, j) = sc;
    const float z = pr_mhgt_(run.h, run.p, r[MR_PRES], sc);
    if (present(z)) run = {r[MR_PRES], r[MR_TEMP], r[MR_DWPT], z};
    if (present(r[MR_TEMP]) && present(r[MR_HGHT])) {
      zk = z;
      return j;
    }
  }
  return 0;
}

// Stretches the scale heights of positions b+1..klev so that the integrated
// height meets the reported one; a ratio that cannot be formed leaves them.
void correct_scale_heights(MrSounding& s, int b, int klev, float zk) {
  const float zbase = level(s, b)[MR_HGHT];
  const float denom = zk - zbase;
  if (!present(zk) || denom == 0.0f) return;
  const float ratio = (level(s, klev)[MR_HGHT] - zbase) / denom;
  if (!std::isfinite(ratio)) return;
  for (int j = b + 1; j <= klev; ++j) {
    float& sc = sclhgt_at(s, j);
    if (present(sc) && std::isfinite(sc * ratio)) sc *= ratio;
  }
}

// Heights of positions b+1..last chained from the base with the scale
// heights; a missing result carries upward.
void chain_heights(MrSounding& s, int b, int last) {
  float h = level(s, b)[MR_HGHT];
  float p = level(s, b)[MR_PRES];
  for (int i = b + 1; i <= last; ++i) {
    Row& r = level(s, i);
    h = pr_mhgt_(h, p, r[MR_PRES], sclhgt_at(s, i));
    r[MR_HGHT] = h;
    p = r[MR_PRES];
  }
}

// Log-pressure interpolation at p between (pbot, hbot) and (ptop, htop).
float log_interp(float p, float pbot, float hbot, float ptop, float htop) {
  if (!(p > 0.0f && pbot > 0.0f && ptop > 0.0f)) return RMISSD;
  const double span = std::log(static_cast<double>(ptop) / pbot);
  if (span == 0.0) return RMISSD;
  const float h = static_cast<float>(hbot + (htop - hbot) * (std::log(static_cast<double>(p) / pbot) / span));
  return std::isfinite(h) ? h : RMISSD;
}

// The first position above k whose level has a height and a pressure
// below p; 0 when none.
int find_top(MrSounding& s, int k, int maxlev, float p) {
  for (int j = k + 1; j <= maxlev; ++j) {
    const Row& r = level(s, j);
    if (present(r[MR_HGHT]) && present(r[MR_PRES]) && r[MR_PRES] < p) return j;
  }
  return 0;
}

void interpolate_below(MrSounding& s, int maxlev) {
  bool have_bottom = false;
  float pbot = 0.0f, hbot = 0.0f;
  int top = 0;
  for (int k = 1; k <= maxlev; ++k) {
    Row& r = level(s, k);
    if (!present(r[MR_PRES])) continue;
    if (present(r[MR_HGHT])) {
      have_bottom = true;
      pbot = r[MR_PRES];
      hbot = r[MR_HGHT];
      top = 0;
      continue;
    }
    if (!have_bottom) continue;
    if (top <= k || !(level(s, top)[MR_PRES] < r[MR_PRES])) top = find_top(s, k, maxlev, r[MR_PRES]);
    if (top == 0) continue;
    r[MR_HGHT] = log_interp(r[MR_PRES], pbot, hbot, level(s, top)[MR_PRES], level(s, top)[MR_HGHT]);
  }
}

void extrapolate_above(MrSounding& s, int maxlev) {
  Base b{RMISSD, RMISSD, RMISSD, RMISSD};
  if (maxlev > 0) b = base_of(level(s, maxlev));
  for (int k = maxlev + 1; k <= s.nlev; ++k) {
    Row& r = level(s, k);
    if (!present(r[MR_HGHT])) r[MR_HGHT] = pc_mhgt_(b.t, r[MR_TEMP], b.td, r[MR_DWPT], b.p, r[MR_PRES], b.h);
    if (present(r[MR_TEMP]) && present(r[MR_HGHT])) b = base_of(r);
  }
}

}  // namespace

void mr_scmz_(MrSounding& snd, int& iret) {
  iret = 0;
  if (!usable(snd)) return;
  int b = first_complete(snd, 1, snd.nlev);
  while (b > 0) {
    float zk = RMISSD;
    const int klev = integrate_stretch(snd, b, zk);
    if (klev > 0) correct_scale_heights(snd, b, klev, zk);
    chain_heights(snd, b, klev > 0 ? klev - 1 : snd.nlev);
    b = klev;
  }
}

void mr_mhgt_(MrSounding& snd, int& iret) {
  iret = 0;
  if (!usable(snd)) return;
  const int b = first_complete(snd, 1, snd.nlev - 1);
  if (b == 0) return;
  Base base = base_of(level(snd, b));
  for (int j = b + 1; j <= snd.nlev; ++j) {
    Row& r = level(snd, j);
    const float sc = pr_sclh_(base.t, r[MR_TEMP], base.td, r[MR_DWPT], base.p, r[MR_PRES]);
    if (!present(sc)) continue;
    sclhgt_at(snd, j) = sc;
    const float z = pr_mhgt_(base.h, base.p, r[MR_PRES], sc);
    if (!present(z)) continue;
    r[MR_HGHT] = z;
    base = base_of(r);
  }
}

void mr_intz_(MrSounding& snd, int& iret) {
  iret = 0;
  if (!usable(snd) || snd.nlev <= 1) return;
  int maxlev = 0;
  for (int k = snd.nlev; k >= 1 && maxlev == 0; --k)
    if (present(level(snd, k)[MR_HGHT])) maxlev = k;
  interpolate_below(snd, maxlev);
  extrapolate_above(snd, maxlev);
}

}  // namespace broma
