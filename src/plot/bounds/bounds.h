#pragma once
// Bounds of the current plot area in one of the coordinate systems.
#include <string_view>

namespace broma {

// The bounds in the system named by its letter (either case): for "M" in
// map mode the latitude and longitude bounds (xl, xr latitudes; yb, yt
// longitudes). iret -34, outputs unchanged, when there are none.
//
// The coordinate chain that keeps these bounds does not exist yet: until
// it does, every query answers -34 and leaves the outputs, and a test
// hook, when set, answers instead. reset_plot_bounds_state() clears it.
void gqbnd(std::string_view sys, float& xl, float& yb, float& xr, float& yt, int& iret);

extern void (*gqbnd_hook)(std::string_view sys, float& xl, float& yb, float& xr, float& yt,
                          int& iret);

void reset_plot_bounds_state();

}  // namespace broma
