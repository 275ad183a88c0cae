#pragma once
// Scalar operators of the expression language. Each follows the engine's
// operator sequence (docs/conventions.md): it pops its operands, takes its
// result slot, computes, names and pushes the result and closes its level.
#include <functional>

namespace broma {

// S1 + S2 and S1 - S2 over the subset range.
void df_add(int& iret);
void df_sub(int& iret);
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
