#pragma once
// What the internal-grid set-up and geometry share and do not offer to
// operators.
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "common/missing.h"
#include "diaglib/dg/dgcmn.h"

namespace broma::dg_detail {

inline constexpr float kDegToRad = 0.0174532925f;
inline constexpr double kRadToDeg = 57.29577957855229;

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

}  // namespace broma::dg_detail
