#pragma once
// Merging the parts of one coded upper-air report (mandatory levels,
// significant temperatures and winds, mandatory winds, tropopause, maximum
// wind; below and above 100 mb) into one sounding.
//
// The report reader calls the steps in this order, leaving out a step whose
// parts are empty: mr_chkw_; mr_srfc_; mr_mand_; mr_manw_ (more than the
// surface row); mr_trop_; mr_sigt_; heights (mr_mhgt_ method 2, mr_scmz_
// method 3, else mr_intz_); mr_pwnd_ for the significant winds on pressure
// (a part on height passed with count 0); mr_pwnd_ for the maximum winds;
// mr_intz_; mr_sigw_ then mr_intp_(1) for the winds on height (a part on
// pressure passed with count 0); mr_ordr_; mr_cond_.
//
// Every routine is pure: no state, no messages, iret always 0. Missing or
// unusable values make a level or a fill be skipped. A part is a flat span
// of levels, each of the part's width (level l value k at
// data[(l-1)*width + k-1]); only the levels the span holds are read,
// whatever the count says. Once the record holds 500 rows further levels
// are dropped.
#include <array>
#include <span>

namespace broma {

inline constexpr int MR_MAXLEV = 500;
inline constexpr int MR_NPARM = 6;

// Columns of a merged row.
inline constexpr int MR_PRES = 0, MR_TEMP = 1, MR_DWPT = 2, MR_DRCT = 3, MR_SPED = 4, MR_HGHT = 5;

// Level types.
inline constexpr int MR_TYPE_MAND = 1;  // surface or mandatory level
inline constexpr int MR_TYPE_SIGT = 2;  // significant temperature or tropopause
inline constexpr int MR_TYPE_WIND = 3;  // significant or maximum wind

// The merged sounding. Row numbers and the pointers in ipt are 1-based:
// ipt[k-1] is the row of the k-th level from the surface up; rows are put
// into that order physically only by mr_ordr_. sclhgt[r-1] is the scale
// height of the layer ending at row r; it moves with its row. A fresh
// record has every value -9999 and no rows.
struct MrSounding {
  std::array<std::array<float, MR_NPARM>, MR_MAXLEV> stndat;
  int nlev = 0;
  std::array<int, MR_MAXLEV> ipt{};
  std::array<int, MR_MAXLEV> idtype{};
  std::array<float, MR_MAXLEV> sclhgt;

  MrSounding();
};

// Input widths: mandatory PRES TEMP DWPT DRCT SPED HGHT; significant
// temperature PRES TEMP DWPT; significant wind HGHT DRCT SPED (a negative
// first value is a pressure); mandatory and maximum wind PRES DRCT SPED;
// tropopause PRES TEMP DWPT DRCT SPED.
inline constexpr int MR_WMAN = 6, MR_WSGT = 3, MR_WSGW = 3, MR_WMNW = 3, MR_WTRP = 5, MR_WMXW = 3;

// Per significant-wind part: true (on height) unless the first present
// vertical value is negative.
void mr_chkw_(std::span<const float> datsgw, int nsgw, std::span<const float> datasw, int nasw,
              bool& zbwind, bool& zawind, int& iret);

// Starts the sounding with the surface row (height selv).
void mr_srfc_(std::span<const float> datman, int nman, std::span<const float> datsgt, int nsgt,
              std::span<const float> datsgw, int nsgw, bool zbwind, float selv, MrSounding& snd,
              int& iret);

// Appends the complete mandatory levels above the surface.
void mr_mand_(std::span<const float> datman, int nman, std::span<const float> datamn, int namn,
              MrSounding& snd, int& iret);

// Fills missing winds of mandatory levels from the mandatory-wind parts.
void mr_manw_(std::span<const float> datmnw, int nmnw, std::span<const float> datamw, int namw,
              MrSounding& snd, int& iret);

// Insert levels by pressure: tropopause (type 2), significant temperature
// (type 2) and winds on pressure (type 3).
void mr_trop_(std::span<const float> dattrp, int ntrp, std::span<const float> datatr, int natr,
              MrSounding& snd, int& iret);
void mr_sigt_(std::span<const float> datsgt, int nsgt, std::span<const float> datast, int nast,
              MrSounding& snd, int& iret);
void mr_pwnd_(std::span<const float> datsgw, int nsgw, std::span<const float> datasw, int nasw,
              MrSounding& snd, int& iret);

// Heights: scale heights stretched to meet the reported heights (method 3),
// moist-hydrostatic integration from the first complete level (method 2),
// log-pressure interpolation with extrapolation above the highest height.
void mr_scmz_(MrSounding& snd, int& iret);
void mr_mhgt_(MrSounding& snd, int& iret);
void mr_intz_(MrSounding& snd, int& iret);

// Inserts significant winds given on height.
void mr_sigw_(std::span<const float> datsgw, int nsgw, std::span<const float> datasw, int nasw,
              MrSounding& snd, int& iret);

// Pressures of levels known by height: iztype 2 or 3 from the scale heights
// downward, otherwise log-linear between the levels that have both.
void mr_intp_(int iztype, MrSounding& snd, int& iret);

// Puts the rows into pointer order (then ipt[i-1] = i).
void mr_ordr_(MrSounding& snd, int& iret);

// Adds the mandatory levels below the surface right after the surface row
// (after mr_ordr_; ipt stays the identity).
void mr_cond_(std::span<const float> datman, int nman, MrSounding& snd, int& iret);

// Merges the parts (each a table with its level count) in the order of
// the merge steps; iztype picks the height method (2, 3, else
// interpolation) and selv is the station elevation. iret is always 0.
void mr_uadtwq_(std::span<const float> datman, int nman, std::span<const float> datsgt, int nsgt,
                std::span<const float> datsgw, int nsgw, std::span<const float> datamn, int namn,
                std::span<const float> datast, int nast, std::span<const float> datasw, int nasw,
                std::span<const float> datmnw, int nmnw, std::span<const float> datamw, int namw,
                std::span<const float> dattrp, int ntrp, std::span<const float> datatr, int natr,
                std::span<const float> datmxw, int nmxw, std::span<const float> datamx, int namx, float selv,
                int iztype, std::span<float> stndat, int& nlev, std::span<int> idtype, int& iret);

}  // namespace broma
