#pragma once
// Evaluating at one point on a band of rows: how far around a point an
// expression's value there reads, and the band on which the operators
// then compute. Rows away from the band's edges by that reach hold what
// the whole internal grid would give them.
#include <cstddef>
#include <string_view>

#include "diaglib/dg/dgcmn.h"

namespace broma {

inline constexpr int kDgWholeGrid = -1;  // dg_reach: the value reads points anywhere

// The rows (and columns) around a point that the value of expression expr
// at that point depends on: 0 for pointwise operators, one more for each
// stencil met on the way down (two for LAP). kDgWholeGrid for a name or a
// function whose reach is not known to be bounded (grid statistics, the
// Gaussian filter, the Poisson solve, the layer and ensemble functions,
// the named winds that are derived on the fly) and for a text that does
// not parse.
int dg_reach(std::string_view expr);

// For its lifetime the operators compute on rows j0..j1 of the internal
// grid only (held to the grid): the extended subgrid spans those rows and
// the subset range their points, the reads take only the file rows these
// need, and dgc_grid_ writes only those rows of its output. What they
// computed on before comes back when it ends.
class DgRowBand {
 public:
  DgRowBand(int j0, int j1);
  ~DgRowBand();
  DgRowBand(const DgRowBand&) = delete;
  DgRowBand& operator=(const DgRowBand&) = delete;

 private:
  DgArea saved_;
  bool saved_on_;
  int saved_j0_, saved_j1_;
};

// The points k0 .. k1 - 1 (from 0) of the first n of a grid on the
// internal grid that lie in the band's rows; all n without a band.
void dg_band_points(std::size_t n, std::size_t& k0, std::size_t& k1);

}  // namespace broma
