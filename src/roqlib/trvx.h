#pragma once
// A Motif drawing area as a window of the X driver and the plotting
// package. Include <gtest/gtest.h> before this header in tests.
#include <X11/Intrinsic.h>

#include <string_view>

namespace broma {

inline constexpr int ROQ_TRVX_OK = 0;
inline constexpr int ROQ_TRVX_FAILED = -1;
inline constexpr std::size_t kRoqWindowName = 19;  // characters of a plot window's name

// Starts the X driver on the widget's display with its first colour bank,
// the parameter interface, the message settings and the plotting package
// in mode (1 map, 2 graph). init_func, when given, gets the package's
// status; a non-zero status then fails. ROQ_TRVX_OK or ROQ_TRVX_FAILED.
int RoqTrvxInit(Widget w, int mode, void (*init_func)(int status));

// Gives the drawing area cursor 0 and registers its window with the driver
// and the plotting package as name; then calls rgstr_func when given.
void RoqTrvxRgstr(Widget w, std::string_view name, void (*rgstr_func)());

}  // namespace broma
