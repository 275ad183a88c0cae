#pragma once
// Steps the vector operators share: the vector result's close, and
// running another operator through the stack.
#include <algorithm>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "common/missing.h"
#include "diaglib/df/df_detail.h"
#include "diaglib/dg/dgcmn.h"

namespace broma::dv_detail {

// Names the pair after its operands, pushes it and closes the level
// keeping it; a status of the close replaces that of the push.
void finish_vector(std::string_view word, int nu, int nv, int n1, int n2, int& iret);

using df_detail::over_subset;

inline bool any_missing(std::initializer_list<float> values) {
  return std::any_of(values.begin(), values.end(), [](float x) { return ermiss(x); });
}

// Opens the operator's level and pops one vector; false on a status.
bool open_vector(int& u, int& v, int& iret);
// The same, popping a scalar and then a vector (argument order).
bool scalar_and_vector(int& s, int& u, int& v, int& iret);

// What the top stack entry resolves to as a vector (dg_topv): a name, or
// the pair of a computed vector, with its header.
struct VectorTop {
  std::string name, parm, time1, time2;
  int u = 0, v = 0, level1 = -1, level2 = -1, ivcord = 0;
};
int read_top_vector(VectorTop& top);

// Names the scalar result another operator left on top of the stack after
// the operands p1 and p2, gives it that result's own times, levels and
// coordinate and file number ifile, and closes the level keeping it.
void name_top(std::string_view word, std::string_view p1, std::string_view p2, int ifile, int& iret);

// An operand for another operator: a scalar slot, or a vector's pair.
struct Arg {
  int u = 0, v = 0;
  Arg(int s) : u(s) {}  // NOLINT: a slot stands for itself
  Arg(int su, int sv) : u(su), v(sv) {}
};

// Pushes the operands so that the first lies on top and runs op; false on
// a status.
bool call(void (*op)(int&), std::initializer_list<Arg> operands, int& iret);
// The same, popping op's scalar result: its slot, or 0 on a status.
int apply(void (*op)(int&), std::initializer_list<Arg> operands, int& iret);
// The same for a vector result.
bool apply_vector(void (*op)(int&), std::initializer_list<Arg> operands, int& ru, int& rv, int& iret);

}  // namespace broma::dv_detail
