// The lifts and surface values the printed page's diagrams and tables share.
#include "app/render/hpgl_detail.h"

#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"

namespace broma {

namespace hpgl_detail {

ParcelResult lift(short type, float layer) {
  define_parcel(type, layer);
  return lift_current();
}

ParcelResult lift_current() {
  ParcelResult r;
  parcel(r, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
  return r;
}

float surface_pres() {
  const int pc = getParmIndex("PRES");
  const int s = sfc();
  return pc < 0 || s < 0 ? RMISSD : sndg_value(s, pc);
}

bool levels_with(std::initializer_list<std::string_view> names) { return sndg_levels() > 0 && has_columns(names); }

}  // namespace hpgl_detail

}  // namespace broma
