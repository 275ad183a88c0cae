// Stations and countries.
#include <string>

#include "common/field.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/lc/lc.h"
#include "zavlib/st/st.h"
#include "zavlib/tb/tb.h"

namespace broma {

namespace {

// The table's open status goes to table_ier when it does not open.
int search(std::string_view stntbl, std::string_view stn, LcStation& found, int& table_ier) {
  int number = 0, ier = 0;
  st_numb_(stn, number, ier);
  // A name that reads as a number is compared with station numbers alone, so 72403 matches a row
  // whose istnm is 72403 whatever its id; other text is compared with the id.
  const bool by_number = ier == 0;
  int lun = 0;
  fl_tbop_(stntbl, "stns", lun, table_ier);
  if (table_ier != 0) return LC_NO_TABLE;
  int iret = LC_NOT_FOUND;
  std::string stid(8, ' '), name(32, ' '), stat(2, ' '), coun(2, ' '), extra(20, ' ');
  for (;;) {
    int istnm = 0, ispri = 0;
    float slat = 0, slon = 0, selv = 0;
    tb_rstn_(lun, stid, name, istnm, stat, coun, slat, slon, selv, ispri, extra, ier);
    if (ier == TB_END) break;
    if (ier != 0) continue;  // a line that does not decode
    if (by_number ? istnm == number : fequal(stn, stid)) {
      // The first match ends the search; found is left untouched when no row matches.
      found = {std::string(fsig(stid)), slat, slon, selv};
      iret = LC_OK;
      break;
    }
  }
  // Both ways out of the loop arrive here, so an opened table is closed whether or not a row
  // matched.
  fl_clos_(lun, ier);
  return iret;
}

}  // namespace

void lc_fstn(std::string_view stntbl, std::string_view stn, float& rlat, float& rlon, int& iret) {
  LcStation s;
  int table_ier = 0;
  iret = search(stntbl, stn, s, table_ier);
  // A station that is not found is reported through iret alone. Its position is then 0, 0, which
  // is also a possible place, so callers must look at iret first.
  if (iret == LC_NO_TABLE) er_wmsg_("FL", table_ier, fsig(stntbl), table_ier);
  rlat = iret == LC_OK ? s.lat : 0.0f;
  rlon = iret == LC_OK ? s.lon : 0.0f;
}

int lc_station(std::string_view stntbl, std::string_view stn, LcStation& found) {
  int table_ier = 0;
  return search(stntbl, stn, found, table_ier);
}

void lc_coun(std::string_view stcn, bool& cnflag, int& iret) {
  iret = LC_OK;
  cnflag = false;
  for (const char* code : {"US", "CN", "MX", "BW", "CI", "AU"})
    if (fequal(stcn, code)) cnflag = true;
}

}  // namespace broma
