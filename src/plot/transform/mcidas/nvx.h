#pragma once
// Satellite navigation dispatch: initialisation, image to earth and earth to
// image through the module named by nvtypa of satdef ("MCGOES  ",
// "MCGVAR  ", "MCRADR  ", "MCMSAT  ", "MCMSG   ", "MCGMSX  ", "MCMOLL  ",
// compared on all eight characters, first equal name wins). Latitudes are
// in degrees, longitudes in degrees WEST positive. Status 0: navigated (the
// point is visible); anything else: not.
#include <span>
#include <string_view>

namespace broma {

inline constexpr int NVX_OK = 0;
inline constexpr int NVX_NOT_NAVIGATED = -1;
// Option routines: 0 a known keyword, 1 an unknown one (-1 in GVAR, MSG).
inline constexpr int NVX_UNKNOWN_OPTION = 1;

// One point, earth to image or image to earth: (in, in, in, out, out, out).
using NvxPointFn = int (*)(float a, float b, float c, float& p, float& q, float& r);
// ifunc 1: initialise from the 640-word block; 2: word 1 holds a
// four-character option text with "LL" (latitude/longitude) or "XY"
// (Cartesian). A block shorter than the words a module reads is refused.
using NvxIniFn = int (*)(int ifunc, std::span<const int> iparms);
// A keyword packed in a word ("SPOS", "HGT ", "ANG ", "ORAD"), in, out.
using NvxOptFn = int (*)(int ifunc, std::span<const float> xin, std::span<float> xout);

struct NvxModule {
  std::string_view type;  // nvtypa, eight characters
  NvxIniFn init;
  NvxPointFn image_to_earth;
  NvxPointFn earth_to_image;
  NvxOptFn option;
};

// The module of a navigation type name; null when none has it.
const NvxModule* nvx_module(std::string_view nvtypa);

// Initialisation through the module of satdef.nvtypa: its status, -1 and
// nothing called for a type no module has.
int nvxini(int ifunc, std::span<const int> nav);

// Earth to image: the module's status, -1 for a type no module has. On 0,
// xlin and xele hold the image line and element. An answer that is not a
// finite point counts as not navigated.
int nvxeas_(float xlat, float ylon, float zdum, float& xlin, float& xele, float& xdum);

// Image to earth, same dispatch. On 0, xlat and xlon hold the earth point.
int nvxsae_(float xlin, float xele, float xdum, float& xlat, float& xlon, float& z);

// The earth of the GOES, Meteosat, MSG and radar modules (a = 6378.388 km,
// b = 6356.912 km): geodetic latitude/longitude (degrees, west positive) to
// earth-centred x, y, z (km) and back; (0, 0, 0) gives latitude 100 and
// longitude 200.
void nllxyz(float xlat, float xlon, float& x, float& y, float& z);
void nxyzll(float x, float y, float z, float& xlat, float& xlon);

// The modules' entries: initialise, image to earth, earth to image, option.
int gosini_(int ifunc, std::span<const int> iparms);
int gossae_(float xlin, float xele, float xdum, float& xlat, float& xlon, float& z);
int goseas_(float xlat, float xlon, float z, float& xlin, float& xele, float& xdum);
int gosopt_(int ifunc, std::span<const float> xin, std::span<float> xout);

int gvrini_(int ifunc, std::span<const int> iparms);
int gvrsae_(float xlin, float xele, float xdum, float& xlat, float& xlon, float& z);
int gvreas_(float xlat, float xlon, float z, float& xlin, float& xele, float& xdum);
int gvropt_(int ifunc, std::span<const float> xin, std::span<float> xout);

int rdrini_(int ifunc, std::span<const int> iparms);
int rdrsae_(float xlin, float xele, float xdum, float& xlat, float& xlon, float& z);
int rdreas_(float xlat, float xlon, float z, float& xlin, float& xele, float& xdum);
int rdropt_(int ifunc, std::span<const float> xin, std::span<float> xout);

int msatini_(int ifunc, std::span<const int> iparms);
int msatsae_(float xlin, float xele, float xdum, float& xlat, float& xlon, float& z);
int msateas_(float xlat, float xlon, float z, float& xlin, float& xele, float& xdum);
int msatopt_(int ifunc, std::span<const float> xin, std::span<float> xout);

int msg_ini_(int ifunc, std::span<const int> iparms);
int msgsae_(float xlin, float xele, float xdum, float& xlat, float& xlon, float& z);
int msgeas_(float xlat, float xlon, float z, float& xlin, float& xele, float& xdum);
int msgopt_(int ifunc, std::span<const float> xin, std::span<float> xout);

int gmsxini_(int ifunc, std::span<const int> iparms);
int gmsxsae_(float xlin, float xele, float xdum, float& xlat, float& xlon, float& z);
int gmsxeas_(float xlat, float xlon, float z, float& xlin, float& xele, float& xdum);
int gmsxopt_(int ifunc, std::span<const float> xin, std::span<float> xout);

int mollini_(int ifunc, std::span<const int> iparms);
int mollsae_(float xlin, float xele, float xdum, float& xlat, float& xlon, float& z);
int molleas_(float xlat, float xlon, float z, float& xlin, float& xele, float& xdum);
int mollopt_(int ifunc, std::span<const float> xin, std::span<float> xout);

// Every module's records back to their first values, the shared earth of
// the Cartesian conversions too.
void reset_nvx_state();

}  // namespace broma
