// Area texts.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/field.h"
#include "common/missing.h"
#include "plot/bounds/bounds.h"
#include "zavlib/lc/lc.h"
#include "zavlib/st/st.h"
#include "zavlib/tb/tb.h"

namespace broma {

namespace {

constexpr std::size_t kAreaLen = 132;
constexpr int kMaxStations = 20;
// Half sizes in degrees before zoom: a station at 40, -100 gets the box 36 to 44 by -107 to -93.
constexpr float kStationHalfLat = 4.0f;
constexpr float kStationHalfLon = 7.0f;

struct Area {
  int kind = kAreaNone;
  float box[4] = {0, 0, 0, 0};  // lower-left lat, lon, upper-right lat, lon
  float cenlat = 0, cenlon = 0;
};

// Polar stereographic away from the tropics, Mercator near them.
const char* default_projection(float lat) {
  // Both limits are exclusive, so a centre at exactly 25 or -25 still gets Mercator.
  if (lat > 25) return "NPS";
  if (lat < -25) return "SPS";
  return "MER";
}

// Four numbers "a;b;c;d", after an optional "#" (centre and half sizes).
bool box_text(std::string_view text, Area& a) {
  const bool centred = text[0] == '#';
  float v[4];
  int num = 0, ier = 0;
  st_rlst_(centred ? text.substr(1) : text, ";", RMISSD, 4, v, num, ier);
  // Anything but four readable numbers leaves a untouched, so the caller can go on to try the text
  // as a name.
  if (num != 4 || ier != 0) return false;
  if (centred) {
    a.cenlat = v[0];
    a.cenlon = v[1];
    // "#45;-100;5;10" gives the corners 40, -110 and 50, -90.
    a.box[0] = v[0] - v[2];
    a.box[1] = v[1] - v[3];
    a.box[2] = v[0] + v[2];
    a.box[3] = v[1] + v[3];
  } else {
    std::copy_n(v, 4, a.box);
    a.cenlat = (v[0] + v[2]) / 2.0f;
    a.cenlon = (v[1] + v[3]) / 2.0f;
  }
  a.kind = kAreaBox;
  return true;
}

// "@XX", "@XX:C" or "@stn;stn;...".
void at_text(std::string_view text, std::span<std::string> stn, int& nstn, std::span<char> stcn,
             int& kind) {
  const std::size_t len = fsig(text).size();
  const std::string_view code = text.substr(1, 2);
  int v = 0, ier = 0;
  st_numb_(code, v, ier);
  const bool number = ier == 0;
  // Two characters that read as a number are a station number, so "@72" falls through to the list.
  // The length must match exactly: "@CO" is a state, "@CO:C" a country and "@CO;NY" a list of
  // stations.
  if (!number && len == 3) {
    kind = kAreaState;
    fassign(stcn, code);
    return;
  }
  if (!number && len == 5 && text.substr(3, 2) == ":C") {
    kind = kAreaCountry;
    fassign(stcn, code);
    return;
  }
  kind = kAreaStations;
  const auto n = static_cast<int>(std::min<std::size_t>(kMaxStations, stn.size()));
  st_clst_(text.substr(1), ";", " ", n, stn, nstn, ier);
}

// Blanks the trailing zoom marks of name; z = zoom-ins minus zoom-outs.
int strip_zoom(std::string& name) {
  // Works backward from the last nonblank character and stops at the first that is no mark, so a
  // sign inside a name stays. "DEN**-" leaves "DEN" and returns 1.
  int z = 0;
  for (std::size_t n = fsig(name).size(); n > 0; --n) {
    const char c = name[n - 1];
    if (c == '*' || c == '+')
      ++z;
    else if (c == '-')
      --z;
    else
      break;
    name[n - 1] = ' ';
  }
  return z;
}

// Each step halves or doubles the size: z = 2 gives 0.25, z = 0 gives 1 and z = -1 gives 2.
float zoom_factor(int z) { return z <= 0 ? std::ldexp(1.0f, -z) : 1.0f / std::ldexp(1.0f, z); }

// Each pair of bounds moves toward (f < 1) or away from its middle.
void zoom_box(float f, float& lo, float& hi) {
  // With 30 to 50 and f = 0.5, d is 5 and the result 35 to 45; with f = 2, d is -10 and the result
  // 20 to 60.
  const float d = (hi - lo) * (1.0f - f) / 2.0f;
  lo += d;
  hi -= d;
}

}  // namespace

void lc_abnd(std::string_view area, int& iartyp, float& rlatll, float& rlonll, float& rlatur,
             float& rlonur, std::span<std::string> stn, int& nstn, std::span<char> stcn,
             std::span<char> cdproj, float& cenlat, float& cenlon, int& iret) {
  // Every early return relies on these values: no area, zero box and centre, blank texts. Only the
  // first station slot is cleared, so nstn tells how many of a list count.
  iartyp = kAreaNone;
  rlatll = rlonll = rlatur = rlonur = 0;
  if (!stn.empty()) fassign(stn[0], "");
  nstn = 0;
  fassign(stcn, "");
  fassign(cdproj, "");
  cenlat = cenlon = 0;
  iret = LC_NOT_AREA;
  std::string text(kAreaLen, ' ');
  int ier = 0;
  st_lcuc_(field(area, kAreaLen), text, ier);
  if (fsig(text).empty()) return;

  Area a;
  // Results are collected in a and copied out here, so a failed attempt at one form does not leave
  // its numbers in the caller's variables.
  auto give = [&](const Area& r) {
    iartyp = r.kind;
    rlatll = r.box[0];
    rlonll = r.box[1];
    rlatur = r.box[2];
    rlonur = r.box[3];
    cenlat = r.cenlat;
    cenlon = r.cenlon;
  };
  if (fequal(text, "DS") || fequal(text, "DSET")) {
    a.kind = kAreaDataSet;
    const float earth[4] = {-90.0f, -180.0f, 90.0f, 180.0f};
    std::copy_n(earth, 4, a.box);
    give(a);
    iret = LC_OK;
    return;
  }
  if (fequal(text, "GAREA")) {
    a.kind = kAreaGeog;
    // The status of the bounds query becomes iret, and the box is handed over whatever it is. The
    // centre stays 0, 0 and cdproj blank.
    gqbnd("M", a.box[0], a.box[1], a.box[2], a.box[3], iret);
    give(a);
    return;
  }
  if (box_text(text, a)) {
    give(a);
    fassign(cdproj, default_projection(a.cenlat));
    iret = LC_OK;
    return;
  }
  if (text[0] == '@') {
    // The kind goes straight to iartyp without give, so box and centre stay 0 for "@" texts.
    at_text(text, stn, nstn, stcn, iartyp);
    iret = LC_OK;
    return;
  }

  // Stripping waits until the box and "@" forms are ruled out, and comes before both lookups
  // because they need the bare name. The one factor serves a table area and a station alike.
  const float f = zoom_factor(strip_zoom(text));
  tb_fgeo_(text, a.box[0], a.box[1], a.box[2], a.box[3], cdproj, a.cenlat, a.cenlon, ier);
  if (ier == 0) {
    a.kind = kAreaGeog;
    zoom_box(f, a.box[0], a.box[2]);
    zoom_box(f, a.box[1], a.box[3]);
    give(a);
    iret = LC_OK;
    return;
  }
  // Clears whatever the failed table lookup left in cdproj.
  fassign(cdproj, "");
  lc_fstn("sfstns.tbl", text, a.cenlat, a.cenlon, ier);
  // Only a missing table changes the status; an unknown station keeps LC_NOT_AREA from the top.
  if (ier == LC_NO_TABLE) iret = LC_NO_TABLE;
  if (ier != LC_OK) return;
  a.kind = kAreaStation;
  a.box[0] = a.cenlat - kStationHalfLat * f;
  a.box[1] = a.cenlon - kStationHalfLon * f;
  a.box[2] = a.cenlat + kStationHalfLat * f;
  a.box[3] = a.cenlon + kStationHalfLon * f;
  give(a);
  if (!stn.empty()) fassign(stn[0], fsig(text));
  fassign(cdproj, default_projection(a.cenlat));
  iret = LC_OK;
}

void lc_gare(std::string_view garea, std::span<float> grltln, std::span<char> cdproj,
             std::span<float> centrd, int& iret) {
  // Slots as wide as the area text let a station name through uncut.
  std::vector<std::string> stn = fields(kMaxStations, kAreaLen);
  std::string stcn(2, ' ');
  int kind = 0, nstn = 0, ier = 0;
  float box[4], cen[2];
  lc_abnd(garea, kind, box[0], box[1], box[2], box[3], stn, nstn, stcn, cdproj, cen[0], cen[1],
          ier);
  // The range test depends on the numeric order of the kinds, 1 to 3. "DSET" has a box too, but
  // its kind 4 is refused.
  const bool plottable = ier == LC_OK && kind >= kAreaGeog && kind <= kAreaBox;
  if (!plottable) {
    std::fill_n(box, 4, 0.0f);
    std::fill_n(cen, 2, 0.0f);
    fassign(cdproj, "");
  }
  // Shorter caller spans get only as many values as they hold.
  std::copy_n(box, std::min<std::size_t>(4, grltln.size()), grltln.begin());
  std::copy_n(cen, std::min<std::size_t>(2, centrd.size()), centrd.begin());
  iret = plottable ? LC_OK : LC_NOT_PLOT_AREA;
}

}  // namespace broma
