/*
 * Finds a named map area in geog.tbl and returns its centre, corners and projection text, with the
 * outputs cleared and a not-found status set before the scan so that an early exit leaves defined
 * results.
 */
#include <string>

#include "common/field.h"
#include "common/missing.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/st/st.h"
#include "zavlib/tb/tb.h"

namespace broma {

void tb_fgeo_(std::string_view geog, float& rlatll, float& rlonll, float& rlatur, float& rlonur,
              std::span<char> cdproj, float& cenlat, float& cenlon, int& iret) {
  iret = TB_AREA_NOT_FOUND;
  rlatll = rlonll = rlatur = rlonur = cenlat = cenlon = 0;
  fassign(cdproj, "");
  int lun = 0;
  int ier = 0;
  fl_tbop_("geog.tbl", "stns", lun, ier);
  if (ier != 0) {
    er_wmsg_("FL", ier, "geog.tbl", ier);
    iret = TB_NO_GEOG_TABLE;
    return;
  }
  std::string line;
  for (;;) {
    fl_rlin_(lun, line, ier);
    if (ier != 0) break;
    const std::string rec = field(line, 136);
    if (rec[0] == '!') continue;
    float v[6];
    int num = 0;
    int ierl = 0;
    st_rlst_(std::string_view(rec).substr(26, 49), " ", RMISSD, 6, v, num, ierl);
    // This test comes before the name test, so a four-number record ends the scan even when it
    // belongs to another area.
    if (num == 4) {
      iret = TB_FOUR_NUMBERS;
      er_wmsg_("TB", TB_FOUR_NUMBERS, "geog.tbl", ier);
      break;
    }
    const std::string_view r(rec);
    // The name may match the 8-column field or the 18-column one after it. The first match
    // decides, even if its bounds turn out bad.
    if (!fequal(geog, r.substr(0, 8)) && !fequal(geog, r.substr(8, 18))) continue;
    if (ierl != 0 || num != 6) {
      iret = TB_BAD_BOUNDS;
      er_wmsg_("TB", TB_BAD_BOUNDS, fsig(geog), ier);
      break;
    }
    cenlat = v[0];
    cenlon = v[1];
    rlatll = v[2];
    rlonll = v[3];
    rlatur = v[4];
    rlonur = v[5];
    fassign(cdproj, r.substr(75, 61));
    iret = 0;
    break;
  }
  fl_clos_(lun, ier);
}

}  // namespace broma
