// Values of the current sounding at any pressure or height, the columns and
// winds looked up at many pressures of one profile, the surface and heights
// above ground, and the edits of the whole working profile.
#include "app/core/profile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "app/core/snapshot.h"
#include "app/core/thermo.h"
#include "common/missing.h"
#include "common/trace.h"

namespace broma {

namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Names match the way getParmIndex matches them: ignoring case.
bool is_name(std::string_view name, std::string_view upper_name) {
  if (name.size() != upper_name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (upper(name[i]) != upper_name[i]) return false;
  return true;
}

int coord_column(int mode) {
  if (mode == 0) return getParmIndex("PRES");
  if (mode == 1) return getParmIndex("HGHT");
  return -1;
}

// sfc() as an index that really addresses a working level, or -1.
int surface_level() {
  const int s = sfc();
  return (s >= 0 && s < sndg_levels()) ? s : -1;
}

// Linear in ln p between two levels, in two steps so that lookups of several
// values between the same levels at one pressure share the logarithms.
double logp_weight(float level, float cabove, float cbelow) {
  const float num = static_cast<float>(std::log(static_cast<double>(cbelow) / level));
  const float den = static_cast<float>(std::log(static_cast<double>(cbelow) / cabove));
  return static_cast<double>(num) / den;
}
float logp_interp(double weight, float vabove, float vbelow) {
  return finite_or_missing(vbelow + weight * (static_cast<double>(vabove) - vbelow));
}

// sndg_value of a row known to be a working level, for a column known to be >= 0.
float cell(const std::vector<float>& row, int col) {
  return static_cast<std::size_t>(col) < row.size() ? row[static_cast<std::size_t>(col)] : RMISSD;
}

// getlevelindex with the coordinate column already found.
int level_index(int col, int cc, int direction, int mode, float level) {
  if (cc < 0 || col < 0) return -1;
  const int n = sndg_levels();
  // A level without a valid coordinate lies nowhere, so it never brackets.
  if (direction == 1) {
    for (int i = 0; i < n; ++i) {
      const std::vector<float>& row = (*sndg)[static_cast<std::size_t>(i)];
      const float c = cell(row, cc);
      if (!qc(c)) continue;
      const bool above = mode == 0 ? c <= level : c >= level;
      if (above && qc(cell(row, col))) return i;
    }
  } else {
    for (int i = n - 1; i >= 0; --i) {
      const std::vector<float>& row = (*sndg)[static_cast<std::size_t>(i)];
      const float c = cell(row, cc);
      if (!qc(c)) continue;
      const bool below = mode == 0 ? c >= level : c <= level;
      if (below && qc(cell(row, col))) return i;
    }
  }
  return -1;
}

// Wind components at a level, interpolated as a vector between the
// brackets found on the "DRCT" column; false when there is no wind there.
bool wind_uv(int cc, float level, int mode, float& u, float& v) {
  const int dc = getParmIndex("DRCT");
  const int sc = getParmIndex("SPED");
  if (dc < 0 || sc < 0) return false;
  const int above = level_index(dc, cc, 1, mode, level);
  const int below = level_index(dc, cc, 0, mode, level);
  if (above < 0 || below < 0) return false;
  const float ua = ucomp(sndg_value(above, dc), sndg_value(above, sc));
  const float va = vcomp(sndg_value(above, dc), sndg_value(above, sc));
  u = ua;
  v = va;
  if (above != below) {
    const float ub = ucomp(sndg_value(below, dc), sndg_value(below, sc));
    const float vb = vcomp(sndg_value(below, dc), sndg_value(below, sc));
    const float ca = sndg_value(above, cc), cb = sndg_value(below, cc);
    u = interp_gen(mode, ua, ub, level, ca, cb);
    v = interp_gen(mode, va, vb, level, ca, cb);
  }
  return qc(u) && qc(v);
}

}  // namespace

int getlevelindex(int col, int direction, int mode, float level) {
  if (!have_sounding()) return -1;
  return level_index(col, coord_column(mode), direction, mode, level);
}

float interp_gen(int mode, float vabove, float vbelow, float level, float cabove, float cbelow) {
  if (!qc(vabove) || !qc(vbelow) || !qc(cabove) || !qc(cbelow)) return RMISSD;
  // Equal coordinates or pressures of 0 or below have no finite answer.
  if (mode == 0) return logp_interp(logp_weight(level, cabove, cbelow), vabove, vbelow);
  if (mode == 1) {
    return finite_or_missing(vbelow + (static_cast<double>(vabove) - vbelow) * (static_cast<double>(level) - cbelow) /
                                          (static_cast<double>(cabove) - cbelow));
  }
  return RMISSD;
}

float i_pres(float hght) {
  if (!have_sounding()) return RMISSD;
  const int pc = getParmIndex("PRES");
  const int hc = getParmIndex("HGHT");
  if (pc < 0 || hc < 0) return RMISSD;
  const int n = sndg_levels();
  int above = -1, below = -1;
  for (int i = 0; i < n; ++i) {
    const std::vector<float>& row = (*sndg)[static_cast<std::size_t>(i)];
    const float z = cell(row, hc);
    if (qc(z) && z >= hght && qc(cell(row, pc))) {
      above = i;
      break;
    }
  }
  for (int i = n - 1; i >= 0; --i) {
    const std::vector<float>& row = (*sndg)[static_cast<std::size_t>(i)];
    const float z = cell(row, hc);
    if (qc(z) && z <= hght && qc(cell(row, pc))) {
      below = i;
      break;
    }
  }
  if (above < 0 || below < 0) return RMISSD;
  const double pa = sndg_value(above, pc), pb = sndg_value(below, pc);
  if (above == below) return static_cast<float>(pa);
  const double za = sndg_value(above, hc), zb = sndg_value(below, hc);
  return finite_or_missing(pb * std::exp((hght - zb) / (za - zb) * std::log(pa / pb)));
}

float i_var(std::string_view name, float level, int mode) {
  if (!have_sounding()) return RMISSD;
  if ((mode == 0 && is_name(name, "PRES")) || (mode == 1 && is_name(name, "HGHT"))) return level;
  const int cc = coord_column(mode);
  if (cc < 0) return RMISSD;

  const bool is_dir = is_name(name, "DRCT"), is_spd = is_name(name, "SPED");
  const bool is_u = is_name(name, "U"), is_v = is_name(name, "V");
  if (is_dir || is_spd || is_u || is_v) {
    float u, v;
    if (!wind_uv(cc, level, mode, u, v)) return RMISSD;
    if (is_dir) return angle(u, v);
    if (is_spd) return speed(u, v);
    return is_u ? u : v;
  }

  if (mode == 1 && is_name(name, "PRES")) return i_pres(level);
  if (mode == 0) {
    // The snapshot's columns give the same values without a scan.
    const PressureColumns& env = SoundingSnapshot::current()->env();
    if (is_name(name, "HGHT")) return env.hght(level);
    if (is_name(name, "TEMP")) return env.temp(level);
    if (is_name(name, "DWPT")) return env.dwpt(level);
  }

  const int col = getParmIndex(name);
  if (col < 0) return RMISSD;
  const int above = level_index(col, cc, 1, mode, level);
  const int below = level_index(col, cc, 0, mode, level);
  if (above < 0 || below < 0) return RMISSD;
  if (above == below) return sndg_value(above, col);
  return interp_gen(mode, sndg_value(above, col), sndg_value(below, col), level, sndg_value(above, cc),
                    sndg_value(below, cc));
}

SndgColumns sndg_columns() {
  SndgColumns c;
  if (!have_sounding()) return c;
  c.pres = getParmIndex("PRES");
  c.hght = getParmIndex("HGHT");
  c.temp = getParmIndex("TEMP");
  c.dwpt = getParmIndex("DWPT");
  return c;
}

PressureColumns::PressureColumns() : cols_(sndg_columns()) {
  if (cols_.pres < 0) return;
  const std::array<int, 3> col = {cols_.hght, cols_.temp, cols_.dwpt};
  const std::array<Column*, 3> out = {&hght_, &temp_, &dwpt_};
  const auto n = static_cast<std::size_t>(sndg_levels());
  std::array<std::size_t, 3> count{};
  for (std::size_t k = 0; k < 3; ++k) {
    out[k]->levels = k;
    if (col[k] < 0) continue;
    levels_[k].p.resize(n);
    out[k]->v.resize(n);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const std::vector<float>& row = (*sndg)[i];
    const float p = cell(row, cols_.pres);
    if (!qc(p)) continue;
    for (std::size_t k = 0; k < 3; ++k) {
      if (col[k] < 0) continue;
      const float v = cell(row, col[k]);
      if (!qc(v)) continue;
      Levels& l = levels_[k];
      std::size_t& c = count[k];
      if (c > 0 && p > l.p[c - 1]) l.falling = false;
      l.p[c] = p;
      out[k]->v[c] = v;
      ++c;
    }
  }
  for (std::size_t k = 0; k < 3; ++k) {
    if (col[k] < 0) continue;
    levels_[k].p.resize(count[k]);
    out[k]->v.resize(count[k]);
  }
  // Columns valid at the same levels look their brackets up once.
  for (std::size_t k = 1; k < 3; ++k) {
    for (std::size_t j = 0; j < k; ++j) {
      const std::vector<float>& a = levels_[j].p;
      const std::vector<float>& b = levels_[k].p;
      if (out[j]->levels != j || a.size() != b.size() || a.empty() ||
          std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) != 0)
        continue;
      out[k]->levels = j;
      levels_[k] = Levels{};
      break;
    }
  }
}

