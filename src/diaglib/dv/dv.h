#pragma once
// Vector operators of the expression language (see df/df.h for the
// sequence every operator follows).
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

// Winds of a height-like scalar S, left where the operand stood: GEO
// -(c/f) dS/dy, (c/f) dS/dx, missing within |f| < 1.25e-5, c from the
// coordinate (g on pressure or none, 1 on theta, 100 / density on height;
// DG_BAD_VCORD on any other); AGE the observed wind minus GEO; ISAL from
// GEO(S^t1) - GEO(S^t2) over the time between; THRM GEO(S@l1) - GEO(S@l2).
// Reached with the bare name itself on top, each takes the field of the
// entry's coordinate (ZMSL, HGHT, PSYM, PRES).
void dv_geo(int& iret);
void dv_age(int& iret);
void dv_thrm(int& iret);
void dv_isal(int& iret);

}  // namespace broma
