#pragma once
// What the grid-file routines share: trace lines and the slot
// of a DM file number.
#include <string>
#include <string_view>

#include "common/field.h"
#include "common/free_format.h"
#include "zavlib/er/er.h"

namespace broma::gd_detail {

// A trace line in the library's free format.
template <typename... Items>
void trace(const Items&... items) {
  FreeLine line;
  (line << ... << items);
  line.print();
}

inline std::size_t slot(int igdfln) { return static_cast<std::size_t>(igdfln - 1); }

}  // namespace broma::gd_detail