namespace {

// The brackets of getlevelindex among levels already known to be valid:
// above, the first from the bottom at or above p; below, the first from the
// top at or below it. hint is where above was found last time: lookups
// mostly climb through the profile, so that level and the next are tried
// before bisecting.
bool brackets(const std::vector<float>& pres, bool falling, float p, std::size_t& hint, std::size_t& above,
              std::size_t& below) {
  const std::size_t n = pres.size();
  above = n;
  below = n;
  if (std::isnan(p)) return false;
  if (falling) {
    // Pressures greater than p come first; above is the first that is not.
    auto first_not_greater = [&](std::size_t i) { return (i == n || pres[i] <= p) && (i == 0 || pres[i - 1] > p); };
    if (hint <= n && first_not_greater(hint))
      above = hint;
    else if (hint < n && first_not_greater(hint + 1))
      above = hint + 1;
    else
      above = static_cast<std::size_t>(
          std::partition_point(pres.begin(), pres.end(), [p](float x) { return x > p; }) - pres.begin());
    hint = above;
    // The levels at or below p run on past above only through levels at p.
    std::size_t b = above;
    while (b < n && pres[b] >= p) ++b;
    if (b > 0) below = b - 1;
  } else {
    for (std::size_t i = 0; i < n && above == n; ++i)
      if (pres[i] <= p) above = i;
    for (std::size_t i = n; i-- > 0 && below == n;)
      if (pres[i] >= p) below = i;
  }
  return above < n && below < n;
}

}  // namespace

