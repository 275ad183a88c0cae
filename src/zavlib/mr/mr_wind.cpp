// Winds given on height and the pressures of the levels they add.
#include <cmath>

#include "zavlib/mr/mr.h"
#include "zavlib/mr/mr_detail.h"

namespace broma {

using namespace mr_detail;

namespace {

bool same_height(float a, float b) { return std::fabs(a - b) < 1.0f; }

// The heights of the levels at positions k-1 (zold) and k (znxt).
struct HeightWindow {
  int k = 0;
  float zold = 0.0f;
  float znxt = 0.0f;
};

bool open_window(MrSounding& s, HeightWindow& w) {
  const Row& sfc = level(s, 1);
  if (s.nlev > 1 && present(sfc[MR_PRES]) && present(sfc[MR_HGHT])) {
    w = {2, sfc[MR_HGHT], level(s, 2)[MR_HGHT]};
  } else if (s.nlev > 2) {
    w = {3, level(s, 2)[MR_HGHT], level(s, 3)[MR_HGHT]};
  } else {
    return false;
  }
  return present(w.zold) && present(w.znxt);
}

void fill_if_calm(Row& r, float drct, float sped) {
  if (present(r[MR_DRCT]) && present(r[MR_SPED])) return;
  r[MR_DRCT] = drct;
  r[MR_SPED] = sped;
}

// Merges one wind; false once the window has closed (no height to go on).
bool merge_wind(MrSounding& s, HeightWindow& w, float h, float drct, float sped) {
  if (!present(h) || !present(drct) || !present(sped)) return true;
  if (same_height(w.zold, h)) {
    fill_if_calm(level(s, w.k - 1), drct, sped);
    return true;
  }
  if (h <= w.zold) return true;
  if (h >= w.znxt) {
    while (h > w.znxt) {
      w.zold = w.znxt;
      ++w.k;
      if (w.k > s.nlev || !present(level(s, w.k)[MR_HGHT])) return false;
      w.znxt = level(s, w.k)[MR_HGHT];
    }
    // Just above the level passed counts as that level's height too.
    if (same_height(w.zold, h)) {
      fill_if_calm(level(s, w.k - 1), drct, sped);
      return true;
    }
  }
  if (same_height(w.znxt, h)) {
    fill_if_calm(level(s, w.k), drct, sped);
    return true;
  }
  if (!append_row(s, {RMISSD, RMISSD, RMISSD, drct, sped, h}, MR_TYPE_WIND)) return true;
  insert_last_at(s, w.k);
  ++w.k;
  w.zold = h;
  return true;
}

bool merge_part(MrSounding& s, HeightWindow& w, const Part& p, int first) {
  for (int l = first; l <= p.count; ++l)
    if (!merge_wind(s, w, p.at(l, 1), p.at(l, 2), p.at(l, 3))) return false;
  return true;
}

void set_pressure(Row& r, double p) {
  if (std::isfinite(p) && p > 0.0) r[MR_PRES] = static_cast<float>(p);
}

// Downward from the top, by the scale height of the nearest reference above.
void pressures_by_scale_height(MrSounding& s) {
  bool have_ref = false;
  float pt = 0.0f, ht = 0.0f, st = 0.0f;
  for (int k = s.nlev; k >= 1; --k) {
    Row& r = level(s, k);
    const float sc = sclhgt_at(s, k);
    if (present(r[MR_PRES]) && present(r[MR_HGHT]) && present(sc)) {
      have_ref = true;
      pt = r[MR_PRES];
      ht = r[MR_HGHT];
      st = sc;
    } else if (have_ref && present(r[MR_HGHT]) && !present(r[MR_PRES]) && st != 0.0f) {
      set_pressure(r, pt * std::exp(static_cast<double>(ht - r[MR_HGHT]) / st));
    }
  }
}

// Between consecutive levels that have pressure and height, log-linear in
// height.
void pressures_between(MrSounding& s) {
  int bot = 0;
  for (int k = 1; k <= s.nlev; ++k) {
    const Row& top = level(s, k);
    if (!present(top[MR_PRES]) || !present(top[MR_HGHT])) continue;
    if (bot > 0) {
      const Row& b = level(s, bot);
      const float dz = top[MR_HGHT] - b[MR_HGHT];
      const bool usable_pair = dz != 0.0f && b[MR_PRES] > 0.0f && top[MR_PRES] > 0.0f;
      const double lnp = usable_pair ? std::log(static_cast<double>(top[MR_PRES]) / b[MR_PRES]) : 0.0;
      for (int i = bot + 1; usable_pair && i < k; ++i) {
        Row& r = level(s, i);
        if (present(r[MR_HGHT]))
          set_pressure(r, b[MR_PRES] * std::exp(static_cast<double>(r[MR_HGHT] - b[MR_HGHT]) / dz * lnp));
      }
    }
    bot = k;
  }
}

}  // namespace

void mr_sigw_(std::span<const float> datsgw, int nsgw, std::span<const float> datasw, int nasw,
              MrSounding& snd, int& iret) {
  iret = 0;
  if (!usable(snd) || snd.nlev < 1) return;
  const Part below(datsgw, nsgw, MR_WSGW);
  const Part above(datasw, nasw, MR_WSGW);
  // A first height of exactly 0 is the surface wind mr_srfc_ took.
  const int istart = below.count > 0 && below.at(1, 1) == 0.0f ? 2 : 1;
  HeightWindow w;
  if (!open_window(snd, w)) return;
  if (merge_part(snd, w, below, istart)) merge_part(snd, w, above, 1);
}

void mr_intp_(int iztype, MrSounding& snd, int& iret) {
  iret = 0;
  if (!usable(snd)) return;
  if (iztype == 2 || iztype == 3)
    pressures_by_scale_height(snd);
  else
    pressures_between(snd);
}

}  // namespace broma
