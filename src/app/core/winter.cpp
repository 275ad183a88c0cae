// Winter precipitation type of the current sounding: the generation level and
// phase, the warm and cold areas below it, the best guess in words and the
// thickness types.
#include "app/core/winter.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "common/missing.h"
#include "common/trace.h"

namespace broma {

namespace {

// Backing store for the pointers init_phase returns. posneg calls init_phase too, so a text kept
// from an earlier call is rewritten when an energy area is computed; the guess has its own buffer
// and survives that.
std::string phase_text;
std::string guess_text;

const char* keep(std::string& buffer, const char* text) {
  buffer = text;
  return buffer.c_str();
}

// Nearly saturated: the mixing ratio of the dew point is more than 80% of
// the saturation mixing ratio.
bool moist(float p, float t, float td) {
  // Missing values are turned away before the division, and the negated test on ws also rejects
  // zero and NaN. A ratio of exactly 0.8 is not moist.
  const float w = mixratio(p, td), ws = mixratio(p, t);
  if (!qc(w) || !qc(ws) || !(ws > 0.0f)) return false;
  return static_cast<double>(w) / ws > 0.8;
}

// The level's own height, or that of its pressure where it has none.
float level_height(int i, int pc, int hc) {
  const float z = sndg_value(i, hc);
  return qc(z) ? z : i_hght(sndg_value(i, pc), 0);
}

enum class Profile { kWetBulb, kTemperature };

float profile_value(Profile kind, float p) {
  const float t = i_temp(p, 0);
  if (kind == Profile::kTemperature) return t;
  return wetbulb(p, t, i_dwpt(p, 0));
}

// A value the energy formula can divide by (above absolute zero).
bool usable(float v) { return qc(v) && v > -273.15f; }

// Walks down from the generation level, summing trapezoid energies once the profile has turned
// warm. The sums stay in locals and reach the outputs only when a warm level and a colder one
// under it were both met.
void posneg(float& pos, float& neg, float& top, float& bot, Profile kind) {
  pos = neg = top = bot = 0.0f;
  // One of the two temperatures is enough to go on; the walk is given up when both are missing.
  if (!qc(i_temp(500.0f, 0)) && !qc(i_temp(850.0f, 0))) return;
  if (!have_sounding()) return;
  const int pc = getParmIndex("PRES"), hc = getParmIndex("HGHT"), dc = getParmIndex("DWPT");
  if (pc < 0 || hc < 0 || dc < 0) return;

  float plevel;
  short phase;
  init_phase(plevel, phase);
  const float upper = plevel > 0.0f ? plevel : 500.0f;

  const int n = sndg_levels();
  int start = -1;
  // Searching from the top down finds the highest level at or below the starting pressure.
  for (int i = n - 1; i >= 0; --i) {
    const float p = sndg_value(i, pc);
    if (qc(p) && p >= upper) {
      start = i;
      break;
    }
  }
  if (start < 0) {
    std::fprintf(stderr, "Warning: %s: Could not find a pressure greater than %.2f\n",
                 kind == Profile::kWetBulb ? "posneg_wetbulb" : "posneg_temp", upper);
    std::fprintf(stderr, "Using %.2f as the upper level.\n", sndg_value(0, pc));
    start = 0;
  } else if (sndg_value(start, pc) == upper) {
    // The walk already starts from values at upper, so a level at exactly that pressure would only
    // add a layer of no depth.
    --start;
  }

  float pprev = upper, zprev = i_hght(upper, 0), vprev = profile_value(kind, upper);
  float total = 0.0f, positive = 0.0f, negative = 0.0f, warm_top = 0.0f, warm_bot = 0.0f;
  bool warm = false, cold = false;
  for (int i = start; i >= sfc(); --i) {
    // A dew point is required for the temperature profile as well, so levels without one count for
    // neither kind.
    if (!qc(sndg_value(i, dc))) continue;
    const float p = sndg_value(i, pc);
    if (!qc(p)) continue;
    const float z = level_height(i, pc, hc);
    const float w = profile_value(kind, p);
    if (!qc(z) || !usable(w)) continue;
    // The top is the pressure of the first warm level, not the interpolated crossing of 0 C. With
    // -1 C at 700 mb and 2 C at 750 mb below it, the top is 750.
    if (w > 0.0f && !warm) {
      warm = true;
      warm_top = p;
    }
    // Only the first cold level under the warm layer sets its bottom; later changes of sign still
    // add energy but move neither bound.
    if (w < 0.0f && warm && !cold) {
      cold = true;
      warm_bot = p;
    }
    // A generation level above the data has no energy down to the first level.
    if (warm && qc(zprev) && usable(vprev)) {
      // Both terms are negative in warm air, and z - zprev is negative going down, so melting
      // energy comes out positive. A 100 m layer at 2 C throughout gives about 7.1 J/kg. A layer
      // that crosses 0 C goes wholly to the side of its net sign.
      const float bp = -vprev / (vprev + 273.15f);
      const float b = -w / (w + 273.15f);
      const float e = (z - zprev) * ((bp + b) * 9.8f / 2.0f);
      if (e > 0.0f)
        positive += e;
      else
        negative += e;
      total += e;
      trace_printf("%4.0f - %4.0f E=%6.0f TOT=%6.0f Top=%6.0f Bot=%6.0f\n", pprev, p, e, total, warm_top, warm_bot);
    }
    pprev = p;
    zprev = z;
    vprev = w;
  }

  // A profile that stays warm to the ground leaves the outputs at 0, just as one with no warm
  // layer does.
  if (warm && cold) {
    pos = positive;
    neg = negative;
    top = warm_top;
    bot = warm_bot;
    trace_printf("Tot= %.0f J/kg   Pos= %.0f J/kg   Neg= %.0f J/kg\n", total, positive, negative);
    trace_printf("Top= %.0f        Bot= %.0f\n", warm_top, warm_bot);
  } else {
    trace_write("Warm/Cold Layers not found.\n");
  }
}

}  // namespace

const char* init_phase(float& plevel, short& phase) {
  plevel = 0.0f;
  phase = -1;
  if (!have_sounding()) return keep(phase_text, "N/A");
  const int pc = getParmIndex("PRES"), hc = getParmIndex("HGHT");
  const int tc = getParmIndex("TEMP"), dc = getParmIndex("DWPT");
  if (pc < 0 || hc < 0 || tc < 0 || dc < 0) return keep(phase_text, "N/A");

  // With enough vertical-motion reports only rising air can generate.
  const int oc = getParmIndex("OMEG");
  const int n = sndg_levels();
  int reports = 0;
  if (oc >= 0)
    for (int i = 0; i < n; ++i) {
      const float om = sndg_value(i, oc);
      // Reports of 1 or more are not counted towards the five needed, although they still rule out
      // their own level in the search below.
      if (qc(om) && om < 1.0f) ++reports;
    }
  const bool rising_only = reports >= 5;

  float level = RMISSD;
  // Going from the top down, the first layer that passes is the highest. The lowest row is not
  // tried as a layer top.
  for (int i = n - 1; i >= 1; --i) {
    const float p = sndg_value(i, pc);
    if (!qc(p)) continue;
    if (rising_only && sndg_value(i, oc) > 0.0f) continue;
    const float z = agl(level_height(i, pc, hc));
    // A level of unknown height is not excluded by the height limit.
    if (qc(z) && z >= 5000.0f) continue;
    if (!moist(p, sndg_value(i, tc), sndg_value(i, dc))) continue;
    // Only the two ends of the layer are tested for moisture. A moist level at 600 mb needs moist
    // air at 650 mb too, and the generation level becomes 625 mb.
    const float p50 = p + 50.0f;
    if (!moist(p50, i_temp(p50, 0), i_dwpt(p50, 0))) continue;
    level = p50 - 25.0f;
    break;
  }
  if (level == RMISSD) return keep(phase_text, "N/A");
  const float t = i_temp(level, 0);
  // The outputs are still 0 and -1 here, so a level without a temperature is reported as no level
  // at all.
  if (!qc(t)) return keep(phase_text, "N/A");

  plevel = level;
  // The limits belong to the colder class: 0 C is freezing rain, -5 C the mix and -9 C snow. The
  // mix shares phase 1 with freezing rain, so only the text tells them apart.
  if (t > 0.0f) {
    phase = 0;
    return keep(phase_text, "Rain");
  }
  if (t > -5.0f) {
    phase = 1;
    return keep(phase_text, "Freezing Rain");
  }
  if (t > -9.0f) {
    phase = 1;
    return keep(phase_text, "ZR/S Mix");
  }
  phase = 3;
  return keep(phase_text, "Snow");
}

void posneg_wetbulb(float& pos, float& neg, float& top, float& bot, float /*start*/) {
  posneg(pos, neg, top, bot, Profile::kWetBulb);
}

void posneg_temperature(float& pos, float& neg, float& top, float& bot, float /*start*/) {
  posneg(pos, neg, top, bot, Profile::kTemperature);
}

// The tests run in order and the first match wins. The early ones settle profiles without a
// melting layer, and the energy comparison further down relies on those being gone.
const char* best_guess(BestGuessInput in) {
  const short phase = in.init_phase;
  if (phase < 0) return keep(guess_text, "None.");
  if (phase == 0 && in.tneg >= 0.0f && in.tsfc > 0.0f) return keep(guess_text, "Rain.");
  if (phase == 3 && in.tpos <= 0.0f && in.tsfc <= 0.0f) return keep(guess_text, "Snow.");
  if (phase == 1 && in.tpos <= 0.0f && in.tsfc > 0.0f) return keep(guess_text, "Rain.");
  if (phase == 1 && in.tpos <= 0.0f && in.tsfc <= 0.0f) {
    if (hght_agl(in.init_lvl) < 3000.0f) return keep(guess_text, "Freezing Rain/Drizzle.");
    if (in.init_temp <= -4.0f) return keep(guess_text, "Sleet and Snow.");
    return keep(guess_text, "Sleet.");
  }
  if (phase == 3 && in.tpos <= 0.0f && in.tsfc > 0.0f) return keep(guess_text, in.tsfc > 4.0f ? "Rain." : "Snow.");
  if (in.tpos > 0.0f) {
    // Refreezing must outweigh a threshold that grows with the melting energy: tpos of 100 needs
    // more than 122 J/kg of cold area, so tneg of -130 is sleet while -100 leaves the surface
    // temperature to decide.
    const float refreeze = static_cast<float>(in.tpos * 0.62 + 60.0);
    if (-in.tneg > refreeze) return keep(guess_text, "Sleet.");
    if (in.tsfc <= 0.0f) return keep(guess_text, "Freezing Rain.");
    return keep(guess_text, "Rain.");
  }
  // Reached, for example, by phase 0 with no positive area and a surface at or below 0 C.
  return keep(guess_text, "Unknown.");
}

void thick_(float ht_1000_, float ht_850_, float ht_700_, int& wxts, int& wxtr, int& wxtz) {
  const float t8501000 = ht_850_ - ht_1000_;
  const float t700850 = ht_700_ - ht_850_;
  trace_printf(" 850-1000 %.1f\n", t8501000);
  trace_printf(" 700-850 %.1f\n", t700850);
  wxts = wxtr = wxtz = 0;
  // The lower thickness is tested first, so 1320 m is rain whatever the upper one is. At 1290 m,
  // an upper thickness of 1545 m gives freezing rain and 1530 m snow.
  if (t8501000 > 1300.0f)
    wxtr = 1;
  else if (t700850 >= 1540.0f)
    wxtz = 1;
  else
    wxts = 1;
}

}  // namespace broma

