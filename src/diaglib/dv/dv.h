#pragma once
// Vector operators of the expression language (see df/df.h for the
// sequence every operator follows).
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

// Componentwise through ADD, SUB, MUL, QUO and MASK, each component on
// its own: V1 + V2, V1 - V2, V1 * V2, V1 / V2, S * V, V / S (of S, V), V
// where S is present (of V, S), and the area mean of each component.
void dv_vadd(int& iret);
void dv_vsub(int& iret);
void dv_vmul(int& iret);
void dv_vquo(int& iret);
void dv_smul(int& iret);
void dv_squo(int& iret);
void dv_vmsk(int& iret);
void dv_vavs(int& iret);
// The component of V1 along V2; missing where V2 is calm.
void dv_vasv(int& iret);
// V where its speed is >=, >, <=, < S, or strictly between S1 and S2
// either way round; missing elsewhere.
void dv_vge(int& iret);
void dv_vgt(int& iret);
void dv_vle(int& iret);
void dv_vlt(int& iret);
void dv_vbtw(int& iret);

// Kinematics of a wind V, per second: divergence, relative and absolute
// vorticity, shearing, stretching and total deformation, and V's x and y
// derivatives, each with the map-factor terms of a curved grid.
void dv_div(int& iret);
void dv_vor(int& iret);
void dv_avor(int& iret);  // VOR + CORL
void dv_shr(int& iret);
void dv_str(int& iret);
void dv_def(int& iret);   // sqrt(STR^2 + SHR^2)
void dv_dvdx(int& iret);
void dv_dvdy(int& iret);
// (DDX(S), DDY(S)), without map-factor terms.
void dv_grad(int& iret);
void dv_adv(int& iret);   // -V . GRAD(S) of S, V
void dv_sdiv(int& iret);  // S DIV(V) + V . GRAD(S) of S, V
void dv_inad(int& iret);  // (V1 . del) V2 of V1, V2
void dv_ross(int& iret);  // |INAD(V1, V2)| / (CORL |V1|)
// -DIV(INAD(V, V)) - LAP(S) - DIV(CORL k x V) of S, V.
void dv_divt(int& iret);

// Frontogenesis of S (normally theta) in V, in S per 100 km per 3 hours:
// missing where S has no gradient; and the Q-vector
// -(DVDX(V) . GRAD(S), DVDY(V) . GRAD(S)).
void dv_frnt(int& iret);
void dv_qvec(int& iret);

// Of a wind written with a layer: the mean and the difference (level 1
// minus level 2) of its two levels, each component on its own.
void dv_vlav(int& iret);
void dv_vldf(int& iret);

// Of S and V written with a layer: the mass transport MASS * LAV(S) *
// VLAV(V), the mass divergence SDIV(MASS, VLAV(V)) (of V alone) and the
// mass-weighted flux divergence SDIV(LAV(S) * MASS, VLAV(V)); and on
// pressure layers only the Q-vector of the layer's mean theta in its mean
// wind over -dtheta/dp, missing where theta does not change.
void dv_ltrn(int& iret);
void dv_mdiv(int& iret);
void dv_msdv(int& iret);
void dv_qvcl(int& iret);

// Of a wind written with a layer: the shear |V(l1) - V(l2)| / |dz| (on
// pressure and sigma layers dz from the heights, or the hypsometric
// thickness where they cannot be had), the bulk Richardson number
// g dtheta dz / (mean theta |dV|^2) (not on sigma), and the potential
// vorticity of S and V: S theta on pressure layers, pressure on theta
// layers. DG_BAD_VCORD on the other coordinates.
void dv_wshr(int& iret);
void dv_rich(int& iret);
void dv_pvor(int& iret);

// A vector smoothed component by component: SM5V(V) with SM5S, GWFV(V, N)
// with GWFS of wavelength N.
void dv_sm5v(int& iret);
void dv_gwfv(int& iret);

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
