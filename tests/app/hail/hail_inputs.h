#pragma once
// What the hail panel hands the ensemble for the current sounding: the
// surface temperature and dew point, the current parcel's mixing ratio and
// the bulk shear from the surface to halfway between the effective-layer
// bottom and the parcel's EL (12 km without CAPE or EL), per metre of that height.
#include "app/core/effective.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"

namespace broma::test {

struct HailInputs {
  float to, tdo, ebs, mumixr;
};

inline HailInputs hail_panel_inputs() {
  const int s = sfc();
  const float psfc = sndg_value(s, getParmIndex("PRES"));
  HailInputs in{};
  in.to = sndg_value(s, getParmIndex("TEMP"));
  in.tdo = sndg_value(s, getParmIndex("DWPT"));
  in.mumixr = mixratio(lplvals.pres, lplvals.dwpt);

  ParcelResult pcl;
  parcel(pcl, -1, -1, lplvals.pres, lplvals.temp, lplvals.dwpt);
  float bot = -9999, top = -9999;
  effective_inflow_layer(bot, top, 100, -250);
  const float zbot = qc(bot) && bot > 0 ? agl(i_hght(bot, 0)) : 0.0f;
  // 12 km also when the report ends under the EL.
  const float zel_found = pcl.cape > 100 ? agl(i_hght(pcl.el_pres, 0)) : -9999.0f;
  const float zel = qc(zel_found) ? zel_found : 12000.0f;
  const float half = (zbot + zel) / 2;
  float u, v, dir, spd;
  wind_shear(u, v, dir, spd, psfc, i_pres(msl(half)));
  in.ebs = kt_to_mps(spd) / half;
  return in;
}

}  // namespace broma::test