void thick_(float* ht_1000_, float* ht_850_, float* ht_700_, int* wxts, int* wxtr, int* wxtz) {
  if (!ht_1000_ || !ht_850_ || !ht_700_ || !wxts || !wxtr || !wxtz) return;
  broma::thick_(*ht_1000_, *ht_850_, *ht_700_, *wxts, *wxtr, *wxtz);
}

float ptype1(void) {
  using namespace broma;
  if (!have_sounding()) return RMISSD;
  const int pc = getParmIndex("PRES"), dc = getParmIndex("DWPT");
  if (pc < 0) return RMISSD;

  // One entry per pair of adjacent levels with pressures.
  const int n = sndg_levels();
  // Guards the subtraction: with no levels, n - 1 would turn into a huge unsigned count.
  const std::size_t pairs = n > 1 ? static_cast<std::size_t>(n - 1) : 0;
  std::vector<float> pmid, tmid, wmid, depth;
  pmid.reserve(pairs);
  tmid.reserve(pairs);
  wmid.reserve(pairs);
  depth.reserve(pairs);
  for (int i = 0; i + 1 < n; ++i) {
    const float p1 = sndg_value(i, pc), p2 = sndg_value(i + 1, pc);
    // Skipping the pair before anything is stored keeps the four tables the same length and index
    // for index aligned.
    if (!qc(p1) || !qc(p2)) continue;
    const float pm = (p1 + p2) / 2.0f;
    pmid.push_back(pm);
    tmid.push_back(i_temp(pm, 0));
    wmid.push_back(dc >= 0 ? mixratio(pm, i_dwpt(pm, 0)) : RMISSD);
    depth.push_back(p1 - p2);
  }
  // No type is decided from the tables yet.
  const int iwx = IMISSD;
  trace_printf("IWX = %d\n", iwx);
  return static_cast<float>(iwx);
}
