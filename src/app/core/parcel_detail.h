#pragma once
// The lift itself, for the routines of the analysis core that lift many
// parcels through one snapshot of the current sounding.
#include "app/core/parcel.h"
#include "app/core/snapshot.h"

namespace broma::parcel_detail {

// parcel() through the snapshot (null: no sounding), without the bulk
// Richardson number, which depends on the definition in lplvals: true when
// the walk ran to its end, which is when parcel() adds that number. The
// result is pcl.cape.
bool lift(const SoundingSnapshot* s, ParcelResult& pcl, float lower, float upper, float pres, float temp, float dwpt);

// A lift of all fields as lift() leaves it, kept with the snapshot: a
// redraw asks for the same few parcels again and again.
struct Lift {
  ParcelResult r;
  bool walked = false;
};
const Lift& kept_lift(const SoundingSnapshot* s, float lower, float upper, float pres, float temp, float dwpt);

// What the searches over single-level parcels ask of the parcel of level i's
// own pressure, temperature and dew point lifted from the surface to the
// top, as its CAPE and CIN would answer it. Each such parcel is lifted once
// per snapshot and only as far as the answers asked of it so far need.
// CAPE >= capelimit and CIN >= cinlimit (a missing CAPE does not pass):
bool level_passes(const SoundingSnapshot& s, int i, float capelimit, float cinlimit);
// CAPE <= capelimit or CIN <= cinlimit (a missing CAPE fails):
bool level_fails(const SoundingSnapshot& s, int i, float capelimit, float cinlimit);
// CAPE >= limit:
bool level_reaches(const SoundingSnapshot& s, int i, float limit);

}  // namespace broma::parcel_detail
