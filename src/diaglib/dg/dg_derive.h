#pragma once
// Parameters derived from others when a grid file lacks them: constants,
// vertical-coordinate values, temperatures in any unit, dew points, wet
// bulbs, mixing ratios, potential temperatures, indices, winds from the
// observed wind, geometry copies and precipitation over any period.
//
// Every routine takes the request (times, levels, coordinate), the name
// and the slot that receives the grid; DG_NOT_FOUND when nothing applies
// or a component is missing. Working slots are claimed at the current
// nesting level and released before each routine returns, on every path.
#include <string_view>

namespace broma {

// Derives parm into slot num and writes its header (request, file entry
// idlun, name parm). UWND and VWND hand back another slot in num and
// release the one given; BETA would hand back its own result slot.
void dg_chck(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             std::string_view parm, int& num, int& iret);

// A temperature-family name (TMPK, DWPC, THTA, TEMP ...) found stored in
// any unit of its family and converted to the unit of parm.
void dg_gtmp(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             std::string_view parm, int num, int& iret);
// Converts slot num in place from the unit of prmin to that of prmout (same
// family) and names it prmout; nothing changes on failure.
void dg_cdeg(std::string_view prmin, std::string_view prmout, int num, int& iret);
// TEMP, TMPC, TMPK, TMPF: stored in any unit, else from the potential
// temperature, else from the saturation mixing ratio.
void dg_temp(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             std::string_view parm, int num, int& iret);
// DWPT, DWPC, DWPK, DWPF: stored in any unit, else from the temperature
// and relative humidity, else from the mixing ratio and pressure.
void dg_dwpt(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             std::string_view parm, int num, int& iret);
// TMWK, TMWC, TMWF: stored, else from pressure, temperature and moisture.
void dg_cwbt(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             std::string_view parm, int num, int& iret);
// MIXR, RMIX, MIXS, SMIX, SMXR, SMXS in kg/kg: stored under the name or
// its twin, else (MIXR and RMIX) from specific humidity or vapour
// pressure. Writes no header.
void dg_mxnt(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             std::string_view parm, int num, int& iret);

// Precipitation over the period of parm (P06M, C12I, S24M ...) ending at
// time1, built from the amounts and rates stored at that time and earlier
// times of the same forecast; "PR" + hours is a stored rate.
void dg_prft(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             std::string_view parm, int num, int& iret);
// The amount of parm from a stored amount in either unit, its components
// or the rate over the same hours.
void dg_prcp(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             std::string_view parm, int num, int& iret);
// The stored amount of parm, or one of total, convective and the rest from
// the other two.
void dg_prdr(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             std::string_view parm, int num, int& iret);

}  // namespace broma
