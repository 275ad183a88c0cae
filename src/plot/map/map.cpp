/*
 * Defines the current map in mxydef from a projection name, angles and corners, and answers
 * queries about it. gsmmap resolves a simple name and its central longitude and passes them to
 * gsmprj, which stores the definition, lets updmap run the set-up of the projection class, then
 * calls updpxy and saves the definition in the window's state. updmer is the set-up for transverse
 * maps: it finds the plane extent from the corners and turns that back into latitude and longitude
 * bounds. The order matters, because the set-up reads the stored definition and the transforms
 * need mset to be true.
 */
#include "plot/map/map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "common/field.h"
#include "common/longitude.h"
#include "common/missing.h"
#include "plot/access/records.h"
#include "plot/access/status.h"
#include "plot/coord/chain.h"
#include "plot/coord/margins.h"
#include "plot/coord/setup.h"
#include "plot/transform/gtrans.h"
#include "plot/transform/projections.h"

namespace broma {
namespace {

constexpr float kDtr = 0.017453292f;
constexpr std::size_t kNameLen = 4;

// A simple map: the general name and angles it stands for (-1 marks the
// central longitude from the corners).
struct SimpleMap {
  // The name is what callers give and general is what gsmprj receives, so several simple names can
  // share one projection: "NPS" and "SPS" are both "STR" with angle 90 or -90.
  std::string_view name, general;
  float a1, a2, a3;
};

// No fixed angle in the table may be -1, because simple_projection would replace it with the
// central longitude.
constexpr float kC = -1.0f;  // placeholder for the central longitude
constexpr std::array<SimpleMap, 10> kSimpleMaps{{
    {"CED", "CED", 0, kC, 0},
    {"MCD", "MCD", 0, kC, 0},
    {"MER", "MER", 0, kC, 0},
    {"NPS", "STR", 90, kC, 0},
    {"SPS", "STR", -90, kC, 0},
    {"LCC", "LCC", 30, kC, 60},
    {"SCC", "SCC", -30, kC, -60},
    {"UTM", "UTM", kC, 0, 0},
    {"NOR", "ORT", 90, kC, 0},
    {"SOR", "ORT", -90, kC, 0},
}};

// The first four characters, upper-cased and blank-padded.
std::string upper_name(std::string_view proj) {
  std::string n = field(proj, kNameLen);
  for (char& c : n)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return n;
}

float normalised(float lon) {
  wrap_degrees(1, std::span<float>(&lon, 1));
  return lon;
}

// mtype is reset too, so that no trace of a simple map is left for gqmmap.
void invalidate_map() {
  mxydef.mset = false;
  mxydef.mtype = 0;
}

// gsmprj calls this last, after a successful set-up, so a refused map never overwrites what the
// window has saved. Without a current window nothing is stored.
void save_map_window(std::string_view name, float a1, float a2, float a3, float lat1, float lon1,
                     float lat2, float lon2) {
  DevWinEntry* w = current_window_state();
  if (w == nullptr) return;
  w->nmode = pxydef.igmode;
  fassign(w->wcproj, name);
  w->uangle = {a1, a2, a3};
  w->ulatll = lat1;
  w->ulonll = lon1;
  w->ulatur = lat2;
  w->ulonur = lon2;
}

// One point from M to L; false when it has no image.
bool to_plane(float lat, float lon, float& x, float& y, int& status) {
  // gtrans gets the same spans for input and output, so it works on local copies. In M the first
  // coordinate is the latitude and the second the longitude.
  float px = lat;
  float py = lon;
  int ier = 0;
  gtrans("M", "L", 1, std::span<float>(&px, 1), std::span<float>(&py, 1),
         std::span<float>(&px, 1), std::span<float>(&py, 1), ier);
  // Statuses add up over several calls, so the caller can test them once at the end.
  status += ier;
  x = px;
  y = py;
  // A point can come back as missing although the status is 0; that counts as a failure too.
  return ier == 0 && !ermiss(px) && !ermiss(py);
}

bool to_map(float x, float y, float& lat, float& lon) {
  float px = x;
  float py = y;
  int ier = 0;
  gtrans("L", "M", 1, std::span<float>(&px, 1), std::span<float>(&py, 1),
         std::span<float>(&px, 1), std::span<float>(&py, 1), ier);
  lat = px;
  lon = py;
  return ier == 0;
}

struct Pt {
  float x = 0, y = 0;
};

// The upper and lower middle points of a transverse map's extent.
struct Middle {
  // When spanned is true these lie on the central meridian; otherwise they are copies of the two
  // left corners.
  Pt um, lm;
  bool spanned;
};

// The transverse plane extent from the corners and, where the map spans
// them, the middle points; false when a point does not transform.
bool transverse_extent(Middle& mid) {
  const MxyDef& m = mxydef;
  float lat_n = m.clatn, lat_s = m.clats;
  float lon_n = m.angle1, lon_s = m.angle1;
  // Close to a pole the middle point is taken on the meridian opposite the central one.
  if (lat_n > 89.99f) {
    lon_n = normalised(m.angle1 + 180.0f);
    lat_n = 180.0f - lat_n;
  }
  if (lat_s < -89.99f) {
    lon_s = normalised(m.angle1 + 180.0f);
    lat_s = -180.0f - lat_s;
  }
  int status = 0;
  bool ok = true;
  Pt ul, ur, ll, lr, um, lm, ml, mr;
  ok &= to_plane(lat_n, m.clonw, ul.x, ul.y, status);
  ok &= to_plane(lat_n, m.clone, ur.x, ur.y, status);
  ok &= to_plane(lat_s, m.clonw, ll.x, ll.y, status);
  ok &= to_plane(lat_s, m.clone, lr.x, lr.y, status);
  // Parallels are curved in a transverse plane, so the central meridian can reach higher or lower
  // than the corners do. It matters only when it lies strictly between them.
  if (m.clonw < m.angle1 && m.angle1 < m.clone) {
    ok &= to_plane(lat_n, lon_n, um.x, um.y, status);
    ok &= to_plane(lat_s, lon_s, lm.x, lm.y, status);
  } else {
    // Copies of corners already in the comparison leave the minima and maxima below unchanged.
    um = ul;
    lm = ll;
  }
  // A transverse map is widest at the equator, so when the map crosses it the left and right
  // limits have to be sampled there as well as at the corners.
  if (m.clatn > 0.0f && m.clats < 0.0f) {
    ok &= to_plane(0.0f, m.clonw, ml.x, ml.y, status);
    ok &= to_plane(0.0f, m.clone, mr.x, mr.y, status);
  } else {
    ml.x = ll.x;
    mr.x = lr.x;
  }
  LxyDef& l = lxydef;
  l.xmbndl = std::min({ul.x, ur.x, ll.x, lr.x, um.x, lm.x, ml.x});
  l.xmbndr = std::max({ul.x, ur.x, ll.x, lr.x, um.x, lm.x, mr.x});
  l.ymbndb = std::min({ul.y, ur.y, ll.y, lr.y, um.y, lm.y});
  l.ymbndt = std::max({ul.y, ur.y, ll.y, lr.y, um.y, lm.y});
  mid = {um, lm, m.clonw < m.angle1 && m.angle1 < m.clone};
  // An extent with no width or height is refused as well. The bounds in lxydef have been
  // overwritten by then, even on failure.
  return ok && status == 0 && l.xmbndl != l.xmbndr && l.ymbndt != l.ymbndb;
}

// The latitude/longitude bounds of the transverse extent.
void transverse_bounds(const Middle& mid) {
  MxyDef& m = mxydef;
  const LxyDef& l = lxydef;
  Pt ll, lr, ul, ur, um, lm;  // x latitude, y longitude
  // The plane rectangle usually covers more than the given corners, so its own corners are
  // transformed back to find the real bounds.
  to_map(l.xmbndl, l.ymbndb, ll.x, ll.y);
  to_map(l.xmbndr, l.ymbndb, lr.x, lr.y);
  to_map(l.xmbndl, l.ymbndt, ul.x, ul.y);
  to_map(l.xmbndr, l.ymbndt, ur.x, ur.y);
  if (mid.spanned) {
    // Uses the middle point's x on the rectangle's edge, since the extreme latitude of a straight
    // edge can lie between its ends.
    to_map(mid.um.x, l.ymbndt, um.x, um.y);
    to_map(mid.lm.x, l.ymbndb, lm.x, lm.y);
  } else {
    um.x = ul.x;
    lm.x = ll.x;
  }
  m.blats = std::min({ll.x, lr.x, lm.x});
  m.blatn = std::max({ul.x, ur.x, um.x});
  if (m.clatn > 89.99f) m.blatn = 90.0f;
  if (m.clats < -89.99f) m.blats = -90.0f;
  // A map that reaches a pole touches every meridian, so the longitudes of the corners say nothing
  // and the full circle is used.
  if (m.clatn > 89.99f || m.clats < -89.99f) {
    m.blonw = -180.0f;
    m.blone = 180.0f;
    return;
  }
  std::array<float, 4> lons{ll.y, ul.y, lr.y, ur.y};
  // A positive west side with a negative east side means the map crosses the date line. West 170
  // and east -170 become 170 and 190, which keeps blonw below blone.
  if (std::min(lr.y, ur.y) < 0.0f && std::max(ll.y, ul.y) > 0.0f) {
    for (float& v : lons)
      if (v < 0.0f) v += 360.0f;
  }
  m.blonw = *std::min_element(lons.begin(), lons.end());
  m.blone = *std::max_element(lons.begin(), lons.end());
}

}  // namespace

float central_longitude(float west, float east) {
  const float lon1 = normalised(west);
  const float lon2 = normalised(east);
  float c = 0.0f;
  // Equal longitudes stand for a full circle, so the centre is opposite the edge: 0 to 360 gives
  // 180.
  if (lon1 == lon2) {
    c = lon1 + 180.0f;
  } else if (lon1 > lon2) {
    // The map crosses the date line, so the east side is counted one turn further: 100 to -120
    // gives (100 + 360 - 120) / 2 = 170.
    c = (lon1 + 360.0f + lon2) / 2.0f;
  } else {
    c = (lon1 + lon2) / 2.0f;
  }
  return normalised(c);
}

bool simple_projection(std::string_view name, float c, std::string_view& general,
                       std::array<float, 3>& angles) {
  // The exact float comparison works because the table holds kC itself, not a computed value.
  const auto angle = [c](float a) { return a == kC ? c : a; };
  for (const SimpleMap& s : kSimpleMaps) {
    if (!fequal(name, s.name)) continue;
    general = s.general;
    angles = {angle(s.a1), angle(s.a2), angle(s.a3)};
    return true;
  }
  return false;
}

const MapProjection* map_projection(std::string_view name) { return projection_named(upper_name(name)); }

void gsmprj(std::string_view proj, float angl1, float angl2, float angl3, float dlatll,
            float dlonll, float dlatur, float dlonur, int& iret) {
  if (!map_mode()) {
    iret = PLOT_BAD_MODE;
    invalidate_map();
    return;
  }
  MxyDef& m = mxydef;
  const std::string name = upper_name(proj);
  // Stored before the lookup, so even a refused name replaces the previous one; invalidate_map
  // then keeps the queries from returning it.
  m.prjnam = name;
  const MapProjection* p = map_projection(name);
  // A name outside the table runs no set-up (not the previous map's).
  if (p == nullptr) {
    iret = PLOT_UNDEFINED;
    invalidate_map();
    return;
  }
  m.mclass = p->mclass;
  m.mproj = p->mproj;
  m.msppj = 0;
  // Marks a general map; gsmmap changes it to 1 afterwards if the call came through a simple name.
  m.mtype = 2;
  m.angle1 = angl1;
  m.angle2 = angl2;
  m.angle3 = angl3;
  m.anglr1 = angl1 * kDtr;
  m.anglr2 = angl2 * kDtr;
  m.anglr3 = angl3 * kDtr;
  m.clats = dlatll;
  m.clonw = dlonll;
  m.clatn = dlatur;
  m.clone = dlonur;
  updmap(iret);
  if (iret != PLOT_OK) {
    invalidate_map();
    return;
  }
  // Runs only with a valid map, after updmap has succeeded.
  updpxy();
  save_map_window(name, angl1, angl2, angl3, dlatll, dlonll, dlatur, dlonur);
}

void gsmmap(std::string_view proj, float dlatll, float dlonll, float dlatur, float dlonur,
            int& iret) {
  if (!map_mode()) {
    iret = PLOT_BAD_MODE;
    return;
  }
  iret = PLOT_OK;
  const std::string name = upper_name(proj);
  const float c = central_longitude(dlonll, dlonur);
  // "DEF" keeps the map that is already defined and only reports whether there is one; the corners
  // given are not used.
  if (fequal(name, "DEF")) {
    iret = mxydef.mset ? PLOT_OK : PLOT_UNDEFINED;
    return;
  }
  std::string_view general;
  std::array<float, 3> a{};
  if (!simple_projection(name, c, general, a)) {
    iret = PLOT_UNDEFINED;
    return;
  }
  gsmprj(general, a[0], a[1], a[2], dlatll, dlonll, dlatur, dlonur, iret);
  // Only a map marked this way can be queried by gqmmap.
  if (iret == PLOT_OK) mxydef.mtype = 1;
}

void gqmprj(std::span<char> proj, float& angl1, float& angl2, float& angl3, float& dlatll,
            float& dlonll, float& dlatur, float& dlonur, int& iret) {
  iret = PLOT_OK;
  if (!map_mode()) {
    iret = PLOT_BAD_MODE;
    return;
  }
  const MxyDef& m = mxydef;
  if (!m.mset) {
    iret = PLOT_UNDEFINED;
    return;
  }
  fassign(proj, m.prjnam);
  angl1 = m.angle1;
  angl2 = m.angle2;
  angl3 = m.angle3;
  dlatll = m.clats;
  dlonll = m.clonw;
  dlatur = m.clatn;
  dlonur = m.clone;
}

void gqmmap(std::span<char> proj, float& dlatll, float& dlonll, float& dlatur, float& dlonur,
            int& iret) {
  iret = PLOT_OK;
  if (!map_mode()) {
    iret = PLOT_BAD_MODE;
    return;
  }
  const MxyDef& m = mxydef;
  // A map set through gsmprj directly is refused here, even if its projection and angles match a
  // simple name.
  if (!m.mset || m.mtype != 1) {
    iret = PLOT_UNDEFINED;
    return;
  }
  std::string_view name = m.prjnam;
  // The stored name is the general one, so the hemisphere is recovered from the angle: "STR" at 90
  // is reported as "NPS". The exact comparisons hold because gsmprj stores the table's angle
  // unchanged.
  if (fequal(name, "STR") && m.angle1 == 90.0f) name = "NPS";
  if (fequal(name, "STR") && m.angle1 == -90.0f) name = "SPS";
  if (fequal(name, "ORT") && m.angle1 == 90.0f) name = "NOR";
  if (fequal(name, "ORT") && m.angle1 == -90.0f) name = "SOR";
  fassign(proj, name);
  dlatll = m.clats;
  dlonll = m.clonw;
  dlatur = m.clatn;
  dlonur = m.clone;
}

// This and the next two functions pass kMapMargins to the common margin functions to select the
// map's margins.
void store_map_margins(float xl, float yb, float xr, float yt) { store_margins(kMapMargins, xl, yb, xr, yt); }

void gsmmgn(float xl, float yb, float xr, float yt, int& iret) { set_margins(kMapMargins, xl, yb, xr, yt, iret); }

void gqmmgn(float& xl, float& yb, float& xr, float& yt, int& iret) {
  query_margins(kMapMargins, xl, yb, xr, yt, iret);
}

void updmap(int& iret) {
  // Stays in force when the class has no set-up function, so such a map is reported as undefined.
  iret = PLOT_UNDEFINED;
  MxyDef& m = mxydef;
  if (m.clats > 90.0f || m.clats < -90.0f || m.clatn > 90.0f || m.clatn < -90.0f) {
    iret = PLOT_BAD_CORNERS;
    return;
  }
  const ProjectionRecord* p = projection_of_class(m.mclass);
  // The argument true asks for the map's set-up, where updgdm passes false for a grid.
  if (p != nullptr && p->setup != nullptr) p->setup(true, iret);
  if (iret != PLOT_OK) m.mset = false;
}

void updmer(int& iret) {
  iret = PLOT_UNDEFINED;
  MxyDef& m = mxydef;
  if (m.mproj < 1 || m.mproj > 3) return;
  iret = PLOT_OK;
  // The transforms of the extent need a defined map.
  m.mset = true;
  lxydef.ueps = lxydef.veps = 1.5f;
  if (m.mproj == 2) {
    // The central longitude moves to the middle of its 6-degree zone.
    int k = static_cast<int>(std::trunc(m.angle1)) / 6;
    // Truncation goes towards zero, so each sign needs its own offset: 10 gives k = 1 and a centre
    // of 9, while -75 gives k = -12 and a centre of -75. The radians are updated with it so the
    // two stay equal.
    k = m.angle1 >= 0.0f ? 6 * k + 3 : 6 * k - 3;
    m.angle1 = static_cast<float>(k);
    m.anglr1 = static_cast<float>(k) * kDtr;
  }
  m.mtmtyp = 0;
  // The identity matrix means that no rotation is applied to the map.
  mtxdef.am2w = RotMatrix::identity();
  Middle mid{};
  if (!transverse_extent(mid)) {
    // mset is still true at this return, so the caller has to clear it, as updmap does after a
    // failed set-up.
    iret = PLOT_BAD_CORNERS;
    return;
  }
  transverse_bounds(mid);
}

}  // namespace broma
