// The data chooser's lists of a sounding file, read through the sounding-file
// library: its times, and the stations reporting at one of them.
#include "app/input/station_lists.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/field.h"
#include "common/missing.h"
#include "programs/sn/qorval/qorval.h"
#include "snlib/sn.h"
#include "zavlib/in/user_input.h"
#include "zavlib/er/er.h"
#include "zavlib/lc/lc.h"
#include "zavlib/st/st.h"

namespace broma {

namespace {

// Each of the three entry points sets its count to 0, opens the sounding file, reads through it
// and closes it, so a failed open leaves an empty result. The two chooser lists open through
// open_sounding and close the file themselves at the end. The whole-sounding reader instead hands
// its file number to a guard object and carries a Listing through its helpers, where fields filled
// by one library call are the input of the next.
constexpr std::size_t kIdLength = 8;
constexpr std::size_t kAreaLength = 72;
constexpr std::string_view kParmsWithOmega = "PRES;TMPC;DWPC;DRCT;SPED;HGHT;OMEG";
// The second HGHT keeps seven values a level, so the row width in rdata is the same with and
// without OMEG.
constexpr std::string_view kParmsWithoutOmega = "PRES;TMPC;DWPC;DRCT;SPED;HGHT;HGHT";
constexpr std::size_t kNumberLength = 6;

// Opens snfile read-only; its file number, or 0 with the status in iret.
int open_sounding(std::string_view snfile, int& iret) {
  int isnfln = 0, iflsrc = 0, nparm = 0, ivert = 0;
  bool mrgdat = false;
  std::vector<std::string> parms = fields(kSnMaxParms, 4);
  sn_opnf_(snfile, false, isnfln, iflsrc, nparm, parms, ivert, mrgdat, iret);
  return iret == 0 ? isnfln : 0;
}

// "STID      STNM  ": the identifier, two blanks, the number.
std::string station_entry(std::string_view stid, int istnm) {
  std::string number(kNumberLength, ' ');
  int ier = 0;
  // The entry is 8 + 2 + 6 = 16 characters, which leaves two blanks at the end of an 18-character
  // field.
  st_inch_(istnm, number, ier);
  return field(stid, kIdLength) + "  " + number;
}

// What the listing helpers set up for get_zav_snd_.
struct Listing {
  int isnfln = 0, npmdst = 0, ivert = 0;
  bool newfil = false;
  std::vector<std::string> prmdst = fields(kSnMaxParms, 4);
  int nlev = 0, levtyp = 0, lvert = 0, nparts = 0;
  std::vector<float> rlevel = std::vector<float>(kSnlMaxLevels);
  std::string voutc = std::string(4, ' ');
  int ntime = 0;
  std::vector<std::string> times = fields(kSnlMaxTimes, 20);
  int nparms = 0;
  std::vector<std::string> prmlst = fields(kSnlMaxParms, 4);
};

bool has_parameter(const Listing& l, std::string_view name) {
  // The second bound keeps the index inside the list even if the file's count were larger than the
  // list.
  for (int i = 0; i < l.npmdst && static_cast<std::size_t>(i) < l.prmdst.size(); ++i)
    if (fequal(l.prmdst[static_cast<std::size_t>(i)], name)) return true;
  return false;
}

// Area, levels "all" in "pres", the times and the parameters; false when
// a step failed (after its message).
bool set_up_listing(Listing& l, std::string_view dattim, std::string_view area, bool omega) {
  int ier = 0;
  bool mrgflg = false;
  int ipttyp = 0;
  in_mrgd("y", mrgflg, ipttyp, ier);
  std::string a = field(area, kAreaLength), arecur(kAreaLength, ' '), stn(kIdLength, ' ');
  lc_uare_(a, l.newfil, l.isnfln, arecur, stn, ier);
  if (ier != 0) return false;
  // This must come before snlprm_, which takes the voutc filled in here; ivert was set when the
  // file was opened.
  snllev_(l.isnfln, "all", "pres", l.ivert, l.nlev, l.rlevel, l.levtyp, l.voutc, l.lvert, l.nparts, ier);
  if (ier != 0) return false;
  // The time is padded to at least 20 characters, so an 11-character "950401/1200" grows to 20
  // while a longer text keeps its length; datcur gets the same length.
  std::string when = field(dattim, std::max<std::size_t>(dattim.size(), 20)), datcur(when.size(), ' ');
  snldat_(l.isnfln, when, l.newfil, datcur, l.ntime, l.times, ier);
  if (ier != 0) return false;
  int nstnp = 0;
  std::vector<std::string> stnprm = fields(kSnlMaxParms, 4);
  snlprm_(omega ? kParmsWithOmega : kParmsWithoutOmega, " ", l.voutc, l.prmdst, l.npmdst, l.nparms, l.prmlst,
          nstnp, stnprm, ier);
  // With no parameter or no level there is nothing to read, so both counts must be at least 1
  // before sndata_ is called.
  if (l.nparms < 1) {
    er_note("QORVAL", QORVAL_NO_PARMS, " ");
    return false;
  }
  if (l.nlev < 1) {
    er_note("QORVAL", QORVAL_NO_LEVELS, " ");
    return false;
  }
  return true;
}

// OMEG of every level read, in its column of the kept list.
void scale_omega(const Listing& l, std::span<float> rdata, int numlev) {
  // Values lie level after level, so with seven columns and OMEG in column 6, level 2 has its
  // value at 2 * 7 + 6 = 20.
  const auto width = static_cast<std::size_t>(l.nparms);
  for (std::size_t c = 0; c < width && c < l.prmlst.size(); ++c) {
    if (!fequal(l.prmlst[c], "OMEG")) continue;
    for (std::size_t k = 0; k < static_cast<std::size_t>(numlev); ++k) {
      float& v = rdata[k * width + c];
      // Missing values are left alone, since dividing one by 1000 would turn it into a number that
      // no longer tests as missing.
      if (!ermiss(v)) v /= 1000.0f;
    }
  }
}

}  // namespace

void get_zav_snd_(std::string_view snfile, std::string_view dattim, std::string_view area,
                  std::span<float> rdata, int& numlev) {
  numlev = 0;
  Listing l;
  std::string snfcur(std::max<std::size_t>(snfile.size(), 1), ' ');
  int iflsrc = 0, ier = 0;
  bool mrgflg = false;
  snlfil_(snfile, snfcur, l.isnfln, l.newfil, iflsrc, l.prmdst, l.npmdst, l.ivert, mrgflg, ier);
  if (ier != 0) return;
  // Made only once the open has succeeded; from here on each return closes the file through this
  // object.
  OpenSoundingFile file(l.isnfln);
  // Looks in the file's own parameter list, which snlfil_ has filled, and settles both the column
  // list and the later scaling.
  const bool omega = has_parameter(l, "OMEG");
  if (!set_up_listing(l, dattim, area, omega)) return;
  int n = 0;
  sndata_(l.isnfln, l.ntime, l.times, l.nlev, l.rlevel, l.levtyp, l.lvert, l.nparms, rdata, n, ier);
  if (ier != 0) {
    er_note("QORVAL", QORVAL_NO_SOUNDING, snfile);
    return;
  }
  if (omega) scale_omega(l, rdata, n);
  // Set last, so the caller sees a level count only after the read and the scaling are done.
  numlev = n;
}

void get_zav_times_(std::string_view snfile, std::span<std::string> time_list, int& ntimf, int& iret) {
  ntimf = 0;
  const int isnfln = open_sounding(snfile, iret);
  // A failed open leaves no file to close, and iret already holds its status.
  if (iret != 0) return;
  int ier = 0;
  sn_gtim_(isnfln, kZavMaxTimes, ntimf, time_list, ier);
  sn_clos_(isnfln, iret);
}

void get_zav_stns_(std::string_view snfile, std::string_view /*counin*/, std::string_view time_dat,
                   std::span<std::string> stn_list, int& nstns, std::span<float> sta_lat,
                   std::span<float> sta_lon) {
  nstns = 0;
  int iret = 0;
  const int isnfln = open_sounding(snfile, iret);
  if (iret != 0) {
    er_note("SN_OPNF", iret, snfile);
    return;
  }
  sn_stim_(isnfln, time_dat, iret);
  // A failed time selection is reported but does not return, so control still reaches the close at
  // the end.
  if (iret != 0) er_note("SN_STIM", iret, time_dat);
  std::string area = field("DSET", 72), arecur(72, ' '), first(8, ' ');
  lc_uare_(area, true, isnfln, arecur, first, iret);

  // The smallest of the four sizes makes one index valid in all three output lists: with spans of
  // 500, 400 and 450 the room is 400.
  const std::size_t room = std::min({static_cast<std::size_t>(kZavMaxStations), stn_list.size(),
                                     sta_lat.size(), sta_lon.size()});
  std::string stid(kIdLength, ' ');
  int istnm = 0;
  float slat = 0, slon = 0, selv = 0;
  for (;;) {
    sn_snxt_(isnfln, stid, istnm, slat, slon, selv, iret);
    // Any nonzero status ends the loop, which is how the end of the stations is noticed.
    if (iret != 0) break;
    bool has = false;
    sn_qdat_(isnfln, has, iret);
    // Stations without data take no slot, so the list has no gaps; once it is full, the remaining
    // stations are passed over without being stored.
    if (!has || static_cast<std::size_t>(nstns) >= room) continue;
    const auto k = static_cast<std::size_t>(nstns++);
    fassign(stn_list[k], station_entry(stid, istnm));
    sta_lat[k] = slat;
    sta_lon[k] = slon;
  }
  sn_clos_(isnfln, iret);
}

}  // namespace broma
