#pragma once
// What the sounding-listing helpers share: their message line.
#include <string_view>

#include "common/field.h"
#include "zavlib/er/er.h"

namespace broma::qorval_detail {

inline void message(std::string_view group, int num, std::string_view detail) {
  int ier = 0;
  const std::string_view d = fsig(detail);
  er_wmsg_(group, num, d.empty() ? std::string_view(" ") : d, ier);
}

}  // namespace broma::qorval_detail
