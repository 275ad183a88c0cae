#pragma once
// What the grid-file routines share: messages, trace lines and the slot
// of a DM file number.
#include <string>
#include <string_view>

#include "app/hail/free_format.h"
#include "common/field.h"
#include "zavlib/er/er.h"

namespace broma::gd_detail {

inline void message(std::string_view group, int num, std::string_view detail) {
  int ier = 0;
  const std::string_view d = fsig(detail);
  er_wmsg_(group, num, d.empty() ? std::string_view(" ") : d, ier);
}

// A trace line in the library's free format.
template <typename... Items>
void trace(const Items&... items) {
  FreeLine line;
  (line << ... << items);
  line.print();
}

inline std::size_t slot(int igdfln) { return static_cast<std::size_t>(igdfln - 1); }

}  // namespace broma::gd_detail
