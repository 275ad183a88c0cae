#pragma once
// The current lifted parcel and the lift itself: dry to the LCL, moist above,
// with the virtual-temperature buoyancy integrated into CAPE, CIN and the
// parcel levels.
#include <cstddef>

#include "common/fixed_text.h"
#include "common/missing.h"

namespace broma {

// The current parcel definition. type -9999: no parcel is defined.
struct LplValues {
  FixedText<40> desc;
  float pres = RMISSD;
  float temp = RMISSD;
  float dwpt = RMISSD;
  float value = RMISSD;
  short type = IMISSD;
};

extern LplValues lplvals;

// The one test every consumer makes before using lplvals: a kind 1 to 6.
bool parcel_defined();

// No parcel defined, empty description.
void reset_parcel_state();

// The layer value (mb) a kind is re-defined with once a routine has lifted
// parcels of its own. From the settings: mu_layer for kinds 3 and 6,
// mml_layer for 4, user_level for 5. Fixed: 400 for 3 and 6, 100 for 4, 850
// for 5. Both 0 for the surface kinds and for a number that is no kind.
float parcel_settings_value(short type);
float parcel_fixed_value(short type);

// Keeps the caller's parcel while a routine defines parcels of its own, and
// puts it back once: at restore(), or when the guard ends, on every path.
// The routines differ in what they do without a parcel (and in whether the
// saved description comes back before a re-definition, which a kind 6 that
// finds no layer keeps), so each names its rule.
class ParcelRestore {
 public:
  enum class Values { kSettings, kFixed };
  enum class Rule {
    // The saved definition comes back as it was, then a kind is re-defined:
    // no parcel stays no parcel.
    kPutBack,
    // The saved number is re-defined whatever it is: without a kind, the
    // routine's own parcel is cleared.
    kRedefine,
    // Only a saved kind is re-defined: without one, the routine's last
    // parcel stays defined.
    kRedefineKind,
  };

  ParcelRestore(Values values, Rule rule);
  ~ParcelRestore();
  ParcelRestore(const ParcelRestore&) = delete;
  ParcelRestore& operator=(const ParcelRestore&) = delete;

  void restore();

 private:
  LplValues kept_;
  Values values_;
  Rule rule_;
  bool done_ = false;
};

// What one lift yields: 24 named floats in a fixed order, also reachable by
// index (0 lpl_pres ... 23 cap_pres). Pressures mb, temperatures C, J/kg.
struct ParcelResult {
  float lpl_pres = RMISSD;
  float lpl_temp = RMISSD;
  float lpl_dwpt = RMISSD;
  float bottom = RMISSD;
  float top = RMISSD;
  float reserved = 0.0f;
  float lcl_pres = RMISSD;
  float lfc_pres = RMISSD;
  float el_pres = RMISSD;
  float mpl_pres = RMISSD;
  float cape = RMISSD;
  float cin = RMISSD;
  float cape_frz = RMISSD;
  float cape_3km = RMISSD;
  float cape_6km = RMISSD;
  float cape_m10 = RMISSD;
  float cape_m30 = RMISSD;
  float li_500 = RMISSD;
  float li_300 = RMISSD;
  float brn = RMISSD;
  float li_min = RMISSD;
  float li_min_pres = RMISSD;
  float cap = RMISSD;
  float cap_pres = RMISSD;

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
