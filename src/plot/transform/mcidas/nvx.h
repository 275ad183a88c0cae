#pragma once
// Satellite navigation dispatch: earth to image and image to earth through
// the module named by nvtypa of satdef ("MCGOES  ", "MCGVAR  ", "MCRADR  ",
// "MCMSAT  ", "MCMSG   ", "MCGMSX  ", "MCMOLL  ", compared on all eight
// characters). Latitudes are in degrees, longitudes in degrees WEST
// positive. Status 0: navigated (the point is visible); anything else: not.
namespace broma {

inline constexpr int kNvxNotNavigated = -1;

// One point, earth to image or image to earth: (in, in, in, out, out, out).
using NvxPointFn = int (*)(float a, float b, float c, float& p, float& q, float& r);

// Earth to image: the module's status, -1 for a type no module has. On 0,
// xlin and xele hold the image line and element.
int nvxeas_(float xlat, float ylon, float zdum, float& xlin, float& xele, float& xdum);

// Image to earth, same dispatch. On 0, xlat and xlon hold the earth point.
int nvxsae_(float xlin, float xele, float xdum, float& xlat, float& xlon, float& z);

// The modules' earth-to-image entries.
int goseas_(float xlat, float xlon, float z, float& xlin, float& xele, float& xdum);
int gvreas_(float xlat, float xlon, float z, float& xlin, float& xele, float& xdum);
int rdreas_(float xlat, float xlon, float z, float& xlin, float& xele, float& xdum);
int msateas_(float xlat, float xlon, float z, float& xlin, float& xele, float& xdum);
int msgeas_(float xlat, float xlon, float z, float& xlin, float& xele, float& xdum);
int gmsxeas_(float xlat, float xlon, float z, float& xlin, float& xele, float& xdum);
int molleas_(float xlat, float xlon, float z, float& xlin, float& xele, float& xdum);

// This build has no navigation module: the seven entries and nvxsae_ answer
// -1 (not navigated) unless a test sets the hook of that routine, which then
// answers instead. reset_nvx_state() clears every hook.
extern NvxPointFn nvxsae_hook;
extern NvxPointFn goseas_hook;
extern NvxPointFn gvreas_hook;
extern NvxPointFn rdreas_hook;
extern NvxPointFn msateas_hook;
extern NvxPointFn msgeas_hook;
extern NvxPointFn gmsxeas_hook;
extern NvxPointFn molleas_hook;

void reset_nvx_state();

}  // namespace broma
