#pragma once
// Vector operators of the expression language (see df/df.h for the
// sequence every operator follows).
#include <functional>

namespace broma {

// Speed of a vector over the whole internal grid.
void dv_mag(int& iret);

// Components along and across the cross-section line whose orientation
// (ORNANG) and origin (ORGXPT, ORGYPT) a host writes into _dgovec and
// _dgorig: the normal and tangential components as scalars and as
// vectors, (TANG(V), S), and the normal component plus f times the
// distance from the origin.
inline constexpr int DV_NO_ORIENTATION = -28;  // ORNANG missing; the result slots hold missing values
inline constexpr int DV_NO_ORIGIN = -35;       // ORGXPT or ORGYPT missing; nothing popped
void dv_norm(int& iret);
void dv_tang(int& iret);
void dv_nrmv(int& iret);
void dv_tngv(int& iret);
void dv_circ(int& iret);
void dv_msfc(int& iret);

// Winds about a centre at LAT, LON (degrees, per point) moving from DIR at
// SPD: radial (toward the centre) and tangential vectors and the signed
// components, MTNG positive counter-clockwise. The unit vectors along the
// great circles away from the centre, east and north components, zero at
// the centre itself; GCWV also drops those of masked points and of points
// whose path to the centre crosses a masked cell.
inline constexpr int DV_CENTRE_OUTSIDE = -74;  // GCWV: the centre's home point is outside the subset range
void dv_rad(int& iret);
void dv_mrad(int& iret);
void dv_tng(int& iret);
void dv_mtng(int& iret);
void dv_gcir(int& iret);
void dv_gcwv(int& iret);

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
