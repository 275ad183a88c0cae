#pragma once
// The parameter tables under the printed page's skew-T: parcels and
// thermodynamic values on the left, kinematic values on the right. The
// parcel and thermodynamic tables show page one's values in their printed
// form (app/core/page_values.h); the kinematic values are computed as the
// table is written. The tables lift parcels of their own and leave the last
// one defined.
#include <cstdio>

#include "app/core/page_values.h"

namespace broma {

// These two compute the values themselves; the page hands the forms below
// the values it computed once.
void hpwrite_parcel(std::FILE* fp);
void hpwrite_parcel(std::FILE* fp, const PageOneValues& values);
// Both write nothing without a "PRES" column.
void hpwrite_thermo(std::FILE* fp);
void hpwrite_thermo(std::FILE* fp, const PageOneValues& values);
void hpwrite_winds(std::FILE* fp);
// The storm block has no content; kept so the page's order reads whole.
void hpwrite_storm(std::FILE* fp);

}  // namespace broma
