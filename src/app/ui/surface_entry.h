#pragma once
// The two entry fields of the main window: the surface conditions of the
// sounding (an observation "@station-time", a station to load, or typed
// "T/Td;dir/spd") and the boundary motion drawn on the hodograph.
// Include <gtest/gtest.h> before this header in tests: Xlib's macros
// break it.
#include <X11/Intrinsic.h>

#include <string>
#include <string_view>

#include "common/missing.h"

namespace broma {

// What a surface entry asks for.
struct SurfaceEntry {
  enum class Kind {
    kNone,         // no text
    kObservation,  // "@...": station and time of a surface observation
    kStation,      // at most 4 characters and no "/": a station to load
    kValues,       // typed surface values
    kUnreadable,   // typed, but no number reads
  };
  Kind kind = Kind::kNone;
  std::string station;  // "@XYZ" of an observation; the upper-cased station
  std::string time;     // time of an observation, "latest" when none
  float temp = RMISSD;  // F
  float dwpt = RMISSD;  // F
  float drct = RMISSD;  // degrees
  float sped = RMISSD;  // knots
};
SurfaceEntry parse_surface_entry(std::string_view text);

// The boundary entry "dir/spd": the numbers read (missing where none) and
// the hodograph mode they give: 3 for both, 0 for fewer (the boundary is
// then cleared), 4 for no text.
struct BoundaryEntry {
  int count = 0;
  short mode = 4;
  float dir = RMISSD;
  float spd = RMISSD;
};
BoundaryEntry parse_boundary_entry(std::string_view text);

// The surface entry applied: an observation read from the surface file
// that CURSAO names, a station loaded, typed values stored at the surface
// of the current sounding; then the redraw.
void surface_entry(std::string_view text);
// The boundary motion set and the hodograph drawn again.
void boundary_entry(std::string_view text);

// Return in the surface field (w) and in the boundary field (w).
void processuserdata(Widget w, XtPointer client, XtPointer call);
void processuserdatabndry(Widget w, XtPointer client, XtPointer call);

}  // namespace broma
