// Levels inserted by pressure: tropopause, significant temperatures and
// winds on pressure share one walk up the pointer order.
#include <cmath>

#include "zavlib/mr/mr.h"
#include "zavlib/mr/mr_detail.h"

namespace broma {

using namespace mr_detail;

namespace {

constexpr float kDeepBottom = 1050.0f;  // bottom of a walk that has no surface pressure

// What distinguishes the three inserting steps; v is one input level.
struct InsertRule {
  int width;
  bool (*skip)(const float* v);
  // Called when the level reached has the same pressure as the input; new_row serves the case
  // where no level has it.
  void (*fill)(Row& lvl, const float* v);
  Row (*new_row)(const float* v, float pres);
  int type;
  bool start_test;  // look at the second below-100-mb level when the surface has no pressure
};

bool skip_no_temperature(const float* v) { return !present(v[0]) || !present(v[1]); }
bool skip_no_wind(const float* v) { return !present(v[0]) || !present(v[1]) || !present(v[2]); }

// MR_TEMP and MR_DWPT move as a pair: a level that already has a temperature keeps both, even if
// its own MR_DWPT is missing, so two sources are not mixed.
void fill_temperature(Row& lvl, const float* v) {
  if (present(lvl[MR_TEMP])) return;
  lvl[MR_TEMP] = clean(v[1]);
  lvl[MR_DWPT] = clean(v[2]);
}
void fill_tropopause(Row& lvl, const float* v) {
  fill_temperature(lvl, v);
  if (present(lvl[MR_DRCT])) return;
  lvl[MR_DRCT] = clean(v[3]);
  lvl[MR_SPED] = clean(v[4]);
}
void fill_wind(Row& lvl, const float* v) {
  if (present(lvl[MR_DRCT]) && present(lvl[MR_SPED])) return;
  // These go in without clean because skip_no_wind has already turned away a wind with either
  // value missing.
  lvl[MR_DRCT] = v[1];
  lvl[MR_SPED] = v[2];
}

Row tropopause_row(const float* v, float pres) {
  return {pres, clean(v[1]), clean(v[2]), clean(v[3]), clean(v[4]), RMISSD};
}
Row temperature_row(const float* v, float pres) {
  return {pres, clean(v[1]), clean(v[2]), RMISSD, RMISSD, RMISSD};
}
Row wind_row(const float* v, float pres) { return {pres, RMISSD, RMISSD, v[1], v[2], RMISSD}; }

constexpr InsertRule kTropopause{MR_WTRP, skip_no_temperature, fill_tropopause, tropopause_row, MR_TYPE_SIGT, true};
constexpr InsertRule kSigTemperature{MR_WSGT, skip_no_temperature, fill_temperature, temperature_row, MR_TYPE_SIGT,
                                     true};
constexpr InsertRule kPressureWind{MR_WMXW, skip_no_wind, fill_wind, wind_row, MR_TYPE_WIND, false};

// Position k in pointer order with the pressures of its level (pbot) and of
// the next one up (ptop, 0 past the top).
struct Walk {
  int k = 1;
  float pbot = 0.0f;
  float ptop = 0.0f;
};

bool past_top(const MrSounding& s, const Walk& w) { return w.k >= s.nlev; }

void set_ptop(MrSounding& s, Walk& w) { w.ptop = w.k < s.nlev ? level(s, w.k + 1)[MR_PRES] : 0.0f; }

// With a surface pressure the walk starts at the surface, otherwise at level 2. The exception is
// start_test with a second input level deeper than level 2: the walk then starts at level 1 with a
// bottom of 1050, so that the input fits in between. With level 2 at 850 and an input of 900, k is
// 1 and the new row lands at position 2.
Walk start_walk(MrSounding& s, const InsertRule& rule, const Part& below) {
  Walk w;
  if (s.nlev >= 1 && present(level(s, 1)[MR_PRES])) {
    w.k = 1;
    w.pbot = level(s, 1)[MR_PRES];
  } else if (s.nlev > 1) {
    w.k = 2;
    w.pbot = level(s, 2)[MR_PRES];
    if (rule.start_test && below.count >= 2 && below.at(2, 1) > w.pbot) {
      w.k = 1;
      w.pbot = kDeepBottom;
    }
  } else {
    w.k = s.nlev;
    w.pbot = kDeepBottom;
  }
  set_ptop(s, w);
  return w;
}

// An equal ptop still counts as a step, so a level of the same pressure ends up as pbot, where
// place_level tests for it.
void climb_to(MrSounding& s, Walk& w, float pres) {
  while (w.ptop >= pres && w.k < s.nlev) {
    ++w.k;
    w.pbot = w.ptop;
    set_ptop(s, w);
  }
}

void place_level(MrSounding& s, const InsertRule& rule, Walk& w, const float* v) {
  if (rule.skip(v) || v[0] == 0.0f) return;
  // Winds on pressure carry it as a negative number, the sign mr_chkw_ tells them by, so the
  // magnitude is compared.
  const float pres = std::fabs(v[0]);
  climb_to(s, w, pres);
  // The walk only goes up and is shared by both parts, so an input deeper than the current
  // position is dropped; the input has to come in falling pressure.
  if (pres > w.pbot) return;
  if (pres == w.pbot) {
    if (!past_top(s, w)) rule.fill(level(s, w.k), v);
    return;
  }
  if (!append_row(s, rule.new_row(v, pres), rule.type)) return;
  // With levels 1000, 850 and 700 and an input of 800, the walk stands at k = 2. The row goes in
  // at position 3 and becomes the new bottom; ptop stays 700, which is still the next level up.
  insert_last_at(s, w.k + 1);
  ++w.k;
  w.pbot = pres;
}

void insert_by_pressure(const InsertRule& rule, std::span<const float> below_data, int nbelow,
                        std::span<const float> above_data, int nabove, MrSounding& s) {
  if (!usable(s)) return;
  const Part below(below_data, nbelow, rule.width);
  const Part above(above_data, nabove, rule.width);
  Walk w = start_walk(s, rule, below);
  for (const Part* p : {&below, &above})
    for (int l = 1; l <= p->count; ++l) place_level(s, rule, w, &p->data[static_cast<std::size_t>((l - 1) * p->width)]);
}

}  // namespace

void mr_trop_(std::span<const float> dattrp, int ntrp, std::span<const float> datatr, int natr,
              MrSounding& snd, int& iret) {
  iret = 0;
  insert_by_pressure(kTropopause, dattrp, ntrp, datatr, natr, snd);
}

void mr_sigt_(std::span<const float> datsgt, int nsgt, std::span<const float> datast, int nast,
              MrSounding& snd, int& iret) {
  iret = 0;
  insert_by_pressure(kSigTemperature, datsgt, nsgt, datast, nast, snd);
}

void mr_pwnd_(std::span<const float> datsgw, int nsgw, std::span<const float> datasw, int nasw,
              MrSounding& snd, int& iret) {
  iret = 0;
  insert_by_pressure(kPressureWind, datsgw, nsgw, datasw, nasw, snd);
}

}  // namespace broma
