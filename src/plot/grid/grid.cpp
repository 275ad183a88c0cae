/*
 * Keeps the current grid in gxydef, either on a map projection with its own class, angles and
 * corners or on a graph, and derives the coefficients that place its points. gsgmap turns a simple
 * name into a general projection and hands it to gsgprj, which stores the definition and runs
 * updgdm; in graph mode gsggrf stores its definition and runs updgdg. Both update functions take
 * no grid arguments and work from what is stored, so storing has to come first. The two kinds of
 * grid have separate fields and flags, mgset and ggset, so dropping one leaves the other alone.
 */
#include "plot/grid/grid.h"

#include <array>
#include <cmath>
#include <string>

#include "common/field.h"
#include "plot/access/records.h"
#include "plot/access/status.h"
#include "plot/coord/setup.h"
#include "plot/map/map.h"
#include "plot/transform/projections.h"
#include "zavlib/st/st.h"

namespace broma {
namespace {

constexpr float kDtr = 0.017453292f;
constexpr float kKappa = 0.2857143f;
constexpr float kTinyAngle = 0.001f;
constexpr int kSimpleGrid = 1;
constexpr int kGeneralGrid = 2;

std::string upper_name(std::string_view proj) {
  std::string n = field(proj, 4);
  int ier = 0;
  st_lcuc_(n, n, ier);
  return n;
}

// The type is cleared along with the flag because gqgprj tests both before it answers.
void invalidate_grid() {
  gxydef.mgset = false;
  gxydef.mgtype = 0;
}

// An angle of 0.0004 becomes exactly 0, while 0.001 and above pass unchanged.
float snapped(float a) { return std::fabs(a) < kTinyAngle ? 0.0f : a; }

// The projection table's rows that have a grid form.
const MapProjection* grid_projection(std::string_view name) {
  const MapProjection* p = map_projection(name);
  // A projection without a grid form looks the same to the caller as an unknown name, so both end
  // in PLOT_UNDEFINED.
  if (p == nullptr || !p->grid) return nullptr;
  return p;
}

// Writes the definition only and leaves mgset alone. The radians come from the snapped angles, so
// both forms of an angle agree.
void store_grid(const MapProjection& p, float a1, float a2, float a3, int kx, int ky, float lat1,
                float lon1, float lat2, float lon2) {
  GxyDef& g = gxydef;
  g.mgclas = p.mclass;
  g.mgproj = p.mproj;
  g.mgsppj = 0;
  // This is provisional for simple names: gsgmap changes it to kSimpleGrid once the set-up has
  // succeeded.
  g.mgtype = kGeneralGrid;
  g.gangl1 = snapped(a1);
  g.gangl2 = snapped(a2);
  g.gangl3 = snapped(a3);
  g.gangr1 = g.gangl1 * kDtr;
  g.gangr2 = g.gangl2 * kDtr;
  g.gangr3 = g.gangl3 * kDtr;
  // Points count from 1, so kx = 5 gives bounds 1 and 5 and four intervals.
  g.gpxlm = g.gpybm = 1.0f;
  g.gpxrm = static_cast<float>(kx);
  g.gpytm = static_cast<float>(ky);
  g.gclats = lat1;
  g.gclonw = lon1;
  g.gclatn = lat2;
  g.gclone = lon2;
}

// The axis transform of a graph-grid axis type.
float axis_value(int type, float v) {
  // The base of the logarithm does not matter, since updgdg divides by a difference of two such
  // values. Linear and polar axes take the default.
  switch (type) {
    case kAxisLog: return std::log(v);
    case kAxisKappa: return std::pow(v, kKappa);
    default: return v;
  }
}

bool graph_grid_accepted(int ixtyp, int iytyp, float xll, float yll, float xur, float yur) {
  const auto plain = [](int t) { return t >= kAxisLinear && t <= kAxisKappa; };
  const bool polar = ixtyp == kAxisPolar && iytyp == kAxisPolar;
  if (!(plain(ixtyp) && plain(iytyp)) && !polar) return false;
  // The negated test also refuses a NaN bound.
  if (ixtyp == kAxisLog && !(xll > 0.0f && xur > 0.0f)) return false;
  if (iytyp == kAxisLog && !(yll > 0.0f && yur > 0.0f)) return false;
  // Equal bounds would divide by zero in updgdg. Plain axes may still run downwards, for example
  // from 1000 to 100; polar ones may not.
  if (xll == xur || yll == yur) return false;
  return !polar || (xll < xur && yll < yur && xll >= 0.0f);
}

}  // namespace

void gsgprj(std::string_view proj, float angl1, float angl2, float angl3, int kx, int ky,
            float dlatll, float dlonll, float dlatur, float dlonur, int& iret) {
  if (!map_mode()) {
    iret = PLOT_BAD_MODE;
    invalidate_grid();
    return;
  }
  if (kx < 2 || ky < 2) {
    iret = PLOT_BAD_CORNERS;
    invalidate_grid();
    return;
  }
  iret = PLOT_OK;
  const std::string name = upper_name(proj);
  // The name is stored before the lookup, so a refused name also replaces the old one; gqgprj does
  // not show it because the grid is invalid by then.
  gxydef.gpjnam = name;
  // A name outside the table runs no class set-up (not the previous grid's).
  const MapProjection* p = grid_projection(name);
  if (p == nullptr) {
    iret = PLOT_UNDEFINED;
    invalidate_grid();
    return;
  }
  store_grid(*p, angl1, angl2, angl3, kx, ky, dlatll, dlonll, dlatur, dlonur);
  updgdm(iret);
  if (iret != PLOT_OK) invalidate_grid();
}

void updgdm(int& iret) {
  // Starting from a failure means that a class without a grid form or a set-up function is
  // reported as undefined.
  iret = PLOT_UNDEFINED;
  const ProjectionRecord* p = projection_of_class(gxydef.mgclas);
  // The argument false asks for the grid's set-up; updmap passes true for the map's.
  if (p != nullptr && p->grid && p->setup != nullptr) p->setup(false, iret);
  if (iret == PLOT_OK) updgdi_(iret);
  if (iret != PLOT_OK) gxydef.mgset = false;
}

void gsgmap(std::string_view proj, int kx, int ky, float dlatll, float dlonll, float dlatur,
            float dlonur, int& iret) {
  if (!map_mode()) {
    iret = PLOT_BAD_MODE;
    return;
  }
  if (kx <= 1 || ky <= 1) {
    iret = PLOT_BAD_CORNERS;
    return;
  }
  iret = PLOT_OK;
  const std::string name = upper_name(proj);
  const float c = central_longitude(dlonll, dlonur);
  std::string_view general;
  std::array<float, 3> a{};
  // The simple maps without "UTM" (and "DEF", which names no projection).
  if (fequal(name, "UTM") || !simple_projection(name, c, general, a)) {
    iret = PLOT_UNDEFINED;
    return;
  }
  gsgprj(general, a[0], a[1], a[2], kx, ky, dlatll, dlonll, dlatur, dlonur, iret);
  // gsgprj has just marked the grid as general, so the simple type can only be set afterwards.
  if (iret == PLOT_OK) gxydef.mgtype = kSimpleGrid;
}

void gqgprj(std::span<char> proj, float& angl1, float& angl2, float& angl3, int& kx, int& ky,
            float& dlatll, float& dlonll, float& dlatur, float& dlonur, int& iret) {
  iret = PLOT_OK;
  if (!map_mode()) {
    iret = PLOT_BAD_MODE;
    return;
  }
  const GxyDef& g = gxydef;
  const bool typed = g.mgtype == kSimpleGrid || g.mgtype == kGeneralGrid;
  if (!g.mgset || !typed || g.gpxlm != 1.0f || g.gpybm != 1.0f) {
    iret = PLOT_UNDEFINED;
    return;
  }
  fassign(proj, g.gpjnam);
  angl1 = g.gangl1;
  angl2 = g.gangl2;
  angl3 = g.gangl3;
  kx = static_cast<int>(g.gpxrm);
  ky = static_cast<int>(g.gpytm);
  dlatll = g.gclats;
  dlonll = g.gclonw;
  dlatur = g.gclatn;
  dlonur = g.gclone;
}

void gsggrf(int ixtyp, int iytyp, int kx, int ky, float xll, float yll, float xur, float yur,
            int& iret) {
  GxyDef& g = gxydef;
  // Dropped before any check, so a refused call leaves no graph grid.
  g.ggset = false;
  if (pxydef.igmode != kPlotModeGraph) {
    iret = PLOT_BAD_MODE;
    return;
  }
  if (!graph_grid_accepted(ixtyp, iytyp, xll, yll, xur, yur)) {
    iret = PLOT_BAD_VALUES;
    return;
  }
  // One point a side would make the index coefficients infinite.
  if (kx < 2 || ky < 2) {
    iret = PLOT_BAD_CORNERS;
    return;
  }
  iret = PLOT_OK;
  g.jgxtyp = ixtyp;
  g.jgytyp = iytyp;
  g.gpxl = g.gpyb = 1.0f;
  g.gpxr = static_cast<float>(kx);
  g.gpyt = static_cast<float>(ky);
  g.gxlmg = xll;
  g.gybmg = yll;
  g.gxrmg = xur;
  g.gytmg = yur;
  // Has to be set before updgdg, which returns without computing when it is false.
  g.ggset = true;
  updgdg(iret);
}

void updgdg(int& iret) {
  iret = PLOT_OK;
  GxyDef& g = gxydef;
  if (pxydef.igmode != kPlotModeGraph || !g.ggset) return;
  // These map point numbers to fractions of the grid's width and height: with 11 points gxx1 is
  // 0.1 and gxx0 is -0.1, so point 1 gives 0 and point 11 gives 1.
  g.gxx1 = 1.0f / (g.gpxr - g.gpxl);
  g.gxx0 = -g.gpxl * g.gxx1;
  g.gyy1 = 1.0f / (g.gpyt - g.gpyb);
  g.gyy0 = -g.gpyb * g.gyy1;
  const float xl = axis_value(g.jgxtyp, g.gxlmg), xr = axis_value(g.jgxtyp, g.gxrmg);
  const float yb = axis_value(g.jgytyp, g.gybmg), yt = axis_value(g.jgytyp, g.gytmg);
  // The same fractions from transformed data values. For a logarithmic axis from 1000 to 100 the
  // slope is about -0.434 and the offset 3, so 1000 gives 0 and 100 gives 1.
  g.gglx1 = 1.0f / (xr - xl);
  g.gglx0 = -xl * g.gglx1;
  g.ggly1 = 1.0f / (yt - yb);
  g.ggly0 = -yb * g.ggly1;
}

}  // namespace broma
