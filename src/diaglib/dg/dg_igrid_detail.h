#pragma once
// What the internal-grid set-up and geometry share and do not offer to
// operators.
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/missing.h"
#include "diaglib/dg/dgcmn.h"

namespace broma::dg_detail {

inline constexpr float kDegToRad = 0.0174532925f;
inline constexpr double kRadToDeg = 57.29577957855229;
inline constexpr float kHalfPi = 1.570796325f;
inline constexpr float kPoleLimit = 1.553343f;  // 89 degrees: nearer the pole "CED" keeps the factor there
inline constexpr float kPoleFactorLatitude = 1.5533430325f;

// Nearest integer, halves away from zero; NaN gives 0 and values beyond
// +-2e9 are held there, so a navigation word never overflows an int.
inline int nint(float v) {
  if (!(v == v)) return 0;
  if (std::fabs(v) >= 2.0e9f) return v > 0 ? 2000000000 : -2000000000;
  return static_cast<int>(v >= 0.0f ? v + 0.5f : v - 0.5f);
}

// The plotting package's status under its own group.
void vudere(int status);

// One point through the coordinate chain; the chain's status.
int convert_point(std::string_view from, std::string_view to, float x, float y, float& ox, float& oy);

// Word w (from 1) of a navigation block, 0 beyond it.
inline float nav_word(std::span<const float> blk, std::size_t w) {
  return w >= 1 && w <= blk.size() ? blk[w - 1] : 0.0f;
}
// The projection name of word 2 with its blanks removed.
std::string nav_name(std::span<const float> blk);

// The current grid projection, read on construction and put back by
// restore() (nothing when there was none to read).
class SavedGridProjection {
 public:
  SavedGridProjection();
  // The plotting package's status of the re-installation (0 when there
  // was nothing to put back).
  int restore() const;

 private:
  bool held_ = false;
  std::string name_ = std::string(8, ' ');
  float a1_ = 0, a2_ = 0, a3_ = 0;
  int kx_ = 0, ky_ = 0;
  float lat1_ = 0, lon1_ = 0, lat2_ = 0, lon2_ = 0;
};

// The internal-grid state of a projection: name, size, angles (degrees
// in, radians stored) and the cone constant; every cached grid number and
// the cross-section values forgotten. No slot is freed.
void set_internal_state(std::string_view name, int kx, int ky, float a1, float a2, float a3);

// Whether two longitudes name one meridian within tol: equal, or the
// first at -180 and the second at +180.
inline bool same_meridian(float lon1, float lon2, float tol) {
  return std::fabs(lon1 - lon2) < tol || (std::fabs(lon1 + 180.0f) < tol && std::fabs(lon2 - 180.0f) < tol);
}

// The projections that have map-scale factors.
enum class MapKind { ced, mer, str, conic, none };
MapKind map_kind(std::string_view proj);

// Whether the frame of projection proj with first and third angles a1, a3
// (radians) differs from true latitude and longitude.
bool rotated_frame(std::string_view proj, float a1, float a3);

// The x map factor at latitude q (radians) of the frame; the y factor is
// the same except on "CED", where it is 1. a1 the first angle (radians),
// cone the cone constant.
float map_factor(MapKind kind, float q, float a1, float cone);

// The extent of grid points (1, 1) to (kx, ky) in the projection plane "I"
// of the current grid projection; false when either will not convert.
bool plane_extent(int kx, int ky, float& dix, float& diy);

// The kxyd reals of slot num (empty for a number that names no slot).
inline std::span<float> slot_span(int num) {
  if (num < 1 || num > _dggrid.maxdgg) return {};
  const grid_t& g = _dggrid.dgg[static_cast<std::size_t>(num - 1)];
  return g.grid ? std::span<float>(g.grid, static_cast<std::size_t>(g.size)) : std::span<float>();
}

// Releases a named cached grid whose computation failed, so that no later
// request takes it as computed; the record's slot number becomes 0.
void forget_cached(int& slot);

// The rows (from 1) the operators compute on: those of the extended
// subgrid and of the subset range, held to the internal grid; the whole
// grid when either names none. Normally every row.
void operator_rows(int& r0, int& r1);

// The geometry of the internal grid, made on first need and kept from
// call to call: the store's named cached grids of latitude and longitude,
// map factors, their derivative products and the wind rotation read these
// arrays in place (lend_array). It holds for one internal grid (name,
// size, angles, cone, the grid projection in force) and one band of rows;
// asked for under others it starts afresh.
struct KeptGeometry {
  struct Key {
    std::string cprj, gprj;
    std::array<std::uint32_t, 11> bits{};  // angles and cone; the grid projection's angles and corners
    std::array<int, 7> sizes{};            // kx, ky; the grid projection's kx, ky and status; the band
    bool operator==(const Key&) const = default;
  };
  Key key;
  int kx = 0, ky = 0;
  // Rows (from 1) holding values: those the operators compute on (the
  // extended subgrid's and the subset range's) and one more each way
  // where the grid has it. Inner rows have the rows above and below them
  // held, or lie on the grid's edge. Every other point is missing.
  int first = 0, last = 0, inner_first = 0, inner_last = 0;
  std::vector<float> lat, lon, mx, my, dydx, dxdy, rcos, rsin;
  float gddx = RMISSD, gddy = RMISSD;
  bool ltln = false, mscl = false, dmsf = false, rot = false;

  // Index of the first point of row j.
  std::size_t row(int j) const { return static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(kx); }
  bool whole() const { return first == 1 && last == ky; }
};

// The geometry for the internal grid as it stands (fresh when the grid,
// its projection or its band changed).
KeptGeometry& kept_geometry();
// Forgets the kept geometry; slots still reading it take copies first.
void drop_kept_geometry();
// Indices of the first and one past the last point of the rows on which
// the kept latitudes and longitudes hold values; every point when none are
// kept. It does not look at the grid projection, so it serves while
// another is in force.
void held_points(std::size_t& p0, std::size_t& p1);

// A pair of named cached grids, made by compute unless both are there;
// both released when compute fails (or the second cannot be had). The
// status of the store or of compute.
int cached_pair(std::string_view a, int& slot_a, std::string_view b, int& slot_b, int (*compute)());

// A work slot of the current level, freed when it goes.
class ScratchSlot {
 public:
  ScratchSlot() = default;
  ScratchSlot(const ScratchSlot&) = delete;
  ScratchSlot& operator=(const ScratchSlot&) = delete;
  ~ScratchSlot();
  // Claims the slot; the store's status.
  int claim();
  std::span<float> values() const { return slot_span(num_); }

 private:
  int num_ = 0;
};

}  // namespace broma::dg_detail
