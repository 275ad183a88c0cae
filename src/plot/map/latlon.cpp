#include "plot/map/latlon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/field.h"
#include "common/longitude.h"
#include "common/missing.h"
#include "device/device.h"
#include "plot/access/records.h"
#include "plot/access/status.h"
#include "plot/attribute/attribute.h"
#include "plot/bounds/bounds.h"
#include "plot/map/map.h"
#include "plot/map/outline.h"
#include "plot/plot/plot.h"
#include "plot/satellite/satellite.h"
#include "plot/transform/gtrans.h"
#include "plot/transform/projection_table.h"
#include "plot/transform/projections.h"
#include "plot/utility/labels.h"

namespace broma {
namespace {

constexpr int kMaxPoints = 1441;
constexpr float kStep = 0.25f;
constexpr float kPoleCap = 80.0f;
// No grid has more lines than this; it keeps a tiny increment from
// overflowing the line count.
constexpr float kMaxLines = 36000.0f;

// What the set-up found out about the map and the plot area.
struct Frame {
  float c = 0;  // central longitude
  const ProjectionRecord* proj = nullptr;
  bool to_poles = false;  // meridians run all the way to the poles
  float latmin = 0, lonmin = 0, latmax = 0, lonmax = 0;
  float left = 0, bottom = 0, right = 0, top = 0;  // plot area in N
  bool north = false, south = false;               // the poles are visible
  float fn = 0, fs = 0;  // their heights as fractions of the plot area
  float wt = 0, ht = 0;  // character size in N
  float tollat = 0, tollon = 0;

