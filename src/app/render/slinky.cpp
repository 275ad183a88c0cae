// The storm slinky: the updraft's path worked out layer by layer, the inset
// drawn from it, the minutes of lift to the LFC, and the path handed to the
// host program.
#include "app/render/slinky.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"
#include "app/state/parcel_restore.h"
#include "app/render/draw.h"
#include "app/render/layout.h"
#include "common/trace.h"

namespace broma {

namespace {

struct PathPoint {
  float x, y;  // drift accumulators, m
  int colour;
};

struct Path {
  std::vector<PathPoint> points;
  // The final point at the top, the time and the tilt are there.
  bool finished = false;
  float time = RMISSD;
  float tilt = RMISSD;
};

struct Columns {
  int pres, hght, temp, dwpt;
};

bool find_columns(Columns& c) {
  if (!sndg) return false;
  c = {getParmIndex("PRES"), getParmIndex("HGHT"), getParmIndex("TEMP"), getParmIndex("DWPT")};
  return c.pres >= 0 && c.hght >= 0 && c.temp >= 0 && c.dwpt >= 0;
}

// Colour of a point by the height band of its level (m above sea level).
int band_colour(float h) {
  if (h > msl(12000.0f)) return 6;
  if (h > msl(9000.0f)) return 20;
  if (h > msl(6000.0f)) return 27;
  if (h > msl(3000.0f)) return 3;
  return 13;
}
constexpr int kTopColour = 7;

// The first level at or above pbot with a dew point, one higher when it
// lies at pbot itself; -1 when there is none.
int lower_index(const Columns& c, float pbot) {
  const int n = sndg_levels();
  int i = 0;
  while (i < n && !(qc(sndg_value(i, c.pres)) && sndg_value(i, c.pres) <= pbot)) ++i;
  while (i < n && !(qc(sndg_value(i, c.pres)) && qc(sndg_value(i, c.dwpt)))) ++i;
  if (i == n) return -1;
  return sndg_value(i, c.pres) == pbot ? i + 1 : i;
}

// The highest level at or below ptop, one lower when it lies at ptop
// itself; -1 when there is none.
int upper_index(const Columns& c, float ptop) {
  int i = sndg_levels() - 1;
  while (i >= 0 && !(qc(sndg_value(i, c.pres)) && sndg_value(i, c.pres) >= ptop)) --i;
  if (i >= 0 && sndg_value(i, c.pres) == ptop) --i;
  return i;
}

// The parcel rising through the layers: level 1 is where it is now.
struct Updraft {
  float p1, h1, tv1, t1;
  float energy = 25.0f;  // J/kg; not 0, so the first speed is sqrt(50)
  float time = 0.0f;     // s
  float x = 0.0f, y = 0.0f, drift = 0.0f;
  float last_energy = 0.0f;  // of the last layer

