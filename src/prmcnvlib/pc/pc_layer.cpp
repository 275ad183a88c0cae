// Layer outputs among the level outputs: stability and shear of a layer
// around the requested level.
#include <algorithm>
#include <string_view>

#include "prmcnvlib/pc/pc.h"
#include "prmcnvlib/ps/ps.h"

namespace broma {

namespace {

using LayerFn = float (*)(std::span<const float>, int, float, int);

LayerFn layer_function(std::string_view name) {
  struct Row {
    std::string_view name;
    LayerFn fn;
  };
  static constexpr Row kRows[] = {
      {"RICH", ps_rich_}, {"BVFQ", ps_bvfq_}, {"BVSQ", ps_bvsq_}, {"BVPD", ps_bvpd_},
      {"LAPS", ps_laps_}, {"STAB", ps_stab_}, {"STAP", ps_stap_}, {"SHRM", ps_shrm_},
      {"SHRD", ps_shrd_}, {"SEPA", ps_sepa_},
  };
  // The comparison is exact, so a name with trailing blanks or other letter case finds no
  // function, and pc_clyr_ then leaves that output unchanged.
  for (const Row& r : kRows)
    if (r.name == name) return r.fn;
  return nullptr;
}

}  // namespace

void pc_clyr_(std::span<const float> datain, int /*level1*/, int /*level2*/, float /*pres*/, float clev,
              int ivcord, std::span<float> outdat, int& iret) {
  iret = 0;
  pccond.icndtp = 1;
  const std::size_t n = std::min(static_cast<std::size_t>(std::clamp(pctabl.koutpm[0], 0, kPcMaxParm)),
                                 outdat.size());
  for (std::size_t i = 0; i < n; ++i) {
    // The position is 1-based and is set before the function runs, so shared state names the
    // output being formed: index 2 gives 3.
    pccond.ilvprm = static_cast<int>(i) + 1;
    if (!pcing.qlayr[i]) continue;
    // Outputs that are not layer outputs are skipped above and keep the value pc_comp_ or pc_cing_
    // gave them in pc_cmlv_.
    if (LayerFn fn = layer_function(pcing.prmlyr[i])) outdat[i] = fn(datain, pcfile.jdsprm, clev, ivcord);
  }
}

}  // namespace broma
