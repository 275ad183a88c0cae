// Locations given as a latitude/longitude pair or as a station.
#include <array>
#include <string>

#include "common/field.h"
#include "common/missing.h"
#include "zavlib/lc/lc.h"
#include "zavlib/st/st.h"

namespace broma {

void lc_floc_(std::string_view point, float& rlat, float& rlon, int& iret) {
  iret = LC_NOT_FOUND;
  rlat = rlon = 0;
  if (fsig(point).empty()) return;
  // A slash takes precedence when both separators occur, so a ";" then does not split the pair.
  const std::string_view sep = point.find('/') != std::string_view::npos   ? "/"
                               : point.find(';') != std::string_view::npos ? ";"
                                                                           : "";
  if (!sep.empty()) {
    std::array<float, 2> v{};
    int num = 0, ier = 0;
    st_rlst_(point, sep, RMISSD, 2, v, num, ier);
    rlat = v[0];
    rlon = v[1];
    // The values decide, not ier: "40/" returns 40 in rlat but keeps LC_NOT_FOUND.
    if (v[0] != RMISSD && v[1] != RMISSD) iret = LC_OK;
    return;
  }
  std::string id(12, ' ');
  int ier = 0;
  st_lcuc_(point, id, ier);
  // The first table that knows the station wins. A table that does not open is passed over like
  // one without the station, and iret keeps LC_NOT_FOUND if none matches.
  for (const char* table : {"sfstns.tbl", "snstns.tbl", "snworld.tbl"}) {
    lc_fstn(table, id, rlat, rlon, ier);
    if (ier == LC_OK) {
      iret = LC_OK;
      return;
    }
  }
}

}  // namespace broma
