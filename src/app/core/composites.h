#pragma once
// Severe-storm composite parameters of the current sounding. Each member lifts
// the parcels it needs and puts the caller's parcel back on every path: a
// defined kind is re-defined with the layer value of the settings (mu_layer,
// mml_layer, user_level), no parcel stays no parcel.
//
// The effective-layer members use the effective inflow layer of the current
// sounding (as effective_inflow_layer with 100 and -250 finds it), never the
// p_bot and p_top settings, which may still hold the sounding shown before.
// No effective layer gives 0; a value that cannot be computed gives -9999.
// Storm motion: direction (deg) and speed (kt), normally st_dir and st_spd.
#include <optional>

namespace broma {

// Supercell composite parameter.
float scp(float dir, float spd);
// Effective-layer significant tornado parameter.
float sigtorn(float dir, float spd);
// The same with a term for the mixed-layer CIN.
float sigtorn_cin(float dir, float spd);
// The same built on the mixed-layer 0-6 km CAPE.
float sigtorn_test(float dir, float spd);
// Fixed-layer significant tornado parameter (surface parcel, 0-1 km
// helicity, 0-6 km shear).
float sigtorn_fixed(float dir, float spd);
// Tornado parameter from the downdraft CAPE; -999 for a result above 5.
float CB_sigtor();
// Enhanced stretching potential.
float esp();
// Damaging-wind parameter.
float damaging_wind();
// Significant-hail parameter: most-unstable CAPE (J/kg) and starting mixing
// ratio (g/kg), 700-500 mb lapse rate (C/km), 500 mb temperature (C), bulk
// shear (m/s), freezing-level height above ground (m), most-unstable CIN
// (J/kg), three values not read, 100 mb mixed-layer CAPE (J/kg).
float sig_hail(float mucape, float mumixr, float lr75, float t500, float shear, float fzl, float mucin, float,
               float, float, float mlcape);

// The arithmetic of the composites on values already at hand. An empty
// term could not be computed. A product is 0 as soon as one known factor is
// 0 (nothing missing can change that), and -9999 when a factor is missing.
namespace composite_terms {

using Term = std::optional<float>;

// LCL height above ground (m): 1 up to 1000, 0 above 2000, linear between.
float lcl_term(float zlcl);
// Bulk shear (kt) of the tornado parameters: 0 below 25, 1.5 from 60, B / 40.
float shear_term(float shear);
// Effective bulk wind difference (kt) of the supercell composite.
float ebwd_term(float ebwd);
// Mixed-layer CIN (J/kg) of sigtorn_cin: 1 from -50, 0 below -200.
float tornado_cin_term(float cin);
// Mixed-layer CIN (J/kg) of damaging_wind: 1 above -10, 0 below -50.
float wind_cin_term(float cin);

// (MUCAPE / 1000) x (ESRH / 50) x EBWD term; ESRH below -998 counts as 0.
float supercell(float mucape, Term esrh, Term ebwd);
// buoyancy x (ESRH / 150) x shear term x LCL term x cin, never below 0;
// buoyancy is MLCAPE / 1500 (or the 0-6 km CAPE / 500).
float tornado(float buoyancy, Term esrh, Term shear, Term zlcl, Term cin = 1.0f);
// MLCAPE x S6 x S1 / (DCAPE x LCL height); -999 above 5 or for a divisor
// that is not positive.
float downdraft_tornado(float mlcape, Term s6, Term s1, Term dcape, Term zlcl);
// (0-3 km CAPE / 50) x (lapse rate - 7), the rate at least 7; 0 when MLCAPE
// is below 250.
float stretching(float mlcape, Term cape3, Term lapse);
// (W / 30) x (MLCAPE / 2000) x (L / 9) x CIN term, L below 7 counting as 0.
float damaging(Term wind, float mlcape, Term lapse, Term cin);

}  // namespace composite_terms

}  // namespace broma
