#pragma once
// Grid files. Not built yet: gd_init_ answers GD_NOT_AVAILABLE unless its
// test hook stands in.
namespace broma {

inline constexpr int GD_NOT_AVAILABLE = -1;

// Clears the grid-file tables once, before any grid file is opened.
void gd_init_(int& iret);
extern void (*gd_init_hook)(int& iret);

// Clears the hook.
void reset_gd_state();

}  // namespace broma
