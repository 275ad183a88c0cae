#pragma once
// The operator steps the vector operators share.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>

#include "diaglib/dg/dgcmn.h"

namespace broma::dv_detail {

// Names the pair after its operands, pushes it and closes the level
// keeping it; a status of the close replaces that of the push.
void finish_vector(std::string_view word, int nu, int nv, int n1, int n2, int& iret);

// Element indices of the subset range, held to the arrays.
template <class Step>
void over_subset(std::initializer_list<std::span<float>> grids, Step step) {
  std::size_t end = static_cast<std::size_t>(std::max(_dgarea.ksub2, 0));
  for (const auto& g : grids) end = std::min(end, g.size());
  for (std::size_t k = static_cast<std::size_t>(std::max(_dgarea.ksub1, 1)) - 1; k < end; ++k) step(k);
}

bool any_missing(std::initializer_list<float> values);

// Opens the level and pops one vector; false on a status.
bool open_vector(int& u, int& v, int& iret);

// The operator op of the operands given in argument order, run through the
// stack; its result's slot, or 0 on a status.
int apply(void (*op)(int&), std::initializer_list<int> operands, int& iret);

}  // namespace broma::dv_detail
