// The skew-T of the current sounding on the screen: background, previous
// sounding, traces, barbs, omega profile and title.
#include "app/render/skewt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/core/indices.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/render/annotations.h"
#include "app/render/barb.h"
#include "app/render/draw.h"
#include "app/render/layout.h"
#include "app/render/overlay.h"
#include "app/render/profile_traces.h"
#include "app/render/side_graphs.h"
#include "app/render/skewt_background.h"
#include "app/state/display_state.h"
#include "app/state/raob_title.h"
#include "common/strformat.h"
#include "common/trace.h"

namespace broma {

namespace {

void line(Pixel a, Pixel b) {
  moveto(a.x, a.y);
  lineto(b.x, b.y);
}

void clip_box() { setcliprgn(skv.left, skv.top, skv.right, skv.bottom); }

// The text of the surface value in F at the lowest level with a valid
// temperature; empty when that value is missing.
std::string surface_label(int col, float& p) {
  // p is set even when the text comes back empty, so callers test the text first. A surface value
  // of 20 C gives "68".
  const int s = sfc();
  p = sndg_value(s, getParmIndex("PRES"));
  const float v = sndg_value(s, col);
  if (!qc(v) || !qc(p)) return {};
  return strformat("%.0f", ctof(v));
}

// Neither pen, colour nor clip is set by this helper; they are those in force when it is called.
void trace(ProfileTrace kind) {
  LinePath pl;
  profile_trace_points(kind, LevelCheck::kScreen, [&](float t, float p) {
    const Pixel at = skewt_pixel(t, p);
    pl.to(at.x, at.y);
  });
}

void profile_trace(ProfileTrace kind, short width, short colour) {
  setlinestyle(1, width);
  setcolor(colour);
  trace(kind);
}

void isotherm_from(short colour, float t, float bottom_p) {
  const Pixel bottom = skewt_pixel(t, bottom_p);
  // Isotherms outside -30 to 50 C are drawn without a number.
  if (t >= -30.0f && t <= 50.0f) {
    setcolor(colour::kForeground);
    // The number goes below the box, so the clip is lifted for it and set again before the line is
    // drawn.
    clip_whole();
    const std::string label = strformat("%d", static_cast<int>(t));
    outgtext(label, bottom.x - getgtextextent(label) / 2, skv.bottom + 2);
  }
  setcolor(colour);
  // Stopping 55 pixels short of the right edge keeps the isotherms out of the column where
  // plot_barbs draws, 28 pixels from that edge.
  setcliprgn(static_cast<short>(skv.left + 3), static_cast<short>(skv.top + 3), static_cast<short>(skv.right - 55),
             static_cast<short>(skv.bottom - 5));
  isotherm_line(skv, t, bottom_p);
}

// A straight segment between two computed points, from the bottom pressure to 600 mb, rather than
// a curve followed level by level.
void mixratline_from(float w, float bottom) {
  line(skewt_pixel(temp_at_mixrat(w, bottom), bottom), skewt_pixel(temp_at_mixrat(w, 600.0f), 600.0f));
}

void background() {
  using F = BackgroundFamily;
  // Captured by reference: once the zero-isotherm family starts, the isotherm callback draws in
  // colour 26 instead of 24.
  short isotherm_colour = 24;
  BackgroundPen pen;
  pen.start = [&](F f) {
    switch (f) {
      case F::kIsotherms:
        set_font(font::kFixed);
        setlinestyle(2, 1);
        break;
      case F::kZeroIsotherm: isotherm_colour = 26; break;
      case F::kDryAdiabats:
        setcolor(colour::kDodgerBlue4);
        setlinestyle(1, 1);
        break;
      case F::kMixingRatios:
        setcolor(colour::kGreen4);
        setlinestyle(3, 1);
        break;
      case F::kIsobars:
        setcolor(colour::kForeground);
        setlinestyle(1, 1);
        set_font(font::kFixed);
        break;
      // A labelled isobar leaves the clip 55 pixels short of the right edge, and the ticks do not
      // set a clip themselves, so it is lifted before they start.
      case F::kIsobarTicks: clip_whole(); break;
    }
  };
  pen.isobar = [](int kind, float p) { isobar(static_cast<short>(kind), p); };
  pen.isotherm = [&](float t, float bottom) { isotherm_from(isotherm_colour, t, bottom); };
  pen.dry_adiabat = [](float theta) { dry_adiabat(theta); };
  pen.mixing_ratio = [](float w, float bottom) { mixratline_from(w, bottom); };
  skewt_background(kScreenBackground, pen);
}

void overlay() {
  // The callback uses the same trace functions as the current sounding. Colour 28 also keeps
  // trace_temp from marking the dendritic zone, which it does for colour 2.
  with_previous_sounding(1, [] {
    trace_temp(3, 28);
    trace_dwpt(3, 28);
    setcolor(colour::kMediumPurple3);
    plot_barbs2();
    display_effective_layer(28);
  });
}

void traces() {
  trace_temp(3, 2);
  highlight_temp(26, -20.0f);
  // This must come between highlight_temp and the next two traces: highlight_temp leaves a narrow
  // clip, and trace_dwpt sets the box again, on which trace_vtmp and trace_wetbulb rely.
  trace_dwpt(3, 3);
  // trace_vtmp and trace_wetbulb take a width but no colour, so it is set before each call.
  setcolor(colour::kRed);
  trace_vtmp(2);
  setcolor(colour::kCyan);
  trace_wetbulb(1);
  setcolor(colour::kWhite);
  plot_barbs();
  vvel_profile();
}

void title() {
  clip_whole();
  setcolor(colour::kForeground);
  set_font(font::kTitle);
  outgtext(title_line(raobtitle.str(), raob_type.str()) + std::string(edited_mark()), skv.left, 1);
  // The previous sounding's title goes to the right end of the same row, in the colour of its
  // barbs.
  if (overlay_previous == 1) {
    setcolor(colour::kMediumPurple3);
    disp_param(title_line(raobtitle2.str(), raob_type2.str()), skv.right, 1);
  }
}

void barbs_at(short x) {
  if (!has_columns({"PRES", "HGHT", "DRCT", "SPED"})) return;
  clip_whole();
  barb_column_levels({BarbSpacing::kFromPressure, LevelCheck::kScreen},
                     [x](float p, float d, float s) { wind_barb(d, s, x, pres_to_pix(p), 3); });
}

// The fixed-column traces: pressure in column 1, the value in column c.
void fixed_column_trace(short width, std::size_t c) {
  if (!sndg) return;
  setlinestyle(1, width);
  clip_box();
  LinePath pl;
  // Bounded by both the level count and the rows really there, so a numlvl that is too large reads
  // nothing past the end.
  for (int i = 0; i < numlvl && i < static_cast<int>(sndg->size()); ++i) {
    const std::vector<float>& row = (*sndg)[static_cast<std::size_t>(i)];
    // A row long enough for column c (3 or 4) has column 1 too. Values of -200 or less count as
    // missing and are bridged.
    if (row.size() <= c || row[c] <= -200.0f) continue;
    const Pixel at = skewt_pixel(row[c], row[1]);
    pl.to(at.x, at.y);
  }
}

}  // namespace

void draw_skewt() {
  trace_printf("Current Parcel:  %d\n", lplvals.type);
  clip_whole();
  setcolor(colour::kBackground);
  // The 15 rows under the box are cleared as well, since the isotherm numbers stand there.
  rectangle(1, 1, 1, skv.right, static_cast<short>(skv.bottom + 15));
  setcolor(colour::kForeground);
  setlinestyle(1, 1);
  set_font(font::kFixed);
  clip_box();
  rectangle(0, skv.left, skv.top, skv.right, skv.bottom);
  background();
  // The previous sounding goes first, so the current traces lie on top of it.
  if (overlay_previous == 1) overlay();
  // Two levels or fewer leave the background without traces, but the inset and the title are still
  // drawn.
  const bool traced = sndg_levels() > 2;
  if (traced) traces();
  // The current sounding's layer is what everything drawn afterwards reads,
  // whatever the overlay or the left panel did.
  if (!traced || !effective_layer_shown()) store_effective_layer();
  draw_skinset();
  title();
  // The inset and title must be in place before this copy, which brings the finished picture to
  // the window.
  copytodisplay();
}

void isotherm(short colour, float t) { isotherm_from(colour, t, kScreenBackground.isotherm_bottom); }

// Leaves its own clip in force, also 55 pixels short of the right edge; a caller drawing elsewhere
// must set another.
void dry_adiabat(float theta) {
  setcliprgn(static_cast<short>(skv.left + 2), static_cast<short>(skv.top + 2), static_cast<short>(skv.right - 55),
             static_cast<short>(skv.bottom - 2));
  dry_adiabat_line(skv, theta, kScreenBackground.adiabat_bottom);
}

// Poisson's equation with theta in Celsius and p in mb. At 1000 mb the result is theta itself;
// theta 20 at 500 mb gives 293.15 / 1.219 - 273.15, about -32.7 C. p must be above zero.
double dry_adiabat_temp(float theta, float p) {
  return (theta + 273.15) / std::pow(1000.0 / p, 0.28571428) - 273.15;
}

void mixratline(float w) { mixratline_from(w, kScreenBackground.isotherm_bottom); }

void isobar(short kind, float p) {
  const short y = pres_to_pix(p);
  // Any kind but 0 is drawn under the clip in force and without a number. Kind 0 lifts the clip to
  // print its number left of the box, then narrows it for the line.
  if (kind != 0) {
    isobar_line(skv, p, 5);
    return;
  }
  clip_whole();
  disp_param(strformat("%d", static_cast<int>(p)), static_cast<short>(skv.left - 2), static_cast<short>(y - 5));
  setcliprgn(skv.left, skv.top, static_cast<short>(skv.right - 55), skv.bottom);
  isobar_line(skv, p, 0);
}

void trace_temp(short width, short colour) {
  if (!has_columns({"PRES", "TEMP"})) return;
  const int tc = getParmIndex("TEMP");
  // The clip reaches 8 rows below the box because the surface label hangs under the lowest point
  // of the trace.
  setcliprgn(skv.left, skv.top, skv.right, static_cast<short>(skv.bottom + 8));
  profile_trace(ProfileTrace::kTemp, width, colour);
  set_font(font::kSmall);
  float p = 0.0f;
  const std::string label = surface_label(tc, p);
  if (!label.empty()) {
    const Pixel at = skewt_pixel(sndg_value(sfc(), tc), p);
    // A patch of background is laid under the number first, or the lines behind would run through
    // it.
    setcolor(colour::kBackground);
    rectangle(1, static_cast<short>(at.x + 1), static_cast<short>(at.y + 3),
              static_cast<short>(at.x + getgtextextent(label) + 2), static_cast<short>(at.y + 13));
    setcolor(colour);
    outgtext(label, at.x + 2, at.y + 2);
  }
  // Colour 2 is what traces() passes for the current sounding, so the overlay gets no dendritic
  // zone.
  if (display_mode_left == kPanelWinter && colour == 2) display_dendritic_zone(width);
  if (effective_layer_shown()) display_effective_layer(27);
  display_levels(colour);
}

void trace_dwpt(short width, short colour) {
  if (!has_columns({"PRES", "DWPT"})) return;
  const int dc = getParmIndex("DWPT");
  clip_box();
  profile_trace(ProfileTrace::kDwpt, width, colour);
  set_font(font::kSmall);
  float p = 0.0f;
  const std::string label = surface_label(dc, p);
  // The trace is already drawn at this point; a missing surface value costs just the label.
  if (label.empty()) return;
  // The label starts 12 pixels left of the point, while the temperature's starts 2 pixels right of
  // it, which holds the two apart.
  const Pixel at = skewt_pixel(sndg_value(sfc(), dc), p);
  setcolor(colour::kBackground);
  rectangle(1, static_cast<short>(at.x - 13), static_cast<short>(at.y + 3),
            static_cast<short>(at.x + getgtextextent(label) - 12), static_cast<short>(at.y + 13));
  setcolor(colour);
  outgtext(label, at.x - 12, at.y + 2);
}

// Colour and clip are the caller's, as in trace_wetbulb.
void trace_vtmp(short width) {
  if (!has_columns({"PRES", "TEMP", "DWPT"})) return;
  // Dashes with the pattern in force.
  setlinestyle(10, width);
  trace(ProfileTrace::kVtmp);
}

void trace_wetbulb(short width) {
  if (!has_columns({"PRES", "TEMP", "DWPT"})) return;
  setlinestyle(1, width);
  trace(ProfileTrace::kWetbulb);
}

void highlight_temp(short colour, float t) {
  // Starts as missing, so that the circle and line are skipped unless temp_lvl finds a pressure
  // for t.
  float p = RMISSD;
  temp_lvl(p, t);
  setcolor(colour);
  setlinestyle(1, 2);
  const Pixel at = skewt_pixel(t, p);
  if (qc(p)) ellipse(0, static_cast<short>(at.x - 3), static_cast<short>(at.y - 3), static_cast<short>(at.x + 3),
                     static_cast<short>(at.y + 3));
  setlinestyle(2, 1);
  if (!qc(p)) return;
  // The clip keeps what lies above and to the right of the point, the way the isotherm leans. The
  // line follows it for 150 mb, and this clip stays in force afterwards.
  setcliprgn(at.x, skv.top, skv.right, at.y);
  line(at, skewt_pixel(t, p - 150.0f));
}

void wind_barb(float dir, float spd, short x, short y, short size) {
  // Barbs of size 4 and more get the thicker pen.
  setlinestyle(1, size < 4 ? 1 : 2);
  draw_wind_barb(dir, spd, x, y, size, kScreenBarbStyle);
}

void plot_barbs() { barbs_at(static_cast<short>(skv.right - 28)); }

// Set 52 pixels left of the column of plot_barbs, so the two soundings' barbs stand side by side.
void plot_barbs2() { barbs_at(static_cast<short>(skv.right - 80)); }

void vvel_profile() {
  if (!has_columns({"PRES", "OMEG"})) return;
  clip_whole();
  const short x0 = static_cast<short>(skv.left + 40);
  // Two pixels per microbar/s, positive to the left of x0. An omega of -0.0055 truncates to -5 and
  // ends at x0 + 10; 0.03 would reach x0 - 60 and is held at x0 - 40.
  const int bars = omega_bar_levels(LevelCheck::kScreen, [x0](float p, float om) {
    setcolor(om >= 0.0f ? 25 : 12);
    const short y = pres_to_pix(p);
    // The strip holds 20 microbars/s either way; a column in the wrong unit
    // would cross the whole diagram.
    const int end = std::clamp(x0 - 2 * static_cast<int>(om * 1000.0f), x0 - 40, x0 + 40);
    line({x0, y}, {static_cast<short>(end), y});
  });
  // With five bars or fewer the axis, guides and labels are left out; the bars already drawn stay.
  if (bars <= 5) return;
  setcolor(colour::kMagenta);
  const short y0 = static_cast<short>(skv.top + 40), y1 = static_cast<short>(skv.bottom - 10);
  line({x0, y0}, {x0, y1});
  setlinestyle(3, 1);
  // The guides stand 20 pixels either side of the axis, which is 10 microbars/s at the bars'
  // scale, matching the +10 and -10 above them.
  line({static_cast<short>(skv.left + 20), y0}, {static_cast<short>(skv.left + 20), y1});
  line({static_cast<short>(skv.left + 60), y0}, {static_cast<short>(skv.left + 60), y1});
  set_font(font::kFixedBold);
  outgtext("OMEGA", skv.left + 18, skv.top + 5);
  outgtext("+10", skv.left + 3, skv.top + 20);
  outgtext("-10", skv.left + 43, skv.top + 20);
}

// Reads by column position rather than by name, in the colour in force; trace_dwpt2 does the same
// with the next column.
void trace_temp2(short width) { fixed_column_trace(width, 3); }

void trace_dwpt2(short width) { fixed_column_trace(width, 4); }

}  // namespace broma
