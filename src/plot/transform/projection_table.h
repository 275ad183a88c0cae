#pragma once
// The projections as one table. A row names a projection, its class and its
// number within the class, and carries the class's steps: the forward
// (latitude/longitude to the projection plane) and inverse routines of
// projections.h, the reference longitude, and the set-up of a map or a
// grid. The coordinate chain, the map and grid set-ups and the grid steps
// dispatch through the row, so a new projection is one row.
#include <span>
#include <string_view>

namespace broma {

// A map's or a grid's angles and constants as the steps take them.
struct ProjectionParams {
  int mproj = 0;
  int msppj = 0;
  float a1 = 0.0f;      // radians
  float reflon = 0.0f;  // the reference longitude after the rotation type
  float a3 = 0.0f;
  float azmsav = 0.0f;  // azimuthal
  float concon = 0.0f;  // conic: the cone constant
  float sclmcd = 0.0f;  // cylindrical: the MCD latitude scale
  bool swap = false;    // cylindrical: the plane axes exchanged
};

using ProjectionStep = void (*)(const ProjectionParams& p, int np, std::span<const float> x,
                                std::span<const float> y, std::span<float> xo, std::span<float> yo, int& iret);

// How far the meridians of a latitude/longitude grid run: stopped short
// of the poles, to the poles when the map is not rotated, or always.
enum class MeridianReach { kCapped, kPolesUnrotated, kPoles };

// Draws one parallel of latitude/longitude points; central is the map's
// central longitude.
using ParallelStep = void (*)(std::span<const float> lat, std::span<const float> lon, float central, int& iret);

struct ProjectionRecord {
  std::string_view name;  // empty: reached by its class only (the navigated image)
  int mclass;
  int mproj;
  float (*reflon)(int tmtyp, float angr2);  // null: no reference longitude
  ProjectionStep forward;
  ProjectionStep inverse;
  void (*setup)(bool map, int& iret);  // null: nothing set up, the status stays
  bool grid;                           // the class has a grid form
  bool rotated_plane;                  // the plane is rotated when the map or grid is
  MeridianReach meridians;
  ParallelStep parallel;
  bool labels_off_pole;  // parallels are labelled across from a visible pole
};

// The row of a projection name (upper case, blank-padded to four); null for
// any other name.
const ProjectionRecord* projection_named(std::string_view name);
// The first row of a class; null for a class no row has.
const ProjectionRecord* projection_of_class(int mclass);

// True when the current map's plane is rotated: its class rotates the plane
// and the map is rotated.
bool rotated_map_plane();

}  // namespace broma
