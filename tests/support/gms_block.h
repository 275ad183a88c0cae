#pragma once
// GMS orbit-and-attitude blocks: fields packed as sign-and-magnitude
// big-endian decimals at the positions the block's layout gives, records
// at the "short" (or "long") offsets, and the 640-word navigation block
// that carries the bytes (words 128, 256, 384, 512 and 640 left out).
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "support/nav_blocks.h"

namespace broma::test {

class GmsOaWriter {
 public:
  explicit GmsOaWriter(std::size_t size = 2536, bool long_form = false) : bytes_(size), long_(long_form) {}

  // value x 10^exponent, truncated, in size bytes at byte position at (1-based).
  void put(std::size_t at, int size, int exponent, double value) {
    auto m = static_cast<std::uint64_t>(std::fabs(value) * std::pow(10.0, exponent) + 0.5);
    for (int k = size - 1; k >= 0; --k) {
      bytes_[at - 1 + static_cast<std::size_t>(k)] = static_cast<std::byte>(m & 0xFF);
      m >>= 8;
    }
    if (value < 0) bytes_[at - 1] |= std::byte{0x80};
  }
  void put_raw(std::size_t at, std::initializer_list<int> b) {
    for (int v : b) bytes_[at++ - 1] = static_cast<std::byte>(v);
  }

  std::size_t attitude_base(int i) const { return long_ ? 64u * i + 192 : 48u * i + 208; }
  std::size_t orbit_base(int i) const { return long_ ? 256u * i + 640 : 200u * i + 536; }

  void attitude(int i, double time, double alpha, double delta, double beta, double v6 = 0) {
    const std::size_t b = attitude_base(i);
    put(b + 1, 6, 8, time);
    put(b + 13, 6, 8, alpha);
    put(b + 19, 6, 11, delta);
    put(b + 25, 6, 8, beta);
    put(b + 31, 6, 8, v6);
  }
  // npa column by column.
  void orbit(int i, double time, std::array<double, 3> pos, double sidereal, double sun_alpha,
             double sun_delta, std::array<double, 9> npa = {1, 0, 0, 0, 1, 0, 0, 0, 1}) {
    const std::size_t b = orbit_base(i);
    put(b + 1, 6, 8, time);
    for (std::size_t k = 0; k < 3; ++k) put(b + 49 + 6 * k, 6, 6, pos[k]);
    put(b + 85, 6, 8, sidereal);
    put(b + 103, 6, 8, sun_alpha);
    put(b + 109, 6, 8, sun_delta);
    constexpr std::array<int, 9> kExp = {12, 14, 14, 14, 12, 16, 12, 16, 12};
    for (std::size_t k = 0; k < 9; ++k) put(b + 129 + 6 * k, 6, kExp[k], npa[k]);
  }

  const std::vector<std::byte>& bytes() const { return bytes_; }

  // Word 1 "GMSX", the bytes in memory order; the words between the
  // pieces hold filler.
  NavBlock nav_block(int filler = 0) const {
    NavBlock b(640, 0);
    b[0] = nav_word("GMSX");
    std::size_t at = 0;
    for (std::size_t w = 2; w <= 640; ++w) {
      if (w % 128 == 0) {
        b[w - 1] = filler;
        continue;
      }
      std::memcpy(&b[w - 1], bytes_.data() + at, 4);
      at += 4;
    }
    return b;
  }

 private:
  std::vector<std::byte> bytes_;
  bool long_;
};

// A satellite at rest above 140 E on the equator: the spin axis along the
// earth's axis (pointing south, so lines grow southward), the sun in the
// x direction, beta turning the centre element onto the earth's centre;
// sensor 1 of 10000 lines and elements of 35 microradians, centre
// 5000.5, four lines a spin, 100 rotations a minute. Records from half a
// day before the image time to well after it.
inline GmsOaWriter stationary_gms(double dtims = 51000.5) {
  constexpr double pi = 3.141592653;
  GmsOaWriter w;
  w.put(1, 6, 8, dtims);
  w.put(7, 4, 8, 3.5e-5);
  w.put(11, 4, 8, 3.5e-5);
  w.put(15, 4, 10, 3.5e-5);
  w.put(19, 4, 10, 3.5e-5);
  for (std::size_t at : {23, 27, 31, 35, 111, 115, 119, 123}) w.put(at, 4, 4, 5000.5);
  w.put(39, 4, 0, 4);
  w.put(43, 4, 0, 1);
  for (std::size_t at : {47, 51, 55, 59}) w.put(at, 4, 0, 10000);
  w.put(75, 4, 7, 1);
  w.put(91, 4, 7, 1);
  w.put(107, 4, 7, 1);
  w.put(199, 6, 6, 140.0);
  w.put(241, 6, 8, 100.0);
  for (int i = 1; i <= 10; ++i) w.attitude(i, dtims - 0.5 + 0.2 * (i - 1), pi, 0.0, 40.0 * pi / 180.0);
  const double r = 42164000.0, lon = 140.0 * pi / 180.0;
  for (int i = 1; i <= 8; ++i)
    w.orbit(i, dtims - 0.5 + 0.25 * (i - 1), {r * std::cos(lon), r * std::sin(lon), 0.0}, 0.0, 0.0, 0.0);
  return w;
}

}  // namespace broma::test
