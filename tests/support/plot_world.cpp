/*
 * Puts the plotting library into known map or graph states by writing its shared definitions
 * directly, without going through the usual set-up calls. Each map helper first fills the
 * projection through base_map, then sets the plane's bounds and the latitude and longitude limits,
 * and calls updpxy last, once all of these are in place. Graphs follow the same pattern in
 * base_graph. The fixture and reset functions clear shared state between tests, and
 * start_plot_device opens a fake device.
 */
#include "support/plot_world.h"

#include <cmath>
#include <span>

#include "common/field.h"
#include "device/device.h"
#include "driver/active/gn/colors.h"
#include "driver/active/gn/text_state.h"
#include "driver/active/ps/ps.h"
#include "driver/active/xw/xw.h"
#include "driver/active/xwp/hentry.h"
#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/coord/chain.h"
#include "plot/transform/mcidas/nvx.h"
#include "plot/transform/projections.h"

namespace broma::test {

namespace {

constexpr float kDtr = 0.017453292f;

// Projects one point with the angles now in mxydef, so base_map must run first and, for conic
// maps, concon must be set. The copies a and b serve as both input and output of the projection.
void plane_point(float lat, float lon, float& x, float& y) {
  int ier = 0;
  const MxyDef& m = mxydef;
  float a = lat, b = lon;
  if (m.mclass == kClassAzimuthal)
    gazmml_(m.mproj, m.msppj, 1, std::span<float>(&a, 1), std::span<float>(&b, 1), m.anglr1,
            azimuthal_reflon(m.mtmtyp, m.anglr2), m.anglr3, m.azmsav, std::span<float>(&a, 1),
            std::span<float>(&b, 1), ier);
  else
    gconml_(m.mproj, m.msppj, 1, std::span<float>(&a, 1), std::span<float>(&b, 1), m.anglr1,
            conic_reflon(m.mtmtyp, m.anglr2), m.anglr3, m.concon, std::span<float>(&a, 1),
            std::span<float>(&b, 1), ier);
  x = a;
  y = b;
}

void base_map(std::string_view name, int mclass, int mproj, int msppj, float a1, float clon,
              float a3) {
  pxydef.igmode = kPlotModeMap;
  MxyDef& m = mxydef;
  m.prjnam = field(name, 4);
  m.mset = true;
  m.mtype = 2;
  m.mclass = mclass;
  m.mproj = mproj;
  m.msppj = msppj;
  m.mtmtyp = 1;
  m.angle1 = a1;
  m.angle2 = clon;
  m.angle3 = a3;
  m.anglr1 = a1 * kDtr;
  m.anglr2 = clon * kDtr;
  m.anglr3 = a3 * kDtr;
}

// Maps the axis limits onto 0 to 1: for x from 10 to 30, amlx1 is 0.05 and amlx0 is -0.5, so 20
// lands at 0.5. The two limits of an axis must differ, and a log axis needs both above zero
// because it is scaled by natural logarithms.
void base_graph(int ytype, float x1, float y1, float x2, float y2, float ratio) {
  pxydef.igmode = kPlotModeGraph;
  MxyDef& m = mxydef;
  m.gset = true;
  m.jxtyp = kAxisLinear;
  m.jytyp = ytype;
  m.yxgraf = ratio;
  m.xlmg = x1;
  m.ybmg = y1;
  m.xrmg = x2;
  m.ytmg = y2;
  const float b = ytype == kAxisLog ? std::log(y1) : y1;
  const float t = ytype == kAxisLog ? std::log(y2) : y2;
  m.amlx1 = 1.0f / (x2 - x1);
  m.amlx0 = -m.amlx1 * x1;
  m.amly1 = 1.0f / (t - b);
  m.amly0 = -m.amly1 * b;
  LxyDef& l = lxydef;
  l.xgbndl = l.ygbndb = 0.0f;
  l.xgbndr = l.ygbndt = 1.0f;
  updpxy();
}

}  // namespace

void reset_plot_world() {
  reset_plot_state();
  reset_nvx_state();
  reset_device_state();  // a recorder keeps its own seam
}

namespace {

void reset_drivers() {
  reset_xw_state();
  reset_ps_state();
  reset_gn_state();
  reset_text_state();
}

}  // namespace

void PlotDriverTest::SetUp() {
  PlotTest::SetUp();
  // Runs after the base set-up, and TearDown undoes things in the reverse order. Clearing at both
  // ends keeps driver state from passing between tests.
  reset_drivers();
}

void PlotDriverTest::TearDown() {
  reset_drivers();
  PlotTest::TearDown();
}

int start_plot_device(std::string_view name, DeviceTable table, int ileft, int ibot, int iright,
                      int itop) {
  fake_device(name, table, ileft, ibot, iright, itop);
  // The fake device has to be in place before the library starts and opens it by name.
  ginit();
  int unit = 1;
  int iret = 0;
  gsdeva(name, unit, "", 0, 0.0f, 0.0f, iret);
  return iret;
}

void ced_map(float clon) {
  base_map("CED", kClassCylindrical, 1, 0, 0.0f, clon, 0.0f);
  LxyDef& l = lxydef;
  // The plane of this projection is in radians, so the whole globe spans pi either way across and
  // half of pi up and down.
  l.xmbndl = -3.1415927f;
  l.xmbndr = 3.1415927f;
  l.ymbndb = -1.5707964f;
  l.ymbndt = 1.5707964f;
  MxyDef& m = mxydef;
  m.blats = -90, m.blonw = -180, m.blatn = 90, m.blone = 180;
  updpxy();
}

void north_str_map(float clon, float edge) {
  base_map("STR", kClassAzimuthal, 2, 1, 90.0f, clon, 0.0f);
  float x = 0, y = 0;
  plane_point(edge, clon, x, y);
  // The pole is the plane's origin, so the distance of one point at the edge latitude serves all
  // longitudes and gives a square window.
  const float r = std::hypot(x, y);
  LxyDef& l = lxydef;
  l.xmbndl = l.ymbndb = -r;
  l.xmbndr = l.ymbndt = r;
  MxyDef& m = mxydef;
  m.blats = edge, m.blonw = -180, m.blatn = 90, m.blone = 180;
  updpxy();
}

void lcc_map(float clon, float lat1, float lon1, float lat2, float lon2) {
  base_map("LCC", kClassConic, 1, 1, 30.0f, clon, 60.0f);
  // The cone constant for 30 and 60 degrees: ln(cos 30 / cos 60) / ln(tan 30 / tan 15) = 0.5493 /
  // 0.7677. It must change with those angles and be set before the corners are projected.
  mxydef.concon = 0.7155668f;
  LxyDef& l = lxydef;
  plane_point(lat1, lon1, l.xmbndl, l.ymbndb);
  plane_point(lat2, lon2, l.xmbndr, l.ymbndt);
  MxyDef& m = mxydef;
  m.blats = lat1, m.blonw = lon1, m.blatn = lat2, m.blone = lon2;
  updpxy();
}

void linear_graph(float x1, float y1, float x2, float y2, float ratio) {
  base_graph(kAxisLinear, x1, y1, x2, y2, ratio);
}

void log_y_graph(float x1, float y1, float x2, float y2, float ratio) {
  base_graph(kAxisLog, x1, y1, x2, y2, ratio);
}

}  // namespace broma::test
