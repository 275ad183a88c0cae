#pragma once
// Point soundings from model grid files: every requested column on the
// pressure levels at one point, with the model's surface values. Reading
// them needs the grid diagnostics, which this build does not have:
// get_mdl_snd_ answers MDL_NOT_AVAILABLE with a message and no levels.
// A test may set get_mdl_snd_hook to stand in for the reader.
#include <span>
#include <string>
#include <string_view>

namespace broma {

inline constexpr int MDL_NOT_AVAILABLE = -1;
inline constexpr int kMdlMaxStations = 2000;

// gdfile, parmstr (";"-separated columns), gdatim and gpoint are
// blank-padded texts; rdata is filled level after level, one value per
// column, numlev levels. Surface: pressure (mb), 2-m temperature and dew
// point (C), height (m), 10-m direction (degrees) and speed (m/s).
void get_mdl_snd_(std::string_view gdfile, std::string_view parmstr, std::string_view gdatim,
                  std::string_view gpoint, std::span<float> rdata, int& numlev, float& sfcpres, float& sfct,
                  float& sfctd, float& sfch, float& sdir, float& sspd, int& ier);

using GetMdlSnd = void (*)(std::string_view gdfile, std::string_view parmstr, std::string_view gdatim,
                           std::string_view gpoint, std::span<float> rdata, int& numlev, float& sfcpres,
                           float& sfct, float& sfctd, float& sfch, float& sdir, float& sspd, int& ier);
extern GetMdlSnd get_mdl_snd_hook;

// The chooser's lists of a grid file: its times (at most 200, one per
// field of time_list) and the stations of the model-point table (maxstn
// capped at 2000 and written back; identifiers in fields of 18). Not
// available either: a message, no times and no stations, unless a hook
// stands in.
void get_mdl_times_(std::string_view snfile, std::span<std::string> time_list, int& ntimf);
void get_mdl_stns_(int& maxstn, std::span<std::string> stn_list, std::span<float> sta_lat,
                   std::span<float> sta_lon, int& nstn);

using GetMdlTimes = void (*)(std::string_view snfile, std::span<std::string> time_list, int& ntimf);
using GetMdlStns = void (*)(int& maxstn, std::span<std::string> stn_list, std::span<float> sta_lat,
                            std::span<float> sta_lon, int& nstn);
extern GetMdlTimes get_mdl_times_hook;
extern GetMdlStns get_mdl_stns_hook;

// Clears the hooks.
void reset_model_sounding_state();

}  // namespace broma
