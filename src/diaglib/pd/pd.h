#pragma once
// Point formulas of the grid diagnostics: one formula applied point by
// point to arrays of np reals, and the Poisson relaxation solver.
//
// Every routine reads at most np points and never beyond its spans; an
// output may be one of the inputs. A point with a missing input (ermiss)
// or outside the formula's domain is exactly RMISSD, and so is a point
// whose value would not be finite. iret is always 0 for the formulas.
// Units: temperature and dew point C (K for tmpk, thta, thte; F for tmpf),
// pressure hPa, mixing ratio kg/kg, relative humidity %, speed m/s,
// direction degrees, precipitation mm or inches.
#include <span>

namespace broma {

using PdIn = std::span<const float>;
using PdOut = std::span<float>;

// Unit conversions.
void pd_tmck_(PdIn tmpc, int np, PdOut tmpk, int& iret);
void pd_tmcf(PdIn tmpc, int np, PdOut tmpf, int& iret);
void pd_tmkc(PdIn tmpk, int np, PdOut tmpc, int& iret);
void pd_tmkf(PdIn tmpk, int np, PdOut tmpf, int& iret);
void pd_tmfc(PdIn tmpf, int np, PdOut tmpc, int& iret);
void pd_tmfk(PdIn tmpf, int np, PdOut tmpk, int& iret);
void pd_mskn_(PdIn sped, int np, PdOut sknt, int& iret);
void pd_knms(PdIn sknt, int np, PdOut sped, int& iret);
void pd_inmm(PdIn xinch, int np, PdOut xmilm, int& iret);
void pd_mmin(PdIn xmilm, int np, PdOut xinch, int& iret);

// Wind.
void pd_drct_(PdIn uwnd, PdIn vwnd, int np, PdOut drct, int& iret);
void pd_sped_(PdIn uwnd, PdIn vwnd, int np, PdOut sped, int& iret);
void pd_sduv(PdIn sped, PdIn drct, int np, PdOut uwnd, PdOut vwnd, int& iret);

// Stability indices.
void pd_ctot(PdIn t500, PdIn td850, int np, PdOut ctot, int& iret);
void pd_vtot(PdIn t500, PdIn t850, int np, PdOut vtot, int& iret);
void pd_totl(PdIn t850, PdIn td850, PdIn t500, int np, PdOut totl, int& iret);
void pd_kinx(PdIn t850, PdIn t700, PdIn t500, PdIn td850, PdIn td700, int np, PdOut rkinx, int& iret);
void pd_swet(PdIn t850, PdIn td850, PdIn t500, PdIn spd850, PdIn spd500, PdIn dir850, PdIn dir500, int np,
             PdOut swet, int& iret);

// Moisture.
void pd_mixr(PdIn dwpc, PdIn pres, int np, PdOut rmix, int& iret);
void pd_dwpt(PdIn rmix, PdIn pres, int np, PdOut dwpc, int& iret);
void pd_relh(PdIn tmpc, PdIn dwpc, int np, PdOut relh, int& iret);
void pd_rhdp(PdIn tmpc, PdIn relh, int np, PdOut dwpc, int& iret);
void pd_shmr(PdIn spfh, int np, PdOut mixr, int& iret);
void pd_vpmr(PdIn vapr, PdIn pres, int np, PdOut mixr, int& iret);

// Thermodynamics.
void pd_thta(PdIn tmpc, PdIn pres, int np, PdOut thta, int& iret);
void pd_tmpk_(PdIn pres, PdIn thta, int np, PdOut tmpk, int& iret);
void pd_tvrk(PdIn tmpk, PdIn rmix, int np, PdOut tvrk, int& iret);
void pd_tlcl(PdIn tmpc, PdIn dwpc, int np, PdOut tlcl, int& iret);
void pd_plcl(PdIn pres, PdIn tmpc, PdIn dwpc, int np, PdOut plcl, int& iret);
void pd_thte(PdIn pres, PdIn tmpc, PdIn dwpc, int np, PdOut thte, int& iret);
void pd_thwc(PdIn pres, PdIn tmpc, PdIn dwpc, int np, PdOut thwc, int& iret);
void pd_tmst(PdIn thte, PdIn pres, int np, PdOut tmst, int& iret);
void pd_tmwb(PdIn pres, PdIn tmpk, PdIn rmix, int np, PdOut wetbt, int& iret);
void pd_dden(PdIn pres, PdIn tmpc, int np, PdOut dden, int& iret);

// Fire weather and heat. pd_hans with an itype other than 1, 2 or 3 gives
// missing points.
void pd_fosb(PdIn tmpc, PdIn relh, PdIn sped, int np, PdOut fosb, int& iret);
void pd_hans(PdIn tc1, PdIn tc2, PdIn dwpc, int np, int itype, PdOut haines, int& iret);
void pd_heat(PdIn tmpf, PdIn relh, int np, PdOut heat, int& iret);

// Precipitation with zero markers.
void pd_prcp(PdIn prc1, PdIn prc2, float rmult, int np, PdOut total, int& iret);
void pd_prcr(PdIn prate, int nhr, int np, PdOut prmm, int& iret);

// Statuses of pd_slvp (iret).
inline constexpr int PD_NOT_CONVERGED = -1;  // 513 sweeps without convergence
inline constexpr int PD_SHORT_GRID = -2;     // kxx or kyy below 1, or an array shorter than kxx * kyy

// Relaxes the map-projected Poisson equation lap(f) = frc from the first
// guess ges, whose outer ring (two rings when itypbc is not 0) it keeps.
// Every array holds kxx * kyy reals; aa and bb are work arrays. Prints its
// verdict on standard output.
void pd_slvp(PdIn frc, PdIn ges, int itypbc, PdIn rmx, PdIn rmy, int kxx, int kyy, float hddx, float hddy,
             PdOut aa, PdOut bb, PdOut fld, int& iret);

}  // namespace broma
