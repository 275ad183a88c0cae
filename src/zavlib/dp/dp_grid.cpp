#include <algorithm>
#include <cstdint>

#include "common/missing.h"
#include "zavlib/dp/dp.h"

namespace broma {

namespace {

// n-bit fields taken from the most significant bit of the first word on,
// the first skip bits passed over.
class FieldReader {
 public:
  FieldReader(std::span<const int> words, int nbits, int skip = 0) : words_(words), nbits_(nbits) {
    if (skip > 0) {
      acc_ = static_cast<std::uint32_t>(words_[pos_++]);
      held_ = 32 - skip;
    }
  }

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

// The bits of point first before it in the first word that holds it.
int lead_bits(std::int64_t first, int nbits) { return static_cast<int>(first * nbits % 32); }

// The fields of points first .. first + points - 1, their words from the
// one holding the first on in idata, fit idata and grid.
bool range_fits(std::span<const int> idata, std::int64_t first, std::int64_t points, int nbits,
                std::span<float> grid) {
  if (first < 0 || points < 0 || points > static_cast<std::int64_t>(grid.size())) return false;
  const std::int64_t words = (lead_bits(first, nbits) + points * nbits + 31) / 32;
  return words <= static_cast<std::int64_t>(idata.size());
}

}  // namespace

void dp_range_words(int nbits, std::int64_t first, std::int64_t npts, std::int64_t& word0, std::int64_t& nwords) {
  word0 = nwords = 0;
  if (nbits < 1 || nbits > 31 || first < 0 || npts < 1) return;
  word0 = first * nbits / 32;
  nwords = ((first + npts) * nbits + 31) / 32 - word0;
}

void dp_ugrb_(std::span<const int> idata, int kxky, int nbits, float qmin, float scale, bool misflg,
              std::span<float> grid, int& iret) {
  dp_ugrb_range(idata, 0, kxky, nbits, qmin, scale, misflg, grid, iret);
}

void dp_ugrb_range(std::span<const int> idata, std::int64_t first, int kxky, int nbits, float qmin, float scale,
                   bool misflg, std::span<float> grid, int& iret) {
  iret = 0;
  if (nbits < 2 || nbits > 31) {
    iret = DP_BAD_NBITS;
    return;
  }
  if (scale == 0.0f) {
    iret = DP_ZERO_SCALE;
    return;
  }
  if (!range_fits(idata, first, kxky, nbits, grid)) {
    iret = DP_BAD_SIZE;
    return;
  }
  const std::uint32_t missing = (std::uint32_t{1} << nbits) - 1u;
  FieldReader fields(idata, nbits, lead_bits(first, nbits));
  for (int j = 0; j < kxky; ++j) {
    const std::uint32_t f = fields.next();
    grid[j] = misflg && f == missing ? RMISSD : finite_or_missing(qmin + static_cast<float>(f) * scale);
  }
}

void dp_uqrb_(std::span<const int> idata, int kxky, int nbits, float ref, float scale,
              std::span<float> grid, int& iret) {
  dp_uqrb_range(idata, 0, kxky, nbits, ref, scale, grid, iret);
}

void dp_uqrb_range(std::span<const int> idata, std::int64_t first, int kxky, int nbits, float ref, float scale,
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
  if (!range_fits(idata, first, kxky, 16, grid)) {
    iret = DP_BAD_SIZE;
    return;
  }
  // The halves are counted from the first point's word.
  const std::int64_t odd = first % 2;
  for (int j = 0; j < kxky; ++j) {
    const std::int64_t h = odd + j;
    const auto w = static_cast<std::uint32_t>(idata[static_cast<std::size_t>(h / 2)]);
    const auto half = static_cast<std::uint16_t>(h % 2 == 0 ? w >> 16 : w & 0xFFFFu);
    grid[j] = finite_or_missing(ref + static_cast<float>(static_cast<std::int16_t>(half)) * scale);
  }
}

void dp_udif_(std::span<const int> idata, int kxky, int nbits, float p1, float difmin, float scale,
              bool misflg, int kx, std::span<float> grid, int& iret) {
  dp_udif_range(idata, 0, kxky, kxky, nbits, p1, difmin, scale, misflg, kx, grid, iret);
}

void dp_udif_range(std::span<const int> idata, std::int64_t first, int npts, int kxky, int nbits, float p1,
                   float difmin, float scale, bool misflg, int kx, std::span<float> grid, int& iret) {
  iret = 0;
  if (nbits < 2 || nbits > 31) {
    iret = DP_BAD_NBITS;
    return;
  }
  if (kx < 1) {
    iret = DP_BAD_ROW;
    return;
  }
  // Only whole rows are unpacked; the chain is walked up to the range's end.
  const std::int64_t whole_rows = static_cast<std::int64_t>(kxky / kx) * kx;
  const std::int64_t end = std::min<std::int64_t>(first + npts, whole_rows);
  if (kxky < 0 || first < 0 || npts < 0 || first + npts > kxky || npts > static_cast<std::int64_t>(grid.size()) ||
      (end > 0 && (end * nbits + 31) / 32 > static_cast<std::int64_t>(idata.size()))) {
    iret = DP_BAD_SIZE;
    return;
  }
  const std::uint32_t missing = (std::uint32_t{1} << nbits) - 1u;
  FieldReader fields(idata, nbits);
  bool first_of_grid = true, row_started = false;
  float prev = 0.0f, rowbase = 0.0f;
  for (std::int64_t k = 0; k < end; ++k) {
    if (k % kx == 0) row_started = false;
    const std::uint32_t f = fields.next();
    float* out = k >= first ? &grid[static_cast<std::size_t>(k - first)] : nullptr;
    if (misflg && f == missing) {
      if (out) *out = RMISSD;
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
    if (out) *out = finite_or_missing(v);
    prev = v;
    row_started = true;
  }
}

}  // namespace broma
