/*
 * Allocates a two-dimensional array as one block with a table of row pointers, and releases it.
 * iret holds the failure code from the start and turns 0 once both vectors are filled.
 */
#include "zavlib/cmm/cmm.h"

#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>

namespace broma {

Cmm2dPtr cmm_malloc2d(int nrow, int ncol, int objsiz, int& iret) {
  iret = CMM_NO_MEMORY;
  if (nrow < 0 || ncol < 0 || objsiz < 0) return nullptr;
  // A byte vector holds at most PTRDIFF_MAX bytes; check before multiplying.
  const auto limit = static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max());
  const auto rowbytes = static_cast<std::uint64_t>(ncol) * static_cast<std::uint64_t>(objsiz);
  // Dividing the limit avoids an overflowing product, and nrow 0 is tested first because it would
  // be the divisor. rowbytes itself fits, as two non-negative ints multiply to less than 2^62.
  if (nrow != 0 && rowbytes > limit / static_cast<std::uint64_t>(nrow)) return nullptr;
  const std::size_t rb = static_cast<std::size_t>(rowbytes);
  try {
    auto a = std::make_unique<Cmm2d>();
    a->block.resize(static_cast<std::size_t>(nrow) * rb);
    a->rows.resize(static_cast<std::size_t>(nrow));
    // Row addresses are taken after the block has its final size, since a resize can move the
    // data. With rb 12, row 2 starts at byte 24.
    for (std::size_t i = 0; i < a->rows.size(); ++i) a->rows[i] = a->block.data() + i * rb;
    iret = 0;
    return a;
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (const std::length_error&) {
    return nullptr;
  }
}

void cmm_free2d(Cmm2dPtr& ptr2d, int& iret) {
  ptr2d.reset();
  iret = 0;
}

}  // namespace broma
