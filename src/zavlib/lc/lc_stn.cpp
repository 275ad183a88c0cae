// Stations and countries.
#include <string>

#include "common/field.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/lc/lc.h"
#include "zavlib/st/st.h"
#include "zavlib/tb/tb.h"

namespace broma {

void lc_fstn(std::string_view stntbl, std::string_view stn, float& rlat, float& rlon, int& iret) {
  iret = LC_NOT_FOUND;
  rlat = rlon = 0;
  int number = 0, ier = 0;
  st_numb_(stn, number, ier);
  const bool by_number = ier == 0;
  int lun = 0;
  fl_tbop_(stntbl, "stns", lun, ier);
  if (ier != 0) {
    er_wmsg_("FL", ier, fsig(stntbl), ier);
    iret = LC_NO_TABLE;
    return;
  }
  std::string stid(8, ' '), name(32, ' '), stat(2, ' '), coun(2, ' '), extra(20, ' ');
  for (;;) {
    int istnm = 0, ispri = 0;
    float slat = 0, slon = 0, selv = 0;
    tb_rstn_(lun, stid, name, istnm, stat, coun, slat, slon, selv, ispri, extra, ier);
    if (ier == TB_END) break;
    if (ier != 0) continue;  // a line that does not decode
    if (by_number ? istnm == number : fequal(stn, stid)) {
      rlat = slat;
      rlon = slon;
      iret = LC_OK;
      break;
    }
  }
  fl_clos_(lun, ier);
}

void lc_coun(std::string_view stcn, bool& cnflag, int& iret) {
  iret = LC_OK;
  cnflag = false;
  for (const char* code : {"US", "CN", "MX", "BW", "CI", "AU"})
    if (fequal(stcn, code)) cnflag = true;
}

}  // namespace broma
