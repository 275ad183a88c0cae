/*
 * Passes each conversion between image and earth to the navigation module named by satdef.nvtypa.
 * The name is looked up again for every point, so a change of satdef takes effect at once. Only
 * coordinates pass through here: the modules keep their navigation in globals, so the chosen one
 * must have been initialised with its block beforehand.
 */
#include <array>
#include <cmath>

#include "plot/access/records.h"
#include "plot/transform/mcidas/gms5_nav.h"
#include "plot/transform/mcidas/mcnav.h"
#include "plot/transform/mcidas/nvx.h"
#include "plot/transform/mcidas/nvx_detail.h"

namespace broma {
namespace {

// Dispatch order: the first equal name wins.
constexpr auto kModules = std::to_array<NvxModule>({
    {"MCGOES  ", gosini_, gossae_, goseas_, gosopt_},
    {"MCGVAR  ", gvrini_, gvrsae_, gvreas_, gvropt_},
    {"MCRADR  ", rdrini_, rdrsae_, rdreas_, rdropt_},
    {"MCMSAT  ", msatini_, msatsae_, msateas_, msatopt_},
    {"MCMSG   ", msg_ini_, msgsae_, msgeas_, msgopt_},
    {"MCGMSX  ", gmsxini_, gmsxsae_, gmsxeas_, gmsxopt_},
    {"MCMOLL  ", mollini_, mollsae_, molleas_, mollopt_},
});

// A module's answer counts only as a finite point: a drawing never meets a
// NaN or an infinity from a block that puts one in.
int point_status(int status, float p, float q) {
  // A module's own refusal passes through unchanged, and its outputs are not examined.
  if (status != NVX_OK) return status;
  return std::isfinite(p) && std::isfinite(q) ? NVX_OK : NVX_NOT_NAVIGATED;
}

}  // namespace

// The comparison is exact, so the name must carry its padding to eight characters; an unknown name
// gives null.
const NvxModule* nvx_module(std::string_view nvtypa) {
  for (const NvxModule& m : kModules)
    if (m.type == nvtypa) return &m;
  return nullptr;
}

int nvxeas_(float xlat, float ylon, float zdum, float& xlin, float& xele, float& xdum) {
  const NvxModule* m = nvx_module(satdef.nvtypa);
  if (m == nullptr) return NVX_NOT_NAVIGATED;
  const int status = m->earth_to_image(xlat, ylon, zdum, xlin, xele, xdum);
  return point_status(status, xlin, xele);
}

int nvxsae_(float xlin, float xele, float xdum, float& xlat, float& xlon, float& z) {
  const NvxModule* m = nvx_module(satdef.nvtypa);
  if (m == nullptr) return NVX_NOT_NAVIGATED;
  const int status = m->image_to_earth(xlin, xele, xdum, xlat, xlon, z);
  return point_status(status, xlat, xlon);
}

// Afterwards a module needs its block again before it can convert points; Mollweide, for one, is
// left with rpix 0.
void reset_nvx_state() {
  reset_goes_state();
  reset_gvar_state();
  reset_msat_state();
  reset_msg_state();
  reset_rdr_state();
  reset_moll_state();
  reset_gms_state();
  reset_mcnav_state();
}

}  // namespace broma
