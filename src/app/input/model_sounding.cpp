#include "app/input/model_sounding.h"

#include <cstdio>

namespace broma {

GetMdlSnd get_mdl_snd_hook = nullptr;

void get_mdl_snd_(std::string_view gdfile, std::string_view parmstr, std::string_view gdatim,
                  std::string_view gpoint, std::span<float> rdata, int& numlev, float& sfcpres, float& sfct,
                  float& sfctd, float& sfch, float& sdir, float& sspd, int& ier) {
  numlev = 0;
  if (get_mdl_snd_hook) {
    get_mdl_snd_hook(gdfile, parmstr, gdatim, gpoint, rdata, numlev, sfcpres, sfct, sfctd, sfch, sdir, sspd, ier);
    return;
  }
  std::fputs("get_mdl_snd: model soundings are not available\n", stderr);
  ier = MDL_NOT_AVAILABLE;
}

void reset_model_sounding_state() { get_mdl_snd_hook = nullptr; }

}  // namespace broma
