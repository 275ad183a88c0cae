#pragma once
// The parameter-conversion engine: derives the parameters a caller asks for
// from the parameters a data set stores, by the rules of "pcconv.tbl".
//
// Order of use per data set: pc_init_, then the output definitions
// (pc_dflv_, pc_dfst_, pc_dfls_), then optionally the conditions (pc_slcd_,
// pc_sscd_), then per station and level the computations. The state lives
// in pc_state.h. Counts that travel with a list are checked against the
// engine's limits and never take a routine past the span it is given.
//
// A report matrix data(nparm, nlev) is a std::span<const float> holding
// level after level, nparm values each: data(k, l) is data[(l-1)*nparm + k-1].
#include <span>
#include <string>
#include <string_view>

#include "prmcnvlib/pc/pc_state.h"

namespace broma {

// Statuses of the pc_ routines (iret); the numbers are the library's.
inline constexpr int PC_BAD_NPARM          =  -1;  // the number of parameters is not 1 to 44
inline constexpr int PC_BAD_COORD_PARM     =  -2;  // the first parameter is not the vertical coordinate, or the coordinate is invalid
inline constexpr int PC_BAD_NLEV           =  -3;  // the number of levels is not 1 to 500
inline constexpr int PC_NO_DATA_SET        =  -4;  // no data set is defined
inline constexpr int PC_BAD_NOUT           =  -5;  // the number of output parameters is not 1 to 44
inline constexpr int PC_NO_STATION         =  -6;  // no station is set
inline constexpr int PC_NO_LEVEL_OUTPUT    =  -7;  // no level output parameters are defined
inline constexpr int PC_BAD_LEVEL          =  -8;  // the level number is outside the report
inline constexpr int PC_NOT_SURFACE        =  -9;  // the surface was asked for but level 1 is not the surface
inline constexpr int PC_NO_VCOORD          = -10;  // the data set has no vertical coordinate, or it is invalid
inline constexpr int PC_NO_VCOORD_VALUE    = -11;  // the vertical coordinate has no valid value in the report
inline constexpr int PC_NOT_LOCATED        = -13;  // the vertical value cannot be located in the report
inline constexpr int PC_FAILS_CONDITION    = -14;  // an output parameter fails its condition
inline constexpr int PC_CONDITION_COUNT    = -15;  // the number of conditions differs from the number of outputs
inline constexpr int PC_NO_STATION_OUTPUT  = -16;  // no station output parameters are defined
inline constexpr int PC_NO_PRES_OR_HGHT    = -19;  // neither pressure nor height can be derived
inline constexpr int PC_NO_METHOD          = -22;  // the conversion method is not built or is empty
inline constexpr int PC_THETA_NOT_BETWEEN  = -23;  // the potential temperature is not between the two levels
inline constexpr int PC_NOT_BETWEEN        = -24;  // the value is not between the two levels
inline constexpr int PC_NO_COORDINATE      = -26;  // a vertical coordinate needed cannot be computed
inline constexpr int PC_THETA_NOT_FOUND    = -27;  // the pressure at the potential temperature is not found
inline constexpr int PC_BAD_PRES_OR_HEIGHT = -28;  // pressures not positive, or the height is not between the levels
inline constexpr int PC_NO_CONDITION       = -29;  // the condition is not present
inline constexpr int PC_BAD_METHOD         = -30;  // the method number is not 1 to 7
inline constexpr int PC_NO_LAYER           = -31;  // the layer cannot be formed

// ---- Data set ---------------------------------------------------------------
// ivert 0..4; parms(1..nparm) the stored names in storage order, parms(1)
// the vertical coordinate. -1 count outside 1..44 (or beyond the list),
// -2 coordinate mismatch.
void pc_init_(int ivert, int nparm, std::span<const std::string> parms, int& iret);
// Builds method 4 (data set to the 12 vertical-coordinate parameters).
void pc_svrt_(int& iret);
// Interpolation, extrapolation and angle flags of method index's outputs.
void pc_ckpm_(int index, int nparms, std::span<const std::string> prmlst, int& iret);
// outdat(1..num) missing, chrdat(1..num) blank.
void pc_inid_(std::span<float> outdat, std::span<std::string> chrdat, int num, int& iret);

// ---- Methods ----------------------------------------------------------------
// Builds method index from ninpm inputs to noutpm outputs. -1, -5, -30.
void pc_meth_(int index, int ninpm, std::span<const std::string> prmin, int noutpm,
              std::span<const std::string> prmout, std::span<bool> cmpflg, int& np, int& iret);
// Runs method index on one level's inputs. -22 when it is not built or empty.
void pc_comp_(int index, std::span<const float> datin, std::span<float> datout, int& iret);
// Runs nfunc functions on the work table data. ipos holds idim input
// positions per function; iout the output position of each; locout the
// output each one produces (read when setlev). iret is always 0.
void pc_func_(int nfunc, std::span<const std::string> funcs, std::span<const int> ipos, int idim,
              std::span<const int> iout, bool setlev, std::span<const int> locout,
              std::span<float> data, int& iret);

// ---- Output conditions ------------------------------------------------------
// One condition string per defined level output; -15 on a count mismatch.
void pc_slcd_(int noutpm, std::span<const std::string> condtn, int& iret);
// The same for the station outputs.
void pc_sscd_(int noutpm, std::span<const std::string> condtn, int& iret);
// Applies the level conditions to rdata (changed in place by arithmetic
// conditions) and the texts cdata; -14 when an output fails.
void pc_clcd_(int noutpm, std::span<float> rdata, std::span<const std::string> cdata, int& iret);
// Applies the station conditions; -14 when an output fails.
void pc_cscd_(int noutpm, std::span<float> rdata, int& iret);
// The nocc-th condition of symbol chrtyp of the output being computed;
// -29 (rvalue -9999, cvalue blank) when there is none.
void pc_gcnd_(std::string_view chrtyp, int nocc, float& rvalue, std::span<char> cvalue, int& iret);

// ---- Output definition ------------------------------------------------------
// Level outputs: methods 1 (and 2, 3 for interpolation). -4 no data set,
// -5 count outside 1..44.
void pc_dflv_(int noutpm, std::span<const std::string> outprm, std::span<bool> chrflg,
              std::span<bool> cmpflg, int& ncomp, int& iret);
// Station outputs (identity, position, time and stability indices).
void pc_dfst_(int noutpm, std::span<const std::string> outprm, std::span<bool> chrflg,
              std::span<bool> cmpflg, int& ncomp, int& iret);
// A list of level and station outputs; levflg true for a level output.
void pc_dfls_(int noutpm, std::span<const std::string> outprm, std::span<bool> chrflg,
              std::span<bool> cmpflg, std::span<bool> levflg, int& ncomp, int& iret);
// Marks the integrated outputs (DHGT, MHGT, PWTR, PSYM) among the level outputs.
void pc_sing_(int noutpm, std::span<const std::string> outprm, std::span<bool> cmpflg, int& np,
              int& iret);
// Marks the layer outputs among the level outputs.
void pc_slyr_(int noutpm, std::span<const std::string> outprm, std::span<bool> cmpflg, int& np,
              int& iret);
// Builds the interpolation methods idx1 (2 or 6) and idx2 (3 or 7); -19
// when neither pressure nor height can be derived.
void pc_sint_(int noutpm, std::span<const std::string> outprm, std::span<const bool> cmpflg,
              int idx1, int idx2, int& iret);

// ---- Station, time and level entry points ---------------------------------
// Sets the current station (stid: its first 8 characters). -3 when nlev is
// outside 1..500; the station is then unset.
void pc_sstn_(std::string_view stid, int isnum, float slat, float slon, float selv, int ispri,
              int ihhmm, int nlev, int& iret);
// Sets the station's time (HHMM). iret 0.
void pc_stim_(int ihhmm, int& iret);
// The level outputs at level levnum of datain: -4, -6, -7 (outputs
// untouched), -8 (outputs missing), -14 when a level condition fails.
void pc_cmlv_(int levnum, std::span<const float> datain, std::span<float> outdat,
              std::span<std::string> chrdat, int& iret);
// Station and level outputs at value vlev of coordinate ivcord (0 none or
// surface, 1 pressure, 2 potential temperature, 3 height, 4 sigma).
void pc_cmvs_(float vlev, int ivcord, std::span<const float> datain, std::span<float> outdat,
              std::span<std::string> chrdat, int& iret);
// mandat true: mandatory levels only, no interpolation between levels. -4.
void pc_mand_(bool mandat, int& iret);
// datlev(1..nparm) = data(1..nparm, levnum); values outside data read missing.
void pc_glev_(int levnum, std::span<const float> data, int nparm, std::span<float> datlev, int& iret);
// Fills the current station's vertical-coordinate table once. iret 0.
void pc_mvrt_(std::span<const float> datain, int& iret);
// Moist hydrostatic height of the top of a layer (deg C, mb, m).
float pc_mhgt_(float tb, float tt, float tdb, float tdt, float pb, float pt, float hb);

// ---- Vertical search and interpolation ------------------------------------
// Level outputs at a vertical value; every output missing unless iret is 0.
void pc_cmvr_(float vlev, int ivcord, std::span<const float> datain, std::span<float> outdat,
              std::span<std::string> chrdat, int& iret);
// Outputs of the method triple (1,2,3) or (5,6,7) at a vertical value;
// outputs not computed keep what the caller put there. -10, -13.
void pc_cmdt_(int idx1, int idx2, int idx3, float vlev, int ivcord, std::span<const float> datain,
              std::span<float> outdat, int& iret);
// Locates vlev: levtyp 1 at level1, 2 between level1 < level2, 3 below,
// 4 above the data. -4, -6, -10, or the search's status.
void pc_flvl_(float vlev, int ivcord, std::span<const float> datain, float& rlev, int& level1,
              int& level2, int& levtyp, int& iret);
// The search over column icol of a data(nprm, nlev) table. -9, -11.
void pc_fndl_(std::span<const float> data, int nprm, int nlev, int icol, int isf, float vlev,
              bool botup, float eps, int ivert, int& level1, int& level2, int& itype, int& iret);
// Interpolation in the logarithm of pressure between two records whose first
// value is the pressure. -24 vlev not between them, -28 pressures not positive.
void pc_intp_(float vlev, std::span<const float> adata, std::span<const float> bdata, int nparms,
              std::span<const bool> intflg, std::span<const bool> angflg, std::span<float> outdat,
              int& iret);
// Linear interpolation in height (position jhght of the records). -24.
void pc_inth_(float hght, std::span<const float> adata, std::span<const float> bdata, int nparms,
              std::span<const bool> intflg, std::span<const bool> angflg, int jhght,
              std::span<float> outdat, int& iret);
// Pressure at a height between two levels of the vertical table. -26, -28.
void pc_phgt_(float hght, int level1, int level2, float& pres, int& iret);
// Pressure at a potential temperature between two levels. -23, -26, -27.
void pc_pval_(float thta, int level1, int level2, float& pres, int& iret);
// The layer of a layer parameter around clev: station basics at the level
// (stndl), the layer's bottom (stndb) and top (stndt). -31.
void pc_dpth_(std::span<const float> datain, int nparm, float clev, int ivcord, float dfdpth,
              int idfcrd, int nocc, float& depth, int& idcord, std::span<float> stndl,
              std::span<float> stndb, std::span<float> stndt, int& iret);
// The layer from the data level at or below clev to the next one above. -31.
void pc_lyrd_(std::span<const float> datain, int nparm, float clev, int ivcord, std::span<float> datat,
              std::span<float> datab, int& iret);
// The highest level with valid PRES and TMPC and its station basics. iret 0.
void pc_ftop_(std::span<const float> datain, int nparm, int& levtop, std::span<float> outdat, int& iret);

// ---- Station, integrated and layer parameters -----------------------------
// The station outputs: -4, -6, -16, or -14 when a station condition fails.
void pc_cmst_(std::span<const float> datain, std::span<float> outdat, std::span<std::string> chrdat,
              int& iret);
// The integrated outputs at a data level (level1 or level2, the other 0) or
// at pressure pres between level1 < level2, written at their positions.
void pc_cing_(std::span<const float> datain, int level1, int level2, float pres, int nparm,
              std::span<float> outdta, int& iret);
// The layer outputs for the level value clev of coordinate ivcord.
void pc_clyr_(std::span<const float> datain, int level1, int level2, float pres, float clev, int ivcord,
              std::span<float> outdat, int& iret);
// Dry hydrostatic height of a layer's top (kelvin, mb, m); delh the thickness.
float pc_dhgt_(float tkb, float tkt, float pb, float pt, float hb, float& delh);
// Precipitable water (mm) accumulated to the top of a layer.
float pc_pwtr_(float tdb, float tdt, float pb, float pt, float pwb);
// Montgomery stream function (100 J/kg) at the top of a layer (kelvin, m).
float pc_psym_(float tb, float tt, float delh, float psb);
// The height of the surface. iret 0.
void pc_sfcz_(std::span<const float> datain, float& height, int& iret);

}  // namespace broma
