// The grid end of the chain: grid indices, the grid plane and the grid's
// own latitude/longitude frame.
#include "plot/access/records.h"
#include "plot/access/status.h"
#include "plot/transform/grid_rotation.h"
#include "plot/transform/polar.h"
#include "plot/transform/projection_table.h"
#include "plot/transform/projections.h"
#include "plot/transform/transform_detail.h"

namespace broma {
namespace {

using namespace transform_detail;

// Plane coordinate = x1 * index + x0, and likewise for y.
struct Linear {
  float x1, x0, y1, y0;
};

// Grid index to plane coefficients of the grid of the current mode.
bool grid_linear(Linear& c) {
  const GxyDef& g = gxydef;
  // The set flag has to belong to the current mode: a map grid does not serve in graph mode, nor a
  // graph grid in map mode.
  if (map_mode() && g.mgset) {
    c = {g.aglx1, g.aglx0, g.agly1, g.agly0};
    return true;
  }
  if (graph_mode() && g.ggset) {
    c = {g.gxx1, g.gxx0, g.gyy1, g.gyy0};
    return true;
  }
  return false;
}

enum class Way { Down, Up };  // Down: plane to frame (I to Q); Up: frame to plane

// The map-type grid's projection in one direction; false for a class that
// has none.
bool grid_projection(Way way, int np, std::span<const float> xi, std::span<const float> yi,
                     std::span<float> xo, std::span<float> yo, int& iret) {
  const GxyDef& g = gxydef;
  const ProjectionRecord* p = projection_of_class(g.mgclas);
  // Leaves before iret or the outputs are touched; gitoq_ and gqtoi_ turn the false into
  // PLOT_UNDEFINED.
  if (p == nullptr || !p->grid) return false;
  ProjectionParams q;
  q.mproj = g.mgproj;
  q.msppj = g.mgsppj;
  q.a1 = g.gangr1;
  // The reflon hook is optional; without it the grid's second angle is used as stored.
  q.reflon = p->reflon != nullptr ? p->reflon(g.jtmtyp, g.gangr2) : g.gangr2;
  q.a3 = g.gangr3;
  q.azmsav = g.gazsav;
  q.concon = g.gconcn;
  q.sclmcd = g.gscmcd;
  q.swap = g.grvrxy;
  int ier = 0;
  // The plane rotation lies on the plane side of the projection: going up it follows forward,
  // going down it has to be undone before inverse. Swapping either pair would rotate latitudes and
  // longitudes instead of plane points.
  if (way == Way::Up) {
    p->forward(q, np, xi, yi, xo, yo, iret);
    if (p->rotated_plane && rotmgl.rotagl) grottl_('G', 1, np, xo, yo, ier);
  } else if (p->rotated_plane) {
    // The rotation undone on a copy: the caller's plane points stay.
    copy_points(points(np, {xi.size(), yi.size(), xo.size(), yo.size()}), xi, yi, xo, yo);
    if (rotmgl.rotagl) grottl_('G', -1, np, xo, yo, ier);
    p->inverse(q, np, xo, yo, xo, yo, iret);
  } else {
    p->inverse(q, np, xi, yi, xo, yo, iret);
  }
  return true;
}

// Polar is passed on as linear so that ggrflm_ and ggrfml_ just scale radius and angle. Given two
// polar types they would convert to or from Cartesian themselves, and apply_change would then do
// it a second time.
int grid_axis(int type) { return type == kAxisPolar ? kAxisLinear : type; }

enum class PolarChange { None, ToCartesian, ToPolar };

// What the way down (I to Q) changes between a polar grid and its graph.
PolarChange change_down() {
  // The x axis type alone decides for the pair. When grid and graph are both polar nothing
  // changes, as radius and angle mean the same on either side.
  const bool grid_polar = gxydef.jgxtyp == kAxisPolar;
  const bool graph_polar = mxydef.jxtyp == kAxisPolar;
  if (grid_polar && !graph_polar && mxydef.gset) return PolarChange::ToCartesian;
  if (!grid_polar && graph_polar) return PolarChange::ToPolar;
  return PolarChange::None;
}

// For the way up (Q to I), which has to undo what change_down describes.
PolarChange reversed(PolarChange c) {
  if (c == PolarChange::ToCartesian) return PolarChange::ToPolar;
  if (c == PolarChange::ToPolar) return PolarChange::ToCartesian;
  return PolarChange::None;
}

void apply_change(PolarChange c, std::size_t n, std::span<float> x, std::span<float> y) {
  if (c == PolarChange::None) return;
  for (std::size_t i = 0; i < n; ++i) {
    // The missing marker must not reach the conversion, which would treat it as a radius and an
    // angle.
    if (missing_pt(x[i], y[i])) continue;
    float a = 0.0f;
    float b = 0.0f;
    int ier = 0;
    if (c == PolarChange::ToCartesian) {
      rttoxy(x[i], y[i], a, b, ier);
    } else {
      xytort_(x[i], y[i], a, b, ier);
    }
    x[i] = a;
    y[i] = b;
  }
}

}  // namespace

void ggtoi_(int np, std::span<const float> xg, std::span<const float> yg, std::span<float> xo,
            std::span<float> yo, int& iret) {
  iret = PLOT_OK;
  Linear c{};
  if (!grid_linear(c)) {
    // grid_linear fails both for an unset grid and for a foreign mode, so the mode is asked again
    // to tell the two statuses apart.
    iret = (map_mode() || graph_mode()) ? PLOT_UNDEFINED : PLOT_BAD_MODE;
    return;
  }
  const std::size_t n = points(np, {xg.size(), yg.size(), xo.size(), yo.size()});
  map_points(n, xg, yg, xo, yo, [&](float i, float j, float& x, float& y) {
    if (missing_pt(i, j)) return false;
    // With x1 = 2 and x0 = -1, index 3 gives plane 5, and gitog_ turns it back by (5 + 1) / 2 = 3.
    x = c.x1 * i + c.x0;
    y = c.y1 * j + c.y0;
    return true;
  });
}

void gitog_(int np, std::span<const float> xi, std::span<const float> yi, std::span<float> xg,
            std::span<float> yg, int& iret) {
  iret = PLOT_OK;
  Linear c{};
  if (!grid_linear(c)) {
    iret = PLOT_UNDEFINED;
    return;
  }
  const std::size_t n = points(np, {xi.size(), yi.size(), xg.size(), yg.size()});
  map_points(n, xi, yi, xg, yg, [&](float x, float y, float& i, float& j) {
    if (missing_pt(x, y)) return false;
    // The slopes must not be zero.
    i = (x - c.x0) / c.x1;
    j = (y - c.y0) / c.y1;
    return true;
  });
}

void gitoq_(int np, std::span<const float> xg, std::span<const float> yg, std::span<float> xm,
            std::span<float> ym, int& iret) {
  iret = PLOT_OK;
  const GxyDef& g = gxydef;
  if (graph_mode()) {
    if (!g.ggset) {
      iret = PLOT_UNDEFINED;
      return;
    }
    // The grid's own axes are undone first, giving values in the grid's terms; the polar change
    // then brings these to the graph's terms. gqtoi_ runs the same two steps backwards.
    ggrflm_(grid_axis(g.jgxtyp), grid_axis(g.jgytyp), np, xg, yg, g.gglx1, g.gglx0, g.ggly1,
            g.ggly0, xm, ym, iret);
    apply_change(change_down(), points(np, {xg.size(), yg.size(), xm.size(), ym.size()}), xm, ym);
    return;
  }
  if (!map_mode()) {
    iret = PLOT_BAD_MODE;
    return;
  }
  // When the projection exists, the status it left in iret stands, even a failing one;
  // PLOT_UNDEFINED replaces it for an unset grid or a class without a grid projection.
  if (!g.mgset || !grid_projection(Way::Down, np, xg, yg, xm, ym, iret)) iret = PLOT_UNDEFINED;
}

void gqtoi_(int np, std::span<const float> xm, std::span<const float> ym, std::span<float> xi,
            std::span<float> yi, int& iret) {
  iret = PLOT_OK;
  const GxyDef& g = gxydef;
  if (map_mode() && g.mgset) {
    if (!grid_projection(Way::Up, np, xm, ym, xi, yi, iret)) iret = PLOT_UNDEFINED;
    return;
  }
  if (graph_mode() && g.ggset) {
    // Converted on a copy: the caller's frame points stay.
    const std::size_t n = points(np, {xm.size(), ym.size(), xi.size(), yi.size()});
    copy_points(n, xm, ym, xi, yi);
    // The polar change comes before the axes here, because ggrfml_ expects values in the grid's
    // own terms.
    apply_change(reversed(change_down()), n, xi, yi);
    ggrfml_(grid_axis(g.jgxtyp), grid_axis(g.jgytyp), np, xi, yi, g.gglx1, g.gglx0, g.ggly1,
            g.ggly0, xi, yi, iret);
    return;
  }
  iret = PLOT_BAD_MODE;
}

}  // namespace broma
