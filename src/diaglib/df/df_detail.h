#pragma once
// The operator sequence the scalar operators share.
#include <initializer_list>
#include <span>
#include <string_view>

namespace broma::df_detail {

// Opens the operator's level, pops n scalar operands (1 or 2; the first
// written comes first) and takes the result slot. False on a non-zero
// status, which leaves the level open for the request to clean up.
bool take_scalars(int n, int& n1, int& n2, int& num, int& iret);
// The same for three operands.
bool take_three(int& n1, int& n2, int& n3, int& num, int& iret);
// The same for as many operands as slots has room for.
bool take_operands(std::span<int> slots, int& num, int& iret);

// The extended subgrid held to the internal grid: columns x0..x1 and rows
// y0..y1, from 1.
struct Box {
  int x0, x1, y0, y1, kx;
  std::size_t at(int i, int j) const { return static_cast<std::size_t>((j - 1) * kx + i - 1); }
};
Box extended_box();

// The array of slot num (empty when it has none).
std::span<float> slot_grid(int num);

// Pushes the slots in order (the last on top, the operator's first
// operand), runs op and pops its result into out; false on a status.
bool run_on(std::initializer_list<int> slots, void (*op)(int&), int& out, int& iret);

// Names the result after its operands, pushes it and closes the level
// keeping it; a status of the close replaces that of the push.
void finish_scalar(std::string_view word, int num, int n1, int n2, int& iret);

}  // namespace broma::df_detail
