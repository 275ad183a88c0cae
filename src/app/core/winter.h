#pragma once
// Winter precipitation type of the current sounding: where and in which
// phase precipitation forms, the melting and refreezing energy below it, and
// a best-guess type in words. Pressures mb, temperatures C, energies J/kg.
#include "common/export.h"
#include "common/missing.h"

namespace broma {

// What the winter page hands to best_guess.
struct BestGuessInput {
  float init_lvl = 0.0f;   // generation level, mb
  float init_temp = 0.0f;  // temperature there, C
  short init_phase = -1;   // -1 none, 0 rain, 1 freezing rain or mixed, 3 snow
  float tpos = 0.0f;       // positive area below the generation level
  float tneg = 0.0f;       // negative area
  float tsfc = RMISSD;   // surface temperature, C
};

// Level (mb, 0 when none) and phase of precipitation generation: the middle
// of the highest moist 50-mb layer below 5000 m above ground. Returns the
// phase in words; the text stays valid until the next call.
const char* init_phase(float& plevel, short& phase);

// Positive and negative areas of the wet-bulb (or temperature) profile from
// the generation level (500 mb without one) down to the surface, and the
// top and bottom of the warm layer; all 0 unless a warm layer with cold air
// under it is found. start is not read. The walk is traced on standard output.
void posneg_wetbulb(float& pos, float& neg, float& top, float& bot, float start);
void posneg_temperature(float& pos, float& neg, float& top, float& bot, float start);

// The best-guess type in words; the text stays valid until the next call.
const char* best_guess(BestGuessInput input);

// Sets exactly one of the snow, rain and freezing-rain flags from the
// 1000-850 and 850-700 mb thicknesses (heights in m), printing both.
void thick_(float ht_1000_, float ht_850_, float ht_700_, int& wxts, int& wxtr, int& wxtz);

}  // namespace broma

// Kept for host programs. thick_ does nothing when a pointer is null.
extern "C" {
BROMA_EXPORT void thick_(float* ht_1000_, float* ht_850_, float* ht_700_, int* wxts, int* wxtr, int* wxtz);
// Layer tables of the current sounding, without a type decision yet: prints
// "IWX = -9999" and returns -9999.
BROMA_EXPORT float ptype1(void);
}
