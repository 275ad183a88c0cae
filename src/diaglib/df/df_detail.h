#pragma once
// The operator sequence the scalar operators share.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "diaglib/dg/dgcmn.h"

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
  bool inside(int i, int j) const { return i >= x0 && i <= x1 && j >= y0 && j <= y1; }
  std::size_t at(int i, int j) const { return static_cast<std::size_t>((j - 1) * kx + i - 1); }
};
Box extended_box();

// The array of slot num (empty when it has none).
std::span<float> slot_grid(int num);

// step(k) for every element k (from 0) of the subset range that all the
// grids have.
template <class Step>
void over_subset(std::initializer_list<std::span<const float>> grids, Step step) {
  std::size_t end = static_cast<std::size_t>(std::max(_dgarea.ksub2, 0));
  for (const auto& g : grids) end = std::min(end, g.size());
  for (std::size_t k = static_cast<std::size_t>(std::max(_dgarea.ksub1, 1)) - 1; k < end; ++k) step(k);
}
void for_subset(std::span<float> grid, auto step) { over_subset({grid}, step); }

// Pushes the slots in order (the last on top, the operator's first
// operand), runs op and pops its result into out; false on a status.
bool run_on(std::initializer_list<int> slots, void (*op)(int&), int& out, int& iret);

// Names the result after its operands, pushes it and closes the level
// keeping it; a status of the close replaces that of the push.
void finish_scalar(std::string_view word, int num, int n1, int n2, int& iret);

// The nesting counter and the stack top before an attempt that may fail.
// A failed operator leaves its levels open (the request's close frees
// them), so a caller that goes on after the failure closes back down to
// the mark itself: otherwise its own close would shut the wrong level and
// the slots of the abandoned levels would outlive a layer or member loop.
class NestingMark {
 public:
  NestingMark();
  // Closes every level opened since the mark, freeing the slots they own,
  // and puts the stack top back where it stood.
  void close_down() const;

 private:
  int depth_, top_;
};

// What the top stack entry resolves to (dg_tops): a name, or the grid
// number of a computed grid, with its header.
struct TopEntry {
  std::string name, parm, time1, time2;
  int num = 0, level1 = -1, level2 = -1, ivcord = 0;
};
int read_top(TopEntry& top);
// Renames the top entry to name (grid number 0; its time, level, coordinate
// and file stay), runs op on it and reads the result it leaves on top.
int rename_and_run(std::string_view name, void (*op)(int& iret), TopEntry& result);
// errst " %" and the coordinate's name.
void coordinate_error(int ivcord);

// Vertical coordinates by code.
inline constexpr int kVcordNone = 0, kVcordPres = 1, kVcordThta = 2, kVcordHght = 3, kVcordSgma = 4;

// The engine's current file number, for a result header.
int current_file();

// Puts slot num where the top stack entry stood and closes the level
// keeping it.
void stand_in_place(int num, int& iret);

// The thickness z(level1) - z(level2) of a layer in m: a grid, or one
// value everywhere.
struct Thickness {
  std::span<const float> grid;
  float constant = 0.0f;
  float at(std::size_t k) const { return grid.empty() ? constant : grid[k]; }
};
// The thickness of the layer of coordinate ivcord, relabelling the top
// entry (which stands for the layer) to reach the fields it needs. On a
// pressure layer, and on a sigma layer when sigma is true, from the
// heights, or where they cannot be had the hypsometric thickness from the
// mean pressure and temperature; on a theta layer from the mean pressure;
// on a height layer the levels themselves. last becomes the last grid
// resolved on the way (as it was on a height layer). DG_BAD_VCORD, errst
// the coordinate, on any other.
int layer_thickness(int ivcord, bool sigma, Thickness& dz, TopEntry& last);

}  // namespace broma::df_detail
