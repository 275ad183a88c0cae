// The pointer's read-outs over the skew-T and the hodograph, and the two
// pickers of the level nearest a pressure.
#include "app/render/readout.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/render/draw.h"
#include "app/render/layout.h"
#include "common/strformat.h"

namespace broma {

namespace {

// The Latin-1 letters the read-outs print.
constexpr int kThetaChar = 216;  // a slashed O standing for theta
constexpr int kDegreeChar = 176;

// Building the texts is kept apart from drawing them: profile_texts and pointer_texts compute and
// place, write() draws. Colour is an index given to setcolor.
struct Placed {
  std::string text;
  int x;
  int y;
  short colour;
};

// Draws in list order with the font the caller has set; the last text's colour stays in force.
void write(const std::vector<Placed>& texts) {
  for (const Placed& t : texts) {
    setcolor(t.colour);
    outtext(t.text, t.x, t.y);
  }
}

// The line of the level nearest p; empty without all six columns.
std::string nearest_level_line(float p) {
  const int pc = getParmIndex("PRES"), hc = getParmIndex("HGHT"), tc = getParmIndex("TEMP");
  const int dc = getParmIndex("DWPT"), wc = getParmIndex("DRCT"), sc = getParmIndex("SPED");
  // A negative index means the column is absent, so all six are tested before any is used to read
  // a value.
  if (!sndg || pc < 0 || hc < 0 || tc < 0 || dc < 0 || wc < 0 || sc < 0) return {};
  const int i = get_level_pointer(p);
  return strformat("%5.0fmb %5.0fm %4.1f/%4.1fC %4.0f/%.0f kt", sndg_value(i, pc), sndg_value(i, hc),
                   sndg_value(i, tc), sndg_value(i, dc), sndg_value(i, wc), sndg_value(i, sc));
}

// The profile at the pointer's pressure, beside the pointer's row.
std::vector<Placed> profile_texts(float p, int y) {
  const float wdir = i_wdir(p, 0), wspd = i_wspd(p, 0);
  const float t = i_temp(p, 0), td = i_dwpt(p, 0);
  // Height above ground in metres, shown in both units; mtof gives the feet.
  const float z = hght_agl(p);
  std::vector<Placed> out = {
      {strformat("%4.0f/%.0f kt", wdir, wspd), skv.right - 35, y, 5},
      {strformat("%4.0fmb", p), skv.left + 2, y, 5},
      {strformat("%5.0fft / %.0fm agl", mtof(z), z), skv.left + 45, y, 5},
      {strformat("%4.1f/%4.1fC", t, td), skv.right - 110, y, 5},
  };
  // The profile yields -9999 for a missing value, and without temperature or dewpoint the humidity
  // text is left out while the other texts stay.
  if (t > -9998.0f && td > -9998.0f) {
    float rh;
    relh(rh, p);
    out.push_back({strformat("%2.0f%%", rh), skv.left + 150, y, 5});
  }
  // The same wind is also marked on the hodograph: the text starts with an x and is raised 3 rows
  // from the wind's own pixel.
  short hx, hy;
  hodo_to_pix(wdir, wspd, hx, hy);
  out.push_back({strformat("x -- %.0fm %4.0f/%.0f kt", z, wdir, wspd), hx, hy - 3, 5});
  return out;
}

// Saturated air at the pointer, in the skew-T's top-right corner.
std::vector<Placed> pointer_texts(float p, float t, float h) {
  // The dewpoint argument of thetaw and thetae is t again, which is what makes the air saturated.
  // The 273.15 turns their Celsius results into kelvin.
  const int x = skv.right, y = skv.top;
  return {
      {strformat("%5.0fmb ", p), x - 240, y + 25, 31},
      {strformat("  %5.0fm ", h), x - 180, y + 25, 6},
      {strformat("  %5.0fft ", mtof(h)), x - 180, y + 40, 6},
      {strformat("%6.1fC ", t), x - 240, y + 40, 2},
      {strformat("%6.1fF ", ctof(t)), x - 240, y + 57, 2},
      {strformat("%5.1fg/kg ", mixratio(p, t)), x - 180, y + 57, 3},
      {strformat(" %c=%5.1fK ", kThetaChar, theta(p, t, 1000.0f) + 273.15f), x - 120, y + 25, 5},
      {strformat("%cw=%5.1fK ", kThetaChar, thetaw(p, t, t) + 273.15f), x - 120, y + 40, 5},
      {strformat("%ce=%5.1fK ", kThetaChar, thetae(p, t, t) + 273.15f), x - 120, y + 57, 5},
  };
}

}  // namespace

void skewt_cursor_data(short x, short y) {
  setlinestyle(1, 1);
  const float p = pix_to_pres(y);
  // The isotherms are slanted, so the temperature depends on the row as well as the column.
  const float t = pix_to_temp(x, y);
  const float h = i_hght(p, 0);
  set_font(font::kSmall);
  setcolor(colour::kYellow);
  // The copy must come before the texts, or it would wipe them along with the previous read-out.
  copytodisplay();
  write(profile_texts(p, y));
  write(pointer_texts(p, t, h));
  const std::string nearest = nearest_level_line(p);
  if (!nearest.empty()) write({{nearest, skv.right - 250, skv.top + 74, 31}});
}

void hodo_cursor_data(short x, short y) {
  // No font is chosen for this read-out; it prints with the one in force.
  copytodisplay();
  setcolor(colour::kWhite);
  float dir, spd;
  pix_to_hodo(x, y, dir, spd);
  outtext(strformat("%3.0f%c%3.0fkt", dir, kDegreeChar, spd), hov.right - 50, hov.top + 10);
}

short grab_level(float pres) {
  const int pc = getParmIndex("PRES"), tc = getParmIndex("TEMP");
  if (!sndg || pc < 0 || tc < 0) return 0;
  float best = 9999.0f;
  short level = 0;
  for (int i = 0; i < sndg_levels(); ++i) {
    // With levels at 925 and 875 mb and pres 900, both differences are 25; the strict comparison
    // keeps the first. A pressure of -9999 is more than 9999 away from a positive pres and cannot
    // win.
    const float d = std::fabs(sndg_value(i, pc) - pres);
    if (d < best && qc(sndg_value(i, tc))) {
      best = d;
      level = static_cast<short>(i);
    }
  }
  return level;
}

// Unlike grab_level this does not look at the temperature, so the level returned may lack one. For
// pres 850 and levels 850.8 then 850.0, both differences truncate to 0 and the 850.8 level is
// kept.
short get_level_pointer(float pres) {
  const int pc = getParmIndex("PRES");
  if (!sndg || pc < 0) return 0;
  // Whole mb: truncated in floating point, so no value can overflow.
  float best = 999.0f;
  short level = 0;
  for (int i = 0; i < sndg_levels(); ++i) {
    const float d = std::fabs(std::trunc(sndg_value(i, pc) - pres));
    if (d < best) {
      best = d;
      level = static_cast<short>(i);
    }
  }
  return level;
}

}  // namespace broma
