#pragma once
// Two-dimensional arrays as one data block with a table of row pointers.
#include <cstddef>
#include <memory>
#include <vector>

namespace broma {

// Statuses of the cmm_ routines (iret); the numbers are the library's.
inline constexpr int CMM_NO_MEMORY =  -1;  // an allocation failed

struct Cmm2d {
  std::vector<std::byte> block;  // nrow * ncol * objsiz bytes, row after row
  std::vector<std::byte*> rows;  // rows[i] addresses the start of row i
};

using Cmm2dPtr = std::unique_ptr<Cmm2d>;

// Fails (empty result, iret -1) on negative sizes, on a size that does not
// fit in memory's address range, and when memory runs out.
Cmm2dPtr cmm_malloc2d(int nrow, int ncol, int objsiz, int& iret);

// Releases the array and leaves ptr2d empty; an empty ptr2d is ignored.
void cmm_free2d(Cmm2dPtr& ptr2d, int& iret);

}  // namespace broma