float PressureColumns::at(const Column& c, float p) const {
  const Levels& l = levels_[c.levels];
  const std::uint32_t key = std::bit_cast<std::uint32_t>(p);
  if (!l.asked || l.key != key) {
    l.asked = true;
    l.key = key;
    l.found = brackets(l.p, l.falling, p, l.hint, l.above, l.below);
    if (l.found && l.above != l.below) l.weight = logp_weight(p, l.p[l.above], l.p[l.below]);
  }
  if (!l.found) return RMISSD;
  if (l.above == l.below) return c.v[l.above];
  // Every kept value and pressure is valid, which is all interp_gen checks.
  return logp_interp(l.weight, c.v[l.above], c.v[l.below]);
}

PressureWinds::PressureWinds() {
  if (!have_sounding()) return;
  const int pc = getParmIndex("PRES"), dc = getParmIndex("DRCT"), sc = getParmIndex("SPED");
  if (pc < 0 || dc < 0 || sc < 0) return;
  const auto n = static_cast<std::size_t>(sndg_levels());
  p_.resize(n);
  w_.resize(n);
  std::size_t count = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::vector<float>& row = (*sndg)[i];
    const float p = cell(row, pc), d = cell(row, dc);
    if (!qc(p) || !qc(d)) continue;
    if (count > 0 && p > p_[count - 1]) falling_ = false;
    p_[count] = p;
    w_[count].d = d;
    w_[count].s = cell(row, sc);
    ++count;
  }
  p_.resize(count);
  w_.resize(count);
}

const PressureWinds::Wind& PressureWinds::wind(std::size_t i) const {
  Wind& w = w_[i];
  if (!w.known) {
    w.u = ucomp(w.d, w.s);
    w.v = vcomp(w.d, w.s);
    w.known = true;
  }
  return w;
}

