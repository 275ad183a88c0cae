#pragma once
// The plotting package's set-up for an application.
#include <string_view>

namespace broma {

// Statuses of gg_init and gg_motf.
inline constexpr int GG_INIT_FAILED = -3;
inline constexpr int GG_WINDOW_FAILED = -6;

// Starts the plotting package (mode 1 map, 2 graph). Not available yet:
// GG_INIT_FAILED unless the test hook answers.
void gg_init(int mode, int& iret);
extern void (*gg_init_hook)(int mode, int& iret);

// Makes the named window (registered with the X driver) the plotting
// device. Not available yet: GG_WINDOW_FAILED unless the test hook answers.
void gg_motf(std::string_view window, int& iret);
extern void (*gg_motf_hook)(std::string_view window, int& iret);

// Clears the hooks.
void reset_gg_state();

}  // namespace broma
