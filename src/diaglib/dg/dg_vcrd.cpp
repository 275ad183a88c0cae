#include <optional>
#include <string>

#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_geom.h"
#include "zavlib/lv/lv.h"

namespace broma {

namespace {

constexpr int kPressure = 1;

// The coordinate number parm names: only a name written out in full (the
// coordinate reader also takes abbreviations and the first four characters
// of a longer text, which would make "DPT" depth); none for a name that
// is no coordinate.
std::optional<int> coordinate_of(std::string_view parm) {
  std::string name;
  int ivert = -1, ier = 0;
  if (parm.size() > 4) return std::nullopt;
  clv_cord(parm, name, ivert, ier);
  if (ier != 0 || (!name.empty() && name != parm)) return std::nullopt;
  return ivert;
}

}  // namespace

void dg_vcrd(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             std::string_view parm, int np, int& iret) {
  iret = DG_NOT_FOUND;
  int ier = 0;
  if (coordinate_of(parm) != ivcord || level2 != -1) {
    dg_grdr(time1, time2, level1, level2, ivcord, parm, np, iret);
    return;
  }
  if (ivcord == kPressure && level1 == 0) return;
  if (!dg_is_slot(np)) {
    iret = DG_BAD_SLOT;
    return;
  }
  dg_real(static_cast<float>(level1), np, ier);
  dg_upsg(time1, time2, level1, level2, ivcord, _dgfile.idlun, parm, np, iret);
}

}  // namespace broma
