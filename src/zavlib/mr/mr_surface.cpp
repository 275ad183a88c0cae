// Wind types, the surface row, the mandatory levels and their winds.
#include <cmath>

#include "zavlib/mr/mr.h"
#include "zavlib/mr/mr_detail.h"

namespace broma {

using namespace mr_detail;

MrSounding::MrSounding() {
  Row blank;
  blank.fill(RMISSD);
  stndat.fill(blank);
  sclhgt.fill(RMISSD);
}

namespace {

constexpr float kMaxSurfacePres = 1060.0f;  // above this a surface pressure is taken as missing
constexpr float kNoPlast = 2000.0f;         // bottom of the mandatory walk without a surface pressure

// The first level with a value in column 1 decides for the whole part: negative means pressure,
// zero or more means height. A part without such a value counts as height.
bool on_height(const Part& p) {
  for (int l = 1; l <= p.count; ++l)
    if (present(p.at(l, 1))) return !(p.at(l, 1) < 0.0f);
  return true;
}

bool same_pressure(float a, float b) { return std::fabs(a - b) < 0.1f; }

// Pressure of the first mandatory level after the surface that has its
// pressure, temperature and height.
float first_complete_mandatory(const Part& man) {
  for (int l = 2; l <= man.count; ++l)
    if (present(man.at(l, 1)) && present(man.at(l, 2)) && present(man.at(l, 6))) return man.at(l, 1);
  return RMISSD;
}

void blank_surface_values(Row& sfc) {
  for (int c = MR_PRES; c <= MR_SPED; ++c) sfc[c] = RMISSD;
}

void surface_from_temperatures(const Part& sgt, Row& sfc) {
  if (sgt.count <= 0 || !present(sgt.at(1, 1)) || !present(sgt.at(1, 2))) return;
  // A surface pressure of 1000.0 accepts a first level at 1000.05 but not one at 1000.2; if the
  // surface has none, this part supplies it.
  if (present(sfc[MR_PRES]) && !same_pressure(sfc[MR_PRES], sgt.at(1, 1))) return;
  sfc[MR_PRES] = sgt.at(1, 1);
  sfc[MR_TEMP] = sgt.at(1, 2);
  sfc[MR_DWPT] = clean(sgt.at(1, 3));
}

void surface_wind(const Part& sgw, bool zbwind, Row& sfc) {
  if (sgw.count <= 0) return;
  const float v = sgw.at(1, 1), drct = sgw.at(1, 2), sped = clean(sgw.at(1, 3));
  if (!present(drct)) return;
  if (zbwind) {
    // On height, only a first level at exactly 0 is the surface wind; mr_sigw_ skips that level by
    // the same test.
    if (v != 0.0f) return;
  } else {
    if (!present(v)) return;
    if (present(sfc[MR_PRES]) && !same_pressure(sfc[MR_PRES], std::fabs(v))) return;
    // Winds on pressure are given with a negative sign, hence the magnitude. This also supplies
    // the surface pressure when none is known yet.
    sfc[MR_PRES] = std::fabs(v);
  }
  sfc[MR_DRCT] = drct;
  sfc[MR_SPED] = sped;
}

void append_mandatory(const Part& p, int first, MrSounding& s, float& plast) {
  for (int l = first; l <= p.count; ++l) {
    const float pres = p.at(l, 1);
    // Each kept level must have a lower pressure than the last one, so duplicates and levels under
    // the surface fall out. From a surface of 960, complete levels at 1000, 925, 925 and 850 yield
    // 925 and 850.
    if (!present(pres) || !(pres < plast) || !present(p.at(l, 2)) || !present(p.at(l, 6))) continue;
    Row r;
    for (int c = 0; c < MR_NPARM; ++c) r[c] = clean(p.at(l, c + 1));
    if (!append_row(s, r, MR_TYPE_MAND)) return;
    s.ipt[s.nlev - 1] = s.nlev;
    plast = pres;
  }
}

// One mandatory-wind part against the rows from ir on (physical order is
// pressure order at this step).
void fill_mandatory_winds(const Part& w, MrSounding& s, int& ir) {
  // The side with the higher pressure moves on, so the winds must come in falling pressure. ir
  // belongs to the caller, which lets the second part resume at the row where the first one ran
  // out.
  int iw = 1;
  while (ir <= s.nlev && iw <= w.count) {
    const float pw = w.at(iw, 1);
    Row& r = row(s, ir);
    if (!present(pw)) {
      ++iw;  // a wind without pressure matches nothing
    } else if (pw == r[MR_PRES]) {
      if (!present(r[MR_DRCT])) {
        r[MR_DRCT] = clean(w.at(iw, 2));
        r[MR_SPED] = clean(w.at(iw, 3));
      }
      ++ir;
      ++iw;
    } else if (pw > r[MR_PRES]) {
      ++iw;
    } else {
      ++ir;
    }
  }
}

}  // namespace

void mr_chkw_(std::span<const float> datsgw, int nsgw, std::span<const float> datasw, int nasw,
              bool& zbwind, bool& zawind, int& iret) {
  iret = 0;
  zbwind = on_height(Part(datsgw, nsgw, MR_WSGW));
  zawind = on_height(Part(datasw, nasw, MR_WSGW));
}

void mr_srfc_(std::span<const float> datman, int nman, std::span<const float> datsgt, int nsgt,
              std::span<const float> datsgw, int nsgw, bool zbwind, float selv, MrSounding& snd,
              int& iret) {
  iret = 0;
  const Part man(datman, nman, MR_WMAN);
  snd.nlev = 1;
  snd.ipt[0] = 1;
  snd.idtype[0] = MR_TYPE_MAND;
  Row& sfc = row(snd, 1);
  for (int c = MR_PRES; c <= MR_SPED; ++c) sfc[c] = man.count > 0 ? clean(man.at(1, c + 1)) : RMISSD;
  sfc[MR_HGHT] = clean(selv);

  const float pman = first_complete_mandatory(man);
  // An excessive pressure becomes missing here so that the next test also discards the temperature
  // and wind that came with it.
  if (sfc[MR_PRES] > kMaxSurfacePres) sfc[MR_PRES] = RMISSD;
  // A surface above a valid mandatory level cannot be right.
  if (!present(sfc[MR_PRES]) || (present(pman) && pman > sfc[MR_PRES])) blank_surface_values(sfc);

  // The order matters: the wind is matched against the pressure that the temperature part may just
  // have supplied.
  surface_from_temperatures(Part(datsgt, nsgt, MR_WSGT), sfc);
  surface_wind(Part(datsgw, nsgw, MR_WSGW), zbwind, sfc);
}

void mr_mand_(std::span<const float> datman, int nman, std::span<const float> datamn, int namn,
              MrSounding& snd, int& iret) {
  iret = 0;
  if (!usable(snd) || snd.nlev < 1) return;
  float plast = present(row(snd, 1)[MR_PRES]) ? row(snd, 1)[MR_PRES] : kNoPlast;
  // The first level of datman is the surface, which mr_srfc_ handles, so this part starts at 2.
  // datamn starts at 1, and plast carries over so that it can only continue upward.
  append_mandatory(Part(datman, nman, MR_WMAN), 2, snd, plast);
  append_mandatory(Part(datamn, namn, MR_WMAN), 1, snd, plast);
}

void mr_manw_(std::span<const float> datmnw, int nmnw, std::span<const float> datamw, int namw,
              MrSounding& snd, int& iret) {
  iret = 0;
  if (!usable(snd)) return;
  int ir = 2;
  fill_mandatory_winds(Part(datmnw, nmnw, MR_WMNW), snd, ir);
  fill_mandatory_winds(Part(datamw, namw, MR_WMNW), snd, ir);
}

}  // namespace broma
