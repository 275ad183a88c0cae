#include <cstdint>

#include "common/missing.h"
#include "zavlib/dp/dp.h"

namespace broma {

namespace {

// n-bit fields taken from the most significant bit of the first word on.
class FieldReader {
 public:
  FieldReader(std::span<const int> words, int nbits) : words_(words), nbits_(nbits) {}

  std::uint32_t next() {
    while (held_ < nbits_) {
      acc_ = (acc_ << 32) | static_cast<std::uint32_t>(words_[pos_++]);
      held_ += 32;
    }
    held_ -= nbits_;
    return static_cast<std::uint32_t>(acc_ >> held_) & ((std::uint32_t{1} << nbits_) - 1u);
  }

 private:
  std::span<const int> words_;
  int nbits_;
  std::size_t pos_ = 0;
  std::uint64_t acc_ = 0;  // the bits not yet taken are its low held_ bits
  int held_ = 0;
};

bool fits(std::span<const int> idata, std::int64_t points, int nbits, std::span<float> grid) {
  if (points < 0 || points > static_cast<std::int64_t>(grid.size())) return false;
  const std::int64_t words = (points * nbits + 31) / 32;
  return words <= static_cast<std::int64_t>(idata.size());
}

}  // namespace

void dp_ugrb_(std::span<const int> idata, int kxky, int nbits, float qmin, float scale, bool misflg,
              std::span<float> grid, int& iret) {
  iret = 0;
  if (nbits < 2 || nbits > 31) {
    iret = DP_BAD_NBITS;
    return;
  }
  if (scale == 0.0f) {
    iret = DP_ZERO_SCALE;
    return;
  }
  if (!fits(idata, kxky, nbits, grid)) {
    iret = DP_BAD_SIZE;
    return;
  }
  const std::uint32_t missing = (std::uint32_t{1} << nbits) - 1u;
  FieldReader fields(idata, nbits);
  for (int j = 0; j < kxky; ++j) {
    const std::uint32_t f = fields.next();
    grid[j] = misflg && f == missing ? RMISSD : finite_or_missing(qmin + static_cast<float>(f) * scale);
  }
}

void dp_uqrb_(std::span<const int> idata, int kxky, int nbits, float ref, float scale,
              std::span<float> grid, int& iret) {
  iret = 0;
  if (nbits != 16) {
    iret = DP_BAD_NBITS;
    return;
  }
  if (scale == 0.0f) {
    iret = DP_ZERO_SCALE;
    return;
  }
  if (!fits(idata, kxky, 16, grid)) {
    iret = DP_BAD_SIZE;
    return;
  }
  for (int j = 0; j < kxky; ++j) {
    const auto w = static_cast<std::uint32_t>(idata[j / 2]);
    const auto half = static_cast<std::uint16_t>(j % 2 == 0 ? w >> 16 : w & 0xFFFFu);
    grid[j] = finite_or_missing(ref + static_cast<float>(static_cast<std::int16_t>(half)) * scale);
  }
}

void dp_udif_(std::span<const int> idata, int kxky, int nbits, float p1, float difmin, float scale,
              bool misflg, int kx, std::span<float> grid, int& iret) {
  iret = 0;
  if (nbits < 2 || nbits > 31) {
    iret = DP_BAD_NBITS;
    return;
  }
  if (kx < 1) {
    iret = DP_BAD_ROW;
    return;
  }
  const int rows = kxky / kx;
  if (kxky < 0 || !fits(idata, static_cast<std::int64_t>(rows) * kx, nbits, grid) ||
      kxky > static_cast<std::int64_t>(grid.size())) {
    iret = DP_BAD_SIZE;
    return;
  }
  const std::uint32_t missing = (std::uint32_t{1} << nbits) - 1u;
  FieldReader fields(idata, nbits);
  bool first_of_grid = true;
  float prev = 0.0f, rowbase = 0.0f;
  for (int r = 0; r < rows; ++r) {
    bool row_started = false;
    for (int i = 0; i < kx; ++i) {
      const std::uint32_t f = fields.next();
      float& out = grid[static_cast<std::size_t>(r) * kx + i];
      if (misflg && f == missing) {
        out = RMISSD;
        continue;
      }
      // The differences chain on the values as unpacked; only what is
      // stored is held to finite values.
      float v;
      if (first_of_grid) {
        v = p1;
        rowbase = p1;
        first_of_grid = false;
      } else if (!row_started) {
        v = static_cast<float>(f) * scale + difmin + rowbase;
        rowbase = v;
      } else {
        v = static_cast<float>(f) * scale + difmin + prev;
      }
      out = finite_or_missing(v);
      prev = v;
      row_started = true;
    }
  }
}

}  // namespace broma
