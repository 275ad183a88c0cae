/*
 * Turns the device's size, the view fractions and the current mode's margins into the linear
 * coefficients that lead from plane L through N to device units D, and into integer clip windows
 * for the device layer. Each step reads records that the step before it has just written, so the
 * order is fixed, and entering late relies on the earlier records being current. Margins and plane
 * extent are picked by plotting mode, with a unit square and no margins when there is none.
 */
#include "plot/coord/chain.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/field.h"
#include "device/device.h"
#include "device/window/window.h"
#include "plot/access/records.h"
#include "plot/access/status.h"

namespace broma {
namespace {

bool device_set() { return !fsig(devname_view(devchr.ddev)).empty(); }

struct Margins {
  float l, b, r, t, size;
};

Margins mode_margins() {
  const PxyDef& p = pxydef;
  if (p.igmode == kPlotModeGraph) return {p.xlgmgn, p.ybgmgn, p.xrgmgn, p.ytgmgn, p.cszg};
  if (p.igmode == kPlotModeMap) return {p.xlmmgn, p.ybmmgn, p.xrmmgn, p.ytmmgn, p.cszm};
  return {0, 0, 1, 1, 0};
}

// A NaN fails both comparisons and so is no fraction.
bool fraction(float v) { return v >= 0.0f && v < 1.0f; }

// N to D in x and y.
float dx(float x) { return nxydef.andx1 * x + nxydef.andx0; }
float dy(float y) { return nxydef.andy1 * y + nxydef.andy0; }

struct Window {
  int l, b, r, t;
};

// Each edge rounded toward its own side and held inside the device.
Window device_window(float xl, float yb, float xr, float yt) {
  const DxyDef& d = dxydef;
  // Right and top pass their own limit first, which turns the rounding outward: on a device from 0
  // to 999, a left edge at 10.7 becomes 10 and a right edge at 20.2 becomes 21.
  return {intdlm(dx(xl), d.ixbndl, d.ixbndr), intdlm(dy(yb), d.iybndb, d.iybndt),
          intdlm(dx(xr), d.ixbndr, d.ixbndl), intdlm(dy(yt), d.iybndt, d.iybndb)};
}

struct Extent {
  float xl, yb, xr, yt, width, height;
};

// For a graph, width and height carry only its shape (1 by yxgraf), not its L size; for a map they
// are the L size itself, which the scale is divided by.
Extent plane_extent() {
  const PxyDef& p = pxydef;
  const LxyDef& l = lxydef;
  const MxyDef& m = mxydef;
  if (p.igmode == kPlotModeGraph && m.gset)
    return {l.xgbndl, l.ygbndb, l.xgbndr, l.ygbndt, 1.0f, m.yxgraf};
  if (p.igmode == kPlotModeMap && m.mset)
    return {l.xmbndl, l.ymbndb, l.xmbndr, l.ymbndt, l.xmbndr - l.xmbndl, l.ymbndt - l.ymbndb};
  return {0, 0, 1, 1, 1, 1};
}

float sign_of(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

// A graph fills the area (h 0) or keeps its height-to-width ratio h in it,
// centred.
void graph_coefficients(const PlotArea& a, float h) {
  LxyDef& l = lxydef;
  const float w = a.xr - a.xl;
  const float ht = a.yt - a.yb;
  if (h == 0.0f) {
    l.alpx0 = a.xl;
    l.alpx1 = w;
    l.alpy0 = a.yb;
    l.alpy1 = ht;
  } else if (std::fabs(w) <= std::fabs(ht / h)) {
    // The width is the limit here. An area 1 wide and 0.8 high with h 0.5 allows a width of 1.6,
    // so the full width is used and the height becomes 0.5, centred.
    l.alpx0 = a.xl;
    l.alpx1 = w;
    const float m = (a.yt + a.yb) / 2;
    const float half = h * 0.5f * std::fabs(w) * sign_of(ht);
    // The sign of the area's height is kept, so a view with its edges swapped still gives a
    // mirrored graph.
    l.alpy0 = m - half;
    l.alpy1 = (m + half) - (m - half);
  } else {
    l.alpy0 = a.yb;
    l.alpy1 = ht;
    const float m = (a.xl + a.xr) / 2;
    const float half = 0.5f * std::fabs(ht) * sign_of(w) / h;
    l.alpx0 = m - half;
    l.alpx1 = (m + half) - (m - half);
  }
}

// A map (or nothing) at one scale in x and y, centred in the area.
void map_coefficients(const PlotArea& a, const Extent& e) {
  LxyDef& l = lxydef;
  const float sx = (a.xr - a.xl) / e.width;
  const float sy = (a.yt - a.yb) / e.height;
  // The smaller scale lets both directions fit: an area of 0.8 by 0.6 and an extent of 2 by 1 give
  // 0.4 and 0.6, so 0.4 is used for both.
  const float scale = std::fmin(std::fabs(sx), std::fabs(sy));
  l.alpx1 = sx < 0.0f ? -scale : scale;
  l.alpy1 = sy < 0.0f ? -scale : scale;
  // Puts the middle of the L extent on the middle of the area. The L bounds are read from the
  // record, so they must be stored before this call.
  l.alpx0 = (a.xr + a.xl) / 2 - l.alpx1 * (l.xbndrl + l.xbndll) / 2;
  l.alpy0 = (a.yt + a.yb) / 2 - l.alpy1 * (l.ybndtl + l.ybndbl) / 2;
}

}  // namespace

int intdlm(float x, int ix1, int ix2) {
  const int lo = ix1 <= ix2 ? ix1 : ix2;
  const int hi = ix1 <= ix2 ? ix2 : ix1;
  if (std::isnan(x)) return ix1;
  // Rounding and the limit tests are done in double, so that a value too large for an int is
  // caught before the cast.
  const double r = ix1 <= ix2 ? std::floor(static_cast<double>(x)) : std::ceil(static_cast<double>(x));
  if (r <= lo) return lo;
  if (r >= hi) return hi;
  return static_cast<int>(r);
}

PlotArea margin_area() {
  const VxyDef& v = vxydef;
  const Margins m = mode_margins();
  // One margin of 1 or more makes all four count as character sizes; four zeros pass as fractions
  // and leave the whole view.
  if (fraction(m.l) && fraction(m.b) && fraction(m.r) && fraction(m.t)) {
    const float w = v.xbndrv - v.xbndlv;
    const float h = v.ybndtv - v.ybndbv;
    return {v.xbndlv + w * m.l, v.ybndbv + h * m.b, v.xbndrv - w * m.r, v.ybndtv - h * m.t};
  }
  // Dividing by the device units per N gives a character's size in N. With bscalc 1, size 1 and
  // andx1 700, cw is 0.01, and a left margin of 4 takes 0.04. The absolute value keeps margins
  // pointing inward when a device axis runs backwards.
  const float cw = 7.0f * devchr.bscalc * m.size / std::fabs(nxydef.andx1);
  const float ch = 9.0f * devchr.bscalc * m.size / std::fabs(nxydef.andy1);
  return {v.xbndlv + m.l * cw, v.ybndbv + m.b * ch, v.xbndrv - m.r * cw, v.ybndtv - m.t * ch};
}

void updsxy() {
  if (!device_set()) return;
  SxyDef& s = sxydef;
  s.xbndls = static_cast<float>(s.ibndls);
  s.ybndbs = static_cast<float>(s.ibndbs);
  s.xbndrs = static_cast<float>(s.ibndrs);
  s.ybndts = static_cast<float>(s.ibndts);
  upddxy();
}

void upddxy() {
  if (!device_set()) return;
  DxyDef& d = dxydef;
  const SxyDef& s = sxydef;
  d.xbndld = static_cast<float>(d.ixbndl);
  d.ybndbd = static_cast<float>(d.iybndb);
  d.xbndrd = static_cast<float>(d.ixbndr);
  d.ybndtd = static_cast<float>(d.iybndt);
  d.ixos = std::min(s.ibndls, s.ibndrs);
  d.iyos = std::min(s.ibndbs, s.ibndts);
  d.ixwld = d.ixbndl;
  d.iywbd = d.iybndb;
  d.ixwrd = d.ixbndr;
  d.iywtd = d.iybndt;
  updnxy();
}

void updnxy() {
  if (!device_set()) return;
  const DxyDef& d = dxydef;
  NxyDef& n = nxydef;
  // A device without width or height has no N system (refused before the
  // chain runs; a resized window may still get here).
  if (d.xbndrd == d.xbndld || d.ybndtd == d.ybndbd) return;
  n.xbndln = n.ybndbn = 0;
  // The longer side of N is 1: with aspect 1, a device 1000 by 500 gives r 0.5 and N 1 by 0.5, and
  // one 500 by 1000 gives r 2 and N 0.5 by 1.
  const float r = devchr.aspect * std::fabs((d.ybndtd - d.ybndbd) / (d.xbndrd - d.xbndld));
  n.xbndrn = r > 1.0f ? 1.0f / r : 1.0f;
  n.ybndtn = r < 1.0f ? r : 1.0f;
  n.andx1 = (d.xbndrd - d.xbndld) / (n.xbndrn - n.xbndln);
  n.andx0 = d.xbndld - n.xbndln * n.andx1;
  n.andy1 = (d.ybndtd - d.ybndbd) / (n.ybndtn - n.ybndbn);
  n.andy0 = d.ybndbd - n.ybndbn * n.andy1;
  n.ixwln = d.ixbndl;
  n.iywbn = d.iybndb;
  n.ixwrn = d.ixbndr;
  n.iywtn = d.iybndt;
  updvxy();
}

void updvxy() {
  if (!device_set()) return;
  const NxyDef& n = nxydef;
  VxyDef& v = vxydef;
  const float w = n.xbndrn - n.xbndln;
  const float h = n.ybndtn - n.ybndbn;
  // The view is kept as fractions, so a device of another size or shape rescales it here.
  v.xbndlv = n.xbndln + w * v.xbndlf;
  v.ybndbv = n.ybndbn + h * v.ybndbf;
  v.xbndrv = n.xbndln + w * v.xbndrf;
  v.ybndtv = n.ybndbn + h * v.ybndtf;
  const Window win = device_window(v.xbndlv, v.ybndbv, v.xbndrv, v.ybndtv);
  v.ixwlv = win.l;
  v.iywbv = win.b;
  v.ixwrv = win.r;
  v.iywtv = win.t;
  updpxy();
}

void updpxy() {
  if (!device_set()) return;
  const PlotArea a = margin_area();
  const Extent e = plane_extent();
  LxyDef& l = lxydef;
  // Stored first because both the map coefficients and the P bounds below are computed from these.
  l.xbndll = e.xl;
  l.ybndbl = e.yb;
  l.xbndrl = e.xr;
  l.ybndtl = e.yt;
  if (pxydef.igmode == kPlotModeGraph) {
    // A ratio of 0 asks for a graph that fills the area.
    graph_coefficients(a, mxydef.yxgraf == 0.0f ? 0.0f : e.height);
  } else {
    map_coefficients(a, e);
  }
  PxyDef& p = pxydef;
  p.xbndlp = l.alpx1 * l.xbndll + l.alpx0;
  p.ybndbp = l.alpy1 * l.ybndbl + l.alpy0;
  p.xbndrp = l.alpx1 * l.xbndrl + l.alpx0;
  p.ybndtp = l.alpy1 * l.ybndtl + l.alpy0;
  const Window win = device_window(p.xbndlp, p.ybndbp, p.xbndrp, p.ybndtp);
  p.ixwlp = win.l;
  p.iywbp = win.b;
  p.ixwrp = win.r;
  p.iywtp = win.t;
  upwndw();
}

void upwndw() {
  if (!device_set()) return;
  const NxyDef& n = nxydef;
  const VxyDef& v = vxydef;
  const PxyDef& p = pxydef;
  // The position in each array is the window's number less one, so the order N, view, plot area
  // must be the same in all four.
  std::array<int, 3> left{n.ixwln, v.ixwlv, p.ixwlp};
  std::array<int, 3> bottom{n.iywbn, v.iywbv, p.iywbp};
  std::array<int, 3> right{n.ixwrn, v.ixwrv, p.ixwrp};
  std::array<int, 3> top{n.iywtn, v.iywtv, p.iywtp};
  int ier = 0;
  dswndw(left, bottom, right, top, ier);
}

void gsview(float xllf, float yllf, float xurf, float yurf, int& iret) {
  iret = PLOT_OK;
  VxyDef& v = vxydef;
  if (xllf == v.xbndlf && yllf == v.ybndbf && xurf == v.xbndrf && yurf == v.ybndtf) return;
  for (float f : {xllf, yllf, xurf, yurf}) {
    // Written as a negated test so that NaN is refused too; all four are checked before the first
    // is stored.
    if (!(f >= 0.0f && f <= 1.0f)) {
      iret = PLOT_BAD_VIEW;
      return;
    }
  }
  v.xbndlf = xllf;
  v.ybndbf = yllf;
  v.xbndrf = xurf;
  v.ybndtf = yurf;
  // Without a device this does nothing, but the stored fractions are used when the chain next
  // runs.
  updvxy();
}

}  // namespace broma
