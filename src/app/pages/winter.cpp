// Winter precipitation on the screen: the winter panel of page one and the
// winter page, page 5, built from the same growth zone, phase and warm-layer
// values.
#include "app/pages/winter.h"

#include <array>
#include <cstdio>
#include <string>

#include "app/core/indices.h"
#include "app/core/layer_means.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/core/winter.h"
#include "app/pages/panel_draw.h"
#include "app/pages/paramarea.h"
#include "app/render/draw.h"
#include "app/render/layout.h"
#include "app/state/display_state.h"
#include "common/strformat.h"
#include "common/trace.h"

namespace broma {

namespace {

// The dendritic growth zone, -12 to -17 C.
struct GrowthZone {
  // Heights are in metres above sea level and become feet only when printed. Whatever cannot be
  // worked out stays RMISSD.
  float p12 = RMISSD, p17 = RMISSD, h12 = RMISSD, h17 = RMISSD;
  float rh = RMISSD, q = RMISSD, omega = RMISSD, pw = RMISSD, oprh = RMISSD;
};

// Falls back to the surface pressure when the sounding has no level at temperature t, which shows
// as a negative pressure. The result can still be missing if the surface pressure is, so
// growth_zone tests it again.
float level_or_surface(float t) {
  float p = RMISSD;
  temp_lvl(p, t);
  return p < 0.0f ? surface_pressure() : p;
}

// Finds the two bounding levels first, then takes the means between them with the lower level (-12
// C) passed first. If both levels fall back to the surface, the zone has the same pressure at both
// ends.
GrowthZone growth_zone() {
  GrowthZone g;
  g.p17 = level_or_surface(-17.0f);
  g.p12 = level_or_surface(-12.0f);
  g.h17 = qc(g.p17) ? i_hght(g.p17, 0) : RMISSD;
  g.h12 = qc(g.p12) ? i_hght(g.p12, 0) : RMISSD;
  // The heights are set before this exit, so one known bound keeps its height even when no layer
  // values can be worked out.
  if (!qc(g.p12) || !qc(g.p17)) return g;
  mean_relhum(g.rh, g.p12, g.p17);
  mean_mixratio(g.q, g.p12, g.p17);
  float omeg = RMISSD;
  mean_omeg(omeg, g.p12, g.p17);
  // A sounding without vertical motion has no omega and so no OPRH.
  if (qc(omeg)) g.omega = 1000.0f * omeg;
  precip_water(g.pw, g.p12, g.p17);
  // RH is in percent, hence the division by 100: an omega of -5, a PW of 0.2 and an RH of 90 give
  // -0.9. The product is negative when omega is.
  if (qc(g.omega) && qc(g.pw) && qc(g.rh)) g.oprh = g.omega * g.pw * g.rh / 100.0f;
  return g;
}

// Energies of a profile below the generation level and its warm layer.
struct WarmLayer {
  // The energies start at zero, not RMISSD, so found() is false until a profile yields both a
  // positive and a negative area. Callers test found() before they print top and bottom.
  float pos = 0.0f, neg = 0.0f, top = RMISSD, bottom = RMISSD;
  bool found() const { return pos > 0.0f && neg < 0.0f; }
};

WarmLayer temperature_layer() {
  WarmLayer w;
  posneg_temperature(w.pos, w.neg, w.top, w.bottom, -1.0f);
  return w;
}

WarmLayer wetbulb_layer() {
  WarmLayer w;
  posneg_wetbulb(w.pos, w.neg, w.top, w.bottom, -1.0f);
  return w;
}

// Depth (ft) between two pressures.
float depth_ft(float lower, float upper) {
  // Each height is looked up only for a valid pressure. The upper height goes first into the
  // difference, the same order growth_zone_rows uses for its depth.
  const float a = qc(lower) ? i_hght(lower, 0) : RMISSD;
  const float b = qc(upper) ? i_hght(upper, 0) : RMISSD;
  return mtof(difference(b, a));
}

// A level of 100 mb or less counts as no precipitation, so the initial 0 and a negative missing
// value both fail found().
struct Phase {
  float level = 0.0f;
  short code = -1;
  std::string text;
  bool found() const { return level > 100.0f; }
};

Phase initial_phase() {
  Phase ph;
  // init_phase fills the level and the code and returns the name of the phase as text.
  ph.text = init_phase(ph.level, ph.code);
  return ph;
}

// The lines of a warm layer: energies, melting layer, freezing layer.
std::array<std::string, 3> layer_lines(const WarmLayer& w, const char* energies, const char* melt,
                                        const char* freeze) {
  // The formats come from the caller and must take two, three and three floating-point values in
  // this order. The melting layer runs from top to bottom and the freezing layer from bottom to
  // the surface: with 750, 850 and 1000 mb the lines show 750 - 850 and 850 - 1000.
  const float psfc = surface_pressure();
  return {strformat(energies, w.pos, w.neg), strformat(melt, w.top, w.bottom, depth_ft(w.bottom, w.top)),
          strformat(freeze, w.bottom, psfc, depth_ft(psfc, w.bottom))};
}

void growth_zone_rows(const GrowthZone& g, int L, int T, int x) {
  setcolor(colour::kYellow);
  set_font(font::kSmall);
  draw_centred(" * * * DENDRITIC GROWTH ZONE (-12 to -17C) * * *", L, 350, T + 11);
  // Only the OPRH line takes this colour; white is set again right after it for the remaining
  // rows.
  setcolor(oprh_colour(g.oprh));
  draw_centred(strformat("OPRH (Omega*PW*RH):  %s", qc2("", 2, g.oprh)), L, 350, T + 26);
  setcolor(colour::kWhite);
  draw_text("Layer Depth:", x, T + 46);
  draw_text(strformat("%.0f ft (%.0f - %.0f ft msl)", mtof(difference(g.h17, g.h12)), mtof(g.h12), mtof(g.h17)),
            x + 100, T + 46);
  draw_text("Mean Layer RH:", x, T + 60);
  draw_right(qc2(" %", 0, g.rh), x + 150, T + 60);
  draw_text("Mean Layer MixRat:", x + 165, T + 60);
  draw_right(qc2(" g/kg", 1, g.q), x + 315, T + 60);
  draw_text("Mean Layer PW:", x, T + 74);
  draw_right(qc2(" in.", 2, g.pw), x + 150, T + 74);
  draw_text("Mean Layer Omega:", x + 165, T + 74);
  draw_right(qc2(" ub/s", 0, g.omega), x + 315, T + 74);
  draw_line(x, T + 88, x + 320, T + 88);
  draw_line(x + 160, T + 88, x + 160, T + 60);
}

void phase_row(int x, int T) {
  const Phase ph = initial_phase();
  // The level's height and temperature are looked up only once a phase is found. The same line
  // also goes to the trace output.
  if (ph.found()) {
    const std::string s = strformat("Initial Phase:    %s from: %.0fmb (%.0f ft msl ; %.1f C)", ph.text.c_str(),
                                    ph.level, mtof(i_hght(ph.level, 0)), i_temp(ph.level, 0));
    draw_text(s, x, T + 96);
    trace_printf("%s\n", s.c_str());
  } else {
    draw_text("Initial Phase:  No Precipitation layers found.", x, T + 96);
  }
  draw_line(x, T + 111, x + 320, T + 111);
}

void layer_column(const char* title, const WarmLayer& w, int x, int T) {
  draw_text(title, x, T + 119);
  // The notice stands where the second of the three lines would be, at T + 133 + 14, so it sits in
  // the middle of the column.
  if (!w.found()) {
    draw_text("Warm/Cold layers not found.", x, T + 147);
    return;
  }
  const auto lines = layer_lines(w, "Pos= %.0f J/kg    Neg=%.0f J/kg", "Melt Lyr:  %3.0f - %3.0fmb (%.0f ft)",
                                 "Frz Lyr: %3.0f - %4.0fmb (%.0f ft)");
  for (std::size_t i = 0; i < lines.size(); ++i) draw_text(lines[i], x, T + 133 + 14 * static_cast<int>(i));
}

// The parts of page 5 share one column right of the skew-T.
struct PageColumn {
  // With skv.right at 800 and xwdth at 1200, titles centre on 1010, text starts at 825 and the
  // boxes span 822 to 1193.
  int xc, xl, left, right;
};

PageColumn page_column() {
  return {(skv.right + 20 + xwdth) / 2, skv.right + 25, skv.right + 22, xwdth - 7};
}

// The width is measured in the font in force, so the caller must set the font before the title is
// placed.
void page_title(std::string_view s, const PageColumn& c, int y) { draw_text(s, c.xc - getgtextextent(s) / 2, y); }

void part_box(const PageColumn& c, int top, int bottom) {
  // The fill wipes what lies under the part, so a box has to be drawn before its text. Magenta
  // stays in force afterwards, and callers set their own colour.
  setcolor(colour::kBackground);
  fill_box(c.left, top, c.right, bottom);
  setcolor(colour::kMagenta);
  outline_box(c.left, top, c.right, bottom);
}

// One profile's section of the page; returns the y of its last line.
int page_layer_section(const char* title, const WarmLayer& w, const PageColumn& c, int y) {
  set_font(font::kFixedBold);
  setcolor(colour::kYellow);
  page_title(title, c, y);
  setcolor(colour::kWhite);
  if (!w.found()) {
    draw_text("Warm/Cold layers not found.", c.xl, y + 18);
    // The y returned is that of the last line drawn, so the next section moves up when this one
    // has only the notice: 403 instead of 439 for a title at 385.
    return y + 18;
  }
  const auto lines = layer_lines(w, "Pos= %5.0f J/kg         Neg=%5.0f J/kg",
                                 "Melting layer:  %3.0f - %3.0fmb (%.0f ft)\n",
                                 "Freezing layer: %3.0f - %4.0fmb (%.0f ft)\n");
  // Two of the formats end in a line end, which has no glyph to draw.
  for (const std::string& s : lines) draw_text(std::string_view(s).substr(0, s.find('\n')), c.xl, y += 18);
  return y;
}

}  // namespace

// The comparison is strict: -0.9 gives 13, while -0.1, zero and positive values give 31.
short oprh_colour(float oprh) { return oprh < -0.1f ? 13 : 31; }

void show_winter_new() {
  const GrowthZone g = growth_zone();
  clip_whole();
  setlinestyle(1, 1);
  const int L = slot_left(kPanelWinter), T = slot_top(), x = L + 5;
  // With the winter panel chosen in both slots it is drawn once, and the prompt goes to the right
  // of that 350-pixel-wide panel.
  if (display_mode_left == kPanelWinter && display_mode_right == kPanelWinter) {
    setcolor(colour::kYellow);
    set_font(font::kBold);
    draw_text("Please choose another inset", L + 394, T + 115);
  }
  // The box comes before the rows, which are drawn on top of it.
  page_box(L, T);
  growth_zone_rows(g, L, T, x);
  phase_row(x, T);
  layer_column("TEMPERATURE PROFILE", temperature_layer(), x, T);
  layer_column("WETBULB PROFILE", wetbulb_layer(), x + 165, T);
  draw_line(x, T + 175, x + 320, T + 175);
  draw_line(x + 160, T + 175, x + 160, T + 119);
  draw_centred("* * * BEST GUESS PRECIP TYPE * * *", L, 350, T + 183);
  best_guess_ptype(static_cast<short>(x), static_cast<short>(T + 201));
}

// Works out the phase and the temperature layer itself, so it does not depend on what the panel
// drew before. The wet-bulb layer has no part in the guess.
void best_guess_ptype(short x, short y) {
  BestGuessInput in;
  const Phase ph = initial_phase();
  in.init_lvl = ph.level;
  in.init_temp = i_temp(ph.level, 0);
  in.init_phase = ph.code;
  const WarmLayer w = temperature_layer();
  in.tpos = w.pos;
  in.tneg = w.neg;
  in.tsfc = sndg_value(sfc(), getParmIndex("TEMP"));
  const std::string guess = best_guess(in);
  set_font(font::kBold);
  setcolor(colour::kWhite);
  // x is 5 pixels inside the panel, and the -5 takes that back: a text 100 wide starts 125 pixels
  // from the panel's left edge.
  draw_text(guess, x + (350 - getgtextextent(guess)) / 2 - 5, y);
  set_font(font::kSmall);
  const std::string based = strformat("Based on sfc temperature of %.1f F.", ctof(in.tsfc));
  draw_text(based, x + (350 - getgtextextent(based)) / 2 - 5, y + 18);
}

void show_winterpage5() {
  // Clearing must come first, or it would wipe the parts. Each part computes its own values and
  // keeps to its own band of the page.
  clear_paramarea();
  show_partialthicknesses();
  show_posnegareas();
  show_initialphase();
}

void show_partialthicknesses() {
  const GrowthZone g = growth_zone();
  const PageColumn c = page_column();
  set_font(font::kTitle);
  setcolor(colour::kGreen);
  page_title("Growth Zones", c, 105);
  part_box(c, 125, 265);
  set_font(font::kFixedBold);
  setcolor(colour::kYellow);
  page_title("--- Dendrite Zone (-12 to -17) ---", c, 130);
  const ValueRow rows[] = {
      {"Depth of layer = ", mtof(difference(g.h17, g.h12)), " ft", 0},
      {"Mean RH of layer = ", g.rh, " %", 0},
      {"Mean Q of layer = ", g.q, " g/kg", 1},
      {"PW of layer = ", g.pw, " in.", 2},
      {"Mean Omega of layer = ", g.omega, " ub/s", 0},
      {"Omega*PW*RH = ", g.oprh, " ", 2},
  };
  set_font(font::kFixed);
  setcolor(colour::kWhite);
  draw_value_rows(rows, c.xl, c.xl + 250, 147, 17);
}

void show_posnegareas() {
  // This height goes to the trace output only; nothing on the page uses it.
  trace_printf("%.1f\n", i_hght(1000.0f, 0));
  const PageColumn c = page_column();
  const int last = page_layer_section("--- Temperature Profile ---", temperature_layer(), c, 385);
  page_layer_section("--- Wetbulb Profile ---", wetbulb_layer(), c, last + 25);
}

void show_initialphase() {
  const PageColumn c = page_column();
  set_font(font::kSmall);
  setcolor(colour::kGreen);
  page_title("Initial Phase", c, 280);
  // The box is drawn before the phase is tested, so it also frames the notice that no layer was
  // found.
  part_box(c, 300, 345);
  setcolor(colour::kWhite);
  const Phase ph = initial_phase();
  if (!ph.found()) {
    draw_text("No Precipitation layers found.", c.xl, 305);
    return;
  }
  draw_text(strformat("Precip. from:  %4.0fmb (%4.1f C)", ph.level, i_temp(ph.level, 0)), c.xl, 305);
  draw_text(ph.text, c.xl, 323);
}

}  // namespace broma