  bool inside(float x, float y) const { return left < x && x < right && bottom < y && y < top; }
};

// One family of lines: its increment and labels.
struct Family {
  float del;
  int freq;     // label every freq-th line; 0 or less: none
  float at;     // fixed label position, -9999 for the automatic one
  int ifrmat;
  bool labels() const { return freq > 0; }
};

bool named_device(std::string_view want) { return fequal(devname_view(devchr.ddev), want); }

bool satellite_navigation(std::string_view nav) {
  for (std::string_view n : {"MCIDAS", "MCGOES", "MCGVAR", "MCMSAT", "MCGMSX", "MCMOLL", "MCRADR"})
    if (fequal(nav, n)) return true;
  return false;
}

bool convert(std::string_view sys, float lat, float lon, float& x, float& y) {
  int ier = 0;
  x = lat;
  y = lon;
  gtrans("M", sys, 1, std::span<float>(&x, 1), std::span<float>(&y, 1), std::span<float>(&x, 1),
         std::span<float>(&y, 1), ier);
  return ier == 0 && !ermiss(x) && !ermiss(y);
}

// Whether a pole is visible, and its height as a fraction of the plot area.
int pole(const Frame& f, float lat, bool& visible, float& frac) {
  const std::array<float, 1> x{lat}, y{0.0f};
  std::array<bool, 1> vis{};
  int ier = 0;
  gptvis("M", 1, x, y, vis, ier);
  if (ier != 0) return ier;
  visible = vis[0];
  float xn = 0, yn = 0;
  if (visible && convert("N", lat, 0.0f, xn, yn)) frac = (yn - f.bottom) / (f.top - f.bottom);
  return PLOT_OK;
}

// The map's projection, bounds and poles; false (iret set) when a query fails.
bool set_up(Frame& f, int& iret) {
  std::string name = field("", 4);
  float a1 = 0, a2 = 0, a3 = 0, c1 = 0, c2 = 0, c3 = 0, c4 = 0;
  int ier = 0;
  gqmprj(name, a1, a2, a3, c1, c2, c3, c4, ier);
  if (ier != 0) {
    std::string nav = field("", 8), img = field("", 256);
    int isat = 0;
    gqsatn(nav, img, isat);
    if (isat != 0 || !satellite_navigation(nav)) {
      iret = ier;
      return false;
    }
  } else {
    f.c = a2;
  }
  f.proj = projection_named(name);
  if (!f.proj || f.proj->mclass != mxydef.mclass) f.proj = projection_of_class(mxydef.mclass);
  const MeridianReach reach = f.proj ? f.proj->meridians : MeridianReach::kCapped;
  f.to_poles = reach == MeridianReach::kPoles || (reach == MeridianReach::kPolesUnrotated && a1 + a3 == 0.0f);

  gqbnd("M", f.latmin, f.lonmin, f.latmax, f.lonmax, ier);
  if (ier == 0) gqbnd("P", f.left, f.bottom, f.right, f.top, ier);
  if (ier != 0) {
    iret = ier;
    return false;
  }
  if (f.lonmax < f.lonmin) f.lonmax += 360.0f;
  ier = pole(f, 90.0f, f.north, f.fn);
  if (ier == 0) ier = pole(f, -90.0f, f.south, f.fs);
  if (ier != 0) {
    iret = ier;
    return false;
  }
  float mx = 0, my = 0, wx = 0, wy = 0;
  gqsysz(mx, my, f.wt, f.ht, wx, wy, ier);
  f.tollat = f.ht * 0.5f * (f.latmax - f.latmin) / (f.top - f.bottom);
  f.tollon = f.wt * 0.5f * (f.lonmax - f.lonmin) / (f.right - f.left);
  return true;
}

// The first multiple of del at or above lo, the last at or below hi.
float first_multiple(float lo, float del) {
  float s = std::trunc(lo / del) * del;
  if (lo > 0.0f && s < lo) s += del;
  return s;
}

float last_multiple(float hi, float del) {
  float e = std::trunc(hi / del) * del;
  if (hi < 0.0f && e > hi) e -= del;
  return e;
}

int line_count(float s, float e, float del) {
  const float n = std::trunc((e - s) / del);
  if (!(n >= 0.0f)) return -1;
  return static_cast<int>(std::min(n, kMaxLines));
}

// The counter start that puts the first label on a whole number: the
// values first, first + del, ... are tried.
int label_start(float first, const Family& fam, int fallback) {
  if (fam.freq < 2) return fallback;
  int tried = 0;
  for (int t = 0; t < 11; ++t) {
    ++tried;
    const float v = first + static_cast<float>(t) * fam.del;
    if (std::fabs(v - std::round(v)) < 1e-4f) break;
  }
  return tried > fam.freq ? fallback : -tried;
}

// A label: the value, or its magnitude and a hemisphere letter.
std::string label_text(float value, const Family& fam, char positive, char negative) {
  std::string text(24, ' ');
  int len = 0, ier = 0;
  gr_labl_(fam.ifrmat == 2 ? std::fabs(value) : value, kLabelAuto, 0, text, len, ier);
  text.resize(static_cast<std::size_t>(std::clamp(len, 0, 24)));
  if (fam.ifrmat == 2) text += value > 0.0f ? positive : value < 0.0f ? negative : ' ';
  return text;
}

void draw_label(const Frame& f, float lat, float lon, const std::string& text, int ixoff,
                int iyoff) {
  float x = 0, y = 0;
  if (!convert("V", lat, lon, x, y) || !f.inside(x, y)) return;
  int ier = 0;
  gtext("V", x, y, text, 0.0f, ixoff, iyoff, ier);
}

// The points of one parallel or meridian, reused from line to line.
struct Line {
  std::vector<float> lat, lon;
};

// Point count and spacing over a span; 0 points when nothing can be drawn.
int points_over(float span, float& spacing) {
  const float p = std::trunc(std::fabs(span) / kStep + 1.0f);
  if (!(p >= 2.0f)) return 0;
  spacing = std::fabs(span) / (p - 1.0f);
  return static_cast<int>(std::min(p, static_cast<float>(kMaxPoints)));
}

// Moves the western start of a parallel right until its label has room.
float parallel_start(const Frame& f, float phi) {
  float w = f.lonmin;
  if (f.north || f.south || !(f.tollon > 0.0f) || !std::isfinite(f.tollon)) return w;
  for (;;) {
    float x = 0, y = 0;
    if (!convert("N", phi, w, x, y) || x - f.left >= 4.0f * f.wt) return w;
    w += f.tollon;
    if (w > 360.0f) return 360.0f;
  }
}

void draw_parallel(const Frame& f, float phi, float w, Line& line) {
  float spacing = 0;
  const int p = points_over(f.lonmax - w, spacing);
  if (p == 0) return;
  const auto n = static_cast<std::size_t>(p);
  line.lat.assign(n, phi);
  line.lon.resize(n);
  for (std::size_t j = 0; j < n; ++j) line.lon[j] = w + static_cast<float>(j) * spacing;
  wrap_degrees(p, line.lon);
  // At the date line the pair meets it exactly from both sides.
  for (std::size_t j = 1; j < n; ++j) {
    if (line.lon[j - 1] > 0.0f && line.lon[j] < 0.0f) {
      line.lon[j - 1] = 180.0f;
      line.lon[j] = -180.0f;
    }
  }
  int ier = 0;
  if (f.proj)
    f.proj->parallel(line.lat, line.lon, f.c, ier);
  else
    gline("M", p, line.lat, line.lon, ier);
}

float parallel_label_lon(const Frame& f, const Family& fam, float w) {
  if (!ermiss(fam.at)) return fam.at;
  const auto opposite = [&](float frac) {
    const float a = frac < 0.6f ? 180.0f : 0.0f;
    return f.c < 0.0f ? f.c + a : f.c - a;
  };
  const bool off_pole = !f.proj || f.proj->labels_off_pole;
  if (f.north && off_pole) return opposite(f.fn);
  if (f.south && off_pole) return opposite(f.fs);
  return w;
}

void parallels(const Frame& f, const Family& fam) {
  const float s = first_multiple(f.latmin, fam.del);
  const float e = last_multiple(f.latmax, fam.del);
  const int n = line_count(s, e, fam.del);
  int k = label_start(s, fam, -1);
  Line line;
  for (int i = s <= f.latmin ? 1 : 0; i <= n; ++i) {
    ++k;
    const float phi = s + static_cast<float>(i) * fam.del;
    const float w = fam.labels() ? parallel_start(f, phi) : f.lonmin;
    draw_parallel(f, phi, w, line);
    if (!fam.labels() || k < 0 || k % fam.freq != 0) continue;
    const std::string text = label_text(phi, fam, 'N', 'S');
    draw_label(f, phi, parallel_label_lon(f, fam, w), text,
               -2 * static_cast<int>(text.size()), 0);
  }
}

// Moves the southern start of a meridian up until its label has room.
float meridian_start(const Frame& f, float lambda) {
  float b = f.latmin;
  if (!(f.tollat > 0.0f) || !std::isfinite(f.tollat)) return b;
  for (;;) {
    float x = 0, y = 0;
    if (!convert("N", b, lambda, x, y) || y - f.bottom >= f.ht) return b;
    b += f.tollat;
    if (b > 90.0f) return b;
  }
}

void draw_meridian(float lo, float hi, float lambda, Line& line) {
  float spacing = 0;
  const int p = points_over(hi - lo, spacing);
  if (p == 0) return;
  const auto n = static_cast<std::size_t>(p);
  line.lon.assign(n, lambda);
  line.lat.resize(n);
  for (std::size_t j = 0; j < n; ++j) line.lat[j] = lo + static_cast<float>(j) * spacing;
  int ier = 0;
  gline("M", p, line.lat, line.lon, ier);
}

void meridians(const Frame& f, const Family& fam) {
  const float s = first_multiple(f.lonmin, fam.del);
  const float e = last_multiple(f.lonmax, fam.del);
  const int n = line_count(s, e, fam.del);
  int k = label_start(s + fam.del, fam, 0);
  bool seen_180 = false;
  Line line;
  for (int i = std::fabs(s - f.lonmin) < fam.del / 2.0f ? 1 : 0; i <= n; ++i) {
    ++k;
    const float lambda = s + static_cast<float>(i) * fam.del;
    float lo = fam.labels() ? meridian_start(f, lambda) : f.latmin;
    float hi = f.latmax;
    if (!f.to_poles) {
      if (f.latmax > kPoleCap) hi = kPoleCap;
      if (f.latmin < -kPoleCap) lo = std::max(lo, -kPoleCap);
    }
    draw_meridian(lo, hi, lambda, line);

    float lon = lambda;
    wrap_degrees(1, std::span<float>(&lon, 1));
    const long whole = std::lround(lon);
    const bool at_180 = whole == 180 || whole == -180;
    const bool may = !(at_180 && seen_180);
    seen_180 = seen_180 || at_180;
    if (!fam.labels() || k < 0 || k % fam.freq != 0 || !may) continue;
    std::string text = label_text(lon, fam, 'E', 'W');
    if (fam.ifrmat == 2 && at_180) text.back() = ' ';
    const float lat = !ermiss(fam.at) ? fam.at : lo < -89.9f ? hi : lo;
    draw_label(f, lat, lambda, text, -static_cast<int>(text.size()), -1);
  }
}

bool usable(float del) { return del > 0.0f && std::isfinite(del); }

}  // namespace

void gdrgrd(float dellat, float dellon, std::span<const int> lblfrq, float blat, float blon,
            int ifrmat, int& iret) {
  iret = PLOT_OK;
  if (named_device("UTF") || named_device("VG") || named_device("RBK")) return;
  if (pxydef.igmode != kPlotModeMap) {
    iret = PLOT_BAD_MODE;
    return;
  }
  Frame f;
  if (!set_up(f, iret)) return;
  const int lat_freq = !lblfrq.empty() ? lblfrq[0] : 0;
  const int lon_freq = lblfrq.size() > 1 ? lblfrq[1] : 0;
  if (usable(dellat)) parallels(f, Family{dellat, lat_freq, blon, ifrmat});
  if (usable(dellon)) meridians(f, Family{dellon, lon_freq, blat, ifrmat});
}

}  // namespace broma
