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

bool has_columns(std::initializer_list<const char*> names) {
  if (!sndg || sndg_levels() == 0) return false;
  for (const char* n : names)
    if (getParmIndex(n) < 0) return false;
  return true;
}

}  // namespace hpgl_detail

}  // namespace broma
