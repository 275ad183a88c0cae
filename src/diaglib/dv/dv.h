#pragma once
// Vector operators of the expression language (see df/df.h for the
// sequence every operator follows).
#include <functional>

namespace broma {

// Speed of a vector over the whole internal grid.
void dv_mag(int& iret);

// Components, directions and frames. Directions are where the wind
// blows from, degrees clockwise from north: 360 from due north, 0 calm.
void dv_un(int& iret);    // north-relative u
void dv_vn(int& iret);    // north-relative v
void dv_ur(int& iret);    // grid-relative u, the operand grid renamed
void dv_vr(int& iret);    // grid-relative v, likewise
void dv_dirn(int& iret);  // direction of the north-relative components
void dv_dirr(int& iret);  // direction of the grid-relative components
void dv_dsub(int& iret);  // DIRN(A) - DIRN(B) in (-180, 180]
// Vectors from two scalars, in the operand grids: north-relative (VECN),
// grid-relative (VECR), speed and direction (VESD).
void dv_vecn(int& iret);
void dv_vecr(int& iret);
void dv_vesd(int& iret);
void dv_kntv(int& iret);  // both components in knots
void dv_dot(int& iret);
void dv_cros(int& iret);
void dv_kcrs(int& iret);  // (-v, u)
void dv_rot(int& iret);   // V turned clockwise by ANG degrees
// A deformation field about the grid centre with its axis of dilatation
// at S degrees from the x axis; missing on a grid of one column or row.
void dv_wnan(int& iret);

// A vector smoothed component by component: SM5V(V) with SM5S, GWFV(V, N)
// with GWFS of wavelength N.
void dv_sm5v(int& iret);
void dv_gwfv(int& iret);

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
