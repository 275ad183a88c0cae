// The hodograph of the current sounding: its grid and titles, the trace
// coloured by height with its kilometre labels, the motions and marks, the
// effective-layer legs, the boundary diagram and the mode buttons.
#include "app/render/hodo.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/core/effective.h"
#include "app/core/profile.h"
#include "app/core/snapshot.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"
#include "app/render/draw.h"
#include "app/render/hodo_grid.h"
#include "app/render/layout.h"
#include "app/render/overlay.h"
#include "app/state/display_state.h"
#include "app/state/raob_title.h"
#include "common/strformat.h"

namespace broma {

namespace {

// Draws the hodograph into the backing pixmap and copies it to the window. draw_hodo runs the
// steps in order: grid and frame, wind trace, motions, titles, boundary diagram or effective-layer
// lines, and mode buttons. hodo_mode decides which of these appear and whether winds are plotted
// relative to the ground or to the storm motion in st_dir and st_spd. Colour, line style, font and
// clip carry over from one step to the next, so a step that depends on one has to set it or know
// what was left.
Pixel wind_pix(float dir, float spd) {
  Pixel p;
  hodo_to_pix(dir, spd, p.x, p.y);
  return p;
}

Pixel uv_pix(float u, float v) {
  Pixel p;
  hodo_uv_to_pix(u, v, p.x, p.y);
  return p;
}

void line(Pixel a, Pixel b) {
  moveto(a.x, a.y);
  lineto(b.x, b.y);
}

void clip_hodo_box() { setcliprgn(hov.left, hov.top, hov.right, hov.bottom); }

void circle(Pixel c, int r) {
  ellipse(0, static_cast<short>(c.x - r), static_cast<short>(c.y - r), static_cast<short>(c.x + r),
          static_cast<short>(c.y + r));
}

void cross_circle(Pixel c, int n) {
  line({static_cast<short>(c.x - n), c.y}, {static_cast<short>(c.x + n), c.y});
  line({c.x, static_cast<short>(c.y - n)}, {c.x, static_cast<short>(c.y + n)});
  circle(c, n);
}

bool valid_wind(float d, float s) { return qc(d) && qc(s); }

float surface_pressure() { return sndg_value(sfc(), getParmIndex("PRES")); }

// Colour of a trace segment by the height band of its upper end.
short band_colour(float agl_height, bool previous) {
  static const short current[] = {2, 3, 5, 6};
  static const short prev[] = {14, 23, 19, 25};
  // Each limit belongs to the band below it: exactly 3000 gives band 0 and 3001 gives band 1.
  const int band = agl_height <= 3000.0f ? 0 : agl_height <= 6000.0f ? 1 : agl_height <= 9000.0f ? 2 : 3;
  return previous ? prev[band] : current[band];
}

// The wind polyline up to 12 km above ground; each point's wind is passed
// through shift (storm-relative in mode 2).
template <typename Colour>
void wind_polyline(bool storm_relative, Colour&& colour) {
  const float su = ucomp(st_dir, st_spd), sv = vcomp(st_dir, st_spd);
  bool started = false;
  hodo_trace_levels(msl(12000.0f), [&](float h, float d, float s) {
    Pixel p = wind_pix(d, s);
    if (storm_relative) {
      const float u = ucomp(d, s) - su, v = vcomp(d, s) - sv;
      // wind_pix takes a direction and speed, so the difference is turned back into them; a wind u
      // of 10 less a storm u of 4 plots as 6.
      p = wind_pix(angle(u, v), speed(u, v));
    }
    if (started) {
      // The colour is set before the segment is drawn, from the height of the level it ends at;
      // the first level only moves the point and needs none.
      colour(agl(h));
      lineto(p.x, p.y);
    } else {
      moveto(p.x, p.y);
    }
    started = true;
  });
}

}  // namespace

KmLabels km_label_winds() {
  const SoundingSnapshot* snap = SoundingSnapshot::current();
  if (!snap) return {};
  const int hc = getParmIndex("HGHT");
  const float top = msl(9000.0f);
  // Many levels share a kilometre: its wind is looked up once.
  std::map<int, KmLabel> at_km;
  auto label = [&](int k) {
    const auto [it, fresh] = at_km.try_emplace(k, KmLabel{k, RMISSD, RMISSD, RMISSD, RMISSD});
    // fresh is true only for the first level of a kilometre. The reference writes the wind into
    // the map, so of levels at 2100 and 2740, both kilometre 2, the second reuses the first one's
    // lookup.
    KmLabel& l = it->second;
    if (fresh) {
      snap->winds().at(pres_agl(k * 1000.0f), l.d, l.s);
      l.u = ucomp(l.d, l.s);
      l.v = vcomp(l.d, l.s);
    }
    return l;
  };
  KmLabels out;
  for (int i = 0; i < sndg_levels(); ++i) {
    const float h = sndg_value(i, hc);
    if (!qc(h)) continue;
    // Relies on heights rising with the level index; missing heights are passed over above, so
    // they cannot end the loop.
    if (h > top) break;
    out.push_back(label(static_cast<int>(h / 1000.0f)));
  }
  return out;
}

namespace {

// The labels depend on nothing but the sounding, so any two keys are equal.
struct NoKey {
  bool operator==(const NoKey&) const { return true; }
};
// The labels' levels and winds, once for each state of the sounding.
StateMemo<NoKey, KmLabels, 1> km_label_memo;

// place turns a label into a pixel, or returns false to leave it out. The text takes the colour
// and font in force, so callers set both first.
template <typename Place>
void km_labels(Place&& place) {
  const SoundingSnapshot* snap = SoundingSnapshot::current();
  if (!snap) return;
  const KmLabels* labels = km_label_memo.find(*snap, NoKey{});
  if (!labels) labels = &km_label_memo.put(*snap, NoKey{}, km_label_winds());
  for (const KmLabel& l : *labels) {
    Pixel at;
    if (!place(l, at)) continue;
    outgtext(strformat("%d", l.k), at.x, at.y);
  }
}

bool ground_relative_label(const KmLabel& l, Pixel& at) {
  if (!valid_wind(l.d, l.s)) return false;
  at = wind_pix(l.d, l.s);
  return true;
}

bool storm_relative_label(const KmLabel& l, Pixel& at) {
  const float su = ucomp(st_dir, st_spd), sv = vcomp(st_dir, st_spd);
  // If su or sv is missing, every label is refused and none is drawn.
  if (!qc(l.u) || !qc(l.v) || !qc(su) || !qc(sv)) return false;
  at = wind_pix(angle(l.u - su, l.v - sv), speed(l.u - su, l.v - sv));
  return true;
}

// On a missing wind, at keeps its old value, so callers must go by the result.
bool ground_relative_at(float p, Pixel& at) {
  const float d = i_wdir(p, 0), s = i_wspd(p, 0);
  if (!valid_wind(d, s)) return false;
  at = wind_pix(d, s);
  return true;
}

void labelled_mark(float d, float s, short colour, int size, const char* suffix) {
  if (!valid_wind(d, s)) return;
  const Pixel p = wind_pix(d, s);
  setcolor(colour);
  setlinestyle(1, 1);
  cross_circle(p, size);
  set_font(font::kTiny);
  outgtext(strformat("%.0f/%.0f%s", d, s, suffix), p.x - 2, p.y + 7);
}

// Turns the mean wind from the surface to 6 km clockwise and slows it: 240/40 gives marks at
// 270/30 and 255/34.
void rotated_mean_marks() {
  float u, v, d, s;
  mean_wind(u, v, d, s, surface_pressure(), pres_agl(6000.0f));
  if (!valid_wind(d, s)) return;
  auto mark = [&](float turn, float factor, short colour) {
    float dd = d + turn;
    if (dd > 360.0f) dd -= 360.0f;
    setcolor(colour);
    setlinestyle(1, 1);
    cross_circle(wind_pix(dd, s * factor), 3);
  };
  mark(30.0f, 0.75f, 11);
  mark(15.0f, 0.85f, 12);
}

void motions() {
  setcolor(colour::kYellow);
  set_font(font::kFixed);
  float u, v, d, s;
  mean_wind(u, v, d, s, -1.0f, -1.0f);
  if (valid_wind(d, s)) {
    const Pixel p = wind_pix(d, s);
    rectangle(0, static_cast<short>(p.x - 4), static_cast<short>(p.y - 4), static_cast<short>(p.x + 4),
              static_cast<short>(p.y + 4));
    outgtext(strformat("%.0f/%.0f MW", d, s), p.x - 2, p.y + 7);
  }
  rotated_mean_marks();
  labelled_mark(st_dir, st_spd, 31, 6, "");
  // u, v, d and s are overwritten by each call, so each motion is marked before the next is
  // computed.
  bunkers_storm_motion(u, v, d, s);
  labelled_mark(d, s, 15, 5, " RM");
  bunkers_left_motion(u, v, d, s);
  labelled_mark(d, s, 26, 5, " LM");
}

void corfidi_marks() {
  float fu, fv, fd, fs, bu, bv, bd, bs;
  corfidi_MCS_motion(fu, fv, fd, fs, bu, bv, bd, bs);
  setcolor(colour::kDodgerBlue1);
  set_font(font::kTiny);
  if (valid_wind(fd, fs)) {
    const Pixel p = wind_pix(fd, fs);
    circle(p, 3);
    outgtext(strformat("DP=%.0f/%.0f", fd, fs), p.x - 32, p.y + 7);
  }
  if (valid_wind(bd, bs)) {
    const Pixel p = wind_pix(bd, bs);
    circle(p, 3);
    outgtext(strformat("UP=%.0f/%.0f", bd, bs), p.x - 2, p.y + 7);
  }
  rotated_mean_marks();
}

void rings_and_axes() {
  // A clip left by earlier drawing would otherwise cut the background fill and the frame.
  clip_whole();
  setcolor(colour::kBackground);
  rectangle(1, hov.left, hov.top, hov.right, hov.bottom);
  setcolor(colour::kForeground);
  setlinestyle(1, 1);
  rectangle(0, hov.left, hov.top, hov.right, hov.bottom);
  // With the margins setcliprgn adds, this comes to columns left + 1 to right and rows top to
  // bottom.
  setcliprgn(static_cast<short>(hov.left + 2), static_cast<short>(hov.top + 1), static_cast<short>(hov.right - 3),
             static_cast<short>(hov.bottom - 3));
  setcolor(colour::kWhite);
  hodo_axes_lines(hov, wind_pix);
  if (hov.ring <= 0) return;
  setcolor(colour::kDodgerBlue4);
  setlinestyle(2, 1);
  hodo_rings(hov, wind_pix, RingRadius::kEastWest);
  setcolor(colour::kForeground);
  set_font(font::kFixed);
  // Labels marked across end 4 pixels left of their tick; the others are centred on it, so a text
  // 14 pixels wide starts 7 to the left.
  hodo_ring_ticks(hov, wind_pix, 3, [](std::string_view t, Pixel p, bool across) {
    if (across)
      disp_param(t, static_cast<short>(p.x - 4), static_cast<short>(p.y - 5));
    else
      outgtext(t, p.x - getgtextextent(t) / 2, p.y + 5);
  });
}

void titles() {
  // The titles are placed by the skv area, so the clip set for the hodograph box has to go first.
  clip_whole();
  setcolor(colour::kForeground);
  set_font(font::kTitle);
  outgtext(raobtitle.str() + std::string(edited_mark()), skv.left, 1);
  if (overlay_previous == 1) {
    setcolor(colour::kMediumPurple3);
    disp_param(title_line(raobtitle2.str(), raob_type2.str()), skv.right, 1);
  }
}

void mode_buttons(bool wide) {
  setlinestyle(1, wide ? 2 : 1);
  set_font(font::kSmall);
  struct Button {
    const char* text;
    int top, bottom, text_y;
    short mode;
  };
  // The offsets count from hov.top: with hov.top at 50 the third button spans 87 to 105 and its
  // text starts at 90.
  static const Button buttons[] = {{"NORMAL", 0, 18, 4, kHodoNormal},
                                   {"STORMREL", 19, 37, 22, kHodoStormRelative},
                                   {"MEAN WIND", 37, 55, 40, kHodoMeanWind}};
  const int x = hov.left, y = hov.top;
  for (const Button& b : buttons) {
    setcolor(hodo_mode == b.mode ? 1 : 26);
    outgtext(b.text, x + 4, y + b.text_y);
    rectangle(0, static_cast<short>(x), static_cast<short>(y + b.top), static_cast<short>(x + 68),
              static_cast<short>(y + b.bottom));
  }
}

// Tests whichever sounding is current at the call, hence the second call inside
// with_previous_sounding. Two levels are the least that make a line.
bool has_wind_columns() {
  return sndg && sndg_levels() >= 2 && getParmIndex("HGHT") >= 0 && getParmIndex("DRCT") >= 0 &&
         getParmIndex("SPED") >= 0;
}

}  // namespace

// Adding 180 reverses the storm-relative wind s, so it runs from the wind towards the storm; the
// result is its angle to the shear h, from 0 to 180. s = 150 and h = 240 give 90.
float critical_angle(float s, float h) {
  if (!qc(s) || !qc(h)) return RMISSD;
  // The design's three cases are one difference, s + 180 - h, modulo 360.
  float a = std::fmod(s + 180.0f - h, 360.0f);
  // std::fmod keeps the sign: s = 10 and h = 300 give -110, raised here to 250 and folded below to
  // 110.
  if (a < 0.0f) a += 360.0f;
  return a > 180.0f ? 360.0f - a : a;
}

void trace_hodo(short width) {
  if (!has_wind_columns()) return;
  if (hodo_mode == kHodoBoundary) {
    setlinestyle(1, 1);
    setcolor(colour::kRed4);
    // The empty callback keeps the one colour set above at all heights.
    wind_polyline(false, [](float) {});
    set_font(font::kSmall);
    km_labels(ground_relative_label);
  } else {
    setlinestyle(1, width);
    const bool sr = hodo_mode == kHodoStormRelative;
    wind_polyline(sr, [](float h) { setcolor(band_colour(h, false)); });
    set_font(font::kTiny);
    if (sr) {
      setcolor(colour::kForeground);
      km_labels(storm_relative_label);
    } else {
      Pixel at;
      if (ground_relative_at(pres_agl(500.0f), at)) {
        setcolor(colour::kMagenta);
        circle(at, 2);
      }
      // Set again after the trace, which leaves the colour of its last segment behind.
      setcolor(colour::kForeground);
      km_labels(ground_relative_label);
    }
  }
  if (overlay_previous == 1)
    with_previous_sounding(2, [] {
      // The previous sounding is plotted relative to the ground in every mode, the storm-relative
      // one included.
      if (has_wind_columns()) wind_polyline(false, [](float h) { setcolor(band_colour(h, true)); });
    });
}

void trace_esrh() {
  // A p_bot below 1 counts as no layer to draw.
  if (hodo_mode == kHodoBoundary || p_bot < 1.0f) return;
  if (hodo_mode != kHodoStormRelative) {
    const Pixel storm = wind_pix(st_dir, st_spd);
    Pixel bot, top;
    const bool have_bot = ground_relative_at(p_bot, bot);
    const bool have_top = ground_relative_at(p_top, top);
    clip_hodo_box();
    setcolor(colour::kDeepSkyBlue2);
    setlinestyle(1, 1);
    if (have_bot && valid_wind(st_dir, st_spd)) line(storm, bot);
    if (have_top && valid_wind(st_dir, st_spd)) line(storm, top);
    // In the ground-relative modes the 500 m leg and the critical angle are only for a layer based
    // at the ground; a base more than 1 m up ends here.
    if (hght_agl(p_bot) > 1.0f) return;
    Pixel low;
    setcolor(colour::kMagenta);
    if (have_bot && ground_relative_at(pres_agl(500.0f), low)) line(low, bot);
  }
  float u, v, s, spd, h;
  sr_wind(u, v, s, spd, p_bot, p_bot, st_dir, st_spd);
  wind_shear(u, v, h, spd, p_bot, pres_agl(500.0f));
  const float crit = critical_angle(s, h);
  if (qc(crit)) {
    setcolor(colour::kCyan);
    set_font(font::kSmall);
    outgtext(strformat("Critical Angle = %.0f", crit), hov.left + 10, hov.bottom - 20);
  }
  if (hodo_mode != kHodoStormRelative) return;
  float bd, bs, td, ts;
  sr_wind(u, v, bd, bs, p_bot, p_bot, st_dir, st_spd);
  sr_wind(u, v, td, ts, p_top, p_top, st_dir, st_spd);
  // Storm-relative plotting puts the storm at the origin, so both legs start there.
  const Pixel origin = wind_pix(0.0f, 0.0f);
  clip_hodo_box();
  setcolor(colour::kDeepSkyBlue2);
  setlinestyle(1, 1);
  if (valid_wind(bd, bs)) line(origin, wind_pix(bd, bs));
  if (valid_wind(td, ts)) line(origin, wind_pix(td, ts));
}

bool trace_bndry(float dir, float spd) {
  if (!qc(dir) || !qc(spd)) return false;
  // The call itself switches the mode, so draw_hodo must test the mode before making it.
  hodo_mode = kHodoBoundary;
  const float bu = ucomp(dir, spd), bv = vcomp(dir, spd);
  const float r = speed(bu, bv);
  const Pixel b = uv_pix(bu, bv);
  clip_hodo_box();
  // A motion of no length gives the boundary no direction: no line.
  if (qc(r) && r > 0.0f) {
    const float l = 40.0f;
    setcolor(colour::kOrange3);
    setlinestyle(1, 2);
    // The boundary lies at right angles to its motion, 40 units each way from b: bu = 6 and bv = 8
    // give r = 10 and offsets of (32, -24) and (-32, 24).
    line(b, uv_pix(bu + bv * l / r, bv - bu * l / r));
    line(b, uv_pix(bu - bv * l / r, bv + bu * l / r));
  }
  if (!qc(bu) || !qc(bv)) return true;
  float su, sv, sd, m;
  wind_shear(su, sv, sd, m, surface_pressure(), pres_agl(6000.0f));
  if (qc(su) && qc(sv)) {
    // The shear is added to the boundary's motion, so the line from b to t shows the shear vector
    // itself.
    const Pixel t = uv_pix(bu + su, bv + sv);
    setcolor(colour::kDeepSkyBlue2);
    setlinestyle(1, 2);
    line(b, t);
    set_font(font::kTiny);
    outgtext(strformat("%.0f/%.0f 0-6km shr", angle(bu + su, bv + sv), m), t.x - 30, t.y - 8);
  }
  float wu, wv, wd, ws;
  sr_wind(wu, wv, wd, ws, pres_agl(9000.0f), pres_agl(11000.0f), st_dir, st_spd);
  if (qc(wu) && qc(wv)) {
    // Laid off from b in the same way, so this line and the shear line can be compared against the
    // boundary.
    const Pixel w = uv_pix(bu + wu, bv + wv);
    setcolor(colour::kMagenta);
    setlinestyle(1, 2);
    line(b, w);
    set_font(font::kTiny);
    outgtext(strformat("%.0f/%.0f 9-11km SR", angle(bu + wu, bv + wv), ws), w.x - 30, w.y + 8);
  }
  return true;
}

void draw_hodo() {
  rings_and_axes();
  if (sndg_levels() == 0) return;
  trace_hodo(3);
  // These marks sit at ground-relative positions, so the storm-relative view leaves them out.
  if (hodo_mode == kHodoNormal || hodo_mode == kHodoBoundary || hodo_mode == kHodoMeanWind) motions();
  setcolor(colour::kForeground);
  setlinestyle(1, 1);
  // The trace and the marks may have run over the frame, so it is drawn again on top.
  rectangle(0, hov.left, hov.top, hov.right, hov.bottom);
  titles();
  const bool boundary = hodo_mode == kHodoBoundary && trace_bndry(bd_dir, bd_spd);
  trace_esrh();
  mode_buttons(boundary);
  copytodisplay();
  if (hodo_mode == kHodoNormal || hodo_mode == kHodoMeanWind) corfidi_marks();
}

}  // namespace broma