  // One layer up to level 2, which then becomes level 1.
  void climb(float p2, float h2, float tv2) {
    const float t2 = wetlift(p1, t1, p2);
    const float b1 = (virtemp(p1, t1, t1) - tv1) / (tv1 + 273.15f);
    const float b2 = (virtemp(p2, t2, t2) - tv2) / (tv2 + 273.15f);
    last_energy = 9.8f * (b1 + b2) / 2.0f * (h2 - h1);
    if (last_energy > 0.0f) energy += last_energy;
    const float w = std::sqrt(2.0f * energy);
    const float dt = (h2 - h1) / w;
    time += dt;
    float u, v, d, s;
    sr_wind(u, v, d, s, p1, p2, st_dir, st_spd);
    // A layer without a storm-relative wind adds no drift.
    if (qc(u) && qc(v)) {
      x -= kt_to_mps(u) * dt;
      y += kt_to_mps(v) * dt;
    }
    drift = std::sqrt(x * x + y * y);
    p1 = p2;
    h1 = h2;
    tv1 = tv2;
    t1 = t2;
  }
};

// Where the rise starts and ends, and the parcel's LCL; false when there
// is nothing to lift through.
struct Rise {
  float pbot, ptop, plcl, tlcl;
};
bool rise_bounds(const Columns& c, Rise& r, float pres, float temp, float dwpt) {
  if (r.pbot == -1.0f) r.pbot = sndg_value(sfc(), c.pres);
  if (r.ptop == -1.0f) r.ptop = top_pres();
  if (r.pbot > pres) r.pbot = pres;
  if (!qc(i_vtmp(r.ptop, 0)) || !qc(i_vtmp(r.pbot, 0))) return false;
  drylift(r.plcl, r.tlcl, pres, temp, dwpt);
  if (!qc(r.plcl) || !qc(r.tlcl)) return false;
  if (r.pbot > r.plcl) r.pbot = r.plcl;
  return true;
}

// The last layer, from the level reached to the top itself.
void finish(Path& path, Updraft& up, float ptop) {
  const float h = i_hght(ptop, 0);
  if (!qc(h)) return;
  if (up.last_energy > 0.0f) up.energy -= up.last_energy;
  up.climb(ptop, h, i_vtmp(ptop, 0));
  path.points.push_back({up.x, up.y, kTopColour});
  path.time = up.time;
  const float a = angle(up.drift, agl(h));
  path.tilt = qc(a) ? 90.0f - a : RMISSD;
  path.finished = true;
}

// The path of the parcel from pbot to ptop; at most max_points points
// below the top (the walk stops there). False when nothing could be
// computed.
bool slinky_path(Path& path, float pbot, float ptop, float pres, float temp, float dwpt, std::size_t max_points) {
  Columns c;
  if (!find_columns(c)) return false;
  Rise r{pbot, ptop, RMISSD, RMISSD};
  if (!rise_bounds(c, r, pres, temp, dwpt)) return false;
  const int lo = lower_index(c, r.pbot);
  const float h0 = i_hght(r.pbot, 0);
  if (lo < 0 || !qc(h0)) return false;
  const int hi = upper_index(c, r.ptop);
  Updraft up{r.pbot, h0, i_vtmp(r.pbot, 0), wetlift(r.plcl, r.tlcl, r.pbot)};
  for (int i = lo; i < sndg_levels(); ++i) {
    const float p = sndg_value(i, c.pres), h = sndg_value(i, c.hght);
    if (!qc(p) || !qc(h) || !qc(sndg_value(i, c.temp))) continue;
    const float tv = i_vtmp(p, 0);
    if (!qc(tv)) continue;
    up.climb(p, h, tv);
    if (i == hi) {
      finish(path, up, r.ptop);
      return true;
    }
    path.points.push_back({up.x, up.y, band_colour(h)});
    if (path.points.size() >= max_points) return true;
  }
  return true;
}

}  // namespace

void vis_xy(int colour, int x, int y, int size, float dx, float dy) {
  const float fx = static_cast<float>(x + size / 2) + 0.01f * dx;
  const float fy = static_cast<float>(y + size / 2) + 0.01f * dy;
  auto pix = [](float v) {
    if (!(v > -32000.0f && v < 32000.0f)) return static_cast<short>(v < 0.0f ? -32000 : 32000);
    return static_cast<short>(v);
  };
  const short cx = pix(fx), cy = pix(fy);
  setcolor(static_cast<short>(colour));
  setlinestyle(1, 1);
  ellipse(0, static_cast<short>(cx - 5), static_cast<short>(cy - 5), static_cast<short>(cx + 5),
          static_cast<short>(cy + 5));
}

void write_vis_data(int x, int y, int size, float time, float tilt) {
  setcolor(colour::kWhite);
  outgtext(std::string(qc2(" s", 0, time)), x + 5, y + 5);
  disp_param(std::string(qc2(" deg", 0, tilt)), static_cast<short>(x + size - 5), static_cast<short>(y + 5));
}

float visual1(int x, int y, int size, float pbot, float ptop, float pres, float temp, float dwpt) {
  Path path;
  if (!slinky_path(path, pbot, ptop, pres, temp, dwpt, std::numeric_limits<std::size_t>::max())) return kSlinkyNone;
  for (const PathPoint& pt : path.points) vis_xy(pt.colour, x, y, size, -pt.x, -pt.y);
  if (path.finished) write_vis_data(x, y, size, path.time, path.tilt);
  return kSlinkyDrawn;
}

void plot_vis() {
  const short x0 = hov.left, y0 = hov.bottom;
  const short right = static_cast<short>(x0 + 120), bottom = static_cast<short>(y0 + 119);
  setcliprgn(x0, y0, right, bottom);
  setlinestyle(1, 1);
  setcolor(colour::kBackground);
  rectangle(1, x0, y0, right, bottom);
  setcolor(colour::kForeground);
  rectangle(0, x0, y0, right, bottom);
  const short cx = static_cast<short>(x0 + 60), cy = static_cast<short>(y0 + 60);
  setcolor(colour::kDodgerBlue4);
  moveto(x0, cy);
  lineto(right, cy);
  moveto(cx, y0);
  lineto(cx, static_cast<short>(y0 + 120));
  setcolor(colour::kForeground);
  outgtext("Storm Slinky", x0 + 5, y0 + 107);
  // Without a storm motion there is no direction to point.
  const float su = ucomp(st_dir, 30.0f), sv = vcomp(st_dir, 30.0f);
  if (qc(su) && qc(sv)) {
    setcolor(colour::kWhite);
    moveto(cx, cy);
    lineto(static_cast<short>(cx + static_cast<int>(su)), static_cast<short>(cy - static_cast<int>(sv)));
  }
  ParcelResult pcl;
  parcel(pcl, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
  visual1(x0, y0, 120, pcl.lfc_pres, pcl.el_pres, lplvals.pres, lplvals.temp, lplvals.dwpt);
  clip_whole();
}

float bndry_ci(float rate, float) {
  PanelParcel keep(RestoreForm::kSecond);
  define_parcel(4, 100.0f);
  ParcelResult pcl;
  parcel(pcl, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
  const float lfc = hght_agl(pcl.lfc_pres);
  // No LFC, or no lift, gives no time.
  const int minutes = (qc(lfc) && rate > 0.0f) ? static_cast<int>(lfc / rate) : IMISSD;
  trace_printf("\nminutes of lift to LFC = %d\n", minutes);
  keep.restore();
  return static_cast<float>(minutes);
}

}  // namespace broma

namespace {

void put_int(float* out, int slot, int value) { std::memcpy(out + slot, &value, sizeof value); }

}  // namespace

extern "C" void molk_visual1(float* out, float pbot, float ptop, float pres, float temp, float dwpt) {
  using namespace broma;
  if (!out) return;
  Path path;
  if (!slinky_path(path, pbot, ptop, pres, temp, dwpt, kSlinkyMaxPoints)) return;
  for (std::size_t k = 0; k < path.points.size(); ++k) {
    const int n = static_cast<int>(k);
    out[3 + 2 * n] = path.points[k].x;
    out[4 + 2 * n] = path.points[k].y;
    put_int(out, 403 + n, path.points[k].colour);
    put_int(out, 0, n + 1);
  }
  if (path.finished) {
    out[1] = path.time;
    out[2] = path.tilt;
  }
}
