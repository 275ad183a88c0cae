// Layer means of the current sounding. Every mean goes through one average
// over the snapshot's levels, so all of them bound a layer and pass over
// missing values in the same way.
#include "app/core/layer_means.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "app/core/indices.h"
#include "app/core/profile.h"
#include "app/core/snapshot.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "common/missing.h"

namespace broma {

namespace {

struct Point {
  float p, t, td, om;
};

Point at_level(int i, const SndgColumns& c, int omeg) {
  return {sndg_value(i, c.pres), sndg_value(i, c.temp), sndg_value(i, c.dwpt), sndg_value(i, omeg)};
}

template <std::size_t N>
bool all_valid(const std::array<float, N>& v) {
  for (float x : v)
    if (!qc(x)) return false;
  return true;
}

// The snapshot a layer average reads and the column of vertical motion, -1
// for the averages that do not read it (an interpolated vertical motion
// costs a scan of the column).
struct Profile {
  const SoundingSnapshot& s;
  int omeg;
  // i_temp, i_dwpt and i_omeg at p.
  Point interpolated(float p) const {
    return {p, s.env().temp(p), s.env().dwpt(p), omeg >= 0 ? i_omeg(p, 0) : RMISSD};
  }
};

Profile profile(int omeg = -1) { return {*SoundingSnapshot::current(), omeg}; }

// The levels of a layer: from the lowest at or above the bottom, advanced to
// the first with a value in first_col (past one lying exactly at the
// bottom), up to the highest at or below the top (under one lying exactly
// at it).
struct LayerLevels {
  int first, last;
};
LayerLevels layer_levels(const SoundingSnapshot& s, float bottom, float top, int first_col) {
  const int n = s.levels();
  int first = s.first_at_or_above(bottom);
  while (first < n && !qc(sndg_value(first, first_col))) ++first;
  if (first < n && s.level(first).p == bottom) ++first;
  int last = s.last_at_or_below(top);
  if (last >= 0 && s.level(last).p == top) --last;
  return {first, last};
}

// The shared average. first_col decides where the levels start, level_col
// which of them count; a level whose quantities are not all valid does not
// count either (one missing value would otherwise be averaged in as -9999).
// level_quantity(i) gives the quantities of level i.
template <std::size_t N, class Quantity, class LevelQuantity>
bool layer_average(const Profile& prof, float bottom, float top, int first_col, int level_col, Quantity quantity,
                   LevelQuantity level_quantity, std::array<float, N>& mean) {
  const std::array<float, N> qbot = quantity(prof.interpolated(bottom));
  const std::array<float, N> qtop = quantity(prof.interpolated(top));
  if (!all_valid(qbot) || !all_valid(qtop)) return false;

  const LayerLevels range = layer_levels(prof.s, bottom, top, first_col);
  std::array<double, N> sum{};
  std::array<float, N> prev = qbot;
  int count = 1;
  for (int i = range.first; i <= range.last; ++i) {
    if (!qc(sndg_value(i, level_col))) continue;
    const std::array<float, N> q = level_quantity(i);
    if (!all_valid(q)) continue;
    for (std::size_t k = 0; k < N; ++k) {
      sum[k] += (static_cast<double>(prev[k]) + q[k]) / 2.0;
      prev[k] = q[k];
    }
    ++count;
  }
  for (std::size_t k = 0; k < N; ++k) {
    sum[k] += (static_cast<double>(prev[k]) + qtop[k]) / 2.0;
    mean[k] = static_cast<float>(sum[k] / count);
  }
  return true;
}

// The average of quantities worked out from each level's own values.
template <std::size_t N, class Quantity>
bool layer_average(float bottom, float top, int first_col, int level_col, Quantity quantity,
                   std::array<float, N>& mean, int omeg = -1) {
  const Profile prof = profile(omeg);
  const SndgColumns& c = prof.s.columns();
  return layer_average(
      prof, bottom, top, first_col, level_col, quantity, [&](int i) { return quantity(at_level(i, c, prof.omeg)); },
      mean);
}

float surface_pressure() {
  const int s = sfc();
  return s >= 0 ? sndg_value(s, getParmIndex("PRES")) : RMISSD;
}

bool have(std::initializer_list<const char*> names) {
  if (!have_sounding()) return false;
  for (const char* name : names)
    if (getParmIndex(name) < 0) return false;
  return true;
}

// The lowest 100 mb unless a bound is given.
void default_lowest_100(float& bottom, float& top) {
  const float psfc = surface_pressure();
  if (bottom == -1.0f) bottom = psfc;
  if (top == -1.0f) top = qc(psfc) ? psfc - 100.0f : RMISSD;
}

// A level that has no temperature there cannot start the average: use the
// surface instead.
void bottom_needs(float& bottom, float (*value)(float, int)) {
  if (!qc(value(bottom, 0))) bottom = surface_pressure();
}

// The mean of one quantity, or -9999.
template <class Quantity>
float single_average(float bottom, float top, int first_col, int level_col, Quantity quantity, int omeg = -1) {
  std::array<float, 1> m{};
  if (!layer_average(
          bottom, top, first_col, level_col, [&](const Point& x) { return std::array<float, 1>{quantity(x)}; }, m,
          omeg))
    return RMISSD;
  return m[0];
}

// The lowest 100 mb unless a bound is given, for a mean over the levels
// that have column; false when the sounding lacks it.
bool lowest_100_layer(const char* column, float& bottom, float& top) {
  if (!have({"PRES", column})) return false;
  default_lowest_100(bottom, top);
  bottom_needs(bottom, i_temp);
  return true;
}

template <class Quantity>
float lowest_100_mean(float& result, float bottom, float top, const char* column, Quantity quantity) {
  result = RMISSD;
  if (!lowest_100_layer(column, bottom, top)) return result;
  const int c = getParmIndex(column);
  result = single_average(bottom, top, c, c, quantity);
  return result;
}

}  // namespace

float mean_mixratio(float& result, float bottom, float top) {
  result = RMISSD;
  if (!lowest_100_layer("DWPT", bottom, top)) return result;
  std::array<float, 2> m{};
  const int dc = getParmIndex("DWPT");
  if (layer_average(
          bottom, top, dc, dc,
          [](const Point& x) {
            return std::array<float, 2>{x.p, x.td};
          },
          m))
    result = mixratio(m[0], m[1]);
  return result;
}

float mean_relhum(float& result, float bottom, float top) {
  result = RMISSD;
  if (!have({"PRES", "DWPT", "TEMP"})) return result;
  if (bottom == -1.0f) bottom = surface_pressure();
  if (top == -1.0f) top = top_pres();
  // The 50-mb steps below end at the bottom, which no sounding puts beyond
  // the ceiling.
  if (!std::isfinite(top) || !(bottom <= kPressureCeiling)) return result;
  // No dew point exists above the top of the atmosphere: start the 50-mb
  // steps at the first of them at or below 0 mb (a huge negative top would
  // otherwise never move).
  if (top < 0.0f) {
    top = std::fmod(top, 50.0f);
    if (top < 0.0f) top += 50.0f;
  }
  while (!qc(i_dwpt(top, 0)) && top < bottom) top += 50.0f;
  if (!(top < bottom)) return result;
  bottom_needs(bottom, i_temp);
  std::array<float, 3> m{};
  const int dc = getParmIndex("DWPT");
  if (layer_average(
          bottom, top, dc, dc,
          [](const Point& x) {
            return std::array<float, 3>{x.p, x.td, x.t};
          },
          m)) {
    const float wd = mixratio(m[0], m[1]);
    const float wt = mixratio(m[0], m[2]);
    if (qc(wd) && qc(wt) && wt != 0.0f) result = static_cast<float>(100.0 * wd / wt);
  }
  return result;
}

float mean_dwpt(float& result, float bottom, float top) {
  return lowest_100_mean(result, bottom, top, "DWPT", [](const Point& x) { return x.td; });
}

float mean_theta(float& result, float bottom, float top) {
  return lowest_100_mean(result, bottom, top, "TEMP", [](const Point& x) { return theta(x.p, x.t, 1000.0f); });
}

float Mean_WBtemp(float& result, float bottom, float top) {
  result = RMISSD;
  if (!have({"PRES", "TEMP", "DWPT"})) return result;
  if (bottom == -1.0f) bottom = surface_pressure();
  if (top == -1.0f) {
    float wb0;
    top = wb_lvl(wb0, 0.0f);
  }
  bottom_needs(bottom, i_dwpt);
  result = single_average(bottom, top, getParmIndex("TEMP"), getParmIndex("DWPT"),
                          [](const Point& x) { return wetbulb(x.p, x.t, x.td); });
  return result;
}

float Mean_thetae(float& result, float bottom, float top) {
  std::vector<float> known;
  return Mean_thetae(result, bottom, top, known);
}

float Mean_thetae(float& result, float bottom, float top, std::vector<float>& known) {
  result = RMISSD;
  if (!have({"PRES", "TEMP", "DWPT"})) return result;
  if (bottom == -1.0f || top == -1.0f) {
    float wb0;
    if (!qc(wb_lvl(wb0, 0.0f))) return result;
    if (bottom == -1.0f) bottom = wb0 + 50.0f;
    if (top == -1.0f) top = wb0 - 50.0f;
  }
  const Profile prof = profile();
  if (!qc(prof.s.env().dwpt(bottom))) bottom = surface_pressure();
  const SndgColumns& c = prof.s.columns();
  known.resize(static_cast<std::size_t>(prof.s.levels()), std::nanf(""));
  auto quantity = [](const Point& x) { return std::array<float, 1>{thetae(x.p, x.t, x.td)}; };
  auto level_quantity = [&](int i) {
    float& q = known[static_cast<std::size_t>(i)];
    if (std::isnan(q)) q = quantity(at_level(i, c, prof.omeg))[0];
    return std::array<float, 1>{q};
  };
  std::array<float, 1> m{};
  if (layer_average(prof, bottom, top, c.temp, c.dwpt, quantity, level_quantity, m)) result = m[0];
  return result;
}

float mean_temp(float& result, float bottom, float top) {
  return lowest_100_mean(result, bottom, top, "TEMP", [](const Point& x) { return x.t; });
}

float mean_omeg(float& result, float bottom, float top) {
  result = RMISSD;
  if (!have({"PRES", "OMEG"})) return result;
  if (bottom == -1.0f) bottom = 700.0f;
  if (top == -1.0f) top = 500.0f;
  bottom_needs(bottom, i_temp);
  const int oc = getParmIndex("OMEG");
  result = single_average(bottom, top, oc, oc, [](const Point& x) { return x.om; }, oc);
  return result;
}

}  // namespace broma
