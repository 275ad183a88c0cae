#pragma once
// The current lifted parcel and the lift itself: dry to the LCL, moist above,
// with the virtual-temperature buoyancy integrated into CAPE, CIN and the
// parcel levels.
#include <cstddef>

#include "common/fixed_text.h"

namespace broma {

// The current parcel definition. type -9999: no parcel is defined.
struct LplValues {
  FixedText<40> desc;
  float pres = -9999.0f;
  float temp = -9999.0f;
  float dwpt = -9999.0f;
  float value = -9999.0f;
  short type = -9999;
};

extern LplValues lplvals;

// The one test every consumer makes before using lplvals: a kind 1 to 6.
bool parcel_defined();

// No parcel defined, empty description.
void reset_parcel_state();

// What one lift yields: 24 named floats in a fixed order, also reachable by
// index (0 lpl_pres ... 23 cap_pres). Pressures mb, temperatures C, J/kg.
struct ParcelResult {
  float lpl_pres = -9999.0f;
  float lpl_temp = -9999.0f;
  float lpl_dwpt = -9999.0f;
  float bottom = -9999.0f;
  float top = -9999.0f;
  float reserved = 0.0f;
  float lcl_pres = -9999.0f;
  float lfc_pres = -9999.0f;
  float el_pres = -9999.0f;
  float mpl_pres = -9999.0f;
  float cape = -9999.0f;
  float cin = -9999.0f;
  float cape_frz = -9999.0f;
  float cape_3km = -9999.0f;
  float cape_6km = -9999.0f;
  float cape_m10 = -9999.0f;
  float cape_m30 = -9999.0f;
  float li_500 = -9999.0f;
  float li_300 = -9999.0f;
  float brn = -9999.0f;
  float li_min = -9999.0f;
  float li_min_pres = -9999.0f;
  float cap = -9999.0f;
  float cap_pres = -9999.0f;

  static constexpr std::size_t size() { return 24; }
  float& operator[](std::size_t i);
  float operator[](std::size_t i) const;
};

// Kinds: 1 surface, 2 forecast surface, 3 most unstable in the lowest value
// mb, 4 mixed layer of the lowest value mb, 5 the level value mb, 6 mean of
// the effective inflow layer. -1 keeps the current kind with a new value.
void define_parcel(short type, float value);

// Lifts the parcel (pres, temp, dwpt) between lower and upper (mb; -1: the
// surface and the top of the sounding). Returns cape, or -9999.
float parcel(ParcelResult& pcl, float lower, float upper, float pres, float temp, float dwpt);
float parcelx(ParcelResult& pcl, float lower, float upper, float pres, float temp, float dwpt);

// Pressure of the greatest wet-bulb potential temperature between lower and
// upper (-1: the surface, the surface - 300 mb).
float unstbl_lvl(float& result, float lower, float upper);

// Temperature at the mixing pressure (-1: the surface - 100 mb) plus 2 C,
// brought dry-adiabatically to the surface.
float max_temp(float& result, float mixlevel);

}  // namespace broma