void PressureWinds::at(float p, float& wdir, float& wspd) const {
  wdir = RMISSD;
  wspd = RMISSD;
  std::size_t above, below;
  if (!brackets(p_, falling_, p, hint_, above, below)) return;
  const Wind& a = wind(above);
  float u = a.u, v = a.v;
  if (above != below) {
    const Wind& b = wind(below);
    // interp_gen of each component, with the pressures known to be valid:
    // missing when a component is, and then there is no wind either way.
    if (!qc(a.u) || !qc(b.u) || !qc(a.v) || !qc(b.v)) return;
    const double weight = logp_weight(p, p_[above], p_[below]);
    u = logp_interp(weight, a.u, b.u);
    v = logp_interp(weight, a.v, b.v);
  }
  if (!qc(u) || !qc(v)) return;
  wdir = angle(u, v);
  wspd = speed(u, v);
}

float PressureColumns::vtmp(float p) const { return virtemp(p, temp(p), dwpt(p)); }

float i_temp(float level, int mode) { return i_var("TEMP", level, mode); }
float i_dwpt(float level, int mode) { return i_var("DWPT", level, mode); }
float i_hght(float level, int mode) { return i_var("HGHT", level, mode); }
float i_omeg(float level, int mode) { return i_var("OMEG", level, mode); }
float i_wdir(float level, int mode) { return i_var("DRCT", level, mode); }
float i_wspd(float level, int mode) { return i_var("SPED", level, mode); }

float i_wndu(float pres, int /*mode*/) { return ucomp(i_wdir(pres, 0), i_wspd(pres, 0)); }
float i_wndv(float pres, int /*mode*/) { return vcomp(i_wdir(pres, 0), i_wspd(pres, 0)); }

float i_vtmp(float level, int mode) { return virtemp(level, i_temp(level, mode), i_dwpt(level, mode)); }

int sfc() {
  if (!have_sounding()) return IMISSD;
  const int tc = getParmIndex("TEMP");
  if (tc < 0) return 0;
  const int n = sndg_levels();
  for (int i = 0; i < n; ++i)
    if (qc(sndg_value(i, tc))) return i;
  return 0;
}

float top_pres() {
  if (!have_sounding()) return RMISSD;
  const int pc = getParmIndex("PRES");
  if (pc < 0) return RMISSD;
  for (int i = sndg_levels() - 1; i >= 1; --i) {
    const float p = sndg_value(i, pc);
    if (qc(p)) return p;
  }
  return RMISSD;
}

namespace {

float surface_height() {
  if (!have_sounding()) return RMISSD;
  const int hc = getParmIndex("HGHT");
  const int s = surface_level();
  if (hc < 0 || s < 0) return RMISSD;
  return sndg_value(s, hc);
}

}  // namespace

float agl(float hght) {
  if (!have_sounding() || !qc(hght)) return RMISSD;
  const float zs = surface_height();
  if (!qc(zs)) return RMISSD;
  return hght - zs;
}

float msl(float hght) {
  if (!have_sounding() || !qc(hght)) return RMISSD;
  const float zs = surface_height();
  if (!qc(zs)) return RMISSD;
  return hght + zs;
}

float hght_agl(float pres) { return qc(pres) ? agl(i_hght(pres, 0)) : RMISSD; }

float pres_agl(float hght) { return qc(hght) ? i_pres(msl(hght)) : RMISSD; }

float relh(float& result, float pres) {
  result = RMISSD;
  float p = RMISSD, t = RMISSD, td = RMISSD;
  if (pres == -1.0f) {
    const int s = have_sounding() ? surface_level() : -1;
    if (s < 0) return result;
    p = sndg_value(s, getParmIndex("PRES"));
    t = sndg_value(s, getParmIndex("TEMP"));
    td = sndg_value(s, getParmIndex("DWPT"));
  } else if (pres > 0.0f) {
    p = pres;
    t = i_temp(pres, 0);
    td = i_dwpt(pres, 0);
  } else {
    return result;
  }
  const float wd = mixratio(p, td);
  const float wt = mixratio(p, t);
  if (!qc(wd) || !qc(wt)) return result;
  result = finite_or_missing(100.0 * wd / wt);
  return result;
}

SndgRows* xtnd_sndg() { return sndg; }

void remove_sndg_level(int level) {
  if (!have_sounding()) return;
  if (level < 0 || level >= sndg_levels()) return;
  sndg_changed();
  sndg->erase(sndg->begin() + level);
  --numlvl;
}

