#pragma once
// The plotting package's set-up for an application.
namespace broma {

// Status of gg_init.
inline constexpr int GG_INIT_FAILED = -3;

// Starts the plotting package (mode 1 map, 2 graph). Not available yet:
// GG_INIT_FAILED unless the test hook answers.
void gg_init(int mode, int& iret);
extern void (*gg_init_hook)(int mode, int& iret);

// Clears the hook.
void reset_gg_state();

}  // namespace broma
