#pragma once
// The mixed-layer parcel that the free-convection and buoyancy indices lift,
// and the environment it is compared with.
#include <span>

#include "common/missing.h"
#include "prmcnvlib/pc/pc_detail.h"

namespace broma::ps_detail {

inline constexpr float kGravity = 9.80616f;

struct MlParcel {
  float pavg = RMISSD, tavg = RMISSD, tdavg = RMISSD;  // means of the layer
  float tlcl = RMISSD;  // K
  float plcl = RMISSD;  // mb
  float thta = RMISSD;  // dry adiabat below the LCL, K
  float thte = RMISSD;  // saturated at the LCL, K
  float rmix = RMISSD;  // g/kg
  float zlcl = RMISSD;  // height of the LCL, m
  bool lcl_found = false;  // the station basics at plcl were obtained
};

// The parcel of the 500-m mixed layer from the surface (or the layer the
// output's conditions set); false when the layer cannot be formed or its
// mean pressure, temperature or dew point is missing.
bool ml_parcel(std::span<const float> datain, int nparm, MlParcel& p);

// The environment's temperature in station basics (deg C): TVRC with tv.
inline float env_c(const pc_detail::Basics& b, bool tv) { return tv ? b[pc_detail::kTv] : b[pc_detail::kT]; }

}  // namespace broma::ps_detail
