#include "app/input/station_lists.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/field.h"
#include "snlib/sn.h"
#include "zavlib/er/er.h"
#include "zavlib/lc/lc.h"
#include "zavlib/st/st.h"

namespace broma {

namespace {

constexpr std::size_t kIdLength = 8;
constexpr std::size_t kNumberLength = 6;

void message(std::string_view group, int num, std::string_view detail) {
  int ier = 0;
  er_wmsg_(group, num, fsig(detail).empty() ? std::string_view(" ") : fsig(detail), ier);
}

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
  st_inch_(istnm, number, ier);
  return field(stid, kIdLength) + "  " + number;
}

}  // namespace

void get_zav_times_(std::string_view snfile, std::span<std::string> time_list, int& ntimf, int& iret) {
  ntimf = 0;
  const int isnfln = open_sounding(snfile, iret);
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
    message("SN_OPNF", iret, snfile);
    return;
  }
  sn_stim_(isnfln, time_dat, iret);
  if (iret != 0) message("SN_STIM", iret, time_dat);
  std::string area = field("DSET", 72), arecur(72, ' '), first(8, ' ');
  lc_uare_(area, true, isnfln, arecur, first, iret);

  const std::size_t room = std::min({static_cast<std::size_t>(kZavMaxStations), stn_list.size(),
                                     sta_lat.size(), sta_lon.size()});
  std::string stid(kIdLength, ' ');
  int istnm = 0;
  float slat = 0, slon = 0, selv = 0;
  for (;;) {
    sn_snxt_(isnfln, stid, istnm, slat, slon, selv, iret);
    if (iret != 0) break;
    bool has = false;
    sn_qdat_(isnfln, has, iret);
    if (!has || static_cast<std::size_t>(nstns) >= room) continue;
    const auto k = static_cast<std::size_t>(nstns++);
    fassign(stn_list[k], station_entry(stid, istnm));
    sta_lat[k] = slat;
    sta_lon[k] = slon;
  }
  sn_clos_(isnfln, iret);
}

}  // namespace broma
