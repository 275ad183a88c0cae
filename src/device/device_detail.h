#pragma once
// Helpers the device layer's packages share: device names, rounding to
// device coordinates and the inside test of the current clip window.
#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>

#include "common/field.h"
#include "device/device.h"

namespace broma::device_detail {

inline bool device_is(std::string_view name) { return fequal(devname_view(devchr.ddev), name); }

// "VG", "UTF" and "RBK" get whole primitives; no driver here answers them.
inline bool on_vg() { return device_is("VG"); }
inline bool on_utf_or_rbk() { return device_is("UTF") || device_is("RBK"); }

// Device coordinates stay well inside int, so differences and the
// clipper's products never overflow.
inline constexpr float kCoordLimit = 1.0e9f;

// Nearest integer, halves away from zero.
inline int nint(float v) {
  if (!(v == v)) return 0;  // NaN
  if (v > kCoordLimit) return static_cast<int>(kCoordLimit);
  if (v < -kCoordLimit) return -static_cast<int>(kCoordLimit);
  return v >= 0 ? static_cast<int>(v + 0.5f) : static_cast<int>(v - 0.5f);
}

inline int nint(double v) {
  if (!(v == v)) return 0;
  if (v > kCoordLimit) return static_cast<int>(kCoordLimit);
  if (v < -kCoordLimit) return -static_cast<int>(kCoordLimit);
  return v >= 0 ? static_cast<int>(v + 0.5) : static_cast<int>(v - 0.5);
}

// Truncated toward zero, kept inside the same range.
inline int trunc_coord(float v) {
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(v, -kCoordLimit, kCoordLimit));
}

// Inside the current clip window, edges included, whatever the axis signs.
inline bool inside(int x, int y) {
  const DvWndw& w = dvwndw;
  using L = long long;
  return (L{x} - w.icleft) * w.ispanx >= 0 && (L{w.icrght} - x) * w.ispanx >= 0 &&
         (L{y} - w.icbot) * w.ispany >= 0 && (L{w.ictop} - y) * w.ispany >= 0;
}

// The first n elements of a buffer (none for n below 0).
template <class T, std::size_t N>
std::span<const T> head(const std::array<T, N>& a, int n) {
  return std::span<const T>(a.data(), static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(N))));
}

// Keeps the first non-zero status of a series of driver calls.
inline void keep_status(int& iret, int ier) {
  if (iret == 0) iret = ier;
}

}  // namespace broma::device_detail
