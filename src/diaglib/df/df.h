#pragma once
// Scalar operators of the expression language. Each follows the engine's
// operator sequence (docs/conventions.md): it pops its operands, takes its
// result slot, computes, names and pushes the result and closes its level.
#include <functional>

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
void df_ldf(int& iret);   // level 1 - level 2 of a layer operand
void df_lav(int& iret);   // mean of the two levels of a layer operand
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

// Mixing ratio (kg/kg) of a dew point (C) and a pressure (hPa) over the
// whole internal grid.
void df_mixr(int& iret);

// The layer mass of the bare operand MASS and the lapse rate of STAB, for
// the scalar pop: this build has neither (DG_NOT_AVAILABLE) unless the hook
// stands in.
void df_mass(int& iret);
void df_stab(int& iret);
extern std::function<void(int& iret)> df_mass_hook;
extern std::function<void(int& iret)> df_stab_hook;

// Clears the hooks.
void reset_df_state();

}  // namespace broma
