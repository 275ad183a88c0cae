#pragma once
// Scalar operators of the expression language. Each follows the engine's
// operator sequence (docs/conventions.md): it pops its operands, takes its
// result slot, computes, names and pushes the result and closes its level.
namespace broma {

// Pointwise arithmetic and mathematics over the subset range; a point
// whose operand is missing, that lies outside the function's domain or
// whose value is not a finite number is -9999. A is the first argument,
// B the second.
void df_add(int& iret);   // A + B
void df_sub(int& iret);   // A - B
void df_mul(int& iret);   // A * B
void df_quo(int& iret);   // A / B; missing where |B| < 1e-6
void df_avg(int& iret);   // (A + B) / 2
void df_abs(int& iret);
void df_sqrt(int& iret);  // missing where A < 0
void df_exp(int& iret);   // A to the real power B; missing where A < 0
void df_expi(int& iret);  // A to the power B rounded to a whole number
void df_ln(int& iret);    // missing where A <= 0
void df_log(int& iret);   // base 10; missing where A <= 0
void df_sin(int& iret);
void df_cos(int& iret);
void df_tan(int& iret);   // the angle folded once into 0..2 pi; missing at the poles
void df_asin(int& iret);  // missing outside -1..1
void df_acos(int& iret);
void df_atan(int& iret);
void df_atn2(int& iret);  // the angle of the point (B, A); +-pi/2 where |B| < 1e-6
void df_int(int& iret);   // truncated toward zero
void df_nint(int& iret);  // nearest whole number, halves away from zero
// Metres per second to knots over the whole internal grid.
void df_knts(int& iret);

// Comparisons over the subset range: 1 or 0 (GT, GE, LT, LE; EQ and NE
// within the tolerance C; the range tests B < A < C and their kin), A
// where the test holds and -9999 elsewhere (SGT, SGE, SLT, SLE; SBTW
// between B and C either way round), the larger or smaller of A and B.
// A point with a missing operand is missing.
void df_gt(int& iret);
void df_ge(int& iret);
void df_lt(int& iret);
void df_le(int& iret);
void df_eq(int& iret);
void df_ne(int& iret);
void df_gtlt(int& iret);
void df_gelt(int& iret);
void df_gtle(int& iret);
void df_gele(int& iret);
void df_sgt(int& iret);
void df_sge(int& iret);
void df_slt(int& iret);
void df_sle(int& iret);
void df_sbtw(int& iret);
void df_smax(int& iret);
void df_smin(int& iret);
void df_mask(int& iret);  // A where B is present
void df_miss(int& iret);  // A, and B where A is missing
void df_bool(int& iret);  // 0 where A is missing, else 1; never missing
void df_not(int& iret);   // 1 where |A| < 1e-6
// 1 where all, at least one or exactly one of the nargs operands is
// above 0; missing where any is. A count below 1 is DG_STACK_EMPTY.
void df_and(int nargs, int& iret);
void df_or(int nargs, int& iret);
void df_eor(int nargs, int& iret);

// Over the extended subgrid, at every present point: the mean or sum of
// the present values of its row (XAV, XSUM), of its column (YAV, YSUM)
// or of the whole grid (SAVS); -9999 where there is none.
void df_xav(int& iret);
void df_xsum(int& iret);
void df_yav(int& iret);
void df_ysum(int& iret);
void df_savs(int& iret);
// The largest (smallest) present value of the display subarea at every
// present point of the subset range, in the operand's slot; -9999 where
// the subarea has none.
void df_sgmx(int& iret);
void df_sgmn(int& iret);
// One operand at two levels (@l1:l2) or two times (^t1:t2): the value at
// the first minus that at the second, or their mean; DDT is TDF per
// second of the interval from t2 to t1, missing everywhere for equal
// valid times and the time library's status for an interval it cannot
// form.
void df_ldf(int& iret);
void df_lav(int& iret);
void df_tdf(int& iret);
void df_tav(int& iret);
void df_ddt(int& iret);

// The map-scaled x and y derivatives over the whole internal grid, per
// metre: centred inside, one-sided on the edge columns (rows), -9999 on a
// grid of one column (row). DG_NO_GEOMETRY, with the operand still on
// the stack, on a projection without map factors.
void df_ddx(int& iret);
void df_ddy(int& iret);
// DDX(S1) * DDY(S2) - DDX(S2) * DDY(S1).
void df_jcbn(int& iret);
// DIV(GRAD(S)), per square metre.
void df_lap(int& iret);

// Smoothers of a scalar S. SM5S and SM9S over the extended subgrid: the
// five-point one leaves missing and outside neighbours out, the nine-point
// one counts them as the centre. GWFS(S, N) over the whole internal grid:
// a Gaussian of wavelength N grid lengths (at least 2) in a square window,
// renormalised over the present points. A missing point stays missing.
void df_sm5s(int& iret);
void df_sm9s(int& iret);
void df_gwfs(int& iret);

// The field whose map-projected Laplacian is F, with the outer ring and
// the first guess from G, over the whole internal grid; the solver's
// verdict goes to standard output and non-convergence keeps its last
// sweep. DG_NO_GEOMETRY, with the operands still on the stack, on a
// projection without map factors.
void df_pois(int& iret);

// The relative maxima (HIGH) or minima (LOWS) of S in the display
// subarea with the search radius R, one per cluster: their values at
// their points, missing elsewhere over the subset range. A full candidate
// table is warned of and the search goes on.
void df_high(int& iret);
void df_lows(int& iret);
void df_hilo(bool maxima, bool minima, int& iret);

// Distributions, per point of the subset range; missing where an operand
// is, where a spread is below 1e-5 or a probability outside (0, 1).
void df_ncdf(int& iret);   // P(x <= X) of the normal N(MEAN, SD)
void df_incd(int& iret);   // the X of probability P under N(MEAN, SD)
void df_bncdf(int& iret);  // P(x <= X) of the two-piece normal (MODE, SDL, SDR)
void df_ibncd(int& iret);  // its inverse at P
// P1 and P2 united, with the dependence weight W (0 dependent, 1
// independent), clamped to 0..1.
void df_paub(int& iret);

// Thermodynamic quantities through the engine's point formulas, over the
// whole internal grid (the formula's missing rule). Operands in the order
// written: MIXR(dew point C, p hPa) kg/kg; THTA(T C, p) K; THTE(p, T, Td)
// K; THES(p, T) K; THWC(p, T, Td) C; TMST(thetae K, p) K; TMWK(p, T K,
// mixing ratio kg/kg) K; TLCL(T, Td) K; PLCL(p, T, Td) hPa; RELH(T, Td) %;
// DDEN(p, T) kg/m3; FOSB(T C, RH %, speed m/s).
void df_mixr(int& iret);
void df_thta(int& iret);
void df_thte(int& iret);
void df_thes(int& iret);
void df_thwc(int& iret);
void df_tmst(int& iret);
void df_tmwk(int& iret);
void df_tlcl(int& iret);
void df_plcl(int& iret);
void df_relh(int& iret);
void df_dden(int& iret);
void df_fosb(int& iret);

// STAB on a layer of a coordinate other than pressure, theta and height;
// errst " %" and the coordinate's name.
inline constexpr int DF_STAB_VCORD = -16;

// Layers of the top operand. MASS (the operand MASS, renamed PRES by the
// scalar pop): |dp / (g dlev)| per unit of the coordinate. STAB: the
// change of the operand per km of height (DF_STAB_VCORD off pressure,
// theta and height layers). BVSQ: g / mean theta * dtheta / dz of a named
// theta operand; on pressure and sigma layers without heights dz comes
// from the hypsometric thickness; DG_BAD_VCORD off those and theta and
// height layers. Each leaves its result where the operand stood.
void df_mass(int& iret);
void df_stab(int& iret);
void df_bvsq(int& iret);
// WINDEX of the temperature drop to the freezing level (C), its height
// above the low level (m) and the low and freezing-level mixing ratios
// (kg/kg); 0 for a height at or below 0, missing where an operand is.
void df_wndx(int& iret);
// 270 K at the grid centre rising 0.1 K per km along the direction S
// (degrees); missing everywhere when the centre has no neighbour beyond
// it in a direction.
void df_than(int& iret);

}  // namespace broma
