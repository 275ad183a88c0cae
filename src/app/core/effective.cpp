#include "app/core/effective.h"

#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"

namespace broma {

namespace {

constexpr float kMissing = -9999.0f;

// The layer value this search restores each kind with.
float restore_value(short type) {
  switch (type) {
    case 3:
    case 6:
      return 400.0f;
    case 4:
      return 100.0f;
    case 5:
      return 850.0f;
    default:
      return 0.0f;
  }
}

}  // namespace

float esfc(float limit) {
  if (!globalsndg || !sndg) return kMissing;
  const int pc = getParmIndex("PRES"), tc = getParmIndex("TEMP"), dc = getParmIndex("DWPT");
  if (pc < 0 || tc < 0 || dc < 0) return kMissing;
  const int n = sndg_levels();
  ParcelResult pcl;
  for (int i = sfc(); i < n; ++i) {
    const float p = sndg_value(i, pc);
    // A level without a pressure lies nowhere; it neither qualifies nor ends the search.
    if (!qc(p)) continue;
    if (p < 500.0f) break;
    const float cape = parcel(pcl, -1.0f, -1.0f, p, sndg_value(i, tc), sndg_value(i, dc));
    if (qc(cape) && cape >= limit) return p;
  }
  return kMissing;
}

void effective_inflow_layer_thermo(float& bottom, float& top, float capelimit, float cinlimit) {
  const short saved = lplvals.type;
  define_parcel(3, 300.0f);
  ParcelResult pcl;
  const float mucape = parcel(pcl, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
  const float mucin = pcl.cin;
  define_parcel(saved, restore_value(saved));

  bottom = kMissing;
  top = kMissing;
  if (!globalsndg || !sndg) return;
  const int pc = getParmIndex("PRES"), tc = getParmIndex("TEMP"), dc = getParmIndex("DWPT");
  if (pc < 0 || tc < 0 || dc < 0) return;
  if (!(mucape >= 100.0f) || !(mucin > -250.0f)) return;

  const int n = sndg_levels();
  const int s = sfc();
  auto lift = [&](int i) {
    parcel(pcl, -1.0f, -1.0f, sndg_value(i, pc), sndg_value(i, tc), sndg_value(i, dc));
    return pcl;
  };

  int bottom_level = -1;
  for (int i = s; i < n; ++i) {
    const ParcelResult r = lift(i);
    if (r.cape >= capelimit && r.cin >= cinlimit) {
      bottom_level = i;
      break;
    }
  }
  if (bottom_level < 0) return;
  bottom = sndg_value(bottom_level, pc);

  for (int i = s; i < n; ++i) {
    const float p = sndg_value(i, pc);
    if (!(p <= bottom)) continue;
    const ParcelResult r = lift(i);
    if (r.cape <= capelimit || r.cin <= cinlimit) {
      // A layer of the bottom level alone when the bottom itself fails here
      // (CAPE or CIN exactly at its limit): the top never lies below it.
      top = i > bottom_level ? sndg_value(i - 1, pc) : bottom;
      return;
    }
  }
}

}  // namespace broma
