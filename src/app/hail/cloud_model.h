#pragma once
// One-dimensional steady-state cloud model: one ensemble member's updraft
// profile above the sounding in the profile file, written to the cloud file
// "c" + run code + ".dat" in the work directory for the stone model.
//
// Temperatures are kelvin (0 C = 273.16 K); pressures are Pa in the ascent
// and mb in the tables. All arithmetic is in 32-bit floats.
#include <string_view>

#include "app/hail/hail_profile.h"
#include "app/hail/hail_state.h"

namespace broma {

// Runs one member: member temperature and dew point (C), run code (the work
// files are run code + ".dat" and "c" + run code + ".dat"), shear (1/s),
// elevated flag (1 elevated) with the parcel's level number (1-based), the
// three storm-category thresholds on CAPE x shear, the cloud-base updraft
// (m/s). Fills `data`, writes the cloud file and sets esicat to the storm
// category 1 to 4. A member without a profile or without a cloud base gets
// a cloud file with its header and no rows (category 1).
void hailcloud_(float tinput, float tdinput, std::string_view cdate, float ebs, int elevated, int lplcount,
                float sh1, float sh2, float sh3, float wbasvu, int& esicat);

// Sounding of itel input levels (temperatures in K) on 25-mb levels: jtel of
// them (at most 89) and the bottom pressure oppdruk (Pa).
void intsoun_(TfiTable& tfi, const HailProfile& sounding, int itel, int& jtel, float& oppdruk);

// Lifts the member's surface air (tmax, tdou in K) from oppdruk (Pa) in 1-mb
// steps to saturation: base pressure (Pa), saturation mixing ratio (kg/kg) and
// temperature (K), and the cloud rows up to and including the base row. No
// base within 500 steps: all three are 9999.
void wolkbas_(const TfiTable& tfi, int jtel, float& wbasp, float& wbasrs, float& wbastmp, CloudTable& wolkdta,
              float tmax, float tdou, float oppdruk);

// CAPE from the base, cloud type itipwlk 0 to 3 and storm category esicat 1
// to 4 from CAPE x ebs against sh1 < sh2 < sh3 (upper bounds inclusive), and
// the saturated-adiabat temperature at 1005 mb.
void wolksrt_(const TfiTable& tfi, float wbasp, float wbast, int& itipwlk, int jtel, float& cape, float ebs,
              float& pseudo, float sh1, float sh2, float sh3, int& esicat);

// Ascent from the base in 50-mb steps with entrainment: the cloud rows above
// the base, entrainment type ntrain (1 cloud top, 2 lateral), largest updraft
// wmax (m/s) and entrainment fraction beta.
void natad_(float wbasp, float wbastmp, float wbasrs, const TfiTable& tfi, int jtel, int& ntrain, CloudTable& wolkdta,
            int itipwlk, float& wmax, float& beta, float wbasvu);

// New updraft vu (m/s, in place) at pressure dr (Pa) for a cloud at tk (K)
// with saturation mixing ratio rs (kg/kg); clwater = wbasrs - rs.
void updraft_(float wbasrs, float dr, float tk, float rs, float& vu, const TfiTable& tfi, int jtel, float& clwater);

// Saturation point of air at te, td (K) and p (Pa): t1 (K), p1 (Pa); te
// becomes t1.
void sp_(float& te, float td, float p, float& t1, float& p1);

// Temperature after lifting by dp (Pa) from p along the saturated (xnatv_) or
// dry (datv_) adiabat; a negative dp descends.
float xnatv_(float tk, float p, float dp);
float datv_(float t1, float p, float dp);

// Column jval (1-based) of tfi interpolated linearly in pressure, p in mb
// (xinterp_) or Pa (xintbas_). Outside the levels: the nearest end level.
float xinterp_(const TfiTable& tfi, float p, int jval, int jtel);
float xintbas_(const TfiTable& tfi, float pp, int jval, int jtel);

// Value at level pressure ptfi (p2 <= ptfi < p1) between the ascent values
// waarde1 at p1 and waarde2 at p2, weighted exponentially.
float xintwlk_(float p1, float p2, float ptfi, float waarde1, float waarde2);

}  // namespace broma
