#pragma once
// Helpers shared by the engine's station, vertical and index routines (pc_,
// ps_): reading a report matrix safely, the checks and steps the entry
// points share, and the station basics (methods 5 to 7) at a data level or
// at a vertical value. Nothing here allocates.
#include <array>
#include <span>
#include <string>

#include "common/missing.h"
#include "prmcnvlib/pc/pc_state.h"

namespace broma::pc_detail {

// data(k, l) of a report matrix with nprm values per level (1-based k, l);
// missing outside the matrix.
inline float at(std::span<const float> data, int nprm, int k, int l) {
  if (nprm < 1 || k < 1 || k > nprm || l < 1) return RMISSD;
  const std::size_t i = static_cast<std::size_t>(l - 1) * static_cast<std::size_t>(nprm) +
                        static_cast<std::size_t>(k - 1);
  return i < data.size() ? data[i] : RMISSD;
}

// vdata(k, l) of the current station's vertical table; missing outside it.
inline float vd(int k, int l) {
  if (k < 1 || k > kPcVertParms || l < 1 || l > kPcMaxLevels) return RMISSD;
  return pcvert.vdata[static_cast<std::size_t>(l - 1) * kPcVertParms + static_cast<std::size_t>(k - 1)];
}
inline void set_vd(int k, int l, float v) {
  if (k < 1 || k > kPcVertParms || l < 1 || l > kPcMaxLevels) return;
  pcvert.vdata[static_cast<std::size_t>(l - 1) * kPcVertParms + static_cast<std::size_t>(k - 1)] = v;
}

// The first checks of a station entry point: a data set defined (-4), then
// a station set (-6). False, with iret set, when one fails.
bool station_ready(int& iret);
// station_ready, then the level outputs defined (-7).
bool level_outputs_ready(int& iret);

// A station given without an elevation takes the height of its first level
// when the data set has heights.
void take_station_elevation(std::span<const float> datain);

// The last steps of the level outputs: texts for the character outputs,
// then the level conditions; outputs a condition rejects (or any earlier
// failure in iret) are all reset to missing.
void finish_level_outputs(int nout, std::span<float> outdat, std::span<std::string> chrdat, int& iret);

// The seven station basics, in splist order.
enum BasicIndex : std::size_t { kP = 0, kT, kTd, kU, kV, kZ, kTv };
using Basics = std::array<float, kPcStnBasics>;
inline Basics missing_basics() {
  Basics b;
  b.fill(RMISSD);
  return b;
}

// Method 5 on data level `level` (nparm values per level); all missing when
// the method is not built.
Basics level_basics(std::span<const float> datain, int nparm, int level);

// The station basics at a vertical value (pc_cmdt_ with 5, 6, 7); true when
// they were obtained with status 0. b is preset to missing.
bool basics_at(std::span<const float> datain, float vlev, int ivcord, Basics& b);

}  // namespace broma::pc_detail
