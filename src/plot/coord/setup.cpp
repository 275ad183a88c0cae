/*
 * Turns the stored projection number, angles and corners of a map or a grid into a rotation
 * matrix, projection constants and a rectangle in the plane. select binds a Rec of references to
 * the global records, so the helpers write straight into them. Each class set-up stores the
 * matrix, its type and the constants and raises the set flag first, and only then sends corners
 * through gtrans, which is handed no record and so depends on that stored state. For maps the
 * finished rectangle is then sampled to find its latitude/longitude range.
 */
#include "plot/coord/setup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "common/longitude.h"
#include "common/missing.h"
#include "plot/access/records.h"
#include "plot/access/status.h"
#include "plot/transform/gtrans.h"

namespace broma {
namespace {

constexpr float kDtr = 0.017453292f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
// In radians. Float subtraction such as pole - r1 can leave a tiny remainder, and without this
// threshold an aligned projection would be given a full rotation matrix.
constexpr float kSnap = 0.00001f;

// Values of tmtyp. With kUnrotated only element (1,1) of the matrix means anything; with kRotated
// all nine do; kRecentred keeps those nine but says the central longitude was moved after they
// were built.
constexpr int kUnrotated = 1;
constexpr int kRotated = 2;
constexpr int kRecentred = 3;

// The members one set-up works on: the map's or the grid's.
struct Rec {
  bool map;
  // Reference members stay assignable through a const Rec&, which is why helpers that take one can
  // still change the global records.
  int& proj;
  int& sppj;
  // a1 to a3 are in degrees and r1 to r3 are the same angles in radians; code that changes one
  // must change its partner.
  float &a1, &a2, &a3, &r1, &r2, &r3;
  float &lats, &lonw, &latn, &lone;
  int& tmtyp;
  RotMatrix& mtx;
  float& concon;
  float& sclmcd;
  bool& rvrxy;
  bool& rota;
  float &rcos, &rsin;
  bool& set;
  float &xl, &yb, &xr, &yt;  // extent in the plane
};

// The initialisers are positional and must follow the field order of Rec. Two swapped floats would
// still compile and would bind a helper to the wrong member.
Rec select(bool maptyp) {
  if (maptyp) {
    MxyDef& m = mxydef;
    LxyDef& l = lxydef;
    return {true,     m.mproj,  m.msppj,  m.angle1, m.angle2,  m.angle3,      m.anglr1,
            m.anglr2, m.anglr3, m.clats,  m.clonw,  m.clatn,   m.clone,       m.mtmtyp,
            mtxdef.am2w, m.concon, m.sclmcd, m.mrvrxy, rotmgl.rotaml, rotmgl.rcosml,
            rotmgl.rsinml, m.mset, l.xmbndl, l.ymbndb, l.xmbndr, l.ymbndt};
  }
  GxyDef& g = gxydef;
  return {false,    g.mgproj, g.mgsppj, g.gangl1, g.gangl2,  g.gangl3,      g.gangr1,
          g.gangr2, g.gangr3, g.gclats, g.gclonw, g.gclatn,  g.gclone,      g.jtmtyp,
          mtxdef.gm2q, g.gconcn, g.gscmcd, g.grvrxy, rotmgl.rotagl, rotmgl.rcosgl,
          rotmgl.rsingl, g.mgset, g.gxbndl, g.gybndb, g.gxbndr, g.gybndt};
}

struct Pt {
  float x = 0, y = 0;
};

// One point through the chain; false when the step fails or gives no image.
bool convert(std::string_view from, std::string_view to, float u, float v, Pt& p) {
  int ier = 0;
  gtrans(from, to, 1, std::span<const float>(&u, 1), std::span<const float>(&v, 1),
         std::span<float>(&p.x, 1), std::span<float>(&p.y, 1), ier);
  // A status of 0 is not enough: a point without an image can come back as a missing value, so
  // both coordinates are tested as well.
  return ier == 0 && !ermiss(p.x) && !ermiss(p.y);
}

// True latitude/longitude to the plane of the record.
bool corner(const Rec& r, float lat, float lon, Pt& p) {
  // Latitude goes first and longitude second, and the same order holds for results that come back
  // in "M", "W" or "Q".
  return convert("M", r.map ? "L" : "I", lat, lon, p);
}

// The projection's own frame to its plane.
bool frame_point(const Rec& r, float lat, float lon, Pt& p) {
  return convert(r.map ? "W" : "Q", r.map ? "L" : "I", lat, lon, p);
}

float normalised(float lon) {
  wrap_degrees(1, std::span<float>(&lon, 1));
  return lon;
}

float snap(float v) { return std::fabs(v) < kSnap ? 0.0f : v; }

void set_central(const Rec& r, float lon) {
  // Sets degrees and radians together. Call it before r2 is read for lam0, or the matrix is built
  // on the old longitude.
  r.a2 = lon;
  r.r2 = lon * kDtr;
}

// The central longitude between two corner longitudes.
float between(float west, float east) {
  // Equal longitudes mean a full turn, so the centre lies opposite the seam: 0 and 0 give 180.
  if (west == east) return normalised(west + 180.0f);
  // The box crosses the date line here: west 170 and east -170 give (170 + 360 - 170) / 2 = 180,
  // where the plain mean would give 0.
  if (west > east) return normalised((west + 360.0f + east) / 2.0f);
  return normalised((west + east) / 2.0f);
}

void unrotated(RotMatrix& m, float lam0) {
  // The other elements are made missing, so no values of an earlier rotation stay behind in the
  // shared matrix.
  m.v.fill(RMISSD);
  m.at(1, 1) = lam0;
}

// Three turns in a row: l about the polar axis, p about the new first axis, t about the new polar
// axis. With p = t = 0 it reduces to a plain turn by l. The products are formed in double and
// narrowed to float only when stored.
void azimuthal_matrix(RotMatrix& m, double l, double p, double t) {
  const double cl = std::cos(l), sl = std::sin(l), cp = std::cos(p), sp = std::sin(p);
  const double ct = std::cos(t), st = std::sin(t);
  const double e[3][3] = {{ct * cl - st * cp * sl, ct * sl + st * cp * cl, st * sp},
                          {-ct * cp * sl - st * cl, ct * cp * cl - st * sl, ct * sp},
                          {sp * sl, -sp * cl, cp}};
  // RotMatrix::at counts from 1, the local array from 0.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m.at(i + 1, j + 1) = static_cast<float>(e[i][j]);
}

// The first row is the unit vector of latitude p and longitude l, so that point becomes the origin
// of the frame's latitudes and longitudes; t then turns the frame about it.
void cylindrical_matrix(RotMatrix& m, double l, double p, double t) {
  const double cl = std::cos(l), sl = std::sin(l), cp = std::cos(p), sp = std::sin(p);
  const double ct = std::cos(t), st = std::sin(t);
  const double e[3][3] = {{cp * cl, cp * sl, sp},
                          {-ct * sl - st * sp * cl, ct * cl - st * sp * sl, st * cp},
                          {st * sl - ct * sp * cl, -st * cl - ct * sp * sl, ct * cp}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m.at(i + 1, j + 1) = static_cast<float>(e[i][j]);
}

void store_extent(const Rec& r, float xl, float yb, float xr, float yt) {
  r.xl = xl;
  r.yb = yb;
  r.xr = xr;
  r.yt = yt;
}

// The corners after the rule of the azimuthal and conic classes.
struct Corners {
  float west, east;
  bool equal;
};

Corners working_corners(const Rec& r) {
  float west = r.lonw;
  const float east = r.lone;
  // Only the local copy moves: west 170 and east -170 become -190 and -170, so that west does not
  // exceed east. The stored corner keeps its value.
  if (west > east) west -= 360.0f;
  return {west, east, west == east && r.lats == r.latn};
}

// Lower-left and upper-right corners that give a rectangle.
int corner_rectangle(const Rec& r, float west, float east) {
  Pt ll, ur;
  if (!corner(r, r.lats, west, ll) || !corner(r, r.latn, east, ur)) return PLOT_BAD_CORNERS;
  // The negated form also refuses NaN, besides crossed corners and a rectangle of zero width or
  // height.
  if (!(ll.x < ur.x) || !(ll.y < ur.y)) return PLOT_BAD_CORNERS;
  store_extent(r, ll.x, ll.y, ur.x, ur.y);
  return PLOT_OK;
}

void map_range() {
  const LxyDef& l = lxydef;
  MxyDef& m = mxydef;
  int ier = 0;
  // Reads the rectangle just stored in lxydef, so the extent must be in place first. A failed
  // sampling falls back to the whole globe and leaves the status of the set-up alone.
  udmbnd_(l.xmbndl, l.ymbndb, l.xmbndr, l.ymbndt, m.blats, m.blonw, m.blatn, m.blone, ier);
  if (ier != PLOT_OK) {
    m.blats = -90.0f;
    m.blonw = -180.0f;
    m.blatn = 90.0f;
    m.blone = 180.0f;
  }
}

// The disc of an azimuthal map with equal corners: the circle of frame
// latitude lats around the projection pole.
int azimuthal_disc(const Rec& r) {
  // The frame longitude that points right. An unrotated frame still counts true longitudes, hence
  // the a2; a rotated one has a2 in its matrix already. With a2 = 0 the four samples are 0, 180,
  // -90 and 90.
  const float lc = r.tmtyp == kRotated ? 0.0f : r.a2 + 90.0f;
  std::array<Pt, 4> p;
  const std::array<float, 4> lons{lc - 90.0f, lc + 90.0f, lc - 180.0f, lc};
  for (std::size_t i = 0; i < 4; ++i)
    if (!frame_point(r, r.lats, normalised(lons[i]), p[i])) return PLOT_BAD_CORNERS;
  // The central meridian runs down from a north pole and up from a south pole, so samples 0 and 1
  // swap as bottom and top. Samples 2 and 3 are left and right in both cases.
  const bool north = r.sppj == 1;
  store_extent(r, p[2].x, north ? p[0].y : p[1].y, p[3].x, north ? p[1].y : p[0].y);
  return PLOT_OK;
}

// On a unit sphere the orthographic disc has radius 1 and the equidistant one reaches pi at the
// opposite pole; the other projections share 2.
float azimuthal_eps(int proj) {
  switch (proj) {
    case 3: return 1.0f;  // ORT
    case 1: return kPi;   // AED
    default: return 2.0f;
  }
}

float cone_constant(int proj, float lat1, float lat2) {
  const double a = lat1, b = lat2;
  // Equal latitudes would make the general formula 0/0. The limit is the sine of the absolute
  // latitude, so 30 and -30 degrees both give 0.5.
  if (lat1 == lat2) {
    const double s = lat1 >= 0.0f ? 1.0 : -1.0;
    return static_cast<float>(std::cos(static_cast<double>(kHalfPi) - s * a));
  }
  const double q = 0.7853981633974483;  // pi / 4
  // The sign makes the tangent use half the distance to the north pole for projection 1 and to the
  // south pole for projection 2.
  const double sg = proj == 1 ? -1.0 : 1.0;
  // For projection 1 with 30 and 60 degrees this is ln(0.866 / 0.5) / ln(0.577 / 0.268), about
  // 0.716, between the sines of the two latitudes. A latitude at a pole would take the logarithm
  // of zero, so the caller refuses it beforehand.
  return static_cast<float>((std::log(std::cos(a)) - std::log(std::cos(b))) /
                            (std::log(std::tan(q + sg * a / 2)) - std::log(std::tan(q + sg * b / 2))));
}

// A conic with equal corners: the whole cone beyond the corner latitude.
int conic_disc(const Rec& r, float lc, float n) {
  std::array<Pt, 4> p;
  // The cone shrinks longitude differences by n, so the widest points lie 90 / n degrees from the
  // centre: n = 0.75 gives 120 degrees to each side. The order is centre, opposite side, left,
  // right.
  const std::array<float, 4> lons{lc, normalised(lc + 180.0f), normalised(lc - 90.0f / n),
                                  normalised(lc + 90.0f / n)};
  for (std::size_t i = 0; i < 4; ++i)
    if (!corner(r, r.lats, lons[i], p[i])) return PLOT_BAD_CORNERS;
  const bool first_low = p[0].y < p[1].y;
  store_extent(r, p[2].x, first_low ? p[0].y : p[1].y, p[3].x, first_low ? p[1].y : p[0].y);
  if (r.map) {
    MxyDef& m = mxydef;
    // The range is known without sampling: from the corner latitude to the north pole for
    // projection 1, from the south pole to it for projection 2.
    m.blats = r.proj == 1 ? r.lats : -90.0f;
    m.blatn = r.proj == 1 ? 90.0f : r.latn;
    m.blonw = -180.0f;
    m.blone = 180.0f;
  }
  return PLOT_OK;
}

void plane_rotation(const Rec& r) {
  float alpha = 0.0f;
  r.rota = false;
  // A third angle beyond a full turn asks for a turn of the plane instead of the frame: 390 gives
  // alpha = 30 degrees and -390 gives -30. a3 and r3 are then cleared so that the excess does not
  // tilt the frame too.
  if (r.a3 > 360.0f || r.a3 < -360.0f) {
    r.rota = true;
    alpha = (r.a3 > 360.0f ? r.a3 - 360.0f : r.a3 + 360.0f) * kDtr;
    r.a3 = 0.0f;
    r.r3 = 0.0f;
  }
  // Without a plane rotation alpha is 0, so cosine 1 and sine 0 replace any earlier pair.
  r.rcos = std::cos(alpha);
  r.rsin = std::sin(alpha);
}

// Both corners through the chain, each converted even when the other fails.
bool both_corners(const Rec& r, Pt& ll, Pt& ur) {
  // Joining the calls with && would skip the second after a failure and leave ur at 0, where
  // cylindrical_extent looks for missing values in both corners.
  const bool a = corner(r, r.lats, r.lonw, ll);
  const bool b = corner(r, r.latn, r.lone, ur);
  return a && b;
}

// The cylindrical corners in the plane, recentring a rotated map whose
// corners come out crossed.
bool cylindrical_corners(const Rec& r, Pt& ll, Pt& ur) {
  // Both latitudes 0 and equal longitudes ask for the whole map: the corners become the frame's
  // poles on the central longitude. Where their x values agree, cylindrical_extent opens the full
  // width.
  if (r.map && r.lats == 0.0f && r.latn == 0.0f && r.lonw == r.lone) {
    const bool a = frame_point(r, -90.0f, r.a2, ll);
    const bool b = frame_point(r, 90.0f, r.a2, ur);
    return a && b;
  }
  bool ok = both_corners(r, ll, ur);
  if (ok && ll.x > ur.x && r.tmtyp == kRotated) {
    Pt fl, fu;
    const std::string_view frame = r.map ? "W" : "Q";
    if (!convert("M", frame, r.lats, r.lonw, fl) || !convert("M", frame, r.latn, r.lone, fu))
      return false;
    // fl.y and fu.y are longitudes in the rotated frame. The new centre and the type must both be
    // stored before the corners are converted again; the matrix stays as it was built.
    set_central(r, between(fl.y, fu.y));
    r.tmtyp = kRecentred;
    ok = both_corners(r, ll, ur);
  }
  return ok;
}

int cylindrical_extent(const Rec& r, bool ok, const Pt& ll, const Pt& ur) {
  // Works for the first attempt and for the retry. PLOT_BAD_CORNERS from here is what makes
  // updcyl_ exchange the axes.
  if (ermiss(ll.x) || ermiss(ur.x) || !ok || !(ll.y < ur.y)) return PLOT_BAD_CORNERS;
  r.yb = ll.y;
  r.yt = ur.y;
  // Coinciding x values mean one full turn rather than no width, so the extent becomes -pi to pi.
  if (ll.x == ur.x) {
    r.xl = -kPi;
    r.xr = kPi;
  } else if (ur.x > ll.x) {
    r.xl = ll.x;
    r.xr = ur.x;
  } else {
    return PLOT_BAD_CORNERS;
  }
  return PLOT_OK;
}

// Latitude/longitude extremes over the samples of the rectangle's edges.
struct Range {
  // The starting extremes lie beyond every latitude and longitude, so the first sample replaces
  // all four; while any is false they mean nothing.
  float latmin = 1e31f, latmax = -1e31f, lonmin = 1e31f, lonmax = -1e31f;
  bool dateline = false;
  bool any = false;
};

constexpr std::size_t kSamples = 101;

void take_samples(std::array<float, kSamples>& lat, std::array<float, kSamples>& lon, Range& r) {
  // Starts afresh on each edge, so the end of one edge is not compared with the start of the next.
  bool prev = false;
  float last = 0.0f;
  for (std::size_t i = 0; i < kSamples; ++i) {
    if (ermiss(lat[i]) || ermiss(lon[i])) continue;
    r.any = true;
    r.latmin = std::min(r.latmin, lat[i]);
    r.latmax = std::max(r.latmax, lat[i]);
    r.lonmin = std::min(r.lonmin, lon[i]);
    r.lonmax = std::max(r.lonmax, lon[i]);
    // Neighbours such as 179 and -179 differ by 358, which shows a wrap and not a real step. The
    // comparison is with the last sample that had an image, even across a gap.
    if (prev && std::fabs(lon[i] - last) > 180.0f) r.dateline = true;
    prev = true;
    last = lon[i];
  }
}

// One edge: 101 points from start by step along x (horizontal) or y, the
// other coordinate fixed.
int sample_edge(bool horizontal, float start, float step, float fixed, Range& r) {
  std::array<float, kSamples> a{}, b{};
  float v = start;
  for (std::size_t i = 0; i < kSamples; ++i) {
    a[i] = horizontal ? v : fixed;
    b[i] = horizontal ? fixed : v;
    v += step;
  }
  int ier = 0;
  // Converts in place: before the call a and b hold plane x and y, afterwards latitude and
  // longitude.
  gtrans("L", "M", static_cast<int>(kSamples), a, b, a, b, ier);
  if (ier != PLOT_OK) return ier;
  take_samples(a, b, r);
  return PLOT_OK;
}

bool pole_inside(float lat, float xl, float yb, float xr, float yt) {
  Pt p;
  if (!convert("M", "L", lat, 0.0f, p)) return false;
  // The edges may come in either order, hence the min and max; a pole on an edge counts as inside.
  return p.x >= std::min(xl, xr) && p.x <= std::max(xl, xr) && p.y >= std::min(yb, yt) &&
         p.y <= std::max(yb, yt);
}

}  // namespace

// The steps depend on each other: equal corners replace the central longitude before lam0 is
// formed, and the matrix, type and set flag are stored before the corners are converted.
void updazm_(bool maptyp, int& iret) {
  const Rec r = select(maptyp);
  r.tmtyp = kRotated;
  const Corners c = working_corners(r);
  if (r.proj < 1 || r.proj > 5 || r.a1 > 90.0f || r.a1 < -90.0f) {
    iret = PLOT_UNDEFINED;
    return;
  }
  iret = PLOT_OK;
  const bool north = r.a1 >= 0.0f;
  r.sppj = north ? 1 : 2;
  const float pole = north ? kHalfPi : -kHalfPi;
  if (c.equal) set_central(r, c.west);
  // Tilt between the nearer pole and the projection centre: a centre at latitude 90 gives 0 and an
  // unrotated frame, one at 60 gives 30 degrees.
  const float phi0 = snap(pole - r.r1);
  const float lam0 = snap(kHalfPi + r.r2);
  const float th0 = snap(r.r3);
  if (phi0 == 0.0f && th0 == 0.0f) {
    unrotated(r.mtx, lam0);
    r.tmtyp = kUnrotated;
  } else {
    azimuthal_matrix(r.mtx, lam0, phi0, th0);
  }
  if (r.map) lxydef.ueps = lxydef.veps = azimuthal_eps(r.proj);
  r.set = true;
  iret = c.equal ? azimuthal_disc(r) : corner_rectangle(r, c.west, c.east);
  if (iret == PLOT_OK && r.map) map_range();
}

// Here a1 and a3 are the two standard latitudes and a2 is the central longitude, so r3 does not
// act as a turn of the frame.
void updcon_(bool maptyp, int& iret) {
  const Rec r = select(maptyp);
  r.tmtyp = kRotated;
  const Corners c = working_corners(r);
  const float lat1 = r.r1;
  const float lat2 = r.r3;
  if (r.proj != 1 && r.proj != 2) {
    iret = PLOT_UNDEFINED;
    return;
  }
  iret = PLOT_OK;
  r.sppj = r.proj;
  const float pole_lat = r.proj == 1 ? 90.0f : -90.0f;
  const float pole = r.proj == 1 ? kHalfPi : -kHalfPi;
  if (c.equal) set_central(r, c.west);
  if (std::fabs(lat1) == kHalfPi || std::fabs(lat2) == kHalfPi) {
    iret = PLOT_UNDEFINED;
    return;
  }
  const float n = cone_constant(r.proj, lat1, lat2);
  // The pole angle less the pole latitude is always 0: a conic is unrotated.
  const float phi0 = snap(pole - pole_lat * kDtr);
  const float lam0 = snap(kHalfPi + r.r2);
  if (phi0 == 0.0f) {
    unrotated(r.mtx, lam0);
    r.tmtyp = kUnrotated;
  } else {
    azimuthal_matrix(r.mtx, lam0, phi0, 0.0);
  }
  r.concon = n;
  if (r.map) lxydef.ueps = lxydef.veps = 1.0f;
  r.set = true;
  // conic_disc also stores the map's range, so this branch ends without map_range.
  if (c.equal) {
    iret = conic_disc(r, c.west, n);
    return;
  }
  if (r.map) {
    Pt ul, lr;
    // The rectangle comes from the other two corners; these two are converted only to make sure
    // that they have an image.
    if (!corner(r, r.latn, c.west, ul) || !corner(r, r.lats, c.east, lr)) {
      iret = PLOT_BAD_CORNERS;
      return;
    }
  }
  iret = corner_rectangle(r, c.west, c.east);
  if (iret == PLOT_OK && r.map) map_range();
}

void updcyl_(bool maptyp, int& iret) {
  const Rec r = select(maptyp);
  r.tmtyp = kRotated;
  r.rvrxy = false;
  // Must run before a3 and r3 are read below, since it clears them when they carried a plane
  // rotation.
  plane_rotation(r);
  if (r.proj < 1 || r.proj > 3) {
    iret = PLOT_UNDEFINED;
    return;
  }
  iret = PLOT_OK;
  const bool mcd = r.proj == 3;
  if (mcd) {
    const float mean = (r.latn + r.lats) / 2.0f;
    if (mean == 90.0f || mean == -90.0f) {
      iret = PLOT_BAD_CORNERS;
      return;
    }
    // For this projection a1 is a scale, not an angle. When it is 0 the scale follows the mean
    // latitude: corners at 40 and 80 give 1 / cos(60) = 2. A mean at a pole is refused above.
    r.sclmcd = r.a1 != 0.0f ? r.a1 : 1.0f / std::cos(mean * kDtr);
  }
  // Three zero angles count as no centre given, so it is taken midway between the corners. An a3
  // just cleared by plane_rotation counts as zero too.
  if (r.a1 == 0.0f && r.a2 == 0.0f && r.a3 == 0.0f) set_central(r, between(r.lonw, r.lone));
  const float phi0 = mcd ? 0.0f : snap(r.r1);
  const float lam0 = snap(r.r2);
  const float th0 = mcd ? 0.0f : snap(r.r3);
  if (phi0 == 0.0f && th0 == 0.0f) {
    unrotated(r.mtx, lam0);
    r.tmtyp = kUnrotated;
  } else {
    cylindrical_matrix(r.mtx, lam0, phi0, th0);
  }
  if (r.map) {
    lxydef.ueps = kPi;
    lxydef.veps = r.proj == 2 ? kPi : kHalfPi;
  }
  r.set = true;
  Pt ll, ur;
  const bool ok = cylindrical_corners(r, ll, ur);
  iret = cylindrical_extent(r, ok, ll, ur);
  if (iret == PLOT_BAD_CORNERS && !mcd) {
    // The flag has to be up before the retry converts the corners again. ud2cyl_ binds the same
    // record, and its status replaces the failed one.
    r.rvrxy = true;
    ud2cyl_(maptyp, iret);
  }
  if (iret == PLOT_OK && r.map) map_range();
}

// Relies on the matrix, type and central longitude that updcyl_ left in the record; it only
// converts the corners and stores the extent again, without recentring.
void ud2cyl_(bool maptyp, int& iret) {
  const Rec r = select(maptyp);
  iret = PLOT_OK;
  r.set = true;
  Pt ll, ur;
  const bool ok = both_corners(r, ll, ur);
  iret = cylindrical_extent(r, ok, ll, ur);
}

void updgdi_(int& iret) {
  GxyDef& g = gxydef;
  if (g.gpxrm == g.gpxlm || g.gpytm == g.gpybm) {
    iret = PLOT_BAD_CORNERS;
    g.mgset = false;
    return;
  }
  iret = PLOT_OK;
  // A straight line through both corner points, using the extent left by the class set-up. Indices
  // 1 to 11 over an extent of 0 to 5 give slope 0.5 and offset -0.5, so 1 maps to 0 and 11 to 5.
  g.aglx1 = (g.gxbndr - g.gxbndl) / (g.gpxrm - g.gpxlm);
  g.aglx0 = g.gxbndl - g.gpxlm * g.aglx1;
  g.agly1 = (g.gybndt - g.gybndb) / (g.gpytm - g.gpybm);
  g.agly0 = g.gybndb - g.gpybm * g.agly1;
}

void udmbnd_(float xl, float yb, float xr, float yt, float& rlats, float& rlonw, float& rlatn,
             float& rlone, int& iret) {
  iret = PLOT_OK;
  Range r;
  // 100 steps, so the 101 samples include both ends of an edge.
  const float dx = 0.01f * (xr - xl);
  const float dy = 0.01f * (yt - yb);
  for (float y : {yb, yt}) {
    iret = sample_edge(true, xl, dx, y, r);
    if (iret != PLOT_OK) return;
  }
  for (float x : {xl, xr}) {
    iret = sample_edge(false, yb, dy, x, r);
    if (iret != PLOT_OK) return;
  }
  if (!r.any) {
    // No edge sample has an image: nothing narrows the globe.
    rlats = -90.0f;
    rlonw = -180.0f;
    rlatn = 90.0f;
    rlone = 180.0f;
    return;
  }
  // Rounds and then widens by one degree, within the poles: 23.4 becomes 22 and, on the other
  // side, 89.7 becomes 90.
  float latmin = std::clamp(std::round(r.latmin) - 1.0f, -90.0f, 90.0f);
  float latmax = std::clamp(std::round(r.latmax) + 1.0f, -90.0f, 90.0f);
  if (pole_inside(-90.0f, xl, yb, xr, yt)) {
    // Samples on the edges cannot show a pole in the interior. All meridians meet there, so the
    // longitudes are opened to the full circle as well.
    latmin = -90.0f;
    r.dateline = true;
  }
  if (pole_inside(90.0f, xl, yb, xr, yt)) {
    latmax = 90.0f;
    r.dateline = true;
  }
  rlats = latmin;
  rlatn = latmax;
  rlonw = r.dateline ? -180.0f : std::round(r.lonmin) - 1.0f;
  rlone = r.dateline ? 180.0f : std::round(r.lonmax) + 1.0f;
}

}  // namespace broma
