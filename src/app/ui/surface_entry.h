#pragma once
// The two entry fields of the main window: the surface conditions of the
// sounding (an observation "@station-time", a station to load, typed
// "T/Td;dir/spd", or a model point "LAT;LON") and the boundary motion drawn
// on the hodograph.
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
    kPoint,        // "LAT;LON" (on a model grid also "LAT/LON"): a model point
  };
  Kind kind = Kind::kNone;
  std::string station;  // "@XYZ" of an observation; the upper-cased station
  std::string time;     // time of an observation, "latest" when none
  float temp = RMISSD;  // F
  float dwpt = RMISSD;  // F
  float drct = RMISSD;  // degrees
  float sped = RMISSD;  // knots
  float lat = RMISSD;   // degrees of a point
  float lon = RMISSD;
};
// model_grid: the current data type is a model grid, where "LAT/LON" is a
// point too.
SurfaceEntry parse_surface_entry(std::string_view text, bool model_grid = false);

// Why an entry cannot be taken (empty when it can): a value outside its
// physical range (temperature and dew point -130 to 140 F, the dew point
// not above the temperature, direction 0 to 360, speed not below 0; a
// value not given is no value), a point outside the globe or a point
// without a model grid.
std::string surface_entry_refusal(const SurfaceEntry& e, bool model_grid);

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
// that CURSAO names, a station or a model point loaded, typed values stored
// at the surface of the current sounding; then the redraw. A refused entry
// changes nothing and says why on the status line.
void surface_entry(std::string_view text);
// The boundary motion set and the hodograph drawn again.
void boundary_entry(std::string_view text);

// Return in the surface field (w) and in the boundary field (w).
void processuserdata(Widget w, XtPointer client, XtPointer call);
void processuserdatabndry(Widget w, XtPointer client, XtPointer call);

}  // namespace broma
