#pragma once
// Point soundings from model grid files: every requested column on the
// pressure levels at one point, with the model's surface values. Reading
// them needs the grid diagnostics, which this build does not have:
// get_mdl_snd_ answers MDL_NOT_AVAILABLE with a message and no levels.
// A test may set get_mdl_snd_hook to stand in for the reader.
#include <span>
#include <string_view>

namespace broma {

inline constexpr int MDL_NOT_AVAILABLE = -1;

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

// Clears the hook.
void reset_model_sounding_state();

}  // namespace broma
