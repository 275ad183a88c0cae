#pragma once
// Sounding stability indices of the conversion engine. They work on the
// current station's report (datain, nparm values per level) through the
// station basics PRES, TMPC, DWPC, UWND, VWND, HGHT, TVRC of methods 5 to 7.
// What cannot be computed is -9999.0; no index reports an error.
//
// tvflag false compares temperatures, true virtual temperatures. The mixed
// layer starts at the surface; the conditions "!" (depth) and "%" (its
// coordinate: 1 pressure, 2 potential temperature, 3 height) of the output
// being computed replace its default depth.
#include <span>
#include <string_view>

namespace broma {

// ---- Dispatch and parcel indices ------------------------------------------
// The station index named p ("LIFT", "CAPE", ...) for the current station;
// data is -9999.0 for an unknown name. iret is always 0.
void pc_cstb_(std::span<const float> datain, std::string_view p, float& data, int& iret);
// Means over the layer from the surface: pressure, temperature, dew point
// (mb, deg C), wind components (m/s), height (m), potential temperature (K),
// mixing ratio (g/kg); the depth and coordinate used. -31 when the layer
// cannot be formed (outputs then not written).
void ps_prcl_(std::span<const float> datain, int nparm, float dfdpth, int idfcrd, int nocc, float& depth,
              int& idcord, float& pavg, float& tavg, float& tdavg, float& uavg, float& vavg, float& zavg,
              float& thavg, float& rmxavg, int& iret);
// Condensation level of the surface parcel: temperature (K), pressure (mb).
void ps_lcll_(std::span<const float> datain, float& tlcl, float& plcl, int& iret);
// Lifted index of the 100-mb mixed layer at 500 mb (deg C).
float ps_lift_(std::span<const float> datain, int nparm, bool tvflag);
// Showalter index (deg C).
float ps_show_(float t850, float td850, float t500);

// ---- Other sounding indices (deg C, m/s, degrees) ---------------------------
float ps_kinx_(float t850, float t700, float t500, float td850, float td700);
float ps_totl_(float t850, float td850, float t500);
float ps_vtot_(float t850, float t500);
float ps_ctot_(float td850, float t500);
float ps_swet_(float t850, float td850, float t500, float spd850, float spd500, float dir850,
               float dir500);
// Haines index; itype 1 low (850/950 mb), 2 mid (850/700), 3 high (700/500).
float ps_hans_(float tc1, float tc2, float dwpc, int itype);
// Bulk Richardson number: CAPE over the 0-6 km minus 0-500 m shear term.
float ps_brch_(std::span<const float> datain, int nparm, bool tvflag);

// ---- Layer parameters for a layer around clev in coordinate ivcord ----------
float ps_rich_(std::span<const float> datain, int nparm, float clev, int ivcord);
float ps_bvsq_(std::span<const float> datain, int nparm, float clev, int ivcord);
float ps_bvfq_(std::span<const float> datain, int nparm, float clev, int ivcord);
float ps_bvpd_(std::span<const float> datain, int nparm, float clev, int ivcord);
float ps_laps_(std::span<const float> datain, int nparm, float clev, int ivcord);
float ps_stab_(std::span<const float> datain, int nparm, float clev, int ivcord);
float ps_stap_(std::span<const float> datain, int nparm, float clev, int ivcord);
float ps_shrm_(std::span<const float> datain, int nparm, float clev, int ivcord);
float ps_shrd_(std::span<const float> datain, int nparm, float clev, int ivcord);
float ps_sepa_(std::span<const float> datain, int nparm, float clev, int ivcord);

// ---- Free convection, equilibrium level, CAPE and CIN -----------------------
// thepar: the parcel's equivalent potential temperature (K).
float ps_lfcv_(std::span<const float> datain, int nparm, float thepar, bool tvflag);  // mb
float ps_eqlv_(int nparm, std::span<const float> data, float thepar, bool tvflag);    // mb
float ps_cape_(std::span<const float> datain, int nparm, bool tvflag);  // J/kg, 0 without an LFC
float ps_cins_(std::span<const float> datain, int nparm, bool tvflag);  // J/kg, 0 without an LFC

}  // namespace broma
