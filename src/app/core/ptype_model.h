#pragma once
// Type of falling precipitation from a column of model layers given as plain
// arrays (not the current sounding): SI units, kelvin and pascal, layer 0 at
// the top and layer lmh - 1 the lowest above ground.
#include <span>

#include "common/export.h"

namespace broma {

// Type codes of calwxt_.
inline constexpr int kWxNone = 0;
inline constexpr int kWxSnow = 1;
inline constexpr int kWxIcePellets = 2;
inline constexpr int kWxFreezingRain = 4;
inline constexpr int kWxRain = 8;

// Decides iwx from temperature t (K), specific humidity q (kg/kg), mid-layer
// pressure p (Pa) and interface pressures pint (Pa, lmh + 1 of them, pint[l]
// the top of layer l), filling the dew point td and wet-bulb temperature twet
// (K) of layers 0 to lmh - 1. ppt is set to 0.2. A column that cannot be
// used (lmh not within 1..lm or the arrays, a temperature or pressure that is
// not a positive number, a humidity that is not a number) gets iwx -9999 and
// td and twet are not written.
void calwxt_(std::span<const float> t, std::span<const float> q, std::span<const float> p,
             std::span<const float> pint, std::span<float> td, std::span<float> twet, int lmh, int lm, float& ppt,
             int& iwx);

// Vapour pressure over water (hPa) at a dew point (C).
float vap_(float td);
// Mixing ratio (kg/kg) from a vapour pressure and a pressure in one unit.
float smix_(float ew, float press);
// Wet-bulb temperatures (K) of the first lvl layers (as many as every array
// holds) from temperatures and dew points (K) and pressures (Pa). Layers at
// 500 hPa or less keep their temperature; a layer that gives no number
// gets -9999.
void wetblb_(std::span<const float> temp1, std::span<const float> td1, std::span<const float> press1, int lvl,
             std::span<float> tempw);

}  // namespace broma

// Kept for host programs: arrays of lm entries (pint lm + 1). Null pointers
// or lm below 1 give iwx -9999 where iwx can be written.
extern "C" {
BROMA_EXPORT void calwxt_(float* t, float* q, float* p, float* pint, float* td, float* twet, int* lmh, int* lm,
                          float* ppt, int* iwx);
}
