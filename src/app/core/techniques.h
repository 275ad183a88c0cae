#pragma once
// Downdraft CAPE and forecasting techniques of the current sounding. Each
// routine with an out-argument stores its result there and returns it;
// -9999 when it cannot be computed. Pressures mb, temperatures C.
// None of them changes the parcel definition.
#include "common/export.h"

namespace broma {

// Downdraft entrainment per km (0 at start).
extern float dcape_entrain;

void setdcape_entrain(float rate);
float getdcape_entrain();
// Entrainment back to 0.
void reset_techniques_state();

// Downdraft CAPE (J/kg) of a saturated parcel sinking from the middle of the
// 100-mb layer of lowest mean theta-e in the lowest 400 mb; downtemp receives
// its temperature at the surface. A rate whose integer part is -1 becomes 0.
float dcape(float& out, float& downtemp);
// The same, with the pressure the downdraft sinks from in source.
float dcape(float& out, float& downtemp, float& source);

// The pressure (mb) that downdraft sinks from, -9999 when no layer
// qualifies.
float downdraft_source(float& out);

// Temperature advection (C per hour) of the layer from its thermal wind.
float advection_layer(float& out, float bottom, float top);

// MCS maintenance probability, 0 to 1; returned only.
float coniglio1();

// Pressure of the boundary-layer top: the level under the first one whose
// virtual potential temperature exceeds the surface's by more than 0.5 K.
float pbl_top(float& out);

// Fosberg fire-weather index from the surface temperature, humidity and wind.
float fosberg(float& out);

// Two wind-gust estimates (kt) from the 50-mb mixed parcel.
void blep_technique(float& gust1, float& gust2);

// The largest CAPE (J/kg) of the parcels of the levels from level 1 up to
// 500 mb that have CIN of at least limit (J/kg) and a dew-point depression
// of at most 5 C, in out and returned (0 when none has); pres receives the
// pressure that parcel starts from (-9999 when none).
float uncapped_cape(float& out, float& pres, float limit);

// The lowest level at or above value (mode 0 a pressure, mode 1 a height in
// m) with a valid value in column (the next level up when it lies at value
// exactly), and the highest at or below it (the next one down); -1 when
// there is none. Warnings go to standard error.
short findlowobindex(int mode, int column, float value);
short findhighobindex(int mode, int column, float value);

}  // namespace broma

// Kept for host programs. Null out-pointers are ignored.
extern "C" {
BROMA_EXPORT void blep_technique(float* gust1, float* gust2);
BROMA_EXPORT float uncapped_cape(float* out, float* pres, float limit);
BROMA_EXPORT short findlowobindex(int mode, int column, float value);
BROMA_EXPORT short findhighobindex(int mode, int column, float value);
}
