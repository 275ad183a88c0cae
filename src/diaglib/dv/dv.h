#pragma once
// Vector operators of the expression language (see df/df.h for the
// sequence every operator follows).
#include <functional>

namespace broma {

// Speed of a vector over the whole internal grid.
void dv_mag(int& iret);

// The geostrophic, ageostrophic, thermal and isallobaric winds, also
// called by the vector pops for the bare names GEO, AGE, THRM and ISAL:
// this build has none of them (DG_NOT_AVAILABLE) unless a hook stands in.
void dv_geo(int& iret);
void dv_age(int& iret);
void dv_thrm(int& iret);
void dv_isal(int& iret);
extern std::function<void(int& iret)> dv_geo_hook;
extern std::function<void(int& iret)> dv_age_hook;
extern std::function<void(int& iret)> dv_thrm_hook;
extern std::function<void(int& iret)> dv_isal_hook;

// Clears the hooks.
void reset_dv_state();

}  // namespace broma
