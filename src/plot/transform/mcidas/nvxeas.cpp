/*
 * Hands an earth point to the module whose type equals satdef.nvtypa and returns that module's
 * status. Trailing blanks count, so an unpadded "MCMSG" matches nothing; then no module is called
 * and the outputs keep their old values.
 */
#include <array>
#include <string_view>

#include "plot/access/records.h"
#include "plot/transform/mcidas/nvx.h"

namespace broma {
namespace {

struct NvxModule {
  std::string_view type;
  NvxPointFn earth_to_image;
};

// Dispatch order: the first equal name wins.
constexpr std::array<NvxModule, 7> kModules{{
    {"MCGOES  ", goseas_},
    {"MCGVAR  ", gvreas_},
    {"MCRADR  ", rdreas_},
    {"MCMSAT  ", msateas_},
    {"MCMSG   ", msgeas_},
    {"MCGMSX  ", gmsxeas_},
    {"MCMOLL  ", molleas_},
}};

}  // namespace

int nvxeas_(float xlat, float ylon, float zdum, float& xlin, float& xele, float& xdum) {
  const std::string_view type = satdef.nvtypa;
  for (const NvxModule& m : kModules) {
    if (m.type == type) return m.earth_to_image(xlat, ylon, zdum, xlin, xele, xdum);
  }
  return kNvxNotNavigated;
}

}  // namespace broma