void check_data() {
  if (!have_sounding()) return;
  trace_write("Beginning CHECK_DATA\n");
  const int pc = getParmIndex("PRES");
  const int hc = getParmIndex("HGHT");
  const int tc = getParmIndex("TEMP");
  const int dc = getParmIndex("DWPT");

  if (pc >= 0) {
    // A 1000-mb height far above any real one is a coding error.
    for (int i = 1; i < sndg_levels(); ++i) {
      if (sndg_value(i, pc) != 1000.0f) continue;
      if (float* z = sndg_cell(i, hc); z && *z > 5000.0f) *z = RMISSD;
      break;
    }

    bool exchanged = true;
    while (exchanged) {
      exchanged = false;
      float prev = sndg_value(0, pc);
      int i = 1;
      while (i < sndg_levels()) {
        const float p = sndg_value(i, pc);
        if (p > prev) {
          std::swap((*sndg)[static_cast<std::size_t>(i)], (*sndg)[static_cast<std::size_t>(i - 1)]);
          sndg_changed();
          exchanged = true;
          break;
        }
        if (qc(p) && p == prev) {
          remove_sndg_level(i - 1);
          continue;
        }
        prev = p;
        ++i;
      }
    }

    for (int i = 0; i < sndg_levels(); ++i) {
      const float p = sndg_value(i, pc);
      if (!qc(sndg_value(i, hc))) sndg_store(i, hc, i_hght(p, 0));
      if (!qc(sndg_value(i, tc))) sndg_store(i, tc, i_temp(p, 0));
      if (!qc(sndg_value(i, dc))) sndg_store(i, dc, i_dwpt(p, 0));
    }
  }

  trace_write("Finished CHECK_DATA\n");
  globalsndg->nlev = numlvl;
}

void interp_sndg() {
  if (!have_sounding() || numlvl < 1) return;
  const int pc = getParmIndex("PRES");
  if (pc < 0) return;
  const int s = surface_level();
  if (s < 0) return;
  const float psfc = sndg_value(s, pc);
  if (!qc(psfc) || psfc <= 0.0f) return;
  // Levels without a pressure sit at the top after the load-time repair:
  // the resampling stops at the highest real pressure, never at 0 or below.
  float ptop = RMISSD;
  for (int i = sndg_levels() - 1; i >= 0; --i) {
    const float p = sndg_value(i, pc);
    if (qc(p) && p > 0.0f) {
      ptop = p;
      break;
    }
  }

  Sounding& rec = *globalsndg;
  const std::size_t np = rec.nparms > 0 ? static_cast<std::size_t>(rec.nparms) : 0;
  auto make_row = [&](float p) {
    std::vector<float> row(np, RMISSD);
    for (std::size_t j = 0; j < np; ++j) {
      if (static_cast<int>(j) == pc)
        row[j] = p;
      else if (j < rec.names.size())
        row[j] = i_var(rec.names[j], p, 0);
    }
    return row;
  };

  constexpr std::size_t kRoom = 1025 / 25 + 2;
  SndgRows rows;
  rows.reserve(kRoom);
  rows.push_back(make_row(psfc));
  float p = static_cast<float>(static_cast<int>(psfc / 25.0) * 25);
  if (p == psfc) p -= 25.0f;
  for (; p >= ptop && p > 0.0f && rows.size() < kRoom; p -= 25.0f) rows.push_back(make_row(p));

  rec.data = std::move(rows);
  sndg_changed();
  sndg = &rec.data;
  numlvl = static_cast<short>(rec.data.size());
  rec.nlev = numlvl;
}

void adjbndrylayer(float tsfc) {
  if (!have_sounding()) return;
  const int pc = getParmIndex("PRES");
  const int tc = getParmIndex("TEMP");
  if (pc < 0 || tc < 0) return;
  const int s = surface_level();
  if (s < 0) return;
  const float th = theta(sndg_value(s, pc), tsfc, 1000.0f);
  if (!qc(th)) return;
  for (int i = s; i < sndg_levels(); ++i) {
    const float p = sndg_value(i, pc);
    float* t = sndg_cell(i, tc);
    // A level without a real pressure has no dry adiabat to move to.
    if (!t || !qc(*t) || !qc(p) || p <= 0.0f) continue;
    if (theta(p, *t, 1000.0f) < th)
      *t = static_cast<float>((th + 273.15) / std::pow(1000.0 / p, 0.286) - 273.15);
  }
}

}  // namespace broma
