// The side graphs of single profiles: wind-speed and advection columns, the
// theta-e graph, the storm-relative wind profile and vectors, and the insets
// the selectors choose.
#include "app/render/side_graphs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "app/core/indices.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/techniques.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"
#include "app/render/draw.h"
#include "app/render/layout.h"
#include "app/render/slinky.h"
#include "common/strformat.h"

namespace broma {

short sk_mode = 0;
short ho_mode = 0;

namespace {

// Truncation toward zero into 16 bits, saturating (a far-off value is
// simply clipped away).
short px(double v) {
  // The range is tested before the cast because converting an out-of-range floating value to an
  // integer is undefined. 12.9 gives 12, -12.9 gives -12, 40000 gives 32767, and NaN goes to the
  // minimum.
  if (std::isnan(v) || v <= std::numeric_limits<short>::min()) return std::numeric_limits<short>::min();
  if (v >= std::numeric_limits<short>::max()) return std::numeric_limits<short>::max();
  return static_cast<short>(v);
}

// The ends pass through px, so a far-off coordinate saturates instead of wrapping round to a
// visible place.
void line(int x1, int y1, int x2, int y2) {
  moveto(px(x1), px(y1));
  lineto(px(x2), px(y2));
}

// Top-left corner and size in pixels; the right and bottom edges lie at x + w and y + h.
struct Box {
  int x, y, w, h;
};

void clip(int x1, int y1, int x2, int y2) { setcliprgn(px(x1), px(y1), px(x2), px(y2)); }

// Filled with colour 0, outlined in colour 1.
void clear_box(const Box& b) {
  setlinestyle(1, 1);
  setcolor(colour::kBackground);
  rectangle(1, px(b.x), px(b.y), px(b.x + b.w), px(b.y + b.h));
  setcolor(colour::kForeground);
  rectangle(0, px(b.x), px(b.y), px(b.x + b.w), px(b.y + b.h));
}

// The clip is lifted first, so that the graph's box does not stay in force for the copy or for
// what is drawn next.
void to_window() {
  clip_whole();
  copytodisplay();
}

// A polyline through the points given; skipped points are bridged.
class Polyline {
 public:
  // The first point moves the pen, later ones draw from where it stands. The pen is shared with
  // line(), so nothing else may be drawn between two points of one curve.
  void to(int x, int y) {
    started_ ? lineto(px(x), px(y)) : moveto(px(x), px(y));
    started_ = true;
  }

