#pragma once
// Hailstone growth: one stone from the cloud base through the updraft of the
// cloud file that the cloud model has just written, in steps of 0.2 s.
// CGS units inside: cm, cm/s, g/cm3, g, cal; pressure in mb, heights in m.
#include <array>
#include <cstdio>
#include <string_view>

#include "app/hail/hail_profile.h"
#include "app/hail/hail_state.h"

namespace broma {

using CloudColumn = std::array<float, 100>;

// Growth regimes passed to heatbud_.
inline constexpr int kDryGrowth = 1;
inline constexpr int kWetGrowth = 2;

// Runs one trajectory on the cloud file "c" + run code + ".dat" of the work
// directory. Returns the final diameter d (cm; 0 for rain, a melted stone, or
// a cloud file without a cloud base), the largest updraft upmaxv (m/s) and the
// cloud temperature there upmaxt (C), the cloud-base height zbas and cloud
// temperature tbas, the cloud-top temperature topt and height topz (kept when
// the file shows no top), nofroze (1 once the stone froze). cape and ebs are
// replaced by the file's values; daloft is raised to the largest diameter
// aloft. For an elevated parcel (elevated = 1) the stone then melts through
// the lplcount levels of the sub-cloud table. embryo: initial diameter in
// micrometres.
void hailstone_(float& upmaxv, float& upmaxt, float& d, float& zbas, float& tbas, float& topt, float& topz,
                float& cape, std::string_view cdate, int& nofroze, float& daloft, float& ebs, int elevated,
                int lplcount, const SubcloudTable& subcloud, float embryo);

// Reads an open cloud file: the row columns (pressure pa, height za, updraft
// vuu in cm/s, saturation mixing ratio r, environment and cloud temperature
// taa and tca), itel rows (at most 100), the member temperature tmaxt and dew
// point tdew, cloud type, CAPE and shear, the base row's pressure wbasp
// (missing when no row carries the base marker), updraft vbasis (cm/s),
// height zbas and cloud temperature tbas, the largest updraft upmaxv (m/s)
// with its cloud temperature upmaxt, and the cloud top topt, topz when found.
void leesdta_(std::FILE* in, CloudColumn& pa, CloudColumn& za, CloudColumn& vuu, CloudColumn& r, CloudColumn& taa,
              CloudColumn& tca, float& wbasp, float& vbasis, int& itel, float& tmaxt, int& itipwlk, float& cape,
              float& ebs, float& upmaxv, float& upmaxt, float& tdew, float& zbas, float& tbas, float& topt,
              float& topz);

// Column r at pressure p (mb) between the rows of `aaa` with pa(i) >= p >
// pa(i+1); ifout = 1 and rs unchanged when no such rows exist, else 0.
void interp_(const CloudColumn& r, float& rs, float p, int& ifout);

// Terminal velocity vt (cm/s) of a stone of diameter d (cm) and density dense
// in air of density densa (g/cm3) at cloud temperature tc (C).
void terminl_(float densa, float dense, float d, float& vt, float tc);

// Cloud water xw and ice xi (g/cm3) from the adiabatic water wbasrs (g/kg at
// the base) - rss (kg/kg here), frozen fraction pc and air density densa.
void wolkwat_(float& xw, float& xi, float pc, float wbasrs, float rss, float densa);

// Vapour-density difference between stone surface and cloud (g/cm3).
void dampdig_(float& delrw, float pc, float ts, float tc);

// Grows the stone over one step of sekdel seconds. The stone's walk takes
// the same step inline; this form of it serves the tests.
void massagr_(float& gm, float& d, float& gm1, float& dgm, float& ew, float& ei, float& dgmw, float& dgmi, float& gmw,
              float& gmi, float& di, float tc, float ts, float p, float dense, float fw, float vt, float xw, float xi,
              float sekdel);

// Heat budget over one step: new ts in dry growth, new fw in wet growth.
void heatbud_(float& ts, float& fw, float tc, float d, float densa, float gm1, float dgm, float vt, float delrw,
              float dgmw, float dgmi, float di, float sekdel, int itipe);

// Sheds the water a stone larger than 0.9 cm cannot hold.
void breakup_(float& dense, float& d, float& gm, float& fw);

// Melts the stone (d in cm) through the sub-cloud layer of lplcount levels.
void melt_(float& d, const SubcloudTable& subcloud, int lplcount);

// Diameter a (inches in, cm out) after falling depth metres through air at
// wet-bulb temperature tenv (K).
void hailstonelpl_(double depth, double tenv, double& a);

// Frozen fraction of the cloud water at cloud temperature tc (C).
float frozen_fraction(float tc);

// Updraft lifetime (s) for CAPE x shear.
int updraft_lifetime(float cape, float ebs);

}  // namespace broma
