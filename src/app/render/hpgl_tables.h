#pragma once
// The parameter tables under the printed page's skew-T: parcels and
// thermodynamic values on the left, kinematic values on the right. Every
// value is computed from the current sounding as it is written; the tables
// lift parcels of their own and leave the last one defined.
#include <cstdio>

namespace broma {

void hpwrite_parcel(std::FILE* fp);
// Both write nothing without a "PRES" column.
void hpwrite_thermo(std::FILE* fp);
void hpwrite_winds(std::FILE* fp);
// The storm block has no content; kept so the page's order reads whole.
void hpwrite_storm(std::FILE* fp);

// CAPE (J/kg) over the depth from LFC to EL (heights above ground, m);
// -9999 when a value is missing or the depth is not positive.
float normalized_cape(float cape, float lfc_agl, float el_agl);

}  // namespace broma