 private:
  bool started_ = false;
};

float surface_pressure() { return sndg_value(sfc(), getParmIndex("PRES")); }

// The columns beside the skew-T take its full height, which lets pres_to_pix place their rows
// level with the diagram.
Box column_box(int left, int w) { return {left, skv.top, w, skv.bottom - skv.top}; }

// Colour of a speed bar by the height band of its level.
short speed_band_colour(float z) {
  // z is in metres above ground. A height on a limit belongs to the upper band: exactly 3000 gives
  // colour 3.
  if (z < 3000.0f) return 2;
  if (z < 6000.0f) return 3;
  if (z < 9000.0f) return 5;
  if (z < 12000.0f) return 6;
  return 29;
}

void speed_bars(const Box& b) {
  const int pc = getParmIndex("PRES"), hc = getParmIndex("HGHT"), sc = getParmIndex("SPED");
  setlinestyle(1, 1);
  for (int i = 0; i < sndg_levels(); ++i) {
    const float p = sndg_value(i, pc), s = sndg_value(i, sc);
    if (!qc(s) || !qc(p)) continue;
    // A level without its own height is banded by the profile's height there.
    float h = sndg_value(i, hc);
    if (!qc(h)) h = i_hght(p, 0);
    setcolor(speed_band_colour(agl(h)));
    const short y = pres_to_pix(p);
    // One pixel stands for 1.5 kt, the scale of the grid in plot_windspeedprofile: a 60 kt wind
    // ends 40 pixels from the left edge, on the 60 line.
    line(b.x, y, px(b.x + s / 1.5f), y);
  }
}

// One layer's bar of the advection column, with its label.
void advection_bar(int xc, float p, float a) {
  // 2.5 pixels per C/hr from the centre line: 4.0 ends 10 pixels to the right, -4.0 as far to the
  // left. The bar covers the rows from p up to p - 100 mb.
  const int xa = px(xc + a * 2.5f);
  const int yb = pres_to_pix(p), yt = pres_to_pix(p - 100.0f);
  setcolor(colour::kForeground);
  line(xc, yt, xa, yt);
  line(xc, yb, xa, yb);
  setcolor(a > 0.0f ? 13 : 26);
  // A negative bar runs leftwards, so its ends are sorted to give the rectangle its left edge
  // first.
  rectangle(0, px(std::min(xc, xa)), px(yt), px(std::max(xc, xa)), px(yb));
  // A long bar carries its label inside.
  const std::string label = strformat("%.1f", a);
  const int ty = (yt + yb) / 2 - 4;
  // At 1.5 the bar is 3 pixels long and the label starts 3 pixels beyond its end; at 3.0 the label
  // starts 3 pixels from the centre line, within the bar. Negative bars choose between the same
  // two anchors, mirrored, with -2 as the limit.
  if (a > 0.0f)
    draw_text(label, (a <= 2.0f ? xa : xc) + 3, ty);
  else
    disp_param(label, px(a >= -2.0f ? xa : xc), px(ty));
}

// The centre of the theta-e axis (C): the mean of the surface and two
// levels above it; missing when one of the three is.
float thetae_centre() {
  const float ps = surface_pressure();
  // A surface at 1000 mb is averaged with 850 and 700 mb. One at 840 mb lies above the 850 mb
  // level, so 700 and 500 mb are taken instead.
  const float levels[3] = {ps > 849.0f ? 850.0f : 700.0f, ps > 849.0f ? 700.0f : 500.0f, ps};
  float sum = 0.0f;
  for (float p : levels) {
    const float te = thetae(p, i_temp(p, 0), i_dwpt(p, 0));
    if (!qc(te)) return RMISSD;
    sum += te;
  }
  return sum / 3.0f;
}

// The centre value m sits 60 pixels from the left edge at 2.5 pixels per degree, so m + 10 falls
// at x0 + 85.
struct ThetaeAxis {
  int x0;
  float m;
  int x(float v) const { return px(x0 + 60 + (v - m) * 2.5f); }
};

void thetae_axis(const ThetaeAxis& ax, int y0) {
  setcolor(colour::kGold1);
  set_font(font::kTiny);
  // Ticks stand 10 degrees apart. Those for k = -3 and 3 come out at x0 - 15 and x0 + 135, outside
  // the 134-pixel box, where plot_thetae's clip removes them.
  for (int k = -3; k <= 3; ++k) {
    const float v = ax.m + 10.0f * static_cast<float>(k);
    const int x = ax.x(v);
    line(x, y0 + 120, x, y0 + 115);
    // The axis is computed in Celsius and labelled in kelvin: a centre of 50 prints as 323.
    draw_text(strformat("%.0f", v + 273.15f), x - 6, y0 + 106);
  }
}

void thetae_profile(const ThetaeAxis& ax, int y0, float full) {
  const int pc = getParmIndex("PRES"), hc = getParmIndex("HGHT");
  const int tc = getParmIndex("TEMP"), dc = getParmIndex("DWPT");
  setlinestyle(1, 2);
  setcolor(colour::kRed);
  Polyline pl;
  for (int i = 0; i < sndg_levels(); ++i) {
    const float p = sndg_value(i, pc);
    // A missing pressure is skipped before the 500 mb test; being negative it would otherwise end
    // the loop. That break relies on pressure falling with the level index.
    if (!qc(p)) continue;
    if (p < 500.0f) break;
    const float d = sndg_value(i, dc), h = sndg_value(i, hc);
    if (!qc(d) || !qc(h)) continue;
    const float te = thetae(p, sndg_value(i, tc), d);
    // The temperature has no test of its own; a missing theta-e drops the level, and the curve
    // runs on to the next good one.
    if (qc(te)) pl.to(ax.x(te), vert_coords(px(y0), agl(h), full));
  }
}

void pressure_ticks(int x0, int y0, float full) {
  setlinestyle(1, 1);
  setcolor(colour::kForeground);
  set_font(font::kTiny);
  for (int p = 1000; p >= 600; p -= 100) {
    const float z = hght_agl(static_cast<float>(p));
    if (!qc(z)) continue;
    const int y = vert_coords(px(y0), z, full);
    line(x0, y, x0 + 5, y);
    // 1000 mb gets its tick but no number.
    if (p != 1000) draw_text(strformat("%d", p), x0 + 6, y - 5);
  }
}

// Storm-relative mean speed of the layer between two heights above ground.
float sr_layer_speed(float bottom, float top) {
  // sr_wind fills all four, and just the speed is used. Equal heights ask for the wind at one
  // level, as the curve in plot_vertsrw does.
  float u, v, d, s;
  sr_wind(u, v, d, s, pres_agl(bottom), pres_agl(top), st_dir, st_spd);
  return s;
}

// Two pixels per knot and 16000 m over 120 rows: 40 kt falls at x0 + 80, 8000 m at y0 + 60.
struct SrScale {
  int x0, y0;
  int x(float w) const { return px(x0 + 2.0f * w); }
  int y(float z) const { return vert_coords(px(y0), z, 16000.0f); }
};

void vertsrw_axes(const SrScale& sc) {
  setcolor(colour::kForeground);
  set_font(font::kTiny);
  for (int z = 0; z <= 16000; z += 2000) {
    const int y = sc.y(static_cast<float>(z));
    line(sc.x0, y, sc.x0 + 5, y);
    // Labels are in kilometres; the ticks at 0 and 16000 m lie on the box edges and go without.
    if (z >= 2000 && z <= 14000) draw_text(strformat("%d", z / 1000), sc.x0 + 5, y - 4);
  }
  for (int w = 0; w <= 80; w += 10) {
    const int x = sc.x(static_cast<float>(w));
    line(x, sc.y0 + 120, x, sc.y0 + 115);
  }
  setlinestyle(2, 1);
  setcolor(colour::kForeground);
  // Dashed guides at 15, 40 and 70 kt by the scale of two pixels per knot. The first runs the
  // whole height, its end below the box being clipped; the other two come down from the top to row
  // 67, about 7070 m.
  line(sc.x0 + 30, sc.y0, sc.x0 + 30, sc.y0 + 135);
  setcolor(colour::kMagenta);
  line(sc.x0 + 80, sc.y0, sc.x0 + 80, sc.y0 + 67);
  line(sc.x0 + 140, sc.y0, sc.x0 + 140, sc.y0 + 67);
}

// The three layers of the storm-relative means: their colours in the
// profile and as vectors, and the vectors' letters.
struct SrLayer {
  float bottom, top;  // m above ground
  short profile_colour;
  short vector_colour;
  const char* letter;
};
constexpr SrLayer kSrLayers[] = {{0, 2000, 15, 2, "L"}, {4000, 6000, 25, 6, "M"}, {9000, 11000, 7, 7, "H"}};

}  // namespace

// Height 0 falls on top + 120 and full on top. With top 100 and full 16000, a height of 4000 gives
// 100 + 120 - 30 = 190. Heights beyond the scale give rows outside the graph, left to the clip.
// full must not be zero.
short vert_coords(short top, float height, float full) {
  return px(static_cast<float>(top) + 120.0f - height * 120.0f / full);
}

void plot_windspeedprofile() {
  if (!has_columns({"PRES", "HGHT", "SPED"})) return;
  const Box b = column_box(skv.right, 93);
  // The 15 extra rows leave room for the speed numbers printed under the box.
  clip(b.x, b.y, b.x + b.w, b.y + b.h + 15);
  clear_box(b);
  setlinestyle(2, 1);
  set_font(font::kTiny);
  for (int s = 20; s <= 120; s += 20) {
    const int x = b.x + static_cast<int>(static_cast<float>(s) / 1.5f);
    setcolor(colour::kSienna3);
    line(x, b.y + 1, x, b.y + b.h);
    setcolor(colour::kForeground);
    draw_text(strformat("%d", s), x - 3, b.y + b.h + 2);
  }
  setcolor(colour::kForeground);
  draw_text("Wind Speed (kt)", b.x + 5, b.y + 3);
  draw_text("vs Height", b.x + 5, b.y + 15);
  speed_bars(b);
  to_window();
}

void plot_advectionprofile() {
  if (!has_columns({"PRES", "HGHT", "SPED"})) return;
  const Box b = column_box(skv.right + 93, 67);
  // The right edge is that of the box, 93 + 67 = 160; the left edge meets the wind-speed column.
  clip(b.x, b.y, skv.right + 160, b.y + b.h + 15);
  clear_box(b);
  const int xc = b.x + 33;
  setlinestyle(2, 1);
  setcolor(colour::kForeground);
  line(xc, b.y, xc, b.y + b.h);
  set_font(font::kSmall);
  setlinestyle(1, 1);
  // From 1000 mb the layers go down to 200-100 mb; from 980 mb the last one is 280-180 mb, because
  // the next would start below 200.
  const float ps = surface_pressure();
  // A valid pressure bounds the loop (at most 2000 layers).
  for (float p = ps; qc(ps) && p >= 200.0f; p -= 100.0f) {
    float a;
    advection_layer(a, p, p - 100.0f);
    // A layer without a result leaves a gap in the column.
    if (qc(a)) advection_bar(xc, p, a);
  }
  setcolor(colour::kForeground);
  set_font(font::kTiny);
  draw_text("Inferred", b.x + 5, b.y + 3);
  draw_text("Temp Advection", b.x + 5, b.y + 13);
  draw_text("(C / hr)", b.x + 5, b.y + 23);
  to_window();
}

void plot_thetae() {
  if (!has_columns({"PRES", "HGHT", "TEMP", "DWPT"})) return;
  const Box b = {hov.left + 120, hov.bottom, 134, 120};
  clip(b.x, b.y, b.x + b.w, b.y + b.h);
  clear_box(b);
  // The height scale ends at 500 mb; a sounding that does not reach it
  // has none.
  const float full = hght_agl(500.0f);
  const bool scaled = qc(full) && full > 0.0f;
  setcolor(colour::kForeground);
  set_font(font::kSmall);
  draw_text("Theta-E vs", b.x + 55, b.y + 3);
  draw_text("Pressure", b.x + 55, b.y + 15);
  const ThetaeAxis ax{b.x, thetae_centre()};
  if (qc(ax.m)) {
    thetae_axis(ax, b.y);
    // The curve needs both the axis centre and the height scale, and a sounding that goes on above
    // 500 mb.
    if (scaled && top_pres() < 500.0f) thetae_profile(ax, b.y, full);
  }
  if (scaled) pressure_ticks(b.x, b.y, full);
  to_window();
  // The index is written after to_window, with the clip gone. When draw_skinset asked for the
  // graph, the copy that closes draw_skewt comes later still.
  setcolor(colour::kGold1);
  set_font(font::kSmall);
  float tei;
  draw_text(std::string("TEI = ") + qc2("", 0, ThetaE_diff(tei)), b.x + 80, b.y + 50);
}

void plot_vertsrw() {
  const Box b = {hov.left + 254, hov.bottom, 162, 120};
  // The clip is drawn in from the box, so the left, top and right edges of the outline fall
  // outside it.
  clip(b.x + 2, b.y + 2, b.x + 159, b.y + 120);
  clear_box(b);
  const SrScale sc{b.x, b.y};
  setcolor(colour::kForeground);
  set_font(font::kTiny);
  draw_text("SR Winds (kt)", b.x + 20, b.y + 3);
  draw_text("vs Height", b.x + 20, b.y + 15);
  vertsrw_axes(sc);
  setlinestyle(1, 2);
  setcolor(colour::kRed);
  Polyline pl;
  // One point every 250 m, 65 in all; heights without a wind are bridged by the polyline.
  for (int z = 0; z <= 16000; z += 250) {
    const float s = sr_layer_speed(static_cast<float>(z), static_cast<float>(z));
    if (qc(s)) pl.to(sc.x(s), sc.y(static_cast<float>(z)));
  }
  for (const SrLayer& l : kSrLayers) {
    const float s = sr_layer_speed(l.bottom, l.top);
    if (!qc(s)) continue;
    setcolor(l.profile_colour);
    // Each layer mean is a vertical bar at its speed, spanning the heights it was taken over.
    line(sc.x(s), sc.y(l.bottom), sc.x(s), sc.y(l.top));
  }
  to_window();
}

void plot_storminflow() {
  const Box b = {hov.right - 150, hov.top, 150, 150};
  clip(b.x, b.y, b.x + b.w, b.y + b.h);
  clear_box(b);
  const int cx = b.x + 75, cy = b.y + 75;
  setcolor(colour::kForeground);
  line(b.x, cy, b.x + b.w, cy);
  line(cx, b.y, cx, b.y + b.h);
  setlinestyle(2, 1);
  setcolor(colour::kDodgerBlue4);
  // Rings at 20, 40 and 60 kt, since one pixel is one knot.
  for (int r : {20, 40, 60}) ellipse(0, px(cx - r), px(cy - r), px(cx + r), px(cy + r));
  rectangle(0, px(b.x), px(b.y), px(b.x + b.w), px(b.y + b.h));
  setcolor(colour::kForeground);
  draw_text("SR Wind", b.x + 15, b.y + 3);
  draw_text("Vectors", b.x + 15, b.y + 15);
  setlinestyle(1, 2);
  for (const SrLayer& l : kSrLayers) {
    float u, v, d, s;
    // A layer starting at 0 takes the surface level's pressure directly. The exact comparison
    // holds because the bounds are literals in kSrLayers.
    sr_wind(u, v, d, s, l.bottom == 0.0f ? surface_pressure() : pres_agl(l.bottom), pres_agl(l.top), st_dir, st_spd);
    if (!qc(d)) continue;
    // One pixel per knot, pointing downwind.
    const int x = px(cx + u), y = px(cy - v);
    setcolor(l.vector_colour);
    line(cx, cy, x, y);
    draw_text(l.letter, x + 1, y + 1);
  }
}

void draw_skinset() {
  if (sk_mode == 1) plot_thetae();
}

void draw_hoinset() {
  switch (ho_mode) {
    case 1: plot_vis(); break;
    case 2: plot_storminflow(); break;
    case 3: plot_vertsrw(); break;
    default: break;
  }
  // Done for every mode: with 0 the corner is copied without an inset drawn over it. The clip is
  // lifted afterwards because plot_storminflow leaves its own in force.
  copyarea(static_cast<short>(hov.right - 150), hov.top, 150, 150);
  clip_whole();
}

void reset_side_graphs_state() {
  sk_mode = 0;
  ho_mode = 0;
}

}  // namespace broma
