/*
 * Holds the projections as constant rows and finds a row by name or by class. The adapters give
 * the routines of every class one signature by unpacking ProjectionParams into the arguments that
 * class takes. A builder for each named class fills in what its rows share, so a table entry needs
 * little more than a name and a number. Lookups scan in table order and return pointers into the
 * table, which stay valid while the program runs; the order matters, since a class lookup stops at
 * its first row.
 */
#include "plot/transform/projection_table.h"

#include <array>

#include "common/field.h"
#include "plot/access/records.h"
#include "plot/coord/setup.h"
#include "plot/map/map.h"
#include "plot/map/outline.h"
#include "plot/plot/plot.h"
#include "plot/transform/projections.h"

namespace broma {

namespace {

using P = ProjectionParams;
using In = std::span<const float>;
using Out = std::span<float>;

// The routine's polat, polon and rotat receive a1, reflon and a3.
void azm_forward(const P& p, int np, In x, In y, Out xo, Out yo, int& iret) {
  gazmml_(p.mproj, p.msppj, np, x, y, p.a1, p.reflon, p.a3, p.azmsav, xo, yo, iret);
}
void azm_inverse(const P& p, int np, In x, In y, Out xo, Out yo, int& iret) {
  gazmlm_(p.mproj, p.msppj, np, x, y, p.a1, p.reflon, p.a3, p.azmsav, xo, yo, iret);
}
void con_forward(const P& p, int np, In x, In y, Out xo, Out yo, int& iret) {
  gconml_(p.mproj, p.msppj, np, x, y, p.a1, p.reflon, p.a3, p.concon, xo, yo, iret);
}
void con_inverse(const P& p, int np, In x, In y, Out xo, Out yo, int& iret) {
  gconlm_(p.mproj, p.msppj, np, x, y, p.a1, p.reflon, p.a3, p.concon, xo, yo, iret);
}
void cyl_forward(const P& p, int np, In x, In y, Out xo, Out yo, int& iret) {
  gcylml_(p.mproj, p.msppj, np, x, y, p.a1, p.reflon, p.a3, p.sclmcd, p.swap, xo, yo, iret);
}
void cyl_inverse(const P& p, int np, In x, In y, Out xo, Out yo, int& iret) {
  gcyllm_(p.mproj, p.msppj, np, x, y, p.a1, p.reflon, p.a3, p.sclmcd, p.swap, xo, yo, iret);
}
void mer_forward(const P& p, int np, In x, In y, Out xo, Out yo, int& iret) {
  // The central meridian is a1, not reflon, which agrees with the null reflon step in the
  // transverse rows.
  gmerml_(p.mproj, np, x, y, p.a1, xo, yo, iret);
}
void mer_inverse(const P& p, int np, In x, In y, Out xo, Out yo, int& iret) {
  gmerlm_(p.mproj, np, x, y, p.a1, xo, yo, iret);
}
void sat_forward(const P& p, int np, In x, In y, Out xo, Out yo, int& iret) { goesml_(p.mproj, np, x, y, xo, yo, iret); }
void sat_inverse(const P& p, int np, In x, In y, Out xo, Out yo, int& iret) { goeslm_(p.mproj, np, x, y, xo, yo, iret); }

// updmer takes no map flag, so map and grid set-ups make the same call.
void mer_setup(bool, int& iret) { updmer(iret); }

// The central longitude is unused but needed to match ParallelStep. The point count comes from lat
// alone.
void map_parallel(std::span<const float> lat, std::span<const float> lon, float, int& iret) {
  gline("M", static_cast<int>(lat.size()), lat, lon, iret);
}
// A parallel of a cone leaves the cut at the back of the cone open.
void conic_parallel(std::span<const float> lat, std::span<const float> lon, float central, int& iret) {
  gline_conic(lat, lon, central, iret);
}

// The reach is a parameter because it differs within the class: MCD runs its meridians to the
// poles even when rotated.
constexpr ProjectionRecord cylindrical(std::string_view name, int mproj,
                                       MeridianReach reach = MeridianReach::kPolesUnrotated) {
  return {name, kClassCylindrical, mproj, cylindrical_reflon, cyl_forward, cyl_inverse, updcyl_,
          true, true, reach, map_parallel, false};
}
constexpr ProjectionRecord azimuthal(std::string_view name, int mproj) {
  return {name, kClassAzimuthal, mproj, azimuthal_reflon, azm_forward, azm_inverse, updazm_,
          true, false, MeridianReach::kCapped, map_parallel, true};
}
constexpr ProjectionRecord conic(std::string_view name, int mproj) {
  return {name, kClassConic, mproj, conic_reflon, con_forward, con_inverse, updcon_,
          true, false, MeridianReach::kCapped, conic_parallel, true};
}
constexpr ProjectionRecord transverse(std::string_view name, int mproj) {
  // No grid form, and no reference longitude: callers must test reflon for null before calling it.
  return {name, kClassTransverse, mproj, nullptr, mer_forward, mer_inverse, mer_setup,
          false, false, MeridianReach::kCapped, map_parallel, true};
}

const auto kProjections = std::to_array<ProjectionRecord>({
    cylindrical("CED", 1),
    cylindrical("MER", 2),
    cylindrical("MCD", 3, MeridianReach::kPoles),
    azimuthal("AED", 1),
    azimuthal("STR", 2),
    azimuthal("ORT", 3),
    azimuthal("LEA", 4),
    azimuthal("GNO", 5),
    conic("LCC", 1),
    conic("SCC", 2),
    transverse("TVM", 1),
    transverse("UTM", 2),
    {"", kClassSatellite, 1, nullptr, sat_forward, sat_inverse, nullptr, false, false, MeridianReach::kCapped,
     map_parallel, true},
});

}  // namespace

// Rows with an empty name are passed over, so a blank name cannot select the satellite row.
const ProjectionRecord* projection_named(std::string_view name) {
  for (const ProjectionRecord& p : kProjections)
    if (!p.name.empty() && fequal(name, p.name)) return &p;
  return nullptr;
}

// Rely only on fields the whole class shares. Class 1 gives the CED row, whose mproj and meridians
// are wrong for MCD; look that up by name.
const ProjectionRecord* projection_of_class(int mclass) {
  for (const ProjectionRecord& p : kProjections)
    if (p.mclass == mclass) return &p;
  return nullptr;
}

// Reads the current map's class and rotation flag on each call. A class without a row counts as
// not rotated, and only the cylindrical rows set rotated_plane.
bool rotated_map_plane() {
  const ProjectionRecord* p = projection_of_class(mxydef.mclass);
  return p != nullptr && p->rotated_plane && rotmgl.rotaml;
}

}  // namespace broma
