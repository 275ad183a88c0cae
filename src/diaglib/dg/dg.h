#pragma once
// The grid diagnostics engine's start-up. The engine is not built yet:
// dg_intl_ answers DG_NOT_AVAILABLE unless its test hook stands in.
namespace broma {

inline constexpr int DG_NOT_AVAILABLE = -1;

// Initialises the engine's records once.
void dg_intl_(int& iret);
extern void (*dg_intl_hook)(int& iret);

// Clears the hook.
void reset_dg_state();

}  // namespace broma
