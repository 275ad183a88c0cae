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

GetMdlTimes get_mdl_times_hook = nullptr;
GetMdlStns get_mdl_stns_hook = nullptr;

void get_mdl_times_(std::string_view snfile, std::span<std::string> time_list, int& ntimf) {
  ntimf = 0;
  if (get_mdl_times_hook) {
    get_mdl_times_hook(snfile, time_list, ntimf);
    return;
  }
  std::fputs("get_mdl_times: model grid times are not available\n", stderr);
}

void get_mdl_stns_(int& maxstn, std::span<std::string> stn_list, std::span<float> sta_lat,
                   std::span<float> sta_lon, int& nstn) {
  nstn = 0;
  if (maxstn > kMdlMaxStations) maxstn = kMdlMaxStations;
  if (get_mdl_stns_hook) {
    get_mdl_stns_hook(maxstn, stn_list, sta_lat, sta_lon, nstn);
    return;
  }
  std::fputs("get_mdl_stns: model point stations are not available\n", stderr);
}

void reset_model_sounding_state() {
  get_mdl_snd_hook = nullptr;
  get_mdl_times_hook = nullptr;
  get_mdl_stns_hook = nullptr;
}

}  // namespace broma
